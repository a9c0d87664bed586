// karvo: runs the whole chain on one data file in a working directory of its
// own and tells, case by case, what the rupture coefficient says.
//
//   karvo DATAFILE [--lines N] [--workdir DIR] [--verbose] [--pdf]
//
// The three programs are started in order, each as its own process with the
// working directory as current directory; the chain stops at the first one
// that does not end with 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/capacity.h"
#include "driver/exactrun.h"
#include "driver/sweep.h"
#include "frame/console.h"
#include "driver/check.h"
#include "driver/new.h"
#include "frame/errors.h"
#include "frame/workpool.h"
#include "driver/programrun.h"
#include "driver/reportpdf.h"
#include "programs/karvodriver.h"

namespace fs = std::filesystem;
using namespace karvo;

namespace {

// Printed on standard output by --help or -h, with exit code 0. The figures quoted here are kept
// by hand: the range 40 to 80 is checked in validLinesPerPage, the default 58 stands again in the
// call of writeDataFiles, and the exit codes 2 and 3 are chosen in main, so a change there has to
// be carried over to this text.
const char* const kHelp =
    "Usage: karvo DATAFILE [--lines N] [--workdir DIR] [--verbose] [--pdf]\n"
    "       karvo capacity DATAFILE [--workdir DIR]   (karvo capacity --help)\n"
    "       karvo sweep DATAFILE --vehicle AXLES [...]   (a vehicle across the arch; karvo sweep --help)\n"
    "       karvo check DATAFILE   (every value explained, the checks run, nothing written)\n"
    "       karvo new [--kind semicircle|segmental|elliptical|basket] FILE   (a commented starting file)\n"
    "\n"
    "Runs the limit analysis of the masonry arch described in DATAFILE: archgeo\n"
    "(geometry and loads), archstab (stability of every load case) and archres\n"
    "(detailed results), one after the other, in a working directory.\n"
    "\n"
    "Options:\n"
    "  --lines N      lines per page of the listing, 40 to 80 (default 58)\n"
    "  --workdir DIR  working directory (default: a folder next to the data file,\n"
    "                 named after it: bridge.dat -> bridge/); created if missing.\n"
    "                 The files of an earlier run there are replaced.\n"
    "  --verbose      show the programs' own screen (colours, the load-case box)\n"
    "                 instead of karvo's progress line\n"
    "  --pdf          print the report index.html to report.pdf with headless\n"
    "                 Chromium (Debian package chromium); without it karvo says\n"
    "                 so and ends with 3, the results of the run standing\n"
    "  --help         this text\n"
    "\n"
    "The chain stops at the first program that does not end normally; karvo then\n"
    "prints the lines of the diagnostics file KARVO.TMP and which program stopped,\n"
    "and ends with that program's code (1 error stop, 2 input error).\n"
    "\n"
    "At a normal end it prints, per load case, its number, title, the rupture\n"
    "coefficient FM and the verdict:\n"
    "  FM > 1       stable, with a margin of FM against the crushing of the joints\n"
    "  FM = 1       just stable\n"
    "  0 < FM < 1   certainly unstable for the traction-compression criterion\n"
    "  FM = 0       unstable in traction (no line of thrust stays inside the arch)\n"
    "Beside FM stands FMexact, the same coefficient on the best line of thrust,\n"
    "found exactly (to 1e-9), with the difference in percent when it exceeds\n"
    "0.1 %: the search of the chain stops short of that line on dissymmetric\n"
    "cases, so FM is lower there; the listing keeps FM as the chain computes it.\n"
    "It names the most unfavourable case and gives the paths of the listing (0.TMP,\n"
    "and listing.txt, its UTF-8 copy), of the recap 7.TMP and of the pictures.\n"
    "The pictures are drawn by archplot after archres: one SVG per load case\n"
    "(case-01.svg, ...) with the arch to scale, the loads where they act, the lines\n"
    "of thrust and their hinges, the reactions of the optimal line, a scale bar\n"
    "and the main dimensions; and index.html, the report of the run (arch data,\n"
    "the cases with FM and verdict, one section per case, links to the files;\n"
    "printed, one page per case after the summary).\n"
    "In a file or a pipe the output holds nothing of the programs' screen; on a\n"
    "terminal karvo shows one progress line instead (--verbose: the screen).\n"
    "When archplot fails, karvo says so and the results of the chain stand.\n"
    "\n"
    "It also leaves the results as data, read back from the exchange files with\n"
    "the line computations of the listing (every number is the double the listing\n"
    "prints from, written in full):\n"
    "  results.json   the run, the arch (joints, strengths) and every load case:\n"
    "                 characteristic lines, optimal line, FM, FMexact and its\n"
    "                 line, verdict, reactions\n"
    "                 and every detailed line joint by joint; units those of the\n"
    "                 data file; a value that does not exist is null, with its\n"
    "                 reason in the member 'missing' (schema/results.schema.json)\n"
    "  lines-NN.csv   per case, one row per joint of every detailed line: case,\n"
    "                 line, joint, x, y (pressure centre), N, T, M, inclination,\n"
    "                 eccentricity, rate (empty: infinite), strength\n"
    "They are written whole at the end of a run that ended normally, never by a\n"
    "run that stopped.  In Python:\n"
    "  import json, csv\n"
    "  cases = json.load(open(\"results.json\"))[\"cases\"]; print([(c[\"number\"], c[\"FM\"]) for c in cases])\n"
    "  rows = list(csv.DictReader(open(\"lines-01.csv\", newline=\"\")))  # or pandas.read_csv\n"
    "Exit code: 0 at a normal end; 2 when the data files could not be written;\n"
    "3 when --pdf could not print the report.\n";

// Ends the process with 2, the code karvo also gives for input errors. It does not return, so
// callers need no branch after it; main calls it only before the working directory is created or
// cleared, which leaves nothing on disk to undo.
[[noreturn]] void usage(const std::string& message) {
    std::cerr << "karvo: " << message << "\nTry 'karvo --help'.\n";
    std::exit(2);
}

// The other programs of the chain are looked for beside karvo's own executable, not in the current
// directory. The link /proc/self/exe names the real file, so karvo started through a symbolic link
// still finds them; argv0, made absolute, serves only when that link cannot be read.
fs::path ownDirectory(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// A file that is missing or cannot be opened gives an empty string, not an error; main relies on
// it to leave out the diagnostics heading. Binary mode keeps the bytes as they are, so that
// listingToText sees the CR LF pairs.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Checks the whole command line before touching the disk, then clears the working directory, runs
// the chain and reports. Once the three programs have ended normally, a later step that fails is
// told to the user and the rest still runs; only unwritten data files (2) or an unprinted PDF (3)
// change the exit code.
int main(int argc, char** argv) {
    // The subcommand words count only as the first argument and only when they match exactly, so a
    // data file named capacity has to be given as ./capacity.
    if (argc >= 2 && std::string(argv[1]) == "capacity")
        return runCapacityCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    // Besides its arguments, sweep is given the path of karvo, put together from the directory of
    // the running executable and the fixed name karvo.
    if (argc >= 2 && std::string(argv[1]) == "sweep")
        return runSweepCommand(std::vector<std::string>(argv + 2, argv + argc), (ownDirectory(argv[0]) / "karvo").string(),
                               std::cout, std::cerr);
    // Subcommands: the rest of the command line is theirs.
    if (argc >= 2 && (std::string(argv[1]) == "check" || std::string(argv[1]) == "new")) {
        // With nothing after the subcommand, argv + 2 equals argv + argc and the list is empty.
        const std::vector<std::string> rest(argv + 2, argv + argc);
        if (std::string(argv[1]) == "new") return newCommand(rest, std::cout, std::cerr);
        return checkCommand(rest, std::cout, std::cerr);
    }
    // An empty string means "not given" for these three: lines then falls back to 58 and
    // workdirOption to the folder named after the data file.
    std::string dataFile;
    std::string lines;
    std::string workdirOption;
    bool verbose = false;
    bool pdf = false;
    // Options may stand before or after the data file, and a repeated option keeps its last value.
    // Arguments are handled from left to right: --help ends the run at once, but an unknown option
    // in front of it is reported first.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (a == "--lines") {
            if (i + 1 >= argc) usage("--lines needs a number from 40 to 80");
            // The increment takes the value out of the loop, which would otherwise read it as the
            // data file. The next word is taken whatever it is: in "--lines --pdf" the value is
            // "--pdf", refused by the check after the loop.
            lines = argv[++i];
        } else if (a == "--workdir") {
            if (i + 1 >= argc) usage("--workdir needs a directory");
            workdirOption = argv[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--pdf") {
            pdf = true;
        } else if (!a.empty() && a[0] == '-') {
            // A data file whose name begins with a dash therefore has to be given with a path, as
            // in ./-a.dat.
            usage("unknown option " + a);
        } else if (dataFile.empty()) {
            dataFile = a;
        } else {
            usage("only one data file can be given");
        }
    }
    if (dataFile.empty()) usage("no data file given");
    // Past this check lines is empty or two digits from 40 to 80, which is what lets std::stoi
    // below convert it without a failure to handle.
    if (!lines.empty() && !validLinesPerPage(lines)) usage("--lines takes a number from 40 to 80, not '" + lines + "'");

    std::error_code ec;
    // The path has to be absolute because the programs run with the working directory as current
    // directory, where a relative name would point elsewhere.
    fs::path data = fs::absolute(dataFile, ec);
    if (ec || !fs::is_regular_file(data)) {
        std::cerr << "karvo: cannot read the data file " << dataFile << "\n";
        return 2;
    }
    fs::path workdir = workdirOption.empty() ? defaultWorkdir(data) : fs::absolute(workdirOption, ec);
    // Missing parent directories are created too, and a directory that already exists is no error.
    fs::create_directories(workdir, ec);
    if (ec || !fs::is_directory(workdir)) {
        std::cerr << "karvo: cannot create the working directory " << workdir.string() << "\n";
        return 2;
    }
    // Must come before the first program: a KARVO.TMP left from an earlier run could be shown as
    // the diagnostics of this one, and an old index.html would be announced in the summary.
    removeOutputsOfEarlierRun(workdir);

    const fs::path bin = ownDirectory(argv[0]);
    // The programs' screen drawing reaches the user only when asked for; a
    // terminal shows karvo's progress line, a file or a pipe nothing of it.
    ChainConsole console;
    console.mode = screenModeFor(verbose, isatty(STDOUT_FILENO) != 0);
    struct Step {
        const char* name;
        std::vector<std::string> args;
    };
    // Only archgeo receives the data file; the later programs work from the files left in the
    // working directory. The page length goes to archgeo and archres alike, and without --lines
    // neither gets an argument for it.
    std::vector<Step> steps = {
        {"archgeo", lines.empty() ? std::vector<std::string>{data.string()} : std::vector<std::string>{data.string(), lines}},
        {"archstab", {}},
        {"archres", lines.empty() ? std::vector<std::string>{} : std::vector<std::string>{lines}},
    };
    for (const Step& step : steps) {
        // Each program reads what those before it wrote, so the order is fixed and a code other
        // than 0 ends the loop.
        int code = runProgram(bin / step.name, step.args, workdir, console);
        if (code != 0) {
            std::cout << "\n";
            const std::string diagnostics = readFile(workdir / "KARVO.TMP");
            if (!diagnostics.empty()) {
                std::cout << "Diagnostics (" << (workdir / "KARVO.TMP").string() << "):\n"
                          << cp437ToUtf8(listingToText(diagnostics));
            }
            std::cout << step.name << " stopped with code " << code << "; the chain was not completed.\n";
            // The program's code is passed on unchanged, so a script calling karvo can tell an
            // error stop (1) from an input error (2).
            return code;
        }
    }
    // Reached only when all three programs ended with 0. As the old copy was removed before the
    // chain, a stopped run leaves no listing.txt.
    writeListingCopy(workdir);
    // FMexact of every case beside the chain's FM: in the summary and in
    // results.json.  Without it the run's results stand all the same.
    std::vector<CaseExact> exact;
    try {
        // When this throws, exact stays empty, and printCaseSummary then leaves out the whole
        // FMexact column.
        exact = exactOfCompletedRun(workdir, jobsFromEnvironment());
    } catch (const InputError& e) {
        std::cout << "karvo: FMexact was not computed: " << e.message << "\n";
    }
    ResultsExtras extras;
    extras.exact = exactFiguresForResults(exact);
    // The result is kept for the exit code only: after a failure the pictures and the summary are
    // still made.
    const bool dataWritten =
        writeDataFiles(std::cout, workdir, dataFile, lines.empty() ? 58 : std::stoi(lines), extras);
    // The pictures are an extra: when they cannot be drawn the run's results
    // stand all the same.
    const int plotCode = runProgram(bin / "archplot", {"--data", data.string()}, workdir, console);
    // The code of archplot is reported but does not enter karvo's own exit code.
    if (plotCode != 0) {
        std::cout << "\narchplot stopped with code " << plotCode << "; the pictures were not drawn.\n";
    }
    std::cout << "\n";
    // Comes after archplot because the summary names index.html only if the file exists by then.
    printCaseSummary(std::cout, workdir, exact);
    if (pdf) {
        const PdfOutcome printed = printReportToPdf(workdir, findChromium());
        (printed.printed ? std::cout : std::cerr) << printed.message << "\n";
        // Unwritten data files outweigh an unprinted report: when both fail, this test is false
        // and the return below gives 2, not 3.
        if (!printed.printed && dataWritten) return 3;
    }
    return dataWritten ? 0 : 2;
}
