// The error stop of a computation run in a test: its number and its
// explanation lines laid out as the diagnostics file holds them.
#pragma once

#include <string>
#include <utility>

#include "frame/errors.h"

namespace karvo::testing {

struct CaughtStop {
    int number = 0;    // 0: the computation ended without an error stop
    std::string text;  // the explanation lines, each ended by CR LF
};

template <typename Run>
CaughtStop catchStop(Run&& run) {
    try {
        std::forward<Run>(run)();
    } catch (const ErrorStop& stop) {
        CaughtStop caught{stop.number, {}};
        for (const std::string& line : stop.explanation) caught.text += line + "\r\n";
        return caught;
    }
    return {};
}

}  // namespace karvo::testing
