// The loads and efforts listing, printed from 2.TMP blocks written in the
// test: headings, columns, the symmetric and dissymmetric forms, a single
// voussoir and the page breaks of the tables.
#include <gtest/gtest.h>

#include "resfixture.h"

namespace karvo::restest {
namespace {

// A block with `joints` joints on each side, self weight rows (0, 2, 2c - 1)
// per voussoir c with their running sums, and global rows of the same form.
EffortsBlock effortsBlock(int joints, bool symmetric) {
    EffortsBlock b;
    b.loadSymmetric = symmetric ? 1 : 0;
    b.masonryDensity = 2.2;
    b.coefSelfWeight = 1.35;
    b.coefConcentrated = 1.5;
    b.coefDistributed = 1.0;
    b.coefFill = 1.2;
    b.coefExceptional = 0.0;
    b.reductionCoefficient = 0.9;
    b.jointCount = {static_cast<std::int16_t>(joints), static_cast<std::int16_t>(joints)};
    for (int side = 0; side < 2; ++side) {
        double v = 0, m = 0;
        for (int c = 1; c < joints; ++c) {
            const double w = side == kRight ? 2.0 : 3.0;
            v += w;
            m += w * (2 * c - 1) / 2;
            b.kindEfforts[side][kSelfWeightKind][static_cast<std::size_t>(c - 1)] = {0.0, w, w * (2 * c - 1) / 2, 0.0, v, m};
            b.globalEfforts[side][static_cast<std::size_t>(c - 1)] = {0.0, 1.35 * w, 1.35 * w * (2 * c - 1) / 2,
                                                                     0.0, 1.35 * v, 1.35 * m};
        }
    }
    return b;
}

void writeBlocks(const std::vector<EffortsBlock>& blocks) {
    BinaryWriter out;
    createBinaryFile(out, "2.TMP");
    for (const EffortsBlock& b : blocks) writeEffortsBlock(out, b);
    closeBinaryFile(out);
}

std::vector<std::string> listEfforts(ResRun& run, int cases = 1) {
    openBinaryFile(run.effortsFile, "2.TMP");
    for (int i = 0; i < cases; ++i) printLoadEfforts(run);
    closeBinaryFile(run.effortsFile);
    return finishListing(run);
}

std::vector<int> positionsOf(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<int> at;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) at.push_back(i);
    }
    return at;
}

