// The moving-load sweep.
#include "assessment/sweep.h"

#include <cmath>
#include <memory>

#include "assessment/capacityrun.h"
#include "frame/errors.h"

namespace karvo {

namespace {

// Turns the travel of a vehicle into one load case per position, computes the capacity of each and
// picks the positions with the smallest collapse and crushing factors. planSweep must run first,
// since it fixes the road, the step and the abscissae that sweepLoadCase reads. runSweep then
// passes two callbacks to the task runner, and both rebuild the load case of their position from
// the plan. The critical positions are chosen after the tasks have returned, in index order.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

bool hasCollapseFactor(const CaseCapacity& c) {
    return c.error == 0 &&
           (c.collapse.status == CollapseStatus::found || c.collapse.status == CollapseStatus::failsUnderPermanent);
}

// These are the same three statuses for which addExactCapacity stores lambdaCexact, so the two
// lists should change together.
bool hasCrushingFactor(const CaseCapacity& c) {
    return c.error == 0 && (c.crushing.status == CrushingStatus::found ||
                            c.crushing.status == CrushingStatus::crushesUnderPermanent ||
                            c.crushing.status == CrushingStatus::carriedToCollapse);
}

void planSweep(const ArchProblem& problem, const SweepSettings& settings, Sweep& sweep) {
    const int cases = static_cast<int>(problem.loadCases.size());
    // The index counts from 0 and the message from 1: index 3 in a file of two cases is reported
    // as "--case 4".
    if (settings.caseIndex < 0 || settings.caseIndex >= cases) {
        failInput("--case " + std::to_string(settings.caseIndex + 1) + ": the data file has " +
                  std::to_string(cases) + " load case" + (cases == 1 ? "" : "s") + " (1 to " +
                  std::to_string(cases) + " expected)");
    }
    const LoadCase& base = problem.loadCases[static_cast<std::size_t>(settings.caseIndex)];
    sweep.road = roadwayOf(problem.arch, base);
    // Only the level is replaced; the ends of the road still come from the arch, and the default
    // step below depends on them.
    if (settings.levelGiven) sweep.road.level = settings.level;
    const double span = sweep.road.rightEnd - sweep.road.leftEnd;
    sweep.step = settings.stepGiven ? settings.step : span / 50;
    // Written as a negation so that a NaN step is refused too.
    if (!(sweep.step > 0) || !std::isfinite(sweep.step)) {
        failInput("--step " + number(sweep.step) + ": expected a positive length");
    }
    if (settings.dispersal && !(settings.dispersalDegrees >= 0 && settings.dispersalDegrees < 90)) {
        failInput("--dispersal " + number(settings.dispersalDegrees) + ": expected an angle from 0 to 90 degrees (90 excluded)");
    }
    const double travel = span + settings.vehicle.length;
    // Checked in floating point before positionCount converts to int, so a tiny step cannot
    // overflow the conversion. A span of 10 with a vehicle of length 2 and the default step of 0.2
    // gives 12 / 0.2 + 1 = 61 positions.
    if (travel / sweep.step + 1 > kMaxPositions) {
        failInput("--step " + number(sweep.step) + ": gives more than " + std::to_string(kMaxPositions) +
                  " positions over a travel of " + number(travel) + "; expected a larger step");
    }
    // Assigning fresh points drops the results of an earlier sweep held in the same object.
    sweep.points.assign(static_cast<std::size_t>(positionCount(sweep.road, settings.vehicle, sweep.step)), {});
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        sweep.points[i].position = positionAbscissa(sweep.road, static_cast<int>(i), sweep.step);
    }
}

PositionLoads sweepLoadCase(const ArchProblem& problem, const SweepSettings& settings, const Sweep& sweep, int index,
                            LoadCase& out) {
    return positionLoadCase(problem.arch, problem.loadCases[static_cast<std::size_t>(settings.caseIndex)],
                            settings.vehicle, sweep.road, sweep.points[static_cast<std::size_t>(index)].position,
                            settings.dispersalDegrees, settings.dispersal, out);
}

void runSweep(const ArchProblem& problem, const SweepSettings& settings, int jobs, Sweep& sweep) {
    planSweep(problem, settings, sweep);
    // Built once and read by the analyses of all positions, as moving the vehicle changes the
    // loads and not the geometry.
    auto model = std::make_unique<ArchModel>();
    buildArchModel(problem.geometry, *model);
    const int count = static_cast<int>(sweep.points.size());
    CapacityTasks tasks;
    tasks.limits = [&](int i, CapacityWork& work, CapacityLimits& limits) {
        auto loadCase = std::make_unique<LoadCase>();
        sweepLoadCase(problem, settings, sweep, i, *loadCase);
        capacityLimits(problem, *loadCase, i + 1, work, limits);
    };
    tasks.analyses = [&](int i, CapacityWork& work, const CapacityLimits& limits) {
        auto loadCase = std::make_unique<LoadCase>();
        // Each task writes only to the point of its own index, and the vector is not resized while
        // tasks run, so the points need no lock.
        SweepPosition& point = sweep.points[static_cast<std::size_t>(i)];
        point.axles = sweepLoadCase(problem, settings, sweep, i, *loadCase);
        point.capacity = capacityWithLimits(problem, *model, *loadCase, i + 1, limits, work);
    };
    runCapacityTasks(count, jobs, tasks);
    sweep.failed = 0;
    // -1 stands for no candidate yet, so the first position with a factor is taken without a
    // comparison. Factors 2.4, 1.9 and 1.9 at positions 0, 1 and 2 leave index 1.
    sweep.criticalCollapse = sweep.criticalCrushing = -1;
    for (int i = 0; i < count; ++i) {
        const CaseCapacity& c = sweep.points[static_cast<std::size_t>(i)].capacity;
        if (c.error != 0) ++sweep.failed;
        // The first of equal factors is kept, so the choice does not depend on the threads.
        if (hasCollapseFactor(c) &&
            (sweep.criticalCollapse < 0 ||
             c.collapse.lambdaT < sweep.points[static_cast<std::size_t>(sweep.criticalCollapse)].capacity.collapse.lambdaT)) {
            sweep.criticalCollapse = i;
        }
        if (hasCrushingFactor(c) &&
            (sweep.criticalCrushing < 0 ||
             c.crushing.lambdaC < sweep.points[static_cast<std::size_t>(sweep.criticalCrushing)].capacity.crushing.lambdaC)) {
            sweep.criticalCrushing = i;
        }
    }
}

}  // namespace karvo
