// Case reports: the course of the calculation under each outcome of the
// analysis, the discrete traction-domain table, and the detailed line
// sequence with its titles, sentences and order.
#include <functional>

#include "tests/results/test_reportfixture.h"

namespace karvo::reporttest {
namespace {

// One row of a parameterised suite, used by both DissymmetricCourse and SymmetricReport. The test
// fills a complete record, lets change alter it, prints, and compares the listing with the two
// text lists. A row therefore states just its difference from the full record and the sentences
// that difference brings in or drops.
struct CourseCase {
    // Becomes the suffix of the test name through the lambda that ends each
    // INSTANTIATE_TEST_SUITE_P, so googletest needs it non-empty, unique within its suite and made
    // of letters, digits or underscores.
    const char* name;
    // Runs after the record is filled, so its assignments win over the fixture values. A row that
    // wants the record unchanged still needs a callable, hence the empty lambda: calling an empty
    // std::function throws.
    std::function<void(ResultsFile&)> change;
    // Texts expected in the listing in this sequence. They are fragments, so leading blanks matter
    // where a title has to be told from a sentence with the same words.
    std::vector<std::string> inOrderTexts;
    // Texts looked up over the whole listing, with no regard to order. A short fragment such as
    // PASSE or FUSEAU thus rules out a whole family of sentences at once.
    std::vector<std::string> absentTexts;
    // Read differently by the two suites. For the dissymmetric course it is the value returned by
    // printCourseDissymmetric; for the symmetric report it means that the summary table is reached
    // and that the recap line does not say INSTABLE EN TRACTION.
    bool goesOn;
};

// googletest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of a dump of its bytes. It has to stay in the same namespace as CourseCase to be found.
void PrintTo(const CourseCase& c, std::ostream* os) { *os << c.name; }

// --- dissymmetric course of the calculation ----------------------------------

class DissymmetricCourse : public ::testing::TestWithParam<CourseCase> {};

// Calls the two course printers directly rather than reportDissymmetric, so that the returned flag
// can be checked and the line tables stay out of the listing. The continuation is printed on a
// true return alone, which is why rows that stop can list SUITE among the absent texts.
TEST_P(DissymmetricCourse, SentencesFollowTheSearchOutcome) {
    const CourseCase& c = GetParam();
    Scratch scratch;
    auto run = reportRun();
    // The full record has to be assigned before change runs; the other way round it would
    // overwrite the altered fields and every row would test the same outcome.
    run->results = fullDissymmetricRecord();
    c.change(run->results);
    const bool goesOn = printCourseDissymmetric(*run);
    if (goesOn) printCourseContinuationDissymmetric(*run);
    const auto lines = listingLines(*run);
    const auto recap = recapLines(*run);

    // This comes before the recap checks, which branch on the expected value and not on the
    // returned one: a wrong return is reported here first.
    EXPECT_EQ(goesOn, c.goesOn);
    EXPECT_TRUE(inOrder(lines, c.inOrderTexts));
    for (const std::string& t : c.absentTexts) EXPECT_EQ(findText(lines, t), -1) << "unexpected: " << t;
    if (c.goesOn) {
        // A case that goes on has no recap line yet, as neither course printer writes one for it.
        // A case that stops gets its single recap line from the course section itself.
        EXPECT_TRUE(recap.empty());
    } else {
        // ASSERT rather than EXPECT, because the next line indexes recap[0] and would read past
        // the end of an empty vector.
        ASSERT_EQ(recap.size(), 1u);
        EXPECT_EQ(recap[0], "     2  " + padded("POIDS PROPRE") + " INSTABLE EN TRACTION");
    }
}

// Fortran D notation without a leading zero: .555D+03 is 555. This is the maximal thrust of the
// HMAX line; progress6 lists .111D+03 as absent so that a mix-up with the minimal one shows.
const std::string kHmaxValue = "POUSSEE HORIZONTALE    :     .555D+03";
// The vertical thrust printed with the HMAX line, .666D+01 being 6.66. The infiniteThrusts row
// uses it to place the infinite-thrust sentence after the values of that line.
const std::string kHmaxVValue = "POUSSEE VERTICALE      :     .666D+01";

// Two D13.3 values side by side (5X between them).
std::string pairOf(const std::string& label, const std::string& a, const std::string& b) {
    // A value such as .900D+02 has 8 characters, so a field of 13 puts 5 blanks before it. Those
    // are the 5 blanks after the label; between the values the 5X adds 5 more, which makes the 10.
    return label + "     " + a + std::string(10, ' ') + b;
}

// Progress 6 finds all the lines. At 5 the HMAX search fails, at 4 and 3 the HMIN search, at 2 and
// 1 the ZMIN search, and at 0 the vault is unstable. Within a pair the even value puts the last
// height found at an end of the spindle and the odd one puts it between two lines. The rows
// compressionUnstable, vIntervalError and fmBelowOne keep goesOn true because their failure is
// announced in the continuation, after the flag has been returned.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DissymmetricCourse,
    ::testing::Values(
        CourseCase{"progress6",
                   [](ResultsFile&) {},
                   {"CALCUL DES LIGNES CARACTERISTIQUES DU DOMAINE DE STABILITE EN TRACTION",
                    "         LIGNE DE POUSSEE MAXIMALE HMAX", kHmaxValue, kHmaxVValue,
                    "         LIGNE DE POUSSEE MINIMALE HMIN", "LA LIGNE DE COTE MINIMALE PASSE ENTRE LES LIGNES",
                    "SES CARACTERISTIQUES SONT", "LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES",
                    "SES CARACTERISTIQUES SONT", "*DEROULEMENT DU CALCUL:SUITE",
                    "COEFFICIENT DE RUPTURE FM   :     .2500D+01",
                    "LA LIGNE OPTIMALE(RESPECTANT AU MIEUX CE CRITERE)A LES CARACTERISTIQUES SUIVANTES:"},
                   // The HMAX line is shown with its maximal thrust, not its minimal one.
                   {"ARRET DU CALCUL", ".111D+03", "FUSEAU", "CERTAINEMENT INSTABLE", "POUSSEE INFINIE"},
                   true},
        CourseCase{"progress5",
                   [](ResultsFile& r) { r.dissymProgress = 5; },
                   {"DANS LA RECHERCHE DE LA LIGNE DE POUSSEE MAXIMALE ,IL N'EST PAS POSSIBLE DE TROUVER UNE "
                    "LIGNE HMIN(Z):",
                    "ARRET DU CALCUL", "LIGNE DE POUSSEE MINIMALE HMIN",
                    "LA LIGNE DE COTE MINIMALE PASSE ENTRE LES LIGNES",
                    "LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES"},
                   {"LIGNE DE POUSSEE MAXIMALE HMAX", kHmaxValue},
                   true},
        CourseCase{"progress4",
                   [](ResultsFile& r) { r.dissymProgress = 4; },
                   {"DANS LA RECHERCHE DE LA LIGNE DE POUSSEE MINIMALE ,IL N'EST PAS POSSIBLE", "ARRET DU CALCUL",
                    "LA LIGNE DE COTE MINIMALE PASSE EN BAS DE FUSEAU.",
                    "LES LIGNES DE POUSSEE EXTREMALE A CETTE COTE ONT LES CARACTERISTIQUES SUIVANTES:",
                    // crownPair of entry 6: Hmin 90 beside Hmax 93.
                    pairOf("POUSSEE HORIZONTALE    :", ".900D+02", ".930D+02"),
                    "LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES"},
                   {"LIGNE DE POUSSEE MINIMALE HMIN", "LIGNE DE POUSSEE MAXIMALE HMAX",
                    "LA LIGNE DE COTE MINIMALE PASSE ENTRE"},
                   true},
        CourseCase{"progress3",
                   [](ResultsFile& r) { r.dissymProgress = 3; },
                   {"DANS LA RECHERCHE DE LA LIGNE DE POUSSEE MINIMALE ,IL N'EST PAS POSSIBLE",
                    "LA LIGNE DE COTE MINIMALE PASSE ENTRE LES LIGNES",
                    // boundingLines of entries 4 and 5 (Hmin 70 and 80), then Hmax 93 of entry 6.
                    pairOf("POUSSEE HORIZONTALE MINIMALE:", ".700D+02", ".800D+02"), "SES CARACTERISTIQUES SONT",
                    "POUSSEE HORIZONTALE    :     .930D+02", "LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES"},
                   {"FUSEAU", "LIGNE DE POUSSEE MINIMALE HMIN"},
                   true},
        CourseCase{"progress2",
                   [](ResultsFile& r) { r.dissymProgress = 2; },
                   {"DANS LA RECHERCHE DE LA LIGNE DE COTE MINIMALE ,IL N'EST PAS POSSIBLE DE TROUVER",
                    "ARRET DU CALCUL", "LA LIGNE DE COTE MAXIMALE PASSE EN HAUT DE FUSEAU.",
                    pairOf("POUSSEE HORIZONTALE    :", ".600D+02", ".630D+02")},
                   {"COTE MINIMALE PASSE", "LA LIGNE DE COTE MAXIMALE PASSE ENTRE"},
                   true},
        CourseCase{"progress1",
                   [](ResultsFile& r) { r.dissymProgress = 1; },
                   {"DANS LA RECHERCHE DE LA LIGNE DE COTE MINIMALE ,IL N'EST PAS POSSIBLE", "ARRET DU CALCUL",
                    "LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES", "SES CARACTERISTIQUES SONT",
                    "POUSSEE HORIZONTALE    :     .600D+02"},
                   {"FUSEAU", "COTE MINIMALE PASSE"},
                   true},
        CourseCase{"progress0",
                   [](ResultsFile& r) { r.dissymProgress = 0; },
                   {"LA VOUTE EST INSTABLE:IL N'EST PAS POSSIBLE DE TROUVER UNE LIGNE HMIN(Z)"},
                   {"LIGNE DE COTE MAXIMALE", "PASSE", "SUITE"},
                   false},
        CourseCase{"notFound",
                   [](ResultsFile& r) { r.dissymTractionFound = 0; },
                   {"LA VOUTE EST INSTABLE:IL N'EXISTE PAS DE LIGNE DE CENTRES DE PRESSION INTERNE ."},
                   {"PASSE", "SUITE"},
                   false},
        CourseCase{"hmaxStatus0",
                   [](ResultsFile& r) { r.hmaxStatus = 0; },
                   {"LA LIGNE HMAX DE POUSSEE MAXIMALE EST LA LIGNE DE COTE MINIMALE ET DE POUSSEE MAXIMALE "
                    "ZMIN*HMAX",
                    kHmaxValue},
                   {"         LIGNE DE POUSSEE MAXIMALE HMAX", "RAMENEE"},
                   true},
        CourseCase{"hmaxStatus2",
                   [](ResultsFile& r) { r.hmaxStatus = 2; },
                   {"LA LIGNE DE POUSSEE MAXIMALE CALCULEE A ETE RAMENEE A LA LIGNE DE COTE MINIMALE ZMIN*HMAX",
                    kHmaxValue},
                   {"         LIGNE DE POUSSEE MAXIMALE HMAX"},
                   true},
        CourseCase{"hmaxStatus3",
                   [](ResultsFile& r) { r.hmaxStatus = 3; },
                   {"STABILITE EN TRACTION", kHmaxValue, "LIGNE DE POUSSEE MINIMALE HMIN"},
                   {"LIGNE DE POUSSEE MAXIMALE HMAX", "ZMIN*HMAX", "RAMENEE"},
                   true},
        CourseCase{"hminStatus0",
                   [](ResultsFile& r) { r.hminStatus = 0; },
                   {"LIGNE DE POUSSEE MAXIMALE HMAX",
                    "LA LIGNE HMIN DE POUSSEE MINIMALE EST LA LIGNE DE COTE MAXIMALE ET DE POUSSEE MINIMALE "
                    "ZMAX*HMIN"},
                   {"LIGNE DE POUSSEE MINIMALE HMIN"},
                   true},
        CourseCase{"infiniteThrusts",
                   [](ResultsFile& r) {
                       // Rows count from zero, so this is entry 8. Its status 4 brings the
                       // infinite-thrust sentence into the HMAX paragraph, before the HMIN title.
                       r.lineStatus[7][0] = 4;
                       // Entry 6, the one whose pair is shown for ZMIN in progress4. Here the
                       // second status is set, and the sentence is expected a second time, between
                       // the ZMIN and the ZMAX paragraphs.
                       r.lineStatus[5][1] = 4;
                   },
                   {"LIGNE DE POUSSEE MAXIMALE HMAX", kHmaxVValue,
                    "LA LIGNE DE POUSSEE HMAX A CETTE COTE A UNE POUSSEE INFINIE:VERIFIER QU'ELLE EST INTERNE.",
                    "LIGNE DE POUSSEE MINIMALE HMIN", "LA LIGNE DE COTE MINIMALE PASSE ENTRE",
                    "A UNE POUSSEE INFINIE", "LA LIGNE DE COTE MAXIMALE PASSE ENTRE"},
                   {},
                   true},
        CourseCase{"compressionUnstable",
                   [](ResultsFile& r) { r.compressionStable = 0; },
                   {"*DEROULEMENT DU CALCUL:SUITE",
                    "LA VOUTE N'EST PAS STABLE EN RAISON DE LA CONDITION DE COMPRESSIVITE."},
                   {"COEFFICIENT DE RUPTURE", "MINVIG"},
                   true},
        CourseCase{"vIntervalError",
                   [](ResultsFile& r) { r.vIntervalError = 1; },
                   {"*DEROULEMENT DU CALCUL:SUITE", "INTERVALLE  EN V NON CONFORME DANS MINVIG:ARRET DU CALCUL"},
                   {"COEFFICIENT DE RUPTURE", "COMPRESSIVITE"},
                   true},
        CourseCase{"fmBelowOne",
                   [](ResultsFile& r) { r.fm = 0.8; },
                   {"COEFFICIENT DE RUPTURE FM   :     .8000D+00", "POUSSEE VERTICALE      :",
                    "LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS DU CRITERE DE TRACTION COMPRESSION."},
                   {},
                   true}),
    [](const ::testing::TestParamInfo<CourseCase>& info) { return std::string(info.param.name); });

// Prints the parameters twice on the same run, as two successive cases would, and reads both
// outputs back from one listing and one recap.
TEST(DissymmetricParameters, FixedPrecisionsAndRecapHeaderForTheFirstCaseOnly) {
    Scratch scratch;
    auto run = reportRun();
    run->caseNumber = 1;
    printParametersDissymmetric(*run);
    run->caseNumber = 2;
    printParametersDissymmetric(*run);
    const auto lines = listingLines(*run);
    const auto recap = recapLines(*run);
    EXPECT_TRUE(inOrder(lines, {"    *IMPRESSION DES PARAMETRES DE CALCUL DISSYMETRIQUE",
                                "    " + std::string(50, '-'), "    *ETAPES DU CALCUL",
                                "NOMBRE DE POINTS DE CALCUL A LA CLE:   21", "CALCUL DU COEFFICIENT DE RUPTURE FM",
                                "            PRECISION DU CALCUL SUR Z   120.",
                                "            PRECISION DU CALCUL SUR H    75.",
                                "            PRECISION DU CALCUL SUR V    75."}));
    // Both calls write to the same recap, so a count of 1 shows that case 2 did not repeat the
    // heading. A count of 0 would mean that case 1 had lost it.
    EXPECT_EQ(countText(recap, "RAPPEL GENERAL DES RESULTATS"), 1);
}

// --- dissymmetric detailed line sequence -------------------------------------

// Titles of the details, searched from the continuation page on.
std::vector<std::string> detailTitles(const std::vector<std::string>& lines) {
    // The first two titles carry their nine blanks here and the others do not, which decides how
    // the loop below matches them: the first two by equality with the whole line, the others after
    // nine blanks, with further text allowed behind them.
    static const std::vector<std::string> titles = {
        "         LIGNE DE POUSSEE MAXIMALE HMAX", "         LIGNE DE POUSSEE MINIMALE HMIN",
        "LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE ZMIN*HMIN", "LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE ZMIN*HMAX",
        "LIGNE DE COTE MINIMALE ZMIN", "LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE ZMAX*HMIN",
        "LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE ZMAX*HMAX", "LIGNE DE COTE MAXIMALE ZMAX",
        "LIGNE OPTIMALE TRACTION-COMPRESSION"};
    std::vector<std::string> found;
    // The course section prints some of the same titles before this point, for instance that of
    // the HMAX line. Starting at the continuation page keeps them from being counted as details.
    const int start = findText(lines, "*DEROULEMENT DU CALCUL:SUITE");
    // The scan stops before the summary table. When that heading is missing the result is -1 and
    // the loop runs to the last line instead.
    const int end = findText(lines, "EDITION DU TABLEAU RECAPITULATIF");
    // If the continuation page was never printed, start is -1, the test i >= 0 fails at once and
    // the function returns an empty list rather than indexing with a negative number.
    for (int i = start; i >= 0 && i < (end < 0 ? static_cast<int>(lines.size()) : end); ++i) {
        for (const std::string& t : titles) {
            // rfind with position 0 can match at the very start alone, so it serves as a
            // starts-with test. With nine blanks added, the first two titles would need eighteen,
            // hence the second comparison with the whole line.
            if (lines[static_cast<std::size_t>(i)].rfind(std::string(9, ' ') + t, 0) == 0 ||
                lines[static_cast<std::size_t>(i)] == t) {
                // Titles are collected in the order of the listing, not of the table above, and a
                // title printed twice is kept twice. Comparing the result with an expected vector
                // thus checks order, omissions and repeats together.
                found.push_back(t);
            }
        }
    }
    return found;
}

// Entries 1 and 4 with a first status 0: ZMAX and ZMIN lie at the ends of
// the spindle, where the lines of minimal and of maximal thrust at that
// height are two lines, each detailed.
void atSpindleEnds(ResultsFile& r) {
    // Entries count from one and rows from zero: row 0 is entry 1, for ZMAX, and row 3 is entry 4,
    // for ZMIN.
    r.lineStatus[0][0] = 0;
    r.lineStatus[3][0] = 0;
}

// Runs the whole dissymmetric report with all the lines found and both extreme heights at spindle
// ends, the combination that gives the longest sequence of details. It then checks the titles, the
// page breaks, the crown row of HMAX and the slots left for the summary.
TEST(DissymmetricDetails, SevenLinesInTheirOrderEachOnItsOwnPage) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    atSpindleEnds(run->results);
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);

    // With both heights at spindle ends, each is detailed as a pair, minimal thrust before
    // maximal. The single titles ZMIN and ZMAX, which detailTitles also knows, must therefore not
    // turn up.
    const std::vector<std::string> expected = {
        "         LIGNE DE POUSSEE MAXIMALE HMAX", "         LIGNE DE POUSSEE MINIMALE HMIN",
        "LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE ZMIN*HMIN", "LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE ZMIN*HMAX",
        "LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE ZMAX*HMIN", "LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE ZMAX*HMAX",
        "LIGNE OPTIMALE TRACTION-COMPRESSION"};
    EXPECT_EQ(detailTitles(lines), expected);

    // Every detail starts a page: a form feed before each title, none between
    // a title and its table.
    int previous = findText(lines, "*DEROULEMENT DU CALCUL:SUITE");
    // Each search starts one line after the title found before, so the titles have to follow one
    // another and an earlier mention of the same words in the course section cannot match.
    for (const std::string& t : expected) {
        const int title = findText(lines, t, previous + 1);
        // Stops the test when a title is missing. Otherwise previous would become -1 and the
        // following searches would start again from the top of the listing.
        ASSERT_GT(title, previous);
        // Takes the first form feed after the previous title; it must lie before the current one.
        // A result of -1 fails the first half of the condition below, so a missing page break is
        // reported too.
        const int page = findText(lines, "\f", previous + 1);
        EXPECT_TRUE(page > previous && page < title) << t;
        previous = title;
    }
    // The HMAX line is detailed with its maximal thrust: the crown row of its
    // table carries N = 555.
    const int hmax = findText(lines, "LIGNE DE POUSSEE MAXIMALE HMAX", findText(lines, ":SUITE"));
    // The search for joint 0 starts at the HMAX title on the continuation side, as the tables of
    // the other lines have a crown row of their own.
    const int crownRow = findText(lines, "    0  ", hmax);
    // Guards the index below: -1 converted to size_t would be a huge number and the access would
    // run outside the vector.
    ASSERT_GT(crownRow, hmax);
    EXPECT_NE(lines[static_cast<std::size_t>(crownRow)].find("    .555D+03"), std::string::npos);
    // Neither HMAX nor HMIN was brought back to an extreme-height line in this record, so no table
    // may carry the note that says so.
    EXPECT_EQ(countText(lines, "CETTE LIGNE EST LA LIGNE"), 0);

    // Slots: 1 optimal, 2 ZMAX*HMIN, 3 ZMAX*HMAX, 4 ZMIN*HMAX, 5 ZMIN*HMIN, 6 HMIN, 7 HMAX.
    const auto& s = run->report.slots;
    // Names are stored as two halves of four characters, and a line with a one-word name has four
    // blanks in the second. Slots do not follow the printing order: HMAX is printed first yet sits
    // in slot 7, then come 6, 5 and 4, followed by 2, 3 and finally 1 for the optimal line.
    const char* names[7][2] = {{"OPTI", "MALE"}, {"ZMAX", "HMIN"}, {"ZMAX", "HMAX"}, {"ZMIN", "HMAX"},
                               {"ZMIN", "HMIN"}, {"HMIN", "    "}, {"HMAX", "    "}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(s[static_cast<std::size_t>(k)].name1, names[k][0]) << "slot " << k + 1;
        EXPECT_EQ(s[static_cast<std::size_t>(k)].name2, names[k][1]) << "slot " << k + 1;
    }
    // Seven lines were detailed, so the eighth slot must still hold the four blanks of an unused
    // one.
    EXPECT_EQ(s[7].name1, "    ");
}

