// A vehicle moved across the arch with the capacity at every position: 100
// positions of a tandem on a semicircular arch under fill, with 60 and with
// 199 voussoirs per half, on one thread and on all of them (the ratio of the
// two is the gain of the pool).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "assessment/sweep.h"

namespace karvo {
namespace {

// Semicircle of intrados radius 5, ring 0.6, radial joints, fill to 6.2.
std::string filledSemicircle(int voussoirs) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "SWEEP BENCHMARK\nSEMICIRCLE UNDER FILL\n  1010101\n1.\n1 1 1 1 1\n1\n%d 0\n0.\n0.\n5.\n0.\n90.\n"
                  "1\n0.\n0.\n5.6\n0.\n90.\n1 1 0\n1000. 1 200 0. 0.\n1\n22.\nSELF WEIGHT AND FILL\n1.\n1.\n0.\n0.\n0.\n"
                  "1\n1 0 0 0\n0.\n5.6\n6.2\n18.\n0.33\n",
                  voussoirs);
    return text;
}

void sweepWithCapacity(benchmark::State& state) {
    const int voussoirs = static_cast<int>(state.range(0));
    const int jobs = state.range(1) == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    auto problem = std::make_unique<ArchProblem>();
    readArchProblemText(filledSemicircle(voussoirs), "bench.dat", *problem);
    SweepSettings settings;
    settings.vehicle = parseVehicle("100@0,100@1.3");
    // 100 positions over the travel of the vehicle.
    const Roadway road = roadwayOf(problem->arch, problem->loadCases[0]);
    settings.stepGiven = true;
    settings.step = (road.rightEnd - road.leftEnd + settings.vehicle.length) / 99;
    for (auto _ : state) {
        auto sweep = std::make_unique<Sweep>();
        runSweep(*problem, settings, jobs, *sweep);
        benchmark::DoNotOptimize(sweep->criticalCollapse);
        state.counters["positions"] = static_cast<double>(sweep->points.size());
    }
    state.counters["threads"] = jobs;
}
// Arguments: voussoirs per half, 1 for one thread (0: every hardware thread).
BENCHMARK(sweepWithCapacity)->Args({60, 1})->Args({60, 0})->Args({199, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace karvo
