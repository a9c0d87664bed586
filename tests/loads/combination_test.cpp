// Weighting, grouping per voussoir, cumulation from the crown and resolution
// on the joints, and the per-case computation of both half-arches.
#include "tests/loads/loadfixtures.h"

namespace karvo {
namespace {

using karvo::testing::catchStop;
using loadtest::makeHalfArch;
using loadtest::makeSlab;
using loadtest::Point;
using loadtest::ScratchDir;

// A circular ring, intrados radius 5, extrados radius 6, centre at the
// origin, crown on the vertical axis: J joints, factor m, sub-points at the
// angles of the geometry (sub-point 2 at 1/100 of the first step).
HalfArch ring(int joints, int m, double spanDegrees) {
    const int n = 2 + (joints - 2) * m;
    const double step = spanDegrees / ((joints - 2) * m);
    std::vector<Point> e, i;
    for (int k = 1; k <= n; ++k) {
        double deg = k == 1 ? 0.0 : (k == 2 ? step / 100.0 : (k - 2) * step);
        const double a = deg * kPi / 180.0;
        e.push_back({6.0 * std::sin(a), 6.0 * std::cos(a)});
        i.push_back({5.0 * std::sin(a), 5.0 * std::cos(a)});
    }
    return makeHalfArch(e, i, joints, m);
}

std::unique_ptr<ArchData> archOf(const HalfArch& right, const HalfArch& left, std::int16_t symmetry) {
    auto arch = std::make_unique<ArchData>();
    arch->halfArch[kRight] = right;
    arch->halfArch[kLeft] = left;
    arch->archSymmetry = symmetry;
    return arch;
}

std::unique_ptr<LoadRun> caseWith(double density, std::int16_t loadSymmetric) {
    auto run = std::make_unique<LoadRun>();
    run->masonryDensity = density;
    LoadCase& lc = run->loadCase;
    lc.coefSelfWeight = 1.0;
    lc.coefFill = 1.0;
    lc.coefConcentrated = 1.0;
    lc.coefDistributed = 1.0;
    lc.coefExceptional = 1.0;
    lc.loadSymmetric = loadSymmetric;
    return run;
}

TEST(Combination, AllCoefficientsZeroGiveZeroTables) {
    const HalfArch h = ring(6, 3, 80.0);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.0, 1);
    LoadCase& lc = run->loadCase;
    lc.coefSelfWeight = lc.coefFill = lc.coefConcentrated = lc.coefDistributed = lc.coefExceptional = 0.0;
    lc.loads[kRight].fillCount = 1;
    lc.loads[kRight].fillZones[0] = {0.0, 3.0, 8.0, 1.8, 0.5};
    lc.loads[kLeft] = lc.loads[kRight];
    computeLoadCase(*arch, *run);
    EXPECT_NE(run->subLoads[kRight].fill[0][kVertical], 0.0);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(run->block.loads[s].appliedLoads, ForceTable{});
        EXPECT_EQ(run->block.loads[s].cumulatedLoads, ForceTable{});
        EXPECT_EQ(run->block.loads[s].jointEfforts, ForceTable{});
    }
}

TEST(Combination, SelfWeightWeightedAndGroupedPerVoussoir) {
    // m = 2: voussoir 1 = sub-voussoir 1, voussoir 2 = 2..3, voussoir 3 = 4..5.
    const HalfArch h = makeSlab({0.0, 0.01, 1.0, 2.0, 3.0, 4.0}, 1.0, 4, 2);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.0, 1);
    run->loadCase.coefSelfWeight = 1.5;
    computeLoadCase(*arch, *run);
    const VoussoirLoads& v = run->block.loads[kRight];
    const ForceTable& sw = run->subLoads[kRight].selfWeight;
    EXPECT_DOUBLE_EQ(v.appliedLoads[0][kVertical], 1.5 * sw[0][kVertical]);
    EXPECT_DOUBLE_EQ(v.appliedLoads[1][kVertical], 1.5 * (sw[1][kVertical] + sw[2][kVertical]));
    EXPECT_DOUBLE_EQ(v.appliedLoads[2][kVertical], 1.5 * 2.0 * 2.0);
    EXPECT_DOUBLE_EQ(v.appliedLoads[2][kMoment], 1.5 * 2.0 * 2.0 * 3.0);
    // The whole half-arch weighs 2 x 4.
    EXPECT_NEAR(v.cumulatedLoads[2][kVertical], -1.5 * 8.0, 1e-12);
    EXPECT_NEAR(v.cumulatedLoads[2][kMoment], -1.5 * 2.0 * 4.0 * 2.0, 1e-12);
    EXPECT_EQ(v.appliedLoads[3], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(v.cumulatedLoads[3], (std::array<double, 3>{0.0, 0.0, 0.0}));
}

