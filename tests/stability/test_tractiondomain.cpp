// Thrust bounds, discrete survey and direct extremal lines on small arches
// whose values can be worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "archfixture.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

// Three joints (two voussoirs of weight 1 with centroids at x = 0.5 and 1.5),
// end points shifted up by `level`:
//   joint 1 (crown): extrados (0, 1),   intrados (0, 0)
//   joint 2:         extrados (1, ye2), intrados (1, -0.2)
//   joint 3:         extrados (2, 0.2), intrados (2, -0.8)
// Moments of the loads above joints 2 and 3 about any of their end points:
// 0.5 and 2 (vertical loads: the ordinate does not enter).
std::unique_ptr<test::ArchCase> threeJointArch(double level, double ye2 = 0.8) {
    auto run = test::quietRun();
    GeometryFile& g = run->model.geometry;
    g.jointCount = {3, 3};
    const double pts[3][4] = {{0, 1, 0, 0}, {1, ye2, 1, -0.2}, {2, 0.2, 2, -0.8}};
    for (int j = 0; j < 3; ++j) {
        g.jointPoints[kRight][j] = {pts[j][0], pts[j][1] + level, pts[j][2], pts[j][3] + level};
        g.jointThickness[kRight][j] = pts[j][1] - pts[j][3];
        g.jointNormal[kRight][j] = {1.0, 0.0};
        g.jointMid[kRight][j] = {pts[j][0], (pts[j][1] + pts[j][3]) / 2 + level};
        g.masonryStrength[kRight][j] = 100;
    }
    auto& l = run->loadCase.loads[kRight];
    l.appliedLoads[0] = {0, 1, 0.5};
    l.appliedLoads[1] = {0, 1, 1.5};
    l.cumulatedLoads[0] = {0, -1, -0.5};
    l.cumulatedLoads[1] = {0, -2, -2.0};
    run->model.crown = crownData(g);
    loadMoments(*run);
    return run;
}

TEST(ThrustBounds, HandWorkedHeights) {
    auto run = threeJointArch(0);
    EXPECT_DOUBLE_EQ(run->work.intradosMoment[1], 0.5);
    EXPECT_DOUBLE_EQ(run->work.extradosMoment[2], 2.0);
    struct Row {
        double Z, hmin, hmax;
        const char* what;
    } rows[] = {
        // Between the extrados of joints 1 and 2: intrados bounds 0.5/1.1, 2/1.7;
        // extrados below: 0.5/0.1, 2/0.7.
        {0.9, 2 / 1.7, 2 / 0.7, "inside"},
        // Above the crown extrados: no extrados point above Z.
        {1.2, 2 / 2.0, 0.5 / 0.4, "above the crown"},
        // Below every extrados point: no upper bound.
        {0.1, 2 / 0.9, 1e20, "below every extrados point"},
    };
    for (const Row& row : rows) {
        double Z = row.Z;
        const ThrustBounds b = thrustBounds(*run, Z);
        EXPECT_EQ(Z, row.Z) << row.what;
        EXPECT_NEAR(b.hmin, row.hmin, 1e-14) << row.what;
        EXPECT_NEAR(b.hmax, row.hmax, 1e-14) << row.what;
        EXPECT_EQ(b.flag, 0) << row.what;
    }
}

TEST(ThrustBounds, HeightOfAnExtradosPointIsMovedAbove) {
    auto run = threeJointArch(0);
    double Z = 0.8;
    const ThrustBounds b = thrustBounds(*run, Z);
    EXPECT_EQ(Z, 0.8 + 1e-14);
    EXPECT_NEAR(b.hmax, 2 / 0.6, 1e-12);  // joint 2's extrados is now below Z: 0.5 / 1e-14 is not the least
    EXPECT_NEAR(b.hmin, 2 / 1.6, 1e-12);
}

