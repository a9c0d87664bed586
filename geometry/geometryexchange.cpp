// The built arch as handed to archstab and archres: the geometry file 9.TMP
// filled from the arch data.
#include <string>
#include <vector>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "frame/explanation.h"
#include "geometry/geometrylisting.h"

namespace karvo {

void fillGeometryFile(const ArchData& arch, GeometryFile& g) {
    for (int side : {kRight, kLeft}) {
        const HalfArch& half = arch.halfArch[static_cast<std::size_t>(side)];
        const JointStrength& strength = arch.strength[static_cast<std::size_t>(side)];
        g.jointCount[side] = half.jointCount;
        // Piece counts as read: for a symmetric arch the left pair is
        // whatever the counts line held, as the data file gave it.
        g.intradosPieceCount[side] = arch.intradosCountRead[static_cast<std::size_t>(side)];
        g.extradosPieceCount[side] = arch.extradosCountRead[static_cast<std::size_t>(side)];
        // Every entry goes out whatever the joint count: rows past the joints
        // hold the remaining sub-points, and zeros beyond those.
        g.jointThickness[side] = half.jointThickness;
        g.jointMid[side] = half.jointMid;
        g.jointNormal[side] = half.jointNormal;
        g.jointPoints[side] = half.jointPoints;
        g.masonryStrength[side] = strength.masonryStrength;
        g.lowerZoneStrength[side] = strength.lowerZoneStrength;
        g.lowerZoneThickness[side] = strength.lowerZoneThickness;
    }
    g.archSymmetry = arch.archSymmetry;
    g.strengthSymmetry = arch.strengthSymmetry;
    g.lastExtradosFlag = arch.lastExtradosFlag;
    g.reductionCoefficient = arch.reductionCoefficient;
    g.strengthSymmetryAgain = arch.strengthSymmetry;
}

void checkGeometryFinite(const GeometryFile& geometry) {
    const long bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeGeometryRecord(probe, geometry); });
    if (bad == 0) return;
    std::vector<std::string> lines = layoutLines(R"(" LA GEOMETRIE CALCULEE CONTIENT UNE VALEUR INFINIE OU INDETERMINEE")");
    addLayoutLines(lines, R"(" (REEL NUMERO ",I5," DU FICHIER 9.TMP) : DONNEES DEGENEREES OU TROP GRANDES")",
                   {static_cast<int>(bad)});
    stopWithError(129, std::move(lines));
}

}  // namespace karvo
