// Stability analysis of an arch under one load case: lines of thrust, the
// joint compression rates, the stability domain in traction, the compression
// criterion and the rupture coefficient FM, and the results record 1.TMP.
//
// Vocabulary.  A line of thrust is fixed at the crown by its height Z (or its
// relative eccentricity rho at the crown joint), its horizontal thrust H and,
// when the two half-arches differ, its vertical thrust V.  Relative
// eccentricity of a joint: rho = 2 M / (N t); +1 at the intrados edge, -1 at
// the extrados edge.  Compression rate of a joint: the mean stress on the
// compressed part of the joint over the joint's strength.
//
// Index rule (as everywhere in the suite): C++ index = 1-based number - 1.
// Joint entry j (j = 1 crown .. NJ springing) is index j - 1; the loads of
// voussoir k (between entries k and k + 1) are row index k - 1.  Joint
// numbers stored in results are report numbers (entry j reported as j - 1,
// the crown 0); 1000 stands for "no joint".
#pragma once

#include <array>
#include <cstdint>

#include "frame/binarystream.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"
#include "loads/loadcase.h"
#include "stability/dissymmetric.h"

namespace karvo {

// ---------------------------------------------------------------------------
// Records

struct ThrustLine {
    double Z = 0.0;    // crown height
    double rho = 0.0;  // relative eccentricity at the crown joint
    double H = 0.0;    // horizontal thrust
    double V = 0.0;    // vertical thrust at the crown (0 for a symmetric line)
};

// What the last line evaluation left for the last joint it processed.
struct LastJointValues {
    double N = 0.0;
    double T = 0.0;
    double M = 0.0;
    double rho = 0.0;
    double masonryStrength = 0.0;
    double lowerZoneStrength = 0.0;
    double lowerZoneThickness = 0.0;
    double thickness = 0.0;
    double rate = 0.0;
};

inline constexpr std::int16_t kNoJoint = 1000;
inline constexpr double kInfiniteThrust = 1e20;     // an unbounded maximum thrust
inline constexpr double kInfiniteThreshold = 9.9e19; // above this a thrust is infinite
inline constexpr int kDomainRows = 100;
// Cap on the steps of every bisection and golden section: far more than any
// search needs to reach its precision (2^-400), so it only stops a search
// whose precision is below the spacing of doubles at its values.
inline constexpr int kMaxSearchSteps = 400;
inline constexpr int kSurveyPoints = 21;


// One record of 1.TMP (3286 bytes, 16 transfer groups), the result fields of
// the analysis of a case.  Tables are [row - 1][column - 1].
struct ResultsFile {
    // group 1
    std::int16_t directStable = 0;
    std::int16_t tractionFound = 0;
    std::int16_t compressivityCase = 0;
    double minCompressiveThrust = 0.0;
    // group 2: Z, rho, H of the minimum-thrust line, then of the maximum-thrust line
    std::array<double, 6> directLines{};
    // group 3: intrados joint, extrados joint of the minimum-thrust line, then of the maximum-thrust line
    std::array<std::int16_t, 4> directWeakJoints{};
    // group 4
    std::int16_t phaseReached = 0;
    std::int16_t hminStatus = 0;
    std::int16_t hmaxStatus = 0;
    // group 5: Z, rho, H
    std::array<double, 3> optimalLineSym{};
    // group 6: rows highest crown height, lowest crown height, smallest thrust, largest thrust
    std::array<std::array<double, 4>, 4> compressionLines{};
    // group 7: rows ZMAX, ZMIN, HMIN; columns Z, rho, HMIN(Z), HMAX(Z)
    std::array<std::array<double, 4>, 3> tractionLines{};
    // group 8
    std::array<std::array<std::int16_t, 3>, 3> tractionLineFlags{};
    // group 9
    std::int16_t dissymTractionFound = 0;
    std::int16_t dissymProgress = 0;
    std::int16_t vIntervalError = 0;
    // group 10: Z, HMIN, HMAX of the discrete survey (rows 1..21 used)
    std::array<std::array<double, 3>, kDomainRows> tractionDomain{};
    // group 11: Z, rho, H, V
    std::array<double, 4> optimalLineDissym{};
    // group 12: Z, rho, Hmin, Vmin, Hmax, Vmax
    std::array<std::array<double, 6>, 8> characteristicLines{};
    // group 13
    std::int16_t compressionStable = 0;
    LastJointValues lastJoint{};
    // group 14
    double fm = 0.0;
    // group 15
    std::array<std::array<std::int16_t, 2>, 8> lineStatus{};
    // group 16
    double lastLineRate = 0.0;
};

inline constexpr long kResultsRecordBytes = 3286;

// Named places of the record's tables (index = 1-based number - 1).
// directLines, directWeakJoints: the direct minimum-thrust line, then the
// direct maximum-thrust line.
enum DirectLineField : int { kMinLineZ = 0, kMinLineRho, kMinLineH, kMaxLineZ, kMaxLineRho, kMaxLineH };
enum DirectJointField : int { kMinLineIntradosJoint = 0, kMinLineExtradosJoint, kMaxLineIntradosJoint, kMaxLineExtradosJoint };
// Rows of tractionLines and tractionLineFlags (the characteristic lines of
// the symmetric traction domain).
enum TractionRow : int { kTractionZmax = 0, kTractionZmin, kTractionHmin };
// Columns of tractionLines: the line's crown height and eccentricity, the
// bounds of the thrust at that height.
enum TractionColumn : int { kTractionZ = 0, kTractionRho, kTractionLowestH, kTractionHighestH };
// Columns of tractionLineFlags.
enum TractionFlag : int {
    kFlagExtradosNearCrown = 0,  // the minimum thrust is governed by an extrados point near the crown
    kFlagInfiniteThrust,         // the maximum thrust at that height is infinite
    kFlagDomainEnd,              // the line lies at the end (top or bottom) of the crown interval
};
// Rows of compressionLines (the zone where the compression rate stays within
// 1); columns Z, rho, lowest admissible thrust, highest admissible thrust.
enum CompressionRow : int { kCompressionZmax = 0, kCompressionZmin, kCompressionHmin, kCompressionHmax };
enum CompressionColumn : int { kCompressionZ = 0, kCompressionRho, kCompressionLowestH, kCompressionHighestH };
// Columns of tractionDomain (the discrete survey).
enum SurveyColumn : int { kSurveyZ = 0, kSurveyHmin, kSurveyHmax };
// optimalLineSym and optimalLineDissym: Z, rho, H (and V).
enum OptimalLineField : int { kOptimalZ = 0, kOptimalRho, kOptimalH, kOptimalV };
// Columns of characteristicLines (rows: CharacteristicRow).
enum CharacteristicColumn : int { kLineZ = 0, kLineRho, kLineHmin, kLineVmin, kLineHmax, kLineVmax };

// Appends one record (the 16 groups in order).
void writeCaseResults(BinaryWriter& file, const ResultsFile& results);
// Reads the next record with the same grouping; a short file, or a count of
// completed dissymmetric search steps outside 0 to 6, is an input error.
void readCaseResults(BinaryReader& file, ResultsFile& results);

// Crown joint data: ordinates of the extrados and intrados points of the crown
// joint of the right (or only) half-arch, its thickness and mid-height.
struct CrownData {
    double Zext = 0.0;
    double Zint = 0.0;
    double t0 = 0.0;
    double zmid = 0.0;
};
CrownData crownData(const GeometryFile& geometry);

// Constants fixed at start-up.
struct StabilityConstants {
    double g1 = 0.0;  // (3 - sqrt(5)) / 2
    double g2 = 0.0;  // 1 - g1
    int surveyPoints = kSurveyPoints;
    double symmetricHeightPrecision = 1000.0;
    double symmetricThrustPrecision = 100000.0;
    double dissymmetricHeightPrecision = 120.0;
    double dissymmetricThrustPrecision = 75.0;
    double dissymmetricVerticalPrecision = 75.0;
};
void setStartupConstants(StabilityConstants& constants);

// Thrust bounds at one crown height.
struct ThrustBounds {
    double hmin = 0.0;
    double hmax = 0.0;
    int flag = 0;  // 1: the minimum thrust is governed by an extrados point near the crown
};

// The arch of a run, built once and only read by the analyses: the geometry
// record, the data of its crown joint and the constants of the searches.
// Several analyses may share one model on several threads.
struct ArchModel {
    GeometryFile geometry;
    CrownData crown;
    StabilityConstants constants;
    // How the dissymmetric thrust bounds are found (the same results every
    // way): by the size of the arch (the loop over every pair for the
    // smaller arches, where it is the faster, the screen for the larger), or
    // always one way, for comparisons of the two.
    DissymmetricBoundsMethod boundsMethod = DissymmetricBoundsMethod::bySize;
};

// The work of the analysis of one load case: everything the searches write.
// Reset at the start of every case, so that a case's record depends on that
// case only (about 100 KB: allocate it once per thread and reuse it).
struct CaseWork {
    ResultsFile results;  // the record of the case

