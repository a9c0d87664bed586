// FMexact of the cases of a completed run.
#include "driver/exactrun.h"

#include <memory>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"
#include "frame/workpool.h"
#include "stability/analysis.h"

namespace fs = std::filesystem;

namespace karvo {

std::vector<CaseExact> exactOfCompletedRun(const fs::path& workdir, int jobs) {
    RunHeader header;
    readRunHeader(header, true, (workdir / kRunHeaderFileName).string());
    auto geometry = std::make_unique<GeometryFile>();
    readGeometryFile(*geometry, (workdir / kGeometryFileName).string());
    std::vector<std::unique_ptr<LoadCaseBlock>> blocks;
    BinaryReader loads;
    openBinaryFile(loads, (workdir / kLoadCaseFileName).string());
    for (int c = 0; c < header.loadCaseCount; ++c) {
        blocks.push_back(std::make_unique<LoadCaseBlock>());
        readLoadCaseBlock(loads, *blocks.back());
    }
    closeBinaryFile(loads);

    std::vector<CaseExact> cases(blocks.size());
    runIndexedTasks(static_cast<int>(blocks.size()), jobs, [&](int i) {
        const LoadCaseBlock& block = *blocks[static_cast<std::size_t>(i)];
        CaseExact& out = cases[static_cast<std::size_t>(i)];
        try {
            out.exact = exactRuptureCoefficient(*geometry, block, useSymmetricAnalysis(*geometry, block));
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
                f.note = "the optimum is bracketed less tightly than 1e-9: its lower bound is " +
                         std::to_string(c.exact.lowerBound > 0 ? 1 / c.exact.lowerBound : 0.0);
            }
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace karvo
