#include "frame/binarystream.h"

#include <cmath>
#include <cstring>

#include "frame/errors.h"

namespace karvo {

namespace {

void writeBytes(BinaryWriter& file, const unsigned char* bytes, std::size_t count) {
    if (file.checkOnly) return;
    if (file.handle == nullptr || std::fwrite(bytes, 1, count, file.handle) != count) {
        failInput("cannot write the file " + file.name);
    }
}

void readBytes(BinaryReader& file, unsigned char* bytes, std::size_t count) {
    if (file.handle == nullptr) failInput("the file " + file.name + " is not open");
    if (std::fread(bytes, 1, count, file.handle) != count) {
        failInput("the file " + file.name + " is shorter than its layout (end of file reached)");
    }
}

}  // namespace

void createBinaryFile(BinaryWriter& file, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    file.handle = std::fopen(name.c_str(), "wb");
    if (file.handle == nullptr) failInput("cannot create the file " + name);
}

void openBinaryFile(BinaryReader& file, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    file.handle = std::fopen(name.c_str(), "rb");
    if (file.handle == nullptr) failInput("cannot open the file " + name + " (it must have been written by the previous program)");
}

void openBinaryMemory(BinaryReader& file, const void* data, std::size_t size, const std::string& name) {
    closeBinaryFile(file);
    file.name = name;
    // fmemopen only reads through the pointer in mode "rb".
    file.handle = fmemopen(const_cast<void*>(data), size, "rb");
    if (file.handle == nullptr) failInput("cannot read the bytes of " + name + " from memory");
}

bool closeBinaryFile(BinaryWriter& file) {
    bool ok = true;
    if (file.handle != nullptr && std::fclose(file.handle) != 0) ok = false;
    file.handle = nullptr;
    return ok;
}

void closeBinaryFile(BinaryReader& file) {
    if (file.handle != nullptr) std::fclose(file.handle);
    file.handle = nullptr;
}

void putInt16(BinaryWriter& file, std::int16_t value) {
    auto u = static_cast<std::uint16_t>(value);
    unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    writeBytes(file, b, 2);
}

void putReal(BinaryWriter& file, double value) {
    ++file.realCount;
    if (file.firstNonFinite == 0 && !std::isfinite(value)) file.firstNonFinite = file.realCount;
    std::uint64_t u;
    std::memcpy(&u, &value, 8);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
    writeBytes(file, b, 8);
}

void putText(BinaryWriter& file, std::string_view text, std::size_t width) {
    std::string padded(width, ' ');
    for (std::size_t i = 0; i < width && i < text.size(); ++i) padded[i] = text[i];
    writeBytes(file, reinterpret_cast<const unsigned char*>(padded.data()), width);
}

std::int16_t getInt16(BinaryReader& file) {
    unsigned char b[2];
    readBytes(file, b, 2);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

double getReal(BinaryReader& file) {
    unsigned char b[8];
    readBytes(file, b, 8);
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double value;
    std::memcpy(&value, &u, 8);
    if (!std::isfinite(value)) {
        const long at = std::ftell(file.handle) - 8;
        failInput("the file " + file.name + " holds a value that is not a finite number at byte " +
                  std::to_string(at) + " (a damaged file, or one not written by this suite)");
    }
    return value;
}

void getText(BinaryReader& file, char* out, std::size_t width) {
    readBytes(file, reinterpret_cast<unsigned char*>(out), width);
}

long binaryFileSize(BinaryReader& file) {
    if (file.handle == nullptr) return -1;
    const long here = std::ftell(file.handle);
    if (here < 0 || std::fseek(file.handle, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file.handle);
    std::fseek(file.handle, here, SEEK_SET);
    return size;
}

void rewindBinaryFile(BinaryReader& file) {
    if (file.handle == nullptr || std::fseek(file.handle, 0, SEEK_SET) != 0) {
        failInput("the file " + file.name + " cannot be read again from its start");
    }
}

void expectEndOfFile(BinaryReader& file, const std::string& expected) {
    if (file.handle == nullptr) return;
    if (std::fgetc(file.handle) != EOF) {
        const long size = binaryFileSize(file);
        failInput("the file " + file.name + " is longer than expected (" + std::to_string(size) +
                  " bytes; " + expected + "): it was not written by this run");
    }
}

}  // namespace karvo