// HMAX and HMIN coincide here with lines that are detailed anyway. Their own tables drop out,
// leaving five of the seven titles, and the link is given by a note in the table of the other line
// and by a sentence in the summary.
TEST(DissymmetricDetails, LinesBroughtBackToTheExtremeHeightLinesAreNotDetailedAgain) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    atSpindleEnds(run->results);
    // The two statuses differ on purpose: 0 says that the line is the extreme-height line, 2 that
    // it was brought back to it. Both must suppress the separate table.
    run->results.hmaxStatus = 0;
    run->results.hminStatus = 2;
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);
    const std::vector<std::string> expected = {
        "LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE ZMIN*HMIN", "LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE ZMIN*HMAX",
        "LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE ZMAX*HMIN", "LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE ZMAX*HMAX",
        "LIGNE OPTIMALE TRACTION-COMPRESSION"};
    EXPECT_EQ(detailTitles(lines), expected);
    // Fixes where the note stands: after the rule under the title and before the EFFORT NORMAL
    // column heading. It also fixes which table gets which note, MAXIMALE under ZMIN*HMAX and
    // MINIMALE under ZMAX*HMIN.
    EXPECT_TRUE(inOrder(lines, {"*DEROULEMENT DU CALCUL:SUITE", "ZMIN*HMAX", "---",
                                "CETTE LIGNE EST LA LIGNE DE POUSSEE MAXIMALE", "EFFORT NORMAL", "ZMAX*HMIN", "---",
                                "CETTE LIGNE EST LA LIGNE DE POUSSEE MINIMALE", "EFFORT NORMAL",
                                "ZMAX*HMAX"}));
    // The summary names the lines they were brought back to, in both parts.
    EXPECT_EQ(countText(lines, " LA LIGNE HMIN EST LA LIGNE ZMAX*HMIN"), 2);
    EXPECT_EQ(countText(lines, " LA LIGNE HMAX EST LA LIGNE ZMIN*HMAX"), 2);
}

