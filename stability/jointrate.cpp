// Compression rate of one joint.  The compressed zone of a joint starts at
// the edge nearest the pressure centre and carries a uniform stress; the rate
// is that stress over the strength of the material it lies in.  A joint with
// a lower zone (another material along its intrados edge) is balanced on the
// two materials: the part of the compressed zone in the lower zone works at
// rate * sb, the part in the masonry at rate * sm.
#include <cmath>

#include "stability/thrustline.h"

namespace karvo {

double jointCompressionRate(double N, double M, double t, double strength) {
    return N / (t - std::fabs(2 * M / N)) / strength;
}

namespace {

// Roots of c2 s^2 + c1 s + c0 = 0 in the form that keeps the finite root when
// c2 is tiny: q = -(c1 + sign(c1) sqrt(D)) / 2, roots q / c2 and c0 / q.
// `first` is the root (-c1 - sqrt(D)) / (2 c2) and `second` the root
// (-c1 + sqrt(D)) / (2 c2) of exact arithmetic.
void quadraticRoots(double c2, double c1, double c0, double D, double& first, double& second) {
    const double root = std::sqrt(D);
    const double q = -(c1 + (c1 >= 0 ? root : -root)) / 2;
    if (q == 0) {
        // c1 = 0 and D = 0: the double root 0 (no normal force).
        first = (-c1 - root) / (2 * c2);
        second = (-c1 + root) / (2 * c2);
        return;
    }
    if (c1 >= 0) {
        first = q / c2;
        second = c0 / q;
    } else {
        first = c0 / q;
        second = q / c2;
    }
}

}  // namespace

CompositeRate compositeJointRate(double N, double M, double rho, double t, double sm, double sb,
                                 double tb, CompositeErrors errors) {
    CompositeRate out;
    const double r = sm / sb;
    const double h = t / 2;
    const double a = (h - tb) / h;  // the lower zone occupies a <= u <= 1
    out.boundary = a;
    if (a > 1 || a < -1) stopWithError(errors.thickness);
    const double p = 1 + a;
    const double q = 1 - a;
    const double B1 = p / 2;
    const double B2 = (1 - r) * (p / 2) / (p * r / q + 1);
    const double B3 = -q / 2;

    // The compressed zone lies in one material (or the two materials have one
    // strength, or the lower zone fills the joint): uniform stress on the
    // compressed length t - 2|M / N|.
    auto singleMaterial = [&](double strength) {
        out.rotationCentre = rho < B1 ? 2 * rho + 1 : 2 * rho - 1;
        if (std::fabs(std::fabs(rho) - 1) < 1e-10) {
            out.rate = 1e30;
        } else {
            out.rate = N / (t - std::fabs(2 * M / N)) / strength;
        }
        return out;
    };
    // When the balance degenerates (c2 = 0) the joint is rated on one
    // material: the lower zone's when it fills the joint, otherwise the one
    // the pressure centre lies in.
    auto degenerate = [&]() { return singleMaterial((p == 0 || rho >= B1) ? sb : sm); };

    if (rho < B1 && rho >= B2) {
        // Compressed zone from the intrados edge, through the lower zone into the masonry.
        const double c2 = (1 - r) * (q * q) / r;
        const double c1 = (M / h - N * ((r - 1) * a + 1) / r) * (2 / h);
        const double c0 = (N / h) * (N / h) / r;
        if (c2 == 0) return degenerate();
        const double D = c1 * c1 - 4 * c0 * c2;
        if (D < 0) stopWithError(errors.balance);
        if (c0 / c2 > 0 && -c1 / c2 < 0) stopWithError(errors.balance);
        double first = 0, second = 0;
        quadraticRoots(c2, c1, c0, D, first, second);
        double sigma = first;
        double x = q / r + a - N / (r * sigma * h);
        if (!((x - a) * (x + 1) < 0)) {
            sigma = second;
            x = q / r + a - N / (r * sigma * h);
            if ((x - a) * (x + 1) > 0) stopWithError(errors.balance);
        }
        out.rate = sigma / sb;
        out.rotationCentre = x;
        return out;
    }
    if (rho < B1 && rho > B3) {
        // Compressed zone from the extrados edge, through the masonry into the lower zone.
        const double c2 = -(1 - r) * (p * p) * r;
        const double c1 = (((1 - r) * a - r) * N - M / h) * (2 / h);
        const double c0 = (N / h) * (N / h);
        if (c2 == 0) return degenerate();
        const double D = c1 * c1 - 4 * c0 * c2;
        if (D < 0) stopWithError(errors.balance);
        if (c0 / c2 > 0 && -c1 / c2 < 0) stopWithError(errors.balance);
        double first = 0, second = 0;
        quadraticRoots(c2, c1, c0, D, first, second);
        double sigma = first;
        double x = N / (sigma * h) + a - p * r;
        if (!((x - a) * (x - 1) < 0)) {
            sigma = second;
            x = N / (sigma * h) + a - p * r;
            if ((x - a) * (x - 1) > 0) stopWithError(errors.balance);
        }
        out.rate = sigma / sb;
        out.rotationCentre = x;
        return out;
    }
    return singleMaterial(rho >= B1 ? sb : sm);
}

}  // namespace karvo
