// The archres main sequence on exchange files written in the test: page
// numbering continued from archgeo's listing, the choice of the report, the
// most unfavourable load case, the closing of the recap and the error stop.
#include <gtest/gtest.h>

#include "resfixture.h"

namespace karvo::restest {
namespace {

// Runs the archres sequence in-process on a tiny slab and checks what it leaves in the listing
// 0.TMP, the recap 7.TMP and the error file KARVO.TMP. The cases differ in just the two fields
// below, their number and the title; writeExchangeFiles turns them into the exchange files,
// runResults runs archres on these, and the tests read the text files back or inspect the ResRun.
// File names are relative to the current directory, so a ScratchDir has to exist before the
// exchange files are written.
struct CaseData {
    double fm = 2.0;
    std::int16_t loadSymmetric = 1;
};

// Writes 3.TMP, 9.TMP, 8.TMP, 1.TMP and 2.TMP for the slab of three joints
// (two voussoirs of weight 2 a side), one block per case, and a 0.TMP
// standing for archgeo's listing of `pagesBefore` pages.
void writeExchangeFiles(const std::vector<CaseData>& cases, int pagesBefore, double lowerZone = 0.0) {
    auto geo = std::make_unique<ResRun>();
    buildSlab(*geo, 3, 3, {2, 2}, {2, 2});
    // The zone is put on one joint, the right one at x = 1, whose thickness is 1.0; a value above
    // that provokes error 301. It has to be set before 9.TMP is written.
    if (lowerZone > 0) {
        geo->geometry.lowerZoneThickness[kRight][1] = lowerZone;
        geo->geometry.lowerZoneStrength[kRight][1] = 5.0;
    }
    writeGeometryFile(geo->geometry, "9.TMP");

    RunHeader header;
    // This is the last page already used: with 5 here, the first archres page is 6.
    header.pageNumber = static_cast<std::int16_t>(pagesBefore);
    header.loadCaseCount = static_cast<std::int16_t>(cases.size());
    header.referenceNumber = 7;
    header.dateDigits = {0, 1, 0, 6, 9, 4};
    header.lowerZonePresent = lowerZone > 0 ? 1 : 0;
    header.title1 = std::string("PONT D'ESSAI") + std::string(28, ' ');
    // Both counts must agree with the slab built above and with the efforts blocks below.
    header.jointCountRight = 3;
    header.jointCountLeft = 3;
    BinaryWriter headerFile;
    createBinaryFile(headerFile, "3.TMP");
    writeRunHeader(headerFile, header);
    closeBinaryFile(headerFile);

    // The three files advance together, one block per case in the same order, so the n-th block of
    // each belongs to case n.
    BinaryWriter loads, results, efforts;
    createBinaryFile(loads, "8.TMP");
    createBinaryFile(results, "1.TMP");
    createBinaryFile(efforts, "2.TMP");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        LoadCaseBlock block = geo->loads;
        block.loadSymmetric = cases[i].loadSymmetric;
        // For a one-digit case this gives 39 characters; the header field is 40 wide and its last
        // column is expected blank.
        block.title = "CAS " + std::to_string(i + 1) + std::string(34, ' ');
        writeLoadCaseBlock(loads, block);

        // Symmetric and dissymmetric solutions are both filled in, so a case can go through either
        // report whatever its loadSymmetric.
        ResultsFile r;
        r.tractionFound = 1;
        r.compressivityCase = 2;
        r.optimalLineSym = {1.5, 0.0, 10.0};
        r.dissymTractionFound = 1;
        r.dissymProgress = 6;
        r.optimalLineDissym = {1.5, 0.0, 10.0, 0.0};
        r.fm = cases[i].fm;
        writeCaseResults(results, r);

        EffortsBlock e;
        e.loadSymmetric = cases[i].loadSymmetric;
        e.masonryDensity = 2.0;
        e.coefSelfWeight = 1.0;
        e.jointCount = {3, 3};
        for (int side = 0; side < 2; ++side) {
            // Rows hold a voussoir's own H, V, M, then the running sums. Weights of 2 at x = 0.5
            // and 1.5 give moments 1 and 3, hence sums of 2 and 1, then 4 and 4.
            e.kindEfforts[side][kSelfWeightKind][0] = {0.0, 2.0, 1.0, 0.0, 2.0, 1.0};
            e.kindEfforts[side][kSelfWeightKind][1] = {0.0, 2.0, 3.0, 0.0, 4.0, 4.0};
            // Self weight is the sole load and its coefficient is 1.0, so the global efforts equal
            // it.
            e.globalEfforts[side] = e.kindEfforts[side][kSelfWeightKind];
        }
        writeEffortsBlock(efforts, e);
    }
    closeBinaryFile(loads);
    closeBinaryFile(results);
    closeBinaryFile(efforts);

