// Fuzz target: the readers of the exchange files on bytes held in memory,
// as an interrupted or stale run may leave the files: the run header, the
// geometry, the load-case and efforts blocks and the results records.  A
// reader either decodes or refuses with an input error naming the file;
// nothing touches the disk.
//
// Input layout: five little-endian 32-bit lengths, then the five files'
// bytes one after the other in the order 3, 9, 8, 2, 1 (the layout of the
// end-to-end exchange target, so that both share their corpus).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "fuzz/split.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

using namespace karvo;

namespace {

struct Records {
    RunHeader header;
    GeometryFile geometry;
    LoadCaseBlock loadCase;
    EffortsBlock efforts;
    ResultsFile results;
};

template <typename Read>
void guarded(Read&& read) {
    try {
        read();
    } catch (const InputError& e) {
        // A refusal must say which file it is about.
        if (e.message.find(".TMP") == std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ExchangeParts parts = splitExchangeInput(data, size);
    if (!parts.valid) return 0;
    static auto records = std::make_unique<Records>();
    Records& r = *records;
    int count = 0;
    guarded([&] {
        BinaryReader f;
        openBinaryMemory(f, parts.start[0], parts.length[0], "3.TMP");
        readRunHeader(r.header, true, f);
        count = r.header.loadCaseCount;
    });
    guarded([&] {
        BinaryReader f;
        openBinaryMemory(f, parts.start[1], parts.length[1], "9.TMP");
        readGeometryFile(r.geometry, f);
    });
    // The per-case files: read through as the programs do before a run,
    // then case by case; the reader is closed however the reading ends.
    auto perCase = [&](int part, const char* name, auto&& read) {
        guarded([&] {
            BinaryReader f;
            openBinaryMemory(f, parts.start[part], parts.length[part], name);
            try {
                read(f);
            } catch (...) {
                closeBinaryFile(f);
                throw;
            }
            closeBinaryFile(f);
        });
    };
    perCase(2, "8.TMP", [&](BinaryReader& f) {
        checkLoadCaseFile(f, count, r.loadCase);
        for (int c = 0; c < count; ++c) readLoadCaseBlock(f, r.loadCase);
    });
    perCase(3, "2.TMP", [&](BinaryReader& f) {
        checkEffortsFile(f, count, r.efforts);
        for (int c = 0; c < count; ++c) readEffortsBlock(f, r.efforts);
    });
    perCase(4, "1.TMP", [&](BinaryReader& f) {
        for (int c = 0; c < count; ++c) readCaseResults(f, r.results);
        expectEndOfFile(f, "the records of the load cases");
    });
    return 0;
}
