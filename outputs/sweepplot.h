// Pictures of a moving-load sweep: the factors against the position of the
// vehicle, and the arch at the critical position with its collapse line.
#pragma once

#include <string>

#include "assessment/sweep.h"

namespace karvo {

// sweep.svg: FM, lambdaT and lambdaC against the position of the first axle,
// the level 1 dashed, the critical positions marked.
std::string sweepPlotSvg(const Sweep& sweep);

// The arch to scale with the axles of the position as arrows, and the
// collapse line at lambdaT (the pressure point of every joint) with its
// hinges, when the position has one.  `split` holds the position's
// permanent and live loads.
std::string collapsePictureSvg(const GeometryFile& geometry, const SweepPosition& point, const SplitLoads& split,
                               const Roadway& road);

}  // namespace karvo
