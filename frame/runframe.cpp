/*
 * Carries the run-level state in one RunFrame, which the argument and options readers fill and the
 * message and page functions then use. setArguments has to come before readLinesPerPage and
 * dataFileName, which look only at the stored arguments. Screen output goes out as text and escape
 * sequences through consoleWrite, listing pages through writeLayout. Errors leave as exceptions,
 * and writeErrorStop turns a caught ErrorStop into lines of the diagnostics file.
 */
#include "frame/runframe.h"

#include <cstdio>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/explanation.h"

namespace karvo {

[[noreturn]] void stopWithError(int number) { throw ErrorStop{number, {}}; }

[[noreturn]] void stopWithError(int number, std::vector<std::string> explanation) {
    throw ErrorStop{number, std::move(explanation)};
}

[[noreturn]] void failInput(std::string message) { throw InputError{std::move(message)}; }

void setArguments(RunFrame& frame, int argc, char** argv) {
    frame.arguments.clear();
    for (int i = 1; i < argc; ++i) frame.arguments.emplace_back(argv[i]);
}

void readLinesPerPage(RunFrame& frame, int position) {
    if (position >= 1 && static_cast<std::size_t>(position) <= frame.arguments.size()) {
        // Only the first ten characters are fetched; the length is that of the argument.
        const std::string& arg = frame.arguments[static_cast<std::size_t>(position - 1)];
        if (arg.size() == 2) {
            char a = arg[0], b = arg[1];
            auto digit = [](char c) { return c >= '0' && c <= '9'; };
            // A blank reads as nothing, as in a formatted integer read.
            if ((digit(a) || a == ' ') && (digit(b) || b == ' ') && !(a == ' ' && b == ' ')) {
                // A blank adds no digit and no zero: "6 " and " 6" both give 6, which the range
                // check below turns into 58, while "60" stays 60.
                int v = 0;
                if (a != ' ') v = v * 10 + (a - '0');
                if (b != ' ') v = v * 10 + (b - '0');
                frame.linesPerPage = static_cast<std::int16_t>(v);
            }
        }
    }
    // The check stands outside the argument test, so it also covers the value already in the frame
    // when the argument is absent or unusable.
    if (frame.linesPerPage < 40 || frame.linesPerPage > 80) frame.linesPerPage = 58;
}

void readOptionsFile(RunFrame& frame) {
    std::FILE* probe = std::fopen(kOptionsFileName, "rb");
    // The presence of the file switches colours off; only a last value of zero switches them on
    // again below.
    frame.coloursOff = probe != nullptr;
    if (probe == nullptr) return;
    std::fclose(probe);
    BinaryReader options;
    openBinaryFile(options, kOptionsFileName);
    std::int16_t value = 0;
    // Each read overwrites the one before, so the loop ends with the 26th value, at byte offset
    // 50.
    for (int i = 0; i < 26; ++i) value = getInt16(options);
    closeBinaryFile(options);
    if (value == 0) frame.coloursOff = false;
}

void setTextAttribute(int code) {
    char buf[32];
    // The leading blank moves the cursor one column right and the final sequence moves it back, so
    // the text that follows starts where it would have without the call.
    std::snprintf(buf, sizeof buf, " \x1b[%02dm\x1b[1D", code);
    consoleWrite(buf);
}

void moveCursor(int row, int column) {
    char buf[32];
    // Terminal rows count from 1 and `row` from 0, hence the + 1; the column is already counted
    // from 1. Row 8, column 2 gives "09;02". The blank is printed at the old position, before the
    // move.
    std::snprintf(buf, sizeof buf, " \x1b[%02d;%02dH", row + 1, column);
    consoleWrite(buf);
}

void showMessage(const RunFrame& frame, std::string_view text, bool lineEnd, bool resetAfter) {
    if (!frame.coloursOff) {
        setTextAttribute(1);
        setTextAttribute(33);
        setTextAttribute(44);
    }
    std::string line(text);
    if (lineEnd) line += "\n";
    consoleWrite(line);
    // The reset depends on `resetAfter` alone and is sent with colours off too.
    if (resetAfter) setTextAttribute(0);
}

void drawLoadCaseBox(RunFrame& frame, int caseNumber) {
    char buf[32];
    moveCursor(8, 2);
    std::snprintf(buf, sizeof buf, "CHARGEMENT N\xF8 %2d\n", caseNumber);
    consoleWrite(buf);
    moveCursor(9, 2);
    consoleWrite(" \xC9" + std::string(16, '\xCD') + "\xBB\n");
    moveCursor(10, 2);
    consoleWrite(" \xBA" + std::string(16, ' ') + "\xBA\n");
    moveCursor(11, 2);
    consoleWrite(" \xC8" + std::string(16, '\xCD') + "\xBC\n");
    // Each box line starts with a blank in column 2, so the left border is in column 3 and the
    // inside runs from column 4 to 19. The first mark goes into column 4 of the middle row, and
    // sixteen marks fill it.
    frame.progressRow = 10;
    frame.progressColumn = 4;
    showProgressMark(frame);
}

void showProgressMark(RunFrame& frame) {
    // Every mark is placed from the stored position, so other console output between two marks
    // does not shift the bar.
    moveCursor(frame.progressRow, frame.progressColumn);
    frame.progressColumn += 1;
    consoleWrite("\xB1");
}

namespace {

void writeHeaderLines(RunFrame& frame, std::string_view caseTitle, bool withCaseTitle) {
    // Tested before the increment: 9998 still becomes page 9999, while at 9999 the run stops with
    // the message naming page 10000 and the counter unchanged.
    if (frame.pageNumber >= kMaxPageNumber) {
        stopWithError(103, layoutLines(R"x(" LIMITE DU PROGRAMME DEPASSEE: PAGE ",I5," DU LISTING (",I4," AU PLUS)")x",
                                       {static_cast<int>(frame.pageNumber) + 1, kMaxPageNumber}));
    }
    frame.pageNumber = static_cast<std::int16_t>(frame.pageNumber + 1);
    const auto& d = frame.dateDigits;
    writeLayout(frame.listing,
                // The form feed is a real 0x0C byte inside the literal.
                R"(")" "\f" R"(",A40,"   -   ",A40,"   -   ",I3,"   -   ",I1,I1,"-",I1,I1,"-",I1,I1)",
                {std::string_view(frame.title1), std::string_view(frame.title2),
                 static_cast<int>(frame.referenceNumber), static_cast<int>(d[0]), static_cast<int>(d[1]),
                 static_cast<int>(d[2]), static_cast<int>(d[3]), static_cast<int>(d[4]),
                 static_cast<int>(d[5])});
    // The page number stands in columns 110 to 113 of the second line.
    if (frame.pageNumberFields != nullptr) frame.pageNumberFields->push_back(frame.listing.buffer.size() + 109);
    // Both forms keep "PAGE" in columns 106 to 109 and the number from column 110, since the
    // offset recorded above (109 bytes past the start of this line) is the same for both. Moving
    // either field means changing that offset.
    if (withCaseTitle) {
        writeLayout(frame.listing, R"(T2,A40,T106,"PAGE",I4,/,127("-"),/,/)",
                    {caseTitle, static_cast<int>(frame.pageNumber)});
    } else {
        writeLayout(frame.listing, R"(T106,"PAGE",I4,/,127("-"),/,/)",
                    {static_cast<int>(frame.pageNumber)});
    }
}

}  // namespace

void writePageHeader(RunFrame& frame) { writeHeaderLines(frame, {}, false); }

void writeCasePageHeader(RunFrame& frame, std::string_view caseTitle) {
    writeHeaderLines(frame, caseTitle, true);
}

void writeErrorLine(TextFile& diagnostics, int number) {
    writeLayout(diagnostics, R"(" ERREUR NUMERO ",I3)", {number});
}

void writeErrorStop(TextFile& diagnostics, const ErrorStop& stop) {
    // The line is passed as a value, not as the layout, so quotes, commas or slashes in it print
    // as they are.
    for (const std::string& line : stop.explanation) writeLayout(diagnostics, "A", {line});
    writeErrorLine(diagnostics, stop.number);
}

void showReturnCode(int code) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Return code %d\n", code);
    consoleWrite(buf);
}

std::string dataFileName(const RunFrame& frame) {
    if (!frame.arguments.empty()) {
        const std::string& name = frame.arguments[0];
        // The argument is returned untouched, outer blanks included; only a typed name is trimmed.
        if (name.find_first_not_of(' ') != std::string::npos) return name;
    }
    consoleWrite("File name missing or blank - please enter file name\n");
    consoleWrite("UNIT 8? ");
    std::string typed;
    // There is no second prompt: end of input or a blank line throws InputError. Past this test
    // `typed` holds a non-blank character, so both searches below succeed; "  a b " gives "a b".
    if (!consoleReadLine(typed) || typed.find_first_not_of(' ') == std::string::npos) {
        failInput("no data file name given");
    }
    std::size_t first = typed.find_first_not_of(' ');
    std::size_t last = typed.find_last_not_of(' ');
    return typed.substr(first, last - first + 1);
}

}  // namespace karvo