// A symmetric load with one concentrated force and two fills on a half-arch
// of three voussoirs: one recall, the per-kind tables of the right half-arch
// only, the coefficients and one global table.
TEST(LoadEffortsListing, SymmetricLoad) {
    ScratchDir dir("efforts_sym");
    EffortsBlock b = effortsBlock(4, true);
    b.loads[kRight].concentratedCount = 1;
    b.loads[kRight].concentratedForces[0] = {5.0, 1.5, 2.0, 10.0};
    b.loads[kRight].fillCount = 2;
    b.loads[kRight].fillZones[0] = {0.0, 1.0, 3.0, 1.8, 0.5};
    b.loads[kRight].fillZones[1] = {1.0, 3.0, 3.5, 2.0, 0.4};
    b.kindEfforts[kRight][kConcentratedKind][1] = {0.0, 5.0, 7.5, 0.0, 5.0, 7.5};
    b.kindEfforts[kRight][kConcentratedKind][2] = {0.0, 0.0, 0.0, 0.0, 5.0, 7.5};
    b.kindEfforts[kRight][kFillKind][0] = {0.3, 4.0, 2.0, 0.3, 4.0, 2.0};
    b.globalEfforts[kRight][2] = {0.5, 2.7, 6.8, 1.5, 8.1, 12.3};
    // A second case follows in the file: the reader must stop at the block's end.
    EffortsBlock second = effortsBlock(4, true);
    second.masonryDensity = 1.9;
    writeBlocks({b, second});

    auto run = listingRun();
    const auto lines = listEfforts(*run, 2);

    // Page 1: the recall of the load data.
    EXPECT_EQ(lines[0].substr(0, 1), "\f");
    EXPECT_EQ(lines[1].substr(0, 12), " CAS D'ESSAI");
    EXPECT_EQ(lines[6], "    *RAPPEL DES DONNEES DU CHARGEMENT.");
    EXPECT_EQ(lines[7], "    " + std::string(34, '-'));
    EXPECT_EQ(lines[10], "         POIDS PROPRE(DENSITE):      .220D+01");
    EXPECT_EQ(lines[11], "         COEFFICIENT DE REDUCTION D'EPAISSEUR:      .900D+00");
    EXPECT_EQ(lines[14], "       CHARGEMENT SYMETRIQUE(POUR UNE DEMI-VOUTE).");
    EXPECT_EQ(lines[15], "       " + std::string(43, '-'));
    const int concentrated = findLine(lines, "       FORCES CONCENTREES===>   NOMBRE:      1");
    ASSERT_GT(concentrated, 15);
    EXPECT_EQ(lines[static_cast<std::size_t>(concentrated + 3)],
              "       MODULE          ABSCISSE        ORDONNEE        INCLINAISON");
    EXPECT_EQ(lines[static_cast<std::size_t>(concentrated + 6)],
              "       .500D+01        .150D+01        .200D+01        .100D+02");
    const int fills = findLine(lines, "       REMBLAIS===>             NOMBRE:      2");
    ASSERT_GT(fills, concentrated);
    EXPECT_EQ(lines[static_cast<std::size_t>(fills + 8)],
              "       .100D+01        .300D+01        .350D+01        .200D+01        .400D+00");
    EXPECT_EQ(findPrefix(lines, "       FORCES REPARTIES===>"), -1);

    // The per-kind tables: self weight, then a page for each kind present.
    const int efforts = findLine(lines, "    *EDITION DES EFFORTS POUR UNE DEMI-VOUTE.");
    ASSERT_GT(efforts, fills);
    const int selfWeight = findLine(lines, "    *POIDS PROPRE", efforts);
    ASSERT_GT(selfWeight, efforts);
    EXPECT_EQ(lines[static_cast<std::size_t>(selfWeight + 4)],
              "                       EFFORTS APPLIQUES AUX VOUSSOIRS                    EFFORTS CUMULES DEPUIS LA CLE");
    // Voussoir 1 shows its running sums in both groups; the next ones their own loads.
    EXPECT_EQ(lines[static_cast<std::size_t>(selfWeight + 10)],
              "        1         .000D+00         .200D+01         .100D+01         .000D+00           .200D+01       .100D+01");
    EXPECT_EQ(lines[static_cast<std::size_t>(selfWeight + 11)],
              "        2         .000D+00         .200D+01         .300D+01         .000D+00           .400D+01       .400D+01");
    const int concentratedTable = findLine(lines, "    *FORCES CONCENTREES", selfWeight);
    const int fillTable = findLine(lines, "    *REMBLAIS", selfWeight);
    ASSERT_GT(concentratedTable, selfWeight);
    ASSERT_GT(fillTable, concentratedTable);
    EXPECT_EQ(lines[static_cast<std::size_t>(concentratedTable - 7)].substr(0, 1), "\f");
    EXPECT_EQ(lines[static_cast<std::size_t>(fillTable + 10)],
              "        1         .300D+00         .400D+01         .200D+01         .300D+00           .400D+01       .200D+01");
    EXPECT_EQ(findLine(lines, "    *FORCES REPARTIES"), -1);

    // Coefficients and the global table.
    const int coefficients = findLine(lines, "    *COEFFICIENTS DE PONDERATION");
    ASSERT_GT(coefficients, fillTable);
    EXPECT_EQ(lines[static_cast<std::size_t>(coefficients + 3)], "       POIDS PROPRE          : 1.35");
    EXPECT_EQ(lines[static_cast<std::size_t>(coefficients + 4)], "       FORCES CONCENTREES    : 1.50");
    EXPECT_EQ(lines[static_cast<std::size_t>(coefficients + 7)], "       FORCES EXCEPTIONNELLES:  .00");
    const int global = findLine(lines, "    *EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE).");
    EXPECT_EQ(global, coefficients + 10);
    EXPECT_EQ(lines[static_cast<std::size_t>(global + 3)],
              "                        EFFORTS APPLIQUES AU VOUSSOIR                     EFFORTS CUMULES DEPUIS LA CLE");
    EXPECT_EQ(lines[static_cast<std::size_t>(global + 5)],
              "    VOUSSOIR     FORCE            FORCE            MOMENT           FORCE            FORCE            MOMENT");
    EXPECT_EQ(lines[static_cast<std::size_t>(global + 6)],
              "    NUMERO       HORIZONTALE      VERTICALE        ORIGINE          HORIZONTALE      VERTICALE        ORIGINE");
    EXPECT_EQ(lines[static_cast<std::size_t>(global + 11)],
              "        3        .500D+00         .270D+01         .680D+01         .150D+01         .810D+01         .123D+02");

    // Nothing of a left half-arch; the second case read from its own block.
    for (const std::string& l : lines) EXPECT_EQ(l.find("GAUCHE"), std::string::npos) << l;
    EXPECT_GE(findLine(lines, "         POIDS PROPRE(DENSITE):      .190D+01"), 0);
    EXPECT_EQ(countPrefix(lines, "    *RAPPEL DES DONNEES DU CHARGEMENT."), 2);
}

