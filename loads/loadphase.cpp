// The load phase of archgeo: after the geometry, the rest of the data file
// is read one load case at a time; each case is computed and its blocks are
// appended to 8.TMP and 2.TMP before the next one is read.
#include <string>
#include <vector>

#include "frame/explanation.h"
#include "loads/loadcase.h"

namespace karvo {

void checkLoadCaseFinite(const LoadCaseBlock& block, const EffortsBlock* efforts, int caseNumber) {
    const char* file = "8.TMP";
    long bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeLoadCaseBlock(probe, block); });
    if (bad == 0 && efforts != nullptr) {
        file = "2.TMP";
        bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeEffortsBlock(probe, *efforts); });
    }
    if (bad == 0) return;
    std::vector<std::string> lines =
        layoutLines(R"(" LE CAS DE CHARGE ",I3," DONNE UNE VALEUR INFINIE OU INDETERMINEE")", {caseNumber});
    addLayoutLines(lines, R"(" (REEL NUMERO ",I5," DU BLOC DU FICHIER ",A5,") : CHARGES TROP GRANDES")",
                   {static_cast<int>(bad), file});
    stopWithError(130, std::move(lines));
}

void readLoadCaseCount(DataReader& reader, std::int16_t& loadCaseCount, double& masonryDensity) {
    loadCaseCount = readInteger(reader, "the number of load cases");
    masonryDensity = readReal(reader, "the density of the masonry");
}

void runLoadPhase(GeoRun& geo, LoadRun& run) {
    readLoadCaseCount(geo.reader, run.loadCaseCount, run.masonryDensity);
    // The chain's listing numbers the cases in two digits.
    if (run.loadCaseCount > kMaxListedLoadCases) {
        stopOnCapacity(std::to_string(run.loadCaseCount) + " CAS DE CHARGE (" + std::to_string(kMaxListedLoadCases) +
                       " AU PLUS)");
    }
    for (int i = 0; i < run.loadCaseCount; ++i) {
        readLoadCase(geo.reader, run.loadCase);
        computeLoadCase(geo.arch, run);
        makeEffortsBlock(run, geo.arch, run.efforts);
        checkLoadCaseFinite(run.block, &run.efforts, i + 1);
        writeLoadCaseBlock(geo.loadCaseFile, run.block);
        writeEffortsBlock(geo.effortsFile, run.efforts);
    }
}

void completeRunHeader(const ArchData& arch, std::int16_t pageNumber, std::int16_t loadCaseCount,
                       RunHeader& header) {
    header.pageNumber = pageNumber;
    header.loadCaseCount = loadCaseCount;
    header.archSymmetry = arch.archSymmetry;
    header.strengthSymmetry = arch.strengthSymmetry;
    header.lowerZonePresent = arch.lowerZonePresent;
    header.jointCountRight = arch.halfArch[kRight].jointCount;
    header.jointCountLeft = arch.halfArch[kLeft].jointCount;
}

}  // namespace karvo
