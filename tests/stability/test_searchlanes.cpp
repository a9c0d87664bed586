// The search-mode line rate through the joints laid out once per case gives
// the numbers of the joint-by-joint walk: the line rate and the values of
// the last joint, bit for bit, on lines of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "archfixture.h"

namespace karvo::test {
namespace {

std::uint64_t bitsOf(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

struct LineResult {
    double rate;
    LastJointValues last;
    double lastLineRate;
};

LineResult searchRate(CaseAnalysis run, int joints, double H, double rho0) {
    LineResult r;
    r.rate = evaluateLine(run, joints, H, rho0, LineMode::search);
    r.last = run.work.results.lastJoint;
    r.lastLineRate = run.work.results.lastLineRate;
    return r;
}

void expectSameBits(const LineResult& lanes, const LineResult& walk) {
    EXPECT_EQ(bitsOf(lanes.rate), bitsOf(walk.rate)) << lanes.rate << " against " << walk.rate;
    EXPECT_EQ(bitsOf(lanes.lastLineRate), bitsOf(walk.lastLineRate));
    EXPECT_EQ(bitsOf(lanes.last.N), bitsOf(walk.last.N));
    EXPECT_EQ(bitsOf(lanes.last.T), bitsOf(walk.last.T));
    EXPECT_EQ(bitsOf(lanes.last.M), bitsOf(walk.last.M));
    EXPECT_EQ(bitsOf(lanes.last.rho), bitsOf(walk.last.rho));
    EXPECT_EQ(bitsOf(lanes.last.thickness), bitsOf(walk.last.thickness));
}

TEST(SearchLanes, EveryLineRatesAsTheJointByJointWalk) {
    struct ArchVariant {
        int voussoirs;
        double thickness;
        std::vector<CircularArch::PointLoad> loads;
        bool unevenStrength;
    };
    const ArchVariant variants[] = {
        {199, 1.5, {}, false},                        // the largest arch, odd and even joint counts below
        {60, 0.9, {{12, 40.0}, {40, 25.0, 3.0}}, true},  // point loads, strengths joint by joint
        {7, 2.0, {{3, 5.0}}, false},
    };
    std::uint64_t state = 0x243F6A8885A308D3ULL;
    auto uniform = [&state](double lo, double hi) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (const ArchVariant& v : variants) {
        SCOPED_TRACE(v.voussoirs);
        auto run = quietRun();
        CircularArch a;
        a.voussoirs = v.voussoirs;
        a.thickness = v.thickness;
        a.pointLoads = v.loads;
        a.strength = 150.0;
        buildCircularArch(*run, a);
        if (v.unevenStrength) {
            for (int j = 0; j <= v.voussoirs; ++j) run->model.geometry.masonryStrength[kRight][j] = 100.0 + 7.0 * (j % 5);
        }
        SearchLanes lanes;
        prepareSearchLanes(*run, lanes);
        ASSERT_TRUE(lanes.usable);
        CaseAnalysis prepared = *run;
        prepared.lanes = &lanes;
        const int nj = run->model.geometry.jointCount[kRight];
        for (int k = 0; k < 3000; ++k) {
            // Thrusts from tiny to large, crown eccentricities across the
            // joint and past it (pressure centres outside, on an edge).
            const double H = std::exp(uniform(std::log(0.01), std::log(1e4)));
            const double rho0 = k % 50 == 0 ? (k % 100 == 0 ? 1.0 : -1.0) : uniform(-1.3, 1.3);
            const int joints = k % 7 == 0 ? 1 + static_cast<int>(uniform(0, nj)) : nj;
            const LineResult walk = searchRate(*run, joints, H, rho0);
            const LineResult fast = searchRate(prepared, joints, H, rho0);
            expectSameBits(fast, walk);
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "H " << H << " rho0 " << rho0 << " joints " << joints;
                return;
            }
        }
    }
}

// A joint with a lower zone has its own rate (and may stop the run): the
// prepared lanes are not used for such an arch.
TEST(SearchLanes, AnArchWithALowerZoneKeepsTheJointByJointWalk) {
    auto run = quietRun();
    CircularArch a;
    a.voussoirs = 20;
    buildCircularArch(*run, a);
    run->model.geometry.lowerZoneThickness[kRight][9] = 0.3;
    run->model.geometry.lowerZoneStrength[kRight][9] = 5.0;
    SearchLanes lanes;
    prepareSearchLanes(*run, lanes);
    EXPECT_FALSE(lanes.usable);
    CaseAnalysis prepared = *run;
    prepared.lanes = &lanes;
    expectSameBits(searchRate(prepared, 21, 30.0, 0.1), searchRate(*run, 21, 30.0, 0.1));
}

}  // namespace
}  // namespace karvo::test