// The same status 0 is set for both heights, but at progress 3 it splits ZMAX alone into two
// lines. ZMIN gets one table under its single title.
TEST(DissymmetricDetails, ExtremeHeightLinesAtTheSpindleEndsAreDetailedOnce) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    // Progress 3: ZMIN found by bisection; ZMAX between two survey lines.
    run->results.dissymProgress = 3;
    // Has no effect on the expected titles: at this progress ZMIN comes from bisection and remains
    // one line whatever its first status says.
    run->results.lineStatus[3][0] = 0;
    // This one does count, and gives the pair ZMAX*HMIN and ZMAX*HMAX in the expected list.
    run->results.lineStatus[0][0] = 0;
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);
    const std::vector<std::string> expected = {"LIGNE DE COTE MINIMALE ZMIN",
                                               "LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE ZMAX*HMIN",
                                               "LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE ZMAX*HMAX",
                                               "LIGNE OPTIMALE TRACTION-COMPRESSION"};
    EXPECT_EQ(detailTitles(lines), expected);
    // A height with a single line takes the first of its two slots, number 4, with a blank second
    // half. Slot 5, which holds ZMIN*HMIN when the height has two lines, must stay empty.
    EXPECT_EQ(run->report.slots[3].name1, "ZMIN");
    EXPECT_EQ(run->report.slots[3].name2, "    ");
    EXPECT_EQ(run->report.slots[4].name1, "    ");
}

