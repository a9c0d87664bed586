// The programs against exchange files that an interrupted, stale or damaged
// run leaves behind, against results that are not finite numbers, and
// against a working directory that cannot take their output.  Every such run
// must end with a message naming the file and a non-zero code, leaving no
// results that look complete.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/errors.h"
#include "geometry/geometrylisting.h"
#include "geometry/halfarch.h"
#include "loads/loadcase.h"
#include "tests/errorstop.h"
#include "tests/tempdir.h"
#include "tests/examplefile.h"

using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

const char* const kExchangeNames[] = {"0.TMP", "1.TMP", "2.TMP", "3.TMP", "8.TMP", "9.TMP"};
using Files = std::map<std::string, std::string>;

// The files of a sound run of archgeo then archstab on the bundled example
// (4 load cases).
const Files& soundRun() {
    static const Files files = [] {
        ScratchDir dir;
        const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
        EXPECT_EQ(runCommand(programPath("archgeo") + " " + data + " > /dev/null 2>&1 < /dev/null"), 0);
        EXPECT_EQ(runCommand(programPath("archstab") + " > /dev/null 2>&1"), 0);
        Files out;
        for (const char* name : kExchangeNames) out[name] = dir.read(name);
        return out;
    }();
    return files;
}

void writeFiles(ScratchDir& dir, const Files& files) {
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

void putInt16(std::string& bytes, std::size_t at, std::int16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putReal(std::string& bytes, std::size_t at, double v) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);  // little-endian host, as the exchange files
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(b[i]);
}

struct Result {
    int code;
    std::string console;
};

// `environment`: assignments put before the command (KARVO_JOBS=4).
Result runProgram(ScratchDir& dir, const std::string& program, const std::string& environment = "") {
    const int code = runCommand(environment + " " + programPath(program) + " > out.txt 2>&1 < /dev/null");
    return {code, dir.read("out.txt")};
}