// At a vertical joint the normal force is the cumulated thrust and the
// tangential force the cumulated weight, signed by the side.
TEST(Combination, VerticalJointTakesThrustAsNormalForce) {
    const HalfArch h = makeSlab({0.0, 0.01, 1.0, 2.0}, 1.0, 4, 1);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.0, 2);
    for (int s = 0; s < 2; ++s) {
        LoadSet& set = run->loadCase.loads[s];
        set.concentratedCount = 1;
        set.concentratedForces[0] = {4.0, 0.0, 1.5, 30.0};  // leans away from the crown
    }
    computeLoadCase(*arch, *run);
    for (int s = 0; s < 2; ++s) {
        const double sigma = s == kRight ? 1.0 : -1.0;
        const VoussoirLoads& v = run->block.loads[s];
        double hsum = 0.0, vsum = 0.0, msum = 0.0;
        for (int c = 0; c < 3; ++c) {
            hsum += v.appliedLoads[c][kHorizontal];
            vsum += v.appliedLoads[c][kVertical];
            msum += v.appliedLoads[c][kMoment];
            EXPECT_DOUBLE_EQ(v.cumulatedLoads[c][kHorizontal], sigma * hsum);
            EXPECT_DOUBLE_EQ(v.jointEfforts[c][0], hsum) << "side " << s << " joint " << c + 1;
            EXPECT_DOUBLE_EQ(v.jointEfforts[c][1], -sigma * vsum) << "side " << s << " joint " << c + 1;
            // Moment of the loads 1..c about the joint's midpoint (x_m, 0.5).
            const double xm = h.jointMid[c + 1][0];
            EXPECT_NEAR(v.jointEfforts[c][2], vsum * xm + hsum * 0.5 - msum, 1e-12);
        }
        EXPECT_NEAR(hsum, 2.0, 1e-6);  // 4 sin 30, pi in single precision
    }
}

// The joint moment is the moment of the loads about the joint's midpoint:
// one vertical force F at abscissa x gives F (x_m - x) on every joint beyond it.
TEST(Combination, JointMomentIsAboutTheMidpoint) {
    const HalfArch h = ring(5, 2, 60.0);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.0, 1);
    run->loadCase.coefSelfWeight = 0.0;
    LoadSet& set = run->loadCase.loads[kRight];
    set.concentratedCount = 1;
    set.concentratedForces[0] = {10.0, 0.2, 9.0, 0.0};
    run->loadCase.loads[kLeft] = set;
    computeLoadCase(*arch, *run);
    const VoussoirLoads& v = run->block.loads[kRight];
    for (int c = 2; c <= 4; ++c) {
        const double xm = h.jointMid[c][0];
        EXPECT_NEAR(v.jointEfforts[c - 1][2], 10.0 * (xm - 0.2), 1e-9) << c;
        // Normal force: the weight projected on the joint normal, inwards.
        EXPECT_NEAR(v.jointEfforts[c - 1][0], -h.jointNormal[c][1] * 10.0, 1e-9) << c;
    }
}

TEST(Combination, SymmetricCaseOnSymmetricArch) {
    const HalfArch h = ring(6, 3, 80.0);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.4, 1);
    run->loadCase.coefFill = 1.35;
    run->loadCase.coefConcentrated = 1.5;
    LoadSet& set = run->loadCase.loads[kRight];
    set.fillCount = 1;
    set.fillZones[0] = {0.0, 10.0, 7.0, 1.8, 0.5};
    set.concentratedCount = 1;
    set.concentratedForces[0] = {20.0, 1.0, 8.0, 10.0};
    run->loadCase.loads[kLeft] = set;
    computeLoadCase(*arch, *run);
    const VoussoirLoads& r = run->block.loads[kRight];
    const VoussoirLoads& l = run->block.loads[kLeft];
    EXPECT_NE(r.cumulatedLoads[4][kHorizontal], 0.0);
    for (int c = 0; c < kLoadRows; ++c) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(l.appliedLoads[c][k], r.appliedLoads[c][k]);
            EXPECT_EQ(l.cumulatedLoads[c][k], k == kHorizontal ? -r.cumulatedLoads[c][k] : r.cumulatedLoads[c][k]);
            EXPECT_EQ(l.jointEfforts[c][k], k == 1 ? -r.jointEfforts[c][k] : r.jointEfforts[c][k]);
        }
    }
}

