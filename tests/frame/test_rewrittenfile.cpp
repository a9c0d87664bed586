#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/layout.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::ScratchDir;

namespace {

// The bytes to write: count of them, none alike for long stretches.
std::string content(std::size_t count) {
    std::string bytes;
    for (std::size_t k = 0; k < count; ++k) bytes.push_back(static_cast<char>('a' + k % 23));
    return bytes;
}

// Writes `bytes` through one of the two writers of the programs, in two
// pieces with a flush between (the first piece may be empty).
void writeBinary(const std::string& bytes) {
    BinaryWriter w;
    createBinaryFile(w, "left.bin");
    const std::size_t first = bytes.size() / 3;
    putBytes(w, reinterpret_cast<const unsigned char*>(bytes.data()), first);
    flushBinaryFile(w);
    putBytes(w, reinterpret_cast<const unsigned char*>(bytes.data()) + first, bytes.size() - first);
    ASSERT_TRUE(closeBinaryFile(w));
}

void writeText(const std::string& bytes) {
    TextFile f;
    ASSERT_TRUE(openTextFile(f, "left.bin"));
    const std::size_t first = bytes.size() / 3;
    writeTextBytes(f, std::string_view(bytes).substr(0, first));
    writeTextBytes(f, std::string_view(bytes).substr(first));
    ASSERT_TRUE(closeTextFile(f));
}

// A file left by an earlier run, of any length, is replaced by exactly the
// bytes written: no stale byte before the first write covers it, none after
// a shorter content, and an empty file when nothing is written (the close
// after an error stop that came before the first record).
TEST(RewrittenFile, AFileLeftBeforeHoldsExactlyTheNewBytesOnceClosed) {
    ScratchDir dir;
    const std::vector<std::size_t> before = {0, 1, 2, 40000};  // 0: no file
    const std::vector<std::size_t> after = {0, 1, 2, 30000, 40000, 90000};
    for (const bool text : {false, true}) {
        for (const std::size_t old : before) {
            for (const std::size_t count : after) {
                if (old > 0) dir.write("left.bin", std::string(old, '\x7f'));
                else std::filesystem::remove("left.bin");
                const std::string expected = content(count);
                if (text) writeText(expected);
                else writeBinary(expected);
                EXPECT_EQ(dir.read("left.bin"), expected)
                    << (text ? "text" : "binary") << " file, " << old << " bytes before, " << count << " written";
            }
        }
    }
}

// Files that are not regular are written as they are, and a file that
// cannot be opened is refused as before.
TEST(RewrittenFile, DevicesAreWrittenUncutAndAnUnwritablePlaceIsRefused) {
    ScratchDir dir;
    if (std::filesystem::exists("/dev/null")) {
        BinaryWriter null;
        createBinaryFile(null, "/dev/null");
        putReal(null, 1.0);
        EXPECT_TRUE(closeBinaryFile(null));
        TextFile text;
        ASSERT_TRUE(openTextFile(text, "/dev/null"));
        EXPECT_TRUE(closeTextFile(text));
    }
    std::filesystem::create_directory("folder");
    BinaryWriter w;
    EXPECT_THROW(createBinaryFile(w, "folder"), InputError);
    TextFile t;
    EXPECT_FALSE(openTextFile(t, "folder"));
    EXPECT_FALSE(openTextFile(t, "no/such/place.txt"));
}

}  // namespace
