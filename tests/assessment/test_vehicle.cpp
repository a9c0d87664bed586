// Vehicles: their axles as written, the positions across the arch and the loads of each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "assessment/vehicle.h"
#include "frame/errors.h"

namespace karvo {
namespace {

TEST(Vehicle, ReadsAxlesAndNamesTheFaultyItem) {
    Vehicle one = parseVehicle("250");
    ASSERT_EQ(one.axleCount, 1);
    EXPECT_EQ(one.axles[0].load, 250.0);
    EXPECT_EQ(one.length, 0.0);

    // A blank after a comma and an exponent are both accepted. The length is the offset of the
    // last axle, here 2.5.
    Vehicle tandem = parseVehicle("100@0, 120@1.3,80@2.5e0");
    ASSERT_EQ(tandem.axleCount, 3);
    EXPECT_EQ(tandem.axles[1].load, 120.0);
    EXPECT_EQ(tandem.axles[1].offset, 1.3);
    EXPECT_EQ(tandem.length, 2.5);

    struct Bad {
        const char* axles;
        const char* said;
    };
    // Items are numbered from 1, and an empty one between two commas counts, so the third axle of
    // "100@0,,100@2" is not what gets blamed. A semicolon does not separate items, which makes the
    // whole of "100@0;100@1" item 1. 1e999 is refused because it overflows a double.
    for (const Bad& bad : {Bad{"", "empty"}, Bad{"abc", "item 1 'abc'"}, Bad{"100@0,x@1", "item 2 'x@1'"},
                           Bad{"100@0,100@", "item 2 '100@'"}, Bad{"100@0,,100@2", "item 2 ''"},
                           Bad{"100@0,100", "item 2 '100'"}, Bad{"-5", "greater than 0"},
                           Bad{"0", "greater than 0"}, Bad{"100@0,100@-1", "0 or more"},
                           Bad{"100@1", "its offset must be 0"}, Bad{"nan", "item 1"}, Bad{"inf@0", "item 1"},
                           Bad{"100@0,100@1e999", "item 2"}, Bad{"100@0;100@1", "item 1"}}) {
        try {
            parseVehicle(bad.axles);
            // Reached only when parseVehicle returned normally; ADD_FAILURE records the failure
            // without throwing, so the loop goes on to the next text.
            ADD_FAILURE() << "accepted: " << bad.axles;
        } catch (const InputError& e) {
            EXPECT_NE(e.message.find("--vehicle"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find(bad.said), std::string::npos) << bad.axles << ": " << e.message;
        }
    }
    std::string many = "1";
    for (int k = 1; k <= kMaxAxles; ++k) many += ",1@" + std::to_string(k);
    EXPECT_THROW(parseVehicle(many), InputError);
}

// A flat-topped half-arch: extrados from (0, 10) to (span, 10 - drop).
void straightHalf(HalfArch& h, double span, double drop) {
    // Eleven points at equal spacing on a straight line, so the extrados level can be worked out
    // by hand: at x it is 10 - drop * x / span. A span of 10 and a drop of 2 give 9 at x = 5.
    // Abscissas are positive away from the crown in both halves.
    h.subPointCount = 11;
    for (int s = 0; s < 11; ++s) {
        h.subPoints[static_cast<std::size_t>(s)] = {span * s / 10, 10 - drop * s / 10, 0, 0};
    }
}

// An arch with known levels and a base case whose permanent part must survive in the position
// cases while its point load must not.
struct Fixture {
    std::unique_ptr<ArchData> arch = std::make_unique<ArchData>();
    LoadCase base;
    Fixture(double rightSpan, double leftSpan) {
        straightHalf(arch->halfArch[kRight], rightSpan, 2);
        straightHalf(arch->halfArch[kLeft], leftSpan, 2);
        base.coefSelfWeight = 1.5;
        base.coefFill = 1.2;
        // An odd value on purpose for the checks: the position cases must come out with 1 here, so
        // a coefficient carried over from the base would be noticed.
        base.coefConcentrated = 7;
        base.loads[kRight].concentratedCount = 1;  // dropped for the vehicle
        base.loads[kRight].concentratedForces[0] = {999, 1, 20, 0};
        for (LoadSet& set : base.loads) {
            set.fillCount = 1;
            // The 11 is the level of the fill surface, one unit above the crown of the extrados;
            // roadwayOf returns it as the level of the road.
            set.fillZones[0] = {0, 10, 11, 18, 0.3};
        }
    }
};

TEST(Vehicle, PositionsRunFromTheLeftEndUntilTheLastAxleHasLeft) {
    Fixture f(10, 8);
    const Roadway road = roadwayOf(*f.arch, f.base);
    // The left half has its own positive abscissas; along the road they count as negative, so a
    // left span of 8 ends at -8.
    EXPECT_EQ(road.leftEnd, -8.0);
    EXPECT_EQ(road.rightEnd, 10.0);
    EXPECT_EQ(road.level, 11.0);  // the fill surface
    const Vehicle v = parseVehicle("100@0,100@2");
    const double step = 0.5;
    const int n = positionCount(road, v, step);
    EXPECT_EQ(n, 41);  // (10 + 2 + 8) / 0.5 + 1
    // The position is that of the first axle. The last one is -8 + 40 * 0.5 = 12, which puts the
    // second axle, 2 behind, at the right end, 10.
    EXPECT_DOUBLE_EQ(positionAbscissa(road, n - 1, step) - v.length, road.rightEnd);

    // A spacing wider than the arch: never both axles on it.
    const Vehicle wide = parseVehicle("100@0,100@18.5");
    for (int i = 0; i < positionCount(road, wide, step); ++i) {
        LoadCase c;
        const PositionLoads p = positionLoadCase(*f.arch, f.base, wide, road, positionAbscissa(road, i, step), 0,
                                                 false, c);
        // Both axles on the arch would need the first at 10 or less and the second, 18.5 behind,
        // at -8 or more, that is the first at 10.5 or more.
        EXPECT_LE(p.axlesOnArch, 1) << i;
    }
}

TEST(Vehicle, PositionCasesKeepThePermanentLoadsAndPlaceTheAxles) {
    Fixture f(10, 10);
    const Roadway road = roadwayOf(*f.arch, f.base);
    const Vehicle v = parseVehicle("100@0,60@3");
    LoadCase c;
    // First axle at +1 (right half), second at -2 (left half, own abscissa 2).
    PositionLoads p = positionLoadCase(*f.arch, f.base, v, road, 1.0, 0, false, c);
    ASSERT_EQ(p.axlesOnArch, 2);
    EXPECT_EQ(c.loadSymmetric, 2);
    EXPECT_EQ(c.coefSelfWeight, 1.5);
    EXPECT_EQ(c.coefFill, 1.2);
    // The axles act at their written loads: the base's factor of 7 belonged to the point loads
    // that were dropped.
    EXPECT_EQ(c.coefConcentrated, 1.0);
    EXPECT_EQ(c.loads[kRight].fillCount, 1);
    // Would be 2 if the base's force of 999 had been kept beside the axle.
    ASSERT_EQ(c.loads[kRight].concentratedCount, 1);
    EXPECT_EQ(c.loads[kRight].concentratedForces[0].magnitude, 100.0);
    EXPECT_EQ(c.loads[kRight].concentratedForces[0].abscissa, 1.0);
    EXPECT_EQ(c.loads[kRight].concentratedForces[0].ordinate, 11.0);
    ASSERT_EQ(c.loads[kLeft].concentratedCount, 1);
    EXPECT_EQ(c.loads[kLeft].concentratedForces[0].magnitude, 60.0);
    EXPECT_EQ(c.loads[kLeft].concentratedForces[0].abscissa, 2.0);

    // At the crown exactly: the right half.
    p = positionLoadCase(*f.arch, f.base, parseVehicle("100"), road, 0.0, 0, false, c);
    // Abscissa 0 belongs to both halves, so the axle must be put in one only or its load would
    // count twice. `c` still held the two axles of the previous position, so the counts are also
    // seen to be reset.
    EXPECT_EQ(c.loads[kRight].concentratedCount, 1);
    EXPECT_EQ(c.loads[kLeft].concentratedCount, 0);
}

TEST(Vehicle, DispersalSpreadsTheAxleThroughTheFillWithoutAddingLoad) {
    Fixture f(10, 10);
    const Roadway road = roadwayOf(*f.arch, f.base);
    LoadCase c;
    // At own abscissa 5 the extrados is at 9: one unit of fill under the road.
    positionLoadCase(*f.arch, f.base, parseVehicle("100"), road, 5.0, 30, true, c);
    ASSERT_EQ(c.loads[kRight].distributedCount, 1);
    EXPECT_EQ(c.loads[kRight].concentratedCount, 0);
    const DistributedForce& d = c.loads[kRight].distributedForces[0];
    // The axle spreads by depth * tan(angle) to each side: 2 * 2 * 0.577 = 2.309 wide, which makes
    // the intensity about 43.3 for a load of 100.
    const double width = 2 * 2 * std::tan(30 * kPi / 180);  // depth 11 - 9 = 2
    EXPECT_NEAR(d.endAbscissa - d.startAbscissa, width, 1e-12);
    EXPECT_NEAR(d.startIntensity * (d.endAbscissa - d.startAbscissa), 100.0, 1e-12);

    // Across the crown: split in two strips of the same intensity, whose
    // lengths add up to the spread.
    positionLoadCase(*f.arch, f.base, parseVehicle("100"), road, 0.3, 45, true, c);
    // At 0.3 the extrados is at 9.94, so the depth is 1.06, and at 45 degrees the spread is 1.06
    // to each side: from -0.76 to 1.36, cut at the crown into 0.76 on the left and 1.36 on the
    // right.
    ASSERT_EQ(c.loads[kRight].distributedCount, 1);
    ASSERT_EQ(c.loads[kLeft].distributedCount, 1);
    const DistributedForce& r = c.loads[kRight].distributedForces[0];
    const DistributedForce& l = c.loads[kLeft].distributedForces[0];
    // Each strip is written in the abscissas of its own half, which begin at 0 at the crown.
    EXPECT_EQ(r.startAbscissa, 0.0);
    EXPECT_EQ(l.startAbscissa, 0.0);
    const double total = r.startIntensity * (r.endAbscissa - r.startAbscissa) +
                         l.startIntensity * (l.endAbscissa - l.startAbscissa);
    EXPECT_NEAR(total, 100.0, 1e-9);
    EXPECT_GT(r.endAbscissa - r.startAbscissa, l.endAbscissa - l.startAbscissa);

    // Near the end of the arch: cut there, so less load reaches the arch.
    positionLoadCase(*f.arch, f.base, parseVehicle("100"), road, 9.9, 60, true, c);
    ASSERT_EQ(c.loads[kRight].distributedCount, 1);
    const DistributedForce& e = c.loads[kRight].distributedForces[0];
    // The extrados at 9.9 is at 8.02, so the depth is 2.98 and the spread at 60 degrees is 5.16 to
    // each side. Only the part from 4.74 to 10 is kept, and its intensity is not raised to make up
    // for the cut: about 51 of the 100 remains.
    EXPECT_EQ(e.endAbscissa, 10.0);
    EXPECT_LT(e.startIntensity * (e.endAbscissa - e.startAbscissa), 100.0);

    // No fill under the axle: a point load.
    f.base.loads[kRight].fillCount = 0;
    positionLoadCase(*f.arch, f.base, parseVehicle("100"), road, 5.0, 30, true, c);
    // Dispersal is still asked for and `road` still has its level of 11; taking the fill from the
    // loaded half is what turns the strip into a point load.
    EXPECT_EQ(c.loads[kRight].distributedCount, 0);
    EXPECT_EQ(c.loads[kRight].concentratedCount, 1);
}

}  // namespace
}  // namespace karvo
