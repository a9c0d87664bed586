// The stability domain in traction of a symmetric arch.  A horizontal thrust
// H at crown height Z passes above or below an end point (x, y) of joint j
// according to the sign of H (Z - y) + the moment of the loads above the
// joint about that point; each end point therefore gives one linear bound on
// H, and the set of (Z, H) inside every joint is the domain.
#include <array>
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

namespace {

// base + step, or the next double above base when the step is lost in the
// rounding of a large ordinate (levels given as altitudes).
double movedAbove(double base, double step) {
    const double moved = base + step;
    return moved != base ? moved : std::nextafter(base, HUGE_VAL);
}

struct Point {
    double x, y;
};
Point extradosPoint(const GeometryFile& g, int index) {
    return {g.jointPoints[kRight][index][0], g.jointPoints[kRight][index][1]};
}
Point intradosPoint(const GeometryFile& g, int index) {
    return {g.jointPoints[kRight][index][2], g.jointPoints[kRight][index][3]};
}

// Loads accumulated over the voussoirs above entry index (none above the crown).
struct Above {
    double H, V, M;
};
Above loadsAbove(CaseAnalysis run, int index) {
    if (index == 0) return {0.0, 0.0, 0.0};
    const auto& row = run.loadCase.loads[kRight].cumulatedLoads[index - 1];
    return {row[0], row[1], row[2]};
}

}  // namespace

void loadMoments(CaseAnalysis run) {
    const GeometryFile& g = run.model.geometry;
    const int nj = g.jointCount[kRight];
    run.work.intradosMoment[0] = 0;
    run.work.extradosMoment[0] = 0;
    for (int j = 1; j < nj; ++j) {
        const Above l = loadsAbove(run, j);
        const Point pi = intradosPoint(g, j);
        const Point pe = extradosPoint(g, j);
        run.work.intradosMoment[j] = l.M - pi.x * l.V + pi.y * l.H;
        run.work.extradosMoment[j] = l.M - pe.x * l.V + pe.y * l.H;
    }
}

ThrustBounds thrustBounds(CaseAnalysis run, double& Z) {
    const GeometryFile& g = run.model.geometry;
    const int nj = g.jointCount[kRight];
    // m: the joints from the crown down whose extrados point is at or above Z.
    int m = nj;
    for (int j = 0; j < nj; ++j) {
        const double ye = g.jointPoints[kRight][j][1];
        if (std::fabs(Z - ye) < 1e-14) Z = movedAbove(ye, 1e-14);
        if (Z > ye) {
            m = j;
            break;
        }
    }
    double lo = 0, up = 0, hmax = kInfiniteThrust;
    for (int j = 1; j < nj; ++j) {
        const double yi = g.jointPoints[kRight][j][3];
        const double ye = g.jointPoints[kRight][j][1];
        const double ri = std::fabs(Z - yi) < 1e-14 ? 0.0 : run.work.intradosMoment[j] / (Z - yi);
        const double re = run.work.extradosMoment[j] / (Z - ye);
        // Intrados points: lower bounds.
        if (j == 1 || ri > lo) lo = ri;
        if (j + 1 <= m) {
            // Extrados points at or above Z: lower bounds too.
            if (j == 1 || re > up) up = re;
        } else if (m < nj) {
            // Extrados points below Z: upper bounds.
            if (j == std::max(m, 1) || re < hmax) hmax = re;
        }
    }
    ThrustBounds b;
    b.hmax = hmax;
    if (m >= 2 && up > lo) {
        b.hmin = up;
        b.flag = 1;
    } else {
        b.hmin = lo;
        b.flag = 0;
    }
    return b;
}

void discreteDomain(CaseAnalysis run) {
    const CrownData& crown = run.model.crown;
    const int npts = run.model.constants.surveyPoints;
    const double step = (crown.Zint - crown.Zext) / (npts - 1);
    double s = 1;
    int count = 1;
    double zhi = crown.Zext, zlo = crown.Zint;
    for (int l = 1; l <= npts; ++l) {
        double Z = crown.Zext + (l - 1) * step;
        const ThrustBounds b = thrustBounds(run, Z);
        run.work.results.tractionDomain[l - 1] = {Z, b.hmin, b.hmax};
        if ((b.hmax - b.hmin) * s >= 0) {
            if (count == 1) zhi = l == 1 ? crown.Zext : Z - step;
            else if (count == 2) zlo = Z;
            s = -s;
            ++count;
        }
    }
    run.work.signChanges = count;
    run.work.Zhi = count == 1 ? crown.Zext : zhi;
    run.work.Zlo = count <= 2 ? crown.Zint : zlo;
}

