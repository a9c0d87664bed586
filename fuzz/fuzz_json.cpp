// Fuzz target: results.json and the lines-NN.csv files written from any
// exchange files the readers accept, degenerate analyses included (lines
// with no thrust, joints at an edge, values that overflow): the file must be
// a JSON document valid against schema/results.schema.json whose every
// missing value is explained, never a crash or a NaN written as a number.  The files are written in a directory in RAM (the
// writer reads and writes the working directory of a run).
//
// Input layout: that of the exchange targets (fuzz/split.h).  A run of
// more than one case is cut to its first (fuzz/firstcases.h): the document
// of one case on the examples' arches is already 50 to 200 KB, and writing
// and checking it is most of an execution.  The writer handles every case
// alike; the tests cover documents of many cases.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "fuzz/firstcases.h"
#include "fuzz/resultsschema.h"
#include "fuzz/split.h"
#include "loads/loadcase.h"
#include "outputs/resultsjson.h"
#include "stability/thrustline.h"

using namespace karvo;

namespace {

std::filesystem::path workdir;
constexpr int kMostCases = 1;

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
    std::string why;
    if (!loadResultsSchema(KARVO_SOURCE_DIR "/schema/results.schema.json", why)) {
        std::fprintf(stderr, "fuzz_json: %s\n", why.c_str());
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(workdir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    // The writer's state, kept from one execution to the next (it starts
    // each run from a cleared state): allocating and clearing its 0.8 MB
    // anew was a fifth of an execution under the address sanitizer.
    static ResultsWriterWork work;
    // Cleared again when the execution ends, whatever its outcome: a state
    // holding more strings than after the run before would count as memory
    // kept by the execution, and libFuzzer would then run it again and scan
    // the heap for a leak.
    struct ClearAtEnd {
        ~ClearAtEnd() { clearResultsWriterWork(work); }
    } clearAtEnd;
    const ExchangeParts parts = splitExchangeInput(data, size);
    if (!parts.valid) return 0;
    ExchangeParts cut = parts;
    std::array<std::uint8_t, 256> header;
    cutToFirstCases(cut, kMostCases, header);
    for (int i = 0; i < 5; ++i) writeFile(names[i], cut.start[i], cut.length[i]);
    removeResultsData(workdir);
    try {
        writeResultsData(workdir, ResultsRunInfo{"fuzz.dat", 58}, ResultsExtras{}, work);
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
    if (!validatesAgainstResultsSchema(text, why)) {
        std::fprintf(stderr, "results.json does not follow its schema: %s\n", why.c_str());
        std::abort();
    }
    static bool validatorTried = false;
    if (!validatorTried) {
        if (!rejectsAlteredCopies(text, why)) {
            std::fprintf(stderr, "fuzz_json: the schema validator cannot be trusted: %s\n", why.c_str());
            std::abort();
        }
        validatorTried = true;
    }
    return 0;
}
