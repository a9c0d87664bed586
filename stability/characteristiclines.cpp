// Characteristic lines of the traction domain of a symmetric arch: the line
// of maximum crown height ZMAX, of minimum crown height ZMIN and of minimum
// thrust HMIN.  A scan of 21 crown heights from the top finds the domain (or,
// while it is empty, the crown height where its negative width is largest);
// bisections then close in on its top and bottom, and a golden section on
// HMIN(Z) finds the minimum-thrust line when the minimum thrust at ZMAX is
// governed by an extrados point.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

namespace {

struct Search {
    CaseAnalysis run;
    double tol;

    bool empty(const ThrustBounds& b) const { return b.hmax < b.hmin; }

    double rhoOf(double Z) const { return 2 * (run.model.crown.zmid - Z) / run.model.crown.t0; }

    // Boundary of the domain between an empty end za and a non-empty end zb
    // (whose bounds are bb); returns the boundary and leaves its bounds in bb.
    double bisection(double za, double zb, ThrustBounds& bb) {
        for (int step = 0; (std::fabs(za - zb) >= tol) && withinSearchCap(run, step); ++step) {
            double zm = (za + zb) / 2;
            const ThrustBounds bm = thrustBounds(run, zm);
            if (bm.hmax < bm.hmin) {
                za = zm;
            } else {
                zb = zm;
                bb = bm;
            }
        }
        return zb;
    }

    // Row 1; returns whether the HMIN line must be searched separately.
    bool recordZmax(double z, double rho, const ThrustBounds& b) {
        ResultsFile& r = run.work.results;
        r.tractionLines[kTractionZmax] = {z, rho, b.hmin, b.hmax};
        run.work.domainHmin = b.hmin;
        if (b.hmax > kInfiniteThreshold) r.tractionLineFlags[kTractionZmax][kFlagInfiniteThrust] = 1;
        if (b.flag == 1) {
            r.tractionLineFlags[kTractionZmax][kFlagExtradosNearCrown] = 1;
            return true;
        }
        return false;
    }

    void recordZmin(double z, double rho, const ThrustBounds& b) {
        ResultsFile& r = run.work.results;
        r.tractionLines[kTractionZmin] = {z, rho, b.hmin, b.hmax};
        run.work.domainHmax = b.hmax;
        if (b.hmax > kInfiniteThreshold) r.tractionLineFlags[kTractionZmin][kFlagInfiniteThrust] = 1;
        if (b.flag == 1) r.tractionLineFlags[kTractionZmin][kFlagExtradosNearCrown] = 1;
        run.work.Zlo = z;
    }

    // ZMIN at the bottom end Zlo when the domain reaches it, else by bisection
    // from the non-empty crown height zb.  Rule A trusts the survey count,
    // rule B looks at Zlo itself.
    void zminSearch(double zb, ThrustBounds bb, bool ruleA) {
        const double zlo = run.work.Zlo;
        double zprobe = zlo;  // ZMIN at the bottom end is Zlo itself, whatever the bounds do with it
        bool reachesBottom;
        ThrustBounds blo{};
        if (ruleA) {
            reachesBottom = run.work.signChanges == 2;
            if (reachesBottom) blo = thrustBounds(run, zprobe);
        } else {
            blo = thrustBounds(run, zprobe);
            reachesBottom = !empty(blo);
        }
        if (reachesBottom) {
            run.work.results.tractionLineFlags[kTractionZmin][kFlagDomainEnd] = 1;
            recordZmin(zlo, 1.0, blo);
        } else {
            const double z = bisection(zlo, zb, bb);
            recordZmin(z, rhoOf(z), bb);
        }
    }

    // Golden section for the minimum of HMIN(Z) between ZMIN and ZMAX.
    void hminLine() {
        const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
        double zt = run.work.results.tractionLines[kTractionZmax][kTractionZ];
        double zb = run.work.results.tractionLines[kTractionZmin][kTractionZ];
        double zu = zt - g1 * (zt - zb);
        double hu = thrustBounds(run, zu).hmin;
        double zl = zt - g2 * (zt - zb);
        double hl = thrustBounds(run, zl).hmin;
        for (int step = 0; (zt - zb >= tol) && withinSearchCap(run, step); ++step) {
            if (hl < hu) {
                zt = zu;
                zu = zl;
                hu = hl;
                zl = zt - g2 * (zt - zb);
                hl = thrustBounds(run, zl).hmin;
            } else {
                zb = zl;
                zl = zu;
                hl = hu;
                zu = zt - g1 * (zt - zb);
                hu = thrustBounds(run, zu).hmin;
            }
        }
        double zs = (zt + zb) / 2;
        const ThrustBounds b = thrustBounds(run, zs);
        ResultsFile& r = run.work.results;
        r.tractionLines[kTractionHmin] = {zs, rhoOf(zs), b.hmin, b.hmax};
        run.work.domainHmin = b.hmin;
        if (b.hmax > kInfiniteThreshold) r.tractionLineFlags[kTractionHmin][kFlagInfiniteThrust] = 1;
        if (b.flag == 1) r.tractionLineFlags[kTractionHmin][kFlagExtradosNearCrown] = 1;
    }

