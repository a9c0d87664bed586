// The stability domain in traction of a dissymmetric arch.  At a fixed crown
// height Z a line (Z, H, V) passes through a joint end point (x, y) of the
// whole-arch frame when H (Z - y) + V x + G = 0, G being the moment of the
// loads above that joint about the point.  The line stays inside every joint
// when it passes on the right side of each end point: linear conditions in
// (H, V).  The extreme thrusts of that polygon lie at vertices, that is at
// lines through two end points, which is why every pair of joints is tried.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "stability/boundpairs.h"
#include "stability/thrustline.h"

namespace karvo {

namespace {

using namespace boundpairs;

constexpr double kCoincidence = 0.001;

inline void oppositeSidePair(const PairData& p, int a, int b, LowerTracker& lower, UpperTracker& upper) {
    intradosAcross(p, a, b, lower);
    extradosAcross(p, a, b, upper);
}

template <bool aRight>
inline void sameSidePair(const PairData& p, int a, int b, LowerTracker& lower2, UpperTracker& upper2,
                         LowerTracker& lower3, UpperTracker& upper3) {
    intradosThenExtrados<aRight>(p, a, b, &lower2, &upper2);
    extradosThenIntrados<aRight>(p, a, b, &lower3, &upper3);
}

// Two pairs at a time: the determinants, numerators and thrusts of (a, b)
// and (a, b + 1) are worked out side by side (each lane is the same IEEE
// operation on the same operands as the one-pair code, so gives the same
// bits) only to tell whether either pair can change a tracker: a lower
// tracker only grows and an upper one only shrinks, so a pair that cannot
// change the trackers as they stand before the two pairs cannot change them
// after the first one either.  The pairs that may are then taken one by one,
// in order, by the one-pair code, which decides and does the updates.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = long long __attribute__((vector_size(16)));

inline Lanes lanes(const double* v) {
    Lanes r;
    std::memcpy(&r, v, sizeof r);
    return r;
}
inline Lanes splat(double v) { return Lanes{v, v}; }
inline LaneMask outsideTolerance(Lanes v) { return (v >= splat(kPairTolerance)) | (v <= splat(-kPairTolerance)); }
inline bool anyLane(LaneMask m) { return (m[0] | m[1]) != 0; }

// A pair whose thrust may change the lower tracker (h >= its value), the
// upper one (0 <= h <= its value) or which is degenerate (|det| below the
// tolerance).  For one-sided pairs `up` narrows the two families down.
inline LaneMask mayChange(Lanes det, Lanes h, LaneMask toUpperSide, double lowerH, double upperH) {
    const LaneMask regular = outsideTolerance(det);
    const LaneMask lowerCandidate = ~toUpperSide & (h >= splat(lowerH));
    const LaneMask upperCandidate = toUpperSide & (h >= splat(0.0)) & (h <= splat(upperH));
    return ~regular | lowerCandidate | upperCandidate;
}

inline void oppositeSidePairs(const PairData& p, int a, int from, int to, LowerTracker& lower,
                              UpperTracker& upper) {
    const Lanes dIa = splat(p.di[a]), dEa = splat(p.de[a]);
    const Lanes xIa = splat(p.xi[a]), xEa = splat(p.xe[a]);
    const Lanes gIa = splat(p.gi[a]), gEa = splat(p.ge[a]);
    const LaneMask none{0, 0};
    int b = from;
    for (; b + 1 < to; b += 2) {
        const Lanes dIb = lanes(p.di + b), dEb = lanes(p.de + b);
        const Lanes xIb = lanes(p.xi + b), xEb = lanes(p.xe + b);
        const Lanes gIb = lanes(p.gi + b), gEb = lanes(p.ge + b);
        const Lanes detI = dIa * xIb - dIb * xIa;
        const Lanes hI = (gIb * xIa - gIa * xIb) / detI;
        const Lanes detE = xEb * dEa - dEb * xEa;
        const Lanes hE = (gEb * xEa - gEa * xEb) / detE;
        const LaneMask m = mayChange(detI, hI, none, lower.h, upper.h) | mayChange(detE, hE, ~none, lower.h, upper.h);
        if (anyLane(m)) {
            oppositeSidePair(p, a, b, lower, upper);
            oppositeSidePair(p, a, b + 1, lower, upper);
        }
    }
    for (; b < to; ++b) oppositeSidePair(p, a, b, lower, upper);
}

template <bool aRight>
inline void sameSidePairs(const PairData& p, int a, int from, int to, LowerTracker& lower2,
                          UpperTracker& upper2, LowerTracker& lower3, UpperTracker& upper3) {
    const Lanes dIa = splat(p.di[a]), dEa = splat(p.de[a]);
    const Lanes xIa = splat(p.xi[a]), xEa = splat(p.xe[a]);
    const Lanes gIa = splat(p.gi[a]), gEa = splat(p.ge[a]);
    int b = from;
    for (; b + 1 < to; b += 2) {
        const Lanes dIb = lanes(p.di + b), dEb = lanes(p.de + b);
        const Lanes xIb = lanes(p.xi + b), xEb = lanes(p.xe + b);
        const Lanes gIb = lanes(p.gi + b), gEb = lanes(p.ge + b);
        const Lanes det2 = dIa * xEb - dEb * xIa;
        const Lanes h2 = (gEb * xIa - gIa * xEb) / det2;
        const Lanes det3 = dIb * xEa - xIb * dEa;
        const Lanes h3 = (gEa * xIb - gIb * xEa) / det3;
        const LaneMask up2 = aRight ? det2 < splat(0.0) : det2 > splat(0.0);
        const LaneMask up3 = aRight ? det3 < splat(0.0) : det3 > splat(0.0);
        const LaneMask m = mayChange(det2, h2, up2, lower2.h, upper2.h) | mayChange(det3, h3, up3, lower3.h, upper3.h);
        if (anyLane(m)) {
            sameSidePair<aRight>(p, a, b, lower2, upper2, lower3, upper3);
            sameSidePair<aRight>(p, a, b + 1, lower2, upper2, lower3, upper3);
        }
    }
    for (; b < to; ++b) sameSidePair<aRight>(p, a, b, lower2, upper2, lower3, upper3);
}

}  // namespace

void dissymmetricLoadMoments(CaseAnalysis run) {
    const GeometryFile& g = run.model.geometry;
    const LoadCaseBlock& lc = run.loadCase;
    DissymmetricWork& d = run.work.dissym;
    const int njl = g.jointCount[kLeft];
    const int njr = g.jointCount[kRight];
    d.positions = njl + njr - 1;
    // Running sums of the applied loads from the crown (entry j: voussoirs
    // 1 .. j-1), for the compressive and traction ranges of V.
    for (int side = 0; side < 2; ++side) {
        const VoussoirLoads& v = lc.loads[side];
        double sh = 0.0, sv = 0.0, sm = 0.0;
        d.sumH[side][0] = 0.0;
        d.sumV[side][0] = 0.0;
        d.sumM[side][0] = 0.0;
        for (int e = 1; e < g.jointCount[side]; ++e) {
            sh = sh + v.appliedLoads[e - 1][0];
            sv = sv + v.appliedLoads[e - 1][1];
            sm = sm + v.appliedLoads[e - 1][2];
            d.sumH[side][e] = sh;
            d.sumV[side][e] = sv;
            d.sumM[side][e] = sm;
        }
    }
    // Left joints, springing first, abscissas mirrored.
    for (int p = 0; p <= njl - 2; ++p) {
        const int e = njl - 1 - p;  // joint number
        const auto& pt = g.jointPoints[kLeft][e];
        const auto& cl = lc.loads[kLeft].cumulatedLoads[e - 1];
        const double a = cl[0];
        const double b = cl[1];
        const double c = -cl[2];
        d.xe[p] = -pt[0];
        d.ye[p] = pt[1];
        d.xi[p] = -pt[2];
        d.yi[p] = pt[3];
        d.gi[p] = d.yi[p] * a + c - d.xi[p] * b;
        d.ge[p] = d.ye[p] * a + c - d.xe[p] * b;
    }
    // The crown position takes no part; keep it defined.
    {
        const int p = njl - 1;
        const auto& pt = g.jointPoints[kRight][0];
        d.xe[p] = pt[0];
        d.ye[p] = pt[1];
        d.xi[p] = pt[2];
        d.yi[p] = pt[3];
        d.gi[p] = 0.0;
        d.ge[p] = 0.0;
    }
    for (int p = njl; p < d.positions; ++p) {
        const int e = p - njl + 1;
        const auto& pt = g.jointPoints[kRight][e];
        const auto& cl = lc.loads[kRight].cumulatedLoads[e - 1];
        const double a = -cl[0];
        const double b = -cl[1];
        const double c = -cl[2];
        d.xe[p] = pt[0];
        d.ye[p] = pt[1];
        d.xi[p] = pt[2];
        d.yi[p] = pt[3];
        d.gi[p] = d.yi[p] * a + c - d.xi[p] * b;
        d.ge[p] = d.ye[p] * a + c - d.xe[p] * b;
    }
    d.boundsMemo.count = 0;
    prepareDissymmetricLineLanes(g, lc, d.lineLanes);
    prepareDissymmetricRangeLanes(g, lc, d, d.rangeLanes);
}

DissymmetricBounds dissymmetricBounds(const ArchModel& model, const DissymmetricWork& d, double z) {
    const int left = model.geometry.jointCount[kLeft];
    const DissymmetricBoundsMethod method = model.boundsMethod;
    const bool screened = method == DissymmetricBoundsMethod::screened ||
                          (method == DissymmetricBoundsMethod::bySize && d.positions >= kScreenedFromPositions);
    return screened ? dissymmetricBoundsScreened(d, left, z) : dissymmetricBoundsReference(d, left, z);
}

DissymmetricBounds caseBounds(CaseAnalysis run, double z) {
    DissymmetricWork::BoundsMemo& memo = run.work.dissym.boundsMemo;
    const std::uint64_t key = std::bit_cast<std::uint64_t>(z);
    for (int k = 0; k < memo.count; ++k) {
        if (std::bit_cast<std::uint64_t>(memo.z[k]) == key) return memo.bounds[k];
    }
    const DissymmetricBounds b = dissymmetricBounds(run.model, run.work.dissym, z);
    if (memo.count < DissymmetricWork::BoundsMemo::kCapacity) {
        memo.z[memo.count] = z;
        memo.bounds[memo.count] = b;
        ++memo.count;
    }
    return b;
}

DissymmetricBounds dissymmetricBoundsReference(const DissymmetricWork& d, int leftJointCount, double z) {
    const int nt = d.positions;
    const int crown = leftJointCount - 1;
    // Heights of the line above each end point.
    std::array<double, kCombinedPositions> di;
    std::array<double, kCombinedPositions> de;
    heightsAbove(d, z, di, de);
    std::array<LowerTracker, 3> lower{};
    std::array<UpperTracker, 3> upper{};
    const PairData pd{di.data(), de.data(), d.xi.data(), d.xe.data(), d.gi.data(), d.ge.data()};

    // Every pair a < b of positions, the crown excepted, a by a and b in
    // increasing order: for a left position first the left positions after
    // it, then the right ones; for a right position the right ones after it.
    for (int a = 0; a < crown; ++a) {
        sameSidePairs<false>(pd, a, a + 1, crown, lower[1], upper[1], lower[2], upper[2]);
        oppositeSidePairs(pd, a, crown + 1, nt, lower[0], upper[0]);
    }
    for (int a = crown + 1; a < nt; ++a) {
        sameSidePairs<true>(pd, a, a + 1, nt, lower[1], upper[1], lower[2], upper[2]);
    }

    return combineTrackers(lower, upper, crown);
}

namespace {

inline bool domainNotEmpty(const DissymmetricBounds& b) { return b.hmin <= b.hmax; }

// The search of the characteristic lines, with its stop when no lower bound
// of the thrust exists at a crown height it examines.
struct DomainSearch {
    CaseAnalysis run;
    ResultsFile& res;
    DissymmetricWork& work;
    const CrownData& crown;
    bool stopped = false;

