// archstab: stability analysis of every load case.  The shell of the
// analysis: the exchange files, the console, the progress marks and the
// diagnostics file; the analysis of each case is `analyse`.  The cases run
// on KARVO_JOBS threads (default: the hardware threads; 1: one after the
// other), with the same files and console output whatever the number.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "frame/binarystream.h"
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
};

// The block and the work of the cases analysed one after the other on the
// calling thread (on threads, each worker has its own).
struct InTurnWork {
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

[[noreturn]] void failResultsIncomplete() {
    failInput("the file 1.TMP could not be written completely (disk full or not writable)");
}

// The end of a case once its analysis is done: the console notice of the
// searches stopped at the resolution of the numbers, then the error stop of
// the case; without one, the caller writes its record to 1.TMP.
void finishCase(int c, CaseOutcome& outcome) {
    if (outcome.searchCapsReached > 0) {
        // Not an error: the bracket is as narrow as the numbers allow, and
        // the results are the best the arithmetic gives.  The engineer is told.
        std::fprintf(stderr,
                     "archstab: load case %d: %d search(es) stopped at the resolution of the numbers before "
                     "their precision; the results of the case are given at that resolution\n",
                     c, outcome.searchCapsReached);
    }
    if (outcome.error != 0) throw ErrorStop{outcome.error, std::move(outcome.explanation)};
}

// One case after the other, the progress marks shown as the analysis goes.
void analyseCasesInTurn(StabilityRun& run, InTurnWork& w) {
    const ProgressMarks marks{progressMarkOnConsole, &run.frame};
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        readLoadCaseBlock(run.loadCaseFile, w.loadCase);
        drawLoadCaseBox(run.frame, c);
        CaseOutcome outcome = analyse(run.model, w.loadCase, w.work, c, marks);
        finishCase(c, outcome);
        writeCaseResults(run.resultsFile, w.work.results);
    }
}

// What each worker of the pool keeps from task to task, made on its thread
// as it starts (the calling thread's at its first task) and let go of there
// as it ends: a reader of 8.TMP of its own, the block it reads into and the
// work of its analyses.
struct WorkerState {
    WorkerState() = default;
    WorkerState(const WorkerState&) = delete;
    WorkerState& operator=(const WorkerState&) = delete;
    // The reader is closed with the state: a program called again in the
    // same process (the fuzz target) would otherwise keep one open file per
    // thread of every run.
    ~WorkerState() { closeBinaryFile(loadCaseFile); }
    BinaryReader loadCaseFile;
    LoadCaseBlock block;
    CaseWork work;
    RunFrame screen;  // where the progress marks of the box laid out last go on the screen
};

