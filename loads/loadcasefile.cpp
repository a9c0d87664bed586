// The 8.TMP block: columns outside, rows inside, right and left side by side.
#include "loads/loadcase.h"

namespace karvo {

void writeLoadCaseBlock(BinaryWriter& f, const LoadCaseBlock& b) {
    putInt16(f, b.loadSymmetric);
    putText(f, b.title, 40);
    const VoussoirLoads& r = b.loads[kRight];
    const VoussoirLoads& l = b.loads[kLeft];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < kLoadRows; ++c) {
            putReal(f, r.cumulatedLoads[c][k]);
            putReal(f, l.cumulatedLoads[c][k]);
            putReal(f, r.jointEfforts[c][k]);
            putReal(f, l.jointEfforts[c][k]);
            putReal(f, r.appliedLoads[c][k]);
            putReal(f, l.appliedLoads[c][k]);
        }
    }
}

void readLoadCaseBlock(BinaryReader& f, LoadCaseBlock& b) {
    b.loadSymmetric = getInt16(f);
    b.title.assign(40, ' ');
    getText(f, b.title.data(), 40);
    VoussoirLoads& r = b.loads[kRight];
    VoussoirLoads& l = b.loads[kLeft];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < kLoadRows; ++c) {
            r.cumulatedLoads[c][k] = getReal(f);
            l.cumulatedLoads[c][k] = getReal(f);
            r.jointEfforts[c][k] = getReal(f);
            l.jointEfforts[c][k] = getReal(f);
            r.appliedLoads[c][k] = getReal(f);
            l.appliedLoads[c][k] = getReal(f);
        }
    }
}

}  // namespace karvo
