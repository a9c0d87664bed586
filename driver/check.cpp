// karvo check: every value of a data file with its meaning, the values that
// are surely wrong although the programs take them, then the verdict of
// archgeo's own checks, run in process on what was read.
#include "driver/check.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "frame/datareader.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "geometry/halfarch.h"
#include "loads/archproblem.h"
#include "loads/loadcase.h"

namespace fs = std::filesystem;

namespace karvo {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string trimmed(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return std::string(text.substr(a, b - a));
}

// What a reader's name says without its article: "the radius of ..." -> "radius of ...".
std::string plain(std::string_view what) {
    if (startsWith(what, "the ")) what.remove_prefix(4);
    return std::string(what);
}

std::vector<std::string> fileLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\x1a')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// The text of `line` after its first `count` values (blank- or comma-separated).
std::string afterValues(std::string_view line, int count) {
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
    }
    while (i < line.size() && isSeparator(line[i])) ++i;
    return trimmed(line.substr(std::min(i, line.size())));
}

std::string firstWord(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    return std::string(text.substr(0, i));
}

const char* pieceName(int type) {
    switch (type) {
    case 1: return "circle (centre, radius, initial and final opening)";
    case 2: return "ellipse (centre, horizontal and vertical semi-axes, initial and final opening)";
    case 3: return "parabola y = y0 - p x^2 (y0, p, first and last abscissa)";
    case 4: return "pier by its two end points";
    case 5: return "circle through 1 point, tangent to the previous piece";
    case 6: return "circle with horizontal tangent at the crown, through 1 point";
    case 7: return "circle through 3 points";
    case 8: return "pier from the end of the previous piece to 1 point";
    case 9: return "circle through 1 thickness at 1 point, tangent to the previous piece";
    case 10: return "circle with horizontal tangent at the crown, by 2 thicknesses";
    case 11: return "circle through 3 thicknesses at 3 points";
    case 12: return "pier from the end of the previous piece to 1 thickness at 1 point";
    case 13: return "pier by 2 thicknesses at 2 points";
    default: return "";
    }
}

bool realOf(std::string_view text, double& value) { return parseReal(text, value); }
bool integerOf(std::string_view text, int& value) {
    std::int16_t v = 0;
    if (!parseInteger(text, v)) return false;
    value = v;
    return true;
}

// One value of the file as check shows it.
struct Shown {
    int line = 0;
    std::string value;
    std::string meaning;
    std::vector<std::string> flags;
};

// The state of the explanation while the records are walked in order.
struct Walk {
    int loadCase = 0;          // number of the load case being read (0 before the first)
    int archSymmetry = 0;
    int strengthSymmetry = 0;
    int loadSymmetry = 1;
    std::vector<Shown> shown;
    std::map<int, int> valuesOnLine;  // free-form values read from each line
    std::map<int, int> fixedEnd;      // last column read of each fixed-column line
    // Load abscissas to compare with the half-arches once they are built.
    struct LoadPoint {
        std::size_t shownIndex;
        int side;         // 0 right, 1 left
        bool both;        // a symmetric case: the set acts on both half-arches
        double abscissa;
        bool isEnd;       // an end abscissa (a load may run past the springing)
        bool fill;
    };
    std::vector<LoadPoint> loadPoints;
};

std::string withLoadCase(std::string what, int loadCase) {
    const std::string tail = "of the load case";
    const std::size_t at = what.find(tail);
    if (at != std::string::npos) what.replace(at, tail.size(), "of load case " + std::to_string(loadCase));
    return what;
}

bool validDate(int day, int month, int year) {
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    if (month == 2 && day == 29) return year % 4 == 0;
    return day <= days[month - 1];
}

// The records of the identification line's six date digits, shown as one value.
void showDate(Walk& walk, const std::vector<const ReadRecord*>& digits) {
    int d[6] = {0, 0, 0, 0, 0, 0};
    std::string text;
    for (std::size_t i = 0; i < digits.size() && i < 6; ++i) {
        int v = 0;
        const std::string t = trimmed(digits[i]->text);
        if (!t.empty()) integerOf(t, v);
        d[i] = v;
        text += t.empty() ? "0" : t;
    }
    Shown s;
    s.line = digits.front()->line;
    s.value = text;
    const int day = d[0] * 10 + d[1], month = d[2] * 10 + d[3], year = d[4] * 10 + d[5];
    char words[96];
    std::snprintf(words, sizeof words, "date (columns 4 to 9): day %02d, month %02d, year %02d", day, month, year);
    s.meaning = words;
    if (digits.size() == 6 && !validDate(day, month, year)) {
        s.flags.push_back("not a date: the six digits are day, month and year, two digits each (ddmmyy), "
                          "printed in every page header");
    }
    walk.shown.push_back(std::move(s));
}

