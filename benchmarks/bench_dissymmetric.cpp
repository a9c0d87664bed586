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

// The arch with `voussoirs` per half, a point load at 30 % of the right half.
std::unique_ptr<test::ArchCase> loadedArch(int voussoirs) {
    auto run = test::quietRun();
    test::CircularArch arch = largestArch();
    arch.voussoirs = voussoirs;
    test::buildCircularArch(*run, arch);
    test::addOneSidedLoad(*run, arch, kRight, (voussoirs * 60 + 100) / 199, 2.0);
    run->model.crown = crownData(run->model.geometry);
    dissymmetricLoadMoments(*run);
    return run;
}

std::unique_ptr<test::ArchCase> largestLoadedArch() { return loadedArch(199); }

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
    const double z = run->model.crown.zmid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissymmetricBounds(run->model, run->work.dissym, z));
    }
}
BENCHMARK(dissymmetricBoundsOneHeight)->Unit(benchmark::kMicrosecond);

void dissymmetricAnalysisOneCase(benchmark::State& state) {
    auto run = largestLoadedArch();
    for (auto _ : state) {
        analyseDissymmetric(*run);
        benchmark::DoNotOptimize(run->work.results.fm);
    }
    state.counters["FM"] = run->work.results.fm;
}
BENCHMARK(dissymmetricAnalysisOneCase)->Unit(benchmark::kMillisecond);

// How the cost grows with the number of joints of the whole arch: the
// argument is the voussoir count per half (joints about twice as many).
void dissymmetricBoundsGrowth(benchmark::State& state) {
    auto run = loadedArch(static_cast<int>(state.range(0)));
    const double z = run->model.crown.zmid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissymmetricBounds(run->model, run->work.dissym, z));
    }
    state.counters["joints"] = run->work.dissym.positions;
}
BENCHMARK(dissymmetricBoundsGrowth)->Arg(25)->Arg(50)->Arg(100)->Arg(199)->Unit(benchmark::kMicrosecond);

void dissymmetricAnalysisGrowth(benchmark::State& state) {
    auto run = loadedArch(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        analyseDissymmetric(*run);
        benchmark::DoNotOptimize(run->work.results.fm);
    }
    state.counters["joints"] = run->work.dissym.positions;
    state.counters["FM"] = run->work.results.fm;
}
BENCHMARK(dissymmetricAnalysisGrowth)->Arg(25)->Arg(50)->Arg(100)->Arg(199)->Unit(benchmark::kMillisecond);

}  // namespace
