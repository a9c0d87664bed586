// The analysis of one load case: the choice of the symmetric or the
// dissymmetric analysis, the reset of the case's work, the check of its
// record, and the errors of the case returned as values.
#include "stability/analysis.h"

#include <memory>

#include "frame/explanation.h"

namespace karvo {

void buildArchModel(const GeometryFile& geometry, ArchModel& model) {
    model.geometry = geometry;
    model.crown = crownData(model.geometry);
    setStartupConstants(model.constants);
}

bool useSymmetricAnalysis(int archSymmetry, int strengthSymmetry, int loadSymmetric) {
    return archSymmetry == 1 && loadSymmetric == 1 && strengthSymmetry == 1;
}

bool useSymmetricAnalysis(const GeometryFile& geometry, const LoadCaseBlock& loadCase) {
    return useSymmetricAnalysis(geometry.archSymmetry, geometry.strengthSymmetryAgain, loadCase.loadSymmetric);
}

bool useSymmetricAnalysis(const RunHeader& header, int loadSymmetric) {
    return useSymmetricAnalysis(header.archSymmetry, header.strengthSymmetry, loadSymmetric);
}

void analyseSymmetric(CaseAnalysis run) {
    ResultsFile& r = run.work.results;
    const CrownData& crown = run.model.crown;

    loadMoments(run);
    minimumCompressiveThrust(run);
    progressMark(run);

    r.phaseReached = 2;
    directExtremalLines(run);
    discreteDomain(run);
    progressMark(run);

    if (run.work.signChanges == 1 && r.directStable == 1) {
        // No surveyed point lies in the domain, but the direct lines say it
        // exists: search between them, widened towards the crown edges.
        run.work.Zhi = run.work.Z1 + (crown.Zext - run.work.Z1) / 20;
        if (run.work.Zhi > crown.Zext) run.work.Zhi = crown.Zext;
        run.work.Zlo = run.work.Z2 - (run.work.Z2 - crown.Zint) / 20;
        if (run.work.Zlo < crown.Zint) run.work.Zlo = crown.Zint;
    }

    run.work.stableInTraction = true;
    characteristicLines(run);
    r.tractionFound = run.work.stableInTraction ? 1 : 0;
    progressMark(run);
    if (!run.work.stableInTraction) {
        r.fm = 0;
        return;
    }

    const double hc = r.minCompressiveThrust;
    std::int16_t compressivity = 0;
    if (run.work.domainHmax < hc) compressivity = 1;
    if (run.work.domainHmin > hc) compressivity = 2;
    r.compressivityCase = compressivity;
    if (compressivity == 1) {
        r.fm = 0;
        return;
    }
    if (compressivity == 0) {
        restrictToCompressive(run, run.work.Zlo, run.work.Zhi);
        progressMark(run);
    }
    ruptureCoefficient(run, run.work.Zlo, run.work.Zhi);
    progressMark(run);
}

void resetCaseWork(CaseWork& work) {
    // In place: the work is too large for a temporary on a thread's stack.
    std::destroy_at(&work);
    std::construct_at(&work);
}

bool withinSearchCap(CaseAnalysis run, int step) {
    if (step < kMaxSearchSteps) return true;
    ++run.work.searchCapsReached;
    return false;
}

void checkResultsFinite(const ResultsFile& results, int caseNumber) {
    const long bad = firstNonFiniteReal([&](BinaryWriter& probe) { writeCaseResults(probe, results); });
    if (bad == 0) return;
    std::vector<std::string> lines;
    addLayoutLines(lines, R"(" L'ANALYSE DU CAS DE CHARGE ",I3," DONNE UNE VALEUR INFINIE OU INDETERMINEE")",
                   {caseNumber});
    addLayoutLines(lines, R"(" (REEL NUMERO ",I4," DE L'ENREGISTREMENT DU FICHIER 1.TMP) : GEOMETRIE OU CHARGES DEGENEREES")",
                   {static_cast<int>(bad)});
    stopWithError(203, std::move(lines));
}

CaseOutcome analyse(const ArchModel& model, const LoadCaseBlock& loadCase, CaseWork& work, int caseNumber,
                    ProgressMarks progress) {
    resetCaseWork(work);
    CaseOutcome outcome;
    outcome.symmetricAnalysis = useSymmetricAnalysis(model.geometry, loadCase);
    const CaseAnalysis run{model, loadCase, work, progress};
    try {
        if (outcome.symmetricAnalysis) analyseSymmetric(run);
        else analyseDissymmetric(run);
        checkResultsFinite(work.results, caseNumber);
    } catch (ErrorStop& stop) {
        // A joint whose two-material balance has no solution (201, 202) or a
        // record that is not finite (203): the case ends with its error.
        outcome.error = stop.number;
        outcome.explanation = std::move(stop.explanation);
    }
    outcome.searchCapsReached = work.searchCapsReached;
    return outcome;
}

}  // namespace karvo
