// karvo check: a data file explained back to its author.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace karvo {

// Reads `dataFile` with the data file reader of archgeo and prints, line by
// line, every value read and what it is; flags the values that the programs
// accept but that are surely wrong; runs archgeo's geometry phase and load
// combinations in process (nothing is written, beside the data file or
// elsewhere) and reports the first check that stops them, or a one-line
// summary of the arch.  Returns 0 when the file would run, 1 when a check
// stops archgeo (geometry 101 to 120, capacities 103, loads 121 to 130),
// 2 when the file cannot be read.
int checkDataFile(const std::filesystem::path& dataFile, std::ostream& out);

// `karvo check` with the arguments after "check": exactly one data file.
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The meaning of an error number of archgeo and what to look at in the data
// file; empty for a number archgeo does not use.
struct ErrorAdvice {
    const char* meaning = "";
    const char* check = "";
};
ErrorAdvice adviceForError(int number);

}  // namespace karvo
