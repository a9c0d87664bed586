// Load cases held packed: unpacking gives back every byte of the case as
// read, whatever its lists hold past their counts, and the packed case keeps
// only the entries in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assessment/packedcases.h"
#include "loads/archproblem.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

// Compares the whole storage of the two arrays, so entries past a list's count weigh as much as
// those in use. Going by bits also tells -0.0 from 0.0, which == would call equal.
template <typename T, std::size_t N>
bool sameBytes(const std::array<T, N>& a, const std::array<T, N>& b) {
    return std::memcmp(a.data(), b.data(), sizeof(T) * N) == 0;
}

// Uses EXPECT checks throughout, so one run reports each member that differs instead of stopping
// at the first.
void expectSameCase(const LoadCase& a, const LoadCase& b) {
    EXPECT_EQ(a.title, b.title);
    // The coefficients are compared as bits, not values: a packing that turned -0.0 into 0.0 would
    // pass EXPECT_EQ.
    EXPECT_EQ(std::memcmp(&a.coefSelfWeight, &b.coefSelfWeight, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&a.coefFill, &b.coefFill, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&a.coefConcentrated, &b.coefConcentrated, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&a.coefDistributed, &b.coefDistributed, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&a.coefExceptional, &b.coefExceptional, sizeof(double)), 0);
    EXPECT_EQ(a.loadSymmetric, b.loadSymmetric);
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("side " + std::to_string(s));
        const LoadSet& x = a.loads[s];
        const LoadSet& y = b.loads[s];
        EXPECT_EQ(x.fillCount, y.fillCount);
        EXPECT_EQ(x.concentratedCount, y.concentratedCount);
        EXPECT_EQ(x.distributedCount, y.distributedCount);
        EXPECT_EQ(x.exceptionalCount, y.exceptionalCount);
        // Equal counts above do not cover the entries beyond them; these four checks do, since
        // they take in the full arrays.
        EXPECT_TRUE(sameBytes(x.fillZones, y.fillZones));
        EXPECT_TRUE(sameBytes(x.concentratedForces, y.concentratedForces));
        EXPECT_TRUE(sameBytes(x.distributedForces, y.distributedForces));
        EXPECT_TRUE(sameBytes(x.exceptionalForces, y.exceptionalForces));
    }
}

TEST(PackedCases, EveryExampleCaseUnpacksToTheCaseAsRead) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KARVO_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".dat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto problem = std::make_unique<ArchProblem>();
        readArchProblem(entry.path().string(), *problem);
        // A copy, because packLoadCases empties the vector it is given; problem->loadCases stays
        // whole as the reference for the comparisons below.
        std::vector<LoadCase> cases = problem->loadCases;
        const std::vector<PackedLoadCase> packed = packLoadCases(cases);
        EXPECT_TRUE(cases.empty());
        ASSERT_EQ(packed.size(), problem->loadCases.size());
        // Unpacked over a case full of other values: every member is written.
        auto out = std::make_unique<LoadCase>(problem->loadCases.back());
        for (std::size_t c = 0; c < packed.size(); ++c) {
            SCOPED_TRACE("case " + std::to_string(c + 1));
            // `out` is used again for each case without being cleared, so whatever the previous
            // case left in it must be overwritten here.
            unpackLoadCase(packed[c], *out);
            expectSameCase(*out, problem->loadCases[c]);
            const LoadSet& set = problem->loadCases[c].loads[0];
            // At most the count, not equal to it: the packed length follows the last entry holding
            // a nonzero bit, so zero entries at the end of the used part may be dropped.
            EXPECT_LE(packed[c].loads[0].concentratedForces.size(), static_cast<std::size_t>(set.concentratedCount));
            EXPECT_LE(packed[c].loads[0].fillZones.size(), static_cast<std::size_t>(set.fillCount));
            ++checked;
        }
    }
    // Without this the test would pass on a directory where the loop found no data file.
    EXPECT_GT(checked, 8);
}

TEST(PackedCases, EntriesPastTheCountsAndNegativeZerosAreKept) {
    auto original = std::make_unique<LoadCase>();
    original->title = "edited";
    original->coefConcentrated = -0.0;
    LoadSet& right = original->loads[0];
    right.concentratedCount = 1;
    right.concentratedForces[0] = {120.0, 1.5, 3.0, 0.0};
    // One entry at the last index is enough to make the packed list as long as the array, although
    // the count is 1.
    right.concentratedForces[kMaxLoads - 1].magnitude = 7.0;    // past the count, last entry
    original->loads[1].distributedForces[3].inclination = -0.0;  // zero in value, not in bits
    original->loads[1].exceptionalForces[0].endIntensity = 1e-300;

    const PackedLoadCase packed = packLoadCase(*original);
    // Each packed length is the index of the last nonzero entry plus one: kMaxLoads - 1 gives
    // kMaxLoads, 3 gives 4, 0 gives 1, and a list with no such entry is empty.
    EXPECT_EQ(packed.loads[0].concentratedForces.size(), static_cast<std::size_t>(kMaxLoads));
    EXPECT_EQ(packed.loads[1].distributedForces.size(), 4u);
    EXPECT_EQ(packed.loads[1].exceptionalForces.size(), 1u);
    EXPECT_TRUE(packed.loads[0].fillZones.empty());
    auto out = std::make_unique<LoadCase>();
    out->loads[1].fillZones[10].topLevel = 5.0;  // left over from another case: cleared
    unpackLoadCase(packed, *out);
    expectSameCase(*out, *original);
    // Asks for the sign itself, as comparing the value with 0.0 would succeed for either zero.
    EXPECT_TRUE(std::signbit(out->loads[1].distributedForces[3].inclination));
}

}  // namespace
}  // namespace karvo
