// Inputs found by the fuzz targets, replayed through the programs.  A file
// named exchange-*.bin packs five exchange files as the exchange target
// reads them (five little-endian 32-bit lengths, then 3.TMP 9.TMP 8.TMP
// 2.TMP 1.TMP); geo-*.dat is a data file for archgeo.  Every program must end
// with a normal end, an error stop or an input error: a crash gives another
// code, a hang never ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tempdir.h"

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

const std::filesystem::path kFuzzData = std::filesystem::path(KARVO_SOURCE_DIR) / "tests/data/fuzz";

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the five files of a packed input; returns the bytes of its 1.TMP.
std::string unpack(ScratchDir& dir, const std::string& packed) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    std::size_t offset = 20;
    std::string results;
    for (int i = 0; i < 5; ++i) {
        std::size_t n = 0;
        for (int b = 3; b >= 0; --b) n = (n << 8) | static_cast<unsigned char>(packed[4 * i + b]);
        if (n > packed.size() - offset) n = packed.size() - offset;
        const std::string bytes = packed.substr(offset, n);
        offset += n;
        dir.write(names[i], bytes);
        if (i == 4) results = bytes;
    }
    return results;
}

struct Outcome {
    int archstab = -1;
    int archres = -1;
    std::string console;
    std::string diagnostics;
};

Outcome replayExchange(const std::filesystem::path& input) {
    ScratchDir dir;
    const std::string results = unpack(dir, readAll(input));
    dir.write("0.TMP", "");
    Outcome out;
    out.archstab = runCommand(programPath("archstab") + " > stab.txt 2>&1 < /dev/null");
    out.diagnostics = dir.read("KARVO.TMP");
    dir.write("1.TMP", results);  // archres reads the fuzzed 1.TMP, as the target does
    out.archres = runCommand(programPath("archres") + " > res.txt 2>&1 < /dev/null");
    out.console = dir.read("stab.txt") + dir.read("res.txt");
    return out;
}

TEST(HardeningFuzz, EveryKeptInputEndsWithACodeOfTheSuite) {
    ASSERT_TRUE(std::filesystem::is_directory(kFuzzData));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kFuzzData)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        if (name.rfind("exchange-", 0) == 0) {
            const Outcome out = replayExchange(entry.path());
            EXPECT_GE(out.archstab, 0);
            EXPECT_LE(out.archstab, 2) << out.console;
            EXPECT_GE(out.archres, 0);
            EXPECT_LE(out.archres, 2) << out.console;
            ++replayed;
        } else if (name.rfind("geo-", 0) == 0) {
            ScratchDir dir;
            const int code = runCommand(programPath("archgeo") + " " + entry.path().string() + " > out.txt 2>&1 < /dev/null");
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 2) << dir.read("out.txt");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

// The input on which the search of the traction domain never ended: its
// 8.TMP holds not-a-number loads in load case 2.  Refused at reading now; the
// same files with those values made finite but huge overflow the analysis of
// case 1, which stops with error 203 at once.
TEST(HardeningFuzz, SearchThatNeverEndedIsRefusedOrStopsWithError203) {
    const Outcome raw = replayExchange(kFuzzData / "exchange-hang-in-characteristic-lines.bin");
    EXPECT_EQ(raw.archstab, 2);
    EXPECT_NE(raw.console.find("archstab: the file 8.TMP holds a value that is not a finite number at byte 54636"),
              std::string::npos)
        << raw.console;
    EXPECT_EQ(raw.archres, 2);

    const Outcome finite = replayExchange(kFuzzData / "exchange-hang-finite-overflow.bin");
    EXPECT_EQ(finite.archstab, 1);
    EXPECT_NE(finite.diagnostics.find(" ERREUR NUMERO 203"), std::string::npos) << finite.diagnostics;
    EXPECT_EQ(finite.archres, 2) << "its 1.TMP is the fuzzed one, shorter than 4 records";
}

// A second record of 1.TMP that gives 7 completed steps of the dissymmetric
// search, which has 6: archstab, which writes its own 1.TMP, ends normally;
// archres refuses the damaged record by name instead of listing lines
// selected by a step that does not exist.
TEST(HardeningFuzz, SearchStepsOutsideTheSearchAreRefusedByArchres) {
    const Outcome out = replayExchange(kFuzzData / "exchange-search-steps-out-of-range.bin");
    EXPECT_EQ(out.archstab, 0) << out.console;
    EXPECT_EQ(out.archres, 2);
    EXPECT_NE(out.console.find("archres: the file 1.TMP gives 7 completed steps of the dissymmetric search: "
                               "expected 0 to 6, in load case 2"),
              std::string::npos)
        << out.console;
}

}  // namespace
