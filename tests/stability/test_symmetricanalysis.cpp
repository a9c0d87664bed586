// The symmetric analysis of one load case, on arches whose behaviour is known.
#include <gtest/gtest.h>

#include <cmath>

#include "archfixture.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

using test::CircularArch;

std::unique_ptr<test::ArchCase> analysed(const CircularArch& arch) {
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    analyseSymmetric(*run);
    return run;
}

CircularArch semicircle(double tOverR, int voussoirs) {
    CircularArch a;
    a.radius = 10.0;
    a.thickness = tOverR * a.radius;
    a.voussoirs = voussoirs;
    a.openingDegrees = 90;
    return a;
}

// The limit thickness of the semicircular arch under its own weight is about
// t/R = 0.1075: thicker arches hold a line of thrust inside, thinner do not.
TEST(SymmetricAnalysis, SemicircularArchLimitThickness) {
    struct Row {
        double tOverR;
        bool stable;
    } rows[] = {{0.12, true}, {0.10, false}};
    for (const Row& row : rows) {
        auto run = analysed(semicircle(row.tOverR, 60));
        const ResultsFile& r = run->work.results;
        EXPECT_EQ(r.tractionFound, row.stable ? 1 : 0) << "t/R " << row.tOverR;
        if (row.stable) EXPECT_GT(r.fm, 0) << "t/R " << row.tOverR;
        else EXPECT_EQ(r.fm, 0) << "t/R " << row.tOverR;
        EXPECT_EQ(r.directStable, row.stable ? 1 : 0) << "t/R " << row.tOverR;
    }
}

// Published extremal thrusts of the semicircular arch at t/R = 0.15: 0.3518
// (minimum, line through the crown extrados) and 0.4540 (maximum) times the
// weight of the half-arch.
TEST(SymmetricAnalysis, SemicircularArchExtremalThrusts) {
    const CircularArch a = semicircle(0.15, 60);
    auto run = analysed(a);
    const ResultsFile& r = run->work.results;
    const double w = test::halfArchWeight(a);
    EXPECT_NEAR(r.directLines[2] / w, 0.3518, 0.005 * 0.3518);
    EXPECT_NEAR(r.directLines[5] / w, 0.4540, 0.005 * 0.4540);
    EXPECT_NEAR(r.directLines[0], run->model.crown.Zext, 1e-9);  // minimum-thrust line at the crown extrados
    EXPECT_NEAR(r.directLines[1], -1.0, 1e-9);
    EXPECT_EQ(r.directWeakJoints[1], 0);                   // its extrados joint is the crown
    EXPECT_GT(r.directLines[0], r.directLines[3]);         // above the maximum-thrust line
    EXPECT_EQ(r.directWeakJoints[3], 60);                  // maximum thrust: extrados of the springing
    EXPECT_EQ(r.directStable, 1);
    // Radial joints are compressed by any positive thrust.
    EXPECT_EQ(r.minCompressiveThrust, 0.0);
    EXPECT_EQ(r.compressivityCase, 2);
    EXPECT_EQ(r.phaseReached, 3);
    EXPECT_GT(r.fm, 1);
    // The optimal line lies in the domain, and the admissible zone around it.
    EXPECT_LE(r.optimalLineSym[0], r.tractionLines[0][0]);
    EXPECT_GE(r.optimalLineSym[0], r.tractionLines[1][0]);
    EXPECT_GE(r.compressionLines[0][0], r.optimalLineSym[0]);
    EXPECT_LE(r.compressionLines[1][0], r.optimalLineSym[0]);
    EXPECT_LE(r.compressionLines[2][2], r.compressionLines[3][2]);
}

// Two independent routes to the same corners of the domain: the direct lines
// through pairs of joint end points, and the searches on the thrust bounds.
TEST(SymmetricAnalysis, DirectLinesAreTheCornersOfTheDomain) {
    for (double tOverR : {0.12, 0.2}) {
        for (int voussoirs : {20, 60}) {
            auto run = analysed(semicircle(tOverR, voussoirs));
            const ResultsFile& r = run->work.results;
            const double tol = run->model.crown.t0 / 100000;
            EXPECT_NEAR(r.tractionLines[0][0], r.directLines[0], 1e-9) << tOverR << " " << voussoirs;  // ZMAX: crown extrados
            EXPECT_NEAR(run->work.domainHmin, r.directLines[2], 1e-9 * r.directLines[2]);
            EXPECT_NEAR(r.tractionLines[1][0], r.directLines[3], 2 * tol) << tOverR << " " << voussoirs;
            EXPECT_NEAR(run->work.domainHmax, r.directLines[5], 1e-5 * r.directLines[5]);
        }
    }
}

// A thin domain whose width, while still negative, grows to a maximum between
// two scan points: the scan must follow the width from one point to the next
// to bracket the maximum, otherwise the domain is missed.
TEST(SymmetricAnalysis, ThinDomainBetweenScanPointsIsFound) {
    CircularArch a;
    a.radius = 10;
    a.thickness = 0.0537124 * 10;
    a.openingDegrees = 60;
    a.voussoirs = 20;
    a.density = 20;
    a.pointLoads = {{2, 30.0}};
    auto run = analysed(a);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(run->work.signChanges, 1);  // no survey point inside
    EXPECT_EQ(r.directStable, 1);
    EXPECT_EQ(r.tractionFound, 1);
    EXPECT_GT(r.fm, 0);
    EXPECT_GE(r.tractionLines[0][0], r.tractionLines[1][0]);
}

