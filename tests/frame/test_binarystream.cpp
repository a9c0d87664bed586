#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::ScratchDir;

namespace {

// The n-th value of the test file: a real, with every 7th an integer, so
// that the values stand at odd offsets and straddle the pieces the reader
// reads ahead.
double realAt(int n) { return 1.0 / (n + 3) - n * 1e-3; }

// Writes an int16 first (every real is then at an odd offset), then reals
// and int16s mixed: about 300 KB, several pieces of the buffers.
std::vector<long> writeMixedFile(const std::string& name, int count) {
    std::vector<long> offsets;
    BinaryWriter w;
    createBinaryFile(w, name);
    putInt16(w, -2);
    long offset = 2;
    for (int n = 0; n < count; ++n) {
        offsets.push_back(offset);
        if (n % 7 == 0) {
            putInt16(w, static_cast<std::int16_t>(n % 30000 - 15000));
            offset += 2;
        } else {
            putReal(w, realAt(n));
            offset += 8;
        }
    }
    putText(w, "END", 5);
    EXPECT_TRUE(closeBinaryFile(w));
    return offsets;
}

void expectValue(BinaryReader& r, int n) {
    if (n % 7 == 0) {
        ASSERT_EQ(getInt16(r), static_cast<std::int16_t>(n % 30000 - 15000)) << "value " << n;
    } else {
        ASSERT_EQ(getReal(r), realAt(n)) << "value " << n;
    }
}

TEST(BinaryStream, ValuesAcrossTheReadAheadPiecesComeBackBitForBit) {
    ScratchDir dir;
    const int count = 40000;
    const std::vector<long> offsets = writeMixedFile("mixed.bin", count);
    BinaryReader r;
    openBinaryFile(r, "mixed.bin");
    EXPECT_EQ(getInt16(r), -2);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(binaryFilePosition(r), offsets[static_cast<std::size_t>(n)]);
        expectValue(r, n);
    }
    char end[5];
    getText(r, end, 5);
    EXPECT_EQ(std::string(end, 5), "END  ");
    EXPECT_EQ(binaryFileSize(r), offsets.back() + 8 + 5);
    EXPECT_NO_THROW(expectEndOfFile(r, "nothing more"));
    EXPECT_THROW(getInt16(r), InputError);

    // Back to any value that a position gave, before or after the piece at hand.
    for (int n : {count - 1, 5, 12345, 12346, 0, 39000, 8191, 8192}) {
        seekBinaryFile(r, offsets[static_cast<std::size_t>(n)]);
        expectValue(r, n);
        if (n + 1 < count) expectValue(r, n + 1);
    }
    rewindBinaryFile(r);
    EXPECT_EQ(getInt16(r), -2);
    closeBinaryFile(r);
}

TEST(BinaryStream, ShortLongAndDamagedFilesAreInputErrorsNamingTheFile) {
    ScratchDir dir;
    writeMixedFile("mixed.bin", 100);
    BinaryReader r;
    openBinaryFile(r, "mixed.bin");
    try {
        seekBinaryFile(r, binaryFileSize(r) - 3);
        getReal(r);
        FAIL() << "a real read past the end";
    } catch (const InputError& e) {
        EXPECT_NE(e.message.find("mixed.bin is shorter than its layout"), std::string::npos) << e.message;
    }
    rewindBinaryFile(r);
    getInt16(r);
    try {
        expectEndOfFile(r, "two bytes");
        FAIL() << "bytes left";
    } catch (const InputError& e) {
        EXPECT_NE(e.message.find("mixed.bin is longer than expected"), std::string::npos) << e.message;
    }
    closeBinaryFile(r);

    // A non-finite real is named with its byte offset, in a file and in memory.
    unsigned char bytes[2 + 8 + 8];
    std::memset(bytes, 0, sizeof bytes);
    const std::uint64_t nan = 0x7FF8000000000000ULL;
    for (int i = 0; i < 8; ++i) bytes[10 + i] = static_cast<unsigned char>(nan >> (8 * i));
    BinaryReader m;
    openBinaryMemory(m, bytes, sizeof bytes, "memory.bin");
    getInt16(m);
    EXPECT_EQ(getReal(m), 0.0);
    try {
        getReal(m);
        FAIL() << "a NaN read";
    } catch (const InputError& e) {
        EXPECT_NE(e.message.find("memory.bin holds a value that is not a finite number at byte 10"), std::string::npos)
            << e.message;
    }
    closeBinaryFile(m);
    EXPECT_THROW(getInt16(m), InputError) << "a closed reader";
}

