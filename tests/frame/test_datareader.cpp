#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/datareader.h"
#include "frame/errors.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::ScratchDir;

namespace {

TEST(DataReader, FreeFormReadsContinueOnTheNextLinesAndIgnoreLeftovers) {
    ScratchDir dir;
    dir.write("d.dat", "1 2\n3, 4 99 98\n  5.5\n7\n");
    DataReader r;
    openDataFile(r, "d.dat");
    FreeRead v;
    readFree(r, v, 4, "four values");
    ASSERT_EQ(v.count, 4);
    EXPECT_EQ(freeInteger(r, v, 0, "a"), 1);
    EXPECT_EQ(freeInteger(r, v, 3, "d"), 4);
    EXPECT_EQ(v.tokens[2].line, 2);
    // 99 and 98 are left over on line 2: the next read starts on line 3.
    EXPECT_DOUBLE_EQ(readReal(r, "x"), 5.5);
    EXPECT_EQ(readInteger(r, "y"), 7);
}

TEST(DataReader, EachParameterReadStartsOnANewLine) {
    // A circle's five parameters written on one line: only the first is taken
    // and the next four lines are consumed as the other parameters.
    ScratchDir dir;
    dir.write("d.dat", "0. 0. 5. 0. 90.\n1\n2\n3\n4\n5\n");
    DataReader r;
    openDataFile(r, "d.dat");
    double p[5];
    for (double& x : p) x = readReal(r, "parameter");
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_EQ(p[4], 4.0);
    EXPECT_EQ(readInteger(r, "next"), 5);
}

TEST(DataReader, FixedColumnsAndDosLineEnds) {
    ScratchDir dir;
    dir.write("d.dat", "TITLE ONE\r\n  7010694\r\n");
    DataReader r;
    openDataFile(r, "d.dat");
    std::string line = readFixedLine(r, "title");
    EXPECT_EQ(fixedText(line, 1, 40), "TITLE ONE" + std::string(31, ' '));
    line = readFixedLine(r, "identification");
    EXPECT_EQ(fixedInteger(r, line, 1, 3, "reference"), 7);
    EXPECT_EQ(fixedInteger(r, line, 4, 4, "d1"), 0);
    EXPECT_EQ(fixedInteger(r, line, 9, 9, "d6"), 4);
    EXPECT_EQ(fixedInteger(r, line, 10, 12, "past the end"), 0);
}

TEST(DataReader, NumberForms) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case reals[] = {{"2.", true, 2.0},       {".5", true, 0.5},     {"1E3", true, 1000.0},
                          {"1.0D+02", true, 100.0}, {"-3.25d-1", true, -0.325}, {"+4", true, 4.0},
                          {"abc", false, 0},       {"1.2.3", false, 0},   {"1E", false, 0},
                          {".", false, 0},         {"1,5", false, 0},     {"1e999", false, 0}};
    for (const Case& c : reals) {
        double v = -1;
        EXPECT_EQ(parseReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    std::int16_t i = 0;
    EXPECT_TRUE(parseInteger("-12", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(parseInteger("2.0", i));
    EXPECT_FALSE(parseInteger("40000", i));
    EXPECT_FALSE(parseInteger("x1", i));
}

TEST(DataReader, MessagesNameTheFileTheLineTheTextAndTheField) {
    // The same messages whether the data come from the file or from memory.
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        ScratchDir dir;
        dir.write("bridge.dat", "1.\n\nabc\n");
        DataReader r;
        if (inMemory) {
            openDataText(r, "1.\n\nabc\n", "bridge.dat");
        } else {
            openDataFile(r, "bridge.dat");
        }
        EXPECT_DOUBLE_EQ(readReal(r, "the reduction coefficient"), 1.0);
        try {
            readReal(r, "the radius of intrados piece 2");
            ADD_FAILURE() << "a non-number was accepted";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message, "bridge.dat:3: expected a real for the radius of intrados piece 2, found 'abc'");
        }
        try {
            readInteger(r, "the type code of extrados piece 1");
            ADD_FAILURE() << "reading past the end was accepted";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message, "bridge.dat:4: the file ends while reading the type code of extrados piece 1");
        }
        closeDataFile(r);
    }
    DataReader missing;
    EXPECT_THROW(openDataFile(missing, "nowhere.dat"), InputError);
}

}  // namespace

