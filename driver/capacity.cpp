// The capacity subcommand of karvo.
#include "driver/capacity.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "assessment/capacityrun.h"
#include "assessment/fmexactcapacity.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/workpool.h"
#include "outputs/linescsv.h"
#include "programs/karvodriver.h"

namespace fs = std::filesystem;

namespace karvo {

namespace {

// Turns a data file into one row of capacity figures per load case, printed as a table and written
// as CSV. runCapacityCommand checks the arguments, reads the problem and hands its packed cases to
// capacityOfPackedCases, which runs three kinds of task over them and joins their results by case
// index. Both writers then take the same vector of cases and ask figuresOf which figures exist, so
// a figure left out of one is left out of the other. The working directory is created only after
// the calculation has succeeded, so an input error or an error stop leaves no folder behind.
const char* const kCapacityHelp =
    "Usage: karvo capacity DATAFILE [--workdir DIR]\n"
    "\n"
    "Computes, for every load case of DATAFILE, how far the arch is from failure:\n"
    "  FM       the rupture coefficient of the case as given (as karvo DATAFILE)\n"
    "  FMexact  the same coefficient on the best line of thrust, found exactly\n"
    "           (to 1e-9); the difference in percent when it exceeds 0.1 %: the\n"
    "           chain's search of a dissymmetric case stops short of that line\n"
    "  lambdaT  the factor on the live loads (concentrated, distributed and\n"
    "           exceptional forces; self weight and fill unchanged) at which a\n"
    "           mechanism forms: no line of thrust stays inside the arch\n"
    "  hinges   the joints where the line touches the edges at that factor: the\n"
    "           hinges of the mechanism (right joints 1, 2, ..., left joints -1,\n"
    "           -2, ..., the crown 0; I intrados, E extrados)\n"
    "  lambdaC  the factor on the live loads at which FM falls to 1: crushing of\n"
    "           the joints with their real strengths\n"
    "  lambdaCx lambdaCexact: the factor at which FMexact falls to 1\n"
    "  gfs      the geometric factor of safety: how many times the joints could\n"
    "           be thinned about their middle and still hold a line of thrust\n"
    "The cases are computed side by side on up to 7 threads (KARVO_JOBS sets\n"
    "fewer; each thread keeps up to 1 MB of the solver's memory).  The table is printed and written to capacity.csv in the\n"
    "working directory (default: a folder next to the data file, named after it:\n"
    "bridge.dat -> bridge/), with every figure to 17 significant digits (and the\n"
    "exact optimal line: crown height, eccentricity, H, V); a\n"
    "figure that does not exist is left empty and the note says why.\n"
    "Exit code: 0 when the table is written (a case that stops with an error\n"
    "number is reported in its row), 1 when the data file stops with an error\n"
    "number, 2 on bad input.\n";

// snprintf rounds and cannot write past the buffer: fixed(2.34567, 3) gives "2.346".
std::string fixed(double value, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The figures of a row, empty where they do not exist.
struct RowFigures {
    bool fm = false, lambdaT = false, lambdaC = false, gfs = false;
};

// The status of each result decides, not its number, so a zero left in an unused field is not
// taken for a figure. A case that stopped with an error has none of them. lambdaT also counts when
// the arch fails under the permanent loads alone, although the writers then leave the hinges
// blank.
RowFigures figuresOf(const CaseCapacity& c) {
    RowFigures f;
    if (c.error != 0) return f;
    f.fm = true;
    f.lambdaT = c.collapse.status == CollapseStatus::found || c.collapse.status == CollapseStatus::failsUnderPermanent;
    f.lambdaC = c.crushing.status == CrushingStatus::found ||
                c.crushing.status == CrushingStatus::crushesUnderPermanent ||
                c.crushing.status == CrushingStatus::carriedToCollapse;
    f.gfs = c.safety.status == SafetyStatus::found;
    return f;
}

// Text longer than the width is kept whole and pushes the rest of its row to the right; a title of
// 45 bytes in a column of 40 stays 45 long. Width is counted in bytes, not in displayed
// characters.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

// The problem is const here, so the cases are packed from a copy and the caller's own stay as they
// are.
std::vector<CaseCapacity> capacityOfEveryCase(const ArchProblem& problem, int jobs) {
    std::vector<LoadCase> copies = problem.loadCases;
    return capacityOfPackedCases(problem, packLoadCases(copies), jobs);
}

// Row i of the result belongs to packed[i] and carries the case number i + 1, whatever order the
// threads finish in.
std::vector<CaseCapacity> capacityOfPackedCases(const ArchProblem& problem, const std::vector<PackedLoadCase>& packed,
                                                int jobs) {
    const int count = static_cast<int>(packed.size());
    std::vector<CaseCapacity> cases(static_cast<std::size_t>(count));
    // Built once before any task starts; every analysis task is given this same model.
    auto model = std::make_unique<ArchModel>();
    buildArchModel(problem.geometry, *model);
    // Each task unpacks its case for the time it works on it.
    auto unpacked = [&](int i) {
        // The callers write *unpacked(i) inside a call, so the temporary owner lives until that
        // full expression ends: the case is valid during the call and freed right after it.
        // Nothing that outlives the call may keep a reference to it.
        auto loadCase = std::make_unique<LoadCase>();
        unpackLoadCase(packed[static_cast<std::size_t>(i)], *loadCase);
        return loadCase;
    };
    // The exact figures need of a case its number, lambdaT and whether its
    // combination stopped: they are computed from the limits apart, and kept
    // only for a case whose analysis did not stop either.
    struct ExactOfCase {
        std::optional<double> FMexact;
        std::optional<ThrustLine> exactLine;
        std::optional<double> lambdaCexact;
    };
    // Sized in full before the tasks run, like the rows: each task writes only its own element i,
    // so the vectors never reallocate under another thread and need no lock.
    std::vector<ExactOfCase> exact(static_cast<std::size_t>(count));
    CapacityTasks tasks;
    tasks.limits = [&](int i, CapacityWork& work, CapacityLimits& limits) {
        capacityLimits(problem, *unpacked(i), i + 1, work, limits);
    };
    tasks.analyses = [&](int i, CapacityWork& work, const CapacityLimits& limits) {
        cases[static_cast<std::size_t>(i)] = capacityWithLimits(problem, *model, *unpacked(i), i + 1, limits, work);
    };
    tasks.exact = [&](int i, CapacityWork& work, const CapacityLimits& limits) {
        // A scratch row, filled with just what the exact search needs. The results do not go
        // straight into cases[i], because the analysis task assigns that whole row and would
        // overwrite them or write it at the same time.
        auto x = std::make_unique<CaseCapacity>();
        x->caseNumber = i + 1;
        x->error = limits.stop.error;
        x->collapse = limits.collapse;
        addExactCapacity(problem, *unpacked(i), work, *x);
        exact[static_cast<std::size_t>(i)] = {x->FMexact, x->exactLine, x->lambdaCexact};
    };
    // The tasks hold references to locals of this function and the loop below reads what they
    // wrote, so all of them must have finished when this returns.
    runCapacityTasks(count, jobs, tasks);
    for (int i = 0; i < count; ++i) {
        CaseCapacity& c = cases[static_cast<std::size_t>(i)];
        if (c.error != 0) continue;
        const ExactOfCase& x = exact[static_cast<std::size_t>(i)];
        c.FMexact = x.FMexact;
        c.exactLine = x.exactLine;
        c.lambdaCexact = x.lambdaCexact;
    }
    return cases;
}

// Each case takes two lines, the figures and the verdict, and a third when there is a note. The
// column widths used below match the spacing of the header text, so change them together.
void printCapacityTable(std::ostream& out, const std::vector<CaseCapacity>& cases) {
    out << "case  title                                           FM  FMexact           lambdaT  hinges                 "
           "lambdaC  lambdaCx      gfs\n";
    if (cases.empty()) out << "      (the data file has no load case)\n";
    for (const CaseCapacity& c : cases) {
        const RowFigures f = figuresOf(c);
        std::string row = rightAligned(std::to_string(c.caseNumber), 4) + "  " + padded(c.title, 40);
        row += rightAligned(f.fm ? fixed(c.fm, 3) : "-", 9);
        row += "  " + padded(f.fm && c.FMexact ? exactBesideFm(c.fm, *c.FMexact, 3) : "-", 16);
        row += rightAligned(f.lambdaT ? fixed(c.collapse.lambdaT, 3) : "-", 10);
        row += "  " + padded(c.collapse.status == CollapseStatus::found ? hingesText(c.collapse) : "-", 21);
        row += rightAligned(f.lambdaC ? fixed(c.crushing.lambdaC, 3) : "-", 9);
        row += rightAligned(c.lambdaCexact ? fixed(*c.lambdaCexact, 3) : "-", 10);
        row += rightAligned(f.gfs ? fixed(c.safety.gfs, 3) : "-", 9);
        out << row << "\n      " << capacityVerdict(c) << "\n";
        const std::string note = capacityNote(c);
        if (!note.empty()) out << "      (" << note << ")\n";
    }
}

// A missing figure still writes its comma, which keeps all 14 columns in place for every row.
void writeCapacityCsv(std::ostream& out, const std::vector<CaseCapacity>& cases) {
    out << "case,title,FM,lambdaT,hinges,lambdaC,gfs,FMexact,lambdaCexact,Zexact,rhoExact,Hexact,Vexact,note\n";
    auto optional = [](const std::optional<double>& v) { return v ? csvNumber(*v) : std::string(); };
    for (const CaseCapacity& c : cases) {
        const RowFigures f = figuresOf(c);
        out << c.caseNumber << ',' << csvField(c.title) << ',' << (f.fm ? csvNumber(c.fm) : "") << ','
            << (f.lambdaT ? csvNumber(c.collapse.lambdaT) : "") << ','
            << csvField(c.collapse.status == CollapseStatus::found ? hingesText(c.collapse) : "") << ','
            << (f.lambdaC ? csvNumber(c.crushing.lambdaC) : "") << ','
            << (f.gfs ? csvNumber(c.safety.gfs) : "") << ',';
        // The exact optimal line: crown height, eccentricity, H and V.
        out << optional(c.FMexact) << ',' << optional(c.lambdaCexact);
        // The zeros only fill the list when there is no exact line, so that the empty optional is
        // not dereferenced; the test in the loop then writes an empty field instead of them.
        for (double v : {c.exactLine ? c.exactLine->Z : 0.0, c.exactLine ? c.exactLine->rho : 0.0,
                         c.exactLine ? c.exactLine->H : 0.0, c.exactLine ? c.exactLine->V : 0.0}) {
            out << ',' << (c.exactLine ? csvNumber(v) : "");
        }
        out << ',' << csvField(capacityNote(c)) << "\n";
    }
}

int runCapacityCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dataFile, workdirOption;
    auto usage = [&](const std::string& message) {
        err << "karvo capacity: " << message << "\nTry 'karvo capacity --help'.\n";
        return kInputErrorCode;
    };
    // Arguments are taken in order and the first decisive one ends the run: --help after a second
    // data file is not reached, because the second file is already an error. An empty argument
    // leaves dataFile empty, so alone it ends as "no data file given".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kCapacityHelp;
            return kNormalEnd;
        } else if (a == "--workdir") {
            if (i + 1 >= args.size()) return usage("--workdir needs a directory");
            // Takes the next argument whatever it looks like, so "--workdir --help" names a
            // directory called --help.
            workdirOption = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (dataFile.empty()) {
            dataFile = a;
        } else {
            return usage("only one data file can be given");
        }
    }
    if (dataFile.empty()) return usage("no data file given");

