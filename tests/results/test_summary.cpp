// Summary slots, summary tables and the general recap.
#include "tests/results/test_reportfixture.h"

namespace karvo::reporttest {
namespace {

// Places `text` from column `column` (1-based) of `line`.
void putAt(std::string& line, int column, const std::string& text) {
    // Columns are 1-based as in the printed layouts, so column 3 is index 2. A column below 1 is
    // not allowed: the conversion to an unsigned size would wrap.
    const auto at = static_cast<std::size_t>(column - 1);
    // Fills a short line with blanks up to the target column. On an empty string, column 3 and
    // "LIGNE" give two blanks and then the word.
    if (line.size() < at) line.append(at - line.size(), ' ');
    // The count is cut at the end of the line, but the whole text goes in: it overwrites what
    // stands there and lengthens the line where it runs past the end. Characters to the right of
    // the text keep their columns.
    line.replace(at, std::min(text.size(), line.size() - at), text);
    if (line.size() < at + text.size()) line.append(text.substr(line.size() - at));
}

// The number is signed, and the sign shows in the printed row (-2 prints as "  -2"). The mark is
// four characters wide, blanks included, because the tests compare it exactly.
WeakJointEntry joint(std::int32_t number, const char* mark) { return WeakJointEntry{number, mark}; }

// D10.4 values of a weak-joint row, each after 2X: two blanks and the
// 9-character value right-aligned in 10.
std::string values(std::initializer_list<std::string> texts) {
    // Each value takes 12 columns. After the 12-character row name of the dissymmetric table the
    // first value therefore starts in column 16, under COTE Z, and the second in column 28, under
    // POUSSEE H.
    std::string out;
    for (const std::string& t : texts) out += "   " + t;
    return out;
}

// A line detail that kept six candidates: three weak joints, then two
// possibly weak ones, then one below the 95 % threshold.
LineDetailResult detailWithPossiblyWeakJoints() {
    // The three ranking numbers are 1-based ranks into the entries: ranks 1 to 3 are weak, 4 to 5
    // possibly weak, and rank 6 is kept as a candidate but must not reach the slot.
    LineDetailResult line;
    line.tabulated = true;
    line.weak.entries[0] = joint(1, " I  ");
    line.weak.entries[1] = joint(-2, " E  ");
    line.weak.entries[2] = joint(3, " I  ");
    line.weak.entries[3] = joint(4, " E  ");
    line.weak.entries[4] = joint(-5, " I  ");
    line.weak.entries[5] = joint(6, " E  ");
    line.weak.keptCount = 6;
    line.weak.weakCount = 3;
    line.weak.firstPossible = 4;
    line.weak.lastPossible = 5;
    // Two groups of four: module, the two values of the passage point, and inclination in degrees.
    // The dissymmetric summary prints the first group as the left reaction and the second as the
    // right one.
    line.reactions = {10.0, -3.0, 0.0, 12.5, 20.0, 3.0, 0.0, -7.5};
    return line;
}

// One ranking of the six candidates and the slot it must give. The joints and marks lists are
// parallel, and their common length is the expected entry count, separator included.
struct SlotCase {
    const char* name;
    int weakCount;
    int firstPossible;
    int lastPossible;
    std::vector<std::int32_t> joints;
    std::vector<std::string> marks;
};

// GoogleTest finds this overload by its name and argument type and prints the case name in its
// messages instead of a dump of the object's bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotFilling : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotFilling, WeakJointsThenSeparatorAndPossiblyWeakJoints) {
    const SlotCase& c = GetParam();
    // The entries stay the same in every case and only the three ranking numbers are replaced, so
    // a difference in the slot comes from the ranking alone.
    LineDetailResult line = detailWithPossiblyWeakJoints();
    line.weak.weakCount = c.weakCount;
    line.weak.firstPossible = c.firstPossible;
    line.weak.lastPossible = c.lastPossible;
    SummarySlot slot;
    fillSummarySlot(slot, "ZMAX", "HMIN", line);
    EXPECT_EQ(slot.name1, "ZMAX");
    EXPECT_EQ(slot.name2, "HMIN");
    // Must stop the test when it fails: the loop below compares entry by entry and would otherwise
    // read positions that the slot does not count.
    ASSERT_EQ(slot.count, static_cast<int>(c.joints.size()));
    for (std::size_t p = 0; p < c.joints.size(); ++p) {
        EXPECT_EQ(slot.entries[p].joint, c.joints[p]) << "entry " << p + 1;
        EXPECT_EQ(slot.entries[p].mark, c.marks[p]) << "entry " << p + 1;
    }
    EXPECT_EQ(slot.reactions, line.reactions);
}

// Three weak and two possibly weak joints give 3 + 1 + 2 = 6 entries, the separator standing
// fourth. A last rank of -10 lies before the first one, so the range is empty and no separator is
// added; with all six weak the slot again has six entries, none of them a separator. The case name
// becomes part of the test name, so it must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Rankings, SlotFilling,
    ::testing::Values(
        SlotCase{"threeWeakTwoPossiblyWeak", 3, 4, 5, {1, -2, 3, kSeparatorJoint, 4, -5},
                 {" I  ", " E  ", " I  ", "xxxx", " E  ", " I  "}},
        SlotCase{"noPossiblyWeak", 3, 4, -10, {1, -2, 3}, {" I  ", " E  ", " I  "}},
        SlotCase{"everyCandidateWeak", 6, 0, -10, {1, -2, 3, 4, -5, 6}, {" I  ", " E  ", " I  ", " E  ", " I  ", " E  "}}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(SlotFilling, RefillingASlotLeavesNothingOfTheEarlierLine) {
    SummarySlot slot;
    fillSummarySlot(slot, "ZMAX", "HMIN", detailWithPossiblyWeakJoints());
    LineDetailResult plain;  // a symmetric line with no thrust: no weak joints
    fillSummarySlot(slot, "HMIN", kBlankName, plain);
    EXPECT_EQ(slot.count, 0);
    // Index 3 held the separator "xxxx" after the first filling. Blanks here show that old entries
    // are wiped and not merely hidden by a count of zero.
    EXPECT_EQ(slot.entries[3].mark, "    ");
    EXPECT_EQ(slot.reactions[0], 0.0);
}

// --- summary tables ------------------------------------------------------------

TEST(DissymmetricSummary, RowsOfTheDetailedLinesWithTheirEntriesAndReactions) {
    // Must come before reportRun, which opens LISTING.TXT and RECAP.TXT in the current directory.
    // Declared first, it is also destroyed after the run that holds those files.
    Scratch scratch;
    auto run = reportRun();
    run->results = fullDissymmetricRecord();
    // Slot positions decide the row: 0 is the optimal line, 1 ZMAX*HMIN, 2 ZMAX*HMAX, 3 the ZMIN
    // row and 6 HMAX. The slots left unfilled here have no detailed line to print.
    auto& s = run->report.slots;
    // All the slots get the same detail, so the joint and reaction texts are equal in each row and
    // only the name, the height and the thrusts tell the rows apart.
    const LineDetailResult line = detailWithPossiblyWeakJoints();
    fillSummarySlot(s[0], "OPTI", "MALE", line);
    fillSummarySlot(s[1], "ZMAX", "HMIN", line);
    fillSummarySlot(s[2], "ZMAX", "HMAX", line);
    fillSummarySlot(s[3], "ZMIN", kBlankName, line);
    fillSummarySlot(s[6], "HMAX", kBlankName, line);
    run->results.hminStatus = 2;  // HMIN brought back to ZMAX*HMIN
    printDissymmetricSummary(*run);
    // Closes the listing before reading it back, so everything that is to be checked must have
    // been printed by now.
    const auto lines = listingLines(*run);

    // Each joint takes eight columns, a four-column number and its four-character mark. The
    // separator's number prints as four asterisks, which with its mark gives "****xxxx".
    const std::string entries = "   1 I    -2 E     3 I  ****xxxx   4 E    -5 I  ";
    // ZMAX*HMIN: entry 3 (Z 10.6875, Hmin 60, Vmin 1).
    const std::string zmaxHmin = " ZMAX*HMIN  " + values({".1069D+02", ".6000D+02", ".1000D+01"}) + "  " + entries;
    // HMAX: entry 8 with Hmax 555 and Vmax 6.66.
    const std::string hmax = " HMAX*      " + values({".9800D+01", ".5550D+03", ".6660D+01"}) + "  " + entries;
    // Height 10, H 75 and V 0 come from the optimal line of the record; its second field, 0, is
    // not printed.
    const std::string optimal = " OPTIMALE   " + values({".1000D+02", ".7500D+02", ".0000D+00"}) + "  " + entries;
    // Left reaction, 7X, right reaction, each value D11.5 followed by 2X.
    const std::string reactions = " .10000D+02  -.30000D+01   .00000D+00   .12500D+02  " + std::string(7, ' ') +
                                  " .20000D+02   .30000D+01   .00000D+00  -.75000D+01  ";
    std::string columns;
    putAt(columns, 3, "LIGNE");
    putAt(columns, 16, "COTE Z");
    putAt(columns, 28, "POUSSEE H");
    putAt(columns, 40, "POUSSEE V");
    putAt(columns, 54, "JOINTS FAIBLES");
    putAt(columns, 88, "AUTRES JOINTS");
    // Each text must be found on a later line than the one before. Names that occur in both parts,
    // such as ZMAX*HMAX, are thus matched once in each part.
    EXPECT_TRUE(inOrder(lines, {"    EDITION DU TABLEAU RECAPITULATIF", "       PREMIERE PARTIE", columns, zmaxHmin,
                                " ZMAX*HMAX", " ZMIN*    ", " LA LIGNE HMIN EST LA LIGNE ZMAX*HMIN", hmax, optimal,
                                "         LE COEFFICIENT DE RUPTURE VAUT:     .2500D+01", "DEUXIEME PARTIE",
                                " ZMAX*HMIN     " + reactions, " ZMAX*HMAX", " ZMIN*    ",
                                " LA LIGNE HMIN EST LA LIGNE ZMAX*HMIN", " HMAX*         " + reactions,
                                " OPTIMALE      " + reactions}));
    // Slot 3 was filled with a blank second name, so its row must read ZMIN* alone in both parts.
    EXPECT_EQ(findText(lines, " ZMIN*HMIN"), -1);
    // The instability sentence belongs to a coefficient below 1, and the record has 2.5.
    EXPECT_EQ(findText(lines, "CERTAINEMENT"), -1);
    // Every weak-joint row is followed by a line of two blanks.
    const int row = findText(lines, zmaxHmin);
    // findText gives -1 when the row is missing, and the next line uses the result as an index.
    ASSERT_GE(row, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(row + 1)], "  ");
    // 58 lines per page: both parts on one page.
    EXPECT_EQ(countText(lines, "\f"), 1);
}

TEST(DissymmetricSummary, SecondPartOnANewPageBelowFiftyEightLinesPerPage) {
    Scratch scratch;
    auto run = reportRun(57);
    run->results = fullDissymmetricRecord();
    // A coefficient below 1 adds the instability sentence, which must still come on the first
    // page, ahead of the form feed of the second part.
    run->results.fm = 0.75;
    fillSummarySlot(run->report.slots[0], "OPTI", "MALE", detailWithPossiblyWeakJoints());
    printDissymmetricSummary(*run);
    const auto lines = listingLines(*run);
    // One form feed opens the summary and one comes before the second part. With 57 lines per page
    // the two parts no longer share a page, as they do with 58.
    EXPECT_EQ(countText(lines, "\f"), 2);
    EXPECT_TRUE(inOrder(lines, {"PREMIERE PARTIE", "LE COEFFICIENT DE RUPTURE VAUT:     .7500D+00",
                                "LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS DU CRITERE DE TRACTION-COMPRESSION.",
                                "\f", "DEUXIEME PARTIE"}));
}

TEST(SymmetricSummary, FourPartsAboveFmOneEachPairOnItsPage) {
    Scratch scratch;
    // At 40 lines per page no two parts share a page, so each of the four starts with its own form
    // feed. The coefficient of 2 is above 1, which brings in the two compression parts.
    auto run = reportRun(40);
    run->results = symmetricRecord(2.0);
    // Slot 8, the HMAX line of the compression parts, stays empty. Status 1 then makes both parts
    // print the sentence that HMAX is the ZMIN line.
    run->results.hmaxStatus = 1;
    // Slots 0, 2 and 4 feed the traction parts, 5 to 8 the compression parts, and 9 the optimal
    // line.
    auto& s = run->report.slots;
    LineDetailResult line = detailWithPossiblyWeakJoints();
    // A symmetric row prints one reaction, the first four values; the other four play no part in
    // it.
    line.reactions = {100.0, 10.0, -0.5, 30.0, 0, 0, 0, 0};
    fillSummarySlot(s[0], "ZMAX", kBlankName, line);
    fillSummarySlot(s[2], "ZMIN", kBlankName, line);
    fillSummarySlot(s[4], "HMIN", kBlankName, line);
    fillSummarySlot(s[5], "ZMAX", kBlankName, line);
    fillSummarySlot(s[6], "ZMIN", kBlankName, line);
    fillSummarySlot(s[7], "HMIN", kBlankName, line);
    fillSummarySlot(s[9], "OPTI", "MALE", line);
    printSymmetricSummary(*run);
    const auto lines = listingLines(*run);
    const std::string entries = "   1 I    -2 E     3 I  ****xxxx   4 E    -5 I  ";
    const std::string reaction = "       .10000D+03   .10000D+02  -.50000D+00   .30000D+02  ";
    std::string columns;
    putAt(columns, 2, "TYPE DE LIGNE");
    putAt(columns, 18, "COTE Z");
    putAt(columns, 30, "POUSSEE H");
    putAt(columns, 42, "JOINTS FAIBLES");
    putAt(columns, 90, "AUTRES JOINTS");
    // The names must be padded to nine characters. With the blanks around them they fill 13
    // columns, the same as " OPTIMALE    ", and the values line up.
    auto row = [&](const std::string& names, const std::string& z, const std::string& h) {
        return " " + names + "   " + values({z, h}) + "  " + entries;
    };
    // The ZMAX and HMIN rows show the smaller thrust of their record line, the ZMIN rows the
    // larger one: for traction 48 and 45 against 95, for compression 52 and 51 against 88. Heights
    // and thrusts all differ, so a value taken from the wrong line or field would show.
    EXPECT_TRUE(inOrder(lines, {"PREMIERE PARTIE:CRITERE DE TRACTION", columns, row("ZMAX*    ", ".1061D+02", ".4800D+02"),
                                row("ZMIN*    ", ".9390D+01", ".9500D+02"), row("HMIN*    ", ".1010D+02", ".4500D+02"),
                                " OPTIMALE    " + values({".1000D+02", ".6600D+02"}) + "  " + entries, "\f",
                                "DEUXIEME PARTIE:CRITERE DE TRACTION", " ZMAX*    " + reaction,
                                " OPTIMALE " + reaction, "\f", "TROISIEME PARTIE:CRITERE DE COMPRESSION", columns,
                                row("ZMAX*    ", ".1030D+02", ".5200D+02"), row("ZMIN*    ", ".9600D+01", ".8800D+02"),
                                row("HMIN*    ", ".1020D+02", ".5100D+02"), " LA LIGNE HMAX EST LA LIGNE ZMIN*    ", "\f",
                                "QUATRIEME PARTIE:CRITERE DE COMPRESSION", " ZMAX*    " + reaction,
                                " ZMIN*    " + reaction, " HMIN*    " + reaction, " LA LIGNE HMAX EST LA LIGNE ZMIN*    "}));
    EXPECT_EQ(countText(lines, "\f"), 4);
}

// The heading of each symmetric part is one layout: title, dashes, one
// empty line, the column titles (weak-joint parts) or the title and dashes
// directly followed by the reaction column titles.
TEST(SymmetricSummary, PartHeadingsLineByLine) {
    Scratch scratch;
    auto run = reportRun();
    run->results = symmetricRecord(2.0);
    fillSummarySlot(run->report.slots[9], "OPTI", "MALE", detailWithPossiblyWeakJoints());
    printSymmetricSummary(*run);
    const auto lines = listingLines(*run);

    std::string weakTitles, weakDashes;
    putAt(weakTitles, 2, "TYPE DE LIGNE");
    putAt(weakTitles, 18, "COTE Z");
    putAt(weakTitles, 30, "POUSSEE H");
    putAt(weakTitles, 42, "JOINTS FAIBLES");
    putAt(weakTitles, 90, "AUTRES JOINTS");
    // Each run of dashes has the length of the title above it: 13, 6, 9, 14 and 13 characters.
    putAt(weakDashes, 2, std::string(13, '-'));
    putAt(weakDashes, 18, std::string(6, '-'));
    putAt(weakDashes, 30, std::string(9, '-'));
    putAt(weakDashes, 42, std::string(14, '-'));
    putAt(weakDashes, 90, std::string(13, '-'));
    std::string reactionTitles, reactionDashes, moduleTitles, underscores;
    putAt(reactionTitles, 2, "TYPE DE LIGNE");
    // The trailing blank counts, because whole lines are compared. The title fills columns 30 to
    // 46 and its dashes 29 to 48, so they stick out on both sides.
    putAt(reactionTitles, 30, "REACTIONS D'APPUI ");
    putAt(reactionDashes, 2, std::string(13, '-'));
    putAt(reactionDashes, 29, std::string(20, '-'));
    putAt(moduleTitles, 19, "MODULE" + std::string(10, ' ') + "POINT DE PASSAGE" + std::string(6, ' ') + "INCLINAISON ");
    putAt(underscores, 19, std::string(6, '_') + std::string(10, ' ') + std::string(16, '_') + std::string(6, ' ') +
                               std::string(11, '_') + " ");

    // Returns `count` lines from the first one containing `first`, or an empty vector if the text
    // is missing or the listing too short, so that the comparison fails without reading past the
    // end. It uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
    auto block = [&](const std::string& first, std::size_t count) {
        const int at = findText(lines, first);
        EXPECT_GE(at, 0) << first;
        if (at < 0 || static_cast<std::size_t>(at) + count > lines.size()) return std::vector<std::string>{};
        return std::vector<std::string>(lines.begin() + at, lines.begin() + at + static_cast<long>(count));
    };
    const std::vector<std::string> part1 = {"       PREMIERE PARTIE:CRITERE DE TRACTION", "       " + std::string(35, '-'),
                                            "", weakTitles, weakDashes, "", ""};
    EXPECT_EQ(block("PREMIERE PARTIE", 7), part1);
    const std::vector<std::string> part2 = {"       DEUXIEME PARTIE:CRITERE DE TRACTION", "       " + std::string(35, '-'),
                                            reactionTitles, reactionDashes, moduleTitles, underscores, "", ""};
    EXPECT_EQ(block("DEUXIEME PARTIE", 8), part2);
    const std::vector<std::string> part3 = {"       TROISIEME PARTIE:CRITERE DE COMPRESSION",
                                            "       " + std::string(39, '-'), "", weakTitles, weakDashes, "", ""};
    EXPECT_EQ(block("TROISIEME PARTIE", 7), part3);
    const std::vector<std::string> part4 = {"       QUATRIEME PARTIE:CRITERE DE COMPRESSION",
                                            "       " + std::string(39, '-'), reactionTitles, reactionDashes,
                                            moduleTitles, underscores, "", ""};
    EXPECT_EQ(block("QUATRIEME PARTIE", 8), part4);
}

TEST(SymmetricSummary, TractionPartsOnlyUpToFmOne) {
    // The value 1.0 is the boundary of both rules: the compression parts need a coefficient above
    // 1 and the instability sentence one below 1, so at exactly 1 neither is printed.
    for (double fm : {0.5, 1.0}) {
        // Made anew for each coefficient, so the second listing is not mixed with the first.
        Scratch scratch;
        auto run = reportRun();
        run->results = symmetricRecord(fm);
        fillSummarySlot(run->report.slots[9], "OPTI", "MALE", detailWithPossiblyWeakJoints());
        printSymmetricSummary(*run);
        const auto lines = listingLines(*run);
        EXPECT_EQ(findText(lines, "TROISIEME PARTIE"), -1) << fm;
        EXPECT_EQ(findText(lines, "QUATRIEME PARTIE"), -1) << fm;
        EXPECT_EQ(findText(lines, "CERTAINEMENT INSTABLE") >= 0, fm < 1) << fm;
        EXPECT_EQ(countText(lines, "\f"), 1) << fm;
    }
}

// Third part: each of HMIN and HMAX closes with a line of two blanks of its
// own, which follows the row's own line when the line is detailed and the
// sentence (or nothing) when it is not.
struct CompressionRowsCase {
    const char* name;
    // Decides whether the slot is filled. The status beside it matters for the rows without
    // detail, where 1 gives the sentence naming the ZMAX line and 2 gives no text here.
    bool hminDetailed;
    std::int16_t hminStatus;
    bool hmaxDetailed;
    std::int16_t hmaxStatus;
    std::vector<std::string> expected;  // row names, sentences and "  " lines
};

void PrintTo(const CompressionRowsCase& c, std::ostream* os) { *os << c.name; }

class CompressionRows : public ::testing::TestWithParam<CompressionRowsCase> {};

TEST_P(CompressionRows, HminAndHmaxEachEndWithTheirOwnLineOfTwoBlanks) {
    const CompressionRowsCase& c = GetParam();
    Scratch scratch;
    auto run = reportRun();
    run->results = symmetricRecord(2.0);
    run->results.hminStatus = c.hminStatus;
    run->results.hmaxStatus = c.hmaxStatus;
    auto& s = run->report.slots;
    const LineDetailResult line = detailWithPossiblyWeakJoints();
    fillSummarySlot(s[5], "ZMAX", kBlankName, line);
    fillSummarySlot(s[6], "ZMIN", kBlankName, line);
    // A slot left as constructed counts as not detailed, which is what sends the summary to the
    // sentence or to nothing.
    if (c.hminDetailed) fillSummarySlot(s[7], "HMIN", kBlankName, line);
    if (c.hmaxDetailed) fillSummarySlot(s[8], "HMAX", kBlankName, line);
    fillSummarySlot(s[9], "OPTI", "MALE", line);
    printSymmetricSummary(*run);
    const auto lines = listingLines(*run);
    const int third = findText(lines, "TROISIEME PARTIE");
    const int fourth = findText(lines, "QUATRIEME PARTIE");
    ASSERT_GE(third, 0);
    // Rows run from third + 7 to fourth - 4, so a distance above 10 guarantees at least one. It
    // also stops the test when the fourth part is missing and its index is -1.
    ASSERT_GT(fourth, third + 10);
    // Title, dashes, empty line, two column lines, two empty lines; the
    // fourth part follows after three empty lines (same page at 58 lines).
    std::vector<std::string> rows;
    for (int i = third + 7; i < fourth - 3; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        // Sentences and two-blank lines are kept whole; a table row is cut to its first ten
        // characters, the name field, since the values are checked elsewhere.
        rows.push_back(l.rfind(" LA LIGNE", 0) == 0 || l == "  " ? l : l.substr(0, 10));
    }
    EXPECT_EQ(rows, c.expected);
    for (int i = fourth - 3; i < fourth; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
}

// A detailed HMIN or HMAX is followed by two lines of two blanks, one for the row and one closing
// the line; ZMAX and ZMIN have just the first. In the last case nothing but the two closing lines
// is left.
INSTANTIATE_TEST_SUITE_P(
    SymmetricSummary, CompressionRows,
    ::testing::Values(
        CompressionRowsCase{"BothDetailed", true, 0, true, 0,
                            {" ZMAX*    ", "  ", " ZMIN*    ", "  ", " HMIN*    ", "  ", "  ", " HMAX*    ", "  ", "  "}},
        CompressionRowsCase{"HminIsZmaxHmaxDetailed", false, 1, true, 0,
                            {" ZMAX*    ", "  ", " ZMIN*    ", "  ", " LA LIGNE HMIN EST LA LIGNE ZMAX*    ", "  ",
                             " HMAX*    ", "  ", "  "}},
        CompressionRowsCase{"HminDetailedHmaxIsZmin", true, 0, false, 1,
                            {" ZMAX*    ", "  ", " ZMIN*    ", "  ", " HMIN*    ", "  ", "  ",
                             " LA LIGNE HMAX EST LA LIGNE ZMIN*    ", "  "}},
        CompressionRowsCase{"NeitherDetailedNoSentence", false, 2, false, 0,
                            {" ZMAX*    ", "  ", " ZMIN*    ", "  ", "  ", "  "}}));

// --- the general recap -----------------------------------------------------------

std::string recapColumns() {
    // The titles from column 65 on start where the fields of recapRow start. The right-hand
    // reaction (DR.) comes before the left-hand one (GA.).
    std::string line;
    putAt(line, 2, "CHARGE");
    putAt(line, 20, "TITRE");
    putAt(line, 52, "COEFFICIENT");
    putAt(line, 65, "REAC.HORI.DR.");
    putAt(line, 80, "REAC.VERT.DR.");
    putAt(line, 95, "REAC.HORI.GA.");
    putAt(line, 110, "REAC.VERT.GA.");
    return line;
}

// A recap row: case in columns 2-6, title 9-48, then 13-character fields
// from columns 50, 65, 80, 95 and 110.
std::string recapRow(int caseNumber, std::initializer_list<std::string> fields) {
    std::string line;
    std::string number = std::to_string(caseNumber);
    // Right-aligns the number in five columns: case 7 gets four blanks before it. The number may
    // have at most five characters, or the unsigned subtraction would wrap.
    putAt(line, 2, std::string(5 - number.size(), ' ') + number);
    putAt(line, 9, padded("POIDS PROPRE"));
    // At most five fields fit. With fewer, the line ends after the last one without trailing
    // blanks: a symmetric row has three and ends in column 92.
    const int columns[5] = {50, 65, 80, 95, 110};
    int k = 0;
    for (const std::string& f : fields) putAt(line, columns[k++], f);
    return line;
}

TEST(Recap, HeaderAndRowsOfBothKinds) {
    Scratch scratch;
    auto run = reportRun();
    writeRecapHeader(*run);
    run->caseNumber = 7;
    run->results.fm = 2.0;
    // Symmetric: one reaction of module 100 inclined by 30 degrees.
    run->report.slots[9].reactions = {100.0, 0.0, 0.0, 30.0, 0, 0, 0, 0};
    writeRecapRowSymmetric(*run);
    // Dissymmetric: left reaction 50 at -45 degrees, right 80 at 0 degrees.
    run->caseNumber = 8;
    // The row puts the right reaction first, H = 0 and V = 80, then the left one, H = 50 sin(-45)
    // = -35.4 and V = 35.4.
    run->report.slots[0].reactions = {50.0, 0.0, 0.0, -45.0, 80.0, 0.0, 0.0, 0.0};
    writeRecapRowDissymmetric(*run);
    const auto lines = recapLines(*run);
    // The header is ten lines long, and comparing the whole file also shows that nothing else is
    // written between or after the two rows.
    const std::vector<std::string> expected = {
        "", "", " RAPPEL GENERAL DES RESULTATS", " " + std::string(28, '-'), "", "", "", recapColumns(), "", "",
        recapRow(7, {"    .2000D+01", "     .500D+02", "     .866D+02"}),
        recapRow(8, {"    .2000D+01", "     .000D+00", "     .800D+02", "    -.354D+02", "     .354D+02"})};
    EXPECT_EQ(lines, expected);
}

// A symmetric line has a vertical thrust and inclinations that come out as
// zeros of either sign; a zero is not negative and prints without a minus.
TEST(Recap, ZerosOfEitherSignPrintUnsignedInTheRecapAndTheSummary) {
    Scratch scratch;
    auto run = reportRun();
    run->caseNumber = 7;
    // A coefficient of 0.5 keeps the summary to its two traction parts.
    run->results = symmetricRecord(0.5);
    LineDetailResult line = detailWithPossiblyWeakJoints();
    line.reactions = {100.0, -0.0, 9.25, -0.0, 0, 0, 0, 0};
    fillSummarySlot(run->report.slots[9], "OPTI", "MALE", line);
    writeRecapRowSymmetric(*run);  // HR = 100 sin(-0) = -0
    printSymmetricSummary(*run);
    const auto recap = recapLines(*run);
    // No header was asked for, and the row writer does not add one by itself for this row.
    ASSERT_EQ(recap.size(), 1u);
    EXPECT_EQ(recap[0], recapRow(7, {"    .5000D+00", "     .000D+00", "     .100D+03"}));
    const auto lines = listingLines(*run);
    // The first part has an OPTIMALE row too, with the weak joints. Starting from the heading of
    // the second part finds the one with the reactions.
    const int at = findText(lines, " OPTIMALE ", findText(lines, "DEUXIEME PARTIE"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(at)],
              " OPTIMALE        .10000D+03   .00000D+00   .92500D+01   .00000D+00  ");
}

TEST(Recap, SixtySymmetricCasesRepeatTheHeaderOnceBeforeTheFiftiethRow) {
    Scratch scratch;
    auto run = reportRun();
    writeRecapHeader(*run);
    run->results.fm = 1.5;
    run->report.slots[9].reactions = {10.0, 0.0, 0.0, 0.0, 0, 0, 0, 0};
    for (int c = 1; c <= 60; ++c) {
        run->caseNumber = c;
        // Every seventh case is written as unstable, case 49 among them. These rows count towards
        // the repeated header like the others, or it would come later than before row 50.
        if (c % 7 == 0) {
            writeRecapUnstableRow(*run, true);
        } else {
            writeRecapRowSymmetric(*run);
        }
    }
    const auto lines = recapLines(*run);
    EXPECT_EQ(countText(lines, "RAPPEL GENERAL DES RESULTATS-SUITE"), 1);
    const int suite = findText(lines, "RAPPEL GENERAL DES RESULTATS-SUITE");
    ASSERT_GT(suite, 0);
    const int row49 = findText(lines, "    49  POIDS PROPRE");
    const int row50 = findText(lines, "    50  POIDS PROPRE");
    EXPECT_LT(row49, suite);
    EXPECT_GT(row50, suite);
    // Starts two lines above the title to take in the empty lines that open the header, and ends
    // with row 50 itself: ten header lines and one row.
    const std::vector<std::string> block(lines.begin() + suite - 2, lines.begin() + row50 + 1);
    const std::vector<std::string> expected = {"", "", " RAPPEL GENERAL DES RESULTATS-SUITE", " " + std::string(34, '-'),
                                               "", "", "", recapColumns(), "", "",
                                               recapRow(50, {"    .1500D+01", "     .000D+00", "     .100D+02"})};
    EXPECT_EQ(block, expected);
    // First header, sixty rows and repeated header: 80 lines.
    EXPECT_EQ(static_cast<int>(lines.size()), 10 + 60 + 10);
}

TEST(Recap, DissymmetricRowsAreNotCounted) {
    Scratch scratch;
    auto run = reportRun();
    writeRecapHeader(*run);
    // These are the 49 rows that may follow a header before it is repeated; the next counted row
    // brings the new one. Their values do not matter, since only positions are checked.
    for (int c = 1; c <= 49; ++c) {
        run->caseNumber = c;
        writeRecapRowSymmetric(*run);
    }
    run->caseNumber = 50;
    writeRecapRowDissymmetric(*run);
    // With false the unstable row is not counted, like the dissymmetric row before it. Case 51 is
    // therefore the fiftieth counted row, and the header comes just there.
    writeRecapUnstableRow(*run, false);
    run->caseNumber = 51;
    writeRecapRowSymmetric(*run);
    const auto lines = recapLines(*run);
    const int suite = findText(lines, "RAPPEL GENERAL DES RESULTATS-SUITE");
    EXPECT_GT(suite, findText(lines, "    50  POIDS PROPRE"));
    EXPECT_LT(suite, findText(lines, "    51  POIDS PROPRE"));
}

TEST(Recap, FirstCaseReportWritesTheHeaderBeforeItsRow) {
    Scratch scratch;
    auto run = reportRun();
    // reportRun sets case 2, so the number is put back to 1 to make this the first case, the one
    // whose report opens the recap with the header.
    run->caseNumber = 1;
    run->results = symmetricRecord(2.0);
    // Without a traction line the case ends as unstable in traction, and its recap row carries
    // that text in place of the coefficient and the reactions.
    run->results.tractionFound = 0;
    reportSymmetric(*run);
    const auto lines = recapLines(*run);
    // Ten header lines and one row. It must stop the test on failure, since fixed positions are
    // read next.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], " RAPPEL GENERAL DES RESULTATS");
    EXPECT_EQ(lines[10], "     1  " + padded("POIDS PROPRE") + " INSTABLE EN TRACTION");
}

}  // namespace
}  // namespace karvo::reporttest
