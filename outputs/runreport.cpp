/*
 * Builds the HTML page of a completed run, index.html, and one SVG picture per load case, from the
 * exchange files in the current directory. writeRunReport drives the work: it reads the run header
 * and the geometry, then steps through three per-case files side by side and gathers everything in
 * one RunReport. reportHtml turns that structure into the page text and writes nothing itself. An
 * optional capacity.csv is read as plain text, and its figures join the table of cases only when
 * its case numbers and FM values agree with the run.
 */
#include "outputs/runreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/runframe.h"
#include "outputs/verdict.h"
#include "stability/analysis.h"

namespace fs = std::filesystem;

namespace karvo {

namespace {

// Cuts blanks at the end only. Leading blanks and tabs stay, so " 1" remains different from "1"
// where case numbers are compared as text. A text of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string html(const std::string& text) { return xmlEscaped(text); }

// Escapes both cells, so callers pass plain text; markup handed in here would show up literally on
// the page.
std::string row(const std::string& name, const std::string& value) {
    return "<tr><th>" + html(name) + "</th><td>" + html(value) + "</td></tr>\n";
}

// The comparison is exact: a single figure appears only when both bounds are the same double, as
// when every joint has the same strength.
std::string range(double low, double high) {
    return low == high ? shortNumber(low) : shortNumber(low) + " to " + shortNumber(high);
}

// Index of the column named `name` (any case), or -1.
int column(const CsvTable& table, const std::string& name) {
    // Only the header is lowered, so `name` must be given in lower case. When two columns share a
    // name the first one wins.
    for (std::size_t k = 0; k < table.header.size(); ++k) {
        std::string h = table.header[k];
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (h == name) return static_cast<int>(k);
    }
    return -1;
}

// A figure of a CSV file as the report shows it: a number with 5
// significant digits (the file keeps them all), any other text as it is.
std::string csvCell(const std::string& text) {
    const std::string t = trimmed(text);
    // Without this test an empty cell would pass as a number: strtod would consume nothing, leave
    // `end` on the terminator and return 0.
    if (!t.empty()) {
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        // The whole text must be a number: "0.123456789" becomes 0.12346, while "12 m" leaves
        // `end` on the blank and is kept as text. Infinities and NaN are kept as text too.
        if (end != nullptr && *end == '\0' && std::isfinite(v)) {
            char out[48];
            std::snprintf(out, sizeof out, "%.5g", v);
            return out;
        }
    }
    return html(text);
}

// The capacity columns that join the table of the cases: not the case
// number, nor the title and FM the table has already.
bool joinedColumn(const CsvTable& table, std::size_t k, int caseColumn) {
    // reportHtml calls this for both the header row and the body rows; the same answer in both
    // places keeps the cells under their headings.
    if (static_cast<int>(k) == caseColumn) return false;
    std::string h = trimmed(table.header[k]);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return h != "title" && h != "fm";
}

// Why the capacity figures are not this run's, or empty when they are: a
// row for a case the run does not have, or an FM other than the run's.
std::string foreignCapacity(const RunReport& r) {
    const int caseColumn = column(r.capacity, "case");
    const int fmColumn = column(r.capacity, "fm");
    // Without a case column nothing can be compared, so the file is not called foreign; reportHtml
    // then prints it as a table of its own.
    if (caseColumn < 0) return {};
    for (const auto& values : r.capacity.rows) {
        if (static_cast<int>(values.size()) <= caseColumn) continue;
        const std::string number = trimmed(values[static_cast<std::size_t>(caseColumn)]);
        const ReportCase* found = nullptr;
        for (const ReportCase& c : r.cases) {
            // Numbers are compared as text, so the file must write them as std::to_string does:
            // "7" finds case 7, "07" finds none.
            if (std::to_string(c.picture.caseNumber) == number) found = &c;
        }
        if (found == nullptr) return "it has a case " + number + " the run does not have";
        // A file without an FM column, or a row too short to reach it, is judged by its case
        // number alone.
        if (fmColumn < 0 || static_cast<int>(values.size()) <= fmColumn) continue;
        const std::string text = trimmed(values[static_cast<std::size_t>(fmColumn)]);
        char* end = nullptr;
        const double fm = std::strtod(text.c_str(), &end);
        const double mine = found->picture.fm;
        // The tolerance is relative above 1 and absolute below: for an FM of 2.5 it is 2.5e-9, for
        // 0.4 it is 1e-9. Writing the test as a negated <= makes a NaN count as a difference,
        // since every comparison with NaN is false. An empty or partly numeric text counts as a
        // difference as well.
        if (end == text.c_str() || *end != '\0' || !(std::fabs(fm - mine) <= 1e-9 * std::max(1.0, std::fabs(mine)))) {
            return "its FM of case " + number + " is " + text + ", the run's " + shortNumber(mine);
        }
    }
    return {};
}

// The style sheet is embedded, so the page needs no separate one beside it. In print each case
// starts a new page; an A4 sheet is 297 mm high, less two margins of 12 mm leaves 273, and the 160
// mm limit on the picture keeps about 113 mm for the heading and the table.
constexpr const char* kStyle =
    "body { font-family: sans-serif; margin: 2em; color: #222; background: #fff; }\n"
    "h1 { margin-bottom: 0.1em; }\n"
    "p.subtitle { margin-top: 0; font-size: 1.2em; }\n"
    "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
    "th, td { border: 1px solid #aaa; padding: 0.25em 0.7em; text-align: left; vertical-align: top; }\n"
    "table.facts th, table.key th { background: #f3efe6; font-weight: normal; }\n"
    "td.fm { text-align: right; font-family: monospace; white-space: nowrap; }\n"
    "figure { margin: 0 0 1em 0; }\n"
    "figure img { width: 100%; max-width: 1090px; border: 1px solid #ccc; }\n"
    "section.case { margin-top: 2.5em; }\n"
    "p.warning { color: #b00000; font-weight: bold; }\n"
    "@page { size: A4; margin: 12mm; }\n"
    "@media print {\n"
    "  body { margin: 0; font-size: 10pt; }\n"
    "  section.case { margin-top: 0; break-before: page; break-inside: avoid; }\n"
    "  figure img { max-height: 160mm; width: auto; max-width: 100%; border: none; }\n"
    "  a { color: inherit; text-decoration: none; }\n"
    "  table { margin-bottom: 0.8em; }\n"
    "}\n";

}  // namespace

// Splits the file in one pass over its characters, with `quoted` as the only state between them.
// The first row becomes the header. Rows are not padded to its length, so users must check the
// size before indexing. On false, for a file that cannot be opened or has no row, `table` is left
// untouched.
bool readCsvTable(const fs::path& file, CsvTable& table) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Tells a row with empty fields from a blank line: a lone comma gives two empty fields and a
    // pair of quotes gives one, whereas a blank line gives no row.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one character, so "a ""b""" reads as a "b".
            // The second quote is skipped, or it would end the field. Commas and line breaks
            // inside quotes belong to the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one line end, and a lone CR or LF also ends the row.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                fields.push_back(field);
                rows.push_back(fields);
            }
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last row may lack a line end; it is still pending here and would otherwise be lost.
    if (any || !field.empty()) {
        fields.push_back(field);
        rows.push_back(fields);
    }
    if (rows.empty()) return false;
    table.header = rows.front();
    table.rows.assign(rows.begin() + 1, rows.end());
    return true;
}

