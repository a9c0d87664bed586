// archstab and archres called again and again in one process (as a fuzz
// target or a tool that embeds them does) close every file they open, on one
// thread and on several: the threads' own readers of the exchange files
// were left open, one to three files per thread and run, until the process
// ran out of files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "loads/loadcase.h"
#include "tests/tempdir.h"

int archstab_main(int argc, char** argv);
int archres_main(int argc, char** argv);

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

int openFileCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

// The programs' console output goes to a file while they run.
class ConsoleToFile {
public:
    explicit ConsoleToFile(const char* name) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(name, "w");
        if (file != nullptr) {
            dup2(fileno(file), STDOUT_FILENO);
            std::fclose(file);
        }
    }
    ~ConsoleToFile() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    ConsoleToFile(const ConsoleToFile&) = delete;
    ConsoleToFile& operator=(const ConsoleToFile&) = delete;

private:
    int saved_ = -1;
};

TEST(InProcess, ArchstabAndArchresLeaveNoFileOpen) {
    const std::filesystem::path example = std::filesystem::path(KARVO_SOURCE_DIR) / "examples/semicircle.dat";
    ScratchDir dir("karvo-inprocess");
    ASSERT_EQ(runCommand(programPath("archgeo") + " " + example.string() + " > console.txt 2>&1"), 0);
    // Several cases, so that the threads share them.
    ASSERT_GT(static_cast<long>(std::filesystem::file_size("8.TMP")), 2 * karvo::kLoadCaseBlockBytes);
    const char* jobsBefore = std::getenv("KARVO_JOBS");
    const std::string kept = jobsBefore != nullptr ? jobsBefore : "";
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("KARVO_JOBS=") + jobs);
        setenv("KARVO_JOBS", jobs, 1);
        std::filesystem::copy_file("0.TMP", "0.TMP.geo", std::filesystem::copy_options::overwrite_existing);
        const int before = openFileCount();
        for (int run = 0; run < 3; ++run) {
            std::filesystem::copy_file("0.TMP.geo", "0.TMP", std::filesystem::copy_options::overwrite_existing);
            char stab[] = "archstab";
            char* stabArgs[] = {stab, nullptr};
            char res[] = "archres";
            char* resArgs[] = {res, nullptr};
            const ConsoleToFile console("console-inprocess.txt");
            ASSERT_EQ(archstab_main(1, stabArgs), 0);
            ASSERT_EQ(archres_main(1, resArgs), 0);
        }
        EXPECT_EQ(openFileCount(), before);
    }
    if (jobsBefore != nullptr) setenv("KARVO_JOBS", kept.c_str(), 1);
    else unsetenv("KARVO_JOBS");
}

}  // namespace
