// Reading of the engineer's data file.
//
// Two kinds of reads: fixed-column lines (titles, identification line), cut
// into fields by column, and free-form reads, each starting on a new line and
// taking a given number of values separated by blanks or commas, continuing
// on the following lines when one is short and ignoring what is left on the
// last line used.  Every value keeps its line number, so that a file that
// ends early or a value that is not a number is reported with the file, the
// line, the text found and what was being read (an input error, code 2).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace karvo {

struct ReadLog;

// The data come from an open file or from a text held in memory (which must
// outlive the reads); both are cut into lines the same way.
struct DataReader {
    std::FILE* handle = nullptr;
    std::string_view text;       // the data when read from memory
    std::size_t textPosition = 0;
    bool fromText = false;
    std::string name;      // as given, for messages
    int lineNumber = 0;    // number of the last line read
    std::string line;      // text of the last line read (CR and end-of-file marks removed)
    ReadLog* log = nullptr;  // when set, every value read is recorded there
};

// One value as the reader took it: where it stands, its text and what the
// caller reads it as (the same words as the reader's error messages).
struct ReadRecord {
    enum class Kind { FixedLine, FixedField, Free };
    Kind kind = Kind::Free;
    int line = 0;
    int firstColumn = 0;  // fixed fields: the columns read (1-based, both included)
    int lastColumn = 0;
    std::string text;     // the whole line (FixedLine), the field, or the value's token
    std::string what;
};

// The record of a whole reading, for a program that explains a data file
// back to its author.
struct ReadLog {
    std::vector<ReadRecord> records;
};

struct FreeToken {
    std::string text;
    int line = 0;
};

// The values of one free-form read.
struct FreeRead {
    static constexpr int kMaxValues = 16;
    std::array<FreeToken, kMaxValues> tokens;
    int count = 0;
};

// Opens the data file; a file that cannot be opened is an input error.
void openDataFile(DataReader& reader, const std::string& name);
// Reads the data from `text` instead of a file; `name` stands for the file in messages.
void openDataText(DataReader& reader, std::string_view text, const std::string& name);
void closeDataFile(DataReader& reader);

// Reads the next line for fixed-column fields.  `what` names the line for the
// end-of-file message.
const std::string& readFixedLine(DataReader& reader, std::string_view what);
// Characters firstColumn..lastColumn (1-based, both included) of a line,
// blank-padded when the line is shorter.
std::string fixedText(std::string_view line, int firstColumn, int lastColumn);
// Integer read from columns firstColumn..lastColumn, blanks ignored, an
// all-blank field giving 0.
std::int16_t fixedInteger(const DataReader& reader, std::string_view line, int firstColumn,
                          int lastColumn, std::string_view what);

// One free-form read of `count` values.
void readFree(DataReader& reader, FreeRead& out, int count, std::string_view what);
std::int16_t freeInteger(const DataReader& reader, const FreeRead& values, int index,
                         std::string_view what);
double freeReal(const DataReader& reader, const FreeRead& values, int index, std::string_view what);

// One free-form read of a single value.
std::int16_t readInteger(DataReader& reader, std::string_view what);
double readReal(DataReader& reader, std::string_view what);

// Number syntax of the data file, exposed for tests: integers with an
// optional sign; reals in decimal or exponent form ("2.", ".5", "1E3", "1.0D+02").
bool parseInteger(std::string_view text, std::int16_t& value);
bool parseReal(std::string_view text, double& value);

}  // namespace karvo
