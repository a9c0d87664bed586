// Joint compression rates and the evaluation of a symmetric line.
#include <gtest/gtest.h>

#include <cmath>

#include "archfixture.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

int errorOf(auto&& call) {
    try {
        call();
    } catch (const ErrorStop& stop) {
        return stop.number;
    }
    return 0;
}

// Joint of thickness 1 under N = 1 with a lower zone of 0.25 (strength 5)
// along the intrados and masonry of strength 10: a = 0.5, B1 = 0.75,
// B2 = -0.75/7, B3 = -0.25.  Expected rates from the balance of the
// compressed zone worked by hand:
//  rho = 0.8: zone of 0.2 from the intrados, all in the lower zone: 1 / 0.2 / 5.
//  rho = -0.5: zone of 0.5 from the extrados, all masonry: 1 / 0.5 / 10.
//  rho = 0.5: zone L from the intrados with 5 L^2 - 2.5 L + 0.15625 = 0,
//             L = (0.5 + sqrt(0.125)) / 2, rate = 1 / (10 L - 1.25).
//  rho = -0.2: zone L from the extrados with 2.5 L^2 - 2 L - 0.09375 = 0,
//             L = (2 + sqrt(4.9375)) / 5, rate = 1 / (5 L + 3.75).
TEST(CompositeJointRate, BalancesBothMaterialsInEachCase) {
    const double caseI = (0.5 + std::sqrt(0.125)) / 2;
    const double caseII = (2 + std::sqrt(4.9375)) / 5;
    struct Row {
        double rho;
        double rate;
        double centre;  // relative end of the compressed zone (u = -1 extrados, +1 intrados)
    } rows[] = {
        {0.8, 1.0, 2 * 0.8 - 1},
        {-0.5, 0.2, 2 * -0.5 + 1},
        {0.5, 1 / (10 * caseI - 1.25), 1 - 2 * caseI},
        {-0.2, 1 / (5 * caseII + 3.75), -1 + 2 * caseII},
    };
    for (const Row& row : rows) {
        const double M = row.rho * 1.0 * 1.0 / 2;
        const CompositeRate r = compositeJointRate(1.0, M, row.rho, 1.0, 10.0, 5.0, 0.25);
        EXPECT_NEAR(r.rate, row.rate, 1e-12) << "rho " << row.rho;
        EXPECT_NEAR(r.rotationCentre, row.centre, 1e-12) << "rho " << row.rho;
        EXPECT_DOUBLE_EQ(r.boundary, 0.5);
    }
}

TEST(CompositeJointRate, EdgeOfTheJointIsInfinite) {
    EXPECT_EQ(compositeJointRate(1.0, 0.5, 1.0, 1.0, 10.0, 5.0, 0.25).rate, 1e30);
    EXPECT_EQ(compositeJointRate(1.0, -0.5, -1.0, 1.0, 10.0, 5.0, 0.25).rate, 1e30);
}

TEST(CompositeJointRate, LowerZoneOutsideTheJointStopsWithTheCallersNumber) {
    EXPECT_EQ(errorOf([] { compositeJointRate(1.0, 0.1, 0.2, 1.0, 10.0, 5.0, 1.5); }), 201);
    EXPECT_EQ(errorOf([] { compositeJointRate(1.0, 0.1, 0.2, 1.0, 10.0, 5.0, 1.5, {301, 302}); }), 301);
}

// A lower zone that is in effect no other material (very thin, or of the
// masonry's own strength) must give the one-material rate, not a lost root.
TEST(CompositeJointRate, NearlyOneMaterialKeepsTheFiniteRoot) {
    for (double rho : {0.3, -0.3, 0.05, -0.6}) {
        const double M = rho / 2;
        const double single = jointCompressionRate(1.0, M, 1.0, 10.0);
        EXPECT_NEAR(compositeJointRate(1.0, M, rho, 1.0, 10.0, 5.0, 1e-9).rate, single, 1e-7 * single)
            << "thin lower zone, rho " << rho;
        EXPECT_NEAR(compositeJointRate(1.0, M, rho, 1.0, 10.0, 10.0 * (1 + 1e-13), 0.3).rate, single,
                    1e-7 * single)
            << "lower zone of the masonry's strength, rho " << rho;
        // Exactly equal strengths: the balance degenerates and one material is used.
        EXPECT_NEAR(compositeJointRate(1.0, M, rho, 1.0, 10.0, 10.0, 0.3).rate, single, 1e-12 * single);
    }
}

// A lower zone filling the whole joint: everything is lower-zone material.
TEST(CompositeJointRate, LowerZoneFillingTheJointUsesItsStrength) {
    for (double rho : {0.3, -0.3}) {
        const double M = rho / 2;
        EXPECT_NEAR(compositeJointRate(1.0, M, rho, 1.0, 10.0, 5.0, 1.0).rate,
                    jointCompressionRate(1.0, M, 1.0, 5.0), 1e-12);
    }
}

