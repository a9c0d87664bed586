// archstab as a program: exchange files in, one results record per load case out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archfixture.h"
#include "scratchdir.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

// Writes 9.TMP, 3.TMP and 8.TMP for the arch with one block per factor: the
// self weight scaled by the factor, plus `extraLoad` on voussoir 2 for the
// factors that are negative (their magnitude scales the weight).
void writeRun(const test::CircularArch& arch, const std::vector<double>& factors, double extraLoad = 0) {
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    writeGeometryFile(run->model.geometry, "9.TMP");
    RunHeader header;
    header.loadCaseCount = static_cast<std::int16_t>(factors.size());
    header.jointCountRight = run->model.geometry.jointCount[kRight];
    header.jointCountLeft = run->model.geometry.jointCount[kLeft];
    BinaryWriter h;
    createBinaryFile(h, "3.TMP");
    writeRunHeader(h, header);
    closeBinaryFile(h);
    BinaryWriter loads;
    createBinaryFile(loads, "8.TMP");
    for (double f : factors) {
        test::CircularArch a = arch;
        a.density = arch.density * std::fabs(f);
        if (f < 0) a.pointLoads = {{2, extraLoad}};
        test::buildCircularArch(*run, a);
        writeLoadCaseBlock(loads, run->loadCase);
    }
    closeBinaryFile(loads);
}

int runArchstab() {
    const std::string command = std::string(KARVO_BINARY_DIR) + "/archstab > console.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Archstab, ThreeLoadCasesGiveThreeRecords) {
    test::ScratchDir dir("karvo_archstab");
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 40;
    arch.strength = 500;
    // Self weight, self weight x 1.5, self weight with a heavy load near the
    // crown that no line inside the arch can carry.
    writeRun(arch, {1.0, 1.5, -1.0}, 60.0);
    ASSERT_EQ(runArchstab(), 0) << fileText("console.txt");
    ASSERT_EQ(std::filesystem::file_size("1.TMP"), 9858u);
    EXPECT_FALSE(std::filesystem::exists("KARVO.TMP"));

    BinaryReader in;
    openBinaryFile(in, "1.TMP");
    ResultsFile r[3];
    for (auto& rec : r) readCaseResults(in, rec);
    closeBinaryFile(in);
    EXPECT_EQ(r[0].tractionFound, 1);
    EXPECT_GT(r[0].fm, 1);
    EXPECT_EQ(r[0].phaseReached, 3);
    // Heavier masonry, same shape: the same lines, FM divided by 1.5.
    EXPECT_NEAR(r[1].fm, r[0].fm / 1.5, 1e-3 * r[0].fm);
    EXPECT_NEAR(r[1].directLines[0], r[0].directLines[0], 1e-9);
    EXPECT_EQ(r[2].tractionFound, 0);
    EXPECT_EQ(r[2].fm, 0);
    const std::string console = fileText("console.txt");
    EXPECT_NE(console.find(" CALCULS DE STABILITE"), std::string::npos);
}

TEST(Archstab, LowerZoneThickerThanTheJointStopsWith201) {
    test::ScratchDir dir("karvo_archstab_201");
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    writeRun(arch, {1.0});
    // Same run with one joint whose lower zone is thicker than the joint.
    run->model.geometry.lowerZoneThickness[kRight][5] = 2.0;
    run->model.geometry.lowerZoneStrength[kRight][5] = 10.0;
    writeGeometryFile(run->model.geometry, "9.TMP");
    EXPECT_EQ(runArchstab(), 1);
    const std::string diagnostics = fileText("KARVO.TMP");
    EXPECT_NE(diagnostics.find(" ERREUR NUMERO 201"), std::string::npos) << diagnostics;
    EXPECT_EQ(std::filesystem::file_size("1.TMP"), 0u);
}

