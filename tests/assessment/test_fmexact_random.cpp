// FMexact on many arches: circular rings of several thicknesses and voussoir
// counts, point loads on one half, lower zones of weaker or stronger stone
// on some joints: the optimum is proven to 1e-9 and never below the FM of
// the chain's analysis.
#include <gtest/gtest.h>

#include <random>

#include "assessment/fmexact.h"
#include "stability/analysis.h"
#include "tests/stability/test_dissym_fixture.h"

namespace karvo {
namespace {

TEST(ExactFMOnManyArches, ProvenOptimumNeverBelowTheChainsFM) {
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int optimum = 0, noLine = 0;
    for (int k = 0; k < 150; ++k) {
        SCOPED_TRACE(k);
        auto run = test::quietRun();
        test::CircularArch arch;
        arch.thickness = 0.4 + 1.6 * unit(random);
        arch.voussoirs = 3 + static_cast<int>(unit(random) * 60);
        arch.openingDegrees = 60 + 30 * unit(random);
        arch.strength = 20 + 200 * unit(random);
        test::buildCircularArch(*run, arch);
        const int loaded = 1 + static_cast<int>(unit(random) * arch.voussoirs * 0.999);
        test::addOneSidedLoad(*run, arch, kRight, loaded, 20 * unit(random));
        GeometryFile& g = run->model.geometry;
        if (unit(random) < 0.5) {
            for (int side = 0; side < 2; ++side) {
                for (int j = 0; j <= arch.voussoirs; ++j) {
                    if (unit(random) < 0.3) {
                        g.lowerZoneThickness[side][j] = arch.thickness * (0.05 + 0.9 * unit(random));
                        g.lowerZoneStrength[side][j] = arch.strength * (0.2 + 2 * unit(random));
                    }
                }
            }
            g.strengthSymmetry = 2;
            g.strengthSymmetryAgain = 2;
        }
        run->model.crown = crownData(g);
        const ExactFM exact = exactRuptureCoefficient(g, run->loadCase, false);
        const CaseOutcome outcome = analyse(run->model, run->loadCase, run->work);
        if (outcome.error != 0) continue;
        const double fm = run->work.results.fm;
        EXPECT_GE(exact.fm, fm * (1 - 1e-9));
        if (exact.status == ExactStatus::noLine) {
            ++noLine;
            EXPECT_EQ(fm, 0.0);
        } else {
            EXPECT_EQ(exact.status, ExactStatus::optimum);
            ++optimum;
        }
    }
    // Both outcomes are met: about two thirds of the rings carry a line.
    EXPECT_GE(optimum, 80);
    EXPECT_GE(noLine, 20);
}

}  // namespace
}  // namespace karvo
