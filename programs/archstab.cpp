// archstab: stability analysis of every load case.
#include <cstdio>
#include <memory>

#include "frame/console.h"
#include "frame/runframe.h"
#include "stability/thrustline.h"

using namespace karvo;

int main(int argc, char** argv) {
    auto run = std::make_unique<StabilityRun>();
    setArguments(run->frame, argc, argv);
    try {
        runStabilityAnalysis(*run);
        return kNormalEnd;
    } catch (const ErrorStop& stop) {
        // A check that wrote explanation lines has opened the file already.
        if (run->frame.diagnostics.handle == nullptr) openTextFile(run->frame.diagnostics, kDiagnosticsFileName);
        writeErrorLine(run->frame.diagnostics, stop.number);
        consoleWrite("\n\n\n");
        setTextAttribute(0);
        closeStabilityFiles(*run);
        showReturnCode(kErrorStopCode);
        return kErrorStopCode;
    } catch (const InputError& error) {
        closeStabilityFiles(*run);
        std::fprintf(stderr, "archstab: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
}