// Takes the extremes over the joints of both half-arches. The density is a parameter because it
// comes from the efforts block of a case, not from the geometry.
ReportMaterials reportMaterials(const GeometryFile& g, double masonryDensity) {
    ReportMaterials m;
    m.masonryDensity = masonryDensity;
    // The first value seen seeds both extremes, so the initial values of the structure never take
    // part in min or max. With no joint at all those initial values remain. The lower zone needs
    // its own flag, since its first joint may come later.
    bool first = true;
    bool firstLower = true;
    for (Side side : {kRight, kLeft}) {
        // A symmetric arch uses the right count for both sides; writeRunReport checks the left
        // count only when the arch is dissymmetric.
        const int count = g.archSymmetry == 1 ? g.jointCount[kRight] : g.jointCount[side];
        for (int j = 0; j < count && j < kJointEntries; ++j) {
            const double s = g.masonryStrength[side][static_cast<std::size_t>(j)];
            m.strengthMin = first ? s : std::min(m.strengthMin, s);
            m.strengthMax = first ? s : std::max(m.strengthMax, s);
            first = false;
            const double tb = g.lowerZoneThickness[side][static_cast<std::size_t>(j)];
            // A joint whose lower zone is thinner than the limit counts as having none; taking it
            // in would pull the minimum thickness and strength towards figures of joints without
            // such a zone.
            if (tb < kLowerZoneMin) continue;
            const double sb = g.lowerZoneStrength[side][static_cast<std::size_t>(j)];
            m.lowerZone = true;
            m.lowerStrengthMin = firstLower ? sb : std::min(m.lowerStrengthMin, sb);
            m.lowerStrengthMax = firstLower ? sb : std::max(m.lowerStrengthMax, sb);
            m.lowerThicknessMin = firstLower ? tb : std::min(m.lowerThicknessMin, tb);
            m.lowerThicknessMax = firstLower ? tb : std::max(m.lowerThicknessMax, tb);
            firstLower = false;
        }
    }
    return m;
}

