// Compression criterion of a dissymmetric arch: among the lines that keep
// every joint compressed and pass inside every joint, the one whose largest
// joint compression rate is smallest.  Three nested golden-section searches:
// crown height Z, then horizontal thrust H at that height, then vertical
// thrust V at (Z, H).  FM is the inverse of the smallest line rate.
#include <algorithm>
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

namespace {

constexpr double kUnboundedThrust = 1e6;
constexpr double kUnboundedV = 1e10;
constexpr double kInclinationTest = 1e-12;
constexpr double kAbscissaTest = 1e-20;
constexpr double kZDivisor = 120.0;
constexpr double kHDivisor = 75.0;
constexpr double kVDivisor = 75.0;
constexpr double kZRestrictionDivisor = 1000.0;
constexpr double kHBisectionDivisor = 2000.0;
// The doubling of an unbounded thrust interval ends long before this; the
// bound only guards against a start that cannot grow.
constexpr int kMaxDoublings = 1100;

inline bool stopped(CaseAnalysis run) { return run.work.results.vIntervalError != 0; }

// End of a golden-section bracket with what was found there.
struct BracketEnd {
    bool moved = false;
    LineChoice choice;
};

// Golden section minimising eval(x).rate on [lo, hi] with the memory of the
// ends that moved and the choice between the middle and those ends: the
// middle is kept unless an end that moved was at least as good.  Returns the
// chosen abscissa in x.  Stops as soon as the search is stopped.
template <class Eval>
LineChoice goldenWithEnds(CaseAnalysis run, double lo, double hi, double tol, Eval eval,
                          double& x) {
    BracketEnd atLo, atHi;
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
    double xl = lo + g1 * (hi - lo);
    LineChoice cl = eval(xl);
    if (stopped(run)) return cl;
    double xu = lo + g2 * (hi - lo);
    LineChoice cu = eval(xu);
    if (stopped(run)) return cu;
    while (hi - lo > tol) {
        const double before = hi - lo;
        if (cu.rate > cl.rate) {
            hi = xu;
            atHi.moved = true;
            atHi.choice = cu;
            xu = xl;
            cu = cl;
            xl = lo + g1 * (hi - lo);
            cl = eval(xl);
        } else {
            lo = xl;
            atLo.moved = true;
            atLo.choice = cl;
            xl = xu;
            cl = cu;
            xu = lo + g2 * (hi - lo);
            cu = eval(xu);
        }
        if (stopped(run)) return cl;
        if (!(hi - lo < before)) {  // no representable progress left
            ++run.work.searchCapsReached;
            break;
        }
    }
    const double xm = (lo + hi) / 2;
    const LineChoice cm = eval(xm);
    if (stopped(run)) return cm;
    x = xm;
    if (atHi.moved && !atLo.moved) {
        if (cm.rate >= atHi.choice.rate) {
            x = hi;
            return atHi.choice;
        }
    } else if (atLo.moved && !atHi.moved) {
        if (cm.rate >= atLo.choice.rate) {
            x = lo;
            return atLo.choice;
        }
    } else if (atLo.moved && atHi.moved) {
        if (cm.rate < atLo.choice.rate && cm.rate < atHi.choice.rate) return cm;
        if (cm.rate > atLo.choice.rate && atLo.choice.rate < atHi.choice.rate) {
            x = lo;
            return atLo.choice;
        }
        x = hi;
        return atHi.choice;
    }
    return cm;
}

// Bisection between a point `good` where test() holds and a point `bad` where
// it does not; returns the last point where it holds.
template <class Test>
double bisectTowards(double good, double bad, double tol, Test test) {
    while (std::fabs(good - bad) >= tol) {
        const double m = (good + bad) / 2;
        if (m == good || m == bad) break;  // the two ends are adjacent numbers
        if (test(m)) {
            good = m;
        } else {
            bad = m;
        }
    }
    return good;
}

double rhoOf(CaseAnalysis run, double z) { return 2 * (run.model.crown.zmid - z) / run.model.crown.t0; }

}  // namespace

