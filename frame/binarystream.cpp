/*
 * Moves 16-bit integers, reals, text and raw bytes between memory and the exchange files, least
 * significant byte first. The put functions gather bytes in the writer's buffer, which goes to the
 * file when the next piece does not fit, at a flush or at the close. The get functions take values
 * from the piece at hand and fall back on a slower copy that reads further pieces. For a reader,
 * dataOffset + position is the offset of the next byte, and seeking, rewinding and error messages
 * rely on it. Threads may instead write at fixed places, after which the length is set and
 * ordinary writing can go on.
 */
#include "frame/binarystream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "frame/errors.h"
#include "frame/rewrittenfile.h"

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace karvo {

namespace {

// Bytes a writer gathers, and a reader reads ahead, at a time: large enough
// that the file is read and written in few calls, small enough for every
// thread of a run to keep readers of its own.
constexpr std::size_t kBufferSize = 1 << 14;

// The count is zeroed before the failure is raised, so a later close does not try the same bytes
// again. Bytes waiting without an open handle count as a failed write.
void writeBuffer(BinaryWriter& file) {
    if (file.used == 0) return;
    const bool ok = file.handle != nullptr && std::fwrite(file.buffer.data(), 1, file.used, file.handle) == file.used;
    file.used = 0;
    if (!ok) failInput("cannot write the file " + file.name);
}

// Check mode is tested first, so a probe needs neither a handle nor a buffer.
void writeBytes(BinaryWriter& file, const unsigned char* bytes, std::size_t count) {
    if (file.checkOnly) return;
    if (file.inMemory) {
        // Doubling keeps many small appends cheap; the other bound serves an empty buffer or a
        // large piece. With 100 bytes of room, 98 used and 8 to add, the room becomes max(200,
        // 106) = 200.
        if (file.used + count > file.buffer.size()) file.buffer.resize(std::max(2 * file.buffer.size(), file.used + count));
        std::memcpy(file.buffer.data() + file.used, bytes, count);
        file.used += count;
        return;
    }
    if (file.handle == nullptr) failInput("cannot write the file " + file.name);
    // What was gathered goes out first, which keeps the bytes in order and frees the whole buffer.
    // With 16380 of 16384 bytes used, a real sends those 16380 and starts the next piece. Only a
    // single piece larger than the buffer makes it grow.
    if (file.used + count > file.buffer.size()) {
        writeBuffer(file);
        if (count > file.buffer.size()) file.buffer.resize(std::max(count, kBufferSize));
    }
    std::memcpy(file.buffer.data() + file.used, bytes, count);
    file.used += count;
}

// The next piece of the file into the buffer; false at the end of the file.
bool readAhead(BinaryReader& file) {
    if (file.handle == nullptr) return false;
    // The old piece's size must be added before it is overwritten: after a first piece of 16384
    // bytes the second starts at offset 16384. At the end of the file the size becomes 0 and the
    // offset stays right.
    file.dataOffset += static_cast<long>(file.size);
    file.buffer.resize(kBufferSize);
    file.size = std::fread(file.buffer.data(), 1, kBufferSize, file.handle);
    file.data = file.buffer.data();
    file.position = 0;
    return file.size > 0;
}

// Copies across the edges of pieces: a real with 3 bytes left at hand takes those 3, reads ahead
// and takes the other 5. A closed reader has size 0, so a request for bytes reaches the open test
// below.
void readBytes(BinaryReader& file, unsigned char* bytes, std::size_t count) {
    if (file.position + count <= file.size) {
        std::memcpy(bytes, file.data + file.position, count);
        file.position += count;
        return;
    }
    if (!file.open) failInput("the file " + file.name + " is not open");
    while (count > 0) {
        if (file.position == file.size && !readAhead(file)) {
            failInput("the file " + file.name + " is shorter than its layout (end of file reached)");
        }
        const std::size_t part = std::min(count, file.size - file.position);
        std::memcpy(bytes, file.data + file.position, part);
        file.position += part;
        bytes += part;
        count -= part;
    }
}

// The close leaves dataOffset as it was, so it is cleared here; otherwise positions in the new
// file would be counted from the old one.
void resetReader(BinaryReader& file, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    file.data = nullptr;
    file.size = 0;
    file.position = 0;
    file.dataOffset = 0;
}

}  // namespace

void createBinaryFile(BinaryWriter& file, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    file.inMemory = false;
    // Full size from the start, since writeBytes takes the buffer's size as its room and an
    // earlier memory record may have left another size.
    file.buffer.assign(kBufferSize, 0);
    file.used = 0;
    file.handle = openRewrittenFile(name, file.firstByteKept);
    if (file.handle == nullptr) failInput("cannot create the file " + name);
    // The writer gathers its own pieces: each goes to the file as it is written.
    std::setvbuf(file.handle, nullptr, _IONBF, 0);
}

// The buffer keeps its room and only the count restarts, so one writer can lay out record after
// record without allocating each time.
void createBinaryMemory(BinaryWriter& file, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    file.inMemory = true;
    file.used = 0;
}

void putBytes(BinaryWriter& file, const unsigned char* bytes, std::size_t count) { writeBytes(file, bytes, count); }

// Gathered bytes rule it out because they would go out later, at the stream's own position. A pipe
// or terminal has no places to write at, hence the regular file.
bool writesAtPlaces(const BinaryWriter& file) {
#if defined(__linux__)
    struct stat status {};
    return file.handle != nullptr && !file.inMemory && !file.checkOnly && file.used == 0 &&
           ::fstat(::fileno(file.handle), &status) == 0 && S_ISREG(status.st_mode);
#else
    (void)file;
    return false;
#endif
}

// pwrite takes the offset as an argument and leaves the shared file position alone, so the threads
// need no lock.
bool putBytesAt(const BinaryWriter& file, long offset, const unsigned char* bytes, std::size_t count) {
#if defined(__linux__)
    if (file.handle == nullptr || offset < 0) return false;
    const int descriptor = ::fileno(file.handle);
    // A call may write only a part: if 60 of 100 bytes go out at offset 200, the other 40 follow
    // at 260. An interrupted call is repeated, and a call that writes nothing counts as a failure,
    // so the loop cannot spin.
    while (count > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<long>(written);
    }
    return true;
#else
    (void)file;
    (void)offset;
    (void)bytes;
    (void)count;
    return false;
#endif
}

// Call it once the threads have finished their writes, as bytes written later beyond the length
// would make the file longer again.
bool endBinaryFileAt(BinaryWriter& file, long length) {
#if defined(__linux__)
    if (file.handle == nullptr || length < 0 || file.used != 0) return false;
    // The byte kept at the creation is covered by the bytes written, or
    // cut with the rest.
    file.firstByteKept = false;
    // The seek comes last, so that the stream's next write lands right after the kept bytes.
    return std::fflush(file.handle) == 0 && ::ftruncate(::fileno(file.handle), static_cast<off_t>(length)) == 0 &&
           std::fseek(file.handle, length, SEEK_SET) == 0;
#else
    (void)file;
    (void)length;
    return false;
#endif
}

void openBinaryFile(BinaryReader& file, const std::string& name) {
    resetReader(file, name);
    file.handle = std::fopen(name.c_str(), "rb");
    if (file.handle == nullptr) failInput("cannot open the file " + name + " (it must have been written by the previous program)");
    file.open = true;
}

// The whole data is one piece at offset 0, and the null handle makes readAhead report the end as
// soon as it is used up.
void openBinaryMemory(BinaryReader& file, const void* data, std::size_t size, const std::string& name) {
    resetReader(file, name);
    file.data = static_cast<const unsigned char*>(data);
    file.size = size;
    file.open = true;
}

void flushBinaryFile(BinaryWriter& file) { writeBuffer(file); }

// Writes the last bytes itself, since writeBuffer would raise an input error and leave the handle
// open. A step that fails does not stop the later ones, so the file is closed in any case. A
// memory writer loses its bytes here.
bool closeBinaryFile(BinaryWriter& file) {
    bool ok = true;
    if (file.handle != nullptr) {
        if (file.used > 0 && std::fwrite(file.buffer.data(), 1, file.used, file.handle) != file.used) ok = false;
        if (!cutKeptByte(file.handle, file.firstByteKept)) ok = false;
        if (std::fclose(file.handle) != 0) ok = false;
    }
    file.used = 0;
    file.handle = nullptr;
    file.firstByteKept = false;
    return ok;
}

void closeBinaryFile(BinaryReader& file) {
    if (file.handle != nullptr) std::fclose(file.handle);
    file.handle = nullptr;
    file.open = false;
    file.data = nullptr;
    file.size = 0;
    file.position = 0;
}

// The value is made unsigned before it is split: -2 becomes 0xFFFE and goes out as FE FF.
void putInt16(BinaryWriter& file, std::int16_t value) {
    auto u = static_cast<std::uint16_t>(value);
    unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    writeBytes(file, b, 2);
}

// Counts in every mode, and only the first bad value sets firstNonFinite: for 1.0, NaN, infinity
// it is 2.
void putReal(BinaryWriter& file, double value) {
    ++file.realCount;
    if (file.firstNonFinite == 0 && !std::isfinite(value)) file.firstNonFinite = file.realCount;
    std::uint64_t u;
    std::memcpy(&u, &value, 8);
    unsigned char b[8];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(b, &u, 8);
    } else {
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
    }
    writeBytes(file, b, 8);
}

