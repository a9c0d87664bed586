// Extrados pieces constructed from points and from thicknesses measured
// along the joints, with the hand-over from the piece before them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/archbuilder.h"

using namespace karvo;
using karvo::testing::build;
using karvo::testing::halfArchInput;
using karvo::testing::piece;

namespace {

// Pi rounded to single precision, about 8.7e-8 too large. A quarter turn built from it ends just
// past the horizontal, with a cosine near -4.4e-8. At radius 7 that shifts the springing level by
// about 3e-7, so the 1e-9 checks below would fail with a full-precision pi.
const double kP = 3.1415927410125732;
const double kDeg = kP / 180.0;

// Takes the sub-point number counted from 1. The four values are extrados x, extrados y, intrados
// x, intrados y.
const std::array<double, 4>& sub(const HalfArch& arch, int i) { return arch.subPoints[static_cast<std::size_t>(i - 1)]; }

const CurvePiece kSemicircle = piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4);  // m = 49, 149 sub-points

// The circle's springing sub-point, one rounding past the horizontal.
const double kLast = 147.0 * (90.0 * kDeg / 147.0);

// The intrados is flat at level 5 and the extrados at level 6, so a result of 5.75 shows that the
// thickness is laid off from the intrados and does not depend on the extrados already built.
TEST(PointAtThickness, NearestSubPointAndItsOwnJointDirection) {
    HalfArchInput input = halfArchInput({piece(4, {0.0, 5.0, 6.0, 5.0}, 3)}, {piece(4, {0.0, 6.0, 6.0, 6.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    const double step = 6.0 / 132.0;
    struct Case {
        double x;
        double expectedX;
    };
    // Abscissas snap to the nearest sub-point, without interpolation: 10.3 steps gives 10 and 10.7
    // gives 11. Those outside the arch take the end sub-point, so -1 gives 0 and 9 gives 132
    // steps, which is 6.
    const Case cases[] = {
        {10.3 * step, 10.0 * step}, {10.7 * step, 11.0 * step}, {-1.0, 0.0}, {9.0, 132.0 * step}, {0.0, 0.0},
    };
    for (const Case& c : cases) {
        const PlanePoint p = pointAtThickness(arch, c.x, 0.75);
        EXPECT_NEAR(p.x, c.expectedX, 1e-12) << c.x;
        EXPECT_NEAR(p.y, 5.75, 1e-12) << c.x;  // vertical joints: e above the intrados
    }
}

TEST(ExtradosThicknesses, PierByTwoThicknessesFromTheCrownAfterAnEarlierPiece) {
    // The crown sub-point was served by the circle; the pier's first
    // thickness is still measured along its joint, not from its extrados point.
    HalfArchInput input = halfArchInput({kSemicircle}, {piece(1, {0.0, 0.0, 6.0, 0.0, 30.0}), piece(13, {0.0, 3.0, 5.0, 2.0})});
    // The pier's parameters are two pairs of abscissa and thickness. Thickness 3 at the crown
    // gives level 5 + 3 = 8, and thickness 2 at the springing gives radius 5 + 2 = 7.
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    const CurvePiece& pier = input.extrados[1];
    EXPECT_EQ(pier.treatedCode, 13);
    EXPECT_NEAR(pier.treatedParams[0], 0.0, 1e-12);
    EXPECT_NEAR(pier.treatedParams[1], 8.0, 1e-12);
    EXPECT_NEAR(pier.treatedParams[2], 7.0 * std::sin(kLast), 1e-9);
    EXPECT_NEAR(pier.treatedParams[3], 7.0 * std::cos(kLast), 1e-9);
    int onPier = 0;
    for (int i = 2; i <= arch.subPointCount; ++i) {
        // With x passed before y, atan2 gives the angle from the vertical at the crown, which is
        // how the piece limits are stated. It is taken on the intrados point, so it does not
        // depend on the extrados under test.
        const double theta = std::atan2(sub(arch, i)[2], sub(arch, i)[3]);
        if (theta <= 30.0 * kDeg) {
            EXPECT_NEAR(std::hypot(sub(arch, i)[0], sub(arch, i)[1]), 6.0, 1e-12) << i;
        } else {
            ++onPier;
            const double x2 = 7.0 * std::sin(kLast);
            const double y2 = 7.0 * std::cos(kLast);
            EXPECT_NEAR(sub(arch, i)[1], 8.0 + (y2 - 8.0) * sub(arch, i)[0] / x2, 1e-12) << i;
        }
    }
    // Of the 147 steps over 90 degrees, about 98 lie beyond 30 degrees. The bound makes sure that
    // the pier branch above was really exercised.
    EXPECT_GT(onPier, 90);
}

TEST(ExtradosThicknesses, CirclesByOneTwoAndThreeThicknesses) {
    // Each build below refills this same arch, so sub-points must be checked before the next
    // build.
    HalfArch arch;
    // Type 11 through three points 1 above the semicircle: the circle of radius 6.
    HalfArchInput three = halfArchInput({kSemicircle}, {piece(11, {0.0, 1.0, 3.0, 1.0, 5.0, 1.0})});
    ASSERT_EQ(build(three, arch), 0);
    EXPECT_EQ(three.extrados[0].treatedCode, 11);
    EXPECT_NEAR(three.extrados[0].treatedParams[0], 0.0, 1e-9);
    EXPECT_NEAR(three.extrados[0].treatedParams[1], 0.0, 1e-9);
    EXPECT_NEAR(three.extrados[0].treatedParams[2], 6.0, 1e-9);
    EXPECT_NEAR(three.extrados[0].treatedParams[3], 0.0, 1e-9);
    for (int i = 1; i <= arch.subPointCount; ++i) EXPECT_NEAR(std::hypot(sub(arch, i)[0], sub(arch, i)[1]), 6.0, 1e-9);

    // Type 10: 1 at the crown, 1.5 at the springing, horizontal tangent at the crown.
    HalfArchInput crown = halfArchInput({kSemicircle}, {piece(10, {1.0, 5.0, 1.5})});
    ASSERT_EQ(build(crown, arch), 0);
    const double x1 = 6.5 * std::sin(kLast);
    const double y1 = 6.5 * std::cos(kLast);
    // The centre lies on the crown's vertical, at equal distance from (0, 6) and (x1, y1). With y1
    // near 0 this gives 3.125 / -6, about -0.521, and a radius of about 6.521.
    const double yc = (x1 * x1 / 2.0 + (y1 + 6.0) * (y1 - 6.0) / 2.0) / (y1 - 6.0);
    EXPECT_EQ(crown.extrados[0].treatedCode, 10);
    EXPECT_EQ(crown.extrados[0].treatedParams[0], 0.0);
    EXPECT_NEAR(crown.extrados[0].treatedParams[1], yc, 1e-12);
    EXPECT_NEAR(crown.extrados[0].treatedParams[2], 6.0 - yc, 1e-12);
    EXPECT_NEAR(sub(arch, 1)[1], 6.0, 1e-12);
    EXPECT_NEAR(sub(arch, arch.subPointCount)[0], x1, 1e-9);

    // Type 9: tangent to the end of a circle of radius 6 stopping at 45 degrees.
    HalfArchInput tangent = halfArchInput({kSemicircle}, {piece(1, {0.0, 0.0, 6.0, 0.0, 45.0}), piece(9, {5.0, 1.5})});
    ASSERT_EQ(build(tangent, arch), 0);
    const CurvePiece& c = tangent.extrados[1];
    EXPECT_EQ(c.treatedCode, 9);
    const double xc = c.treatedParams[0];
    const double ycc = c.treatedParams[1];
    const double r = c.treatedParams[2];
    EXPECT_NEAR(std::hypot(x1 - xc, y1 - ycc), r, 1e-9);
    // The start is the last point of the first circle, on the line along the
    // normal at its 45-degree end through the centre.
    int start = 0;
    // 45 degrees falls at 73.5 steps, so the last sub-point on the first circle is step 73, near
    // 44.7 degrees. The new circle starts from that point, not from the exact 45-degree end.
    for (int i = 2; i <= arch.subPointCount; ++i) {
        if (std::atan2(sub(arch, i)[2], sub(arch, i)[3]) <= 45.0 * kDeg) start = i;
    }
    const double x0 = sub(arch, start)[0];
    const double y0 = sub(arch, start)[1];
    EXPECT_NEAR(std::hypot(x0, y0), 6.0, 1e-12);
    EXPECT_NEAR(std::hypot(x0 - xc, y0 - ycc), r, 1e-9);
    // The cross product of the radius at the start with the direction (sin 45, cos 45) vanishes
    // when the two are parallel. The normal is thus the one at the 45-degree limit, although the
    // start point lies slightly before it.
    EXPECT_NEAR((x0 - xc) * std::cos(45.0 * kDeg) - (y0 - ycc) * std::sin(45.0 * kDeg), 0.0, 1e-9);
    for (int i = start + 1; i <= arch.subPointCount; ++i) {
        EXPECT_NEAR(std::hypot(sub(arch, i)[0] - xc, sub(arch, i)[1] - ycc), r, 1e-9) << i;
    }
}

TEST(ExtradosThicknesses, PierFromThePreviousEndToOneThickness) {
    HalfArchInput input = halfArchInput({kSemicircle}, {piece(1, {0.0, 0.0, 6.0, 0.0, 60.0}), piece(12, {5.0, 1.5})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    const CurvePiece& pier = input.extrados[1];
    EXPECT_EQ(pier.treatedCode, 12);
    const double x0 = pier.treatedParams[0];
    const double y0 = pier.treatedParams[1];
    EXPECT_NEAR(std::hypot(x0, y0), 6.0, 1e-12);
    // The limit is an upper bound because the pier starts at the last sub-point served by the
    // circle, which may fall short of 60 degrees.
    EXPECT_LE(std::atan2(x0, y0), 60.0 * kDeg);
    EXPECT_NEAR(pier.treatedParams[2], 6.5 * std::sin(kLast), 1e-9);
    EXPECT_NEAR(pier.treatedParams[3], 6.5 * std::cos(kLast), 1e-9);
}

TEST(ExtradosConstructions, TangentCrownAndThreePointCirclesAndAPierFromThePreviousEnd) {
    HalfArch arch;
    HalfArchInput tangent = halfArchInput({kSemicircle}, {piece(1, {0.0, 0.0, 6.0, 0.0, 45.0}), piece(5, {6.5, 0.0})});
    ASSERT_EQ(build(tangent, arch), 0);
    EXPECT_EQ(tangent.extrados[1].treatedCode, 5);
    const auto& t = tangent.extrados[1].treatedParams;
    EXPECT_NEAR(std::hypot(6.5 - t[0], 0.0 - t[1]), t[2], 1e-9);

    HalfArchInput crown = halfArchInput({kSemicircle}, {piece(6, {6.0, 6.5, 0.0})});
    ASSERT_EQ(build(crown, arch), 0);
    EXPECT_EQ(crown.extrados[0].treatedCode, 6);
    // Same centre formula as for type 10, here with the given point (6.5, 0): 6.5 squared over 2
    // is 21.125, and 6 squared over 2 is 18.
    EXPECT_NEAR(crown.extrados[0].treatedParams[1], (21.125 - 18.0) / -6.0, 1e-12);
    EXPECT_NEAR(crown.extrados[0].treatedParams[2], 6.0 - (21.125 - 18.0) / -6.0, 1e-12);

    const double s = 6.0 * std::sin(45.0 * kDeg);
    const double c = 6.0 * std::cos(45.0 * kDeg);
    HalfArchInput three = halfArchInput({kSemicircle}, {piece(7, {0.0, 6.0, s, c, 6.0, 0.0})});
    ASSERT_EQ(build(three, arch), 0);
    EXPECT_EQ(three.extrados[0].treatedCode, 7);
    EXPECT_NEAR(three.extrados[0].treatedParams[2], 6.0, 1e-9);
    EXPECT_NEAR(three.extrados[0].treatedParams[4], kLast / kDeg, 1e-6);  // prolonged to the springing joint

    // A pier from the end of the first circle: listed as prolonged (code 12).
    HalfArchInput pier = halfArchInput({kSemicircle}, {piece(1, {0.0, 0.0, 6.0, 0.0, 50.0}), piece(8, {7.0, 0.0})});
    ASSERT_EQ(build(pier, arch), 0);
    EXPECT_EQ(pier.extrados[0].treatedCode, 0);
    EXPECT_EQ(pier.extrados[1].treatedCode, 12);
    EXPECT_NEAR(std::hypot(pier.extrados[1].treatedParams[0], pier.extrados[1].treatedParams[1]), 6.0, 1e-12);
    // The tolerance is wider here because the springing joint dips just below level 0, and the
    // sloping pier meets it a little beyond x = 7.
    EXPECT_NEAR(pier.extrados[1].treatedParams[2], 7.0, 1e-6);
}

TEST(ExtradosConstructions, ThreePointArcBelowItsCentreNeedsTheSecondQuadrant) {
    // Centre (8, 10), radius 8: the arc from 270 to 180 degrees.
    const PlanePoint p1{0.0, 10.0};
    // The middle point is at 225 degrees, halfway along the arc, about (2.34, 4.34).
    const PlanePoint p2{8.0 - 8.0 * std::sin(45.0 * kDeg), 10.0 - 8.0 * std::cos(45.0 * kDeg)};
    const PlanePoint p3{8.0, 2.0};
    const CircleArc arc = circleThroughThreePoints(p1, p2, p3, 2, 105);
    EXPECT_NEAR(arc.xc, 8.0, 1e-9);
    EXPECT_NEAR(arc.yc, 10.0, 1e-9);
    EXPECT_NEAR(arc.radius, 8.0, 1e-9);
    EXPECT_NEAR(arc.theta1, 1.5 * kP, 1e-12);
    EXPECT_NEAR(arc.theta2, kP, 1e-12);
    try {
        // The last argument is the error number that the stop must carry. The same points pass
        // with 2 as the fourth argument and must be refused with 1.
        circleThroughThreePoints(p1, p2, p3, 1, 106);
        ADD_FAILURE() << "an intrados arc must lie in the first quadrant";
    } catch (const ErrorStop& stop) {
        EXPECT_EQ(stop.number, 106);
    }
}

}  // namespace
