// The stability domain in traction of a dissymmetric arch.  At a fixed crown
// height Z a line (Z, H, V) passes through a joint end point (x, y) of the
// whole-arch frame when H (Z - y) + V x + G = 0, G being the moment of the
// loads above that joint about the point.  The line stays inside every joint
// when it passes on the right side of each end point: linear conditions in
// (H, V).  The extreme thrusts of that polygon lie at vertices, that is at
// lines through two end points, which is why every pair of joints is tried.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

namespace {

constexpr double kPairTolerance = 1e-10;
constexpr double kAbscissaTolerance = 1e-20;
constexpr double kDegenerateThrust = 1e10;
constexpr double kNoUpperBound = 1e20;
constexpr double kUpperStart = 1e50;
constexpr double kCoincidence = 0.001;

// Largest-thrust candidate of one family of lower bounds.
struct LowerTracker {
    bool filled = false;
    double h = 0.0;
    double v = 0.0;
    int first = 0;  // index of the first point of the pair
};
// Smallest-thrust candidate of one family of upper bounds.
struct UpperTracker {
    double h = kUpperStart;
    double v = 0.0;
};

// Whether a tracker takes a candidate thrust; the vertical thrust of the
// candidate is only worked out when it does.
inline bool takesLower(const LowerTracker& t, double h) { return !t.filled || h >= t.h; }
inline bool takesUpper(const UpperTracker& t, double h) { return h <= t.h; }

inline void setLower(LowerTracker& t, double h, double v, int first) {
    t.filled = true;
    t.h = h;
    t.v = v;
    t.first = first;
}

inline void setUpper(UpperTracker& t, double h, double v) {
    t.h = h;
    t.v = v;
}

}  // namespace

void dissymmetricLoadMoments(StabilityRun& run) {
    const GeometryFile& g = run.geometry;
    const LoadCaseBlock& lc = run.loadCase;
    DissymmetricWork& d = run.dissym;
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
}

