// Collapse factor of the live load and geometric factor of safety, on small
// arches whose answers are worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assessment/capacity.h"
#include "frame/binarystream.h"
#include "loads/archproblem.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

// A hand-made arch of block voussoirs: each half has the same vertical
// joints (abscissa, intrados level, extrados level), the crown first.
// Loads are vertical point loads (voussoir, abscissa, force), on one half or
// on both.
struct BlockJoint {
    double x, yi, ye;
};
struct PointLoad {
    int voussoir;  // 1-based
    double x;
    double force;  // downwards
};

struct BlockArch {
    GeometryFile geometry;
    SplitLoads loads;
};

void addLoads(VoussoirLoads& table, const std::vector<PointLoad>& points) {
    for (const PointLoad& p : points) {
        auto& row = table.appliedLoads[static_cast<std::size_t>(p.voussoir - 1)];
        row[kVertical] += p.force;
        row[kMoment] += p.force * p.x;
    }
}

// `level` raises the whole arch (the loads are vertical: nothing else changes).
BlockArch blockArch(const std::vector<BlockJoint>& joints, const std::vector<PointLoad>& permanent,
                    const std::vector<PointLoad>& liveRight, const std::vector<PointLoad>& liveLeft,
                    double level = 0.0) {
    BlockArch a;
    for (int side = 0; side < 2; ++side) {
        a.geometry.jointCount[side] = static_cast<std::int16_t>(joints.size());
        for (std::size_t n = 0; n < joints.size(); ++n)
            a.geometry.jointPoints[side][n] = {joints[n].x, joints[n].ye + level, joints[n].x, joints[n].yi + level};
        addLoads(a.loads.permanent[side], permanent);
    }
    addLoads(a.loads.live[kRight], liveRight);
    addLoads(a.loads.live[kLeft], liveLeft);
    return a;
}

// The arch of the hand computations: crown band [9, 10] at x = 0, haunch
// band [7.5, 8.5] at x = 2, springing band [0, 1] at x = 4; permanent
// weights 1 at x = 1 and g2 at x = 3 on each half.
const std::vector<BlockJoint> kHandJoints{{0, 9, 10}, {2, 7.5, 8.5}, {4, 0, 1}};
std::vector<PointLoad> handWeights(double g2) { return {{1, 1.0, 1.0}, {2, 3.0, g2}}; }

TEST(CollapseFactor, SymmetricMechanismOfTheHandArch) {
    // Live load P at x = 1 on both halves.  With F = 0 (symmetry) the line
    // height at abscissa x is Z - (moment of the loads left of x) / H:
    //   y(0) = Z, y(2) = Z - (1 + lam) / H, y(4) = Z - (3 (1 + lam) + 3) / H.
    // Hinges at the crown extrados (Z = 10), the haunch intrados (y(2) = 7.5)
    // and the springing extrados (y(4) = 1):
    //   (1 + lam) / H = 2.5 and (3 (1 + lam) + 3) / H = 9  =>  1 + lam = 5,
    // lam = 4, H = 2.  Every other end holds: crown intrados 9 <= 10, haunch
    // extrados 7.5 <= 8.5, springing intrados 0 <= 1.  A statically
    // admissible line that forms a mechanism gives the collapse load exactly.
    const BlockArch a = blockArch(kHandJoints, handWeights(3), {{1, 1.0, 1.0}}, {{1, 1.0, 1.0}});
    const CollapseFactor c = collapseFactor(a.geometry, a.loads);
    ASSERT_EQ(c.status, CollapseStatus::found);
    EXPECT_NEAR(c.lambdaT, 4.0, 1e-9);
    EXPECT_NEAR(c.line.H, 2.0, 1e-9);
    EXPECT_NEAR(c.line.Z, 10.0, 1e-9);
    EXPECT_NEAR(c.line.V, 0.0, 1e-9);
    EXPECT_EQ(hingesText(c), "-2E -1I 0E 1I 2E");
    // The collapse line touches the hinge ends and passes inside elsewhere.
    EXPECT_NEAR(jointCrossing(a.geometry, a.loads, c.lambdaT, c.line, kRight, 1).position, 0.0, 1e-9);
    EXPECT_NEAR(jointCrossing(a.geometry, a.loads, c.lambdaT, c.line, kRight, 2).position, 1.0, 1e-9);
}