// An extrados point near the crown above the line gives a lower bound that
// can govern the minimum thrust: flag 1.  Joint 2 leans (extrados (0.4, 1.2),
// intrados (1, -0.2)) and the load of voussoir 1 acts at x = 1.4, so the
// moment about joint 2's extrados point is -1 and about its intrados -0.4;
// above joint 3: 2 * 2 - 2.9 = 1.1 about both its points.
TEST(ThrustBounds, ExtradosPointAboveTheLineCanGovernTheMinimum) {
    auto run = threeJointArch(0);
    run->model.geometry.jointPoints[kRight][1][0] = 0.4;
    run->model.geometry.jointPoints[kRight][1][1] = 1.2;
    run->loadCase.loads[kRight].cumulatedLoads[0] = {0, -1, -1.4};
    run->loadCase.loads[kRight].cumulatedLoads[1] = {0, -2, -2.9};
    loadMoments(*run);
    double Z = 0.95;  // below the extrados of joints 1 and 2, above joint 3's
    const ThrustBounds b = thrustBounds(*run, Z);
    EXPECT_EQ(b.flag, 1);
    EXPECT_NEAR(b.hmin, -1 / (0.95 - 1.2), 1e-14);
    EXPECT_NEAR(b.hmax, 1.1 / 0.75, 1e-14);
}

// At altitudes the 1e-14 move is lost in the rounding of the ordinate; the
// move then goes to the next double above, so no bound is infinite.
TEST(ThrustBounds, MoveStillWorksAtAltitude) {
    // Flat extrados at the crown: joints 1 and 2 share their extrados ordinate.
    for (double level : {0.0, 152.30, 1e5}) {
        auto run = threeJointArch(level, 1.0);
        double Z = 1.0 + level;
        const double z0 = Z;
        const ThrustBounds b = thrustBounds(*run, Z);
        EXPECT_GT(Z, z0) << "level " << level;
        EXPECT_TRUE(std::isfinite(b.hmin)) << "level " << level;
        EXPECT_TRUE(std::isfinite(b.hmax)) << "level " << level;
        if (level == 0.0) {
            EXPECT_EQ(Z, 1.0 + 1e-14);
        }
    }
}

TEST(DiscreteDomain, SurveyCountAndInterval) {
    // Thick arch: the domain covers the crown joint from the top down.
    {
        auto run = test::quietRun();
        test::CircularArch a;
        a.thickness = 3;
        a.openingDegrees = 60;
        a.voussoirs = 20;
        test::buildCircularArch(*run, a);
        loadMoments(*run);
        discreteDomain(*run);
        EXPECT_EQ(run->work.signChanges, 2);
        EXPECT_EQ(run->work.Zhi, run->model.crown.Zext);
        EXPECT_EQ(run->work.Zlo, run->model.crown.Zint);
        const double step = (run->model.crown.Zint - run->model.crown.Zext) / 20;
        EXPECT_EQ(run->work.results.tractionDomain[20][0], run->model.crown.Zext + 20 * step);
        EXPECT_EQ(run->work.results.tractionDomain[21][0], 0.0);
    }
    // Too thin a semicircle: empty everywhere.
    {
        auto run = test::quietRun();
        test::CircularArch a;
        a.thickness = 0.9;
        a.voussoirs = 40;
        test::buildCircularArch(*run, a);
        loadMoments(*run);
        discreteDomain(*run);
        EXPECT_EQ(run->work.signChanges, 1);
        EXPECT_EQ(run->work.Zhi, run->model.crown.Zext);
        EXPECT_EQ(run->work.Zlo, run->model.crown.Zint);
        for (int l = 0; l < 21; ++l)
            EXPECT_LT(run->work.results.tractionDomain[l][2] - run->work.results.tractionDomain[l][1], 0) << l;
    }
    // Semicircle t/R = 0.15: the domain lies inside the crown joint; Zhi and
    // Zlo are empty survey points just outside it.
    {
        auto run = test::quietRun();
        test::CircularArch a;
        a.thickness = 1.5;
        test::buildCircularArch(*run, a);
        loadMoments(*run);
        discreteDomain(*run);
        EXPECT_GE(run->work.signChanges, 3);
        double Zhi = run->work.Zhi, Zlo = run->work.Zlo;
        EXPECT_LT(thrustBounds(*run, Zlo).hmax - thrustBounds(*run, Zlo).hmin, 0);
        const ThrustBounds top = thrustBounds(*run, Zhi);
        EXPECT_TRUE(run->work.Zhi == run->model.crown.Zext || top.hmax < top.hmin);
    }
}

