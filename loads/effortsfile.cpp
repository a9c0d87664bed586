// The 2.TMP block: the case's coefficients and loads, then per side the
// unweighted efforts of every load kind present and the weighted efforts,
// each per voussoir with its running sums from the crown.  The block has no
// length field: its own symmetry flag, joint counts and load counts tell the
// reader which sections follow.
#include "loads/loadcase.h"

namespace karvo {

namespace {

// The count comes back as read, so a negative one is still "not 0": kindPresent then holds and the
// kind gets its table, although listed() gives it no entries in the load list. The self weight has
// no count of its own and answers 1, which makes its section unconditional.
std::int16_t kindCount(const LoadSet& loads, LoadKind kind) {
    switch (kind) {
    case kSelfWeightKind: return 1;
    case kConcentratedKind: return loads.concentratedCount;
    case kDistributedKind: return loads.distributedCount;
    case kFillKind: return loads.fillCount;
    case kExceptionalKind: return loads.exceptionalCount;
    }
    return 0;
}

// Entries actually present in a list: the count, or none when it is 0 or less.
int listed(std::int16_t count) { return count > 0 ? count : 0; }

void putDistributed(BinaryWriter& f, const DistributedForce& d) {
    putReal(f, d.startIntensity);
    putReal(f, d.endIntensity);
    putReal(f, d.startAbscissa);
    putReal(f, d.startOrdinate);
    putReal(f, d.endAbscissa);
    putReal(f, d.endOrdinate);
    putReal(f, d.inclination);
}

void getDistributed(BinaryReader& f, DistributedForce& d) {
    d.startIntensity = getReal(f);
    d.endIntensity = getReal(f);
    d.startAbscissa = getReal(f);
    d.startOrdinate = getReal(f);
    d.endAbscissa = getReal(f);
    d.endOrdinate = getReal(f);
    d.inclination = getReal(f);
}

// The four counts come first so that the reader knows the length of every list before it meets
// one. Their order is that of LoadKind, not that of the LoadSet members, where the fill count
// leads. getLoadSet must mirror any change made here, and effortsBlockBytes must follow it too.
void putLoadSet(BinaryWriter& f, const LoadSet& s) {
    putInt16(f, s.concentratedCount);
    putInt16(f, s.distributedCount);
    putInt16(f, s.fillCount);
    putInt16(f, s.exceptionalCount);
    for (int i = 0; i < listed(s.concentratedCount); ++i) {
        const ConcentratedForce& c = s.concentratedForces[i];
        putReal(f, c.magnitude);
        putReal(f, c.abscissa);
        putReal(f, c.ordinate);
        putReal(f, c.inclination);
    }
    for (int i = 0; i < listed(s.distributedCount); ++i) putDistributed(f, s.distributedForces[i]);
    for (int i = 0; i < listed(s.fillCount); ++i) {
        const FillZone& z = s.fillZones[i];
        putReal(f, z.startAbscissa);
        putReal(f, z.endAbscissa);
        putReal(f, z.topLevel);
        putReal(f, z.fillDensity);
        putReal(f, z.thrustCoefficient);
    }
    for (int i = 0; i < listed(s.exceptionalCount); ++i) putDistributed(f, s.exceptionalForces[i]);
}

// Counts beyond the capacity of the lists cannot come from archgeo; a file
// that holds them is not a 2.TMP file.
std::int16_t getCount(BinaryReader& f) {
    std::int16_t n = getInt16(f);
    // Refused before any entry is read, since the count bounds the loops that fill the fixed
    // arrays of the LoadSet. Negative counts pass and act as empty lists.
    if (n > kMaxLoads) failInput(f.name + ": load count " + std::to_string(n) + " beyond 50, not an efforts file");
    return n;
}

void getLoadSet(BinaryReader& f, LoadSet& s) {
    s.concentratedCount = getCount(f);
    s.distributedCount = getCount(f);
    s.fillCount = getCount(f);
    s.exceptionalCount = getCount(f);
    // Only the first listed(count) entries are overwritten; the count, not the contents, tells
    // which entries belong to this block.
    for (int i = 0; i < listed(s.concentratedCount); ++i) {
        ConcentratedForce& c = s.concentratedForces[i];
        c.magnitude = getReal(f);
        c.abscissa = getReal(f);
        c.ordinate = getReal(f);
        c.inclination = getReal(f);
    }
    for (int i = 0; i < listed(s.distributedCount); ++i) getDistributed(f, s.distributedForces[i]);
    for (int i = 0; i < listed(s.fillCount); ++i) {
        FillZone& z = s.fillZones[i];
        z.startAbscissa = getReal(f);
        z.endAbscissa = getReal(f);
        z.topLevel = getReal(f);
        z.fillDensity = getReal(f);
        z.thrustCoefficient = getReal(f);
    }
    for (int i = 0; i < listed(s.exceptionalCount); ++i) getDistributed(f, s.exceptionalForces[i]);
}

// Voussoirs of a half-arch with J joints: J - 1 (none for a degenerate count).
int voussoirs(std::int16_t jointCount) {
    int v = jointCount - 1;
    if (v < 0) v = 0;
    return v;
}

void checkJointCount(BinaryReader& f, std::int16_t jointCount) {
    // The joint counts decide how many rows getTable takes from the file, so they are checked
    // before they size anything. A negative count is refused here, whereas voussoirs() would
    // merely turn it into 0 rows.
    if (jointCount < 0 || jointCount > kJointEntries - 1) {
        failInput(f.name + ": joint count " + std::to_string(jointCount) + " out of range, not an efforts file");
    }
}

void putTable(BinaryWriter& f, const EffortsTable& t, int rows) {
    for (int c = 0; c < rows; ++c) {
        for (double v : t[c]) putReal(f, v);
    }
}

void getTable(BinaryReader& f, EffortsTable& t, int rows) {
    for (int c = 0; c < rows; ++c) {
        for (double& v : t[c]) v = getReal(f);
    }
}

// Any flag other than 1 means two sides. Writer, reader and byte count all ask this function,
// which keeps them agreed on the sections present.
int sidesInBlock(const EffortsBlock& b) { return b.loadSymmetric == 1 ? 1 : 2; }

}  // namespace

bool kindPresent(const LoadSet& loads, LoadKind kind) { return kindCount(loads, kind) != 0; }

long effortsBlockBytes(const EffortsBlock& b) {
    // The fixed part: a 2-byte flag and seven 8-byte reals make 58, the two joint counts add 4.
    // For a symmetric case with 11 joints and one concentrated force, the load set adds 8 + 32,
    // the self weight and concentrated tables 2 x 480 and the weighted table 480, which gives 1542
    // bytes in all.
    long bytes = 58 + 4;
    const int sides = sidesInBlock(b);
    for (int s = 0; s < sides; ++s) {
        const LoadSet& set = b.loads[s];
        bytes += 8 + 32L * listed(set.concentratedCount) + 56L * listed(set.distributedCount) +
                 40L * listed(set.fillCount) + 56L * listed(set.exceptionalCount);
    }
    for (int s = 0; s < sides; ++s) {
        for (int k = 0; k < kLoadKinds; ++k) {
            // A row holds six reals, hence 48 bytes per voussoir.
            if (kindPresent(b.loads[s], static_cast<LoadKind>(k))) bytes += 48L * voussoirs(b.jointCount[s]);
        }
    }
    for (int s = 0; s < sides; ++s) bytes += 48L * voussoirs(b.jointCount[s]);
    return bytes;
}

void writeEffortsBlock(BinaryWriter& f, const EffortsBlock& b) {
    putInt16(f, b.loadSymmetric);
    putReal(f, b.masonryDensity);
    putReal(f, b.coefSelfWeight);
    putReal(f, b.coefConcentrated);
    putReal(f, b.coefDistributed);
    putReal(f, b.coefFill);
    putReal(f, b.coefExceptional);
    putReal(f, b.reductionCoefficient);
    // Both joint counts are written even for a symmetric case, whose left side has no other data
    // in the block.
    putInt16(f, b.jointCount[kRight]);
    putInt16(f, b.jointCount[kLeft]);
    const int sides = sidesInBlock(b);
    // All load sets precede the first table, because their counts tell the reader which kind
    // tables follow.
    for (int s = 0; s < sides; ++s) putLoadSet(f, b.loads[s]);
    for (int s = 0; s < sides; ++s) {
        for (int k = 0; k < kLoadKinds; ++k) {
            if (kindPresent(b.loads[s], static_cast<LoadKind>(k))) {
                putTable(f, b.kindEfforts[s][k], voussoirs(b.jointCount[s]));
            }
        }
    }
    for (int s = 0; s < sides; ++s) putTable(f, b.globalEfforts[s], voussoirs(b.jointCount[s]));
}

void readEffortsBlock(BinaryReader& f, EffortsBlock& b) {
    // Clear what the block may leave out, so that nothing of an earlier case remains.
    for (auto& side : b.kindEfforts) {
        for (EffortsTable& t : side) t = EffortsTable{};
    }
    for (EffortsTable& t : b.globalEfforts) t = EffortsTable{};

    b.loadSymmetric = getInt16(f);
    b.masonryDensity = getReal(f);
    b.coefSelfWeight = getReal(f);
    b.coefConcentrated = getReal(f);
    b.coefDistributed = getReal(f);
    b.coefFill = getReal(f);
    b.coefExceptional = getReal(f);
    b.reductionCoefficient = getReal(f);
    b.jointCount[kRight] = getInt16(f);
    b.jointCount[kLeft] = getInt16(f);
    // Must come before the tables below, whose row counts derive from these values.
    checkJointCount(f, b.jointCount[kRight]);
    checkJointCount(f, b.jointCount[kLeft]);
    const int sides = sidesInBlock(b);
    for (int s = 0; s < sides; ++s) getLoadSet(f, b.loads[s]);
    // Only the loads are copied to the left side; its effort tables stay at the zeros set above.
    if (sides == 1) b.loads[kLeft] = b.loads[kRight];
    for (int s = 0; s < sides; ++s) {
        for (int k = 0; k < kLoadKinds; ++k) {
            if (kindPresent(b.loads[s], static_cast<LoadKind>(k))) {
                getTable(f, b.kindEfforts[s][k], voussoirs(b.jointCount[s]));
            }
        }
    }
    for (int s = 0; s < sides; ++s) getTable(f, b.globalEfforts[s], voussoirs(b.jointCount[s]));
}

// Takes the results of computeLoadCase for the same case: subLoads gives the unweighted efforts,
// block the weighted ones. Both sides are filled even when the case is symmetric; it is
// writeEffortsBlock that then leaves the left one out.
void makeEffortsBlock(const ArchData& arch, double masonryDensity, const LoadCase& lc,
                      const std::array<SubVoussoirLoads, 2>& subLoads, const LoadCaseBlock& block, EffortsBlock& b) {
    b.loadSymmetric = lc.loadSymmetric;
    b.masonryDensity = masonryDensity;
    b.coefSelfWeight = lc.coefSelfWeight;
    b.coefConcentrated = lc.coefConcentrated;
    b.coefDistributed = lc.coefDistributed;
    b.coefFill = lc.coefFill;
    b.coefExceptional = lc.coefExceptional;
    b.reductionCoefficient = arch.reductionCoefficient;
    b.loads = lc.loads;
    for (int s = 0; s < 2; ++s) {
        const HalfArch& h = arch.halfArch[s];
        b.jointCount[s] = h.jointCount;
        const int m = h.subdivisionFactor;
        const int rows = voussoirs(h.jointCount);
        const SubVoussoirLoads& sub = subLoads[s];
        // The order must be that of LoadKind, since k indexes both this list and kindEfforts.
        const ForceTable* kinds[kLoadKinds] = {&sub.selfWeight, &sub.concentrated, &sub.distributed, &sub.fill,
                                               &sub.exceptional};
        for (int k = 0; k < kLoadKinds; ++k) {
            EffortsTable& out = b.kindEfforts[s][k];
            // Rows past the last voussoir stay 0, whatever the block held before.
            out = EffortsTable{};
            const ForceTable& t = *kinds[k];
            std::array<double, 3> running{};
            for (int c = 1; c <= rows; ++c) {
                std::array<double, 3> sum{};
                // Voussoir 1 is sub-voussoir 1 alone, whatever the subdivision factor. With m = 3,
                // voussoir 2 then takes sub-voussoirs 2 to 4 and voussoir 3 takes 5 to 7, the same
                // grouping as in combineLoads.
                if (c == 1) {
                    sum = t[0];
                    running = sum;
                } else {
                    // Voussoir c >= 2 is made of sub-voussoirs 2 + (c - 2) m .. 1 + (c - 1) m.
                    for (int sv = 2 + (c - 2) * m; sv <= 1 + (c - 1) * m; ++sv) {
                        for (int j = 0; j < 3; ++j) sum[j] += t[sv - 1][j];
                    }
                    for (int j = 0; j < 3; ++j) running[j] += sum[j];
                }
                // Columns 0 to 2 hold the voussoir's own loads, 3 to 5 the sums from the crown
                // down to it. Vertical loads of 5, 7 and 4 give running sums of 5, 12 and 16.
                for (int j = 0; j < 3; ++j) {
                    out[c - 1][j] = sum[j];
                    out[c - 1][3 + j] = running[j];
                }
            }
        }
        EffortsTable& global = b.globalEfforts[s];
        global = EffortsTable{};
        // appliedLoads already carries the case's coefficients, so nothing is weighted again here.
        // The sums are rebuilt from it rather than taken from cumulatedLoads, whose signs are
        // turned for the stability analysis.
        const ForceTable& applied = block.loads[s].appliedLoads;
        std::array<double, 3> running{};
        for (int c = 1; c <= rows; ++c) {
            for (int j = 0; j < 3; ++j) {
                running[j] += applied[c - 1][j];
                global[c - 1][j] = applied[c - 1][j];
                global[c - 1][3 + j] = running[j];
            }
        }
    }
}

void makeEffortsBlock(const LoadRun& run, const ArchData& arch, EffortsBlock& block) {
    // run.subLoads and run.block must already hold the current case, as computeLoadCase(arch, run)
    // leaves them.
    makeEffortsBlock(arch, run.masonryDensity, run.loadCase, run.subLoads, run.block, block);
}

}  // namespace karvo
