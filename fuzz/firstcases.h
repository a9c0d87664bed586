// A run of the exchange-file layout (fuzz/split.h) cut to its first load
// cases: the count of the run header (3.TMP), the load-case blocks of 8.TMP,
// the efforts blocks of 2.TMP and the results records of 1.TMP.  The engine
// and the writers treat every case alike, so a run of two cases reaches what
// a run of a hundred does at a fiftieth of the cost; what a fuzzed count does
// to the readers is the business of the readers' target, which reads whole
// files.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "fuzz/split.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

// Length of the first `count` blocks of 2.TMP (each block's length follows
// from its own counts), or the whole part when they do not read.
inline std::size_t firstEffortsBlocksLength(const std::uint8_t* data, std::size_t size, int count) {
    static karvo::EffortsBlock block;
    karvo::BinaryReader f;
    std::size_t length = 0;
    try {
        karvo::openBinaryMemory(f, data, size, "2.TMP");
        for (int c = 0; c < count; ++c) {
            karvo::readEffortsBlock(f, block);
            length += static_cast<std::size_t>(karvo::effortsBlockBytes(block));
        }
    } catch (const karvo::InputError&) {
        length = size;
    }
    karvo::closeBinaryFile(f);
    return std::min(length, size);
}

// Cuts `parts` to the first `most` cases when its header announces more;
// the header with the lowered count is copied into `header`.  A header too
// short to hold a count, or too long for `header`, is left as it is.
inline void cutToFirstCases(ExchangeParts& parts, int most, std::array<std::uint8_t, 256>& header) {
    if (parts.length[0] < 4 || parts.length[0] > header.size()) return;
    const std::uint8_t* h = parts.start[0];
    const int count = static_cast<std::int16_t>(h[2] | h[3] << 8);
    if (count <= most) return;
    std::copy(h, h + parts.length[0], header.begin());
    header[2] = static_cast<std::uint8_t>(most & 0xff);
    header[3] = static_cast<std::uint8_t>(most >> 8);
    parts.start[0] = header.data();
    const auto cases = static_cast<std::size_t>(most);
    parts.length[2] = std::min(parts.length[2], cases * static_cast<std::size_t>(karvo::kLoadCaseBlockBytes));
    parts.length[4] = std::min(parts.length[4], cases * static_cast<std::size_t>(karvo::kResultsRecordBytes));
    parts.length[3] = firstEffortsBlocksLength(parts.start[3], parts.length[3], most);
}