struct LineFixture : ::testing::Test {
    std::unique_ptr<test::ArchCase> run = test::quietRun();
    test::CircularArch arch;
    void SetUp() override {
        arch.voussoirs = 8;
        arch.strength = 2.0;
        test::buildCircularArch(*run, arch);
    }
};

TEST_F(LineFixture, SingleJointHalfArchRatesTheCrownOnly) {
    const double H = 5.0;
    const double expected = H / run->model.crown.t0 / 2.0;
    EXPECT_NEAR(evaluateLine(*run, 1, H, 0.0, LineMode::reporting), expected, 1e-14);
    EXPECT_NEAR(evaluateLine(*run, 1, H, 0.0, LineMode::search), expected, 1e-14);
    EXPECT_EQ(run->work.results.lastJoint.N, H);
    EXPECT_EQ(run->work.results.lastJoint.thickness, run->model.crown.t0);
}

TEST_F(LineFixture, LineAtTheCrownIntradosIsDegenerate) {
    EXPECT_EQ(evaluateLine(*run, 9, 5.0, 1.0, LineMode::reporting), 1e30);
    EXPECT_EQ(evaluateLine(*run, 9, 5.0, 1.0, LineMode::search), 1e10);
    EXPECT_EQ(run->work.results.lastLineRate, 1e10);
}

// At each joint: forces from the crown thrust and the resolved loads; the
// line rate is the largest N^2 / (t N - 2|M|) / sm, and the springing's
// values stay in the state.
TEST_F(LineFixture, LineRateIsTheLargestJointRate) {
    const double H = 4.0, rho0 = -0.2;
    const double Zc = run->model.crown.zmid - rho0 * run->model.crown.t0 / 2;
    double largest = H * H / (run->model.crown.t0 * H - 2 * std::fabs((run->model.crown.zmid - Zc) * H)) / 2.0;
    JointForces f;
    for (int j = 1; j < 9; ++j) {
        f = jointForces(run->model.geometry, run->loadCase.loads[kRight], kRight, j, H, 0.0, Zc);
        const double rate = jointCompressionRate(f.N, f.M, f.t, 2.0);
        largest = std::max(largest, rate);
    }
    EXPECT_NEAR(evaluateLine(*run, 9, H, rho0, LineMode::reporting), largest, 1e-12 * largest);
    EXPECT_DOUBLE_EQ(run->work.results.lastJoint.N, f.N);
    EXPECT_DOUBLE_EQ(run->work.results.lastJoint.M, f.M);
    EXPECT_DOUBLE_EQ(run->work.results.lastJoint.rho, f.rho);
    EXPECT_NEAR(run->work.results.lastJoint.rate, jointCompressionRate(f.N, f.M, f.t, 2.0), 1e-12);
}

TEST_F(LineFixture, TinyLowerZoneCountsAsNone) {
    const double plain = evaluateLine(*run, 9, 4.0, 0.1, LineMode::reporting);
    for (auto& tb : run->model.geometry.lowerZoneThickness[kRight]) tb = 1e-11;
    for (auto& sb : run->model.geometry.lowerZoneStrength[kRight]) sb = 0.5;
    EXPECT_EQ(evaluateLine(*run, 9, 4.0, 0.1, LineMode::reporting), plain);
    EXPECT_EQ(run->work.results.lastJoint.lowerZoneThickness, 0.0);
}

TEST_F(LineFixture, LowerZoneThickerThanTheJointStops201) {
    run->model.geometry.lowerZoneThickness[kRight][4] = 2 * arch.thickness;
    run->model.geometry.lowerZoneStrength[kRight][4] = 1.0;
    EXPECT_EQ(errorOf([&] { evaluateLine(*run, 9, 4.0, 0.1, LineMode::search); }), 201);
}

TEST_F(LineFixture, LowerZoneJointIsRatedOnBothMaterials) {
    run->model.geometry.lowerZoneThickness[kRight][8] = 0.3;
    run->model.geometry.lowerZoneStrength[kRight][8] = 1.0;
    evaluateLine(*run, 9, 4.0, 0.1, LineMode::search);
    const LastJointValues& last = run->work.results.lastJoint;
    EXPECT_EQ(last.lowerZoneThickness, 0.3);
    EXPECT_EQ(last.lowerZoneStrength, 1.0);
    EXPECT_EQ(last.masonryStrength, 2.0);
    EXPECT_EQ(last.rate, compositeJointRate(last.N, last.M, last.rho, last.thickness, 2.0, 1.0, 0.3).rate);
}

}  // namespace
}  // namespace karvo