    void unstable() { run.work.stableInTraction = false; }
};

}  // namespace

void characteristicLines(CaseAnalysis run) {
    ResultsFile& r = run.work.results;
    r.tractionLines = {};
    r.tractionLineFlags = {};
    Search s{run, run.model.crown.t0 / 100000};
    const int npts = run.model.constants.surveyPoints;
    const double zhi = run.work.Zhi;
    const double dz = (run.work.Zlo - zhi) / (npts - 1);
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;

    std::array<double, kSurveyPoints> z{};
    std::array<double, kSurveyPoints> w{};
    std::array<ThrustBounds, kSurveyPoints> b{};
    int p = 0, q = 0;  // previous point and the one before it (0-based)
    for (int n = 0; n < npts; ++n) {
        z[n] = zhi + n * dz;
        b[n] = thrustBounds(run, z[n]);
        w[n] = b[n].hmax - b[n].hmin;

        if (w[n] >= 0) {
            if (n == 0) {
                // The domain reaches the top of the interval: ZMAX is
                // there and is also the minimum-thrust line.
                r.tractionLines[kTractionZmax] = {zhi, -1.0, b[0].hmin, b[0].hmax};
                run.work.domainHmin = b[0].hmin;
                if (b[0].hmax > kInfiniteThreshold) r.tractionLineFlags[kTractionZmax][kFlagInfiniteThrust] = 1;
                r.tractionLineFlags[kTractionZmax][kFlagDomainEnd] = 1;
                double z2 = zhi + 1 * dz;
                const ThrustBounds b2 = thrustBounds(run, z2);
                if (!s.empty(b2)) {
                    s.zminSearch(z2, b2, true);
                } else {
                    ThrustBounds bb = b[0];
                    const double zmin = s.bisection(z2, zhi, bb);
                    s.recordZmin(zmin, s.rhoOf(zmin), bb);
                }
                return;
            }
            // First non-empty point below empty ones.
            ThrustBounds bb = b[n];
            const double zmax = s.bisection(z[n - 1], z[n], bb);
            const bool separate = s.recordZmax(zmax, s.rhoOf(zmax), bb);
            run.work.Zhi = zmax;
            s.zminSearch(z[n], b[n], true);
            if (separate) s.hminLine();
            return;
        }

        // Empty so far: follow the width while it grows.
        if (n == 0) continue;
        if (w[n] > w[p]) {
            q = p;
            p = n;
            if (n == npts - 1) {
                s.unstable();
                return;
            }
            continue;
        }
        // The width stopped growing: its maximum lies between Z(q) and Z(n).
        double upper = z[q], lower = z[n];
        double d = lower - upper;
        double zu = upper + g1 * d;
        ThrustBounds bu = thrustBounds(run, zu);
        double wu = bu.hmax - bu.hmin;
        double zl = upper + g2 * d;
        ThrustBounds bl = thrustBounds(run, zl);
        double wl = bl.hmax - bl.hmin;
        for (int step = 0; (std::fabs(d) >= s.tol) && withinSearchCap(run, step); ++step) {
            if (wl < wu) {
                lower = zl;
                zl = zu;
                wl = wu;
                d = lower - upper;
                zu = upper + g1 * d;
                bu = thrustBounds(run, zu);
                wu = bu.hmax - bu.hmin;
            } else {
                upper = zu;
                zu = zl;
                wu = wl;
                d = lower - upper;
                zl = upper + g2 * d;
                bl = thrustBounds(run, zl);
                wl = bl.hmax - bl.hmin;
            }
        }
        double zm = (upper + lower) / 2;
        const ThrustBounds bm = thrustBounds(run, zm);
        if (s.empty(bm)) {
            s.unstable();
            return;
        }
        ThrustBounds bb = bm;
        const double zmax = s.bisection(zhi, zm, bb);
        const ThrustBounds bzmax = bb;
        const bool separate = s.recordZmax(zmax, s.rhoOf(zmax), bzmax);
        run.work.Zhi = zmax;
        if (separate) s.zminSearch(zm, bm, false);
        else s.zminSearch(zmax, bzmax, false);
        if (separate) s.hminLine();
        return;
    }
    s.unstable();
}

}  // namespace karvo
