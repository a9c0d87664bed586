// The main sequence of archres: it reads the run header and the geometry,
// then, load case by load case and strictly in file order, the loads (8.TMP),
// the analysis results (1.TMP) and the efforts (2.TMP); it lists the loads
// and efforts, runs the case report, and keeps the case of smallest rupture
// coefficient, which the recap names at the end.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/console.h"
#include "frame/workpool.h"
#include "results/listing.h"
#include "results/summary.h"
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

// Where each case's block or record begins in 8.TMP, 1.TMP and 2.TMP (case c
// at index c - 1), found by the check of the files.
struct CaseOffsets {
    std::vector<long> loads;
    std::vector<long> results;
    std::vector<long> efforts;
};

// The three per-case files are read through once before anything is
// appended to the listing: files left by an interrupted run, or by a run
// with another number of load cases, are refused with a message instead of
// giving a listing that stops in the middle of a case.
void checkCaseFiles(ResRun& run, CaseOffsets& offsets) {
    const int count = run.header.loadCaseCount;
    offsets.loads.assign(static_cast<std::size_t>(count), 0);
    offsets.results.assign(static_cast<std::size_t>(count), 0);
    offsets.efforts.assign(static_cast<std::size_t>(count), 0);
    checkLoadCaseFile(run.loadCaseFile, count, run.loads, offsets.loads.data());
    checkEffortsFile(run.effortsFile, count, run.efforts, offsets.efforts.data());
    const std::string announced = std::to_string(count) + " load case" + (count == 1 ? "" : "s") +
                                  " announced by 3.TMP";
    for (int c = 1; c <= count; ++c) {
        offsets.results[static_cast<std::size_t>(c - 1)] = binaryFilePosition(run.resultsFile);
        try {
            readCaseResults(run.resultsFile, run.results);
        } catch (const InputError& e) {
            failInput(e.message + ", in load case " + std::to_string(c) + " of the " + announced);
        }
    }
    expectEndOfFile(run.resultsFile, "it should hold the records of the " + announced);
    rewindBinaryFile(run.resultsFile);
}

// One load case, its blocks read from where the three files stand: the
// loads and efforts listing, then the report.
void printCase(ResRun& run, int c) {
    run.caseNumber = c;
    run.domainMarkSet = false;
    run.domainMarkCarried = false;
    readLoadCaseBlock(run.loadCaseFile, run.loads);
    readCaseResults(run.resultsFile, run.results);
    printLoadEfforts(run);
    printCaseReport(run);
}

void seekCase(ResRun& run, const CaseOffsets& offsets, int c) {
    const auto i = static_cast<std::size_t>(c - 1);
    seekBinaryFile(run.loadCaseFile, offsets.loads[i]);
    seekBinaryFile(run.resultsFile, offsets.results[i]);
    seekBinaryFile(run.effortsFile, offsets.efforts[i]);
}

// What a case laid out on a thread leaves for the file: its listing and
// recap bytes, where its page numbers go, and what it assumed of the state
// that runs on from case to case (none of its pages numbered yet, no
// symmetric recap row before it, the domain mark of the first case) with
// what it leaves of that state.  A case that stopped keeps what it wrote
// before the stop and the stop itself.
struct CaseText {
    std::string listing;
    std::string recap;
    std::vector<std::size_t> pageFields;
    bool listingLineOpen = false;
    std::string listingOpenLine;
    bool recapLineOpen = false;
    std::string recapOpenLine;
    int symmetricRecapRows = 0;
    bool domainMarkSet = false;
    bool domainMarkCarried = false;
    std::string domainMark;
    double fm = 0.0;
    std::exception_ptr stop;
};

// A thread's own copy of the run for the cases it lays out: the run-level
// data of the main run, its own readers of the three files, the listing and
// the recap in memory.
std::unique_ptr<ResRun> caseRun(const ResRun& main) {
    auto run = std::make_unique<ResRun>();
    run->frame.linesPerPage = main.frame.linesPerPage;
    run->frame.title1 = main.frame.title1;
    run->frame.title2 = main.frame.title2;
    run->frame.referenceNumber = main.frame.referenceNumber;
    run->frame.dateDigits = main.frame.dateDigits;
    run->frame.coloursOff = main.frame.coloursOff;
    run->header = main.header;
    run->geometry = main.geometry;
    run->crownPointCount = main.crownPointCount;
    openBinaryFile(run->resultsFile, kResultsFileName);
    openBinaryFile(run->loadCaseFile, kLoadCaseFileName);
    openBinaryFile(run->effortsFile, kEffortsFileName);
    return run;
}

