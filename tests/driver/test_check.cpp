// karvo check and karvo new: the explanation of a data file, the flags of
// values that are surely wrong, the verdict of archgeo's checks, and the
// starting files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/check.h"
#include "driver/new.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace fs = std::filesystem;

namespace {

// The semicircle starting file: line 8 to 12 the intrados circle, 13 to 18
// the extrados circle, 20 the strength range, 30 the load counts, 31 to 35
// the fill zone.
std::string base() { return startingDataFile("semicircle"); }

// Line numbers count from 1, as in the check's own messages. An empty replacement leaves a blank
// line in place, so the numbers below it hold; a number of 0 or past the end changes nothing. The
// last line always ends in a newline, which lets a test append further lines to the result.
std::string replaceLine(const std::string& text, int number, const std::string& line) {
    std::istringstream in(text);
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) out += (n == number ? line : l) + "\n";
    return out;
}

// The code follows the verdict: 0 when the file would run, even if a value is flagged, 1 when
// archgeo's checks stop on it, 2 when it cannot be read.
struct Checked {
    int code;
    std::string output;
};

// Runs the check on `data` written in a folder of its own, and verifies
// that nothing was added to that folder.
Checked check(ScratchDir& dir, const std::string& data) {
    // The subfolder holds nothing but the data file, so the listing below shows whatever the check
    // might add.
    fs::create_directories(dir.path() / "data");
    dir.write("data/arch.dat", data);
    std::ostringstream out;
    const int code = checkDataFile(dir.path() / "data" / "arch.dat", out);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "data")) names.push_back(e.path().filename().string());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. No sorting is needed, since one entry is the sole correct answer.
    EXPECT_EQ(names, std::vector<std::string>{"arch.dat"}) << "check writes nothing beside the data file";
    return {code, out.str()};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(KarvoCheck, ACorrectFileIsExplainedLineByLineAndSummedUp) {
    ScratchDir dir;
    const Checked c = check(dir, base());
    EXPECT_EQ(c.code, 0) << c.output;
    // These are fragments of the output. "   | " parts the explanation from the text the file
    // itself carries after the value. A fragment ending in a newline also proves that nothing
    // follows it; the others leave the rest of the line open.
    for (const char* line :
         {"line 1: \"VOUTE EN PLEIN CINTRE\" = title 1 (columns 1 to 40)   | title 1 (columns 1 to 40)\n",
          "line 3: 1 = reference number (columns 1 to 3)\n",
          "line 3: 010125 = date (columns 4 to 9): day 01, month 01, year 25   | reference number",
          "line 5: 1 = symmetry flag: symmetric arch, the left half-arch is the mirror of the right one\n",
          "line 5: 1 = left extrados count (not used: the arch is symmetric)   | symmetric arch (1);",
          "line 6: 1 = type code of intrados piece 1 of the right half-arch: circle (centre, radius, initial and "
          "final opening)   | intrados piece 1: type 1 = circle\n",
          "line 7: 0 = nature of joints of intrados piece 1 of the right half-arch: joints normal to the intrados",
          "line 10: 5. = radius of intrados piece 1 of the right half-arch   | radius\n",
          "line 12: 90. = final opening of intrados piece 1 of the right half-arch (degrees from the vertical)",
          "line 20: 1000. = masonry strength of JointStrength range 1 of the right half-arch\n",
          "line 23: \"POIDS PROPRE ET REMBLAIS\" = title of load case 1 (columns 1 to 40)",
          "line 24: 1. = self weight coefficient of load case 1   | coefficient of the self weight\n",
          "line 30: 1 = number of fill zones of both half-arches\n",
          "line 35: 0.33 = thrust coefficient of fill zone 1 of both half-arches   | lateral thrust coefficient"}) {
        EXPECT_TRUE(has(c.output, line)) << line << "\n" << c.output;
    }
    // A flag stands on a line of its own below its value, indented by four spaces and opened by "!
    // ". The leading newline keeps an exclamation mark elsewhere from matching.
    EXPECT_FALSE(has(c.output, "\n    ! ")) << c.output;
    // The figures follow from the radii in the file: an intrados of 5 gives the span of 10 and the
    // rise of 5, and an extrados of 5.6 leaves a ring of 0.6.
    EXPECT_TRUE(has(c.output, "arch.dat: would run (geometry and load checks pass); symmetric "
                              "arch: span 10.000, rise 5.000, ring 0.600 thick at the crown and 0.600 at the "
                              "springings, 10 + 10 voussoirs, 1 load case\n"))
        << c.output;
}

