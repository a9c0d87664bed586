// Records of the arch geometry: the curve definitions as read (HalfArchInput),
// the joint strengths (JointStrength) and the computed half-arch (HalfArch),
// with the reading of the data file's header and geometry sections.
//
// Index rule (as in every record of the suite): the C++ index is the 1-based
// number of the entry minus 1; joint tables are indexed by joint number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/binarystream.h"
#include "frame/datareader.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"

namespace karvo {

inline constexpr int kMaxPieces = 50;
inline constexpr std::int16_t kStopMark = 999;
inline constexpr int kMaxSubPoints = 200;
inline constexpr int kMaxVoussoirs = 199;

struct CurvePiece {
    std::int16_t type = 0;
    std::array<double, 6> params{};      // as read (angles in degrees)
    std::int16_t voussoirCount = 0;      // intrados only
    std::int16_t jointNature = 0;        // intrados only, as read: 0 normal, 1 horizontal, 2 vertical
    // Treated data written by the construction, read by the listing.
    std::int16_t treatedCode = 0;
    std::array<double, 6> treatedParams{};  // angles in degrees
};

struct HalfArchInput {
    std::int16_t intradosCount = 0;
    std::int16_t extradosCount = 0;
    std::array<CurvePiece, kMaxPieces + 1> intrados{};
    // The entry after the last extrados piece holds the stop mark as its type.
    std::array<CurvePiece, kMaxPieces + 1> extrados{};
};

// Strength of the masonry joint by joint, with an optional lower zone of
// another material (its strength and its thickness measured from the intrados).
struct JointStrength {
    std::array<double, kJointEntries> masonryStrength{};
    std::array<double, kJointEntries> lowerZoneStrength{};
    std::array<double, kJointEntries> lowerZoneThickness{};
};

struct HalfArch {
    std::int16_t jointCount = 0;
    std::int16_t subPointCount = 0;
    std::int16_t subdivisionFactor = 0;
    // Per sub-point: {extrados abscissa, extrados ordinate, intrados abscissa, intrados ordinate}.
    std::array<std::array<double, 4>, kJointEntries> subPoints{};
    // Per sub-point: unit joint direction fixed when the intrados is drawn,
    // kept apart from the extrados point that later fills row 1.
    std::array<std::array<double, 2>, kJointEntries> jointDirection{};
    std::array<std::array<double, 2>, kJointEntries> intradosNormal{};
    // Computation points, same layout as subPoints, joints first after reordering.
    std::array<std::array<double, 4>, kJointEntries> jointPoints{};
    std::array<double, kJointEntries> jointThickness{};
    std::array<std::array<double, 2>, kJointEntries> jointNormal{};  // normalX, normalY
    std::array<std::array<double, 2>, kJointEntries> jointMid{};
};

// Everything archgeo reads and builds of the arch itself.
struct ArchData {
    double reductionCoefficient = 1.0;
    std::int16_t archSymmetry = 1;                  // 1 symmetric, 2 dissymmetric
    std::array<std::int16_t, 2> intradosCountRead{};  // per side, as read
    std::array<std::int16_t, 2> extradosCountRead{};
    std::array<HalfArchInput, 2> input{};
    std::int16_t strengthSymmetry = 1;
    std::array<std::int16_t, 2> rangeCount{};
    std::array<JointStrength, 2> strength{};
    std::array<HalfArch, 2> halfArch{};
    std::int16_t lowerZonePresent = 0;
    std::int16_t lastExtradosFlag = 0;
};

// Run state of archgeo: the frame, the data file and the binary files it
// writes, the run header being filled, the arch and its geometry record.
// The load phase keeps its own state beside it.
struct GeoRun {
    RunFrame frame;
    DataReader reader;
    BinaryWriter loadCaseFile;  // 8.TMP
    BinaryWriter runHeaderFile; // 3.TMP
    BinaryWriter effortsFile;   // 2.TMP
    RunHeader header;
    ArchData arch;
    GeometryFile geometry;
};

// Number of parameter reads of each piece type (0 for an unknown type).
int parameterCount(std::int16_t type);

// Data file sections, in the order of the file.  The header's titles,
// reference number and date go to the run header.
void readHeader(DataReader& reader, RunHeader& header);
void readReductionCoefficient(DataReader& reader, ArchData& arch);
void readCurveLists(DataReader& reader, ArchData& arch);
void readCurveList(DataReader& reader, HalfArchInput& input, int count, Side side, bool intrados,
                   int& lastParameterCount);
void readJointStrength(DataReader& reader, ArchData& arch);
// All four, up to the load sections.
void readGeometrySections(DataReader& reader, RunHeader& header, ArchData& arch);

// Construction of one half-arch from its curve lists: the intrados sub-points
// with their normals and joint directions, the extrados point of every
// sub-point, the counts, and the joint thickness, normal and midpoint of every
// joint with the extrados point reduced by `reductionCoefficient`.  Stores
// the treated codes and parameters of constructed and prolonged pieces in
// `input`.  `lastPieceFlag` ends as the construction leaves it.
void buildHalfArch(HalfArchInput& input, HalfArch& arch, double reductionCoefficient,
                   std::int16_t& lastPieceFlag);

// Computation points: every sub-point's extrados point brought towards its
// intrados point by the reduction coefficient (row 1), the intrados point (row 2).
void reduceThickness(HalfArch& arch, double reductionCoefficient);
// Puts the computation points of the joints first (crown to springing), the
// other sub-points after them in increasing order.
void reorderJointsFirst(HalfArch& arch);
// Thickness and midpoint of every joint from its (reordered) computation points.
void computeJointThickness(HalfArch& arch);

// Rejects, with error 103, curve lists that cannot make a complete geometry:
// unknown piece types or natures of joints, more than 199 voussoirs, a first
// intrados piece of fewer than 2 voussoirs, a later one of none.
void checkGeometryLimits(const HalfArchInput& input, Side side);

// The geometry phase: both half-arches, their computation points, the crown,
// springing and joint strength checks (error 120), the lower-zone flag, the
// cleanup of lower zones that are not really there, and the geometry record
// of 9.TMP filled from the result (error 129 when it holds a non-finite
// number).  Writes nothing: every failing check throws its ErrorStop.
void runGeometryPhase(ArchData& arch, GeometryFile& geometry);
// What archgeo writes of the built arch: the title page and the geometry
// sections of the listing, then 9.TMP.
void writeGeometryPhase(RunFrame& frame, const ArchData& arch, const GeometryFile& geometry);

// Stops with error 103, the error of every capacity the data exceed, its
// explanation line " LIMITE DU PROGRAMME DEPASSEE: " + what (for example
// "51 COURBES INTRADOS (50 AU PLUS)").
[[noreturn]] void stopOnCapacity(const std::string& what);

}  // namespace karvo
