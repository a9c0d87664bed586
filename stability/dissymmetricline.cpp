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

    // Left half-arch, from its springing up to joint 1.
    for (int entry = leftJointCount - 1; entry >= 1; --entry) {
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
    for (int entry = 1; entry < rightJointCount; ++entry) {
        rateJoint(jointForces(g, run.loadCase.loads[kRight], kRight, entry, H, V, Zc), kRight, entry);
    }

    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace karvo
