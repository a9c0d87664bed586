// The linear programme of the static theorem: collapse factor of the live
// load and geometric factor of safety.
#include "assessment/capacity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assessment/lpsolver.h"

namespace karvo {

namespace {

// Sums of the voussoir loads from the crown down to each joint (index =
// joint number; joint 0 has nothing above it), per side and per load set.
struct LoadSums {
    double H = 0.0;
    double V = 0.0;
    double M = 0.0;
};
using SideSums = std::array<LoadSums, kJointEntries>;

void sumFromCrown(const VoussoirLoads& loads, int jointCount, SideSums& sums) {
    sums[0] = LoadSums{};
    for (int n = 1; n < jointCount; ++n) {
        const auto& row = loads.appliedLoads[n - 1];
        sums[n].H = sums[n - 1].H + row[kHorizontal];
        sums[n].V = sums[n - 1].V + row[kVertical];
        sums[n].M = sums[n - 1].M + row[kMoment];
    }
}

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The ends of a joint, shrunk about its midpoint to `shrink` of its length.
struct JointEnds {
    Point intrados;
    Point extrados;
};

JointEnds jointEnds(const GeometryFile& geometry, Side side, int joint, double shrink) {
    const auto& p = geometry.jointPoints[side][joint];
    JointEnds ends{{p[2], p[3]}, {p[0], p[1]}};
    if (shrink != 1.0) {
        const double xm = (ends.intrados.x + ends.extrados.x) / 2;
        const double ym = (ends.intrados.y + ends.extrados.y) / 2;
        ends.intrados = {xm + shrink * (ends.intrados.x - xm), ym + shrink * (ends.intrados.y - ym)};
        ends.extrados = {xm + shrink * (ends.extrados.x - xm), ym + shrink * (ends.extrados.y - ym)};
    }
    return ends;
}

// Moment about P of the loads above the joint: SV x + SH y - Sm.
double loadMoment(const LoadSums& s, const Point& p) { return s.V * p.x + s.H * p.y - s.M; }

double sideSign(Side side) { return side == kRight ? 1.0 : -1.0; }

// Everything the programmes of one case need, computed once.
struct CapacityData {
    const GeometryFile* geometry = nullptr;
    std::array<SideSums, 2> permanent{};
    std::array<SideSums, 2> live{};
    double forceScale = 1.0;  // total load: unit of H and F
    double liveScale = 0.0;   // total live load (0: none)
    double lengthScale = 1.0; // size of the arch: unit of lengths
    // Level of the crown intrados: the programme measures levels from it, so
    // that an arch standing high above the origin of its levels is solved as
    // accurately as one standing on it.
    double levelOrigin = 0.0;
};

double totalLoad(const std::array<VoussoirLoads, 2>& loads, const GeometryFile& g) {
    double total = 0;
    for (int side = 0; side < 2; ++side)
        for (int c = 0; c + 1 < g.jointCount[side]; ++c)
            total += std::fabs(loads[side].appliedLoads[c][kHorizontal]) +
                     std::fabs(loads[side].appliedLoads[c][kVertical]);
    return total;
}

CapacityData capacityData(const GeometryFile& geometry, const SplitLoads& loads) {
    CapacityData d;
    d.geometry = &geometry;
    for (int side = 0; side < 2; ++side) {
        sumFromCrown(loads.permanent[side], geometry.jointCount[side], d.permanent[side]);
        sumFromCrown(loads.live[side], geometry.jointCount[side], d.live[side]);
    }
    const double permanentTotal = totalLoad(loads.permanent, geometry);
    d.liveScale = totalLoad(loads.live, geometry);
    d.forceScale = std::max(permanentTotal, d.liveScale);
    if (!(d.forceScale > 0)) d.forceScale = 1.0;
    d.levelOrigin = geometry.jointPoints[kRight][0][3];
    double size = 0;
    for (int side = 0; side < 2; ++side)
        for (int n = 0; n < geometry.jointCount[side]; ++n) {
            const auto& p = geometry.jointPoints[side][n];
            for (int k = 0; k < 4; ++k)
                size = std::max(size, std::fabs(k % 2 == 0 ? p[k] : p[k] - d.levelOrigin));
        }
    d.lengthScale = size > 0 ? size : 1.0;
    return d;
}

// Columns of the programme, all scaled to order one:
//   h = H / Fs, f = F / Fs, w = H (Z - y0) / (Fs L), l = lam Fl / Fs
// (Fs the force scale, Fl the live scale, L the length scale, y0 the level
// origin); the rows are moments divided by Fs L.
enum Column : int { kColH = 0, kColF, kColW, kColLam };

struct Programme {
    LinearProgramme lp;
    double lamScale = 1.0;  // lam = l * lamScale
    // Row of each joint end: index = 2 * position + (0 intrados, 1 extrados),
    // position = the joint's place from the left springing to the right one.
    int rows = 0;
};

// The place of a joint in the sequence from the left springing (0) to the
// right springing, the crown between the halves.
int placeOf(const GeometryFile& g, Side side, int joint) {
    const int left = g.jointCount[kLeft];
    return side == kLeft ? left - 1 - joint : left - 1 + joint;
}

template <typename Visit>
void forEachJoint(const GeometryFile& g, Visit visit) {
    for (int n = g.jointCount[kLeft] - 1; n >= 1; --n) visit(kLeft, n);
    for (int n = 0; n < g.jointCount[kRight]; ++n) visit(kRight, n);
}

// lam in [lamLower, lamUpper]; maximised when `maximiseLam`.
void buildProgramme(const CapacityData& d, double shrink, double lamLower, double lamUpper, bool maximiseLam,
                    Programme& p) {
    const GeometryFile& g = *d.geometry;
    p.lp = LinearProgramme{};
    p.lamScale = d.liveScale > 0 ? d.forceScale / d.liveScale : 1.0;
    p.lp.addColumn(0.0, 0.0, kLpInfinity);            // h >= 0
    p.lp.addColumn(0.0, -kLpInfinity, kLpInfinity);   // f
    p.lp.addColumn(0.0, -kLpInfinity, kLpInfinity);   // w
    p.lp.addColumn(maximiseLam ? 1.0 : 0.0, lamLower / p.lamScale, lamUpper / p.lamScale);
    p.lp.maximise = true;
    const double rowScale = d.forceScale * d.lengthScale;
    const double liveUnit = d.liveScale > 0 ? d.liveScale * d.lengthScale : 1.0;
    forEachJoint(g, [&](Side side, int n) {
        const JointEnds ends = jointEnds(g, side, n, shrink);
        const double sigma = sideSign(side);
        for (int end = 0; end < 2; ++end) {
            const Point& pt = end == 0 ? ends.intrados : ends.extrados;
            const double permanent = loadMoment(d.permanent[side][n], pt) / rowScale;
            const double live = d.liveScale > 0 ? loadMoment(d.live[side][n], pt) / liveUnit : 0.0;
            const std::vector<std::pair<int, double>> entries{{kColH, (pt.y - d.levelOrigin) / d.lengthScale},
                                                              {kColF, -sigma * pt.x / d.lengthScale},
                                                              {kColW, -1.0},
                                                              {kColLam, live}};
            // intrados: M_I <= 0; extrados: M_E >= 0
            if (end == 0) p.lp.addRow(entries, -kLpInfinity, -permanent);
            else p.lp.addRow(entries, -permanent, kLpInfinity);
        }
    });
    p.rows = p.lp.rows();
}

struct SolvedLine {
    LpStatus status = LpStatus::failed;
    ArchLine line;
    double lam = 0.0;
    LpSolution solution;
};

SolvedLine solveProgramme(const CapacityData& d, const Programme& p) {
    SolvedLine s;
    s.solution = solveLinearProgramme(p.lp);
    s.status = s.solution.status;
    if (s.status != LpStatus::optimal) return s;
    const auto& x = s.solution.x;
    s.line.H = x[kColH] * d.forceScale;
    s.line.V = x[kColF] * d.forceScale;
    const double W = x[kColW] * d.forceScale * d.lengthScale;
    s.line.Z = s.line.H > 0 ? d.levelOrigin + W / s.line.H : d.levelOrigin;
    s.lam = x[kColLam] * p.lamScale;
    return s;
}

// How far outside its joint a line computed by the solver may pass, as a
// fraction of the whole joint (of a joint shrunk to 1/k, k times that
// fraction of it): the solver's feasibility tolerance on the scaled rows,
// with a margin.
constexpr double kCheckTolerance = 1e-5;
// A line that passes within this fraction of a joint from one of its ends
// touches that end.
constexpr double kTouchTolerance = 1e-7;

// The line of the solver, evaluated again from the data: inside every joint
// (shrunk to `shrink`) within the tolerance.
bool lineChecksOut(const CapacityData& d, const SplitLoads& loads, double lam, const ArchLine& line,
                   double shrink) {
    const double tolerance = kCheckTolerance / shrink;
    bool ok = true;
    forEachJoint(*d.geometry, [&](Side side, int n) {
        const JointCrossing c = jointCrossing(*d.geometry, loads, lam, line, side, n, shrink);
        if (!std::isfinite(c.position) || c.position < -tolerance || c.position > 1 + tolerance)
            ok = false;
    });
    return ok;
}

}  // namespace

JointCrossing jointCrossing(const GeometryFile& geometry, const SplitLoads& loads, double lam, const ArchLine& line,
                            Side side, int joint, double shrink) {
    // Sums down to this joint only (the programme's running sums in the same order).
    LoadSums permanent, live;
    for (int c = 0; c < joint; ++c) {
        const auto& p = loads.permanent[side].appliedLoads[c];
        const auto& l = loads.live[side].appliedLoads[c];
        permanent.H += p[kHorizontal];
        permanent.V += p[kVertical];
        permanent.M += p[kMoment];
        live.H += l[kHorizontal];
        live.V += l[kVertical];
        live.M += l[kMoment];
    }
    const JointEnds ends = jointEnds(geometry, side, joint, shrink);
    const double sigma = sideSign(side);
    auto moment = [&](const Point& pt) {
        return line.H * (pt.y - line.Z) - sigma * line.V * pt.x + loadMoment(permanent, pt) +
               lam * loadMoment(live, pt);
    };
    const double mi = moment(ends.intrados);
    const double me = moment(ends.extrados);
    JointCrossing c;
    c.normalForce = me - mi;
    c.position = mi / (mi - me);
    if (mi == 0 && me == 0) c.position = 0.5;  // no force across the joint: nothing to miss
    return c;
}

CollapseFactor collapseFactor(const GeometryFile& geometry, const SplitLoads& loads) {
    CollapseFactor result;
    const CapacityData d = capacityData(geometry, loads);
    if (!(d.liveScale > 0)) {
        result.status = CollapseStatus::noLiveLoad;
        return result;
    }

    // The permanent loads alone must be carried, or there is nothing to factor.
    Programme p;
    buildProgramme(d, 1.0, 0.0, 0.0, false, p);
    SolvedLine permanent = solveProgramme(d, p);
    if (permanent.status == LpStatus::infeasible) {
        result.status = CollapseStatus::failsUnderPermanent;
        return result;
    }
    if (permanent.status != LpStatus::optimal) return result;

    buildProgramme(d, 1.0, 0.0, kUnboundedFactor, true, p);
    SolvedLine best = solveProgramme(d, p);
    if (best.status != LpStatus::optimal) return result;
    if (best.lam >= kUnboundedFactor * (1 - 1e-9)) {
        result.status = CollapseStatus::unbounded;
        result.lambdaT = best.lam;
        return result;
    }
    if (!lineChecksOut(d, loads, best.lam, best.line, 1.0)) return result;

    result.status = CollapseStatus::found;
    result.lambdaT = best.lam;
    result.line = best.line;
    // The hinges: the joint ends that the line touches.  At the solver's
    // vertex they hold to the rounding of the numbers, well apart from the
    // ends it passes near; the rows with a dual value (the hinge rotations
    // of the mechanism) are hinges in any case.
    double largest = 0;
    for (double y : best.solution.rowDual) largest = std::max(largest, std::fabs(y));
    const GeometryFile& g = geometry;
    forEachJoint(g, [&](Side side, int n) {
        const int place = placeOf(g, side, n);
        const JointCrossing crossing = jointCrossing(g, loads, best.lam, best.line, side, n);
        for (int end = 0; end < 2; ++end) {
            const double y = best.solution.rowDual[static_cast<std::size_t>(2 * place + end)];
            const double gap = end == 0 ? crossing.position : 1 - crossing.position;
            const bool touches = std::fabs(gap) <= kTouchTolerance || (largest > 0 && std::fabs(y) > 1e-9 * largest);
            if (touches && result.hingeCount < kMaxHinges)
                result.hinges[static_cast<std::size_t>(result.hingeCount++)] =
                    Hinge{side == kLeft ? -n : n, end == 0 ? 'I' : 'E'};
        }
    });
    return result;
}

GeometricSafety geometricSafety(const GeometryFile& geometry, const SplitLoads& loads) {
    GeometricSafety result;
    const CapacityData d = capacityData(geometry, loads);
    Programme p;
    auto feasible = [&](double shrink, SolvedLine& s) {
        buildProgramme(d, shrink, 1.0, 1.0, false, p);
        s = solveProgramme(d, p);
        return s.status;
    };
    SolvedLine s;
    LpStatus whole = feasible(1.0, s);
    if (whole == LpStatus::infeasible) {
        result.status = SafetyStatus::noLineInside;
        return result;
    }
    if (whole != LpStatus::optimal) return result;
    // The thinnest band told apart: 1 / kLargestSafety of every joint.
    const double thinnest = 1 / kLargestSafety;
    LpStatus thin = feasible(thinnest, s);
    if (thin == LpStatus::optimal) {
        result.status = SafetyStatus::unbounded;
        result.gfs = kLargestSafety;
        result.line = s.line;
        return result;
    }
    if (thin != LpStatus::infeasible) return result;
    // Bisection on 1/k: lo too thin for any line, hi holds one.
    double lo = thinnest, hi = 1.0;
    SolvedLine atHi;
    feasible(hi, atHi);
    for (int step = 0; step < 200 && hi - lo > kSafetyPrecision * hi; ++step) {
        const double mid = (lo + hi) / 2;
        SolvedLine m;
        const LpStatus st = feasible(mid, m);
        if (st == LpStatus::optimal) {
            hi = mid;
            atHi = m;
        } else if (st == LpStatus::infeasible) {
            lo = mid;
        } else {
            return result;
        }
    }
    if (!lineChecksOut(d, loads, 1.0, atHi.line, hi)) return result;
    result.status = SafetyStatus::found;
    result.gfs = 1 / hi;
    result.line = atHi.line;
    return result;
}

std::string hingesText(const CollapseFactor& collapse) {
    std::string text;
    for (int i = 0; i < collapse.hingeCount; ++i) {
        const Hinge& h = collapse.hinges[static_cast<std::size_t>(i)];
        char piece[16];
        std::snprintf(piece, sizeof piece, "%s%d%c", i == 0 ? "" : " ", h.joint, h.face);
        text += piece;
    }
    return text;
}

}  // namespace karvo