// At progress 1 the searches for ZMIN, HMIN and HMAX gave nothing, so two details are left. The
// ZMAX line appears under its single title, without being split into minimal and maximal thrust.
TEST(DissymmetricDetails, ProgressOneDetailsTheZmaxLineAloneBeforeTheOptimalLine) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    run->results.dissymProgress = 1;
    run->results.lineStatus[0][0] = 0;  // ignored: the line was found by bisection
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);
    const std::vector<std::string> expected = {"LIGNE DE COTE MAXIMALE ZMAX", "LIGNE OPTIMALE TRACTION-COMPRESSION"};
    EXPECT_EQ(detailTitles(lines), expected);
}

// A compressivity failure does not cut the report short: the optimal line is still tabulated down
// to the reaction at the right support, and the summary table follows.
TEST(DissymmetricDetails, OptimalLineIsDetailedAfterACompressivityFailure) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    run->results.compressionStable = 0;
    // Set to zero so that the coefficient in the recap line has a known text, .0000D+00, checked
    // at the end of the test.
    run->results.fm = 0.0;
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);
    EXPECT_TRUE(inOrder(lines, {"LA VOUTE N'EST PAS STABLE EN RAISON DE LA CONDITION DE COMPRESSIVITE.",
                                "LIGNE OPTIMALE TRACTION-COMPRESSION", "REACTION D'APPUI DROITE",
                                "EDITION DU TABLEAU RECAPITULATIF"}));
    const auto recap = recapLines(*run);
    ASSERT_EQ(recap.size(), 1u);
    // Compares the first 62 characters, from the case number to the end of the coefficient. What
    // the line holds after that is not checked here.
    EXPECT_EQ(recap[0].substr(0, 62), "     2  " + padded("POIDS PROPRE") + "     .0000D+00");
}

