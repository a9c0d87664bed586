#include "outputs/casepictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/runframe.h"
#include "stability/analysis.h"

namespace karvo {

namespace {

// A thrust this large stands for an unbounded one.
constexpr double kUnboundedThrust = 1e10;

int usedJointCount(const GeometryFile& g, Side side) {
    return g.archSymmetry == 1 ? g.jointCount[kRight] : g.jointCount[side];
}

// Pressure centre of joint `j` of the half-arch `side` in that half-arch's
// own frame: the joint's midpoint moved towards the intrados point by rho
// half-thicknesses.
void centreInHalfFrame(const GeometryFile& g, Side side, int j, double rho, double& x, double& y) {
    const double mx = g.jointMid[side][j][0];
    const double my = g.jointMid[side][j][1];
    const double ix = g.jointPoints[side][j][2];
    const double iy = g.jointPoints[side][j][3];
    x = mx + rho * (ix - mx);
    y = my + rho * (iy - my);
}

std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters are not allowed in XML text.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    out += ' ';
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string fmText(double fm) {
    char text[48];
    if (fm != 0.0 && (std::fabs(fm) < 1e-3 || std::fabs(fm) >= 1e6)) {
        std::snprintf(text, sizeof text, "%.4g", fm);
    } else {
        std::snprintf(text, sizeof text, "%.4f", fm);
    }
    return text;
}

// Page coordinates of the crown frame: to scale, ordinates flipped.
struct PageFrame {
    double scale = 1.0;
    double xmin = 0.0;
    double ymax = 0.0;
    double left = 0.0;
    double top = 0.0;
    double X(double x) const { return left + (x - xmin) * scale; }
    double Y(double y) const { return top + (ymax - y) * scale; }
};

constexpr double kDrawingWidth = 900.0;
constexpr double kDrawingMaxHeight = 560.0;
constexpr double kMargin = 40.0;
constexpr double kHeaderHeight = 70.0;
constexpr double kLegendLineHeight = 22.0;

}  // namespace

bool symmetricCase(const RunHeader& header, const LoadCaseBlock& loads) {
    return useSymmetricAnalysis(header, loads.loadSymmetric);
}

std::vector<JointEnds> archJoints(const GeometryFile& g) {
    std::vector<JointEnds> joints;
    const Side leftSource = g.archSymmetry == 1 ? kRight : kLeft;
    const int njl = usedJointCount(g, kLeft);
    const int njr = usedJointCount(g, kRight);
    for (int j = njl - 1; j >= 1; --j) {
        const auto& p = g.jointPoints[leftSource][j];
        joints.push_back({kLeft, j, -p[0], p[1], -p[2], p[3]});
    }
    for (int j = 0; j < njr; ++j) {
        const auto& p = g.jointPoints[kRight][j];
        joints.push_back({kRight, j, p[0], p[1], p[2], p[3]});
    }
    return joints;
}

std::vector<PressureCentre> linePressureCentres(const GeometryFile& g, const LoadCaseBlock& loads, double rho0,
                                                double H, double V, bool symmetric) {
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    const int njr = usedJointCount(g, kRight);
    const int njl = usedJointCount(g, kLeft);

    // The line at the joints of one half-arch, in the half-arch's own frame.
    auto halfCentres = [&](Side side, int count, double v) {
        std::vector<PressureCentre> centres;
        for (int j = 1; j < count; ++j) {
            const JointForces f = jointForces(g, loads.loads[side], side, j, H, v, Zc);
            if (!std::isfinite(f.rho)) continue;
            PressureCentre c;
            c.side = side;
            c.joint = j;
            c.rho = f.rho;
            centreInHalfFrame(g, side, j, f.rho, c.x, c.y);
            centres.push_back(c);
        }
        return centres;
    };

    std::vector<PressureCentre> right = halfCentres(kRight, njr, symmetric ? 0.0 : V);
    std::vector<PressureCentre> left;
    if (symmetric) {
        left = right;
        for (PressureCentre& c : left) c.side = kLeft;
    } else {
        left = halfCentres(kLeft, njl, V);
    }

    std::vector<PressureCentre> all;
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        PressureCentre c = *it;
        c.x = -c.x;
        all.push_back(c);
    }
    PressureCentre crownCentre;
    crownCentre.side = kRight;
    crownCentre.joint = 0;
    crownCentre.rho = rho0;
    centreInHalfFrame(g, kRight, 0, rho0, crownCentre.x, crownCentre.y);
    all.push_back(crownCentre);
    all.insert(all.end(), right.begin(), right.end());
    return all;
}

