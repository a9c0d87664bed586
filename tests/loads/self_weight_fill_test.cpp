// Weight of the masonry and of the fill on the sub-voussoirs.
#include "tests/loads/loadfixtures.h"

namespace karvo {
namespace {

using karvo::testing::catchStop;
using loadtest::makeHalfArch;
using loadtest::Point;
using loadtest::ScratchDir;

TEST(SelfWeight, RectangleOfDensityTwo) {
    const HalfArch h = makeHalfArch({{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, 2, 1);
    ForceTable t{};
    computeSelfWeight(2.0, h, t);
    EXPECT_DOUBLE_EQ(t[0][kVertical], 2.0);
    EXPECT_DOUBLE_EQ(t[0][kMoment], 1.0);  // centroid at abscissa 0.5
    EXPECT_EQ(t[0][kHorizontal], 0.0);
    EXPECT_EQ(t[1][kVertical], 0.0);
}

// The exact quadrilateral: a trapezoid whose extrados slopes, away from the
// origin, checked against its area and centroid computed by hand.
TEST(SelfWeight, TrapezoidAwayFromTheOrigin) {
    // Extrados (2, 3) -> (4, 2), intrados (2, 0) -> (4, 0): area 5,
    // first moment about x = 0: integral of x (3 - (x - 2) / 2) dx over 2..4 = 44/3.
    const HalfArch h = makeHalfArch({{2, 3}, {4, 2}}, {{2, 0}, {4, 0}}, 2, 1);
    ForceTable t{};
    computeSelfWeight(1.5, h, t);
    EXPECT_NEAR(t[0][kVertical], 1.5 * 5.0, 1e-13);
    EXPECT_NEAR(t[0][kMoment], 1.5 * 44.0 / 3.0, 1e-13);
}

TEST(SelfWeight, NegativeWeightStopsWith122) {
    const HalfArch h = makeHalfArch({{0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {2, 0}}, 3, 1);
    ForceTable t{};
    const auto stop = catchStop([&] { computeSelfWeight(-1.0, h, t); });
    EXPECT_EQ(stop.number, 122);
    EXPECT_EQ(stop.text, " POIDS PROPRE NEGATIF AU VOUSSOIR   1\r\n VALEUR -.100D+01\r\n");
}

// Extrados E1 (0, 1), E2 (2, 1), E3 (4, 2); the intrados plays no part in the fill.
HalfArch slopedExtrados() {
    return makeHalfArch({{0, 1}, {2, 1}, {4, 2}}, {{0, 0}, {2, 0}, {4, 0}}, 3, 1);
}

LoadSet oneZone(const FillZone& zone) {
    LoadSet set;
    set.fillCount = 1;
    set.fillZones[0] = zone;
    return set;
}

TEST(Fill, ZoneInsideOneExtradosSegment) {
    // Fill from 2.5 to 3.5 up to level 5 on the segment (2, 1) - (4, 2):
    // heights 3.75 and 3.25, density 2, thrust coefficient 0.5.
    const HalfArch h = slopedExtrados();
    ForceTable t{};
    computeFill(h, oneZone({2.5, 3.5, 5.0, 2.0, 0.5}), t);
    EXPECT_EQ(t[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(t[1][kVertical], 7.0);      // 2 x mean height 3.5 x width 1
    EXPECT_DOUBLE_EQ(t[1][kHorizontal], -1.75);  // 0.5 x 2 x 3.5 x projected height 0.5, towards the crown
    // Weight about the origin: integral of 2 h(x) x dx = 20.91666...; earth
    // pressure about the origin: -0.5 x 2 x integral of h(y) y dy over 1.25..1.75.
    const double weightMoment = 2.0 * (9.375 + 1.25 - 1.0 / 6.0);
    const double thrustMoment = -0.5 * 2.0 * (3.75 * 1.25 * 0.5 + (3.75 - 1.25) * 0.125 - 0.125 / 3.0);
    EXPECT_NEAR(t[1][kMoment], weightMoment + thrustMoment, 1e-12);
    EXPECT_EQ(t[2][kVertical], 0.0);
}

TEST(Fill, ZoneCutAtCrownAndSpringing) {
    const HalfArch h = slopedExtrados();
    ForceTable t{};
    computeFill(h, oneZone({-1.0, 10.0, 5.0, 2.0, 0.0}), t);
    // Segment 1 from the crown (heights 4, 4), segment 2 to the springing (4, 3).
    EXPECT_DOUBLE_EQ(t[0][kVertical], 16.0);
    EXPECT_DOUBLE_EQ(t[0][kMoment], 16.0);
    EXPECT_DOUBLE_EQ(t[1][kVertical], 14.0);
    // Thrust coefficient 0: only vertical forces.
    EXPECT_EQ(t[0][kHorizontal], 0.0);
    EXPECT_EQ(t[1][kHorizontal], 0.0);
    // Moment of segment 2: integral of 2 (4 - (x - 2) / 2) x dx over 2..4 = 2 x 62/3.
    EXPECT_NEAR(t[1][kMoment], 2.0 * 62.0 / 3.0, 1e-12);
}

TEST(Fill, SurfaceAtExtradosLevelPassesBelowStopsWith128) {
    const HalfArch h = slopedExtrados();
    ForceTable t{};
    // Level 2 touches the extrados at the springing: height 0 there.
    computeFill(h, oneZone({0.0, 4.0, 2.0, 1.0, 0.3}), t);
    EXPECT_DOUBLE_EQ(t[1][kVertical], 1.0);

    ForceTable u{};
    const auto stop = catchStop([&] { computeFill(h, oneZone({0.0, 4.0, 1.999, 1.0, 0.3}), u); });
    EXPECT_EQ(stop.number, 128);
    EXPECT_EQ(stop.text, "");
}

// A zone that starts on a vertical extrados segment rests on its upper end.
TEST(Fill, StartOnVerticalExtradosSegmentTakesItsUpperEnd) {
    const HalfArch h = makeHalfArch({{0, 1}, {0, 2}, {2, 2}}, {{0, 0}, {0, 0.5}, {2, 0.5}}, 3, 1);
    ForceTable t{};
    computeFill(h, oneZone({0.0, 2.0, 3.0, 2.0, 0.5}), t);
    EXPECT_EQ(t[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(t[1][kVertical], 4.0);
    EXPECT_DOUBLE_EQ(t[1][kMoment], 4.0);
    EXPECT_EQ(t[1][kHorizontal], 0.0);
}

TEST(Fill, ZonesAddUpOnASharedSegment) {
    const HalfArch h = slopedExtrados();
    LoadSet set;
    set.fillCount = 2;
    set.fillZones[0] = {0.0, 1.0, 3.0, 1.0, 0.0};
    set.fillZones[1] = {1.0, 2.0, 3.0, 1.0, 0.0};
    ForceTable t{};
    computeFill(h, set, t);
    EXPECT_DOUBLE_EQ(t[0][kVertical], 4.0);
    EXPECT_DOUBLE_EQ(t[0][kMoment], 4.0);
}

}  // namespace
}  // namespace karvo
