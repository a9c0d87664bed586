// archgeo on small data files: the complete listing 0.TMP against reviewed
// copies, the exchange files it leaves, and the later programs reading them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/exchangefiles.h"
#include "tests/geometry/test_geometrylisting_fixture.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

using testing::programPath;
using testing::runCommand;
using testing::ScratchDir;

std::string dataPath(const std::string& name) { return std::string(KARVO_SOURCE_DIR) + "/tests/data/listing/" + name; }

// Line and text of the first difference, for a readable failure.
std::string firstDifference(const std::string& got, const std::string& want) {
    bool crlf = false;
    const auto a = testing::splitLines(got, crlf);
    const auto b = testing::splitLines(want, crlf);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>";
        const std::string y = i < b.size() ? b[i] : "<none>";
        if (x != y) return "line " + std::to_string(i + 1) + "\n got: [" + x + "]\nwant: [" + y + "]";
    }
    return "same lines, different bytes";
}

int formFeedLines(const std::string& listing) {
    int count = 0;
    bool lineStart = true;
    for (char c : listing) {
        if (lineStart && c == '\f') ++count;
        lineStart = c == '\n';
    }
    return count;
}

bool leftEqualsRight(const GeometryFile& g) {
    return g.jointCount[kRight] == g.jointCount[kLeft] && g.jointThickness[kRight] == g.jointThickness[kLeft] &&
           g.jointMid[kRight] == g.jointMid[kLeft] && g.jointNormal[kRight] == g.jointNormal[kLeft] &&
           g.jointPoints[kRight] == g.jointPoints[kLeft] && g.masonryStrength[kRight] == g.masonryStrength[kLeft] &&
           g.lowerZoneStrength[kRight] == g.lowerZoneStrength[kLeft] &&
           g.lowerZoneThickness[kRight] == g.lowerZoneThickness[kLeft];
}

struct ListingCase {
    const char* data;
    const char* linesPerPage;  // second argument of archgeo, "" for the default 58
    const char* expected;
    bool symmetric;
    int pages;                 // pages with a number (the title page has none)
    int jointsRight;
    int jointsLeft;
};

// sym_small: a circle horizontal at the crown then a pier with horizontal
// joints, under an extrados by thicknesses (constructed circle, pier to a
// thickness): treated pieces on both lists.
// dis_small: a circle and a pier by two thicknesses on the right, an ellipse
// under a prolonged parabola on the left, reduced thickness 0.9.
// suite40: six intrados and five extrados pieces and 14 joints at 40 lines
// per page: a SUITE page in each list and in the division table.
const ListingCase kCases[] = {
    {"sym_small.dat", "", "sym_small.0.TMP", true, 5, 6, 6},
    {"dis_small.dat", "", "dis_small.0.TMP", false, 8, 4, 5},
    {"suite40.dat", "40", "suite40.0.TMP", true, 7, 14, 14},
};

TEST(ArchgeoListing, CompleteListingAndExchangeFiles) {
    for (const ListingCase& c : kCases) {
        SCOPED_TRACE(c.data);
        ScratchDir dir;
        const int code = runCommand(programPath("archgeo") + " " + dataPath(c.data) + " " + c.linesPerPage +
                                    " > console.txt 2>&1 < /dev/null");
        ASSERT_EQ(code, 0) << dir.read("console.txt") << dir.read("KARVO.TMP");
        const std::string listing = dir.read("0.TMP");
        const std::string expected = testing::readWholeFile(dataPath(c.expected));
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(listing == expected) << firstDifference(listing, expected);
        EXPECT_EQ(formFeedLines(listing), c.pages + 1);

        ASSERT_EQ(dir.read("9.TMP").size(), 38620u);
        ASSERT_EQ(dir.read("3.TMP").size(), 108u);
        auto g = std::make_unique<GeometryFile>();
        readGeometryFile(*g, "9.TMP");
        EXPECT_EQ(g->jointCount[kRight], c.jointsRight);
        EXPECT_EQ(g->jointCount[kLeft], c.jointsLeft);
        EXPECT_EQ(g->archSymmetry, c.symmetric ? 1 : 2);
        EXPECT_EQ(leftEqualsRight(*g), c.symmetric);
        RunHeader h;
        readRunHeader(h, true, "3.TMP");
        EXPECT_EQ(h.pageNumber, c.pages);
        EXPECT_EQ(h.loadCaseCount, 0);
        EXPECT_EQ(h.archSymmetry, g->archSymmetry);
        EXPECT_EQ(h.jointCountRight, c.jointsRight);
        EXPECT_EQ(h.jointCountLeft, c.jointsLeft);

        // archstab and archres take the run from these files: archres
        // appends to the listing and numbers its pages on from archgeo's.
        ASSERT_EQ(runCommand(programPath("archstab") + " > stab.txt 2>&1 < /dev/null"), 0) << dir.read("stab.txt");
        ASSERT_EQ(runCommand(programPath("archres") + " " + c.linesPerPage + " > res.txt 2>&1 < /dev/null"), 0)
            << dir.read("res.txt");
        const std::string after = dir.read("0.TMP");
        ASSERT_GT(after.size(), listing.size());
        EXPECT_EQ(after.substr(0, listing.size()), listing);
        bool crlf = false;
        const auto added = testing::splitLines(after.substr(listing.size()), crlf);
        ASSERT_GE(added.size(), 2u);
        EXPECT_EQ(added[0].substr(0, 1), "\f");
        EXPECT_EQ(added[1].substr(105), "PAGE" + std::string(c.pages + 1 < 10 ? "   " : "  ") +
                                            std::to_string(c.pages + 1));
    }
}

}  // namespace
}  // namespace karvo
