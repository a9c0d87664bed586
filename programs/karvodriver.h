// The pieces of the karvo driver that are worth testing on their own.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "driver/exactrun.h"
#include "outputs/resultsjson.h"
#include "outputs/verdict.h"

namespace karvo {

// Lines per page the programs accept: exactly two digits, 40 to 80.
bool validLinesPerPage(const std::string& text);
// bridge.dat -> bridge/ beside it (a data file without extension gets NAME.run/).
std::filesystem::path defaultWorkdir(const std::filesystem::path& dataFile);
// Removes the files a run writes (listing, recap, diagnostics, exchange files,
// pictures), so that nothing of an earlier run is taken for this one.
void removeOutputsOfEarlierRun(const std::filesystem::path& workdir);
// CR LF line ends to LF; everything else unchanged (form feeds kept).
std::string listingToText(std::string_view listing);
// listing.txt beside 0.TMP: LF line ends, code page 437 turned into UTF-8.
void writeListingCopy(const std::filesystem::path& workdir);
// results.json and lines-NN.csv of the completed run, with the figures of
// the in-process assessments when there are any; false (with the reason on
// `out`) when they could not be written.
bool writeDataFiles(std::ostream& out, const std::filesystem::path& workdir, const std::string& dataFile,
                    int linesPerPage, const ResultsExtras& extras = {});
// Per-case verdicts of a completed run, read from the exchange files.
// `exact` (index = case number - 1), when given, adds FMexact beside FM.
void printCaseSummary(std::ostream& out, const std::filesystem::path& workdir,
                      const std::vector<CaseExact>& exact = {});

}  // namespace karvo
