// The thrust search at one crown height and the compression criterion.
#include <gtest/gtest.h>

#include <cmath>

#include "archfixture.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

// A thrust interval open upwards and starting at 0 (no compressivity
// requirement, no traction lower bound): the doubling must start from a
// positive thrust and the search find a sound line, not the zero thrust.
TEST(BestThrustAt, UnboundedIntervalFromZero) {
    auto run = test::quietRun();
    test::CircularArch a;
    a.thickness = 1.5;
    a.voussoirs = 60;
    test::buildCircularArch(*run, a);
    for (double rho : {-0.6, -0.3, 0.0}) {
        double ha = 0, hb = 1e20;
        const BestThrust best = bestThrustAt(*run, ha, hb, rho, false);
        EXPECT_GT(best.H, 0) << rho;
        EXPECT_LT(best.rate, 1e10) << rho;
        EXPECT_LT(hb, 1e6) << "the doubling bounds the interval, rho " << rho;
    }
}

// Every line that describes the admissible zone is admissible (line rate at
// most 1), and the optimal line has the rate 1 / FM.
TEST(RuptureCoefficient, AdmissibleZoneLinesAreAdmissible) {
    auto run = test::quietRun();
    test::CircularArch a;
    a.thickness = 1.5;
    a.voussoirs = 60;
    a.strength = 130;
    test::buildCircularArch(*run, a);
    analyseSymmetric(*run);
    const ResultsFile& r = run->work.results;
    ASSERT_GT(r.fm, 1.5);
    ASSERT_LT(r.fm, 20);
    EXPECT_NEAR(evaluateLine(*run, 61, r.optimalLineSym[2], r.optimalLineSym[1], LineMode::search), 1 / r.fm,
                1e-12);
    const auto& c = r.compressionLines;
    for (int row = 0; row < 2; ++row) {
        for (int col = 2; col < 4; ++col) {
            EXPECT_LT(evaluateLine(*run, 61, c[row][col], c[row][1], LineMode::search), 1) << row << " " << col;
        }
        EXPECT_LE(c[row][2], c[row][3]) << row;
    }
    for (int row = 2; row < 4; ++row) {
        EXPECT_LT(evaluateLine(*run, 61, c[row][2], c[row][1], LineMode::search), 1) << row;
        EXPECT_EQ(c[row][3], 0.0) << row;
    }
    EXPECT_GT(c[0][0], c[1][0]);
    EXPECT_LE(c[2][2], r.optimalLineSym[2]);
    EXPECT_GE(c[3][2], r.optimalLineSym[2]);
}

TEST(RuptureCoefficient, StrengthScalesFm) {
    // The joint rates are inversely proportional to the strength, so FM is
    // proportional to it; below FM = 1 no admissible zone is described.
    test::CircularArch a;
    a.thickness = 1.5;
    a.voussoirs = 30;
    double fm[2];
    const double strengths[2] = {50.0, 0.5};
    for (int i = 0; i < 2; ++i) {
        a.strength = strengths[i];
        auto run = test::quietRun();
        test::buildCircularArch(*run, a);
        analyseSymmetric(*run);
        fm[i] = run->work.results.fm;
        if (fm[i] > 1) {
            EXPECT_GT(run->work.results.compressionLines[0][0], 0);
        } else {
            EXPECT_EQ(run->work.results.compressionLines[0][0], 0);
            EXPECT_EQ(run->work.results.hminStatus, 0);
        }
    }
    EXPECT_GT(fm[0], 1);
    EXPECT_LT(fm[1], 1);
    EXPECT_NEAR(fm[0] / fm[1], 100, 1e-6 * 100);
}

