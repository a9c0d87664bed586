// Joint-by-joint detail of a line of thrust, checked against forces worked by
// hand on a flat slab of unit thickness (levels 1 to 2, vertical joints one
// unit apart, masonry strength 10).  With the crown line at mid-height
// (rho0 = 0) and a horizontal thrust H, a joint at x carries N = H, the shear
// of the loads above it and the moment of those loads about its mid-point.
#include <gtest/gtest.h>

#include <cmath>

#include "resfixture.h"

namespace karvo::restest {
namespace {

const std::string kNarrowHeader =
    " JOINT  EFFORT NORMAL   EFFORT TANGENT     MOMENT      INCLINAISON      EXCENTRICITE    TAUX          LIMITE";

int errorOf(auto&& call) {
    try {
        call();
    } catch (const ErrorStop& stop) {
        return stop.number;
    }
    return 0;
}

// Two voussoirs of weight 2 from the crown.  H = 10: joint 1 takes the shear
// 2 and the moment 2 * 0.5 = 1, joint 2 the shear 4 and the moment
// 2 * 1.5 + 2 * 0.5 = 4; rho = 2 M / (N t) = 0.2 and 0.8, rates
// N^2 / (t N - 2|M|) / 10 = 1, 1.25, 5.  The springing reaction is the
// thrust with the whole weight, (10, -4), through the point where the line
// crosses the springing joint, 0.4 below its middle.
TEST(LineDetail, SymmetricHalfArchOfThreeJoints) {
    ScratchDir dir("linedetail_sym");
    auto run = listingRun();
    buildSlab(*run, 3, 3, {2, 2}, {2, 2});
    run->report.weakJointParameter = 2;
    printLineDetailSymmetric(*run, 3, 10.0, 0.0);
    const auto lines = finishListing(*run);

    const int header = findLine(lines, kNarrowHeader);
    ASSERT_EQ(header, 3);  // three empty lines first
    EXPECT_EQ(lines[4],
              " -----  -------------   --------------     ------      -----------      ------------    -----         ------");
    EXPECT_EQ(lines[6], "    0       .100D+02       .000D+00       .000D+00       .000D+00       .000D+00       .100D+01       .100D+02");
    EXPECT_EQ(lines[7], "    1       .100D+02      -.200D+01       .100D+01      -.200D+00       .200D+00       .125D+01       .100D+02");
    EXPECT_EQ(lines[8], "    2       .100D+02      -.400D+01       .400D+01      -.400D+00       .800D+00       .500D+01       .100D+02");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[9], " ");
    EXPECT_EQ(lines[10], " GLISSEMENT               2        .400D+00");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], " COMPRESSION              2        .500D+01");
    const int reaction = findLine(lines, " REACTION D'APPUI  ");
    ASSERT_GT(reaction, 12);
    EXPECT_EQ(lines[static_cast<std::size_t>(reaction + 1)],
              "      MODULE          POINT D'APPLICATION          INCLINAISON");
    EXPECT_EQ(lines[static_cast<std::size_t>(reaction + 2)],
              "      .108D+02        .200D+01        .110D+01        .682D+02");
    // Eccentricity ranking: the crown (rho 0) and the springing (rho 0.8) are
    // the only candidates; the crown is marked as a joint without a side.
    EXPECT_GE(findLine(lines, " JOINTS FAIBLES =====>     2 I      0 IE "), 0);
    EXPECT_EQ(findPrefix(lines, " JOINTS EVENTUELLEMENT"), -1);

    const LineDetailResult& r = run->report.line;
    EXPECT_TRUE(r.tabulated);
    EXPECT_EQ(r.largestRateJoint, 2);
    EXPECT_DOUBLE_EQ(r.largestRate, 5.0);
    EXPECT_EQ(r.largestInclinationJoint, 2);
    EXPECT_NEAR(r.reactions[0], std::sqrt(116.0), 1e-12);
    EXPECT_DOUBLE_EQ(r.reactions[1], 2.0);
    EXPECT_NEAR(r.reactions[2], 1.1, 1e-12);
    EXPECT_NEAR(r.reactions[3], std::atan(2.5) * 180 / kPi, 1e-12);
    EXPECT_EQ(r.weak.weakCount, 2);
    EXPECT_EQ(r.weak.firstPossible, 0);
    EXPECT_EQ(r.weak.lastPossible, -10);
}

