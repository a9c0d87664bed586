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
#include <functional>
#include <string>
#include <vector>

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

// One analysis of a factored case: its FM, or the error that stopped it.
struct FmSample {
    double fm = 0.0;
    int error = 0;  // 0: FM is the result of the analysis
    std::vector<std::string> explanation;
};

enum class CrushingStatus {
    found,                  // lambdaC in [0, the collapse factor)
    crushesUnderPermanent,  // FM < 1 with no live load: lambdaC = 0
    carriedToCollapse,      // FM >= 1 up to the end of the search (collapse factor, or past kUnboundedFactor)
    notComputed,            // no live load, or no line under the permanent loads
    analysisError,          // an analysis of the search stopped with an error
};

struct CrushingFactor {
    CrushingStatus status = CrushingStatus::notComputed;
    double lambdaC = 0.0;
    // The bracket of the search: FM >= 1 at `lower` (the reported lambdaC),
    // FM < 1 at `upper`, with the FM found there.
    double lower = 0.0;
    double upper = 0.0;
    double fmLower = 0.0;
    double fmUpper = 0.0;
    // FM was found >= 1 again past the first factor where it falls below 1:
    // FM is not monotone in the factor; lambdaC is the first crossing.
    bool monotone = true;
    double fmAgainAt = 0.0;  // a factor past the crossing with FM >= 1
    FmSample error;          // the analysis that stopped (status analysisError)
    double errorFactor = 0.0;
    int analyses = 0;        // analyses run by the search
};

// Relative precision of lambdaC.
inline constexpr double kCrushingPrecision = 1e-3;

// The search of lambdaC on FM(lam) given by `fmAt`, between 0 and `upper`
// (the collapse factor; `upperIsBound` false when the collapse factor is not
// known or has no bound: the search then doubles the factor from 1 up to
// kUnboundedFactor to find where FM falls below 1).  A few factors of the
// bracket are analysed before the bisection, so that an FM that rises again
// past its first fall below 1 is told.
CrushingFactor crushingFactor(double upper, bool upperIsBound, const std::function<FmSample(double)>& fmAt);

// "-12E 0I 5I 10E": the hinges as the tables print them.
std::string hingesText(const CollapseFactor& collapse);

}  // namespace karvo
