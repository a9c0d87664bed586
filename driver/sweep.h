// karvo sweep DATAFILE --vehicle AXLES [--case N] [--step S] [--level Y]
//                      [--dispersal DEG] [--workdir DIR]
// moves a vehicle across the arch, computes the capacity at every position
// on all cores, writes sweep.csv, sweep.svg and sweep-critical.svg, runs the
// whole chain for the critical position (its data file critical.dat, the
// listing, the recap and the pictures) and adds the sweep to index.html.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "assessment/sweep.h"

namespace karvo {

// The options of the subcommand; an input error names a bad option.
struct SweepCommand {
    std::string dataFile;
    std::string workdir;
    SweepSettings settings;
    bool help = false;
};
SweepCommand parseSweepCommand(const std::vector<std::string>& args);

// sweep.csv: a header row, then one row per position, full precision.
void writeSweepCsv(std::ostream& out, const Sweep& sweep);

// The text of a data file with the header and geometry sections of
// `original` (its first problem.geometryLines lines) and one load case.
std::string dataFileWithCase(const std::string& original, const ArchProblem& problem, const LoadCase& loadCase);

// The subcommand; `self` is the karvo program (to run the chain for the
// critical position).  Returns the exit code: 0, 1 when the data file stops
// with an error number, 2 on bad input.
int runSweepCommand(const std::vector<std::string>& args, const std::string& self, std::ostream& out,
                    std::ostream& err);

}  // namespace karvo