// With width 4, "AB" is written as "AB" and two blanks, and "ABCDE" as "ABCD".
void putText(BinaryWriter& file, std::string_view text, std::size_t width) {
    std::string padded(width, ' ');
    for (std::size_t i = 0; i < width && i < text.size(); ++i) padded[i] = text[i];
    writeBytes(file, reinterpret_cast<const unsigned char*>(padded.data()), width);
}

namespace {

// Two bytes, least significant first, as a two's complement int16.
std::int16_t int16FromBytes(const unsigned char* b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

}  // namespace

// Takes the two bytes straight from the piece at hand; readBytes is needed only when they cross
// its end.
std::int16_t getInt16(BinaryReader& file) {
    unsigned char b[2];
    if (file.position + 2 <= file.size) {
        b[0] = file.data[file.position];
        b[1] = file.data[file.position + 1];
        file.position += 2;
    } else {
        readBytes(file, b, 2);
    }
    return int16FromBytes(b);
}

namespace {

// The eight bytes of a real, least significant first, as the bits of a double.
double realFromBytes(const unsigned char* b) {
    std::uint64_t u;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&u, b, 8);
    } else {
        u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    }
    double value;
    std::memcpy(&value, &u, 8);
    return value;
}

constexpr std::uint64_t kExponentBits = 0x7FF0000000000000u;