// Lays out case c into `text`, its listing in text.listing (a buffer given
// by the caller, kept from case to case for its room).
void layOutCase(ResRun& run, const CaseOffsets& offsets, int c, CaseText& text) {
    run.frame.pageNumber = 0;
    run.frame.pageNumberFields = &text.pageFields;
    openMemoryText(run.frame.listing, kListingFileName);
    run.frame.listing.buffer.swap(text.listing);
    openMemoryText(run.recap, kRecapFileName);
    run.recapRowCount = 0;
    run.domainMark = "    ";
    try {
        seekCase(run, offsets, c);
        printCase(run, c);
        text.fm = run.results.fm;
    } catch (...) {
        text.stop = std::current_exception();
    }
    run.frame.pageNumberFields = nullptr;
    text.listing.swap(run.frame.listing.buffer);
    text.listingLineOpen = run.frame.listing.lineOpen;
    text.listingOpenLine = run.frame.listing.openLine;
    text.recap = run.recap.buffer;
    text.recapLineOpen = run.recap.lineOpen;
    text.recapOpenLine = run.recap.openLine;
    text.symmetricRecapRows = run.recapRowCount;
    text.domainMarkSet = run.domainMarkSet;
    text.domainMarkCarried = run.domainMarkCarried;
    text.domainMark = run.domainMark;
    run.recap.buffer.clear();
}

// Whether a case laid out on its own gives the bytes it would give after
// the cases before it, as they left the run: nothing left open in the
// listing or the recap, no recap header falling in the case, the domain
// mark it found the one it assumed, and every page within the listing's
// numbering (past it, the case runs again in turn and stops where the
// numbering ends).
bool layoutHolds(const ResRun& run, const CaseText& text) {
    if (run.frame.listing.lineOpen || run.recap.lineOpen) return false;
    if (run.recapRowCount + text.symmetricRecapRows > kRecapRowsPerHeader) return false;
    if (text.domainMarkCarried && run.domainMark != "    ") return false;
    return static_cast<long>(run.frame.pageNumber) + static_cast<long>(text.pageFields.size()) <= kMaxPageNumber;
}

// Appends a case laid out on a thread to the files, its pages numbered on
// from the listing's, and takes on the state it leaves.
void appendCase(ResRun& run, int c, CaseText& text) {
    int page = run.frame.pageNumber;
    for (const std::size_t field : text.pageFields) {
        const std::string number = formatInteger(++page, kPageNumberWidth, 1);
        text.listing.replace(field, number.size(), number);
    }
    run.frame.pageNumber = static_cast<std::int16_t>(page);
    writeTextBytes(run.frame.listing, text.listing);
    run.frame.listing.lineOpen = text.listingLineOpen;
    run.frame.listing.openLine = text.listingOpenLine;
    writeTextBytes(run.recap, text.recap);
    run.recap.lineOpen = text.recapLineOpen;
    run.recap.openLine = text.recapOpenLine;
    run.recapRowCount += text.symmetricRecapRows;
    if (text.domainMarkSet) run.domainMark = text.domainMark;
    if (text.stop) std::rethrow_exception(text.stop);
    run.caseNumber = c;
    noteCaseFM(run, c, text.fm);
}

// How many cases may be laid out and not yet written at once, beyond one
// per thread: the listing bytes held in memory stay within a case or so per
// thread, with room for a thread that finishes before the case it follows.
constexpr int kCasesHeldBeyondThreads = 1;

// Threads that lay out cases at most, whatever KARVO_JOBS allows: each holds
// a copy of the run (about 0.3 MB) and the listing of its case (about as
// much), and one thread writes what they lay out: past eight the memory
// grows faster than the run shortens.
constexpr int kMostListingThreads = 8;

// Bytes set aside for the listing of a case (one on 200 + 200 joints takes
// about 330,000); only what a case writes takes memory.
constexpr std::size_t kCaseListingRoom = std::size_t{1} << 20;