    explicit DomainSearch(CaseAnalysis r)
        : run(r), res(r.work.results), work(r.work.dissym), crown(r.model.crown) {}

    DissymmetricBounds boundsAt(double z) {
        const DissymmetricBounds b = caseBounds(run, z);
        if (b.lowerCategory == 0) stopped = true;
        return b;
    }

    double rhoOf(double z) const { return 2 * (crown.zmid - z) / crown.t0; }

    void record(int row, double z, double rho, const DissymmetricBounds& b) {
        res.characteristicLines[row] = {z, rho, b.hmin, b.vmin, b.hmax, b.vmax};
        res.lineStatus[row] = {b.lowerCategory, b.upperCategory};
    }
    void copyRow(int to, int from) {
        res.characteristicLines[to] = res.characteristicLines[from];
        res.lineStatus[to] = res.lineStatus[from];
    }

    // Bisection between an empty and a non-empty crown height; both ends keep
    // their bounds.  Returns false when the search stopped.
    bool bisect(double& zEmpty, DissymmetricBounds& bEmpty, double& zFull, DissymmetricBounds& bFull,
                double tol) {
        while (std::fabs(zEmpty - zFull) >= tol) {
            const double zm = (zEmpty + zFull) / 2;
            if (zm == zEmpty || zm == zFull) break;  // adjacent numbers: nothing left to halve
            const DissymmetricBounds bm = boundsAt(zm);
            if (stopped) return false;
            if (domainNotEmpty(bm)) {
                zFull = zm;
                bFull = bm;
            } else {
                zEmpty = zm;
                bEmpty = bm;
            }
        }
        return true;
    }

