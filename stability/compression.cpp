// Compression criterion of a symmetric arch: every joint compressed, and the
// mean stress on the compressed part of each joint within its strength.  The
// optimal line is the internal line of smallest line rate; FM is the inverse
// of that rate.  Nested golden sections: on the crown height outside, on the
// thrust at each crown height inside.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

namespace {

int jointCountOf(CaseAnalysis run) { return run.model.geometry.jointCount[kRight]; }

double rhoAt(CaseAnalysis run, double Z) { return 2 * (run.model.crown.zmid - Z) / run.model.crown.t0; }

double searchRate(CaseAnalysis run, double H, double rho) {
    return evaluateLine(run, jointCountOf(run), H, rho, LineMode::search);
}

// A positive thrust of the scale of the loads of the half-arch, to start the
// doubling of an unbounded thrust interval whose lower end is 0.
double loadScale(CaseAnalysis run) {
    const int nj = jointCountOf(run);
    if (nj < 2) return 1.0;
    const auto& total = run.loadCase.loads[kRight].cumulatedLoads[nj - 2];
    const double scale = std::fabs(total[0]) + std::fabs(total[1]);
    return scale > 0 ? scale : 1.0;
}

// Which ends of a golden section have moved, with the value remembered at each.
struct EndMemory {
    bool lowMoved = false, highMoved = false;
    double lowRate = 0, highRate = 0;
    double lowAux = 0, highAux = 0;  // the thrust found at a crown height (outer search)
};

// End choice after a golden section: the middle, or an end that has moved
// when the middle is not better.  Returns -1 low end, 0 middle, +1 high end.
int endChoice(const EndMemory& e, double rm) {
    if (e.highMoved && !e.lowMoved) return rm >= e.highRate ? 1 : 0;
    if (e.lowMoved && !e.highMoved) return rm >= e.lowRate ? -1 : 0;
    if (e.lowMoved && e.highMoved) {
        if (rm < e.lowRate && rm < e.highRate) return 0;
        if (rm > e.lowRate && e.lowRate < e.highRate) return -1;
        return 1;
    }
    return 0;
}

}  // namespace

double minimumCompressiveThrust(CaseAnalysis run) {
    const GeometryFile& g = run.model.geometry;
    const auto& applied = run.loadCase.loads[kRight].appliedLoads;
    double hc = 0, s1 = 0, s2 = 0;
    for (int j = 1; j < jointCountOf(run); ++j) {
        s1 = s1 - applied[j - 1][0];
        s2 = s2 + applied[j - 1][1];
        const auto& pt = g.jointPoints[kRight][j];
        const double dy = pt[1] - pt[3];
        const double dx = pt[2] - pt[0];
        if (dy >= 1e-6) {
            const double t = s1 + s2 * dx / dy;
            if (t > hc) hc = t;
        }
    }
    run.work.results.minCompressiveThrust = hc;
    return hc;
}

void restrictToCompressive(CaseAnalysis run, double Zlo, double& Zhi) {
    const double hc = run.work.results.minCompressiveThrust;
    const double precision = (Zhi - Zlo) / 10000;
    // Below the height where HMIN(Z) reaches Hc every line of the domain is
    // compressive, so the thrust search there starts inside the domain.
    double zprobe = Zlo;
    const ThrustBounds bottom = thrustBounds(run, zprobe);
    const bool reachesHc = !(hc > bottom.hmin);
    // When HMIN(Z) stays below Hc down to Zlo that height does not exist:
    // the compressive lines are then those of thrust Hc to HMAX(Z), and the
    // interval keeps the heights where HMAX(Z) reaches Hc.
    double a = Zhi, b = Zlo;
    if (!reachesHc) {
        double ztop = Zhi;
        if (!(hc > thrustBounds(run, ztop).hmax)) return;
    }
    for (int step = 0; (a - b >= precision) && withinSearchCap(run, step); ++step) {
        double zm = (a + b) / 2;
        const ThrustBounds bm = thrustBounds(run, zm);
        if (hc > (reachesHc ? bm.hmin : bm.hmax)) a = zm;
        else b = zm;
    }
    Zhi = b;
}

