// Inputs found by the fuzz target of the results files, replayed through
// the writer of results.json and lines-NN.csv.  A kept input packs five
// exchange files (five little-endian 32-bit lengths, then 3.TMP 9.TMP 8.TMP
// 2.TMP 1.TMP).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/errors.h"
#include "outputs/resultsjson.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace fs = std::filesystem;

namespace {

const fs::path kSource(KARVO_SOURCE_DIR);

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the five files of a packed input into `dir`; returns the offset of
// the 1.TMP bytes in `packed`.
std::size_t unpack(const ScratchDir& dir, const std::string& packed) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    std::size_t offset = 20;
    std::size_t resultsAt = 0;
    for (int i = 0; i < 5; ++i) {
        std::size_t n = 0;
        for (int b = 3; b >= 0; --b) n = (n << 8) | static_cast<unsigned char>(packed[4 * i + b]);
        if (n > packed.size() - offset) n = packed.size() - offset;
        if (i == 4) resultsAt = offset;
        dir.write(names[i], packed.substr(offset, n));
        offset += n;
    }
    return resultsAt;
}

// A run of the semicircle example cut to two cases whose second record
// gives 7 completed steps of the dissymmetric search (the search has 6).
// results.json came out with "searchProgress": 7, outside its schema, and
// the listing with lines chosen by a step that does not exist.  The files
// are refused by name now and nothing is written; with the count back at
// the 6 the analysis wrote, the same files give results that follow the
// schema.
TEST(ResultsFuzzFindings, SearchStepsOutsideTheSearchAreRefusedByName) {
    ScratchDir dir("karvo-fuzzfindings");
    std::string packed = readAll(kSource / "tests/data/fuzz/exchange-search-steps-out-of-range.bin");
    ASSERT_GT(packed.size(), 20u);
    const std::size_t resultsAt = unpack(dir, packed);
    std::string message;
    try {
        writeResultsData(dir.path(), ResultsRunInfo{"semicircle.dat", 58});
    } catch (const InputError& e) {
        message = e.message;
    }
    EXPECT_NE(message.find("1.TMP gives 7 completed steps of the dissymmetric search: expected 0 to 6"),
              std::string::npos)
        << message;
    EXPECT_FALSE(dir.exists(kResultsJsonName));
    EXPECT_FALSE(dir.exists("lines-01.csv"));

    // Second record, the count of steps at byte 344 of the 3286 of a record.
    const std::size_t steps = resultsAt + 3286 + 344;
    ASSERT_EQ(packed[steps], 7);
    packed[steps] = 6;
    unpack(dir, packed);
    writeResultsData(dir.path(), ResultsRunInfo{"semicircle.dat", 58});
    ASSERT_TRUE(dir.exists(kResultsJsonName));
    const std::string check = "python3 " + (kSource / "tests/outputs/check_results.py").string() + " schema " +
                              (kSource / "schema/results.schema.json").string() + " " +
                              (dir.path() / kResultsJsonName).string() + " > check.txt 2>&1";
    EXPECT_EQ(runCommand(check), 0) << dir.read("check.txt");
}

}  // namespace
