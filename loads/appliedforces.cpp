// Applied forces carried along their line of action onto the extrados.
//
// A force of inclination a (from the vertical) has the direction
// (sin a, cos a) (horizontal away from the crown, vertical downwards); the
// unit vector u = (cos a, sin a) is perpendicular to it, so the line of
// action through P0 is u . (P - P0) = 0, and the sign of u . (E - P0) tells
// on which side of that line an extrados point E lies.  The first extrados
// segment whose ends are not strictly on the same side carries the force.
#include <cmath>

#include "frame/explanation.h"
#include "loads/loadcase.h"

namespace karvo {

namespace {

struct Direction {
    double c;  // cos a
    double s;  // sin a
};

Direction direction(double inclinationDegrees) {
    const double a = inclinationDegrees * kPi / 180.0;
    return {std::cos(a), std::sin(a)};
}

double ex(const HalfArch& h, int s) { return h.subPoints[s - 1][0]; }
double ey(const HalfArch& h, int s) { return h.subPoints[s - 1][1]; }

double side(const Direction& d, double x, double y, double x0, double y0) { return (x - x0) * d.c + (y - y0) * d.s; }

// Segment of the extrados polygon crossed by the line of action through
// (x0, y0), searching from the crown; 0 when it crosses none.
int findExtradosSegment(const HalfArch& h, const Direction& d, double x0, double y0) {
    const int n = h.subPointCount;
    if (n < 1) return 0;
    double previous = side(d, ex(h, 1), ey(h, 1), x0, y0);
    for (int t = 2; t <= n; ++t) {
        const double current = side(d, ex(h, t), ey(h, t), x0, y0);
        if (previous * current <= 0.0) return t - 1;
        previous = current;
    }
    return 0;
}

// Where the line of action through (x0, y0) meets the line through A and B;
// false when the two are parallel.
bool intersect(const Direction& d, double xa, double ya, double xb, double yb, double x0, double y0, double& xi,
               double& yi) {
    const double dx = xb - xa;
    const double dy = yb - ya;
    const double den = d.c * dx + d.s * dy;
    if (std::fabs(den) < 1e-10) return false;
    const double t1 = xa * dy - ya * dx;
    const double p = d.c * x0 + d.s * y0;
    xi = (p * dx + d.s * t1) / den;
    yi = (p * dy - d.c * t1) / den;
    return true;
}

bool intersectSegment(const HalfArch& h, const Direction& d, int s, double x0, double y0, double& xi, double& yi) {
    return intersect(d, ex(h, s), ey(h, s), ex(h, s + 1), ey(h, s + 1), x0, y0, xi, yi);
}

[[noreturn]] void stopDistributed(int number, int error, const char* second) {
    stopWithError(error, layoutLines(R"(" CHARGE REPARTIE NUMERO ",I4,/,A)", {number, second}));
}

}  // namespace

void computeConcentrated(const HalfArch& h, const LoadSet& loads, ForceTable& table) {
    for (int i = 0; i < loads.concentratedCount; ++i) {
        const ConcentratedForce& force = loads.concentratedForces[i];
        const double f = force.magnitude;
        const double x0 = force.abscissa;
        const double y0 = force.ordinate;
        const Direction d = direction(force.inclination);
        const int s = findExtradosSegment(h, d, x0, y0);
        if (s == 0) {
            stopWithError(123, layoutLines(R"(" CHARGE CONCENTREE NUMERO ",I4," MAL DEFINIE")", {i + 1}));
        }
        double xi = 0.0;
        double yi = 0.0;
        if (!intersectSegment(h, d, s, x0, y0, xi, yi)) {
            stopWithError(124, layoutLines(R"(" CHARGE CONCENTREE NUMERO ",I4,/,)"
                                           R"(" SEGMENT DE L'EXTRADOS ET FORCE DE DIRECTIONS IDENTIQUES")",
                                           {i + 1}));
        }
        auto& row = table[s - 1];
        row[kHorizontal] += f * d.s;
        row[kVertical] += f * d.c;
        row[kMoment] += f * d.c * xi + f * d.s * yi;
    }
}

void computeDistributed(const HalfArch& h, const std::array<DistributedForce, kMaxLoads>& forces, int count,
                        ForceTable& table) {
    const int n = h.subPointCount;
    for (int i = 0; i < count; ++i) {
        const DistributedForce& force = forces[i];
        const double qs = force.startIntensity;
        const double qe = force.endIntensity;
        const double xs = force.startAbscissa;
        const double ys = force.startOrdinate;
        const double xe = force.endAbscissa;
        const double ye = force.endOrdinate;
        const Direction d = direction(force.inclination);

        // Width of the definition segment across the force direction.
        const double width = d.c * (xe - xs) + d.s * (ye - ys);
        if (std::fabs(width) < 1e-10) {
            stopDistributed(i + 1, 126, " SEGMENT DE DEFINITION ET FORCE DE DIRECTIONS IDENTIQUES");
        }
        const int s1 = findExtradosSegment(h, d, xs, ys);
        if (s1 == 0) {
            stopWithError(125, layoutLines(R"(" CHARGE REPARTIE NUMERO ",I4,"  MAL DEFINIE")", {i + 1}));
        }
        int s2 = findExtradosSegment(h, d, xe, ye);
        if (s2 == 0) s2 = n - 1;  // the load runs past the springing

        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!intersectSegment(h, d, s1, xs, ys, x1, y1) || !intersectSegment(h, d, s2, xe, ye, x2, y2)) {
            stopDistributed(i + 1, 127, " SEGMENT DE L'EXTRADOS ET FORCE DE DIRECTIONS IDENTIQUES");
        }
        if (x2 > ex(h, n) && y2 < ey(h, n)) {
            // Cut at the springing extrados point.
            x2 = ex(h, n);
            y2 = ey(h, n);
        }

        // Intensity at a point: where the line of action through it meets the
        // definition segment, located along that segment.
        auto intensity = [&](double x, double y) {
            double w = 0.0;
            double wy = 0.0;
            intersect(d, xs, ys, xe, ye, x, y, w, wy);  // never parallel: |width| >= 1e-10
            double t = 0.0;
            if (std::fabs(xe - xs) < 1e-8) {
                t = (wy - ys) / (ye - ys);
            } else {
                t = (w - xs) / (xe - xs);
            }
            return qs + (qe - qs) * t;
        };

        for (int s = s1; s <= s2; ++s) {
            double xa = 0.0, ya = 0.0, qa = 0.0, xb = 0.0, yb = 0.0, qb = 0.0;
            if (s == s1) {
                xa = x1;
                ya = y1;
                qa = qs;
            } else {
                xa = ex(h, s);
                ya = ey(h, s);
                qa = intensity(xa, ya);
            }
            if (s == s2) {
                xb = x2;
                yb = y2;
                qb = qe;
            } else {
                xb = ex(h, s + 1);
                yb = ey(h, s + 1);
                qb = intensity(xb, yb);
            }
            // Trapezoidal load on the straight piece A B of the extrados.
            const double dd = d.c * (xb - xa) + d.s * (yb - ya);
            const double f = (qa + qb) * dd / 2.0;
            auto& row = table[s - 1];
            row[kHorizontal] += f * d.s;
            row[kVertical] += f * d.c;
            row[kMoment] += (d.c * ((2.0 * qa + qb) * xa + (2.0 * qb + qa) * xb) +
                             d.s * ((2.0 * qa + qb) * ya + (2.0 * qb + qa) * yb)) *
                            dd / 6.0;
        }
    }
}

}  // namespace karvo