// Counterpart of the progress0 row, through the whole report: reportDissymmetric has to stop once
// the course section says that the vault is unstable.
TEST(DissymmetricDetails, UnstableCaseEndsAfterTheCourseSection) {
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    run->results.dissymProgress = 0;
    reportDissymmetric(*run);
    const auto lines = listingLines(*run);
    // Three fragments stand for the three later sections: SUITE for the continuation page, EFFORT
    // NORMAL for the line tables and RECAPITULATIF for the summary.
    EXPECT_EQ(findText(lines, "SUITE"), -1);
    EXPECT_EQ(findText(lines, "EFFORT NORMAL"), -1);
    EXPECT_EQ(findText(lines, "RECAPITULATIF"), -1);
}

// --- symmetric course of the calculation -------------------------------------

class SymmetricReport : public ::testing::TestWithParam<CourseCase> {};

// Unlike the dissymmetric suite, this one runs the complete report, so a single listing holds the
// course, the discrete table, the details and the summary, and the expected texts of a row may
// span all of them.
TEST_P(SymmetricReport, SentencesFollowTheAnalysisOutcome) {
    const CourseCase& c = GetParam();
    Scratch scratch;
    auto run = reportRun();
    // The argument is the failure coefficient FM. A value of 2 is above one, which makes the
    // report include the compression lines unless a row lowers r.fm.
    run->results = symmetricRecord(2.0);
    c.change(run->results);
    reportSymmetric(*run);
    const auto lines = listingLines(*run);
    const auto recap = recapLines(*run);
    EXPECT_TRUE(inOrder(lines, c.inOrderTexts));
    for (const std::string& t : c.absentTexts) EXPECT_EQ(findText(lines, t), -1) << "unexpected: " << t;
    // The whole report leaves one recap line whether the case goes on or stops; the two outcomes
    // differ in its content, checked next.
    ASSERT_EQ(recap.size(), 1u);
    // Both sides are booleans, so this works in both directions: the words must be there when the
    // case stops and must be missing when it goes on.
    EXPECT_EQ(recap[0].find("INSTABLE EN TRACTION") != std::string::npos, !c.goesOn);
    EXPECT_EQ(findText(lines, "EDITION DU TABLEAU RECAPITULATIF") >= 0, c.goesOn);
}

// Common to the titles of the compression details and to the headings of the third and fourth
// summary parts, so its absence rules out all of them. The sentence on the CRITERE DE
// TRACTION-COMPRESSION does not contain it and may still be printed.
const std::string kCompressionDetail = "CRITERE DE COMPRESSION";