    // One line without form feed is enough, as archres appends to this file and takes the page
    // number from 3.TMP.
    TextFile listing;
    openTextFile(listing, "0.TMP");
    writeLayout(listing, R"("TITLE PAGE OF ARCHGEO")");
    closeTextFile(listing);
}

// Each call starts from a new ResRun, so nothing carries over from an earlier run; the caller
// keeps it to inspect the final state.
int runResults(const std::vector<std::string>& arguments, std::unique_ptr<ResRun>& run) {
    run = std::make_unique<ResRun>();
    run->frame.arguments = arguments;
    return runArchres(*run);
}

// Page numbers of the headers, in listing order, and whether each carries a case title.
struct PageHeader {
    int number;
    std::string caseTitle;
};
std::vector<PageHeader> pageHeaders(const std::vector<std::string>& lines) {
    std::vector<PageHeader> headers;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '\f') continue;
        const std::string& second = lines[i + 1];
        // EXPECT is used because ASSERT macros need a function returning void. The width is 105
        // columns, PAGE, then a number in 4 columns: 113.
        EXPECT_EQ(second.size(), 113u);
        EXPECT_EQ(second.substr(105, 4), "PAGE");
        headers.push_back({std::stoi(second.substr(109)), second.substr(1, 40)});
    }
    return headers;
}

TEST(Archres, ContinuesThePageNumbersOfTheGeometryListing) {
    ScratchDir dir("archres_pages");
    writeExchangeFiles({{2.0, 1}, {3.0, 1}}, 5);
    std::unique_ptr<ResRun> run;
    ASSERT_EQ(runResults({}, run), 0);

    const auto lines = splitLines(readFile("0.TMP"));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "TITLE PAGE OF ARCHGEO");
    EXPECT_EQ(lines[1].substr(0, 1), "\f");
    EXPECT_EQ(lines[1].substr(1, 40), "PONT D'ESSAI" + std::string(28, ' '));
    EXPECT_NE(lines[1].find("   -     7   -   01-06-94"), std::string::npos);
    const auto headers = pageHeaders(lines);
    ASSERT_GE(headers.size(), 3u);
    for (std::size_t i = 0; i < headers.size(); ++i) EXPECT_EQ(headers[i].number, 6 + static_cast<int>(i));
    EXPECT_EQ(headers.front().caseTitle, "CAS 1" + std::string(35, ' '));
    // The last header is archgeo's form: no case title, and nothing after it
    // but its rule and two empty lines.
    EXPECT_EQ(headers.back().caseTitle, std::string(40, ' '));
    EXPECT_EQ(headers[headers.size() - 2].caseTitle, "CAS 2" + std::string(35, ' '));
    ASSERT_GE(lines.size(), 5u);
    // The closing header takes the last five lines: the form feed line, this one with a blank
    // title, the rule and two empty lines.
    EXPECT_EQ(lines[lines.size() - 4], std::string(105, ' ') + "PAGE" + formatInteger(headers.back().number, 4, 1));
    EXPECT_EQ(lines[lines.size() - 3], std::string(127, '-'));
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 1], "");
    // After the run the counter holds the last number printed, not the next one.
    EXPECT_EQ(run->frame.pageNumber, headers.back().number);

    // Both symmetric cases list their loads and detail (at least) their optimal line.
    EXPECT_EQ(countPrefix(lines, "    *RAPPEL DES DONNEES DU CHARGEMENT."), 2);
    EXPECT_GE(countPrefix(lines, " JOINT  EFFORT NORMAL"), 2);
    EXPECT_GE(countPrefix(lines, " REACTION D'APPUI  "), 2);
    // The symmetric report names no side; GAUCHE appears in the dissymmetric one alone.
    EXPECT_EQ(countPrefix(lines, " REACTION D'APPUI GAUCHE"), 0);

    const auto recap = splitLines(readFile("7.TMP"));
    ASSERT_GE(recap.size(), 2u);
    EXPECT_EQ(recap[recap.size() - 2], "  LE CAS DE CHARGE NUMERO  1 EST LE PLUS DEFAVORABLE");
    EXPECT_EQ(recap[recap.size() - 1], "  SON COEFFICIENT DE RUPTURE VAUT :  .2000D+01");
    EXPECT_EQ(readFile("KARVO.TMP"), "");
}

TEST(Archres, MostUnfavourableCaseIsTheFirstOfTheSmallestFM) {
    struct Case {
        std::vector<double> fms;
        int worstCase;
        const char* coefficient;
    } cases[] = {
        {{2.5, 1.5, 1.5}, 2, "  SON COEFFICIENT DE RUPTURE VAUT :  .1500D+01"},
        {{0.0, 3.0, 0.0}, 1, "  SON COEFFICIENT DE RUPTURE VAUT :  .0000D+00"},
        {{1.2, 0.8, 0.9}, 2, "  SON COEFFICIENT DE RUPTURE VAUT :  .8000D+00"},
        {{}, 0, "  SON COEFFICIENT DE RUPTURE VAUT :  .1000D+21"},
    };
    for (const Case& c : cases) {
        ScratchDir dir("archres_worst");
        std::vector<CaseData> data;
        for (double fm : c.fms) data.push_back({fm, 1});
        writeExchangeFiles(data, 1);
        std::unique_ptr<ResRun> run;
        ASSERT_EQ(runResults({}, run), 0);
        EXPECT_EQ(run->worstCase, c.worstCase);
        const auto recap = splitLines(readFile("7.TMP"));
        ASSERT_GE(recap.size(), 2u);
        // The case number is printed right-aligned in two columns.
        const std::string number = c.worstCase < 10 ? " " + std::to_string(c.worstCase) : std::to_string(c.worstCase);
        EXPECT_EQ(recap[recap.size() - 2], "  LE CAS DE CHARGE NUMERO " + number + " EST LE PLUS DEFAVORABLE");
        EXPECT_EQ(recap[recap.size() - 1], c.coefficient);
    }
}