CasePicture describeCase(const RunHeader& header, const GeometryFile& g, const LoadCaseBlock& loads,
                         const ResultsFile& r, int caseNumber) {
    CasePicture p;
    p.caseNumber = caseNumber;
    p.title = cp437ToUtf8(trimmed(loads.title));
    p.symmetric = symmetricCase(header, loads);
    p.fmText = fmText(r.fm);

    const std::string optimalLabel = "optimal line (smallest compression rate)";
    const std::string zmaxLabel = "line of maximal crown height of the traction domain";
    const std::string zminLabel = "line of minimal crown height of the traction domain";
    const char* const optimalColour = "#c0392b";
    const char* const zmaxColour = "#1f5fbf";
    const char* const zminColour = "#1e8c3a";

    if (p.symmetric) {
        if (r.tractionFound == 0) {
            p.caption = "Unstable in traction: no line of thrust stays inside the arch.";
            return p;
        }
        if (r.compressivityCase == 1) {
            p.caption = "Unstable: no line of thrust keeps every joint compressed (FM = 0).";
            return p;
        }
        if (!(r.fm > 0.0)) {
            p.caption = "Unstable: FM = 0.";
            return p;
        }
        const auto& opt = r.optimalLineSym;
        p.lines.push_back({"optimal", optimalLabel, optimalColour,
                           linePressureCentres(g, loads, opt[1], opt[2], 0.0, true)});
        // The line of maximal crown height carries the smallest thrust there,
        // the line of minimal crown height the largest (when it is bounded).
        const auto& top = r.tractionLines[kTractionZmax];
        const auto& bottom = r.tractionLines[kTractionZmin];
        if (top[2] > 0.0) {
            p.lines.push_back({"zmax", zmaxLabel, zmaxColour, linePressureCentres(g, loads, top[1], top[2], 0.0, true)});
        }
        const double hBottom = bottom[3] < kUnboundedThrust ? bottom[3] : bottom[2];
        if (hBottom > 0.0) {
            p.lines.push_back({"zmin", zminLabel, zminColour, linePressureCentres(g, loads, bottom[1], hBottom, 0.0, true)});
        }
    } else {
        if (r.dissymTractionFound == 0) {
            p.caption = "Unstable in traction: no line of thrust stays inside the arch.";
            return p;
        }
        if (r.phaseReached < 4) {
            // The FM search never started (the domain search stopped early);
            // the fields of that search are not this case's.
            p.caption = "Unstable: no optimal line was searched (FM = 0).";
            return p;
        }
        if (r.compressionStable == 0) {
            p.caption = "Unstable: no line of thrust keeps every joint compressed (FM = 0).";
            return p;
        }
        if (r.vIntervalError != 0) {
            // The search stopped before it found an optimal line: no line to draw.
            p.caption = "Unstable: the search of the optimal line stopped on an empty interval of vertical "
                        "thrust.";
            return p;
        }
        if (!(r.fm > 0.0)) {
            p.caption = "Unstable: FM = 0.";
            return p;
        }
        const auto& opt = r.optimalLineDissym;
        p.lines.push_back({"optimal", optimalLabel, optimalColour,
                           linePressureCentres(g, loads, opt[1], opt[2], opt[3], false)});
        // Rows: 3 the line of maximal crown height, 6 the line of minimal.
        const auto& top = r.characteristicLines[kRowZmax];
        const auto& bottom = r.characteristicLines[kRowZmin];
        if (r.dissymProgress >= 1 && top[2] > 0.0) {
            p.lines.push_back({"zmax", zmaxLabel, zmaxColour, linePressureCentres(g, loads, top[1], top[2], top[3], false)});
        }
        if (r.dissymProgress >= 3) {
            const bool bounded = bottom[4] > 0.0 && bottom[4] < kUnboundedThrust;
            const double h = bounded ? bottom[4] : bottom[2];
            const double v = bounded ? bottom[5] : bottom[3];
            if (h > 0.0) p.lines.push_back({"zmin", zminLabel, zminColour, linePressureCentres(g, loads, bottom[1], h, v, false)});
        }
    }
    p.linesDrawn = true;
    if (r.fm > 1.0) {
        p.caption = "Stable: the optimal line stays inside the arch with a margin of FM against crushing.";
    } else if (r.fm == 1.0) {
        p.caption = "Just stable (FM = 1).";
    } else {
        p.caption = "FM below 1: certainly unstable for the traction-compression criterion.";
    }
    return p;
}

