// A line of thrust through both half-arches: the crown thrust (H, V) is
// combined with the loads accumulated above each joint, joint by joint from
// the left springing over the crown to the right springing.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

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
    // The values of the last joint of the walk.
    if (rightJointCount > 1) {
        const JointForces f = jointForces(g, run.loadCase.loads[kRight], kRight, rightJointCount - 1, H, V, Zc);
        last.N = f.N;
        last.T = f.T;
        last.M = f.M;
        last.rho = f.rho;
        last.thickness = f.t;
    } else {
        last.N = crownForces.N;
        last.T = crownForces.T;
        last.M = crownForces.M;
        last.rho = crownForces.rho;
        last.thickness = crownForces.t;
    }

    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace karvo