// Runs of reals read at once come back as getReal gives them, whether the
// run lies in the piece at hand or straddles the next; a value that is not
// finite (a NaN, each infinity, the largest exponent with any fraction) is
// named at the byte getReal names, and the values before it are read.
TEST(BinaryStream, RunsOfRealsReadAtOnceAreReadAsOneByOne) {
    ScratchDir dir;
    const int count = 9000;  // about 72 KB: several read-ahead pieces
    {
        BinaryWriter w;
        createBinaryFile(w, "reals.bin");
        putInt16(w, 3);  // every real at an odd offset
        for (int n = 0; n < count; ++n) putReal(w, realAt(n));
        ASSERT_TRUE(closeBinaryFile(w));
    }
    BinaryReader r;
    openBinaryFile(r, "reals.bin");
    getInt16(r);
    for (int n = 0; n < count;) {
        const int run = std::min(1 + n % 11, count - n);
        double values[11];
        getReals(r, values, run);
        for (int k = 0; k < run; ++k) ASSERT_EQ(values[k], realAt(n + k)) << "value " << n + k;
        n += run;
    }
    EXPECT_NO_THROW(expectEndOfFile(r, "nothing more"));
    closeBinaryFile(r);

    for (const std::uint64_t bad : {0x7FF8000000000000ULL, 0x7FF0000000000000ULL, 0xFFF0000000000000ULL,
                                    0x7FF0000000000001ULL}) {
        unsigned char bytes[2 + 6 * 8];
        std::memset(bytes, 0, sizeof bytes);
        const double one = 1.0;
        std::memcpy(bytes + 2, &one, 8);
        for (int i = 0; i < 8; ++i) bytes[2 + 3 * 8 + i] = static_cast<unsigned char>(bad >> (8 * i));
        BinaryReader m;
        openBinaryMemory(m, bytes, sizeof bytes, "memory.bin");
        getInt16(m);
        double values[6] = {};
        try {
            getReals(m, values, 6);
            FAIL() << "a value that is not finite read";
        } catch (const InputError& e) {
            EXPECT_NE(e.message.find("memory.bin holds a value that is not a finite number at byte 26"),
                      std::string::npos)
                << e.message;
        }
        EXPECT_EQ(values[0], 1.0);
    }
}

// A look at an int16 anywhere in the file leaves the reader where it stood,
// in a file and in memory; past the end, at a negative offset or on a closed
// reader there is nothing to see, and no error.
TEST(BinaryStream, AnInt16PeekedAtAnyOffsetLeavesTheReaderWhereItStood) {
    ScratchDir dir;
    const std::vector<long> offsets = writeMixedFile("mixed.bin", 40000);
    const std::string bytes = dir.read("mixed.bin");
    for (const bool inMemory : {false, true}) {
        BinaryReader r;
        if (inMemory) openBinaryMemory(r, bytes.data(), bytes.size(), "mixed.bin");
        else openBinaryFile(r, "mixed.bin");
        EXPECT_EQ(getInt16(r), -2);
        for (const int n : {0, 7, 14, 3003, 39998}) {  // the int16 values of the file (every 7th)
            const int v = n - n % 7;
            std::int16_t peeked = 0;
            ASSERT_TRUE(peekInt16(r, offsets[static_cast<std::size_t>(v)], peeked)) << v;
            EXPECT_EQ(peeked, static_cast<std::int16_t>(v % 30000 - 15000)) << v;
        }
        expectValue(r, 0);  // the reader is still at the first value after the int16
        expectValue(r, 1);
        std::int16_t peeked = 0;
        EXPECT_TRUE(peekInt16(r, static_cast<long>(bytes.size()) - 2, peeked));
        EXPECT_FALSE(peekInt16(r, static_cast<long>(bytes.size()) - 1, peeked));
        EXPECT_FALSE(peekInt16(r, -1, peeked));
        expectValue(r, 2);
        closeBinaryFile(r);
        EXPECT_FALSE(peekInt16(r, 0, peeked));
    }
}

TEST(BinaryStream, AWriterKeepsItsBytesUntilItIsFlushedOrClosed) {
    ScratchDir dir;
    BinaryWriter w;
    createBinaryFile(w, "w.bin");
    putReal(w, 2.5);
    putInt16(w, 7);
    EXPECT_EQ(dir.read("w.bin").size(), 0u);
    flushBinaryFile(w);
    EXPECT_EQ(dir.read("w.bin").size(), 10u);
    putText(w, "ABCDEFG", 3);
    EXPECT_TRUE(closeBinaryFile(w));
    const std::string bytes = dir.read("w.bin");
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(bytes.substr(10), "ABC");
    EXPECT_EQ(bytes[8], 7);
    if (std::filesystem::exists("/dev/full")) {
        BinaryWriter full;
        createBinaryFile(full, "/dev/full");
        putReal(full, 1.0);
        try {
            flushBinaryFile(full);
            FAIL() << "a write to a full disk";
        } catch (const InputError& e) {
            EXPECT_NE(e.message.find("cannot write the file /dev/full"), std::string::npos) << e.message;
        }
        closeBinaryFile(full);
    }
}