// The left half-arch of a symmetric case takes the right sub-voussoir forces,
// self weight included, and groups them with its own joints.
TEST(Combination, SymmetricCaseOnDissymmetricArch) {
    const HalfArch right = makeSlab({0.0, 0.01, 1.0, 2.0, 3.0, 4.0}, 1.0, 4, 2);  // J = 4, m = 2
    const HalfArch left = makeSlab({0.0, 0.01, 1.0, 2.0, 3.0, 4.0}, 2.0, 6, 1);   // J = 6, m = 1, thicker
    auto arch = archOf(right, left, 2);
    auto run = caseWith(1.0, 1);
    run->loadCase.coefSelfWeight = 2.0;
    computeLoadCase(*arch, *run);
    const ForceTable& sw = run->subLoads[kRight].selfWeight;
    EXPECT_EQ(run->subLoads[kLeft].selfWeight, sw);
    const VoussoirLoads& l = run->block.loads[kLeft];
    for (int c = 0; c < 5; ++c) EXPECT_EQ(l.appliedLoads[c][kVertical], 2.0 * sw[c][kVertical]) << c;
    EXPECT_NEAR(l.cumulatedLoads[4][kVertical], -2.0 * 4.0, 1e-12);  // the right slab's weight, not the left's

    // Dissymmetric: the left half-arch weighs its own masonry.
    auto dis = caseWith(1.0, 2);
    computeLoadCase(*arch, *dis);
    EXPECT_NEAR(dis->block.loads[kLeft].cumulatedLoads[4][kVertical], -8.0, 1e-12);  // coefficient 1
    EXPECT_NEAR(dis->block.loads[kRight].cumulatedLoads[2][kVertical], -4.0, 1e-12);
}

TEST(Combination, ZeroDensityStopsWith121WithoutLines) {
    for (double density : {0.0, 1e-11, -1e-10}) {
        const HalfArch h = ring(4, 2, 60.0);
        auto arch = archOf(h, h, 1);
        auto run = caseWith(density, 1);
        const auto stop = catchStop([&] { computeLoadCase(*arch, *run); });
        EXPECT_EQ(stop.number, 121) << density;
        EXPECT_EQ(stop.text, "");
    }
}

// A negative density passes the zero test and stops on the first negative weight.
TEST(Combination, NegativeDensityStopsWith122) {
    const HalfArch h = ring(4, 2, 60.0);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(-1.0, 1);
    const auto stop = catchStop([&] { computeLoadCase(*arch, *run); });
    EXPECT_EQ(stop.number, 122);
    EXPECT_EQ(stop.text.substr(0, 39), " POIDS PROPRE NEGATIF AU VOUSSOIR   1\r\n");
}

// The efforts of 2.TMP: per kind sums over each voussoir's sub-voussoirs and
// plain running sums, with the signs of the applied loads.
TEST(Combination, EffortsBlockKindsAndRunningSums) {
    const HalfArch h = makeSlab({0.0, 0.01, 1.0, 2.0, 3.0, 4.0}, 1.0, 4, 2);
    auto arch = archOf(h, h, 1);
    auto run = caseWith(2.0, 1);
    run->loadCase.coefSelfWeight = 1.5;
    run->loadCase.coefConcentrated = 2.0;
    LoadSet& set = run->loadCase.loads[kRight];
    set.concentratedCount = 1;
    set.concentratedForces[0] = {10.0, 2.5, 5.0, 0.0};
    run->loadCase.loads[kLeft] = set;
    computeLoadCase(*arch, *run);
    auto block = std::make_unique<EffortsBlock>();
    makeEffortsBlock(*run, *arch, *block);
    const EffortsTable& co = block->kindEfforts[kRight][kConcentratedKind];
    EXPECT_EQ(co[0][kVertical], 0.0);
    EXPECT_EQ(co[1][kVertical], 0.0);
    EXPECT_EQ(co[2][kVertical], 10.0);  // sub-voussoir 4 (2 .. 3) belongs to voussoir 3
    EXPECT_EQ(co[2][3 + kVertical], 10.0);
    const EffortsTable& sw = block->kindEfforts[kRight][kSelfWeightKind];
    EXPECT_NEAR(sw[2][3 + kVertical], 8.0, 1e-12);
    const EffortsTable& g = block->globalEfforts[kRight];
    EXPECT_NEAR(g[2][kVertical], 1.5 * 4.0 + 20.0, 1e-12);
    EXPECT_NEAR(g[2][3 + kVertical], 1.5 * 8.0 + 20.0, 1e-12);  // positive, unlike cumulatedLoads
    EXPECT_NEAR(run->block.loads[kRight].cumulatedLoads[2][kVertical], -(1.5 * 8.0 + 20.0), 1e-12);
    EXPECT_EQ(g[3], (std::array<double, 6>{}));
}

}  // namespace
}  // namespace karvo
