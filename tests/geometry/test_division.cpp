// Counts, sub-points and joints of the division into voussoirs, the
// computation points and the joint geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/archbuilder.h"

using namespace karvo;
using karvo::testing::build;
using karvo::testing::halfArchInput;
using karvo::testing::piece;

namespace {

// This is pi rounded to single precision and widened back to double. The expected angles must use
// the same value as the geometry: with full double pi, 90 degrees would be about 4.4e-8 rad
// smaller, which moves a point at radius 5 by about 2e-7, far beyond the 1e-12 tolerances.
const double kDeg = 3.1415927410125732 / 180.0;

// Intrados circle of radius 5 about the origin, extrados of radius 6, radial joints.
HalfArchInput concentric(std::initializer_list<CurvePiece> intrados) {
    return halfArchInput(intrados, {piece(1, {0.0, 0.0, 6.0, 0.0, 90.0})});
}

// subPoint counts from 1, hence the - 1 in the index. Entries 0 and 1 are the extrados x and y, 2
// and 3 the intrados ones. theta is measured from the vertical, so 0 is the crown and 90 degrees
// the springing.
void expectOnCircles(const HalfArch& arch, int subPoint, double theta) {
    const auto& p = arch.subPoints[static_cast<std::size_t>(subPoint - 1)];
    EXPECT_NEAR(p[2], 5.0 * std::sin(theta), 1e-12) << "sub-point " << subPoint;
    EXPECT_NEAR(p[3], 5.0 * std::cos(theta), 1e-12) << "sub-point " << subPoint;
    EXPECT_NEAR(p[0], 6.0 * std::sin(theta), 1e-12) << "sub-point " << subPoint;
    EXPECT_NEAR(p[1], 6.0 * std::cos(theta), 1e-12) << "sub-point " << subPoint;
}

TEST(Division, TwoVoussoirsInOnePieceGive99SubIntervalsAndACrownSliver) {
    // The first voussoir is the sliver at the crown, which leaves one regular voussoir to divide:
    // 2 + 99 * (2 - 1) = 101 sub-points. The factors expected in these tests equal the integer
    // part of 199 over the number of voussoirs: 199 / 2 gives 99, 199 / 10 gives 19.
    HalfArchInput input = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 2)});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    EXPECT_EQ(arch.subdivisionFactor, 99);
    EXPECT_EQ(arch.subPointCount, 101);
    EXPECT_EQ(arch.jointCount, 3);
    const double step = 90.0 * kDeg / 99.0;
    expectOnCircles(arch, 1, 0.0);
    // The sliver takes a hundredth of a step, but sub-point 3 lies one whole step from the crown,
    // not from sub-point 2. From there on sub-point i sits at i - 2 steps.
    expectOnCircles(arch, 2, step / 100.0);
    expectOnCircles(arch, 3, step);
    expectOnCircles(arch, 101, 99.0 * step);
    // Joints 0, 1, 2 at sub-points 1, 2, 101: thickness 1, normal across the joint.
    const double thetas[] = {0.0, step / 100.0, 99.0 * step};
    for (int n = 0; n < 3; ++n) {
        const double t = thetas[n];
        EXPECT_NEAR(arch.jointThickness[n], 1.0, 1e-12);
        EXPECT_NEAR(arch.jointNormal[n][0], std::cos(t), 1e-12);
        EXPECT_NEAR(arch.jointNormal[n][1], -std::sin(t), 1e-12);
        EXPECT_NEAR(arch.jointMid[n][0], 5.5 * std::sin(t), 1e-12);
        EXPECT_NEAR(arch.jointMid[n][1], 5.5 * std::cos(t), 1e-12);
    }
    // The order matters: reduceThickness fills jointPoints in sub-point order, and only once
    // reorderJointsFirst has moved the joints to the front does entry n of jointPoints belong to
    // joint n, the index used by jointThickness.
    reduceThickness(arch, 1.0);
    reorderJointsFirst(arch);
    computeJointThickness(arch);
    // Joints first (sub-points 1, 2, 101), then sub-points 3 .. 100.
    const int expected[] = {1, 2, 101, 3, 4, 100};
    const int entries[] = {1, 2, 3, 4, 5, 101};
    for (int i = 0; i < 6; ++i) {
        const auto& point = arch.jointPoints[static_cast<std::size_t>(entries[i] - 1)];
        const auto& sub = arch.subPoints[static_cast<std::size_t>(expected[i] - 1)];
        for (int c = 0; c < 4; ++c) EXPECT_EQ(point[c], sub[c]) << "entry " << entries[i];
    }
    EXPECT_NEAR(arch.jointThickness[2], 1.0, 1e-12);
}

