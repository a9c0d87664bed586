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

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assessment/capacity.h"
#include "loads/archproblem.h"
#include "stability/analysis.h"

namespace karvo {

// One analysis of a factored case: its FM, or the error that stopped it.
struct FmSample {
    double fm = 0.0;
    int error = 0;  // 0: FM is the result of the analysis
    std::vector<std::string> explanation;
};

enum class CrushingStatus {
    found,                  // lambdaC in [0, the collapse factor)
    crushesUnderPermanent,  // FM < 1 with no live load: lambdaC = 0
    carriedToCollapse,      // FM >= 1 up to the end of the search (collapse factor, or past kUnboundedFactor)
    notComputed,            // no live load, or no line under the permanent loads
    analysisError,          // an analysis of the search stopped with an error
};

struct CrushingFactor {
    CrushingStatus status = CrushingStatus::notComputed;
    double lambdaC = 0.0;
    // The bracket of the search: FM >= 1 at `lower` (the reported lambdaC),
    // FM < 1 at `upper`, with the FM found there.
    double lower = 0.0;
    double upper = 0.0;
    double fmLower = 0.0;
    double fmUpper = 0.0;
    // FM was found >= 1 again past the first factor where it falls below 1:
    // FM is not monotone in the factor; lambdaC is the first crossing.
    bool monotone = true;
    double fmAgainAt = 0.0;  // a factor past the crossing with FM >= 1
    FmSample error;          // the analysis that stopped (status analysisError)
    double errorFactor = 0.0;
    int analyses = 0;        // analyses run by the search
};

// Relative precision of lambdaC.
inline constexpr double kCrushingPrecision = 1e-3;

// The search of lambdaC on FM(lam) given by `fmAt`, between 0 and `upper`
// (the collapse factor; `upperIsBound` false when the collapse factor is not
// known or has no bound: the search then doubles the factor from 1 up to
// kUnboundedFactor to find where FM falls below 1).  A few factors of the
// bracket are analysed before the bisection, so that an FM that rises again
// past its first fall below 1 is told.
CrushingFactor crushingFactor(double upper, bool upperIsBound, const std::function<FmSample(double)>& fmAt);

// Everything one capacity computation writes; about 300 KB: allocate it once
// per thread and reuse it.
struct CapacityWork {
    CaseWork analysis;
    LoadCaseBlock block;     // the case, or a factored case, combined
    SplitLoads split;        // permanent and live loads of the case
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
    std::optional<double> lambdaCexact;
};

// The case with its three live coefficients multiplied by `lam`, combined
// and analysed: its FM, or the error of its combination or analysis.  The
// record of the analysis is left in work.analysis.results and the combined
// loads in work.block.
FmSample analyseWithLiveFactor(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                               double lam, int caseNumber, CapacityWork& work);

// The capacity of `loadCase` (a case of `problem` or one made from it, as a
// moving load makes one per position); `caseNumber` names it in messages.
CaseCapacity capacityOfLoadCase(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                                int caseNumber, CapacityWork& work);
// The capacity of case `caseIndex` (from 0) of the problem.
CaseCapacity capacityOfCase(const ArchProblem& problem, const ArchModel& model, int caseIndex, CapacityWork& work);

// Figures and words for the table and the CSV file.
std::string capacityVerdict(const CaseCapacity& c);
// Why a figure is missing or what to know about it, in a few words; empty
// when every figure is there and nothing is to be said.
std::string capacityNote(const CaseCapacity& c);

}  // namespace karvo
