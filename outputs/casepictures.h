// Pictures of the load cases of a completed run: the arch drawn to scale with
// the loads of the case where they act, the lines of thrust, their hinges,
// the support reactions of the optimal line, a scale bar and the main
// dimensions; one SVG per case.  The pressure centres and the reactions are
// computed with the joint mechanics of the stability analysis and the line
// details of the listing, so a picture shows exactly what the analysis rated.
//
// Frame of the pictures: the crown at abscissa 0, the right half-arch at
// positive abscissas, the left half-arch mirrored to negative ones, ordinates
// upwards (the page coordinates flip them).
#pragma once

#include <array>
#include <optional>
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

// The extrados as built, before the thickness reduction of the computation
// (the loads act on it), at the joints of one half-arch in that half-arch's
// own frame, from the crown to the springing.
std::vector<std::array<double, 2>> trueExtrados(const GeometryFile& geometry, Side side);

// Pressure centres of the line (rho0 at the crown, thrusts H and V) at every
// joint, in the order of archJoints.  A symmetric line (symmetric = true) is
// evaluated on the right half-arch with V = 0 and mirrored; otherwise each
// half-arch is evaluated with its own geometry and loads.  Joints where the
// line has no finite pressure centre (no normal force) are left out.
std::vector<PressureCentre> linePressureCentres(const GeometryFile& geometry, const LoadCaseBlock& loads,
                                                double rho0, double H, double V, bool symmetric);

// The main dimensions of the arch as built: span between the intrados
// points of the springing joints, rise of the crown intrados above each
// springing intrados point, thickness of the crown joint.
struct ArchDimensions {
    double span = 0.0;
    double riseRight = 0.0;
    double riseLeft = 0.0;
    double crownThickness = 0.0;
};
ArchDimensions archDimensions(const GeometryFile& geometry);

// One arrow of a load: its tip where the force meets the extrados, the unit
// direction of the force and its length relative to the longest arrow of the
// load (intensity over the largest intensity of the load).
struct LoadArrow {
    double x = 0.0, y = 0.0;
    double dx = 0.0, dy = 0.0;
    double relativeLength = 1.0;
};

enum class LoadKind2 { concentrated, distributed, exceptional, fill };

// One load of the case as drawn, in the crown frame.
struct DrawnLoad {
    std::string kind;       // "concentrated", "distributed", "exceptional", "fill"
    Side side = kRight;     // the half-arch whose list holds it
    int number = 0;         // its position in that list, from 1
    std::string label;      // its values as text
    double coefficient = 1.0;            // weighting coefficient of its kind in the case
    std::vector<LoadArrow> arrows;       // the forces
    std::vector<std::array<double, 2>> area;  // fill: the shaded polygon
    double labelX = 0.0, labelY = 0.0;   // anchor of the label (crown frame)
};

// The loads of a case as drawn: for a symmetric load case the one LoadSet on
// both half-arches.
std::vector<DrawnLoad> drawnLoads(const GeometryFile& geometry, const EffortsBlock& efforts);

// A support reaction of the optimal line: the force of the support on the
// arch (crown frame, ordinates upwards) applied where the line meets the
// springing joint, and its module.
struct DrawnReaction {
    Side side = kRight;
    double x = 0.0, y = 0.0;
    double fx = 0.0, fy = 0.0;
    double module = 0.0;
};

// The support reactions of a line (rho0, H, V) at the springings, from the
// line details of the listing: for a symmetric line the one reaction of the
// right springing and its mirror image on the left.  None for a symmetric
// line without thrust.
std::vector<DrawnReaction> lineReactions(const GeometryFile& geometry, const LoadCaseBlock& loads, bool symmetric,
                                         double rho0, double H, double V);

// One line to draw in a picture.
struct DrawnLine {
    std::string id;      // class and legend key: "optimal", "zmax", "zmin"
    std::string label;   // legend text
    std::string colour;
    std::vector<PressureCentre> centres;
};

// What a picture shows of a case: its loads, its lines, or why there are none.
struct CasePicture {
    int caseNumber = 0;
    std::string title;      // UTF-8, trimmed
    bool symmetric = true;
    bool linesDrawn = false;
    double fm = 0.0;
    std::string fmText;     // FM as shown
    std::string caption;    // the state of the case in plain words
    std::vector<DrawnLine> lines;
    std::vector<DrawnLoad> loads;
    std::vector<DrawnReaction> reactions;  // of the optimal line
    std::optional<double> roadLevel;       // drawn when a vehicle gives one
    // The optimal line's crown eccentricity and thrusts, when drawn.
    double optimalRho = 0.0, optimalH = 0.0, optimalV = 0.0;
};

// Decides what is drawn for one case and computes its loads, lines and
// reactions.
CasePicture describeCase(const RunHeader& header, const GeometryFile& geometry, const LoadCaseBlock& loads,
                         const EffortsBlock& efforts, const ResultsFile& results, int caseNumber);

// The SVG document of one case.
std::string caseSvg(const GeometryFile& geometry, const CasePicture& picture);
// "case-01.svg", ...
std::string caseSvgName(int caseNumber);

// The name of a joint in the pictures and the report: "C0" at the crown,
// "R3" joint 3 of the right half-arch, "L3" of the left one.
std::string hingeName(const PressureCentre& centre);

// A number as the pictures and the report write it: up to 4 significant
// digits, no trailing zeros ("80", "0.33", "1.235e+04").
std::string shortNumber(double value);
// Text made safe inside XML and HTML.
std::string xmlEscaped(const std::string& text);

}  // namespace karvo