// FM decides how far a report extends: above one it adds the compression lines and summary parts
// three and four, at one or below it ends with part two. The rows compressivityFails and
// noTractionDomain stop the case, yet still expect the discrete table, announced by DE FACON
// DISCRETE.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SymmetricReport,
    ::testing::Values(
        CourseCase{"fmAboveOne",
                   [](ResultsFile&) {},
                   {"*IMPRESSION DES PARAMETRES DE CALCUL SYMETRIQUE", "PRECISION DU CALCUL SUR Z  :  1000.",
                    "PRECISION DU CALCUL SUR H  :100000.", "CALCUL DIRECT DES LIGNES DE POUSSEE EXTREMALE",
                    "LA VOUTE EST STABLE VIS A VIS DU CRITERE DE TRACTION",
                    "JOINT FAIBLE INTRADOS  :   3" + std::string(14, ' ') + "   6",
                    "JOINT FAIBLE EXTRADOS  :   0" + std::string(14, ' ') + "1000",
                    "         LIGNE DE COTE MAXIMALE ZMAX", "POUSSEE HORIZONTALE    :     .480D+02",
                    "         LIGNE DE COTE MINIMALE ZMIN", "POUSSEE HORIZONTALE    :     .950D+02",
                    "         LIGNE DE POUSSEE MINIMALE HMIN", "POUSSEE HORIZONTALE    :     .450D+02",
                    "DE FACON DISCRETE", "*DEROULEMENT DU CALCUL:SUITE", "COEFFICIENT DE RUPTURE FM   :     .2000D+01",
                    "LIGNE DE COTE MAXIMALE ZMAX", "POUSSEE MAXIMALE       :     .710D+02",
                    "LIGNE DE COTE MINIMALE ZMIN", "LIGNE DE POUSSEE MINIMALE HMIN",
                    "POUSSEE HORIZONTALE    :     .510D+02", "LIGNE DE POUSSEE MAXIMALE HMAX",
                    "POUSSEE HORIZONTALE    :     .890D+02", "LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE TRACTION",
                    "LIGNE DE COTE MINIMALE ZMIN:CRITERE DE TRACTION",
                    "LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE TRACTION", "LIGNE OPTIMALE TRACTION-COMPRESSION",
                    "LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE COMPRESSION",
                    "LIGNE DE COTE MINIMALE ZMIN:CRITERE DE COMPRESSION",
                    "LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE COMPRESSION",
                    "LIGNE DE POUSSEE MAXIMALE HMAX:CRITERE DE COMPRESSION", "PREMIERE PARTIE:CRITERE DE TRACTION",
                    "DEUXIEME PARTIE:CRITERE DE TRACTION", "TROISIEME PARTIE:CRITERE DE COMPRESSION",
                    "QUATRIEME PARTIE:CRITERE DE COMPRESSION"},
                   {"CERTAINEMENT", "COMPRESSIVITE", "RAMENEE", "FUSEAU", "CETTE LIGNE EST LA LIGNE DE POUSSEE MINIMALE"},
                   true},
        CourseCase{"fmExactlyOne",
                   [](ResultsFile& r) { r.fm = 1.0; },
                   {"*DEROULEMENT DU CALCUL:SUITE", "COEFFICIENT DE RUPTURE FM   :     .1000D+01",
                    "LIGNE OPTIMALE TRACTION-COMPRESSION", "DEUXIEME PARTIE:CRITERE DE TRACTION"},
                   // No compression zone at FM = 1: nothing of an earlier case is shown.
                   {"CERTAINEMENT", kCompressionDetail, "TROISIEME PARTIE", "QUATRIEME PARTIE", ".710D+02"},
                   true},
        CourseCase{"fmBelowOne",
                   [](ResultsFile& r) { r.fm = 0.5; },
                   {"*DEROULEMENT DU CALCUL:SUITE", "COEFFICIENT DE RUPTURE FM   :     .5000D+00",
                    "LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS DU CRITERE DE TRACTION-COMPRESSION.",
                    "LIGNE OPTIMALE TRACTION-COMPRESSION", "LE COEFFICIENT DE RUPTURE VAUT:     .5000D+00",
                    "LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS DU CRITERE DE TRACTION-COMPRESSION.",
                    "DEUXIEME PARTIE:CRITERE DE TRACTION"},
                   {kCompressionDetail, "TROISIEME PARTIE"},
                   true},
        CourseCase{"hminStatus1",
                   [](ResultsFile& r) { r.hminStatus = 1; },
                   {"LIGNE DE COTE MINIMALE ZMIN",
                    "LA LIGNE DE POUSSEE MINIMALE CALCULEE A ETE RAMENEE A LA LIGNE DE COTE MAXIMALE ZMAX*HMIN",
                    "LIGNE DE POUSSEE MAXIMALE HMAX", "LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE COMPRESSION",
                    "CETTE LIGNE EST LA LIGNE DE POUSSEE MINIMALE", "EFFORT NORMAL",
                    "LIGNE DE COTE MINIMALE ZMIN:CRITERE DE COMPRESSION",
                    "LIGNE DE POUSSEE MAXIMALE HMAX:CRITERE DE COMPRESSION", "TROISIEME PARTIE",
                    " LA LIGNE HMIN EST LA LIGNE ZMAX*    ", "QUATRIEME PARTIE", " LA LIGNE HMIN EST LA LIGNE ZMAX*    "},
                   {"LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE COMPRESSION", ".510D+02"},
                   true},
        CourseCase{"compressivityFromTheStart",
                   [](ResultsFile& r) { r.compressivityCase = 2; },
                   {"STABILITE EN TRACTION", "LIGNE DE COTE MAXIMALE ZMAX"},
                   {"COMPRESSIVITE"},
                   true},
        CourseCase{"compressiveThrust",
                   [](ResultsFile& r) {
                       // Three values are covered by neighbouring rows: 0 prints the minimal
                       // compressive thrust and goes on, 1 stops the case, and 2 prints nothing
                       // about compressivity.
                       r.compressivityCase = 0;
                       // Has more digits than are printed, to show the rounding: 0.123456789 to
                       // seven digits is .1234568, followed by the exponent D+03.
                       r.minCompressiveThrust = 123.456789;
                   },
                   {"STABILITE EN TRACTION",
                    "         LA POUSSEE MINIMALE DE COMPRESSIVITE  .1234568D+03  EST SUPERIEURE A HMIN",
                    "LIGNE DE COTE MAXIMALE ZMAX"},
                   {},
                   true},
        CourseCase{"compressivityFails",
                   [](ResultsFile& r) { r.compressivityCase = 1; },
                   {"LA VOUTE EST INSTABLE EN RAISON DE LA CONDITION DE COMPRESSIVITE ==>ARRET DU CALCUL",
                    "DE FACON DISCRETE", " *  "},
                   {"LIGNE DE COTE MAXIMALE ZMAX", "SUITE", "EFFORT NORMAL", "LIGNE OPTIMALE"},
                   false},
        CourseCase{"noTractionDomain",
                   [](ResultsFile& r) {
                       // With this flag and the next at 0, the listing carries two instability
                       // sentences: first the one to be confirmed by the stability domain, then
                       // the one saying that no internal line exists.
                       r.tractionFound = 0;
                       r.directStable = 0;
                   },
                   {"LA VOUTE EST INSTABLE:CE RESULTAT EST A CONFIRMER PAR LE DOMAINE DE STABILITE",
                    "LA VOUTE EST INSTABLE:IL N'EXISTE PAS DE LIGNE DE CENTRES DE PRESSION INTERNE .",
                    "DE FACON DISCRETE"},
                   // No extra ZMAX/ZMIN rows in the table.
                   {" *  ", "LIGNE DE COTE", "SUITE", "EFFORT NORMAL", "COMPRESSIVITE"},
                   false},
        CourseCase{"hminCoincides",
                   [](ResultsFile& r) {
                       // Four zeros in the third traction line stand for an HMIN line that
                       // coincides with ZMAX*HMIN. The report then prints a sentence in place of
                       // its values and refers to ZMAX in the details and in the summary.
                       r.tractionLines[2] = {0.0, 0.0, 0.0, 0.0};
                       // FM below one leaves out the compression section, which has an HMIN line
                       // of its own whose title could match the absent texts. It also leaves two
                       // summary parts, one for each expected reference sentence.
                       r.fm = 0.5;
                   },
                   {"LIGNE DE COTE MAXIMALE ZMAX",
                    "LA LIGNE HMIN DE POUSSEE MINIMALE EST LA LIGNE DE COTE MAXIMALE ET DE POUSSEE MINIMALE "
                    "ZMAX*HMIN",
                    "LIGNE DE COTE MINIMALE ZMIN", "DE FACON DISCRETE",
                    "LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE TRACTION", "CETTE LIGNE EST LA LIGNE DE POUSSEE MINIMALE",
                    "PREMIERE PARTIE", " LA LIGNE HMIN EST LA LIGNE ZMAX*    ", "DEUXIEME PARTIE",
                    " LA LIGNE HMIN EST LA LIGNE ZMAX*    "},
                   {"LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE TRACTION", "         LIGNE DE POUSSEE MINIMALE HMIN"},
                   true},
        CourseCase{"spindleEnds",
                   [](ResultsFile& r) {
                       // The first value, 0, puts ZMAX at the top of the spindle, so it is shown
                       // and detailed as two lines. The third value, 1, keeps its extra row out of
                       // the discrete table.
                       r.tractionLineFlags[0] = {0, 1, 1};
                       // The same for ZMIN at the bottom of the spindle. The second value is 1 for
                       // ZMAX and 0 here, and the infinite-thrust sentence is expected in the ZMAX
                       // paragraph.
                       r.tractionLineFlags[1] = {0, 0, 1};
                   },
                   {"LA LIGNE DE COTE MAXIMALE PASSE EN HAUT DE FUSEAU.", "POUSSEE MINIMALE       :     .480D+02",
                    "POUSSEE MAXIMALE       :     .700D+02", "A UNE POUSSEE INFINIE",
                    "LA LIGNE DE COTE MINIMALE PASSE EN BAS DE FUSEAU.", "DE FACON DISCRETE",
                    "LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE ZMAX*HMIN:CRITERE DE TRACTION",
                    "LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE ZMAX*HMAX:CRITERE DE TRACTION",
                    "LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE ZMIN*HMIN:CRITERE DE TRACTION",
                    "LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE ZMIN*HMAX:CRITERE DE TRACTION",
                    "CETTE LIGNE EST LA LIGNE DE POUSSEE MAXIMALE", "ZMAX*HMIN", "ZMAX*HMAX", "ZMIN*HMAX",
                    "ZMIN*HMIN"},
                   // The lines at the spindle ends get no extra row of the table.
                   {" *  ", "LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE TRACTION"},
                   true}),
    [](const ::testing::TestParamInfo<CourseCase>& info) { return std::string(info.param.name); });

