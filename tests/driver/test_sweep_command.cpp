// karvo sweep as the engineer runs it: the files it leaves and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/driver/karvocommand.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

using testing::karvo;
using testing::readFile;

TEST(SweepCommand, LeavesTheTableThePicturesAndTheChainOfTheCriticalPosition) {
    testing::ScratchDir dir("karvo-sweep");
    const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    const fs::path out = dir.path() / "out.txt";
    // The work folder is given as a relative name, yet the checks below look for it in the scratch
    // folder, so the command has to run from there. Nothing after this line makes sense without a
    // finished sweep, hence the assertion that stops the test.
    ASSERT_EQ(karvo("sweep '" + data + "' --vehicle 100@0,100@1.3 --step 0.5 --workdir run", out), 0)
        << readFile(out);
    const std::string console = readFile(out);
    EXPECT_NE(console.find("Critical position for collapse: first axle at"), std::string::npos) << console;

    // The positions span 5.6 + 5.6 + 1.3 = 12.5, which is 25 steps of 0.5 and so 26 positions. The
    // count below is of line ends, so the last row must end with one as well.
    const std::string csv = readFile(dir.path() / "run" / "sweep.csv");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test of the prefix; columns after these are left free.
    EXPECT_EQ(csv.rfind("position,axles,FM,lambdaT,lambdaC,hinges,", 0), 0u);
    // From -5.6 to 5.6 + 1.3 every 0.5: 26 positions, and the header.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 27);
    for (const char* name : {"sweep.svg", "sweep-critical.svg", "critical.dat", "0.TMP", "7.TMP", "listing.txt"}) {
        EXPECT_TRUE(fs::exists(dir.path() / "run" / name)) << name;
    }
    const std::string index = readFile(dir.path() / "run" / "index.html");
    EXPECT_NE(index.find("<img src=\"sweep.svg\""), std::string::npos);
    EXPECT_NE(index.find("sweep-critical.svg"), std::string::npos);
    // The critical position's data file holds one dissymmetric case with the
    // two axles where the table says.
    const std::string critical = readFile(dir.path() / "run" / "critical.dat");
    EXPECT_NE(critical.find("\n1   load case\n"), std::string::npos);

    // results.json of the critical position holds the whole sweep and keeps to its schema.
    const std::string json = readFile(dir.path() / "run" / "results.json");
    EXPECT_NE(json.find("\"sweep\""), std::string::npos);
    EXPECT_NE(json.find("\"criticalCollapse\""), std::string::npos);
    // The checker's output goes to out.txt, so a failure shows what the checker said; the sweep's
    // own console text was read before this.
    const std::string check = "python3 " + std::string(KARVO_SOURCE_DIR) + "/tests/outputs/check_results.py schema " +
                              std::string(KARVO_SOURCE_DIR) + "/schema/results.schema.json " +
                              (dir.path() / "run" / "results.json").string() + " > '" + out.string() + "' 2>&1";
    // std::system returns a wait status, not an exit code: the exit code counts only once
    // WIFEXITED says that the shell ended normally.
    const int status = std::system(check.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out);
}

TEST(SweepCommand, RefusesAMalformedVehicleNamingTheItem) {
    testing::ScratchDir dir("karvo-sweep-bad");
    const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    const fs::path out = dir.path() / "out.txt";
    // Items are counted from 1, so the bad text after the comma is item 2.
    EXPECT_EQ(karvo("sweep '" + data + "' --vehicle 100@0,abc --workdir run", out), 2);
    EXPECT_NE(readFile(out).find("item 2 'abc'"), std::string::npos) << readFile(out);
    // The message has to name the case, so a refusal of the bare 100 given as vehicle would not
    // pass.
    EXPECT_EQ(karvo("sweep '" + data + "' --vehicle 100 --case 9 --workdir run", out), 2);
    EXPECT_NE(readFile(out).find("--case 9"), std::string::npos) << readFile(out);
    // Both commands share the work folder, so this one check covers the two refusals.
    EXPECT_FALSE(fs::exists(dir.path() / "run" / "sweep.csv"));
}

}  // namespace
}  // namespace karvo
