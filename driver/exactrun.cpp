// FMexact of the cases of a completed run.
#include "driver/exactrun.h"

#include <algorithm>
#include <memory>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"
#include "frame/workpool.h"
#include "stability/analysis.h"

namespace fs = std::filesystem;

namespace karvo {

// The header, the geometry and the block places are read on the calling thread before a task
// starts. The tasks then share the geometry, while each one writes its own element of `cases`, so
// the order of the results follows the case numbers and not the order in which threads finish.
std::vector<CaseExact> exactOfCompletedRun(const fs::path& workdir, int jobs) {
    RunHeader header;
    readRunHeader(header, true, (workdir / kRunHeaderFileName).string());
    auto geometry = std::make_unique<GeometryFile>();
    readGeometryFile(*geometry, (workdir / kGeometryFileName).string());
    // The file is read through once, for its damage to show here, and only
    // the place of each block is kept: a task reads its own case again from
    // that place into its thread's block.
    const std::string loadsName = (workdir / kLoadCaseFileName).string();
    std::vector<long> offsets;
    {
        auto block = std::make_unique<LoadCaseBlock>();
        BinaryReader loads;
        openBinaryFile(loads, loadsName);
        for (int c = 0; c < header.loadCaseCount; ++c) {
            // The place is noted before the block is read, because reading moves the position on
            // to the next block; offsets[0] belongs to case 1.
            offsets.push_back(binaryFilePosition(loads));
            readLoadCaseBlock(loads, *block);
        }
        closeBinaryFile(loads);
    }

    // One state per worker index: each has its own reader, so a seek for one case does not move
    // the position another thread is reading from.
    struct WorkerState {
        BinaryReader loads;
        LoadCaseBlock block;
        ~WorkerState() { closeBinaryFile(loads); }
    };
    const int count = static_cast<int>(offsets.size());
    // With jobs = 8 and 3 cases this gives 3 threads, with jobs = 8 and 20 cases 4; zero jobs or
    // an empty run still gives 1.
    const int threads = std::max(1, std::min({jobs, count, kRunExactThreads}));
    std::vector<std::unique_ptr<WorkerState>> workers(static_cast<std::size_t>(threads));
    std::vector<CaseExact> cases(offsets.size());
    runIndexedTasksOnWorkers(count, threads, [&](int i, int worker) {
        std::unique_ptr<WorkerState>& state = workers[static_cast<std::size_t>(worker)];
        if (!state) {
            state = std::make_unique<WorkerState>();
            openBinaryFile(state->loads, loadsName);
        }
        seekBinaryFile(state->loads, offsets[static_cast<std::size_t>(i)]);
        readLoadCaseBlock(state->loads, state->block);
        CaseExact& out = cases[static_cast<std::size_t>(i)];
        // An ErrorStop marks this case alone and the other cases go on.
        try {
            out.exact = exactRuptureCoefficient(*geometry, state->block, useSymmetricAnalysis(*geometry, state->block));
        } catch (const ErrorStop& stop) {
            out.error = stop.number;
        }
    });
    return cases;
}

std::vector<std::optional<ExactFigures>> exactFiguresForResults(const std::vector<CaseExact>& cases) {
    std::vector<std::optional<ExactFigures>> out;
    for (const CaseExact& c : cases) {
        ExactFigures f;
        // Tested first: after an error stop `exact` still holds its default values, so its status
        // says nothing about the case.
        if (c.error != 0) {
            f.note = "not computed: a joint stops the analysis with error " + std::to_string(c.error);
        } else if (c.exact.status == ExactStatus::solverFailed) {
            f.note = "not computed: the linear programme gave no answer";
        } else {
            f.fm = c.exact.fm;
            if (c.exact.found) f.line = c.exact.line;
            if (c.exact.status == ExactStatus::noLine) {
                f.note = "no line of thrust passes inside every joint with compression";
            } else if (c.exact.status == ExactStatus::imprecise) {
                // The bound is kept as a reciprocal: 0.4 is printed as 2.500000. A bound of zero
                // or less is printed as zero, which avoids the division.
                f.note = "the optimum is bracketed less tightly than 1e-9: its lower bound is " +
                         std::to_string(c.exact.lowerBound > 0 ? 1 / c.exact.lowerBound : 0.0);
            }
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace karvo