std::string caseSvgName(int caseNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "case-%02d.svg", caseNumber);
    return name;
}

std::string caseSvg(const GeometryFile& g, const CasePicture& p) {
    const std::vector<JointEnds> joints = archJoints(g);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool first = true;
    for (const JointEnds& j : joints) {
        for (double x : {j.extradosX, j.intradosX}) {
            xmin = first ? x : std::min(xmin, x);
            xmax = first ? x : std::max(xmax, x);
            first = false;
        }
    }
    first = true;
    for (const JointEnds& j : joints) {
        for (double y : {j.extradosY, j.intradosY}) {
            ymin = first ? y : std::min(ymin, y);
            ymax = first ? y : std::max(ymax, y);
            first = false;
        }
    }
    const double width = std::max(xmax - xmin, 1e-9);
    const double height = std::max(ymax - ymin, 1e-9);
    PageFrame f;
    f.scale = std::min(kDrawingWidth / width, kDrawingMaxHeight / height);
    f.xmin = xmin;
    f.ymax = ymax;
    f.left = kMargin + (kDrawingWidth - width * f.scale) / 2;
    f.top = kHeaderHeight + kMargin / 2;
    const double drawingBottom = f.top + height * f.scale;
    const int legendRows = p.linesDrawn ? static_cast<int>(p.lines.size()) + 2 : 1;
    const double pageWidth = kDrawingWidth + 2 * kMargin;
    const double pageHeight = drawingBottom + kMargin / 2 + legendRows * kLegendLineHeight + kMargin / 2;

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(pageWidth) + "\" height=\"" +
         number(pageHeight) + "\" viewBox=\"0 0 " + number(pageWidth) + " " + number(pageHeight) +
         "\" font-family=\"sans-serif\">\n";
    char caseLabel[32];
    std::snprintf(caseLabel, sizeof caseLabel, "Load case %d", p.caseNumber);
    s += "<title>" + xmlEscaped(std::string(caseLabel) + ": " + p.title) + "</title>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + number(pageWidth) + "\" height=\"" + number(pageHeight) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text class=\"title\" x=\"" + number(kMargin) + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
         xmlEscaped(std::string(caseLabel) + ": " + p.title) + "</text>\n";
    s += "<text class=\"fm\" x=\"" + number(kMargin) + "\" y=\"52\" font-size=\"16\">FM = " + xmlEscaped(p.fmText) +
         (p.symmetric ? " (symmetric analysis)" : " (dissymmetric analysis)") + "</text>\n";

    // The masonry: extrados from the left springing to the right one, then
    // the intrados back.
    std::string outline;
    for (const JointEnds& j : joints) outline += number(f.X(j.extradosX)) + "," + number(f.Y(j.extradosY)) + " ";
    for (auto it = joints.rbegin(); it != joints.rend(); ++it) {
        outline += number(f.X(it->intradosX)) + "," + number(f.Y(it->intradosY)) + " ";
    }
    s += "<polygon class=\"masonry\" points=\"" + outline + "\" fill=\"#eadfc8\" stroke=\"none\"/>\n";
    std::string extrados, intrados;
    for (const JointEnds& j : joints) {
        extrados += number(f.X(j.extradosX)) + "," + number(f.Y(j.extradosY)) + " ";
        intrados += number(f.X(j.intradosX)) + "," + number(f.Y(j.intradosY)) + " ";
    }
    s += "<polyline class=\"extrados\" points=\"" + extrados + "\" fill=\"none\" stroke=\"#5a4630\" stroke-width=\"2\"/>\n";
    s += "<polyline class=\"intrados\" points=\"" + intrados + "\" fill=\"none\" stroke=\"#5a4630\" stroke-width=\"2\"/>\n";
    s += "<g class=\"joints\" stroke=\"#8c7a60\" stroke-width=\"0.8\">\n";
    for (const JointEnds& j : joints) {
        s += "<line class=\"joint\" data-side=\"" + std::string(j.side == kRight ? "right" : "left") +
             "\" data-joint=\"" + std::to_string(j.joint) + "\" x1=\"" + number(f.X(j.extradosX)) + "\" y1=\"" +
             number(f.Y(j.extradosY)) + "\" x2=\"" + number(f.X(j.intradosX)) + "\" y2=\"" +
             number(f.Y(j.intradosY)) + "\"/>\n";
    }
    s += "</g>\n";

    if (p.linesDrawn) {
        // The optimal line (the first) is drawn last, on top of the others.
        for (auto it = p.lines.rbegin(); it != p.lines.rend(); ++it) {
            const DrawnLine& line = *it;
            std::string points;
            for (const PressureCentre& c : line.centres) points += number(f.X(c.x)) + "," + number(f.Y(c.y)) + " ";
            s += "<g class=\"line " + line.id + "\">\n";
            s += "<polyline class=\"thrust\" data-line=\"" + line.id + "\" points=\"" + points +
                 "\" fill=\"none\" stroke=\"" + line.colour + "\" stroke-width=\"2\"/>\n";
            for (const PressureCentre& c : line.centres) {
                const bool hinge = std::fabs(c.rho) >= kHingeEccentricity;
                char rho[32];
                std::snprintf(rho, sizeof rho, "%.6f", c.rho);
                s += "<circle class=\"" + std::string(hinge ? "centre hinge" : "centre") + "\" data-line=\"" +
                     line.id + "\" data-side=\"" + std::string(c.side == kRight ? "right" : "left") +
                     "\" data-joint=\"" + std::to_string(c.joint) + "\" data-rho=\"" + rho + "\" cx=\"" +
                     number(f.X(c.x)) + "\" cy=\"" + number(f.Y(c.y)) + "\" r=\"" + (hinge ? "5" : "1.5") +
                     "\" fill=\"" + (hinge ? "#000000" : line.colour) + "\"" +
                     (hinge ? " stroke=\"" + line.colour + "\" stroke-width=\"2\"" : std::string()) + "/>\n";
            }
            s += "</g>\n";
        }
    }

    // Legend, or the caption of a case without lines.
    double y = drawingBottom + kMargin / 2 + 16;
    s += "<g class=\"legend\" font-size=\"14\">\n";
    if (p.linesDrawn) {
        for (const DrawnLine& line : p.lines) {
            s += "<line x1=\"" + number(kMargin) + "\" y1=\"" + number(y - 5) + "\" x2=\"" + number(kMargin + 30) +
                 "\" y2=\"" + number(y - 5) + "\" stroke=\"" + line.colour + "\" stroke-width=\"3\"/>\n";
            s += "<text x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) + "\">" + xmlEscaped(line.label) +
                 "</text>\n";
            y += kLegendLineHeight;
        }
        s += "<circle cx=\"" + number(kMargin + 15) + "\" cy=\"" + number(y - 5) +
             "\" r=\"5\" fill=\"#000000\"/>\n";
        s += "<text x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) +
             "\">hinge: pressure centre at an edge of the joint (|rho| &gt;= 0.999)</text>\n";
        y += kLegendLineHeight;
        s += "<text class=\"caption\" x=\"" + number(kMargin) + "\" y=\"" + number(y) + "\">" +
             xmlEscaped(p.caption) + "</text>\n";
    } else {
        s += "<text class=\"caption\" x=\"" + number(kMargin) + "\" y=\"" + number(y) +
             "\" font-size=\"16\" font-weight=\"bold\" fill=\"#b00000\">" + xmlEscaped(p.caption) + "</text>\n";
    }
    s += "</g>\n";
    s += "</svg>\n";
    return s;
}

