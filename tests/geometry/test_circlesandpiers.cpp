// Circles and piers on the intrados and the extrados, the circle
// constructions and the quadrant test, with points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/archbuilder.h"

using namespace karvo;
using karvo::testing::build;
using karvo::testing::halfArchInput;
using karvo::testing::piece;

namespace {

// Single-precision pi widened to double, about 8.7e-8 above true pi. Expected values need the same
// constant: kP / 2 lies just past a right angle, so its cosine is about -4.4e-8 instead of 0,
// which the tighter tolerances below would notice.
const double kP = 3.1415927410125732;
const double kDeg = kP / 180.0;

// Sub-points are numbered from 1 at the crown, the array from 0. In a row, [0] and [1] are x and y
// on the extrados, [2] and [3] are x and y on the intrados, at the two ends of one joint.
const std::array<double, 4>& sub(const HalfArch& arch, int i) { return arch.subPoints[static_cast<std::size_t>(i - 1)]; }

TEST(IntradosPier, FlatPierFromTheCrownWithVerticalJointsUpToAFlatExtrados) {
    HalfArchInput input = halfArchInput({piece(4, {0.0, 5.0, 6.0, 5.0}, 3)}, {piece(4, {0.0, 6.0, 6.0, 6.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    ASSERT_EQ(arch.subdivisionFactor, 66);
    // The first piece has one interval fewer than its voussoirs: 3 voussoirs give 2 intervals of
    // 66 steps, so 132 steps over the width of 6. The sliver point adds one more, hence the last
    // sub-point is 2 + 132 = 134.
    const double step = 6.0 / 132.0;
    EXPECT_EQ(sub(arch, 1)[2], 0.0);
    EXPECT_DOUBLE_EQ(sub(arch, 2)[2], step / 1000.0);  // the crown sliver: 1/1000 of a step
    EXPECT_DOUBLE_EQ(sub(arch, 3)[2], step);
    EXPECT_DOUBLE_EQ(sub(arch, 134)[2], 6.0);
    for (int i = 1; i <= arch.subPointCount; ++i) {
        EXPECT_EQ(sub(arch, i)[3], 5.0);
        EXPECT_EQ(arch.intradosNormal[static_cast<std::size_t>(i - 1)][0], 0.0);
        EXPECT_EQ(arch.intradosNormal[static_cast<std::size_t>(i - 1)][1], 1.0);
        EXPECT_NEAR(sub(arch, i)[0], sub(arch, i)[2], 1e-12) << i;  // straight up
        EXPECT_NEAR(sub(arch, i)[1], 6.0, 1e-12) << i;
    }
}

TEST(IntradosPier, PierFromTheEndOfACircleWithHorizontalJointsToAVerticalExtradosPier) {
    // Circle of 3 voussoirs over 60 degrees, then a pier of 2 down to (4.33, -3);
    // horizontal joints meet the vertical extrados pier x = 7.
    HalfArchInput input = halfArchInput(
        {piece(1, {0.0, 0.0, 5.0, 0.0, 60.0}, 3, 1), piece(8, {4.33, -3.0}, 2, 1)},
        {piece(4, {7.0, 5.0, 7.0, -3.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    ASSERT_EQ(arch.subdivisionFactor, 39);
    ASSERT_EQ(arch.subPointCount, 2 + 4 * 39);
    // The circle comes first, so its 3 voussoirs take 2 * 39 = 78 steps and end at sub-point 80.
    // The pier after it gets 39 steps for each of its 2 voussoirs, sub-points 81 to 158. Count
    // times step keeps the rounding of a stepped angle, as EXPECT_DOUBLE_EQ allows only 4 units in
    // the last place.
    const double t = 78.0 * (60.0 * kDeg / 78.0);
    const double x0 = 5.0 * std::sin(t);
    const double y0 = 5.0 * std::cos(t);
    EXPECT_DOUBLE_EQ(sub(arch, 80)[2], x0);
    const double stepX = (4.33 - x0) / 78.0;
    const double stepY = (-3.0 - y0) / 78.0;
    EXPECT_DOUBLE_EQ(sub(arch, 81)[2], x0 + stepX);
    EXPECT_DOUBLE_EQ(sub(arch, 81)[3], y0 + stepY);
    EXPECT_DOUBLE_EQ(sub(arch, 158)[2], x0 + 78.0 * stepX);
    const double length = std::sqrt((4.33 - x0) * (4.33 - x0) + (-3.0 - y0) * (-3.0 - y0));
    // The normal is the pier's direction (dx, dy) turned to (-dy, dx) and divided by its length.
    // With the start near (4.3301, 2.5) this is almost (1, 0), pointing towards the extrados.
    // Index 100 is sub-point 101, well inside the pier.
    EXPECT_DOUBLE_EQ(arch.intradosNormal[100][0], (y0 - -3.0) / length);
    EXPECT_DOUBLE_EQ(arch.intradosNormal[100][1], (4.33 - x0) / length);
    for (int i = 1; i <= arch.subPointCount; ++i) {
        EXPECT_NEAR(sub(arch, i)[0], 7.0, 1e-12) << i;
        EXPECT_NEAR(sub(arch, i)[1], sub(arch, i)[3], 1e-12) << i;
    }
    EXPECT_EQ(input.extrados[0].treatedCode, 13);  // the last pier is listed as treated
    EXPECT_NEAR(input.extrados[0].treatedParams[3], -3.0, 1e-12);
}

TEST(IntradosConstructions, TangentCircleAfterAFlatPier) {
    // Tangent at (2, 5) horizontal, through (5, 2): centre (2, 2), radius 3, 0 to 90 degrees.
    HalfArchInput input = halfArchInput({piece(4, {0.0, 5.0, 2.0, 5.0}, 2), piece(5, {5.0, 2.0}, 3)},
                                        {piece(4, {0.0, 6.0, 2.0, 6.0}), piece(1, {2.0, 2.0, 4.0, 0.0, 90.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    // The construction writes its circle back into the input piece: centre, radius, then start and
    // end angle in degrees. The pier before it is given directly by its end points and keeps code
    // 0.
    const CurvePiece& c = input.intrados[1];
    EXPECT_EQ(c.treatedCode, 5);
    EXPECT_NEAR(c.treatedParams[0], 2.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[1], 2.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[2], 3.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[3], 0.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[4], 90.0, 1e-9);
    EXPECT_EQ(input.intrados[0].treatedCode, 0);
    // m = 39: the pier ends at sub-point 41, the circle adds 117 steps.
    const double theta = 9.0 * ((kP / 2.0) / 117.0);  // sub-point 50 = 42 + 9 - 1
    // The extrados circle shares the centre (2, 2), so a radial joint meets both circles at the
    // same theta, with radius 3 inside and 4 outside.
    EXPECT_NEAR(sub(arch, 50)[2], 2.0 + 3.0 * std::sin(theta), 1e-12);
    EXPECT_NEAR(sub(arch, 50)[3], 2.0 + 3.0 * std::cos(theta), 1e-12);
    EXPECT_NEAR(sub(arch, 50)[0], 2.0 + 4.0 * std::sin(theta), 1e-12);
}

TEST(IntradosConstructions, CircleWithHorizontalTangentAtTheCrownAndThroughThreePoints) {
    HalfArchInput crown = halfArchInput({piece(6, {5.0, 4.0, 2.0}, 4)}, {piece(1, {0.0, 0.0, 7.0, 0.0, 90.0})});
    HalfArch arch;
    ASSERT_EQ(build(crown, arch), 0);
    // The centre lies on x = 0 and the radius is 5 - yc, so the point (4, 2) requires 16 + (2 -
    // yc)^2 = (5 - yc)^2. That gives yc = 0.8333, a radius of 4.1667 and an end angle of
    // asin(0.96), about 73.7 degrees.
    const double yc = (16.0 / 2.0 + 7.0 * -3.0 / 2.0) / -3.0;  // 0.8333
    const double r = 5.0 - yc;
    EXPECT_NEAR(crown.intrados[0].treatedParams[1], yc, 1e-12);
    EXPECT_NEAR(crown.intrados[0].treatedParams[2], r, 1e-12);
    EXPECT_NEAR(crown.intrados[0].treatedParams[4], std::asin(4.0 / r) / kDeg, 1e-9);
    EXPECT_NEAR(sub(arch, 1)[3], 5.0, 1e-12);
    EXPECT_NEAR(sub(arch, arch.subPointCount)[2], 4.0, 1e-12);
    EXPECT_NEAR(sub(arch, arch.subPointCount)[3], 2.0, 1e-12);

    // All three points lie at distance 5 from the origin, so the expected arc is the quarter
    // circle from the crown to the springing.
    HalfArchInput three = halfArchInput({piece(7, {0.0, 5.0, 3.0, 4.0, 5.0, 0.0}, 4)},
                                        {piece(1, {0.0, 0.0, 6.0, 0.0, 90.0})});
    ASSERT_EQ(build(three, arch), 0);
    const CurvePiece& c = three.intrados[0];
    EXPECT_EQ(c.treatedCode, 7);
    EXPECT_NEAR(c.treatedParams[0], 0.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[1], 0.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[2], 5.0, 1e-12);
    EXPECT_NEAR(c.treatedParams[4], 90.0, 1e-9);

    // Three points in a line: the middle one is bent by 1e-5 of the chord.
    const CircleArc bent = circleThroughThreePoints({0.0, 5.0}, {1.0, 4.0}, {2.0, 3.0}, 1, 106);
    // The chord is (2, -2), so 1e-5 of it, taken at right angles, moves the middle point by 2e-5
    // in both x and y. The resulting radius is about 35000, which is why the tolerances are
    // relative to it.
    const double r1 = std::hypot(0.0 - bent.xc, 5.0 - bent.yc);
    const double r2 = std::hypot(1.0 + 2e-5 - bent.xc, 4.0 + 2e-5 - bent.yc);
    const double r3 = std::hypot(2.0 - bent.xc, 3.0 - bent.yc);
    EXPECT_NEAR(r1, bent.radius, 1e-6 * bent.radius);
    EXPECT_NEAR(r2, bent.radius, 1e-6 * bent.radius);
    EXPECT_NEAR(r3, bent.radius, 1e-6 * bent.radius);
}

TEST(IntradosConstructions, CrownCircleThroughAPointAtTheCrownLevelLowersItBy1e5) {
    const CircleArc arc = circleHorizontalAtCrown(5.0, {4.0, 5.0});
    // At equal levels the divisor y1 - 5 would be zero. Lowering the point by 1e-5 gives a centre
    // near y = -799995 and a radius near 800000, an almost flat but finite arc.
    const double y1 = 5.0 - 1e-5;
    const double yc = (16.0 / 2.0 + (y1 + 5.0) * (y1 - 5.0) / 2.0) / (y1 - 5.0);
    EXPECT_DOUBLE_EQ(arc.yc, yc);
    EXPECT_DOUBLE_EQ(arc.radius, 5.0 - yc);
    EXPECT_DOUBLE_EQ(arc.theta2, std::asin(4.0 / (5.0 - yc)));
    EXPECT_EQ(arc.theta1, 0.0);
}

TEST(CheckQuadrant, SnapsNearTheBoundsAndTheFullTurn) {
    struct Case {
        double t1, t2;
        int q;
        bool fails;
        double k1, k2;  // angles kept
    };
    const double b = kP / 2.0;
    // The end angle snaps to the bound at 1.00004 of it but not at 1.0001, so the relative
    // tolerance lies between 4e-5 and 1e-4. Quadrant 2 starts at kP here. A negative start angle
    // is wrapped by 2 * kP before it is rejected.
    const Case cases[] = {
        {6.2831853072 - 1e-12, 1.0, 1, false, 0.0, 1.0},  // one rounding below zero
        {0.5, 1.00004 * b, 1, false, 0.5, b},
        {0.5, 1.0001 * b, 1, true, 0.5, 1.0001 * b},
        {0.0, b, 1, false, 0.0, b},
        {kP + 0.1, 1.4 * kP, 2, false, kP + 0.1, 1.4 * kP},
        {kP + 0.1, 1.4 * kP, 1, true, kP + 0.1, 1.4 * kP},
        {-0.1, 0.5, 1, true, 2.0 * kP - 0.1, 0.5},
        {0.99996 * kP, 1.2 * kP, 2, false, kP, 1.2 * kP},
    };
    for (const Case& c : cases) {
        // checkQuadrant rewrites both angles in place and returns true on failure, so it works on
        // copies and the kept angles are compared even for failing cases.
        double t1 = c.t1;
        double t2 = c.t2;
        EXPECT_EQ(checkQuadrant(t1, t2, c.q), c.fails) << c.t1 << " " << c.t2;
        EXPECT_DOUBLE_EQ(t1, c.k1) << c.t1;
        EXPECT_DOUBLE_EQ(t2, c.k2) << c.t2;
    }
    // The angle is measured from the vertical, x first. A tiny negative x gives nearly a full turn
    // instead of 0, the input that the first case above snaps back. The full turn here is
    // 6.2831853072, not 2 * kP, which is about 1.7e-7 larger.
    EXPECT_NEAR(polarAngle(-1e-17, 1.0), 6.2831853072, 1e-12);
    EXPECT_DOUBLE_EQ(polarAngle(1.0, 0.0), std::atan2(1.0, 0.0));
}

// Semicircle with radial joints: intrados radius 3, extrados radius 3.45, centre at `level`.
HalfArchInput semicircle(double level, int voussoirs = 10) {
    return halfArchInput({piece(1, {0.0, level, 3.0, 0.0, 90.0}, voussoirs)}, {piece(1, {0.0, level, 3.45, 0.0, 90.0})});
}

TEST(ExtradosCircle, SpringingOfASemicircleKeepsItsRingWhateverTheLevels) {
    // The springing joint is horizontal but for cos(90 degrees) in single-precision pi.
    for (double level : {2.0, 150.0, 1000.0}) {
        HalfArchInput input = semicircle(level);
        HalfArch arch;
        ASSERT_EQ(build(input, arch), 0) << level;
        const auto& last = sub(arch, arch.subPointCount);
        EXPECT_NEAR(last[0], 3.45, 1e-9) << level;
        // The expected offset is about -1.5e-7, far more than the tolerance, so the cosine term
        // cannot be replaced by 0. The tolerance stays at 1e-9 even at level 1000.
        EXPECT_NEAR(last[1] - level, 3.45 * std::cos(kP / 2.0), 1e-9) << level;
    }
}

TEST(ExtradosCircle, RaisingEveryLevelBy150MetresRaisesEveryPointAndNothingElse) {
    HalfArchInput low = semicircle(2.0, 12);
    HalfArchInput high = semicircle(152.0, 12);
    HalfArch a;
    HalfArch b;
    ASSERT_EQ(build(low, a, 0.8), 0);
    ASSERT_EQ(build(high, b, 0.8), 0);
    // Both arches pass through the same steps in the same order, so any difference left must come
    // from the level.
    for (HalfArch* h : {&a, &b}) {
        reduceThickness(*h, 0.8);
        reorderJointsFirst(*h);
        computeJointThickness(*h);
    }
    ASSERT_EQ(a.subPointCount, b.subPointCount);
    ASSERT_EQ(a.jointCount, b.jointCount);
    for (int i = 0; i < a.subPointCount; ++i) {
        for (int c = 0; c < 4; ++c) {
            // Odd columns hold y and move by 150; even columns hold x and must stay.
            const double shift = c % 2 == 1 ? 150.0 : 0.0;
            EXPECT_NEAR(b.subPoints[i][c], a.subPoints[i][c] + shift, 1e-9 * 150.0) << i << " " << c;
            EXPECT_NEAR(b.jointPoints[i][c], a.jointPoints[i][c] + shift, 1e-9 * 150.0) << i << " " << c;
        }
    }
    for (int n = 0; n < a.jointCount; ++n) {
        // Thicknesses and normals do not depend on the level, so they are compared without a
        // shift, unlike the height of the joint's midpoint.
        EXPECT_NEAR(b.jointThickness[n], a.jointThickness[n], 1e-9 * a.jointThickness[n]) << n;
        EXPECT_NEAR(b.jointNormal[n][0], a.jointNormal[n][0], 1e-9) << n;
        EXPECT_NEAR(b.jointNormal[n][1], a.jointNormal[n][1], 1e-9) << n;
        EXPECT_NEAR(b.jointMid[n][1], a.jointMid[n][1] + 150.0, 1e-9 * 150.0) << n;
    }
}

TEST(ExtradosCircle, HandsOverWhereItEndsAndTheLastPieceIsProlonged) {
    // Extrados of radius 6 up to 45 degrees, then radius 6.5 from 40 degrees
    // to 60 degrees, prolonged to the springing.
    HalfArchInput input = halfArchInput({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)},
                                        {piece(1, {0.0, 0.0, 6.0, 0.0, 45.0}), piece(1, {0.0, 0.0, 6.5, 40.0, 60.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    ASSERT_EQ(arch.subdivisionFactor, 49);
    for (int i = 1; i <= arch.subPointCount; ++i) {
        // The sliver after the crown is 1/100 of a step on a circle, against 1/1000 on a flat
        // pier.
        const double theta = i == 1 ? 0.0 : i == 2 ? (90.0 * kDeg / 147.0) / 100.0 : (i - 2) * (90.0 * kDeg / 147.0);
        // Between 40 and 45 degrees both pieces exist and the earlier one wins. No sub-point falls
        // on the change itself: step 73 is at 44.69 degrees and step 74 at 45.31, so rounding
        // cannot pick the radius.
        const double radius = theta <= 45.0 * kDeg ? 6.0 : 6.5;
        EXPECT_NEAR(std::hypot(sub(arch, i)[0], sub(arch, i)[1]), radius, 1e-12) << i;
        EXPECT_NEAR(sub(arch, i)[0], radius * std::sin(theta), 1e-12) << i;
    }
    EXPECT_EQ(input.extrados[0].treatedCode, 0);
    EXPECT_EQ(input.extrados[1].treatedCode, 14);
    EXPECT_NEAR(input.extrados[1].treatedParams[3], 40.0, 1e-12);
    // The last piece keeps its start at 40 degrees, but its recorded end moves from 60 to the 90
    // degrees of the last joint.
    EXPECT_NEAR(input.extrados[1].treatedParams[4], 147.0 * (90.0 * kDeg / 147.0) / kDeg, 1e-9);
}

TEST(ExtradosCircle, PiecesBeyondTheSpringingAreNotVisited) {
    HalfArchInput input = halfArchInput({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)},
                                        {piece(1, {0.0, 0.0, 6.0, 0.0, 90.0}), piece(4, {0.0, 9.0, 9.0, 9.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    EXPECT_EQ(input.extrados[0].treatedCode, 0);
    EXPECT_EQ(input.extrados[1].treatedCode, 0);
    // A piece that is not the last one ends the springing joint at its own end.
    EXPECT_DOUBLE_EQ(sub(arch, arch.subPointCount)[0], 6.0 * std::sin(90.0 * kDeg));
    // This value is only about -2.6e-7, so a change of one unit in the last place of the angle
    // would already fail the comparison. It therefore pins the joint to the piece's own end angle.
    EXPECT_DOUBLE_EQ(sub(arch, arch.subPointCount)[1], 6.0 * std::cos(90.0 * kDeg));
}

}  // namespace
