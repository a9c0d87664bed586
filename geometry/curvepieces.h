// The curve pieces of a half-arch: the intrados generators that place the
// sub-points, the circle constructions shared by intrados and extrados, and
// the extrados routines that find where each joint line meets the extrados.
//
// Sub-points are numbered from 1 (the crown) as in the listing; the helpers
// below translate to the 0-based arrays of HalfArch.
#pragma once

#include <cstdint>

#include "geometry/halfarch.h"

namespace karvo {

inline constexpr double kDegree = kPi / 180.0;

struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// A circle and the opening angles of its arc (radians, from the upward
// vertical towards the springing).
struct CircleArc {
    double xc = 0.0;
    double yc = 0.0;
    double radius = 0.0;
    double theta1 = 0.0;
    double theta2 = 0.0;
};

// Accessors by 1-based sub-point number.
inline std::array<double, 4>& subPoint(HalfArch& arch, int i) { return arch.subPoints[static_cast<std::size_t>(i - 1)]; }
inline const std::array<double, 4>& subPoint(const HalfArch& arch, int i) {
    return arch.subPoints[static_cast<std::size_t>(i - 1)];
}
inline PlanePoint intradosPoint(const HalfArch& arch, int i) { return {subPoint(arch, i)[2], subPoint(arch, i)[3]}; }
inline PlanePoint extradosPoint(const HalfArch& arch, int i) { return {subPoint(arch, i)[0], subPoint(arch, i)[1]}; }
inline void setExtradosPoint(HalfArch& arch, int i, PlanePoint p) {
    subPoint(arch, i)[0] = p.x;
    subPoint(arch, i)[1] = p.y;
}
inline std::array<double, 2>& jointDirectionOf(HalfArch& arch, int i) {
    return arch.jointDirection[static_cast<std::size_t>(i - 1)];
}
inline std::array<double, 2>& intradosNormalOf(HalfArch& arch, int i) {
    return arch.intradosNormal[static_cast<std::size_t>(i - 1)];
}

// Angle of (dx, dy) from the upward vertical towards +x, in [0, 2 pi).
double polarAngle(double dx, double dy);
// Normalizes both angles and snaps them onto the quadrant bounds; true when
// the arc lies in none of the q allowed quadrants ([0, pi/2], then [pi, 3pi/2]).
bool checkQuadrant(double& theta1, double& theta2, int quadrants);

// Circle through p1 tangent at p0 to the direction normal to `normal`.
// `orderError` is raised for a point before or above p0 or an arc outside the
// allowed quadrants; `outerSideError` (0 for none) for a point on the outer
// side of the tangent.
CircleArc circleTangentThroughPoint(PlanePoint p0, PlanePoint normal, PlanePoint p1, int quadrants,
                                    int orderError, int outerSideError);
// Circle with a horizontal tangent at the crown (abscissa 0, level yk) through p1.
CircleArc circleHorizontalAtCrown(double yk, PlanePoint p1);
// Circle through three points in order from the crown outwards.
CircleArc circleThroughThreePoints(PlanePoint p1, PlanePoint p2, PlanePoint p3, int quadrants, int error);

// Intrados generators.  `k` is the running sub-point number (1 for the first
// piece) and is advanced past the last sub-point written; `steps` is the
// piece's step count and `nature` the nature of joints (1 normal,
// 2 horizontal, 3 vertical).
void generateCircle(HalfArch& arch, int& k, int steps, int nature, const CircleArc& circle);
void generateEllipse(HalfArch& arch, int& k, int steps, int nature, double xc, double yc, double a, double b,
                     double t1, double t2);
void generateParabola(HalfArch& arch, int& k, int steps, int nature, double y0, double p, double xa, double xb);
void generatePier(HalfArch& arch, int& k, int steps, int nature, PlanePoint first, PlanePoint last);

// The point at thickness e from the intrados, along the joint direction of
// the sub-point whose intrados abscissa is nearest to x.
PlanePoint pointAtThickness(const HalfArch& arch, double x, double e);

// Serves the sub-points of one half-arch with its extrados pieces, from the
// crown to the springing, and stores the treated data.  Returns the running
// index k (the last sub-point served).
int buildExtrados(HalfArchInput& input, HalfArch& arch, std::int16_t& lastPieceFlag);

}  // namespace karvo