// The reader must already stand just after the bad value: at position 24 the message names byte
// 16.
[[noreturn]] void failNonFinite(const BinaryReader& file) {
    const long at = binaryFilePosition(file) - 8;
    failInput("the file " + file.name + " holds a value that is not a finite number at byte " +
              std::to_string(at) + " (a damaged file, or one not written by this suite)");
}

}  // namespace

double getReal(BinaryReader& file) {
    double value;
    if (file.position + 8 <= file.size) {
        value = realFromBytes(file.data + file.position);
        file.position += 8;
    } else {
        unsigned char b[8];
        readBytes(file, b, 8);
        value = realFromBytes(b);
    }
    if (!std::isfinite(value)) failNonFinite(file);
    return value;
}

// A run not wholly at hand is read one by one, which also crosses pieces. A count of zero or less
// reads nothing.
void getReals(BinaryReader& file, double* out, int count) {
    const std::size_t bytes = 8 * static_cast<std::size_t>(count);
    if (!(count > 0 && file.position + bytes <= file.size)) {
        for (int i = 0; i < count; ++i) out[i] = getReal(file);
        return;
    }
    // The run lies in the bytes at hand.  A real is not finite when the 11
    // bits of its exponent are all ones.
    const unsigned char* from = file.data + file.position;
    for (int i = 0; i < count; ++i) {
        const double value = realFromBytes(from + 8 * i);
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        if ((bits & kExponentBits) == kExponentBits) {
            // Puts the reader just after value i, as failNonFinite expects, so the message names
            // the same byte as getReal would.
            file.position += 8 * static_cast<std::size_t>(i + 1);
            failNonFinite(file);
        }
        out[i] = value;
    }
    file.position += bytes;
}

