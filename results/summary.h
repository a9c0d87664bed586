// The summary tables that close a case report (weak joints of every detailed
// line, then the support reactions; for a symmetric arch the same two parts
// again for the compression criterion) and the rows of the general recap
// 7.TMP, one per load case, under the header written by the first case.
#pragma once

#include "results/listing.h"

namespace karvo {

// Rows of the symmetric reports between two headers of 7.TMP: the header is
// repeated before the row that would be the 50th.
inline constexpr int kRecapRowsPerHeader = 49;

// "EDITION DU TABLEAU RECAPITULATIF" of a dissymmetric case: weak joints,
// then the left and right reactions of every detailed line.
void printDissymmetricSummary(ResRun& run);
// The same for a symmetric case: the traction criterion, then (FM > 1) the
// compression criterion.
void printSymmetricSummary(ResRun& run);

// 7.TMP header "RAPPEL GENERAL DES RESULTATS".
void writeRecapHeader(ResRun& run);
// Row of a case unstable in traction.  A symmetric report counts its rows
// (`symmetric`) and repeats the header every 49 of them.
void writeRecapUnstableRow(ResRun& run, bool symmetric);
// Row of a dissymmetric case: FM and the horizontal and vertical components
// of the right and left reactions of the optimal line.
void writeRecapRowDissymmetric(ResRun& run);
// Row of a symmetric case: FM and the components of the optimal line's reaction.
void writeRecapRowSymmetric(ResRun& run);

}  // namespace karvo
