// The 8.TMP block: columns outside, rows inside, right and left side by side.
#include "loads/loadcase.h"

namespace karvo {

// The order of these puts is the record layout: readLoadCaseBlock takes the values back by
// position alone, so a change here needs the same change there. checkLoadCaseFinite also runs this
// function on a probe to number the reals, so the order decides which number a bad value gets in
// its message.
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
    // Sized before the read, because getText receives the raw buffer and cannot lengthen the
    // string.
    b.title.assign(40, ' ');
    getText(f, b.title.data(), 40);
    VoussoirLoads& r = b.loads[kRight];
    VoussoirLoads& l = b.loads[kLeft];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < kLoadRows; ++c) {
            double row[6];
            getReals(f, row, 6);
            r.cumulatedLoads[c][k] = row[0];
            l.cumulatedLoads[c][k] = row[1];
            r.jointEfforts[c][k] = row[2];
            l.jointEfforts[c][k] = row[3];
            r.appliedLoads[c][k] = row[4];
            l.appliedLoads[c][k] = row[5];
        }
    }
}

}  // namespace karvo
