// The geometry phase: builds both half-arches, checks that the arch has a
// ring at the crown and the springings and that every joint has a masonry
// strength, and settles which joints carry a lower zone of another material.
// Building and writing are apart: the phase itself only fills records and
// throws the error stop of a failing check, with its explanation lines; the
// listing and 9.TMP are written afterwards from what it built.
#include <cmath>
#include <string>
#include <vector>

#include "frame/explanation.h"
#include "geometry/curvepieces.h"
#include "geometry/geometrylisting.h"

namespace karvo {

namespace {

std::string pieceName(const char* list, int piece, Side side) {
    return std::string("DE LA COURBE ") + list + " " + std::to_string(piece) +
           (side == kRight ? " A DROITE" : " A GAUCHE");
}

void checkCrown(const HalfArch& arch) {
    const double extrados = arch.jointPoints[0][1];
    const double intrados = arch.jointPoints[0][3];
    if (intrados >= extrados) {
        std::vector<std::string> lines = layoutLines(R"(" A LA CLE ,LA COTE D'EXTRADOS ",D9.3)", {extrados});
        addLayoutLines(lines, R"(" EST INFERIEURE A LA COTE D'INTRADOS ",D9.3)", {intrados});
        stopWithError(120, std::move(lines));
    }
}

void checkSpringing(const HalfArch& arch, Side side) {
    const std::size_t last = static_cast<std::size_t>(arch.jointCount - 1);
    const double extrados = arch.jointPoints[last][1];
    const double intrados = arch.jointPoints[last][3];
    if (intrados - 0.0001 > extrados) {
        std::vector<std::string> lines =
            side == kRight ? layoutLines(R"(" A LA RETOMBEE DROITE ,LA COTE D'EXTRADOS ",D9.3)", {extrados})
                           : layoutLines(R"(" A LA RETOMBEE GAUCHE ,LA COTE D'EXTRADOS ",D9.3)", {extrados});
        addLayoutLines(lines, R"(" EST INFERIEURE A LA COTE D'INTRADOS ",D9.3)", {intrados});
        stopWithError(120, std::move(lines));
    }
}

// Joints are numbered n on the right half-arch and -n on the left one.
int printedJoint(int n, Side side) { return side == kRight ? n : -n; }

void checkMasonry(const HalfArch& arch, const JointStrength& table, Side side) {
    for (int n = 0; n < arch.jointCount; ++n) {
        const double strength = table.masonryStrength[static_cast<std::size_t>(n)];
        if (!(strength > 0.0)) {
            std::vector<std::string> lines =
                layoutLines(R"(" AU JOINT NO ",I4," LA RESISTANCE DE LA MACONNERIE")", {printedJoint(n, side)});
            addLayoutLines(lines, R"(" EST NEGATIVE OU NULLE  ",D9.3)", {strength});
            stopWithError(120, std::move(lines));
        }
    }
}

// A joint carries a lower zone when its strength and its thickness both
// differ from those of the masonry above it by more than 0.01 per cent.
bool hasLowerZone(const HalfArch& arch, const JointStrength& table) {
    bool present = false;
    for (int n = 0; n < arch.jointCount; ++n) {
        const std::size_t e = static_cast<std::size_t>(n);
        const double masonry = table.masonryStrength[e];
        if (!(std::fabs(masonry) > 1e-10)) continue;
        const double rel1 = std::fabs(masonry - table.lowerZoneStrength[e]) / masonry;
        const double rel2 = std::fabs(table.lowerZoneThickness[e] - arch.jointThickness[e]) / arch.jointThickness[e];
        if (table.lowerZoneThickness[e] >= 1e-10 && rel1 > 0.0001 && rel2 > 0.0001) present = true;
    }
    return present;
}

void cleanLowerZones(const HalfArch& arch, JointStrength& table, Side side) {
    for (int n = 0; n < arch.jointCount; ++n) {
        const std::size_t e = static_cast<std::size_t>(n);
        const double masonry = table.masonryStrength[e];
        if (std::fabs(masonry) < 1e-10) continue;
        const double thickness = arch.jointThickness[e];
        const double rel1 = std::fabs(masonry - table.lowerZoneStrength[e]) / masonry;
        const double rel2 = std::fabs(table.lowerZoneThickness[e] - thickness) / thickness;
        if (table.lowerZoneStrength[e] < 0.0 || table.lowerZoneThickness[e] < 0.0) {
            std::vector<std::string> lines =
                layoutLines(R"(" AU JOINT NO ",I4," LA RESISTANCE DE LA ZONE INFERIEURE")", {printedJoint(n, side)});
            addLayoutLines(lines, R"(" OU SON EPAISSEUR EST NEGATIVE ",D9.3,1X,D9.3)",
                           {table.lowerZoneStrength[e], table.lowerZoneThickness[e]});
            stopWithError(120, std::move(lines));
        }
        if (table.lowerZoneThickness[e] > thickness) {
            std::vector<std::string> lines =
                layoutLines(R"(" AU JOINT NO ",I4," L'EPAISSEUR DE LA ZONE INFERIEURE  ",D9.3)",
                            {printedJoint(n, side), table.lowerZoneThickness[e]});
            addLayoutLines(lines, R"(" EST SUPERIEURE A L'EPAISSEUR DU JOINT  ",D9.3)", {thickness});
            stopWithError(120, std::move(lines));
        }
        // A lower zone of the masonry's own strength, or as thick as the
        // joint, is no lower zone at all.
        if (!(rel1 > 0.0001) || !(rel2 > 0.0001)) {
            table.lowerZoneStrength[e] = 0.0;
            table.lowerZoneThickness[e] = 0.0;
        }
    }
}

}  // namespace

void checkGeometryLimits(const HalfArchInput& input, Side side) {
    int voussoirs = 0;
    for (int i = 0; i < input.intradosCount; ++i) {
        const CurvePiece& piece = input.intrados[static_cast<std::size_t>(i)];
        if (piece.type < 1 || piece.type > 8) {
            stopOnCapacity("TYPE " + std::to_string(piece.type) + " " + pieceName("INTRADOS", i + 1, side) +
                               " (TYPES 1 A 8)");
        }
        if (piece.jointNature < 0 || piece.jointNature > 2) {
            stopOnCapacity("NATURE DES JOINTS " + std::to_string(piece.jointNature) + " " +
                               pieceName("INTRADOS", i + 1, side) + " (0 A 2)");
        }
        const int least = i == 0 ? 2 : 1;
        if (piece.voussoirCount < least) {
            stopOnCapacity(std::to_string(piece.voussoirCount) + " VOUSSOIRS " +
                               pieceName("INTRADOS", i + 1, side) + " (" + std::to_string(least) +
                               " AU MOINS)");
        }
        voussoirs += piece.voussoirCount;
    }
    if (input.intradosCount < 1) {
        stopOnCapacity(std::string("AUCUNE COURBE INTRADOS") + (side == kRight ? " A DROITE" : " A GAUCHE") +
                           " (1 AU MOINS)");
    }
    if (voussoirs > kMaxVoussoirs) {
        stopOnCapacity(std::to_string(voussoirs) + " VOUSSOIRS" + (side == kRight ? " A DROITE" : " A GAUCHE") +
                           " (199 AU PLUS)");
    }
    for (int i = 0; i < input.extradosCount; ++i) {
        const CurvePiece& piece = input.extrados[static_cast<std::size_t>(i)];
        if (piece.type < 1 || piece.type > 13) {
            stopOnCapacity("TYPE " + std::to_string(piece.type) + " " + pieceName("EXTRADOS", i + 1, side) +
                               " (TYPES 1 A 13)");
        }
    }
}

void readGeometrySections(DataReader& reader, RunHeader& header, ArchData& arch) {
    readHeader(reader, header);
    readReductionCoefficient(reader, arch);
    readCurveLists(reader, arch);
    readJointStrength(reader, arch);
}

void runGeometryPhase(ArchData& arch, GeometryFile& geometry) {
    const bool symmetric = arch.archSymmetry == 1;

    checkGeometryLimits(arch.input[kRight], kRight);
    if (!symmetric) checkGeometryLimits(arch.input[kLeft], kLeft);

    buildHalfArch(arch.input[kRight], arch.halfArch[kRight], arch.reductionCoefficient, arch.lastExtradosFlag);
    if (symmetric) {
        arch.halfArch[kLeft] = arch.halfArch[kRight];
    } else {
        buildHalfArch(arch.input[kLeft], arch.halfArch[kLeft], arch.reductionCoefficient, arch.lastExtradosFlag);
    }
    for (HalfArch& half : arch.halfArch) {
        reduceThickness(half, arch.reductionCoefficient);
        reorderJointsFirst(half);
        computeJointThickness(half);
    }

    checkCrown(arch.halfArch[kRight]);
    checkSpringing(arch.halfArch[kRight], kRight);
    checkSpringing(arch.halfArch[kLeft], kLeft);

    const bool ownLeftStrengths = arch.strengthSymmetry != 1;
    checkMasonry(arch.halfArch[kRight], arch.strength[kRight], kRight);
    if (ownLeftStrengths) checkMasonry(arch.halfArch[kLeft], arch.strength[kLeft], kLeft);

    bool lowerZone = hasLowerZone(arch.halfArch[kRight], arch.strength[kRight]);
    if (ownLeftStrengths && hasLowerZone(arch.halfArch[kLeft], arch.strength[kLeft])) lowerZone = true;
    arch.lowerZonePresent = lowerZone ? 1 : 0;

    cleanLowerZones(arch.halfArch[kRight], arch.strength[kRight], kRight);
    if (ownLeftStrengths) {
        cleanLowerZones(arch.halfArch[kLeft], arch.strength[kLeft], kLeft);
    } else {
        // The left half-arch takes the right table as the cleanup left it,
        // so that both halves of the arch are rated on the same lower zones.
        arch.strength[kLeft] = arch.strength[kRight];
    }

    // The arch is sound; what the later programs get of it must be numbers.
    fillGeometryFile(arch, geometry);
    checkGeometryFinite(geometry);
}

void writeGeometryPhase(RunFrame& frame, const ArchData& arch, const GeometryFile& geometry) {
    writeTitlePage(frame);
    writeGeometryListing(frame, arch);
    writeGeometryFile(geometry, kGeometryFileName);
}

}  // namespace karvo