TEST(CollapseFactor, DissymmetricMechanismOfTheHandArch) {
    // Live load P at x = 1 on the right half only.  With a = 1/H, f = F/H,
    // b = (1 + lam)/H the line heights are, right half (crown force +F):
    //   y(2) = Z + 2f - b, y(4) = Z + 4f - 3b - 3a;
    // left half (crown force -F): y(2) = Z - 2f - a, y(4) = Z - 4f - 6a.
    // Mechanism: crown extrados, left haunch intrados, left springing
    // extrados, right springing intrados:
    //   Z = 10;  10 - 2f - a = 7.5;  10 - 4f - 6a = 1  =>  a = 1, f = 0.75;
    //   10 + 4f - 3b - 3a = 0  =>  b = 10/3  =>  1 + lam = b / a, lam = 7/3.
    // The other ends hold: crown intrados 9 <= 10, right haunch
    // y(2) = 10 + 1.5 - 10/3 = 8.17 in [7.5, 8.5].  Four alternating hinges
    // on an admissible line: the collapse factor, below the symmetric 4.
    const BlockArch a = blockArch(kHandJoints, handWeights(3), {{1, 1.0, 1.0}}, {});
    const CollapseFactor c = collapseFactor(a.geometry, a.loads);
    ASSERT_EQ(c.status, CollapseStatus::found);
    EXPECT_NEAR(c.lambdaT, 7.0 / 3.0, 1e-9);
    EXPECT_NEAR(c.line.H, 1.0, 1e-9);
    EXPECT_NEAR(c.line.V, 0.75, 1e-9);
    EXPECT_NEAR(c.line.Z, 10.0, 1e-9);
    EXPECT_EQ(hingesText(c), "-2E -1I 0E 2I");
    EXPECT_NEAR(jointCrossing(a.geometry, a.loads, c.lambdaT, c.line, kRight, 1).position, 2.0 / 3.0,
                1e-9);
}

// The same arches standing far above the origin of their levels: the same
// factors, the lines raised with them.
TEST(CollapseFactor, HandArchesFarAboveTheOriginOfTheLevels) {
    for (double level : {1000.0, 1e5}) {
        SCOPED_TRACE(level);
        const BlockArch both = blockArch(kHandJoints, handWeights(3), {{1, 1.0, 1.0}}, {{1, 1.0, 1.0}}, level);
        const CollapseFactor s = collapseFactor(both.geometry, both.loads);
        ASSERT_EQ(s.status, CollapseStatus::found);
        EXPECT_NEAR(s.lambdaT, 4.0, 1e-9);
        EXPECT_NEAR(s.line.Z, 10.0 + level, 1e-9 * level);
        EXPECT_EQ(hingesText(s), "-2E -1I 0E 1I 2E");
        const BlockArch right = blockArch(kHandJoints, handWeights(3), {{1, 1.0, 1.0}}, {}, level);
        const CollapseFactor d = collapseFactor(right.geometry, right.loads);
        ASSERT_EQ(d.status, CollapseStatus::found);
        EXPECT_NEAR(d.lambdaT, 7.0 / 3.0, 1e-9);
        EXPECT_EQ(hingesText(d), "-2E -1I 0E 2I");
        const BlockArch hand = blockArch(kHandJoints, handWeights(4), {}, {}, level);
        const GeometricSafety g = geometricSafety(hand.geometry, hand.loads);
        ASSERT_EQ(g.status, SafetyStatus::found);
        EXPECT_NEAR(g.gfs, 14.0 / 3.0, 14.0 / 3.0 * 1e-4);
    }
}

