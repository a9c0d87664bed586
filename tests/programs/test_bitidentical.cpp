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

// archstab and archres work on KARVO_JOBS threads: one thread and eight give
// the same files, and the same console output.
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
            ASSERT_EQ(runCommand(std::string("KARVO_JOBS=") + jobs + " " + programPath("archres") +
                                 " >> console.txt 2>&1"),
                      0);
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

namespace {

// A semicircular arch of `voussoirs` voussoirs per half under one load case
// per letter of `cases`: 's' symmetric (self weight and fill, weighted
// differently from case to case), 'd' an axle load on the right half.
std::string generatedArch(int voussoirs, const std::string& cases) {
    const int count = static_cast<int>(cases.size());
    std::string d = "ARCHE GENEREE\n" + std::to_string(count) + " CAS DE CHARGE\n  1181226\n1.\n1 1 1 1 1\n";
    d += "1\n" + std::to_string(voussoirs) + " 0\n0.\n0.\n5.\n0.\n90.\n1\n0.\n0.\n5.6\n0.\n90.\n1 1 0\n";
    d += "600. 1 200 0. 0.\n" + std::to_string(count) + "\n2.2\n";
    const std::string fill = "1 0 0 0\n0.\n5.6\n6.2\n1.8\n0.5\n";
    for (int c = 0; c < count; ++c) {
        d += "CAS " + std::to_string(c + 1) + "\n";
        d += std::to_string(1.0 + 0.005 * c) + "\n" + std::to_string(1.0 + 0.01 * c) + "\n1.5\n1.0\n1.0\n";
        if (cases[static_cast<std::size_t>(c)] == 's') {
            d += "1\n" + fill;
        } else {
            d += "2\n1 1 0 0\n0.\n5.6\n6.2\n1.8\n0.5\n120.\n" + std::to_string(0.3 + 0.1 * (c % 40)) + "\n7.\n0.\n" + fill;
        }
    }
    return d;
}

struct ListingRun {
    int code = -1;
    std::string listing, recap, diagnostics, console;
};

// archres of the chain left in the current directory (0.TMP as archgeo left
// it: `geoListing`), on `jobs` threads, with its lines-per-page argument.
ListingRun runArchres(const ScratchDir& dir, const std::string& geoListing, const char* jobs,
                      const std::string& linesPerPage) {
    {
        std::ofstream out(dir.path() / "0.TMP", std::ios::binary);
        out << geoListing;
    }
    ListingRun r;
    r.code = runCommand(std::string("KARVO_JOBS=") + jobs + " " + programPath("archres") + " " + linesPerPage +
                        " > console.txt 2>&1 < /dev/null");
    r.listing = dir.read("0.TMP");
    r.recap = dir.read("7.TMP");
    r.diagnostics = dir.read("KARVO.TMP");
    r.console = dir.read("console.txt");
    return r;
}

void expectSameFiles(const ListingRun& one, const ListingRun& many) {
    EXPECT_EQ(many.code, one.code);
    EXPECT_EQ(firstDifference(many.listing, one.listing), -1) << "0.TMP: first byte that differs";
    EXPECT_EQ(firstDifference(many.recap, one.recap), -1) << "7.TMP: first byte that differs";
    EXPECT_EQ(many.diagnostics, one.diagnostics);
    EXPECT_EQ(firstDifference(many.console, one.console), -1) << "console: first byte that differs";
}

// The cases of archres are laid out on threads, each as if it came first,
// and appended in order.  What runs on from case to case must come out as
// on one thread: the page numbers, the recap header that comes again after
// 49 symmetric rows (here inside the cases), and a listing that reaches its
// last page number in the middle of a case (error 103: the files stop where
// one thread stops them).
TEST(BitIdentical, ArchresOnThreadsWritesTheFilesOfOneThread) {
    ScratchDir dir;
    {
        std::ofstream out(dir.path() / "arch.dat");
        out << generatedArch(16, std::string(30, 's') + "dd" + std::string(25, 's') + "dsd");
    }
    for (const std::string linesPerPage : {"58", "40"}) {
        SCOPED_TRACE("lines per page " + linesPerPage);
        ASSERT_EQ(runCommand(programPath("archgeo") + " arch.dat " + linesPerPage + " > geo.txt 2>&1 < /dev/null"), 0);
        ASSERT_EQ(runCommand(programPath("archstab") + " > stab.txt 2>&1 < /dev/null"), 0);
        const std::string geoListing = dir.read("0.TMP");
        const ListingRun one = runArchres(dir, geoListing, "1", linesPerPage);
        ASSERT_EQ(one.code, 0) << one.console;
        ASSERT_NE(one.recap.find("RAPPEL GENERAL DES RESULTATS-SUITE"), std::string::npos)
            << "the recap header must come again inside the cases";
        for (const char* jobs : {"2", "5"}) {
            SCOPED_TRACE(std::string("KARVO_JOBS=") + jobs);
            expectSameFiles(one, runArchres(dir, geoListing, jobs, linesPerPage));
        }

        // The same run started near the last page number: 3.TMP gives the
        // page archgeo ended on.
        const long pages = std::count(one.listing.begin(), one.listing.end(), '\f');
        const std::string header = dir.read("3.TMP");
        const int start = 9999 - static_cast<int>(pages) / 2;
        std::string late = header;
        late[0] = static_cast<char>(start & 0xFF);
        late[1] = static_cast<char>(start >> 8);
        {
            std::ofstream out(dir.path() / "3.TMP", std::ios::binary);
            out << late;
        }
        const ListingRun stopped = runArchres(dir, geoListing, "1", linesPerPage);
        ASSERT_EQ(stopped.code, 1) << stopped.console;
        ASSERT_NE(stopped.diagnostics.find("ERREUR NUMERO 103"), std::string::npos) << stopped.diagnostics;
        expectSameFiles(stopped, runArchres(dir, geoListing, "4", linesPerPage));
        {
            std::ofstream out(dir.path() / "3.TMP", std::ios::binary);
            out << header;
        }
    }
}

}  // namespace

namespace {

// archres takes its thread count from KARVO_JOBS as archstab does: a value
// that is not a number of threads stops it before it touches any file.
TEST(BitIdentical, ArchresRefusesAThreadCountThatIsNotANumber) {
    ScratchDir dir;
    {
        std::ofstream out(dir.path() / "arch.dat");
        out << generatedArch(8, "sd");
    }
    ASSERT_EQ(runCommand(programPath("archgeo") + " arch.dat > geo.txt 2>&1 < /dev/null"), 0);
    ASSERT_EQ(runCommand(programPath("archstab") + " > stab.txt 2>&1 < /dev/null"), 0);
    const std::string listing = dir.read("0.TMP");
    for (const char* bad : {"0", "two", "300"}) {
        SCOPED_TRACE(bad);
        const int code = runCommand(std::string("KARVO_JOBS=") + bad + " " + programPath("archres") +
                                    " > console.txt 2>&1 < /dev/null");
        EXPECT_EQ(code, 2);
        const std::string console = dir.read("console.txt");
        EXPECT_NE(console.find(std::string("KARVO_JOBS = \"") + bad + "\""), std::string::npos) << console;
        EXPECT_FALSE(dir.exists("7.TMP"));
        EXPECT_EQ(dir.read("0.TMP"), listing);
    }
}

}  // namespace
