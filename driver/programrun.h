// Starting the programs of the chain (and the other programs the driver
// uses) as processes of their own: no shell, the arguments passed as given.
//
// The programs draw their screen (colours, the load-case box, the progress
// marks) with escape sequences meant for a terminal.  When karvo runs them,
// that drawing reaches the user only when asked for (--verbose); otherwise
// karvo reads it through a pipe, takes from it which load case is being
// analysed, and on a terminal shows one progress line of its own instead.
// The programs' messages (their standard error) are passed on, with any
// control byte replaced, so that karvo's output to a file or a pipe holds
// no escape sequence at all.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace karvo {

enum class ScreenMode {
    shown,     // the programs write to karvo's own terminal or file, as when run by hand
    progress,  // karvo's terminal shows one progress line of karvo's own
    hidden,    // output to a file or a pipe: nothing of the programs' screen
};

// --verbose shows the drawing; otherwise a terminal gets the progress line.
ScreenMode screenModeFor(bool verbose, bool outputIsTerminal);

// What the console of one run of the chain shows and knows.
struct ChainConsole {
    ScreenMode mode = ScreenMode::hidden;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int caseCount = -1;     // load cases of the run, once archgeo has written 3.TMP
    int currentCase = 0;    // case the running program is at (0: not known)
    std::string program;    // name of the running program
    bool lineShown = false; // a progress line stands on the terminal
};

// Reads, from the bytes a program writes to its screen, the number of the
// load case whose box it draws ("CHARGEMENT N° nn", in code page 437 or in
// UTF-8).  Bytes may come in any pieces.
struct ScreenScanner {
    std::string line;  // the current screen line so far (bounded)
    int lastCase = 0;  // last case number seen, 0 before the first box
};
// Feeds bytes; returns true when a new case number was read.
bool scanScreen(ScreenScanner& scanner, std::string_view bytes);

// The progress line: program, case i of N when known, elapsed time.
std::string progressLine(const ChainConsole& console, double elapsedSeconds);

// A program's message made safe to show anywhere: every control byte but
// the line end and the tab becomes '?'.
std::string withoutControlBytes(std::string_view text);

// Starts `program` with `args` in `workdir` and waits for it; returns its
// exit code (128 + signal when it was killed, 127 when it could not be
// started).  What it writes goes where console.mode says.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& workdir, ChainConsole& console);

// Starts an outside program (found on PATH when `program` has no slash) with
// its output kept in `logFile` and no input; returns as runProgram does, or
// kTimedOut after stopping it (and what it started) when it ran longer than
// `timeoutSeconds`.
inline constexpr int kTimedOut = 124;
int runQuietly(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& logFile,
               int timeoutSeconds);

}  // namespace karvo
