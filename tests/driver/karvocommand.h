// Running the karvo program as the engineer does, from a test: its exit code
// and what it printed, and the files it left.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace karvo::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `karvo ARGS` from the current directory, its standard output and error
// into `output`; the exit code, or -1 when it did not exit.
inline int karvo(const std::string& args, const std::filesystem::path& output) {
    const std::string command = std::string(KARVO_BINARY_DIR) + "/karvo " + args + " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace karvo::testing
