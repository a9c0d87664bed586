// Loads that come from the weight of material: the masonry of each
// sub-voussoir, and the fill lying on the extrados with its lateral thrust.
// Both work on the true extrados and intrados (the sub-points), not on the
// reduced computation points.
#include <cmath>

#include "frame/explanation.h"
#include "loads/loadcase.h"

namespace karvo {

namespace {

double ex(const HalfArch& h, int s) { return h.subPoints[s - 1][0]; }  // extrados point E_s
double ey(const HalfArch& h, int s) { return h.subPoints[s - 1][1]; }

}  // namespace

void computeSelfWeight(double rho, const HalfArch& h, ForceTable& table) {
    const int n = h.subPointCount;
    for (int s = 1; s <= n - 1; ++s) {
        const auto& p = h.subPoints[s - 1];
        const auto& q = h.subPoints[s];
        // The quadrilateral E_s, I_s, I_(s+1), E_(s+1): area and first moment
        // about the vertical axis through the origin, by the shoelace sums.
        const double x[4] = {p[0], p[2], q[2], q[0]};
        const double y[4] = {p[1], p[3], q[3], q[1]};
        double area = 0.0;
        double moment = 0.0;
        for (int j = 0; j < 4; ++j) {
            const int k = (j + 1) % 4;
            const double cross = x[j] * y[k] - x[k] * y[j];
            area += cross;
            moment += (x[j] + x[k]) * cross;
        }
        area = 0.5 * area;
        moment = (1.0 / 6.0) * moment;
        auto& row = table[s - 1];
        row[kVertical] += rho * area;
        row[kMoment] += rho * moment;
        if (row[kVertical] < 0.0) {
            stopWithError(122, layoutLines(R"(" POIDS PROPRE NEGATIF AU VOUSSOIR",I4,/," VALEUR ",D9.3)",
                                           {s, row[kVertical]}));
        }
    }
}

void computeFill(const HalfArch& h, const LoadSet& loads, ForceTable& table) {
    const int n = h.subPointCount;
    if (n < 2) return;
    for (int i = 0; i < loads.fillCount; ++i) {
        const FillZone& zone = loads.fillZones[i];
        double xa = zone.startAbscissa;
        double xb = zone.endAbscissa;
        const double z = zone.topLevel;
        const double gamma = zone.fillDensity;
        const double k = zone.thrustCoefficient;

        // Cut at the crown.
        if (xa < ex(h, 1)) xa = ex(h, 1);

        int sa = n - 1;
        for (int s = 1; s <= n - 1; ++s) {
            if ((xa - ex(h, s + 1)) * (xa - ex(h, s)) <= 0.0) {
                sa = s;
                break;
            }
        }
        int sb = 0;
        for (int s = sa; s <= n - 1; ++s) {
            if ((xb - ex(h, s + 1)) * (xb - ex(h, s)) <= 0.0) {
                sb = s;
                break;
            }
        }
        if (sb == 0) {
            // Cut at the springing.
            sb = n - 1;
            xb = ex(h, n);
        }

        double ya = 0.0;
        if (ex(h, sa + 1) == ex(h, sa)) {
            // A vertical extrados segment has no single level at this abscissa:
            // the fill rests on its upper end.
            ya = std::fmax(ey(h, sa), ey(h, sa + 1));
        } else {
            ya = ey(h, sa) + (ey(h, sa + 1) - ey(h, sa)) / (ex(h, sa + 1) - ex(h, sa)) * (xa - ex(h, sa));
        }
        double yb = 0.0;
        if (std::fabs(xb - ex(h, sb + 1)) <= 1e-6) {
            yb = ey(h, sb + 1);
        } else {
            yb = ey(h, sb) + (ey(h, sb + 1) - ey(h, sb)) / (ex(h, sb + 1) - ex(h, sb)) * (xb - ex(h, sb));
        }

        for (int s = sa; s <= sb; ++s) {
            const double xl = s == sa ? xa : ex(h, s);
            const double yl = s == sa ? ya : ey(h, s);
            const double xr = s == sb ? xb : ex(h, s + 1);
            const double yr = s == sb ? yb : ey(h, s + 1);
            const double hl = z - yl;
            const double hr = z - yr;
            if (hl < 0.0 || hr < 0.0) stopWithError(128);
            const double dy = std::fabs(yr - yl);
            // Weight of the fill column over the segment, and the earth
            // pressure on its projected height, pushing towards the crown.
            const double v = gamma * (hl + hr) / 2.0 * (xr - xl);
            const double hz = -k * gamma * (hl + hr) / 2.0 * dy;
            const double m = gamma * (xr - xl) * ((2.0 * hl + hr) * xl + (2.0 * hr + hl) * xr) / 6.0 -
                             k * gamma * dy * ((2.0 * hl + hr) * yl + (2.0 * hr + hl) * yr) / 6.0;
            auto& row = table[s - 1];
            row[kHorizontal] += hz;
            row[kVertical] += v;
            row[kMoment] += m;
        }
    }
}

}  // namespace karvo