// On threads, a case that stops the run leaves what one thread leaves: the
// records of the cases before it, its diagnostics, the same console.
TEST(Archstab, AnErrorStopOnThreadsEndsAsOnOneThread) {
    test::ScratchDir dir("karvo_archstab_jobs_201");
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    std::string console[2], diagnostics[2];
    for (int k = 0; k < 2; ++k) {
        writeRun(arch, {1.0, 1.2, 1.4, 1.6, 1.8, 2.0});
        run->model.geometry.lowerZoneThickness[kRight][5] = 2.0;
        run->model.geometry.lowerZoneStrength[kRight][5] = 10.0;
        writeGeometryFile(run->model.geometry, "9.TMP");
        const std::string jobs = k == 0 ? "1" : "6";
        const int status = std::system(("KARVO_JOBS=" + jobs + " " + KARVO_BINARY_DIR + "/archstab > console.txt 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << jobs;
        EXPECT_EQ(std::filesystem::file_size("1.TMP"), 0u) << jobs;
        console[k] = fileText("console.txt");
        diagnostics[k] = fileText("KARVO.TMP");
        std::filesystem::remove("KARVO.TMP");
    }
    EXPECT_NE(diagnostics[1].find(" ERREUR NUMERO 201"), std::string::npos) << diagnostics[1];
    EXPECT_EQ(diagnostics[1], diagnostics[0]);
    EXPECT_EQ(console[1], console[0]);
}

// A case in the middle that stops the run (a point load so large that its
// analysis overflows): on threads the later cases are analysed, and their
// records written, before its turn; 1.TMP then holds the records of the
// cases before it only, as on one thread.
TEST(Archstab, ACaseThatStopsTheRunOnThreadsLeavesTheRecordsBeforeItOnly) {
    test::ScratchDir dir("karvo_archstab_jobs_203");
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 20;
    std::string records[2], console[2];
    for (int k = 0; k < 2; ++k) {
        writeRun(arch, {1.0, 1.2, 1.4, -1.0, 1.8, 2.0, 2.2, 2.4}, 1e200);
        const std::string jobs = k == 0 ? "1" : "8";
        const int status = std::system(("KARVO_JOBS=" + jobs + " " + KARVO_BINARY_DIR + "/archstab > console.txt 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << jobs << fileText("console.txt");
        EXPECT_NE(fileText("KARVO.TMP").find(" ERREUR NUMERO 203"), std::string::npos) << jobs;
        records[k] = fileText("1.TMP");
        console[k] = fileText("console.txt");
        std::filesystem::remove("KARVO.TMP");
    }
    EXPECT_EQ(records[0].size(), 3u * kResultsRecordBytes);
    EXPECT_TRUE(records[1] == records[0]) << records[1].size() << " bytes on threads";
    EXPECT_EQ(console[1], console[0]);
}

TEST(Archstab, AThreadCountThatIsNotANumberIsAnInputError) {
    test::ScratchDir dir("karvo_archstab_jobs");
    test::CircularArch arch;
    arch.voussoirs = 10;
    writeRun(arch, {1.0});
    for (const char* bad : {"0", "two", "-3", "100000"}) {
        const int status =
            std::system(("KARVO_JOBS=" + std::string(bad) + " " + KARVO_BINARY_DIR + "/archstab > console.txt 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << bad;
        const std::string message = fileText("console.txt");
        EXPECT_NE(message.find("KARVO_JOBS"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("\"") + bad + "\""), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists("1.TMP")) << bad;
    }
}

TEST(Archstab, MissingLoadFileIsAnInputError) {
    test::ScratchDir dir("karvo_archstab_missing");
    test::CircularArch arch;
    arch.voussoirs = 10;
    writeRun(arch, {1.0});
    std::filesystem::remove("8.TMP");
    EXPECT_EQ(runArchstab(), 2);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

int runProgram(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// archgeo then archstab on every bundled example: both end normally and
// 1.TMP holds one record per load case.
TEST(Archstab, ChainOnTheExamples) {
    const std::filesystem::path examples = std::filesystem::path(KARVO_SOURCE_DIR) / "examples";
    int withCases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".dat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        test::ScratchDir dir("karvo_chain");
        ASSERT_EQ(runProgram(std::string(KARVO_BINARY_DIR) + "/archgeo " + entry.path().string() +
                             " > geo.txt 2>&1 < /dev/null"),
                  0)
            << fileText("geo.txt") << fileText("KARVO.TMP");
        ASSERT_EQ(runArchstab(), 0) << fileText("console.txt") << fileText("KARVO.TMP");
        RunHeader header;
        readRunHeader(header, false, "3.TMP");
        EXPECT_EQ(std::filesystem::file_size("1.TMP"), 3286u * static_cast<unsigned>(header.loadCaseCount));
        if (header.loadCaseCount > 0) ++withCases;
    }
    EXPECT_GT(withCases, 0);
}

// The first case of the semicircular example (self weight and fill, both
// symmetric): the domain's corners are the direct extremal lines.
TEST(Archstab, SemicircleExampleFirstCase) {
    test::ScratchDir dir("karvo_chain_semicircle");
    const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    ASSERT_EQ(runProgram(std::string(KARVO_BINARY_DIR) + "/archgeo " + data + " > geo.txt 2>&1 < /dev/null"), 0);
    ASSERT_EQ(runArchstab(), 0);
    BinaryReader in;
    openBinaryFile(in, "1.TMP");
    ResultsFile r;
    readCaseResults(in, r);
    closeBinaryFile(in);
    EXPECT_EQ(r.directStable, 1);
    EXPECT_EQ(r.tractionFound, 1);
    EXPECT_GT(r.fm, 0);
    EXPECT_NEAR(r.tractionLines[0][2], r.directLines[2], 1e-9 * r.directLines[2]);
    EXPECT_NEAR(r.tractionLines[1][3], r.directLines[5], 1e-5 * r.directLines[5]);
    EXPECT_LE(r.optimalLineSym[0], r.tractionLines[0][0]);
    EXPECT_GE(r.optimalLineSym[0], r.tractionLines[1][0]);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// The analysis is chosen per case: a symmetric arch under a load case that is
// not symmetric, or an arch declared dissymmetric, goes to the dissymmetric
// analysis, which leaves the symmetric fields of its record empty.
TEST(Archstab, SymmetricAnalysisOnlyForSymmetricArchLoadsAndStrengths) {
    struct Row {
        std::int16_t archSymmetry, loadSymmetric, strengthSymmetry;
        bool symmetric;
    } rows[] = {{1, 1, 1, true}, {1, 0, 1, false}, {2, 1, 1, false}, {1, 1, 2, false}};
    for (const Row& row : rows) {
        test::ScratchDir dir("karvo_archstab_choice");
        test::CircularArch arch;
        arch.thickness = 1.5;
        arch.voussoirs = 20;
        arch.strength = 500;
        auto run = test::quietRun();
        test::buildCircularArch(*run, arch);
        run->model.geometry.archSymmetry = row.archSymmetry;
        run->model.geometry.strengthSymmetry = row.strengthSymmetry;
        run->model.geometry.strengthSymmetryAgain = row.strengthSymmetry;
        writeGeometryFile(run->model.geometry, "9.TMP");
        RunHeader header;
        header.loadCaseCount = 2;
        header.archSymmetry = row.archSymmetry;
        header.strengthSymmetry = row.strengthSymmetry;
        BinaryWriter h;
        createBinaryFile(h, "3.TMP");
        writeRunHeader(h, header);
        closeBinaryFile(h);
        BinaryWriter loads;
        createBinaryFile(loads, "8.TMP");
        // Case 1: self weight and point loads, symmetric; case 2: the plain
        // self weight with the row's load flag (other direct lines if it is
        // analysed symmetrically).
        test::CircularArch heavy = arch;
        heavy.pointLoads = {{3, 5.0}};
        test::buildCircularArch(*run, heavy);
        writeLoadCaseBlock(loads, run->loadCase);
        test::buildCircularArch(*run, arch);
        run->loadCase.loadSymmetric = row.loadSymmetric;
        writeLoadCaseBlock(loads, run->loadCase);
        closeBinaryFile(loads);

        ASSERT_EQ(runArchstab(), 0) << fileText("console.txt");
        BinaryReader in;
        openBinaryFile(in, "1.TMP");
        ResultsFile first, second;
        readCaseResults(in, first);
        readCaseResults(in, second);
        closeBinaryFile(in);
        // The direct lines are written by the symmetric analysis only; every
        // case starts from a cleared record.
        const bool directLinesWritten = second.directLines != decltype(second.directLines){};
        if (row.archSymmetry == 1 && row.strengthSymmetry == 1) {
            EXPECT_EQ(first.phaseReached, 3);
        }
        EXPECT_EQ(directLinesWritten, row.symmetric)
            << row.archSymmetry << " " << row.loadSymmetric << " " << row.strengthSymmetry;
    }
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// A thin circular arch (radius 10, 60 degrees per half, 20 voussoirs,
// t/R = 0.0537124) under its weight and a vertical load of 30 over voussoir
// 2: the direct lines find it stable and the domain is a sliver between two
// scan points, which the search must find.
TEST(Archstab, ThinDomainFromTheDataFile) {
    test::ScratchDir dir("karvo_chain_thin");
    const std::string data = std::string(KARVO_SOURCE_DIR) + "/tests/stability/data/thin_domain.dat";
    ASSERT_EQ(runProgram(std::string(KARVO_BINARY_DIR) + "/archgeo " + data + " > geo.txt 2>&1 < /dev/null"), 0)
        << fileText("geo.txt") << fileText("KARVO.TMP");
    ASSERT_EQ(runArchstab(), 0);
    BinaryReader in;
    openBinaryFile(in, "1.TMP");
    ResultsFile r;
    readCaseResults(in, r);
    closeBinaryFile(in);
    EXPECT_EQ(r.directStable, 1);
    EXPECT_EQ(r.tractionFound, 1);
    EXPECT_GT(r.fm, 0);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

// On every symmetric case of the bundled examples, two routes through the
// data of archgeo agree: the traction domain (built from the accumulated
// loads and the joint end points) is found whenever a plain grid of lines
// checked joint by joint with the resolved joint efforts finds a line inside
// every joint, and the optimal line it leads to is inside every joint.
TEST(Archstab, TractionDomainAgreesWithTheJointEfforts) {
    const std::filesystem::path examples = std::filesystem::path(KARVO_SOURCE_DIR) / "examples";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".dat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        test::ScratchDir dir("karvo_chain_efforts");
        ASSERT_EQ(runProgram(std::string(KARVO_BINARY_DIR) + "/archgeo " + entry.path().string() +
                             " > geo.txt 2>&1 < /dev/null"),
                  0);
        ASSERT_EQ(runArchstab(), 0);
        auto run = test::quietRun();
        readGeometryFile(run->model.geometry, "9.TMP");
        RunHeader header;
        readRunHeader(header, false, "3.TMP");
        run->model.crown = crownData(run->model.geometry);
        BinaryReader loads, results;
        openBinaryFile(loads, "8.TMP");
        openBinaryFile(results, "1.TMP");
        const GeometryFile& g = run->model.geometry;
        const int nj = g.jointCount[kRight];
        const CrownData& c = run->model.crown;
        for (int n = 0; n < header.loadCaseCount; ++n) {
            readLoadCaseBlock(loads, run->loadCase);
            ResultsFile r;
            readCaseResults(results, r);
            if (!useSymmetricAnalysis(g, run->loadCase)) continue;
            const VoussoirLoads& l = run->loadCase.loads[kRight];
            // Worst margin 1 - |rho| over the joints (-1 when a joint is not compressed).
            auto margin = [&](double Z, double H) {
                double worst = 1 - std::fabs(2 * (c.zmid - Z) / c.t0);
                for (int j = 1; j < nj; ++j) {
                    const JointForces f = jointForces(g, l, kRight, j, H, 0.0, Z);
                    worst = f.N > 0 ? std::min(worst, 1 - std::fabs(f.rho)) : -1;
                    if (worst < 0) break;
                }
                return worst;
            };
            const double scale = std::fabs(l.cumulatedLoads[nj - 2][0]) + std::fabs(l.cumulatedLoads[nj - 2][1]);
            bool inside = false;
            for (int i = 1; i < 60 && !inside; ++i) {
                const double Z = c.Zint + (c.Zext - c.Zint) * i / 60;
                for (int k = 1; k <= 400 && !inside; ++k) inside = margin(Z, 3 * scale * k / 400) >= 0;
            }
            if (inside) {
                EXPECT_EQ(r.tractionFound, 1) << "case " << n + 1;
            }
            if (r.tractionFound == 1 && r.fm > 0) {
                EXPECT_GE(margin(r.optimalLineSym[0], r.optimalLineSym[2]), -1e-9) << "case " << n + 1;
            }
            ++checked;
        }
        closeBinaryFile(loads);
        closeBinaryFile(results);
    }
    EXPECT_GT(checked, 3);
}

}  // namespace
}  // namespace karvo
