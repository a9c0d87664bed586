// The sweep subcommand of karvo.
#include "driver/sweep.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "driver/programrun.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/workpool.h"
#include "outputs/casepictures.h"
#include "outputs/linescsv.h"
#include "outputs/resultsjson.h"
#include "outputs/sweepplot.h"
#include "programs/karvodriver.h"

namespace fs = std::filesystem;

namespace karvo {

namespace {

// Printed as it stands by runSweepCommand. The options are read separately in parseSweepCommand,
// so a new or changed option has to be entered in both places.
const char* const kSweepHelp =
    "Usage: karvo sweep DATAFILE --vehicle AXLES [--case N] [--step S] [--level Y]\n"
    "                   [--dispersal DEG] [--workdir DIR]\n"
    "\n"
    "Moves a vehicle across the arch and computes, at every position, FM and the\n"
    "capacity factors of the vehicle (lambdaT at collapse, with its hinges;\n"
    "lambdaC at crushing), to find the position that governs.\n"
    "\n"
    "  --vehicle AXLES  the axles: load@offset items separated by commas, offsets\n"
    "                   back from the first axle in the length unit of the data,\n"
    "                   loads in the force unit per unit width of arch, vertical\n"
    "                   and downwards: 100@0,100@1.3 is a tandem of two 100 axles\n"
    "                   1.3 apart; a single number P is one axle\n"
    "  --case N         the load case whose self weight and fill (with their\n"
    "                   coefficients) stay at every position (default 1); its\n"
    "                   other forces are left out: the vehicle is the live load\n"
    "  --step S         distance between positions (default: the length of the\n"
    "                   arch over 50)\n"
    "  --level Y        level of the road surface where the axles stand (default:\n"
    "                   the highest fill level of the case, or the crown extrados)\n"
    "  --dispersal DEG  spread each axle through the fill at DEG degrees from the\n"
    "                   vertical, as a uniform load over 2 h tan(DEG), h the depth\n"
    "                   of fill under the axle (default: point loads)\n"
    "  --workdir DIR    working directory (default as for karvo DATAFILE)\n"
    "\n"
    "The first axle enters at the left end of the extrados; the vehicle moves\n"
    "right until its last axle leaves the right end.  Positions are the global\n"
    "abscissa of the first axle: 0 at the crown, negative over the left half.\n"
    "Written in the working directory: sweep.csv (one row per position, full\n"
    "precision), sweep.svg (the factors against the position), sweep-critical.svg\n"
    "(the arch at the position of the smallest lambdaT with its collapse line),\n"
    "critical.dat with the whole chain's results for that position (listing,\n"
    "recap, pictures), and a section of index.html.  Positions run side by side\n"
    "on up to 12 threads (KARVO_JOBS sets fewer).\n"
    "Exit code: 0 when the sweep is written (a position that stops with an\n"
    "error number is recorded in its row), 1 when the data file stops with an\n"
    "error number, 2 on bad input.\n";


// For text people read; figures meant to be read back go through csvNumber instead. A result
// longer than the buffer is cut by snprintf, not written past its end.
std::string fixed(double v, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Accepts a number only when parseReal takes the text and the result is finite, so an infinity or
// a NaN cannot enter the sweep's settings. The option name is passed in only for the message.
double optionReal(const std::string& option, const std::string& text) {
    double value = 0.0;
    if (!parseReal(text, value) || !std::isfinite(value)) {
        failInput(option + " '" + text + "': expected a real number");
    }
    return value;
}

// Data-file values, read back exactly: 17 significant digits (the values
// of a case the program built are finite).
std::string value(double v) { return csvNumber(v) + "\n"; }

// Writes one load set in the order of the data file: the four counts on one line, then the fill
// zones, concentrated, distributed and exceptional forces, one value to a line. The counts decide
// how many entries follow, so the line of counts and the loops must stay in step. A set with no
// loads is just the line of four zeros.
void writeLoadSet(std::ostringstream& s, const LoadSet& set) {
    s << set.fillCount << ' ' << set.concentratedCount << ' ' << set.distributedCount << ' ' << set.exceptionalCount
      << "   fill zones, concentrated, distributed, exceptional forces\n";
    for (int i = 0; i < set.fillCount; ++i) {
        const FillZone& z = set.fillZones[static_cast<std::size_t>(i)];
        s << value(z.startAbscissa) << value(z.endAbscissa) << value(z.topLevel) << value(z.fillDensity)
          << value(z.thrustCoefficient);
    }
    for (int i = 0; i < set.concentratedCount; ++i) {
        const ConcentratedForce& f = set.concentratedForces[static_cast<std::size_t>(i)];
        s << value(f.magnitude) << value(f.abscissa) << value(f.ordinate) << value(f.inclination);
    }
    // Distributed and exceptional forces have the same seven values in the same order, so one
    // writer serves both loops.
    auto distributed = [&](const DistributedForce& d) {
        s << value(d.startIntensity) << value(d.endIntensity) << value(d.startAbscissa) << value(d.startOrdinate)
          << value(d.endAbscissa) << value(d.endOrdinate) << value(d.inclination);
    };
    for (int i = 0; i < set.distributedCount; ++i) distributed(set.distributedForces[static_cast<std::size_t>(i)]);
    for (int i = 0; i < set.exceptionalCount; ++i) distributed(set.exceptionalForces[static_cast<std::size_t>(i)]);
}

// Gives an empty string when the file cannot be opened; addSweepSection relies on this to start a
// new page where there is none.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces (or adds before </body>) the sweep section of the report page.
void addSweepSection(const fs::path& index, const std::string& section) {
    // The old section is cut out from its opening marker through its closing one, and the new one
    // is put in with the same markers. Repeating a sweep in one directory therefore leaves one
    // section, not two. Without both markers in the right order nothing is cut.
    std::string page = readWhole(index);
    const std::string begin = "<!-- sweep -->", end = "<!-- /sweep -->";
    const std::size_t b = page.find(begin), e = page.find(end);
    if (b != std::string::npos && e != std::string::npos && e > b) page.erase(b, e + end.size() - b);
    // The last </body> is looked for, since the tag closes the page and the section must stand
    // just before it.
    std::size_t at = page.rfind("</body>");
    // A page without </body>, an empty one included, is replaced by a bare page. The insertion
    // point is taken between the two appends, so the section falls before the closing tags.
    if (at == std::string::npos) {
        page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Moving load</title></head><body>\n";
        at = page.size();
        page += "</body></html>\n";
    }
    page.insert(at, begin + "\n" + section + end + "\n");
    // The new page is written beside the old one and then renamed over it, which keeps both names
    // in the same directory. The inner block matters: it closes the stream, and so flushes it,
    // before the rename.
    const fs::path temporary = index.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << page;
    }
    std::error_code ec;
    fs::rename(temporary, index, ec);
}

// One phrase for the terminal and the report page alike. A negative index means that no position
// has the factor asked for. The hinges are named only with the status found, so lambdaT can appear
// without them.
std::string criticalLine(const Sweep& sweep, int index, bool collapse) {
    if (index < 0) return collapse ? "no position has a collapse factor" : "no position has a crushing factor";
    const SweepPosition& p = sweep.points[static_cast<std::size_t>(index)];
    const CaseCapacity& c = p.capacity;
    std::string line = "first axle at " + fixed(p.position, 3) + ": ";
    if (collapse) {
        line += "lambdaT = " + fixed(c.collapse.lambdaT, 3);
        if (c.collapse.status == CollapseStatus::found) line += " (hinges " + hingesText(c.collapse) + ")";
    } else {
        line += "lambdaC = " + fixed(c.crushing.lambdaC, 3);
    }
    return line + ", FM = " + fixed(c.fm, 3);
}

// The sweep as optional figures of results.json.
SweepFigures sweepFigures(const Sweep& sweep, const std::string& description) {
    // Turns each position into one point, in the same order, so that worstPoint and the two
    // critical indices, which are copied from the sweep, all refer to the same numbering.
    SweepFigures f;
    f.description = description;
    double smallestFm = 0.0;
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        const SweepPosition& p = sweep.points[i];
        const CaseCapacity& c = p.capacity;
        SweepPoint q;
        q.position = p.position;
        for (int k = 0; k < p.axles.axlesOnArch; ++k) q.axles.push_back(p.axles.axleAbscissa[static_cast<std::size_t>(k)]);
        if (c.error == 0) {
            q.fm = c.fm;
            // A negative worstPoint stands for none so far, so the starting 0.0 of smallestFm is
            // not compared. The strict comparison keeps the first of equal values: with FM 1.9, an
            // error, 1.4 and 1.4, the worst point is index 2.
            if (f.worstPoint < 0 || c.fm < smallestFm) {
                f.worstPoint = static_cast<int>(i);
                smallestFm = c.fm;
            }
        } else {
            // The error number comes first, then the lines of its explanation joined by spaces and
            // converted from code page 437 to UTF-8. FM is left unset for such a position.
            q.error = std::to_string(c.error);
            for (const std::string& line : c.explanation) q.error += " " + cp437ToUtf8(line);
        }
        // Each factor is copied only when its own test says it exists; otherwise the field is left
        // as it was, so that a missing factor is not mistaken for a number.
        if (hasCollapseFactor(c)) q.lambdaT = c.collapse.lambdaT;
        if (hasCrushingFactor(c)) q.lambdaC = c.crushing.lambdaC;
        if (c.error == 0 && c.collapse.status == CollapseStatus::found) q.hinges = hingesText(c.collapse);
        f.points.push_back(std::move(q));
    }
    f.criticalCollapse = sweep.criticalCollapse;
    f.criticalCrushing = sweep.criticalCrushing;
    if (sweep.failed > 0) f.note = std::to_string(sweep.failed) + " position(s) stopped with an error number";
    return f;
}

}  // namespace

