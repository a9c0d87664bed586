// archgeo on data files that cannot be read or exceed a capacity.
#include <gtest/gtest.h>

#include <string>

#include "tests/tempdir.h"

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

const std::string kHeader = "TITRE 1\nTITRE 2\n  7010694\n1.\n";

// One circle of 10 voussoirs on the intrados and one on the extrados.
const std::string kGeometry = "1 1 1 1 1\n1\n10 0\n0.\n0.\n5.\n0.\n90.\n1\n0.\n0.\n5.6\n0.\n90.\n";

struct ProgramRun {
    int code;
    std::string diagnostics;
    std::string console;
};

ProgramRun runArchgeo(ScratchDir& dir, const std::string& data) {
    dir.write("bridge.dat", data);
    int code = runCommand(programPath("archgeo") + " bridge.dat > out.txt 2>&1 < /dev/null");
    return {code, dir.read("KARVO.TMP"), dir.read("out.txt")};
}

TEST(ArchgeoInput, BadNumbersAndEarlyEndsStopWithCode2AndAPreciseMessage) {
    struct Case {
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {kHeader + "1 1 1 1 1\n1\n10 0\n0.\n0.\nabc\n", "bridge.dat:10: expected a real for the radius of intrados piece 1 of the right half-arch, found 'abc'"},
        {kHeader + "1 1 1 1 1\n1\n10 0\n0.\n", "bridge.dat:9: the file ends while reading the centre ordinate of intrados piece 1 of the right half-arch"},
        {"TITRE 1\nTITRE 2\n  X010694\n", "bridge.dat:3: expected an integer for the reference number in columns 1 to 3, found '  X'"},
        {kHeader + "1 1 1.5 1 1\n", "bridge.dat:5: expected an integer for the right extrados count, found '1.5'"},
        {kHeader + kGeometry + "1 1 0\n1000. 1 x 0. 0.\n", "bridge.dat:20: expected an integer for the last joint of JointStrength range 1 of the right half-arch, found 'x'"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ProgramRun run = runArchgeo(dir, c.data);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
        EXPECT_EQ(run.diagnostics, "") << "an input error is not an error stop";
    }
    ScratchDir dir;
    int code = runCommand(programPath("archgeo") + " missing.dat > out.txt 2>&1 < /dev/null");
    EXPECT_EQ(code, 2);
    EXPECT_NE(dir.read("out.txt").find("missing.dat"), std::string::npos);
}

TEST(ArchgeoInput, CapacitiesStopWithError103AndNameTheLimit) {
    std::string tooMany = kHeader + "1 51 1 1 1\n";
    std::string jointOut = kHeader + kGeometry + "1 1 0\n1000. 1 250 0. 0.\n";
    std::string rangesOut = kHeader + kGeometry + "1 300 0\n";
    struct Case {
        std::string data;
        std::string line;
    };
    const Case cases[] = {
        {tooMany, " LIMITE DU PROGRAMME DEPASSEE: 51 COURBES INTRADOS (50 AU PLUS)\r\n"},
        {kHeader + "1 1 60 1 1\n", " LIMITE DU PROGRAMME DEPASSEE: 60 COURBES EXTRADOS (50 AU PLUS)\r\n"},
        {jointOut, " LIMITE DU PROGRAMME DEPASSEE: JOINT 250 DANS LES RESISTANCES (0 A 200)\r\n"},
        {rangesOut, " LIMITE DU PROGRAMME DEPASSEE: 300 PLAGES DE RESISTANCES (201 AU PLUS)\r\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ProgramRun run = runArchgeo(dir, c.data);
        EXPECT_EQ(run.code, 1) << c.line;
        EXPECT_EQ(run.diagnostics, c.line + " ERREUR NUMERO 103\r\n");
        EXPECT_NE(run.console.find("Return code 1"), std::string::npos);
        EXPECT_EQ(dir.read("0.TMP"), "") << "nothing is listed before the geometry is built";
    }
}

// A type code that its list does not know is read with as many values as the
// piece read just before it (none for the first piece of the file), so the
// rest of the file stays in step and the piece itself is named by error 103.
TEST(ArchgeoInput, TypeCodesOutsideTheirListAreReadLikeThePieceBeforeThenStopWith103) {
    const std::string circle = "1\n10 0\n0.\n0.\n5.\n0.\n45.\n";
    const std::string extrados = "1\n0.\n0.\n5.6\n0.\n90.\n";
    const std::string strengths = "1 1 0\n1000. 1 200 0. 0.\n1\n2.\n";
    struct Case {
        std::string data;
        std::string line;
    };
    const Case cases[] = {
        // Type 9 (an extrados type) after a circle: five reads, not two.
        {kHeader + "1 2 1 1 1\n" + circle + "9\n5 0\n1.\n1.\n1.\n1.\n1.\n" + extrados + strengths,
         " LIMITE DU PROGRAMME DEPASSEE: TYPE 9 DE LA COURBE INTRADOS 2 A DROITE (TYPES 1 A 8)\r\n"},
        // First piece of the file: no parameter read.
        {kHeader + "1 1 1 1 1\n20\n10 0\n" + extrados + strengths,
         " LIMITE DU PROGRAMME DEPASSEE: TYPE 20 DE LA COURBE INTRADOS 1 A DROITE (TYPES 1 A 8)\r\n"},
        // On the extrados, after the intrados circle: five reads.
        {kHeader + "1 1 1 1 1\n" + circle + "14\n0.\n0.\n5.6\n0.\n90.\n" + strengths,
         " LIMITE DU PROGRAMME DEPASSEE: TYPE 14 DE LA COURBE EXTRADOS 1 A DROITE (TYPES 1 A 13)\r\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ProgramRun run = runArchgeo(dir, c.data);
        EXPECT_EQ(run.code, 1) << c.line << run.console;
        EXPECT_EQ(run.diagnostics, c.line + " ERREUR NUMERO 103\r\n");
    }
    // A value of such a piece that is not a number names the piece and its type.
    ScratchDir dir;
    ProgramRun run = runArchgeo(dir, kHeader + "1 2 1 1 1\n" + circle + "9\n5 0\n1.\n1.\nabc\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.console.find("bridge.dat:17: expected a real for parameter 3 of intrados piece 2 of the right "
                               "half-arch (type 9 is not an intrados type), found 'abc'"),
              std::string::npos)
        << run.console;
}

TEST(ArchgeoInput, MissingFileNameIsAskedOnTheConsole) {
    ScratchDir dir;
    dir.write("bridge.dat", kHeader + "1 51 1 1 1\n");
    dir.write("answer.txt", "bridge.dat\n");
    int code = runCommand(programPath("archgeo") + " < answer.txt > out.txt 2>&1");
    EXPECT_EQ(code, 1) << "the typed name was used";
    const std::string console = dir.read("out.txt");
    EXPECT_EQ(console.rfind("File name missing or blank - please enter file name\nUNIT 8? ", 0), 0u) << console;
}

}  // namespace