VInterval compressiveVRange(CaseAnalysis run, double H) {
    const GeometryFile& g = run.model.geometry;
    const LoadCaseBlock& lc = run.loadCase;
    VInterval r;
    r.lo = -1e20;
    r.hi = 1e20;
    // A joint stays compressed while the resultant above it points into the
    // joint from its crown side: with the horizontal force A and the vertical
    // force above it, this bounds V from below on the left half-arch and from
    // above on the right one.  Joints (nearly) horizontal give no bound.
    {
        double A = H;
        double B = 0.0;
        for (int e = 1; e < g.jointCount[kLeft]; ++e) {
            A = A + lc.loads[kLeft].appliedLoads[e - 1][0];
            B = B + lc.loads[kLeft].appliedLoads[e - 1][1];
            const auto& pt = g.jointPoints[kLeft][e];
            const double xe = -pt[0], ye = pt[1], xi = -pt[2], yi = pt[3];
            const double dy = ye - yi;
            const double dx = xi - xe;
            if (dx * dx / (dx * dx + dy * dy) >= kInclinationTest) {
                const double T = -dy * A / dx - B;
                r.lo = std::max(r.lo, T);
            }
        }
    }
    {
        double A = H;
        double B = 0.0;
        for (int e = 1; e < g.jointCount[kRight]; ++e) {
            A = A + lc.loads[kRight].appliedLoads[e - 1][0];
            B = B - lc.loads[kRight].appliedLoads[e - 1][1];
            const auto& pt = g.jointPoints[kRight][e];
            const double xe = pt[0], ye = pt[1], xi = pt[2], yi = pt[3];
            const double dy = ye - yi;
            const double dx = xi - xe;
            if (dx * dx / (dx * dx + dy * dy) >= kInclinationTest) {
                const double T = -dy * A / dx - B;
                r.hi = std::min(r.hi, T);
            }
        }
    }
    return r;
}

VInterval tractionVRange(CaseAnalysis run, double Z, double H) {
    const GeometryFile& g = run.model.geometry;
    const DissymmetricWork& w = run.work.dissym;
    VInterval r;
    r.lo = -1e20;
    r.hi = 1e20;
    // V at which the line of (Z, H) passes through the end point (x, y).
    auto through = [&](double x, double y, double SH, double SV, double SM) {
        return ((y - Z) * H - SM - SH * y) / x + SV;
    };
    for (int e = 1; e < g.jointCount[kLeft]; ++e) {
        const double SH = -w.sumH[kLeft][e];
        const double SV = -w.sumV[kLeft][e];
        const double SM = w.sumM[kLeft][e];
        const auto& pt = g.jointPoints[kLeft][e];
        const double xe = -pt[0], ye = pt[1], xi = -pt[2], yi = pt[3];
        if (std::fabs(xi) >= kAbscissaTest) r.hi = std::min(r.hi, through(xi, yi, SH, SV, SM));
        if (std::fabs(xe) >= kAbscissaTest) r.lo = std::max(r.lo, through(xe, ye, SH, SV, SM));
    }
    for (int e = 1; e < g.jointCount[kRight]; ++e) {
        const double SH = -w.sumH[kRight][e];
        const double SV = w.sumV[kRight][e];
        const double SM = w.sumM[kRight][e];
        const auto& pt = g.jointPoints[kRight][e];
        const double xe = pt[0], ye = pt[1], xi = pt[2], yi = pt[3];
        if (std::fabs(xe) >= kAbscissaTest) r.hi = std::min(r.hi, through(xe, ye, SH, SV, SM));
        if (std::fabs(xi) >= kAbscissaTest) r.lo = std::max(r.lo, through(xi, yi, SH, SV, SM));
    }
    return r;
}

