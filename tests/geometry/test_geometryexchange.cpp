// The run header 3.TMP and the geometry file 9.TMP: every field at its byte
// offset, the writer/reader round trip, short and missing files, and the
// record filled from archgeo's arch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "geometry/geometrylisting.h"
#include "tests/geometry/test_geometrylisting_fixture.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

using testing::ScratchDir;

// Builds the number from its low byte first, so the test checks little-endian storage whatever the
// host's own byte order. The bytes go through unsigned char because a negative char would spread
// its sign over the upper bits. For example -7 is stored as F9 FF: 249 | 255 << 8 = 65529, which
// becomes -7 as a 16-bit integer. at throws when the offset lies past the end.
std::int16_t int16At(const std::string& bytes, std::size_t offset) {
    const auto lo = static_cast<unsigned char>(bytes.at(offset));
    const auto hi = static_cast<unsigned char>(bytes.at(offset + 1));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Byte 7 goes in first and is shifted up by each later byte, which leaves byte 0 as the lowest.
// The finished bit pattern is copied with memcpy, since a cast would convert the integer's value
// instead of reusing its bits.
double realAt(const std::string& bytes, std::size_t offset) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// A value that tells the field, the component, the side and the entry apart.
double tag(int field, int component, int side, int entry) {
    // The parts cannot run into each other: component is at most 3, side at most 1 and entry at
    // most 200, so tag(4, 3, 1, 200) is 431200.5. Such values are exactly representable, which
    // allows comparison with ==.
    return 100000.0 * field + 10000.0 * component + 1000.0 * side + entry + 0.5;
}

// Fills the tables to their full length, past the joint counts, since the file stores whole
// tables. strengthSymmetry and strengthSymmetryAgain get different values, 5 and -7, to show that
// the second is a field of its own and not a copy made by the writer; the minus sign also tests
// signed storage.
void fillDistinct(GeometryFile& g) {
    g.jointCount = {12, 9};
    g.intradosPieceCount = {3, 2};
    g.extradosPieceCount = {4, 1};
    g.archSymmetry = 2;
    g.strengthSymmetry = 5;
    g.lastExtradosFlag = 1;
    g.reductionCoefficient = 0.875;
    g.strengthSymmetryAgain = -7;
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < kJointEntries; ++k) {
            const auto ks = static_cast<std::size_t>(k);
            g.jointThickness[s][ks] = tag(1, 0, s, k);
            for (int c = 0; c < 2; ++c) {
                g.jointMid[s][ks][static_cast<std::size_t>(c)] = tag(2, c, s, k);
                g.jointNormal[s][ks][static_cast<std::size_t>(c)] = tag(3, c, s, k);
            }
            for (int c = 0; c < 4; ++c) g.jointPoints[s][ks][static_cast<std::size_t>(c)] = tag(4, c, s, k);
            g.masonryStrength[s][ks] = tag(5, 0, s, k);
            g.lowerZoneStrength[s][ks] = tag(6, 0, s, k);
            g.lowerZoneThickness[s][ks] = tag(7, 0, s, k);
        }
    }
}