TEST(Division, TenVoussoirsOverFourAndSix) {
    HalfArchInput input = concentric(
        {piece(1, {0.0, 0.0, 5.0, 0.0, 40.0}, 4), piece(1, {0.0, 0.0, 5.0, 40.0, 90.0}, 6)});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    // One of the first piece's four voussoirs is the sliver, so it has 3 * 19 = 57 intervals; the
    // second piece has 6 * 19 = 114, and 2 + 57 + 114 = 173 sub-points.
    EXPECT_EQ(arch.subdivisionFactor, 19);
    EXPECT_EQ(arch.subPointCount, 173);
    EXPECT_EQ(arch.jointCount, 11);
    // First piece: 57 equal intervals over 40 degrees; second: 114 over 50.
    expectOnCircles(arch, 21, 19.0 * (40.0 * kDeg / 57.0));
    expectOnCircles(arch, 59, 57.0 * (40.0 * kDeg / 57.0));
    expectOnCircles(arch, 60, 40.0 * kDeg + (90.0 * kDeg - 40.0 * kDeg) / 114.0);
    expectOnCircles(arch, 78, 40.0 * kDeg + 19.0 * ((90.0 * kDeg - 40.0 * kDeg) / 114.0));
    expectOnCircles(arch, 173, 40.0 * kDeg + 114.0 * ((90.0 * kDeg - 40.0 * kDeg) / 114.0));
    reduceThickness(arch, 1.0);
    reorderJointsFirst(arch);
    const int joints[] = {1, 2, 21, 40, 59, 78, 97, 116, 135, 154, 173};
    for (int n = 0; n < 11; ++n) {
        EXPECT_EQ(arch.jointPoints[static_cast<std::size_t>(n)][2], arch.subPoints[static_cast<std::size_t>(joints[n] - 1)][2])
            << "joint " << n;
    }
    // Then the 18 inner sub-points of each of the 9 regular voussoirs.
    const std::pair<int, int> rest[] = {{12, 3}, {29, 20}, {30, 22}, {173, 172}};
    // Eleven joints come first, so sub-point 3 is entry 12. Sub-point 21 is itself a joint, so
    // entry 29 holds 20 and entry 30 goes on with 22.
    for (auto [entry, sub] : rest) {
        EXPECT_EQ(arch.jointPoints[static_cast<std::size_t>(entry - 1)][3], arch.subPoints[static_cast<std::size_t>(sub - 1)][3])
            << "entry " << entry;
    }
}

TEST(Division, CountsOfOneCircleOfThreeVoussoirsAndOf199) {
    HalfArchInput three = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 3)});
    HalfArch arch;
    ASSERT_EQ(build(three, arch), 0);
    EXPECT_EQ(arch.subdivisionFactor, 66);
    EXPECT_EQ(arch.subPointCount, 2 + 2 * 66);
    EXPECT_EQ(arch.jointCount, 4);

    HalfArchInput many = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 199)});
    // One interval per voussoir leaves no inner sub-points, so all 200 are joints. The arch still
    // holds the previous result, which must leave no trace in the new counts.
    ASSERT_EQ(build(many, arch), 0);
    EXPECT_EQ(arch.subdivisionFactor, 1);
    EXPECT_EQ(arch.subPointCount, 200);
    EXPECT_EQ(arch.jointCount, 200);
    reduceThickness(arch, 1.0);
    reorderJointsFirst(arch);  // m = 1 keeps the order
    for (int i = 0; i < 200; ++i) EXPECT_EQ(arch.jointPoints[static_cast<std::size_t>(i)][2], arch.subPoints[static_cast<std::size_t>(i)][2]);
}

TEST(Division, ReductionByHalfHalvesEveryJointAlongItsOwnLine) {
    HalfArchInput input = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)});
    HalfArch full;
    HalfArch half;
    // build writes treated curves back into its input, so the second build gets a copy taken
    // before the first one ran.
    HalfArchInput copy = input;
    ASSERT_EQ(build(input, full, 1.0), 0);
    ASSERT_EQ(build(copy, half, 0.5), 0);
    reduceThickness(half, 0.5);
    reorderJointsFirst(half);
    computeJointThickness(half);
    reduceThickness(full, 1.0);
    reorderJointsFirst(full);
    computeJointThickness(full);
    // At the springing the full joint runs from x = 5 to 6; the halved one ends at 5.5 and has its
    // middle at 5.25, the quarter point of the full joint. The intrados end does not move.
    for (int n = 0; n < half.jointCount; ++n) {
        const auto& p = half.jointPoints[static_cast<std::size_t>(n)];
        const auto& q = full.jointPoints[static_cast<std::size_t>(n)];
        EXPECT_NEAR(half.jointThickness[n], 0.5, 1e-12);
        EXPECT_NEAR(full.jointThickness[n], 1.0, 1e-12);
        EXPECT_NEAR(p[0], (q[0] + q[2]) / 2.0, 1e-12);  // halfway along the joint
        EXPECT_NEAR(p[1], (q[1] + q[3]) / 2.0, 1e-12);
        EXPECT_EQ(p[2], q[2]);
        EXPECT_NEAR(half.jointNormal[n][0], full.jointNormal[n][0], 1e-12);
        EXPECT_NEAR(half.jointNormal[n][1], full.jointNormal[n][1], 1e-12);
        EXPECT_NEAR(half.jointMid[n][0], q[2] + 0.25 * (q[0] - q[2]), 1e-12);
    }
    // With 1 the computation points are the sub-points themselves.
    HalfArch plain;
    HalfArchInput again = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)});
    ASSERT_EQ(build(again, plain, 1.0), 0);
    reduceThickness(plain, 1.0);
    for (int i = 0; i < plain.subPointCount; ++i) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(plain.jointPoints[static_cast<std::size_t>(i)][c], plain.subPoints[static_cast<std::size_t>(i)][c], 1e-14);
        }
    }
}

TEST(Division, DegenerateJointsStopWith102) {
    // Extrados on the intrados: zero thickness.
    HalfArchInput same = halfArchInput({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)}, {piece(1, {0.0, 0.0, 5.0, 0.0, 90.0})});
    // Extrados inside the intrados: the joint points below and inside.
    HalfArchInput inside = halfArchInput({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)}, {piece(1, {0.0, 0.0, 4.0, 0.0, 90.0})});
    HalfArch arch;
    EXPECT_EQ(build(same, arch), 102);
    EXPECT_EQ(build(inside, arch), 102);
    // A reduction coefficient of 0 leaves no joint at all.
    HalfArchInput good = concentric({piece(1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4)});
    // The same arch builds at coefficient 1. With 0 the extrados end falls on the intrados, 5 + 0
    // * (6 - 5) = 5, and build itself reports it, before any call of reduceThickness here.
    EXPECT_EQ(build(good, arch, 0.0), 102);
}

}  // namespace
