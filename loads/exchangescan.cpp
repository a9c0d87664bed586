// A look through 8.TMP and 2.TMP before archstab and archres use them: an
// interrupted or stale run leaves files whose length does not match the load
// cases of the run header, and reading them case by case would only find out
// in the middle of the results.
#include <string>

#include "loads/loadcase.h"

namespace karvo {

namespace {

std::string announcedCases(int count) {
    return std::to_string(count) + " load case" + (count == 1 ? "" : "s") + " announced by 3.TMP";
}

// read(file, block), a failure naming the case among those announced.
template <typename Block, typename Read>
void readBlockOfRun(BinaryReader& file, int c, int count, Block& block, Read read) {
    try {
        read(file, block);
    } catch (const InputError& e) {
        failInput(e.message + ", in load case " + std::to_string(c) + " of the " + announcedCases(count));
    }
}

void expectEndOfBlocks(BinaryReader& file, int count) {
    expectEndOfFile(file, "it should hold the blocks of the " + announcedCases(count));
}

// Reads the blocks in turn into `scratch`, checks the end of the file and
// goes back to its start.
template <typename Block, typename Read>
void scanBlocks(BinaryReader& file, int count, Block& scratch, Read read, long* starts) {
    for (int c = 1; c <= count; ++c) {
        if (starts != nullptr) starts[c - 1] = binaryFilePosition(file);
        readBlockOfRun(file, c, count, scratch, read);
    }
    expectEndOfBlocks(file, count);
    rewindBinaryFile(file);
}

}  // namespace

void checkLoadCaseFile(BinaryReader& file, int count, LoadCaseBlock& scratch, long* starts) {
    scanBlocks(file, count, scratch, [](BinaryReader& f, LoadCaseBlock& b) { readLoadCaseBlock(f, b); }, starts);
}

void readLoadCaseBlockOfRun(BinaryReader& file, int c, int count, LoadCaseBlock& block) {
    readBlockOfRun(file, c, count, block, [](BinaryReader& f, LoadCaseBlock& b) { readLoadCaseBlock(f, b); });
}

void expectLoadCaseFileEnd(BinaryReader& file, int count) {
    seekBinaryFile(file, count * kLoadCaseBlockBytes);
    expectEndOfBlocks(file, count);
}

void checkEffortsFile(BinaryReader& file, int count, EffortsBlock& scratch, long* starts) {
    scanBlocks(file, count, scratch, [](BinaryReader& f, EffortsBlock& b) { readEffortsBlock(f, b); }, starts);
}

}  // namespace karvo