TEST(Archres, ReportKindFollowsTheThreeSymmetryFlags) {
    struct Case {
        std::int16_t arch, load, strength;
        bool symmetric;
    } cases[] = {
        {1, 1, 1, true}, {2, 1, 1, false}, {1, 0, 1, false}, {1, 1, 0, false}, {2, 0, 0, false},
    };
    for (const Case& c : cases) {
        ResRun run;
        run.geometry.archSymmetry = c.arch;
        run.loads.loadSymmetric = c.load;
        run.geometry.strengthSymmetryAgain = c.strength;
        EXPECT_EQ(usesSymmetricReport(run), c.symmetric) << c.arch << c.load << c.strength;
    }
    // In a run, a dissymmetric load on the symmetric slab gets the table
    // from springing to springing.
    ScratchDir dir("archres_kind");
    writeExchangeFiles({{2.0, 1}, {2.0, 0}}, 1);
    std::unique_ptr<ResRun> run;
    ASSERT_EQ(runResults({}, run), 0);
    const auto lines = splitLines(readFile("0.TMP"));
    const int dissymmetricPage = findPrefix(lines, " CAS 2");
    // findPrefix returns -1 when the title is absent, which would put the split below before the
    // start of the lines.
    ASSERT_GT(dissymmetricPage, 0);
    const std::vector<std::string> first(lines.begin(), lines.begin() + dissymmetricPage);
    const std::vector<std::string> second(lines.begin() + dissymmetricPage, lines.end());
    EXPECT_GE(countPrefix(first, " REACTION D'APPUI  "), 1);
    EXPECT_EQ(countPrefix(first, " REACTION D'APPUI GAUCHE"), 0);
    EXPECT_EQ(countPrefix(second, " REACTION D'APPUI  "), 0);
    EXPECT_GE(countPrefix(second, " REACTION D'APPUI GAUCHE"), 1);
    EXPECT_GE(countPrefix(second, "   -2 "), 1);
}

TEST(Archres, LinesPerPageFromTheFirstArgument) {
    ScratchDir dir("archres_lines");
    writeExchangeFiles({{2.0, 1}}, 1);
    std::unique_ptr<ResRun> run;
    ASSERT_EQ(runResults({"40"}, run), 0);
    EXPECT_EQ(run->frame.linesPerPage, 40);
    // 39 is below the minimum, yet archres runs on with its default of 58, whereas the karvo
    // driver refuses such a value with code 2.
    ASSERT_EQ(runResults({"39"}, run), 0);
    EXPECT_EQ(run->frame.linesPerPage, 58);
}

// A lower zone thicker than its joint, met in the line detail: error 301,
// the number alone in KARVO.TMP, return code 1, the listing kept so far.
TEST(Archres, LowerZoneThickerThanTheJointStopsWithError301) {
    ScratchDir dir("archres_301");
    writeExchangeFiles({{2.0, 1}}, 1, 1.5);
    std::unique_ptr<ResRun> run;
    ASSERT_EQ(runResults({}, run), 1);
    EXPECT_EQ(readFile("KARVO.TMP"), " ERREUR NUMERO 301\r\n");
    const auto lines = splitLines(readFile("0.TMP"));
    // The case's load data were listed before the line detail met the error, and they stay in
    // 0.TMP.
    EXPECT_EQ(countPrefix(lines, "    *RAPPEL DES DONNEES DU CHARGEMENT."), 1);
    // The error stop must close the files too, since a caller in the same process would otherwise
    // keep them open.
    EXPECT_EQ(run->frame.listing.handle, nullptr);
    EXPECT_EQ(run->recap.handle, nullptr);
    EXPECT_EQ(run->resultsFile.handle, nullptr);
}

TEST(Archres, MissingExchangeFileIsAnInputError) {
    ScratchDir dir("archres_missing");
    writeExchangeFiles({{2.0, 1}}, 1);
    // Everything else is in place, so the return code 2 comes from this file alone; numbered
    // errors such as 301 return 1.
    std::filesystem::remove("1.TMP");
    std::unique_ptr<ResRun> run;
    EXPECT_EQ(runResults({}, run), 2);
}

}  // namespace
}  // namespace karvo::restest
