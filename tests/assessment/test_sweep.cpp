// The moving-load sweep on circular arches whose weakest places are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "assessment/sweep.h"
#include "driver/sweep.h"
#include "frame/errors.h"

namespace karvo {
namespace {

// A symmetric circular arch of mean radius R = 1 and ring thickness t, radial
// joints, `voussoirs` per half, opening from the crown to `opening` degrees,
// masonry density 20, strength 1e5 (crushing far away), and one load case of
// self weight only.
std::string circularArch(double t, double opening, int voussoirs) {
    // The two radii lie half a thickness either side of the mean radius 1: t = 0.15 gives 0.925
    // and 1.075. The %.17g format carries a double through text without loss, so the arch read is
    // exactly the arch asked for. The text must stay under 1024 characters, or snprintf cuts it
    // short.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "CIRCULAR ARCH\nMOVING LOAD TEST\n  1010101\n1.\n1 1 1 1 1\n1\n%d 0\n0.\n0.\n%.17g\n0.\n%.17g\n"
                  "1\n0.\n0.\n%.17g\n0.\n%.17g\n1 1 0\n100000. 1 200 0. 0.\n1\n20.\nSELF WEIGHT\n1.\n1.\n0.\n0.\n0.\n1\n"
                  "0 0 0 0\n",
                  voussoirs, 1 - t / 2, opening, 1 + t / 2, opening);
    return text;
}

// Keeps the problem and the settings beside the results, because sweepLoadCase needs all three to
// rebuild the load case of a position.
struct Swept {
    std::unique_ptr<ArchProblem> problem = std::make_unique<ArchProblem>();
    std::unique_ptr<Sweep> sweep = std::make_unique<Sweep>();
    SweepSettings settings;
};

// Takes the path of a real run: data text to problem, vehicle text to axles, then the sweep on
// `jobs` threads.
std::unique_ptr<Swept> swept(const std::string& data, const char* vehicle, int jobs = 4) {
    auto s = std::make_unique<Swept>();
    readArchProblemText(data, "arch.dat", *s->problem);
    s->settings.vehicle = parseVehicle(vehicle);
    runSweep(*s->problem, s->settings, jobs, *s->sweep);
    return s;
}

// Distance of the critical position from the nearer springing, in spans.
double fromSpringing(const Sweep& sweep) {
    // Needs criticalCollapse to be 0 or more; a negative index would turn into a huge one in the
    // cast. The caller asserts this first.
    const double x = sweep.points[static_cast<std::size_t>(sweep.criticalCollapse)].position;
    const double span = sweep.road.rightEnd - sweep.road.leftEnd;
    // Runs from 0 at an end of the road to 0.5 at mid-span, and is the same for mirrored
    // positions: with ends at -1 and 1, a load at -0.5 or at 0.5 gives 0.25.
    return std::min(x - sweep.road.leftEnd, sweep.road.rightEnd - x) / span;
}

TEST(Sweep, ASingleAxleOnASymmetricArchGivesASymmetricCurve) {
    auto s = swept(circularArch(0.15, 90, 30), "0.05");
    const Sweep& w = *s->sweep;
    const std::size_t n = w.points.size();
    // No step is given, so this also pins the default: 51 positions are 50 equal steps for a
    // single axle.
    ASSERT_EQ(n, 51u);
    int compared = 0;
    // Pairs position i with its mirror, 0 with 50 up to 24 with 26. Position 25 is its own mirror
    // and is left out.
    for (std::size_t i = 0; i < n / 2; ++i) {
        const CaseCapacity& a = w.points[i].capacity;
        const CaseCapacity& b = w.points[n - 1 - i].capacity;
        EXPECT_NEAR(w.points[i].position, -w.points[n - 1 - i].position, 1e-12);
        // The status must agree before the factors are compared, as lambdaT is only compared where
        // a mechanism was found on both sides.
        ASSERT_EQ(a.collapse.status, b.collapse.status) << i;
        if (a.collapse.status != CollapseStatus::found) continue;
        EXPECT_NEAR(a.collapse.lambdaT, b.collapse.lambdaT, 1e-9 * b.collapse.lambdaT) << i;
        ++compared;
    }
    // Guards against a pass in which nearly all of the 25 pairs were skipped by the `continue`
    // above.
    EXPECT_GT(compared, 15);
}

TEST(Sweep, CriticalPositionsOfAPointLoadAreWherePublishedAndMatchCasesWrittenByHand) {
    // `nearest` and `farthest` bound the result of fromSpringing, so they are fractions of the
    // span between 0 and 0.5.
    struct Row {
        const char* arch;
        double t, opening, nearest, farthest;
    };
    // A shallow segmental arch fails first under a load near the quarter
    // span; a bare semicircle under a load near the crown.
    for (const Row& row : {Row{"segmental", 0.08, 45, 0.2, 0.3}, Row{"semicircle", 0.15, 90, 0.4, 0.5}}) {
        const std::string data = circularArch(row.t, row.opening, 30);
        auto s = swept(data, "0.05");
        const Sweep& w = *s->sweep;
        // Must stop the test here: fromSpringing and the lookups below index the points with this
        // value.
        ASSERT_GE(w.criticalCollapse, 0) << row.arch;
        const double d = fromSpringing(w);
        EXPECT_GE(d, row.nearest) << row.arch;
        EXPECT_LE(d, row.farthest) << row.arch;
        EXPECT_EQ(w.failed, 0);

        // The critical position written as a load case of its own, read back
        // from its text and computed as `karvo capacity` computes it.
        auto loadCase = std::make_unique<LoadCase>();
        sweepLoadCase(*s->problem, s->settings, w, w.criticalCollapse, *loadCase);
        const std::string byHand = dataFileWithCase(data, *s->problem, *loadCase);
        auto problem = std::make_unique<ArchProblem>();
        readArchProblemText(byHand, "critical.dat", *problem);
        ASSERT_EQ(problem->loadCases.size(), 1u);
        auto model = std::make_unique<ArchModel>();
        // Built once and used for the other positions too: their texts come from the same `data`
        // and differ only in the load case, so the geometry stays the same.
        buildArchModel(problem->geometry, *model);
        auto work = std::make_unique<CapacityWork>();
        const CaseCapacity c = capacityOfCase(*problem, *model, 0, *work);
        const double expected = w.points[static_cast<std::size_t>(w.criticalCollapse)].capacity.collapse.lambdaT;
        EXPECT_NEAR(c.collapse.lambdaT, expected, 1e-9 * expected) << row.arch;
        // Other positions written by hand give the sweep's figures too.
        for (std::size_t i = 0; i < w.points.size(); i += 10) {
            sweepLoadCase(*s->problem, s->settings, w, static_cast<int>(i), *loadCase);
            // Reads over the same `problem`, whose single case is now the one of position i; hence
            // case index 0 in the next call.
            readArchProblemText(dataFileWithCase(data, *s->problem, *loadCase), "position.dat", *problem);
            const CaseCapacity h = capacityOfCase(*problem, *model, 0, *work);
            const CaseCapacity& p = w.points[i].capacity;
            ASSERT_EQ(h.collapse.status, p.collapse.status) << i;
            EXPECT_NEAR(h.collapse.lambdaT, p.collapse.lambdaT, 1e-9 * p.collapse.lambdaT) << i;
            // Exact equality, where lambdaT is allowed 1e-9: the case must come through its text
            // form without losing a bit that matters to FM.
            EXPECT_EQ(h.fm, p.fm) << i;
        }
        // And no other position is weaker.
        for (const SweepPosition& p : w.points) {
            // Positions without a collapse factor have no lambdaT to compare and are passed over.
            if (hasCollapseFactor(p.capacity)) {
                EXPECT_GE(p.capacity.collapse.lambdaT, expected);
            }
        }
        std::printf("%s: critical at %.4f of the span from a springing, lambdaT %.6f\n", row.arch, d, expected);
    }
}

TEST(Sweep, ResultsDoNotDependOnTheThreads) {
    const std::string data = circularArch(0.12, 60, 20);
    // Two axles 0.4 apart, so that positions with one axle and with both on the arch are shared
    // out among the threads.
    auto one = swept(data, "0.03@0,0.02@0.4", 1);
    auto many = swept(data, "0.03@0,0.02@0.4", 8);
    ASSERT_EQ(one->sweep->points.size(), many->sweep->points.size());
    for (std::size_t i = 0; i < one->sweep->points.size(); ++i) {
        const CaseCapacity& a = one->sweep->points[i].capacity;
        const CaseCapacity& b = many->sweep->points[i].capacity;
        // Equality, not nearness: a figure that depended on which cases a thread had computed
        // before would show up in the last bits.
        EXPECT_EQ(a.fm, b.fm);
        EXPECT_EQ(a.collapse.lambdaT, b.collapse.lambdaT);
        EXPECT_EQ(a.crushing.lambdaC, b.crushing.lambdaC);
    }
    // The choice of the critical position must not depend on the order in which the threads
    // finish, even between positions of equal lambdaT.
    EXPECT_EQ(one->sweep->criticalCollapse, many->sweep->criticalCollapse);
}

TEST(Sweep, BadSettingsAreRefusedNamingTheOption) {
    auto problem = std::make_unique<ArchProblem>();
    readArchProblemText(circularArch(0.15, 90, 10), "arch.dat", *problem);
    struct Bad {
        const char* option;
        SweepSettings settings;
    };
    SweepSettings base;
    base.vehicle = parseVehicle("1");
    // Each copy spoils one setting of a valid base. caseIndex counts from 0, so 1 is the second
    // case, reported as --case 2, and this arch has only one. stepGiven sets a step of 0 that was
    // asked for apart from a step left out, which is allowed. At 90 degrees the tangent that gives
    // the spread has no finite value.
    SweepSettings wrongCase = base, zeroStep = base, tinyStep = base, flat = base;
    wrongCase.caseIndex = 1;
    zeroStep.stepGiven = true;
    tinyStep.stepGiven = true;
    tinyStep.step = 1e-9;
    flat.dispersal = true;
    flat.dispersalDegrees = 90;
    for (const Bad& bad : {Bad{"--case 2", wrongCase}, Bad{"--step 0", zeroStep}, Bad{"--step 1e-09", tinyStep},
                           Bad{"--dispersal 90", flat}}) {
        auto sweep = std::make_unique<Sweep>();
        try {
            planSweep(*problem, bad.settings, *sweep);
            ADD_FAILURE() << bad.option;
        } catch (const InputError& e) {
            // rfind from position 0 succeeds only at the start of the text, so the message must
            // begin with the option and its value as the user would type them.
            EXPECT_EQ(e.message.rfind(bad.option, 0), 0u) << e.message;
        }
    }
    // In turn: no vehicle, an option without its value, a case that is not a number, a number with
    // trailing characters, no data file, and an unknown option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"a.dat"}, {"a.dat", "--vehicle"}, {"a.dat", "--vehicle", "1", "--case", "x"},
          {"a.dat", "--vehicle", "1", "--step", "1m"}, {"--vehicle", "1"}, {"a.dat", "--vehicle", "1", "--speed", "3"}}) {
        EXPECT_THROW(parseSweepCommand(args), InputError);
    }
}

}  // namespace
}  // namespace karvo
