// karvo capacity: the table, capacity.csv, the threads and the bad inputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/capacity.h"
#include "tests/tempdir.h"
#include "tests/examplefile.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

// Starts from the source directory, so the path does not depend on the scratch directory in which
// the tests run the program.
std::string example(const std::string& name) {
    return (fs::path(KARVO_SOURCE_DIR) / "examples" / (name + ".dat")).string();
}

// A newline at the end of the text adds no empty line, so the size is the number of rows written;
// an empty line in the middle does count.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fields of a CSV row (quoted fields may hold commas and doubled quotes).
std::vector<std::string> csvFields(const std::string& row) {
    // Starts with one empty field and adds one per comma outside quotes, so empty fields are kept,
    // the last one too: "a,," gives three. The tests rely on this to find a column by its index.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one, else the first of the pair
            // would end the field. Both characters are consumed and one is kept: "" inside quotes
            // reads as a single quote.
            if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') fields.back() += row[++i];
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The CSV as text in memory, so that rows can be checked without running the program.
std::string csvOf(const std::vector<CaseCapacity>& cases) {
    std::ostringstream out;
    writeCapacityCsv(out, cases);
    return out.str();
}
std::string tableOf(const std::vector<CaseCapacity>& cases) {
    std::ostringstream out;
    printCapacityTable(out, cases);
    return out.str();
}

TEST(CapacityCommand, SameFiguresWhateverTheNumberOfThreads) {
    for (const char* name : {"semicircle", "dissymmetric_loads"}) {
        SCOPED_TRACE(name);
        auto problem = std::make_unique<ArchProblem>();
        readArchProblem(example(name), *problem);
        // One thread gives the reference. The results are then compared as CSV and as table, which
        // covers the figures and titles a user sees as well as their order.
        const std::vector<CaseCapacity> one = capacityOfEveryCase(*problem, 1);
        const std::vector<CaseCapacity> four = capacityOfEveryCase(*problem, 4);
        ASSERT_EQ(one.size(), problem->loadCases.size());
        EXPECT_EQ(csvOf(one), csvOf(four));
        EXPECT_EQ(tableOf(one), tableOf(four));
    }
}

TEST(CapacityCommand, TableAndCsvOfTheSemicircleExample) {
    testing::ScratchDir dir("karvo-capacity");
    // The output directory is relative, so it lands in the scratch directory. Errors go to a file
    // of their own, which is shown if the program fails.
    const std::string command = testing::programPath("karvo") + " capacity " + example("semicircle") +
                                " --workdir out > console.txt 2> errors.txt";
    ASSERT_EQ(testing::runCommand(command), 0) << dir.read("errors.txt");
    const std::string console = dir.read("console.txt");
    // Crushing governs because its factor, 1.01, is below the 3.05 of the mechanism.
    EXPECT_NE(console.find("carries 3.05 times its live load before a mechanism forms; crushing governs at 1.01"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("no live load to factor"), std::string::npos);

    auto problem = std::make_unique<ArchProblem>();
    readArchProblem(example("semicircle"), *problem);
    // The same cases computed in this process are the reference for the file the program wrote.
    const std::vector<CaseCapacity> cases = capacityOfEveryCase(*problem, 2);

    const std::vector<std::string> rows = splitLines(dir.read("out/capacity.csv"));
    // The heading and four cases. The test must stop on another number, since the loop below uses
    // the rows to index `cases`.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "case,title,FM,lambdaT,hinges,lambdaC,gfs,FMexact,lambdaCexact,Zexact,rhoExact,Hexact,Vexact,note");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r]);
        const std::vector<std::string> f = csvFields(rows[r]);
        // One field for each name in the heading; the indexes used below, up to 13, depend on it.
        ASSERT_EQ(f.size(), 14u);
        const CaseCapacity& c = cases[r - 1];
        EXPECT_EQ(f[0], std::to_string(r));
        EXPECT_EQ(f[1], c.title);
        // Full precision: the figures read back are the computed doubles.
        EXPECT_EQ(std::strtod(f[2].c_str(), nullptr), c.fm);
        EXPECT_EQ(std::strtod(f[6].c_str(), nullptr), c.safety.gfs);
        // FMexact and its line: the figures computed, at least FM.
        ASSERT_TRUE(c.FMexact && c.exactLine);
        EXPECT_EQ(std::strtod(f[7].c_str(), nullptr), *c.FMexact);
        // The exact optimum cannot be below the chain's FM; the factor only leaves room for
        // rounding.
        EXPECT_GE(*c.FMexact, c.fm * (1 - 1e-9));
        EXPECT_EQ(std::strtod(f[9].c_str(), nullptr), c.exactLine->Z);
        EXPECT_EQ(std::strtod(f[10].c_str(), nullptr), c.exactLine->rho);
        EXPECT_EQ(std::strtod(f[11].c_str(), nullptr), c.exactLine->H);
        EXPECT_EQ(std::strtod(f[12].c_str(), nullptr), c.exactLine->V);
        // With no live load there is nothing to factor, so lambdaT, the hinges, lambdaC and
        // lambdaCexact are empty rather than 0, and the note says why. FM and FMexact are still
        // there, as they concern the case as given.
        if (r == 1) {  // self weight and fill only
            EXPECT_EQ(f[3], "");
            EXPECT_EQ(f[4], "");
            EXPECT_EQ(f[5], "");
            EXPECT_EQ(f[8], "");
            EXPECT_NE(f[13].find("no live load"), std::string::npos);
        } else {
            EXPECT_EQ(std::strtod(f[3].c_str(), nullptr), c.collapse.lambdaT);
            EXPECT_EQ(f[4], hingesText(c.collapse));
            EXPECT_EQ(std::strtod(f[5].c_str(), nullptr), c.crushing.lambdaC);
            ASSERT_TRUE(c.lambdaCexact);
            EXPECT_EQ(std::strtod(f[8].c_str(), nullptr), *c.lambdaCexact);
            // FM >= 1 wherever the chain's FM is: crushing comes no earlier.
            EXPECT_GE(*c.lambdaCexact, c.crushing.lambdaC * (1 - 2 * kCrushingPrecision));
            // The note is kept for rows in which figures are absent.
            EXPECT_EQ(f[13], "");
        }
    }
    // The axle load of case 2 forms a four-hinge mechanism.
    EXPECT_EQ(cases[1].collapse.hingeCount, 4);
}

TEST(CapacityCommand, RowsOfCasesWithoutFigures) {
    CaseCapacity stopped;
    stopped.caseNumber = 1;
    // Holds a comma and quotes, so the title must be quoted in the CSV and its own quotes doubled.
    stopped.title = "HEAVY, \"WET\" FILL";
    stopped.error = 201;
    // The explanation comes as separate lines, each with a leading blank; the note joins them into
    // one sentence with single blanks.
    stopped.explanation = {" LA ZONE INFERIEURE DU JOINT 5", " EST PLUS EPAISSE QUE LE JOINT"};
    const std::vector<std::string> rows = splitLines(csvOf({stopped}));
    ASSERT_EQ(rows.size(), 2u);
    // Eleven empty fields stand between the title and the note, so a stopped case still has 14
    // fields and its note stays in the last column.
    EXPECT_EQ(rows[1],
              "1,\"HEAVY, \"\"WET\"\" FILL\",,,,,,,,,,,,error 201: LA ZONE INFERIEURE DU JOINT 5 EST PLUS EPAISSE QUE LE "
              "JOINT");
    EXPECT_NE(tableOf({stopped}).find("the analysis stopped with error 201"), std::string::npos);
}

TEST(CapacityCommand, BadInputsAreNamed) {
    testing::ScratchDir dir("karvo-capacity-bad");
    // The data stop after the fifth line, so reading fails partway, and the message must name the
    // file.
    dir.write("short.dat", "TITLE\nTITLE\n  1010101\n1.\n1 1 1 1 1\n");
    // The crown of the intrados is above the crown of the extrados.
    std::string inverted;
    {
        inverted = karvo::testing::exampleWithoutComments("semicircle");
        // Looks for the value together with its newline, which is why the example is taken without
        // comments. The replacement has the same length and changes only the first match. If the
        // example no longer holds this value, find gives npos and replace throws.
        const std::size_t at = inverted.find("5.6\n");
        inverted.replace(at, 4, "4.6\n");
    }
    dir.write("inverted.dat", inverted);
    struct Case {
        std::string arguments;
        int code;
        std::string message;
    };
    const std::string karvo = testing::programPath("karvo");
    // Code 2 goes with a command line or a file that is refused, code 1 with data that read well
    // but cannot be analysed. short.dat is itself faulty, so the rows that pair it with a bad
    // option also show that options are checked before the file is read.
    const std::vector<Case> cases{
        {"capacity", 2, "no data file given"},
        {"capacity missing.dat", 2, "cannot read the data file missing.dat"},
        {"capacity short.dat --frobnicate", 2, "unknown option --frobnicate"},
        {"capacity short.dat --workdir", 2, "--workdir needs a directory"},
        {"capacity short.dat other.dat", 2, "only one data file"},
        {"capacity short.dat", 2, "short.dat"},
        {"capacity inverted.dat", 1, "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Each run overwrites out.txt and err.txt, so a message left by the previous case cannot
        // satisfy the check below.
        EXPECT_EQ(testing::runCommand(karvo + " " + c.arguments + " > out.txt 2> err.txt"), c.code);
        EXPECT_NE(dir.read("err.txt").find(c.message), std::string::npos) << dir.read("err.txt");
    }
    // The assignment before the program sets the variable for this one command and leaves the
    // test's own environment alone.
    EXPECT_EQ(testing::runCommand("KARVO_JOBS=lots " + karvo + " capacity " + example("semicircle") +
                                  " --workdir w > out.txt 2> err.txt"),
              2);
    EXPECT_NE(dir.read("err.txt").find("KARVO_JOBS"), std::string::npos);
    // The bad thread count must stop the program before it writes any result.
    EXPECT_FALSE(fs::exists("w/capacity.csv"));
    // Help is a success: it needs no data file, returns 0 and prints to standard output.
    EXPECT_EQ(testing::runCommand(karvo + " capacity --help > out.txt"), 0);
    EXPECT_NE(dir.read("out.txt").find("lambdaT"), std::string::npos);
}

}  // namespace
}  // namespace karvo
