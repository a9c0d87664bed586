// The load phase of archgeo: after the geometry, the rest of the data file
// is read one load case at a time; each case is computed and its blocks are
// appended to 8.TMP and 2.TMP before the next one is read.
#include "loads/loadcase.h"

namespace karvo {

void runLoadPhase(GeoRun& geo, LoadRun& run) {
    run.loadCaseCount = readInteger(geo.reader, "the number of load cases");
    run.masonryDensity = readReal(geo.reader, "the density of the masonry");
    for (int i = 0; i < run.loadCaseCount; ++i) {
        readLoadCase(geo.reader, geo.frame, run.loadCase);
        computeLoadCase(geo.frame, geo.arch, run);
        writeLoadCaseBlock(geo.loadCaseFile, run.block);
        makeEffortsBlock(run, geo.arch, run.efforts);
        writeEffortsBlock(geo.effortsFile, run.efforts);
    }
}

void makeRunHeader(const GeoRun& geo, const LoadRun& run, RunHeader& header) {
    header.pageNumber = geo.frame.pageNumber;
    header.loadCaseCount = run.loadCaseCount;
    header.referenceNumber = geo.frame.referenceNumber;
    header.dateDigits = geo.frame.dateDigits;
    header.archSymmetry = geo.arch.archSymmetry;
    header.strengthSymmetry = geo.arch.strengthSymmetry;
    header.lowerZonePresent = geo.arch.lowerZonePresent;
    header.title1 = geo.frame.title1;
    header.title2 = geo.frame.title2;
    header.jointCountRight = geo.arch.halfArch[kRight].jointCount;
    header.jointCountLeft = geo.arch.halfArch[kLeft].jointCount;
}

}  // namespace karvo
