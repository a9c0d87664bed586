// karvo capacity DATAFILE [--workdir DIR]: the capacity of every load case
// of a data file, computed in process on all cores (one case per thread):
// the table on the console and capacity.csv in the working directory.
#pragma once

#include <ostream>
#include <vector>

#include "assessment/capacitycase.h"
#include "assessment/packedcases.h"

namespace karvo {

// The capacities of every case of the problem, in case order, computed on
// `jobs` threads (the results do not depend on it).
std::vector<CaseCapacity> capacityOfEveryCase(const ArchProblem& problem, int jobs);
// The same for the cases `packed` (the problem's own cases may have been let
// go): the cases are held packed while they wait for their tasks.
std::vector<CaseCapacity> capacityOfPackedCases(const ArchProblem& problem, const std::vector<PackedLoadCase>& packed,
                                                int jobs);

// The table of the console: one row per case with its verdict beneath.
void printCapacityTable(std::ostream& out, const std::vector<CaseCapacity>& cases);
// capacity.csv: a header row, then one row per case; numbers with 17
// significant digits, a figure that does not exist left empty (the note
// says why).
void writeCapacityCsv(std::ostream& out, const std::vector<CaseCapacity>& cases);

// The subcommand; `args` are the words after "capacity".  Returns the exit
// code: 0, 1 when the data file stops with an error number, 2 on bad input.
int runCapacityCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace karvo