struct FileCase {
    const char* what;
    std::function<void(Files&)> damage;
    const char* message;  // part of the console message
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr long kBlock8 = 28842;
constexpr long kRecord1 = 3286;

// Damages every program reading them must refuse.  8.TMP and 3.TMP
// are read by both archstab and archres.
std::vector<FileCase> sharedCases() {
    return {
        {"3.TMP missing", [](Files& f) { f.erase("3.TMP"); }, "cannot open the file 3.TMP"},
        {"9.TMP missing", [](Files& f) { f.erase("9.TMP"); }, "cannot open the file 9.TMP"},
        {"8.TMP missing", [](Files& f) { f.erase("8.TMP"); }, "cannot open the file 8.TMP"},
        {"3.TMP short", [](Files& f) { f["3.TMP"].resize(50); }, "3.TMP is shorter than its layout"},
        {"3.TMP longer", [](Files& f) { f["3.TMP"] += "xy"; }, "3.TMP holds 110 bytes, the run header holds 108"},
        {"9.TMP short", [](Files& f) { f["9.TMP"].resize(20000); }, "9.TMP is shorter than its layout"},
        {"9.TMP longer", [](Files& f) { f["9.TMP"] += std::string(8, '\0'); }, "9.TMP is longer than expected (38628 bytes"},
        {"9.TMP joint count", [](Files& f) { putInt16(f["9.TMP"], 0, 5000); }, "9.TMP gives 5000 joints to the right half-arch"},
        {"9.TMP NaN", [](Files& f) { putReal(f["9.TMP"], 18 + 8 * 30, kNaN); }, "9.TMP holds a value that is not a finite number"},
        {"8.TMP short inside case 3",
         [](Files& f) { f["8.TMP"].resize(2 * kBlock8 + 100); },
         "8.TMP is shorter than its layout (end of file reached), in load case 3 of the 4 load cases announced by 3.TMP"},
        {"8.TMP of 5 cases", [](Files& f) { f["8.TMP"] += f["8.TMP"].substr(0, kBlock8); }, "8.TMP is longer than expected"},
        {"3.TMP of another run: 3 cases",
         [](Files& f) { putInt16(f["3.TMP"], 2, 3); },
         "it should hold the blocks of the 3 load cases announced by 3.TMP"},
        {"3.TMP of another run: 5 cases",
         [](Files& f) { putInt16(f["3.TMP"], 2, 5); },
         "in load case 5 of the 5 load cases announced by 3.TMP"},
        {"3.TMP negative case count", [](Files& f) { putInt16(f["3.TMP"], 2, -2); }, "3.TMP announces -2 load cases"},
        // The listing numbers the cases in two digits: archgeo never writes more.
        {"3.TMP of 100 cases", [](Files& f) { putInt16(f["3.TMP"], 2, 100); }, "3.TMP announces 100 load cases"},
        {"3.TMP negative page number", [](Files& f) { putInt16(f["3.TMP"], 0, -5); },
         "3.TMP gives the listing's page number as -5"},
        {"8.TMP infinity",
         [](Files& f) { putReal(f["8.TMP"], kBlock8 + 42 + 8 * 7, std::numeric_limits<double>::infinity()); },
         "8.TMP holds a value that is not a finite number at byte 28940"},
        // Two damages: the first in the file is the one reported, whichever
        // block a thread reaches first.
        {"8.TMP NaN in case 2, cut inside case 3",
         [](Files& f) {
             putReal(f["8.TMP"], kBlock8 + 42 + 8 * 9, kNaN);
             f["8.TMP"].resize(2 * kBlock8 + 100);
         },
         "8.TMP holds a value that is not a finite number at byte 28956 (a damaged file, or one not written by this "
         "suite), in load case 2 of the 4"},
        {"8.TMP NaN in case 2 and in case 4",
         [](Files& f) {
             putReal(f["8.TMP"], 3 * kBlock8 + 42, kNaN);
             putReal(f["8.TMP"], kBlock8 + 42 + 8 * 9, kNaN);
         },
         "8.TMP holds a value that is not a finite number at byte 28956 (a damaged file, or one not written by this "
         "suite), in load case 2 of the 4"},
    };
}

TEST(Hardening, SoundFilesRunToTheEnd) {
    ScratchDir dir;
    Files files = soundRun();
    ASSERT_EQ(files["8.TMP"].size(), 4u * kBlock8);
    ASSERT_EQ(files["1.TMP"].size(), 4u * kRecord1);
    writeFiles(dir, files);
    EXPECT_EQ(runProgram(dir, "archstab").code, 0);
    EXPECT_EQ(runProgram(dir, "archres").code, 0);
    EXPECT_GT(dir.read("0.TMP").size(), files["0.TMP"].size());
}

// On one thread and on several (where the blocks of 8.TMP are checked by
// the threads, in any order, and analysed while the later ones are read),
// the same message and nothing written.
TEST(Hardening, ArchstabRefusesDamagedExchangeFilesBeforeAnyResult) {
    for (const FileCase& c : sharedCases()) {
        SCOPED_TRACE(c.what);
        std::string oneThread;
        for (const char* jobs : {"KARVO_JOBS=1", "KARVO_JOBS=4"}) {
            SCOPED_TRACE(jobs);
            ScratchDir dir;
            Files files = soundRun();
            files.erase("1.TMP");
            c.damage(files);
            writeFiles(dir, files);
            const Result r = runProgram(dir, "archstab", jobs);
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
            // No record of any case: archres cannot take an incomplete 1.TMP for a result.
            EXPECT_EQ(dir.read("1.TMP").size(), 0u);
            if (oneThread.empty()) oneThread = r.console;
            else EXPECT_EQ(r.console, oneThread);
        }
    }
}

TEST(Hardening, ArchresRefusesDamagedExchangeFilesBeforeAppendingToTheListing) {
    std::vector<FileCase> cases = sharedCases();
    const std::vector<FileCase> own = {
        {"1.TMP missing", [](Files& f) { f.erase("1.TMP"); }, "cannot open the file 1.TMP"},
        {"2.TMP missing", [](Files& f) { f.erase("2.TMP"); }, "cannot open the file 2.TMP"},
        {"1.TMP of 3 cases",
         [](Files& f) { f["1.TMP"].resize(3 * kRecord1); },
         "1.TMP is shorter than its layout (end of file reached), in load case 4 of the 4 load cases announced by 3.TMP"},
        {"1.TMP of 5 cases",
         [](Files& f) { f["1.TMP"] += f["1.TMP"].substr(0, kRecord1); },
         "1.TMP is longer than expected (16430 bytes; it should hold the records of the 4 load cases"},
        {"2.TMP short", [](Files& f) { f["2.TMP"].resize(f["2.TMP"].size() - 1); }, "2.TMP is shorter than its layout"},
        {"2.TMP longer", [](Files& f) { f["2.TMP"] += "\x01"; }, "2.TMP is longer than expected"},
        {"2.TMP joint count", [](Files& f) { putInt16(f["2.TMP"], 2 + 7 * 8, -3); }, "2.TMP: joint count -3 out of range"},
        {"1.TMP NaN in the record of case 4",
         [](Files& f) { putReal(f["1.TMP"], 3 * kRecord1 + 6, kNaN); },
         "1.TMP holds a value that is not a finite number at byte 9864"},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        Files files = soundRun();
        c.damage(files);
        writeFiles(dir, files);
        const Result r = runProgram(dir, "archres");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
        // Nothing appended to the listing, no recap.
        EXPECT_EQ(dir.read("0.TMP"), soundRun().at("0.TMP"));
        EXPECT_FALSE(dir.exists("7.TMP"));
    }
}

// Loads that overflow the analysis: every load of 8.TMP scaled by 1e305.
TEST(Hardening, ArchstabStopsWithError203OnANonFiniteResult) {
    ScratchDir dir;
    Files files = soundRun();
    files.erase("1.TMP");
    std::string& loads = files["8.TMP"];
    for (long block = 0; block < 4; ++block) {
        for (long at = block * kBlock8 + 42; at + 8 <= (block + 1) * kBlock8; at += 8) {
            double v;
            std::memcpy(&v, loads.data() + at, 8);
            putReal(loads, static_cast<std::size_t>(at), v * 1e305);
        }
    }
    writeFiles(dir, files);
    const Result r = runProgram(dir, "archstab");
    EXPECT_EQ(r.code, 1);
    const std::string diagnostics = dir.read("KARVO.TMP");
    EXPECT_NE(diagnostics.find(" L'ANALYSE DU CAS DE CHARGE   1 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"),
              std::string::npos)
        << diagnostics;
    EXPECT_NE(diagnostics.find(" ERREUR NUMERO 203"), std::string::npos);
    EXPECT_EQ(dir.read("1.TMP").size(), 0u) << "the record holding the non-finite value is not written";
}

TEST(Hardening, ArchgeoStopsWithError130OnLoadsThatOverflow) {
    ScratchDir dir;
    std::string data = karvo::testing::exampleWithoutComments("semicircle");
    // The density line follows the load-case count.
    const std::size_t at = data.find("\n4\n22.");
    ASSERT_NE(at, std::string::npos);
    data.replace(at, 6, "\n4\n1e307");
    dir.write("bridge.dat", data);
    const int code = runCommand(programPath("archgeo") + " bridge.dat > out.txt 2>&1 < /dev/null");
    EXPECT_EQ(code, 1);
    const std::string diagnostics = dir.read("KARVO.TMP");
    EXPECT_NE(diagnostics.find(" LE CAS DE CHARGE   1 DONNE UNE VALEUR INFINIE OU INDETERMINEE\r\n"), std::string::npos)
        << diagnostics;
    EXPECT_NE(diagnostics.find(" ERREUR NUMERO 130"), std::string::npos);
    EXPECT_EQ(dir.read("8.TMP").size(), 0u);
    EXPECT_EQ(dir.read("2.TMP").size(), 0u);
}

// archgeo's diagnostics file, byte for byte, for stops reached by changing
// one line of an example: a thickness reduction so large that the geometry
// overflows (129), and a basket arch whose changed opening makes a
// distributed load run parallel to an extrados segment (127).
TEST(Hardening, ArchgeoDiagnosticsOfExamplesWithOneLineChanged) {
    struct Case {
        const char* example;
        int line;
        const char* value;
        const char* diagnostics;
    };
    const Case cases[] = {
        {"basket", 4, "1e300",
         " LA GEOMETRIE CALCULEE CONTIENT UNE VALEUR INFINIE OU INDETERMINEE\r\n"
         " (REEL NUMERO     2 DU FICHIER 9.TMP) : DONNEES DEGENEREES OU TROP GRANDES\r\n ERREUR NUMERO 129\r\n"},
        {"basket", 12, "0",
         " CHARGE REPARTIE NUMERO    1\r\n SEGMENT DE L'EXTRADOS ET FORCE DE DIRECTIONS IDENTIQUES\r\n"
         " ERREUR NUMERO 127\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " line " + std::to_string(c.line));
        ScratchDir dir;
        std::ifstream in(std::string(KARVO_SOURCE_DIR) + "/examples/" + c.example + ".dat", std::ios::binary);
        std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t start = 0;
        for (int l = 1; l < c.line; ++l) start = data.find('\n', start) + 1;
        data.replace(start, data.find('\n', start) - start, c.value);
        dir.write("bridge.dat", data);
        EXPECT_EQ(runCommand(programPath("archgeo") + " bridge.dat > out.txt 2>&1 < /dev/null"), 1);
        EXPECT_EQ(dir.read("KARVO.TMP"), c.diagnostics);
    }
}

TEST(Hardening, GeometryHoldingANonFiniteValueStopsWithError129) {
    auto arch = std::make_unique<karvo::ArchData>();
    auto geometry = std::make_unique<karvo::GeometryFile>();
    karvo::fillGeometryFile(*arch, *geometry);
    EXPECT_EQ(karvo::testing::catchStop([&] { karvo::checkGeometryFinite(*geometry); }).number, 0);  // all zeros
    arch->halfArch[karvo::kLeft].jointThickness[7] = kNaN;
    karvo::fillGeometryFile(*arch, *geometry);
    const auto stop = karvo::testing::catchStop([&] { karvo::checkGeometryFinite(*geometry); });
    EXPECT_EQ(stop.number, 129);
    // 9.TMP: 9 integers and the coefficient, then per joint 10 reals, the left thickness second.
    EXPECT_EQ(stop.text,
              " LA GEOMETRIE CALCULEE CONTIENT UNE VALEUR INFINIE OU INDETERMINEE\r\n"
              " (REEL NUMERO    73 DU FICHIER 9.TMP) : DONNEES DEGENEREES OU TROP GRANDES\r\n");
}

// A file the program writes is a link to /dev/full: every write fails as on
// a full disk.  A directory in its place cannot be created at all.
TEST(Hardening, FullDiskOrUnwritableFileGivesAMessageAndCode2) {
    struct Case {
        const char* program;
        const char* file;
        bool directory;
        const char* message;
    };
    const Case cases[] = {
        {"archstab", "1.TMP", false, "write the file 1.TMP"},
        {"archstab", "1.TMP", true, "cannot create the file 1.TMP"},
        {"archres", "7.TMP", false, "could not be written completely (disk full or not writable)"},
        {"archres", "7.TMP", true, "cannot create 7.TMP"},
        {"archgeo", "9.TMP", false, "cannot write the file 9.TMP"},
        {"archgeo", "0.TMP", true, "cannot create 0.TMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.file + (c.directory ? " directory" : " full"));
        ScratchDir dir;
        Files files = soundRun();
        if (std::string(c.program) == "archstab") files.erase("1.TMP");
        if (std::string(c.program) != "archgeo") writeFiles(dir, files);
        std::filesystem::remove(dir.path() / c.file);
        if (c.directory) std::filesystem::create_directory(dir.path() / c.file);
        else std::filesystem::create_symlink("/dev/full", dir.path() / c.file);
        std::string command = programPath(c.program);
        if (std::string(c.program) == "archgeo") command += " " + std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
        const int code = runCommand(command + " > out.txt 2>&1 < /dev/null");
        EXPECT_EQ(code, 2);
        const std::string console = dir.read("out.txt");
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

// 1.TMP is made before 8.TMP is read: when it cannot be made and 8.TMP is
// damaged too, the message is about 1.TMP, on one thread and on several
// (where it is made while the threads check the blocks).
TEST(Hardening, ArchstabNamesAnUnwritable1TmpBeforeADamaged8Tmp) {
    const std::vector<std::pair<const char*, std::function<void(Files&)>>> damages = {
        {"8.TMP missing", [](Files& f) { f.erase("8.TMP"); }},
        {"8.TMP cut inside case 1", [](Files& f) { f["8.TMP"].resize(100); }},
        {"8.TMP sound", [](Files&) {}},
    };
    for (const auto& [what, damage] : damages) {
        for (const char* jobs : {"KARVO_JOBS=1", "KARVO_JOBS=4"}) {
            SCOPED_TRACE(std::string(what) + ", " + jobs);
            ScratchDir dir;
            Files files = soundRun();
            files.erase("1.TMP");
            damage(files);
            writeFiles(dir, files);
            std::filesystem::create_directory(dir.path() / "1.TMP");
            const Result r = runProgram(dir, "archstab", jobs);
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.console.find("archstab: cannot create the file 1.TMP"), std::string::npos) << r.console;
        }
    }
}

}  // namespace

#include "tests/stability/archfixture.h"

namespace {

// A search whose precision lies below the spacing of the numbers (an arch at
// an ordinate of 1e14) stops at its cap and is counted for the console
// notice; the same arch at ordinary levels reaches every precision.
TEST(Hardening, SearchesStoppedAtTheResolutionOfTheNumbersAreCounted) {
    for (double lift : {0.0, 1e14}) {
        SCOPED_TRACE(lift);
        karvo::test::CircularArch a;
        a.thickness = 2;
        a.openingDegrees = 60;
        a.voussoirs = 20;
        auto run = karvo::test::quietRun();
        karvo::test::buildCircularArch(*run, a);
        karvo::GeometryFile& g = run->model.geometry;
        for (int j = 0; j < 21; ++j) {
            g.jointMid[karvo::kRight][j][1] += lift;
            g.jointPoints[karvo::kRight][j][1] += lift;
            g.jointPoints[karvo::kRight][j][3] += lift;
        }
        run->model.crown = karvo::crownData(g);
        karvo::analyseSymmetric(*run);
        EXPECT_EQ(run->work.searchCapsReached > 0, lift > 0) << run->work.searchCapsReached;
        EXPECT_TRUE(std::isfinite(run->work.results.fm));
    }
}

}  // namespace
