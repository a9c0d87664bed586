// The line writer of the listing, the recap and the diagnostics file.
//
// A layout is a comma-separated list of items in the Fortran-like notation
// used throughout the listing descriptions:
//   "text"   literal text ("" inside stands for one double quote; 'text' works too)
//   Tn       continue at column n (column 1 is the first character)
//   nX       n blanks
//   /        end the current line (k/ ends it k times)
//   $        (last item) leave the line open: the next layout continues it
//   In In.m  integer right-aligned in n characters, at least m digits
//   Fw.d     fixed point, no zero before the point (".50")
//   Dw.d Ew.d exponent form ".123D+04"; beyond 99 the letter is dropped (".123+100")
//   An A     text value of n characters (right-aligned when shorter, cut when longer)
//   k(...)   group repeated k times; kI4, kF10.3 ... repeat one field
// A value too wide for its field prints as w asterisks.  Output stops at the
// first value field for which no value is left.  When values remain at the
// end of the layout, the line ends and the layout starts again at its last
// top-level group (or at its beginning), as a Fortran runtime does.
// Every line ends with CR LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace karvo {

struct LayoutValue {
    enum class Kind { Integer, Real, Text };
    Kind kind;
    long long integer = 0;
    double real = 0.0;
    std::string_view text;

    LayoutValue(int v) : kind(Kind::Integer), integer(v) {}
    LayoutValue(short v) : kind(Kind::Integer), integer(v) {}
    LayoutValue(long v) : kind(Kind::Integer), integer(v) {}
    LayoutValue(long long v) : kind(Kind::Integer), integer(v) {}
    LayoutValue(double v) : kind(Kind::Real), real(v) {}
    LayoutValue(const char* v) : kind(Kind::Text), text(v) {}
    LayoutValue(std::string_view v) : kind(Kind::Text), text(v) {}
    LayoutValue(const std::string& v) : kind(Kind::Text), text(v) {}
};

// A formatted text file (listing, recap, diagnostics) written through layouts.
// The bytes gather in `buffer` and go to the file in large writes (and at the
// close).  A file opened in memory keeps them all in `buffer`, for a caller
// that writes them out itself: the listing of a load case laid out on a
// thread of its own, appended to the file in case order.
struct TextFile {
    std::FILE* handle = nullptr;
    std::string name;
    bool lineOpen = false;     // the last layout ended with $
    std::string openLine;      // text of the open line, kept for Tn positioning
    bool writeFailed = false;  // a write did not go through (disk full, not writable)
    bool inMemory = false;     // opened with openMemoryText: nothing goes to a file
    std::string buffer;        // bytes not yet written to the file
    std::string scratchLine;   // the line being laid out, reused from layout to layout
    bool firstByteKept = false;  // see openRewrittenFile
};

// Formats one layout.  `lineOpen`/`openLine` carry a line left open by $
// from one call to the next; the returned bytes are what goes to the file.
std::string formatLayout(std::string_view layout, std::initializer_list<LayoutValue> values);
std::string formatLayout(std::string_view layout, const LayoutValue* values, std::size_t count,
                         bool& lineOpen, std::string& openLine);

// Writes one layout to the file (a new line unless the previous layout left one open).
void writeLayout(TextFile& file, std::string_view layout, std::initializer_list<LayoutValue> values = {});
void writeLayout(TextFile& file, std::string_view layout, const LayoutValue* values, std::size_t count);

// Field formatters, exposed for tests and for the few callers that need one field.
std::string formatInteger(long long value, int width, int minDigits);
std::string formatFixed(double value, int width, int decimals);
std::string formatExponent(double value, int width, int digits, char letter);
std::string formatText(std::string_view value, int width);

// Opens a text file for writing from its beginning (created when absent).
bool openTextFile(TextFile& file, const std::string& name);
// Opens a text file for appending at its end.
bool appendTextFile(TextFile& file, const std::string& name);
// Opens a text file held in memory: every byte stays in `file.buffer`.
void openMemoryText(TextFile& file, const std::string& name);
// Appends bytes as they are (text laid out elsewhere, such as a memory file's
// buffer) after what the file holds; the line-open state is not changed.
void writeTextBytes(TextFile& file, std::string_view bytes);
// Closes the file; false when a write or the close itself failed, so that a
// normal end can tell the engineer that the file is incomplete.
bool closeTextFile(TextFile& file);

}  // namespace karvo
