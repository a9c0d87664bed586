// Start-up constants and the progress marks of the analysis.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

void setStartupConstants(StabilityConstants& constants) {
    constants = StabilityConstants{};
    constants.g1 = (3 - std::sqrt(5.0)) / 2;
    constants.g2 = 1 - constants.g1;
}

void progressMark(CaseAnalysis run) {
    if (run.progress.mark != nullptr) run.progress.mark(run.progress.context);
}

}  // namespace karvo