// The states of the workers.  Those of the threads sit in one block of
// memory, reserved (not touched) by the calling thread and made piece by
// piece, each by its thread.  The first touch of fresh memory is a page
// fault, and faults of threads that each map a block of their own queue
// behind one another's mappings: 15 threads each making 400 KB of their own
// took 4.1 to 4.8 ms, in one block made once 1.5 to 2.8 ms (one thread
// alone: 0.3 to 0.5 ms).  Giving the block back whole took one thread 0.7 to
// 0.9 ms, longer than the calling thread's writing of the last records, and
// the calling thread then waited for that thread at the join (0.3 to 0.5
// ms).  So each thread gives back the pages of its own state as it ends,
// the threads side by side, and the last thread to end gives back a block
// with little left in it (0.05 to 0.1 ms).  The calling thread's state
// (worker `threads`, made at its first task) is one of its own.  made[w] is
// read and written by thread w only (and by the destructor, once the
// threads are joined).
struct WorkerStates {
    explicit WorkerStates(int threadCount)
        : threads(threadCount),
          storage(threadCount > 0 ? std::allocator<WorkerState>().allocate(static_cast<std::size_t>(threadCount))
                                  : nullptr),
          made(static_cast<std::size_t>(threadCount), 0), running(threadCount) {}
    WorkerStates(const WorkerStates&) = delete;
    WorkerStates& operator=(const WorkerStates&) = delete;
    ~WorkerStates() {
        for (int w = 0; w < threads; ++w) letGo(w);
        giveBack();
    }
    WorkerState& of(int w) {
        if (w >= threads) {
            if (!callerState) callerState = std::make_unique<WorkerState>();
            return *callerState;
        }
        if (made[static_cast<std::size_t>(w)] == 0) {
            std::construct_at(storage + w);
            made[static_cast<std::size_t>(w)] = 1;
        }
        return storage[w];
    }
    void letGo(int w) {
        if (made[static_cast<std::size_t>(w)] == 0) return;
        std::destroy_at(storage + w);
        made[static_cast<std::size_t>(w)] = 0;
    }
    // Thread w ends: its state is let go of and its pages given back, and
    // the last thread to end gives the block back (no thread touches it
    // after its end).
    void end(int w) {
        letGo(w);
        givePagesBack(storage + w, sizeof(WorkerState));
        if (running.fetch_sub(1, std::memory_order_acq_rel) == 1) giveBack();
    }
    void giveBack() {
        if (storage == nullptr) return;
        std::allocator<WorkerState>().deallocate(storage, static_cast<std::size_t>(threads));
        storage = nullptr;
    }
    int threads;
    WorkerState* storage;
    std::vector<char> made;
    std::atomic<int> running;  // threads that have not ended yet
    std::unique_ptr<WorkerState> callerState;
};

// Block c (0-based) of 8.TMP into the worker's block, read through the
// worker's own reader (opened at its first block).
LoadCaseBlock& readBlockOnWorker(WorkerState& state, int c, int count) {
    if (!state.loadCaseFile.open) openBinaryFile(state.loadCaseFile, kLoadCaseFileName);
    seekBinaryFile(state.loadCaseFile, c * kLoadCaseBlockBytes);
    readLoadCaseBlockOfRun(state.loadCaseFile, c + 1, count, state.block);
    return state.block;
}

// Whether each case takes the symmetric analysis (and so is a short one),
// from the arch and the first two bytes of the case's block (its load
// symmetry).  Only the order in which the cases are handed out depends on
// it: a block that cannot be read counts as dissymmetric here, and its check
// reports it at its turn.
std::vector<char> symmetricCases(const StabilityRun& run) {
    const int count = run.header.loadCaseCount;
    const GeometryFile& geometry = run.model.geometry;
    std::vector<char> symmetric(static_cast<std::size_t>(count), 0);
    if (!useSymmetricAnalysis(geometry.archSymmetry, geometry.strengthSymmetryAgain, 1)) return symmetric;
    BinaryReader file;
    try {
        openBinaryFile(file, kLoadCaseFileName);
    } catch (const InputError&) {
        return symmetric;
    }
    for (int c = 0; c < count; ++c) {
        std::int16_t loadSymmetric = 0;
        if (peekInt16(file, c * kLoadCaseBlockBytes, loadSymmetric) &&
            useSymmetricAnalysis(geometry.archSymmetry, geometry.strengthSymmetryAgain, loadSymmetric)) {
            symmetric[static_cast<std::size_t>(c)] = 1;
        }
    }
    closeBinaryFile(file);
    return symmetric;
}

// What a case analysed on a thread leaves until the cases before it are
// written: its outcome, its record laid out as in 1.TMP, how many progress
// marks it made and its box with those marks as the console shows them,
// and what its analysis threw (kept for its turn, after its marks, where
// one thread would have met it).
struct CaseSlot {
    CaseOutcome outcome;
    BinaryWriter record;
    bool recordWritten = false;  // already at its place in 1.TMP
    int marks = 0;
    std::string console;
    std::exception_ptr failure;
};

void countProgressMark(void* slot) { ++static_cast<CaseSlot*>(slot)->marks; }

