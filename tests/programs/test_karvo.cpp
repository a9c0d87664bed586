// The karvo driver.
#include <gtest/gtest.h>

#include <string>

#include "frame/console.h"
#include "programs/karvodriver.h"
#include "stability/thrustline.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

// Exercises the driver at two levels: its helper functions are called directly with small inputs,
// and the built karvo program is run through the shell in a scratch directory. The shell runs are
// judged by exit code, by the console text redirected to out.txt and by the files left in the
// working directory. Exit code 1 means that a program of the chain failed, 2 that the command line
// or the data file was refused.
TEST(KarvoDriver, OptionsAndPaths) {
    EXPECT_TRUE(validLinesPerPage("40"));
    EXPECT_TRUE(validLinesPerPage("80"));
    EXPECT_FALSE(validLinesPerPage("39"));
    EXPECT_FALSE(validLinesPerPage("100"));
    EXPECT_FALSE(validLinesPerPage("6"));
    EXPECT_FALSE(validLinesPerPage("4a"));
    EXPECT_EQ(defaultWorkdir("/data/bridges/vallee.dat"), std::filesystem::path("/data/bridges/vallee"));
    // Without an extension to drop, .run is added: the directory would otherwise have the same
    // path as the data file.
    EXPECT_EQ(defaultWorkdir("/data/bridges/vallee"), std::filesystem::path("/data/bridges/vallee.run"));
    EXPECT_EQ(listingToText("\fA\r\nB\r\n\r\n"), "\fA\nB\n\n");
}

// listing.txt is written block by block: a CR LF pair or a lone CR (kept)
// split between two blocks, and a code-page character next to them, come out
// as from the whole listing at once.  Lines of 7 bytes put both kinds of CR
// at every place of a block boundary.
TEST(KarvoDriver, ListingCopyOfALongListing) {
    ScratchDir dir;
    std::string listing = "\f";
    for (int line = 0; line < 70000; ++line) listing += "A\xC9\rBC\r\n";
    // The text ends on a CR with no LF after it, so a CR held back to see what follows must still
    // be written at the end of input.
    listing += "end\r";
    dir.write("0.TMP", listing);
    writeListingCopy(dir.path());
    const std::string copy = dir.read("listing.txt");
    EXPECT_EQ(copy.size(), cp437ToUtf8(listingToText(listing)).size());
    // On failure EXPECT_TRUE reports just the condition; EXPECT_EQ would print both strings, about
    // half a megabyte each.
    EXPECT_TRUE(copy == cp437ToUtf8(listingToText(listing)));
    EXPECT_EQ(copy.substr(0, 9), "\fA\u2554\rBC\n");
    EXPECT_EQ(copy.substr(copy.size() - 4), "end\r");
}

TEST(KarvoDriver, VerdictInPlainWords) {
    struct Case {
        bool symmetric;
        int tractionFound;
        double fm;
        const char* starts;
    };
    // The fifth row has fm 3.0 and still expects the traction verdict: a missing traction solution
    // outweighs any fm.
    const Case cases[] = {
        {true, 1, 2.5, "stable, with a margin"},  {true, 1, 1.0, "just stable"},
        {true, 1, 0.4, "certainly unstable for the traction-compression"},
        {true, 0, 0.0, "unstable in traction"},   {false, 0, 3.0, "unstable in traction"},
        {false, 1, 0.0, "unstable: no line of thrust meets the compression"},
    };
    for (const Case& c : cases) {
        ResultsFile r;
        // The flag of the other kind of load is set to 1, so a verdict read from the wrong flag
        // fails on the rows with tractionFound 0.
        if (c.symmetric) {
            r.tractionFound = static_cast<std::int16_t>(c.tractionFound);
            r.dissymTractionFound = 1;
        } else {
            r.dissymTractionFound = static_cast<std::int16_t>(c.tractionFound);
            r.tractionFound = 1;
        }
        r.fm = c.fm;
        EXPECT_EQ(caseVerdict(c.symmetric, r).rfind(c.starts, 0), 0u) << c.fm;
    }
}

TEST(KarvoDriver, AGeometryCheckFailureShowsItsExplanationLines) {
    // Strengths given for joints 1 to 5 only: joint 6 keeps a strength of 0
    // and the geometry phase stops with error 120.
    ScratchDir dir;
    dir.write("arch.dat",
              "T1\nT2\n  7010694\n1.\n1 1 1 1 1\n1\n10 0\n0.\n0.\n5.\n0.\n90.\n1\n0.\n0.\n5.6\n0.\n90.\n"
              "1 1 0\n1000. 1 5 0. 0.\n0\n22.\n");
    EXPECT_EQ(runCommand(programPath("karvo") + " arch.dat --workdir run > out.txt 2>&1"), 1);
    const std::string out = dir.read("out.txt");
    // KARVO.TMP ends its lines with CR LF; the driver's console shows them with LF alone.
    EXPECT_NE(out.find(" AU JOINT NO    6 LA RESISTANCE DE LA MACONNERIE\n EST NEGATIVE OU NULLE   .000D+00\n"
                       " ERREUR NUMERO 120\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("archgeo stopped with code 1"), std::string::npos) << out;
    EXPECT_FALSE(dir.exists("run/1.TMP")) << "archstab is not started after a failed archgeo";
}

TEST(KarvoDriver, StopsAtTheFirstFailingProgramAndShowsItsDiagnostics) {
    ScratchDir dir;
    dir.write("bad.dat", "T1\nT2\n  7010694\n1.\n1 51 1 1 1\n");
    dir.write("old", "");
    std::filesystem::create_directory(dir.path() / "bad");
    // For bad.dat the default working directory is bad, so this file lies where the run would put
    // its own 1.TMP.
    dir.write("bad/1.TMP", "stale results of an earlier run");
    int code = runCommand(programPath("karvo") + " bad.dat > out.txt 2>&1");
    EXPECT_EQ(code, 1);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find(" LIMITE DU PROGRAMME DEPASSEE: 51 COURBES INTRADOS (50 AU PLUS)\n ERREUR NUMERO 103\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("archgeo stopped with code 1"), std::string::npos) << out;
    EXPECT_FALSE(dir.exists("bad/1.TMP")) << "an earlier run's results are not left beside this run's";
    EXPECT_TRUE(dir.exists("bad/KARVO.TMP"));

    // Refused before the chain matters: 30 is under the minimum of 40 lines.
    EXPECT_EQ(runCommand(programPath("karvo") + " bad.dat --lines 30 > out.txt 2>&1"), 2);
    EXPECT_EQ(runCommand(programPath("karvo") + " missing.dat > out.txt 2>&1"), 2);
    EXPECT_EQ(runCommand(programPath("karvo") + " --help > out.txt 2>&1"), 0);
    EXPECT_NE(dir.read("out.txt").find("Usage: karvo DATAFILE"), std::string::npos);
}

}  // namespace
