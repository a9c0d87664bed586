// Pictures of the load cases of a completed run: the arch drawn to scale with
// the lines of thrust of each case, one SVG per case and an HTML page that
// lists them.  The pressure centres are computed with the joint mechanics of
// the stability analysis, so a picture shows exactly the line the analysis
// rated.
//
// Frame of the pictures: the crown at abscissa 0, the right half-arch at
// positive abscissas, the left half-arch mirrored to negative ones, ordinates
// upwards (the page coordinates flip them).
#pragma once

#include <string>
#include <vector>

#include "frame/exchangefiles.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

namespace karvo {

// A pressure centre at an edge of its joint: the joint acts as a hinge.
inline constexpr double kHingeEccentricity = 0.999;

// The pressure centre of a line at one joint, in the crown frame.
struct PressureCentre {
    Side side = kRight;  // the crown joint is reported on the right side
    int joint = 0;       // joint number, 0 at the crown
    double x = 0.0;
    double y = 0.0;
    double rho = 0.0;    // relative eccentricity, +1 intrados edge, -1 extrados edge
};

// The joint's two end points in the crown frame.
struct JointEnds {
    Side side = kRight;
    int joint = 0;
    double extradosX = 0.0, extradosY = 0.0;
    double intradosX = 0.0, intradosY = 0.0;
};

// The case is analysed as symmetric: arch, strengths and loads all are.
bool symmetricCase(const RunHeader& header, const LoadCaseBlock& loads);

// The joints of both half-arches, from the left springing through the crown
// to the right springing.  A symmetric arch is drawn from its right half.
std::vector<JointEnds> archJoints(const GeometryFile& geometry);

// Pressure centres of the line (rho0 at the crown, thrusts H and V) at every
// joint, in the order of archJoints.  A symmetric line (symmetric = true) is
// evaluated on the right half-arch with V = 0 and mirrored; otherwise each
// half-arch is evaluated with its own geometry and loads.  Joints where the
// line has no finite pressure centre (no normal force) are left out.
std::vector<PressureCentre> linePressureCentres(const GeometryFile& geometry, const LoadCaseBlock& loads,
                                                double rho0, double H, double V, bool symmetric);

// One line to draw in a picture.
struct DrawnLine {
    std::string id;      // class and legend key: "optimal", "zmax", "zmin"
    std::string label;   // legend text
    std::string colour;
    std::vector<PressureCentre> centres;
};

// What a picture shows of a case: its lines, or why there are none.
struct CasePicture {
    int caseNumber = 0;
    std::string title;      // UTF-8, trimmed
    bool symmetric = true;
    bool linesDrawn = false;
    std::string fmText;     // FM as shown
    std::string caption;    // the state of the case in plain words
    std::vector<DrawnLine> lines;
};

// Decides what is drawn for one case and computes its lines.
CasePicture describeCase(const RunHeader& header, const GeometryFile& geometry, const LoadCaseBlock& loads,
                         const ResultsFile& results, int caseNumber);

// The SVG document of one case.
std::string caseSvg(const GeometryFile& geometry, const CasePicture& picture);
// "case-01.svg", ...
std::string caseSvgName(int caseNumber);
// The page listing the cases with their FM and showing their pictures.
std::string indexHtml(const RunHeader& header, const std::vector<CasePicture>& pictures);

// Reads 3.TMP, 9.TMP, 8.TMP and 1.TMP of the current directory and writes the
// pictures and index.html there.  Missing or short files end with an input
// error naming the file.
void writeCasePictures();

}  // namespace karvo
