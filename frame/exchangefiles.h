// The run header 3.TMP and the geometry file 9.TMP handed by archgeo to
// archstab and archres: records, writers and readers.  Byte layouts are
// fixed (108 and 38,620 bytes); every field goes through the binary stream.
//
// Index rule of every table here and in the other records of the suite: the
// C++ index is the 1-based number of the entry minus 1.  Entry k of a joint
// table describes joint k - 1, so index n is joint n (0 = crown).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace karvo {

enum Side : int { kRight = 0, kLeft = 1 };

inline constexpr int kJointEntries = 201;   // joints 0 to 200
inline constexpr int kPointEntries = 201;   // computation points 1 to 201

struct RunHeader {
    std::int16_t pageNumber = 0;
    std::int16_t loadCaseCount = 0;
    std::int16_t referenceNumber = 0;
    std::array<std::int16_t, 6> dateDigits{};
    std::int16_t archSymmetry = 1;
    std::int16_t strengthSymmetry = 1;
    std::int16_t lowerZonePresent = 0;
    std::string title1 = std::string(40, ' ');
    std::string title2 = std::string(40, ' ');
    std::int16_t jointCountRight = 0;
    std::int16_t jointCountLeft = 0;
};

struct GeometryFile {
    // Group A
    std::array<std::int16_t, 2> jointCount{};            // per side
    std::array<std::int16_t, 2> intradosPieceCount{};    // per side, as read
    std::array<std::int16_t, 2> extradosPieceCount{};    // per side, as read
    std::int16_t archSymmetry = 1;
    // Group B
    std::int16_t strengthSymmetry = 1;
    std::int16_t lastExtradosFlag = 0;
    double reductionCoefficient = 1.0;
    // Joint table, per side, index = joint number
    std::array<std::array<double, kJointEntries>, 2> jointThickness{};
    std::array<std::array<std::array<double, 2>, kJointEntries>, 2> jointMid{};     // abscissa, ordinate
    std::array<std::array<std::array<double, 2>, kJointEntries>, 2> jointNormal{};  // normalX, normalY
    // Computation points, per side, index = point number - 1:
    // {extrados abscissa, extrados ordinate, intrados abscissa, intrados ordinate};
    // points 1..jointCount are joints 0..jointCount-1.
    std::array<std::array<std::array<double, 4>, kPointEntries>, 2> jointPoints{};
    // Group C
    std::int16_t strengthSymmetryAgain = 1;
    // JointStrength, per side, index = joint number
    std::array<std::array<double, kJointEntries>, 2> masonryStrength{};
    std::array<std::array<double, kJointEntries>, 2> lowerZoneStrength{};
    std::array<std::array<double, kJointEntries>, 2> lowerZoneThickness{};
};

inline constexpr long kRunHeaderBytes = 108;
inline constexpr long kGeometryFileBytes = 38620;

struct BinaryWriter;
struct BinaryReader;

// Writes the run header into 3.TMP, which archgeo created at its start.
void writeRunHeader(BinaryWriter& file, const RunHeader& header);
// Reads 3.TMP; archstab stops after title2 (withJointCounts false).
void readRunHeader(RunHeader& header, bool withJointCounts, const std::string& fileName = "3.TMP");
// The same from a reader already open (a file or bytes in memory); closes it.
void readRunHeader(RunHeader& header, bool withJointCounts, BinaryReader& file);

void writeGeometryFile(const GeometryFile& geometry, const std::string& fileName = "9.TMP");
// The fields of 9.TMP in their order, to an open writer (or a check-only one).
void writeGeometryRecord(BinaryWriter& file, const GeometryFile& geometry);
void readGeometryFile(GeometryFile& geometry, const std::string& fileName = "9.TMP");
// The same from a reader already open (a file or bytes in memory); closes it.
void readGeometryFile(GeometryFile& geometry, BinaryReader& file);

}  // namespace karvo
