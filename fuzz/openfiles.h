// The number of files the process has open, for the targets that call a
// program in process again and again: each execution must leave as many
// open as it found, or the fuzzer's process would run out of files and the
// later executions would fail for that alone.
#pragma once

#include <filesystem>
#include <system_error>

// The entries of /proc/self/fd (the listing itself counts one, each time).
inline int openFileCount() {
    int count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++count;
    }
    return count;
}