TEST(SymmetricAnalysis, DomainCoveringTheCrownJoint) {
    CircularArch a;
    a.radius = 10;
    a.thickness = 3;
    a.openingDegrees = 60;
    a.voussoirs = 20;
    auto run = analysed(a);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(run->work.signChanges, 2);
    EXPECT_EQ(r.tractionLines[0][0], run->model.crown.Zext);
    EXPECT_EQ(r.tractionLines[0][1], -1.0);
    EXPECT_EQ(r.tractionLineFlags[0][2], 1);
    EXPECT_EQ(r.tractionLines[1][0], run->model.crown.Zint);
    EXPECT_EQ(r.tractionLines[1][1], 1.0);
    EXPECT_EQ(r.tractionLineFlags[1][2], 1);
    EXPECT_EQ(r.tractionLineFlags[0][0], 0);  // no separate minimum-thrust line
    EXPECT_NEAR(r.tractionDomain[0][0], run->model.crown.Zext, 1e-13);  // the survey sees the height moved above the extrados
}

// A joint near the crown so tilted (its intrados point far out and nearly
// level with its extrados point) that keeping it compressed needs a thrust
// above every thrust the traction domain allows.
TEST(SymmetricAnalysis, CompressivityCaseOneGivesNoFm) {
    CircularArch a;
    a.radius = 10;
    a.thickness = 3;
    a.openingDegrees = 60;
    a.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, a);
    auto& pt = run->model.geometry.jointPoints[kRight][2];
    pt[2] = pt[0] + 1.0;
    pt[3] = pt[1] - 0.01;
    run->work.results.fm = 99;  // left by an earlier case
    analyseSymmetric(*run);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(r.tractionFound, 1);
    EXPECT_GT(r.minCompressiveThrust, run->work.domainHmax);
    EXPECT_EQ(r.compressivityCase, 1);
    EXPECT_EQ(r.fm, 0);
    EXPECT_EQ(r.phaseReached, 2);
}

TEST(SymmetricAnalysis, EmptyDomainGivesNoFm) {
    auto run = test::quietRun();
    test::buildCircularArch(*run, semicircle(0.10, 60));
    run->work.results.fm = 99;
    run->work.results.compressivityCase = 7;  // left by an earlier case, not recomputed
    analyseSymmetric(*run);
    EXPECT_EQ(run->work.signChanges, 1);
    EXPECT_EQ(run->work.results.tractionFound, 0);
    EXPECT_EQ(run->work.results.fm, 0);
    EXPECT_EQ(run->work.results.compressivityCase, 7);
}

// Levels given as altitudes: the same arch 152.30 higher gives the same thrusts.
TEST(SymmetricAnalysis, ArchAtAltitudeGivesTheSameThrusts) {
    CircularArch a;
    a.radius = 10;
    a.thickness = 2;
    a.openingDegrees = 60;
    a.voussoirs = 20;
    auto low = analysed(a);
    auto high = test::quietRun();
    test::buildCircularArch(*high, a);
    // Vertical loads only: moments about the origin do not change with height.
    GeometryFile& g = high->model.geometry;
    for (int j = 0; j < 21; ++j) {
        g.jointMid[kRight][j][1] += 152.30;
        g.jointPoints[kRight][j][1] += 152.30;
        g.jointPoints[kRight][j][3] += 152.30;
    }
    high->model.crown = crownData(g);
    analyseSymmetric(*high);
    const ResultsFile& l = low->work.results;
    const ResultsFile& h = high->work.results;
    EXPECT_EQ(h.tractionFound, 1);
    EXPECT_NEAR(h.directLines[2], l.directLines[2], 1e-9 * l.directLines[2]);
    EXPECT_NEAR(h.directLines[5], l.directLines[5], 1e-9 * l.directLines[5]);
    EXPECT_NEAR(h.tractionLines[0][2], l.tractionLines[0][2], 1e-6 * l.tractionLines[0][2]);
    EXPECT_NEAR(h.fm, l.fm, 1e-3 * l.fm);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// Ordinates so large (1e14) that the precision of the search on the crown
// height (t0 / 4000) is below the spacing of doubles there: the search must
// still end (without a cap on its steps it never reaches its precision).
TEST(SymmetricAnalysis, SearchesEndAtAbsurdAltitudes) {
    test::CircularArch a;
    a.thickness = 2;
    a.openingDegrees = 60;
    a.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, a);
    GeometryFile& g = run->model.geometry;
    for (int j = 0; j < 21; ++j) {
        g.jointMid[kRight][j][1] += 1e14;
        g.jointPoints[kRight][j][1] += 1e14;
        g.jointPoints[kRight][j][3] += 1e14;
    }
    run->model.crown = crownData(g);
    analyseSymmetric(*run);
    EXPECT_EQ(run->work.results.tractionFound, 1);
    EXPECT_GT(run->work.results.fm, 1);
    EXPECT_TRUE(std::isfinite(run->work.results.fm));
}

}  // namespace
}  // namespace karvo
