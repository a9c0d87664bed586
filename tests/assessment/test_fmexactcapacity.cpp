// FMexact and lambdaCexact of the capacity of a case, on the examples read in
// process: FMexact of the case as given is the one of the chain's blocks,
// FMexact crosses 1 at lambdaCexact, and crushing comes no earlier than the
// chain's lambdaC.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assessment/fmexactcapacity.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

TEST(ExactCapacity, LambdaCexactIsWhereFMexactFallsToOne) {
    int crossings = 0;
    for (const char* name : {"semicircle", "dissymmetric_loads", "thicknesses"}) {
        auto problem = std::make_unique<ArchProblem>();
        readArchProblem((fs::path(KARVO_SOURCE_DIR) / "examples" / (std::string(name) + ".dat")).string(), *problem);
        auto model = std::make_unique<ArchModel>();
        buildArchModel(problem->geometry, *model);
        auto work = std::make_unique<CapacityWork>();
        for (int i = 0; i < static_cast<int>(problem->loadCases.size()); ++i) {
            SCOPED_TRACE(std::string(name) + " case " + std::to_string(i + 1));
            const LoadCase& loadCase = problem->loadCases[static_cast<std::size_t>(i)];
            CaseCapacity c = capacityOfCase(*problem, *model, i, *work);
            ASSERT_EQ(c.error, 0);
            addExactCapacity(*problem, loadCase, *work, c);
            ASSERT_TRUE(c.FMexact);

            // The case as given: the FMexact of its combined block.
            ExactFM given;
            ASSERT_EQ(exactFmWithLiveFactor(*problem, loadCase, 1.0, i + 1, *work, &given).error, 0);
            EXPECT_EQ(*c.FMexact, given.fm);
            EXPECT_GE(*c.FMexact, c.fm * (1 - 1e-9));
            ASSERT_EQ(c.exactLine.has_value(), given.found);

            if (c.crushing.status != CrushingStatus::found) continue;
            ASSERT_TRUE(c.lambdaCexact);
            EXPECT_GE(*c.lambdaCexact, c.crushing.lambdaC * (1 - 2 * kCrushingPrecision));
            // FMexact >= 1 at lambdaCexact, below 1 a little above it.
            const double lam = *c.lambdaCexact;
            EXPECT_GE(exactFmWithLiveFactor(*problem, loadCase, lam, i + 1, *work).fm, 1.0);
            EXPECT_LT(exactFmWithLiveFactor(*problem, loadCase, lam * (1 + 2 * kCrushingPrecision), i + 1, *work).fm,
                      1.0);
            ++crossings;
        }
    }
    EXPECT_GE(crossings, 3);
}

TEST(ExactCapacity, FMexactBesideFmShowsTheDifferenceOverATenthOfAPercent) {
    EXPECT_EQ(exactBesideFm(1.0035, 1.0210437, 4), "1.0210 (+1.7 %)");
    EXPECT_EQ(exactBesideFm(1.35430, 1.35437, 3), "1.354");
    EXPECT_EQ(exactBesideFm(2.0, 2.0019, 3), "2.002");    // +0.095 %
    EXPECT_EQ(exactBesideFm(2.0, 2.0021, 3), "2.002 (+0.1 %)");
    EXPECT_EQ(exactBesideFm(0.0, 0.0, 3), "0.000");
}

}  // namespace
}  // namespace karvo
