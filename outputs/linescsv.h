// lines-NN.csv: the detailed lines of one load case joint by joint, one row
// per joint and line, for spreadsheets and data frames (RFC 4180: comma
// separated, CR LF row ends, fields quoted when they hold a comma, a quote or
// a line end; '.' as the decimal point; numbers with 17 significant digits so
// that they read back as the very doubles computed).  An empty number field
// is a value that does not exist: the compression rate of a joint whose
// pressure centre sits on an edge (infinite), or a ratio without a normal
// force.
#pragma once

#include <string>
#include <string_view>

#include "outputs/runresults.h"

namespace karvo {

// The header row, without its row end.
inline constexpr const char* kLinesCsvHeader =
    "case,line,joint,x,y,N,T,M,inclination,eccentricity,rate,strength";

// One field: quoted (quotes doubled) when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);
// A number with 17 significant digits in the C locale; empty when not finite.
std::string csvNumber(double value);

// The whole file of one case: the header row and a row per joint of every
// detailed line (none for a line without a table).
std::string linesCsv(int caseNumber, const CaseDetail& detail);

}  // namespace karvo
