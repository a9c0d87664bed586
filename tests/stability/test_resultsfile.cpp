// The results record 1.TMP: size, field order, round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratchdir.h"
#include "stability/thrustline.h"

namespace karvo {
namespace {

// Every field gets a value of its own, so a misplaced field shows.
ResultsFile numberedRecord(double base) {
    ResultsFile r;
    double v = base;
    std::int16_t n = static_cast<std::int16_t>(base);
    // Both setters step a running value before storing it: base 0 gives the reals 1.25, 2.5 and so
    // on, and the integers 1, 2 and so on. Multiples of 1.25 in this range are exact in binary, so
    // the round trip can be compared for equality.
    auto real = [&v](double& x) { x = (v += 1.25); };
    auto i16 = [&n](std::int16_t& x) { x = ++n; };
    // The assignments follow the order of the record: three 2-byte integers fill bytes 0 to 5, and
    // the first real starts at byte 6.
    i16(r.directStable); i16(r.tractionFound); i16(r.compressivityCase); real(r.minCompressiveThrust);
    for (auto& x : r.directLines) real(x);
    for (auto& x : r.directWeakJoints) i16(x);
    i16(r.phaseReached); i16(r.hminStatus); i16(r.hmaxStatus);
    for (auto& x : r.optimalLineSym) real(x);
    for (auto& row : r.compressionLines) for (auto& x : row) real(x);
    for (auto& row : r.tractionLines) for (auto& x : row) real(x);
    for (auto& row : r.tractionLineFlags) for (auto& x : row) i16(x);
    // The running value given to dissymProgress here is replaced just below; the bases 0, 1000 and
    // 5000 leave 0, 6 and 2 there.
    i16(r.dissymTractionFound); i16(r.dissymProgress); i16(r.vIntervalError);
    // The reader accepts 0 to 6 completed search steps only: one per record.
    r.dissymProgress = static_cast<std::int16_t>(static_cast<int>(base) % 7);
    for (auto& row : r.tractionDomain) for (auto& x : row) real(x);
    for (auto& x : r.optimalLineDissym) real(x);
    for (auto& row : r.characteristicLines) for (auto& x : row) real(x);
    i16(r.compressionStable);
    real(r.lastJoint.N); real(r.lastJoint.T); real(r.lastJoint.M); real(r.lastJoint.rho);
    real(r.lastJoint.masonryStrength); real(r.lastJoint.lowerZoneStrength);
    real(r.lastJoint.lowerZoneThickness); real(r.lastJoint.thickness); real(r.lastJoint.rate);
    real(r.fm);
    for (auto& row : r.lineStatus) for (auto& x : row) i16(x);
    real(r.lastLineRate);
    return r;
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<unsigned char> fileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copied rather than read through a cast pointer, because the record is packed and its reals start
// at offsets such as 6 that are not multiples of 8.
double realAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    double d;
    std::memcpy(&d, bytes.data() + offset, 8);
    return d;
}

// The low byte comes first. The cast restores the sign: bytes FC FF combine to 65532, which
// becomes -4.
std::int16_t int16At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

TEST(ResultsFile, ThreeRecordsRoundTripIn9858Bytes) {
    test::ScratchDir dir("karvo_results");
    // A record holds 401 reals, which span about 500 from its base, so the reals of these three
    // records never overlap and a record read out of turn shows.
    const ResultsFile written[3] = {numberedRecord(0), numberedRecord(1000), numberedRecord(5000)};
    BinaryWriter out;
    createBinaryFile(out, "1.TMP");
    for (const auto& r : written) writeCaseResults(out, r);
    closeBinaryFile(out);
    // Three records of 3286 bytes each, with no header or padding between them.
    EXPECT_EQ(std::filesystem::file_size("1.TMP"), 9858u);

    BinaryReader in;
    openBinaryFile(in, "1.TMP");
    for (const auto& expected : written) {
        ResultsFile r;
        readCaseResults(in, r);
        EXPECT_EQ(std::memcmp(&r.tractionDomain, &expected.tractionDomain, sizeof r.tractionDomain), 0);
        EXPECT_EQ(r.characteristicLines, expected.characteristicLines);
        EXPECT_EQ(r.lineStatus, expected.lineStatus);
        EXPECT_EQ(r.lastJoint.rate, expected.lastJoint.rate);
        EXPECT_EQ(r.fm, expected.fm);
        EXPECT_EQ(r.lastLineRate, expected.lastLineRate);
        EXPECT_EQ(r.directWeakJoints, expected.directWeakJoints);
    }
    // A fourth record is not there.
    ResultsFile extra;
    EXPECT_THROW(readCaseResults(in, extra), InputError);
    closeBinaryFile(in);
}

// A count of completed dissymmetric search steps that no analysis writes
// (a stale or damaged file) is refused with the file's name, not handed on
// to the listing and results.json as lines that do not exist.
TEST(ResultsFile, SearchStepsOutsideZeroToSixAreRefused) {
    test::ScratchDir dir("karvo_results_progress");
    const struct {
        std::int16_t progress;
        bool accepted;
    } rows[] = {{0, true}, {6, true}, {7, false}, {-1, false}, {32767, false}};
    // The rows take both ends of the accepted range, the nearest value beyond each end, and the
    // largest 16-bit value.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.progress);
        ResultsFile r{};
        r.dissymProgress = row.progress;
        BinaryWriter out;
        createBinaryFile(out, "1.TMP");
        writeCaseResults(out, r);
        closeBinaryFile(out);
        BinaryReader in;
        openBinaryFile(in, "1.TMP");
        ResultsFile back;
        if (row.accepted) {
            readCaseResults(in, back);
            EXPECT_EQ(back.dissymProgress, row.progress);
        } else {
            try {
                readCaseResults(in, back);
                // A non-fatal failure, so the reader is still closed below and the remaining rows
                // still run.
                ADD_FAILURE() << "accepted";
            } catch (const InputError& e) {
                EXPECT_NE(e.message.find("1.TMP gives " + std::to_string(row.progress) +
                                         " completed steps of the dissymmetric search: expected 0 to 6"),
                          std::string::npos)
                    << e.message;
            }
        }
        closeBinaryFile(in);
    }
}

// Group boundaries at their byte offsets.
TEST(ResultsFile, GroupsLieAtTheirOffsets) {
    test::ScratchDir dir("karvo_results_offsets");
    // Everything starts at zero and only chosen fields are marked, so a field that moved would
    // leave a zero or another value at its expected offset.
    ResultsFile r{};
    r.compressivityCase = 2;
    r.minCompressiveThrust = 7.5;
    r.directWeakJoints = {3, 1000, 4, 5};
    r.phaseReached = 3;
    r.tractionLineFlags[2][2] = 9;
    r.vIntervalError = 1;
    r.tractionDomain[0][0] = 11.0;
    r.tractionDomain[99][2] = 12.0;
    r.optimalLineDissym[0] = 13.0;
    r.compressionStable = 1;
    r.lastJoint.N = 14.0;
    r.lastJoint.rate = 15.0;
    r.fm = 16.0;
    r.lineStatus[7][1] = -4;
    r.lastLineRate = 17.0;
    BinaryWriter out;
    createBinaryFile(out, "1.TMP");
    writeCaseResults(out, r);
    closeBinaryFile(out);
    const auto b = fileBytes("1.TMP");
    // Fatal on purpose: the helpers below index without a bounds check, so a short file must end
    // the test here.
    ASSERT_EQ(b.size(), 3286u);
    EXPECT_EQ(int16At(b, 4), 2);
    EXPECT_EQ(realAt(b, 6), 7.5);
    EXPECT_EQ(int16At(b, 62 + 2), 1000);
    EXPECT_EQ(int16At(b, 70), 3);
    EXPECT_EQ(int16At(b, 340), 9);
    EXPECT_EQ(int16At(b, 346), 1);
    EXPECT_EQ(realAt(b, 348), 11.0);
    // The last of 100 rows of 3 reals: 348 + 299 * 8 = 2740. The next group therefore starts at
    // 2748.
    EXPECT_EQ(realAt(b, 2740), 12.0);
    EXPECT_EQ(realAt(b, 2748), 13.0);
    EXPECT_EQ(int16At(b, 3164), 1);
    EXPECT_EQ(realAt(b, 3166), 14.0);
    // The joint values are nine reals from 3166, with the rate last: 3166 + 8 * 8 = 3230.
    EXPECT_EQ(realAt(b, 3230), 15.0);
    EXPECT_EQ(realAt(b, 3238), 16.0);
    // The status pairs start at 3246, after fm; row 7, column 1 is the sixteenth integer: 3246 +
    // 15 * 2 = 3276. The negative value also checks that the sign survives.
    EXPECT_EQ(int16At(b, 3276), -4);
    EXPECT_EQ(realAt(b, 3278), 17.0);
}

}  // namespace
}  // namespace karvo