TEST(KarvoCheck, AValueOutOfStepShowsWhereTheMeaningAndTheTextPartCompany) {
    ScratchDir dir;
    // The final opening of the intrados circle is missing: the extrados type
    // code is read as the opening, and the reader then meets "0." where it
    // expects the extrados type code.
    std::string data = base();
    data = replaceLine(data, 12, "1           extrados piece 1: type 1 = circle");
    data = replaceLine(data, 13, "0.          centre abscissa");
    const Checked c = check(dir, data);
    EXPECT_EQ(c.code, 2) << c.output;
    EXPECT_TRUE(has(c.output, "line 12: 1 = final opening of intrados piece 1 of the right half-arch (degrees from the "
                              "vertical)   | extrados piece 1: type 1 = circle\n"))
        << c.output;
    // The value that stops the reading is still explained, with the meaning the reader wanted
    // beside the file's own text, so the two can be compared.
    EXPECT_TRUE(has(c.output, "line 13: 0. = type code of extrados piece 1 of the right half-arch   | centre abscissa\n"))
        << c.output;
    EXPECT_TRUE(has(c.output, "arch.dat:13: expected an integer for the type code of extrados piece 1 of the right "
                              "half-arch, found '0.'"))
        << c.output;
    EXPECT_TRUE(has(c.output, "cannot be read (input error)")) << c.output;

    // Five parameters written on one line: the reader takes the first and
    // the next four values from the lines below; check says so on that line.
    ScratchDir dir2;
    const Checked d = check(dir2, replaceLine(base(), 8, "0. 0. 5. 0. 90."));
    EXPECT_TRUE(has(d.output, "line 8: 0. = centre abscissa of intrados piece 1 of the right half-arch\n"
                              "    ! more numbers on this line are not read (\"0. 5. 0. 90.\")"))
        << d.output;
}

// One edit to the starting file and the flag it must raise. A line of 0 means no replacement; that
// case gets its edits in the test body.
struct FlagCase {
    const char* name;
    int line;
    std::string replacement;
    std::string valueLine;  // the start of the explained line that carries the flag
    std::string flag;
    int code;               // -1: not checked
};