void prepareDissymmetricRangeLanes(const GeometryFile& g, const LoadCaseBlock& lc, const DissymmetricWork& w,
                                   DissymmetricRangeLanes& lanes) {
    lanes.leftJointCount = g.jointCount[kLeft];
    lanes.rightJointCount = g.jointCount[kRight];
    lanes.above.count = 0;
    lanes.below.count = 0;
    for (int side = 0; side < 2; ++side) {
        const bool left = side == kLeft;
        for (int e = 1; e < g.jointCount[side]; ++e) {
            const auto& pt = g.jointPoints[side][e];
            const double xe = left ? -pt[0] : pt[0], ye = pt[1], xi = left ? -pt[2] : pt[2], yi = pt[3];
            const double dy = ye - yi;
            const double dx = xi - xe;
            lanes.loadH[side][e - 1] = lc.loads[side].appliedLoads[e - 1][0];
            lanes.loadV[side][e - 1] = lc.loads[side].appliedLoads[e - 1][1];
            lanes.negRise[side][e - 1] = -dy;
            lanes.run[side][e - 1] = dx;
            lanes.bounding[side][e - 1] = dx * dx / (dx * dx + dy * dy) >= kInclinationTest ? 1 : 0;
        }
    }
    auto put = [](DissymmetricRangeLanes::EndPoints& to, double x, double y, double SH, double SV, double SM) {
        if (!(std::fabs(x) >= kAbscissaTest)) return;
        const int k = to.count++;
        to.x[k] = x;
        to.y[k] = y;
        to.moment[k] = SM;
        to.shearTimesY[k] = SH * y;
        to.sumV[k] = SV;
    };
    for (int e = 1; e < g.jointCount[kLeft]; ++e) {
        const double SH = -w.sumH[kLeft][e];
        const double SV = -w.sumV[kLeft][e];
        const double SM = w.sumM[kLeft][e];
        const auto& pt = g.jointPoints[kLeft][e];
        put(lanes.above, -pt[2], pt[3], SH, SV, SM);
        put(lanes.below, -pt[0], pt[1], SH, SV, SM);
    }
    for (int e = 1; e < g.jointCount[kRight]; ++e) {
        const double SH = -w.sumH[kRight][e];
        const double SV = w.sumV[kRight][e];
        const double SM = w.sumM[kRight][e];
        const auto& pt = g.jointPoints[kRight][e];
        put(lanes.above, pt[0], pt[1], SH, SV, SM);
        put(lanes.below, pt[2], pt[3], SH, SV, SM);
    }
    lanes.usable = true;
}

namespace {

bool rangeLanesFit(CaseAnalysis run) {
    const DissymmetricRangeLanes& lanes = run.work.dissym.rangeLanes;
    const GeometryFile& g = run.model.geometry;
    return lanes.usable && lanes.leftJointCount == g.jointCount[kLeft] && lanes.rightJointCount == g.jointCount[kRight];
}

// compressiveVRange through the lanes: the same sums and quotients joint
// after joint.
VInterval compressiveRangeOfLanes(const DissymmetricRangeLanes& lanes, double H) {
    VInterval r;
    r.lo = -1e20;
    r.hi = 1e20;
    {
        double A = H;
        double B = 0.0;
        for (int i = 0; i + 1 < lanes.leftJointCount; ++i) {
            A = A + lanes.loadH[kLeft][i];
            B = B + lanes.loadV[kLeft][i];
            if (lanes.bounding[kLeft][i]) r.lo = std::max(r.lo, lanes.negRise[kLeft][i] * A / lanes.run[kLeft][i] - B);
        }
    }
    {
        double A = H;
        double B = 0.0;
        for (int i = 0; i + 1 < lanes.rightJointCount; ++i) {
            A = A + lanes.loadH[kRight][i];
            B = B - lanes.loadV[kRight][i];
            if (lanes.bounding[kRight][i]) r.hi = std::min(r.hi, lanes.negRise[kRight][i] * A / lanes.run[kRight][i] - B);
        }
    }
    return r;
}

// tractionVRange through the lanes: the end points in the walk's order.
VInterval tractionRangeOfLanes(const DissymmetricRangeLanes& lanes, double Z, double H) {
    VInterval r;
    r.lo = -1e20;
    r.hi = 1e20;
    auto through = [&](const DissymmetricRangeLanes::EndPoints& p, int k) {
        return ((p.y[k] - Z) * H - p.moment[k] - p.shearTimesY[k]) / p.x[k] + p.sumV[k];
    };
    for (int k = 0; k < lanes.above.count; ++k) r.hi = std::min(r.hi, through(lanes.above, k));
    for (int k = 0; k < lanes.below.count; ++k) r.lo = std::max(r.lo, through(lanes.below, k));
    return r;
}

VInterval compressiveRange(CaseAnalysis run, double H) {
    return rangeLanesFit(run) ? compressiveRangeOfLanes(run.work.dissym.rangeLanes, H) : compressiveVRange(run, H);
}

}  // namespace

