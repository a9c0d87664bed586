// The first part of the listing 0.TMP (title page, the curve data of each
// half-arch and its division into voussoirs and joints) and the geometry
// exchange file 9.TMP written from the built arch.
#pragma once

#include "frame/exchangefiles.h"
#include "geometry/halfarch.h"

namespace karvo {

// The page-header data of the listing (titles, reference number, date) from the run header.
void setListingTitles(RunFrame& frame, const RunHeader& header);

// Title page: office heading, the KARVO banner, the subject line and the box
// with the titles, the reference number and the date (dd.mm.yy).
void writeTitlePage(RunFrame& frame);

// The curve data of each half-arch as read, with the constructed and prolonged
// pieces, then the division table of each half-arch, with page breaks every
// linesPerPage lines.
void writeGeometryListing(RunFrame& frame, const ArchData& arch);

// The geometry file record built from the arch: counts as read, the joint
// table, the computation points and the joint strengths of both half-arches.
void fillGeometryFile(const ArchData& arch, GeometryFile& geometry);

// Error 129 when the built geometry holds a value that is not a finite
// number (a degenerate construction, or data so large that it overflows):
// such a value would pass the geometry checks unnoticed and poison every
// line of thrust of the later programs.
void checkGeometryFinite(const GeometryFile& geometry);

}  // namespace karvo
