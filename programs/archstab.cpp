// archstab: stability analysis of every load case.  The shell of the
// analysis: the exchange files, the console, the progress marks and the
// diagnostics file; the analysis of each case is `analyse`.  The cases run
// on KARVO_JOBS threads (default: the hardware threads; 1: one after the
// other), with the same files and console output whatever the number.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "frame/console.h"
#include "frame/runframe.h"
#include "frame/workpool.h"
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

// The end of a case once its analysis is done: the console notice of the
// searches stopped at the resolution of the numbers, the error stop of the
// case, or its record in 1.TMP.
void finishCase(StabilityRun& run, int c, CaseOutcome& outcome, const ResultsFile& results) {
    if (outcome.searchCapsReached > 0) {
        // Not an error: the bracket is as narrow as the numbers allow, and
        // the results are the best the arithmetic gives.  The engineer is told.
        std::fprintf(stderr,
                     "archstab: load case %d: %d search(es) stopped at the resolution of the numbers before "
                     "their precision; the results of the case are given at that resolution\n",
                     c, outcome.searchCapsReached);
    }
    if (outcome.error != 0) throw ErrorStop{outcome.error, std::move(outcome.explanation)};
    writeCaseResults(run.resultsFile, results);
}

// One case after the other, the progress marks shown as the analysis goes.
void analyseCasesInTurn(StabilityRun& run) {
    const ProgressMarks marks{progressMarkOnConsole, &run.frame};
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        readLoadCaseBlock(run.loadCaseFile, run.loadCase);
        drawLoadCaseBox(run.frame, c);
        CaseOutcome outcome = analyse(run.model, run.loadCase, run.work, c, marks);
        finishCase(run, c, outcome, run.work.results);
    }
}

// What a case analysed on a thread leaves until the cases before it are
// written: its outcome, its record, how many progress marks it made, and
// what it threw (kept for its turn, as one thread would have met it there).
struct CaseSlot {
    CaseOutcome outcome;
    ResultsFile results;
    int marks = 0;
    bool done = false;
    std::exception_ptr failure;
};

void countProgressMark(void* slot) { ++static_cast<CaseSlot*>(slot)->marks; }

// The cases on `jobs` threads, one work struct per thread, made by its
// thread at its first case.  A dissymmetric case takes several times as long
// as a symmetric one: the dissymmetric cases go to the threads first, so that
// the last cases handed out are short ones and the threads finish together.
// Each case is shown, with its progress marks, and written once it and every
// case before it are done: the console and 1.TMP receive what one thread
// gives, in the same order.  The blocks of 8.TMP were read by the check of
// the file.
void analyseCasesOnThreads(StabilityRun& run, const std::vector<LoadCaseBlock>& blocks, int jobs) {
    const int count = run.header.loadCaseCount;
    std::vector<int> order;  // case indices in the order they are handed out
    for (const bool symmetric : {false, true}) {
        for (int c = 0; c < count; ++c) {
            if (useSymmetricAnalysis(run.model.geometry, blocks[static_cast<std::size_t>(c)]) == symmetric) {
                order.push_back(c);
            }
        }
    }
    std::vector<CaseSlot> slots(static_cast<std::size_t>(count));
    std::vector<std::unique_ptr<CaseWork>> works(static_cast<std::size_t>(std::min(jobs, count)));
    int nextToWrite = 0;
    runIndexedTasksOnWorkers(
        count, jobs,
        [&](int i, int worker) {
            const int c = order[static_cast<std::size_t>(i)];
            CaseSlot& slot = slots[static_cast<std::size_t>(c)];
            try {
                std::unique_ptr<CaseWork>& work = works[static_cast<std::size_t>(worker)];
                if (!work) work = std::make_unique<CaseWork>();
                slot.outcome = analyse(run.model, blocks[static_cast<std::size_t>(c)], *work, c + 1,
                                       ProgressMarks{countProgressMark, &slot});
                slot.results = work->results;
            } catch (...) {
                slot.failure = std::current_exception();
            }
        },
        [&](int i) {
            slots[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])].done = true;
            for (; nextToWrite < count && slots[static_cast<std::size_t>(nextToWrite)].done; ++nextToWrite) {
                CaseSlot& slot = slots[static_cast<std::size_t>(nextToWrite)];
                drawLoadCaseBox(run.frame, nextToWrite + 1);
                for (int m = 0; m < slot.marks; ++m) showProgressMark(run.frame);
                if (slot.failure) std::rethrow_exception(slot.failure);
                finishCase(run, nextToWrite + 1, slot.outcome, slot.results);
            }
        });
}

void runStabilityAnalysis(StabilityRun& run) {
    const int jobs = jobsFromEnvironment();
    {
        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, kGeometryFileName);
        buildArchModel(*geometry, run.model);
    }
    readRunHeader(run.header, false, kRunHeaderFileName);
    createBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    const bool inTurn = jobs <= 1 || run.header.loadCaseCount <= 1;
    // On threads every block is at hand from the start: the check of the
    // file keeps them.  One after the other, one block at a time is read.
    std::vector<LoadCaseBlock> blocks;
    if (inTurn) {
        checkLoadCaseFile(run.loadCaseFile, run.header.loadCaseCount, run.loadCase);
    } else {
        blocks.resize(static_cast<std::size_t>(run.header.loadCaseCount));
        readLoadCaseFile(run.loadCaseFile, run.header.loadCaseCount, blocks.data());
    }
    readOptionsFile(run.frame);
    showMessage(run.frame, " CALCULS DE STABILITE", false, false);
    if (inTurn) analyseCasesInTurn(run);
    else analyseCasesOnThreads(run, blocks, jobs);
    consoleWrite("\n\n\n");
    flushBinaryFile(run.resultsFile);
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