VRange vRange(CaseAnalysis run, double Z, double H) {
    const bool prepared = rangeLanesFit(run);
    const VInterval c = prepared ? compressiveRangeOfLanes(run.work.dissym.rangeLanes, H) : compressiveVRange(run, H);
    const VInterval t = prepared ? tractionRangeOfLanes(run.work.dissym.rangeLanes, Z, H) : tractionVRange(run, Z, H);
    VRange r;
    r.lo = std::max(c.lo, t.lo);
    r.hi = std::min(c.hi, t.hi);
    r.width = r.hi - r.lo;
    return r;
}

HRange compressiveHRange(CaseAnalysis run, double Z) {
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
    HRange r;
    r.bounds = caseBounds(run, Z);
    const double hmin = r.bounds.hmin;
    const double hmax = r.bounds.hmax;
    const double tolH = (hmin + hmax) / kHBisectionDivisor;
    r.lo = hmin;
    r.hi = hmax;
    r.margin = 0.0;

    auto within = [](const VInterval& c, double v) { return c.lo <= v && v <= c.hi; };
    const bool upperCompressive = within(compressiveRange(run, hmax), r.bounds.vmax);
    const bool lowerCompressive = within(compressiveRange(run, hmin), r.bounds.vmin);
    if (upperCompressive) r.margin = 1.0;
    if (lowerCompressive) r.margin = 1.0;
    if (upperCompressive && lowerCompressive) return r;

    auto width = [&](double H) { return vRange(run, Z, H).width; };
    double compressive;
    if (!upperCompressive && !lowerCompressive) {
        // The thrust with the widest V interval between the two bounds.
        double lo = hmin, hi = hmax;
        double hl = lo + g1 * (hi - lo);
        double hu = lo + g2 * (hi - lo);
        double wl = width(hl);
        double wu = width(hu);
        while (hi - lo >= tolH) {
            const double before = hi - lo;
            if (wl >= wu) {
                hi = hu;
                hu = hl;
                wu = wl;
                hl = lo + g1 * (hi - lo);
                wl = width(hl);
            } else {
                lo = hl;
                hl = hu;
                wl = wu;
                hu = lo + g2 * (hi - lo);
                wu = width(hu);
            }
            if (!(hi - lo < before)) {
                ++run.work.searchCapsReached;
                break;
            }
        }
        const double hm = (lo + hi) / 2;
        const double wm = width(hm);
        r.margin = wm;
        if (wm <= 0) return r;  // no compressive line at this height
        compressive = hm;
    } else {
        compressive = upperCompressive ? hmax : hmin;
    }
    auto hasV = [&](double H) { return width(H) >= 0; };
    if (!upperCompressive) r.hi = bisectTowards(compressive, hmax, tolH, hasV);
    if (!lowerCompressive) r.lo = bisectTowards(compressive, hmin, tolH, hasV);
    return r;
}

