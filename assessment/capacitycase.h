// The capacity of one load case of an arch problem, computed in process:
// FM of the case as given, the collapse factor of its live load `lambdaT`
// with the mechanism, the crushing factor `lambdaC` (the largest live-load
// factor at which FM is still at least 1) and the geometric factor of safety
// `gfs`.
//
//     ArchProblem problem;  readArchProblem("bridge.dat", problem);
//     auto model = std::make_unique<ArchModel>();  buildArchModel(problem.geometry, *model);
//     auto work = std::make_unique<CapacityWork>();  // one per thread, reused
//     CaseCapacity c = capacityOfCase(problem, *model, caseIndex, *work);
//
// The factored cases are combined from the data of the case with the live
// coefficients multiplied by the factor, and analysed exactly as the chain
// analyses a data file holding those coefficients.  Calls on several threads
// at once share the problem and the model and each have their own work.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assessment/capacity.h"
#include "loads/archproblem.h"
#include "stability/analysis.h"

namespace karvo {

// Everything one capacity computation writes; about 160 KB: allocate it once
// per thread and reuse it.
struct CapacityWork {
    CaseWork analysis;
    LoadCaseBlock block;     // the case, or a factored case, combined
    LoadCase factored;       // the case with its live coefficients factored
};

struct CaseCapacity {
    int caseNumber = 0;      // from 1
    std::string title;       // the case's title, trailing blanks removed
    // The case as given: an error of its load combination or of its analysis
    // (then none of the figures below is computed), or its FM.
    int error = 0;
    std::vector<std::string> explanation;
    double fm = 0.0;
    bool symmetricAnalysis = true;
    CollapseFactor collapse;   // lambdaT and its mechanism
    CrushingFactor crushing;   // lambdaC
    GeometricSafety safety;    // gfs
    // Filled by the exact computations when they run.
    std::optional<double> FMexact;
    std::optional<ThrustLine> exactLine;  // the optimal line that gives FMexact
    std::optional<double> lambdaCexact;
};

// Combines the case with its self weight and fill coefficients multiplied
// by `permanent` and its three live coefficients by `live` into work.block;
// false (with the error in `sample`) when the combination stops.
bool combineWeighted(const ArchProblem& problem, const LoadCase& loadCase, double permanent, double live,
                     int caseNumber, CapacityWork& work, FmSample& sample);

// The case with its three live coefficients multiplied by `lam`, combined
// and analysed: its FM, or the error of its combination or analysis.  The
// record of the analysis is left in work.analysis.results and the combined
// loads in work.block.
FmSample analyseWithLiveFactor(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                               double lam, int caseNumber, CapacityWork& work);

// The part of the capacity that rests on the linear programme of the static
// theorem: the permanent and live loads apart, lambdaT
// with its mechanism, and gfs.  It needs no analysis, and the rest of the
// capacity needs nothing of it but lambdaT: the two parts can run apart, the
// programmes on a few threads and the analyses on all (the solver's work
// arrays are then held by a few threads only).
struct CapacityLimits {
    FmSample stop;  // a combination that stopped (error != 0): nothing else was computed
    CollapseFactor collapse;
    GeometricSafety safety;
};
// The permanent and live loads are left in `split` when it is given.
void capacityLimits(const ArchProblem& problem, const LoadCase& loadCase, int caseNumber, CapacityWork& work,
                    CapacityLimits& limits, SplitLoads* split = nullptr);
// The capacity of `loadCase` from its limits: FM of the case as given, then
// (when neither its analysis nor the limits stopped) lambdaT, gfs and lambdaC.
CaseCapacity capacityWithLimits(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                                int caseNumber, const CapacityLimits& limits, CapacityWork& work);

// The capacity of `loadCase` (a case of `problem` or one made from it, as a
// moving load makes one per position); `caseNumber` names it in messages.
CaseCapacity capacityOfLoadCase(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                                int caseNumber, CapacityWork& work, SplitLoads* split = nullptr);
// The capacity of case `caseIndex` (from 0) of the problem.
CaseCapacity capacityOfCase(const ArchProblem& problem, const ArchModel& model, int caseIndex, CapacityWork& work);

// Figures and words for the table and the CSV file.
std::string capacityVerdict(const CaseCapacity& c);
// Why a figure is missing or what to know about it, in a few words; empty
// when every figure is there and nothing is to be said.
std::string capacityNote(const CaseCapacity& c);

}  // namespace karvo