// Right voussoirs of weight 1, left ones of weight 2, three on each side.
// H = 30, V = -0.75 at the crown (the crown shear that balances the two
// springing moments): right joint n carries T = V - (weight above) and
// M = -x V + (moment of the weights); the left joints mirror it with +x V.
// Both springings get M = 6.75, rho = 0.45; the rate there is
// 30 / (1 - 0.45) / 10 on both sides, and the left one, first in the
// table, keeps the maximum.
TEST(LineDetail, DissymmetricArchOfFourJointsEachSide) {
    ScratchDir dir("linedetail_dis");
    auto run = listingRun();
    buildSlab(*run, 4, 4, {1, 1, 1}, {2, 2, 2});
    run->report.weakJointParameter = 3;
    printLineDetailDissymmetric(*run, 4, 4, 0.0, 30.0, -0.75);
    const auto lines = finishListing(*run);

    const int header = findLine(lines, kNarrowHeader);
    ASSERT_EQ(header, 3);
    const std::vector<std::string> rows = {
        "   -3       .300D+02       .525D+01       .675D+01       .175D+00       .450D+00       .545D+01       .100D+02",
        "   -2       .300D+02       .325D+01       .250D+01       .108D+00       .167D+00       .360D+01       .100D+02",
        "   -1       .300D+02       .125D+01       .250D+00       .417D-01       .167D-01       .305D+01       .100D+02",
        "    0       .300D+02      -.750D+00       .000D+00      -.250D-01       .000D+00       .300D+01       .100D+02",
        "    1       .300D+02      -.175D+01       .125D+01      -.583D-01       .833D-01       .327D+01       .100D+02",
        "    2       .300D+02      -.275D+01       .350D+01      -.917D-01       .233D+00       .391D+01       .100D+02",
        "    3       .300D+02      -.375D+01       .675D+01      -.125D+00       .450D+00       .545D+01       .100D+02",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(lines[6 + i], rows[i]) << "row " << i;
    EXPECT_EQ(lines[14], " GLISSEMENT              -3        .175D+00");
    EXPECT_EQ(lines[16], " COMPRESSION             -3        .545D+01");

    const int left = findLine(lines, " REACTION D'APPUI GAUCHE  ");
    const int right = findLine(lines, " REACTION D'APPUI DROITE  ");
    ASSERT_GT(left, 16);
    ASSERT_GT(right, left);
    EXPECT_EQ(lines[static_cast<std::size_t>(left + 2)], "      .305D+02       -.300D+01        .127D+01       -.801D+02");
    EXPECT_EQ(lines[static_cast<std::size_t>(right + 2)], "      .302D+02        .300D+01        .127D+01        .829D+02");
    // Both springings at rho 0.45, no other positive maximum or negative minimum.
    EXPECT_GE(findLine(lines, " JOINTS FAIBLES=====>   -3 I      3 I  "), 0);

    const LineDetailResult& r = run->report.line;
    EXPECT_EQ(r.largestRateJoint, -3);
    EXPECT_NEAR(r.reactions[0], std::sqrt(900 + 5.25 * 5.25), 1e-12);
    EXPECT_DOUBLE_EQ(r.reactions[1], -3.0);
    EXPECT_NEAR(r.reactions[2], 1.275, 1e-12);
    EXPECT_NEAR(r.reactions[3], std::atan(30 / -5.25) * 180 / kPi, 1e-12);
    EXPECT_NEAR(r.reactions[4], std::sqrt(900 + 3.75 * 3.75), 1e-12);
    EXPECT_DOUBLE_EQ(r.reactions[5], 3.0);
    EXPECT_NEAR(r.reactions[7], std::atan(8.0) * 180 / kPi, 1e-12);
    // Every vertical load reaches a support.
    const double leftVertical = r.reactions[0] * std::cos(r.reactions[3] * kPi / 180);
    const double rightVertical = r.reactions[4] * std::cos(r.reactions[7] * kPi / 180);
    EXPECT_NEAR(leftVertical + rightVertical, 9.0, 1e-9);
}

// H = 8 on the same half-arch puts the pressure centre of the springing
// joint exactly on its intrados edge: M = 4, N = 8, rho = 1, no compressed
// length left.
TEST(LineDetail, PressureCentreOnTheEdgeIsInfinite) {
    {
        ScratchDir dir("linedetail_inf_sym");
        auto run = listingRun();
        buildSlab(*run, 3, 3, {2, 2}, {2, 2});
        run->report.weakJointParameter = 2;
        printLineDetailSymmetric(*run, 3, 8.0, 0.0);
        const auto lines = finishListing(*run);
        EXPECT_EQ(lines[8], "    2       .800D+01      -.400D+01       .400D+01      -.500D+00       .100D+01       INFINI         .100D+02");
        EXPECT_EQ(lines[12], " COMPRESSION              2   INFINI");
        EXPECT_EQ(run->report.line.largestRate, 1e30);
    }
    {
        // Dissymmetric line on the same slab both sides: rho = 1 at both springings.
        ScratchDir dir("linedetail_inf_dis");
        auto run = listingRun();
        buildSlab(*run, 3, 3, {2, 2}, {2, 2});
        run->report.weakJointParameter = 3;
        printLineDetailDissymmetric(*run, 3, 3, 0.0, 8.0, 0.0);
        const auto lines = finishListing(*run);
        EXPECT_EQ(lines[6], "   -2       .800D+01       .400D+01       .400D+01       .500D+00       .100D+01       INFINI         .100D+02");
        EXPECT_EQ(lines[10], "    2       .800D+01      -.400D+01       .400D+01      -.500D+00       .100D+01       INFINI         .100D+02");
        EXPECT_EQ(lines[14], " COMPRESSION             -2   INFINI");
    }
}

TEST(LineDetail, NullThrustHasNoPressureLine) {
    ScratchDir dir("linedetail_null");
    auto run = listingRun();
    buildSlab(*run, 3, 3, {2, 2}, {2, 2});
    run->report.weakJointParameter = 3;
    run->report.line.tabulated = true;  // left from an earlier line
    printLineDetailSymmetric(*run, 3, 0.0, 0.5);
    const auto lines = finishListing(*run);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "    POUSSEE NULLE  ==>  COURBE DE PRESSION NON DEFINIE");
    EXPECT_FALSE(run->report.line.tabulated);
    EXPECT_EQ(run->report.line.weak.weakCount, 0);
}