// Lists only what exists, in a fixed order: the main files, the line tables, then the capacity and
// sweep tables. The error-code overloads make a file that cannot be examined simply absent from
// the list.
std::vector<std::string> reportFiles(const fs::path& workdir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* name : {"listing.txt", "0.TMP", "7.TMP", "results.json"}) {
        if (fs::is_regular_file(workdir / name, ec)) files.push_back(name);
    }
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator(workdir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("lines-", 0) == 0 && entry.path().extension() == ".csv") lines.push_back(name);
    }
    // A directory iterator promises no order. The names carry at least two digits, so text order
    // follows the case numbers up to 99, with lines-02.csv before lines-10.csv.
    std::sort(lines.begin(), lines.end());
    files.insert(files.end(), lines.begin(), lines.end());
    for (const char* name : {"capacity.csv", "sweep.csv"}) {
        if (fs::is_regular_file(workdir / name, ec)) files.push_back(name);
    }
    return files;
}

// Assembles the summary section and then one section per case, using only what `r` holds. The
// titles of the header are in code page 437 and must be converted, because the page declares
// UTF-8.
std::string reportHtml(const RunReport& r) {
    const std::string title1 = cp437ToUtf8(trimmed(r.header.title1));
    const std::string title2 = cp437ToUtf8(trimmed(r.header.title2));
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<title>" + html(title1) + " - report of the run</title>\n";
    h += std::string("<style>\n") + kStyle + "</style>\n</head>\n<body>\n";

    // The summary: the arch, the cases, the files.
    h += "<section class=\"summary\">\n";
    h += "<h1>" + html(title1) + "</h1>\n<p class=\"subtitle\">" + html(title2) + "</p>\n";
    const auto& d = r.header.dateDigits;
    char date[64];
    // Six separate digits give three pairs: 1, 2, 0, 3, 9, 5 prints as 12-03-95.
    std::snprintf(date, sizeof date, "%d%d-%d%d-%d%d", d[0], d[1], d[2], d[3], d[4], d[5]);
    const ArchDimensions& dim = r.dimensions;
    h += "<table class=\"facts\">\n";
    h += row("Reference", std::to_string(r.header.referenceNumber));
    h += row("Date", date);
    // Joints bound the voussoirs, so a half-arch with 11 joints has 10 voussoirs. For a symmetric
    // arch the right count also stands for the left.
    h += row("Arch", std::string(r.header.archSymmetry == 1 ? "symmetric" : "dissymmetric") + ", " +
                         std::to_string(r.header.jointCountRight - 1) + " voussoirs on the right half-arch, " +
                         std::to_string((r.header.archSymmetry == 1 ? r.header.jointCountRight : r.header.jointCountLeft) - 1) +
                         " on the left");
    h += row("Span", shortNumber(dim.span));
    h += row("Rise", dim.riseLeft == dim.riseRight ? shortNumber(dim.riseRight)
                                                   : shortNumber(dim.riseRight) + " (right), " + shortNumber(dim.riseLeft) + " (left)");
    h += row("Crown thickness", shortNumber(dim.crownThickness));
    h += row("Thickness reduction coefficient", shortNumber(r.reductionCoefficient));
    h += row("Masonry density", shortNumber(r.materials.masonryDensity));
    h += row("Masonry strength of the joints", range(r.materials.strengthMin, r.materials.strengthMax) +
                                                   (r.header.strengthSymmetry == 1 ? " (symmetric)" : " (dissymmetric)"));
    if (r.materials.lowerZone) {
        h += row("Lower zone", "strength " + range(r.materials.lowerStrengthMin, r.materials.lowerStrengthMax) +
                                   ", thickness " + range(r.materials.lowerThicknessMin, r.materials.lowerThicknessMax));
    }
    h += "</table>\n";

    // The capacity figures join the table of the cases by their case number,
    // when they are this run's: a file left by a run of other data (its FM
    // differ from the run's) is named and not shown.
    int capacityCase = r.capacityFound ? column(r.capacity, "case") : -1;
    const std::string foreign = r.capacityFound ? foreignCapacity(r) : std::string();
    // A negative column switches off the joined columns in both the header and the rows below.
    if (!foreign.empty()) capacityCase = -1;
    h += "<h2>Load cases</h2>\n<table class=\"cases\">\n<tr><th>Case</th><th>Title</th><th>Analysis</th><th>FM</th>"
         "<th>Verdict</th>";
    if (capacityCase >= 0) {
        for (std::size_t k = 0; k < r.capacity.header.size(); ++k) {
            if (joinedColumn(r.capacity, k, capacityCase)) h += "<th>" + html(r.capacity.header[k]) + "</th>";
        }
    }
    h += "</tr>\n";
    for (const ReportCase& c : r.cases) {
        const CasePicture& p = c.picture;
        h += "<tr><td><a href=\"#case-" + std::to_string(p.caseNumber) + "\">" + std::to_string(p.caseNumber) +
             "</a></td><td>" + html(p.title) + "</td><td>" + (p.symmetric ? "symmetric" : "dissymmetric") +
             "</td><td class=\"fm\">" + html(p.fmText) + "</td><td>" + html(c.verdict) + "</td>";
        if (capacityCase >= 0) {
            // Stays null for a case without a row in the file. If several rows name the same case,
            // the last one is shown.
            const std::vector<std::string>* found = nullptr;
            for (const auto& rowValues : r.capacity.rows) {
                if (static_cast<int>(rowValues.size()) > capacityCase &&
                    trimmed(rowValues[static_cast<std::size_t>(capacityCase)]) == std::to_string(p.caseNumber)) {
                    found = &rowValues;
                }
            }
            for (std::size_t k = 0; k < r.capacity.header.size(); ++k) {
                if (!joinedColumn(r.capacity, k, capacityCase)) continue;
                // A missing row or a short one still yields an empty cell, which keeps later
                // columns aligned. csvCell returns text ready for the page, so it is not escaped
                // again.
                h += "<td>" + (found != nullptr && k < found->size() ? csvCell((*found)[k]) : std::string()) + "</td>";
            }
        }
        h += "</tr>\n";
    }
    h += "</table>\n";
    if (r.cases.empty()) h += "<p>The data file holds no load case.</p>\n";
    // The foreign test must come first: capacityCase is negative here too, and the next branch
    // would print the very figures that were just rejected. That branch serves a file with no case
    // column.
    if (!foreign.empty()) {
        h += "<p class=\"warning\">capacity.csv beside this report does not belong to this run (" + html(foreign) +
             "): its figures are not shown.  Run karvo capacity again for this data file.</p>\n";
    } else if (r.capacityFound && capacityCase < 0) {
        h += "<h2>Capacity</h2>\n<table class=\"capacity\">\n<tr>";
        for (const std::string& name : r.capacity.header) h += "<th>" + html(name) + "</th>";
        h += "</tr>\n";
        for (const auto& values : r.capacity.rows) {
            h += "<tr>";
            for (const std::string& v : values) h += "<td>" + csvCell(v) + "</td>";
            h += "</tr>\n";
        }
        h += "</table>\n";
    }
    h += "<h2>Files of the run</h2>\n<ul class=\"files\">\n";
    if (!r.dataFileLink.empty()) {
        h += "<li><a href=\"" + html(r.dataFileLink) + "\">" + html(r.dataFileLink) + "</a> (data file)</li>\n";
    }
    for (const std::string& f : r.files) {
        std::string what;
        if (f == "listing.txt") what = " (listing, UTF-8)";
        if (f == "0.TMP") what = " (listing as written, code page 437)";
        if (f == "7.TMP") what = " (general recap)";
        if (f == "results.json") what = " (results as data)";
        h += "<li><a href=\"" + html(f) + "\">" + html(f) + "</a>" + html(what) + "</li>\n";
    }
    h += "</ul>\n</section>\n";

    // One section per case.
    for (const ReportCase& c : r.cases) {
        const CasePicture& p = c.picture;
        const std::string name = caseSvgName(p.caseNumber);
        const std::string heading = "Load case " + std::to_string(p.caseNumber) + ": " + p.title;
        // The id is the target of the link in the table of cases, and the picture name comes from
        // the same caseSvgName that writeRunReport uses to write the file; both pairs must stay in
        // step.
        h += "<section class=\"case\" id=\"case-" + std::to_string(p.caseNumber) + "\">\n<h2>" + html(heading) +
             "</h2>\n<figure>\n<img src=\"" + name + "\" alt=\"" + html(heading) + "\">\n</figure>\n";
        h += "<table class=\"key\">\n";
        h += row("FM", p.fmText + (p.symmetric ? " (symmetric analysis)" : " (dissymmetric analysis)"));
        h += row("Verdict", c.verdict);
        h += row("State", p.caption);
        if (p.linesDrawn) {
            h += row("Optimal line", "crown eccentricity " + shortNumber(p.optimalRho) + ", horizontal thrust " +
                                         shortNumber(p.optimalH) +
                                         (p.symmetric ? std::string() : ", vertical thrust " + shortNumber(p.optimalV)));
            for (const DrawnReaction& rc : p.reactions) {
                h += row(std::string("Reaction, ") + (rc.side == kLeft ? "left" : "right") + " springing",
                         shortNumber(rc.module) + " at (" + shortNumber(rc.x) + ", " + shortNumber(rc.y) +
                             "); horizontal " + shortNumber(rc.fx) + ", vertical " + shortNumber(rc.fy));
            }
            std::string hinges;
            // Only the first line is examined. A centre counts as a hinge once its eccentricity
            // reaches the limit in absolute value, and its sign gives the face: positive for
            // intrados, negative for extrados.
            if (!p.lines.empty()) {
                for (const PressureCentre& pc : p.lines.front().centres) {
                    if (std::fabs(pc.rho) < kHingeEccentricity) continue;
                    hinges += (hinges.empty() ? "" : ", ") + hingeName(pc) + (pc.rho > 0 ? " intrados" : " extrados");
                }
            }
            h += row("Hinges of the optimal line", hinges.empty() ? "none" : hinges);
        }
        // The labels depend on the order in which writeRunReport fills this list: self weight,
        // fill, concentrated, distributed, exceptional.
        const auto& k = c.coefficients;
        h += row("Weighting coefficients", "self weight " + shortNumber(k[0]) + ", fill " + shortNumber(k[1]) +
                                               ", concentrated " + shortNumber(k[2]) + ", distributed " +
                                               shortNumber(k[3]) + ", exceptional " + shortNumber(k[4]));
        std::string loads;
        for (const DrawnLoad& l : p.loads) {
            // A symmetric load case has one list for both half-arches.
            if (c.loadSymmetric && l.side == kLeft) continue;
            const std::string where = c.loadSymmetric ? "" : (l.side == kLeft ? "left " : "right ");
            loads += (loads.empty() ? "" : "; ") + where + l.kind + " " + std::to_string(l.number) + ": " + l.label;
        }
        if (c.loadSymmetric && !loads.empty()) loads += " (on both half-arches)";
        h += row("Loads", loads.empty() ? "self weight only" : loads);
        h += "</table>\n<p class=\"links\"><a href=\"" + name + "\">" + name + "</a></p>\n</section>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

namespace {

// The counts later serve as bounds for the joint arrays, so they are checked straight after
// reading. The upper limit in the message is fixed text and must be changed together with
// kJointEntries.
void checkJointCount(const GeometryFile& g, Side side) {
    const int n = g.jointCount[side];
    if (n < 1 || n > kJointEntries) {
        failInput(std::string("the file ") + kGeometryFileName + " gives " + std::to_string(n) + " joints for the " +
                  (side == kRight ? "right" : "left") + " half-arch (1 to 201 expected)");
    }
}

// Binary mode keeps line ends as they are on every platform. The stream is closed before it is
// tested, so that an error in flushing the last buffer is seen as well as a failed open or write.
// An existing file is overwritten.
void writeTextFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary);
    out << content;
    out.close();
    if (!out) failInput("cannot write the file " + name);
}

}  // namespace

