// archres: detailed results of every load case and the general recap.
#include <cstdio>
#include <memory>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"

using namespace karvo;

namespace {

struct ResRun {
    RunFrame frame;
    RunHeader header;
    GeometryFile geometry;
    BinaryReader resultsFile;   // 1.TMP
    BinaryReader loadCaseFile;  // 8.TMP
    BinaryReader effortsFile;   // 2.TMP
    TextFile recap;             // 7.TMP
};

void closeFiles(ResRun& run) {
    closeTextFile(run.recap);
    closeBinaryFile(run.resultsFile);
    closeBinaryFile(run.loadCaseFile);
    closeTextFile(run.frame.listing);
    closeBinaryFile(run.effortsFile);
    closeTextFile(run.frame.diagnostics);
}

int runArchres(ResRun& run) {
    RunFrame& frame = run.frame;
    frame.linesPerPage = 58;
    readLinesPerPage(frame, 1);
    readRunHeader(run.header, true, kRunHeaderFileName);
    readGeometryFile(run.geometry, kGeometryFileName);
    frame.pageNumber = run.header.pageNumber;
    openBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    openBinaryFile(run.effortsFile, kEffortsFileName);
    if (!appendTextFile(frame.listing, kListingFileName)) failInput("cannot open 0.TMP for appending");
    if (!openTextFile(run.recap, kRecapFileName)) failInput("cannot create 7.TMP");
    if (!openTextFile(frame.diagnostics, kDiagnosticsFileName)) failInput("cannot create KARVO.TMP");
    readOptionsFile(frame);
    showMessage(frame, " CALCUL DES RESULTATS DETAILLES", true, true);
    closeFiles(run);
    return kNormalEnd;
}

}  // namespace

int main(int argc, char** argv) {
    auto run = std::make_unique<ResRun>();
    setArguments(run->frame, argc, argv);
    try {
        return runArchres(*run);
    } catch (const ErrorStop& stop) {
        writeErrorLine(run->frame.diagnostics, stop.number);
        setTextAttribute(0);
        closeFiles(*run);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeFiles(*run);
        std::fprintf(stderr, "archres: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}
