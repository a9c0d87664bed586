// The per-case computation: forces on the sub-voussoirs of both half-arches,
// then per half-arch the weighted loads of each voussoir, their sums from the
// crown to every joint and those sums resolved on the joint (normal force,
// tangential force, moment about the joint's midpoint), which is what a line
// of thrust has to carry across that joint.
#include <cmath>

#include "loads/loadcase.h"

namespace karvo {

void applyLoadSet(const HalfArch& h, const LoadSet& loads, SubVoussoirLoads& sub) {
    if (loads.concentratedCount != 0) computeConcentrated(h, loads, sub.concentrated);
    if (loads.distributedCount != 0) computeDistributed(h, loads.distributedForces, loads.distributedCount, sub.distributed);
    if (loads.fillCount != 0) computeFill(h, loads, sub.fill);
    if (loads.exceptionalCount != 0) computeDistributed(h, loads.exceptionalForces, loads.exceptionalCount, sub.exceptional);
}

void combineLoads(const HalfArch& h, const SubVoussoirLoads& sub, const LoadCase& lc, int sigma, VoussoirLoads& out) {
    const int joints = h.jointCount;
    const int m = h.subdivisionFactor;
    const double wsw = lc.coefSelfWeight;
    const double wco = lc.coefConcentrated;
    const double wdi = lc.coefDistributed;
    const double wfi = lc.coefFill;
    const double wex = lc.coefExceptional;

    // Weighted loads per voussoir: voussoir 1 is sub-voussoir 1, voussoir
    // c >= 2 the sub-voussoirs 2 + (c - 2) m .. 1 + (c - 1) m.
    for (int c = 1; c <= joints - 1; ++c) {
        const int first = c == 1 ? 1 : 2 + (c - 2) * m;
        const int last = c == 1 ? 1 : 1 + (c - 1) * m;
        for (int k = 0; k < 3; ++k) {
            double ssw = 0.0, sco = 0.0, sdi = 0.0, sfi = 0.0, sex = 0.0;
            for (int s = first; s <= last; ++s) {
                ssw += sub.selfWeight[s - 1][k];
                sco += sub.concentrated[s - 1][k];
                sdi += sub.distributed[s - 1][k];
                sfi += sub.fill[s - 1][k];
                sex += sub.exceptional[s - 1][k];
            }
            out.appliedLoads[c - 1][k] = wsw * ssw + wco * sco + wdi * sdi + wfi * sfi + wex * sex;
        }
    }

    // Sums from the crown, then oriented for the stability analysis.
    std::array<double, 3> sum{};
    for (int c = 1; c <= joints - 1; ++c) {
        for (int k = 0; k < 3; ++k) {
            if (c == 1) {
                sum[k] = out.appliedLoads[0][k];
            } else {
                sum[k] = sum[k] + out.appliedLoads[c - 1][k];
            }
        }
        auto& row = out.cumulatedLoads[c - 1];
        row[kHorizontal] = sigma * sum[kHorizontal];
        row[kVertical] = -sum[kVertical];
        row[kMoment] = -sum[kMoment];

        // Resolution on joint c.
        const double nx = h.jointNormal[c][0];
        const double ny = h.jointNormal[c][1];
        const double xm = h.jointMid[c][0];
        const double ym = h.jointMid[c][1];
        const double hp = row[kHorizontal];
        const double vp = row[kVertical];
        const double mp = row[kMoment];
        auto& effort = out.jointEfforts[c - 1];
        effort[0] = sigma * nx * hp + ny * vp;
        effort[1] = sigma * nx * vp - ny * hp;
        effort[2] = sigma * hp * ym - vp * xm + mp;
    }
}

void computeLoadCase(const ArchData& arch, double masonryDensity, const LoadCase& loadCase,
                     std::array<SubVoussoirLoads, 2>& subLoads, LoadCaseBlock& block) {
    if (std::fabs(masonryDensity) <= 1e-10) stopWithError(121);
    for (SubVoussoirLoads& sub : subLoads) sub = SubVoussoirLoads{};
    for (VoussoirLoads& v : block.loads) v = VoussoirLoads{};
    block.loadSymmetric = loadCase.loadSymmetric;
    block.title = loadCase.title;

    const HalfArch& right = arch.halfArch[kRight];
    const HalfArch& left = arch.halfArch[kLeft];
    SubVoussoirLoads& subRight = subLoads[kRight];
    SubVoussoirLoads& subLeft = subLoads[kLeft];

    computeSelfWeight(masonryDensity, right, subRight.selfWeight);
    applyLoadSet(right, loadCase.loads[kRight], subRight);

    const int rightRows = right.subPointCount - 1;
    auto copyRows = [rightRows](const ForceTable& from, ForceTable& to) {
        for (int s = 0; s < rightRows; ++s) to[s] = from[s];
    };
    if (loadCase.loadSymmetric == 1) {
        // The same forces on both half-arches, whatever the symmetry of the arch.
        copyRows(subRight.selfWeight, subLeft.selfWeight);
        copyRows(subRight.concentrated, subLeft.concentrated);
        copyRows(subRight.distributed, subLeft.distributed);
        copyRows(subRight.fill, subLeft.fill);
        copyRows(subRight.exceptional, subLeft.exceptional);
    } else {
        if (arch.archSymmetry == 1) {
            copyRows(subRight.selfWeight, subLeft.selfWeight);
        } else {
            computeSelfWeight(masonryDensity, left, subLeft.selfWeight);
        }
        applyLoadSet(left, loadCase.loads[kLeft], subLeft);
    }

    combineLoads(right, subRight, loadCase, +1, block.loads[kRight]);
    combineLoads(left, subLeft, loadCase, -1, block.loads[kLeft]);
}

void computeLoadCase(const ArchData& arch, LoadRun& run) {
    computeLoadCase(arch, run.masonryDensity, run.loadCase, run.subLoads, run.block);
}

}  // namespace karvo
