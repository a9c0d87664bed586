// Starting one program of the chain as a process of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace karvo {

// Runs `program` with `args` in `workdir` and returns its exit code (127 when
// it cannot be started, 128 + signal when it was killed).  When `output` is
// not empty, the program's console output and error output go to that file
// and its input is empty.
int runProgramIn(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workdir, const std::filesystem::path& output = {});

// A fresh private directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& stem);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    bool made() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace karvo
