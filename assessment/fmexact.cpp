// The exact rupture coefficient: the joint sets of the compression criterion
// and the cutting-plane search of the optimal line.
//
// Joint coordinates.  Across a joint of thickness t (h = t / 2) a fibre sits
// at relative position u, -1 at the extrados edge, +1 at the intrados edge;
// a stress field sigma(u) gives N = h * integral sigma du and the moment
// about the midpoint M = h^2 * integral u sigma du (M > 0 towards the
// intrados).  The lower zone of thickness tb lies along the intrados edge,
// a <= u <= 1 with a = (h - tb) / h; the masonry fills -1 <= u < a.
//
// Under rate r the stresses stay within z = r sb in the lower zone and
// w = r sm in the masonry.  For a given N the largest M puts full stress on a
// zone from the intrados edge, the smallest M one from the extrados edge:
//   intrados block, lower zone only (N <= z tb):        M = h N - N^2 / (2 z)
//   intrados block into the masonry (u = N - z tb):     M = z tb (t - tb) / 2 + h a u - u^2 / (2 w)
//   extrados block, masonry only (N <= w (t - tb)):     M = -(h N - N^2 / (2 w))
//   extrados block into the lower zone (u = N - w (t - tb)):
//                                                       M = -w (t - tb) tb / 2 + h a u + u^2 / (2 z)
// The first is concave in N, the second convex, both with continuous slopes,
// and both homogeneous of degree one in (N, r).  The set {rate <= r} is the
// region between them for 0 <= N <= z tb + w (t - tb); with one material
// (tb = 0) it is the parabola |M| <= (t N - N^2 / (r sm)) / 2.
#include "assessment/fmexact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "assessment/lpsolver.h"
#include "frame/errors.h"

namespace karvo {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Lower-zone thickness and strength as the analysis sees them: below
// kLowerZoneMin the joint is of one material.
double lowerThickness(const JointSection& s) { return s.tb >= kLowerZoneMin ? s.tb : 0.0; }
double lowerStrength(const JointSection& s) { return s.tb >= kLowerZoneMin ? s.sb : s.sm; }

// The half-thickness, the lower zone, the border a and the full stresses of
// both materials under rate r.
struct ZoneStresses {
    double h, tb, a, z, w;
};
ZoneStresses zoneStresses(const JointSection& s, double r) {
    const double h = s.t / 2;
    const double tb = lowerThickness(s);
    return {h, tb, (h - tb) / h, lowerStrength(s) * r, s.sm * r};
}

}  // namespace

MomentLimit intradosMomentLimit(const JointSection& s, double N, double r) {
    const ZoneStresses zs = zoneStresses(s, r);
    const double h = zs.h, tb = zs.tb, a = zs.a, z = zs.z, w = zs.w;
    const double Nb = z * tb;  // the lower zone at full stress
    MomentLimit out;
    if (N <= Nb) {
        out.M = h * N - N * N / (2 * z);
        out.dN = h - N / z;
        out.dRate = N * N / (2 * z * r);
    } else {
        const double u = N - Nb;
        const double Mb = z * tb * (s.t - tb) / 2;
        out.M = Mb + h * a * u - u * u / (2 * w);
        out.dN = h * a - u / w;
        out.dRate = (Mb - h * a * Nb + u * Nb / w + u * u / (2 * w)) / r;
    }
    return out;
}

MomentLimit extradosMomentLimit(const JointSection& s, double N, double r) {
    const ZoneStresses zs = zoneStresses(s, r);
    const double h = zs.h, tb = zs.tb, a = zs.a, z = zs.z, w = zs.w;
    const double Nm = w * (s.t - tb);  // the masonry at full stress
    MomentLimit out;
    if (N <= Nm) {
        out.M = -(h * N - N * N / (2 * w));
        out.dN = -(h - N / w);
        out.dRate = -N * N / (2 * w * r);
    } else {
        const double u = N - Nm;
        const double Mm = -w * (s.t - tb) * tb / 2;
        out.M = Mm + h * a * u + u * u / (2 * z);
        out.dN = h * a + u / z;
        out.dRate = (Mm - h * a * Nm - u * Nm / z - u * u / (2 * z)) / r;
    }
    return out;
}