// A dissymmetric load: each half-arch gets its recall and its efforts, and
// the left global table follows the right one.
TEST(LoadEffortsListing, DissymmetricLoad) {
    ScratchDir dir("efforts_dis");
    EffortsBlock b = effortsBlock(4, false);
    b.loads[kLeft].distributedCount = 1;
    b.loads[kLeft].distributedForces[0] = {7.0, 2.5, 0.5, 2.25, 1.5, 2.75, 0.0};
    writeBlocks({b});
    auto run = listingRun();
    const auto lines = listEfforts(*run);

    const int right = findLine(lines, "       CHARGEMENT DISSYMETRIQUE:DEMI-VOUTE DE DROITE.");
    const int left = findLine(lines, "       CHARGEMENT DISSYMETRIQUE:DEMI-VOUTE DE GAUCHE.");
    ASSERT_GT(right, 0);
    ASSERT_GT(left, right);
    EXPECT_EQ(lines[static_cast<std::size_t>(right + 1)], "       " + std::string(46, '-'));
    // The left recall repeats the title without the two values, on a page of its own.
    EXPECT_EQ(lines[static_cast<std::size_t>(left - 6)], "    *RAPPEL DES DONNEES DU CHARGEMENT.");
    EXPECT_EQ(lines[static_cast<std::size_t>(left - 12)].substr(0, 1), "\f");
    const int distributed = findLine(lines, "       FORCES REPARTIES===>     NOMBRE:      1", left);
    ASSERT_GT(distributed, left);
    EXPECT_EQ(lines[static_cast<std::size_t>(distributed + 4)],
              "       INITIAL         FINAL           INITIALE        INITIALE        FINALE          FINALE");
    EXPECT_EQ(lines[static_cast<std::size_t>(distributed + 5)],
              "       ------          ------          --------        --------        --------        --------        -----------");
    EXPECT_EQ(lines[static_cast<std::size_t>(distributed + 7)],
              "       .700D+01        .250D+01        .500D+00        .225D+01        .150D+01        .275D+01        .000D+00");

    const int rightEfforts = findLine(lines, "    *EDITION DES EFFORTS DEMI-VOUTE DE DROITE.");
    const int leftEfforts = findLine(lines, "    *EDITION DES EFFORTS DEMI-VOUTE DE GAUCHE.");
    ASSERT_GT(rightEfforts, distributed);
    ASSERT_GT(leftEfforts, rightEfforts);
    EXPECT_EQ(findLine(lines, "    *FORCES REPARTIES", rightEfforts) > leftEfforts, true);
    // Left self weight: voussoirs of weight 3.
    EXPECT_GE(findLine(lines,
                       "        2         .000D+00         .300D+01         .450D+01         .000D+00           .600D+01       .600D+01",
                       leftEfforts),
              0);

    const int rightGlobal = findLine(lines, "    *EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE DROITE.");
    const int leftGlobal = findLine(lines, "    *EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE GAUCHE.");
    ASSERT_GT(rightGlobal, leftEfforts);
    // Three right rows, then three empty lines and the left table on the same page.
    EXPECT_EQ(leftGlobal, rightGlobal + 2 + 7 + 3 + 3);
    EXPECT_EQ(lines[static_cast<std::size_t>(leftGlobal + 1)], "    " + std::string(50, '-'));
    EXPECT_EQ(lines[static_cast<std::size_t>(leftGlobal + 9)].substr(0, 9), "        1");
    EXPECT_EQ(lines.back().substr(0, 9), "        3");
}

