// Speed of the dissymmetric analysis: one line through both halves of the
// largest arch (199 + 199 voussoirs), the thrust bounds at one crown height
// and the whole analysis of one load case with a point load on one half, for
// four sizes of the arch.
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

// The same line through the joints laid out once per case (the FM search's).
void evaluatePreparedDissymmetricLine400(benchmark::State& state) {
    auto run = largestLoadedArch();
    const double H = 0.4 * test::halfArchWeight(largestArch());
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluatePreparedDissymmetricLine(*run, -0.3, H, 0.5));
    }
}
BENCHMARK(evaluatePreparedDissymmetricLine400);

// Each benchmark below runs twice, side by side: with the screened thrust
// bounds (method 0, the analysis's own from 41 positions) and with the loop
// over every pair (method 1, the reference, the analysis's own below), for
// the ratio of the two in one run.  The bounds at mid-height start cold at
// every iteration (no pair or order remembered from an earlier height), as
// at the first height of a case; the survey and the analysis visit their
// heights in order, as a case does, from a cold start.
void clearHint(test::ArchCase& run) { run.work.dissym.boundsHints = BoundsHints{}; }

void boundsAtMidHeight(benchmark::State& state, int voussoirs) {
    auto run = loadedArch(voussoirs);
    run->model.boundsMethod = state.range(1) == 1 ? DissymmetricBoundsMethod::everyPair : DissymmetricBoundsMethod::screened;
    const double z = run->model.crown.zmid;
    for (auto _ : state) {
        clearHint(*run);
        benchmark::DoNotOptimize(dissymmetricBounds(run->model, run->work.dissym, z));
    }
    state.counters["joints"] = run->work.dissym.positions;
}

void analysisOfOneCase(benchmark::State& state, int voussoirs) {
    auto run = loadedArch(voussoirs);
    run->model.boundsMethod = state.range(1) == 1 ? DissymmetricBoundsMethod::everyPair : DissymmetricBoundsMethod::screened;
    for (auto _ : state) {
        clearHint(*run);
        analyseDissymmetric(*run);
        benchmark::DoNotOptimize(run->work.results.fm);
    }
    state.counters["joints"] = run->work.dissym.positions;
    state.counters["FM"] = run->work.results.fm;
}

// The bounds at the 21 survey heights of a case, from the crown extrados
// down, one after the other as the domain search visits them (each height
// starts from what the one before found); the figure is the time per height.
void boundsOverTheSurvey(benchmark::State& state, int voussoirs) {
    auto run = loadedArch(voussoirs);
    run->model.boundsMethod = state.range(1) == 1 ? DissymmetricBoundsMethod::everyPair : DissymmetricBoundsMethod::screened;
    const CrownData& c = run->model.crown;
    for (auto _ : state) {
        clearHint(*run);
        for (int l = 0; l < 21; ++l) {
            const double z = c.Zext + l * ((c.Zint - c.Zext) / 20);
            benchmark::DoNotOptimize(dissymmetricBounds(run->model, run->work.dissym, z));
        }
    }
    state.counters["joints"] = run->work.dissym.positions;
    state.counters["per_height"] =
        benchmark::Counter(21, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void dissymmetricBoundsSurvey(benchmark::State& state) { boundsOverTheSurvey(state, static_cast<int>(state.range(0))); }
BENCHMARK(dissymmetricBoundsSurvey)
    ->ArgsProduct({{25, 50, 100, 199}, {0, 1}})
    ->ArgNames({"voussoirs", "everyPair"})
    ->Unit(benchmark::kMicrosecond);

// Argument 0: voussoirs per half (joints of the whole arch about twice as
// many: 51, 101, 201, 399); argument 1: the method.
void dissymmetricBoundsGrowth(benchmark::State& state) { boundsAtMidHeight(state, static_cast<int>(state.range(0))); }
BENCHMARK(dissymmetricBoundsGrowth)
    ->ArgsProduct({{25, 50, 100, 199}, {0, 1}})
    ->ArgNames({"voussoirs", "everyPair"})
    ->Unit(benchmark::kMicrosecond);

void dissymmetricAnalysisGrowth(benchmark::State& state) { analysisOfOneCase(state, static_cast<int>(state.range(0))); }
BENCHMARK(dissymmetricAnalysisGrowth)
    ->ArgsProduct({{25, 50, 100, 199}, {0, 1}})
    ->ArgNames({"voussoirs", "everyPair"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
