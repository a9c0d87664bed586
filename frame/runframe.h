// What the three programs share at run level: command line, options file,
// console messages and escape sequences, the load-case box, the page frame of
// the listing and the diagnostics line of the error stop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/errors.h"
#include "frame/layout.h"

namespace karvo {

// Fixed file names of the working directory.
inline constexpr const char* kDiagnosticsFileName = "KARVO.TMP";
inline constexpr const char* kListingFileName = "0.TMP";
inline constexpr const char* kResultsFileName = "1.TMP";
inline constexpr const char* kEffortsFileName = "2.TMP";
inline constexpr const char* kRunHeaderFileName = "3.TMP";
inline constexpr const char* kRecapFileName = "7.TMP";
inline constexpr const char* kLoadCaseFileName = "8.TMP";
inline constexpr const char* kGeometryFileName = "9.TMP";
inline constexpr const char* kOptionsFileName = "par.tmp";

// What the listing can hold: the case number is printed in two digits and
// the page number in four.  archgeo refuses a data file of more load cases,
// and a page past the last one stops the run (error 103), rather than print
// asterisks in place of the numbers (or, past 32767, wrap the 16-bit page
// number to negative values).
inline constexpr int kMaxListedLoadCases = 99;
inline constexpr int kMaxPageNumber = 9999;

// pi as the programs have always used it: the single-precision value.
inline constexpr double kPi = 3.1415927410125732;

struct RunFrame {
    std::vector<std::string> arguments;  // command-line arguments, argument 1 first
    std::int16_t linesPerPage = 58;
    std::int16_t pageNumber = 0;
    bool coloursOff = false;

    // Page-header data (input header in archgeo, RunHeader in archres).
    std::string title1 = std::string(40, ' ');
    std::string title2 = std::string(40, ' ');
    std::int16_t referenceNumber = 0;
    std::array<std::int16_t, 6> dateDigits{};

    TextFile diagnostics;  // KARVO.TMP
    TextFile listing;      // 0.TMP

    // When set (a listing laid out in memory, whose first page number is not
    // known yet), the offset in the listing's buffer of every page number
    // written (a field of kPageNumberWidth characters), in page order: the
    // numbers are put in once the pages before are known.
    std::vector<std::size_t>* pageNumberFields = nullptr;

    // Screen position of the next progress mark (row from 0, column from 1).
    int progressRow = 10;
    int progressColumn = 4;
};

// Keeps the command-line arguments (argv[1] onwards).
void setArguments(RunFrame& frame, int argc, char** argv);
// Lines per page from argument `position`: used only when exactly two
// characters long and a number from 40 to 80; 58 otherwise.
void readLinesPerPage(RunFrame& frame, int position);
// par.tmp: 26 little-endian int16, the last switches colours off when not 0.
void readOptionsFile(RunFrame& frame);

void setTextAttribute(int code);
void moveCursor(int row, int column);
// A console message in bold yellow on blue (unless colours are off), with or
// without a line end, followed by an attribute reset when `resetAfter`.
void showMessage(const RunFrame& frame, std::string_view text, bool lineEnd, bool resetAfter);

void drawLoadCaseBox(RunFrame& frame, int caseNumber);
void showProgressMark(RunFrame& frame);

// Width of the page number of a page header.
inline constexpr int kPageNumberWidth = 4;

// Page header in the archgeo form (form feed, titles, reference, date, PAGE n, rule).
// A header past page kMaxPageNumber stops with error 103.
void writePageHeader(RunFrame& frame);
// The same with the load-case title in columns 2 to 41 of the second line.
void writeCasePageHeader(RunFrame& frame, std::string_view caseTitle);

// The last line of the diagnostics file at an error stop: " ERREUR NUMERO nnn".
void writeErrorLine(TextFile& diagnostics, int number);
// The explanation lines of an error stop, in order, then its error line.
void writeErrorStop(TextFile& diagnostics, const ErrorStop& stop);
// What the console shows after an error stop.
void showReturnCode(int code);

// The data file name: argument 1, or asked on the console when missing or blank.
std::string dataFileName(const RunFrame& frame);

}  // namespace karvo