// Records laid out in memory, appended whole (some larger than the file
// writer's buffer, some straddling its end) between values written directly:
// the file holds the bytes one writer would have written.
TEST(BinaryStream, RecordsLaidOutInMemoryAppendToAFileAsIfWrittenThere) {
    ScratchDir dir;
    auto record = [](BinaryWriter& w, int n) {
        putInt16(w, static_cast<std::int16_t>(n));
        for (int k = 0; k < n * 37; ++k) putReal(w, realAt(k + n));
        putText(w, "R", 3);
    };
    BinaryWriter direct;
    BinaryWriter pieced;
    createBinaryFile(direct, "direct.bin");
    createBinaryFile(pieced, "pieced.bin");
    BinaryWriter memory;
    for (const int n : {1, 60, 3, 200, 0, 45, 120}) {
        putInt16(direct, -1);
        putInt16(pieced, -1);
        record(direct, n);
        createBinaryMemory(memory, "memory record");  // empties it: records do not pile up
        record(memory, n);
        EXPECT_EQ(memory.used, static_cast<std::size_t>(2 + n * 37 * 8 + 3));
        putBytes(pieced, memory.buffer.data(), memory.used);
    }
    EXPECT_TRUE(closeBinaryFile(direct));
    EXPECT_TRUE(closeBinaryFile(pieced));
    const std::string expected = dir.read("direct.bin");
    EXPECT_GT(expected.size(), 100000u);
    EXPECT_EQ(dir.read("pieced.bin"), expected);
    EXPECT_FALSE(dir.exists("memory record")) << "a memory writer writes no file";
}

// Records of one length written at their places by several threads, in no
// order, some beyond the end that is kept: once the file is cut there it
// holds what one writer writing the kept records in turn leaves, whatever
// the file held before, and the bytes written next go after them.
TEST(BinaryStream, RecordsWrittenAtTheirPlacesByThreadsLeaveTheFileOfOneWriter) {
    constexpr int kRecords = 30;
    constexpr std::size_t kLength = 1003;  // not a divisor of a page
    auto record = [](BinaryWriter& w, int n) {
        putInt16(w, static_cast<std::int16_t>(n));
        for (int k = 0; k < 125; ++k) putReal(w, realAt(k + n));
        putText(w, "R", 1);
    };
    std::vector<BinaryWriter> laidOut(kRecords);
    for (int n = 0; n < kRecords; ++n) {
        createBinaryMemory(laidOut[static_cast<std::size_t>(n)], "record");
        record(laidOut[static_cast<std::size_t>(n)], n);
        ASSERT_EQ(laidOut[static_cast<std::size_t>(n)].used, kLength);
    }
    for (const std::size_t before : {std::size_t(0), std::size_t(40000)}) {
        for (const int kept : {kRecords, 17, 0}) {
            SCOPED_TRACE(std::to_string(before) + " bytes before, " + std::to_string(kept) + " records kept");
            ScratchDir dir;
            dir.write("in-turn.bin", std::string(before, 'x'));
            dir.write("at-places.bin", std::string(before, 'x'));
            BinaryWriter inTurn;
            createBinaryFile(inTurn, "in-turn.bin");
            for (int n = 0; n < kept; ++n) record(inTurn, n);
            putInt16(inTurn, 7);
            EXPECT_TRUE(closeBinaryFile(inTurn));

            BinaryWriter atPlaces;
            createBinaryFile(atPlaces, "at-places.bin");
            ASSERT_TRUE(writesAtPlaces(atPlaces));
            std::vector<std::thread> threads;
            std::vector<char> written(kRecords, 0);
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&, t] {
                    for (int n = kRecords - 1 - t; n >= 0; n -= 4) {
                        const BinaryWriter& r = laidOut[static_cast<std::size_t>(n)];
                        written[static_cast<std::size_t>(n)] =
                            putBytesAt(atPlaces, static_cast<long>(n * kLength), r.buffer.data(), r.used) ? 1 : 0;
                    }
                });
            }
            for (std::thread& t : threads) t.join();
            EXPECT_EQ(std::count(written.begin(), written.end(), 1), kRecords);
            EXPECT_TRUE(endBinaryFileAt(atPlaces, static_cast<long>(kept * kLength)));
            putInt16(atPlaces, 7);
            EXPECT_TRUE(closeBinaryFile(atPlaces));
            EXPECT_EQ(dir.read("at-places.bin"), dir.read("in-turn.bin"));
            EXPECT_EQ(dir.read("at-places.bin").size(), kept * kLength + 2);
        }
    }
}

// Writes at places go to a regular file through a writer with nothing
// gathered: not to memory, nor to a device, nor past bytes not yet flushed.
TEST(BinaryStream, OnlyARegularFileWithNothingGatheredIsWrittenAtPlaces) {
    ScratchDir dir;
    BinaryWriter memory;
    createBinaryMemory(memory, "record");
    EXPECT_FALSE(writesAtPlaces(memory));
    BinaryWriter device;
    createBinaryFile(device, "/dev/null");
    EXPECT_FALSE(writesAtPlaces(device));
    closeBinaryFile(device);
    BinaryWriter file;
    createBinaryFile(file, "file.bin");
    EXPECT_TRUE(writesAtPlaces(file));
    putInt16(file, 1);
    EXPECT_FALSE(writesAtPlaces(file));
    flushBinaryFile(file);
    EXPECT_TRUE(writesAtPlaces(file));
    EXPECT_TRUE(closeBinaryFile(file));
    EXPECT_FALSE(writesAtPlaces(file)) << "closed";
    const unsigned char byte = 1;
    EXPECT_FALSE(putBytesAt(file, 0, &byte, 1)) << "closed";
}

}  // namespace