void explainFree(Walk& walk, const ReadRecord& r) {
    Shown s;
    s.line = r.line;
    s.value = r.text;
    std::string what = withLoadCase(plain(r.what), walk.loadCase);
    // A symmetric load case gives one set of loads for both half-arches.
    const std::string right = "of the right half-arch";
    const std::size_t rightAt = what.find(right);
    const bool bothHalves = walk.loadCase > 0 && walk.loadSymmetry == 1 && rightAt != std::string::npos;
    if (bothHalves) what.replace(rightAt, right.size(), "of both half-arches");
    s.meaning = what;
    double real = 0.0;
    const bool isReal = realOf(r.text, real);
    int integer = 0;
    const bool isInteger = integerOf(r.text, integer);

    if (startsWith(what, "type code of intrados piece") && isInteger) {
        if (integer >= 9 && integer <= 13) {
            s.meaning += ": type " + std::to_string(integer) + " is an extrados type";
            s.flags.push_back("an extrados type on the intrados list: read with as many values as the piece "
                              "before it (none for the first piece of the file), then the run stops with error 103");
        } else if (integer < 1 || integer > 13) {
            s.meaning += ": no piece has type " + std::to_string(integer);
            s.flags.push_back("type codes are 1 to 8 on the intrados: the run stops with error 103");
        } else {
            s.meaning += std::string(": ") + pieceName(integer);
        }
    } else if (startsWith(what, "type code of extrados piece") && isInteger) {
        if (integer < 1 || integer > 13) {
            s.meaning += ": no piece has type " + std::to_string(integer);
            s.flags.push_back("type codes are 1 to 13 on the extrados: the run stops with error 103");
        } else {
            s.meaning += std::string(": ") + pieceName(integer);
        }
    } else if (startsWith(what, "nature of joints") && isInteger) {
        static const char* const natures[3] = {"joints normal to the intrados", "horizontal joints", "vertical joints"};
        if (integer >= 0 && integer <= 2) {
            s.meaning += std::string(": ") + natures[integer];
        } else {
            s.flags.push_back("the nature of joints is 0 (normal), 1 (horizontal) or 2 (vertical): the run stops "
                              "with error 103");
        }
    } else if (what == "symmetry flag" && isInteger) {
        walk.archSymmetry = integer;
        if (integer == 1) {
            s.meaning += ": symmetric arch, the left half-arch is the mirror of the right one";
        } else if (integer == 2) {
            s.meaning += ": dissymmetric arch, both half-arches are described";
        } else {
            s.flags.push_back("the symmetry flag is 1 (symmetric) or 2 (dissymmetric): with " +
                              std::to_string(integer) + " only the right half-arch is read");
        }
    } else if ((what == "left intrados count" || what == "left extrados count") && walk.archSymmetry != 2) {
        s.meaning += " (not used: the arch is symmetric)";
    } else if (what == "JointStrength symmetry flag" && isInteger) {
        walk.strengthSymmetry = integer;
        s.meaning += integer == 1 ? ": the left half-arch takes the strengths of the right one"
                                  : ": the left half-arch has ranges of its own";
    } else if (what == "left JointStrength range count" && walk.strengthSymmetry == 1) {
        s.meaning += " (not used: the left half-arch takes the right strengths)";
    } else if (startsWith(what, "load symmetry flag") && isInteger) {
        walk.loadSymmetry = integer;
        s.meaning += integer == 1 ? ": symmetric case, one set of loads for both half-arches"
                                  : ": dissymmetric case, a set of loads for each half-arch";
    } else if (isReal && (startsWith(what, "radius of") || contains(what, "semi-axis of"))) {
        if (!(real > 0.0)) s.flags.push_back("a radius or semi-axis of zero or less draws no curve");
    } else if (isReal && (startsWith(what, "initial opening") || startsWith(what, "final opening"))) {
        s.meaning += " (degrees from the vertical)";
        if (std::fabs(real) > 180.0) {
            s.flags.push_back("an opening over 180 degrees: openings are angles from the upward vertical at the "
                              "centre, 0 at the crown, 90 at the level of the centre");
        }
    } else if (isReal && startsWith(what, "masonry strength of")) {
        if (!(real > 0.0)) {
            s.flags.push_back("a joint strength of 0 or less: no joint can carry a force; the geometry phase "
                              "stops with error 120 on the first joint of the range");
        }
    } else if (isReal && what == "thickness reduction coefficient") {
        if (!(real > 0.0) || real > 1.0) {
            s.flags.push_back("the computation thickness of every joint is this coefficient times the drawn "
                              "one: a value outside 0 to 1 is surely a slip");
        }
    } else if (isReal && what == "density of the masonry") {
        if (!(real > 0.0)) s.flags.push_back("a density of zero or less: the first load case stops (error 121 or 122)");
    }

    // Abscissas of the loads, to compare with the half-arches once built.
    const bool fill = contains(what, "of fill zone");
    const bool force = contains(what, "of concentrated force") || contains(what, "of distributed force") ||
                       contains(what, "of exceptional force");
    if (isReal && (fill || force) && contains(what, "abscissa of")) {
        const int side = contains(what, "of the left half-arch") ? 1 : 0;  // both: the right extent
        const bool isEnd = startsWith(what, "end abscissa");
        walk.loadPoints.push_back({walk.shown.size(), side, bothHalves, real, isEnd, fill});
    }
    walk.shown.push_back(std::move(s));
}