bool peekInt16(BinaryReader& file, long offset, std::int16_t& value) {
    if (!file.open || offset < 0) return false;
    unsigned char b[2];
    if (file.handle == nullptr) {
        if (static_cast<std::size_t>(offset) + 2 > file.size) return false;
        b[0] = file.data[offset];
        b[1] = file.data[offset + 1];
    } else {
#if defined(__linux__)
        // pread does not move the stream, so the next readAhead still continues where the last one
        // stopped.
        if (::pread(::fileno(file.handle), b, 2, offset) != 2) return false;
#else
        const long here = std::ftell(file.handle);
        const bool read = here >= 0 && std::fseek(file.handle, offset, SEEK_SET) == 0 && std::fread(b, 1, 2, file.handle) == 2;
        // The seek back is tried before the result of the read is looked at, so a failed read also
        // leaves the stream in its place.
        if (here < 0 || std::fseek(file.handle, here, SEEK_SET) != 0 || !read) return false;
#endif
    }
    value = int16FromBytes(b);
    return true;
}

void getText(BinaryReader& file, char* out, std::size_t width) {
    readBytes(file, reinterpret_cast<unsigned char*>(out), width);
}

long binaryFileSize(BinaryReader& file) {
    if (!file.open) return -1;
    if (file.handle == nullptr) return static_cast<long>(file.size);
    // The stream stands after the piece read ahead; it is put back there.
    const long here = std::ftell(file.handle);
    if (here < 0 || std::fseek(file.handle, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file.handle);
    std::fseek(file.handle, here, SEEK_SET);
    return size;
}

long binaryFilePosition(const BinaryReader& file) { return file.dataOffset + static_cast<long>(file.position); }

// Inside the piece at hand, its end included, only the position moves: in a piece starting at
// 16384, offset 20000 gives position 3616. Otherwise the stream is moved and the piece dropped;
// its size must become 0, or readAhead would add it to the new offset.
void seekBinaryFile(BinaryReader& file, long offset) {
    if (file.open && offset >= file.dataOffset && offset <= file.dataOffset + static_cast<long>(file.size)) {
        file.position = static_cast<std::size_t>(offset - file.dataOffset);
        return;
    }
    if (file.handle == nullptr || offset < 0 || std::fseek(file.handle, offset, SEEK_SET) != 0) {
        failInput("the file " + file.name + " cannot be read from byte " + std::to_string(offset));
    }
    file.dataOffset = offset;
    file.size = 0;
    file.position = 0;
}

void rewindBinaryFile(BinaryReader& file) {
    if (!file.open) failInput("the file " + file.name + " cannot be read again from its start");
    if (file.handle == nullptr) {
        file.position = 0;
        return;
    }
    if (std::fseek(file.handle, 0, SEEK_SET) != 0) {
        failInput("the file " + file.name + " cannot be read again from its start");
    }
    file.dataOffset = 0;
    file.size = 0;
    file.position = 0;
}

// The piece at hand may end exactly where reading stopped, as in a file of 16384 bytes, so one
// more byte is asked of the stream to see whether the file goes on.
void expectEndOfFile(BinaryReader& file, const std::string& expected) {
    if (!file.open) return;
    if (file.position < file.size || (file.handle != nullptr && std::fgetc(file.handle) != EOF)) {
        const long size = binaryFileSize(file);
        failInput("the file " + file.name + " is longer than expected (" + std::to_string(size) +
                  " bytes; " + expected + "): it was not written by this run");
    }
}

}  // namespace karvo