double fullSectionForce(const JointSection& s, double r) {
    const double tb = lowerThickness(s);
    return r * (lowerStrength(s) * tb + s.sm * (s.t - tb));
}

double plasticCentre(const JointSection& s) {
    const double tb = lowerThickness(s);
    const double sb = lowerStrength(s);
    const double h = s.t / 2;
    return (sb - s.sm) * tb * (s.t - tb) / (2 * h * (sb * tb + s.sm * (s.t - tb)));
}

double exactJointRate(const JointSection& s, double N, double M, double rho) {
    if (!(N > 0) || !(std::fabs(rho) < 1)) return kInfinite;
    if (s.tb < kLowerZoneMin) return jointCompressionRate(N, M, s.t, s.sm);
    try {
        return compositeJointRate(N, M, rho, s.t, s.sm, s.sb, s.tb).rate;
    } catch (const ErrorStop& stop) {
        if (stop.number != 202) throw;
        // Exactly on a border between two forms of the balance (the
        // compressed zone ending on the border of the two materials, or just
        // covering the whole joint) neither root passes the balance's test,
        // though the rate is continuous there: take it a hair inside.
        const double nudged = rho + (rho < 0 ? 1e-15 : -1e-15);
        return compositeJointRate(N, nudged * (s.t / 2) * N, nudged, s.t, s.sm, s.sb, s.tb).rate;
    }
}

JointSection jointSection(const GeometryFile& g, Side side, int entry) {
    JointSection s;
    s.t = entry == 0 ? crownData(g).t0 : g.jointThickness[side][entry];
    const Side strengths = entry == 0 ? kRight : side;
    s.sm = g.masonryStrength[strengths][entry];
    s.sb = g.lowerZoneStrength[strengths][entry];
    s.tb = g.lowerZoneThickness[strengths][entry];
    return s;
}

double exactLineRate(const GeometryFile& g, const LoadCaseBlock& loadCase, double rho0, double H, double V) {
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    double lineRate = exactJointRate(jointSection(g, kRight, 0), H, (crown.zmid - Zc) * H, rho0);
    for (int side = 0; side < 2; ++side) {
        const Side s = static_cast<Side>(side);
        for (int entry = 1; entry < g.jointCount[s]; ++entry) {
            const JointForces f = jointForces(g, loadCase.loads[s], s, entry, H, V, Zc);
            lineRate = std::max(lineRate, exactJointRate(jointSection(g, s, entry), f.N, f.M, f.rho));
            if (lineRate == kInfinite) return lineRate;
        }
    }
    return lineRate;
}