TEST(GeometryFileBytes, EveryFieldAtItsOffset) {
    ScratchDir dir;
    auto g = std::make_unique<GeometryFile>();
    fillDistinct(*g);
    writeGeometryFile(*g, kGeometryFileName);
    const std::string b = testing::readWholeFile(kGeometryFileName);
    // The size follows from the groups: 26 bytes of counts, flags and coefficient, 201 joints of
    // 80 bytes, 402 point groups of 32, one integer of 2, and 3 * 201 strength pairs of 16, that
    // is 26 + 16080 + 12864 + 2 + 9648 = 38620.
    ASSERT_EQ(b.size(), 38620u);
    // Group A and group B.
    EXPECT_EQ(int16At(b, 0), 12);
    EXPECT_EQ(int16At(b, 2), 9);
    // Piece counts are grouped by side, not by curve: right intrados 3 and extrados 4, then left
    // intrados 2 and extrados 1.
    EXPECT_EQ(int16At(b, 4), 3);
    EXPECT_EQ(int16At(b, 6), 4);
    EXPECT_EQ(int16At(b, 8), 2);
    EXPECT_EQ(int16At(b, 10), 1);
    EXPECT_EQ(int16At(b, 12), 2);
    EXPECT_EQ(int16At(b, 14), 5);
    EXPECT_EQ(int16At(b, 16), 1);
    // The real starts right after the ninth integer, at a byte that is not a multiple of 8, so the
    // layout has no alignment padding.
    EXPECT_EQ(realAt(b, 18), 0.875);
    // Joint table: 80 bytes per joint from byte 26.
    for (int k = 0; k < kJointEntries; ++k) {
        // Each quantity is stored for the right side and then for the left before the next one
        // begins. ASSERT stops at the first wrong entry, because one shifted byte would otherwise
        // report thousands of failures.
        const std::size_t o = 26 + 80 * static_cast<std::size_t>(k);
        ASSERT_EQ(realAt(b, o), tag(1, 0, kRight, k)) << k;
        ASSERT_EQ(realAt(b, o + 8), tag(1, 0, kLeft, k)) << k;
        ASSERT_EQ(realAt(b, o + 16), tag(2, 0, kRight, k)) << k;
        ASSERT_EQ(realAt(b, o + 24), tag(2, 1, kRight, k)) << k;
        ASSERT_EQ(realAt(b, o + 32), tag(2, 0, kLeft, k)) << k;
        ASSERT_EQ(realAt(b, o + 40), tag(2, 1, kLeft, k)) << k;
        ASSERT_EQ(realAt(b, o + 48), tag(3, 0, kRight, k)) << k;
        ASSERT_EQ(realAt(b, o + 56), tag(3, 1, kRight, k)) << k;
        ASSERT_EQ(realAt(b, o + 64), tag(3, 0, kLeft, k)) << k;
        ASSERT_EQ(realAt(b, o + 72), tag(3, 1, kLeft, k)) << k;
    }
    // Computation points: group 2p - 1 the extrados point, group 2p the
    // intrados point of point p, 32 bytes each from byte 16106.
    for (int p = 0; p < kPointEntries; ++p) {
        // row picks the end of the joint: 0 reads components 0 and 1, the extrados point, and 1
        // reads 2 and 3, the intrados point. The last group, p = 200 and row 1, starts at 28938
        // and ends at 28970, where the next integer begins.
        for (int row = 0; row < 2; ++row) {
            const std::size_t o = 16106 + 32 * static_cast<std::size_t>(2 * p + row);
            ASSERT_EQ(realAt(b, o), tag(4, 2 * row, kRight, p)) << p;
            ASSERT_EQ(realAt(b, o + 8), tag(4, 2 * row + 1, kRight, p)) << p;
            ASSERT_EQ(realAt(b, o + 16), tag(4, 2 * row, kLeft, p)) << p;
            ASSERT_EQ(realAt(b, o + 24), tag(4, 2 * row + 1, kLeft, p)) << p;
        }
    }
    // Group C, then the strength table with the kind of value outside the joints.
    EXPECT_EQ(int16At(b, 28970), -7);
    // The three tables follow one another instead of being interleaved by joint: c = 0 is the
    // masonry strength, 1 the strength and 2 the thickness of the lower zone, tagged 5, 6 and 7.
    // The last pair starts at 28972 + 16 * 602 = 38604 and fills the file to 38620.
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < kJointEntries; ++k) {
            const std::size_t o = 28972 + 16 * static_cast<std::size_t>(c * kJointEntries + k);
            ASSERT_EQ(realAt(b, o), tag(5 + c, 0, kRight, k)) << c << " " << k;
            ASSERT_EQ(realAt(b, o + 8), tag(5 + c, 0, kLeft, k)) << c << " " << k;
        }
    }
}

// Compares whole tables, unused entries included. A field added to GeometryFile must be added here
// by hand, or the round trip will not notice that it gets lost.
bool sameGeometry(const GeometryFile& a, const GeometryFile& b) {
    return a.jointCount == b.jointCount && a.intradosPieceCount == b.intradosPieceCount &&
           a.extradosPieceCount == b.extradosPieceCount && a.archSymmetry == b.archSymmetry &&
           a.strengthSymmetry == b.strengthSymmetry && a.lastExtradosFlag == b.lastExtradosFlag &&
           a.reductionCoefficient == b.reductionCoefficient && a.jointThickness == b.jointThickness &&
           a.jointMid == b.jointMid && a.jointNormal == b.jointNormal && a.jointPoints == b.jointPoints &&
           a.strengthSymmetryAgain == b.strengthSymmetryAgain && a.masonryStrength == b.masonryStrength &&
           a.lowerZoneStrength == b.lowerZoneStrength && a.lowerZoneThickness == b.lowerZoneThickness;
}

