// The analysis of a load case that cannot be computed on one half-arch: the
// arch, its strengths or its loads differ from one half to the other.
#include "stability/thrustline.h"

namespace karvo {

void analyseDissymmetric(CaseAnalysis run) {
    ResultsFile& res = run.work.results;
    dissymmetricLoadMoments(run);
    progressMark(run);
    dissymmetricDomain(run);
    progressMark(run);
    if (res.dissymTractionFound == 0 || res.dissymProgress == 0) {
        // Unstable in traction, or the minimum thrust could not be bounded
        // before any characteristic line was found.
        res.fm = 0.0;
        return;
    }
    dissymmetricFM(run);
    progressMark(run);
}

}  // namespace karvo