    // Symmetric analysis work.
    std::array<double, kJointEntries> intradosMoment{};  // Gi: loads above entry j about its intrados point
    std::array<double, kJointEntries> extradosMoment{};  // Ge: the same about its extrados point
    double Zhi = 0.0;          // top of the crown-height interval of the domain
    double Zlo = 0.0;          // bottom of it
    int signChanges = 0;       // count of the discrete survey
    double Z1 = 0.0;           // crown height of the direct minimum-thrust line
    double Z2 = 0.0;           // crown height of the direct maximum-thrust line
    double domainHmin = 0.0;   // HMIN of the traction domain
    double domainHmax = 0.0;   // HMAX of the traction domain
    bool stableInTraction = false;
    bool feasibilityOnly = false;

    // Dissymmetric analysis work.
    DissymmetricWork dissym;

    // Searches of the case stopped by their step cap or because their bracket
    // no longer shrinks: their precision lies below the spacing of the
    // numbers at the values searched.
    int searchCapsReached = 0;
};

// Called after each phase of an analysis (the progress marks of a console).
struct ProgressMarks {
    void (*mark)(void* context) = nullptr;
    void* context = nullptr;
};

// The right half-arch's joints as the search-mode line rate reads them, one
// array per quantity, joint j at index j - 1 (two joints at a time are two
// neighbouring entries): copies of the geometry and load values, made by
// prepareSearchLanes for a search that evaluates thousands of lines of one
// case.  Only an arch without a lower zone on the right half uses it.
struct SearchLanes {
    bool usable = false;
    std::array<double, kJointEntries> normal{};     // cosine of the joint normal
    std::array<double, kJointEntries> effortN{};    // normal load effort on the joint
    std::array<double, kJointEntries> effortM{};    // load moment about the joint midpoint
    std::array<double, kJointEntries> midHeight{};  // ordinate of the joint midpoint
    std::array<double, kJointEntries> thickness{};
    std::array<double, kJointEntries> strength{};   // masonry strength
};

// One analysis in progress: the arch and the load case, only read, and the
// work of the case, the only thing the analysis writes.  Passed by value: it
// holds references only.  `lanes`, when set, are the joints of this arch and
// load case prepared for the search-mode line rate.
struct CaseAnalysis {
    const ArchModel& model;
    const LoadCaseBlock& loadCase;
    CaseWork& work;
    ProgressMarks progress{};
    const SearchLanes* lanes = nullptr;
};

// The step test of every bisection and golden section: true below the cap;
// at the cap (the search's own precision not reached) it counts the stop.
bool withinSearchCap(CaseAnalysis run, int step);

// Tells the caller that a phase of the analysis ended.
void progressMark(CaseAnalysis run);

// ---------------------------------------------------------------------------
// Joint mechanics

// Rate of a joint of one material: N / (t - |2 M / N|) / strength.  No guard:
// the callers apply their own rule for a pressure centre at an edge.
double jointCompressionRate(double N, double M, double t, double strength);

// Error numbers a two-material joint raises: archstab uses 201/202, the
// detailed results 301/302.
struct CompositeErrors {
    int thickness = 201;  // lower zone negative or thicker than the joint
    int balance = 202;    // the two-material balance has no admissible solution
};

struct CompositeRate {
    double rate = 0.0;
    double boundary = 0.0;        // a = (t/2 - tb) / (t/2): masonry / lower-zone boundary
    double rotationCentre = 0.0;  // x: relative end of the compressed zone
};

// Compression rate of a joint with a lower zone along its intrados edge
// (masonry strength sm, lower-zone strength sb, lower-zone thickness tb).
// Stops the run with errors.thickness or errors.balance.
CompositeRate compositeJointRate(double N, double M, double rho, double t, double sm, double sb,
                                 double tb, CompositeErrors errors = {});

// A joint has a lower zone when its thickness is at least this.
inline constexpr double kLowerZoneMin = 1e-10;

// Forces at a joint of a line of thrust.
struct JointForces {
    double N = 0.0;
    double T = 0.0;
    double M = 0.0;
    double t = 0.0;
    double rho = 0.0;
};

// Forces at entry j >= 2 (index j - 1 >= 1) of half-arch `side` for a line of
// crown height Zc, horizontal thrust H and vertical thrust V at the crown.
// The right (or only) half-arch and the left one have mirrored formulas; with
// V = 0 on the right they are the symmetric line's.
JointForces jointForces(const GeometryFile& geometry, const VoussoirLoads& loads, Side side, int entryIndex,
                        double H, double V, double Zc);

enum class LineMode { reporting, search };

// Symmetric line (one half-arch, V = 0) of crown eccentricity rho0 and thrust
// H: returns the line rate (largest joint rate), leaving the last joint's
// values and the line rate in run.results.
double evaluateLine(CaseAnalysis run, int jointCount, double H, double rho0, LineMode mode);
// Fills `lanes` from the arch and load case of `run` (usable only when no
// joint of the right half-arch has a lower zone).
void prepareSearchLanes(CaseAnalysis run, SearchLanes& lanes);

// ---------------------------------------------------------------------------
// Traction domain, symmetric case

void loadMoments(CaseAnalysis run);
// Bounds at crown height Z; Z may be moved just above an extrados ordinate.
ThrustBounds thrustBounds(CaseAnalysis run, double& Z);
// The 21-point survey: table rows 1..21, run.Zhi, run.Zlo, run.signChanges.
void discreteDomain(CaseAnalysis run);
// The two direct extremal lines: run.Z1, run.Z2 and their result fields.
void directExtremalLines(CaseAnalysis run);
// Characteristic lines ZMAX, ZMIN, HMIN on [run.Zlo, run.Zhi].
void characteristicLines(CaseAnalysis run);

// ---------------------------------------------------------------------------
// Compression criterion and FM, symmetric case

double minimumCompressiveThrust(CaseAnalysis run);
void restrictToCompressive(CaseAnalysis run, double Zlo, double& Zhi);

struct BestThrust {
    double H = 0.0;
    double rate = 0.0;
};
BestThrust bestThrustAt(CaseAnalysis run, double& Ha, double& Hb, double rho, bool feasibilityOnly);
BestThrust rateAtCrownHeight(CaseAnalysis run, double Z);

enum class AdmissibleWhich { lowest, highest, both };
struct AdmissibleRange {
    double lowest = 0.0;
    double highest = 0.0;
};
AdmissibleRange admissibleThrusts(CaseAnalysis run, double Z, AdmissibleWhich which);
void ruptureCoefficient(CaseAnalysis run, double Zlo, double Zhi);

// ---------------------------------------------------------------------------
// Drivers

void analyseSymmetric(CaseAnalysis run);
// The analysis of arches or load cases that are not symmetric.
void analyseDissymmetric(CaseAnalysis run);
// Error 203 (with its explanation lines) when the record of the case holds a
// value that is not a finite number: a degenerate geometry or load (a joint
// with no thickness, an overflowing thrust) must not reach 1.TMP or FM as a
// NaN or an infinity.  `caseNumber` is the case's number in its run.
void checkResultsFinite(const ResultsFile& results, int caseNumber);

}  // namespace karvo
