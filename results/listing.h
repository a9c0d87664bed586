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

    // Run-level state of the sections.
    int recapRowCount = 0;               // symmetric rows of the recap since its last header
    std::string domainMark = "    ";     // mark of the last printed row of the discrete domain table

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