void restrictZToCompressive(CaseAnalysis run) {
    const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
    DissymmetricWork& w = run.work.dissym;
    const double precision = (w.zmax - w.zmin) / kZRestrictionDivisor;
    auto margin = [&](double Z) { return compressiveHRange(run, Z).margin; };
    auto compressive = [&](double Z) { return margin(Z) >= 0; };
    const double mTop = margin(w.zmax);
    const double mBottom = margin(w.zmin);
    if (mTop > 0 && mBottom > 0) {
        run.work.results.compressionStable = 1;
        return;
    }
    if (mTop > 0) {
        w.zmin = bisectTowards(w.zmax, w.zmin, precision, compressive);
        return;
    }
    if (mBottom > 0) {
        w.zmax = bisectTowards(w.zmin, w.zmax, precision, compressive);
        return;
    }
    // Neither end: look for the most compressive crown height in between,
    // stopping at the first one that is.
    double lo = w.zmin, hi = w.zmax;
    bool found = false;
    double zFound = 0.0;
    double zl = lo + g1 * (hi - lo);
    double ml = margin(zl);
    if (ml >= 0) {
        found = true;
        zFound = zl;
    }
    double zu = lo + g2 * (hi - lo);
    double mu = 0.0;
    if (!found) {
        mu = margin(zu);
        if (mu >= 0) {
            found = true;
            zFound = zu;
        }
    }
    while (!found && hi - lo >= precision) {
        const double before = hi - lo;
        double zNew, mNew;
        if (ml >= mu) {
            hi = zu;
            zu = zl;
            mu = ml;
            zl = lo + g1 * (hi - lo);
            ml = margin(zl);
            zNew = zl;
            mNew = ml;
        } else {
            lo = zl;
            zl = zu;
            ml = mu;
            zu = lo + g2 * (hi - lo);
            mu = margin(zu);
            zNew = zu;
            mNew = mu;
        }
        if (mNew >= 0) {
            found = true;
            zFound = zNew;
        }
        if (!(hi - lo < before)) {
            ++run.work.searchCapsReached;
            break;
        }
    }
    if (!found) {
        const double zm = (lo + hi) / 2;
        if (!(margin(zm) > 0)) {
            run.work.results.compressionStable = 0;
            run.work.results.fm = 0.0;
            return;
        }
        zFound = zm;
    }
    const double top = bisectTowards(zFound, w.zmax, precision, compressive);
    const double bottom = bisectTowards(zFound, w.zmin, precision, compressive);
    w.zmax = top;
    w.zmin = bottom;
}

LineChoice bestV(CaseAnalysis run, double Z, double H) {
    const VRange vr = vRange(run, Z, H);
    if (vr.width < 0) {
        run.work.results.vIntervalError = 1;
        return LineChoice{};
    }
    double tolV = (std::fabs(vr.lo) + std::fabs(vr.hi)) / kVDivisor;
    if (vr.width >= kUnboundedV) {
        // An unbounded end gives no scale: take it from the bounded one.
        const bool loBig = std::fabs(vr.lo) > kUnboundedV;
        const bool hiBig = std::fabs(vr.hi) > kUnboundedV;
        if (loBig && !hiBig) {
            tolV = std::fabs(vr.hi) / kVDivisor;
        } else if (hiBig && !loBig) {
            tolV = std::fabs(vr.lo) / kVDivisor;
        } else if (loBig && hiBig) {
            tolV = kUnboundedV;
        }
        if (vr.width / 1e6 > tolV) tolV = vr.width / 1e6;
    }
    const double rho = rhoOf(run, Z);
    const int njr = run.model.geometry.jointCount[kRight];
    const int njl = run.model.geometry.jointCount[kLeft];
    const DissymmetricLineLanes& lanes = run.work.dissym.lineLanes;
    const bool prepared = lanes.usable && lanes.rightJointCount == njr && lanes.leftJointCount == njl;
    auto eval = [&](double V) {
        LineChoice c;
        c.rate = prepared ? evaluatePreparedDissymmetricLine(run, rho, H, V)
                          : evaluateDissymmetricLine(run, njr, njl, rho, H, V);
        c.H = H;
        c.V = V;
        return c;
    };
    double V = 0.0;
    return goldenWithEnds(run, vr.lo, vr.hi, tolV, eval, V);
}

