// The arch problem in process against archgeo: the same geometry record, run
// header and load-case blocks byte for byte, the same error stops and input
// errors on damaged data files, no file written, and cases combined on
// several threads at once as in sequence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/binarystream.h"
#include "frame/explanation.h"
#include "loads/archproblem.h"
#include "tests/errorstop.h"
#include "tests/tempdir.h"
#include "tests/examplefile.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

const char* const kExamples[] = {"semicircle", "segmental",   "elliptical",   "basket",
                                 "parabolic",  "thicknesses", "dissymmetric", "dissymmetric_loads"};

std::string wholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string examplePath(const std::string& name) { return std::string(KARVO_SOURCE_DIR) + "/examples/" + name + ".dat"; }
std::string expectedFile(const std::string& name, const char* file) {
    return wholeFile(std::string(KARVO_SOURCE_DIR) + "/tests/data/expected/" + name + "/" + file);
}

// The bytes the chain's own writer puts in a file for the records of `write`.
template <typename Write>
std::string bytesOf(Write&& write) {
    ScratchDir dir("karvo-bytes");
    BinaryWriter file;
    createBinaryFile(file, "record.bin");
    write(file);
    closeBinaryFile(file);
    return dir.read("record.bin");
}

std::string geometryBytes(const ArchProblem& p) {
    return bytesOf([&](BinaryWriter& f) { writeGeometryRecord(f, p.geometry); });
}
std::string headerBytes(const ArchProblem& p) {
    return bytesOf([&](BinaryWriter& f) { writeRunHeader(f, p.header); });
}

// 8.TMP and 2.TMP as the in-process combination gives them, every case in order.
struct CaseFiles {
    std::string loadCases;
    std::string efforts;
    std::string loadCasesAlone;  // the 8.TMP blocks combined without the 2.TMP ones
};

CaseFiles combineAll(const ArchProblem& p) {
    CaseFiles out;
    auto block = std::make_unique<LoadCaseBlock>();
    auto alone = std::make_unique<LoadCaseBlock>();
    auto efforts = std::make_unique<EffortsBlock>();
    for (const LoadCase& c : p.loadCases) {
        combineLoadCase(p, c, *block, efforts.get());
        combineLoadCase(p, c, *alone);
        out.loadCases += bytesOf([&](BinaryWriter& f) { writeLoadCaseBlock(f, *block); });
        out.efforts += bytesOf([&](BinaryWriter& f) { writeEffortsBlock(f, *efforts); });
        out.loadCasesAlone += bytesOf([&](BinaryWriter& f) { writeLoadCaseBlock(f, *alone); });
    }
    return out;
}

TEST(ArchProblem, EveryExampleGivesTheExchangeFilesOfTheChain) {
    for (const char* name : kExamples) {
        SCOPED_TRACE(name);
        auto fromFile = std::make_unique<ArchProblem>();
        readArchProblem(examplePath(name), *fromFile);
        auto fromText = std::make_unique<ArchProblem>();
        readArchProblemText(wholeFile(examplePath(name)), name, *fromText);
        for (const ArchProblem* p : {fromFile.get(), fromText.get()}) {
            EXPECT_TRUE(geometryBytes(*p) == expectedFile(name, "9.TMP"));
            EXPECT_TRUE(headerBytes(*p) == expectedFile(name, "3.TMP"));
            ASSERT_EQ(static_cast<int>(p->loadCases.size()), p->header.loadCaseCount);
            const CaseFiles files = combineAll(*p);
            EXPECT_TRUE(files.loadCases == expectedFile(name, "8.TMP"));
            EXPECT_TRUE(files.loadCasesAlone == expectedFile(name, "8.TMP"));
            EXPECT_TRUE(files.efforts == expectedFile(name, "2.TMP"));
        }
    }
}

// ------------------------------------------------------------ damaged data

// How a reading of a data file ends, in the terms archgeo shows it.
struct Outcome {
    int code = 0;             // 0 normal end, 1 error stop, 2 input error
    std::string diagnostics;  // KARVO.TMP at an error stop
    std::string message;      // the input error's message
};

Outcome inProcess(const std::string& text, const std::string& name) {
    auto problem = std::make_unique<ArchProblem>();
    try {
        readArchProblemText(text, name, *problem);
    } catch (const ErrorStop& stop) {
        Outcome out{1, {}, {}};
        for (const std::string& line : stop.explanation) out.diagnostics += line + "\r\n";
        char errorLine[32];
        std::snprintf(errorLine, sizeof errorLine, " ERREUR NUMERO %3d\r\n", stop.number);
        out.diagnostics += errorLine;
        return out;
    } catch (const InputError& error) {
        return {2, {}, error.message};
    }
    return {};
}

