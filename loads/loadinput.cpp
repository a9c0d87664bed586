// Load-case sections of the data file: the title on a fixed-column line,
// then every value by a free-form read of its own, except the four counts
// of a LoadSet which are read together.
#include <string>

#include "loads/loadcase.h"

namespace karvo {

namespace {

const char* sideWords(Side side) { return side == kRight ? "right" : "left"; }
// French words for the capacity message; sideWords gives the English ones for the descriptions
// passed to the reads.
const char* sideListing(Side side) { return side == kRight ? "DROITE" : "GAUCHE"; }

// The lists hold 50 entries; a longer list is refused before any entry is read.
void checkListCount(std::int16_t count, const char* list, Side side) {
    // Exactly kMaxLoads entries still pass. The message spells the limit as a literal 50, so it
    // has to change together with the constant.
    if (count > kMaxLoads) {
        stopOnCapacity(std::to_string(count) + " " + list + " DEMI-VOUTE " + sideListing(side) + " (50 AU PLUS)");
    }
}

// Describes one value by its place in the data, for example "the density of fill zone 2 of the
// left half-arch". The entry number counts from 1, hence the i + 1 at the calls.
std::string entryWhat(const char* field, const char* list, int entry, Side side) {
    return std::string("the ") + field + " of " + list + " " + std::to_string(entry) + " of the " + sideWords(side) +
           " half-arch";
}

// Serves both the distributed and the exceptional forces, which share one entry type; the name
// changes nothing but the descriptions.
void readDistributedList(DataReader& reader, std::array<DistributedForce, kMaxLoads>& list, int count,
                         const char* name, Side side) {
    for (int i = 0; i < count; ++i) {
        DistributedForce& d = list[i];
        d.startIntensity = readReal(reader, entryWhat("start intensity", name, i + 1, side));
        d.endIntensity = readReal(reader, entryWhat("end intensity", name, i + 1, side));
        d.startAbscissa = readReal(reader, entryWhat("start abscissa", name, i + 1, side));
        d.startOrdinate = readReal(reader, entryWhat("start ordinate", name, i + 1, side));
        d.endAbscissa = readReal(reader, entryWhat("end abscissa", name, i + 1, side));
        d.endOrdinate = readReal(reader, entryWhat("end ordinate", name, i + 1, side));
        d.inclination = readReal(reader, entryWhat("inclination", name, i + 1, side));
    }
}

}  // namespace

// Each value is known only by its position in the data, so the order of these statements is part
// of the file format.
void readCoefficients(DataReader& reader, LoadCase& lc) {
    lc.coefSelfWeight = readReal(reader, "the self weight coefficient of the load case");
    lc.coefFill = readReal(reader, "the fill coefficient of the load case");
    lc.coefConcentrated = readReal(reader, "the concentrated forces coefficient of the load case");
    lc.coefDistributed = readReal(reader, "the distributed forces coefficient of the load case");
    lc.coefExceptional = readReal(reader, "the exceptional forces coefficient of the load case");
}

void readLoadSet(DataReader& reader, LoadSet& set, Side side) {
    // Holds the four values of the single read below; freeInteger then converts them one by one,
    // by index 0 to 3.
    FreeRead counts;
    const std::string what = std::string("the load counts (fill zones, concentrated, distributed, exceptional) of the ") +
                             sideWords(side) + " half-arch";
    readFree(reader, counts, 4, what);
    const std::string half = std::string(" of the ") + sideWords(side) + " half-arch";
    set.fillCount = freeInteger(reader, counts, 0, "the number of fill zones" + half);
    set.concentratedCount = freeInteger(reader, counts, 1, "the number of concentrated forces" + half);
    set.distributedCount = freeInteger(reader, counts, 2, "the number of distributed forces" + half);
    set.exceptionalCount = freeInteger(reader, counts, 3, "the number of exceptional forces" + half);
    // All four counts are checked before the first list is read, so the loops below stay inside
    // their arrays.
    checkListCount(set.fillCount, "REMBLAIS", side);
    checkListCount(set.concentratedCount, "FORCES CONCENTREES", side);
    checkListCount(set.distributedCount, "FORCES REPARTIES", side);
    checkListCount(set.exceptionalCount, "FORCES EXCEPTIONNELLES", side);

    // Entries past the count are left as they were. runLoadPhase reads every case into the same
    // LoadCase, so they may still hold an earlier case's values: go by the counts, not by the
    // contents.
    for (int i = 0; i < set.fillCount; ++i) {
        FillZone& z = set.fillZones[i];
        z.startAbscissa = readReal(reader, entryWhat("start abscissa", "fill zone", i + 1, side));
        z.endAbscissa = readReal(reader, entryWhat("end abscissa", "fill zone", i + 1, side));
        z.topLevel = readReal(reader, entryWhat("top level", "fill zone", i + 1, side));
        z.fillDensity = readReal(reader, entryWhat("density", "fill zone", i + 1, side));
        z.thrustCoefficient = readReal(reader, entryWhat("thrust coefficient", "fill zone", i + 1, side));
    }
    for (int i = 0; i < set.concentratedCount; ++i) {
        ConcentratedForce& c = set.concentratedForces[i];
        c.magnitude = readReal(reader, entryWhat("magnitude", "concentrated force", i + 1, side));
        c.abscissa = readReal(reader, entryWhat("abscissa", "concentrated force", i + 1, side));
        c.ordinate = readReal(reader, entryWhat("ordinate", "concentrated force", i + 1, side));
        c.inclination = readReal(reader, entryWhat("inclination", "concentrated force", i + 1, side));
    }
    readDistributedList(reader, set.distributedForces, set.distributedCount, "distributed force", side);
    readDistributedList(reader, set.exceptionalForces, set.exceptionalCount, "exceptional force", side);
}

void readLoadSets(DataReader& reader, LoadCase& lc) {
    lc.loadSymmetric = readInteger(reader, "the load symmetry flag of the load case");
    readLoadSet(reader, lc.loads[kRight], kRight);
    // Only the value 1 means that the data holds a single set. With another flag a left set must
    // follow directly; without one, the read would run on into the title of the next case.
    if (lc.loadSymmetric != 1) {
        readLoadSet(reader, lc.loads[kLeft], kLeft);
    } else {
        // One LoadSet for both half-arches: counts and all 50 entries of every list.
        lc.loads[kLeft] = lc.loads[kRight];
    }
}

void readLoadCase(DataReader& reader, LoadCase& lc) {
    // The title has to be taken as a whole line before the free-form reads start, since it is cut
    // out by its columns, 1 to 40.
    lc.title = fixedText(readFixedLine(reader, "the title of the load case"), 1, 40);
    readCoefficients(reader, lc);
    readLoadSets(reader, lc);
}

}  // namespace karvo
