// archstab's sequence: the data of the run, then for every load case the
// symmetric or the dissymmetric analysis and one record of 1.TMP.
#include <cstdio>

#include "frame/console.h"
#include "stability/thrustline.h"

namespace karvo {

void analyseSymmetric(StabilityRun& run) {
    ResultsFile& r = run.results;
    const CrownData& crown = run.crown;

    loadMoments(run);
    minimumCompressiveThrust(run);
    progressMark(run);

    r.phaseReached = 2;
    directExtremalLines(run);
    discreteDomain(run);
    progressMark(run);

    if (run.signChanges == 1 && r.directStable == 1) {
        // No surveyed point lies in the domain, but the direct lines say it
        // exists: search between them, widened towards the crown edges.
        run.Zhi = run.Z1 + (crown.Zext - run.Z1) / 20;
        if (run.Zhi > crown.Zext) run.Zhi = crown.Zext;
        run.Zlo = run.Z2 - (run.Z2 - crown.Zint) / 20;
        if (run.Zlo < crown.Zint) run.Zlo = crown.Zint;
    }

    run.stableInTraction = true;
    characteristicLines(run);
    r.tractionFound = run.stableInTraction ? 1 : 0;
    progressMark(run);
    if (!run.stableInTraction) {
        r.fm = 0;
        return;
    }

    const double hc = r.minCompressiveThrust;
    std::int16_t compressivity = 0;
    if (run.domainHmax < hc) compressivity = 1;
    if (run.domainHmin > hc) compressivity = 2;
    r.compressivityCase = compressivity;
    if (compressivity == 1) {
        r.fm = 0;
        return;
    }
    if (compressivity == 0) {
        restrictToCompressive(run, run.Zlo, run.Zhi);
        progressMark(run);
    }
    ruptureCoefficient(run, run.Zlo, run.Zhi);
    progressMark(run);
}

void analyseLoadCase(StabilityRun& run) {
    run.crown = crownData(run.geometry);
    const bool symmetric = run.geometry.archSymmetry == 1 && run.loadCase.loadSymmetric == 1 &&
                           run.geometry.strengthSymmetryAgain == 1;
    run.searchCapsReached = 0;
    if (symmetric) analyseSymmetric(run);
    else analyseDissymmetric(run);
    if (run.searchCapsReached > 0) {
        // Not an error: the bracket is as narrow as the numbers allow, and the
        // results are the best the arithmetic gives.  The engineer is told.
        std::fprintf(stderr,
                     "archstab: load case %d: %d search(es) stopped at the resolution of the numbers before "
                     "their precision; the results of the case are given at that resolution\n",
                     run.caseNumber, run.searchCapsReached);
    }
    checkResultsFinite(run);
    writeCaseResults(run.resultsFile, run.results);
}

bool withinSearchCap(const StabilityRun& run, int step) {
    if (step < kMaxSearchSteps) return true;
    ++run.searchCapsReached;
    return false;
}

void checkResultsFinite(StabilityRun& run) {
    const long bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeCaseResults(probe, run.results); });
    if (bad == 0) return;
    // archstab keeps no diagnostics file open: it is made for this stop.
    if (run.frame.diagnostics.handle == nullptr) openTextFile(run.frame.diagnostics, kDiagnosticsFileName);
    writeLayout(run.frame.diagnostics, R"(" L'ANALYSE DU CAS DE CHARGE ",I3," DONNE UNE VALEUR INFINIE OU INDETERMINEE")",
                {run.caseNumber});
    writeLayout(run.frame.diagnostics, R"(" (REEL NUMERO ",I4," DE L'ENREGISTREMENT DU FICHIER 1.TMP) : GEOMETRIE OU CHARGES DEGENEREES")",
                {static_cast<int>(bad)});
    stopWithError(203);
}

void runStabilityAnalysis(StabilityRun& run) {
    setStartupConstants(run.constants);
    readGeometryFile(run.geometry, kGeometryFileName);
    readRunHeader(run.header, false, kRunHeaderFileName);
    createBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    checkLoadCaseFile(run.loadCaseFile, run.header.loadCaseCount, run.loadCase);
    readOptionsFile(run.frame);
    if (run.showProgress) showMessage(run.frame, " CALCULS DE STABILITE", false, false);
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        run.caseNumber = c;
        readLoadCaseBlock(run.loadCaseFile, run.loadCase);
        if (run.showProgress) drawLoadCaseBox(run.frame, c);
        analyseLoadCase(run);
    }
    if (run.showProgress) consoleWrite("\n\n\n");
    if (!closeStabilityFiles(run)) failInput("the file 1.TMP could not be written completely (disk full or not writable)");
}

bool closeStabilityFiles(StabilityRun& run) {
    bool ok = closeTextFile(run.frame.diagnostics);
    ok = closeBinaryFile(run.resultsFile) && ok;
    closeBinaryFile(run.loadCaseFile);
    return ok;
}

}  // namespace karvo