// True when `line` starts with two whole numbers written without a point,
// as the voussoir count and nature of joints of an intrados piece are.
bool looksLikeVoussoirLine(std::string_view line) {
    const std::string first = firstWord(trimmed(line));
    const std::string second = firstWord(afterValues(line, 1));
    int a = 0, b = 0;
    return !first.empty() && !second.empty() && integerOf(first, a) && integerOf(second, b);
}

void explainRecords(Walk& walk, const ReadLog& log, const std::vector<std::string>& lines) {
    const std::vector<ReadRecord>& records = log.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReadRecord& r = records[i];
        switch (r.kind) {
        case ReadRecord::Kind::FixedLine: {
            const bool title = startsWith(r.what, "title") || contains(r.what, "title of the load case");
            if (contains(r.what, "title of the load case")) ++walk.loadCase;
            if (!title) break;  // the identification line is shown by its fields
            Shown s;
            s.line = r.line;
            s.value = "\"" + trimmed(fixedText(r.text, 1, 40)) + "\"";
            s.meaning = startsWith(r.what, "title 1")   ? "title 1 (columns 1 to 40)"
                        : startsWith(r.what, "title 2") ? "title 2 (columns 1 to 40)"
                                                        : "title of load case " + std::to_string(walk.loadCase) +
                                                              " (columns 1 to 40)";
            walk.fixedEnd[r.line] = 40;
            walk.shown.push_back(std::move(s));
            break;
        }
        case ReadRecord::Kind::FixedField: {
            walk.fixedEnd[r.line] = std::max(walk.fixedEnd[r.line], r.lastColumn);
            if (contains(r.what, "digit")) {
                std::vector<const ReadRecord*> digits;
                while (i < records.size() && records[i].kind == ReadRecord::Kind::FixedField &&
                       contains(records[i].what, "digit")) {
                    digits.push_back(&records[i]);
                    walk.fixedEnd[r.line] = std::max(walk.fixedEnd[r.line], records[i].lastColumn);
                    ++i;
                }
                --i;
                showDate(walk, digits);
                break;
            }
            Shown s;
            s.line = r.line;
            s.value = trimmed(r.text).empty() ? "0" : trimmed(r.text);
            s.meaning = plain(r.what) + " (columns " + std::to_string(r.firstColumn) + " to " +
                        std::to_string(r.lastColumn) + ")";
            walk.shown.push_back(std::move(s));
            break;
        }
        case ReadRecord::Kind::Free:
            ++walk.valuesOnLine[r.line];
            explainFree(walk, r);
            if (startsWith(r.what, "the type code of extrados piece") && i + 1 < records.size() &&
                records[i + 1].line > r.line && records[i + 1].line <= static_cast<int>(lines.size()) &&
                looksLikeVoussoirLine(lines[static_cast<std::size_t>(records[i + 1].line - 1)])) {
                walk.shown.back().flags.push_back(
                    "the next line holds two whole numbers, as the voussoir count and nature of joints of an "
                    "intrados piece: an extrados piece has none, so its parameters are read one line early (an "
                    "intrados piece on the extrados list?)");
            }
            break;
        }
    }
}