// Checks the slots filled by the symmetric report, whose layout differs from the dissymmetric one:
// traction lines in 1 to 5, compression lines in 6 to 9, the optimal line in 10.
TEST(SymmetricDetails, SlotsOfTheTractionCompressionAndOptimalLines) {
    Scratch scratch;
    auto run = reportRun();
    run->results = symmetricRecord(2.0);
    reportSymmetric(*run);
    const auto& s = run->report.slots;
    // Slots 2 and 4 are blank because ZMAX and ZMIN are single lines in this record; each height
    // keeps a second slot free, and HMIN does not move up into it.
    const char* names[10] = {"ZMAX", "    ", "ZMIN", "    ", "HMIN", "ZMAX", "ZMIN", "HMIN", "HMAX", "OPTI"};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s[static_cast<std::size_t>(k)].name1, names[k]) << "slot " << k + 1;
    EXPECT_EQ(s[9].name2, "MALE");

    Scratch other;
    auto low = reportRun();
    low->results = symmetricRecord(0.5);
    reportSymmetric(*low);
    // Slots 6 to 9 belong to the compression lines, which do not exist at FM 0.5. The optimal line
    // still goes to slot 10 and does not move up into the gap.
    for (int k = 5; k < 9; ++k) EXPECT_EQ(low->report.slots[static_cast<std::size_t>(k)].name1, "    ");
    EXPECT_EQ(low->report.slots[9].name1, "OPTI");
}

// --- the discrete traction-domain table --------------------------------------

std::vector<std::string> domainRows(const std::vector<std::string>& lines) {
    // Rows: Z in columns 9-21, HMIN in 29-41, HMAX in 52-64, the mark in 71-74.
    std::vector<std::string> rows;
    for (const std::string& l : lines) {
        // Three conditions pick out a table row: the exact width of 74, the blank margin of eight
        // columns and a D+ exponent, which headings and rules lack. An unmarked row passes as
        // well, since its mark is four printed blanks and the width stays the same.
        if (l.size() == 74 && l.substr(0, 8) == std::string(8, ' ') && l.find("D+") != std::string::npos) {
            rows.push_back(l);
        }
    }
    return rows;
}

// A row: Z in columns 9-21, HMIN in 29-41, HMAX in 52-64, the mark in 71-74.
std::string domainRow(const std::string& z, const std::string& hmin, const std::string& hmax, const std::string& mark) {
    // Each value has 8 characters and ends at the right edge of its 13-column field. Thus 13
    // blanks and Z end at column 21, 12 blanks and HMIN at 41, 15 blanks and HMAX at 64, then 6
    // blanks bring the mark to columns 71-74.
    return std::string(13, ' ') + z + std::string(12, ' ') + hmin + std::string(15, ' ') + hmax + std::string(6, ' ') +
           mark;
}

TEST(DiscreteDomain, ExtraRowsForTheExtremeHeightLinesAndTheirMarks) {
    Scratch scratch;
    auto run = reportRun();
    run->results = symmetricRecord(2.0);
    // Point 6 with equal bounds repeats the mark of point 5; ZMAX between
    // points 2 and 3, ZMIN between points 19 and 20.
    run->results.tractionDomain[5][2] = run->results.tractionDomain[5][1];
    printDiscreteTractionDomain(*run);
    const auto rows = domainRows(listingLines(*run));
    // 21 crown points and 2 extra rows. The ZMAX row comes in at index 2, so from there point n
    // stands at index n, up to point 19; after the ZMIN row at index 20, points 20 and 21 are at
    // 21 and 22.
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(rows[0].substr(70), "    ");
    EXPECT_EQ(rows[1].substr(70), "    ");
    EXPECT_EQ(rows[2], domainRow(".106D+02", ".480D+02", ".700D+02", " *  "));
    EXPECT_EQ(rows[3].substr(70), "*** ");
    // Offsets 28 and 51 count from zero, so these are the HMIN field in columns 29-41 and the HMAX
    // field in columns 52-64. Equal texts confirm that this row is the one altered above.
    EXPECT_EQ(rows[6].substr(28, 13), rows[6].substr(51, 13));
    EXPECT_EQ(rows[6].substr(70), "*** ");  // point 6, equal bounds
    EXPECT_EQ(rows[19].substr(70), "*** ");
    EXPECT_EQ(rows[20], domainRow(".939D+01", ".600D+02", ".950D+02", " *  "));
    EXPECT_EQ(rows[21].substr(70), "    ");
    EXPECT_EQ(rows[22].substr(70), "    ");
}