void directExtremalLines(CaseAnalysis run) {
    const GeometryFile& g = run.model.geometry;
    const CrownData& crown = run.model.crown;
    const int nj = g.jointCount[kRight];
    double H1 = 0, H2 = 0;
    int J1 = 0, K1 = kNoJoint, J2 = 0, K2 = kNoJoint;  // entry numbers (1-based), or kNoJoint
    // The moment about the origin of the loads above each extrados point,
    // and its ordinate: the same for every pivot, computed once.
    std::array<double, kJointEntries> extradosMomentOf{};
    std::array<double, kJointEntries> extradosHeight{};
    for (int l = 1; l <= nj; ++l) {
        const Above lq = loadsAbove(run, l - 1);
        const Point e = extradosPoint(g, l - 1);
        extradosMomentOf[static_cast<std::size_t>(l - 1)] = lq.M - e.x * lq.V + e.y * lq.H;
        extradosHeight[static_cast<std::size_t>(l - 1)] = e.y;
    }
    // Pivots from the springing to the crown: ties go to the pivot met first.
    for (int p = nj; p >= 1; --p) {
        const Point P0 = intradosPoint(g, p - 1);
        double Py = P0.y;
        int m = nj;  // joints whose extrados point is at or above the pivot
        for (int l = 1; l <= nj; ++l) {
            const double ye = g.jointPoints[kRight][l - 1][1];
            if (std::fabs(Py - ye) < 1e-10) Py = movedAbove(ye, 1e-10);
            if (ye < Py) {
                m = l - 1;
                break;
            }
        }
        const Above lp = loadsAbove(run, p - 1);
        const double pivotMoment = lp.M - P0.x * lp.V + Py * lp.H;
        double B = -HUGE_VAL, D = kInfiniteThrust;
        int kB = kNoJoint, kD = kNoJoint;
        for (int l = 1; l <= nj; ++l) {
            const auto i = static_cast<std::size_t>(l - 1);
            const double R = (extradosMomentOf[i] - pivotMoment) / (Py - extradosHeight[i]);
            if (l <= m) {
                if (l == 1 || R > B) {
                    B = R;
                    kB = l;
                }
            } else if (l == m + 1 || R < D) {
                D = R;
                kD = l;
            }
        }
        if (p == nj || B > H1) {
            H1 = B;
            J1 = p;
            K1 = kB;
        }
        if (p == nj || D < H2) {
            H2 = D;
            J2 = p;
            K2 = kD;
        }
    }

    auto reportNumber = [](int entry) { return static_cast<std::int16_t>(entry == kNoJoint ? kNoJoint : entry - 1); };
    // Crown height at which the line of thrust H passes through the intrados point of entry J.
    auto heightThrough = [&](int J, double H) {
        const Above l = loadsAbove(run, J - 1);
        const Point pi = intradosPoint(g, J - 1);
        return (l.M - pi.x * l.V + pi.y * (H + l.H)) / H;
    };
    ResultsFile& r = run.work.results;

    double Z1 = crown.Zint, rho1 = 1;
    if (J1 != 1) {
        Z1 = heightThrough(J1, H1);
        rho1 = 2 * (crown.zmid - Z1) / crown.t0;
    }
    r.directLines[kMinLineZ] = Z1;
    r.directLines[kMinLineRho] = rho1;
    r.directLines[kMinLineH] = H1;
    r.directWeakJoints[kMinLineIntradosJoint] = reportNumber(J1);
    r.directWeakJoints[kMinLineExtradosJoint] = reportNumber(K1);
    evaluateLine(run, nj, H1, rho1, LineMode::reporting);

    double Z2 = crown.Zint, rho2 = 1;
    if (K2 != kNoJoint && J2 != 1) {
        Z2 = heightThrough(J2, H2);
        rho2 = 2 * (crown.zmid - Z2) / crown.t0;
    }
    r.directLines[kMaxLineZ] = Z2;
    r.directLines[kMaxLineRho] = rho2;
    r.directLines[kMaxLineH] = H2;
    r.directWeakJoints[kMaxLineIntradosJoint] = reportNumber(J2);
    r.directWeakJoints[kMaxLineExtradosJoint] = reportNumber(K2);
    evaluateLine(run, nj, H2, rho2, LineMode::reporting);

    r.directStable = (Z1 >= Z2 && H2 >= H1) ? 1 : 0;
    run.work.Z1 = Z1;
    run.work.Z2 = Z2;
}

}  // namespace karvo
