// Interim case reports: until the full reports (parameters and course of the
// calculation, every characteristic line, summary tables and recap rows) are
// in place, each load case that reached its optimal line gets that line's
// joint-by-joint detail under its usual title.  This file goes when the full
// reports arrive.
#include "results/listing.h"

namespace karvo {

namespace {

void writeOptimalLineTitle(ResRun& run) {
    writeResultsPageHeader(run);
    writeLayout(run.frame.listing, R"(T10,"LIGNE OPTIMALE TRACTION-COMPRESSION",/,T10,35("-"),/)");
}

}  // namespace

void reportSymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    // An arch unstable in traction, or by the compressivity condition, has no optimal line.
    if (r.tractionFound == 0 || r.compressivityCase == 1) return;
    writeOptimalLineTitle(run);
    run.report.weakJointParameter = 3;
    printLineDetailSymmetric(run, run.geometry.jointCount[kRight], r.optimalLineSym[2], r.optimalLineSym[1]);
}

void reportDissymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    if (r.dissymTractionFound == 0 || r.dissymProgress == 0) return;
    writeOptimalLineTitle(run);
    run.report.weakJointParameter = 4;
    printLineDetailDissymmetric(run, run.geometry.jointCount[kRight], run.geometry.jointCount[kLeft],
                                r.optimalLineDissym[1], r.optimalLineDissym[2], r.optimalLineDissym[3]);
}

}  // namespace karvo
