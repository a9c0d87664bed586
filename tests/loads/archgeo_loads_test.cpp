// archgeo's load phase as a program: the bundled example's load cases, the
// exchange files they leave, and the error stops of the load computations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "loads/loadcase.h"
#include "tests/tempdir.h"
#include "tests/examplefile.h"

namespace karvo {
namespace {

using testing::programPath;
using testing::runCommand;
using testing::ScratchDir;

std::string example() { return karvo::testing::exampleWithoutComments("semicircle"); }

// The example's geometry and strengths: everything before the load-case count.
std::string exampleGeometry() {
    // This line must match the example exactly, newline included, because the search has no
    // fallback. Keeping it in the result lets callers append the case count and density as the
    // next lines.
    const std::string text = example();
    const std::string last = "1000. 1 200 0. 0.\n";
    const std::size_t at = text.find(last);
    return text.substr(0, at + last.size());
}

// Returns the exit status, 0 for a normal end and 1 for an error stop. The file names in the
// command are relative, so the scratch directory must be the current one. Input from /dev/null
// gives end of file instead of waiting at a prompt.
int runArchgeo(const ScratchDir& dir, const std::string& data) {
    dir.write("bridge.dat", data);
    return runCommand(programPath("archgeo") + " bridge.dat > out.txt 2>&1 < /dev/null");
}

// Copying the bytes avoids an unaligned read and uses the machine's own byte order. The caller
// must make sure that offset + 2 does not pass the end of the string.
std::int16_t int16At(const std::string& bytes, std::size_t offset) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

TEST(ArchgeoLoads, BundledExampleRunsToItsNormalEnd) {
    ScratchDir dir;
    ASSERT_EQ(runArchgeo(dir, example()), 0) << dir.read("out.txt") << dir.read("KARVO.TMP");
    EXPECT_EQ(dir.read("KARVO.TMP"), "");
    EXPECT_NE(dir.read("out.txt").find("CALCUL DES CHARGEMENTS"), std::string::npos);
    const std::string header = dir.read("3.TMP");
    // Fatal on mismatch, because the reads below go up to bytes 106 and 107, the last two of the
    // header.
    ASSERT_EQ(header.size(), 108u);
    EXPECT_EQ(int16At(header, 2), 4);  // load cases
    EXPECT_EQ(int16At(header, 104), 11);
    EXPECT_EQ(int16At(header, 106), 11);
    EXPECT_EQ(dir.read("8.TMP").size(), 4u * 28842u);

    BinaryReader two, eight;
    openBinaryFile(two, (dir.path() / "2.TMP").string());
    openBinaryFile(eight, (dir.path() / "8.TMP").string());
    auto e = std::make_unique<EffortsBlock>();
    auto b = std::make_unique<LoadCaseBlock>();
    long total = 0;
    // Quarter ring between radii 5 and 5.6: 22 x 0.7854 x 6.36 = about 109.9.
    const double ring = 22.0 * kPi / 4.0 * (5.6 * 5.6 - 5.0 * 5.0);          // masonry of the quarter ring
    // Rectangle 5.6 wide and 6.2 high less the quarter disc under the extrados: 18 x 10.09 = about
    // 181.6.
    const double fill = 18.0 * (6.2 * 5.6 - kPi / 4.0 * 5.6 * 5.6);            // fill up to level 6.2
    // The depth below level 6.2, integrated over heights 0 to 5.6, is 34.72 - 15.68 = 19.04, which
    // gives about -113.1.
    const double thrust = -0.33 * 18.0 * (6.2 * 5.6 - 5.6 * 5.6 / 2.0);        // earth pressure over the height
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        // Both files hold one block per case in the same order, so they are read in step.
        readEffortsBlock(two, *e);
        readLoadCaseBlock(eight, *b);
        total += effortsBlockBytes(*e);
        // J joints bound J - 1 voussoirs and rows count from zero: 4 joints would give last row 2.
        const int last = e->jointCount[kRight] - 2;  // row of the last voussoir
        // Columns 0 to 2 hold the voussoir's own sums and columns 3 to 5 the running sums from the
        // crown, so the last row carries the whole half-arch.
        EXPECT_NEAR(e->kindEfforts[kRight][kSelfWeightKind][last][3 + kVertical], ring, ring * 1e-3);
        EXPECT_NEAR(e->kindEfforts[kRight][kFillKind][last][3 + kVertical], fill, fill * 1e-3);
        // The thrust is negative, so its sign is turned to keep the tolerance positive.
        EXPECT_NEAR(e->kindEfforts[kRight][kFillKind][last][3 + kHorizontal], thrust, -thrust * 1e-3);
        // 8.TMP carries the same weighted sums, oriented.
        EXPECT_NEAR(b->loads[kRight].cumulatedLoads[last][kVertical], -e->globalEfforts[kRight][last][3 + kVertical],
                    1e-9);
        if (c == 2) {
            // The point load of 50 at abscissa 2.5, on the right only.
            EXPECT_NEAR(e->kindEfforts[kRight][kConcentratedKind][last][3 + kVertical], 50.0, 1e-9);
            EXPECT_NEAR(e->kindEfforts[kRight][kConcentratedKind][last][3 + kMoment], 125.0, 1e-9);
            // Subtracting the left side cancels what both sides share and leaves the point load,
            // weighted by 1.5 and negative as cumulated weights are: -75.
            EXPECT_NEAR(b->loads[kRight].cumulatedLoads[last][kVertical] -
                            b->loads[kLeft].cumulatedLoads[last][kVertical],
                        -1.5 * 50.0, 1e-9);
        }
    }
    closeBinaryFile(two);
    closeBinaryFile(eight);
    // The block sizes summed over the cases must account for every byte of 2.TMP.
    EXPECT_EQ(static_cast<long>(dir.read("2.TMP").size()), total);
}

TEST(ArchgeoLoads, NoLoadCase) {
    ScratchDir dir;
    // A count of zero is still followed by the density, but by no case.
    ASSERT_EQ(runArchgeo(dir, exampleGeometry() + "0\n22.\n"), 0) << dir.read("out.txt");
    EXPECT_EQ(int16At(dir.read("3.TMP"), 2), 0);
    EXPECT_EQ(dir.read("8.TMP"), "");
    EXPECT_EQ(dir.read("2.TMP"), "");
}

TEST(ArchgeoLoads, ErrorStopsKeepTheEarlierCasesAndWriteNoRunHeader) {
    // One case: title, five coefficients, symmetry flag, then the counts of fill, concentrated,
    // distributed and exceptional loads. Flag 1 needs a single line of counts, while flag 2 takes
    // one for the right and one for the left.
    const std::string selfWeight = "POIDS PROPRE\n1.\n0.\n0.\n0.\n0.\n1\n0 0 0 0\n";
    struct Case {
        const char* name;
        std::string loads;
        std::string diagnostics;
        // Blocks already in 8.TMP at the stop: 1 when a sound first case precedes the faulty
        // second one.
        std::size_t casesWritten;
    };
    const Case cases[] = {
        {"zero density", "1\n0.\n" + selfWeight, " ERREUR NUMERO 121\r\n", 0},
        {"point load beyond the springing", "2\n22.\n" + selfWeight + "FORCE\n1.\n0.\n1.\n0.\n0.\n1\n0 1 0 0\n10.\n8.\n9.\n0.\n",
         " CHARGE CONCENTREE NUMERO    1 MAL DEFINIE\r\n ERREUR NUMERO 123\r\n", 1},
        {"fill below the extrados", "2\n22.\n" + selfWeight + "REMBLAI\n1.\n1.\n0.\n0.\n0.\n1\n1 0 0 0\n0.\n5.\n5.\n18.\n0.3\n",
         " ERREUR NUMERO 128\r\n", 1},
        {"negative density", "1\n-22.\n" + selfWeight,
         " POIDS PROPRE NEGATIF AU VOUSSOIR   1\r\n VALEUR -.643D-02\r\n ERREUR NUMERO 122\r\n", 0},
        {"distributed load beyond the springing",
         "2\n22.\n" + selfWeight + "REPARTIE\n1.\n0.\n0.\n1.\n0.\n1\n0 0 1 0\n1.\n1.\n10.\n9.\n11.\n9.\n0.\n",
         " CHARGE REPARTIE NUMERO    1  MAL DEFINIE\r\n ERREUR NUMERO 125\r\n", 1},
        {"vertical load on a vertical definition segment",
         "1\n22.\nREPARTIE\n1.\n0.\n0.\n1.\n0.\n1\n0 0 1 0\n1.\n1.\n1.\n8.\n1.\n9.\n0.\n",
         " CHARGE REPARTIE NUMERO    1\r\n SEGMENT DE DEFINITION ET FORCE DE DIRECTIONS IDENTIQUES\r\n"
         " ERREUR NUMERO 126\r\n",
         0},
        {"too many exceptional forces", "1\n22.\nLISTE\n1.\n0.\n0.\n1.\n0.\n2\n0 0 0 0\n0 0 0 51\n",
         " LIMITE DU PROGRAMME DEPASSEE: 51 FORCES EXCEPTIONNELLES DEMI-VOUTE GAUCHE (50 AU PLUS)\r\n"
         " ERREUR NUMERO 103\r\n",
         0},
        // The chain's listing numbers the cases in two digits.
        {"more cases than the listing holds", "100\n22.\n" + selfWeight,
         " LIMITE DU PROGRAMME DEPASSEE: 100 CAS DE CHARGE (99 AU PLUS)\r\n ERREUR NUMERO 103\r\n", 0},
        {"loads that overflow", "1\n1e307\n" + selfWeight,
         " LE CAS DE CHARGE   1 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"
         " (REEL NUMERO  2445 DU BLOC DU FICHIER 8.TMP) : CHARGES TROP GRANDES\r\n ERREUR NUMERO 130\r\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each entry keeps files of an earlier run from satisfying the checks.
        ScratchDir dir;
        EXPECT_EQ(runArchgeo(dir, exampleGeometry() + c.loads), 1);
        EXPECT_EQ(dir.read("KARVO.TMP"), c.diagnostics);
        EXPECT_EQ(dir.read("8.TMP").size(), c.casesWritten * 28842u);
        // Holds even where 8.TMP has a block, unlike a normal run without cases, which does leave
        // a header.
        EXPECT_EQ(dir.read("3.TMP"), "");
    }
}

}  // namespace
}  // namespace karvo
