// A vehicle moved across the arch: its axles, the positions it takes and the
// load case of each position.
//
// Global abscissa along the arch: 0 at the crown section, positive over the
// right half-arch (its own abscissa), negative over the left one (the left
// half's own abscissa negated).  The vehicle moves from left to right; its
// first axle leads and every other axle trails it by its offset, so axle k
// stands at X_first - offset_k.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "geometry/halfarch.h"
#include "loads/loadcase.h"

namespace karvo {

inline constexpr int kMaxAxles = 20;

struct Axle {
    double load = 0.0;    // force per unit width of arch, vertical, downwards
    double offset = 0.0;  // behind the first axle, in the length unit of the data
};

struct Vehicle {
    int axleCount = 0;
    std::array<Axle, kMaxAxles> axles{};
    double length = 0.0;  // the largest offset
};

// "P" (one axle) or "load@offset,load@offset,..." (the first offset is
// usually 0).  Loads positive and finite, offsets finite and >= 0.  A
// malformed text is an input error naming the item.
Vehicle parseVehicle(std::string_view axles);

// Where a vehicle stands: the extent of the arch and the road.
struct Roadway {
    double leftEnd = 0.0;   // global abscissa of the outer end of the left extrados (negative)
    double rightEnd = 0.0;  // of the right extrados
    double level = 0.0;     // the road surface
};

// The outer ends of the extrados and the default road level: the highest
// fill level of `base` or, without fill, the crown extrados level.
Roadway roadwayOf(const ArchData& arch, const LoadCase& base);

// Level of the extrados under own abscissa x of half-arch `side`
// (linear between the extrados sub-points; the end value beyond them).
double extradosLevelAt(const HalfArch& halfArch, double x);

// Whether a fill zone of `loads` covers own abscissa x.
bool fillCovers(const LoadSet& loads, double x);

// The global abscissas of the first axle, from the left end to the position
// where the last axle has left the right end, every `step`.
int positionCount(const Roadway& road, const Vehicle& vehicle, double step);
double positionAbscissa(const Roadway& road, int index, double step);

struct PositionLoads {
    int axlesOnArch = 0;
    std::array<double, kMaxAxles> axleAbscissa{};  // global, of the axles on the arch
};

// The load case of one position: the self weight and fill of `base` with
// their coefficients, its other forces dropped, and the axles on the arch as
// concentrated forces (or, with dispersal, uniform distributed forces of
// width 2 h tan(dispersal) through the fill, h the depth of fill under the
// axle) with a weighting coefficient of 1.  Always a dissymmetric case.
// An axle at the crown goes to the right half; a spread that crosses the
// crown is split at it; a spread is cut at the ends of the arch.  Returns the
// axles on the arch.
PositionLoads positionLoadCase(const ArchData& arch, const LoadCase& base, const Vehicle& vehicle,
                               const Roadway& road, double firstAxle, double dispersalDegrees, bool dispersal,
                               LoadCase& out);

}  // namespace karvo
