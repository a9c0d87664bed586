// The reference of the data file: its commented example is read by the real
// reader, uses every part of the grammar and runs; the files its drawings
// come from run too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "driver/check.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace fs = std::filesystem;

namespace {

// The path is built on KARVO_SOURCE_DIR, so the test does not depend on the folder it is started
// from. A file that cannot be opened gives an empty string, with no error here; the callers'
// checks then fail on the missing text.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(KARVO_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text between the example's markers (inside its code fence).
std::string manualExample(const std::string& manual) {
    // Each marker takes in its fence line, so the text returned starts at the first data line and
    // stops just before the closing fence, keeping the line end of the last data line. The line
    // ends are bare LF: a manual saved with CR LF would match neither marker.
    const std::string begin = "<!-- example begin -->\n```\n";
    const std::string end = "```\n<!-- example end -->";
    const std::size_t a = manual.find(begin);
    const std::size_t b = manual.find(end);
    // An empty result stands for a missing or misplaced marker, and the test's first assertion
    // stops on it.
    if (a == std::string::npos || b == std::string::npos || b < a) return {};
    // The begin marker is 27 characters long: found at 100 with the end marker at 400, it gives
    // the 273 characters from 127 on.
    return manual.substr(a + begin.size(), b - a - begin.size());
}

TEST(Manual, ItsExampleUsesEveryPartOfTheGrammarAndRuns) {
    const std::string manual = readSource("docs/data-file.md");
    const std::string example = manualExample(manual);
    ASSERT_FALSE(example.empty()) << "the manual's example is between its markers";
    ScratchDir dir;
    // The name matters: the summary searched for below starts with it, and the karvo command is
    // given it.
    dir.write("example.dat", example);
    std::ostringstream out;
    ASSERT_EQ(checkDataFile(dir.path() / "example.dat", out), 0) << out.str();
    const std::string check = out.str();
    // A return of 0 is not enough: a report line starting with four spaces and an exclamation mark
    // fails the test too.
    EXPECT_FALSE(has(check, "\n    ! ")) << check;
    // Every section of the grammar is read at least once.
    for (const char* part :
         {"= title 1", "= title 2", "= reference number", "= date", "= thickness reduction coefficient",
          "= symmetry flag: dissymmetric arch", "= type code of intrados piece 1 of the right half-arch",
          "= nature of joints of intrados piece 1 of the right half-arch",
          "= type code of extrados piece 1 of the right half-arch",
          "= type code of intrados piece 1 of the left half-arch",
          "= type code of extrados piece 1 of the left half-arch",
          "= JointStrength symmetry flag: the left half-arch has ranges of its own",
          "= lower-zone thickness of JointStrength range 2 of the right half-arch",
          "= masonry strength of JointStrength range 1 of the left half-arch", "= number of load cases",
          "= density of the masonry", "= title of load case 1", "= exceptional forces coefficient of load case 2",
          "= load symmetry flag of load case 1: symmetric case", "= load symmetry flag of load case 2: dissymmetric case",
          "= thrust coefficient of fill zone 1 of both half-arches",
          "= inclination of concentrated force 1 of the right half-arch",
          "= inclination of distributed force 1 of the right half-arch",
          "= inclination of exceptional force 1 of the right half-arch",
          "= thrust coefficient of fill zone 1 of the left half-arch"}) {
        EXPECT_TRUE(has(check, part)) << part;
    }
    // The manual quotes the summary check gives: it stays true.
    const std::size_t summary = check.find("example.dat: would run");
    // This must stop the test, since substr throws std::out_of_range when given npos.
    ASSERT_NE(summary, std::string::npos);
    // The comparison runs from the summary to the end of the report. Only its first line is given
    // the four-space indent here; the lines after it must stand in the manual exactly as the
    // report prints them.
    EXPECT_TRUE(has(manual, "    " + check.substr(summary))) << check.substr(summary);
    // And the whole chain runs on it.
    EXPECT_EQ(runCommand(programPath("karvo") + " example.dat > run.txt 2>&1"), 0) << dir.read("run.txt");
}

TEST(Manual, EveryPieceHasItsDrawingFromAFileThatRuns) {
    const std::string manual = readSource("docs/data-file.md");
    for (int type = 1; type <= 13; ++type) {
        // File names are padded to two digits, type 4 giving type04 and type 12 giving type12,
        // while the headings keep the bare number.
        const std::string name = (type < 10 ? "type0" : "type") + std::to_string(type);
        EXPECT_TRUE(has(manual, "### Type " + std::to_string(type) + ":")) << type;
        EXPECT_TRUE(has(manual, "(drawings/" + name + ".svg)")) << type;
        const fs::path drawings = fs::path(KARVO_SOURCE_DIR) / "docs" / "drawings";
        EXPECT_TRUE(fs::exists(drawings / (name + ".svg"))) << name;
        // A new stream for each type keeps the last search to this file's report. The colon and
        // space that open the searched text keep type 1 from being found in a line about type 11.
        std::ostringstream out;
        EXPECT_EQ(checkDataFile(drawings / (name + ".dat"), out), 0) << out.str();
        // The drawing's file uses the type it shows.
        EXPECT_TRUE(has(out.str(), ": " + std::to_string(type) + " = type code of")) << name << "\n" << out.str();
    }
}

}  // namespace
