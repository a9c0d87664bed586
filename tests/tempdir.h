// A scratch working directory for one test: created empty, made current,
// removed afterwards.  The programs write fixed file names in their working
// directory, so every test that runs them or reads those files uses one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace karvo::testing {

class ScratchDir {
public:
    ScratchDir() : ScratchDir("karvo-test") {}
    // `stem` starts the directory's name, to tell the tests' leftovers apart.
    explicit ScratchDir(const std::string& stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        char* made = mkdtemp(pattern.data());
        path_ = made != nullptr ? made : pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Runs a shell command line in the current directory; returns the exit code.
inline int runCommand(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

inline std::string programPath(const std::string& name) { return std::string(KARVO_BINARY_DIR) + "/" + name; }

}  // namespace karvo::testing
