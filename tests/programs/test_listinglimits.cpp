// What the chain's listing holds: 99 load cases (the case number is printed
// in two digits), refused beyond with error 103 before any case is read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/tempdir.h"
#include "tests/examplefile.h"

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

// The bundled semicircle under `count` cases, a point load growing with the
// case number: the last case is the most unfavourable.
std::string manyCases(int count) {
    const std::string text = karvo::testing::exampleWithoutComments("semicircle");
    const std::string last = "1000. 1 200 0. 0.\n";
    std::string data = text.substr(0, text.find(last) + last.size()) + std::to_string(count) + "\n22.\n";
    for (int c = 1; c <= count; ++c) {
        data += "CHARGE " + std::to_string(c) + "\n1.\n0.\n1.\n0.\n0.\n2\n0 1 0 0\n" + std::to_string(0.02 * c) +
                "\n2.5\n6.\n0.\n0 0 0 0\n";
    }
    return data;
}

int run(const std::string& program, const std::string& arguments = "") {
    return runCommand(programPath(program) + arguments + " > out.txt 2>&1 < /dev/null");
}

TEST(ListingLimits, NinetyNineCasesRunThroughTheChainAndTheRecapNamesTheLast) {
    ScratchDir dir;
    dir.write("bridge.dat", manyCases(99));
    ASSERT_EQ(run("archgeo", " bridge.dat"), 0) << dir.read("KARVO.TMP");
    ASSERT_EQ(run("archstab"), 0) << dir.read("KARVO.TMP");
    ASSERT_EQ(run("archres"), 0) << dir.read("KARVO.TMP");
    const std::string recap = dir.read("7.TMP");
    EXPECT_NE(recap.find("    99  CHARGE 99 "), std::string::npos);
    EXPECT_NE(recap.find("LE CAS DE CHARGE NUMERO 99 EST LE PLUS DEFAVORABLE"), std::string::npos);
    EXPECT_EQ(recap.find("**"), std::string::npos);
}

TEST(ListingLimits, AHundredthCaseIsRefusedBeforeAnyCaseIsRead) {
    ScratchDir dir;
    // 100 announced, 99 given: the count stops the run before the missing case is looked for.
    std::string data = manyCases(99);
    data.replace(data.find("\n99\n22.\n"), 8, "\n100\n22.\n");
    dir.write("bridge.dat", data);
    EXPECT_EQ(run("archgeo", " bridge.dat"), 1);
    EXPECT_EQ(dir.read("KARVO.TMP"),
              " LIMITE DU PROGRAMME DEPASSEE: 100 CAS DE CHARGE (99 AU PLUS)\r\n ERREUR NUMERO 103\r\n");
    EXPECT_EQ(dir.read("8.TMP"), "");
    EXPECT_FALSE(dir.read("0.TMP").empty()) << "the geometry listing is written before the loads";
    EXPECT_EQ(dir.read("3.TMP"), "");
}

}  // namespace
