// Small arches built directly as the exchange-file records archstab reads:
// a circular half-arch of radial joints, its self weight and optional
// vertical point loads, resolved on the joints as the load computation does.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "stability/analysis.h"

namespace karvo::test {

// An arch model, a load case and the work of its analysis, owned together;
// converts to the view the stability functions take.
struct ArchCase {
    ArchModel model;
    LoadCaseBlock loadCase;
    CaseWork work;
    operator CaseAnalysis() { return {model, loadCase, work}; }
};

struct CircularArch {
    double radius = 10.0;        // radius of the middle line
    double thickness = 1.5;      // radial thickness
    double openingDegrees = 90;  // angle of the half-arch from the crown
    int voussoirs = 60;          // per half-arch
    double density = 1.0;
    double strength = 1e6;       // masonry strength of every joint
    // Point loads (vertical downwards positive, horizontal away from the
    // crown positive) applied at the extrados at the middle angle of voussoir
    // `voussoir` (1-based), on both halves.
    struct PointLoad {
        int voussoir;
        double force;
        double horizontal = 0.0;  // positive away from the crown
    };
    std::vector<PointLoad> pointLoads;
};

inline double halfArchWeight(const CircularArch& a) {
    const double re = a.radius + a.thickness / 2, ri = a.radius - a.thickness / 2;
    const double angle = a.openingDegrees * kPi / 180;
    return a.density * angle / 2 * (re * re - ri * ri);
}

// Fills run.model.geometry and run.loadCase (both halves the same, symmetric flags).
inline void buildCircularArch(ArchCase& run, const CircularArch& a) {
    GeometryFile& g = run.model.geometry;
    g = GeometryFile{};
    const int nj = a.voussoirs + 1;
    const double re = a.radius + a.thickness / 2, ri = a.radius - a.thickness / 2;
    const double step = a.openingDegrees * kPi / 180 / a.voussoirs;
    for (int side = 0; side < 2; ++side) {
        g.jointCount[side] = static_cast<std::int16_t>(nj);
        for (int j = 0; j < nj; ++j) {
            const double th = j * step;
            g.jointThickness[side][j] = a.thickness;
            g.jointMid[side][j] = {a.radius * std::sin(th), a.radius * std::cos(th)};
            g.jointNormal[side][j] = {std::cos(th), -std::sin(th)};
            g.jointPoints[side][j] = {re * std::sin(th), re * std::cos(th), ri * std::sin(th), ri * std::cos(th)};
            g.masonryStrength[side][j] = a.strength;
        }
    }
    g.archSymmetry = 1;
    g.strengthSymmetry = 1;
    g.strengthSymmetryAgain = 1;

    LoadCaseBlock& b = run.loadCase;
    b = LoadCaseBlock{};
    b.loadSymmetric = 1;
    for (int side = 0; side < 2; ++side) {
        const double sigma = side == kRight ? 1.0 : -1.0;
        VoussoirLoads& l = b.loads[side];
        for (int c = 1; c < nj; ++c) {
            const double t0 = (c - 1) * step, t1 = c * step;
            double v = a.density * (t1 - t0) / 2 * (re * re - ri * ri);
            double m = a.density * (re * re * re - ri * ri * ri) / 3 * (std::cos(t0) - std::cos(t1));
            double h = 0;
            for (const auto& p : a.pointLoads) {
                if (p.voussoir != c) continue;
                const double th = (t0 + t1) / 2;
                v += p.force;
                h += p.horizontal;
                m += p.force * re * std::sin(th) + p.horizontal * re * std::cos(th);
            }
            l.appliedLoads[c - 1] = {h, v, m};
        }
        double hs = 0, vs = 0, ms = 0;
        for (int c = 1; c < nj; ++c) {
            hs += l.appliedLoads[c - 1][0];
            vs += l.appliedLoads[c - 1][1];
            ms += l.appliedLoads[c - 1][2];
            l.cumulatedLoads[c - 1] = {sigma * hs, -vs, -ms};
            const double nx = g.jointNormal[side][c][0], ny = g.jointNormal[side][c][1];
            const double xm = g.jointMid[side][c][0], ym = g.jointMid[side][c][1];
            l.jointEfforts[c - 1] = {nx * hs - ny * vs, -sigma * (nx * vs + ny * hs), hs * ym + vs * xm - ms};
        }
    }
    run.model.crown = crownData(g);
    setStartupConstants(run.model.constants);
}

inline std::unique_ptr<ArchCase> quietRun() {
    auto run = std::make_unique<ArchCase>();
    setStartupConstants(run->model.constants);
    return run;
}

}  // namespace karvo::test
