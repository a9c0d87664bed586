// A temporary working directory of its own for a test that writes files.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace karvo::test {

struct ScratchDir {
    std::filesystem::path path;
    std::filesystem::path previous;
    explicit ScratchDir(const std::string& stem) {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~ScratchDir() {
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

}  // namespace karvo::test
