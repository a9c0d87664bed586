// Arches for the tests of the dissymmetric analysis: the circular arches of
// archfixture.h with loads that differ from one half to the other.
#pragma once

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "archfixture.h"

namespace karvo::test {

// Recomputes the cumulated loads and the joint efforts of one half-arch from
// its applied loads, as the load computation does.
inline void resolveLoads(ArchCase& run, Side side) {
    const GeometryFile& g = run.model.geometry;
    VoussoirLoads& l = run.loadCase.loads[side];
    const double sigma = side == kRight ? 1.0 : -1.0;
    double hs = 0, vs = 0, ms = 0;
    for (int c = 1; c < g.jointCount[side]; ++c) {
        hs += l.appliedLoads[c - 1][0];
        vs += l.appliedLoads[c - 1][1];
        ms += l.appliedLoads[c - 1][2];
        l.cumulatedLoads[c - 1] = {sigma * hs, -vs, -ms};
        const double nx = g.jointNormal[side][c][0], ny = g.jointNormal[side][c][1];
        const double xm = g.jointMid[side][c][0], ym = g.jointMid[side][c][1];
        l.jointEfforts[c - 1] = {nx * hs - ny * vs, -sigma * (nx * vs + ny * hs), hs * ym + vs * xm - ms};
    }
}

// Adds a force on voussoir `voussoir` (1-based) of one half-arch only,
// applied at the extrados at the voussoir's middle angle: vertical component
// downwards positive, horizontal component positive away from the crown.
// The case becomes a dissymmetric load.
inline void addOneSidedLoad(ArchCase& run, const CircularArch& a, Side side, int voussoir, double force,
                            double horizontal = 0.0) {
    const double re = a.radius + a.thickness / 2;
    const double step = a.openingDegrees * kPi / 180 / a.voussoirs;
    const double th = (voussoir - 0.5) * step;
    auto& row = run.loadCase.loads[side].appliedLoads[voussoir - 1];
    row[0] += horizontal;
    row[1] += force;
    row[2] += force * re * std::sin(th) + horizontal * re * std::cos(th);
    resolveLoads(run, side);
    run.loadCase.loadSymmetric = 2;
}

// The six outputs of the thrust bounds, bit for bit, and their description.
inline bool sameBits(const DissymmetricBounds& a, const DissymmetricBounds& b) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return bits(a.hmin) == bits(b.hmin) && bits(a.vmin) == bits(b.vmin) && a.lowerCategory == b.lowerCategory &&
           bits(a.hmax) == bits(b.hmax) && bits(a.vmax) == bits(b.vmax) && a.upperCategory == b.upperCategory;
}

inline std::string describe(const DissymmetricBounds& b) {
    std::ostringstream out;
    out.precision(17);
    out << "hmin " << b.hmin << " vmin " << b.vmin << " cat " << b.lowerCategory << " hmax " << b.hmax << " vmax "
        << b.vmax << " cat " << b.upperCategory;
    return out.str();
}

}  // namespace karvo::test
