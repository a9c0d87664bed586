// The input layout of the exchange-file fuzz targets: five little-endian
// 32-bit lengths, then the bytes of 3.TMP, 9.TMP, 8.TMP, 2.TMP and 1.TMP one
// after the other.  A length past the end of the input is cut to what is left.
#pragma once

#include <cstddef>
#include <cstdint>

struct ExchangeParts {
    bool valid = false;
    const std::uint8_t* start[5] = {};
    std::size_t length[5] = {};
};

inline ExchangeParts splitExchangeInput(const std::uint8_t* data, std::size_t size) {
    ExchangeParts parts;
    if (size < 20) return parts;
    std::size_t offset = 20;
    for (int i = 0; i < 5; ++i) {
        std::size_t n = static_cast<std::size_t>(data[4 * i]) | static_cast<std::size_t>(data[4 * i + 1]) << 8 |
                        static_cast<std::size_t>(data[4 * i + 2]) << 16 |
                        static_cast<std::size_t>(data[4 * i + 3]) << 24;
        if (n > size - offset) n = size - offset;
        parts.start[i] = data + offset;
        parts.length[i] = n;
        offset += n;
    }
    parts.valid = true;
    return parts;
}
