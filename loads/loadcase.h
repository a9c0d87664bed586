// Records of the loads: the load cases as read from the data file (LoadCase,
// LoadSet and the force records), the unweighted forces on the sub-voussoirs
// (SubVoussoirLoads), the weighted per-voussoir resultants handed to the
// stability analysis through 8.TMP (VoussoirLoads, LoadCaseBlock) and the
// per-kind efforts handed to the detailed results through 2.TMP
// (EffortsBlock), with the procedures of the load phase of archgeo.
//
// Index rule: the C++ index is the 1-based number of the entry minus 1, so
// row c of a table (sub-voussoir s, voussoir c, or joint c for jointEfforts)
// is index c - 1, entry i of a load list is index i - 1, and column k
// (1 horizontal / normal, 2 vertical / tangential, 3 moment) is index k - 1.
//
// Signs: abscissas run from the crown outwards in each half-arch's own
// coordinates, ordinates upwards; forces are positive horizontally away from
// the crown and vertically downwards; a moment about the origin of a force
// (H, V) applied at (x, y) is V x + H y.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/binarystream.h"
#include "geometry/halfarch.h"

namespace karvo {

inline constexpr int kLoadRows = 200;
inline constexpr int kMaxLoads = 50;  // entries of each load list of a half-arch

// Columns of the force tables.
inline constexpr int kHorizontal = 0;
inline constexpr int kVertical = 1;
inline constexpr int kMoment = 2;

// ---------------------------------------------------------------------------
// Load-case input

// A zone of fill (earth, ballast) resting on the extrados between two
// abscissas, up to a horizontal surface; it weighs on the extrados and pushes
// on it laterally with the earth pressure coefficient.
struct FillZone {
    double startAbscissa = 0.0;
    double endAbscissa = 0.0;
    double topLevel = 0.0;           // level of the fill surface
    double fillDensity = 0.0;        // weight per unit volume
    double thrustCoefficient = 0.0;  // lateral earth pressure coefficient
};

// A force given by its magnitude and one point of its line of action.
struct ConcentratedForce {
    double magnitude = 0.0;
    double abscissa = 0.0;
    double ordinate = 0.0;
    double inclination = 0.0;  // degrees from the vertical, positive towards increasing abscissas
};

// A force per unit length (measured across its direction) varying linearly
// along a definition segment; carried along its direction onto the extrados.
struct DistributedForce {
    double startIntensity = 0.0;
    double endIntensity = 0.0;
    double startAbscissa = 0.0;
    double startOrdinate = 0.0;
    double endAbscissa = 0.0;
    double endOrdinate = 0.0;
    double inclination = 0.0;  // degrees
};

// Exceptional forces are distributed forces with a weighting coefficient of their own.
using ExceptionalForce = DistributedForce;

// The loads of one half-arch.  Counts are kept as read: 0 or less is an empty list.
struct LoadSet {
    std::int16_t fillCount = 0;
    std::int16_t concentratedCount = 0;
    std::int16_t distributedCount = 0;
    std::int16_t exceptionalCount = 0;
    std::array<FillZone, kMaxLoads> fillZones{};
    std::array<ConcentratedForce, kMaxLoads> concentratedForces{};
    std::array<DistributedForce, kMaxLoads> distributedForces{};
    std::array<ExceptionalForce, kMaxLoads> exceptionalForces{};
};

struct LoadCase {
    std::string title = std::string(40, ' ');
    double coefSelfWeight = 0.0;
    double coefFill = 0.0;
    double coefConcentrated = 0.0;
    double coefDistributed = 0.0;
    double coefExceptional = 0.0;
    std::int16_t loadSymmetric = 1;   // 1: one LoadSet for both half-arches
    std::array<LoadSet, 2> loads{};   // per side
};

// ---------------------------------------------------------------------------
// Forces on the sub-voussoirs (between sub-points s and s + 1), unweighted.

using ForceTable = std::array<std::array<double, 3>, kLoadRows>;  // horizontal, vertical, moment

struct SubVoussoirLoads {
    ForceTable selfWeight{};
    ForceTable concentrated{};
    ForceTable distributed{};
    ForceTable fill{};
    ForceTable exceptional{};
};

// ---------------------------------------------------------------------------
// Weighted loads of one half-arch for one load case.
struct VoussoirLoads {
    using Table = ForceTable;
    Table appliedLoads{};    // loads on voussoir c: horizontal, vertical, moment about the origin
    Table cumulatedLoads{};  // sums over voussoirs 1..c, oriented: (sigma H, -V, -M)
    Table jointEfforts{};    // resolved on joint c: normal, tangential, moment about the joint's midpoint
};

// One block of 8.TMP (28,842 bytes).
struct LoadCaseBlock {
    std::int16_t loadSymmetric = 1;
    std::string title = std::string(40, ' ');
    std::array<VoussoirLoads, 2> loads{};  // per side
};

inline constexpr long kLoadCaseBlockBytes = 28842;

void writeLoadCaseBlock(BinaryWriter& file, const LoadCaseBlock& block);
void readLoadCaseBlock(BinaryReader& file, LoadCaseBlock& block);

// ---------------------------------------------------------------------------
// One block of 2.TMP: the case's data and its efforts per load kind, to print.

// Load kinds in the order of the 2.TMP sections.
enum LoadKind : int {
    kSelfWeightKind = 0,
    kConcentratedKind = 1,
    kDistributedKind = 2,
    kFillKind = 3,
    kExceptionalKind = 4,
};
inline constexpr int kLoadKinds = 5;

// Row c - 1 = voussoir c: the loads on it (horizontal, vertical, moment about
// the origin), then their running sums from the crown over voussoirs 1..c.
using EffortsTable = std::array<std::array<double, 6>, kLoadRows>;

struct EffortsBlock {
    std::int16_t loadSymmetric = 1;
    double masonryDensity = 0.0;
    double coefSelfWeight = 0.0;
    double coefConcentrated = 0.0;
    double coefDistributed = 0.0;
    double coefFill = 0.0;
    double coefExceptional = 0.0;
    double reductionCoefficient = 1.0;
    std::array<std::int16_t, 2> jointCount{};  // right, left
    // Right LoadSet (of both half-arches when symmetric), left LoadSet.  The
    // file holds the left one only for a dissymmetric case; the reader then
    // copies the right one into it, as the data file reader does.
    std::array<LoadSet, 2> loads{};
    // Unweighted efforts per side and kind (kinds indexed by LoadKind).  A
    // kind is in the file only when kindPresent; absent kinds, the left side
    // of a symmetric case and rows from J - 1 on read as 0.
    std::array<std::array<EffortsTable, kLoadKinds>, 2> kindEfforts{};
    // Weighted loads per voussoir and their plain running sums, per side.
    std::array<EffortsTable, 2> globalEfforts{};
};

// Whether a kind has its section in the block: the self weight always, the
// others when their count is not 0.
bool kindPresent(const LoadSet& loads, LoadKind kind);
// Byte length of the block as the writer lays it out.
long effortsBlockBytes(const EffortsBlock& block);

void writeEffortsBlock(BinaryWriter& file, const EffortsBlock& block);
// Reads the next 2.TMP block; its length follows from its own loadSymmetric,
// joint counts and load counts.
void readEffortsBlock(BinaryReader& file, EffortsBlock& block);

// ---------------------------------------------------------------------------
// State of the load phase of archgeo: run-level values and the current case.
struct LoadRun {
    std::int16_t loadCaseCount = 0;
    double masonryDensity = 0.0;
    LoadCase loadCase;
    std::array<SubVoussoirLoads, 2> subLoads{};  // per side
    LoadCaseBlock block;                         // VoussoirLoads of both sides
    EffortsBlock efforts;
};

// Data file: the load-case sections.
void readCoefficients(DataReader& reader, LoadCase& loadCase);
void readLoadSet(DataReader& reader, LoadSet& loads, Side side);
void readLoadSets(DataReader& reader, LoadCase& loadCase);
// Title (columns 1 to 40), coefficients, symmetry flag and LoadSets.
void readLoadCase(DataReader& reader, LoadCase& loadCase);
// The two values that open the load sections: the number of load cases and
// the density of the masonry.
void readLoadCaseCount(DataReader& reader, std::int16_t& loadCaseCount, double& masonryDensity);

// Every check below ends the run through an ErrorStop carrying its number and
// its explanation lines; none writes a file.

// Weight of the masonry of every sub-voussoir (error 122 on a negative weight).
void computeSelfWeight(double masonryDensity, const HalfArch& halfArch, ForceTable& selfWeight);
// Weight and earth pressure of the FillZones (error 128 when the fill surface is below the extrados).
void computeFill(const HalfArch& halfArch, const LoadSet& loads, ForceTable& fill);
// Errors 123 and 124.
void computeConcentrated(const HalfArch& halfArch, const LoadSet& loads, ForceTable& concentrated);
// Distributed or exceptional forces (errors 125 to 127).
void computeDistributed(const HalfArch& halfArch, const std::array<DistributedForce, kMaxLoads>& forces, int count,
                        ForceTable& table);

void applyLoadSet(const HalfArch& halfArch, const LoadSet& loads, SubVoussoirLoads& subLoads);
// Weighting, grouping per voussoir, cumulation from the crown, orientation
// with the side sign (+1 right, -1 left) and resolution on the joints.
void combineLoads(const HalfArch& halfArch, const SubVoussoirLoads& subLoads, const LoadCase& loadCase, int sideSign,
                  VoussoirLoads& voussoirLoads);
// The whole computation of one case into the sub-voussoir forces and the
// voussoir loads of both sides (error 121 on a zero masonry density).
void computeLoadCase(const ArchData& arch, double masonryDensity, const LoadCase& loadCase,
                     std::array<SubVoussoirLoads, 2>& subLoads, LoadCaseBlock& block);
// The same on the current case of archgeo's load phase, into run.subLoads and run.block.
void computeLoadCase(const ArchData& arch, LoadRun& run);

// The 2.TMP block of a computed case.
void makeEffortsBlock(const ArchData& arch, double masonryDensity, const LoadCase& loadCase,
                      const std::array<SubVoussoirLoads, 2>& subLoads, const LoadCaseBlock& block,
                      EffortsBlock& efforts);
void makeEffortsBlock(const LoadRun& run, const ArchData& arch, EffortsBlock& block);

// Error 130 when the computed case would put a value that is not a finite
// number into 8.TMP or (when `efforts` is given) 2.TMP (loads so large that
// their sums overflow): archstab would otherwise search lines of thrust
// through it.
void checkLoadCaseFinite(const LoadCaseBlock& block, const EffortsBlock* efforts, int caseNumber);

// Reads the `count` blocks of 8.TMP (2.TMP) ahead of the per-case loop and
// goes back to the first block: a file that is short, longer than the count,
// or holds a non-finite number is refused, naming the file and what 3.TMP
// announced, before anything of the run is written.  `starts`, when given,
// receives the offset of each block in the file (block c at starts[c - 1]).
void checkLoadCaseFile(BinaryReader& file, int count, LoadCaseBlock& scratch, long* starts = nullptr);
void checkEffortsFile(BinaryReader& file, int count, EffortsBlock& scratch, long* starts = nullptr);
// The same checks a block at a time, in any order, for readers of their own
// (one per thread): block c (1 to count) from where `file` stands, a failure
// naming the case as the check of the whole file does; and the end of the
// file after the `count` blocks (every block being kLoadCaseBlockBytes long).
void readLoadCaseBlockOfRun(BinaryReader& file, int c, int count, LoadCaseBlock& block);
void expectLoadCaseFileEnd(BinaryReader& file, int count);

// archgeo's load phase: reads the load-case count and the density, then
// reads, computes and appends to the open 8.TMP and 2.TMP every load case.
void runLoadPhase(GeoRun& geo, LoadRun& run);
// The run header fields that follow from the built arch, the pages of the
// geometry listing and the load-case count (the titles, reference and date
// are those read by readHeader).
void completeRunHeader(const ArchData& arch, std::int16_t pageNumber, std::int16_t loadCaseCount,
                       RunHeader& header);

}  // namespace karvo