TEST(RestrictToCompressive, LowersTheTopToWhereTheMinimumThrustReachesHc) {
    auto run = test::quietRun();
    test::CircularArch a;
    a.thickness = 1.5;
    test::buildCircularArch(*run, a);
    loadMoments(*run);
    double ztop = run->model.crown.Zext, zbottom = run->model.crown.Zint;
    double zmid = (ztop + zbottom) / 2;
    const double hcTarget = thrustBounds(*run, zmid).hmin;
    run->work.results.minCompressiveThrust = hcTarget;
    double zhi = ztop;
    restrictToCompressive(*run, zbottom, zhi);
    EXPECT_LT(zhi, ztop);
    double z = zhi;
    EXPECT_NEAR(thrustBounds(*run, z).hmin, hcTarget, 1e-3 * hcTarget);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// An outward horizontal force on the crown voussoir lowers the thrusts until
// the domain holds lines of negative thrust: HMIN(Z) stays below Hc = 0 at
// every crown height, while compressive lines (thrust 0 to HMAX) exist at
// every one.  The interval must not collapse onto its bottom (where the line
// sits on the crown intrados and the arch would be reported certainly
// unstable); FM follows the force continuously.
TEST(RestrictToCompressive, MinimumThrustBelowHcEverywhereKeepsTheCompressiveLines) {
    double fm[2];
    const double forces[2] = {8.0, 10.0};
    for (int i = 0; i < 2; ++i) {
        test::CircularArch a;
        a.thickness = 1.5;
        a.voussoirs = 20;
        a.openingDegrees = 60;
        a.pointLoads = {{1, 0.0, forces[i]}};
        auto run = test::quietRun();
        test::buildCircularArch(*run, a);
        analyseSymmetric(*run);
        fm[i] = run->work.results.fm;
        if (i == 1) {
            EXPECT_EQ(run->work.results.compressivityCase, 0);
            EXPECT_LT(run->work.domainHmin, 0);
            EXPECT_GT(run->work.Zhi, run->work.Zlo);
            EXPECT_GE(run->work.results.optimalLineSym[2], 0);
        }
    }
    EXPECT_GT(fm[1], 0.3 * fm[0]);
    EXPECT_LT(fm[1], fm[0]);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// FM is the inverse of the smallest line rate over the compressive lines of
// the traction domain: a plain grid over (Z, H) finds nothing better than the
// searches, and nothing much worse.
TEST(RuptureCoefficient, NoLineOfTheDomainBeatsTheOptimalLine) {
    struct Row {
        double tOverR, opening;
    } rows[] = {{0.12, 60}, {0.15, 90}, {0.3, 90}};
    for (const Row& row : rows) {
        auto run = test::quietRun();
        test::CircularArch a;
        a.thickness = row.tOverR * 10;
        a.voussoirs = 30;
        a.openingDegrees = row.opening;
        a.strength = 100;
        test::buildCircularArch(*run, a);
        analyseSymmetric(*run);
        const ResultsFile& r = run->work.results;
        ASSERT_GT(r.fm, 0);
        const double zmax = r.tractionLines[0][0], zmin = r.tractionLines[1][0];
        double best = 1e300;
        for (int i = 0; i <= 120; ++i) {
            double Z = zmin + (zmax - zmin) * i / 120;
            const double rho = 2 * (run->model.crown.zmid - Z) / run->model.crown.t0;
            const ThrustBounds b = thrustBounds(*run, Z);
            const double lo = std::max(b.hmin, r.minCompressiveThrust);
            const double hi = b.hmax;
            for (int k = 0; k <= 120; ++k) {
                best = std::min(best, evaluateLine(*run, 31, lo + (hi - lo) * k / 120, rho, LineMode::search));
            }
        }
        EXPECT_LE(1 / r.fm, best * (1 + 1e-9)) << row.tOverR << " " << row.opening;
        EXPECT_GE(1 / r.fm, best * (1 - 0.01)) << row.tOverR << " " << row.opening;
    }
}

// A shallow thick arch: below the crown extrados no extrados point lies
// under the line, so the maximum thrust is unbounded at the bottom of the
// domain (1e20, infinite flag) and the thrust search starts by doubling.
TEST(RuptureCoefficient, UnboundedMaximumThrust) {
    auto run = test::quietRun();
    test::CircularArch a;
    a.thickness = 3;
    a.voussoirs = 20;
    a.openingDegrees = 20;
    a.strength = 100;
    test::buildCircularArch(*run, a);
    analyseSymmetric(*run);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(r.tractionLines[1][3], 1e20);
    EXPECT_EQ(r.tractionLineFlags[1][1], 1);
    EXPECT_EQ(run->work.domainHmax, 1e20);
    EXPECT_GT(r.fm, 1);
    EXPECT_LT(r.optimalLineSym[2], 1e6);
    EXPECT_NEAR(evaluateLine(*run, 21, r.optimalLineSym[2], r.optimalLineSym[1], LineMode::search), 1 / r.fm, 1e-12);
}

}  // namespace
}  // namespace karvo
