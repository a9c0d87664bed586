// archplot: the pictures of the load cases and the report of a completed
// run.  Run in the working directory after archres; reads 3.TMP, 9.TMP,
// 8.TMP, 2.TMP and 1.TMP and writes case-01.svg, ... and index.html beside
// them.
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/errors.h"
#include "outputs/runreport.h"

using namespace karvo;

// The options are all read before any work starts, so an unknown one ends the program with nothing
// written. Errors go to stderr under the program's name, and the help goes to stdout.
int main(int argc, char** argv) {
    std::string dataFile;
    for (int i = 1; i < argc; ++i) {
        // Help wins as soon as it is reached, even after a valid --data, and ends the program
        // normally.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: archplot [--data DATAFILE]\n"
                "\n"
                "Run in the working directory of a completed run (after archres). From 3.TMP,\n"
                "9.TMP, 8.TMP, 2.TMP and 1.TMP it writes one picture per load case\n"
                "(case-01.svg, ...: the arch to scale with the loads of the case, its lines\n"
                "of thrust and hinges, the support reactions of the optimal line, a scale bar\n"
                "and the main dimensions) and index.html, the report of the run: the arch\n"
                "data, the table of the cases with FM and the verdict (with the figures of\n"
                "capacity.csv when it is there), one section per case, and links to the\n"
                "listing, the recap, DATAFILE and the data files of the run.  Printed, the\n"
                "report gives the summary on a page and then one page per case.\n"
                "Exit code: 0, or 2 when an exchange file is missing or short, or an option\n"
                "is not known.\n");
            return kNormalEnd;
        }
        // The value must follow as a separate argument. A --data in last place has none and is
        // reported as an unknown option; when the option is repeated, the last value holds.
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            dataFile = argv[++i];
        } else {
            std::fprintf(stderr, "archplot: unknown option %s (archplot [--data DATAFILE])\n", argv[i]);
            return kInputErrorCode;
        }
    }
    try {
        // Without --data the name is still empty here, which writeRunReport accepts as a data file
        // that is not known.
        writeRunReport(dataFile);
    } catch (const InputError& error) {
        std::fprintf(stderr, "archplot: %s\n", error.message.c_str());
        return kInputErrorCode;
    }
    return kNormalEnd;
}