    // Golden section on [zBottom, zTop] for the smallest HMIN or the largest
    // HMAX; returns the middle of the last bracket.  On equal values the
    // smallest HMIN is looked for towards the top and the largest HMAX
    // towards the bottom, where the ZMAX and ZMIN lines lie.
    double golden(double zBottom, double zTop, double tol, bool smallestHmin) {
        const double g1 = run.model.constants.g1, g2 = run.model.constants.g2;
        auto value = [&](double z) {
            const DissymmetricBounds b = boundsAt(z);
            return smallestHmin ? b.hmin : b.hmax;
        };
        double zu = zTop - g1 * (zTop - zBottom);
        double zl = zTop - g2 * (zTop - zBottom);
        const double fu0 = value(zu);
        if (stopped) return 0.0;
        const double fl0 = value(zl);
        if (stopped) return 0.0;
        double fu = fu0, fl = fl0;
        while (zTop - zBottom >= tol) {
            const double before = zTop - zBottom;
            const bool topMoves = smallestHmin ? (fl < fu) : (fl >= fu);
            if (topMoves) {
                zTop = zu;
                zu = zl;
                fu = fl;
                zl = zTop - g2 * (zTop - zBottom);
                fl = value(zl);
            } else {
                zBottom = zl;
                zl = zu;
                fl = fu;
                zu = zTop - g1 * (zTop - zBottom);
                fu = value(zu);
            }
            if (stopped) return 0.0;
            if (!(zTop - zBottom < before)) {
                ++run.work.searchCapsReached;
                break;
            }
        }
        return (zTop + zBottom) / 2;
    }

