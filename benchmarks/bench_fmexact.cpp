// The exact rupture coefficient beside the chain's dissymmetric analysis, on
// the largest arch (199 + 199 voussoirs) with a point load at 30 % of the
// right half: both measured in one run, so their ratio is what counts.
#include <benchmark/benchmark.h>

#include "assessment/fmexact.h"
#include "stability/analysis.h"
#include "tests/stability/test_dissym_fixture.h"

namespace {

using namespace karvo;

std::unique_ptr<test::ArchCase> pointLoadedLargestArch() {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 199;
    arch.strength = 130;
    test::buildCircularArch(*run, arch);
    test::addOneSidedLoad(*run, arch, kRight, (199 * 60 + 100) / 199, 2.0);
    run->model.crown = crownData(run->model.geometry);
    return run;
}

void chainDissymmetricAnalysis(benchmark::State& state) {
    auto run = pointLoadedLargestArch();
    for (auto _ : state) {
        const CaseOutcome outcome = analyse(run->model, run->loadCase, run->work);
        benchmark::DoNotOptimize(outcome.error);
    }
    state.counters["FM"] = run->work.results.fm;
}
BENCHMARK(chainDissymmetricAnalysis)->Unit(benchmark::kMillisecond);

void exactRuptureCoefficientDissymmetric(benchmark::State& state) {
    auto run = pointLoadedLargestArch();
    ExactFM exact;
    for (auto _ : state) {
        exact = exactRuptureCoefficient(run->model.geometry, run->loadCase, false);
        benchmark::DoNotOptimize(exact);
    }
    state.counters["FMexact"] = exact.fm;
    state.counters["solves"] = exact.solves;
    state.counters["planes"] = exact.planes;
}
BENCHMARK(exactRuptureCoefficientDissymmetric)->Unit(benchmark::kMillisecond);

}  // namespace
