// The load phase of archgeo: after the geometry, the rest of the data file
// is read one load case at a time; each case is computed and its blocks are
// appended to 8.TMP and 2.TMP before the next one is read.
#include "loads/loadcase.h"

namespace karvo {

void checkLoadCaseFinite(RunFrame& frame, const LoadRun& run, int caseNumber) {
    const char* file = "8.TMP";
    long bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeLoadCaseBlock(probe, run.block); });
    if (bad == 0) {
        file = "2.TMP";
        bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeEffortsBlock(probe, run.efforts); });
    }
    if (bad == 0) return;
    writeLayout(frame.diagnostics, R"(" LE CAS DE CHARGE ",I3," DONNE UNE VALEUR INFINIE OU INDETERMINEE")", {caseNumber});
    writeLayout(frame.diagnostics, R"(" (REEL NUMERO ",I5," DU BLOC DU FICHIER ",A5,") : CHARGES TROP GRANDES")",
                {static_cast<int>(bad), file});
    stopWithError(130);
}

void runLoadPhase(GeoRun& geo, LoadRun& run) {
    run.loadCaseCount = readInteger(geo.reader, "the number of load cases");
    run.masonryDensity = readReal(geo.reader, "the density of the masonry");
    for (int i = 0; i < run.loadCaseCount; ++i) {
        readLoadCase(geo.reader, geo.frame, run.loadCase);
        computeLoadCase(geo.frame, geo.arch, run);
        makeEffortsBlock(run, geo.arch, run.efforts);
        checkLoadCaseFinite(geo.frame, run, i + 1);
        writeLoadCaseBlock(geo.loadCaseFile, run.block);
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
