// Fuzz target: results.json and the lines-NN.csv files written from any
// exchange files the readers accept, degenerate analyses included (lines
// with no thrust, joints at an edge, values that overflow): the file must be
// a JSON document whose every missing value is explained, never a crash or a
// NaN written as a number.  The files are written in a directory in RAM (the
// writer reads and writes the working directory of a run).
//
// Input layout: that of the exchange targets (fuzz/split.h).  A run of
// more than kMostCases cases is cut to its first ones (the count of 3.TMP and
// the blocks of the other files together), so that an execution stays in the
// milliseconds: the writer treats every case alike, and what a fuzzed count
// does to the readers is the business of the readers' target.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "fuzz/split.h"
#include "loads/loadcase.h"
#include "outputs/resultsjson.h"
#include "stability/thrustline.h"

using namespace karvo;

namespace {

std::filesystem::path workdir;
constexpr int kMostCases = 2;

// Length of the first `count` blocks of 2.TMP (their length depends on
// their own counts), or the whole part when they do not read.
std::size_t effortsLength(const std::uint8_t* data, std::size_t size, int count) {
    static EffortsBlock block;
    BinaryReader f;
    std::size_t length = 0;
    try {
        openBinaryMemory(f, data, size, "2.TMP");
        for (int c = 0; c < count; ++c) {
            readEffortsBlock(f, block);
            length += static_cast<std::size_t>(effortsBlockBytes(block));
        }
    } catch (const InputError&) {
        length = size;
    }
    closeBinaryFile(f);
    return length < size ? length : size;
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(workdir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/dev/shm/karvo-fuzz-json-XXXXXX";
    char fallback[] = "/tmp/karvo-fuzz-json-XXXXXX";
    char* made = mkdtemp(pattern);
    if (made == nullptr) made = mkdtemp(fallback);
    if (made == nullptr) std::abort();
    workdir = made;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(workdir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    const ExchangeParts parts = splitExchangeInput(data, size);
    if (!parts.valid) return 0;
    std::size_t length[5];
    for (int i = 0; i < 5; ++i) length[i] = parts.length[i];
    std::uint8_t header[256];
    const std::uint8_t* start[5] = {parts.start[0], parts.start[1], parts.start[2], parts.start[3], parts.start[4]};
    if (length[0] >= 4 && length[0] <= sizeof header) {
        const int count = static_cast<std::int16_t>(start[0][2] | start[0][3] << 8);
        if (count > kMostCases) {
            std::copy(start[0], start[0] + length[0], header);
            header[2] = kMostCases;
            header[3] = 0;
            start[0] = header;
            length[2] = std::min<std::size_t>(length[2], kMostCases * static_cast<std::size_t>(kLoadCaseBlockBytes));
            length[4] = std::min<std::size_t>(length[4], kMostCases * static_cast<std::size_t>(kResultsRecordBytes));
            length[3] = effortsLength(start[3], length[3], kMostCases);
        }
    }
    for (int i = 0; i < 5; ++i) writeFile(names[i], start[i], length[i]);
    removeResultsData(workdir);
    try {
        writeResultsData(workdir, ResultsRunInfo{"fuzz.dat", 58});
    } catch (const InputError&) {
        // Refused files must leave no results.json behind.
        if (std::filesystem::exists(workdir / kResultsJsonName)) std::abort();
        return 0;
    } catch (const ErrorStop& e) {
        // The line details stop as archres does on a joint they cannot
        // resolve (301, 302); nothing is written then either.
        if (e.number != 301 && e.number != 302) std::abort();
        if (std::filesystem::exists(workdir / kResultsJsonName)) std::abort();
        return 0;
    }
    std::ifstream in(workdir / kResultsJsonName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string why;
    if (!checkResultsJsonText(text, why)) {
        std::fprintf(stderr, "results.json: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
