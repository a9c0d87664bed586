// Stability of an arch whose halves, strengths or loads differ: a line of
// thrust then has three parameters at the crown (height Z, horizontal thrust
// H, vertical thrust V) and both half-arches are checked together.
//
// DissymmetricWork is the part of the work of a case that only this
// analysis uses: the case's joint end points and load moments in the frame of
// the whole arch (crown at abscissa 0, the left half mirrored) and the
// crown-height interval of its searches.  The results go to the ResultsFile
// fields of the case's work.  Nothing here allocates.
//
// Index rule: C++ index = the 1-based number minus 1.  Positions of the
// combined joint sequence: index p = position - 1; index 0 .. NJL-2 are the
// left joints from the springing up to joint 1, index NJL-1 is the crown
// joint (skipped by the bound computations), index NJL .. NT-1 are the right
// joints 1 .. NJR-1.
#pragma once

#include <array>
#include <cstdint>

#include "frame/exchangefiles.h"

namespace karvo {

struct CaseAnalysis;
struct ArchModel;
struct LoadCaseBlock;

inline constexpr int kCombinedPositions = 2 * kJointEntries - 1;  // 401

// What the screened thrust bounds remember from one crown height to the next
// of the same case: the pairs of joints (first, second position) on which
// the six trackers ended (-1: none yet, -2: the tracker took no pair), and
// the orders of the lines they sorted (count 0: none yet).
inline constexpr int kBoundsLines = 2 * (kJointEntries - 1);
inline constexpr int kBoundsOrders = 29;
struct BoundsHints {
    std::array<std::array<std::int16_t, 2>, 6> pairs{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
    std::array<std::int16_t, kBoundsOrders> orderCount{};
    std::array<std::array<std::int16_t, kBoundsLines>, kBoundsOrders> orders;
    // The lines of three families by value at no thrust (which does not
    // depend on the crown height) as the last height laid them out: the
    // values, the positions and colours of the lines, and what they were
    // made from (count 0: none yet).
    struct InterceptLayout {
        std::int16_t count = 0;
        std::int16_t firstCount = 0;
        std::int16_t firstFrom = 0;
        std::int16_t secondFrom = 0;
        std::array<double, kBoundsLines> intercept;
        std::array<std::int16_t, kBoundsLines> position;
        std::array<std::uint8_t, kBoundsLines> colour;
    };
    std::array<InterceptLayout, 3> byIntercept{};
};

// Thrust bounds at one crown height.
struct DissymmetricBounds {
    double hmin = 0.0;
    double vmin = 0.0;
    std::int16_t lowerCategory = 0;  // 0 none, 1 intrados pair across the crown, 2, 3, 4
    double hmax = 1e20;
    double vmax = 0.0;
    std::int16_t upperCategory = 4;  // 1 extrados pair across the crown, 2, 3, 4 none
};

// The joints of both half-arches as the line rate of the FM search reads
// them: the left joints from the springing up to joint 1, then the right
// joints from joint 1 down to the springing (the crown joint apart), one
// array per quantity, so that neighbouring joints are neighbouring entries.
// The signs of the two terms in V are folded into the copies: on the right
// N = c H + s V + e0 and M = (y - Zc) H - x V + e2, on the left the signs of
// s V and x V are the other way round, and a - b V is the same number as
// a + (-b) V.  Filled from the geometry and the loads of the case with the
// load moments; `usable` only when no joint but the crown has a lower zone.
struct DissymmetricLineLanes {
    bool usable = false;
    int leftJointCount = 0;
    int rightJointCount = 0;
    int count = 0;  // joints in the arrays: leftJointCount - 1 + rightJointCount - 1
    std::array<double, kCombinedPositions> normal{};     // c, cosine of the joint normal
    std::array<double, kCombinedPositions> shear{};      // +-s, the sine with the sign of the V term of N
    std::array<double, kCombinedPositions> midHeight{};  // y of the joint midpoint
    std::array<double, kCombinedPositions> lever{};      // +-x of the joint midpoint, the sign of the V term of M
    std::array<double, kCombinedPositions> effortN{};
    std::array<double, kCombinedPositions> effortM{};
    std::array<double, kCombinedPositions> thickness{};
    std::array<double, kCombinedPositions> strength{};
};

// What the ranges of V at a crown height and thrust read, laid out once per
// case from the geometry, the loads and the running sums of the work, in the
// order the joint-by-joint walks take them.  Compressive range: per side the
// applied loads of each joint (index = joint - 1), the negated rise -dy and
// the run dx of the joint and whether it bounds V (not nearly horizontal).
// Traction range: the end points that bound V from above and from below
// (those of abscissa not too small), with the moment SM, the product SH y
// and the sum SV of the loads above them.
struct DissymmetricRangeLanes {
    bool usable = false;
    int leftJointCount = 0;
    int rightJointCount = 0;
    std::array<std::array<double, kJointEntries>, 2> loadH, loadV, negRise, run;
    std::array<std::array<std::uint8_t, kJointEntries>, 2> bounding;
    struct EndPoints {
        int count = 0;
        std::array<double, 2 * kJointEntries> x, y, moment, shearTimesY, sumV;
    };
    EndPoints above, below;
};

struct DissymmetricWork {
    int positions = 0;  // NT = NJL + NJR - 1
    // End points of each position (left abscissas negated) and the moments
    // of the loads above the joint about them (the line (Z, H, V) passes
    // through a point when H (Z - y) + V x + G = 0).
    std::array<double, kCombinedPositions> xe{}, ye{}, xi{}, yi{}, ge{}, gi{};
    // Running sums of the applied loads from the crown, per side, index =
    // joint number: the voussoirs between the crown and that joint.
    std::array<std::array<double, kJointEntries>, 2> sumH{}, sumV{}, sumM{};
    // Crown-height interval found by the domain search, narrowed by the FM
    // search.
    double zmin = 0.0;
    double zmax = 0.0;
    DissymmetricLineLanes lineLanes;
    DissymmetricRangeLanes rangeLanes;
    // The bounds the searches of the case found at each crown height: the
    // domain and FM searches come back to some heights (the golden sections
    // of HMIN, HMAX and FM share their first points on one bracket, the ends
    // of the bisections are survey heights).  Emptied with the load moments.
    struct BoundsMemo {
        static constexpr int kCapacity = 160;
        int count = 0;
        std::array<double, kCapacity> z;
        std::array<DissymmetricBounds, kCapacity> bounds;
    };
    BoundsMemo boundsMemo;
    // Where the screened thrust bounds start at the next crown height: what
    // they found at the last one.  A hint only, for speed: the bounds do not
    // depend on it.
    mutable BoundsHints boundsHints;
};

enum class DissymmetricBoundsMethod { bySize, screened, everyPair };
// From this many positions of the combined sequence (about 20 voussoirs a
// half) the screen is faster than the loop over every pair, over the whole
// analysis of a case.
inline constexpr int kScreenedFromPositions = 41;


// Rows of the characteristic-line table (index = row - 1).
enum CharacteristicRow : int {
    kRowAboveZmax = 0,  // empty end of the ZMAX bisection
    kRowZmaxInside,     // non-empty end of the ZMAX bisection
    kRowZmax,
    kRowBelowZmin,      // empty end of the ZMIN bisection
    kRowZminInside,     // non-empty end of the ZMIN bisection
    kRowZmin,
    kRowHmin,
    kRowHmax,
};

struct VInterval {
    double lo = -1e20;
    double hi = 1e20;
};
struct VRange {
    double lo = 0.0;
    double hi = 0.0;
    double width = 0.0;  // hi - lo; negative when no V suits
};
struct HRange {
    double lo = 0.0;
    double hi = 0.0;
    double margin = 0.0;  // > 0 when some H of [lo, hi] keeps a V interval
    DissymmetricBounds bounds;
};
// Best line found by an inner search.
struct LineChoice {
    double rate = 0.0;
    double H = 0.0;
    double V = 0.0;
};

// Line rate of the line (rho0, H, V) over both half-arches, from the left
// springing over the crown to the right springing; capped at 1e10.  Leaves
// the last joint's values and the line rate in run.work.results.
double evaluateDissymmetricLine(CaseAnalysis run, int rightJointCount, int leftJointCount, double rho0,
                                double H, double V);

// The same line rate through run.work.dissym.lineLanes (usable, made for
// this arch and load case) over every joint of both halves: the same
// numbers, bit for bit, as evaluateDissymmetricLine with the joint counts of
// the lanes.
double evaluatePreparedDissymmetricLine(CaseAnalysis run, double rho0, double H, double V);

// Lays out the line lanes of an arch and load case.
void prepareDissymmetricLineLanes(const GeometryFile& g, const LoadCaseBlock& lc, DissymmetricLineLanes& lanes);

// Fills run.work.dissym for the current case, its line lanes included.
void dissymmetricLoadMoments(CaseAnalysis run);
// Reads only the arch's joint counts and the case's dissymmetric work.
DissymmetricBounds dissymmetricBounds(const ArchModel& model, const DissymmetricWork& work, double Z);
// The same bounds for the searches of the case in run: computed once per
// crown height of the case (since its load moments), then remembered.
DissymmetricBounds caseBounds(CaseAnalysis run, double Z);
// The same bounds from every pair of joints, on the plain data they read: the
// case's combined sequence and the joint count of the left half-arch (the
// crown position is index leftJointCount - 1).  The reference any faster
// computation of the bounds must match bit for bit, ties included.
DissymmetricBounds dissymmetricBoundsReference(const DissymmetricWork& work, int leftJointCount, double Z);
// The same bounds from only the pairs of joints that can reach the extreme
// thrusts (the bounds in use).  Two screens: the sweeps (one walk over the
// lines of each family, for the largest lower and the smallest upper thrust
// of all trackers together) and, where they cannot decide, the windows of
// each tracker; where neither can, the loop over every pair.  `path`, when
// given, tells which decided; `sweeps` false leaves them out (the windows
// alone, as when the sweeps cannot decide).
enum class BoundsPath : std::uint8_t { everyPair, windows, sweeps };
DissymmetricBounds dissymmetricBoundsScreened(const DissymmetricWork& work, int leftJointCount, double Z,
                                              BoundsPath* path = nullptr, bool sweeps = true);
// The search of the characteristic lines of the traction domain; fills the
// domain fields of run.work.results and run.work.dissym.zmin, run.work.dissym.zmax.
void dissymmetricDomain(CaseAnalysis run);

// The ranges of V joint by joint, from the geometry and the loads.
VInterval compressiveVRange(CaseAnalysis run, double H);
VInterval tractionVRange(CaseAnalysis run, double Z, double H);
// Both together; through run.work.dissym.rangeLanes when they are made for
// this arch (the same numbers, bit for bit).
VRange vRange(CaseAnalysis run, double Z, double H);
// Lays out the range lanes of the case (after its running sums).
void prepareDissymmetricRangeLanes(const GeometryFile& g, const LoadCaseBlock& lc, const DissymmetricWork& w,
                                   DissymmetricRangeLanes& lanes);
HRange compressiveHRange(CaseAnalysis run, double Z);
// Narrows [zmin, zmax] to the compressive crown heights; compressionStable
// = 0 and FM = 0 when there is none.
void restrictZToCompressive(CaseAnalysis run);
// The inner searches.  An empty V interval sets results.vIntervalError, which
// stops every enclosing search; the returned choice is then meaningless.
LineChoice bestV(CaseAnalysis run, double Z, double H);
LineChoice bestH(CaseAnalysis run, double Z);
// The FM search on [zmin, zmax].  FM = 0 when no crown height gives a
// compressive line, and also when the search stops on an empty V interval
// (an analysis that could not finish must not report a safe arch).
void dissymmetricFM(CaseAnalysis run);

}  // namespace karvo
