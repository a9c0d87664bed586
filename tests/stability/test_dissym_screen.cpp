// The screened dissymmetric thrust bounds (the sweeps, and the windows that
// stand in for them) against the loop over every pair:
// the same bits of HMIN, VMIN, HMAX, VMAX and the same categories, on every
// load case of the examples (each analysed dissymmetrically, the symmetric
// ones too) and on randomised arches, loads and crown heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "stability/analysis.h"
#include "test_dissym_fixture.h"
#include "tests/tempdir.h"

namespace karvo::test {
namespace {

// The sanitizer builds check the memory accesses and the threads of the same
// paths; the loop over every pair runs there some thirty (memory) to a
// hundred (threads) times slower, so they compare fewer heights (the full
// count runs in the normal build).
#if defined(__SANITIZE_THREAD__)
constexpr long kRandomHeights = 3000;
#elif defined(__SANITIZE_ADDRESS__)
constexpr long kRandomHeights = 10000;
#else
constexpr long kRandomHeights = 100000;
#endif

struct Comparison {
    long heights = 0;
    long bySweeps = 0;          // heights the sweeps decided
    long windowsHeights = 0;    // heights where the windows alone were compared too
    long byWindows = 0;         // of those, the heights the windows decided
    long mismatches = 0;
    std::string first;  // the first mismatch, described
};

// The bounds in use (sweeps first) against the loop over every pair, and at
// every fourth height the windows alone too (they stand in for the sweeps
// where those cannot decide).
void compareAt(const DissymmetricWork& work, int leftJoints, double z, Comparison& c, const std::string& where) {
    BoundsPath path = BoundsPath::everyPair, windowsPath = BoundsPath::everyPair;
    const DissymmetricBounds fast = dissymmetricBoundsScreened(work, leftJoints, z, &path);
    const bool withWindows = c.heights % 4 == 0;
    DissymmetricBounds windows;
    if (withWindows) windows = dissymmetricBoundsScreened(work, leftJoints, z, &windowsPath, false);
    const DissymmetricBounds loop = dissymmetricBoundsReference(work, leftJoints, z);
    ++c.heights;
    if (path == BoundsPath::sweeps) ++c.bySweeps;
    if (withWindows) {
        ++c.windowsHeights;
        if (windowsPath == BoundsPath::windows) ++c.byWindows;
    }
    for (const DissymmetricBounds* b : {&fast, static_cast<const DissymmetricBounds*>(&windows)}) {
        if ((b == &windows && !withWindows) || sameBits(*b, loop)) continue;
        if (c.mismatches == 0) {
            std::ostringstream out;
            out.precision(17);
            out << where << " z " << z << (b == &fast ? "\n  in use: " : "\n  windows: ") << describe(*b)
                << "\n  every pair: " << describe(loop);
            c.first = out.str();
        }
        ++c.mismatches;
    }
}

// Crown heights over the crown joint and a little beyond both edges (the
// searches bisect one survey step below the crown intrados), random, with
// the survey heights and the edges themselves.
void compareCase(const ArchCase& run, std::mt19937_64& random, int heights, Comparison& c,
                 const std::string& where) {
    const double zext = run.model.crown.Zext, zint = run.model.crown.Zint, t0 = run.model.crown.t0;
    const int left = run.model.geometry.jointCount[kLeft];
    std::uniform_real_distribution<double> spread(zint - t0 / 10, zext + t0 / 20);
    for (int l = 0; l < 21; ++l) compareAt(run.work.dissym, left, zext + l * ((zint - zext) / 20), c, where);
    for (int k = 0; k < heights; ++k) compareAt(run.work.dissym, left, spread(random), c, where);
}

TEST(DissymmetricBoundsScreen, EveryCaseOfTheExamples) {
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KARVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".dat") examples.push_back(entry.path().string());
    }
    std::sort(examples.begin(), examples.end());
    ASSERT_FALSE(examples.empty());
    std::mt19937_64 random(20261218);
    Comparison c;
    for (const std::string& data : examples) {
        karvo::testing::ScratchDir dir;
        ASSERT_EQ(karvo::testing::runCommand(karvo::testing::programPath("archgeo") + " " + data +
                                             " > out.txt 2>&1 < /dev/null"),
                  0);
        RunHeader header;
        readRunHeader(header, true, "3.TMP");
        auto run = quietRun();
        readGeometryFile(run->model.geometry, "9.TMP");
        BinaryReader loads;
        openBinaryFile(loads, "8.TMP");
        for (int k = 1; k <= header.loadCaseCount; ++k) {
            readLoadCaseBlock(loads, run->loadCase);
            run->model.crown = crownData(run->model.geometry);
            dissymmetricLoadMoments(*run);
            compareCase(*run, random, 400, c, data + " case " + std::to_string(k));
        }
        closeBinaryFile(loads);
    }
    EXPECT_EQ(c.mismatches, 0) << c.first;
    // The sweeps decide nearly everywhere (the windows and the loop over
    // every pair are only their fallbacks).
    EXPECT_GE(c.bySweeps, c.heights * 9 / 10) << c.bySweeps << " of " << c.heights;
    // The windows, compared alone, decide themselves at most heights (and
    // do not just hand every height to the loop over every pair).
    EXPECT_GE(c.byWindows, c.windowsHeights / 2) << c.byWindows << " of " << c.windowsHeights;
}

