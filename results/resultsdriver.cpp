// The main sequence of archres: it reads the run header and the geometry,
// then, load case by load case and strictly in file order, the loads (8.TMP),
// the analysis results (1.TMP) and the efforts (2.TMP); it lists the loads
// and efforts, runs the case report, and keeps the case of smallest rupture
// coefficient, which the recap names at the end.
#include <cstdio>
#include <string>

#include "frame/console.h"
#include "results/listing.h"
#include "stability/analysis.h"

namespace karvo {

bool closeResultFiles(ResRun& run) {
    bool ok = closeTextFile(run.recap);
    closeBinaryFile(run.resultsFile);
    closeBinaryFile(run.loadCaseFile);
    ok = closeTextFile(run.frame.listing) && ok;
    closeBinaryFile(run.effortsFile);
    ok = closeTextFile(run.frame.diagnostics) && ok;
    return ok;
}

void writeResultsPageHeader(ResRun& run) { writeCasePageHeader(run.frame, run.loads.title); }

bool usesSymmetricReport(const ResRun& run) {
    // One half-arch stands for the whole arch only when the arch, the load
    // and the joint strengths are all mirror images.
    return useSymmetricAnalysis(run.geometry.archSymmetry, run.geometry.strengthSymmetryAgain,
                                run.loads.loadSymmetric);
}

void printCaseReport(ResRun& run) {
    run.report = ReportState{};
    if (usesSymmetricReport(run)) {
        reportSymmetric(run);
    } else {
        reportDissymmetric(run);
    }
}

void noteCaseFM(ResRun& run, int caseNumber, double fm) {
    // Strictly smaller: on equal coefficients the earlier case stays.
    if (fm < run.worstFM) {
        run.worstFM = fm;
        run.worstCase = caseNumber;
    }
}

void writeRecapClosing(ResRun& run) {
    writeLayout(run.recap, R"(/,/,/,"  LE CAS DE CHARGE NUMERO ",I2," EST LE PLUS DEFAVORABLE")", {run.worstCase});
    writeLayout(run.recap, R"("  SON COEFFICIENT DE RUPTURE VAUT : ",D10.4)", {run.worstFM});
}

namespace {

// The three per-case files are read through once before anything is
// appended to the listing: files left by an interrupted run, or by a run
// with another number of load cases, are refused with a message instead of
// giving a listing that stops in the middle of a case.
void checkCaseFiles(ResRun& run) {
    const int count = run.header.loadCaseCount;
    checkLoadCaseFile(run.loadCaseFile, count, run.loads);
    checkEffortsFile(run.effortsFile, count, run.efforts);
    const std::string announced = std::to_string(count) + " load case" + (count == 1 ? "" : "s") +
                                  " announced by 3.TMP";
    for (int c = 1; c <= count; ++c) {
        try {
            readCaseResults(run.resultsFile, run.results);
        } catch (const InputError& e) {
            failInput(e.message + ", in load case " + std::to_string(c) + " of the " + announced);
        }
    }
    expectEndOfFile(run.resultsFile, "it should hold the records of the " + announced);
    rewindBinaryFile(run.resultsFile);
}

void runMainSequence(ResRun& run) {
    RunFrame& frame = run.frame;
    frame.linesPerPage = 58;
    readLinesPerPage(frame, 1);
    run.crownPointCount = kCrownPointCount;

    readRunHeader(run.header, true, kRunHeaderFileName);
    readGeometryFile(run.geometry, kGeometryFileName);
    frame.pageNumber = run.header.pageNumber;
    frame.title1 = run.header.title1;
    frame.title2 = run.header.title2;
    frame.referenceNumber = run.header.referenceNumber;
    frame.dateDigits = run.header.dateDigits;

    openBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    openBinaryFile(run.effortsFile, kEffortsFileName);
    checkCaseFiles(run);
    if (!appendTextFile(frame.listing, kListingFileName)) failInput("cannot open 0.TMP for appending");
    if (!openTextFile(run.recap, kRecapFileName)) failInput("cannot create 7.TMP");
    if (!openTextFile(frame.diagnostics, kDiagnosticsFileName)) failInput("cannot create KARVO.TMP");

    readOptionsFile(frame);
    showMessage(frame, " CALCUL DES RESULTATS DETAILLES", true, true);

    run.worstFM = 1e20;
    run.worstCase = 0;
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        run.caseNumber = c;
        readLoadCaseBlock(run.loadCaseFile, run.loads);
        readCaseResults(run.resultsFile, run.results);
        printLoadEfforts(run);
        printCaseReport(run);
        noteCaseFM(run, c, run.results.fm);
    }

    writeRecapClosing(run);
    // The listing ends on a page header of its own, without a case title.
    writePageHeader(frame);
}

}  // namespace

int runArchres(ResRun& run) {
    try {
        runMainSequence(run);
        if (!closeResultFiles(run)) {
            failInput("the listing 0.TMP or the recap 7.TMP could not be written completely (disk full or not writable)");
        }
        return kNormalEnd;
    } catch (const ErrorStop& stop) {
        if (run.frame.diagnostics.handle != nullptr) writeErrorStop(run.frame.diagnostics, stop);
        setTextAttribute(0);
        closeResultFiles(run);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeResultFiles(run);
        std::fprintf(stderr, "archres: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}

}  // namespace karvo
