// The two ways a run ends early.
//
// ErrorStop is the suite's error stop: a check found the data or a result
// unusable, has written its explanation lines to the diagnostics file, and
// the program ends with return code 1 after its main has written
// " ERREUR NUMERO nnn" and closed its files.
//
// InputError is a file that cannot be read as its layout says: a data file
// that is missing, ends early or holds a non-number, or an exchange file that
// is missing or short.  The message names the file; the program ends with
// return code 2 and writes nothing more.
#pragma once

#include <string>

namespace karvo {

struct ErrorStop {
    int number;
};

struct InputError {
    std::string message;
};

// Ends the run through the error stop; never returns.
[[noreturn]] void stopWithError(int number);

// Ends the run with an input error carrying `message`; never returns.
[[noreturn]] void failInput(std::string message);

// Return codes of the programs.
constexpr int kNormalEnd = 0;
constexpr int kErrorStopCode = 1;
constexpr int kInputErrorCode = 2;

}  // namespace karvo
