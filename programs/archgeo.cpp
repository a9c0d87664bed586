// archgeo: reads the data file, builds the geometry and the voussoir loads,
// writes the first part of the listing and the exchange files.
#include <cstdio>
#include <memory>

#include "frame/console.h"
#include "geometry/geometrylisting.h"
#include "geometry/halfarch.h"
#include "loads/loadcase.h"

using namespace karvo;

namespace {

// Closes the files in the run frame's order; false when one of the written
// files did not reach the disk whole.
bool closeFiles(GeoRun& run) {
    bool ok = closeTextFile(run.frame.diagnostics);
    ok = closeTextFile(run.frame.listing) && ok;
    ok = closeBinaryFile(run.loadCaseFile) && ok;
    ok = closeBinaryFile(run.runHeaderFile) && ok;
    ok = closeBinaryFile(run.effortsFile) && ok;
    closeDataFile(run.reader);
    return ok;
}

int runArchgeo(GeoRun& run) {
    RunFrame& frame = run.frame;
    if (!openTextFile(frame.diagnostics, kDiagnosticsFileName)) failInput("cannot create KARVO.TMP");
    if (!openTextFile(frame.listing, kListingFileName)) failInput("cannot create 0.TMP");
    createBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    createBinaryFile(run.runHeaderFile, kRunHeaderFileName);
    createBinaryFile(run.effortsFile, kEffortsFileName);
    frame.linesPerPage = 58;
    readLinesPerPage(frame, 2);
    frame.pageNumber = 0;

    openDataFile(run.reader, dataFileName(frame));
    readGeometrySections(run.reader, run.header, run.arch);
    setListingTitles(frame, run.header);

    readOptionsFile(frame);
    showMessage(frame, " CALCUL DE LA GEOMETRIE", true, true);
    runGeometryPhase(run.arch, run.geometry);
    writeGeometryPhase(frame, run.arch, run.geometry);

    showMessage(frame, "CALCUL DES CHARGEMENTS", true, true);
    auto loads = std::make_unique<LoadRun>();
    runLoadPhase(run, *loads);

    completeRunHeader(run.arch, frame.pageNumber, loads->loadCaseCount, run.header);
    writeRunHeader(run.runHeaderFile, run.header);
    // A write that fails names its file.
    flushBinaryFile(run.loadCaseFile);
    flushBinaryFile(run.runHeaderFile);
    flushBinaryFile(run.effortsFile);
    if (!closeFiles(run)) failInput("the listing or an exchange file could not be written completely (disk full or not writable)");
    return kNormalEnd;
}

}  // namespace

int main(int argc, char** argv) {
    auto run = std::make_unique<GeoRun>();
    setArguments(run->frame, argc, argv);
    try {
        return runArchgeo(*run);
    } catch (const ErrorStop& stop) {
        writeErrorStop(run->frame.diagnostics, stop);
        closeFiles(*run);
        setTextAttribute(0);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeFiles(*run);
        std::fprintf(stderr, "archgeo: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}
