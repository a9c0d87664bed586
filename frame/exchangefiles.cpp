/*
 * Writes and reads two binary files field by field, so each writer and its reader must list the
 * same fields in the same order and widths. The readers taking a file name open the file and hand
 * it to the overload that takes an open reader. That overload fills the record, checks its length
 * and its counts, and closes the reader on success and on every failure it detects. Failures leave
 * as InputError, and the caller's record may by then be partly or wholly overwritten.
 */
#include "frame/exchangefiles.h"

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/runframe.h"

namespace karvo {

// Twelve 16-bit integers (24 bytes) and two 40-byte titles make 104 bytes; the two joint counts
// bring the total to 108. The joint counts must stay last, because a reader may stop before them.
void writeRunHeader(BinaryWriter& f, const RunHeader& h) {
    putInt16(f, h.pageNumber);
    putInt16(f, h.loadCaseCount);
    putInt16(f, h.referenceNumber);
    for (std::int16_t d : h.dateDigits) putInt16(f, d);
    putInt16(f, h.archSymmetry);
    putInt16(f, h.strengthSymmetry);
    putInt16(f, h.lowerZonePresent);
    putText(f, h.title1, 40);
    putText(f, h.title2, 40);
    putInt16(f, h.jointCountRight);
    putInt16(f, h.jointCountLeft);
}

namespace {

// A short file names what the reader expected of it; the handle is closed first.
void failShort(BinaryReader& f, const InputError& e, const char* expected) {
    // failInput throws, so this function never returns and the callers' checks after their catch
    // blocks run only on a complete record. The new message keeps the original one and appends the
    // expected size.
    closeBinaryFile(f);
    failInput(e.message + ": " + expected);
}

void readRunHeaderGroups(BinaryReader& f, RunHeader& h, bool withJointCounts) {
    h.pageNumber = getInt16(f);
    h.loadCaseCount = getInt16(f);
    h.referenceNumber = getInt16(f);
    for (std::int16_t& d : h.dateDigits) d = getInt16(f);
    h.archSymmetry = getInt16(f);
    h.strengthSymmetry = getInt16(f);
    h.lowerZonePresent = getInt16(f);
    // getText fills 40 characters through data(), so both strings need that length first, whatever
    // the caller's header held.
    h.title1.assign(40, ' ');
    h.title2.assign(40, ' ');
    getText(f, h.title1.data(), 40);
    getText(f, h.title2.data(), 40);
    // Without the joint counts, the two fields keep the values the caller's header already had.
    if (withJointCounts) {
        h.jointCountRight = getInt16(f);
        h.jointCountLeft = getInt16(f);
    }
}

}  // namespace

void readRunHeader(RunHeader& h, bool withJointCounts, const std::string& fileName) {
    BinaryReader f;
    openBinaryFile(f, fileName);
    readRunHeader(h, withJointCounts, f);
}

void readRunHeader(RunHeader& h, bool withJointCounts, BinaryReader& f) {
    const std::string fileName = f.name;
    try {
        readRunHeaderGroups(f, h, withJointCounts);
    } catch (const InputError& e) {
        failShort(f, e, withJointCounts ? "the run header holds 108 bytes" : "the run header holds at least 104 bytes");
    }
    // Zero load cases is accepted; only a negative count or one above the table limit is refused.
    if (h.loadCaseCount < 0 || h.loadCaseCount > kMaxListedLoadCases) {
        closeBinaryFile(f);
        failInput("the file " + fileName + " announces " + std::to_string(h.loadCaseCount) +
                  " load cases: it was not written by archgeo");
    }
    if (h.pageNumber < 0) {
        closeBinaryFile(f);
        failInput("the file " + fileName + " gives the listing's page number as " + std::to_string(h.pageNumber) +
                  ": it was not written by archgeo");
    }
    // A longer file is not a run header of this suite (archstab reads only
    // its first 104 bytes, but the file still has the length archgeo writes).
    const long size = binaryFileSize(f);
    // Only a longer file is refused here, since a short one has already failed in the reads. With
    // withJointCounts false, a file of 104 to 107 bytes therefore passes, while with true exactly
    // 108 bytes are required.
    if (size > kRunHeaderBytes) {
        closeBinaryFile(f);
        failInput("the file " + fileName + " holds " + std::to_string(size) + " bytes, the run header holds " +
                  std::to_string(kRunHeaderBytes) + ": it was not written by archgeo");
    }
    closeBinaryFile(f);
}

void writeGeometryRecord(BinaryWriter& f, const GeometryFile& g) {
    // Joint counts go right then left, but the piece counts are grouped by side: intrados and
    // extrados of the right, then of the left.
    putInt16(f, g.jointCount[kRight]);
    putInt16(f, g.jointCount[kLeft]);
    putInt16(f, g.intradosPieceCount[kRight]);
    putInt16(f, g.extradosPieceCount[kRight]);
    putInt16(f, g.intradosPieceCount[kLeft]);
    putInt16(f, g.extradosPieceCount[kLeft]);
    putInt16(f, g.archSymmetry);
    putInt16(f, g.strengthSymmetry);
    putInt16(f, g.lastExtradosFlag);
    putReal(f, g.reductionCoefficient);
    // All 201 entries are written whatever the joint counts, which keeps the file length fixed.
    // With 8-byte reals the parts are 26 + 16080 + 12864 + 2 + 9648 = 38620 bytes.
    for (int k = 0; k < kJointEntries; ++k) {
        putReal(f, g.jointThickness[kRight][k]);
        putReal(f, g.jointThickness[kLeft][k]);
        putReal(f, g.jointMid[kRight][k][0]);
        putReal(f, g.jointMid[kRight][k][1]);
        putReal(f, g.jointMid[kLeft][k][0]);
        putReal(f, g.jointMid[kLeft][k][1]);
        putReal(f, g.jointNormal[kRight][k][0]);
        putReal(f, g.jointNormal[kRight][k][1]);
        putReal(f, g.jointNormal[kLeft][k][0]);
        putReal(f, g.jointNormal[kLeft][k][1]);
    }
    for (int p = 0; p < kPointEntries; ++p) {
        for (int row = 0; row < 2; ++row) {
            // Row 0 takes elements 0 and 1 (extrados), row 1 elements 2 and 3 (intrados), so both
            // sides' extrados points precede their intrados points.
            putReal(f, g.jointPoints[kRight][p][2 * row]);
            putReal(f, g.jointPoints[kRight][p][2 * row + 1]);
            putReal(f, g.jointPoints[kLeft][p][2 * row]);
            putReal(f, g.jointPoints[kLeft][p][2 * row + 1]);
        }
    }
    // This is a separate field of the record, neither copied from strengthSymmetry here nor
    // compared with it on reading.
    putInt16(f, g.strengthSymmetryAgain);
    const std::array<std::array<double, kJointEntries>, 2>* tables[3] = {
        &g.masonryStrength, &g.lowerZoneStrength, &g.lowerZoneThickness};
    // The tables follow one another whole, with right and left alternating inside each.
    for (const auto* table : tables) {
        for (int k = 0; k < kJointEntries; ++k) {
            putReal(f, (*table)[kRight][k]);
            putReal(f, (*table)[kLeft][k]);
        }
    }
}

void writeGeometryFile(const GeometryFile& g, const std::string& fileName) {
    BinaryWriter f;
    createBinaryFile(f, fileName);
    writeGeometryRecord(f, g);
    // The result of the close is the only write check made here, so it must not be ignored.
    if (!closeBinaryFile(f)) failInput("cannot write the file " + fileName + " (disk full or not writable)");
}

namespace {

void readGeometryItems(BinaryReader& f, GeometryFile& g) {
    g.jointCount[kRight] = getInt16(f);
    g.jointCount[kLeft] = getInt16(f);
    g.intradosPieceCount[kRight] = getInt16(f);
    g.extradosPieceCount[kRight] = getInt16(f);
    g.intradosPieceCount[kLeft] = getInt16(f);
    g.extradosPieceCount[kLeft] = getInt16(f);
    g.archSymmetry = getInt16(f);
    g.strengthSymmetry = getInt16(f);
    g.lastExtradosFlag = getInt16(f);
    g.reductionCoefficient = getReal(f);
    for (int k = 0; k < kJointEntries; ++k) {
        g.jointThickness[kRight][k] = getReal(f);
        g.jointThickness[kLeft][k] = getReal(f);
        g.jointMid[kRight][k][0] = getReal(f);
        g.jointMid[kRight][k][1] = getReal(f);
        g.jointMid[kLeft][k][0] = getReal(f);
        g.jointMid[kLeft][k][1] = getReal(f);
        g.jointNormal[kRight][k][0] = getReal(f);
        g.jointNormal[kRight][k][1] = getReal(f);
        g.jointNormal[kLeft][k][0] = getReal(f);
        g.jointNormal[kLeft][k][1] = getReal(f);
    }
    for (int p = 0; p < kPointEntries; ++p) {
        for (int row = 0; row < 2; ++row) {
            g.jointPoints[kRight][p][2 * row] = getReal(f);
            g.jointPoints[kRight][p][2 * row + 1] = getReal(f);
            g.jointPoints[kLeft][p][2 * row] = getReal(f);
            g.jointPoints[kLeft][p][2 * row + 1] = getReal(f);
        }
    }
    g.strengthSymmetryAgain = getInt16(f);
    // Same table order as in writeGeometryRecord; changing one list alone would swap tables
    // without changing the file length.
    std::array<std::array<double, kJointEntries>, 2>* tables[3] = {
        &g.masonryStrength, &g.lowerZoneStrength, &g.lowerZoneThickness};
    for (auto* table : tables) {
        for (int k = 0; k < kJointEntries; ++k) {
            (*table)[kRight][k] = getReal(f);
            (*table)[kLeft][k] = getReal(f);
        }
    }
}

}  // namespace

void readGeometryFile(GeometryFile& g, const std::string& fileName) {
    BinaryReader f;
    openBinaryFile(f, fileName);
    readGeometryFile(g, f);
}

void readGeometryFile(GeometryFile& g, BinaryReader& f) {
    const std::string fileName = f.name;
    try {
        readGeometryItems(f, g);
    } catch (const InputError& e) {
        failShort(f, e, "the geometry file holds 38620 bytes");
    }
    try {
        // Bytes left after the last field mean another layout, even though every read succeeded.
        // The reader is closed before the error passes on unchanged.
        expectEndOfFile(f, "the geometry file holds 38620 bytes");
    } catch (const InputError&) {
        closeBinaryFile(f);
        throw;
    }
    closeBinaryFile(f);
    // The joint counts bound every loop over the joints of a half-arch.
    for (int side : {kRight, kLeft}) {
        // The largest count is 200: index n is joint n, so joint 200 is the last of the 201
        // entries. A count of 0 is refused too. The reader is already closed at this point.
        if (g.jointCount[side] < 1 || g.jointCount[side] > kJointEntries - 1) {
            failInput("the file " + fileName + " gives " + std::to_string(g.jointCount[side]) + " joints to the " +
                      (side == kRight ? "right" : "left") + " half-arch (1 to " + std::to_string(kJointEntries - 1) +
                      " expected): it was not written by archgeo");
        }
    }
}

}  // namespace karvo
