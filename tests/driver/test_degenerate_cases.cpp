// A data file of many load cases, one of them degenerate (its analysis
// overflows and stops with error 203): the chain stops on it, as its
// programs are documented to do, but the assessment commands report that
// case with its number and message and go on with the others.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/tempdir.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int karvo(const std::string& args, const fs::path& output) {
    const std::string command = std::string(KARVO_BINARY_DIR) + "/karvo " + args + " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The arch of the bundled example with `count` cases of self weight; case
// `bad` (0: none) has its self weight multiplied by 1e305.
std::string manyCases(int count, int bad) {
    std::istringstream example(readFile(fs::path(KARVO_SOURCE_DIR) / "examples" / "semicircle.dat"));
    std::string text, line;
    while (std::getline(example, line)) {
        text += line + "\n";
        if (line.rfind("1000. 1 200", 0) == 0) break;  // the last JointStrength line
    }
    text += std::to_string(count) + "\n22.\n";
    for (int c = 1; c <= count; ++c) {
        text += "CASE " + std::to_string(c) + "\n" + (c == bad ? "1e305" : "1.") + "\n1.\n0.\n0.\n0.\n1\n0 0 0 0\n";
    }
    return text;
}

TEST(DegenerateCase, CapacityReportsItAndGoesOnWithTheOthers) {
    testing::ScratchDir dir("karvo-degenerate");
    dir.write("many.dat", manyCases(99, 57));
    const fs::path out = dir.path() / "out.txt";
    // The chain: the error stop of the case, as documented.
    EXPECT_EQ(karvo("many.dat --workdir chain", out), 1);
    EXPECT_NE(readFile(dir.path() / "chain" / "KARVO.TMP").find("ERREUR NUMERO 203"), std::string::npos);

    ASSERT_EQ(karvo("capacity many.dat --workdir cap", out), 0) << readFile(out);
    std::istringstream csv(readFile(dir.path() / "cap" / "capacity.csv"));
    std::string row;
    std::getline(csv, row);  // header
    int rows = 0;
    while (std::getline(csv, row)) {
        ++rows;
        // case,title,FM,...: the titles hold no comma.
        const std::size_t afterTitle = row.find(',', row.find(',') + 1) + 1;
        const bool hasFm = row[afterTitle] != ',';
        if (rows == 57) {
            EXPECT_NE(row.find("error 203"), std::string::npos) << row;
            EXPECT_FALSE(hasFm) << row;
        } else {
            EXPECT_EQ(row.find("error"), std::string::npos) << row;
            EXPECT_TRUE(hasFm) << row;
        }
    }
    EXPECT_EQ(rows, 99);
}

TEST(DegenerateCase, SweepRecordsThePositionsThatStopAndTellsHowMany) {
    testing::ScratchDir dir("karvo-degenerate-sweep");
    dir.write("many.dat", manyCases(3, 0));
    const fs::path out = dir.path() / "out.txt";
    // An axle so heavy that the loads of every position overflow (error 130).
    ASSERT_EQ(karvo("sweep many.dat --vehicle 1.7e308 --step 1 --workdir sw", out), 0) << readFile(out);
    const std::string csv = readFile(dir.path() / "sw" / "sweep.csv");
    const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
    EXPECT_EQ(rows, 12);  // from -5.6 to 5.6 every 1
    EXPECT_NE(readFile(out).find(std::to_string(rows) + " positions stopped with an error number"), std::string::npos)
        << readFile(out);
    EXPECT_NE(csv.find(",130 "), std::string::npos) << csv;
    // The same vehicle on a sound case: every position computed.
    ASSERT_EQ(karvo("sweep many.dat --vehicle 50 --case 1 --step 1 --workdir ok", out), 0);
    EXPECT_EQ(readFile(out).find("stopped with an error number"), std::string::npos);
}

}  // namespace
}  // namespace karvo
