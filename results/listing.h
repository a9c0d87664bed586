// The detailed results of archres: the run state of the report (the exchange
// records of the current load case, the line-detail results and the summary
// slots), the loads and efforts listing, the joint-by-joint detail of a line
// of thrust, the case reports, the summary tables and the general recap.
//
// Index rule, as everywhere in the suite: the C++ index is the 1-based number
// of the entry minus 1 (summary slot s is slots[s - 1], weak-joint entry p is
// entries[p - 1], joint tables are indexed by joint number).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "frame/layout.h"
#include "frame/runframe.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

namespace karvo {

// ---------------------------------------------------------------------------
// Report state, line detail, driver, loads and efforts listing
// ---------------------------------------------------------------------------

// Number of crown calculation points of the traction-domain survey (rows of
// the discrete domain table).
inline constexpr int kCrownPointCount = 21;

// At most 10 joints are kept by the weak-joint ranking of a line; a summary
// slot holds them plus the separator before the possibly weak ones.
inline constexpr int kWeakJointCapacity = 10;
inline constexpr int kSlotEntryCapacity = kWeakJointCapacity + 1;
inline constexpr int kSummarySlotCount = 10;

// A weak-joint entry as printed: joint number (right joints 1, 2, ..., left
// joints -1, -2, ..., crown 0) and a 4-character mark (" I  ", " E  ",
// "IE  " / " IE " for a pressure centre near the middle of the joint).
struct WeakJointEntry {
    std::int32_t joint = 0;
    std::string mark = "    ";
};

// The separator between the weak and the possibly weak joints of a summary
// slot: a joint number too wide for its I4 field (it prints as four
// asterisks) and the mark "xxxx".
inline constexpr std::int32_t kSeparatorJoint = 99999;
inline constexpr const char* kSeparatorMark = "xxxx";

// What the weak-joint ranking of one line found: the candidates kept, sorted
// by decreasing key; the first `weakCount` (nw) are the weak joints; the
// possibly weak ones are entries firstPossible .. lastPossible (1-based
// positions in `entries`); firstPossible = 0 and lastPossible = -10 when there
// are none.
struct WeakJointResult {
    std::array<WeakJointEntry, kWeakJointCapacity> entries{};
    int keptCount = 0;
    int weakCount = 0;
    int firstPossible = 0;
    int lastPossible = -10;
};

// What one line detail leaves for the detailed line sequence and the summary.
struct LineDetailResult {
    bool tabulated = false;             // false: symmetric line with H = 0, nothing computed
    double largestInclination = 0.0;    // largest |T / N|
    std::int32_t largestInclinationJoint = 0;
    double largestRate = 0.0;           // largest compression rate
    std::int32_t largestRateJoint = 0;
    // Dissymmetric line: left module, abscissa, ordinate, inclination (degrees),
    // then the same for the right reaction.  Symmetric line: the only reaction
    // in the first four.
    std::array<double, 8> reactions{};
    WeakJointResult weak;
};

// One joint of a detailed line, in table order.  `joint` is the number as
// printed (left joints negative, crown 0); `side` and `index` locate its data
// in the geometry (the crown is index 0 of the right half-arch).  The rate is
// kInfiniteRate when the pressure centre sits at an edge of the joint; a
// joint with a lower zone (`composite`) also has the boundary between the
// materials and the relative end of its compressed zone.  The pressure centre
// (x, y) is in the frame of the whole arch: abscissa from the crown, positive
// on the right half-arch and negative on the left one, ordinate upwards.
struct LineJoint {
    std::int32_t joint = 0;
    Side side = kRight;
    int index = 0;
    JointForces forces;
    double inclination = 0.0;   // T / N
    double rate = 0.0;
    double masonryStrength = 0.0;
    double lowerZoneStrength = 0.0;
    double lowerZoneThickness = 0.0;
    bool composite = false;
    double boundary = 0.0;
    double rotationCentre = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
};

// A support reaction: module, point of application (abscissa in the frame of
// the whole arch, ordinate; each 0 when within 1e-6 of the axis) and
// inclination in degrees; its components are the force the arch puts on its
// support (horizontal positive towards the right springing, vertical
// positive upwards).
struct Reaction {
    double module = 0.0;
    double abscissa = 0.0;
    double ordinate = 0.0;
    double inclination = 0.0;
    double horizontal = 0.0;
    double vertical = 0.0;
};

inline constexpr double kInfiniteRate = 1e30;
inline constexpr int kLineJointCapacity = 2 * kJointEntries - 1;

// Everything a line detail shows: the joint table (springing to springing for
// a dissymmetric line, crown to springing for a symmetric one), the largest
// sliding ratio and compression rate, the reaction(s) (left then right for a
// dissymmetric line, the only one first for a symmetric one) and the weak
// joints.  A symmetric line without thrust has no table (`tabulated` false).
// When a joint stops the detail with an error (a two-material joint whose
// balance has no solution), `rowCount` joints were computed before it and the
// error is kept in `error`.
struct LineTable {
    bool symmetric = true;
    bool tabulated = false;
    int rowCount = 0;
    std::array<LineJoint, kLineJointCapacity> rows{};
    double largestInclination = 0.0;
    std::int32_t largestInclinationJoint = 0;
    double largestRate = 0.0;
    std::int32_t largestRateJoint = 0;
    std::array<Reaction, 2> reactions{};
    int reactionCount = 0;
    bool ranked = false;          // the weak-joint ranking ran (its parameter asks for it)
    WeakJointResult weak;
    bool stopped = false;
    ErrorStop error;
};

// Computes the detail of one line (crown eccentricity rho0, thrusts H and V;
// V is 0 for a symmetric line) with the joint mechanics of the stability
// analysis.  `weakJointParameter` is the w of the line.  Used by the listing
// and by every other output of the line details.
void computeLineTable(const GeometryFile& geometry, const LoadCaseBlock& loads, bool symmetric,
                      int rightJointCount, int leftJointCount, double rho0, double H, double V,
                      int weakJointParameter, LineTable& table);

// One line that the report of a case details, in the report's order: the
// summary slot it fills (1-based) and its two names there, the title layout
// printed under its page header, the line it also is ("HMIN" or "HMAX": the
// report says so in a sentence before the table; null when none), its
// weak-joint parameter w and its crown parameters (height Z as the analysis
// found it; the detail takes rho, H and V).  `criterion` tells which
// domain the line belongs to: the traction domain, the compression zone of a
// symmetric case, or the optimal line of the traction-compression criterion.
enum class LineCriterion { traction, compression, optimal };

struct DetailedLine {
    int slot = 0;
    const char* name1 = "    ";
    const char* name2 = "    ";
    const char* title = "";
    const char* sameAs = nullptr;
    LineCriterion criterion = LineCriterion::traction;
    int weakJointParameter = 0;
    double Z = 0.0;
    double rho = 0.0;
    double H = 0.0;
    double V = 0.0;
};

struct DetailedLineSequence {
    std::array<DetailedLine, kSummarySlotCount> lines{};
    int count = 0;
};

// The lines the report of a case details (none when the case ends before
// its line details: unstable in traction, or stopped by the compressivity
// condition of a symmetric case), for the symmetric or the dissymmetric report.
DetailedLineSequence detailedLineSequence(const ResultsFile& results, bool symmetric);

// Symmetric case: whether it ends after the discrete traction-domain table
// (no line of pressure centres inside the arch, or no compressive line).
bool symmetricCaseUnstable(const ResultsFile& results);
// The HMIN line of the traction domain is the ZMAX line (its own thrust,
// left at 0 when it was not searched, is below a thousandth of ZMAX's).
bool hminCoincides(const ResultsFile& results);

// One row set of the summary tables: the detailed line's two names (name1
// four blanks = the slot holds no detailed line), its weak-joint entries
// (weak joints, then the separator and the possibly weak joints when there
// are any), their count and the line's reaction values.
struct SummarySlot {
    std::string name1 = "    ";
    std::string name2 = "    ";
    std::array<WeakJointEntry, kSlotEntryCapacity> entries{};
    int count = 0;
    std::array<double, 8> reactions{};
};

// State of the report of the current load case; reset at the start of every
// case report.
struct ReportState {
    std::array<SummarySlot, kSummarySlotCount> slots{};
    int weakJointParameter = 0;   // w of the next line detail
    LineDetailResult line;        // results of the last line detail
};

// The whole run state of archres.
struct ResRun {
    RunFrame frame;               // page frame, listing 0.TMP, diagnostics KARVO.TMP
    RunHeader header;             // 3.TMP
    GeometryFile geometry;        // 9.TMP
    BinaryReader resultsFile;     // 1.TMP
    BinaryReader loadCaseFile;    // 8.TMP
    BinaryReader effortsFile;     // 2.TMP
    TextFile recap;               // 7.TMP

