// Forces of a line of thrust at the joints and its line rate.  Going from the
// crown towards the springing, the crown thrust is combined with the loads
// accumulated over the voussoirs above each joint (already resolved on the
// joint: normal, tangential, moment about its midpoint).
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

CrownData crownData(const GeometryFile& geometry) {
    CrownData crown;
    crown.Zext = geometry.jointPoints[kRight][0][1];
    crown.Zint = geometry.jointPoints[kRight][0][3];
    crown.t0 = crown.Zext - crown.Zint;
    crown.zmid = (crown.Zext + crown.Zint) / 2;
    return crown;
}

JointForces jointForces(const GeometryFile& geometry, const VoussoirLoads& loads, Side side, int entryIndex,
                        double H, double V, double Zc) {
    const int j = entryIndex;
    const int k = entryIndex - 1;  // voussoir above the joint
    const double c = geometry.jointNormal[side][j][0];
    const double s = geometry.jointNormal[side][j][1];
    const double xc = geometry.jointMid[side][j][0];
    const double yc = geometry.jointMid[side][j][1];
    const auto& e = loads.jointEfforts[k];
    JointForces f;
    if (side == kRight) {
        f.N = c * H + s * V + e[0];
        f.T = -s * H + c * V + e[1];
        f.M = (yc - Zc) * H - xc * V + e[2];
    } else {
        f.N = c * H - s * V + e[0];
        f.T = s * H + c * V + e[1];
        f.M = (yc - Zc) * H + xc * V + e[2];
    }
    f.t = geometry.jointThickness[side][j];
    f.rho = 2 * f.M / (f.N * f.t);
    return f;
}

