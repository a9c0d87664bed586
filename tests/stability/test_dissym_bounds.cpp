// Thrust bounds of the dissymmetric traction domain at one crown height.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <cmath>

#include "test_dissym_fixture.h"

namespace karvo::test {
namespace {

// A combined sequence written point by point: the line (Z, H, V) passes
// through (x, y) of a position when H (Z - y) + V x + G = 0.
struct Point {
    double x, y, g;
};
struct Position {
    Point intrados, extrados;
};

// leftCount left positions, then the crown, then the right positions.
void setSequence(test::ArchCase& run, int leftJoints, const std::vector<Position>& positions) {
    run.model.geometry.jointCount[kLeft] = static_cast<std::int16_t>(leftJoints);
    run.model.geometry.jointCount[kRight] = static_cast<std::int16_t>(positions.size() + 2 - leftJoints);
    DissymmetricWork& w = run.work.dissym;
    w.positions = static_cast<int>(positions.size()) + 1;
    int p = 0;
    for (std::size_t k = 0; k < positions.size(); ++k, ++p) {
        if (p == leftJoints - 1) ++p;  // the crown position
        w.xi[p] = positions[k].intrados.x;
        w.yi[p] = positions[k].intrados.y;
        w.gi[p] = positions[k].intrados.g;
        w.xe[p] = positions[k].extrados.x;
        w.ye[p] = positions[k].extrados.y;
        w.ge[p] = positions[k].extrados.g;
    }
}

constexpr double Z = 5.0;

TEST(DissymmetricBounds, PairsCollinearWithTheCrownPoint) {
    // Points collinear with the crown point (0, Z): a line with a
    // horizontal thrust cannot pass through both, only H = 0 (lower bound)
    // or an unbounded thrust (upper bound), and only when the loads' moments
    // let a line pass through both at all.
    struct Case {
        const char* what;
        int leftJoints;
        std::vector<Position> positions;
        double hmin, vmin;
        int lower;
        double hmax, vmax;
        int upper;
    };
    const Case cases[] = {
        {"intrados and extrados pairs across the crown",
         2,
         {{{-2, Z + 1, 3}, {-2, Z + 1, 4}}, {{2, Z - 1, -3}, {2, Z - 1, -4}}},
         0.0, 1.5, 1, 1e10, (-4 + 1e10) / -2, 1},
        {"across the crown, moments that no single line meets",
         2,
         {{{-2, Z + 1, 3}, {-2, Z + 1, 4}}, {{2, Z - 1, -3 + 1e-6}, {2, Z - 1, -4 + 1e-6}}},
         0.0, 0.0, 0, 1e20, 0.0, 4},
        {"intrados then extrados of the right half",
         1,
         {{{1, Z - 1, -1}, {1, Z - 0.5, 0}}, {{2, Z - 3, 1}, {2, Z - 2, -2}}},
         0.0, 1.0, 4, 1e10, (2 - 1e10 * 2) / 2, 2},
        {"intrados then extrados of the left half",
         3,
         {{{-1, Z - 1, 1}, {-1, Z - 0.5, 0}}, {{-2, Z - 3, 1}, {-2, Z - 2, 2}}},
         0.0, 1.0, 2, 1e10, (-2 - 1e10 * 2) / -2, 2},
        {"the pair on the right with its intrados point at the crown point",
         1,
         {{{0, Z, 0}, {1, Z - 0.5, 0}}, {{2, Z - 3, 1}, {2, Z - 2, 0}}},
         0.0, 0.0, 0, 1e20, 0.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = quietRun();
        setSequence(*run, c.leftJoints, c.positions);
        const DissymmetricBounds b = dissymmetricBounds(run->model, run->work.dissym, Z);
        EXPECT_EQ(b.hmin, c.hmin);
        EXPECT_DOUBLE_EQ(b.vmin, c.vmin);
        EXPECT_EQ(b.lowerCategory, c.lower);
        EXPECT_EQ(b.hmax, c.hmax);
        EXPECT_DOUBLE_EQ(b.vmax, c.vmax);
        EXPECT_EQ(b.upperCategory, c.upper);
    }
}

TEST(DissymmetricBounds, TwoSpringingsAloneAndNoUpperCandidate) {
    // One voussoir per half-arch: the only pair is the two springings, and
    // the bounds are the lines from the crown point through their intrados
    // points (lower) and extrados points (upper), with no vertical thrust
    // since the halves are equal.
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 1;
    a.openingDegrees = 60;
    buildCircularArch(*run, a);
    dissymmetricLoadMoments(*run);
    const double z = run->model.crown.zmid;
    const double W = run->loadCase.loads[kRight].appliedLoads[0][1];
    const double xg = run->loadCase.loads[kRight].appliedLoads[0][2] / W;
    const auto& springing = run->model.geometry.jointPoints[kRight][1];  // xe, ye, xi, yi
    DissymmetricBounds b = dissymmetricBounds(run->model, run->work.dissym, z);
    EXPECT_EQ(b.lowerCategory, 1);
    EXPECT_NEAR(b.hmin, W * (springing[2] - xg) / (z - springing[3]), 1e-12 * b.hmin);
    EXPECT_NEAR(b.vmin, 0.0, 1e-12);
    EXPECT_EQ(b.upperCategory, 1);
    EXPECT_NEAR(b.hmax, W * (springing[0] - xg) / (z - springing[1]), 1e-12 * b.hmax);
    EXPECT_NEAR(b.vmax, 0.0, 1e-12);

    // Outward forces high on the crown voussoirs: a line through the two
    // extrados springings would need a negative thrust, so nothing bounds H
    // from above (and nothing from below either here).
    for (int side = 0; side < 2; ++side) {
        auto& row = run->loadCase.loads[side].appliedLoads[0];
        row[0] += 30.0;
        row[2] += 30.0 * run->model.crown.Zext;
        resolveLoads(*run, Side(side));
    }
    dissymmetricLoadMoments(*run);
    b = dissymmetricBounds(run->model, run->work.dissym, z);
    EXPECT_EQ(b.hmax, 1e20);
    EXPECT_EQ(b.vmax, 0.0);
    EXPECT_EQ(b.upperCategory, 4);
    EXPECT_EQ(b.lowerCategory, 0);
    EXPECT_EQ(b.hmin, 0.0);
}

// The V interval that keeps the pressure centre inside every joint
// (|2M| <= N t) for the line (Z, H, V), from the joint forces alone.
struct Interval {
    double lo = -1e300, hi = 1e300;
};
Interval insideInterval(test::ArchCase& run, double z, double H) {
    const double Zc = z;
    Interval r;
    for (int side = 0; side < 2; ++side) {
        for (int e = 1; e < run.model.geometry.jointCount[side]; ++e) {
            // M and N are linear in V: f(V) = f0 + V f1.
            const JointForces f0 = jointForces(run.model.geometry, run.loadCase.loads[side], Side(side), e, H, 0.0, Zc);
            const JointForces f1 = jointForces(run.model.geometry, run.loadCase.loads[side], Side(side), e, H, 1.0, Zc);
            const double n0 = f0.N, n1 = f1.N - f0.N, m0 = f0.M, m1 = f1.M - f0.M, t = f0.t;
            // 2M - N t <= 0 and -2M - N t <= 0.
            for (const double sign : {1.0, -1.0}) {
                const double c0 = sign * 2 * m0 - n0 * t, c1 = sign * 2 * m1 - n1 * t;
                if (c1 > 0) r.hi = std::min(r.hi, -c0 / c1);
                if (c1 < 0) r.lo = std::max(r.lo, -c0 / c1);
                if (c1 == 0 && c0 > 0) r.hi = -1e300;
            }
        }
    }
    return r;
}

TEST(DissymmetricBounds, BoundsAreTheExtremeThrustsOfLinesInsideEveryJoint) {
    // Loads on one half only, one of them inclined, on a half-arch with
    // horizontal forces of its own: the bounds from pairs of end points
    // must be the smallest and largest H for which some V keeps the line
    // inside every joint, found here from the joint forces by bisection.
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 24;
    a.thickness = 2.0;
    buildCircularArch(*run, a);
    addOneSidedLoad(*run, a, kRight, 8, 4.0);
    addOneSidedLoad(*run, a, kLeft, 15, 1.0, 1.5);
    dissymmetricLoadMoments(*run);
    const CrownData& c = run->model.crown;
    int checked = 0;
    for (const double f : {0.1, 0.3, 0.5, 0.7}) {
        const double z = c.Zext - f * c.t0;
        const DissymmetricBounds b = dissymmetricBounds(run->model, run->work.dissym, z);
        SCOPED_TRACE(z);
        ASSERT_LE(b.hmin, b.hmax);
        ASSERT_LT(b.hmax, 1e9);
        auto feasible = [&](double H) {
            const Interval v = insideInterval(*run, z, H);
            return v.lo <= v.hi;
        };
        const double mid = (b.hmin + b.hmax) / 2;
        ASSERT_TRUE(feasible(mid));
        double lo = 0.0, hi = mid;  // smallest feasible H in [0, mid]
        for (int n = 0; n < 100; ++n) {
            const double m = (lo + hi) / 2;
            (feasible(m) ? hi : lo) = m;
        }
        EXPECT_NEAR(b.hmin, hi, 1e-9 * b.hmin);
        lo = mid;
        hi = 10 * b.hmax;  // largest feasible H
        for (int n = 0; n < 100; ++n) {
            const double m = (lo + hi) / 2;
            (feasible(m) ? lo : hi) = m;
        }
        EXPECT_NEAR(b.hmax, lo, 1e-9 * b.hmax);
        // The vertical thrusts of the bounds are the single V that fits there.
        const Interval atMin = insideInterval(*run, z, b.hmin * (1 + 1e-12));
        EXPECT_NEAR(b.vmin, (atMin.lo + atMin.hi) / 2, 1e-6 * (1 + std::fabs(b.vmin)));
        const Interval atMax = insideInterval(*run, z, b.hmax * (1 - 1e-12));
        EXPECT_NEAR(b.vmax, (atMax.lo + atMax.hi) / 2, 1e-6 * (1 + std::fabs(b.vmax)));
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

// The searches of a case take the bounds of a height once and remember
// them until the load moments of the next case: a height met again gives
// the same bits, and the next case (other loads, same arch and heights)
// gets its own bounds, not those remembered.
TEST(DissymmetricBounds, TheSearchesOfACaseRememberTheBoundsOfItsHeightsOnly) {
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 30;
    std::vector<double> heights;
    for (int load = 0; load < 3; ++load) {
        buildCircularArch(*run, a);
        addOneSidedLoad(*run, a, kRight, 4 + 9 * load, 2.0 + load);
        dissymmetricLoadMoments(*run);
        const CrownData& c = run->model.crown;
        if (heights.empty()) {
            for (int k = 0; k <= 8; ++k) heights.push_back(c.Zext - k * c.t0 / 8);
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const double z : heights) {
                SCOPED_TRACE(::testing::Message() << "loads " << load << " pass " << pass << " z " << z);
                const DissymmetricBounds fresh = dissymmetricBounds(run->model, run->work.dissym, z);
                EXPECT_TRUE(sameBits(caseBounds(*run, z), fresh)) << describe(fresh);
            }
        }
    }
}

}  // namespace
}  // namespace karvo::test
