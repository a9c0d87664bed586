// Stand-in for the analysis of cases that are not symmetric, until that
// analysis is built: the case is recorded with FM = 0 and the console says
// so.  Remove this file when analyseDissymmetric is defined.
#include "frame/console.h"
#include "stability/thrustline.h"

namespace karvo {

void analyseDissymmetric(StabilityRun& run) {
    run.results.fm = 0;
    if (run.showProgress) consoleWrite("\n dissymmetric analysis not available yet: FM = 0 recorded for this case\n");
}

}  // namespace karvo