// GoogleTest finds this by argument lookup and prints the case's name in place of a dump of the
// struct's bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class Flags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Flags, SurelyWrongValuesAreFlaggedOnTheirLine) {
    const FlagCase& c = GetParam();
    ScratchDir dir;
    std::string data = base();
    if (c.line > 0) data = replaceLine(data, c.line, c.replacement);
    if (std::string(c.name) == "LoadOutsideBothHalfArches") {
        data = replaceLine(data, 30, "1 1 0 0");
        data += "10.\n20.\n6.2\n0.\n";  // a vertical force at abscissa 20, beyond the springing (5.6)
    }
    const Checked r = check(dir, data);
    const std::size_t at = r.output.find(c.valueLine);
    // ASSERT, because substr below would throw if the position were npos.
    ASSERT_NE(at, std::string::npos) << c.valueLine << "\n" << r.output;
    // The block runs from the explained value to the next "line " entry, or to the end of the
    // output after the last one. A flag raised on another value therefore cannot satisfy the test.
    const std::size_t next = r.output.find("\nline ", at + 1);
    const std::string block = r.output.substr(at, next == std::string::npos ? std::string::npos : next - at);
    EXPECT_TRUE(has(block, "\n    ! " + c.flag)) << block;
    if (c.code >= 0) {
        EXPECT_EQ(r.code, c.code) << r.output;
    }
    // The summary must mention the flag whatever the verdict; the fragment matches both singular
    // and plural.
    EXPECT_TRUE(has(r.output, "suspicious value")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    KarvoCheck, Flags,
    ::testing::Values(
        FlagCase{"ExtradosTypeOnTheIntrados", 6, "9", "line 6: 9 = type code of intrados piece 1 of the right half-arch: "
                 "type 9 is an extrados type", "an extrados type on the intrados list", 2},
        FlagCase{"IntradosPieceOnTheExtrados", 14, "10 0", "line 13: 1 = type code of extrados piece 1",
                 "the next line holds two whole numbers", -1},
        FlagCase{"ZeroRadius", 10, "0.", "line 10: 0. = radius of intrados piece 1", "a radius or semi-axis of zero or less", -1},
        FlagCase{"NegativeRadius", 16, "-5.6", "line 16: -5.6 = radius of extrados piece 1",
                 "a radius or semi-axis of zero or less", -1},
        FlagCase{"OpeningOver180", 12, "200.", "line 12: 200. = final opening of intrados piece 1",
                 "an opening over 180 degrees", -1},
        FlagCase{"FillZoneBeyondTheSpringing", 31, "7.", "line 31: 7. = start abscissa of fill zone 1 of both half-arches",
                 "the fill zone lies outside both half-arches", -1},
        FlagCase{"LoadOutsideBothHalfArches", 0, "", "line 37: 20. = abscissa of concentrated force 1 of both half-arches",
                 "the load lies outside both half-arches", 1},
        FlagCase{"JointStrengthZero", 20, "0. 1 200 0. 0.", "line 20: 0. = masonry strength of JointStrength range 1",
                 "a joint strength of 0 or less", 1},
        FlagCase{"ReferenceDateNotADate", 3, "  1321394", "line 3: 321394 = date (columns 4 to 9): day 32, month 13",
                 "not a date", 0},
        FlagCase{"February29OfANonLeapYear", 3, "  1290295", "line 3: 290295 = date", "not a date", 0}));