// One voussoir: each table has a single row, its running sums shown twice.
TEST(LoadEffortsListing, SingleVoussoir) {
    ScratchDir dir("efforts_one");
    EffortsBlock b = effortsBlock(2, true);
    writeBlocks({b});
    auto run = listingRun();
    const auto lines = listEfforts(*run);
    const int selfWeight = findLine(lines, "    *POIDS PROPRE");
    ASSERT_GT(selfWeight, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(selfWeight + 10)],
              "        1         .000D+00         .200D+01         .100D+01         .000D+00           .200D+01       .100D+01");
    EXPECT_EQ(lines[static_cast<std::size_t>(selfWeight + 11)].substr(0, 1), "\f");
    const int global = findLine(lines, "    *EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE).");
    ASSERT_GT(global, selfWeight);
    EXPECT_EQ(static_cast<int>(lines.size()), global + 10);
    EXPECT_EQ(lines.back().substr(0, 9), "        1");
}

// With 40 lines per page: the global table counts 17 after its heading and
// one per row; the row that brings it to 33 goes to a new page, under the
// continuation heading, and the counting goes on from 6.  The self weight
// table breaks after the row that brings its counter (14 + 6 after its
// heading) to 40, and the load data after the item that brings theirs (20)
// to 32.
TEST(LoadEffortsListing, PageBreaksAtFortyLines) {
    ScratchDir dir("efforts_40");
    EffortsBlock b = effortsBlock(46, true);
    b.loads[kRight].concentratedCount = 13;
    for (int i = 0; i < 13; ++i) b.loads[kRight].concentratedForces[static_cast<std::size_t>(i)] = {1.0 + i, 0.5, 2.0, 0.0};
    writeBlocks({b});
    auto run = listingRun(40);
    const auto lines = listEfforts(*run);

    // Global table: rows 1 to 15, page, rows 16 to 42, page, rows 43 to 45.
    const int global = findLine(lines, "    *EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE).");
    ASSERT_GT(global, 0);
    const auto suites = positionsOf(lines, "    *EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE):SUITE");
    ASSERT_EQ(suites.size(), 2u);
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[0] + 1)], "    " + std::string(56, '-'));
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[0] - 6)].substr(0, 9), "       15");
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[0] - 5)].substr(0, 1), "\f");
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[0] + 9)].substr(0, 9), "       16");
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[1] - 6)].substr(0, 9), "       42");
    EXPECT_EQ(lines[static_cast<std::size_t>(suites[1] + 9)].substr(0, 9), "       43");

    // Self weight table: a page after row 20, then "SUITE" and the heading again.
    const int selfWeight = findLine(lines, "    *POIDS PROPRE");
    const int suite = findLine(lines, "    SUITE", selfWeight);
    ASSERT_GT(suite, selfWeight);
    EXPECT_EQ(lines[static_cast<std::size_t>(suite - 6)].substr(0, 9), "       20");
    EXPECT_EQ(lines[static_cast<std::size_t>(suite + 1)], "    -----");
    EXPECT_EQ(lines[static_cast<std::size_t>(suite + 4)].substr(0, 54),
              "                       EFFORTS APPLIQUES AUX VOUSSOIRS");
    EXPECT_EQ(lines[static_cast<std::size_t>(suite + 10)].substr(0, 9), "       21");

    // Load data: 12 forces, a page, the heading with SUITE, the 13th.
    const int more = findLine(lines, "       FORCES CONCENTREES===>   SUITE");
    ASSERT_GT(more, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(more - 8)], "       .120D+02        .500D+00        .200D+01        .000D+00");
    EXPECT_EQ(lines[static_cast<std::size_t>(more + 6)], "       .130D+02        .500D+00        .200D+01        .000D+00");
}

}  // namespace
}  // namespace karvo::restest