std::string indexHtml(const RunHeader& header, const std::vector<CasePicture>& pictures) {
    const std::string title = cp437ToUtf8(trimmed(header.title1)) + " " + cp437ToUtf8(trimmed(header.title2));
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<title>" + xmlEscaped(trimmed(title)) + " - load cases</title>\n";
    h += "<style>\n"
         "body { font-family: sans-serif; margin: 2em; color: #222; background: #fff; }\n"
         "table { border-collapse: collapse; margin-bottom: 2em; }\n"
         "th, td { border: 1px solid #aaa; padding: 0.3em 0.8em; text-align: left; }\n"
         "td.fm { text-align: right; font-family: monospace; }\n"
         "figure { margin: 0 0 2.5em 0; }\n"
         "figure img { max-width: 100%; border: 1px solid #ccc; }\n"
         "</style>\n</head>\n<body>\n";
    h += "<h1>" + xmlEscaped(trimmed(title)) + "</h1>\n";
    h += "<table>\n<tr><th>Case</th><th>Title</th><th>FM</th><th>State</th></tr>\n";
    for (const CasePicture& p : pictures) {
        const std::string name = caseSvgName(p.caseNumber);
        h += "<tr><td><a href=\"#case-" + std::to_string(p.caseNumber) + "\">" + std::to_string(p.caseNumber) +
             "</a></td><td>" + xmlEscaped(p.title) + "</td><td class=\"fm\">" + xmlEscaped(p.fmText) + "</td><td>" +
             xmlEscaped(p.caption) + "</td></tr>\n";
    }
    h += "</table>\n";
    if (pictures.empty()) h += "<p>The data file holds no load case.</p>\n";
    for (const CasePicture& p : pictures) {
        const std::string name = caseSvgName(p.caseNumber);
        h += "<figure id=\"case-" + std::to_string(p.caseNumber) + "\">\n<img src=\"" + name + "\" alt=\"Load case " +
             std::to_string(p.caseNumber) + ": " + xmlEscaped(p.title) + "\">\n<figcaption>Load case " +
             std::to_string(p.caseNumber) + ": " + xmlEscaped(p.title) + ", FM = " + xmlEscaped(p.fmText) + ". " +
             xmlEscaped(p.caption) + " (<a href=\"" + name + "\">" + name + "</a>)</figcaption>\n</figure>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

namespace {

void checkJointCount(const GeometryFile& g, Side side) {
    const int n = g.jointCount[side];
    if (n < 1 || n > kJointEntries) {
        failInput(std::string("the file ") + kGeometryFileName + " gives " + std::to_string(n) + " joints for the " +
                  (side == kRight ? "right" : "left") + " half-arch (1 to 201 expected)");
    }
}

void writeTextFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary);
    out << content;
    out.close();
    if (!out) failInput("cannot write the file " + name);
}

}  // namespace