namespace {

// A thrust of the scale of the loads, to start the doubling of an unbounded
// thrust interval whose lower end is 0: the larger of the two half-arches'
// |total horizontal load| + |total vertical load| (1 for an unloaded arch).
double loadScale(CaseAnalysis run) {
    double scale = 0.0;
    for (int side = 0; side < 2; ++side) {
        const int nj = run.model.geometry.jointCount[side];
        if (nj < 2) continue;
        const auto& total = run.loadCase.loads[side].cumulatedLoads[nj - 2];
        scale = std::max(scale, std::fabs(total[0]) + std::fabs(total[1]));
    }
    return scale > 0 ? scale : 1.0;
}

}  // namespace

LineChoice bestH(CaseAnalysis run, double Z) {
    const HRange hr = compressiveHRange(run, Z);
    double lo, hi;
    if (hr.margin > 0) {
        lo = hr.lo;
        hi = hr.hi;
    } else {
        // No compressive line here: the traction range, where the V search
        // meets the empty interval and stops the whole search.
        lo = hr.bounds.hmin;
        hi = hr.bounds.hmax;
    }
    double tolH = (std::fabs(lo) + std::fabs(hi)) / kHDivisor;
    auto eval = [&](double H) { return bestV(run, Z, H); };

    if (std::fabs(hi) >= kUnboundedThrust) {
        // Unbounded thrust: double from the lower end until the rate is no
        // better than at the first point, and cut the interval there.  From a
        // zero lower end the doubling could not grow: start from a thrust of
        // the size of the loads.
        double hx = 2 * lo;
        if (!(hx > 0)) hx = loadScale(run);
        if (std::fabs(hx) < std::fabs(hi)) {
            const double r0 = eval(hx).rate;
            if (stopped(run)) return LineChoice{};
            for (int n = 0; n < kMaxDoublings; ++n) {
                hx = 2 * hx;
                if (std::fabs(hx) >= std::fabs(hi)) break;
                const double r = eval(hx).rate;
                if (stopped(run)) return LineChoice{};
                if (r >= r0) {
                    hi = hx;
                    tolH = (std::fabs(lo) + std::fabs(hi)) / kHDivisor;
                    break;
                }
            }
        }
    }
    double H = 0.0;
    return goldenWithEnds(run, lo, hi, tolH, eval, H);
}

void dissymmetricFM(CaseAnalysis run) {
    ResultsFile& res = run.work.results;
    DissymmetricWork& w = run.work.dissym;
    res.phaseReached = 4;
    res.compressionStable = 1;
    res.vIntervalError = 0;
    restrictZToCompressive(run);
    if (res.compressionStable == 0) {
        res.fm = 0.0;
        return;
    }
    double tolZ = (run.model.crown.t0 / 2) / kZDivisor;
    if (w.zmax - w.zmin <= 2 * tolZ) {
        w.zmax += tolZ / 10;
        w.zmin -= tolZ / 10;
        tolZ = tolZ / 20;
    }
    auto eval = [&](double Z) { return bestH(run, Z); };
    double zopt = 0.0;
    const LineChoice best = goldenWithEnds(run, w.zmin, w.zmax, tolZ, eval, zopt);
    if (stopped(run)) {
        // The search could not finish: the arch is not shown to be safe.
        res.fm = 0.0;
        return;
    }
    res.optimalLineDissym = {zopt, rhoOf(run, zopt), best.H, best.V};
    res.fm = 1 / best.rate;
}

}  // namespace karvo