namespace {

// The lines a reader gives until the data end, with the message that ends them.
std::vector<std::string> linesUntilTheEnd(DataReader& r) {
    std::vector<std::string> lines;
    try {
        for (;;) lines.push_back(std::to_string(r.lineNumber + 1) + ":" + readFixedLine(r, "a line"));
    } catch (const InputError& e) {
        lines.push_back(e.message);
    }
    return lines;
}

TEST(DataReader, TextInMemoryIsCutIntoTheSameLinesAsTheFile) {
    const std::string texts[] = {
        "",
        "one\ntwo\n",
        "no final line end",
        "dos\r\nline ends\r\n",
        "\n\n\nempty lines\n\n",
        "end mark\n\x1a",          // a DOS end-of-file mark on a line of its own ends the data
        "marks at the end\x1a\r\n",
        std::string("a nul\0inside\n", 13),
        "\xf8\xb1 bytes above 127\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ScratchDir dir;
        dir.write("d.dat", text);
        DataReader file;
        openDataFile(file, "d.dat");
        const std::vector<std::string> fromFile = linesUntilTheEnd(file);
        closeDataFile(file);
        DataReader memory;
        openDataText(memory, text, "d.dat");
        EXPECT_EQ(linesUntilTheEnd(memory), fromFile);
        // Closing forgets the text: nothing more to read.
        closeDataFile(memory);
        EXPECT_THROW(readFixedLine(memory, "a line"), InputError);
    }
}

// The record of every value read, kept for a program that explains a data
// file: the line, the text as it stands, what it was read as; a value that
// cannot be read is recorded before the reader stops on it.
TEST(DataReader, ALogRecordsEveryValueWithItsLineTextAndMeaning) {
    ScratchDir dir;
    dir.write("d.dat", "TITLE LINE  comment\n  7010694\n1 2\n3 x\n");
    DataReader r;
    ReadLog log;
    r.log = &log;
    openDataFile(r, "d.dat");
    readFixedLine(r, "title");
    const std::string id = readFixedLine(r, "identification");
    fixedInteger(r, id, 1, 3, "reference");
    FreeRead v;
    readFree(r, v, 3, "three values");
    freeInteger(r, v, 0, "first");
    freeInteger(r, v, 1, "second");
    freeInteger(r, v, 2, "third");
    EXPECT_THROW(readInteger(r, "fourth"), InputError);
    using K = ReadRecord::Kind;
    struct Expected {
        K kind;
        int line;
        const char* text;
        const char* what;
    };
    const Expected expected[] = {
        {K::FixedLine, 1, "TITLE LINE  comment", "title"}, {K::FixedLine, 2, "  7010694", "identification"},
        {K::FixedField, 2, "  7", "reference"},            {K::Free, 3, "1", "first"},
        {K::Free, 3, "2", "second"},                       {K::Free, 4, "3", "third"},
    };
    // The fourth read finds no line: the file ends, nothing is recorded for it.
    ASSERT_EQ(log.records.size(), 6u);
    for (std::size_t i = 0; i < log.records.size(); ++i) {
        EXPECT_EQ(log.records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(log.records[i].line, expected[i].line) << i;
        EXPECT_EQ(log.records[i].text, expected[i].text) << i;
        EXPECT_EQ(log.records[i].what, expected[i].what) << i;
    }
    EXPECT_EQ(log.records[2].firstColumn, 1);
    EXPECT_EQ(log.records[2].lastColumn, 3);

    // A value that is not a number is in the log before the input error.
    dir.write("e.dat", "abc\n");
    DataReader bad;
    ReadLog badLog;
    bad.log = &badLog;
    openDataFile(bad, "e.dat");
    EXPECT_THROW(readReal(bad, "the radius"), InputError);
    ASSERT_EQ(badLog.records.size(), 1u);
    EXPECT_EQ(badLog.records[0].text, "abc");
    EXPECT_EQ(badLog.records[0].what, "the radius");
    closeDataFile(bad);
    closeDataFile(r);
}

}  // namespace
