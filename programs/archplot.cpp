// archplot: pictures of the load cases of a completed run.  Run in the
// working directory after archres; reads 3.TMP, 9.TMP, 8.TMP and 1.TMP and
// writes case-01.svg, ... and index.html beside them.
#include <cstdio>
#include <cstring>

#include "frame/errors.h"
#include "outputs/casepictures.h"

using namespace karvo;

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "Usage: archplot\n"
            "\n"
            "Run in the working directory of a completed run (after archres). From 3.TMP,\n"
            "9.TMP, 8.TMP and 1.TMP it writes one picture per load case (case-01.svg, ...)\n"
            "and index.html, which lists the cases with their FM and shows the pictures.\n"
            "Exit code: 0, or 2 when an exchange file is missing or short.\n");
        return kNormalEnd;
    }
    try {
        writeCasePictures();
    } catch (const InputError& error) {
        std::fprintf(stderr, "archplot: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
    return kNormalEnd;
}
