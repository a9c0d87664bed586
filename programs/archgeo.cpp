// archgeo: reads the data file, builds the geometry and the voussoir loads,
// writes the first part of the listing and the exchange files.
#include <cstdio>
#include <memory>

#include "frame/console.h"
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
    readHeader(run.reader, frame);
    readReductionCoefficient(run.reader, run.arch);
    readCurveLists(run.reader, frame, run.arch);
    readJointStrength(run.reader, frame, run.arch);

    readOptionsFile(frame);
    showMessage(frame, " CALCUL DE LA GEOMETRIE", true, true);
    runGeometryPhase(run);

    showMessage(frame, "CALCUL DES CHARGEMENTS", true, true);
    auto loads = std::make_unique<LoadRun>();
    runLoadPhase(run, *loads);

    RunHeader header;
    makeRunHeader(run, *loads, header);
    writeRunHeader(run.runHeaderFile, header);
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
        writeErrorLine(run->frame.diagnostics, stop.number);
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