// Goes through the arguments once, left to right. An option given twice keeps its last value,
// while a second data file is refused. Errors leave through failInput, which runSweepCommand
// catches as InputError.
SweepCommand parseSweepCommand(const std::vector<std::string>& args) {
    SweepCommand command;
    bool vehicleGiven = false;
    // Takes the argument after option i and moves i onto it, so the loop does not look at it
    // again. This is what lets a value start with a minus sign: in "--level -0.5" the -0.5 never
    // reaches the test for unknown options. The reference returned points into args.
    auto next = [&](std::size_t& i, const std::string& what) -> const std::string& {
        if (i + 1 >= args.size()) failInput(args[i] + " needs " + what);
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help returns before the checks at the end, so it needs neither a data file nor a
        // vehicle. Arguments before it have already been read and can still fail.
        if (a == "--help" || a == "-h") {
            command.help = true;
            return command;
        } else if (a == "--vehicle") {
            command.settings.vehicle = parseVehicle(next(i, "a vehicle (load@offset,...)"));
            vehicleGiven = true;
        } else if (a == "--case") {
            const std::string& text = next(i, "a load case number");
            int n = 0;
            // The whole text must be used up: "3a" stops at the a and is refused, as are an empty
            // text, a number too large for int, and 0 or less.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error != std::errc() || end != text.data() + text.size() || n < 1) {
                failInput("--case '" + text + "': expected a load case number from 1");
            }
            // Users count load cases from 1, the settings from 0: --case 3 gives caseIndex 2.
            command.settings.caseIndex = n - 1;
        } else if (a == "--step") {
            command.settings.step = optionReal("--step", next(i, "a length"));
            // The flag records that a value was given, separately from the value itself, so the
            // default need not be marked by a special number. The same holds for --level, where 0
            // is an ordinary level.
            command.settings.stepGiven = true;
        } else if (a == "--level") {
            command.settings.level = optionReal("--level", next(i, "a level"));
            command.settings.levelGiven = true;
        } else if (a == "--dispersal") {
            command.settings.dispersalDegrees = optionReal("--dispersal", next(i, "an angle in degrees"));
            command.settings.dispersal = true;
        } else if (a == "--workdir") {
            command.workdir = next(i, "a directory");
        } else if (!a.empty() && a[0] == '-') {
            failInput("unknown option " + a);
        } else if (command.dataFile.empty()) {
            command.dataFile = a;
        } else {
            failInput("only one data file can be given");
        }
    }
    // These two checks wait until all arguments are read, because the data file and the options
    // may come in any order.
    if (command.dataFile.empty()) failInput("no data file given");
    if (!vehicleGiven) failInput("--vehicle is needed (for example --vehicle 100@0,100@1.3)");
    return command;
}