    void execute() {
        // 1. Start.
        res.phaseReached = 3;
        res.hminStatus = 1;
        res.hmaxStatus = 1;
        res.dissymTractionFound = 1;
        res.dissymProgress = 0;
        for (auto& row : res.characteristicLines) row.fill(0.0);
        for (auto& row : res.lineStatus) row.fill(0);
        work.zmax = crown.Zext;
        work.zmin = crown.Zint;
        double tolD = crown.t0 / 1000;
        const double step = (crown.Zint - crown.Zext) / (kSurveyPoints - 1);

        // 2. Top scan, from the crown extrados down.
        std::array<double, kSurveyPoints + 1> zs{};
        std::array<DissymmetricBounds, kSurveyPoints + 1> bs{};
        int ltop = 0;
        for (int l = 1; l <= kSurveyPoints; ++l) {
            zs[l] = crown.Zext + (l - 1) * step;
            bs[l] = boundsAt(zs[l]);
            if (stopped) return;
            if (domainNotEmpty(bs[l])) {
                ltop = l;
                break;
            }
        }
        if (ltop == 0) {
            res.dissymTractionFound = 0;
            return;
        }

        // 3. Bottom scan, from the crown intrados up to the point below ltop.
        // lbot counts the heights tried, ltop + 1 being the crown intrados;
        // when none is in the domain, lbot = 22 and the point ltop stands for it.
        int lbot;
        double zBot = zs[ltop];
        DissymmetricBounds bBot = bs[ltop];
        if (ltop == kSurveyPoints) {
            lbot = kSurveyPoints;
        } else {
            lbot = kSurveyPoints + 1;
            for (int l = ltop + 1; l <= kSurveyPoints; ++l) {
                const int survey = kSurveyPoints + 1 + ltop - l;  // 21, 20, ... ltop + 1
                const double z = survey == kSurveyPoints ? crown.Zint : crown.Zext + (survey - 1) * step;
                const DissymmetricBounds b = boundsAt(z);
                if (stopped) return;
                if (domainNotEmpty(b)) {
                    lbot = l;
                    zBot = z;
                    bBot = b;
                    break;
                }
            }
        }

        // 4. ZMAX.
        if (ltop == 1) {
            record(kRowZmax, crown.Zext, -1.0, bs[1]);
            work.zmax = crown.Zext;
            res.dissymProgress = 2;
            if (bs[1].lowerCategory == 1 || bs[1].lowerCategory == 4) res.hminStatus = 0;
        } else {
            double zE = zs[ltop - 1];
            DissymmetricBounds bE = bs[ltop - 1];
            double zF = zs[ltop];
            DissymmetricBounds bF = bs[ltop];
            if (!bisect(zE, bE, zF, bF, tolD)) return;
            record(kRowAboveZmax, zE, rhoOf(zE), bE);
            record(kRowZmaxInside, zF, rhoOf(zF), bF);
            const double z = (zE + zF) / 2;
            const DissymmetricBounds b = boundsAt(z);
            if (stopped) return;
            record(kRowZmax, z, rhoOf(z), b);
            work.zmax = z;
            res.dissymProgress = 1;
            if (bF.lowerCategory == 1) res.hminStatus = 0;
        }

        // 5. ZMIN.
        if (lbot == ltop + 1) {
            record(kRowZmin, crown.Zint, 1.0, bBot);
            work.zmin = crown.Zint;
            res.dissymProgress = 4;
            if (bBot.upperCategory == 1 || bBot.upperCategory == 4) res.hmaxStatus = 0;
        } else {
            double zE = crown.Zint + step;
            DissymmetricBounds bE = boundsAt(zE);
            if (stopped) return;
            double zF = zBot;
            DissymmetricBounds bF = bBot;
            if (!bisect(zE, bE, zF, bF, tolD)) return;
            record(kRowBelowZmin, zE, rhoOf(zE), bE);
            record(kRowZminInside, zF, rhoOf(zF), bF);
            const double z = (zE + zF) / 2;
            const DissymmetricBounds b = boundsAt(z);
            if (stopped) return;
            record(kRowZmin, z, rhoOf(z), b);
            work.zmin = z;
            res.dissymProgress = 3;
            if (bF.upperCategory == 1) res.hmaxStatus = 0;
        }

        // 6. HMIN line.
        double zTop = work.zmax;
        double zBottom = work.zmin;
        if (res.hminStatus != 0) {
            if (zTop - zBottom <= 2 * tolD) {
                // A domain this thin: widen the bracket and refine.
                zTop += tolD / 10;
                zBottom -= tolD / 10;
                tolD = tolD / 20;
                work.zmax = work.zmax + tolD / 10;
                work.zmin = work.zmin - tolD / 10;
            }
            const double z = golden(zBottom, zTop, tolD, true);
            if (stopped) return;
            const DissymmetricBounds b = boundsAt(z);
            if (stopped) return;
            const auto& zmaxLine = res.characteristicLines[kRowZmax];
            if (std::fabs(z - zmaxLine[0]) > kCoincidence || zmaxLine[2] > b.hmin) {
                record(kRowHmin, z, rhoOf(z), b);
            } else {
                res.hminStatus = 2;
                copyRow(kRowHmin, kRowZmax);
            }
        } else {
            copyRow(kRowHmin, kRowZmax);
        }
        res.dissymProgress = 5;

        // 7. HMAX line.
        if (res.hmaxStatus != 0) {
            const double z = golden(zBottom, zTop, tolD, false);
            if (stopped) return;
            const DissymmetricBounds b = boundsAt(z);
            if (stopped) return;
            const auto& zminLine = res.characteristicLines[kRowZmin];
            if (std::fabs(z - zminLine[0]) > kCoincidence || zminLine[4] < b.hmax) {
                record(kRowHmax, z, rhoOf(z), b);
            } else {
                res.hmaxStatus = 2;
                copyRow(kRowHmax, kRowZmin);
            }
        } else {
            copyRow(kRowHmax, kRowZmin);
        }
        res.dissymProgress = 6;
    }
};

}  // namespace

void dissymmetricDomain(CaseAnalysis run) {
    DomainSearch search(run);
    search.execute();
}

}  // namespace karvo
