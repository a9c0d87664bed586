// Concentrated, distributed and exceptional forces carried onto the extrados.
#include "tests/loads/loadfixtures.h"

namespace karvo {
namespace {

using karvo::testing::catchStop;
using loadtest::makeHalfArch;
using loadtest::makeSlab;
using loadtest::ScratchDir;

// Flat extrados at level 5: E1..E5 at abscissas 0, 1, 2, 3, 4.
HalfArch flat() { return makeSlab({0, 1, 2, 3, 4}, 5.0, 5, 1); }

// The same with the last segment falling to (4, 4), as at a springing.
HalfArch fallingAtSpringing() {
    return makeHalfArch({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 4}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 5, 1);
}

// First extrados segment vertical, from (0, 6) down to (0, 5), then flat.
HalfArch verticalAtCrown() {
    return makeHalfArch({{0, 6}, {0, 5}, {1, 5}, {2, 5}}, {{0, 0}, {0, 0.5}, {1, 0.5}, {2, 0.5}}, 4, 1);
}

LoadSet concentrated(std::initializer_list<ConcentratedForce> forces) {
    LoadSet set;
    for (const ConcentratedForce& f : forces) set.concentratedForces[set.concentratedCount++] = f;
    return set;
}

TEST(Concentrated, VerticalForceOfTenAtTwoAndAHalf) {
    const HalfArch h = flat();
    ForceTable t{};
    computeConcentrated(h, concentrated({{10.0, 2.5, 8.0, 0.0}}), t);
    // Segment (2, 5) - (3, 5) is sub-voussoir 3.
    EXPECT_EQ(t[2][kVertical], 10.0);
    EXPECT_EQ(t[2][kHorizontal], 0.0);
    EXPECT_EQ(t[2][kMoment], 25.0);
    for (int s : {0, 1, 3}) EXPECT_EQ(t[s][kVertical], 0.0) << s;
}

TEST(Concentrated, ThroughAnExtradosPointGoesToTheSegmentBefore) {
    const HalfArch h = flat();
    ForceTable t{};
    // Through E3 = (2, 5): segment 2; through E1, the crown: segment 1.
    computeConcentrated(h, concentrated({{4.0, 2.0, 7.0, 0.0}, {3.0, 0.0, 7.0, 0.0}}), t);
    EXPECT_EQ(t[1][kVertical], 4.0);
    EXPECT_EQ(t[1][kMoment], 8.0);
    EXPECT_EQ(t[0][kVertical], 3.0);
    EXPECT_EQ(t[0][kMoment], 0.0);
    EXPECT_EQ(t[2][kVertical], 0.0);
}

TEST(Concentrated, InclinedForcesLeanAwayFromTheCrown) {
    // Extrados with a vertical pier face from (1, 5) down to (1, 0).
    const HalfArch pier = makeHalfArch({{0, 5}, {1, 5}, {1, 0}}, {{0, 4}, {0.5, 4}, {0.5, 0}}, 3, 1);
    ForceTable t{};
    // At 90 degrees the force is horizontal, away from the crown, along y = 2.
    computeConcentrated(pier, concentrated({{10.0, 0.5, 2.0, 90.0}}), t);
    EXPECT_NEAR(t[1][kHorizontal], 10.0, 1e-12);
    EXPECT_NEAR(t[1][kVertical], 0.0, 1e-6);
    EXPECT_NEAR(t[1][kMoment], 20.0, 1e-5);

    // At 30 degrees through (0, 7) onto the flat extrados at level 5: it
    // meets it at x = 2 tan 30.
    const HalfArch h = flat();
    ForceTable u{};
    computeConcentrated(h, concentrated({{2.0, 0.0, 7.0, 30.0}}), u);
    const double xi = 2.0 * std::tan(30.0 * kPi / 180.0);
    EXPECT_NEAR(u[1][kHorizontal], 1.0, 1e-7);
    EXPECT_NEAR(u[1][kVertical], std::sqrt(3.0), 1e-7);
    EXPECT_NEAR(u[1][kMoment], std::sqrt(3.0) * xi + 1.0 * 5.0, 1e-6);  // pi is the single-precision value
}

struct ErrorCase {
    const char* name;
    int error;
    const char* lines;
};

void expectStop(int error, const std::string& lines, const std::function<void()>& run) {
    const auto stop = catchStop(run);
    EXPECT_EQ(stop.number, error);
    EXPECT_EQ(stop.text, lines);
}

TEST(Concentrated, Errors123And124) {
    {
        ForceTable t{};
        const HalfArch h = flat();
        // The second force lies beyond the springing.
        expectStop(123, " CHARGE CONCENTREE NUMERO    2 MAL DEFINIE\r\n", [&] {
            computeConcentrated(h, concentrated({{1.0, 1.0, 9.0, 0.0}, {1.0, 4.5, 9.0, 0.0}}), t);
        });
    }
    {
        ForceTable t{};
        const HalfArch h = verticalAtCrown();
        expectStop(124,
                   " CHARGE CONCENTREE NUMERO    1\r\n SEGMENT DE L'EXTRADOS ET FORCE DE DIRECTIONS IDENTIQUES\r\n",
                   [&] { computeConcentrated(h, concentrated({{1.0, 0.0, 9.0, 0.0}}), t); });
    }
}

std::array<DistributedForce, kMaxLoads> distributed(std::initializer_list<DistributedForce> forces) {
    std::array<DistributedForce, kMaxLoads> list{};
    int i = 0;
    for (const DistributedForce& f : forces) list[i++] = f;
    return list;
}

TEST(Distributed, UniformLoadSplitByAbscissaRanges) {
    const HalfArch h = flat();
    ForceTable t{};
    computeDistributed(h, distributed({{3.0, 3.0, 0.5, 8.0, 3.5, 8.0, 0.0}}), 1, t);
    const double expected[4] = {1.5, 3.0, 3.0, 1.5};      // 3 x the part of 0.5 .. 3.5 over each segment
    const double centre[4] = {0.75, 1.5, 2.5, 3.25};
    double total = 0.0;
    for (int s = 0; s < 4; ++s) {
        EXPECT_NEAR(t[s][kVertical], expected[s], 1e-12) << s;
        EXPECT_NEAR(t[s][kMoment], expected[s] * centre[s], 1e-12) << s;
        EXPECT_EQ(t[s][kHorizontal], 0.0);
        total += t[s][kVertical];
    }
    EXPECT_NEAR(total, 3.0 * (3.5 - 0.5), 1e-12);
}

TEST(Distributed, TrapezoidalLoadFollowsItsDefinitionSegment) {
    const HalfArch h = flat();
    ForceTable t{};
    // From 2 at x = 0 to 6 at x = 4, defined on a sloping segment above.
    computeDistributed(h, distributed({{2.0, 6.0, 0.0, 9.0, 4.0, 11.0, 0.0}}), 1, t);
    for (int s = 0; s < 4; ++s) {
        const double qa = 2.0 + s, qb = 3.0 + s;
        EXPECT_NEAR(t[s][kVertical], (qa + qb) / 2.0, 1e-12) << s;
        // Centroid of the trapezoid over [s, s + 1].
        EXPECT_NEAR(t[s][kMoment], (qa + qb) / 2.0 * (s + (qa + 2.0 * qb) / (3.0 * (qa + qb))), 1e-12) << s;
    }
}

TEST(Distributed, CutAtTheSpringingAndLoadsThatAddNothing) {
    {
        const HalfArch h = fallingAtSpringing();
        ForceTable t{};
        // From 3 out to 10: the end is cut at the springing point (4, 4).
        computeDistributed(h, distributed({{2.0, 2.0, 3.0, 9.0, 10.0, 9.0, 0.0}}), 1, t);
        EXPECT_NEAR(t[3][kVertical], 2.0, 1e-12);
        EXPECT_NEAR(t[3][kMoment], 2.0 * 3.5, 1e-12);
        EXPECT_EQ(t[2][kVertical], 0.0);
    }
    {
        const HalfArch h = flat();
        ForceTable t{};
        // The end point's line meets the extrados before the start point's.
        computeDistributed(h, distributed({{2.0, 2.0, 3.0, 9.0, 1.0, 9.0, 0.0}}), 1, t);
        EXPECT_EQ(t, ForceTable{});
    }
}

TEST(Distributed, Errors125To127) {
    const ErrorCase cases[] = {
        {"start beyond the springing", 125, " CHARGE REPARTIE NUMERO    2  MAL DEFINIE\r\n"},
        {"vertical definition segment", 126,
         " CHARGE REPARTIE NUMERO    1\r\n SEGMENT DE DEFINITION ET FORCE DE DIRECTIONS IDENTIQUES\r\n"},
        {"along a vertical extrados segment", 127,
         " CHARGE REPARTIE NUMERO    1\r\n SEGMENT DE L'EXTRADOS ET FORCE DE DIRECTIONS IDENTIQUES\r\n"},
    };
    const std::array<DistributedForce, kMaxLoads> lists[] = {
        distributed({{1.0, 1.0, 0.5, 9.0, 1.5, 9.0, 0.0}, {1.0, 1.0, 4.5, 9.0, 6.0, 9.0, 0.0}}),
        distributed({{1.0, 1.0, 1.0, 6.0, 1.0, 8.0, 0.0}}),
        distributed({{1.0, 1.0, 0.0, 8.0, 1.0, 8.0, 0.0}}),
    };
    const int counts[] = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        ForceTable t{};
        const HalfArch h = i == 2 ? verticalAtCrown() : flat();
        expectStop(cases[i].error, cases[i].lines,
                   [&] { computeDistributed(h, lists[i], counts[i], t); });
    }
}

// Exceptional forces go through the same computation into their own table.
TEST(Distributed, ExceptionalForcesFillTheirOwnTable) {
    const HalfArch h = flat();
    LoadSet set;
    set.exceptionalCount = 1;
    set.exceptionalForces[0] = {1.0, 1.0, 0.0, 8.0, 2.0, 8.0, 0.0};
    set.distributedCount = 1;
    set.distributedForces[0] = {5.0, 5.0, 2.0, 8.0, 3.0, 8.0, 0.0};
    auto sub = std::make_unique<SubVoussoirLoads>();
    applyLoadSet(h, set, *sub);
    EXPECT_NEAR(sub->exceptional[0][kVertical] + sub->exceptional[1][kVertical], 2.0, 1e-12);
    EXPECT_EQ(sub->exceptional[2][kVertical], 0.0);
    EXPECT_NEAR(sub->distributed[2][kVertical], 5.0, 1e-12);
    EXPECT_EQ(sub->distributed[0][kVertical], 0.0);
    EXPECT_EQ(sub->concentrated, ForceTable{});
}

}  // namespace
}  // namespace karvo
