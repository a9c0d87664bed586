/*
 * Exercises the state that one run carries and the files through which runs pass data: the
 * command-line page length, the options file, listing page headers, the diagnostics line, the
 * binary exchange files and the console's character conversion. Tests that touch fixed file names
 * first create a ScratchDir, and write and read back by bare names such as "3.TMP". Each file is
 * closed before its bytes are compared, so buffered output is complete by then. Expected listings
 * are spelled out byte by byte, and binary layouts are pinned by size and offset as well as by
 * round trip, since a writer and reader that changed together would still agree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::ScratchDir;

namespace {

TEST(RunFrame, LinesPerPageTakesOnlyTwoDigitsFrom40To80) {
    struct Case {
        const char* argument;
        int expected;
    };
    // 39 and 81 sit just outside the accepted range, "100" and "6" have the wrong number of
    // digits, and "ab" and "" are no number; each of them ends at 58 instead of raising an error.
    const Case cases[] = {{"60", 60}, {"40", 40}, {"80", 80}, {"39", 58}, {"81", 58},
                          {"100", 58}, {"6", 58}, {"ab", 58}, {"", 58}};
    for (const Case& c : cases) {
        RunFrame frame;
        frame.arguments = {"data.dat", c.argument};
        // Positions count from 1: 2 picks the entry after "data.dat", while the last check below
        // passes 1 for "45".
        readLinesPerPage(frame, 2);
        EXPECT_EQ(frame.linesPerPage, c.expected) << "'" << c.argument << "'";
    }
    // A position beyond the end of the arguments also gives 58.
    RunFrame missing;
    missing.arguments = {"data.dat"};
    readLinesPerPage(missing, 2);
    EXPECT_EQ(missing.linesPerPage, 58);
    RunFrame first;  // archres takes it from its first argument
    first.arguments = {"45"};
    readLinesPerPage(first, 1);
    EXPECT_EQ(first.linesPerPage, 45);
}

// Each value takes two bytes, so the full set makes 52 bytes and a smaller count leaves a file cut
// short at the end.
void writeOptions(const std::array<std::int16_t, 26>& values, int count = 26) {
    BinaryWriter w;
    createBinaryFile(w, "par.tmp");
    for (int i = 0; i < count; ++i) putInt16(w, values[static_cast<std::size_t>(i)]);
    closeBinaryFile(w);
}

TEST(RunFrame, OptionsFileOnlyItsLastValueSwitchesColoursOff) {
    ScratchDir dir;
    RunFrame frame;
    readOptionsFile(frame);
    EXPECT_FALSE(frame.coloursOff) << "no par.tmp: colours on";

    std::array<std::int16_t, 26> values{};
    writeOptions(values);
    readOptionsFile(frame);
    EXPECT_FALSE(frame.coloursOff) << "26 zeros";

    // The reverse pattern shows that the first 25 values have no influence on the colours.
    values.fill(5);
    values[25] = 0;
    writeOptions(values);
    readOptionsFile(frame);
    EXPECT_FALSE(frame.coloursOff) << "25 non-zero values then 0";

    values.fill(0);
    values[25] = 1;
    writeOptions(values);
    readOptionsFile(frame);
    EXPECT_TRUE(frame.coloursOff) << "26th value 1";

    // The array still holds its 1 at index 25, but only 25 values reach the file, so the read has
    // to fail instead of treating the absent value as zero.
    writeOptions(values, 25);
    EXPECT_THROW(readOptionsFile(frame), InputError) << "a par.tmp of 50 bytes";
}

TEST(RunFrame, PageHeadersOfBothForms) {
    ScratchDir dir;
    RunFrame frame;
    // Both titles are filled to 40 characters (17 + 23 here, 39 + 1 below); the X in the last
    // place would reveal a title cut short.
    frame.title1 = "PONT DE LA VALLEE" + std::string(23, ' ');
    frame.title2 = std::string(39, ' ') + "X";
    frame.referenceNumber = 7;
    frame.dateDigits = {0, 1, 0, 6, 9, 4};
    ASSERT_TRUE(openTextFile(frame.listing, "0.TMP"));
    writePageHeader(frame);
    // The number is advanced before it is printed, so 11 gives PAGE 12.
    frame.pageNumber = 11;
    writeCasePageHeader(frame, "CAS DE CHARGE 1");
    closeTextFile(frame.listing);

    const std::string first = "\f" + frame.title1 + "   -   " + frame.title2 + "   -     7   -   01-06-94\r\n" +
                              std::string(105, ' ') + "PAGE   1\r\n" + std::string(127, '-') + "\r\n\r\n\r\n";
    // The case title is set between blanks so that PAGE stays in the same column as in the other
    // form: 1 + 25 + 15 + 64 = 105.
    const std::string second = "\f" + frame.title1 + "   -   " + frame.title2 + "   -     7   -   01-06-94\r\n" +
                               " " + std::string(25, ' ') + "CAS DE CHARGE 1" + std::string(64, ' ') + "PAGE  12\r\n" +
                               std::string(127, '-') + "\r\n\r\n\r\n";
    const std::string listing = dir.read("0.TMP");
    EXPECT_EQ(listing, first + second);
    // 1 for the form feed, 40 + 7 + 40 for the titles and their separator, and 17 for the
    // reference number with its dashes make 105; eight characters of date then end at column 113.
    EXPECT_EQ(first.find("01-06-94"), 105u) << "the date ends at column 113";
    EXPECT_EQ(frame.pageNumber, 12);
}

// The header prints the page number in four digits: page 9999 is the last
// one, in both forms; the next stops the run with error 103 and writes nothing.
TEST(RunFrame, NoPageHeaderPastTheLastPageTheNumberCanShow) {
    for (bool caseForm : {false, true}) {
        SCOPED_TRACE(caseForm);
        ScratchDir dir;
        RunFrame frame;
        ASSERT_TRUE(openTextFile(frame.listing, "0.TMP"));
        // Starting at 9998, the first call prints page 9999 and the second is the one refused.
        frame.pageNumber = 9998;
        auto header = [&] { caseForm ? writeCasePageHeader(frame, "CAS") : writePageHeader(frame); };
        header();
        std::string explanation;
        int number = 0;
        try {
            header();
        } catch (const ErrorStop& stop) {
            number = stop.number;
            for (const std::string& line : stop.explanation) explanation += line + "\n";
        }
        closeTextFile(frame.listing);
        EXPECT_EQ(number, 103);
        EXPECT_EQ(explanation, " LIMITE DU PROGRAMME DEPASSEE: PAGE 10000 DU LISTING (9999 AU PLUS)\n");
        // The refused call must leave the counter where it was.
        EXPECT_EQ(frame.pageNumber, 9999);
        const std::string listing = dir.read("0.TMP");
        // Four digits fill the whole number field, so no blank follows PAGE.
        EXPECT_NE(listing.find("PAGE9999\r\n"), std::string::npos);
        EXPECT_EQ(listing.find("PAGE", listing.find("PAGE9999") + 1), std::string::npos) << "one header only";
    }
}

TEST(RunFrame, DiagnosticsLineOfTheErrorStop) {
    ScratchDir dir;
    TextFile diagnostics;
    ASSERT_TRUE(openTextFile(diagnostics, "KARVO.TMP"));
    writeLayout(diagnostics, R"(" AU JOINT NO ",I4)", {3});
    writeErrorLine(diagnostics, 122);
    closeTextFile(diagnostics);
    EXPECT_EQ(dir.read("KARVO.TMP"), " AU JOINT NO    3\r\n ERREUR NUMERO 122\r\n");
    try {
        stopWithError(105);
        FAIL();
    } catch (const ErrorStop& stop) {
        EXPECT_EQ(stop.number, 105);
    }
}

TEST(ExchangeFiles, RunHeaderAndGeometryFileSizesOffsetsAndRoundTrip) {
    ScratchDir dir;
    RunHeader h;
    h.pageNumber = 5;
    h.loadCaseCount = 3;
    h.referenceNumber = 7;
    h.dateDigits = {0, 1, 0, 6, 9, 4};
    h.archSymmetry = 2;
    h.strengthSymmetry = 1;
    h.lowerZonePresent = 1;
    h.title1 = "T1" + std::string(38, ' ');
    h.title2 = std::string(39, ' ') + "Z";
    h.jointCountRight = 12;
    h.jointCountLeft = 14;
    BinaryWriter w;
    createBinaryFile(w, "3.TMP");
    writeRunHeader(w, h);
    closeBinaryFile(w);
    const std::string bytes = dir.read("3.TMP");
    // Twelve 16-bit values (24 bytes), two titles of 40 and two 16-bit joint counts make 108. Nine
    // values precede archSymmetry, hence offset 18; title2 ends at 103, just before the counts.
    ASSERT_EQ(bytes.size(), 108u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[18], 2) << "archSymmetry at offset 18";
    EXPECT_EQ(bytes.substr(24, 2), "T1");
    EXPECT_EQ(bytes[103], 'Z');
    EXPECT_EQ(bytes[104], 12);
    EXPECT_EQ(bytes[106], 14);
    RunHeader back;
    // The flag decides whether the two joint counts after the titles are read too.
    readRunHeader(back, true);
    EXPECT_EQ(back.title2, h.title2);
    EXPECT_EQ(back.jointCountLeft, 14);
    EXPECT_EQ(back.dateDigits, h.dateDigits);
    RunHeader partial;
    readRunHeader(partial, false);
    EXPECT_EQ(partial.jointCountRight, 0) << "archstab stops after title2";

    GeometryFile g;
    g.jointCount = {12, 14};
    g.reductionCoefficient = 0.5;
    g.jointThickness[kLeft][200] = 1.25;
    g.jointPoints[kRight][0] = {1.0, 2.0, 3.0, 4.0};
    g.lowerZoneThickness[kLeft][200] = 9.5;
    writeGeometryFile(g);
    const std::string geo = dir.read("9.TMP");
    ASSERT_EQ(geo.size(), 38620u);
    GeometryFile gb;
    readGeometryFile(gb);
    EXPECT_EQ(gb.jointCount, g.jointCount);
    EXPECT_EQ(gb.reductionCoefficient, 0.5);
    EXPECT_EQ(gb.jointThickness[kLeft][200], 1.25);
    EXPECT_EQ(gb.jointPoints[kRight][0], g.jointPoints[kRight][0]);
    EXPECT_EQ(gb.lowerZoneThickness[kLeft][200], 9.5);
    // The computation points start after groups A, B and the joint table;
    // point 1's intrados abscissa is the second group of that block.
    const std::size_t points = 14 + 12 + 201 * 80;
    double x;
    // The block starts at 14 + 12 + 16080 = 16106, which is not a multiple of 8, so the double is
    // copied out rather than read through a cast pointer. The 32 bytes skipped are the four
    // doubles of the first group.
    std::memcpy(&x, geo.data() + points + 32, 8);
    EXPECT_EQ(x, 3.0);

    // A short file is an input error naming it.
    dir.write("9.TMP", geo.substr(0, 1000));
    try {
        readGeometryFile(gb);
        FAIL();
    } catch (const InputError& e) {
        EXPECT_NE(e.message.find("9.TMP"), std::string::npos);
    }
    // A missing file must raise the same kind of error as a truncated one.
    std::filesystem::remove(dir.path() / "3.TMP");
    EXPECT_THROW(readRunHeader(back, true), InputError);
}

}  // namespace

namespace {

TEST(Console, CodePage437BoxDegreeAndProgressMarkBecomeUtf8) {
    EXPECT_EQ(cp437ToUtf8("N\xF8 1"), "N\u00B0 1");
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB\xBA\xC8\xBC"), "\u2554\u2550\u2557\u2551\u255A\u255D");
    EXPECT_EQ(cp437ToUtf8("\xB1"), "\u2592");
    // ASCII bytes, the escape character included, pass through unchanged, so terminal colour
    // sequences survive the conversion.
    EXPECT_EQ(cp437ToUtf8("plain \x1b[01m text"), "plain \x1b[01m text");
}

}  // namespace

namespace {

// /dev/full opens normally but refuses the data written to it. The failure therefore shows up as a
// false result from the close, which callers must check; writeGeometryFile, which handles its file
// itself, turns it into an InputError.
TEST(RunFrame, AFullDiskIsReportedAtTheClose) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    TextFile listing;
    ASSERT_TRUE(openTextFile(listing, "/dev/full"));
    writeLayout(listing, R"("A LINE THAT CANNOT BE WRITTEN")");
    EXPECT_FALSE(closeTextFile(listing));
    BinaryWriter binary;
    createBinaryFile(binary, "/dev/full");
    putReal(binary, 1.0);
    EXPECT_FALSE(closeBinaryFile(binary));
    GeometryFile g;
    EXPECT_THROW(writeGeometryFile(g, "/dev/full"), InputError);
}

}  // namespace
