// archstab: stability analysis of every load case.  The shell of the
// analysis: the exchange files, the console, the progress marks and the
// diagnostics file; the analysis of each case is `analyse`.
#include <cstdio>
#include <memory>

#include "frame/console.h"
#include "frame/runframe.h"
#include "stability/analysis.h"

using namespace karvo;

namespace {

struct StabilityRun {
    RunFrame frame;
    RunHeader header;
    BinaryWriter resultsFile;   // 1.TMP
    BinaryReader loadCaseFile;  // 8.TMP
    ArchModel model;
    LoadCaseBlock loadCase;
    CaseWork work;
};

void progressMarkOnConsole(void* frame) { showProgressMark(*static_cast<RunFrame*>(frame)); }

// Closes KARVO.TMP, 1.TMP and 8.TMP in this order; false when 1.TMP did not
// reach the disk whole.
bool closeStabilityFiles(StabilityRun& run) {
    bool ok = closeTextFile(run.frame.diagnostics);
    ok = closeBinaryFile(run.resultsFile) && ok;
    closeBinaryFile(run.loadCaseFile);
    return ok;
}

void runStabilityAnalysis(StabilityRun& run) {
    {
        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, kGeometryFileName);
        buildArchModel(*geometry, run.model);
    }
    readRunHeader(run.header, false, kRunHeaderFileName);
    createBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    checkLoadCaseFile(run.loadCaseFile, run.header.loadCaseCount, run.loadCase);
    readOptionsFile(run.frame);
    showMessage(run.frame, " CALCULS DE STABILITE", false, false);
    const ProgressMarks marks{progressMarkOnConsole, &run.frame};
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        readLoadCaseBlock(run.loadCaseFile, run.loadCase);
        drawLoadCaseBox(run.frame, c);
        CaseOutcome outcome = analyse(run.model, run.loadCase, run.work, c, marks);
        if (outcome.searchCapsReached > 0) {
            // Not an error: the bracket is as narrow as the numbers allow, and
            // the results are the best the arithmetic gives.  The engineer is told.
            std::fprintf(stderr,
                         "archstab: load case %d: %d search(es) stopped at the resolution of the numbers before "
                         "their precision; the results of the case are given at that resolution\n",
                         c, outcome.searchCapsReached);
        }
        if (outcome.error != 0) throw ErrorStop{outcome.error, std::move(outcome.explanation)};
        writeCaseResults(run.resultsFile, run.work.results);
    }
    consoleWrite("\n\n\n");
    if (!closeStabilityFiles(run)) failInput("the file 1.TMP could not be written completely (disk full or not writable)");
}

}  // namespace

int main(int argc, char** argv) {
    auto run = std::make_unique<StabilityRun>();
    setArguments(run->frame, argc, argv);
    try {
        runStabilityAnalysis(*run);
        return kNormalEnd;
    } catch (const ErrorStop& stop) {
        // archstab keeps no diagnostics file open: it is made for the stop.
        if (run->frame.diagnostics.handle == nullptr) openTextFile(run->frame.diagnostics, kDiagnosticsFileName);
        writeErrorStop(run->frame.diagnostics, stop);
        consoleWrite("\n\n\n");
        setTextAttribute(0);
        closeStabilityFiles(*run);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeStabilityFiles(*run);
        std::fprintf(stderr, "archstab: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}
