// Writes a starting input of the exchange-file layout cut to its first load cases
// (fuzz/firstcases.h), so that they hold only bytes the targets read.
// Usage: fuzz_startcut INPUT CASES OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/firstcases.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_startcut INPUT CASES OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    const int most = std::atoi(argv[2]);
    ExchangeParts parts = splitExchangeInput(data.data(), data.size());
    if (!in.good() && !in.eof()) parts.valid = false;
    if (!parts.valid || most < 1) {
        std::fprintf(stderr, "fuzz_startcut: %s: not a packed run, or CASES \"%s\" below 1\n", argv[1], argv[2]);
        return 2;
    }
    std::array<std::uint8_t, 256> header{};
    cutToFirstCases(parts, most, header);
    std::ofstream out(argv[3], std::ios::binary);
    for (int i = 0; i < 5; ++i) {
        const auto n = static_cast<std::uint32_t>(parts.length[i]);
        const char bytes[4] = {static_cast<char>(n & 0xff), static_cast<char>(n >> 8 & 0xff),
                               static_cast<char>(n >> 16 & 0xff), static_cast<char>(n >> 24 & 0xff)};
        out.write(bytes, 4);
    }
    for (int i = 0; i < 5; ++i) {
        out.write(reinterpret_cast<const char*>(parts.start[i]), static_cast<std::streamsize>(parts.length[i]));
    }
    return out.good() ? 0 : 2;
}