namespace {

using Lanes = double __attribute__((vector_size(16)));

// The rate of a right half-arch joint with a lower zone; its strengths and
// rate are left as the values of the last such joint.
double lowerZoneRate(const GeometryFile& g, int j, double N, double M, double rho, double t, LastJointValues& last) {
    const double sm = g.masonryStrength[kRight][j];
    const double sb = g.lowerZoneStrength[kRight][j];
    const double tb = g.lowerZoneThickness[kRight][j];
    const double rate = compositeJointRate(N, M, rho, t, sm, sb, tb).rate;
    last.masonryStrength = sm;
    last.lowerZoneStrength = sb;
    last.lowerZoneThickness = tb;
    last.rate = rate;
    return rate;
}

// The search mode on two joints at a time: the searches evaluate thousands
// of lines a case, and the two divisions of a joint's rate are the cost.
// Each lane does the operations of the one-joint code on the same operands,
// so gives the same bits; the rates are compared with the line rate one
// joint after the other as there.  A pair holding a joint with a lower zone
// goes through the one-joint code (its rate may stop the run).  The values
// of the last joint (and of the last joint with a lower zone) are left as
// the one-joint walk leaves them.
double searchLine(CaseAnalysis run, int jointCount, double H, double rho0) {
    const GeometryFile& g = run.model.geometry;
    const VoussoirLoads& loads = run.loadCase.loads[kRight];
    const CrownData& crown = run.model.crown;
    LastJointValues& last = run.work.results.lastJoint;
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    double lineRate = 0;
    auto normalRate = [&](double N, double M, double t, double sm) {
        const double d = t * N - 2 * std::fabs(M);
        return std::fabs(d) < 1e-6 ? 1e10 : N * N / d / sm;
    };
    auto oneJoint = [&](int j) {
        double N, M, t, rho;
        if (j == 0) {
            N = H;
            M = (crown.zmid - Zc) * H;
            t = crown.t0;
            rho = rho0;
        } else {
            const double c = g.jointNormal[kRight][j][0];
            const auto& e = loads.jointEfforts[j - 1];
            N = c * H + e[0];
            M = (g.jointMid[kRight][j][1] - Zc) * H + e[2];
            t = g.jointThickness[kRight][j];
            rho = 2 * M / (N * t);
        }
        const double rate = g.lowerZoneThickness[kRight][j] >= kLowerZoneMin
                                ? lowerZoneRate(g, j, N, M, rho, t, last)
                                : normalRate(N, M, t, g.masonryStrength[kRight][j]);
        if (rate > lineRate) lineRate = rate;
    };

    if (jointCount > 0) oneJoint(0);
    int j = 1;
    const Lanes h{H, H};
    const Lanes zc{Zc, Zc};
    for (; j + 1 < jointCount; j += 2) {
        if (g.lowerZoneThickness[kRight][j] >= kLowerZoneMin || g.lowerZoneThickness[kRight][j + 1] >= kLowerZoneMin) {
            oneJoint(j);
            oneJoint(j + 1);
            continue;
        }
        const Lanes c{g.jointNormal[kRight][j][0], g.jointNormal[kRight][j + 1][0]};
        const Lanes e0{loads.jointEfforts[j - 1][0], loads.jointEfforts[j][0]};
        const Lanes e2{loads.jointEfforts[j - 1][2], loads.jointEfforts[j][2]};
        const Lanes y{g.jointMid[kRight][j][1], g.jointMid[kRight][j + 1][1]};
        const Lanes t{g.jointThickness[kRight][j], g.jointThickness[kRight][j + 1]};
        const Lanes sm{g.masonryStrength[kRight][j], g.masonryStrength[kRight][j + 1]};
        const Lanes N = c * h + e0;
        const Lanes M = (y - zc) * h + e2;
        const Lanes absM{std::fabs(M[0]), std::fabs(M[1])};
        const Lanes d = t * N - 2 * absM;
        const Lanes rates = N * N / d / sm;
        for (int k = 0; k < 2; ++k) {
            const double rate = std::fabs(d[k]) < 1e-6 ? 1e10 : rates[k];
            if (rate > lineRate) lineRate = rate;
        }
    }
    for (; j < jointCount; ++j) oneJoint(j);

    // The values of the last joint, as the walk leaves them.
    if (jointCount > 0) {
        const int n = jointCount - 1;
        if (n == 0) {
            last.N = H;
            last.T = 0;
            last.M = (crown.zmid - Zc) * H;
            last.rho = rho0;
            last.thickness = crown.t0;
        } else {
            const double c = g.jointNormal[kRight][n][0];
            const double s = g.jointNormal[kRight][n][1];
            const auto& e = loads.jointEfforts[n - 1];
            last.N = c * H + e[0];
            last.T = -s * H + e[1];
            last.M = (g.jointMid[kRight][n][1] - Zc) * H + e[2];
            last.thickness = g.jointThickness[kRight][n];
            last.rho = 2 * last.M / (last.N * last.thickness);
        }
    }
    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace

double evaluateLine(CaseAnalysis run, int jointCount, double H, double rho0, LineMode mode) {
    if (mode == LineMode::search) return searchLine(run, jointCount, H, rho0);
    const GeometryFile& g = run.model.geometry;
    const VoussoirLoads& loads = run.loadCase.loads[kRight];
    const CrownData& crown = run.model.crown;
    LastJointValues& last = run.work.results.lastJoint;
    const bool reporting = mode == LineMode::reporting;
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    double lineRate = 0;
    for (int j = 0; j < jointCount; ++j) {
        double N, T, M, t, rho;
        if (j == 0) {
            N = H;
            T = 0;
            M = (crown.zmid - Zc) * H;
            t = crown.t0;
            rho = rho0;
        } else {
            const double c = g.jointNormal[kRight][j][0];
            const double s = g.jointNormal[kRight][j][1];
            const auto& e = loads.jointEfforts[j - 1];
            N = c * H + e[0];
            T = -s * H + e[1];
            M = (g.jointMid[kRight][j][1] - Zc) * H + e[2];
            t = g.jointThickness[kRight][j];
            rho = 2 * M / (N * t);
        }
        last.N = N;
        last.T = T;
        last.M = M;
        last.rho = rho;
        last.thickness = t;

        const double sm = g.masonryStrength[kRight][j];
        double rate;
        if (g.lowerZoneThickness[kRight][j] >= kLowerZoneMin) {
            rate = lowerZoneRate(g, j, N, M, rho, t, last);
        } else {
            // Uniform stress on the compressed length t - 2|M / N|, written
            // without the division by N; a pressure centre at an edge leaves
            // no compressed length.
            const double d = t * N - 2 * std::fabs(M);
            if (reporting) {
                rate = std::fabs(d) <= 1e-6 ? 1e30 : N * N / d / sm;
                last.rate = rate;
            } else {
                rate = std::fabs(d) < 1e-6 ? 1e10 : N * N / d / sm;
            }
        }
        if (rate > lineRate) lineRate = rate;
    }
    if (!reporting && lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace karvo