Outcome byArchgeo(const std::filesystem::path& dir, const std::string& text) {
    const std::string in = dir.string();
    {
        std::ofstream out(dir / "bridge.dat", std::ios::binary);
        out << text;
    }
    const int code = runCommand("cd " + in + " && " + programPath("archgeo") +
                                " bridge.dat > out.txt 2> err.txt < /dev/null");
    Outcome out{code, {}, {}};
    if (code == 1) out.diagnostics = wholeFile(in + "/KARVO.TMP");
    if (code == 2) {
        out.message = wholeFile(in + "/err.txt");
        const std::string prefix = "archgeo: ";
        if (out.message.rfind(prefix, 0) == 0) out.message = out.message.substr(prefix.size());
        if (!out.message.empty() && out.message.back() == '\n') out.message.pop_back();
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every line of every example in turn replaced by a value that breaks it (a
// negative count or strength, a number too large, a word), and the file cut
// after some lines: whatever archgeo makes of it, the problem in process
// makes the same, error number, explanation lines and message included.
TEST(ArchProblem, DamagedDataFilesEndAsInArchgeo) {
    ScratchDir dir;
    int stops = 0, inputErrors = 0, normal = 0;
    // What takes a line's place: a negative count or strength, a number too
    // large, a zero, a word.
    const char* const kBreakers[] = {"-1", "1e300", "0", "x"};
    std::vector<std::vector<std::string>> variants;
    for (const char* name : kExamples) {
        const std::vector<std::string> lines = linesOf(wholeFile(examplePath(name)));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            variants.push_back(lines);
            variants.back()[i] = kBreakers[(i + variants.size()) % std::size(kBreakers)];
            if (i % 5 == 0) variants.emplace_back(lines.begin(), lines.begin() + static_cast<long>(i));
        }
    }
    // archgeo runs side by side, each in a directory of its own.
    std::vector<Outcome> expected(variants.size());
    std::vector<std::thread> runners;
    constexpr std::size_t kRunners = 4;
    for (std::size_t r = 0; r < kRunners; ++r) {
        runners.emplace_back([&, r] {
            const std::filesystem::path own = dir.path() / std::to_string(r);
            std::filesystem::create_directory(own);
            for (std::size_t v = r; v < variants.size(); v += kRunners) expected[v] = byArchgeo(own, joined(variants[v]));
        });
    }
    for (std::thread& t : runners) t.join();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        const std::string text = joined(variants[v]);
        const Outcome got = inProcess(text, "bridge.dat");
        ASSERT_EQ(got.code, expected[v].code) << text;
        EXPECT_EQ(got.diagnostics, expected[v].diagnostics) << text;
        EXPECT_EQ(got.message, expected[v].message) << text;
        stops += expected[v].code == 1;
        inputErrors += expected[v].code == 2;
        normal += expected[v].code == 0;
    }
    // The variants reach every way of ending.
    EXPECT_GT(stops, 0);
    EXPECT_GT(inputErrors, 0);
    EXPECT_GT(normal, 0);
}

// A case that fails in its combination stops the reading with its error even
// when a later case could not be read at all: the cases are combined in turn.
TEST(ArchProblem, ACaseStopsTheReadingBeforeTheCasesAfterIt) {
    std::string text = karvo::testing::exampleWithoutComments("semicircle");
    // The masonry density becomes negative: the first case's self weight is negative.
    const std::size_t at = text.find("\n4\n22.\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, "\n4\n-22.\n");
    text += "trailing words where a fifth case would be\n";
    const auto stop = karvo::testing::catchStop([&] {
        auto problem = std::make_unique<ArchProblem>();
        readArchProblemText(text, "bridge.dat", *problem);
    });
    EXPECT_EQ(stop.number, 122);
    EXPECT_EQ(stop.text.substr(0, 39), " POIDS PROPRE NEGATIF AU VOUSSOIR   1\r\n");
}

// The chain's listing holds 99 cases; in process there is no listing, and
// every case of the data file is read.
TEST(ArchProblem, ReadsMoreCasesThanTheListingHolds) {
    std::string text = karvo::testing::exampleWithoutComments("semicircle");
    const std::size_t at = text.find("\n4\n22.\n");
    ASSERT_NE(at, std::string::npos);
    const std::string cases = text.substr(at + 7);
    text.replace(at, 7, "\n120\n22.\n");
    text.erase(at + 9);
    for (int k = 0; k < 30; ++k) text += cases;
    auto problem = std::make_unique<ArchProblem>();
    readArchProblemText(text, "bridge.dat", *problem);
    ASSERT_EQ(problem->loadCases.size(), 120u);
    EXPECT_EQ(problem->header.loadCaseCount, 120);
    // Case 1 + 4k is the example's first case again.
    auto block = std::make_unique<LoadCaseBlock>();
    combineLoadCase(*problem, problem->loadCases[116], *block);
    EXPECT_TRUE(bytesOf([&](BinaryWriter& f) { writeLoadCaseBlock(f, *block); }) ==
                expectedFile("semicircle", "8.TMP").substr(0, kLoadCaseBlockBytes));
}

// ------------------------------------------------------------ no file written

TEST(ArchProblem, ReadingAndCombiningWriteNoFile) {
    ScratchDir dir;
    const std::string copy = (dir.path() / "bridge.dat").string();
    std::filesystem::copy_file(examplePath("dissymmetric_loads"), copy);
    std::filesystem::create_directory(dir.path() / "work");
    const std::filesystem::path work = dir.path() / "work";
    std::filesystem::current_path(work);
    ASSERT_EQ(chmod(work.c_str(), 0555), 0);
    auto problem = std::make_unique<ArchProblem>();
    readArchProblem(copy, *problem);
    auto block = std::make_unique<LoadCaseBlock>();
    auto efforts = std::make_unique<EffortsBlock>();
    for (const LoadCase& c : problem->loadCases) combineLoadCase(*problem, c, *block, efforts.get());
    // A failing reading writes nothing either.
    EXPECT_EQ(karvo::testing::catchStop([&] { readArchProblemText("T\nT\n 1\n1.\n1 51 1 51 1\n", "x", *problem); })
                  .number,
              103);
    chmod(work.c_str(), 0755);
    // Even where permissions do not hold (the tests may run as root), nothing appeared.
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

// ------------------------------------------------------------ threads

// Every field of a block, as bytes held in memory (a file per thread would
// need a working directory per thread).
std::string rawBlock(const LoadCaseBlock& block) {
    std::string raw = std::to_string(block.loadSymmetric) + block.title;
    for (const VoussoirLoads& side : block.loads) {
        for (const auto* table : {&side.appliedLoads, &side.cumulatedLoads, &side.jointEfforts}) {
            for (const auto& row : *table) {
                for (double v : row) raw.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
        }
    }
    return raw;
}

TEST(ArchProblem, CasesCombineOnSeveralThreadsAsInSequence) {
    auto problem = std::make_unique<ArchProblem>();
    readArchProblem(examplePath("dissymmetric_loads"), *problem);
    const std::size_t n = problem->loadCases.size();
    ASSERT_GE(n, 2u);
    std::vector<std::string> expected(n);
    auto block = std::make_unique<LoadCaseBlock>();
    for (std::size_t c = 0; c < n; ++c) {
        combineLoadCase(*problem, problem->loadCases[c], *block);
        expected[c] = rawBlock(*block);
    }
    constexpr int kThreads = 6;
    constexpr int kRounds = 20;
    std::vector<std::vector<std::string>> results(kThreads, std::vector<std::string>(n));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto own = std::make_unique<LoadCaseBlock>();
            // Each thread starts at another case, so that different cases run at once.
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t k = 0; k < n; ++k) {
                    const std::size_t c = (k + static_cast<std::size_t>(t)) % n;
                    combineLoadCase(*problem, problem->loadCases[c], *own);
                    results[static_cast<std::size_t>(t)][c] = rawBlock(*own);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& r : results) EXPECT_TRUE(r == expected);
}

// ------------------------------------------------------------ error 130

TEST(ArchProblem, Error130NamesTheCaseByItsPlace) {
    auto problem = std::make_unique<ArchProblem>();
    readArchProblem(examplePath("semicircle"), *problem);
    ASSERT_GE(problem->loadCases.size(), 3u);
    // Loads so large that the sums overflow.
    LoadCase& third = problem->loadCases[2];
    third.coefSelfWeight = 1e308;
    auto block = std::make_unique<LoadCaseBlock>();
    struct Case {
        const LoadCase* loadCase;
        int number;  // given
        const char* line;
    };
    const LoadCase madeElsewhere = third;
    const Case cases[] = {
        {&third, 0, " LE CAS DE CHARGE   3 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"},
        {&third, 7, " LE CAS DE CHARGE   7 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"},
        {&madeElsewhere, 0, " LE CAS DE CHARGE   0 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"},
    };
    for (const Case& c : cases) {
        const auto stop =
            karvo::testing::catchStop([&] { combineLoadCase(*problem, *c.loadCase, *block, nullptr, c.number); });
        EXPECT_EQ(stop.number, 130);
        EXPECT_EQ(stop.text.substr(0, stop.text.find('\n') + 1), c.line);
    }
}

}  // namespace