// The run on the threads of the pool, in one round of tasks: 1.TMP created
// (task 0), every block of 8.TMP read and checked (its length, finite
// numbers: tasks 1 to count), then the cases (tasks count + 1 on), each
// thread reading its cases' blocks again with its own reader.  In one round
// a thread goes from the checks to the cases without waiting: between two
// rounds the threads sleep, and some were woken 0.3 to 6 ms late.
//
// The tasks are followed in their order: a failure is that of the lowest
// task, the one met when this is done in turn (1.TMP not writable, then the
// first damaged block), and once every block is sound the end of 8.TMP, the
// options and the heading of the analyses come before the first case.  A
// dissymmetric case takes several times as long as a symmetric one: the
// dissymmetric cases are handed out first, so that the last cases handed
// out are short ones and the threads finish together.  Each case is shown,
// with its progress marks, and written as soon as it and every case before
// it are done: the console and 1.TMP receive what one thread gives, in the
// same order, while the later cases are still analysed.  A case that fails
// ends the run at its turn, after the cases before it.
//
// The records have one length, so each has its place in 1.TMP from the
// start: the thread that analysed a case writes its record there at once.
// The records of the cases handed out first, which wait for all the cases
// before them, were otherwise all written after the last analysis ended:
// 52 records of the 99-case benchmark took the calling thread 0.2 to 0.35 ms
// there, most of it the system making room for the file's pages.  At the end
// the file is cut after the last record whose turn came (all of them, or
// those before the case that failed), so that it holds what one thread
// writes.  1.TMP that is not a regular file is written in turn.
void analyseCasesOnThreads(StabilityRun& run, WorkPool& pool, WorkerStates& workers) {
    const int count = run.header.loadCaseCount;
    const int firstCase = count + 1;  // the task of case 0
    const std::vector<char> symmetric = symmetricCases(run);
    std::vector<int> handout;  // tasks in the order they are handed out
    handout.reserve(static_cast<std::size_t>(firstCase + count));
    for (int task = 0; task < firstCase; ++task) handout.push_back(task);
    for (const char kind : {0, 1}) {
        for (int c = 0; c < count; ++c) {
            if (symmetric[static_cast<std::size_t>(c)] == kind) handout.push_back(firstCase + c);
        }
    }
    std::vector<CaseSlot> slots(static_cast<std::size_t>(count));
    // 1.TMP once task 0 has created it: kWriteInTurn or kWriteAtPlaces.
    constexpr int kNotCreated = 0, kWriteInTurn = 1, kWriteAtPlaces = 2;
    std::atomic<int> resultsFile{kNotCreated};
    int recordsInTurn = 0;  // records whose turn has come
    const auto placeOf = [](int c) { return static_cast<long>(c) * kResultsRecordBytes; };
    // The records written at their places after the last whose turn came
    // (after the case that failed, when one did) are cut off.
    const auto cutAfterRecordsInTurn = [&] {
        return resultsFile.load(std::memory_order_relaxed) != kWriteAtPlaces ||
               endBinaryFileAt(run.resultsFile, placeOf(recordsInTurn));
    };
    try {
        runTasksOnPool(
            pool, firstCase + count,
            [&](int task, int worker) {
                if (task == 0) {
                    createBinaryFile(run.resultsFile, kResultsFileName);
                    resultsFile.store(writesAtPlaces(run.resultsFile) ? kWriteAtPlaces : kWriteInTurn,
                                      std::memory_order_release);
                    return;
                }
                WorkerState& state = workers.of(worker);
                if (task < firstCase) {
                    readBlockOnWorker(state, task - 1, count);
                    return;
                }
                const int c = task - firstCase;
                const LoadCaseBlock& block = readBlockOnWorker(state, c, count);
                CaseSlot& slot = slots[static_cast<std::size_t>(c)];
                try {
                    slot.outcome = analyse(run.model, block, state.work, c + 1, ProgressMarks{countProgressMark, &slot});
                    createBinaryMemory(slot.record, kResultsFileName);
                    writeCaseResults(slot.record, state.work.results);
                    // Written at its turn instead when 1.TMP is not created
                    // yet, or when this write fails (the one at its turn then
                    // reports the failure).
                    if (resultsFile.load(std::memory_order_acquire) == kWriteAtPlaces) {
                        slot.recordWritten =
                            putBytesAt(run.resultsFile, placeOf(c), slot.record.buffer.data(), slot.record.used);
                    }
                } catch (...) {
                    slot.failure = std::current_exception();
                }
                // Laid out here rather than at the case's turn: the cases whose
                // turn comes once the last analysis ends (all those after the last
                // short one handed out) are then only copied out.
                const ConsoleCapture capture(slot.console);
                drawLoadCaseBox(state.screen, c + 1);
                for (int m = 0; m < slot.marks; ++m) showProgressMark(state.screen);
            },
            [&](int task) {
                if (task < count) return;
                if (task == count) {
                    // Every block is sound.
                    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
                    expectLoadCaseFileEnd(run.loadCaseFile, count);
                    readOptionsFile(run.frame);
                    showMessage(run.frame, " CALCULS DE STABILITE", false, false);
                    return;
                }
                const int c = task - firstCase;
                // The threads may end once no task is left for them, while the
                // records of the last cases are written.
                if (c == 0) releaseWorkPool(pool);
                const ConsoleBatch batch;
                CaseSlot& slot = slots[static_cast<std::size_t>(c)];
                consoleShow(slot.console);
                if (slot.failure) std::rethrow_exception(slot.failure);
                finishCase(c + 1, slot.outcome);
                if (resultsFile.load(std::memory_order_relaxed) != kWriteAtPlaces) {
                    putBytes(run.resultsFile, slot.record.buffer.data(), slot.record.used);
                } else if (!slot.recordWritten &&
                           !putBytesAt(run.resultsFile, placeOf(c), slot.record.buffer.data(), slot.record.used)) {
                    failInput("cannot write the file " + run.resultsFile.name);
                }
                ++recordsInTurn;
            },
            handout.data());
    } catch (...) {
        cutAfterRecordsInTurn();  // the threads have all left the round
        throw;
    }
    if (!cutAfterRecordsInTurn()) failResultsIncomplete();
}

