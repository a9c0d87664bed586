// Capacity of an arch under one load case, by the static theorem of limit
// analysis (no tension, no sliding, no crushing):
//
// - `lambdaT`, the collapse factor of the live load: the largest multiplier
//   of the live loads (concentrated, distributed, exceptional) for which a
//   line of thrust, with the permanent loads (self weight, fill) unchanged,
//   passes inside every joint of both half-arches.  At that factor the line
//   touches the joint edges at the hinges of the collapse mechanism.
// - `gfs`, the geometric factor of safety: the largest k >= 1 for which a
//   line of thrust under the case's loads stays inside the central 1/k of
//   every joint (each joint shrunk about its midpoint).
//
// Both rest on one linear programme.  In the frame of each half-arch
// (abscissa from the crown outwards, level upwards) a line of crown height Z,
// horizontal thrust H >= 0 and vertical crown force F (acting as +F on the
// right half, -F on the left) has, at a point P of joint j, the moment
//
//     M_P = -H Z + H y_P - (+-F) x_P - Sm + SV x_P + SH y_P
//
// where SH, SV, Sm are the sums of the voussoir loads from the crown down to
// joint j (horizontal away from the crown, vertical downwards, moment about
// the origin).  The resultant crosses the joint inside and in compression
// exactly when M_I <= 0 <= M_E at its intrados point I and (reduced)
// extrados point E.  With W = H Z and the loads split into permanent + lam x
// live, every condition is linear in (H, F, W, lam).
//
// The programme is solved by the LP solver on scaled unknowns (thrusts in
// units of the total load, moments in units of the total load times the size
// of the arch), and its answer is checked, not trusted: the moments of the
// line are evaluated again at every joint from the unscaled data.
#pragma once

#include <array>
#include <string>

#include "frame/exchangefiles.h"
#include "loads/loadcase.h"

namespace karvo {

// The voussoir loads of a case split into what stays and what is factored:
// `permanent` is the combination with the three live coefficients set to 0,
// `live` the combination with the self weight and fill coefficients set to 0
// (the combination is linear in the coefficients, so the case's loads are
// permanent + live and lam x live is the live load factored by lam).
struct SplitLoads {
    std::array<VoussoirLoads, 2> permanent{};  // per side
    std::array<VoussoirLoads, 2> live{};       // per side
};

// A joint where the line touches the edge of the joint: a hinge of the
// mechanism.  `joint` is the report number: right joints 1, 2, ..., left
// joints -1, -2, ..., the crown 0.
struct Hinge {
    int joint = 0;
    char face = 'I';  // 'I' intrados, 'E' extrados
};

inline constexpr int kMaxHinges = 2 * kJointEntries - 1;

// A line of thrust of the whole arch: crown height, horizontal thrust and the
// vertical force at the crown (on the right half; -V on the left).
struct ArchLine {
    double Z = 0.0;
    double H = 0.0;
    double V = 0.0;
};

enum class CollapseStatus {
    found,                // lambdaT and the collapse line
    noLiveLoad,           // the case has no live load to factor
    failsUnderPermanent,  // no line inside under the permanent loads alone: lambdaT = 0
    unbounded,            // the factor grows past kUnboundedFactor
    solverFailed,         // the solver gave no answer, or an answer that does not check out
};

inline constexpr double kUnboundedFactor = 1e6;

struct CollapseFactor {
    CollapseStatus status = CollapseStatus::solverFailed;
    double lambdaT = 0.0;
    ArchLine line;  // the collapse line (status found)
    int hingeCount = 0;
    std::array<Hinge, kMaxHinges> hinges{};  // from the left springing to the right springing
};

CollapseFactor collapseFactor(const GeometryFile& geometry, const SplitLoads& loads);

enum class SafetyStatus {
    found,          // gfs
    noLineInside,   // no line of thrust inside the joints under the case's loads (gfs < 1)
    unbounded,      // a line follows the joints' midpoints (gfs past kLargestSafety)
    solverFailed,
};

struct GeometricSafety {
    SafetyStatus status = SafetyStatus::solverFailed;
    double gfs = 0.0;
    ArchLine line;  // a line inside the central 1/gfs of every joint
};

// Relative precision of gfs (of 1/k in the bisection), and the largest gfs
// told apart: a line within a thousandth of every joint follows the joints'
// midpoints for any practical purpose (and thinner bands than that come close
// to the solver's tolerances).
inline constexpr double kSafetyPrecision = 1e-4;
inline constexpr double kLargestSafety = 1000.0;

GeometricSafety geometricSafety(const GeometryFile& geometry, const SplitLoads& loads);

// Where a line crosses one joint, from the moments of the line about the
// joint's ends: `position` 0 at the intrados point, 1 at the extrados point
// (outside [0, 1] the line misses the joint); `normalForce` N t = M_E - M_I
// (positive in compression).
struct JointCrossing {
    double position = 0.0;
    double normalForce = 0.0;
};

// The crossing of joint `joint` (joint number) of half-arch `side` by the line
// under the loads permanent + lam x live; the crown joint is joint 0 of the
// right half-arch.  The joint may be shrunk about its midpoint to `shrink`
// of its thickness.
JointCrossing jointCrossing(const GeometryFile& geometry, const SplitLoads& loads, double lam, const ArchLine& line,
                            Side side, int joint, double shrink = 1.0);

// "-12E 0I 5I 10E": the hinges as the tables print them.
std::string hingesText(const CollapseFactor& collapse);

}  // namespace karvo