TEST(CollapseFactor, CasesWithoutAFactor) {
    struct Case {
        const char* what;
        BlockArch arch;
        CollapseStatus status;
    };
    // A flat band of depth 1 with vertical joints at x = 0, 1, 2: under
    // point loads the line can always be made flat enough (any load is
    // carried by a larger thrust), so the factor has no bound.
    const std::vector<BlockJoint> flat{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
    const std::vector<Case> cases{
        {"no live load", blockArch(kHandJoints, handWeights(3), {}, {}), CollapseStatus::noLiveLoad},
        // Springing weight 30: 9 <= Z and y(2) >= 7.5 give 1/H >= Z - 8.5 >= 0.5,
        // then y(4) = Z - 33 / H <= 10 - 16.5 < 0.
        {"fails", blockArch(kHandJoints, handWeights(30), {{1, 1.0, 1.0}}, {{1, 1.0, 1.0}}),
         CollapseStatus::failsUnderPermanent},
        {"unbounded", blockArch(flat, {{1, 0.5, 1.0}, {2, 1.5, 1.0}}, {{1, 0.5, 1.0}}, {{1, 0.5, 1.0}}),
         CollapseStatus::unbounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CollapseFactor f = collapseFactor(c.arch.geometry, c.arch.loads);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.hingeCount, 0);
    }
}

TEST(GeometricSafety, HandArchFlatArchAndNoLine) {
    // Springing weight 4, no live load.  Line heights y(0) = Z, y(2) = Z - a,
    // y(4) = Z - 7a (a = 1/H); joint midpoints 9.5, 8, 0.5.  The line stays
    // within u/2 of every midpoint when max - min of {9.5, 8 + a, 0.5 + 7a}
    // is at most u: smallest at a = 9/7 (0.5 + 7a = 9.5), range 9.5 - 8 - 9/7
    // = 3/14.  So 1/k = 3/14 and gfs = 14/3.
    const BlockArch hand = blockArch(kHandJoints, handWeights(4), {}, {});
    const GeometricSafety s = geometricSafety(hand.geometry, hand.loads);
    ASSERT_EQ(s.status, SafetyStatus::found);
    EXPECT_NEAR(s.gfs, 14.0 / 3.0, 14.0 / 3.0 * 1e-4);
    EXPECT_LE(s.gfs, 14.0 / 3.0 * (1 + 1e-9));  // from the feasible side
    EXPECT_NEAR(1 / s.line.H, 9.0 / 7.0, 1e-3);

    // The flat band carries a straight line through every midpoint in the limit.
    const std::vector<BlockJoint> flat{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
    const BlockArch band = blockArch(flat, {{1, 0.5, 1.0}, {2, 1.5, 1.0}}, {}, {});
    EXPECT_EQ(geometricSafety(band.geometry, band.loads).status, SafetyStatus::unbounded);

    const BlockArch heavy = blockArch(kHandJoints, handWeights(30), {}, {});
    EXPECT_EQ(geometricSafety(heavy.geometry, heavy.loads).status, SafetyStatus::noLineInside);
}

// A semicircular arch of mean radius 10 and thickness 1.5 (0.15 R), radial
// joints, 60 voussoirs per half, under its own weight.  The limit thickness
// of the semicircle under its own weight is 0.1075 R, so the line of thrust
// can shrink into about 0.1075 / 0.15 of every joint: gfs close to 1.40.
// The same arch with its centre 100 above the origin of the levels gives
// the same gfs.
TEST(GeometricSafety, SemicircleOfThicknessFifteenHundredthsOfItsRadius) {
    double found[2] = {0, 0};
    for (int raised = 0; raised < 2; ++raised) {
        SCOPED_TRACE(raised);
        testing::ScratchDir dir("karvo-gfs");
        const std::string centre = raised ? "100.\n" : "0.\n";
        dir.write("semicircle.dat",
                  "SEMICIRCLE T = 0.15 R\n"
                  "SELF WEIGHT\n"
                  "  1010101\n"
                  "1.\n"
                  "1 1 1 1 1\n"
                  "1\n60 0\n0.\n" + centre + "9.25\n0.\n90.\n"
                  "1\n0.\n" + centre + "10.75\n0.\n90.\n"
                  "1 1 0\n"
                  "1000. 1 200 0. 0.\n"
                  "1\n"
                  "20.\n"
                  "SELF WEIGHT\n"
                  "1.\n0.\n0.\n0.\n0.\n"
                  "1\n"
                  "0 0 0 0\n");
        ASSERT_EQ(testing::runCommand(testing::programPath("archgeo") + " semicircle.dat > geo.txt 2>&1 < /dev/null"),
                  0)
            << dir.read("geo.txt");
        GeometryFile geometry;
        readGeometryFile(geometry, "9.TMP");
        ASSERT_EQ(geometry.jointCount[kRight], 61);
        BinaryReader file;
        openBinaryFile(file, "8.TMP");
        LoadCaseBlock block;
        readLoadCaseBlock(file, block);
        closeBinaryFile(file);
        SplitLoads loads;
        loads.permanent = block.loads;

        const GeometricSafety s = geometricSafety(geometry, loads);
        ASSERT_EQ(s.status, SafetyStatus::found);
        EXPECT_NEAR(s.gfs, 0.15 / 0.1075, 0.01 * 0.15 / 0.1075);
        found[raised] = s.gfs;
        // No live load: no collapse factor.
        EXPECT_EQ(collapseFactor(geometry, loads).status, CollapseStatus::noLiveLoad);
    }
    EXPECT_NEAR(found[1], found[0], 2 * kSafetyPrecision * found[0]);
}

FmSample fmOf(double fm) {
    FmSample s;
    s.fm = fm;
    return s;
}

// The search of lambdaC on FM functions made for it.
TEST(CrushingFactor, BisectionScanAndTheirOutcomes) {
    // FM falling linearly, 1 at lam = 2.4, collapse at 4.
    auto linear = [](double lam) { return fmOf(2 - lam * (1.0 / 2.4)); };
    CrushingFactor k = crushingFactor(4.0, true, linear);
    ASSERT_EQ(k.status, CrushingStatus::found);
    EXPECT_TRUE(k.monotone);
    EXPECT_LE(k.lambdaC, 2.4);                         // from the side where FM >= 1
    EXPECT_GE(k.lambdaC, 2.4 * (1 - kCrushingPrecision));
    EXPECT_GE(k.fmLower, 1.0);
    EXPECT_LT(k.fmUpper, 1.0);
    EXPECT_LE(k.upper - k.lower, kCrushingPrecision * k.upper);

    // Crushed without any live load.
    k = crushingFactor(4.0, true, [](double lam) { return fmOf(0.8 - lam); });
    EXPECT_EQ(k.status, CrushingStatus::crushesUnderPermanent);
    EXPECT_EQ(k.lambdaC, 0.0);
    EXPECT_EQ(k.analyses, 1);

    // FM falls below 1 past 1.2, rises above 1 between 2.2 and 3 and falls
    // again: the first crossing is reported, and the rise is told.
    auto dip = [](double lam) { return fmOf(lam < 1.2 ? 1.5 : (lam < 2.2 ? 0.5 : (lam < 3.0 ? 1.5 : 0.2))); };
    k = crushingFactor(4.0, true, dip);
    ASSERT_EQ(k.status, CrushingStatus::found);
    EXPECT_FALSE(k.monotone);
    EXPECT_NEAR(k.lambdaC, 1.2, 1.2 * kCrushingPrecision);
    EXPECT_GE(k.fmAgainAt, 2.2);
    EXPECT_LT(k.fmAgainAt, 3.0);

    // No bound on the collapse factor: doubling finds the bracket.
    k = crushingFactor(0.0, false, [](double lam) { return fmOf(40 / (1 + lam)); });
    ASSERT_EQ(k.status, CrushingStatus::found);
    EXPECT_NEAR(k.lambdaC, 39.0, 39.0 * kCrushingPrecision);
    EXPECT_LE(k.lambdaC, 39.0);

    // Never below 1 up to the end of the search.
    k = crushingFactor(4.0, true, [](double) { return fmOf(3.0); });
    EXPECT_EQ(k.status, CrushingStatus::carriedToCollapse);
    EXPECT_EQ(k.lambdaC, 4.0);

    // An analysis that stops: the factor and the error are kept, nothing more runs.
    k = crushingFactor(4.0, true, [](double lam) {
        FmSample s = fmOf(2 - lam / 2);
        if (lam > 1.5) s.error = 202;
        return s;
    });
    EXPECT_EQ(k.status, CrushingStatus::analysisError);
    EXPECT_EQ(k.error.error, 202);
    EXPECT_NEAR(k.errorFactor, 1.6, 1e-12);
}

// A dissymmetric ring (three voussoirs on the right, five on the left, the
// left half stopping at 50 degrees) under fill and a point load.  A line of
// thrust fits inside every joint, with a collapse factor a little above 1;
// the dual simplex on its own called several of these programmes infeasible,
// whole joints included, and the arch was reported as failing under its
// permanent loads.  The figures are those of the programme solved apart.
TEST(CollapseFactor, FeasibleProgrammesOfADissymmetricRingAreNotTakenForEmpty) {
    const std::string data =
        "DISSYMMETRIC RING\nFILL AND A POINT LOAD\n  1010126\n0.9\n2 1 1 1 1\n"
        "1\n3 0\n0.\n-1.0\n9.384186637851471\n0.\n90.0\n1\n0.\n-1.0\n11.826843317156149\n0.\n90.0\n"
        "1\n5 0\n0.\n-1.0\n9.384186637851471\n0.\n50.0\n1\n0.\n-1.0\n11.826843317156149\n0.\n50.0\n"
        "1 1 0\n1000.0 1 200 0.0 0.0\n1\n22.\n"
        "FILL AND POINT LOAD\n1.\n1.\n1.5\n1.5\n0.\n1\n1 1 0 0\n"
        "0.0\n11.815016473838993\n11.718185483013958\n18.0\n0.3\n"
        "149.00141027741464\n8.038783056742904\n13.718185483013958\n2.7338728815135944\n";
    auto problem = std::make_unique<ArchProblem>();
    readArchProblemText(data, "ring.dat", *problem);
    ASSERT_EQ(problem->loadCases.size(), 1u);
    LoadCase permanent = problem->loadCases[0];
    permanent.coefConcentrated = permanent.coefDistributed = permanent.coefExceptional = 0;
    LoadCase live = problem->loadCases[0];
    live.coefSelfWeight = live.coefFill = 0;
    LoadCaseBlock block;
    SplitLoads loads;
    combineLoadCase(*problem, permanent, block);
    loads.permanent = block.loads;
    combineLoadCase(*problem, live, block);
    loads.live = block.loads;

    const CollapseFactor c = collapseFactor(problem->geometry, loads);
    ASSERT_EQ(c.status, CollapseStatus::found);
    EXPECT_NEAR(c.lambdaT, 1.1014474697848, 1e-9);
    EXPECT_EQ(hingesText(c), "-4E -3E -2I 2E");
    const GeometricSafety s = geometricSafety(problem->geometry, loads);
    ASSERT_EQ(s.status, SafetyStatus::found);
    EXPECT_NEAR(s.gfs, 1.0191762, 2 * kSafetyPrecision * 1.0191762);
}

}  // namespace
}  // namespace karvo