BestThrust bestThrustAt(CaseAnalysis run, double& Ha, double& Hb, double rho, bool feasibilityOnly) {
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
    const double divisor = run.model.constants.symmetricThrustPrecision;
    double tolH = ((std::fabs(Ha) + std::fabs(Hb)) / 2) / divisor;

    // Unbounded upper end: double a thrust until the rate rises again.  From
    // Ha = 0 the doubling would stay at 0; it then starts from a thrust of
    // the scale of the loads.  A bounded number of doublings.
    if (std::fabs(Hb) >= 1e6) {
        double hx = 2 * Ha;
        if (!(hx > 0)) hx = loadScale(run);
        if (std::fabs(hx) < std::fabs(Hb)) {
            const double r0 = searchRate(run, hx, rho);
            for (int doubling = 0; doubling < 1100; ++doubling) {
                hx = 2 * hx;
                if (std::fabs(hx) >= std::fabs(Hb)) break;
                if (searchRate(run, hx, rho) >= r0) {
                    Hb = hx;
                    tolH = ((std::fabs(Ha) + std::fabs(Hb)) / 2) / divisor;
                    break;
                }
            }
        }
    }

    EndMemory ends;
    double hl = Ha + g1 * (Hb - Ha);
    double rl = searchRate(run, hl, rho);
    double hu = Ha + g2 * (Hb - Ha);
    double ru = searchRate(run, hu, rho);
    if (feasibilityOnly && ru < 1) return {hu, ru};
    for (int step = 0; (Hb - Ha > tolH) && withinSearchCap(run, step); ++step) {
        if (ru > rl) {
            Hb = hu;
            ends.highMoved = true;
            ends.highRate = ru;
            hu = hl;
            ru = rl;
            hl = Ha + g1 * (Hb - Ha);
            rl = searchRate(run, hl, rho);
            if (feasibilityOnly && rl < 1) return {hl, rl};
        } else {
            Ha = hl;
            ends.lowMoved = true;
            ends.lowRate = rl;
            hl = hu;
            rl = ru;
            hu = Ha + g2 * (Hb - Ha);
            ru = searchRate(run, hu, rho);
            if (feasibilityOnly && ru < 1) return {hu, ru};
        }
    }
    const double hm = (Ha + Hb) / 2;
    const double rm = searchRate(run, hm, rho);
    if (feasibilityOnly && rm < 1) return {hm, rm};
    switch (endChoice(ends, rm)) {
        case -1: return {Ha, ends.lowRate};
        case 1: return {Hb, ends.highRate};
        default: return {hm, rm};
    }
}

BestThrust rateAtCrownHeight(CaseAnalysis run, double Z) {
    const ThrustBounds b = thrustBounds(run, Z);
    double ha = std::max(b.hmin, run.work.results.minCompressiveThrust);
    double hb = b.hmax;
    return bestThrustAt(run, ha, hb, rhoAt(run, Z), run.work.feasibilityOnly);
}

AdmissibleRange admissibleThrusts(CaseAnalysis run, double Z, AdmissibleWhich which) {
    const ThrustBounds b = thrustBounds(run, Z);
    const double rho = rhoAt(run, Z);
    double lo = std::max(b.hmin, run.work.results.minCompressiveThrust);
    double hi = b.hmax;
    const BestThrust best = bestThrustAt(run, lo, hi, rho, true);
    AdmissibleRange range;
    if (which != AdmissibleWhich::highest) {
        double a = lo, bb = best.H;
        const double precision = (a + bb) / 2000;
        for (int step = 0; (bb - a >= precision) && withinSearchCap(run, step); ++step) {
            const double hm = (a + bb) / 2;
            if (searchRate(run, hm, rho) >= 1) a = hm;
            else bb = hm;
        }
        range.lowest = bb;
    }
    if (which != AdmissibleWhich::lowest) {
        double a = best.H, bb = hi;
        const double precision = (a + bb) / 2000;
        for (int step = 0; (bb - a >= precision) && withinSearchCap(run, step); ++step) {
            const double hm = (a + bb) / 2;
            if (searchRate(run, hm, rho) < 1) a = hm;
            else bb = hm;
        }
        range.highest = a;
    }
    return range;
}