void writeCasePictures() {
    RunHeader header;
    readRunHeader(header, true, kRunHeaderFileName);
    auto geometry = std::make_unique<GeometryFile>();
    readGeometryFile(*geometry, kGeometryFileName);
    checkJointCount(*geometry, kRight);
    if (geometry->archSymmetry != 1) checkJointCount(*geometry, kLeft);
    if (header.loadCaseCount < 0) {
        failInput(std::string("the file ") + kRunHeaderFileName + " gives a negative number of load cases");
    }

    BinaryReader loadFile;
    BinaryReader resultsFile;
    openBinaryFile(loadFile, kLoadCaseFileName);
    openBinaryFile(resultsFile, kResultsFileName);
    auto block = std::make_unique<LoadCaseBlock>();
    auto results = std::make_unique<ResultsFile>();
    std::vector<CasePicture> pictures;
    for (int c = 1; c <= header.loadCaseCount; ++c) {
        readLoadCaseBlock(loadFile, *block);
        readCaseResults(resultsFile, *results);
        CasePicture picture = describeCase(header, *geometry, *block, *results, c);
        writeTextFile(caseSvgName(c), caseSvg(*geometry, picture));
        pictures.push_back(std::move(picture));
    }
    closeBinaryFile(loadFile);
    closeBinaryFile(resultsFile);
    writeTextFile("index.html", indexHtml(header, pictures));
}

}  // namespace karvo
