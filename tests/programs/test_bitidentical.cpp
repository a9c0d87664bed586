// The whole chain on every example gives exactly the files it gave when the
// expected outputs were written: any change of a rounding anywhere (an
// optimisation that reorders a sum, a tie broken the other way) shows here
// as a byte that differs.  tests/data/expected/regenerate.sh rewrites them
// when a change of results is intended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tempdir.h"

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Offset of the first differing byte, or -1.
long firstDifference(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// archstab analyses its cases on KARVO_JOBS threads: one thread and eight
// give the same files, and the same console output.
TEST(BitIdentical, EveryExampleGivesItsExpectedFiles) {
    const std::filesystem::path source(KARVO_SOURCE_DIR);
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source / "examples")) {
        if (entry.path().extension() != ".dat") continue;
        const std::string name = entry.path().stem().string();
        const std::filesystem::path expected = source / "tests/data/expected" / name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::is_directory(expected)) << "no expected outputs for this example";
        std::string firstConsole;
        for (const char* jobs : {"1", "8"}) {
            SCOPED_TRACE(std::string("KARVO_JOBS=") + jobs);
            ScratchDir dir("karvo-bitidentical");
            ASSERT_EQ(runCommand(programPath("archgeo") + " " + entry.path().string() + " > console.txt 2>&1"), 0);
            ASSERT_EQ(runCommand(std::string("KARVO_JOBS=") + jobs + " " + programPath("archstab") +
                                 " >> console.txt 2>&1"),
                      0);
            ASSERT_EQ(runCommand(programPath("archres") + " >> console.txt 2>&1"), 0);
            for (const char* file : {"9.TMP", "8.TMP", "2.TMP", "1.TMP", "0.TMP", "7.TMP", "3.TMP"}) {
                const std::string got = dir.read(file);
                const std::string want = readWhole(expected / file);
                EXPECT_EQ(got.size(), want.size()) << file;
                EXPECT_EQ(firstDifference(got, want), -1) << file << ": first byte that differs";
            }
            const std::string console = dir.read("console.txt");
            if (firstConsole.empty()) firstConsole = console;
            else EXPECT_EQ(firstDifference(console, firstConsole), -1) << "console output: first byte that differs";
        }
        ++examples;
    }
    EXPECT_GE(examples, 8);
}

}  // namespace
