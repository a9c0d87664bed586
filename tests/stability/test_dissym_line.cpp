// The line of thrust through both half-arches.
#include <gtest/gtest.h>

#include <cmath>

#include "test_dissym_fixture.h"

namespace karvo::test {
namespace {

double rateOf(test::ArchCase& run, double rho0, double H, double V) {
    return evaluateDissymmetricLine(run, run.model.geometry.jointCount[kRight], run.model.geometry.jointCount[kLeft], rho0, H,
                                    V);
}

TEST(DissymmetricLine, WithoutVerticalThrustTheRightHalfCarriesTheSymmetricLineForces) {
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 40;
    a.pointLoads = {{7, 2.5}};
    buildCircularArch(*run, a);
    const int nj = run->model.geometry.jointCount[kRight];
    for (const double rho0 : {-0.6, 0.0, 0.35}) {
        for (const double H : {8.0, 9.5, 12.0}) {
            const double symmetric = evaluateLine(*run, nj, H, rho0, LineMode::search);
            const LastJointValues fromSymmetric = run->work.results.lastJoint;
            const double both = rateOf(*run, rho0, H, 0.0);
            const LastJointValues& fromBoth = run->work.results.lastJoint;
            // Same formulas with V = 0: the forces at the right springing
            // are the same numbers.
            EXPECT_EQ(fromBoth.N, fromSymmetric.N);
            EXPECT_EQ(fromBoth.T, fromSymmetric.T);
            EXPECT_EQ(fromBoth.M, fromSymmetric.M);
            EXPECT_EQ(fromBoth.rho, fromSymmetric.rho);
            EXPECT_EQ(fromBoth.thickness, fromSymmetric.thickness);
            // The left half is the mirror image, so the largest rate is the
            // symmetric line's, up to the two ways of writing the rate.
            if (symmetric < 1e10) {
                EXPECT_NEAR(both, symmetric, 1e-12 * symmetric);
            } else {
                EXPECT_EQ(both, 1e10);
            }
            EXPECT_EQ(run->work.results.lastLineRate, both);
        }
    }
}

TEST(DissymmetricLine, AVerticalThrustActsOppositelyOnTheTwoHalves) {
    // On equal halves the line (H, V) is the mirror image of the line
    // (H, -V): the same rate, number for number.
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 30;
    buildCircularArch(*run, a);
    int differing = 0;
    for (const double V : {0.2, 0.9, 2.0}) {
        const double plus = rateOf(*run, 0.1, 9.0, V);
        const double minus = rateOf(*run, 0.1, 9.0, -V);
        EXPECT_EQ(plus, minus) << "V = " << V;
        if (plus != rateOf(*run, 0.1, 9.0, 0.0)) ++differing;
    }
    EXPECT_GT(differing, 0);  // V does change the line
}

TEST(DissymmetricLine, TheCrownJointUsesTheRightCrownStrength) {
    // A line through the crown alone (one joint on each side).
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 1;
    buildCircularArch(*run, a);
    run->model.geometry.masonryStrength[kRight][0] = 40.0;
    run->model.geometry.masonryStrength[kLeft][0] = 10.0;
    const double t0 = run->model.crown.t0;
    EXPECT_DOUBLE_EQ(evaluateDissymmetricLine(*run, 1, 1, 0.0, 6.0, 3.0), 6.0 / t0 / 40.0);
    EXPECT_EQ(run->work.results.lastJoint.N, 6.0);
    EXPECT_EQ(run->work.results.lastJoint.T, 3.0);  // the crown's tangential force is V
    EXPECT_EQ(run->work.results.lastJoint.rho, 0.0);
    // At an edge of the crown joint no compressed length is left: the rate
    // is capped, not infinite.
    EXPECT_EQ(evaluateDissymmetricLine(*run, 1, 1, 1.0, 6.0, 0.0), 1e10);
    EXPECT_EQ(evaluateDissymmetricLine(*run, 1, 1, -1.0, 6.0, 0.0), 1e10);
}

TEST(DissymmetricLine, ACrownLowerZoneIsRatedOnTheCrownThrust) {
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 1;
    buildCircularArch(*run, a);
    GeometryFile& g = run->model.geometry;
    g.masonryStrength[kRight][0] = 30.0;
    g.lowerZoneStrength[kRight][0] = 12.0;
    g.lowerZoneThickness[kRight][0] = 0.4;
    const CrownData& c = run->model.crown;
    const double rho0 = 0.3, H = 7.0;
    const double Zc = c.zmid - rho0 * c.t0 / 2;
    const double expected = compositeJointRate(H, (c.zmid - Zc) * H, rho0, c.t0, 30.0, 12.0, 0.4).rate;
    EXPECT_EQ(evaluateDissymmetricLine(*run, 1, 1, rho0, H, 1.0), expected);
    EXPECT_EQ(run->work.results.lastJoint.lowerZoneThickness, 0.4);
    EXPECT_EQ(run->work.results.lastJoint.rate, expected);
}

}  // namespace
}  // namespace karvo::test
