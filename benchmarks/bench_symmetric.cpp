// Speed of the symmetric analysis on the largest half-arch (199 voussoirs):
// one line evaluation, and the whole analysis of one load case.
#include <benchmark/benchmark.h>

#include "stability/thrustline.h"
#include "tests/stability/archfixture.h"

namespace {

using namespace karvo;

std::unique_ptr<test::ArchCase> largestSemicircle() {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 199;
    arch.strength = 130;  // FM a few units: the admissible zone is described too
    test::buildCircularArch(*run, arch);
    return run;
}

void evaluateLineSearch(benchmark::State& state) {
    auto run = largestSemicircle();
    const double H = 0.4 * test::halfArchWeight(test::CircularArch{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateLine(*run, 200, H, -0.3, LineMode::search));
    }
}
BENCHMARK(evaluateLineSearch);

void evaluateLineReporting(benchmark::State& state) {
    auto run = largestSemicircle();
    const double H = 0.4 * test::halfArchWeight(test::CircularArch{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateLine(*run, 200, H, -0.3, LineMode::reporting));
    }
}
BENCHMARK(evaluateLineReporting);

// The thrust bounds at the crown mid-height (every joint end point once).
void thrustBoundsOneHeight(benchmark::State& state) {
    auto run = largestSemicircle();
    run->model.crown = crownData(run->model.geometry);
    loadMoments(*run);
    for (auto _ : state) {
        double z = run->model.crown.zmid;
        benchmark::DoNotOptimize(thrustBounds(*run, z));
    }
}
BENCHMARK(thrustBoundsOneHeight);

void symmetricAnalysisOneCase(benchmark::State& state) {
    auto run = largestSemicircle();
    for (auto _ : state) {
        analyseSymmetric(*run);
        benchmark::DoNotOptimize(run->work.results.fm);
    }
    state.counters["FM"] = run->work.results.fm;
}
BENCHMARK(symmetricAnalysisOneCase)->Unit(benchmark::kMillisecond);

}  // namespace
