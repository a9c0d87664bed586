// The per-case blocks of 8.TMP and 2.TMP: sizes, byte positions, and the
// reader walking consecutive blocks of variable length.
#include <cstring>

#include "tests/loads/loadfixtures.h"

namespace karvo {
namespace {

using loadtest::makeSlab;
using loadtest::readWholeFile;
using loadtest::ScratchDir;

// Twelve joints, m = 1: twelve sub-points at abscissas 0, 0.01, 1, 2, ... 10.
std::unique_ptr<ArchData> twelveJointArch(std::int16_t archSymmetry) {
    auto arch = std::make_unique<ArchData>();
    // With m = 1, joint n falls on sub-point n + 1, so the twelve joints bound eleven voussoirs.
    // The first is 0.01 wide, the second runs from 0.01 to 1 and the rest are 1 wide.
    std::vector<double> xs = {0.0, 0.01};
    for (int i = 1; i <= 10; ++i) xs.push_back(i);
    // The slab is 1 high, so the area of a voussoir equals its width. The half-arch covers an area
    // of 10 and weighs 20 at density 2, which the position test relies on.
    arch->halfArch[kRight] = makeSlab(xs, 1.0, 12, 1);
    arch->halfArch[kLeft] = arch->halfArch[kRight];
    arch->archSymmetry = archSymmetry;
    arch->reductionCoefficient = 0.75;
    return arch;
}

std::unique_ptr<LoadRun> selfWeightOnly(std::int16_t loadSymmetric) {
    auto run = std::make_unique<LoadRun>();
    run->masonryDensity = 2.0;
    run->loadCase.title = "POIDS PROPRE SEUL                       ";
    run->loadCase.coefSelfWeight = 1.0;
    run->loadCase.loadSymmetric = loadSymmetric;
    return run;
}

// Runs one case through the calls that fill run.block and run.efforts, then writes one block to
// each file. The size of 2.TMP is returned and that of 8.TMP comes back through loadCaseBytes. A
// second call in the same directory replaces the files: the size test then expects 2190 bytes, not
// 1126 + 2190.
long writeOneCase(const ScratchDir& dir, LoadRun& run, const ArchData& arch, long& loadCaseBytes) {
    computeLoadCase(arch, run);
    makeEffortsBlock(run, arch, run.efforts);
    BinaryWriter eight, two;
    createBinaryFile(eight, dir.file("8.TMP"));
    createBinaryFile(two, dir.file("2.TMP"));
    writeLoadCaseBlock(eight, run.block);
    writeEffortsBlock(two, run.efforts);
    // Both files are closed before they are measured, so the sizes do not depend on what a writer
    // might still hold back.
    closeBinaryFile(eight);
    closeBinaryFile(two);
    loadCaseBytes = static_cast<long>(readWholeFile(dir.file("8.TMP")).size());
    return static_cast<long>(readWholeFile(dir.file("2.TMP")).size());
}

TEST(ExchangeBlocks, SelfWeightOnlySizes) {
    ScratchDir dir;
    auto arch = twelveJointArch(1);
    long eight = 0;
    auto sym = selfWeightOnly(1);
    // A symmetric case stores one side: 58 bytes of header, 4 for the two joint counts, 8 for the
    // four load counts, 11 x 48 of self weight rows and 11 x 48 of total rows make 1126.
    EXPECT_EQ(writeOneCase(dir, *sym, *arch, eight), 1126);
    EXPECT_EQ(eight, kLoadCaseBlockBytes);
    EXPECT_EQ(effortsBlockBytes(sym->efforts), 1126);

    auto dis = selfWeightOnly(2);
    // With both sides stored, the load counts and the rows double: 58 + 4 + 2 x 8 + 4 x 11 x 48 =
    // 2190.
    EXPECT_EQ(writeOneCase(dir, *dis, *arch, eight), 2190);
    // The 8.TMP block keeps its size whatever the symmetry: 2 bytes of flag, 40 of title and 3
    // columns of 200 rows of 48 bytes make 28842.
    EXPECT_EQ(eight, 28842);
    EXPECT_EQ(effortsBlockBytes(dis->efforts), 2190);
}

// Copies the bytes instead of casting the pointer, because doubles here start at offsets such as 2
// that are not aligned. The caller must keep offset + 8 within the string.
double realAt(const std::string& bytes, std::size_t offset) {
    double v = 0.0;
    std::memcpy(&v, bytes.data() + offset, 8);
    return v;
}

std::int16_t intAt(const std::string& bytes, std::size_t offset) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

TEST(ExchangeBlocks, EffortsBlockFieldOrder) {
    ScratchDir dir;
    auto arch = twelveJointArch(1);
    auto run = selfWeightOnly(1);
    LoadCase& lc = run->loadCase;
    // Each coefficient gets a value of its own, so two fields written in the wrong order cannot
    // pass the checks below.
    lc.coefFill = 1.5;
    lc.coefConcentrated = 2.5;
    lc.coefDistributed = 3.5;
    lc.coefExceptional = 4.5;
    LoadSet& set = lc.loads[kRight];
    set.fillCount = 3;
    for (int i = 0; i < 3; ++i) set.fillZones[i] = {1.0 * i, 1.0 * i + 1.0, 5.0, 1.8, 0.0};
    // For a symmetric case read from a data file, readLoadCase makes this copy. Here the structure
    // is filled by hand, so the test has to do it.
    lc.loads[kLeft] = set;
    long eight = 0;
    const long size = writeOneCase(dir, *run, *arch, eight);
    // Item 3 holds 8 + 3 x 40 bytes, item 5 the self weight and the fill.
    EXPECT_EQ(size, 58 + 4 + 8 + 3 * 40 + 2 * 11 * 48 + 11 * 48);
    const std::string b = readWholeFile(dir.file("2.TMP"));
    EXPECT_EQ(intAt(b, 0), 1);
    // Coefficients in the order self weight, concentrated, distributed, fill, exceptional.
    EXPECT_EQ(realAt(b, 2), 2.0);
    EXPECT_EQ(realAt(b, 10), 1.0);
    EXPECT_EQ(realAt(b, 18), 2.5);
    EXPECT_EQ(realAt(b, 26), 3.5);
    EXPECT_EQ(realAt(b, 34), 1.5);
    EXPECT_EQ(realAt(b, 42), 4.5);
    EXPECT_EQ(realAt(b, 50), 0.75);
    EXPECT_EQ(intAt(b, 58), 12);
    EXPECT_EQ(intAt(b, 60), 12);
    // Counts in the order concentrated, distributed, fill, exceptional.
    EXPECT_EQ(intAt(b, 62), 0);
    EXPECT_EQ(intAt(b, 64), 0);
    EXPECT_EQ(intAt(b, 66), 3);
    EXPECT_EQ(intAt(b, 68), 0);
    EXPECT_EQ(realAt(b, 70 + 40 + 8), 2.0);  // second zone's end abscissa
    // First self weight row: voussoir 1 (0 .. 0.01, height 1, density 2) twice.
    EXPECT_NEAR(realAt(b, 190 + 8), 0.02, 1e-15);
    EXPECT_NEAR(realAt(b, 190 + 32), 0.02, 1e-15);
}

// 8.TMP: columns outside, rows inside; per row the oriented sums and the joint
// efforts of both sides, then the applied loads of both sides.
TEST(ExchangeBlocks, LoadCaseBlockPositions) {
    ScratchDir dir;
    auto arch = twelveJointArch(1);
    auto run = selfWeightOnly(1);
    long eight = 0;
    writeOneCase(dir, *run, *arch, eight);
    const std::string b = readWholeFile(dir.file("8.TMP"));
    EXPECT_EQ(intAt(b, 0), 1);
    EXPECT_EQ(b.substr(2, 17), "POIDS PROPRE SEUL");
    const VoussoirLoads& r = run->block.loads[kRight];
    const std::size_t column2 = 42 + 200 * 48;  // k = 2 (vertical), row 1
    EXPECT_EQ(realAt(b, column2), r.cumulatedLoads[0][kVertical]);
    // A row is six doubles: cumulated loads at 0 and 8, joint efforts at 16 and 24, applied loads
    // at 32 and 40, the right side first in each pair.
    EXPECT_EQ(realAt(b, column2 + 32), r.appliedLoads[0][kVertical]);
    const std::size_t row11 = column2 + 10 * 48;
    EXPECT_NEAR(realAt(b, row11 + 8), -2.0 * 10.0, 1e-12);  // left cumulated vertical at the springing: -(density x area)
    EXPECT_EQ(realAt(b, row11 + 48), 0.0);         // row 12: past the last voussoir

    BinaryReader in;
    openBinaryFile(in, dir.file("8.TMP"));
    auto back = std::make_unique<LoadCaseBlock>();
    readLoadCaseBlock(in, *back);
    closeBinaryFile(in);
    EXPECT_EQ(back->title, run->block.title);
    for (int s = 0; s < 2; ++s) {
        // Exact comparison is right here, since the doubles are stored as their eight bytes and
        // lose nothing on the way.
        EXPECT_EQ(back->loads[s].appliedLoads, run->block.loads[s].appliedLoads);
        EXPECT_EQ(back->loads[s].cumulatedLoads, run->block.loads[s].cumulatedLoads);
        EXPECT_EQ(back->loads[s].jointEfforts, run->block.loads[s].jointEfforts);
    }
}

// Two consecutive blocks of different lengths, read back in order.
TEST(ExchangeBlocks, ReaderWalksVariableBlocks) {
    ScratchDir dir;
    auto first = std::make_unique<EffortsBlock>();
    first->loadSymmetric = 2;
    first->masonryDensity = 2.2;
    // Unequal joint counts give 4 rows on the right and 3 on the left, so a reader using one count
    // for both sides would lose its place.
    first->jointCount = {5, 4};
    first->loads[kRight].concentratedCount = 2;
    first->loads[kRight].concentratedForces[0] = {10.0, 2.5, 9.0, 0.0};
    first->loads[kRight].concentratedForces[1] = {-3.0, 1.5, 9.0, 15.0};
    first->loads[kLeft].exceptionalCount = 1;
    first->loads[kLeft].exceptionalForces[0] = {1, 2, 3, 4, 5, 6, 7};
    first->loads[kLeft].distributedCount = 1;
    first->loads[kLeft].distributedForces[0] = {8, 9, 10, 11, 12, 13, 14};
    double v = 0.0;
    for (int s = 0; s < 2; ++s) {
        const int rows = first->jointCount[s] - 1;
        for (int k = 0; k < kLoadKinds; ++k) {
            // Rows of absent kinds are not written and must stay zero here, otherwise the
            // comparison of the whole kindEfforts array after reading would fail.
            if (!kindPresent(first->loads[s], static_cast<LoadKind>(k))) continue;
            for (int c = 0; c < rows; ++c) {
                // The running counter gives every stored double a different value, so swapped
                // rows, kinds or sides show up.
                for (double& x : first->kindEfforts[s][k][c]) x = (v += 1.0);
            }
        }
        for (int c = 0; c < rows; ++c) {
            for (double& x : first->globalEfforts[s][c]) x = (v += 1.0);
        }
    }
    auto second = std::make_unique<EffortsBlock>();
    second->loadSymmetric = 1;
    second->jointCount = {5, 5};
    second->loads[kRight].fillCount = 1;
    second->loads[kRight].fillZones[0] = {0.0, 3.0, 8.0, 1.8, 0.5};
    for (int c = 0; c < 4; ++c) {
        second->kindEfforts[kRight][kFillKind][c][0] = 100.0 + c;
        second->globalEfforts[kRight][c][5] = 200.0 + c;
    }

    BinaryWriter out;
    createBinaryFile(out, dir.file("2.TMP"));
    writeEffortsBlock(out, *first);
    writeEffortsBlock(out, *second);
    closeBinaryFile(out);
    EXPECT_EQ(static_cast<long>(readWholeFile(dir.file("2.TMP")).size()),
              effortsBlockBytes(*first) + effortsBlockBytes(*second));
    // The right side has two kinds (self weight, concentrated) over 4 rows, the left three (self
    // weight, distributed, exceptional) over 3. The sum is 62 + 72 + 120 + 816 + 336 = 1406.
    EXPECT_EQ(effortsBlockBytes(*first), 62 + (8 + 64) + (8 + 112) + 48 * (4 * 2 + 3 * 3) + 48 * (4 + 3));

    BinaryReader in;
    openBinaryFile(in, dir.file("2.TMP"));
    auto back = std::make_unique<EffortsBlock>();
    readEffortsBlock(in, *back);
    EXPECT_EQ(back->loadSymmetric, 2);
    EXPECT_EQ(back->masonryDensity, 2.2);
    EXPECT_EQ(back->jointCount, first->jointCount);
    EXPECT_EQ(back->loads[kRight].concentratedForces[1].inclination, 15.0);
    EXPECT_EQ(back->loads[kLeft].exceptionalForces[0].inclination, 7.0);
    EXPECT_EQ(back->loads[kLeft].distributedForces[0].startIntensity, 8.0);
    EXPECT_EQ(back->kindEfforts, first->kindEfforts);
    EXPECT_EQ(back->globalEfforts, first->globalEfforts);

    // The same object is filled again on purpose: it still holds the first block, so the zero
    // checks at the end show that the reader clears what the second block leaves out.
    readEffortsBlock(in, *back);
    closeBinaryFile(in);
    EXPECT_EQ(back->loadSymmetric, 1);
    EXPECT_EQ(back->loads[kLeft].fillCount, 1);  // the symmetric case's set stands for both sides
    EXPECT_EQ(back->loads[kRight].fillZones[0].thrustCoefficient, 0.5);
    EXPECT_EQ(back->kindEfforts[kRight][kFillKind][3][0], 103.0);
    EXPECT_EQ(back->globalEfforts[kRight][3][5], 203.0);
    // Nothing of the first block is left in what the second does not hold.
    EXPECT_EQ(back->kindEfforts[kRight][kConcentratedKind][0][0], 0.0);
    EXPECT_EQ(back->kindEfforts[kLeft][kSelfWeightKind][0][0], 0.0);
    EXPECT_EQ(back->globalEfforts[kLeft][0][0], 0.0);
}

TEST(ExchangeBlocks, ShortEffortsFileIsAnInputError) {
    ScratchDir dir;
    auto block = std::make_unique<EffortsBlock>();
    block->jointCount = {12, 12};
    BinaryWriter out;
    createBinaryFile(out, dir.file("2.TMP"));
    writeEffortsBlock(out, *block);
    closeBinaryFile(out);
    std::string bytes = readWholeFile(dir.file("2.TMP"));
    // Dropping one byte leaves all but the last double whole, so the error has to be noticed at
    // the very end of the block.
    loadtest::writeWholeFile(dir.file("2.TMP"), bytes.substr(0, bytes.size() - 1));
    BinaryReader in;
    openBinaryFile(in, dir.file("2.TMP"));
    EXPECT_THROW(readEffortsBlock(in, *block), InputError);
    closeBinaryFile(in);
}

}  // namespace
}  // namespace karvo
