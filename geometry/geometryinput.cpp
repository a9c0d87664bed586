// Header and geometry sections of the data file.
#include <string>

#include "frame/explanation.h"
#include "geometry/halfarch.h"

namespace karvo {

namespace {

// Reads the header, the curve lists and the joint strengths of the data into a RunHeader and an
// ArchData. Every value comes from the one DataReader, so the order of the reads must match the
// order of the data. Each read carries a phrase naming the value wanted, built from the piece, the
// half-arch and the parameter. Counts are tested against the table sizes before the lists they
// govern are read. When a symmetry flag says so, only the right half is read and its tables are
// copied to the left.
const char* sideName(Side side) { return side == kRight ? "right" : "left"; }

// Gives the name of one parameter for the read phrases of readCurveList. The index starts at 0 and
// must be below parameterCount(type): each table here has exactly that many names, so a change to
// one needs the same change to the other. Type 10 with index 0 gives "thickness at the crown".
const char* parameterName(std::int16_t type, int index) {
    static const char* const circle[] = {"centre abscissa", "centre ordinate", "radius", "initial opening",
                                         "final opening"};
    static const char* const ellipse[] = {"centre abscissa", "centre ordinate", "horizontal semi-axis",
                                          "vertical semi-axis", "initial opening", "final opening"};
    static const char* const parabola[] = {"ordinate at the origin", "parameter", "abscissa of the first point",
                                           "abscissa of the last point"};
    static const char* const pier[] = {"first point abscissa", "first point ordinate", "last point abscissa",
                                       "last point ordinate"};
    static const char* const point[] = {"point abscissa", "point ordinate"};
    static const char* const crown[] = {"crown ordinate", "point abscissa", "point ordinate"};
    static const char* const three[] = {"first abscissa", "first ordinate", "second abscissa",
                                        "second ordinate", "third abscissa", "third ordinate"};
    static const char* const thick[] = {"abscissa", "thickness"};
    static const char* const crownThick[] = {"thickness at the crown", "abscissa", "thickness"};
    static const char* const threeThick[] = {"first abscissa", "first thickness", "second abscissa",
                                             "second thickness", "third abscissa", "third thickness"};
    static const char* const twoThick[] = {"first abscissa", "first thickness", "second abscissa",
                                           "second thickness"};
    switch (type) {
    case 1: return circle[index];
    case 2: return ellipse[index];
    case 3: return parabola[index];
    case 4: return pier[index];
    case 5: case 8: return point[index];
    case 6: return crown[index];
    case 7: return three[index];
    case 9: case 12: return thick[index];
    case 10: return crownThick[index];
    case 11: return threeThick[index];
    case 13: return twoThick[index];
    default: return "parameter";
    }
}

}  // namespace

// Number of reals that follow a piece of this type in the data. The largest is 6, which is also
// the size of the params array of a piece. Types 9 to 13 are counted here for the extrados lists
// only.
int parameterCount(std::int16_t type) {
    switch (type) {
    case 1: return 5;
    case 2: return 6;
    case 3: return 4;
    case 4: return 4;
    case 5: return 2;
    case 6: return 3;
    case 7: return 6;
    case 8: return 2;
    case 9: return 2;
    case 10: return 3;
    case 11: return 6;
    case 12: return 2;
    case 13: return 4;
    default: return 0;
    }
}

// The callers go on to index fixed-size tables with the value just refused, so they rely on
// stopWithError not returning. The text is passed as a value to an A field and is not itself read
// as a layout.
void stopOnCapacity(const std::string& what) {
    stopWithError(103, layoutLines("A", {" LIMITE DU PROGRAMME DEPASSEE: " + what}));
}

void readHeader(DataReader& reader, RunHeader& header) {
    header.title1 = fixedText(readFixedLine(reader, "title 1 (line 1)"), 1, 40);
    header.title2 = fixedText(readFixedLine(reader, "title 2 (line 2)"), 1, 40);
    const std::string line = readFixedLine(reader, "the identification line (reference number and date)");
    // The identification line is cut by column, without separators: the number takes columns 1 to
    // 3 and the six date digits columns 4 to 9.
    header.referenceNumber = fixedInteger(reader, line, 1, 3, "the reference number");
    static const char* const digitNames[6] = {"the day tens digit", "the day units digit",
                                              "the month tens digit", "the month units digit",
                                              "the year tens digit", "the year units digit"};
    for (int i = 0; i < 6; ++i) {
        // First and last column are the same, so each digit is read alone: i = 0 takes column 4
        // and i = 5 takes column 9.
        header.dateDigits[static_cast<std::size_t>(i)] = fixedInteger(reader, line, 4 + i, 4 + i, digitNames[i]);
    }
}

// Keeps the coefficient as read; fillGeometryFile passes it on unchanged.
void readReductionCoefficient(DataReader& reader, ArchData& arch) {
    arch.reductionCoefficient = readReal(reader, "the thickness reduction coefficient");
}

// Reads `count` pieces into one list. A piece is its type code, then for the intrados the voussoir
// count and nature of joints, then its parameters. lastParameterCount is both input and output: it
// carries the count of the latest piece from one list to the next.
void readCurveList(DataReader& reader, HalfArchInput& input, int count, Side side, bool intrados,
                   int& lastParameterCount) {
    const std::string listName = std::string(intrados ? "intrados" : "extrados") + " piece ";
    for (int i = 0; i < count; ++i) {
        CurvePiece& piece = intrados ? input.intrados[static_cast<std::size_t>(i)]
                                     : input.extrados[static_cast<std::size_t>(i)];
        const std::string which = listName + std::to_string(i + 1) + " of the " + sideName(side) + " half-arch";
        piece.type = readInteger(reader, "the type code of " + which);
        // Only intrados pieces have this pair of integers; reading it for an extrados piece would
        // take the values of its parameters instead.
        if (intrados) {
            FreeRead values;
            const std::string what = "the voussoir count and nature of joints of " + which;
            readFree(reader, values, 2, what);
            piece.voussoirCount = freeInteger(reader, values, 0, "the voussoir count of " + which);
            piece.jointNature = freeInteger(reader, values, 1, "the nature of joints of " + which);
        }
        // A type this list does not know (types 9 to 13 are extrados types)
        // takes as many reads as the piece read just before it, in whatever
        // list, so that the rest of the file is read in step; the geometry
        // phase then stops on the piece with error 103.
        const bool known = piece.type >= 1 && piece.type <= (intrados ? 8 : 13);
        // After an intrados ellipse (6 reads), a piece of type 9 in the same list also takes 6
        // reads. If the very first piece is unknown, the count is still 0 and no parameter is read
        // for it.
        const int reads = known ? parameterCount(piece.type) : lastParameterCount;
        lastParameterCount = reads;
        const std::string unknownNote =
            " (type " + std::to_string(piece.type) + " is not an " + (intrados ? "intrados" : "extrados") + " type)";
        // The bound of 6 keeps the index inside params.
        for (int p = 0; p < reads && p < 6; ++p) {
            // parameterName is asked only for known types; an unknown one gets a plain number and
            // a note that gives its type code.
            const std::string name = known ? std::string("the ") + parameterName(piece.type, p) + " of " + which
                                           : "parameter " + std::to_string(p + 1) + " of " + which + unknownNote;
            piece.params[static_cast<std::size_t>(p)] = readReal(reader, name);
        }
    }
    // The mark sits one place after the last piece, so a full list of 50 needs place 50, and an
    // empty list has it in place 0. The listing looks for it to recognise the last extrados piece.
    if (!intrados) input.extrados[static_cast<std::size_t>(count)].type = kStopMark;
}

// Reads the counts line, then the lists in the order right intrados, right extrados, left
// intrados, left extrados. The two left lists are present in the data only when the symmetry flag
// is 2.
void readCurveLists(DataReader& reader, ArchData& arch) {
    FreeRead values;
    readFree(reader, values, 5, "the symmetry flag and the four curve counts");
    arch.archSymmetry = freeInteger(reader, values, 0, "the symmetry flag");
    arch.intradosCountRead[kRight] = freeInteger(reader, values, 1, "the right intrados count");
    arch.extradosCountRead[kRight] = freeInteger(reader, values, 2, "the right extrados count");
    arch.intradosCountRead[kLeft] = freeInteger(reader, values, 3, "the left intrados count");
    arch.extradosCountRead[kLeft] = freeInteger(reader, values, 4, "the left extrados count");

    // A flag other than 2 leads to one half being read, then copied. The left counts are then
    // neither tested nor used to size a list.
    const int sides = arch.archSymmetry == 2 ? 2 : 1;
    for (int s = 0; s < sides; ++s) {
        // This test comes before any piece is read, because readCurveList indexes the lists by
        // count without a test of its own.
        if (arch.intradosCountRead[static_cast<std::size_t>(s)] > kMaxPieces) {
            stopOnCapacity(std::to_string(arch.intradosCountRead[static_cast<std::size_t>(s)]) +
                               " COURBES INTRADOS (50 AU PLUS)");
        }
        if (arch.extradosCountRead[static_cast<std::size_t>(s)] > kMaxPieces) {
            stopOnCapacity(std::to_string(arch.extradosCountRead[static_cast<std::size_t>(s)]) +
                               " COURBES EXTRADOS (50 AU PLUS)");
        }
    }

    // Declared outside the loop so that the value passes from list to list and from the right half
    // to the left.
    int lastParameterCount = 0;
    for (int s = 0; s < sides; ++s) {
        Side side = s == 0 ? kRight : kLeft;
        HalfArchInput& input = arch.input[static_cast<std::size_t>(s)];
        int intradosCount = arch.intradosCountRead[static_cast<std::size_t>(s)];
        int extradosCount = arch.extradosCountRead[static_cast<std::size_t>(s)];
        // A negative count is treated as an empty list. Only the working count changes: the count
        // as read stays in arch and goes to the geometry file as it is.
        if (intradosCount < 0) intradosCount = 0;
        if (extradosCount < 0) extradosCount = 0;
        input.intradosCount = static_cast<std::int16_t>(intradosCount);
        input.extradosCount = static_cast<std::int16_t>(extradosCount);
        readCurveList(reader, input, intradosCount, side, true, lastParameterCount);
        readCurveList(reader, input, extradosCount, side, false, lastParameterCount);
    }
    if (sides == 1) {
        // The left half-arch is described by the right one: every place of the
        // lists is copied, the stop mark included; the counts stay as read.
        HalfArchInput& left = arch.input[kLeft];
        left.intrados = arch.input[kRight].intrados;
        left.extrados = arch.input[kRight].extrados;
        left.intradosCount = arch.input[kRight].intradosCount;
        left.extradosCount = arch.input[kRight].extradosCount;
    }
}

namespace {

// Fills the table from `count` ranges of joints. Ranges are applied in the order read, so a later
// one replaces an earlier one where they overlap, and joints in no range keep what the table held.
// With 3.0 on joints 1 to 10, then 2.0 on joints 5 to 8, joints 1 to 4 and 9 to 10 keep 3.0.
void readRanges(DataReader& reader, JointStrength& table, int count, Side side) {
    for (int r = 0; r < count; ++r) {
        const std::string which = "JointStrength range " + std::to_string(r + 1) + " of the " + sideName(side) +
                                  " half-arch";
        FreeRead values;
        readFree(reader, values, 5, which);
        double masonry = freeReal(reader, values, 0, "the masonry strength of " + which);
        int first = freeInteger(reader, values, 1, "the first joint of " + which);
        int last = freeInteger(reader, values, 2, "the last joint of " + which);
        double lowerStrength = freeReal(reader, values, 3, "the lower-zone strength of " + which);
        double lowerThickness = freeReal(reader, values, 4, "the lower-zone thickness of " + which);
        // A range with first > last fills nothing, so its joint numbers are not tested. For the
        // others, testing both ends is enough, as the loop below stays between them.
        if (first <= last) {
            for (int n : {first, last}) {
                if (n < 0 || n > kJointEntries - 1) {
                    stopOnCapacity("JOINT " + std::to_string(n) + " DANS LES RESISTANCES (0 A 200)");
                }
            }
        }
        for (int n = first; n <= last; ++n) {
            table.masonryStrength[static_cast<std::size_t>(n)] = masonry;
            table.lowerZoneStrength[static_cast<std::size_t>(n)] = lowerStrength;
            table.lowerZoneThickness[static_cast<std::size_t>(n)] = lowerThickness;
        }
    }
    // The crown joint always takes the strengths of joint 1.
    table.masonryStrength[0] = table.masonryStrength[1];
    // This has to follow the loop over the ranges: a range that includes joint 0 would otherwise
    // keep its own values there.
    table.lowerZoneStrength[0] = table.lowerZoneStrength[1];
    table.lowerZoneThickness[0] = table.lowerZoneThickness[1];
}

}  // namespace

// Reads the strengths of the right half, then those of the left unless the flag is 1. Both range
// counts are on the first line in either case.
void readJointStrength(DataReader& reader, ArchData& arch) {
    FreeRead values;
    readFree(reader, values, 3, "the JointStrength symmetry flag and the two range counts");
    arch.strengthSymmetry = freeInteger(reader, values, 0, "the JointStrength symmetry flag");
    arch.rangeCount[kRight] = freeInteger(reader, values, 1, "the right JointStrength range count");
    arch.rangeCount[kLeft] = freeInteger(reader, values, 2, "the left JointStrength range count");
    if (arch.rangeCount[kRight] > kJointEntries) {
        stopOnCapacity(std::to_string(arch.rangeCount[kRight]) + " PLAGES DE RESISTANCES (201 AU PLUS)");
    }
    readRanges(reader, arch.strength[kRight], arch.rangeCount[kRight], kRight);
    if (arch.strengthSymmetry == 1) {
        // The copy comes after readRanges, so the left table also gets the crown entry taken from
        // joint 1. The left range count is not used here.
        arch.strength[kLeft] = arch.strength[kRight];
    } else {
        if (arch.rangeCount[kLeft] > kJointEntries) {
            stopOnCapacity(std::to_string(arch.rangeCount[kLeft]) + " PLAGES DE RESISTANCES (201 AU PLUS)");
        }
        readRanges(reader, arch.strength[kLeft], arch.rangeCount[kLeft], kLeft);
    }
}

}  // namespace karvo
