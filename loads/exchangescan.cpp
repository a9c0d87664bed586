// A look through 8.TMP and 2.TMP before archstab and archres use them: an
// interrupted or stale run leaves files whose length does not match the load
// cases of the run header, and reading them case by case would only find out
// in the middle of the results.
#include <string>

#include "loads/loadcase.h"

namespace karvo {

namespace {

// Reads the blocks in turn, block c into target(c), then checks the end of
// the file.
template <typename Target, typename Read>
void readBlocks(BinaryReader& file, int count, Target target, Read read, long* starts = nullptr) {
    const std::string announced = std::to_string(count) + " load case" + (count == 1 ? "" : "s") +
                                  " announced by 3.TMP";
    for (int c = 1; c <= count; ++c) {
        try {
            if (starts != nullptr) starts[c - 1] = binaryFilePosition(file);
            read(file, target(c));
        } catch (const InputError& e) {
            failInput(e.message + ", in load case " + std::to_string(c) + " of the " + announced);
        }
    }
    expectEndOfFile(file, "it should hold the blocks of the " + announced);
}

template <typename Block, typename Read>
void scanBlocks(BinaryReader& file, int count, Block& scratch, Read read, long* starts) {
    readBlocks(file, count, [&scratch](int) -> Block& { return scratch; }, read, starts);
    rewindBinaryFile(file);
}

}  // namespace

void checkLoadCaseFile(BinaryReader& file, int count, LoadCaseBlock& scratch, long* starts) {
    scanBlocks(file, count, scratch, [](BinaryReader& f, LoadCaseBlock& b) { readLoadCaseBlock(f, b); }, starts);
}

void readLoadCaseFile(BinaryReader& file, int count, LoadCaseBlock* blocks) {
    readBlocks(file, count, [blocks](int c) -> LoadCaseBlock& { return blocks[c - 1]; },
               [](BinaryReader& f, LoadCaseBlock& b) { readLoadCaseBlock(f, b); });
}

void checkEffortsFile(BinaryReader& file, int count, EffortsBlock& scratch, long* starts) {
    scanBlocks(file, count, scratch, [](BinaryReader& f, EffortsBlock& b) { readEffortsBlock(f, b); }, starts);
}

}  // namespace karvo