// The text of each line after what the reader took: a comment when it is
// words, a sign that the values are out of step when it starts with a number.
std::string restOfLine(const Walk& walk, const std::vector<std::string>& lines, int line) {
    if (line < 1 || line > static_cast<int>(lines.size())) return {};
    const std::string& text = lines[static_cast<std::size_t>(line - 1)];
    const auto fixed = walk.fixedEnd.find(line);
    if (fixed != walk.fixedEnd.end()) {
        return static_cast<int>(text.size()) > fixed->second ? trimmed(text.substr(static_cast<std::size_t>(fixed->second)))
                                                              : std::string();
    }
    const auto free = walk.valuesOnLine.find(line);
    return afterValues(text, free != walk.valuesOnLine.end() ? free->second : 0);
}

// What the reading and the checks of archgeo give, in process: nothing is
// written anywhere.
struct Outcome {
    std::unique_ptr<ArchProblem> problem = std::make_unique<ArchProblem>();
    bool geometryBuilt = false;     // the geometry phase passed
    bool complete = false;          // the file was read to its last load case
    int loadCaseCount = 0;
    std::string inputError;         // the reader's message, when it stopped
    int errorNumber = 0;            // the first error stop archgeo would make
    std::vector<std::string> explanation;
    double extent[2] = {0.0, 0.0};  // largest abscissa of each half-arch (drawn extrados or intrados)
};

void keepFirstStop(Outcome& o, const ErrorStop& stop) {
    if (o.errorNumber != 0) return;
    o.errorNumber = stop.number;
    o.explanation = stop.explanation;
}