    std::error_code ec;
    const fs::path data = fs::absolute(dataFile, ec);
    if (ec || !fs::is_regular_file(data)) {
        err << "karvo capacity: cannot read the data file " << dataFile << "\n";
        return kInputErrorCode;
    }
    std::vector<CaseCapacity> cases;
    try {
        const int jobs = jobsFromEnvironment();
        auto problem = std::make_unique<ArchProblem>();
        readArchProblem(data.string(), *problem);
        const std::vector<PackedLoadCase> packed = packLoadCases(problem->loadCases);
        cases = capacityOfPackedCases(*problem, packed, jobs);
    } catch (const InputError& e) {
        err << "karvo capacity: " << e.message << "\n";
        return kInputErrorCode;
    } catch (const ErrorStop& e) {
        // Reached when the data file itself stops; a single case that stops is instead carried in
        // its row's error field and the command still ends normally.
        err << "karvo capacity: " << dataFile << " stops with error " << e.number << ", as archgeo would\n";
        for (const std::string& line : e.explanation) err << cp437ToUtf8(line) << "\n";
        return kErrorStopCode;
    }

    const fs::path workdir = workdirOption.empty() ? defaultWorkdir(data) : fs::absolute(workdirOption, ec);
    fs::create_directories(workdir, ec);
    // An existing directory is not an error for create_directories, which then merely returns
    // false; hence the error code and the directory itself are tested, not the return value.
    if (ec || !fs::is_directory(workdir)) {
        err << "karvo capacity: cannot create the working directory " << workdir.string() << "\n";
        return kInputErrorCode;
    }

    out << "Capacity of the load cases of " << data.filename().string() << "\n\n";
    printCapacityTable(out, cases);
    const fs::path csv = workdir / "capacity.csv";
    // Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream file(csv, std::ios::binary);
    writeCapacityCsv(file, cases);
    file.close();
    // Tested after close, which flushes the last buffered data; a failed opening, a failed write
    // and a failed flush all show in the stream state here. The table has already been printed by
    // then.
    if (!file) {
        err << "karvo capacity: the file " << csv.string() << " could not be written completely\n";
        return kInputErrorCode;
    }
    out << "\nThe figures to full precision: " << csv.string() << "\n";
    return kNormalEnd;
}

}  // namespace karvo