void runStabilityAnalysis(StabilityRun& run) {
    const int jobs = jobsFromEnvironment();
    // The threads start first and make their work structs while the files
    // are read; the calling thread is one of the workers.  Each thread lets
    // go of its work struct as it ends, while the last records are written.
    WorkerStates workers(std::max(0, jobs - 1));
    WorkPool pool;
    WorkPoolSetup setup;
    setup.callerWorks = true;
    // The deepest frame of an analysis, the dissymmetric bounds', is 224 KB;
    // 2 MB a thread leaves it room and lets the ended threads' stacks be
    // kept for reuse rather than given back one by one at the joins.
    setup.stackBytes = std::size_t(2) << 20;
    setup.prepare = [&workers](int worker) {
        workers.of(worker);
    };
    setup.conclude = [&workers](int worker) { workers.end(worker); };
    startWorkPool(pool, jobs, setup);
    {
        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, kGeometryFileName);
        buildArchModel(*geometry, run.model);
    }
    readRunHeader(run.header, false, kRunHeaderFileName);
    const bool inTurn = jobs <= 1 || run.header.loadCaseCount <= 1;
    if (inTurn) {
        auto inTurnWork = std::make_unique<InTurnWork>();
        createBinaryFile(run.resultsFile, kResultsFileName);
        openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
        checkLoadCaseFile(run.loadCaseFile, run.header.loadCaseCount, inTurnWork->loadCase);
        readOptionsFile(run.frame);
        showMessage(run.frame, " CALCULS DE STABILITE", false, false);
        analyseCasesInTurn(run, *inTurnWork);
    } else {
        analyseCasesOnThreads(run, pool, workers);
    }
    consoleWrite("\n\n\n");
    flushBinaryFile(run.resultsFile);
    if (!closeStabilityFiles(run)) failResultsIncomplete();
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
