// The first part of the listing 0.TMP (title page, the curve data of each
// half-arch and its division into voussoirs and joints) and the geometry
// exchange file 9.TMP written from the built arch.
#pragma once

#include "frame/exchangefiles.h"
#include "geometry/halfarch.h"

namespace karvo {

// Title page: office heading, the KARVO banner, the subject line and the box
// with the titles, the reference number and the date (dd.mm.yy).
void writeTitlePage(GeoRun& run);

// The curve data of each half-arch as read, with the constructed and prolonged
// pieces, then the division table of each half-arch, with page breaks every
// linesPerPage lines.
void writeGeometryListing(GeoRun& run);

// The geometry file record built from run.arch: counts as read, the joint
// table, the computation points and the joint strengths of both half-arches.
void fillGeometryFile(const ArchData& arch, GeometryFile& geometry);

// Fills the record from run.arch and writes 9.TMP.
void writeGeometryExchange(GeoRun& run);

// Error 129 when the built geometry holds a value that is not a finite
// number (a degenerate construction, or data so large that it overflows):
// such a value would pass the geometry checks unnoticed and poison every
// line of thrust of the later programs.
void checkGeometryFinite(GeoRun& run);

}  // namespace karvo
