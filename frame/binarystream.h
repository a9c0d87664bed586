// Little-endian transfers of the binary exchange files: 16-bit two's
// complement integers, 64-bit IEEE reals and fixed-width blank-padded text,
// with no record marks.  A short read ends the run with an input error that
// names the file.
//
// Both ends go through a buffer of their own: a writer gathers its bytes and
// writes them in large pieces (a write that fails ends the run with an input
// error naming the file; the last piece goes at the close), a reader reads
// the file ahead in large pieces and takes its values from memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace karvo {

struct BinaryWriter {
    std::FILE* handle = nullptr;
    std::string name;
    // Check mode: nothing is written; the reals are counted and the first one
    // that is not a finite number is remembered (1-based, 0 = none), so that a
    // record can be checked with its own writer before it goes to the file.
    bool checkOnly = false;
    // Memory mode: the bytes stay in `buffer` (its first `used` bytes),
    // which grows as needed; nothing goes to a file.
    bool inMemory = false;
    long realCount = 0;
    long firstNonFinite = 0;
    std::vector<unsigned char> buffer;  // room for the bytes not yet written to the file
    std::size_t used = 0;               // how many of them there are
    bool firstByteKept = false;  // see openRewrittenFile
};

struct BinaryReader {
    std::FILE* handle = nullptr;
    std::string name;
    bool open = false;
    // The bytes at hand: a piece of the file read ahead (in `buffer`), or the
    // whole data of a reader in memory.  data[0] is byte `dataOffset` of the file.
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    long dataOffset = 0;
    std::vector<unsigned char> buffer;
};

// Creates (or empties) the file for writing; once the writer is closed the
// file holds exactly the bytes written.  Fails with an input error when it cannot.
void createBinaryFile(BinaryWriter& file, const std::string& name);
// A writer that keeps its bytes in memory (`name` for its messages): a
// record laid out on one thread, to be appended to the file by another.
void createBinaryMemory(BinaryWriter& file, const std::string& name);
// Appends `count` bytes as they are (a record laid out in memory).
void putBytes(BinaryWriter& file, const unsigned char* bytes, std::size_t count);
// Records of one length written by several threads at once, each at its
// own place in the file: whether putBytesAt can write to this writer's file
// (on Linux, a regular file with nothing gathered in the writer yet).
bool writesAtPlaces(const BinaryWriter& file);
// Writes `count` bytes at byte `offset` of the writer's file, without moving
// the writer or using its buffer; may be called from several threads at
// once for places that do not overlap.  False when they could not all be
// written.
bool putBytesAt(const BinaryWriter& file, long offset, const unsigned char* bytes, std::size_t count);
// After bytes written at their places: the file cut to exactly `length`
// bytes (what was written beyond is dropped) and the writer placed at its
// end, where the next bytes written go.  False when it cannot.
bool endBinaryFileAt(BinaryWriter& file, long length);
// Opens an existing file for reading; a missing file is an input error naming it.
void openBinaryFile(BinaryReader& file, const std::string& name);
// Reads `size` bytes held in memory as if they were the file `name` (for the
// fuzz targets and the tests: the same readers, no disk).  The bytes must
// outlive the reader.
void openBinaryMemory(BinaryReader& file, const void* data, std::size_t size, const std::string& name);
// Writes the bytes gathered so far to the file; a write that fails is an
// input error naming the file.
void flushBinaryFile(BinaryWriter& file);
// Closes a written file after its last bytes; false when they could not all
// be written or the close failed (data not all on disk).
bool closeBinaryFile(BinaryWriter& file);
void closeBinaryFile(BinaryReader& file);

void putInt16(BinaryWriter& file, std::int16_t value);
void putReal(BinaryWriter& file, double value);
// Writes exactly `width` bytes: the text cut or padded with blanks.
void putText(BinaryWriter& file, std::string_view text, std::size_t width);

std::int16_t getInt16(BinaryReader& file);
// A value that is not a finite number can only come from a damaged or foreign
// file (the writers refuse them): it ends the run with an input error.
double getReal(BinaryReader& file);
// The next `count` reals into `out`, as that many getReal would read them.
void getReals(BinaryReader& file, double* out, int count);
// The int16 at byte `offset` of the file, read on its own (two bytes, not a
// piece of the file) without moving the reader: a look at a few values
// spread over a long file.  False, and no input error, when the file has no
// two bytes there.
bool peekInt16(BinaryReader& file, long offset, std::int16_t& value);
// Reads exactly `width` bytes into `out` (which must hold `width` characters).
void getText(BinaryReader& file, char* out, std::size_t width);

// Number of the first real that `write` (a writer of one record) would put
// that is not a finite number, 1-based; 0 when every real is finite.
template <typename Write>
long firstNonFiniteReal(Write&& write) {
    BinaryWriter probe;
    probe.checkOnly = true;
    write(probe);
    return probe.firstNonFinite;
}

// Size of an open file in bytes (-1 when it cannot be told).
long binaryFileSize(BinaryReader& file);
// Offset of the next byte to be read.
long binaryFilePosition(const BinaryReader& file);
// Back to the first byte of an open file.
void rewindBinaryFile(BinaryReader& file);
// To byte `offset` of an open file (an offset that binaryFilePosition gave).
void seekBinaryFile(BinaryReader& file, long offset);
// Fails with an input error when bytes are left after what was read:
// `expected` says what the file should have held.
void expectEndOfFile(BinaryReader& file, const std::string& expected);

}  // namespace karvo