DissymmetricBounds dissymmetricBounds(const StabilityRun& run, double z) {
    const DissymmetricWork& d = run.dissym;
    const int nt = d.positions;
    const int crown = run.geometry.jointCount[kLeft] - 1;
    // Heights of the line above each end point.
    std::array<double, kCombinedPositions> di;
    std::array<double, kCombinedPositions> de;
    for (int p = 0; p < nt; ++p) {
        di[p] = z - d.yi[p];
        de[p] = z - d.ye[p];
    }
    std::array<LowerTracker, 3> lower{};
    std::array<UpperTracker, 3> upper{};

    for (int a = 0; a < nt; ++a) {
        if (a == crown) continue;
        const bool aRight = a > crown;
        const double dIa = di[a], dEa = de[a];
        const double xIa = d.xi[a], xEa = d.xe[a];
        const double gIa = d.gi[a], gEa = d.ge[a];
        for (int b = a + 1; b < nt; ++b) {
            if (b == crown) continue;
            const double dIb = di[b], dEb = de[b];
            const double xIb = d.xi[b], xEb = d.xe[b];
            const double gIb = d.gi[b], gEb = d.ge[b];
            if (!aRight && b > crown) {
                // The two points on opposite sides of the crown.
                // Intrados pair: a lower bound.
                {
                    const double det = dIa * xIb - dIb * xIa;
                    const double num = gIb * xIa - gIa * xIb;
                    if (std::fabs(det) < kPairTolerance) {
                        // Collinear with the crown point: only a line without
                        // horizontal thrust can pass through both.
                        if (!(std::fabs(num) > kPairTolerance || std::fabs(xIa) < kAbscissaTolerance ||
                              std::fabs(xIb) < kAbscissaTolerance)) {
                            if (takesLower(lower[0], 0.0)) setLower(lower[0], 0.0, -gIa / xIa, a);
                        }
                    } else {
                        const double h = num / det;
                        if (h >= 0 && takesLower(lower[0], h)) {
                            setLower(lower[0], h, (gIa * dIb - dIa * gIb) / det, a);
                        }
                    }
                }
                // Extrados pair: an upper bound.
                {
                    const double det = xEb * dEa - dEb * xEa;
                    const double num = gEb * xEa - gEa * xEb;
                    if (std::fabs(det) < kPairTolerance) {
                        if (!(std::fabs(num) > kPairTolerance)) {
                            const double h = kDegenerateThrust;
                            if (takesUpper(upper[0], h)) setUpper(upper[0], h, (-gEa - h * dEa) / xEa);
                        }
                    } else {
                        const double h = num / det;
                        if (h >= 0 && takesUpper(upper[0], h)) {
                            setUpper(upper[0], h, (gEa * dEb - gEb * dEa) / det);
                        }
                    }
                }
            } else {
                // Both points on the same side.
                // Intrados a, extrados b.
                {
                    const double det = dIa * xEb - dEb * xIa;
                    const double num = gEb * xIa - gIa * xEb;
                    bool degenerate = false;
                    if (std::fabs(det) >= kPairTolerance) {
                        const double h = num / det;
                        if (h >= 0) {
                            const double sign = aRight ? -det : det;
                            if (sign > 0) {
                                if (std::fabs(h) <= kPairTolerance) {
                                    degenerate = true;
                                } else if (takesUpper(upper[1], h)) {
                                    setUpper(upper[1], h, (gIa * dEb - dIa * gEb) / det);
                                }
                            } else if (takesLower(lower[1], h)) {
                                setLower(lower[1], h, (gIa * dEb - dIa * gEb) / det, a);
                            }
                        }
                    } else {
                        degenerate = true;
                    }
                    if (degenerate && !(std::fabs(num) > kPairTolerance || std::fabs(xIa) < kAbscissaTolerance)) {
                        if (takesLower(lower[1], 0.0)) setLower(lower[1], 0.0, -gIa / xIa, a);
                        const double h = kDegenerateThrust;
                        if (takesUpper(upper[1], h)) setUpper(upper[1], h, (-gEb - h * dEb) / xEb);
                    }
                }
                // Extrados a, intrados b.
                {
                    const double det = dIb * xEa - xIb * dEa;
                    const double num = gEa * xIb - gIb * xEa;
                    bool degenerate = false;
                    if (std::fabs(det) >= kPairTolerance) {
                        const double h = num / det;
                        if (h >= 0) {
                            const double sign = aRight ? -det : det;
                            if (sign > 0) {
                                if (std::fabs(h) <= kPairTolerance) {
                                    degenerate = true;
                                } else if (takesUpper(upper[2], h)) {
                                    setUpper(upper[2], h, (gIb * dEa - gEa * dIb) / det);
                                }
                            } else if (takesLower(lower[2], h)) {
                                setLower(lower[2], h, (gIb * dEa - gEa * dIb) / det, a);
                            }
                        }
                    } else {
                        degenerate = true;
                    }
                    if (degenerate && !(std::fabs(num) > kPairTolerance || std::fabs(xIb) < kAbscissaTolerance)) {
                        if (takesLower(lower[2], 0.0)) setLower(lower[2], 0.0, -gIb / xIb, a);
                        const double h = kDegenerateThrust;
                        if (takesUpper(upper[2], h)) setUpper(upper[2], h, (-gEa - h * dEa) / xEa);
                    }
                }
            }
        }
    }

    DissymmetricBounds r;
    r.hmin = 0.0;
    r.vmin = 0.0;
    r.lowerCategory = 0;
    for (int k = 0; k < 3; ++k) {
        if (lower[k].filled && lower[k].h >= r.hmin) {
            r.hmin = lower[k].h;
            r.vmin = lower[k].v;
            r.lowerCategory = static_cast<std::int16_t>(k + 1);
            // A same-side pair met from the crown side is reported apart.
            if ((k == 1 && lower[k].first > crown) || (k == 2 && lower[k].first < crown)) {
                r.lowerCategory = 4;
            }
        }
    }
    r.hmax = kNoUpperBound;
    r.vmax = 0.0;
    r.upperCategory = 4;
    for (int k = 0; k < 3; ++k) {
        if (upper[k].h <= r.hmax) {
            r.hmax = upper[k].h;
            r.vmax = upper[k].v;
            r.upperCategory = static_cast<std::int16_t>(k + 1);
        }
    }
    return r;
}

namespace {

inline bool domainNotEmpty(const DissymmetricBounds& b) { return b.hmin <= b.hmax; }

// The search of the characteristic lines, with its stop when no lower bound
// of the thrust exists at a crown height it examines.
struct DomainSearch {
    StabilityRun& run;
    ResultsFile& res;
    DissymmetricWork& work;
    const CrownData& crown;
    bool stopped = false;

    explicit DomainSearch(StabilityRun& r)
        : run(r), res(r.results), work(r.dissym), crown(r.crown) {}

    DissymmetricBounds boundsAt(double z) {
        const DissymmetricBounds b = dissymmetricBounds(run, z);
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
        const double g1 = run.constants.g1, g2 = run.constants.g2;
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
            if (!(zTop - zBottom < before)) break;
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

void dissymmetricDomain(StabilityRun& run) {
    DomainSearch search(run);
    search.execute();
}

}  // namespace karvo