namespace {

// A joint in the variables of the search, x = (H, V, m):
//   N = nH H + nV V + n0,   M = mH H + mV V + m + m0.
struct SearchJoint {
    double nH = 0, nV = 0, n0 = 0;
    double mH = 0, mV = 0, m0 = 0;
    JointSection section;
    double centre = 0;  // plasticCentre
};

struct SearchState {
    std::array<SearchJoint, kCombinedPositions> joints{};
    int count = 0;
    // Scales of the programme's columns: H = force H', V = force V',
    // m = force length m', r = rateScale r'.
    double force = 0;
    double length = 1;
    double rateScale = 1;
    bool withV = true;  // V is a column (dissymmetric lines)
};

// Columns of the programme; V only when the line may be dissymmetric.
enum Column : int { kColumnH = 0, kColumnM = 1, kColumnRate = 2, kColumnV = 3 };

void collectJoints(const GeometryFile& g, const LoadCaseBlock& loadCase, SearchState& state) {
    const CrownData crown = crownData(g);
    SearchJoint crownJoint;
    crownJoint.nH = 1;
    crownJoint.section = jointSection(g, kRight, 0);
    state.joints[0] = crownJoint;
    state.count = 1;
    for (int side = 0; side < 2; ++side) {
        const Side s = static_cast<Side>(side);
        const double mirror = s == kRight ? 1.0 : -1.0;
        for (int entry = 1; entry < g.jointCount[s]; ++entry) {
            const auto& e = loadCase.loads[s].jointEfforts[entry - 1];
            SearchJoint j;
            j.nH = g.jointNormal[s][entry][0];
            j.nV = mirror * g.jointNormal[s][entry][1];
            j.n0 = e[0];
            j.mH = g.jointMid[s][entry][1] - crown.zmid;
            j.mV = -mirror * g.jointMid[s][entry][0];
            j.m0 = e[2];
            j.section = jointSection(g, s, entry);
            state.joints[static_cast<std::size_t>(state.count++)] = j;
        }
    }
    for (int i = 0; i < state.count; ++i) {
        SearchJoint& j = state.joints[static_cast<std::size_t>(i)];
        j.centre = plasticCentre(j.section);
        state.force = std::max(state.force, std::fabs(j.n0));
    }
    if (!(state.force > 0)) state.force = 1;  // no load at all
    state.length = crown.t0 > 0 ? crown.t0 : 1.0;
    const double sm = state.joints[0].section.sm;
    state.rateScale = sm > 0 ? state.force / (state.length * sm) : 1.0;
}

// Adds the plane  side * (M - dN N - dRate r) <= 0  of joint j (side +1: a
// limit on the intrados side, -1 on the extrados side), in the scaled
// columns and divided by its largest coefficient.
void addPlane(GrowingProgramme& lp, const SearchState& state, const SearchJoint& j, double side, double dN,
              double dRate) {
    static constexpr std::array<int, 4> columns{kColumnH, kColumnM, kColumnRate, kColumnV};
    std::array<double, 4> c{};
    c[kColumnH] = side * (j.mH - dN * j.nH) * state.force;
    c[kColumnM] = side * state.force * state.length;
    c[kColumnRate] = -side * dRate * state.rateScale;
    c[kColumnV] = side * (j.mV - dN * j.nV) * state.force;
    const std::size_t used = state.withV ? 4 : 3;
    double rhs = side * (dN * j.n0 - j.m0);
    double largest = 0;
    for (std::size_t i = 0; i < used; ++i) largest = std::max(largest, std::fabs(c[i]));
    for (double& v : c) v /= largest;
    rhs /= largest;
    addGrowingRow(lp, std::span<const int>(columns.data(), used), std::span<const double>(c.data(), used),
                  -kLpInfinity, rhs);
}

// Edge planes: the pressure centre inside the joint, |M| <= h N.
void addEdgePlane(GrowingProgramme& lp, const SearchState& state, const SearchJoint& j, double side) {
    addPlane(lp, state, j, side, side * j.section.t / 2, 0.0);
}

// The tangent plane of joint j's set at the forces (N, M) (N > 0, inside the
// joint) and the rate `rate` they give.
void addRatePlane(GrowingProgramme& lp, const SearchState& state, const SearchJoint& j, double N, double rho,
                  double rate) {
    if (rho >= j.centre) {
        const MomentLimit l = intradosMomentLimit(j.section, N, rate);
        addPlane(lp, state, j, 1.0, l.dN, l.dRate);
    } else {
        const MomentLimit l = extradosMomentLimit(j.section, N, rate);
        addPlane(lp, state, j, -1.0, l.dN, l.dRate);
    }
}

// A pressure centre this close to an edge gets the tangent plane of a point
// just inside instead of the edge plane it already meets (to the simplex's
// tolerance), so that the search still moves away from the edge.
constexpr double kEdgeMargin = 1e-9;
// The search stops when the rate of its best line exceeds the programme's
// lower bound by at most this fraction.
constexpr double kRelativeGap = 1e-10;
// The precision promised: a gap above it is told (ExactStatus::imprecise).
constexpr double kPrecision = 1e-9;
// A joint rated this fraction above the programme's level gets a plane.
constexpr double kPlaneThreshold = 1e-13;
constexpr int kMaxSolves = 500;
constexpr int kMaxStalledSolves = 8;
constexpr double kSimplexTolerance = 1e-13;

}  // namespace

