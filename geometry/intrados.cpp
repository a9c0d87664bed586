// Intrados generators: each places the sub-points of one curve piece, with
// the intrados point, the outward unit normal and the joint direction.
//
// The first piece of a half-arch starts at the crown (sub-point 1) and adds a
// crown sliver: sub-point 2 lies a small fraction of a step from the crown,
// so that voussoir 1 is thin and the crown joint is rated on its own.  Later
// pieces start at the previous piece's last sub-point without repeating it.
#include <array>
#include <cmath>

#include "geometry/curvepieces.h"

namespace karvo {

namespace {

// Joint direction of a sub-point from the nature of joints: along the
// intrados normal, horizontal or vertical.
std::array<double, 2> directionFor(int nature, double nx, double ny) {
    if (nature == 2) return {1.0, 0.0};
    if (nature == 3) return {0.0, 1.0};
    return {nx, ny};
}

void setIntrados(HalfArch& arch, int i, double x, double y, double nx, double ny, int nature) {
    std::array<double, 4>& row = subPoint(arch, i);
    row[2] = x;
    row[3] = y;
    intradosNormalOf(arch, i) = {nx, ny};
    const std::array<double, 2> direction = directionFor(nature, nx, ny);
    // Row 1 holds the joint direction until the extrados fills it; the
    // direction is also kept apart for the thicknesses measured along it.
    row[0] = direction[0];
    row[1] = direction[1];
    jointDirectionOf(arch, i) = direction;
}

void setCirclePoint(HalfArch& arch, int i, const CircleArc& c, double theta, int nature) {
    const double s = std::sin(theta);
    const double co = std::cos(theta);
    setIntrados(arch, i, c.xc + c.radius * s, c.yc + c.radius * co, s, co, nature);
}

void setEllipsePoint(HalfArch& arch, int i, double xc, double yc, double a, double b, double t, int nature) {
    const double x = xc + a * std::sin(t);
    const double y = yc + b * std::cos(t);
    const double nx = (b / a) * (x - xc);
    const double ny = (a / b) * (y - yc);
    const double length = std::sqrt(nx * nx + ny * ny);
    setIntrados(arch, i, x, y, nx / length, ny / length, nature);
}

void setParabolaPoint(HalfArch& arch, int i, double y0, double p, double x, int nature) {
    const double slope = 2.0 * p * x;
    const double length = std::sqrt(slope * slope + 1.0);
    setIntrados(arch, i, x, y0 - p * x * x, slope / length, 1.0 / length, nature);
}

// tau of the arc-length parametrization of y = y0 - p x^2: with u = 2 p x,
// the arc length from the vertex is (sinh tau + tau) / (8 p).
double parabolaTau(double p, double x) {
    const double u = 2.0 * p * x;
    return 2.0 * std::log(u + std::sqrt(u * u + 1.0));
}

// Solves sinh tau + tau = target by bisection between `lower` and `upper`.
// sinh tau + tau grows with tau: a value below the target moves the bound of
// smaller tau.  The previous solution, taken as `lower`, may already lie a
// little past the target when the targets are closer than the tolerance; the
// bisection then closes on it.
double solveArcLength(double target, double lower, double upper) {
    double a = lower;
    double b = upper;
    const bool ascending = a <= b;
    double tau = (a + b) / 2.0;
    for (int iteration = 0; iteration < 400; ++iteration) {
        tau = (a + b) / 2.0;
        const double value = std::sinh(tau) + tau;
        if (std::fabs(target - value) < 1e-5) break;
        // The bracket can shrink no further in floating point.
        if (tau == a || tau == b) break;
        if ((value < target) == ascending) {
            a = tau;
        } else {
            b = tau;
        }
    }
    return tau;
}

}  // namespace

void generateCircle(HalfArch& arch, int& k, int steps, int nature, const CircleArc& circle) {
    const double t1 = circle.theta1;
    const double t2 = circle.theta2;
    if (k == 1) {
        const int intervals = steps - 1;
        const double step = (t2 - t1) / intervals;
        setCirclePoint(arch, 1, circle, t1, nature);
        setCirclePoint(arch, 2, circle, t1 + step / 100.0, nature);
        for (int j = 1; j <= intervals; ++j) setCirclePoint(arch, j + 2, circle, t1 + j * step, nature);
        k = steps + 2;
    } else {
        const double step = (t2 - t1) / steps;
        for (int j = 1; j <= steps; ++j) setCirclePoint(arch, k + j - 1, circle, t1 + j * step, nature);
        k = k + steps;
    }
}

void generateEllipse(HalfArch& arch, int& k, int steps, int nature, double xc, double yc, double a, double b,
                     double t1, double t2) {
    if (t2 == t1) stopWithError(119);
    const double delta = t2 - t1;
    const bool first = k == 1;
    const int intervals = first ? steps - 1 : steps;

    // Steps in the parameter that give arcs of nearly equal length: the step
    // at t is proportional to 1 / sqrt(a^2 cos^2 t + b^2), scaled so that the
    // mean of that weight gives the mean step.
    double sum = 0.0;
    for (int j = 0; j <= 6; ++j) {
        const double t = j * delta / 6.0;
        sum = sum + 1.0 / std::sqrt(a * a * std::cos(t) * std::cos(t) + b * b);
    }
    const double mean = sum / 7.0;
    const double s0 = (delta / intervals) / mean;
    std::array<double, kJointEntries> stepOf{};
    double t = t1;
    for (int j = 0; j < intervals; ++j) {
        stepOf[static_cast<std::size_t>(j)] = s0 / std::sqrt(a * a + b * b - a * a * std::sin(t) * std::sin(t));
        t = t + stepOf[static_cast<std::size_t>(j)];
    }
    // The steps are rescaled to end exactly on the final opening.
    const double scale = delta / (t - t1);
    std::array<double, kJointEntries> parameter{};
    parameter[0] = t1;
    for (int j = 1; j < intervals; ++j) {
        parameter[static_cast<std::size_t>(j)] =
            parameter[static_cast<std::size_t>(j - 1)] + stepOf[static_cast<std::size_t>(j - 1)] * scale;
    }

    if (first) {
        setEllipsePoint(arch, 1, xc, yc, a, b, t1, nature);
        setEllipsePoint(arch, 2, xc, yc, a, b, t1 + delta / 10000.0, nature);
        for (int j = 1; j < intervals; ++j) {
            setEllipsePoint(arch, j + 2, xc, yc, a, b, parameter[static_cast<std::size_t>(j)], nature);
        }
        setEllipsePoint(arch, intervals + 2, xc, yc, a, b, t2, nature);
        k = steps + 2;
    } else {
        // The junction keeps its point; its normal is taken from the joint
        // direction it had, and its joint direction follows this piece.
        const int junction = k - 1;
        std::array<double, 2>& direction = jointDirectionOf(arch, junction);
        const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
        const double nx = direction[0] / length;
        const double ny = direction[1] / length;
        const PlanePoint p = intradosPoint(arch, junction);
        setIntrados(arch, junction, p.x, p.y, nx, ny, nature);
        for (int j = 1; j < intervals; ++j) {
            setEllipsePoint(arch, k + j - 1, xc, yc, a, b, parameter[static_cast<std::size_t>(j)], nature);
        }
        setEllipsePoint(arch, k + intervals - 1, xc, yc, a, b, t2, nature);
        k = k + steps;
    }
}

void generateParabola(HalfArch& arch, int& k, int steps, int nature, double y0, double p, double xa, double xb) {
    const double tauA = parabolaTau(p, xa);
    const double tauB = parabolaTau(p, xb);
    const double sA = std::sinh(tauA) + tauA;
    const double sB = std::sinh(tauB) + tauB;
    const double length = (sB - sA) / (8.0 * p);
    const bool first = k == 1;
    const int intervals = first ? steps - 1 : steps;

    double lower = tauA;
    auto placeAt = [&](int i, double target) {
        const double tau = solveArcLength(target, lower, tauB);
        lower = tau;
        setParabolaPoint(arch, i, y0, p, std::sinh(tau / 2.0) / (2.0 * p), nature);
    };
    if (first) {
        setParabolaPoint(arch, 1, y0, p, xa, nature);
        placeAt(2, sA + 8.0 * p * length / (intervals * 100.0));
        for (int j = 1; j < intervals; ++j) placeAt(j + 2, sA + 8.0 * p * length * j / intervals);
        setParabolaPoint(arch, intervals + 2, y0, p, xb, nature);
        k = steps + 2;
    } else {
        for (int j = 1; j < intervals; ++j) placeAt(k + j - 1, sA + 8.0 * p * length * j / intervals);
        setParabolaPoint(arch, k + intervals - 1, y0, p, xb, nature);
        k = k + steps;
    }
}

void generatePier(HalfArch& arch, int& k, int steps, int nature, PlanePoint first, PlanePoint last) {
    const double length =
        std::sqrt((last.x - first.x) * (last.x - first.x) + (last.y - first.y) * (last.y - first.y));
    const double nx = (first.y - last.y) / length;
    const double ny = (last.x - first.x) / length;
    if (k == 1) {
        const int intervals = steps - 1;
        const double stepX = (last.x - first.x) / intervals;
        const double stepY = (last.y - first.y) / intervals;
        setIntrados(arch, 1, first.x, first.y, nx, ny, nature);
        setIntrados(arch, 2, first.x + stepX / 1000.0, first.y + stepY / 1000.0, nx, ny, nature);
        for (int j = 1; j <= intervals; ++j) {
            setIntrados(arch, j + 2, first.x + j * stepX, first.y + j * stepY, nx, ny, nature);
        }
        k = steps + 2;
    } else {
        const double stepX = (last.x - first.x) / steps;
        const double stepY = (last.y - first.y) / steps;
        for (int j = 1; j <= steps; ++j) {
            setIntrados(arch, k + j - 1, first.x + j * stepX, first.y + j * stepY, nx, ny, nature);
        }
        k = k + steps;
    }
}

}  // namespace karvo
