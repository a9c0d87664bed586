// The arch problem in process: what a data file describes, read and built
// once, and the load combination of any case in memory, with the same
// arithmetic and the same checks as archgeo and without a file written.
//
// Several threads may combine cases of one problem at once: the problem is
// only read, and every call works in its own blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/exchangefiles.h"
#include "geometry/halfarch.h"
#include "loads/loadcase.h"

namespace karvo {

struct ArchProblem {                 // what the data file describes, built once
    ArchData arch;                   // the geometry input and the built half-arches
    GeometryFile geometry;           // exactly what archgeo writes to 9.TMP
    RunHeader header;                // exactly what archgeo writes to 3.TMP (titles, counts, flags)
    double masonryDensity = 0.0;
    std::vector<LoadCase> loadCases; // as read
    int geometryLines = 0;           // lines the header and geometry sections take in the data file
};

// Reads a data file through the real reader and builds the geometry, with the chain's checks:
// ErrorStop (with its lines) or InputError (message naming the file, line, value) as archgeo gives them.
// Every load case is combined as it is read, as archgeo does, so that a data
// file stops on the same error.  The header's page number is the one archgeo
// reaches with the default page length of 58 lines.
void readArchProblem(const std::string& dataFileName, ArchProblem& problem);
// The same on a text held in memory (`name` is used in messages); for tests and fuzzing, no file read.
void readArchProblemText(std::string_view text, const std::string& name, ArchProblem& problem);

// The load combination of one case in memory, the same arithmetic as archgeo: the 8.TMP block
// (and the 2.TMP block when `efforts` is given); ErrorStop with its lines (121-130).
// Without `efforts` the non-finite check covers the 8.TMP block only, which
// is all the analysis reads.  `caseNumber` is the number printed by error
// 130; 0 takes the case's place in problem.loadCases when it is one of them
// (and prints 0 for a case made elsewhere).
void combineLoadCase(const ArchProblem& problem, const LoadCase& loadCase, LoadCaseBlock& block,
                     EffortsBlock* efforts = nullptr, int caseNumber = 0);

}  // namespace karvo
