// Records of the loads: the per-voussoir resultants handed to the stability
// analysis through 8.TMP.  (The load-case input records, the sub-voussoir
// tables and the 2.TMP block join them here.)
//
// Index rule: the C++ index is the 1-based number of the entry minus 1, so
// row c of a table (voussoir c, or joint c for jointEfforts) is index c - 1,
// and column k (1 horizontal / normal, 2 vertical / tangential, 3 moment) is
// index k - 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/binarystream.h"
#include "geometry/halfarch.h"

namespace karvo {

inline constexpr int kLoadRows = 200;

// Weighted loads of one half-arch for one load case.
struct VoussoirLoads {
    using Table = std::array<std::array<double, 3>, kLoadRows>;
    Table appliedLoads{};    // loads on voussoir c: horizontal, vertical, moment about the origin
    Table cumulatedLoads{};  // sums over voussoirs 1..c, oriented: (sigma H, -V, -M)
    Table jointEfforts{};    // resolved on joint c: normal, tangential, moment about the joint's midpoint
};

// One block of 8.TMP (28,842 bytes).
struct LoadCaseBlock {
    std::int16_t loadSymmetric = 1;
    std::string title = std::string(40, ' ');
    std::array<VoussoirLoads, 2> loads{};  // per side
};

inline constexpr long kLoadCaseBlockBytes = 28842;

void writeLoadCaseBlock(BinaryWriter& file, const LoadCaseBlock& block);
void readLoadCaseBlock(BinaryReader& file, LoadCaseBlock& block);

}  // namespace karvo