    int crownPointCount = kCrownPointCount;
    int caseNumber = 0;           // current load case, from 1

    // Records of the current load case.
    LoadCaseBlock loads;          // 8.TMP block
    ResultsFile results;          // 1.TMP record
    EffortsBlock efforts;         // 2.TMP block

    ReportState report;
    LineTable lineTable;          // joint-by-joint values of the last line detail

    // Run-level state of the sections.
    int recapRowCount = 0;               // symmetric rows of the recap since its last header
    std::string domainMark = "    ";     // mark of the last printed row of the discrete domain table
    // Whether the current case has set the mark, and whether it printed the
    // mark left by an earlier case (a row of equal bounds before any other).
    bool domainMarkSet = false;
    bool domainMarkCarried = false;

    // Most unfavourable load case.
    double worstFM = 1e20;
    int worstCase = 0;
};

// The archres main sequence in the working directory: returns the program's
// return code (0, 1 after an error stop, 2 after an input error).  The
// command-line arguments must already be in run.frame.arguments.
int runArchres(ResRun& run);
// Closes 7.TMP, 1.TMP, 8.TMP, 0.TMP, 2.TMP and KARVO.TMP, in this order.
// False when the listing, the recap or the diagnostics file did not reach the disk whole.
bool closeResultFiles(ResRun& run);
// Chooses and runs the report of the current load case: symmetric when the
// arch, the load and the joint strengths are all symmetric.
void printCaseReport(ResRun& run);
// Whether the current load case gets the symmetric report.
bool usesSymmetricReport(const ResRun& run);
// Keeps the case as the most unfavourable one when its FM is strictly smaller.
void noteCaseFM(ResRun& run, int caseNumber, double fm);
// The two closing lines of 7.TMP naming the most unfavourable case.
void writeRecapClosing(ResRun& run);

// The case page header of archres (the case title on its second line).
void writeResultsPageHeader(ResRun& run);

// Loads and efforts listing of the current case, read from 2.TMP.
void printLoadEfforts(ResRun& run);
void printLoadData(ResRun& run, Side side);
void printPartialEfforts(ResRun& run, Side side);
// One kind of load (0 self weight, 1 concentrated, 2 distributed, 3 fill,
// 4 exceptional) of one half-arch; `lineCounter` is the section's counter.
void printEffortTable(ResRun& run, Side side, int kind, int& lineCounter);

// Joint-by-joint detail of a line of thrust; results in run.report.line, the
// weak-joint parameter from run.report.weakJointParameter.
void printLineDetailSymmetric(ResRun& run, int jointCount, double H, double rho0);
void printLineDetailDissymmetric(ResRun& run, int rightJointCount, int leftJointCount, double rho0,
                                 double H, double V);

// The case reports (parameters, course of the calculation, detailed lines,
// summary tables and recap row).
void reportSymmetric(ResRun& run);
void reportDissymmetric(ResRun& run);

// ---------------------------------------------------------------------------
// Parameters, course of the calculation, detailed line sequence, summary
// tables and recap (declarations of that part go below)
// ---------------------------------------------------------------------------

}  // namespace karvo