namespace {

bool admissibleHeight(CaseAnalysis run, double Z) { return rateAtCrownHeight(run, Z).rate <= 1; }

// Edge of the admissible zone between an admissible crown height and a
// limit: bisection to tolZ, then further steps while the admissible thrust
// range at the edge is still wide (at most 20 ranges).
void zoneEdge(CaseAnalysis run, double admissible, double other, double tolZ, std::array<double, 4>& row) {
    for (int step = 0; (std::fabs(admissible - other) >= tolZ) && withinSearchCap(run, step); ++step) {
        const double mid = (admissible + other) / 2;
        if (admissibleHeight(run, mid)) admissible = mid;
        else other = mid;
    }
    AdmissibleRange range = admissibleThrusts(run, admissible, AdmissibleWhich::both);
    int ranges = 1;
    while (range.highest - range.lowest >= ((range.lowest + range.highest) / 2) / 1000 && ranges < 20) {
        const double mid = (admissible + other) / 2;
        if (admissibleHeight(run, mid)) admissible = mid;
        else other = mid;
        range = admissibleThrusts(run, admissible, AdmissibleWhich::both);
        ++ranges;
    }
    row = {admissible, rhoAt(run, admissible), range.lowest, range.highest};
}

}  // namespace

void ruptureCoefficient(CaseAnalysis run, double Zlo, double Zhi) {
    // The searches below evaluate about a thousand lines: their joints are
    // laid out once for two at a time.
    SearchLanes lanes;
    prepareSearchLanes(run, lanes);
    run.lanes = &lanes;
    ResultsFile& r = run.work.results;
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
    const double t0 = run.model.crown.t0;
    r.hminStatus = 0;
    r.hmaxStatus = 0;
    run.work.feasibilityOnly = false;

    double zt = Zhi, zb = Zlo;
    const double zt0 = zt, zb0 = zb;
    const double divisor = run.model.constants.symmetricHeightPrecision;
    const double tolZ = zt - zb > t0 / 10 ? t0 / (4 * divisor) : (zt - zb) / divisor * 2.5;

    // Golden section on the crown height.
    EndMemory ends;
    double zl = zb + g1 * (zt - zb);
    BestThrust bl = rateAtCrownHeight(run, zl);
    double zu = zb + g2 * (zt - zb);
    BestThrust bu = rateAtCrownHeight(run, zu);
    for (int step = 0; (zt - zb > tolZ) && withinSearchCap(run, step); ++step) {
        if (bu.rate > bl.rate) {
            zt = zu;
            ends.highMoved = true;
            ends.highRate = bu.rate;
            ends.highAux = bu.H;
            zu = zl;
            bu = bl;
            zl = zb + g1 * (zt - zb);
            bl = rateAtCrownHeight(run, zl);
        } else {
            zb = zl;
            ends.lowMoved = true;
            ends.lowRate = bl.rate;
            ends.lowAux = bl.H;
            zl = zu;
            bl = bu;
            zu = zb + g2 * (zt - zb);
            bu = rateAtCrownHeight(run, zu);
        }
    }
    double zopt = (zt + zb) / 2;
    const BestThrust bm = rateAtCrownHeight(run, zopt);
    double hopt = bm.H;
    switch (endChoice(ends, bm.rate)) {
        case -1:
            zopt = zb;
            hopt = ends.lowAux;
            break;
        case 1:
            zopt = zt;
            hopt = ends.highAux;
            break;
        default: break;
    }

    const double rhoopt = rhoAt(run, zopt);
    r.phaseReached = 3;
    const double ropt = evaluateLine(run, jointCountOf(run), hopt, rhoopt, LineMode::reporting);
    r.fm = 1 / ropt;
    r.optimalLineSym = {zopt, rhoopt, hopt};
    if (!(r.fm > 1)) return;

    // The zone of admissible lines (line rate at most 1).
    run.work.feasibilityOnly = true;
    zoneEdge(run, zopt, zt0, tolZ, r.compressionLines[kCompressionZmax]);
    const double zh = r.compressionLines[kCompressionZmax][kCompressionZ];
    zoneEdge(run, zopt, zb0, tolZ, r.compressionLines[kCompressionZmin]);
    const double zm = r.compressionLines[kCompressionZmin][kCompressionZ];

    // Smallest-thrust line: golden section on the lowest admissible thrust.
    double top = zh, bottom = zm;
    double su = top - g1 * (top - bottom);
    AdmissibleRange au = admissibleThrusts(run, su, AdmissibleWhich::both);
    double sl = top - g2 * (top - bottom);
    AdmissibleRange al = admissibleThrusts(run, sl, AdmissibleWhich::both);
    // The highest thrusts at these two points already narrow the next search.
    double nextTop = zh, nextBottom = zm;
    if (al.highest < au.highest) nextBottom = sl;
    else nextTop = su;
    double fu = au.lowest, fl = al.lowest;
    for (int step = 0; (top - bottom >= tolZ) && withinSearchCap(run, step); ++step) {
        if (fl < fu) {
            top = su;
            su = sl;
            fu = fl;
            sl = top - g2 * (top - bottom);
            fl = admissibleThrusts(run, sl, AdmissibleWhich::lowest).lowest;
        } else {
            bottom = sl;
            sl = su;
            fl = fu;
            su = top - g1 * (top - bottom);
            fu = admissibleThrusts(run, su, AdmissibleWhich::lowest).lowest;
        }
    }
    const double zs = (top + bottom) / 2;
    const double hs = admissibleThrusts(run, zs, AdmissibleWhich::lowest).lowest;
    r.compressionLines[kCompressionHmin][kCompressionZ] = zs;
    r.compressionLines[kCompressionHmin][kCompressionRho] = rhoAt(run, zs);
    r.compressionLines[kCompressionHmin][kCompressionLowestH] = hs;
    if (r.compressionLines[kCompressionZmax][kCompressionLowestH] <= hs) r.hminStatus = 1;

    // Largest-thrust line: golden section on the highest admissible thrust.
    top = nextTop;
    bottom = nextBottom;
    su = top - g1 * (top - bottom);
    fu = admissibleThrusts(run, su, AdmissibleWhich::highest).highest;
    sl = top - g2 * (top - bottom);
    fl = admissibleThrusts(run, sl, AdmissibleWhich::highest).highest;
    for (int step = 0; (top - bottom >= tolZ) && withinSearchCap(run, step); ++step) {
        if (fl >= fu) {
            top = su;
            su = sl;
            fu = fl;
            sl = top - g2 * (top - bottom);
            fl = admissibleThrusts(run, sl, AdmissibleWhich::highest).highest;
        } else {
            bottom = sl;
            sl = su;
            fl = fu;
            su = top - g1 * (top - bottom);
            fu = admissibleThrusts(run, su, AdmissibleWhich::highest).highest;
        }
    }
    const double zg = (top + bottom) / 2;
    const double hg = admissibleThrusts(run, zg, AdmissibleWhich::highest).highest;
    r.compressionLines[kCompressionHmax][kCompressionZ] = zg;
    r.compressionLines[kCompressionHmax][kCompressionRho] = rhoAt(run, zg);
    r.compressionLines[kCompressionHmax][kCompressionLowestH] = hg;
    if (r.compressionLines[kCompressionZmin][kCompressionHighestH] >= hg) r.hmaxStatus = 1;
    run.work.feasibilityOnly = false;
}

}  // namespace karvo
