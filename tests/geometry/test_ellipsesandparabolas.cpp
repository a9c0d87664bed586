// Ellipses and parabolas on the intrados and the extrados, with points
// worked out by hand from their equations.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/archbuilder.h"

using namespace karvo;
using karvo::testing::build;
using karvo::testing::halfArchInput;
using karvo::testing::piece;

namespace {

const double kP = 3.1415927410125732;
const double kDeg = kP / 180.0;

const std::array<double, 4>& sub(const HalfArch& arch, int i) { return arch.subPoints[static_cast<std::size_t>(i - 1)]; }
const std::array<double, 2>& normal(const HalfArch& arch, int i) { return arch.intradosNormal[static_cast<std::size_t>(i - 1)]; }

TEST(IntradosEllipse, ThreeStepsWorkedOutByHand) {
    // a = 6, b = 4 from 0 to 90 degrees, a first piece of 3 steps (2 intervals).
    const double a = 6.0;
    const double b = 4.0;
    const double delta = 90.0 * kDeg;
    double sum = 0.0;
    for (int j = 0; j <= 6; ++j) sum += 1.0 / std::sqrt(36.0 * std::cos(j * delta / 6.0) * std::cos(j * delta / 6.0) + 16.0);
    const double s0 = (delta / 2.0) / (sum / 7.0);
    const double sigma0 = s0 / std::sqrt(52.0);
    const double sigma1 = s0 / std::sqrt(52.0 - 36.0 * std::sin(sigma0) * std::sin(sigma0));
    const double t3 = sigma0 * (delta / (sigma0 + sigma1));

    HalfArch arch;
    int k = 1;
    generateEllipse(arch, k, 3, 1, 0.0, 0.0, a, b, 0.0, delta);
    EXPECT_EQ(k, 5);
    const double ts[] = {0.0, delta / 10000.0, t3, delta};
    for (int i = 1; i <= 4; ++i) {
        const double t = ts[i - 1];
        EXPECT_NEAR(sub(arch, i)[2], a * std::sin(t), 1e-12) << i;
        EXPECT_NEAR(sub(arch, i)[3], b * std::cos(t), 1e-12) << i;
        // Outward normal (b sin t, a cos t), unit; the joint along it.
        const double length = std::hypot(b * std::sin(t), a * std::cos(t));
        EXPECT_NEAR(normal(arch, i)[0], b * std::sin(t) / length, 1e-12) << i;
        EXPECT_NEAR(normal(arch, i)[1], a * std::cos(t) / length, 1e-12) << i;
        EXPECT_EQ(arch.jointDirection[static_cast<std::size_t>(i - 1)], normal(arch, i));
    }
}

TEST(IntradosEllipse, LaterPieceTakesTheJunctionNormalFromItsJointDirection) {
    // Circle with vertical joints, then an ellipse with normal joints.
    HalfArchInput input = halfArchInput(
        {piece(1, {0.0, 0.0, 4.0, 0.0, 30.0}, 3, 2), piece(2, {0.0, 0.0, 4.0, 3.0, 30.0, 90.0}, 3, 0)},
        {piece(1, {0.0, 0.0, 8.0, 0.0, 90.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    ASSERT_EQ(arch.subdivisionFactor, 33);
    const int junction = 2 + 2 * 33;
    // Its previous joint direction was vertical: it becomes its normal and,
    // the ellipse's joints being normal, its joint direction.
    EXPECT_EQ(normal(arch, junction)[0], 0.0);
    EXPECT_EQ(normal(arch, junction)[1], 1.0);
    EXPECT_EQ(arch.jointDirection[static_cast<std::size_t>(junction - 1)][1], 1.0);
    EXPECT_NEAR(sub(arch, junction)[2], 4.0 * std::sin(66.0 * (30.0 * kDeg / 66.0)), 1e-12);
    const double t = 90.0 * kDeg;
    EXPECT_NEAR(sub(arch, arch.subPointCount)[2], 4.0 * std::sin(t), 1e-12);
    EXPECT_NEAR(sub(arch, arch.subPointCount)[3], 3.0 * std::cos(t), 1e-12);
    // Every point of the ellipse lies on it.
    for (int i = junction + 1; i <= arch.subPointCount; ++i) {
        const double x = sub(arch, i)[2] / 4.0;
        const double y = sub(arch, i)[3] / 3.0;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-12) << i;
    }
}

TEST(ExtradosEllipse, RadialJointsMeetItAtTheRadiusOfTheEllipseAndItIsProlonged) {
    HalfArchInput input = halfArchInput({piece(1, {0.0, 2.0, 5.0, 0.0, 90.0}, 6)},
                                        {piece(2, {0.0, 2.0, 7.0, 6.0, 0.0, 80.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    for (int i = 1; i <= arch.subPointCount; ++i) {
        const double theta = std::atan2(sub(arch, i)[2], sub(arch, i)[3] - 2.0);
        const double r = 1.0 / std::sqrt(std::sin(theta) * std::sin(theta) / 49.0 + std::cos(theta) * std::cos(theta) / 36.0);
        EXPECT_NEAR(sub(arch, i)[0], r * std::sin(theta), 1e-9) << i;
        EXPECT_NEAR(sub(arch, i)[1], 2.0 + r * std::cos(theta), 1e-9) << i;
    }
    EXPECT_EQ(input.extrados[0].treatedCode, 15);
    EXPECT_NEAR(input.extrados[0].treatedParams[5], 90.0, 1e-5);  // prolonged to the springing
    EXPECT_EQ(input.extrados[0].treatedParams[4], 0.0);
}

double arcLength(double p, double x) {
    const double u = 2.0 * p * x;
    const double tau = 2.0 * std::log(u + std::sqrt(u * u + 1.0));
    return (std::sinh(tau) + tau) / (8.0 * p);
}

TEST(IntradosParabola, SubPointsAtEqualArcLengths) {
    // y = 5 - 0.2 x^2 from x = 0 to x = 5; 2 voussoirs: 99 intervals.
    HalfArchInput input = halfArchInput({piece(3, {5.0, 0.2, 0.0, 5.0}, 2, 0)}, {piece(3, {6.0, 0.2, 0.0, 5.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    const double total = arcLength(0.2, 5.0);
    EXPECT_EQ(sub(arch, 1)[2], 0.0);
    EXPECT_EQ(sub(arch, 1)[3], 5.0);
    EXPECT_EQ(sub(arch, 101)[2], 5.0);
    EXPECT_EQ(sub(arch, 101)[3], 0.0);
    EXPECT_NEAR(arcLength(0.2, sub(arch, 2)[2]), total / 99.0 / 100.0, 1e-5);
    for (int j = 1; j < 99; ++j) {
        const double x = sub(arch, j + 2)[2];
        EXPECT_NEAR(arcLength(0.2, x), total * j / 99.0, 1e-5) << j;
        EXPECT_NEAR(sub(arch, j + 2)[3], 5.0 - 0.2 * x * x, 1e-12);
        EXPECT_NEAR(normal(arch, j + 2)[0], 0.4 * x / std::sqrt(0.16 * x * x + 1.0), 1e-12);
        EXPECT_NEAR(normal(arch, j + 2)[1], 1.0 / std::sqrt(0.16 * x * x + 1.0), 1e-12);
    }
}

TEST(IntradosParabola, NearlyFlatCurveKeepsItsSubPointsInOrder) {
    // y = 5 - 1e-5 x^2 from 0 to 10, 3 voussoirs: m = 66, 132 intervals.  The
    // arc-length targets are 8 p L / 132 = 6e-6 apart, closer than the 1e-5 of
    // the bisection, so a solution may already lie past the next target.  Each
    // sub-point must still lie within the tolerance of its own target:
    // 1e-5 / (8 p) = 0.125 of arc, about as much of abscissa on so flat a curve.
    HalfArchInput input = halfArchInput({piece(3, {5.0, 1e-5, 0.0, 10.0}, 3, 0)}, {piece(4, {0.0, 6.0, 11.0, 6.0})});
    HalfArch arch;
    ASSERT_EQ(build(input, arch), 0);
    ASSERT_EQ(arch.subPointCount, 134);
    for (int j = 1; j < 132; ++j) {
        const double x = sub(arch, j + 2)[2];
        EXPECT_NEAR(x, 10.0 * j / 132.0, 0.13) << j;
        EXPECT_GE(x, sub(arch, j + 1)[2]) << j;
    }
    EXPECT_EQ(sub(arch, 134)[2], 10.0);
}

TEST(ExtradosParabola, VerticalAndNormalJointsMeetTheCurve) {
    // Vertical joints: straight up to y = 6 - 0.2 x^2; listed prolonged (code 16).
    HalfArchInput vertical = halfArchInput({piece(3, {5.0, 0.2, 0.0, 5.0}, 4, 2)}, {piece(3, {6.0, 0.2, 0.0, 4.0})});
    HalfArch arch;
    ASSERT_EQ(build(vertical, arch), 0);
    for (int i = 1; i <= arch.subPointCount; ++i) {
        const double x = sub(arch, i)[2];
        EXPECT_DOUBLE_EQ(sub(arch, i)[0], x) << i;
        EXPECT_NEAR(sub(arch, i)[1], 6.0 - 0.2 * x * x, 1e-12) << i;
    }
    EXPECT_EQ(vertical.extrados[0].treatedCode, 16);
    EXPECT_EQ(vertical.extrados[0].treatedParams[3], 5.0);

    // Radial joints of a circle: the point is on the joint line and on the curve.
    HalfArchInput radial = halfArchInput({piece(1, {0.0, 0.0, 5.0, 0.0, 80.0}, 4)}, {piece(3, {6.5, 0.08, 0.0, 8.0})});
    ASSERT_EQ(build(radial, arch), 0);
    for (int i = 2; i <= arch.subPointCount; ++i) {
        const double x = sub(arch, i)[0];
        const double y = sub(arch, i)[1];
        EXPECT_NEAR(y, 6.5 - 0.08 * x * x, 1e-12) << i;
        EXPECT_NEAR(x * sub(arch, i)[3] - y * sub(arch, i)[2], 0.0, 1e-9) << i;  // through the centre
        EXPECT_GT(x * x + y * y, 25.0) << i;
    }
}

}  // namespace