// The whole dissymmetric analysis of every case of the examples with the
// screened bounds and with the loop over every pair: the same record, byte
// for byte (the examples are smaller than the arches where the analysis
// picks the screen by itself).
TEST(DissymmetricBoundsScreen, TheAnalysisOfEveryExampleCaseGivesTheSameRecord) {
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KARVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".dat") examples.push_back(entry.path().string());
    }
    std::sort(examples.begin(), examples.end());
    int cases = 0;
    for (const std::string& data : examples) {
        SCOPED_TRACE(data);
        karvo::testing::ScratchDir dir;
        ASSERT_EQ(karvo::testing::runCommand(karvo::testing::programPath("archgeo") + " " + data +
                                             " > out.txt 2>&1 < /dev/null"),
                  0);
        RunHeader header;
        readRunHeader(header, true, "3.TMP");
        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, "9.TMP");
        std::array<std::unique_ptr<ArchModel>, 2> models{std::make_unique<ArchModel>(), std::make_unique<ArchModel>()};
        for (auto& m : models) buildArchModel(*geometry, *m);
        models[0]->boundsMethod = DissymmetricBoundsMethod::screened;
        models[1]->boundsMethod = DissymmetricBoundsMethod::everyPair;
        BinaryReader loads;
        openBinaryFile(loads, "8.TMP");
        auto block = std::make_unique<LoadCaseBlock>();
        auto work = std::make_unique<CaseWork>();
        for (int k = 1; k <= header.loadCaseCount; ++k) {
            SCOPED_TRACE(k);
            readLoadCaseBlock(loads, *block);
            // Every case analysed dissymmetrically, the symmetric ones too.
            block->loadSymmetric = 2;
            std::string record[2];
            for (int m = 0; m < 2; ++m) {
                const CaseOutcome outcome = analyse(*models[m], *block, *work, k);
                ASSERT_EQ(outcome.error, 0);
                ASSERT_FALSE(outcome.symmetricAnalysis);
                const std::string name = "record" + std::to_string(m);
                BinaryWriter out;
                createBinaryFile(out, name.c_str());
                writeCaseResults(out, work->results);
                closeBinaryFile(out);
                record[m] = dir.read(name);
            }
            ASSERT_EQ(record[0].size(), static_cast<std::size_t>(kResultsRecordBytes));
            EXPECT_EQ(record[0], record[1]);
            ++cases;
        }
        closeBinaryFile(loads);
    }
    EXPECT_GE(cases, 20);
}

TEST(DissymmetricBoundsScreen, RandomisedArchesLoadsAndHeights) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Comparison c;
    int archNumber = 0;
    while (c.heights < kRandomHeights) {
        ++archNumber;
        CircularArch arch;
        arch.radius = 2.0 + 18.0 * unit(random);
        arch.thickness = arch.radius * (0.05 + 0.25 * unit(random));
        arch.openingDegrees = 30.0 + 80.0 * unit(random);
        arch.voussoirs = 3 + static_cast<int>(unit(random) * 197);
        auto run = quietRun();
        // One arch in four keeps its symmetric loads: analysed
        // dissymmetrically, every pair of one half ties with its mirror image.
        const bool symmetric = archNumber % 4 == 0;
        if (!symmetric) {
            const int loads = 1 + static_cast<int>(unit(random) * 3);
            for (int k = 0; k < loads; ++k) {
                CircularArch::PointLoad p;
                p.voussoir = 1 + static_cast<int>(unit(random) * arch.voussoirs);
                p.force = halfArchWeight(arch) * unit(random);
                p.horizontal = unit(random) < 0.3 ? halfArchWeight(arch) * (unit(random) - 0.5) * 0.2 : 0.0;
                arch.pointLoads.push_back(p);
            }
        }
        buildCircularArch(*run, arch);
        if (!symmetric) {
            // Loads on one half only, on top of those of both halves.
            const Side side = unit(random) < 0.5 ? kRight : kLeft;
            addOneSidedLoad(*run, arch, side, 1 + static_cast<int>(unit(random) * arch.voussoirs),
                            halfArchWeight(arch) * unit(random));
        }
        run->model.crown = crownData(run->model.geometry);
        dissymmetricLoadMoments(*run);
        compareCase(*run, random, 500, c, "arch " + std::to_string(archNumber));
    }
    EXPECT_EQ(c.mismatches, 0) << c.first;
    EXPECT_GE(c.bySweeps, c.heights * 9 / 10) << c.bySweeps << " of " << c.heights;
    // The windows, compared alone, decide themselves at most heights (and
    // do not just hand every height to the loop over every pair).
    EXPECT_GE(c.byWindows, c.windowsHeights / 2) << c.byWindows << " of " << c.windowsHeights;
}

// What the bounds keep from one height to the next (orders, the layout of
// the lines by value at no thrust) belongs to the last case: one arch whose
// loads change from case to case, its work and hints kept, as archstab runs
// the cases of a file one after the other.
TEST(DissymmetricBoundsScreen, TheHintsOfTheLastCaseDoNotLeakIntoTheNext) {
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto run = quietRun();
    Comparison c;
    CircularArch::PointLoad load{30, 5.0};
    for (int round = 0; round < 40; ++round) {
        CircularArch arch;
        arch.voussoirs = 120;
        arch.thickness = 1.2;
        // Every fifth case keeps the loads of the one before.
        if (round % 5 != 0) load = {1 + static_cast<int>(unit(random) * arch.voussoirs), halfArchWeight(arch) * unit(random)};
        arch.pointLoads = {load};
        buildCircularArch(*run, arch);
        addOneSidedLoad(*run, arch, round % 2 == 0 ? kRight : kLeft, 1 + (round * 37) % arch.voussoirs,
                        halfArchWeight(arch) * 0.3);
        run->model.crown = crownData(run->model.geometry);
        dissymmetricLoadMoments(*run);
        compareCase(*run, random, 30, c, "case " + std::to_string(round));
    }
    EXPECT_EQ(c.mismatches, 0) << c.first;
    EXPECT_GE(c.bySweeps, c.heights * 9 / 10) << c.bySweeps << " of " << c.heights;
}

}  // namespace
}  // namespace karvo::test
