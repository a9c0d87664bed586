/*
 * Puts the results of a case into one sentence, testing traction first: FM is looked at only when
 * a line of thrust fits inside the arch.
 */
#include "outputs/verdict.h"

#include "stability/thrustline.h"

namespace karvo {

std::string caseVerdict(bool symmetricAnalysis, const ResultsFile& r) {
    const bool tractionStable = symmetricAnalysis ? r.tractionFound != 0 : r.dissymTractionFound != 0;
    if (!tractionStable) return "unstable in traction: no line of thrust stays inside the arch";
    if (r.fm > 1.0) return "stable, with a margin of FM against the crushing of the joints";
    // The comparison is exact, so 0.999 already gets the next verdict.
    if (r.fm == 1.0) return "just stable (FM = 1)";
    if (r.fm > 0.0) return "certainly unstable for the traction-compression criterion";
    return "unstable: no line of thrust meets the compression criterion";
}

}  // namespace karvo
