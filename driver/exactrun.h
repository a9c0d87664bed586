// The exact rupture coefficient of every case of a completed run, from the
// geometry and the loads the chain analysed (9.TMP and 8.TMP of its working
// directory), the cases side by side on the pool of threads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assessment/fmexact.h"
#include "outputs/resultsjson.h"

namespace karvo {

struct CaseExact {
    int error = 0;  // the error stop of a joint (a lower zone thicker than its joint), else 0
    ExactFM exact;
};

// The solver's work arrays stay with each thread that has solved (about 1 MB
// a thread on large arches), so the cases go on a few threads only.
inline constexpr int kRunExactThreads = 4;

// Index = case number - 1.  An unreadable exchange file is an InputError
// naming it.  The results do not depend on `jobs`.
std::vector<CaseExact> exactOfCompletedRun(const std::filesystem::path& workdir, int jobs);

// The figures for results.json, with a note where there is no line.
std::vector<std::optional<ExactFigures>> exactFiguresForResults(const std::vector<CaseExact>& cases);

}  // namespace karvo