// Writes one row for each position, failed ones included. A figure that does not exist is an empty
// field, not 0, so a reader can tell the two apart.
void writeSweepCsv(std::ostream& out, const Sweep& sweep) {
    out << "position,axles,FM,lambdaT,lambdaC,hinges,verdict,note,error\n";
    for (const SweepPosition& p : sweep.points) {
        const CaseCapacity& c = p.capacity;
        // Only the axles on the arch are listed, separated by spaces so that they stay in one
        // column. With no axle on the arch the field is empty.
        std::string axles;
        for (int k = 0; k < p.axles.axlesOnArch; ++k) {
            if (k > 0) axles += ' ';
            axles += csvNumber(p.axles.axleAbscissa[static_cast<std::size_t>(k)]);
        }
        std::string error;
        if (c.error != 0) {
            error = std::to_string(c.error);
            for (const std::string& line : c.explanation) error += " " + cp437ToUtf8(line);
        }
        // The nine fields must keep the order of the header line above. The texts go through
        // csvField, the plain numbers do not.
        out << csvNumber(p.position) << ',' << csvField(axles) << ',' << (c.error == 0 ? csvNumber(c.fm) : "") << ','
            << (hasCollapseFactor(c) ? csvNumber(c.collapse.lambdaT) : "") << ','
            << (hasCrushingFactor(c) ? csvNumber(c.crushing.lambdaC) : "") << ','
            << csvField(c.error == 0 && c.collapse.status == CollapseStatus::found ? hingesText(c.collapse) : "") << ','
            << csvField(capacityVerdict(c)) << ',' << csvField(capacityNote(c)) << ',' << csvField(error) << "\n";
    }
}