// ZMAX is given the exact height of crown point 3, whose row already shows it. The ZMIN row
// remains, which makes 21 + 1 = 22.
TEST(DiscreteDomain, HeightEqualToACrownPointAddsNoRow) {
    Scratch scratch;
    auto run = reportRun();
    run->results = symmetricRecord(2.0);
    run->results.tractionLines[0][0] = run->results.tractionDomain[2][0];
    printDiscreteTractionDomain(*run);
    EXPECT_EQ(domainRows(listingLines(*run)).size(), 22u);
}

TEST(DiscreteDomain, EqualBoundsOnTheFirstRowTakeTheMarkLeftByTheCaseBefore) {
    Scratch scratch;
    auto run = reportRun();
    // First case of the run: no mark before, four blanks.
    run->results = symmetricRecord(2.0);
    // With equal bounds a row works out no mark of its own and repeats the last one. On the first
    // row there is none in the same table, so the value kept in the run is used.
    run->results.tractionDomain[0][2] = run->results.tractionDomain[0][1];
    printDiscreteTractionDomain(*run);
    // Next case: its last row inside the domain, then a case whose first
    // row has equal bounds.
    run->results.tractionDomain[20][2] = 99.0;
    printDiscreteTractionDomain(*run);
    printDiscreteTractionDomain(*run);
    const auto rows = domainRows(listingLines(*run));
    // Three tables of 23 rows each. Index 45 is therefore the last row of the second table and
    // index 46 the first row of the third, where the mark is handed over.
    ASSERT_EQ(rows.size(), 69u);
    EXPECT_EQ(rows[0].substr(70), "    ");
    EXPECT_EQ(rows[45].substr(70), "*** ");
    EXPECT_EQ(rows[46].substr(70), "*** ");
}

// Whether a case printed the mark the case before it left is kept: a case
// laid out apart from the cases before it is only right when it did not.
TEST(DiscreteDomain, ACaseSaysWhetherItPrintedTheMarkOfTheCaseBefore) {
    // Pairs the shape of the first row with the expected value of domainMarkCarried.
    struct Case {
        bool equalFirstRow;
        bool carried;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.equalFirstRow ? "equal bounds on the first row" : "distinct bounds on the first row");
        Scratch scratch;
        auto run = reportRun();
        run->results = symmetricRecord(2.0);
        if (c.equalFirstRow) run->results.tractionDomain[0][2] = run->results.tractionDomain[0][1];
        // Plants the mark that an earlier case would have left. It differs from four blanks, so
        // the first printed row shows whether it was taken over.
        run->domainMark = "*** ";
        // Both flags are cleared before printing, so a true value found afterwards was set by this
        // call.
        run->domainMarkSet = false;
        run->domainMarkCarried = false;
        printDiscreteTractionDomain(*run);
        EXPECT_EQ(run->domainMarkCarried, c.carried);
        // Expected in both cases: whatever the first row did, the table has left a mark for the
        // case that follows.
        EXPECT_TRUE(run->domainMarkSet);
        // With distinct bounds the first point works out its own mark, four blanks, and the
        // planted one must not appear.
        EXPECT_EQ(domainRows(listingLines(*run))[0].substr(70), c.carried ? "*** " : "    ");
    }
}

// Tests both sides of the page limit, with 37 and with 36 lines on pages of 40, and then the same
// table on longer pages.
TEST(DiscreteDomain, FortyLinesPerPageBreakAfterTheRowThatReachesThirtySeven) {
    // 14 lines of heading, 21 rows and 2 extra rows: the counter reaches
    // 40 - 3 = 37 with the last row, and the table goes on a new page.
    {
        Scratch scratch;
        auto run = reportRun(40);
        run->results = symmetricRecord(2.0);
        printDiscreteTractionDomain(*run);
        const auto lines = listingLines(*run);
        EXPECT_EQ(countText(lines, "SUITE DU CALCUL DU DOMAINE DE STABILITE"), 1);
        const int suite = findText(lines, "SUITE DU CALCUL DU DOMAINE DE STABILITE");
        const auto rows = domainRows(lines);
        ASSERT_EQ(rows.size(), 23u);
        // The break is triggered by the last row itself, so the continuation heading is printed
        // even though no row follows it.
        ASSERT_GT(suite, findText(lines, rows.back()));
        // The form feed that opens the new page stands five lines above the continuation heading.
        EXPECT_EQ(lines[static_cast<std::size_t>(suite - 5)].substr(0, 1), "\f");
        EXPECT_TRUE(inOrder(lines, {"SUITE DU CALCUL DU DOMAINE DE STABILITE", "    " + std::string(26, '-'),
                                    "              COTE           POUSSEE MINIMALE    POUSSEE MAXIMALE",
                                    "              ----           ----------------    ----------------"}));
    }
    {
        // One extra row only: 36 lines, no break.
        Scratch scratch;
        auto run = reportRun(40);
        run->results = symmetricRecord(2.0);
        // Drops the extra row of ZMIN, as in the spindleEnds row of the symmetric suite. The
        // counter ends at 14 + 21 + 1 = 36, one short of the limit.
        run->results.tractionLineFlags[1][2] = 1;
        printDiscreteTractionDomain(*run);
        EXPECT_EQ(countText(listingLines(*run), "SUITE DU CALCUL"), 0);
    }
    {
        Scratch scratch;
        // On pages of 58 lines the limit is 58 - 3 = 55, far above the 37 lines of the full table,
        // so both extra rows fit without a break.
        auto run = reportRun(58);
        run->results = symmetricRecord(2.0);
        printDiscreteTractionDomain(*run);
        EXPECT_EQ(countText(listingLines(*run), "SUITE DU CALCUL"), 0);
    }
}

}  // namespace
}  // namespace karvo::reporttest
