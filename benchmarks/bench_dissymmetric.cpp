// Speed of the dissymmetric analysis on the largest arch (199 + 199
// voussoirs): one line through both halves, the thrust bounds at one crown
// height (every pair of joints), and the whole analysis of one load case
// with a point load on one half.
#include <benchmark/benchmark.h>

#include "stability/thrustline.h"
#include "tests/stability/test_dissym_fixture.h"

namespace {

using namespace karvo;

test::CircularArch largestArch() {
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 199;
    arch.strength = 130;
    return arch;
}

std::unique_ptr<StabilityRun> largestLoadedArch() {
    auto run = test::quietRun();
    const test::CircularArch arch = largestArch();
    test::buildCircularArch(*run, arch);
    test::addOneSidedLoad(*run, arch, kRight, 60, 2.0);
    run->crown = crownData(run->geometry);
    dissymmetricLoadMoments(*run);
    return run;
}

void evaluateDissymmetricLine400(benchmark::State& state) {
    auto run = largestLoadedArch();
    const double H = 0.4 * test::halfArchWeight(largestArch());
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateDissymmetricLine(*run, 200, 200, -0.3, H, 0.5));
    }
}
BENCHMARK(evaluateDissymmetricLine400);

void dissymmetricBoundsOneHeight(benchmark::State& state) {
    auto run = largestLoadedArch();
    const double z = run->crown.zmid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissymmetricBounds(*run, z));
    }
}
BENCHMARK(dissymmetricBoundsOneHeight)->Unit(benchmark::kMicrosecond);

void dissymmetricAnalysisOneCase(benchmark::State& state) {
    auto run = largestLoadedArch();
    for (auto _ : state) {
        analyseDissymmetric(*run);
        benchmark::DoNotOptimize(run->results.fm);
    }
    state.counters["FM"] = run->results.fm;
}
BENCHMARK(dissymmetricAnalysisOneCase)->Unit(benchmark::kMillisecond);

}  // namespace
