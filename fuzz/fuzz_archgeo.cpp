// Fuzz target: any bytes as the engineer's data file, run through the whole
// of archgeo in process (reading, geometry, loads, listing, exchange files).
// Every outcome must be a normal end, an error stop or an input error:
// never a crash, a hang or a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/openfiles.h"

int archgeo_main(int argc, char** argv);

namespace {
std::string workdir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // archgeo must see its data file and write its files: a directory in RAM.
    char pattern[] = "/dev/shm/karvo-fuzz-geo-XXXXXX";
    char fallback[] = "/tmp/karvo-fuzz-geo-XXXXXX";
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
    // The programs talk to the console; the fuzzer's own output is on stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int filesBefore = openFileCount();
    std::FILE* f = std::fopen("fuzz.dat", "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    char name[] = "archgeo";
    char file[] = "fuzz.dat";
    char* argv[] = {name, file, nullptr};
    int code = archgeo_main(2, argv);
    if (code < 0 || code > 2) std::abort();
    // archgeo closes every file it opens, whatever it meets in the data file.
    if (openFileCount() != filesBefore) {
        std::fprintf(stderr, "fuzz_archgeo: %d files open after the run, %d before\n", openFileCount(), filesBefore);
        std::abort();
    }
    return 0;
}
