// Fuzz target: the exchange files 3.TMP, 9.TMP, 8.TMP, 2.TMP and 1.TMP, as
// an interrupted or stale run may leave them, read by archstab and archres
// in process.
//
// Input layout: five little-endian 32-bit lengths, then the five files'
// bytes one after the other in the order 3, 9, 8, 2, 1.  archstab runs on
// 3/9/8 (writing its own 1.TMP); archres then runs on the fuzzed 1.TMP.
// A run of more than kMostCases cases is cut to its first ones
// (fuzz/firstcases.h): two cases still take the programs through their loop
// over the cases and their threads, at a fraction of the cost of many.
//
// Threads: an input whose byte sum is a multiple of sixteen runs both
// programs on two threads, any other on one.  One input in sixteen keeps
// the threaded paths (the pool, the re-layout of cases that depend on
// earlier ones) under the fuzzer; the sanitizer and thread-sanitizer tests
// cover them as well, at no cost to the executions of the others.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/firstcases.h"
#include "fuzz/openfiles.h"
#include "fuzz/split.h"

int archstab_main(int argc, char** argv);
int archres_main(int argc, char** argv);

namespace {

std::string workdir;
constexpr int kMostCases = 2;

// The sum of the input's bytes, with its loop left out of the comparison
// tracing: traced, the comparison of its index on each byte was a fifth of an
// execution, and tells the fuzzer nothing.
__attribute__((no_sanitize("coverage"), noinline)) std::size_t byteSumOf(const std::uint8_t* data, std::size_t size) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    return sum;
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The programs must see files: a directory in RAM when there is one.
    char pattern[] = "/dev/shm/karvo-fuzz-exchange-XXXXXX";
    char fallback[] = "/tmp/karvo-fuzz-exchange-XXXXXX";
    char* made = mkdtemp(pattern);
    if (made == nullptr) made = mkdtemp(fallback);
    if (made == nullptr) std::abort();
    workdir = made;
    if (chdir(workdir.c_str()) != 0) std::abort();
    // Each process of a fork-mode campaign has its own directory: removed at its exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(workdir, ec);
    });
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    ExchangeParts parts = splitExchangeInput(data, size);
    if (!parts.valid) return 0;
    // Both programs must close every file they open, whatever they meet: a
    // program called in process again and again must not run out of files.
    const int filesBefore = openFileCount();
    std::array<std::uint8_t, 256> header;
    cutToFirstCases(parts, kMostCases, header);
    const std::uint8_t* const* start = parts.start;
    const std::size_t* length = parts.length;
    for (int i = 0; i < 5; ++i) writeFile(names[i], start[i], length[i]);
    writeFile("0.TMP", nullptr, 0);
    // No other thread runs between executions: setting the variable is safe.
    setenv("KARVO_JOBS", byteSumOf(data, size) % 16 == 0 ? "2" : "1", 1);
    char stab[] = "archstab";
    char* stabArgs[] = {stab, nullptr};
    int code = archstab_main(1, stabArgs);
    if (code < 0 || code > 2) std::abort();
    // archres reads the fuzzed 1.TMP, not the one archstab has just written.
    writeFile(names[4], start[4], length[4]);
    char res[] = "archres";
    char* resArgs[] = {res, nullptr};
    code = archres_main(1, resArgs);
    if (code < 0 || code > 2) std::abort();
    if (openFileCount() != filesBefore) {
        std::fprintf(stderr, "fuzz_exchange: %d files open after the run, %d before\n", openFileCount(), filesBefore);
        std::abort();
    }
    return 0;
}
