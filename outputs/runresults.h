// The exchange files of a completed run read back case by case, and the
// detailed lines of a case computed as the listing computes them: the common
// ground of the data outputs (results.json, lines-NN.csv).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "results/listing.h"

namespace karvo {

// Opens the exchange files of the run in `workdir`: reads 3.TMP and 9.TMP,
// opens 8.TMP, 1.TMP and 2.TMP for the cases.  An unreadable file is an
// InputError naming it.
void openRunResults(ResRun& run, const std::filesystem::path& workdir);
// Reads the next case into run.loads, run.results and run.efforts and sets
// run.caseNumber; false after the last case of 3.TMP.
bool readNextCase(ResRun& run);
void closeRunResults(ResRun& run);

// The lines the report of the current case details and their joint tables,
// in the order of the listing.
struct CaseDetail {
    bool symmetric = true;
    DetailedLineSequence sequence;
    std::array<LineTable, kSummarySlotCount> tables{};
};

// Computes every detailed line of the current case of `run`.  A joint that
// stops a line (the error of a two-material joint) stops the computation
// with that ErrorStop, as it stops the listing.
void computeCaseDetail(const ResRun& run, CaseDetail& detail);

// The name of a detailed line in the data outputs: "ZMAX", "ZMAX*HMIN", ...
// for the lines of the traction domain, "compression ZMAX", ... for the lines
// of the compression zone of a symmetric case, "optimal" for the optimal line.
std::string lineName(const DetailedLine& line);

}  // namespace karvo