TEST(GeometryFileBytes, ReaderReturnsEveryFieldWritten) {
    ScratchDir dir;
    auto written = std::make_unique<GeometryFile>();
    fillDistinct(*written);
    writeGeometryFile(*written, kGeometryFileName);
    auto read = std::make_unique<GeometryFile>();
    readGeometryFile(*read, kGeometryFileName);
    EXPECT_TRUE(sameGeometry(*written, *read));
    // Changing one deep entry breaks the equality: the comparison sees it.
    read->lowerZoneThickness[kLeft][200] += 1.0;
    EXPECT_FALSE(sameGeometry(*written, *read));
}

RunHeader distinctHeader() {
    RunHeader h;
    h.pageNumber = 5;
    h.loadCaseCount = 3;
    h.referenceNumber = 123;
    h.dateDigits = {3, 1, 1, 2, 9, 8};
    h.archSymmetry = 2;
    h.strengthSymmetry = 0;
    h.lowerZonePresent = 1;
    // Both titles fill their 40 characters, so the bytes in the file can be compared with them
    // directly; the padding of a shorter one has its own test.
    h.title1 = "PONT DE LA VIEILLE FORGE                ";
    h.title2 = "ARCHE NORD, ETAT ACTUEL                 ";
    h.jointCountRight = 14;
    h.jointCountLeft = -2;
    return h;
}

