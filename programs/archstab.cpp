// archstab: stability analysis of every load case.
#include <cstdio>
#include <memory>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/exchangefiles.h"
#include "frame/runframe.h"

using namespace karvo;

namespace {

struct StabRun {
    RunFrame frame;
    GeometryFile geometry;
    RunHeader header;
    BinaryWriter resultsFile;  // 1.TMP
    BinaryReader loadCaseFile; // 8.TMP
};

void closeFiles(StabRun& run) {
    closeTextFile(run.frame.diagnostics);
    closeBinaryFile(run.resultsFile);
    closeBinaryFile(run.loadCaseFile);
}

int runArchstab(StabRun& run) {
    readGeometryFile(run.geometry, kGeometryFileName);
    readRunHeader(run.header, false, kRunHeaderFileName);
    createBinaryFile(run.resultsFile, kResultsFileName);
    openBinaryFile(run.loadCaseFile, kLoadCaseFileName);
    readOptionsFile(run.frame);
    showMessage(run.frame, " CALCULS DE STABILITE", false, false);
    consoleWrite("\n\n\n");
    closeFiles(run);
    return kNormalEnd;
}

}  // namespace

int main(int argc, char** argv) {
    auto run = std::make_unique<StabRun>();
    setArguments(run->frame, argc, argv);
    try {
        return runArchstab(*run);
    } catch (const ErrorStop& stop) {
        openTextFile(run->frame.diagnostics, kDiagnosticsFileName);
        writeErrorLine(run->frame.diagnostics, stop.number);
        consoleWrite("\n\n\n");
        setTextAttribute(0);
        closeFiles(*run);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeFiles(*run);
        std::fprintf(stderr, "archstab: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}
