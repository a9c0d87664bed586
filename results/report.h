// The first part of a case report and its detailed line sequence: the
// parameters of the calculation, its steps, the course of the calculation
// (what the stability analysis found, sentence by sentence), the discrete
// traction-domain table of a symmetric arch, the continuation page with the
// optimal line, and the characteristic lines detailed one by one into the
// summary slots.
//
// Entries of the result tables are named as in results/listing.h: entry e of
// a table is index e - 1, value v of an entry is index v - 1.
#pragma once

#include <string_view>

#include "results/listing.h"

namespace karvo {

// Line names stored in the summary slots.
inline constexpr const char* kBlankName = "    ";

// Fixed precision divisors printed in the parameters section.
inline constexpr double kDissymmetricPrecisionZ = 120.0;
inline constexpr double kDissymmetricPrecisionH = 75.0;
inline constexpr double kDissymmetricPrecisionV = 75.0;
inline constexpr double kSymmetricPrecisionZ = 1000.0;
inline constexpr double kSymmetricPrecisionH = 100000.0;

// --- dissymmetric report -----------------------------------------------------

// Parameters and steps of the calculation (and the recap header for case 1).
void printParametersDissymmetric(ResRun& run);
// "*DEROULEMENT DU CALCUL": false when the case is unstable in traction (the
// recap row "INSTABLE EN TRACTION" is then written and the report ends).
bool printCourseDissymmetric(ResRun& run);
// ":SUITE": compressivity failure, MINVIG failure, or the optimal line.
void printCourseContinuationDissymmetric(ResRun& run);
// The characteristic lines and the optimal line, each on its own page.
void detailLinesDissymmetric(ResRun& run);

// --- symmetric report --------------------------------------------------------

void printParametersSymmetric(ResRun& run);
// Direct extremal lines and characteristic lines of the traction domain.
void printCourseSymmetric(ResRun& run);
// The 21-row discrete traction-domain table with its ZMAX/ZMIN rows.
void printDiscreteTractionDomain(ResRun& run);
// ":SUITE": the optimal line and, when FM > 1, the compression-domain lines.
void printCourseContinuationSymmetric(ResRun& run);
void detailLinesSymmetric(ResRun& run);

// The lines of the case detailed one after the other, each on a page of its
// own under its title, each filling its summary slot.
void printDetailedLines(ResRun& run, bool symmetric);

// --- summary slots -----------------------------------------------------------

// Copies the weak joints, the separator and the possibly weak joints, the
// entry count and the reactions that the last line detail left.
void fillSummarySlot(SummarySlot& slot, std::string_view name1, std::string_view name2,
                     const LineDetailResult& line);

}  // namespace karvo