// Builds a data file with the original geometry and a single load case. The first geometryLines
// lines are copied byte for byte; everything after them in the original is dropped and written
// anew from loadCase.
std::string dataFileWithCase(const std::string& original, const ArchProblem& problem, const LoadCase& loadCase) {
    std::ostringstream s;
    // The header and geometry lines as the engineer wrote them.
    std::size_t at = 0;
    for (int line = 0; line < problem.geometryLines && at < original.size(); ++line) {
        const std::size_t end = original.find('\n', at);
        // The line end is copied with its line; a last line without one runs to the end of the
        // text.
        const std::size_t stop = end == std::string::npos ? original.size() : end + 1;
        s << original.substr(at, stop - at);
        at = stop;
    }
    // If the copied part ends without a line end, one is added, or the count of load cases would
    // be joined to the last geometry line.
    if (at > 0 && original[at - 1] != '\n') s << '\n';
    // The order of these values is that of the data file format. The leading 1 is the number of
    // load cases, and the title is cut to its first 40 bytes.
    s << "1   load case\n" << value(problem.masonryDensity) << loadCase.title.substr(0, 40) << "\n"
      << value(loadCase.coefSelfWeight) << value(loadCase.coefFill) << value(loadCase.coefConcentrated)
      << value(loadCase.coefDistributed) << value(loadCase.coefExceptional) << loadCase.loadSymmetric
      << "   loads given per half-arch\n";
    writeLoadSet(s, loadCase.loads[kRight]);
    // The flag just written tells a reader how many sets follow: with 1 only the right half is
    // written, otherwise the right and then the left.
    if (loadCase.loadSymmetric != 1) writeLoadSet(s, loadCase.loads[kLeft]);
    return s.str();
}