TEST(RunHeaderBytes, EveryFieldAtItsOffsetAndBothReaders) {
    ScratchDir dir;
    const RunHeader h = distinctHeader();
    BinaryWriter w;
    createBinaryFile(w, kRunHeaderFileName);
    writeRunHeader(w, h);
    closeBinaryFile(w);
    const std::string b = testing::readWholeFile(kRunHeaderFileName);
    // Three integers, six date digits, three flags, two titles of 40 and two joint counts make 6 +
    // 12 + 6 + 80 + 4 = 108 bytes.
    ASSERT_EQ(b.size(), 108u);
    EXPECT_EQ(int16At(b, 0), 5);
    EXPECT_EQ(int16At(b, 2), 3);
    EXPECT_EQ(int16At(b, 4), 123);
    const int digits[6] = {3, 1, 1, 2, 9, 8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(int16At(b, 6 + 2 * static_cast<std::size_t>(i)), digits[i]);
    EXPECT_EQ(int16At(b, 18), 2);
    EXPECT_EQ(int16At(b, 20), 0);
    EXPECT_EQ(int16At(b, 22), 1);
    EXPECT_EQ(b.substr(24, 40), h.title1);
    EXPECT_EQ(b.substr(64, 40), h.title2);
    EXPECT_EQ(int16At(b, 104), 14);
    EXPECT_EQ(int16At(b, 106), -2);

    // archres reads all five groups.
    RunHeader all;
    readRunHeader(all, true, kRunHeaderFileName);
    EXPECT_EQ(all.pageNumber, 5);
    EXPECT_EQ(all.loadCaseCount, 3);
    EXPECT_EQ(all.referenceNumber, 123);
    EXPECT_EQ(all.dateDigits, h.dateDigits);
    EXPECT_EQ(all.archSymmetry, 2);
    EXPECT_EQ(all.strengthSymmetry, 0);
    EXPECT_EQ(all.lowerZonePresent, 1);
    EXPECT_EQ(all.title1, h.title1);
    EXPECT_EQ(all.title2, h.title2);
    EXPECT_EQ(all.jointCountRight, 14);
    EXPECT_EQ(all.jointCountLeft, -2);
    // archstab stops after the second title: the joint counts stay as they were.
    RunHeader four;
    // 77 and 78 differ from the 14 and -2 in the file, so a reader that took the counts after all
    // would show.
    four.jointCountRight = 77;
    four.jointCountLeft = 78;
    readRunHeader(four, false, kRunHeaderFileName);
    EXPECT_EQ(four.title2, h.title2);
    EXPECT_EQ(four.jointCountRight, 77);
    EXPECT_EQ(four.jointCountLeft, 78);
}

// A titles field shorter than 40 characters still takes its 40 bytes, blank padded.
TEST(RunHeaderBytes, ShortTitleIsBlankPadded) {
    ScratchDir dir;
    RunHeader h = distinctHeader();
    h.title1 = "PONT";
    BinaryWriter w;
    createBinaryFile(w, kRunHeaderFileName);
    writeRunHeader(w, h);
    closeBinaryFile(w);
    const std::string b = testing::readWholeFile(kRunHeaderFileName);
    // The total stays 108, so a short title does not shift the second title or the joint counts.
    ASSERT_EQ(b.size(), 108u);
    EXPECT_EQ(b.substr(24, 40), "PONT" + std::string(36, ' '));
}

// Returns the message of the InputError thrown by read, or an empty string when read comes back
// normally. Another kind of exception passes through and fails the test. The parameter is a plain
// function pointer, so the lambdas handed to it must not capture anything.
std::string inputErrorOf(void (*read)()) {
    try {
        read();
    } catch (const InputError& e) {
        return e.message;
    }
    return "";
}

TEST(ExchangeFileReaders, MissingOrShortFilesAreInputErrors) {
    ScratchDir dir;
    auto readGeometry = [] {
        auto g = std::make_unique<GeometryFile>();
        readGeometryFile(*g, kGeometryFileName);
    };
    auto readHeaderAll = [] {
        RunHeader h;
        readRunHeader(h, true, kRunHeaderFileName);
    };
    auto readHeaderFour = [] {
        RunHeader h;
        readRunHeader(h, false, kRunHeaderFileName);
    };
    // Both calls must come before the first write below, while neither file exists yet.
    EXPECT_NE(inputErrorOf(readGeometry).find("9.TMP"), std::string::npos);
    EXPECT_NE(inputErrorOf(readHeaderAll).find("3.TMP"), std::string::npos);

    // One byte short of the layouts.
    auto g = std::make_unique<GeometryFile>();
    writeGeometryFile(*g, kGeometryFileName);
    std::filesystem::resize_file(kGeometryFileName, 38619);
    const std::string shortGeometry = inputErrorOf(readGeometry);
    EXPECT_NE(shortGeometry.find("9.TMP"), std::string::npos) << shortGeometry;
    EXPECT_NE(shortGeometry.find("38620 bytes"), std::string::npos) << shortGeometry;

    BinaryWriter w;
    createBinaryFile(w, kRunHeaderFileName);
    writeRunHeader(w, distinctHeader());
    closeBinaryFile(w);
    std::filesystem::resize_file(kRunHeaderFileName, 107);
    const std::string shortHeader = inputErrorOf(readHeaderAll);
    EXPECT_NE(shortHeader.find("3.TMP"), std::string::npos) << shortHeader;
    EXPECT_NE(shortHeader.find("108 bytes"), std::string::npos) << shortHeader;
    // archstab does not read the last four bytes: a file cut there still serves it.
    std::filesystem::resize_file(kRunHeaderFileName, 104);
    EXPECT_EQ(inputErrorOf(readHeaderFour), "");
    // One byte less cuts the last character of the second title, which ends at byte 64 + 40 = 104
    // and is needed by this reader too.
    std::filesystem::resize_file(kRunHeaderFileName, 103);
    EXPECT_NE(inputErrorOf(readHeaderFour).find("3.TMP"), std::string::npos);
}

// ---------------------------------------------------------------- from the arch

TEST(GeometryExchange, SymmetricArchHasEqualLeftAndRightColumns) {
    ScratchDir dir;
    auto run = std::make_unique<GeoRun>();
    testing::setFrame(run->frame, 58);
    testing::fillSymmetricArch(run->arch);
    ArchData& arch = run->arch;
    arch.reductionCoefficient = 0.9;
    arch.lastExtradosFlag = 1;
    arch.strength[kRight].lowerZoneStrength[3] = 150.0;
    arch.strength[kRight].lowerZoneThickness[3] = 0.25;
    // The copy has to come after the changes to the right side; otherwise entry 3 of the lower
    // zone would differ between the columns compared below.
    arch.strength[kLeft] = arch.strength[kRight];
    fillGeometryFile(run->arch, run->geometry);
    writeGeometryFile(run->geometry, kGeometryFileName);
    const std::string b = testing::readWholeFile(kGeometryFileName);
    ASSERT_EQ(b.size(), 38620u);
    // Counts as read: the left extrados count of the counts line is 0 here.
    EXPECT_EQ(int16At(b, 0), 5);
    EXPECT_EQ(int16At(b, 2), 5);
    EXPECT_EQ(int16At(b, 4), 1);
    EXPECT_EQ(int16At(b, 6), 1);
    EXPECT_EQ(int16At(b, 8), 1);
    EXPECT_EQ(int16At(b, 10), 0);
    EXPECT_EQ(int16At(b, 12), 1);
    EXPECT_EQ(int16At(b, 14), 1);
    EXPECT_EQ(int16At(b, 16), 1);
    EXPECT_EQ(realAt(b, 18), 0.9);
    EXPECT_EQ(int16At(b, 28970), 1);
    // Every right column equals its left neighbour, entry by entry.
    for (int k = 0; k < kJointEntries; ++k) {
        const std::size_t o = 26 + 80 * static_cast<std::size_t>(k);
        ASSERT_EQ(realAt(b, o), realAt(b, o + 8)) << k;
        ASSERT_EQ(realAt(b, o + 16), realAt(b, o + 32)) << k;
        ASSERT_EQ(realAt(b, o + 24), realAt(b, o + 40)) << k;
        ASSERT_EQ(realAt(b, o + 48), realAt(b, o + 64)) << k;
        ASSERT_EQ(realAt(b, o + 56), realAt(b, o + 72)) << k;
    }
    for (int g = 0; g < 2 * kPointEntries; ++g) {
        const std::size_t o = 16106 + 32 * static_cast<std::size_t>(g);
        ASSERT_EQ(realAt(b, o), realAt(b, o + 16)) << g;
        ASSERT_EQ(realAt(b, o + 8), realAt(b, o + 24)) << g;
    }
    for (int e = 0; e < 3 * kJointEntries; ++e) {
        const std::size_t o = 28972 + 16 * static_cast<std::size_t>(e);
        ASSERT_EQ(realAt(b, o), realAt(b, o + 8)) << e;
    }
    // And the values are the arch's: joint 2 at 30 degrees, its strengths.
    const HalfArch& half = arch.halfArch[kRight];
    // Joint 2 starts at byte 26 + 160 = 186; 16 further on is the x of the right middle and 56
    // further on the y of the right normal. Point group 5 is the intrados end of joint 2, and its
    // second real the ordinate.
    EXPECT_EQ(realAt(b, 26 + 80 * 2), half.jointThickness[2]);
    EXPECT_EQ(realAt(b, 26 + 80 * 2 + 16), half.jointMid[2][0]);
    EXPECT_EQ(realAt(b, 26 + 80 * 2 + 56), half.jointNormal[2][1]);
    EXPECT_EQ(realAt(b, 16106 + 32 * (2 * 2 + 1) + 8), half.jointPoints[2][3]);  // intrados ordinate
    EXPECT_EQ(realAt(b, 28972 + 16 * 3), 400.0);
    EXPECT_EQ(realAt(b, 28972 + 16 * (kJointEntries + 3)), 150.0);
    EXPECT_EQ(realAt(b, 28972 + 16 * (2 * kJointEntries + 3)), 0.25);
    EXPECT_EQ(realAt(b, 28972 + 16 * 5), 0.0);  // past the joints
}

TEST(GeometryExchange, DissymmetricArchKeepsEachSide) {
    auto run = std::make_unique<GeoRun>();
    testing::fillSymmetricArch(run->arch);
    ArchData& arch = run->arch;
    arch.archSymmetry = 2;
    arch.strengthSymmetry = 0;
    arch.intradosCountRead = {1, 2};
    arch.extradosCountRead = {1, 3};
    // The left half gets four joints between radii 4 and 5.5, thickness 1.5, against five joints
    // of thickness 1 on the right, so a mixed-up side shows in the joint counts and in the
    // thicknesses.
    testing::setCircularJoints(arch.halfArch[kLeft], 4.0, 5.5, {0.0, 0.3, 45.0, 90.0});
    arch.strength[kLeft].masonryStrength[2] = 320.0;
    auto g = std::make_unique<GeometryFile>();
    fillGeometryFile(arch, *g);
    EXPECT_EQ(g->jointCount[kRight], 5);
    EXPECT_EQ(g->jointCount[kLeft], 4);
    EXPECT_EQ(g->intradosPieceCount[kLeft], 2);
    EXPECT_EQ(g->extradosPieceCount[kLeft], 3);
    EXPECT_EQ(g->archSymmetry, 2);
    EXPECT_EQ(g->strengthSymmetry, 0);
    EXPECT_EQ(g->strengthSymmetryAgain, 0);
    EXPECT_EQ(g->jointPoints[kLeft][3], arch.halfArch[kLeft].jointPoints[3]);
    EXPECT_EQ(g->jointThickness[kLeft][3], arch.halfArch[kLeft].jointThickness[3]);
    EXPECT_NE(g->jointThickness[kLeft][3], g->jointThickness[kRight][3]);
    EXPECT_EQ(g->masonryStrength[kLeft][2], 320.0);
    EXPECT_EQ(g->masonryStrength[kRight][2], 400.0);
}

}  // namespace
}  // namespace karvo
