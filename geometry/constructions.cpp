// Circles constructed from points: tangent to the previous piece, with a
// horizontal tangent at the crown, through three points; and the quadrant
// test that keeps each arc within the part of the circle a vault can follow.
#include <cmath>

#include "geometry/curvepieces.h"

namespace karvo {

double polarAngle(double dx, double dy) {
    double angle = std::atan2(dx, dy);
    if (angle < 0.0) angle = angle + 6.2831853072;
    return angle;
}

namespace {

void snap(double& angle, double bound) {
    if (angle >= 0.99995 * bound && angle <= 1.00005 * bound) angle = bound;
}

}  // namespace

bool checkQuadrant(double& theta1, double& theta2, int quadrants) {
    if (theta1 < 0.0) theta1 = theta1 + 2.0 * kPi;
    if (theta2 < 0.0) theta2 = theta2 + 2.0 * kPi;
    // An arc that starts at the vertical often comes out one rounding below
    // zero, which the polar angle turns into a hair below the full turn; no
    // allowed arc lies there, so such an angle is the vertical itself.
    const double fullTurnEdge = 2.0 * kPi - 0.00005 * kPi / 2.0;
    if (theta1 >= fullTurnEdge) theta1 = 0.0;
    if (theta2 >= fullTurnEdge) theta2 = 0.0;
    for (int j = 0; j < quadrants; ++j) {
        const double a = j * kPi;
        const double b = (2 * j + 1) * kPi / 2.0;
        snap(theta1, a);
        snap(theta1, b);
        snap(theta2, a);
        snap(theta2, b);
        if (theta1 >= a && theta1 <= b && theta2 >= a && theta2 <= b) return false;
    }
    return true;
}

CircleArc circleTangentThroughPoint(PlanePoint p0, PlanePoint normal, PlanePoint p1, int quadrants,
                                    int orderError, int outerSideError) {
    const double x0 = p0.x;
    const double y0 = p0.y;
    double x1 = p1.x;
    double y1 = p1.y;
    const double nx = normal.x;
    const double ny = normal.y;
    if (x1 < x0 || y1 > y0) stopWithError(orderError);
    if (outerSideError != 0 && (y1 - y0) * ny + (x1 - x0) * nx > 0.0) stopWithError(outerSideError);

    double dx = x1 - x0;
    double dy = y1 - y0;
    double mx = (x0 + x1) / 2.0;
    double my = (y0 + y1) / 2.0;
    double d = nx * dx + ny * dy;
    // A point on the tangent itself gives no circle: it is moved back along
    // the normal until the chord is no longer parallel to the tangent.
    int moves = 0;
    while (std::fabs(d) < 1e-20) {
        x1 = x1 - 0.001 * nx;
        y1 = y1 - 0.001 * ny;
        if (x1 < x0) stopWithError(114);
        if (++moves > 100000) stopWithError(114);
        dx = x1 - x0;
        dy = y1 - y0;
        mx = (x0 + x1) / 2.0;
        my = (y0 + y1) / 2.0;
        d = nx * dx + ny * dy;
    }
    const double c1 = mx * dx + my * dy;
    const double c2 = ny * x0 - nx * y0;
    CircleArc arc;
    arc.xc = (nx * c1 + c2 * dy) / d;
    arc.yc = (ny * c1 - dx * c2) / d;
    arc.radius = std::sqrt((x0 - arc.xc) * (x0 - arc.xc) + (y0 - arc.yc) * (y0 - arc.yc));
    arc.theta1 = polarAngle(x0 - arc.xc, y0 - arc.yc);
    arc.theta2 = polarAngle(x1 - arc.xc, y1 - arc.yc);
    if (checkQuadrant(arc.theta1, arc.theta2, quadrants)) stopWithError(orderError);
    return arc;
}

CircleArc circleHorizontalAtCrown(double yk, PlanePoint p1) {
    const double x1 = p1.x;
    double y1 = p1.y;
    if (x1 < 0.0 || yk < y1) stopWithError(112);
    if (std::fabs(y1 - yk) <= 1e-10) y1 = y1 - 1e-5;
    CircleArc arc;
    arc.xc = 0.0;
    arc.yc = (x1 * x1 / 2.0 + (y1 + yk) * (y1 - yk) / 2.0) / (y1 - yk);
    if (y1 + 1e-6 < arc.yc) stopWithError(112);
    arc.radius = std::fabs(arc.yc - yk);
    arc.theta1 = 0.0;
    // A point a hair below the centre level (within the tolerance above)
    // would put the sine just past 1; the arc then ends at the horizontal.
    double sine = x1 / arc.radius;
    if (sine > 1.0) sine = 1.0;
    arc.theta2 = std::asin(sine);
    return arc;
}

CircleArc circleThroughThreePoints(PlanePoint p1, PlanePoint p2, PlanePoint p3, int quadrants, int error) {
    if (p2.x < p1.x || p3.x < p2.x || p1.y < p2.y || p2.y < p3.y) stopWithError(error);
    const double d2x = p3.x - p1.x;
    const double d2y = p3.y - p1.y;
    const double m2x = (p1.x + p3.x) / 2.0;
    const double m2y = (p1.y + p3.y) / 2.0;
    double d1x = p2.x - p1.x;
    double d1y = p2.y - p1.y;
    double m1x = (p1.x + p2.x) / 2.0;
    double m1y = (p1.y + p2.y) / 2.0;
    double d = d1x * d2y - d1y * d2x;
    // Three points in a line: the middle one is bent off the chord.
    int moves = 0;
    while (std::fabs(d) < 1e-20) {
        p2.x = p2.x + -d2y * 1e-5;
        p2.y = p2.y + d2x * 1e-5;
        if (p3.x < p2.x || p1.y < p2.y) stopWithError(error);
        if (++moves > 100000) stopWithError(error);
        d1x = p2.x - p1.x;
        d1y = p2.y - p1.y;
        m1x = (p1.x + p2.x) / 2.0;
        m1y = (p1.y + p2.y) / 2.0;
        d = d1x * d2y - d1y * d2x;
    }
    const double c1 = d1x * m1x + d1y * m1y;
    const double c2 = d2x * m2x + d2y * m2y;
    CircleArc arc;
    arc.xc = (c1 * d2y - d1y * c2) / d;
    arc.yc = (d1x * c2 - c1 * d2x) / d;
    arc.radius = std::sqrt((p1.x - arc.xc) * (p1.x - arc.xc) + (p1.y - arc.yc) * (p1.y - arc.yc));
    arc.theta1 = polarAngle(p1.x - arc.xc, p1.y - arc.yc);
    arc.theta2 = polarAngle(p3.x - arc.xc, p3.y - arc.yc);
    if (checkQuadrant(arc.theta1, arc.theta2, quadrants)) stopWithError(error);
    return arc;
}

}  // namespace karvo
