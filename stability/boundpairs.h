// The thrust of the line through two joint end points at one crown height,
// and how it updates the trackers of the dissymmetric thrust bounds.  Used by
// the loop over every pair and by the bounds that only examine the pairs that
// can reach the extremes: both must update a tracker with the same pair, in
// the same order, by the same operations, so this is the one definition.
//
// The line (Z, H, V) passes through a point (x, y) of the whole-arch frame
// when H d + V x + G = 0 with d = Z - y.  Through two points:
//   det = d1 x2 - d2 x1, num = G2 x1 - G1 x2, H = num / det.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "stability/dissymmetric.h"

namespace karvo::boundpairs {

inline constexpr double kPairTolerance = 1e-10;
inline constexpr double kAbscissaTolerance = 1e-20;
inline constexpr double kDegenerateThrust = 1e10;
inline constexpr double kNoUpperBound = 1e20;
inline constexpr double kUpperStart = 1e50;

// Largest-thrust candidate of one family of lower bounds.  Every candidate a
// lower tracker takes is a thrust >= 0, so a tracker starting at 0 takes a
// candidate exactly when it is empty and the candidate >= 0, or when the
// candidate >= its value: one comparison, h >= t.h, says both.  A tracker
// therefore ends on the last pair, in pair order, of the largest thrust.
struct LowerTracker {
    bool filled = false;
    double h = 0.0;
    double v = 0.0;
    int first = 0;  // index of the first point of the pair
};
// Smallest-thrust candidate of one family of upper bounds (the last pair of
// the smallest thrust).
struct UpperTracker {
    double h = kUpperStart;
    double v = 0.0;
};

inline void setLower(LowerTracker& t, double h, double v, int first) {
    t.filled = true;
    t.h = h;
    t.v = v;
    t.first = first;
}

inline void setUpper(UpperTracker& t, double h, double v) {
    t.h = h;
    t.v = v;
}

// End points of the combined sequence with the heights d = Z - y of the line
// above them at the crown height being examined.
struct PairData {
    const double* di;
    const double* de;
    const double* xi;
    const double* xe;
    const double* gi;
    const double* ge;
};

// Positions a (left) and b (right) on opposite sides of the crown.
// Intrados pair: a lower bound of tracker 1.
inline void intradosAcross(const PairData& p, int a, int b, LowerTracker& lower) {
    const double dIa = p.di[a], xIa = p.xi[a], gIa = p.gi[a];
    const double dIb = p.di[b], xIb = p.xi[b], gIb = p.gi[b];
    const double det = dIa * xIb - dIb * xIa;
    const double num = gIb * xIa - gIa * xIb;
    if (std::fabs(det) < kPairTolerance) {
        // Collinear with the crown point: only a line without horizontal
        // thrust can pass through both.
        if (!(std::fabs(num) > kPairTolerance || std::fabs(xIa) < kAbscissaTolerance ||
              std::fabs(xIb) < kAbscissaTolerance)) {
            if (0.0 >= lower.h) setLower(lower, 0.0, -gIa / xIa, a);
        }
    } else {
        const double h = num / det;
        if (h >= lower.h) setLower(lower, h, (gIa * dIb - dIa * gIb) / det, a);
    }
}

// Extrados pair: an upper bound of tracker 1.
inline void extradosAcross(const PairData& p, int a, int b, UpperTracker& upper) {
    const double dEa = p.de[a], xEa = p.xe[a], gEa = p.ge[a];
    const double dEb = p.de[b], xEb = p.xe[b], gEb = p.ge[b];
    const double det = xEb * dEa - dEb * xEa;
    const double num = gEb * xEa - gEa * xEb;
    if (std::fabs(det) < kPairTolerance) {
        if (!(std::fabs(num) > kPairTolerance)) {
            const double h = kDegenerateThrust;
            if (h <= upper.h) setUpper(upper, h, (-gEa - h * dEa) / xEa);
        }
    } else {
        const double h = num / det;
        if (h >= 0 && h <= upper.h) setUpper(upper, h, (gEa * dEb - gEb * dEa) / det);
    }
}

// Positions a < b on the same side of the crown: an intrados point with an
// extrados point.  A candidate goes to the upper tracker when the
// determinant, negated on the right side, is positive, else to the lower
// one; a pair collinear with the crown point, or an upper candidate of no
// thrust, gives the two degenerate candidates.  A null tracker is not
// updated (the other one is, exactly as if both were given).  The products
// of the determinant, the numerator and V are those of the loop over every
// pair for both orders of the two points (a product does not depend on the
// order of its factors).
//
// The intrados point of position `in` with the extrados point of position
// `ex`, `first` the first position of the pair in pair order (`in` for
// trackers 2, `ex` for trackers 3).
template <bool aRight>
inline void intradosWithExtrados(const PairData& p, int in, int ex, int first, LowerTracker* lower,
                                 UpperTracker* upper) {
    const double dI = p.di[in], xI = p.xi[in], gI = p.gi[in];
    const double dE = p.de[ex], xE = p.xe[ex], gE = p.ge[ex];
    const double det = dI * xE - dE * xI;
    const double num = gE * xI - gI * xE;
    bool degenerate = false;
    if (std::fabs(det) >= kPairTolerance) {
        const double h = num / det;
        if (h >= 0) {
            const double sign = aRight ? -det : det;
            if (sign > 0) {
                if (std::fabs(h) <= kPairTolerance) {
                    degenerate = true;
                } else if (upper != nullptr && h <= upper->h) {
                    setUpper(*upper, h, (gI * dE - dI * gE) / det);
                }
            } else if (lower != nullptr && h >= lower->h) {
                setLower(*lower, h, (gI * dE - dI * gE) / det, first);
            }
        }
    } else {
        degenerate = true;
    }
    if (degenerate && !(std::fabs(num) > kPairTolerance || std::fabs(xI) < kAbscissaTolerance)) {
        if (lower != nullptr && 0.0 >= lower->h) setLower(*lower, 0.0, -gI / xI, first);
        const double h = kDegenerateThrust;
        if (upper != nullptr && h <= upper->h) setUpper(*upper, h, (-gE - h * dE) / xE);
    }
}

// Intrados of a with extrados of b: trackers 2.
template <bool aRight>
inline void intradosThenExtrados(const PairData& p, int a, int b, LowerTracker* lower, UpperTracker* upper) {
    intradosWithExtrados<aRight>(p, a, b, a, lower, upper);
}

// Extrados of a with intrados of b: trackers 3.
template <bool aRight>
inline void extradosThenIntrados(const PairData& p, int a, int b, LowerTracker* lower, UpperTracker* upper) {
    intradosWithExtrados<aRight>(p, b, a, a, lower, upper);
}

// The heights d = Z - y of the line above the end points at crown height z.
inline void heightsAbove(const DissymmetricWork& w, double z, std::array<double, kCombinedPositions>& di,
                         std::array<double, kCombinedPositions>& de) {
    for (int p = 0; p < w.positions; ++p) {
        di[p] = z - w.yi[p];
        de[p] = z - w.ye[p];
    }
}

// The bounds from the three lower and three upper trackers.  HMIN: the
// largest filled lower tracker (a later tracker winning on equality); a
// same-side pair met from the crown side has its own category.  HMAX: the
// smallest upper tracker below the unbounded value, a later one winning on
// equality.  `crown` is the index of the crown position.
inline DissymmetricBounds combineTrackers(const std::array<LowerTracker, 3>& lower,
                                          const std::array<UpperTracker, 3>& upper, int crown) {
    DissymmetricBounds r;
    r.hmin = 0.0;
    r.vmin = 0.0;
    r.lowerCategory = 0;
    for (int k = 0; k < 3; ++k) {
        if (lower[k].filled && lower[k].h >= r.hmin) {
            r.hmin = lower[k].h;
            r.vmin = lower[k].v;
            r.lowerCategory = static_cast<std::int16_t>(k + 1);
            // A same-side pair met from the crown side is reported apart.
            if ((k == 1 && lower[k].first > crown) || (k == 2 && lower[k].first < crown)) {
                r.lowerCategory = 4;
            }
        }
    }
    r.hmax = kNoUpperBound;
    r.vmax = 0.0;
    r.upperCategory = 4;
    for (int k = 0; k < 3; ++k) {
        if (upper[k].h <= r.hmax) {
            r.hmax = upper[k].h;
            r.vmax = upper[k].v;
            r.upperCategory = static_cast<std::int16_t>(k + 1);
        }
    }
    return r;
}

}  // namespace karvo::boundpairs
