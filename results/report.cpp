// Filling of the summary slots from the result of a line detail.
#include "results/report.h"

#include <algorithm>

namespace karvo {

void fillSummarySlot(SummarySlot& slot, std::string_view name1, std::string_view name2,
                     const LineDetailResult& line) {
    slot.name1 = std::string(name1);
    slot.name2 = std::string(name2);
    slot.entries = {};
    const WeakJointResult& weak = line.weak;
    const int capacity = static_cast<int>(slot.entries.size());
    const int weakCount = std::clamp(weak.weakCount, 0, kWeakJointCapacity);
    for (int p = 1; p <= weakCount; ++p) {
        slot.entries[static_cast<std::size_t>(p - 1)] = weak.entries[static_cast<std::size_t>(p - 1)];
    }
    // The possibly weak joints follow the weak ones behind a separator; they
    // are entries first .. last of the ranking and move one place down.
    const int first = weak.firstPossible;
    const int last = std::min(weak.lastPossible, kWeakJointCapacity);
    if (first >= 1 && first <= last) {
        slot.entries[static_cast<std::size_t>(first - 1)] = WeakJointEntry{kSeparatorJoint, kSeparatorMark};
        for (int p = first; p <= last; ++p) {
            slot.entries[static_cast<std::size_t>(p)] = weak.entries[static_cast<std::size_t>(p - 1)];
        }
    }
    slot.count = std::clamp(last >= first ? last + 1 : weakCount, 0, capacity);
    slot.reactions = line.reactions;
}

}  // namespace karvo
