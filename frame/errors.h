// The two ways a run ends early.
//
// ErrorStop is the suite's error stop: a check found the data or a result
// unusable.  It carries the error number and the explanation lines of the
// check (already laid out, without line ends); the main that catches it
// writes those lines to the diagnostics file, then " ERREUR NUMERO nnn",
// closes its files and ends with return code 1.  A computation never opens
// the diagnostics file itself, so it can run in process and on threads.
//
// InputError is a file that cannot be read as its layout says: a data file
// that is missing, ends early or holds a non-number, or an exchange file that
// is missing or short.  The message names the file; the program ends with
// return code 2 and writes nothing more.
#pragma once

#include <string>
#include <vector>

namespace karvo {

struct ErrorStop {
    int number = 0;
    std::vector<std::string> explanation;  // lines for the diagnostics file, in order
};

struct InputError {
    std::string message;
};

// Ends the run through the error stop; never returns.
[[noreturn]] void stopWithError(int number);
// The same with the check's explanation lines.
[[noreturn]] void stopWithError(int number, std::vector<std::string> explanation);

// Ends the run with an input error carrying `message`; never returns.
[[noreturn]] void failInput(std::string message);

// Return codes of the programs.
constexpr int kNormalEnd = 0;
constexpr int kErrorStopCode = 1;
constexpr int kInputErrorCode = 2;

}  // namespace karvo
