// FMexact and lambdaCexact of one load case of an arch problem.
#include "assessment/fmexactcapacity.h"

#include <cmath>
#include <cstdio>

#include "frame/errors.h"

namespace karvo {

// Samples the exact rupture coefficient of a load case at a chosen factor on its live loads, and
// uses those samples to look for the factor at which crushing is reached. Each sample combines the
// loads into work.block and then analyses that block, so a sample overwrites the combination of
// the one before. addExactCapacity samples at factor 1 first, then lets crushingFactor call the
// same function at the factors it tries.
FmSample exactFmWithLiveFactor(const ArchProblem& problem, const LoadCase& loadCase, double lam, int caseNumber,
                               CapacityWork& work, ExactFM* exact) {
    FmSample s;
    if (!combineWeighted(problem, loadCase, 1.0, lam, caseNumber, work, s)) return s;
    try {
        const ExactFM e =
            exactRuptureCoefficient(problem.geometry, work.block, useSymmetricAnalysis(problem.geometry, work.block));
        if (e.status == ExactStatus::solverFailed) {
            s.error = kExactSolverFailed;
            s.explanation = {"the linear programme of FMexact gave no answer"};
        }
        // Copied whatever the status, so a caller must look at error before it uses fm.
        s.fm = e.fm;
        if (exact != nullptr) *exact = e;
    } catch (const ErrorStop& stop) {
        // A lower zone thicker than its joint: the analysis stops on it too.
        s.error = stop.number;
        s.explanation = stop.explanation;
    }
    return s;
}

void addExactCapacity(const ArchProblem& problem, const LoadCase& loadCase, CapacityWork& work, CaseCapacity& c) {
    if (c.error != 0) return;
    ExactFM given;
    // On an error, c is left as it came in: the fields are written only after this test.
    if (exactFmWithLiveFactor(problem, loadCase, 1.0, c.caseNumber, work, &given).error != 0) return;
    c.FMexact = given.fm;
    if (given.found) c.exactLine = given.line;
    if (c.collapse.status == CollapseStatus::noLiveLoad) return;
    const bool bounded =
        c.collapse.status == CollapseStatus::found || c.collapse.status == CollapseStatus::failsUnderPermanent;
    const CrushingFactor k = crushingFactor(c.collapse.lambdaT, bounded, [&](double lam) {
        return exactFmWithLiveFactor(problem, loadCase, lam, c.caseNumber, work);
    });
    // With another status lambdaCexact keeps the value it had, so a search that stopped on an
    // error leaves no factor behind.
    if (k.status == CrushingStatus::found || k.status == CrushingStatus::crushesUnderPermanent ||
        k.status == CrushingStatus::carriedToCollapse) {
        c.lambdaCexact = k.lambdaC;
    }
}

std::string exactBesideFm(double fm, double fmExact, int decimals) {
    char text[64];
    const double percent = fm > 0 ? (fmExact - fm) / fm * 100 : 0.0;
    if (std::fabs(percent) > 0.1) {
        std::snprintf(text, sizeof text, "%.*f (%+.1f %%)", decimals, fmExact, percent);
    } else {
        std::snprintf(text, sizeof text, "%.*f", decimals, fmExact);
    }
    return text;
}

}  // namespace karvo