// Works in a fixed order: read the arguments, run the sweep in memory, create the working
// directory, run the chain on the critical position, then write the sweep's own files. `self` is
// the program started for that chain.
int runSweepCommand(const std::vector<std::string>& args, const std::string& self, std::ostream& out,
                    std::ostream& err) {
    SweepCommand command;
    try {
        command = parseSweepCommand(args);
    } catch (const InputError& e) {
        err << "karvo sweep: " << e.message << "\nTry 'karvo sweep --help'.\n";
        return kInputErrorCode;
    }
    if (command.help) {
        out << kSweepHelp;
        return kNormalEnd;
    }
    std::error_code ec;
    // The path is made absolute here because the default working directory is derived from it.
    const fs::path data = fs::absolute(command.dataFile, ec);
    if (ec || !fs::is_regular_file(data)) {
        err << "karvo sweep: cannot read the data file " << command.dataFile << "\n";
        return kInputErrorCode;
    }
    auto problem = std::make_unique<ArchProblem>();
    auto sweep = std::make_unique<Sweep>();
    try {
        const int jobs = jobsFromEnvironment();
        readArchProblem(data.string(), *problem);
        // Only the case whose permanent loads stay is used: the others (about
        // 20 KB each) are let go before the positions run.  A case number
        // outside the data is left for the sweep's own check to report.
        const auto kept = static_cast<std::size_t>(command.settings.caseIndex);
        if (command.settings.caseIndex >= 0 && kept < problem->loadCases.size()) {
            std::vector<LoadCase> only;
            only.push_back(std::move(problem->loadCases[kept]));
            problem->loadCases.swap(only);
            // Goes with the swap above: the case kept is now the only one. With --case 3 of five
            // cases, kept is 2, and afterwards the list holds one case at index 0. The later calls
            // of sweepLoadCase depend on this new index.
            command.settings.caseIndex = 0;
        }
        runSweep(*problem, command.settings, jobs, *sweep);
    } catch (const InputError& e) {
        err << "karvo sweep: " << e.message << "\n";
        return kInputErrorCode;
    } catch (const ErrorStop& e) {
        // An error number that reaches this point stops the whole command; one met at a single
        // position is stored in that position's capacity and the sweep goes on.
        err << "karvo sweep: the data file stops with error " << e.number << "\n";
        for (const std::string& line : e.explanation) err << cp437ToUtf8(line) << "\n";
        return kErrorStopCode;
    }
    // The directory is created only after the sweep has succeeded, so bad input or an error stop
    // leaves no new directory behind. An existing directory is accepted.
    const fs::path workdir = command.workdir.empty() ? defaultWorkdir(data) : fs::absolute(command.workdir, ec);
    fs::create_directories(workdir, ec);
    if (ec || !fs::is_directory(workdir)) {
        err << "karvo sweep: cannot create the working directory " << workdir.string() << "\n";
        return kInputErrorCode;
    }

    const Vehicle& v = command.settings.vehicle;
    out << "Moving load on " << data.filename().string() << ": " << v.axleCount << " axle"
        << (v.axleCount == 1 ? "" : "s") << ", " << sweep->points.size() << " positions every "
        << fixed(sweep->step, 3) << " from " << fixed(sweep->road.leftEnd, 3) << ", road level "
        << fixed(sweep->road.level, 3) << "\n";
    out << "Critical position for collapse: " << criticalLine(*sweep, sweep->criticalCollapse, true) << "\n";
    out << "Critical position for crushing: " << criticalLine(*sweep, sweep->criticalCrushing, false) << "\n";
    if (sweep->failed > 0) {
        out << sweep->failed << " position" << (sweep->failed == 1 ? "" : "s")
            << " stopped with an error number (see the error column of sweep.csv)\n";
    }

    // The whole chain for the critical position, so that the governing case
    // has its listing, recap and pictures; then the sweep's own files, which
    // the chain's cleaning of the working directory leaves alone.
    const int critical = sweep->criticalCollapse >= 0 ? sweep->criticalCollapse : sweep->criticalCrushing;
    // Stays -1 when there is no critical position, that is when no position has either factor. The
    // crushing position is used only if none has a collapse factor.
    int chainCode = -1;
    if (critical >= 0) {
        auto loadCase = std::make_unique<LoadCase>();
        sweepLoadCase(*problem, command.settings, *sweep, critical, *loadCase);
        const fs::path criticalData = workdir / "critical.dat";
        {
            // The block closes the file before the chain is started, so that the chain reads it
            // complete.
            std::ofstream file(criticalData, std::ios::binary);
            file << dataFileWithCase(readWhole(data), *problem, *loadCase);
        }
        ChainConsole console;
        // The chain's drawing is kept out of this command's own short report.
        console.mode = ScreenMode::hidden;
        // Called with a data file and no subcommand, the program runs its whole chain. The child
        // works in the parent of the working directory, so the paths it is given must not be
        // relative to the directory karvo was started from.
        chainCode = runProgram(self, {criticalData.string(), "--workdir", workdir.string()}, workdir / "..", console);
    }
    std::ofstream csv(workdir / "sweep.csv", std::ios::binary);
    writeSweepCsv(csv, *sweep);
    // Closing before the test below writes out what is still buffered, so a full disk shows up in
    // the state of the stream. Without it the test could pass on data not yet written.
    csv.close();
    std::ofstream plot(workdir / "sweep.svg", std::ios::binary);
    plot << sweepPlotSvg(*sweep);
    plot.close();
    if (!csv || !plot) {
        err << "karvo sweep: sweep.csv or sweep.svg could not be written completely in " << workdir.string() << "\n";
        return kInputErrorCode;
    }
    std::string section = "<section class=\"sweep\"><h2>Moving load</h2>\n<p>" + xmlEscaped(std::to_string(v.axleCount)) +
                          " axle(s), " + std::to_string(sweep->points.size()) + " positions. Critical for collapse: " +
                          xmlEscaped(criticalLine(*sweep, sweep->criticalCollapse, true)) + ". Critical for crushing: " +
                          xmlEscaped(criticalLine(*sweep, sweep->criticalCrushing, false)) +
                          ".</p>\n<p><img src=\"sweep.svg\" alt=\"factors against the position\" style=\"max-width:100%\"></p>\n";
    if (critical >= 0) {
        // The critical position is computed once more because the picture needs its split loads,
        // which capacityOfLoadCase fills in through the last argument. The load case is rebuilt
        // from the same settings and index as the one written to critical.dat.
        auto work = std::make_unique<CapacityWork>();
        auto model = std::make_unique<ArchModel>();
        buildArchModel(problem->geometry, *model);
        auto loadCase = std::make_unique<LoadCase>();
        sweepLoadCase(*problem, command.settings, *sweep, critical, *loadCase);
        auto split = std::make_unique<SplitLoads>();
        capacityOfLoadCase(*problem, *model, *loadCase, critical + 1, *work, split.get());
        std::ofstream picture(workdir / "sweep-critical.svg", std::ios::binary);
        picture << collapsePictureSvg(problem->geometry, sweep->points[static_cast<std::size_t>(critical)], *split,
                                      sweep->road);
        section += "<p><img src=\"sweep-critical.svg\" alt=\"the arch at the critical position\" style=\"max-width:100%\"></p>\n"
                   "<p>The listing of the critical position: <a href=\"listing.txt\">listing.txt</a>; its data: "
                   "<a href=\"critical.dat\">critical.dat</a>; every position: <a href=\"sweep.csv\">sweep.csv</a>.</p>\n";
    }
    section += "</section>\n";
    // Done after the chain has run, so that the section goes into the page as the chain left it.
    // If there is no page, addSweepSection makes one.
    addSweepSection(workdir / "index.html", section);
    // results.json of the critical position's run, with the whole sweep in it.
    if (critical >= 0 && chainCode == 0) {
        ResultsExtras extras;
        extras.sweep = sweepFigures(*sweep, std::to_string(v.axleCount) + " axle(s) from " + fixed(sweep->road.leftEnd, 3) +
                                                " every " + fixed(sweep->step, 3) + " at road level " +
                                                fixed(sweep->road.level, 3) + "; the case of the run is the critical position");
        // Collects what writeDataFiles reports, which is shown only if it fails.
        std::ostringstream quiet;
        if (!writeDataFiles(quiet, workdir, (workdir / "critical.dat").string(), 58, extras)) {
            err << "karvo sweep: " << quiet.str();
        }
    } else if (critical < 0) {
        out << "No position has a factor: no chain was run and results.json is not written\n";
    }
    // A failing chain is reported but does not change the exit code: by now sweep.csv and
    // sweep.svg are written, which is what code 0 stands for.
    if (critical >= 0 && chainCode != 0) {
        out << "The chain on the critical position stopped with code " << chainCode << " (see "
            << (workdir / "KARVO.TMP").string() << ")\n";
    }
    out << "Written in " << workdir.string() << ": sweep.csv, sweep.svg, sweep-critical.svg, critical.dat, the listing"
        << " of the critical position and index.html\n";
    return kNormalEnd;
}

}  // namespace karvo
