// A vehicle moved across the arch in steps: every position is a
// dissymmetric load case (the permanent loads of one case of the data, the
// axles on the arch as its live load), analysed in process with its
// capacity; the positions run side by side on a pool of threads.
#pragma once

#include <vector>

#include "assessment/capacitycase.h"
#include "assessment/vehicle.h"

namespace karvo {

struct SweepSettings {
    Vehicle vehicle;
    int caseIndex = 0;        // the case whose self weight and fill stay (from 0)
    bool stepGiven = false;   // otherwise a fiftieth of the length of the arch
    double step = 0.0;
    bool levelGiven = false;  // otherwise the highest fill level, or the crown extrados
    double level = 0.0;
    bool dispersal = false;   // otherwise the axles are point loads
    double dispersalDegrees = 0.0;
};

// More positions than this is a step too small for the arch (an input error).
inline constexpr int kMaxPositions = 20000;

struct SweepPosition {
    double position = 0.0;  // global abscissa of the first axle
    PositionLoads axles;
    CaseCapacity capacity;
};

struct Sweep {
    Roadway road;
    double step = 0.0;
    std::vector<SweepPosition> points;
    int criticalCollapse = -1;  // index of the smallest lambdaT, -1 when none was found
    int criticalCrushing = -1;  // index of the smallest lambdaC
    int failed = 0;             // positions whose analysis stopped with an error number
};

// The road, the step and the positions of the settings; input errors for a
// case number outside the data, a step that is not a positive finite number
// or gives more than kMaxPositions positions, a dispersal angle outside
// [0, 90) degrees.
void planSweep(const ArchProblem& problem, const SweepSettings& settings, Sweep& sweep);

// The load case of position `index` of a planned sweep.
PositionLoads sweepLoadCase(const ArchProblem& problem, const SweepSettings& settings, const Sweep& sweep, int index,
                            LoadCase& out);

// Plans the sweep and computes the capacity of every position on `jobs`
// threads; the results do not depend on `jobs`.
void runSweep(const ArchProblem& problem, const SweepSettings& settings, int jobs, Sweep& sweep);

// Whether a position has a collapse factor (lambdaT found or 0) and a
// crushing factor to compare.
bool hasCollapseFactor(const CaseCapacity& c);
bool hasCrushingFactor(const CaseCapacity& c);

}  // namespace karvo