// The wide table of a run with lower zones: a joint without one keeps seven
// values; the springing joint, with a lower zone of 0.25 (strength 5) and its
// pressure centre in that zone (rho = 0.8 beyond the boundary a = 0.5), is
// rated on the lower zone alone and shows a and the end of the compressed
// zone 2 rho - 1.
TEST(LineDetail, WideTableWithALowerZone) {
    ScratchDir dir("linedetail_wide");
    auto run = listingRun();
    buildSlab(*run, 3, 3, {2, 2}, {2, 2});
    run->header.lowerZonePresent = 1;
    run->geometry.lowerZoneThickness[kRight][2] = 0.25;
    run->geometry.lowerZoneStrength[kRight][2] = 5.0;
    run->report.weakJointParameter = 2;
    printLineDetailSymmetric(*run, 3, 10.0, 0.0);
    const auto lines = finishListing(*run);
    EXPECT_EQ(lines[3], " JOINT   EFF.NORM.   EFF. TANG.    MOMENT     INCLIN.     EXCENTR.   TAUX COMP.  LIM. MACO.   "
                        "LIM. BET.   EX. BET.   CENT. ROT.");
    EXPECT_EQ(lines[4], " -----   ---------   ----------    ------     -------     --------   ----------  ----------   "
                        "---------   --------   ----------");
    EXPECT_EQ(lines[6], "     0    .100D+02    .000D+00    .000D+00    .000D+00    .000D+00    .100D+01    .100D+02");
    EXPECT_EQ(lines[8], "     2    .100D+02   -.400D+01    .400D+01   -.400D+00    .800D+00    .100D+02    .100D+02    "
                        ".500D+01    .500D+00    .600D+00");
    EXPECT_EQ(run->report.line.largestRateJoint, 2);
}

