// The stability analysis of one load case as a call: the arch model built
// once from the geometry record, a work struct per case (and per thread),
// and the outcome of the case.  Nothing here opens a file or writes to the
// console; the callers (archstab, the driver, the assessment) do that.
//
//     auto model = std::make_unique<ArchModel>();
//     buildArchModel(geometry, *model);
//     auto work = std::make_unique<CaseWork>();  // one per thread, reused
//     const CaseOutcome outcome = analyse(*model, loadCase, *work);
//     // outcome.error == 0: the record of the case is in work->results
#pragma once

#include <string>
#include <vector>

#include "frame/exchangefiles.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

namespace karvo {

// Fills the model from the geometry record: the record itself, its crown
// joint data and the constants of the searches.
void buildArchModel(const GeometryFile& geometry, ArchModel& model);

struct CaseOutcome {
    int error = 0;                         // 0 normal end, else the error number (201, 202, 203)
    std::vector<std::string> explanation;  // its explanation lines, laid out, in order
    int searchCapsReached = 0;             // searches stopped at the resolution of the numbers
    bool symmetricAnalysis = false;        // which analysis ran
};

// Clears the record and the work of a case.
void resetCaseWork(CaseWork& work);

// Resets `work`, runs the symmetric or dissymmetric analysis of the case,
// leaves the record in work.results.  `caseNumber` (the case's number in its
// run) only enters the explanation lines of error 203; the progress marks
// are called after each phase of the analysis.  Safe to call on several
// threads at once with one model shared and one work per thread.
CaseOutcome analyse(const ArchModel& model, const LoadCaseBlock& loadCase, CaseWork& work, int caseNumber = 1,
                    ProgressMarks progress = {});

// The one rule that chooses the analysis of a case: the symmetric analysis
// on one half-arch when the arch, its strengths and the case's loads are all
// symmetric (flags equal to 1), the dissymmetric analysis otherwise.
bool useSymmetricAnalysis(int archSymmetry, int strengthSymmetry, int loadSymmetric);
// The same from the geometry record (9.TMP) and the load case.
bool useSymmetricAnalysis(const GeometryFile& geometry, const LoadCaseBlock& loadCase);
// The same from the run header (3.TMP) and a case's load symmetry flag.
bool useSymmetricAnalysis(const RunHeader& header, int loadSymmetric);

}  // namespace karvo