ExactFM exactRuptureCoefficient(const GeometryFile& g, const LoadCaseBlock& loadCase, bool symmetric) {
    ExactFM out;
    SearchState state;
    collectJoints(g, loadCase, state);
    state.withV = !symmetric;
    const CrownData crown = crownData(g);

    LinearProgramme start;
    start.maximise = false;
    start.addColumn(0.0, 0.0, kLpInfinity);           // H'
    start.addColumn(0.0, -kLpInfinity, kLpInfinity);  // m'
    start.addColumn(1.0, 0.0, kLpInfinity);           // r'
    if (state.withV) start.addColumn(0.0, -kLpInfinity, kLpInfinity);  // V'
    GrowingProgramme lp;
    startGrowingProgramme(lp, start, kSimplexTolerance);
    addEdgePlane(lp, state, state.joints[0], 1.0);
    addEdgePlane(lp, state, state.joints[0], -1.0);

    double best = kInfinite;
    double lower = 0;
    int stalled = 0;
    bool empty = false;  // proven: no line inside every joint with compression
    LpSolution solution;
    for (int solve = 0; solve < kMaxSolves && stalled < kMaxStalledSolves; ++solve) {
        solveGrowingProgramme(lp, solution);
        ++out.solves;
        if (solution.status == LpStatus::optimal && solution.x[kColumnRate] * state.rateScale > best) {
            // A bound above the rate of a line is no bound: the simplex lost
            // its way from the previous basis.  Solve again from scratch.
            solveGrowingProgramme(lp, solution, true);
            ++out.solves;
        }
        if (solution.status != LpStatus::optimal) {
            // Infeasible: not even the joint edges leave a line.
            empty = solution.status == LpStatus::infeasible;
            break;
        }
        const double level = solution.x[kColumnRate] * state.rateScale;
        if (level > best) break;
        const double previousGap = best - lower;
        lower = std::max(lower, level);
        if (best < kInfinite && best - lower <= kRelativeGap * best) break;

        const double H = solution.x[kColumnH] * state.force;
        const double m = solution.x[kColumnM] * state.force * state.length;
        const double V = state.withV ? solution.x[kColumnV] * state.force : 0.0;
        int planes = 0;
        bool inside = true;
        for (int i = 0; i < state.count; ++i) {
            const SearchJoint& j = state.joints[static_cast<std::size_t>(i)];
            const double N = j.nH * H + j.nV * V + j.n0;
            const double M = j.mH * H + j.mV * V + m + j.m0;
            const double h = j.section.t / 2;
            if (!(N > 0)) {
                inside = false;
                if (M - h * N > 0) addEdgePlane(lp, state, j, 1.0), ++planes;
                if (-M - h * N > 0) addEdgePlane(lp, state, j, -1.0), ++planes;
                continue;
            }
            double rho = M / (h * N);
            double Mrated = M;
            if (!(std::fabs(rho) < 1)) inside = false;
            if (std::fabs(rho) > 1 - kEdgeMargin) {
                rho = rho > 0 ? 1 - kEdgeMargin : -(1 - kEdgeMargin);
                Mrated = rho * h * N;
            }
            const double rate = exactJointRate(j.section, N, Mrated, rho);
            if (rate > level * (1 + kPlaneThreshold)) {
                addRatePlane(lp, state, j, N, rho, rate);
                ++planes;
            }
        }
        if (inside && H > 0) {
            const double rho0 = 2 * m / (H * crown.t0);
            const double rate = exactLineRate(g, loadCase, rho0, H, V);
            if (rate < best) {
                best = rate;
                out.line.rho = rho0;
                out.line.Z = crown.zmid - rho0 * crown.t0 / 2;
                out.line.H = H;
                out.line.V = V;
            }
        }
        if (best < kInfinite && best - lower <= kRelativeGap * best) break;
        if (planes == 0) {
            // Every joint satisfied, or (no line found) every joint at zero
            // force: no line carries the loads in compression.
            empty = best == kInfinite;
            break;
        }
        // Near the optimum the new planes may differ from the old ones by
        // less than the simplex's tolerance: the bracket stops shrinking.
        stalled = best - lower < previousGap ? 0 : stalled + 1;
    }
    out.planes = growingRowCount(lp);
    out.lowerBound = std::min(lower, best);
    if (best < kInfinite) {
        out.found = true;
        out.rate = best;
        out.fm = 1 / best;
        out.status = best - out.lowerBound <= kPrecision * best ? ExactStatus::optimum : ExactStatus::imprecise;
    } else {
        out.status = empty ? ExactStatus::noLine : ExactStatus::solverFailed;
    }
    return out;
}

}  // namespace karvo