// A dissymmetric line in the wide table: a joint whose lower zone is thinner
// than 1e-10 counts as masonry only and keeps the 7-value row with a 4-digit
// joint field.  With the same loads on both halves and V = 0, joints -2 and 2
// have the same |T / N| and the same rate: the first in table order is kept.
TEST(LineDetail, DissymmetricWideRowsAndTies) {
    ScratchDir dir("linedetail_wide_dis");
    auto run = listingRun();
    buildSlab(*run, 3, 3, {2, 2}, {2, 2});
    run->header.lowerZonePresent = 1;
    run->geometry.lowerZoneThickness[kRight][1] = 1e-11;
    run->geometry.lowerZoneStrength[kRight][1] = 5.0;
    run->report.weakJointParameter = 3;
    printLineDetailDissymmetric(*run, 3, 3, 0.0, 10.0, 0.0);
    const auto lines = finishListing(*run);
    EXPECT_EQ(lines[9], "    1    .100D+02   -.200D+01    .100D+01   -.200D+00    .200D+00    .125D+01    .100D+02");
    EXPECT_EQ(lines[12], " GLISSEMENT              -2        .400D+00");
    EXPECT_EQ(run->report.line.largestInclinationJoint, -2);
    EXPECT_EQ(run->report.line.largestRateJoint, -2);
}

// The two-material balance stops the run with the numbers of archres.
TEST(LineDetail, LowerZoneFaultsStopWithTheirOwnNumbers) {
    ScratchDir dir("linedetail_err");
    {
        auto run = listingRun();
        buildSlab(*run, 3, 3, {2, 2}, {2, 2});
        run->geometry.lowerZoneThickness[kRight][1] = 1.5;  // thicker than the joint
        run->geometry.lowerZoneStrength[kRight][1] = 5.0;
        EXPECT_EQ(errorOf([&] { printLineDetailSymmetric(*run, 3, 10.0, 0.0); }), 301);
        closeTextFile(run->frame.listing);
    }
    {
        // Crown joint with a lower zone of 0.25 twice as strong as the
        // masonry, pressure centre at the lower limit of the two-material
        // range: the balance has no admissible root.
        auto run = listingRun();
        buildSlab(*run, 2, 2, {1}, {1});
        run->geometry.lowerZoneThickness[kRight][0] = 0.25;
        run->geometry.lowerZoneStrength[kRight][0] = 10.0;
        run->geometry.masonryStrength[kRight][0] = 5.0;
        EXPECT_EQ(errorOf([&] { printLineDetailDissymmetric(*run, 2, 2, 0.15, 1.0, 0.0); }), 302);
        closeTextFile(run->frame.listing);
    }
}

// A table longer than a page goes on after a page header and a continuation
// title, with its column header again.
TEST(LineDetail, LongTableBreaksPages) {
    ScratchDir dir("linedetail_pages");
    auto run = listingRun(40);
    std::vector<double> weights(37, 0.01);
    buildSlab(*run, 38, 38, weights, weights);
    run->report.weakJointParameter = 2;
    printLineDetailSymmetric(*run, 38, 100.0, 0.0);
    const auto lines = finishListing(*run);
    // Counter 14 after the header, one per row: it exceeds 37 after the 24th
    // row (joint 23), which is followed by the page header.
    const int row23 = findPrefix(lines, "   23 ");
    ASSERT_GT(row23, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(row23 + 1)].substr(0, 1), "\f");
    EXPECT_EQ(lines[static_cast<std::size_t>(row23 + 6)], " SUITE DE LA LIGNE:");
    EXPECT_EQ(lines[static_cast<std::size_t>(row23 + 7)], " ------------------");
    EXPECT_EQ(lines[static_cast<std::size_t>(row23 + 13)], kNarrowHeader);
    EXPECT_EQ(lines[static_cast<std::size_t>(row23 + 16)].substr(0, 6), "   24 ");
    // Fourteen rows on the new page bring the counter to 28 >= 40 - 13: the
    // maxima start a page of their own.
    const int suite = findLine(lines, "SUITE DE LA LIGNE:VALEURS MAXIMALES , REACTION D'APPUI ET JOINTS FAIBLES");
    ASSERT_GT(suite, row23);
    EXPECT_EQ(lines[static_cast<std::size_t>(suite - 5)].substr(0, 1), "\f");
}

}  // namespace
}  // namespace karvo::restest

