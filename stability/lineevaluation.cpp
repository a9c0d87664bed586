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

// The rate of a joint without a lower zone (1e10 when the compressed part
// of the joint vanishes).
double normalRate(double N, double M, double t, double sm) {
    const double d = t * N - 2 * std::fabs(M);
    return std::fabs(d) < 1e-6 ? 1e10 : N * N / d / sm;
}

// The values of the last joint of a search walk, as the one-joint walk
// leaves them (the searches in two lanes skip them joint by joint).
void leaveLastJoint(const GeometryFile& g, const VoussoirLoads& loads, const CrownData& crown, int jointCount,
                    double H, double Zc, double rho0, LastJointValues& last) {
    if (jointCount <= 0) return;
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

    leaveLastJoint(g, loads, crown, jointCount, H, Zc, rho0, last);
    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

// The search mode through prepared lanes (no joint with a lower zone): the
// same operations on the same values as searchLine, read from one array per
// quantity.  The largest rate of each lane's joints is kept apart and the
// two join at the end: the line rate is the largest rate of all joints in
// whatever order they are taken (a rate that is not a number is passed over
// by each comparison, and a zero never replaces another).
double searchLanes(CaseAnalysis run, const SearchLanes& lanes, int jointCount, double H, double rho0) {
    const GeometryFile& g = run.model.geometry;
    const VoussoirLoads& loads = run.loadCase.loads[kRight];
    const CrownData& crown = run.model.crown;
    LastJointValues& last = run.work.results.lastJoint;
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    double lineRate = 0;
    auto pair = [](const std::array<double, kJointEntries>& a, int i) {
        Lanes v;
        __builtin_memcpy(&v, &a[static_cast<std::size_t>(i)], sizeof v);
        return v;
    };
    if (jointCount > 0) {
        const double rate = normalRate(H, (crown.zmid - Zc) * H, crown.t0, g.masonryStrength[kRight][0]);
        if (rate > lineRate) lineRate = rate;
    }
    const Lanes h{H, H};
    const Lanes zc{Zc, Zc};
    const Lanes edge{1e-6, 1e-6};
    const Lanes capped{1e10, 1e10};
    using Mask = long long __attribute__((vector_size(16)));
    const Mask magnitude{0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
    Lanes laneRate{0.0, 0.0};
    int j = 1;
    for (; j + 1 < jointCount; j += 2) {
        const int i = j - 1;
        const Lanes N = pair(lanes.normal, i) * h + pair(lanes.effortN, i);
        const Lanes M = (pair(lanes.midHeight, i) - zc) * h + pair(lanes.effortM, i);
        const Lanes absM = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(M) & magnitude);
        const Lanes d = pair(lanes.thickness, i) * N - 2 * absM;
        const Lanes rates = N * N / d / pair(lanes.strength, i);
        const Mask atEdge = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(d) & magnitude) < edge;
        const Mask rate = (atEdge & reinterpret_cast<Mask>(capped)) | (~atEdge & reinterpret_cast<Mask>(rates));
        const Mask higher = reinterpret_cast<Lanes>(rate) > laneRate;
        laneRate = reinterpret_cast<Lanes>((higher & rate) | (~higher & reinterpret_cast<Mask>(laneRate)));
    }
    for (; j < jointCount; ++j) {
        const double c = lanes.normal[static_cast<std::size_t>(j - 1)];
        const double N = c * H + lanes.effortN[static_cast<std::size_t>(j - 1)];
        const double M = (lanes.midHeight[static_cast<std::size_t>(j - 1)] - Zc) * H + lanes.effortM[static_cast<std::size_t>(j - 1)];
        const double rate = normalRate(N, M, lanes.thickness[static_cast<std::size_t>(j - 1)], lanes.strength[static_cast<std::size_t>(j - 1)]);
        if (rate > lineRate) lineRate = rate;
    }
    for (int k = 0; k < 2; ++k) {
        if (laneRate[k] > lineRate) lineRate = laneRate[k];
    }

    leaveLastJoint(g, loads, crown, jointCount, H, Zc, rho0, last);
    if (lineRate >= 1e10) lineRate = 1e10;
    run.work.results.lastLineRate = lineRate;
    return lineRate;
}

}  // namespace

void prepareSearchLanes(CaseAnalysis run, SearchLanes& lanes) {
    const GeometryFile& g = run.model.geometry;
    const VoussoirLoads& loads = run.loadCase.loads[kRight];
    lanes.usable = true;
    for (int j = 0; j < kJointEntries; ++j) {
        if (g.lowerZoneThickness[kRight][j] >= kLowerZoneMin) lanes.usable = false;
    }
    for (int j = 1; j < kJointEntries; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        lanes.normal[i] = g.jointNormal[kRight][j][0];
        lanes.effortN[i] = loads.jointEfforts[j - 1][0];
        lanes.effortM[i] = loads.jointEfforts[j - 1][2];
        lanes.midHeight[i] = g.jointMid[kRight][j][1];
        lanes.thickness[i] = g.jointThickness[kRight][j];
        lanes.strength[i] = g.masonryStrength[kRight][j];
    }
}

double evaluateLine(CaseAnalysis run, int jointCount, double H, double rho0, LineMode mode) {
    if (mode == LineMode::search) {
        if (run.lanes != nullptr && run.lanes->usable) return searchLanes(run, *run.lanes, jointCount, H, rho0);
        return searchLine(run, jointCount, H, rho0);
    }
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
