// Packed load cases.
#include "assessment/packedcases.h"

#include <algorithm>
#include <cstring>

namespace karvo {

namespace {

// The entries of `list` up to the last one whose bytes are not all zero.
template <typename T, std::size_t N>
std::vector<T> usedEntries(const std::array<T, N>& list) {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr unsigned char kZero[sizeof(T)] = {};
    std::size_t used = N;
    while (used > 0 && std::memcmp(&list[used - 1], kZero, sizeof(T)) == 0) --used;
    return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(used));
}

// The members a load case and its packed form have alike: the title, the
// coefficients, the symmetry and the counts of each half's loads.  One copy
// for both ways, so that a member added to both is carried both ways.
template <typename From, typename To>
void copyCaseMembers(const From& from, To& to) {
    to.title = from.title;
    to.coefSelfWeight = from.coefSelfWeight;
    to.coefFill = from.coefFill;
    to.coefConcentrated = from.coefConcentrated;
    to.coefDistributed = from.coefDistributed;
    to.coefExceptional = from.coefExceptional;
    to.loadSymmetric = from.loadSymmetric;
    for (std::size_t s = 0; s < 2; ++s) {
        to.loads[s].fillCount = from.loads[s].fillCount;
        to.loads[s].concentratedCount = from.loads[s].concentratedCount;
        to.loads[s].distributedCount = from.loads[s].distributedCount;
        to.loads[s].exceptionalCount = from.loads[s].exceptionalCount;
    }
}

template <typename T, std::size_t N>
void unpackEntries(const std::vector<T>& packed, std::array<T, N>& out) {
    std::memset(static_cast<void*>(out.data()), 0, sizeof(T) * N);
    std::copy(packed.begin(), packed.end(), out.begin());
}

}  // namespace

PackedLoadCase packLoadCase(const LoadCase& c) {
    PackedLoadCase p;
    copyCaseMembers(c, p);
    for (std::size_t s = 0; s < 2; ++s) {
        const LoadSet& set = c.loads[s];
        PackedLoadSet& out = p.loads[s];
        out.fillZones = usedEntries(set.fillZones);
        out.concentratedForces = usedEntries(set.concentratedForces);
        out.distributedForces = usedEntries(set.distributedForces);
        out.exceptionalForces = usedEntries(set.exceptionalForces);
    }
    return p;
}

void unpackLoadCase(const PackedLoadCase& p, LoadCase& c) {
    copyCaseMembers(p, c);
    for (std::size_t s = 0; s < 2; ++s) {
        const PackedLoadSet& set = p.loads[s];
        LoadSet& out = c.loads[s];
        unpackEntries(set.fillZones, out.fillZones);
        unpackEntries(set.concentratedForces, out.concentratedForces);
        unpackEntries(set.distributedForces, out.distributedForces);
        unpackEntries(set.exceptionalForces, out.exceptionalForces);
    }
}

std::vector<PackedLoadCase> packLoadCases(std::vector<LoadCase>& cases) {
    std::vector<PackedLoadCase> packed;
    packed.reserve(cases.size());
    for (const LoadCase& c : cases) packed.push_back(packLoadCase(c));
    std::vector<LoadCase>().swap(cases);
    return packed;
}

}  // namespace karvo
