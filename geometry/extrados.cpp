// Extrados of a half-arch: the extrados point of every sub-point is where
// its joint line (through the intrados point, along the joint direction)
// meets the extrados.  The pieces serve the sub-points in order; a piece
// whose curve ends hands over to the next, and the last piece is prolonged
// to the springing.
//
// The intersections with circles and ellipses are solved in coordinates
// relative to the centre (the same equations, with the centre at the
// origin): written with the levels themselves, a nearly horizontal joint
// line far above the origin of the levels loses every digit to
// cancellation, and the result would depend on where that origin is.
#include <array>
#include <cmath>
#include <utility>

#include "geometry/curvepieces.h"

namespace karvo {

namespace {

struct ExtradosRun {
    HalfArch& arch;
    int count;              // sub-points of the half-arch
    int k = 1;              // last sub-point served
    bool last = false;      // the piece followed by the stop mark
    bool first = false;     // the first piece of the list
    double endAngle = 0.0;  // normal angle at the end of the last served piece
};

PlanePoint unitDirection(HalfArch& arch, int i) {
    const std::array<double, 2>& d = jointDirectionOf(arch, i);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    return {d[0] / length, d[1] / length};
}

PlanePoint rawDirection(HalfArch& arch, int i) {
    const std::array<double, 2>& d = jointDirectionOf(arch, i);
    return {d[0], d[1]};
}

// Where the line w + t d meets the unit circle: false when it does not; else
// t[0] for the upper point (larger ordinate), t[1] for the lower one.  The
// roots are taken in the cancellation-free form.  Used for a joint line so
// nearly horizontal that the slope form below loses its digits: with s =
// dx / dy of 1e7 (the springing joint of a semicircle, horizontal up to the
// rounding of pi) and a centre off the joint line, the slope form puts the
// point millimetres off the circle.
constexpr double kSteepSlope = 1e4;


bool lineMeetsUnitCircle(double wx, double wy, double dx, double dy, std::array<double, 2>& t) {
    const double a = dx * dx + dy * dy;
    const double b = wx * dx + wy * dy;
    const double c = wx * wx + wy * wy - 1.0;
    const double delta = b * b - a * c;
    if (!(delta >= 0.0)) return false;
    const double q = -(b + std::copysign(std::sqrt(delta), b));
    double t1 = q / a;
    double t2 = q != 0.0 ? c / q : 0.0;
    if (t2 < t1) std::swap(t1, t2);
    // The ordinate grows with t when the direction rises.
    t = dy > 0.0 ? std::array<double, 2>{t2, t1} : std::array<double, 2>{t1, t2};
    return true;
}

// Step 2 of the serving protocol: a piece that is not the last hands the
// remaining sub-points over to the next piece, except on the last sub-point.
bool handOver(ExtradosRun& run, int i) {
    if (run.last || i >= run.count) return false;
    run.k = i - 1;
    return true;
}

void serveCircle(ExtradosRun& run, CircleArc& arc) {
    HalfArch& arch = run.arch;
    const double xc = arc.xc;
    const double yc = arc.yc;
    const double r = arc.radius;
    const double thetaStart = arc.theta1;
    const PlanePoint end = {xc + r * std::sin(arc.theta2), yc + r * std::cos(arc.theta2)};
    int start = run.k + 1;
    if (run.first) {
        setExtradosPoint(arch, 1, {xc + r * std::sin(arc.theta1), yc + r * std::cos(arc.theta1)});
        start = 2;
    }
    double lastAngle = arc.theta1;
    for (int i = start; i <= run.count; ++i) {
        const PlanePoint p = intradosPoint(arch, i);
        const PlanePoint d = rawDirection(arch, i);
        // Candidates relative to the centre: (u, v) = (x - xc, y - yc).
        std::array<double, 2> u{};
        std::array<double, 2> v{};
        bool cuts = false;
        const double pu = p.x - xc;
        const double pv = p.y - yc;
        if (std::fabs(d.y) < 1e-10) {
            if (yc - r <= p.y && p.y <= yc + r) {
                const double root = std::sqrt(r * r - pv * pv);
                u = {root, -root};
                v = {pv, pv};
                cuts = true;
            }
        } else {
            // The joint line x = (y - yp) s + xp against u^2 + v^2 = R^2.
            const double slope = d.x / d.y;
            if (std::fabs(slope) > kSteepSlope) {
                std::array<double, 2> t{};
                cuts = lineMeetsUnitCircle(pu / r, pv / r, d.x / r, d.y / r, t);
                for (std::size_t j = 0; j < 2; ++j) {
                    u[j] = pu + t[j] * d.x;
                    v[j] = pv + t[j] * d.y;
                }
            } else {
                const double c = pu - slope * pv;
                const double qa = slope * slope + 1.0;
                const double qb = 0.0 - c * slope;
                const double qc = c * c - r * r;
                const double delta = qb * qb - qa * qc;
                if (delta >= 0.0) {
                    v = {(qb + std::sqrt(delta)) / qa, (qb - std::sqrt(delta)) / qa};
                    for (std::size_t j = 0; j < 2; ++j) u[j] = (v[j] - pv) * slope + pu;
                    cuts = true;
                }
            }
        }
        if (!cuts) {
            if (run.last) stopWithError(104);
            if (handOver(run, i)) return;
            continue;  // the last sub-point takes the end point below
        }
        const std::array<double, 2> phi = {polarAngle(u[0], v[0]), polarAngle(u[1], v[1])};
        const bool in0 = (phi[0] - arc.theta1) * (phi[0] - arc.theta2) <= 0.0;
        const bool in1 = (phi[1] - arc.theta1) * (phi[1] - arc.theta2) <= 0.0;
        int taken = 1;
        if (in0 && !in1) {
            taken = 0;
        } else if (!in0 && !in1) {
            if (!run.last) {
                if (handOver(run, i)) return;
                continue;
            }
            // The last piece goes on past its end to the springing.
            const double sense = arc.theta2 - thetaStart;
            const bool beyond0 = (phi[0] - arc.theta2) * sense > 0.0;
            const bool beyond1 = (phi[1] - arc.theta2) * sense > 0.0;
            if (beyond0 && beyond1) {
                taken = std::fabs(phi[1] - arc.theta2) < std::fabs(phi[0] - arc.theta2) ? 1 : 0;
            } else if (beyond0) {
                taken = 0;
            } else if (beyond1) {
                taken = 1;
            } else {
                stopWithError(104);
            }
            arc.theta2 = phi[static_cast<std::size_t>(taken)];
        }
        const std::size_t t = static_cast<std::size_t>(taken);
        arc.theta1 = phi[t];
        lastAngle = phi[t];
        setExtradosPoint(arch, i, {xc + u[t], yc + v[t]});
    }
    if (run.last) {
        arc.theta2 = lastAngle;
    } else {
        setExtradosPoint(arch, run.count, end);
    }
    run.k = run.count;
}

void serveEllipse(ExtradosRun& run, double xc, double yc, double a, double b, double t1, double& t2) {
    HalfArch& arch = run.arch;
    const double endV = b * std::cos(t2);
    int start = run.k + 1;
    if (run.first) {
        setExtradosPoint(arch, 1, {xc + a * std::sin(t1), yc + b * std::cos(t1)});
        start = 2;
    }
    double lastU = a * std::sin(t1);
    double lastV = b * std::cos(t1);
    for (int i = start; i <= run.count; ++i) {
        const PlanePoint p = intradosPoint(arch, i);
        const PlanePoint d = rawDirection(arch, i);
        const double pv = p.y - yc;
        double u = 0.0;
        double v = 0.0;
        bool cuts = false;
        if (std::fabs(d.y) < 1e-10) {
            v = pv;
            const double q = 1.0 - (v / b) * (v / b);
            if (q >= 0.0) {
                u = a * std::sqrt(q);
                cuts = true;
            }
        } else {
            // The joint line x = (y - yp) s + xp against (u/a)^2 + (v/b)^2 = 1.
            const double pu = p.x - xc;
            const double slope = d.x / d.y;
            std::array<double, 2> t{};
            if (std::fabs(slope) > kSteepSlope) {
                if (lineMeetsUnitCircle(pu / a, pv / b, d.x / a, d.y / b, t)) {
                    // The upper root, unless it lies behind the intrados point.
                    const std::size_t j = t[0] < 0.0 ? 1 : 0;
                    u = pu + t[j] * d.x;
                    v = pv + t[j] * d.y;
                    cuts = true;
                }
            } else {
                const double c = pu - slope * pv;
                const double qa = a * a + b * b * (slope * slope);
                const double qb = a * a * 0.0 - b * b * c * slope;
                const double qc = b * b * (c * c) + a * a * (0.0 * 0.0) - a * a * (b * b);
                const double delta = qb * qb - qa * qc;
                if (delta >= 0.0) {
                    // The upper root, unless it lies behind the intrados point.
                    v = (std::sqrt(delta) + qb) / qa;
                    u = (v - pv) * slope + pu;
                    if ((v - pv) * d.y < 0.0) {
                        v = (qb - std::sqrt(delta)) / qa;
                        u = (v - pv) * slope + pu;
                    }
                    cuts = true;
                }
            }
        }
        if (!cuts) {
            // A joint line that misses the ellipse: the next piece takes it,
            // and on the last piece it is the same fault as for a circle.
            if (run.last) stopWithError(104);
            if (handOver(run, i)) return;
            continue;
        }
        if (v < endV && handOver(run, i)) return;
        lastU = u;
        lastV = v;
        setExtradosPoint(arch, i, {xc + u, yc + v});
    }
    if (run.last) {
        t2 = polarAngle(lastU * b, lastV * a);
    } else {
        setExtradosPoint(arch, run.count, {xc + a * std::sin(t2), yc + b * std::cos(t2)});
    }
    run.k = run.count;
}

void serveParabola(ExtradosRun& run, double y0, double p, double xa, double& xb) {
    HalfArch& arch = run.arch;
    int start = run.k + 1;
    if (run.first) {
        setExtradosPoint(arch, 1, {xa, y0 - p * xa * xa});
        start = 2;
    }
    double lastX = xa;
    for (int i = start; i <= run.count; ++i) {
        const PlanePoint ip = intradosPoint(arch, i);
        const PlanePoint d = rawDirection(arch, i);
        double x = 0.0;
        bool cuts = true;
        if (std::fabs(d.x) < 1e-10) {
            x = ip.x;  // a vertical joint meets the curve at its own abscissa
        } else if (p == 0.0) {
            if (std::fabs(d.y) < 1e-10) {
                cuts = false;
            } else {
                x = ip.x + (y0 - ip.y) * d.x / d.y;
            }
        } else {
            const double delta = d.y * d.y - 4.0 * p * d.x * (ip.y * d.x - ip.x * d.y - y0 * d.x);
            if (delta < 0.0) {
                cuts = false;
            } else {
                x = (std::sqrt(delta) - d.y) / (2.0 * p * d.x);
                if ((x - ip.x) * d.x < 0.0) x = (-std::sqrt(delta) - d.y) / (2.0 * p * d.x);
            }
        }
        if (!cuts) {
            if (run.last) stopWithError(104);
            if (handOver(run, i)) return;
            continue;
        }
        if (x > xb && handOver(run, i)) return;
        lastX = x;
        setExtradosPoint(arch, i, {x, y0 - p * x * x});
    }
    if (run.last) {
        xb = lastX;
    } else {
        setExtradosPoint(arch, run.count, {xb, y0 - p * xb * xb});
    }
    run.k = run.count;
}

void servePier(ExtradosRun& run, PlanePoint first, PlanePoint& last) {
    HalfArch& arch = run.arch;
    const double ex = last.x - first.x;
    const double ey = last.y - first.y;
    const int start = run.first ? 1 : run.k + 1;
    PlanePoint lastPoint = first;
    for (int i = start; i <= run.count; ++i) {
        const PlanePoint p = intradosPoint(arch, i);
        const PlanePoint d = unitDirection(arch, i);
        const double det = d.y * ex - d.x * ey;
        if (std::fabs(det) < 1e-20) stopWithError(116);
        const double t = ((p.x - first.x) * ey - (p.y - first.y) * ex) / det;
        const PlanePoint q = {p.x + t * d.x, p.y + t * d.y};
        const bool beyond = ey >= 0.0 ? q.x > last.x : q.y < last.y;
        if (beyond && handOver(run, i)) return;
        lastPoint = q;
        setExtradosPoint(arch, i, q);
    }
    if (run.last) {
        last = lastPoint;
    } else {
        setExtradosPoint(arch, run.count, last);
    }
    run.k = run.count;
}

// Angle of the outward normal at the end of a piece, for a tangent circle
// that follows it.
double ellipseEndAngle(double a, double b, double t2) {
    const double st = std::sin(t2);
    const double ct = std::cos(t2);
    const double bs = b * st;
    const double angle = std::asin(std::fabs(bs) / std::sqrt(b * b * st * st + a * a * ct * ct));
    return bs < 0.0 ? 2.0 * kPi - angle : angle;
}

double parabolaEndAngle(double p, double xb) {
    const double slope = 2.0 * p * xb;
    const double angle = std::asin(std::fabs(slope) / std::sqrt(slope * slope + 1.0));
    return slope < 0.0 ? 2.0 * kPi - angle : angle;
}

double pierEndAngle(PlanePoint first, PlanePoint last) {
    const double length =
        std::sqrt((last.x - first.x) * (last.x - first.x) + (last.y - first.y) * (last.y - first.y));
    const double angle = std::asin(std::fabs(last.y - first.y) / length);
    return last.y > first.y ? 2.0 * kPi - angle : angle;
}

void storeCircle(CurvePiece& piece, std::int16_t code, const CircleArc& arc, double initialAngle) {
    piece.treatedCode = code;
    piece.treatedParams = {arc.xc, arc.yc, arc.radius, initialAngle / kDegree, arc.theta2 / kDegree, 0.0};
}

void storePier(CurvePiece& piece, std::int16_t code, PlanePoint first, PlanePoint last) {
    piece.treatedCode = code;
    piece.treatedParams = {first.x, first.y, last.x, last.y, 0.0, 0.0};
}

void serveConstructedCircle(ExtradosRun& run, CurvePiece& piece, CircleArc arc) {
    const double initial = arc.theta1;
    serveCircle(run, arc);
    storeCircle(piece, piece.type, arc, initial);
    run.endAngle = arc.theta2;
}

void servePierPiece(ExtradosRun& run, CurvePiece& piece, PlanePoint first, PlanePoint last,
                    std::int16_t code) {
    servePier(run, first, last);
    if (code != 0) storePier(piece, code, first, last);
    run.endAngle = pierEndAngle(first, last);
}

// The previous extrados end, start of a tangent circle or of a pier.
PlanePoint previousEnd(ExtradosRun& run, int firstPieceError) {
    if (run.first || run.k < 1) stopWithError(firstPieceError);
    return extradosPoint(run.arch, run.k);
}

PlanePoint tangentNormal(const ExtradosRun& run) { return {std::sin(run.endAngle), std::cos(run.endAngle)}; }

void servePiece(ExtradosRun& run, CurvePiece& piece) {
    const std::array<double, 6>& q = piece.params;
    HalfArch& arch = run.arch;
    piece.treatedCode = 0;
    piece.treatedParams = {};
    switch (piece.type) {
    case 1: {
        CircleArc arc{q[0], q[1], q[2], q[3] * kDegree, q[4] * kDegree};
        serveCircle(run, arc);
        if (run.last) {
            piece.treatedCode = 14;
            piece.treatedParams = {q[0], q[1], q[2], q[3], arc.theta2 / kDegree, 0.0};
        }
        run.endAngle = arc.theta2;
        break;
    }
    case 2: {
        const double t1 = q[4] * kDegree;
        double t2 = q[5] * kDegree;
        if (t2 == t1) stopWithError(119);
        serveEllipse(run, q[0], q[1], q[2], q[3], t1, t2);
        if (run.last) {
            piece.treatedCode = 15;
            piece.treatedParams = {q[0], q[1], q[2], q[3], q[4], t2 / kDegree};
        }
        run.endAngle = ellipseEndAngle(q[2], q[3], t2);
        break;
    }
    case 3: {
        double xb = q[3];
        serveParabola(run, q[0], q[1], q[2], xb);
        if (run.last) {
            piece.treatedCode = 16;
            piece.treatedParams = {q[0], q[1], q[2], xb, 0.0, 0.0};
        }
        run.endAngle = parabolaEndAngle(q[1], xb);
        break;
    }
    case 4:
        servePierPiece(run, piece, {q[0], q[1]}, {q[2], q[3]}, run.last ? 13 : 0);
        break;
    case 5: {
        const PlanePoint start = previousEnd(run, 108);
        serveConstructedCircle(run, piece,
                               circleTangentThroughPoint(start, tangentNormal(run), {q[0], q[1]}, 2, 107, 0));
        break;
    }
    case 6:
        serveConstructedCircle(run, piece, circleHorizontalAtCrown(q[0], {q[1], q[2]}));
        break;
    case 7:
        serveConstructedCircle(run, piece,
                               circleThroughThreePoints({q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, 2, 105));
        break;
    case 8: {
        const PlanePoint start = previousEnd(run, 115);
        servePierPiece(run, piece, start, {q[0], q[1]}, run.last ? 12 : 0);
        break;
    }
    case 9: {
        const PlanePoint point = pointAtThickness(arch, q[0], q[1]);
        const PlanePoint start = previousEnd(run, 108);
        serveConstructedCircle(run, piece, circleTangentThroughPoint(start, tangentNormal(run), point, 2, 107, 0));
        break;
    }
    case 10: {
        const PlanePoint point = pointAtThickness(arch, q[1], q[2]);
        if (!(q[1] > 0.0)) stopWithError(113);
        const double crownLevel = intradosPoint(arch, 1).y + q[0];
        serveConstructedCircle(run, piece, circleHorizontalAtCrown(crownLevel, point));
        break;
    }
    case 11: {
        const PlanePoint p1 = pointAtThickness(arch, q[0], q[1]);
        const PlanePoint p2 = pointAtThickness(arch, q[2], q[3]);
        const PlanePoint p3 = pointAtThickness(arch, q[4], q[5]);
        serveConstructedCircle(run, piece, circleThroughThreePoints(p1, p2, p3, 2, 105));
        break;
    }
    case 12: {
        const PlanePoint point = pointAtThickness(arch, q[0], q[1]);
        const PlanePoint start = previousEnd(run, 115);
        servePierPiece(run, piece, start, point, 12);
        break;
    }
    case 13: {
        const PlanePoint p1 = pointAtThickness(arch, q[0], q[1]);
        const PlanePoint p2 = pointAtThickness(arch, q[2], q[3]);
        servePierPiece(run, piece, p1, p2, 13);
        break;
    }
    default:
        break;  // unknown types are rejected before the construction
    }
}

}  // namespace

PlanePoint pointAtThickness(const HalfArch& arch, double x, double e) {
    const int count = arch.subPointCount;
    int j = 0;
    for (int i = 1; i <= count; ++i) {
        if (!(intradosPoint(arch, i).x + 1e-8 < x)) {
            j = i;
            break;
        }
    }
    if (j == 0) {
        x = intradosPoint(arch, count).x;
        j = count;
    }
    if (j < 2) j = 2;
    const int nearest =
        std::fabs(intradosPoint(arch, j).x - x) < std::fabs(intradosPoint(arch, j - 1).x - x) ? j : j - 1;
    const PlanePoint p = intradosPoint(arch, nearest);
    const std::array<double, 2>& d = arch.jointDirection[static_cast<std::size_t>(nearest - 1)];
    return {p.x + e * d[0], p.y + e * d[1]};
}

int buildExtrados(HalfArchInput& input, HalfArch& arch, std::int16_t& lastPieceFlag) {
    ExtradosRun run{arch, arch.subPointCount};
    run.k = 1;
    const int count = input.extradosCount;
    int i = 0;
    for (; i < count; ++i) {
        if (run.k == run.count) break;
        CurvePiece& piece = input.extrados[static_cast<std::size_t>(i)];
        if (piece.type == kStopMark) continue;
        if (input.extrados[static_cast<std::size_t>(i + 1)].type == kStopMark) lastPieceFlag = 1;
        run.last = lastPieceFlag == 1;
        run.first = i == 0;
        servePiece(run, piece);
    }
    // Every piece visited: the flag goes back to 0; it keeps its value when
    // the sub-points were all served before the end of the list.
    if (i >= count) lastPieceFlag = 0;
    return run.k;
}

}  // namespace karvo