TEST(DirectExtremalLines, PivotAtTheCrownGivesALineAtTheCrownIntrados) {
    // A half-arch whose only pivot is the crown: one joint below it with its
    // extrados below the crown intrados.
    auto run = test::quietRun();
    GeometryFile& g = run->model.geometry;
    g.jointCount = {2, 2};
    g.jointPoints[kRight][0] = {0, 1, 0, 0};
    g.jointPoints[kRight][1] = {1, -0.5, 1, -1.5};
    for (int j = 0; j < 2; ++j) {
        g.jointThickness[kRight][j] = 1;
        g.jointNormal[kRight][j] = {1, 0};
        g.masonryStrength[kRight][j] = 100;
    }
    g.jointMid[kRight][1] = {1, -1};
    auto& l = run->loadCase.loads[kRight];
    l.cumulatedLoads[0] = {0, -1, -0.5};
    l.jointEfforts[0] = {0, 1, 0.5};
    run->model.crown = crownData(g);
    loadMoments(*run);
    directExtremalLines(*run);
    const ResultsFile& r = run->work.results;
    // Pivot 1 (crown intrados, P = (0, 0)): extrados of joint 1 is above it
    // (R = 0 / (0 - 1) = 0), joint 2's below: R = (-0.5 + 1) / 0.5 = 1.
    // Pivot 2 (intrados (1, -1.5)): both extrados above; R(1) = -(-0.5 + 1) / -2.5 = 0.2,
    // R(2) = 0/... with the pivot moved: the line through P and joint 2's extrados.
    EXPECT_EQ(r.directWeakJoints[2], 0);  // maximum-thrust line pivots on the crown
    EXPECT_EQ(r.directLines[3], run->model.crown.Zint);
    EXPECT_EQ(r.directLines[4], 1.0);
    EXPECT_EQ(r.directWeakJoints[3], 1);
    EXPECT_DOUBLE_EQ(r.directLines[5], 1.0);
}

TEST(DirectExtremalLines, NoExtradosBelowThePivotStores1000) {
    // Extrados of every joint above the intrados of every joint: no upper bound.
    auto run = test::quietRun();
    GeometryFile& g = run->model.geometry;
    g.jointCount = {2, 2};
    g.jointPoints[kRight][0] = {0, 2, 0, 0};
    g.jointPoints[kRight][1] = {1, 1.9, 1, -0.1};
    for (int j = 0; j < 2; ++j) {
        g.jointThickness[kRight][j] = 2;
        g.jointNormal[kRight][j] = {1, 0};
        g.masonryStrength[kRight][j] = 100;
    }
    g.jointMid[kRight][1] = {1, 0.9};
    auto& l = run->loadCase.loads[kRight];
    l.cumulatedLoads[0] = {0, -1, -0.5};
    l.jointEfforts[0] = {0, 1, 0.5};
    run->model.crown = crownData(g);
    loadMoments(*run);
    directExtremalLines(*run);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(r.directLines[5], 1e20);
    EXPECT_EQ(r.directWeakJoints[3], 1000);
    EXPECT_EQ(r.directLines[3], run->model.crown.Zint);
    EXPECT_EQ(r.directLines[4], 1.0);
}

}  // namespace
}  // namespace karvo
