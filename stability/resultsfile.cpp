// The results record 1.TMP: 16 transfer groups per load case, tables row by
// row.  Writer and reader walk the same fields in the same order.
#include <string>
#include <type_traits>

#include "frame/errors.h"
#include "stability/thrustline.h"

namespace karvo {

namespace {

// One routine for both directions keeps the two field orders identical.
template <typename Stream, typename Record>
void transferResults(Stream& file, Record& r) {
    auto i16 = [&file](auto& v) {
        if constexpr (std::is_same_v<Stream, BinaryWriter>) putInt16(file, v);
        else v = getInt16(file);
    };
    auto real = [&file](auto& v) {
        if constexpr (std::is_same_v<Stream, BinaryWriter>) putReal(file, v);
        else v = getReal(file);
    };
    // 1
    i16(r.directStable);
    i16(r.tractionFound);
    i16(r.compressivityCase);
    real(r.minCompressiveThrust);
    // 2, 3
    for (auto& v : r.directLines) real(v);
    for (auto& v : r.directWeakJoints) i16(v);
    // 4
    i16(r.phaseReached);
    i16(r.hminStatus);
    i16(r.hmaxStatus);
    // 5 to 8
    for (auto& v : r.optimalLineSym) real(v);
    for (auto& row : r.compressionLines) for (auto& v : row) real(v);
    for (auto& row : r.tractionLines) for (auto& v : row) real(v);
    for (auto& row : r.tractionLineFlags) for (auto& v : row) i16(v);
    // 9
    i16(r.dissymTractionFound);
    i16(r.dissymProgress);
    i16(r.vIntervalError);
    // 10 to 12
    for (auto& row : r.tractionDomain) for (auto& v : row) real(v);
    for (auto& v : r.optimalLineDissym) real(v);
    for (auto& row : r.characteristicLines) for (auto& v : row) real(v);
    // 13
    i16(r.compressionStable);
    real(r.lastJoint.N);
    real(r.lastJoint.T);
    real(r.lastJoint.M);
    real(r.lastJoint.rho);
    real(r.lastJoint.masonryStrength);
    real(r.lastJoint.lowerZoneStrength);
    real(r.lastJoint.lowerZoneThickness);
    real(r.lastJoint.thickness);
    real(r.lastJoint.rate);
    // 14 to 16
    real(r.fm);
    for (auto& row : r.lineStatus) for (auto& v : row) i16(v);
    real(r.lastLineRate);
}

}  // namespace

void writeCaseResults(BinaryWriter& file, const ResultsFile& results) {
    transferResults(file, results);
}

void readCaseResults(BinaryReader& file, ResultsFile& results) {
    transferResults(file, results);
    // The dissymmetric search completes its steps in turn, 0 (none) to 6
    // (HMAX): another count is a record no analysis wrote, and the lines it
    // would select do not exist.
    if (results.dissymProgress < 0 || results.dissymProgress > 6) {
        failInput("the file " + file.name + " gives " + std::to_string(results.dissymProgress) +
                  " completed steps of the dissymmetric search: expected 0 to 6");
    }
}

}  // namespace karvo