// The sequence of archgeo on the reader: the geometry sections, the geometry
// phase, then every load case read and combined.  Unlike archgeo it goes on
// reading after an error stop, so that every line gets its explanation.
void readAndCheck(DataReader& reader, const fs::path& dataFile, Outcome& o) {
    ArchProblem& problem = *o.problem;
    try {
        openDataFile(reader, dataFile.string());
        readGeometrySections(reader, problem.header, problem.arch);
        try {
            runGeometryPhase(problem.arch, problem.geometry);
            o.geometryBuilt = true;
        } catch (const ErrorStop& stop) {
            keepFirstStop(o, stop);
        }
        std::int16_t count = 0;
        readLoadCaseCount(reader, count, problem.masonryDensity);
        o.loadCaseCount = count;
        // archgeo refuses more cases than its listing numbers.
        if (count > kMaxListedLoadCases) {
            try {
                stopOnCapacity(std::to_string(count) + " CAS DE CHARGE (" + std::to_string(kMaxListedLoadCases) +
                               " AU PLUS)");
            } catch (const ErrorStop& stop) {
                keepFirstStop(o, stop);
            }
        }
        auto loadCase = std::make_unique<LoadCase>();
        auto block = std::make_unique<LoadCaseBlock>();
        auto efforts = std::make_unique<EffortsBlock>();
        for (int i = 0; i < count; ++i) {
            readLoadCase(reader, *loadCase);
            if (!o.geometryBuilt || o.errorNumber != 0) continue;
            try {
                combineLoadCase(problem, *loadCase, *block, efforts.get(), i + 1);
            } catch (const ErrorStop& stop) {
                keepFirstStop(o, stop);
            }
        }
        o.complete = true;
    } catch (const InputError& e) {
        o.inputError = e.message;
    } catch (const ErrorStop& stop) {
        // A capacity the reader refuses (error 103): nothing after it can be read in step.
        keepFirstStop(o, stop);
    }
    if (o.geometryBuilt) {
        const GeometryFile& g = problem.geometry;
        const double c = g.reductionCoefficient;
        for (int side = 0; side < 2; ++side) {
            double widest = 0.0;
            for (int j = 0; j < g.jointCount[static_cast<std::size_t>(side)]; ++j) {
                const auto& p = g.jointPoints[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
                // The drawn extrados: the computation point brought back by the coefficient.
                const double extrados = c > 0.0 ? p[2] + (p[0] - p[2]) / c : p[0];
                widest = std::max({widest, p[2], extrados});
            }
            o.extent[side] = widest;
        }
    }
}

void flagLoadsOutside(Walk& walk, const Outcome& arch) {
    if (!arch.geometryBuilt) return;
    char range[128];
    for (const Walk::LoadPoint& p : walk.loadPoints) {
        const double extent = arch.extent[p.side];
        // An end may run past the springing (the load is cut there); a start may not.
        const bool outside = p.abscissa < 0.0 || (!p.isEnd && p.abscissa > extent * (1.0 + 1e-9));
        if (!outside) continue;
        std::snprintf(range, sizeof range, "%.3f", extent);
        walk.shown[p.shownIndex].flags.push_back(
            std::string(p.fill ? "the fill zone" : "the load") + " lies outside " +
            (p.both ? "both half-arches" : "its half-arch") + ": abscissas run from 0 at the crown to " + range +
            " at the springing" + (p.abscissa < 0.0 ? " (each half-arch has its own, growing from the crown outwards)" : ""));
    }
}

void printSummary(std::ostream& out, const Outcome& arch) {
    const GeometryFile& g = arch.problem->geometry;
    const double c = g.reductionCoefficient;
    const bool symmetric = g.archSymmetry == 1;
    auto joint = [&](int side, int j) -> const std::array<double, 4>& {
        return g.jointPoints[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
    };
    auto thickness = [&](int side, int j) {
        const double t = g.jointThickness[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
        return c > 0.0 ? t / c : t;
    };
    const int last[2] = {g.jointCount[0] - 1, g.jointCount[1] - 1};
    const double span = joint(0, last[0])[2] + joint(1, last[1])[2];
    const double rise[2] = {joint(0, 0)[3] - joint(0, last[0])[3], joint(1, 0)[3] - joint(1, last[1])[3]};
    char text[512];
    if (symmetric) {
        std::snprintf(text, sizeof text,
                      "symmetric arch: span %.3f, rise %.3f, ring %.3f thick at the crown and %.3f at the springings, "
                      "%d + %d voussoirs",
                      span, rise[0], thickness(0, 0), thickness(0, last[0]), last[0], last[1]);
    } else {
        std::snprintf(text, sizeof text,
                      "dissymmetric arch: span %.3f, rise %.3f right and %.3f left, ring %.3f thick at the crown, "
                      "%.3f at the right springing and %.3f at the left one, %d + %d voussoirs (right + left)",
                      span, rise[0], rise[1], thickness(0, 0), thickness(0, last[0]), thickness(1, last[1]), last[0],
                      last[1]);
    }
    out << text << ", " << arch.loadCaseCount << (arch.loadCaseCount == 1 ? " load case" : " load cases");
    if (c != 1.0) {
        std::snprintf(text, sizeof text, " (thicknesses as drawn; the computation takes %g of them)", c);
        out << text;
    }
    out << "\n";
}

}  // namespace

ErrorAdvice adviceForError(int number) {
    switch (number) {
    case 101: return {"some joints have no extrados point: the extrados pieces end before the springing",
                      "the extrados list: its last piece must be met by the joint line of every joint up to the springing"};
    case 102: return {"a joint is degenerate: its intrados point lies to the right of and above its extrados point, or "
                      "the joint has no length",
                      "that the extrados lies outside the intrados all along, and a thickness reduction coefficient "
                      "that is not 0"};
    case 103: return {"a capacity of the program is exceeded (the line above names it)",
                      "50 pieces per list, 199 voussoirs per half-arch, types 1 to 8 on the intrados and 1 to 13 on the "
                      "extrados, natures of joints 0 to 2, at least 2 voussoirs on the first intrados piece and 1 on "
                      "the others, joints 0 to 200 in the strengths, 50 loads per list"};
    case 104: return {"the last extrados circle is not met by a joint line",
                      "the centre and radius of the last extrados circle: every remaining joint line must cut it"};
    case 105: return {"an extrados circle through 3 points (or thicknesses) has its points out of order, or its arc is "
                      "not within 0 to 90 or 180 to 270 degrees",
                      "that the abscissas grow and the ordinates fall from the first point to the third"};
    case 106: return {"an intrados circle through 3 points has its points out of order, or its arc is not within 0 to "
                      "90 degrees",
                      "that the abscissas grow and the ordinates fall from the first point to the third"};
    case 107: return {"an extrados circle through 1 point (or thickness) has its point before or above the end of the "
                      "previous extrados piece, or its arc is not within an allowed quadrant",
                      "the point: beyond and below the end of the previous extrados piece"};
    case 108: return {"an extrados circle through 1 point (or thickness) is the first extrados piece",
                      "the first extrados piece: a tangent circle needs a piece before it"};
    case 109: return {"an intrados circle through 1 point has its point before or above the end of the previous piece, "
                      "or its arc is not within 0 to 90 degrees",
                      "the point: beyond and below the end of the previous intrados piece"};
    case 110: return {"an intrados circle through 1 point has its point on the outer side of the tangent at the "
                      "previous end",
                      "the point: it must lie on the inner side of the previous piece's tangent"};
    case 111: return {"an intrados circle through 1 point is the first intrados piece",
                      "the first intrados piece: a tangent circle needs a piece before it"};
    case 112: return {"a circle with horizontal tangent at the crown has a negative abscissa, a point above the crown, "
                      "or a centre above the point",
                      "the crown ordinate and the point: below the crown, at a positive abscissa, within the quarter "
                      "circle"};
    case 113: return {"an extrados circle by 2 thicknesses has an abscissa that is not positive",
                      "the abscissa of the second thickness"};
    case 114: return {"a tangent circle's point lies on the tangent of the previous end and had to be moved back past it",
                      "the point: move it inwards, off the tangent"};
    case 115: return {"an extrados pier from the previous end is the first extrados piece",
                      "the first extrados piece: types 8 and 12 continue a piece before them"};
    case 116: return {"a joint line is parallel to an extrados pier",
                      "horizontal joints meeting a horizontal pier, or vertical joints a vertical one"};
    case 117: return {"an intrados pier from the previous end is the first intrados piece",
                      "the first intrados piece: type 8 continues a piece before it"};
    case 118: return {"an intrados pier by its two end points comes after another piece",
                      "type 4 is only for the first intrados piece; continue with type 8"};
    case 119: return {"an ellipse has equal initial and final openings", "the two openings of the ellipse"};
    case 120: return {"a check of the crown, the springings or the joint strengths failed (the lines above say which)",
                      "the levels at the crown and springings, and that every joint from 0 to the springing has a "
                      "strength range"};
    case 121: return {"the masonry density is zero", "the density line, after the number of load cases"};
    case 122: return {"a voussoir has a negative self weight",
                      "the density and that the extrados lies above the intrados"};
    case 123: return {"a concentrated force's line of action does not meet the extrados",
                      "its abscissa, ordinate and inclination (abscissas from the crown outwards)"};
    case 124: return {"a concentrated force is parallel to the extrados segment it meets", "its inclination"};
    case 125: return {"the line of action through a distributed force's start point does not meet the extrados",
                      "its start point and inclination"};
    case 126: return {"a distributed force's definition segment is parallel to the force",
                      "its two points and its inclination"};
    case 127: return {"a distributed force is parallel to an extrados segment it meets", "its inclination"};
    case 128: return {"a fill zone's top level lies below the extrados within the zone",
                      "the top level: at or above the extrados over the whole zone"};
    case 129: return {"the geometry holds a value that is not a finite number", "degenerate or enormous values"};
    case 130: return {"a load case gives a value that is not a finite number", "loads far too large"};
    default: return {};
    }
}

int checkDataFile(const fs::path& dataFile, std::ostream& out) {
    std::error_code ec;
    if (!fs::is_regular_file(dataFile, ec)) {
        out << "karvo check: cannot read the data file " << dataFile.string() << "\n";
        return kInputErrorCode;
    }
    const std::vector<std::string> lines = fileLines(dataFile);

    // The reading and the checks of archgeo, every value recorded.
    DataReader reader;
    ReadLog log;
    reader.log = &log;
    Outcome outcome;
    readAndCheck(reader, dataFile, outcome);
    const int lastLineRead = reader.lineNumber;
    closeDataFile(reader);

    Walk walk;
    explainRecords(walk, log, lines);
    flagLoadsOutside(walk, outcome);

    // Line by line.
    int flags = 0;
    int previousLine = 0;
    // The rest of each line follows its last value after a bar: the
    // author's comment, to be compared with the meaning the reader gives.
    for (std::size_t k = 0; k < walk.shown.size(); ++k) {
        const Shown& s = walk.shown[k];
        out << "line " << s.line << ": " << s.value << " = " << s.meaning;
        const bool lastOfLine = k + 1 == walk.shown.size() || walk.shown[k + 1].line != s.line;
        std::string restFlag;
        if (lastOfLine && s.line != previousLine) {
            const std::string rest = restOfLine(walk, lines, s.line);
            double number = 0.0;
            if (!rest.empty() && walk.valuesOnLine.count(s.line) != 0 && realOf(firstWord(rest), number)) {
                restFlag = "more numbers on this line are not read (\"" + rest +
                           "\"): each read takes its values from a new line, so the next values come from the "
                           "lines below";
            } else if (!rest.empty()) {
                out << "   | " << rest;
            }
            previousLine = s.line;
        }
        out << "\n";
        for (const std::string& f : s.flags) out << "    ! " << f << "\n";
        flags += static_cast<int>(s.flags.size());
        if (!restFlag.empty()) {
            out << "    ! " << restFlag << "\n";
            ++flags;
        }
    }
    if (outcome.complete) {
        int firstUnread = 0, lastUnread = 0;
        for (int n = lastLineRead + 1; n <= static_cast<int>(lines.size()); ++n) {
            if (trimmed(lines[static_cast<std::size_t>(n - 1)]).empty()) continue;
            if (firstUnread == 0) firstUnread = n;
            lastUnread = n;
        }
        if (firstUnread != 0) {
            out << "    ! lines " << firstUnread << " to " << lastUnread
                << " are not read: the file goes on after the last load case it announces\n";
            ++flags;
        }
    }

    out << "\n";
    const std::string name = dataFile.filename().string();
    auto flagCount = [&out, flags]() {
        if (flags > 0) out << flags << (flags == 1 ? " suspicious value" : " suspicious values") << " flagged above\n";
    };
    if (outcome.errorNumber != 0) {
        const ErrorAdvice advice = adviceForError(outcome.errorNumber);
        for (const std::string& l : outcome.explanation) out << l << "\n";
        out << name << ": archgeo stops with error " << outcome.errorNumber;
        if (*advice.meaning != '\0') out << ": " << advice.meaning << "\n    check " << advice.check;
        out << "\n";
        if (!outcome.inputError.empty()) {
            out << "further on, the file cannot be read: " << outcome.inputError << "\n";
        }
        flagCount();
        return kErrorStopCode;
    }
    if (!outcome.inputError.empty()) {
        out << outcome.inputError << "\n";
        out << name << ": cannot be read (input error): the file is read only up to line " << lastLineRead
            << "; compare the meanings above with the text of the lines\n";
        flagCount();
        return kInputErrorCode;
    }
    out << name << ": would run (geometry and load checks pass); ";
    printSummary(out, outcome);
    flagCount();
    return kNormalEnd;
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << "Usage: karvo check DATAFILE\n"
               "Prints every value of DATAFILE with what it is, flags the values that are surely wrong,\n"
               "then runs the geometry and load checks of archgeo in process (nothing is written).\n"
               "Exit code: 0 the file would run, 1 a check stops it, 2 it cannot be read.\n";
        return kNormalEnd;
    }
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        err << "karvo check: " << (args.empty() ? std::string("no data file given") :
                                   args.size() > 1 ? "only one data file can be given" :
                                                     "unknown option " + args[0])
            << "\nUsage: karvo check DATAFILE\n";
        return kInputErrorCode;
    }
    return checkDataFile(args[0], out);
}

}  // namespace karvo