// Expects the current directory to be the working directory of a completed run. The page is
// written last, once the pictures exist and the other files have been listed.
void writeRunReport(const std::string& dataFile) {
    auto report = std::make_unique<RunReport>();
    readRunHeader(report->header, true, kRunHeaderFileName);
    auto geometry = std::make_unique<GeometryFile>();
    readGeometryFile(*geometry, kGeometryFileName);
    checkJointCount(*geometry, kRight);
    if (geometry->archSymmetry != 1) checkJointCount(*geometry, kLeft);
    // A negative count would otherwise skip the loop quietly and give a page saying that the data
    // file holds no load case.
    if (report->header.loadCaseCount < 0) {
        failInput(std::string("the file ") + kRunHeaderFileName + " gives a negative number of load cases");
    }

    BinaryReader loadFile;
    BinaryReader effortsFile;
    BinaryReader resultsFile;
    openBinaryFile(loadFile, kLoadCaseFileName);
    openBinaryFile(effortsFile, kEffortsFileName);
    openBinaryFile(resultsFile, kResultsFileName);
    auto block = std::make_unique<LoadCaseBlock>();
    auto efforts = std::make_unique<EffortsBlock>();
    auto results = std::make_unique<ResultsFile>();
    for (int c = 1; c <= report->header.loadCaseCount; ++c) {
        // The three files advance together, one block per case and with no index passed, so each
        // pass must read all three in case order; leaving one out would pair a case with the data
        // of another.
        readLoadCaseBlock(loadFile, *block);
        readEffortsBlock(effortsFile, *efforts);
        readCaseResults(resultsFile, *results);
        ReportCase rc;
        rc.picture = describeCase(report->header, *geometry, *block, *efforts, *results, c);
        // Needs the picture described just before, whose `symmetric` flag says which analysis the
        // verdict is about.
        rc.verdict = caseVerdict(rc.picture.symmetric, *results);
        rc.loadSymmetric = efforts->loadSymmetric == 1;
        rc.coefficients = {efforts->coefSelfWeight, efforts->coefFill, efforts->coefConcentrated,
                           efforts->coefDistributed, efforts->coefExceptional};
        // The density shown in the summary is that of the first case; the strengths come from the
        // geometry and do not depend on the case.
        if (c == 1) report->materials = reportMaterials(*geometry, efforts->masonryDensity);
        // Must precede the move below, which empties the picture out of `rc`.
        writeTextFile(caseSvgName(c), caseSvg(*geometry, rc.picture));
        report->cases.push_back(std::move(rc));
    }
    closeBinaryFile(loadFile);
    closeBinaryFile(effortsFile);
    closeBinaryFile(resultsFile);
    // With no case there is no efforts block to take a density from, so 0 is passed and the joint
    // strengths are still reported.
    if (report->header.loadCaseCount == 0) report->materials = reportMaterials(*geometry, 0.0);
    report->dimensions = archDimensions(*geometry);
    report->reductionCoefficient = geometry->reductionCoefficient;

    const fs::path here = fs::current_path();
    if (!dataFile.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(dataFile, ec);
        // A relative link keeps working when the whole tree is moved: from /a/run, the file
        // /a/data/x.dat gives ../data/x.dat. Where no relative path exists, as between two Windows
        // drives, the absolute one is used. generic_string writes forward slashes, as a link
        // needs.
        const fs::path relative = ec ? fs::path() : fs::relative(absolute, here, ec);
        report->dataFileLink = (!ec && !relative.empty()) ? relative.generic_string() : absolute.generic_string();
    }
    report->files = reportFiles(here);
    // A missing or empty capacity.csv is no error: the flag stays false and the page leaves the
    // capacity out.
    report->capacityFound = readCsvTable(here / "capacity.csv", report->capacity);
    writeTextFile("index.html", reportHtml(*report));
}

}  // namespace karvo
