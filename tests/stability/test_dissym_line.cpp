// The line of thrust through both half-arches.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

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

struct LineResult {
    double rate;
    double lastLineRate;
    LastJointValues last;
};

LineResult walkRate(ArchCase& run, double rho0, double H, double V) {
    LineResult r;
    r.rate = rateOf(run, rho0, H, V);
    r.lastLineRate = run.work.results.lastLineRate;
    r.last = run.work.results.lastJoint;
    return r;
}

LineResult preparedRate(ArchCase& run, double rho0, double H, double V) {
    LineResult r;
    r.rate = evaluatePreparedDissymmetricLine(run, rho0, H, V);
    r.lastLineRate = run.work.results.lastLineRate;
    r.last = run.work.results.lastJoint;
    return r;
}

bool sameLineBits(const LineResult& a, const LineResult& b) {
    auto same = [](double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); };
    return same(a.rate, b.rate) && same(a.lastLineRate, b.lastLineRate) && same(a.last.N, b.last.N) &&
           same(a.last.T, b.last.T) && same(a.last.M, b.last.M) && same(a.last.rho, b.last.rho) &&
           same(a.last.thickness, b.last.thickness);
}

// The line rate through the joints laid out once per case against the walk
// joint by joint: the same bits of the rate and of the last joint's values,
// on random lines and on lines through a joint's end point (a pressure
// centre at an edge, which the lanes leave to the walk), on arches of odd
// and even joint counts, halves of different sizes and strengths.
TEST(DissymmetricLine, PreparedLanesRateEveryLineAsTheJointByJointWalk) {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long lines = 0, atAnEdge = 0, mismatches = 0;
    std::string first;
    for (int archNumber = 0; archNumber < 24; ++archNumber) {
        CircularArch arch;
        arch.radius = 2.0 + 18.0 * unit(random);
        arch.thickness = arch.radius * (0.05 + 0.25 * unit(random));
        arch.openingDegrees = 30.0 + 80.0 * unit(random);
        arch.voussoirs = archNumber < 4 ? 1 + archNumber : 3 + static_cast<int>(unit(random) * 197);
        arch.strength = 50.0 + 100.0 * unit(random);
        arch.pointLoads = {{1 + static_cast<int>(unit(random) * arch.voussoirs), halfArchWeight(arch) * unit(random)}};
        auto run = quietRun();
        buildCircularArch(*run, arch);
        addOneSidedLoad(*run, arch, archNumber % 2 == 0 ? kRight : kLeft,
                        1 + static_cast<int>(unit(random) * arch.voussoirs), halfArchWeight(arch) * unit(random));
        GeometryFile& g = run->model.geometry;
        if (archNumber % 3 == 1) {
            // The left half shorter by a few joints, strengths joint by joint.
            g.jointCount[kLeft] = static_cast<std::int16_t>(std::max(1, g.jointCount[kLeft] - 1 - archNumber % 4));
            for (int j = 0; j < g.jointCount[kRight]; ++j) g.masonryStrength[kRight][j] = 60.0 + 9.0 * (j % 7);
        }
        run->model.crown = crownData(g);
        dissymmetricLoadMoments(*run);
        ASSERT_TRUE(run->work.dissym.lineLanes.usable);
        const DissymmetricWork& w = run->work.dissym;
        const CrownData& c = run->model.crown;
        const double weight = halfArchWeight(arch);
        for (int k = 0; k < 600; ++k) {
            const double H = weight * std::exp(std::log(1e-3) + std::log(1e5) * unit(random));  // 1e-3 to 1e2 weights
            double rho0 = k % 40 == 0 ? (k % 80 == 0 ? 1.0 : -1.0) : -1.3 + 2.6 * unit(random);
            double V = weight * (unit(random) - 0.5);
            if (k % 3 == 0 && w.positions > 1) {
                // Through the end point of a joint: its pressure centre at an edge.
                int p = static_cast<int>(unit(random) * w.positions);
                if (p == g.jointCount[kLeft] - 1) p = (p + 1) % w.positions;
                const bool extrados = unit(random) < 0.5;
                const double x = extrados ? w.xe[p] : w.xi[p], y = extrados ? w.ye[p] : w.yi[p];
                const double G = extrados ? w.ge[p] : w.gi[p];
                const double Zc = c.zmid - rho0 * c.t0 / 2;
                V = -(G + H * (Zc - y)) / x;
                // Half of them moved off the point by about the width of
                // the edge (1e-10 in rho), on either side of it.
                if (k % 2 == 0) V += (unit(random) - 0.5) * 6e-10 * (std::fabs(V) + H);
            }
            const LineResult walk = walkRate(*run, rho0, H, V);
            const LineResult lanes = preparedRate(*run, rho0, H, V);
            ++lines;
            if (walk.rate == 1e10) ++atAnEdge;
            if (!sameLineBits(walk, lanes)) {
                if (mismatches++ == 0) {
                    std::ostringstream out;
                    out.precision(17);
                    out << "arch " << archNumber << " rho0 " << rho0 << " H " << H << " V " << V << ": walk "
                        << walk.rate << " lanes " << lanes.rate;
                    first = out.str();
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
    // Lines at an edge were met (the lanes hand those to the walk).
    EXPECT_GT(atAnEdge, lines / 20) << atAnEdge << " of " << lines;
}

// A joint with a lower zone has its own rate and may stop the run: the lanes
// are not used for such an arch, whichever joint it is.
TEST(DissymmetricLine, ALowerZoneAnywhereLeavesTheLanesUnused) {
    const struct {
        Side side;
        int joint;
    } zones[] = {{kRight, 0}, {kRight, 5}, {kLeft, 1}, {kLeft, 12}};
    for (const auto& zone : zones) {
        auto run = quietRun();
        CircularArch a;
        a.voussoirs = 12;
        buildCircularArch(*run, a);
        dissymmetricLoadMoments(*run);
        EXPECT_TRUE(run->work.dissym.lineLanes.usable);
        run->model.geometry.lowerZoneThickness[zone.side][zone.joint] = 0.3;
        run->model.geometry.lowerZoneStrength[zone.side][zone.joint] = 5.0;
        dissymmetricLoadMoments(*run);
        EXPECT_FALSE(run->work.dissym.lineLanes.usable) << zone.side << " " << zone.joint;
    }
}

}  // namespace
}  // namespace karvo::test