TEST(KarvoCheck, AGeometryFailureIsReportedWithItsExplanationAndWhatToCheck) {
    struct Case {
        int line;
        std::string replacement;
        std::vector<std::string> expected;
    };
    // The expected texts are archgeo's own message, the check's explanation of the error number,
    // and advice. With 100 load cases declared and one present, the file also runs out further on;
    // both troubles are reported, and the code stays 1 for archgeo's stop.
    const Case cases[] = {
        // Strengths for joints 1 to 5 only: joint 6 has none.
        {20, "1000. 1 5 0. 0.",
         {" AU JOINT NO    6 LA RESISTANCE DE LA MACONNERIE\n EST NEGATIVE OU NULLE   .000D+00\n",
          "arch.dat: archgeo stops with error 120: a check of the crown, the springings or the joint strengths failed",
          "\n    check the levels at the crown and springings"}},
        // More load cases than the listing numbers.
        {21, "100", {" LIMITE DU PROGRAMME DEPASSEE: 100 CAS DE CHARGE (99 AU PLUS)\n",
                     "arch.dat: archgeo stops with error 103: a capacity of the program is exceeded",
                     "further on, the file cannot be read:"}},
        // A tangent circle as the first intrados piece.
        {6, "5", {"arch.dat: archgeo stops with error 111: an intrados circle through 1 point is the first intrados piece"}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string data = replaceLine(base(), c.line, c.replacement);
        if (c.line == 6) {
            // A tangent circle takes two parameters: drop three of the five.
            data = replaceLine(replaceLine(replaceLine(data, 10, ""), 11, ""), 12, "");
        }
        const Checked r = check(dir, data);
        EXPECT_EQ(r.code, 1) << r.output;
        for (const std::string& e : c.expected) EXPECT_TRUE(has(r.output, e)) << e << "\n" << r.output;
        EXPECT_FALSE(has(r.output, "would run")) << r.output;
    }
}

TEST(KarvoCheck, CommandLineThroughKarvo) {
    ScratchDir dir;
    // The commands below use relative names, so they depend on the scratch folder being the
    // current directory.
    dir.write("arch.dat", base());
    EXPECT_EQ(runCommand(programPath("karvo") + " check arch.dat > out.txt 2>&1"), 0) << dir.read("out.txt");
    EXPECT_TRUE(has(dir.read("out.txt"), "arch.dat: would run")) << dir.read("out.txt");
    EXPECT_FALSE(dir.exists("arch")) << "no working directory is made";
    EXPECT_EQ(runCommand(programPath("karvo") + " check missing.dat > out.txt 2>&1"), 2);
    EXPECT_TRUE(has(dir.read("out.txt"), "cannot read the data file missing.dat")) << dir.read("out.txt");
    EXPECT_EQ(runCommand(programPath("karvo") + " check > out.txt 2>&1"), 2);
    EXPECT_TRUE(has(dir.read("out.txt"), "no data file given"));
    // The data file is a good one, so the code 2 can come from the option alone.
    EXPECT_EQ(runCommand(programPath("karvo") + " check --lines 50 arch.dat > out.txt 2>&1"), 2);
    EXPECT_TRUE(has(dir.read("out.txt"), "karvo check:"));
}

TEST(KarvoNew, EveryKindRunsToANormalEndAndChecksClean) {
    // Looping over kStartingKinds brings a newly added kind under these checks without a change
    // here.
    for (std::string_view kind : kStartingKinds) {
        ScratchDir dir;
        const std::string file = std::string(kind) + ".dat";
        ASSERT_EQ(runCommand(programPath("karvo") + " new --kind " + std::string(kind) + " " + file + " > new.txt 2>&1"), 0)
            << dir.read("new.txt");
        EXPECT_EQ(dir.read(file), startingDataFile(kind));
        EXPECT_EQ(runCommand(programPath("karvo") + " " + file + " > run.txt 2>&1"), 0) << kind << dir.read("run.txt");
        // Each starting arch must also be stable with a margin, so a change to its dimensions or
        // loads can fail here though the file still reads well.
        EXPECT_TRUE(has(dir.read("run.txt"), "stable, with a margin")) << kind << dir.read("run.txt");
        std::ostringstream out;
        EXPECT_EQ(checkDataFile(dir.path() / file, out), 0) << out.str();
        EXPECT_FALSE(has(out.str(), "\n    ! ")) << kind << "\n" << out.str();
    }
}

TEST(KarvoNew, RefusesToOverwriteAndBadArguments) {
    ScratchDir dir;
    dir.write("mine.dat", "my own arch\n");
    EXPECT_EQ(runCommand(programPath("karvo") + " new mine.dat > out.txt 2>&1"), 2);
    // The old content must survive the refusal, so an exit code of 2 is not enough.
    EXPECT_EQ(dir.read("mine.dat"), "my own arch\n");
    EXPECT_TRUE(has(dir.read("out.txt"), "mine.dat already exists")) << dir.read("out.txt");
    struct Case {
        std::string args;
        std::string message;
    };
    // The arguments go through the shell as written: the empty string gives no argument, and
    // "a.dat b.dat" gives two. The cases share one folder, so a file left by one would be seen by
    // those after it.
    const Case cases[] = {
        {"--kind gothic x.dat", "--kind gothic: expected semicircle, segmental, elliptical or basket"},
        {"--kind", "--kind needs one of"},
        {"", "no file given"},
        {"a.dat b.dat", "only one file can be given"},
        {"--force a.dat", "unknown option --force"},
        {"nofolder/a.dat", "cannot create nofolder/a.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runCommand(programPath("karvo") + " new " + c.args + " > out.txt 2>&1"), 2) << c.args;
        EXPECT_TRUE(has(dir.read("out.txt"), c.message)) << c.args << ": " << dir.read("out.txt");
    }
    // The refused commands that named these files must not have created them, not even empty.
    EXPECT_FALSE(dir.exists("x.dat"));
    EXPECT_FALSE(dir.exists("a.dat"));
    // The default kind is the semicircle.
    EXPECT_EQ(runCommand(programPath("karvo") + " new plain.dat > out.txt 2>&1"), 0);
    EXPECT_EQ(dir.read("plain.dat"), startingDataFile("semicircle"));
}

}  // namespace
