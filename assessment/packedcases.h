// The load cases of a data file held packed while many of them are analysed
// at once.  A LoadCase keeps room for kMaxLoads entries of every load list
// of both half-arches (about 18 KB) and a case usually fills a few: packed,
// each list keeps its entries up to the last one that is not all zero bits,
// and a case is unpacked into a full LoadCase (the entries past those zero)
// only while a task works on it.  Unpacking gives back the same bytes.
#pragma once

#include <string>
#include <vector>

#include "loads/loadcase.h"

namespace karvo {

struct PackedLoadSet {
    std::int16_t fillCount = 0;
    std::int16_t concentratedCount = 0;
    std::int16_t distributedCount = 0;
    std::int16_t exceptionalCount = 0;
    std::vector<FillZone> fillZones;
    std::vector<ConcentratedForce> concentratedForces;
    std::vector<DistributedForce> distributedForces;
    std::vector<ExceptionalForce> exceptionalForces;
};

struct PackedLoadCase {
    std::string title;
    double coefSelfWeight = 0.0;
    double coefFill = 0.0;
    double coefConcentrated = 0.0;
    double coefDistributed = 0.0;
    double coefExceptional = 0.0;
    std::int16_t loadSymmetric = 1;
    std::array<PackedLoadSet, 2> loads;
};

PackedLoadCase packLoadCase(const LoadCase& loadCase);
// Overwrites every member of `out`.
void unpackLoadCase(const PackedLoadCase& packed, LoadCase& out);

// Packs every case of `cases` and empties it (its memory is given back).
std::vector<PackedLoadCase> packLoadCases(std::vector<LoadCase>& cases);

}  // namespace karvo
