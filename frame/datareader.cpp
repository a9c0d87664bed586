/*
 * Reads a data file, or a text in memory, line by line and turns its fields into integers and
 * reals. Fixed-format input takes a line and cuts fields from its columns; free-format input
 * gathers separated tokens over as many lines as needed and converts them afterwards. Both ways
 * share the strict number parsers, and a field that does not parse ends in an input error with the
 * reader's name and the line number. When a log is attached, each fixed line and each field to
 * convert is also recorded there.
 */
#include "frame/datareader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "frame/errors.h"

namespace karvo {

namespace {

// The cast to unsigned char keeps a byte 0xFF in the text from being taken for EOF.
int nextCharacter(DataReader& reader) {
    if (!reader.fromText) return std::fgetc(reader.handle);
    if (reader.textPosition >= reader.text.size()) return EOF;
    return static_cast<unsigned char>(reader.text[reader.textPosition++]);
}

// The line and its number change only when a line was read, so after a failure they still describe
// the last good one. A blank line counts as a line.
bool nextLine(DataReader& reader) {
    if (reader.handle == nullptr && !reader.fromText) return false;
    std::string text;
    int c;
    bool any = false;
    while ((c = nextCharacter(reader)) != EOF) {
        any = true;
        if (c == '\n') break;
        text.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\x1a')) text.pop_back();
    // A DOS end-of-file mark on a line of its own ends the file.
    if (c == EOF && text.empty()) return false;
    reader.line = std::move(text);
    ++reader.lineNumber;
    return true;
}

[[noreturn]] void endOfFile(const DataReader& reader, std::string_view what) {
    failInput(reader.name + ":" + std::to_string(reader.lineNumber + 1) +
              ": the file ends while reading " + std::string(what));
}

// The line is passed in because a free-format token may come from an earlier line than the
// reader's current one.
std::string location(const DataReader& reader, int line) {
    return reader.name + ":" + std::to_string(line) + ": ";
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// Called before the conversion, so a field that does not parse is in the log too. Columns stay 0
// where they have no meaning.
void record(const DataReader& reader, ReadRecord::Kind kind, int line, std::string_view text, std::string_view what,
            int firstColumn = 0, int lastColumn = 0) {
    if (reader.log == nullptr) return;
    ReadRecord& r = reader.log->records.emplace_back();
    r.kind = kind;
    r.line = line;
    r.firstColumn = firstColumn;
    r.lastColumn = lastColumn;
    r.text = text;
    r.what = what;
}

}  // namespace

void openDataFile(DataReader& reader, const std::string& name) {
    // Also clears fromText, without which nextCharacter would go on reading the old text.
    closeDataFile(reader);
    reader.name = name;
    reader.lineNumber = 0;
    reader.line.clear();
    reader.handle = std::fopen(name.c_str(), "rb");
    if (reader.handle == nullptr) failInput(name + ": cannot open the data file");
}

void openDataText(DataReader& reader, std::string_view text, const std::string& name) {
    closeDataFile(reader);
    reader.name = name;
    reader.lineNumber = 0;
    reader.line.clear();
    reader.text = text;
    reader.textPosition = 0;
    reader.fromText = true;
}

void closeDataFile(DataReader& reader) {
    if (reader.handle != nullptr) std::fclose(reader.handle);
    reader.handle = nullptr;
    reader.fromText = false;
    reader.text = {};
    reader.textPosition = 0;
}

// The reference is to the reader's own line, which the next line read replaces; copy it to keep it
// longer.
const std::string& readFixedLine(DataReader& reader, std::string_view what) {
    if (!nextLine(reader)) endOfFile(reader, what);
    record(reader, ReadRecord::Kind::FixedLine, reader.lineNumber, reader.line, what);
    return reader.line;
}

// Columns count from 1 and both ends are included. A short line reads as if padded: columns 3 to 6
// of "AB12" give "12" and two blanks.
std::string fixedText(std::string_view line, int firstColumn, int lastColumn) {
    std::string out;
    for (int col = firstColumn; col <= lastColumn; ++col) {
        std::size_t i = static_cast<std::size_t>(col - 1);
        out.push_back(i < line.size() ? line[i] : ' ');
    }
    return out;
}

// `line` should be the line last read, since the log and the message use the reader's current
// number.
std::int16_t fixedInteger(const DataReader& reader, std::string_view line, int firstColumn,
                          int lastColumn, std::string_view what) {
    std::string field = fixedText(line, firstColumn, lastColumn);
    record(reader, ReadRecord::Kind::FixedField, reader.lineNumber, field, what, firstColumn, lastColumn);
    // Blanks are dropped wherever they stand, so "1 2" reads as 12, and a field of blanks only is
    // 0.
    std::string digits;
    for (char c : field) {
        if (c != ' ') digits.push_back(c);
    }
    if (digits.empty()) return 0;
    std::int16_t value = 0;
    if (!parseInteger(digits, value)) {
        failInput(location(reader, reader.lineNumber) + "expected an integer for " + std::string(what) +
                  " in columns " + std::to_string(firstColumn) + " to " + std::to_string(lastColumn) +
                  ", found '" + field + "'");
    }
    return value;
}

// Starts on a new line and drops what is left of the last one: three values from "1, 2" and "3 4"
// are 1, 2 and 3, and the 4 is skipped. A run of separators counts as one, so "1,,2" holds two
// values, not an empty one between them. A count of zero reads no line.
void readFree(DataReader& reader, FreeRead& out, int count, std::string_view what) {
    out.count = 0;
    if (count > FreeRead::kMaxValues) count = FreeRead::kMaxValues;
    while (out.count < count) {
        if (!nextLine(reader)) endOfFile(reader, what);
        const std::string& text = reader.line;
        std::size_t i = 0;
        while (out.count < count) {
            while (i < text.size() && isSeparator(text[i])) ++i;
            if (i >= text.size()) break;
            std::size_t start = i;
            while (i < text.size() && !isSeparator(text[i])) ++i;
            FreeToken& token = out.tokens[static_cast<std::size_t>(out.count++)];
            token.text.assign(text, start, i - start);
            // Kept with each token, as a later token may move the reader to another line before
            // this one is converted.
            token.line = reader.lineNumber;
        }
    }
}

// `index` must be below values.count; tokens past it were not filled by this read.
std::int16_t freeInteger(const DataReader& reader, const FreeRead& values, int index,
                         std::string_view what) {
    const FreeToken& token = values.tokens[static_cast<std::size_t>(index)];
    record(reader, ReadRecord::Kind::Free, token.line, token.text, what);
    std::int16_t value = 0;
    if (!parseInteger(token.text, value)) {
        failInput(location(reader, token.line) + "expected an integer for " + std::string(what) +
                  ", found '" + token.text + "'");
    }
    return value;
}

double freeReal(const DataReader& reader, const FreeRead& values, int index, std::string_view what) {
    const FreeToken& token = values.tokens[static_cast<std::size_t>(index)];
    record(reader, ReadRecord::Kind::Free, token.line, token.text, what);
    double value = 0.0;
    if (!parseReal(token.text, value)) {
        failInput(location(reader, token.line) + "expected a real for " + std::string(what) +
                  ", found '" + token.text + "'");
    }
    return value;
}

// Uses up at least one whole line, so further values on the line where the integer stands are
// skipped.
std::int16_t readInteger(DataReader& reader, std::string_view what) {
    FreeRead values;
    readFree(reader, values, 1, what);
    return freeInteger(reader, values, 0, what);
}

double readReal(DataReader& reader, std::string_view what) {
    FreeRead values;
    readFree(reader, values, 1, what);
    return freeReal(reader, values, 0, what);
}

// Accepts an optional sign and digits only, and leaves `value` untouched on failure.
bool parseInteger(std::string_view text, std::int16_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Stops before a long row of digits can overflow. 32768 itself passes here because
        // "-32768" is valid; without the minus sign the range test below refuses it.
        if (v > 32768) return false;
    }
    if (negative) v = -v;
    if (v > 32767 || v < -32768) return false;
    value = static_cast<std::int16_t>(v);
    return true;
}

// Checks the form itself and copies it for strtod, which alone would also take "inf", "nan" and
// hexadecimal. A D exponent becomes an e: "1.5D+3" is read as 1.5e+3 = 1500.
bool parseReal(std::string_view text, double& value) {
    std::string normal;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
    int mantissaDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        normal.push_back(text[i++]);
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        normal.push_back(text[i++]);
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            normal.push_back(text[i++]);
            ++mantissaDigits;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (mantissaDigits == 0) return false;
    if (i < text.size()) {
        char c = text[i];
        if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return false;
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
        int expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            normal.push_back(text[i++]);
            ++expDigits;
        }
        if (expDigits == 0 || i != text.size()) return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(normal.c_str(), &end);
    // A value too large for a double, such as 1e999, comes back as infinity and is refused here.
    if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace karvo