// The cases laid out on `jobs` threads and appended to the files in case
// order.  A case whose layout depends on the cases before it in a way it
// could not know (see layoutHolds) is laid out again, in turn, on the
// calling thread: the files are those of one thread, byte for byte.
void printCasesOnThreads(ResRun& run, const CaseOffsets& offsets, int jobs) {
    const int count = run.header.loadCaseCount;
    std::vector<CaseText> texts(static_cast<std::size_t>(count));
    std::vector<std::unique_ptr<ResRun>> runs(static_cast<std::size_t>(std::min(jobs, count)));
    // The threads' own readers are closed when the cases are done or one
    // stops the run: archres called again in the same process (the fuzz
    // target) would otherwise keep three open files per thread of every run.
    struct CloseReaders {
        std::vector<std::unique_ptr<ResRun>>& runs;
        ~CloseReaders() {
            for (const std::unique_ptr<ResRun>& own : runs) {
                if (!own) continue;
                closeBinaryFile(own->resultsFile);
                closeBinaryFile(own->loadCaseFile);
                closeBinaryFile(own->effortsFile);
            }
        }
    } closeReaders{runs};
    std::mutex mutex;
    std::condition_variable appended;
    int written = 0;         // cases appended to the files
    bool abandoned = false;  // a case stopped the run: the cases after it are not laid out
    // Listing buffers of cases already written, for the next cases: at most
    // `ahead` cases are held at once, each in a buffer that keeps its room.
    std::vector<std::string> spare;
    const int ahead = jobs + kCasesHeldBeyondThreads;
    runIndexedTasksOnWorkers(
        count, jobs,
        [&](int i, int worker) {
            CaseText& text = texts[static_cast<std::size_t>(i)];
            {
                std::unique_lock<std::mutex> lock(mutex);
                appended.wait(lock, [&] { return i < written + ahead || abandoned; });
                if (abandoned) return;
                if (!spare.empty()) {
                    text.listing.swap(spare.back());
                    spare.pop_back();
                }
            }
            // Room for the listing of a large case at once: growing a buffer
            // step by step would leave the smaller steps behind in memory.
            text.listing.reserve(kCaseListingRoom);
            try {
                std::unique_ptr<ResRun>& own = runs[static_cast<std::size_t>(worker)];
                if (!own) own = caseRun(run);
                layOutCase(*own, offsets, i + 1, text);
            } catch (...) {
                text.stop = std::current_exception();
            }
        },
        [&](int i) {
            CaseText& text = texts[static_cast<std::size_t>(i)];
            const int c = i + 1;
            try {
                if (layoutHolds(run, text)) {
                    appendCase(run, c, text);
                } else {
                    seekCase(run, offsets, c);
                    printCase(run, c);
                    noteCaseFM(run, c, run.results.fm);
                }
            } catch (...) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    abandoned = true;
                }
                appended.notify_all();
                throw;
            }
            std::string buffer;
            buffer.swap(text.listing);
            buffer.clear();
            text = CaseText{};
            {
                const std::lock_guard<std::mutex> lock(mutex);
                written = c;
                spare.push_back(std::move(buffer));
            }
            appended.notify_all();
        });
}

void runMainSequence(ResRun& run) {
    // A KARVO_JOBS that is not a number of threads stops the run before any file is touched.
    const int jobs = std::min(jobsFromEnvironment(), kMostListingThreads);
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
    CaseOffsets offsets;
    checkCaseFiles(run, offsets);
    if (!appendTextFile(frame.listing, kListingFileName)) failInput("cannot open 0.TMP for appending");
    if (!openTextFile(run.recap, kRecapFileName)) failInput("cannot create 7.TMP");
    if (!openTextFile(frame.diagnostics, kDiagnosticsFileName)) failInput("cannot create KARVO.TMP");

    readOptionsFile(frame);
    showMessage(frame, " CALCUL DES RESULTATS DETAILLES", true, true);

    run.worstFM = 1e20;
    run.worstCase = 0;
    if (jobs <= 1 || run.header.loadCaseCount <= 1) {
        for (int c = 1; c <= run.header.loadCaseCount; ++c) {
            printCase(run, c);
            noteCaseFM(run, c, run.results.fm);
        }
    } else {
        printCasesOnThreads(run, offsets, jobs);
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