namespace karvo::restest {
namespace {

// A line whose eccentricity at every joint is set directly: unit joints at
// the level of the line's crown height, N = H = 2 everywhere and the moment
// of the loads equal to the wanted rho, so that rho = 2 M / (N t) = M.
// `rhos` are in table order (left springing to right springing, or crown to
// springing for a symmetric line); the crown takes rho0.
void detailWithEccentricities(ResRun& run, bool symmetric, int w, const std::vector<double>& rhos) {
    const int perSide = symmetric ? static_cast<int>(rhos.size()) : (static_cast<int>(rhos.size()) + 1) / 2;
    buildSlab(run, perSide, perSide, std::vector<double>(static_cast<std::size_t>(perSide - 1), 0.0),
              std::vector<double>(static_cast<std::size_t>(perSide - 1), 0.0));
    const double rho0 = symmetric ? rhos[0] : rhos[static_cast<std::size_t>(perSide - 1)];
    const CrownData crown = crownData(run.geometry);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    for (int side = 0; side < 2; ++side) {
        for (int n = 1; n < perSide; ++n) {
            run.geometry.jointMid[side][n][1] = Zc;
            double rho = 0.0;
            if (symmetric) {
                rho = side == kRight ? rhos[static_cast<std::size_t>(n)] : 0.0;
            } else {
                rho = side == kRight ? rhos[static_cast<std::size_t>(perSide - 1 + n)]
                                     : rhos[static_cast<std::size_t>(perSide - 1 - n)];
            }
            run.loads.loads[side].jointEfforts[static_cast<std::size_t>(n - 1)] = {0.0, 0.0, rho};
        }
    }
    run.report.weakJointParameter = w;
    if (symmetric) {
        printLineDetailSymmetric(run, perSide, 2.0, rho0);
    } else {
        printLineDetailDissymmetric(run, perSide, perSide, rho0, 2.0, 0.0);
    }
}

TEST(WeakJoints, RankingMarksAndPossiblyWeakJoints) {
    struct Case {
        const char* what;
        bool symmetric;
        int w;
        std::vector<double> rhos;
        const char* weakLine;      // nullptr: no weak-joint line
        const char* possibleLine;  // nullptr: no possibly weak joints
        int nw;
        int first;
        int last;
    } cases[] = {
        {"keys .9 .88 .86 .5, w 3: three weak, the fourth far below", false, 3,
         {0.5, 0.1, 0.9, 0.1, -0.88, 0.2, 0.86}, " JOINTS FAIBLES=====>   -1 I      1 E      3 I  ", nullptr, 3, 4, -10},
        {"keys .9 .88 .86 .86, w 2: two weak, two within 5 %", false, 2,
         {0.86, 0.1, 0.9, 0.1, -0.88, 0.2, 0.86}, " JOINTS FAIBLES=====>   -1 I      1 E  ",
         " JOINTS EVENTUELLEMENT FAIBLES=====>   -3 I      3 I  ", 2, 3, 4},
        {"|rho| = 0.05 on the weakest candidate: no side, one weak joint fewer", false, 3,
         {-0.05, -0.04, -0.03, -0.02, 0.0, 0.01, 0.03}, " JOINTS FAIBLES=====>   -3IE  ", nullptr, 1, 2, -10},
        {"rate ranking, w 4: the local maxima of the rate", false, 4,
         {0.1, 0.5, 0.2, -0.6, 0.3, 0.7, 0.4}, " JOINTS FAIBLES=====>    2 I      0 E     -2 I      3 I  ", nullptr, 4, 5,
         -10},
        {"symmetric rate ranking, w 4: two weak joints", true, 4, {-0.6, 0.3, 0.7, 0.4},
         " JOINTS FAIBLES =====>     2 I      0 E  ", nullptr, 2, 3, -10},
        {"w 0 on a dissymmetric line: no ranking", false, 0, {0.1, 0.5, 0.2, -0.6, 0.3, 0.7, 0.4}, nullptr, nullptr, 0,
         0, -10},
        {"w 1 on a symmetric line: no ranking", true, 1, {-0.6, 0.3, 0.7, 0.4}, nullptr, nullptr, 0, 0, -10},
    };
    for (const Case& c : cases) {
        ScratchDir dir("weakjoints");
        auto run = listingRun();
        detailWithEccentricities(*run, c.symmetric, c.w, c.rhos);
        const auto lines = finishListing(*run);
        const int weak = findPrefix(lines, c.symmetric ? " JOINTS FAIBLES =====>" : " JOINTS FAIBLES=====>");
        if (c.weakLine == nullptr) {
            EXPECT_EQ(weak, -1) << c.what;
        } else {
            ASSERT_GE(weak, 0) << c.what;
            EXPECT_EQ(lines[static_cast<std::size_t>(weak)], c.weakLine) << c.what;
        }
        const int possible = findPrefix(lines, " JOINTS EVENTUELLEMENT");
        if (c.possibleLine == nullptr) {
            EXPECT_EQ(possible, -1) << c.what;
        } else {
            ASSERT_GE(possible, 0) << c.what;
            EXPECT_EQ(lines[static_cast<std::size_t>(possible)], c.possibleLine) << c.what;
        }
        const WeakJointResult& r = run->report.line.weak;
        EXPECT_EQ(r.weakCount, c.nw) << c.what;
        EXPECT_EQ(r.firstPossible, c.first) << c.what;
        EXPECT_EQ(r.lastPossible, c.last) << c.what;
    }
}

}  // namespace
}  // namespace karvo::restest

