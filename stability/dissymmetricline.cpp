// A line of thrust through both half-arches: the crown thrust (H, V) is
// combined with the loads accumulated above each joint, joint by joint from
// the left springing over the crown to the right springing.
#include <array>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>

#include "stability/thrustline.h"

namespace karvo {

namespace {

// The values a walk from the left springing to the right one leaves of its
// last joint: the right springing's, or the crown's when the right
// half-arch has no joint beyond it.
void keepLastJoint(const GeometryFile& g, const VoussoirLoads& rightLoads, int rightJointCount, const JointForces& crown,
                   double H, double V, double Zc, LastJointValues& last) {
    const JointForces f =
        rightJointCount > 1 ? jointForces(g, rightLoads, kRight, rightJointCount - 1, H, V, Zc) : crown;
    last.N = f.N;
    last.T = f.T;
    last.M = f.M;
    last.rho = f.rho;
    last.thickness = f.t;
}

}  // namespace

double evaluateDissymmetricLine(CaseAnalysis run, int rightJointCount, int leftJointCount, double rho0,
                                double H, double V) {
    const GeometryFile& g = run.model.geometry;
    const CrownData& crown = run.model.crown;
    LastJointValues& last = run.work.results.lastJoint;
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    double lineRate = 0;

    auto rateJoint = [&](const JointForces& f, Side side, int entry) {
        last.N = f.N;
        last.T = f.T;
        last.M = f.M;
        last.rho = f.rho;
        last.thickness = f.t;
        const double sm = g.masonryStrength[side][entry];
        const double sb = g.lowerZoneStrength[side][entry];
        const double tb = g.lowerZoneThickness[side][entry];
        double rate;
        if (tb >= kLowerZoneMin) {
            rate = compositeJointRate(f.N, f.M, f.rho, f.t, sm, sb, tb).rate;
            last.masonryStrength = sm;
            last.lowerZoneStrength = sb;
            last.lowerZoneThickness = tb;
            last.rate = rate;
        } else if (std::fabs(std::fabs(f.rho) - 1) < 1e-10) {
            // Pressure centre at an edge: no compressed length left.
            rate = 1e10;
        } else {
            rate = jointCompressionRate(f.N, f.M, f.t, sm);
        }
        if (rate > lineRate) lineRate = rate;
    };

    // Two joints of one half-arch at a time: each lane does the operations
    // of jointForces and of the rate on the same operands (the same bits);
    // the rates meet the line rate one joint after the other.  A pair with
    // a joint of two materials goes through rateJoint, in walk order.
    using Lanes = double __attribute__((vector_size(16)));
    using LaneMask = long long __attribute__((vector_size(16)));
    // |x| lane by lane (the sign bit cleared, as fabs does), and a choice
    // between two values by a lane mask.
    auto magnitude = [](Lanes x) {
        const LaneMask noSign{0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
        return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & noSign);
    };
    auto choose = [](LaneMask m, Lanes a, Lanes b) {
        return reinterpret_cast<Lanes>((m & reinterpret_cast<LaneMask>(a)) | (~m & reinterpret_cast<LaneMask>(b)));
    };
    const Lanes h{H, H}, v{V, V}, zc{Zc, Zc};
    auto twoJoints = [&](Side side, int first, int second) __attribute__((always_inline)) {
        const VoussoirLoads& loads = run.loadCase.loads[side];
        if (g.lowerZoneThickness[side][first] >= kLowerZoneMin || g.lowerZoneThickness[side][second] >= kLowerZoneMin) {
            rateJoint(jointForces(g, loads, side, first, H, V, Zc), side, first);
            rateJoint(jointForces(g, loads, side, second, H, V, Zc), side, second);
            return;
        }
        const Lanes c{g.jointNormal[side][first][0], g.jointNormal[side][second][0]};
        const Lanes sn{g.jointNormal[side][first][1], g.jointNormal[side][second][1]};
        const Lanes xc{g.jointMid[side][first][0], g.jointMid[side][second][0]};
        const Lanes yc{g.jointMid[side][first][1], g.jointMid[side][second][1]};
        const Lanes e0{loads.jointEfforts[first - 1][0], loads.jointEfforts[second - 1][0]};
        const Lanes e2{loads.jointEfforts[first - 1][2], loads.jointEfforts[second - 1][2]};
        const Lanes t{g.jointThickness[side][first], g.jointThickness[side][second]};
        const Lanes sm{g.masonryStrength[side][first], g.masonryStrength[side][second]};
        Lanes N, M;
        if (side == kRight) {
            N = c * h + sn * v + e0;
            M = (yc - zc) * h - xc * v + e2;
        } else {
            N = c * h - sn * v + e0;
            M = (yc - zc) * h + xc * v + e2;
        }
        const Lanes rho = 2 * M / (N * t);
        const Lanes q = 2 * M / N;
        const Lanes rates = N / (t - magnitude(q)) / sm;
        // A pressure centre at an edge rates 1e10.
        const LaneMask edge = magnitude(magnitude(rho) - 1) < Lanes{1e-10, 1e-10};
        const Lanes rate = choose(edge, Lanes{1e10, 1e10}, rates);
        if (rate[0] > lineRate) lineRate = rate[0];
        if (rate[1] > lineRate) lineRate = rate[1];
    };

    // Left half-arch, from its springing up to joint 1.
    int entry = leftJointCount - 1;
    for (; entry >= 2; entry -= 2) twoJoints(kLeft, entry, entry - 1);
    for (; entry >= 1; --entry) {
        rateJoint(jointForces(g, run.loadCase.loads[kLeft], kLeft, entry, H, V, Zc), kLeft, entry);
    }
    // The crown joint carries the thrust itself; it is rated with the
    // strengths of the right half-arch's crown entry.
    JointForces crownForces;
    crownForces.N = H;
    crownForces.T = V;
    crownForces.M = (crown.zmid - Zc) * H;
    crownForces.t = crown.t0;
    crownForces.rho = rho0;
    rateJoint(crownForces, kRight, 0);
    // Right half-arch, from joint 1 down to its springing.
    entry = 1;
    for (; entry + 1 < rightJointCount; entry += 2) twoJoints(kRight, entry, entry + 1);
    for (; entry < rightJointCount; ++entry) {
        rateJoint(jointForces(g, run.loadCase.loads[kRight], kRight, entry, H, V, Zc), kRight, entry);
    }
    keepLastJoint(g, run.loadCase.loads[kRight], rightJointCount, crownForces, H, V, Zc, last);

    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

namespace {

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = long long __attribute__((vector_size(16)));

inline Lanes lanesAt(const std::array<double, kCombinedPositions>& a, int i) {
    Lanes v;
    __builtin_memcpy(&v, &a[static_cast<std::size_t>(i)], sizeof v);
    return v;
}
inline Lanes magnitudeOf(Lanes x) {
    const LaneMask noSign{0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & noSign);
}

}  // namespace

void prepareDissymmetricLineLanes(const GeometryFile& g, const LoadCaseBlock& lc, DissymmetricLineLanes& lanes) {
    const int njl = g.jointCount[kLeft];
    const int njr = g.jointCount[kRight];
    lanes.leftJointCount = njl;
    lanes.rightJointCount = njr;
    lanes.count = 0;
    lanes.usable = njl >= 1 && njr >= 1 && g.lowerZoneThickness[kRight][0] < kLowerZoneMin;
    if (!lanes.usable) return;
    auto put = [&](Side side, int entry) {
        const int i = lanes.count++;
        const auto& e = lc.loads[side].jointEfforts[entry - 1];
        const bool right = side == kRight;
        lanes.normal[i] = g.jointNormal[side][entry][0];
        lanes.shear[i] = right ? g.jointNormal[side][entry][1] : -g.jointNormal[side][entry][1];
        lanes.midHeight[i] = g.jointMid[side][entry][1];
        lanes.lever[i] = right ? -g.jointMid[side][entry][0] : g.jointMid[side][entry][0];
        lanes.effortN[i] = e[0];
        lanes.effortM[i] = e[2];
        lanes.thickness[i] = g.jointThickness[side][entry];
        lanes.strength[i] = g.masonryStrength[side][entry];
        if (g.lowerZoneThickness[side][entry] >= kLowerZoneMin) lanes.usable = false;
    };
    for (int entry = njl - 1; entry >= 1; --entry) put(kLeft, entry);
    for (int entry = 1; entry < njr; ++entry) put(kRight, entry);
}

// The joints four at a time in two pairs of lanes, each lane the operations
// of jointForces and of the joint rate on the same operands.  Without a
// joint of two materials the line rate is the largest rate of all joints,
// whatever their order (a rate that is not a number is passed over by every
// comparison, none below 0 is taken): each lane keeps its own largest
// (maxpd keeps its second operand unless the first is larger, which is the
// comparison of the walk) and the lanes join at the end.
//
// A pressure centre at an edge (|rho| within 1e-10 of 1, rho = 2M / (N t))
// rates 1e10, the cap of the line rate: one such joint makes the line rate
// 1e10 whatever the others.  The lanes do not divide for rho.  With a = |2M|
// and b = |N t| (the same products as rho's), an edge joint has |rho| =
// a / b rounded once within 1e-10 of 1, so a / b within 2e-10 of 1; then
// a - b is exact (a and b within a factor of two) and below 2e-10 b, and
// b times 4e-10 rounded stays above that (below the normal numbers both are
// 0 unless a = b).  So every edge joint has !(|a - b| > 4e-10 b), which an
// infinite or not-a-number b also passes; a line with such a joint is rated
// again joint by joint, where rho decides.
double evaluatePreparedDissymmetricLine(CaseAnalysis run, double rho0, double H, double V) {
    const GeometryFile& g = run.model.geometry;
    const CrownData& crown = run.model.crown;
    const DissymmetricLineLanes& L = run.work.dissym.lineLanes;
    LastJointValues& last = run.work.results.lastJoint;
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    const Lanes h{H, H}, v{V, V}, zc{Zc, Zc};
    const Lanes two{2.0, 2.0};
    const Lanes edgeBand{4e-10, 4e-10};
    __m128d nearEdge = _mm_setzero_pd();
    auto rateOf = [&](int i) __attribute__((always_inline)) {
        const Lanes N = lanesAt(L.normal, i) * h + lanesAt(L.shear, i) * v + lanesAt(L.effortN, i);
        const Lanes M = (lanesAt(L.midHeight, i) - zc) * h + lanesAt(L.lever, i) * v + lanesAt(L.effortM, i);
        const Lanes t = lanesAt(L.thickness, i);
        const Lanes twoM = two * M;
        const Lanes q = twoM / N;
        const Lanes rates = N / (t - magnitudeOf(q)) / lanesAt(L.strength, i);
        const Lanes b = magnitudeOf(N * t);
        nearEdge = _mm_or_pd(nearEdge, _mm_cmpngt_pd(magnitudeOf(magnitudeOf(twoM) - b), b * edgeBand));
        return rates;
    };
    Lanes best0{0.0, 0.0}, best1{0.0, 0.0};
    int i = 0;
    for (; i + 3 < L.count; i += 4) {
        best0 = _mm_max_pd(rateOf(i), best0);
        best1 = _mm_max_pd(rateOf(i + 2), best1);
    }
    if (i + 1 < L.count) {
        best0 = _mm_max_pd(rateOf(i), best0);
        i += 2;
    }
    if (_mm_movemask_pd(nearEdge) != 0) {
        return evaluateDissymmetricLine(run, L.rightJointCount, L.leftJointCount, rho0, H, V);
    }
    double lineRate = 0;
    for (int k = 0; k < 2; ++k) {
        if (best0[k] > lineRate) lineRate = best0[k];
        if (best1[k] > lineRate) lineRate = best1[k];
    }
    for (; i < L.count; ++i) {
        const double N = L.normal[i] * H + L.shear[i] * V + L.effortN[i];
        const double M = (L.midHeight[i] - Zc) * H + L.lever[i] * V + L.effortM[i];
        const double t = L.thickness[i];
        const double rho = 2 * M / (N * t);
        const double rate = std::fabs(std::fabs(rho) - 1) < 1e-10 ? 1e10 : jointCompressionRate(N, M, t, L.strength[i]);
        if (rate > lineRate) lineRate = rate;
    }
    // The crown joint carries the thrust itself, with the strength of the
    // right half-arch's crown entry.
    const double crownM = (crown.zmid - Zc) * H;
    {
        const double rate = std::fabs(std::fabs(rho0) - 1) < 1e-10
                                ? 1e10
                                : jointCompressionRate(H, crownM, crown.t0, g.masonryStrength[kRight][0]);
        if (rate > lineRate) lineRate = rate;
    }
    JointForces crownForces;
    crownForces.N = H;
    crownForces.T = V;
    crownForces.M = crownM;
    crownForces.t = crown.t0;
    crownForces.rho = rho0;
    keepLastJoint(g, run.loadCase.loads[kRight], L.rightJointCount, crownForces, H, V, Zc, last);
    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace karvo
