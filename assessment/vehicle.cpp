// Vehicles, their positions across the arch and the load case of each.
#include "assessment/vehicle.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "frame/errors.h"
#include "frame/runframe.h"

namespace karvo {

namespace {

// Reads a vehicle from its text, derives the road from the arch and its fill, and builds the load
// case of each vehicle position. Positions use one global abscissa, 0 at the crown and negative on
// the left, while each half-arch measures its own abscissae outwards from the crown as positive
// values. positionLoadCase converts between the two by changing the sign on the left. The vehicle
// length found by parseVehicle sets how far positionCount lets the first axle run past the right
// end.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A finite real written in full (no trailing characters).
bool specReal(std::string_view text, double& value) {
    text = trimmed(text);
    if (text.empty()) return false;
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12kN" is refused by the
    // test on end; it also reads "inf" and "nan", which isfinite refuses.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

[[noreturn]] void badItem(int number, std::string_view item, const std::string& expected) {
    failInput("--vehicle: item " + std::to_string(number) + " '" + std::string(item) + "': " + expected);
}

}  // namespace

Vehicle parseVehicle(std::string_view axles) {
    Vehicle vehicle;
    if (trimmed(axles).empty()) failInput("--vehicle: empty; expected a load P or items load@offset separated by commas");
    int number = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = axles.find(',', start);
        // A trailing comma yields one more, empty item, which has no '@' and is refused below.
        const std::string_view item = axles.substr(start, comma == std::string_view::npos ? axles.npos : comma - start);
        ++number;
        if (number > kMaxAxles) {
            failInput("--vehicle: more than " + std::to_string(kMaxAxles) + " axles");
        }
        Axle axle;
        const std::size_t at = item.find('@');
        if (at == std::string_view::npos) {
            // A plain number is a single axle, and only as the whole text.
            if (number != 1 || comma != std::string_view::npos) {
                badItem(number, item, "expected load@offset (a load in force units, '@', an offset in length units)");
            }
            if (!specReal(item, axle.load)) badItem(number, item, "expected a load, a finite real number");
        } else {
            if (!specReal(item.substr(0, at), axle.load)) {
                badItem(number, item, "expected a load before '@', a finite real number");
            }
            if (!specReal(item.substr(at + 1), axle.offset)) {
                badItem(number, item, "expected an offset after '@', a finite real number");
            }
        }
        if (!(axle.load > 0)) badItem(number, item, "the load must be greater than 0 (downwards)");
        if (axle.offset < 0) badItem(number, item, "the offset must be 0 or more (measured back from the first axle)");
        if (number == 1 && axle.offset != 0) {
            badItem(number, item, "the first axle is the reference of the offsets: its offset must be 0");
        }
        vehicle.axles[static_cast<std::size_t>(vehicle.axleCount++)] = axle;
        // Offsets may come in any order, so the length is the largest one and not the last.
        if (axle.offset > vehicle.length) vehicle.length = axle.offset;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return vehicle;
}

// Interpolates linearly between the points of the half-arch, with x measured from the crown.
// Between (0, 5) and (2, 4), x = 0.5 gives 5 - 1 * 0.5 / 2 = 4.75. Outside the points the level of
// the nearer end is returned.
double extradosLevelAt(const HalfArch& h, double x) {
    const int n = h.subPointCount;
    if (n <= 0) return 0.0;
    if (x <= h.subPoints[0][0]) return h.subPoints[0][1];
    for (int s = 0; s + 1 < n; ++s) {
        const double xa = h.subPoints[static_cast<std::size_t>(s)][0];
        const double xb = h.subPoints[static_cast<std::size_t>(s + 1)][0];
        const double ya = h.subPoints[static_cast<std::size_t>(s)][1];
        const double yb = h.subPoints[static_cast<std::size_t>(s + 1)][1];
        // Accepts a segment running either way; the first segment that contains x decides.
        if ((x >= xa && x <= xb) || (x <= xa && x >= xb)) {
            // A vertical step has no slope to divide by, so its higher end is taken.
            if (xb == xa) return std::max(ya, yb);
            return ya + (yb - ya) * (x - xa) / (xb - xa);
        }
    }
    return h.subPoints[static_cast<std::size_t>(n - 1)][1];
}

bool fillCovers(const LoadSet& loads, double x) {
    // The second bound keeps the index inside the list even if the count is larger.
    for (int i = 0; i < loads.fillCount && i < kMaxLoads; ++i) {
        const FillZone& z = loads.fillZones[static_cast<std::size_t>(i)];
        const double lo = std::min(z.startAbscissa, z.endAbscissa);
        const double hi = std::max(z.startAbscissa, z.endAbscissa);
        if (x >= lo && x <= hi) return true;
    }
    return false;
}

Roadway roadwayOf(const ArchData& arch, const LoadCase& base) {
    Roadway road;
    const HalfArch& right = arch.halfArch[kRight];
    const HalfArch& left = arch.halfArch[kLeft];
    // Needs at least one point in each half, since the last index is the count less 1.
    road.rightEnd = right.subPoints[static_cast<std::size_t>(right.subPointCount - 1)][0];
    road.leftEnd = -left.subPoints[static_cast<std::size_t>(left.subPointCount - 1)][0];
    bool anyFill = false;
    double level = 0.0;
    for (const LoadSet& set : base.loads) {
        for (int i = 0; i < set.fillCount && i < kMaxLoads; ++i) {
            const double top = set.fillZones[static_cast<std::size_t>(i)].topLevel;
            // Without anyFill, fill tops that are all below 0 would lose to the starting value of
            // 0.
            if (!anyFill || top > level) level = top;
            anyFill = true;
        }
    }
    road.level = anyFill ? level : right.subPoints[0][1];
    return road;
}

int positionCount(const Roadway& road, const Vehicle& vehicle, double step) {
    // The first axle starts at the left end and runs on until the last axle reaches the right end.
    // A travel of 12 with a step of 5 gives floor(2.4) + 1 = 3 positions, at 0, 5 and 10 from the
    // left end.
    const double travel = road.rightEnd + vehicle.length - road.leftEnd;
    // The last position is the one where the last axle stands on the right
    // end; a rounding of the division must not lose it.
    return static_cast<int>(std::floor(travel / step * (1 + 1e-12))) + 1;
}

// Multiplied from the index rather than summed step by step, so rounding does not build up along
// the sweep.
double positionAbscissa(const Roadway& road, int index, double step) { return road.leftEnd + index * step; }

PositionLoads positionLoadCase(const ArchData& arch, const LoadCase& base, const Vehicle& vehicle,
                               const Roadway& road, double firstAxle, double dispersalDegrees, bool dispersal,
                               LoadCase& out) {
    // The copy comes first because it brings the self weight and fill of the base case; the live
    // loads are then replaced.
    out = base;
    char title[64];
    std::snprintf(title, sizeof title, "VEHICULE EN %-28.4f", firstAxle);
    // The title is held to exactly 40 characters: the format gives 12 + 28, a longer number is cut
    // and a shorter text is padded.
    out.title = std::string(title).substr(0, 40);
    out.title.resize(40, ' ');
    out.coefConcentrated = 1.0;
    out.coefDistributed = 1.0;
    out.coefExceptional = 0.0;
    out.loadSymmetric = 2;
    for (LoadSet& set : out.loads) {
        // Only the counts are reset; entries of the base case stay in the arrays until
        // overwritten, so the counts alone tell which loads are valid.
        set.concentratedCount = 0;
        set.distributedCount = 0;
        set.exceptionalCount = 0;
    }
    const double span = road.rightEnd - road.leftEnd;
    const double tiny = 1e-9 * span;
    PositionLoads placed;
    auto addPoint = [&](int side, double x, double load) {
        LoadSet& set = out.loads[static_cast<std::size_t>(side)];
        set.concentratedForces[static_cast<std::size_t>(set.concentratedCount++)] = {load, x, road.level, 0.0};
    };
    auto addStrip = [&](int side, double from, double to, double intensity) {
        LoadSet& set = out.loads[static_cast<std::size_t>(side)];
        set.distributedForces[static_cast<std::size_t>(set.distributedCount++)] = {
            intensity, intensity, from, road.level, to, road.level, 0.0};
    };
    for (int k = 0; k < vehicle.axleCount; ++k) {
        const Axle& axle = vehicle.axles[static_cast<std::size_t>(k)];
        const double X = firstAxle - axle.offset;
        // The ends themselves count as on the arch, so the last axle still loads it when it stands
        // on the right end.
        if (X < road.leftEnd || X > road.rightEnd) continue;
        placed.axleAbscissa[static_cast<std::size_t>(placed.axlesOnArch++)] = X;
        // An axle exactly at the crown belongs to the right half.
        const int side = X >= 0 ? kRight : kLeft;
        const double x = side == kRight ? X : -X;
        double width = 0.0;
        if (dispersal && fillCovers(base.loads[static_cast<std::size_t>(side)], x)) {
            const double depth = road.level - extradosLevelAt(arch.halfArch[static_cast<std::size_t>(side)], x);
            // The load spreads by the angle on both sides of the axle: a depth of 1 at 30 degrees
            // gives 2 * 0.577 = 1.155.
            if (depth > 0) width = 2 * depth * std::tan(dispersalDegrees * kPi / 180);
        }
        // A width of zero, or one negligible against the span, becomes a point load, which also
        // keeps the division below away from zero.
        if (!(width > tiny)) {
            addPoint(side, x, axle.load);
            continue;
        }
        // A uniform strip of the axle's load over its spread, cut at the ends
        // of the arch (what falls beyond goes straight into the ground) and
        // split at the crown between the two halves.
        const double intensity = axle.load / width;
        const double a = std::max(X - width / 2, road.leftEnd);
        const double b = std::min(X + width / 2, road.rightEnd);
        // An axle at 0.2 with a width of 1 covers -0.3 to 0.7: the right half gets 0 to 0.7 and
        // the left half 0 to 0.3, at the same intensity. A piece no longer than tiny is dropped.
        if (b > tiny) addStrip(kRight, std::max(a, 0.0), b, intensity);
        if (a < -tiny) addStrip(kLeft, -std::min(b, 0.0), -a, intensity);
    }
    return placed;
}

}  // namespace karvo
