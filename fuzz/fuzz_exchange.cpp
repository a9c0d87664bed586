// Fuzz target: the exchange files 3.TMP, 9.TMP, 8.TMP, 2.TMP and 1.TMP, as
// an interrupted or stale run may leave them, read by archstab and archres
// in process.
//
// Input layout: five little-endian 32-bit lengths, then the five files'
// bytes one after the other in the order 3, 9, 8, 2, 1.  archstab runs on
// 3/9/8 (writing its own 1.TMP); archres then runs on the fuzzed 1.TMP.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int archstab_main(int argc, char** argv);
int archres_main(int argc, char** argv);

namespace {

std::string workdir;

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/karvo-fuzz-exchange-XXXXXX";
    char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    workdir = made;
    if (chdir(workdir.c_str()) != 0) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[5] = {"3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"};
    if (size < 20) return 0;
    const std::uint8_t* start[5];
    std::size_t length[5];
    std::size_t offset = 20;
    for (int i = 0; i < 5; ++i) {
        std::size_t n = static_cast<std::size_t>(data[4 * i]) | static_cast<std::size_t>(data[4 * i + 1]) << 8 |
                        static_cast<std::size_t>(data[4 * i + 2]) << 16 |
                        static_cast<std::size_t>(data[4 * i + 3]) << 24;
        if (n > size - offset) n = size - offset;
        start[i] = data + offset;
        length[i] = n;
        offset += n;
        writeFile(names[i], start[i], length[i]);
    }
    writeFile("0.TMP", nullptr, 0);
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
    return 0;
}