namespace karvo::restest {
namespace {

// The computed table of the dissymmetric slab above: rows from the left
// springing to the right one, each joint located on its half-arch, and the
// pressure centre where the eccentricity puts it on the vertical joints
// (x = the joint's abscissa, mirrored on the left; y = 1.5 - rho / 2, the
// intrados edge at y = 1).  Its springing points are the reaction points.
TEST(LineTable, JointsInTableOrderWithTheirPressureCentres) {
    ScratchDir dir("linetable");
    auto run = listingRun();
    buildSlab(*run, 4, 4, {1, 1, 1}, {2, 2, 2});
    LineTable& t = run->lineTable;
    computeLineTable(run->geometry, run->loads, false, 4, 4, 0.0, 30.0, -0.75, 3, t);
    ASSERT_TRUE(t.tabulated);
    ASSERT_FALSE(t.stopped);
    ASSERT_EQ(t.rowCount, 7);
    for (int i = 0; i < 7; ++i) {
        const LineJoint& j = t.rows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(j.joint);
        EXPECT_EQ(j.joint, i - 3);
        EXPECT_EQ(j.side, i < 3 ? kLeft : kRight);
        EXPECT_EQ(j.index, std::abs(i - 3));
        EXPECT_DOUBLE_EQ(j.centreX, static_cast<double>(i - 3));
        EXPECT_DOUBLE_EQ(j.centreY, 1.5 - j.forces.rho / 2);
        EXPECT_DOUBLE_EQ(j.inclination, j.forces.T / j.forces.N);
    }
    EXPECT_NEAR(t.rows[0].forces.rho, 0.45, 1e-12);
    EXPECT_EQ(t.reactionCount, 2);
    EXPECT_DOUBLE_EQ(t.reactions[0].abscissa, t.rows[0].centreX);
    EXPECT_DOUBLE_EQ(t.reactions[0].ordinate, t.rows[0].centreY);
    EXPECT_DOUBLE_EQ(t.reactions[1].ordinate, t.rows[6].centreY);
    EXPECT_TRUE(t.ranked);
    EXPECT_EQ(t.weak.weakCount, 2);

    // No thrust on a symmetric line: no table at all.
    computeLineTable(run->geometry, run->loads, true, 4, 0, 0.0, 0.0, 0.0, 2, t);
    EXPECT_FALSE(t.tabulated);
    EXPECT_EQ(t.rowCount, 0);
    EXPECT_EQ(t.reactionCount, 0);
}

// A two-material joint whose lower zone is thicker than the joint stops the
// detail at that joint: the rows before it are computed and printed, the
// faulty one is not, and the error goes on with its number.
TEST(LineTable, AFaultyJointStopsTheDetailAfterTheRowsBeforeIt) {
    ScratchDir dir("linetable_err");
    auto run = listingRun();
    buildSlab(*run, 3, 3, {2, 2}, {2, 2});
    run->geometry.lowerZoneThickness[kRight][2] = 1.5;
    run->geometry.lowerZoneStrength[kRight][2] = 5.0;
    computeLineTable(run->geometry, run->loads, true, 3, 0, 0.0, 10.0, 0.0, 2, run->lineTable);
    EXPECT_TRUE(run->lineTable.stopped);
    EXPECT_EQ(run->lineTable.rowCount, 2);
    EXPECT_EQ(run->lineTable.error.number, 301);

    EXPECT_EQ(errorOf([&] { printLineDetailSymmetric(*run, 3, 10.0, 0.0); }), 301);
    const auto lines = finishListing(*run);
    EXPECT_GE(findPrefix(lines, "    0 "), 0);
    EXPECT_GE(findPrefix(lines, "    1 "), 0);
    EXPECT_EQ(findPrefix(lines, "    2 "), -1);
    EXPECT_EQ(findPrefix(lines, " GLISSEMENT"), -1);
}

}  // namespace
}  // namespace karvo::restest
