// The three programs one after the other on the bundled example: archres
// continues the page numbering of archgeo's listing, appends to it, and
// ends it with a page header of archgeo's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resfixture.h"
#include "tests/tempdir.h"

namespace karvo::restest {
namespace {

// Page numbers of the page headers of a listing (the title page has none).
std::vector<int> pageNumbers(const std::vector<std::string>& lines) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '\f') continue;
        const std::string& second = lines[i + 1];
        if (second.size() == 113 && second.substr(105, 4) == "PAGE") numbers.push_back(std::stoi(second.substr(109)));
    }
    return numbers;
}

TEST(ArchresChain, PageNumbersFollowThoseOfArchgeo) {
    karvo::testing::ScratchDir dir;
    const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    ASSERT_EQ(karvo::testing::runCommand(karvo::testing::programPath("archgeo") + " " + data + " >/dev/null"), 0);
    const std::string geometryListing = dir.read("0.TMP");
    const std::vector<int> before = pageNumbers(splitLines(geometryListing));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(karvo::testing::runCommand(karvo::testing::programPath("archstab") + " >/dev/null"), 0);
    ASSERT_EQ(karvo::testing::runCommand(karvo::testing::programPath("archres") + " >/dev/null"), 0);

    const std::string listing = dir.read("0.TMP");
    ASSERT_GT(listing.size(), geometryListing.size());
    EXPECT_EQ(listing.substr(0, geometryListing.size()), geometryListing);
    const std::vector<int> all = pageNumbers(splitLines(listing));
    ASSERT_GT(all.size(), before.size() + 1);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], static_cast<int>(i) + 1);
    // The results pages carry the case title; the very last header does not.
    const auto lines = splitLines(listing.substr(geometryListing.size()));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NE(lines[1].substr(1, 40), std::string(40, ' '));
    EXPECT_EQ(lines[lines.size() - 4].substr(0, 41), std::string(41, ' '));
    EXPECT_EQ(lines[lines.size() - 5].substr(0, 1), "\f");
    EXPECT_EQ(dir.read("KARVO.TMP"), "");
}

}  // namespace
}  // namespace karvo::restest
