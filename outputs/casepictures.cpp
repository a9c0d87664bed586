/*
 * Turns the results of one load case into a drawing. describeCase tests the result flags, then
 * gathers the loads, the lines of thrust, the support reactions and a caption into a CasePicture;
 * caseSvg writes that picture out as SVG text, reading the geometry again for the joints and
 * dimensions. Each half-arch is computed in its own frame, with abscissas growing from the crown
 * outwards, and the left one is mirrored by changing the sign of x before it enters the common
 * crown frame. PageFrame alone converts from that frame to page units.
 */
#include "outputs/casepictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/runframe.h"
#include "results/listing.h"
#include "stability/analysis.h"

namespace karvo {

namespace {

// A thrust this large stands for an unbounded one.
constexpr double kUnboundedThrust = 1e10;

// For a symmetric arch the right count serves both sides, whatever the left one holds.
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
    // With rho = 1 the centre falls on the intrados point, with -1 on the opposite face and with 0
    // at mid-joint. For a midpoint at y = 10 and an intrados point at 9.5, rho = 0.5 gives 9.75.
    x = mx + rho * (ix - mx);
    y = my + rho * (iy - my);
}

// Strips the padding of fixed-width titles. Only trailing blanks go, so a title's own indentation
// stays, and an all-blank title becomes empty.
std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// One pass over the characters, so the & of an inserted entity is not escaped a second time. The
// cast to unsigned in the control-character test keeps bytes of 0x80 and above out of it; as
// signed chars they would be negative, turn into blanks and break UTF-8 sequences.
std::string escapedText(const std::string& text) {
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

// Two decimals, meant for page coordinates. Figures the reader of the drawing compares go through
// shortNumber or fmText, which keep significant digits.
std::string number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string fmText(double fm) {
    char text[48];
    // Four fixed decimals would print 0.00004 as 0.0000, just like a true zero, so small values
    // switch to significant digits and give 4e-05. Zero itself stays in the fixed form.
    if (fm != 0.0 && (std::fabs(fm) < 1e-3 || std::fabs(fm) >= 1e6)) {
        std::snprintf(text, sizeof text, "%.4g", fm);
    } else {
        std::snprintf(text, sizeof text, "%.4f", fm);
    }
    return text;
}

// Page coordinates of the crown frame: to scale, ordinates flipped.
struct PageFrame {
    // Page units per unit of length. The point (xmin, ymax) lands on (left, top): with xmin = -5,
    // left = 85 and scale = 72, the abscissa 0 falls at 85 + 5 * 72 = 445.
    double scale = 1.0;
    double xmin = 0.0;
    double ymax = 0.0;
    double left = 0.0;
    double top = 0.0;
    double X(double x) const { return left + (x - xmin) * scale; }
    double Y(double y) const { return top + (ymax - y) * scale; }
};

// The box that the scaled drawing has to fit, in page units. One scale serves both directions, so
// usually just one of the two limits is reached.
constexpr double kDrawingWidth = 720.0;
constexpr double kDrawingMaxHeight = 380.0;
constexpr double kMargin = 40.0;
constexpr double kHeaderHeight = 70.0;
constexpr double kLegendLineHeight = 22.0;

}  // namespace

// The answer decides which fields of the results describeCase reads, so it comes from the
// analysis's own test and is not worked out again here.
bool symmetricCase(const RunHeader& header, const LoadCaseBlock& loads) {
    return useSymmetricAnalysis(header, loads.loadSymmetric);
}

// Lists the joints from the left springing over the crown to the right springing. caseSvg relies
// on this order: it strings the points into outlines as they come and takes front() and back() as
// the springings.
std::vector<JointEnds> archJoints(const GeometryFile& g) {
    std::vector<JointEnds> joints;
    const Side leftSource = g.archSymmetry == 1 ? kRight : kLeft;
    const int njl = usedJointCount(g, kLeft);
    const int njr = usedJointCount(g, kRight);
    // Stops at joint 1, because joint 0 is the crown, shared by both halves and added once by the
    // right-hand loop. Three joints a side give L2, L1, R0, R1, R2.
    for (int j = njl - 1; j >= 1; --j) {
        const auto& p = g.jointPoints[leftSource][j];
        // Entries 0 and 1 of a joint are its extrados point, 2 and 3 its intrados point; only the
        // abscissas change sign in the mirror.
        joints.push_back({kLeft, j, -p[0], p[1], -p[2], p[3]});
    }
    for (int j = 0; j < njr; ++j) {
        const auto& p = g.jointPoints[kRight][j];
        joints.push_back({kRight, j, p[0], p[1], p[2], p[3]});
    }
    return joints;
}

// The crown state (rho0, H, V) fixes the whole line: jointForces gives the eccentricity at each
// joint from it, and centreInHalfFrame turns that into a point. The result runs from the left
// springing to the right one, like archJoints.
std::vector<PressureCentre> linePressureCentres(const GeometryFile& g, const LoadCaseBlock& loads, double rho0,
                                                double H, double V, bool symmetric) {
    const CrownData crown = crownData(g);
    // Height of the crown thrust, measured down from mid-joint since positive rho points to the
    // intrados. With zmid = 10, t0 = 0.4 and rho0 = 0.5 it acts at 9.9.
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    const int njr = usedJointCount(g, kRight);
    const int njl = usedJointCount(g, kLeft);

    // The line at the joints of one half-arch, in the half-arch's own frame.
    auto halfCentres = [&](Side side, int count, double v) {
        std::vector<PressureCentre> centres;
        // Joint 0 is left out here; the crown centre follows directly from rho0 and is inserted
        // once, between the halves.
        for (int j = 1; j < count; ++j) {
            const JointForces f = jointForces(g, loads.loads[side], side, j, H, v, Zc);
            // A joint without a finite eccentricity has no point to draw. The list can therefore
            // be shorter than the joint count, so use c.joint and not the index to find the joint.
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

    // Under symmetry the vertical crown thrust is zero, whatever V the caller passes.
    std::vector<PressureCentre> right = halfCentres(kRight, njr, symmetric ? 0.0 : V);
    std::vector<PressureCentre> left;
    if (symmetric) {
        // Only the side label changes at this stage; the abscissas are still in the half-arch's
        // own frame and are mirrored in the loop below for both cases.
        left = right;
        for (PressureCentre& c : left) c.side = kLeft;
    } else {
        left = halfCentres(kLeft, njl, V);
    }

    std::vector<PressureCentre> all;
    // Walked backwards so that the left half runs from springing to crown and joins the right half
    // in one continuous line.
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        PressureCentre c = *it;
        c.x = -c.x;
        all.push_back(c);
    }
    PressureCentre crownCentre;
    // The crown joint counts as a right-hand one, matching its entry in archJoints.
    crownCentre.side = kRight;
    crownCentre.joint = 0;
    crownCentre.rho = rho0;
    centreInHalfFrame(g, kRight, 0, rho0, crownCentre.x, crownCentre.y);
    all.push_back(crownCentre);
    all.insert(all.end(), right.begin(), right.end());
    return all;
}

std::string xmlEscaped(const std::string& text) { return escapedText(text); }

// Four significant digits without trailing zeros: 12.5 stays 12.5, 123456 becomes 1.235e+05.
std::string shortNumber(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4g", value);
    std::string s = text;
    // "-0" is a zero.
    if (s == "-0") s = "0";
    return s;
}

// Gives the points in the half-arch's own frame, crown first, with the index equal to the joint
// number. Callers that need the left half in the crown frame change the sign of x themselves.
std::vector<std::array<double, 2>> trueExtrados(const GeometryFile& g, Side side) {
    const Side source = g.archSymmetry == 1 ? kRight : side;
    const int count = usedJointCount(g, side);
    // The computation points are the built ones with every joint thinned from
    // the intrados by the reduction coefficient; the loads act on the extrados
    // as built.
    const double c = g.reductionCoefficient;
    // A coefficient at or near zero counts as no reduction, which keeps the division below away
    // from zero. At exactly 1 the stored points are returned without rounding.
    const bool reduced = c > 1e-9 && c != 1.0;
    std::vector<std::array<double, 2>> points;
    for (int j = 0; j < count && j < kJointEntries; ++j) {
        const auto& p = g.jointPoints[source][static_cast<std::size_t>(j)];
        if (reduced) {
            // Stretches the stored thickness back from the intrados point. With c = 0.8, an
            // intrados at 10 and a stored extrados at 10.4, the built extrados is 10 + 0.4 / 0.8 =
            // 10.5.
            points.push_back({p[2] + (p[0] - p[2]) / c, p[3] + (p[1] - p[3]) / c});
        } else {
            points.push_back({p[0], p[1]});
        }
    }
    return points;
}

ArchDimensions archDimensions(const GeometryFile& g) {
    ArchDimensions d;
    const int njr = usedJointCount(g, kRight);
    const int njl = usedJointCount(g, kLeft);
    // The counts index the joint arrays below, at njr - 1 and njl - 1. Counts outside the arrays
    // return the dimensions at their defaults.
    if (njr < 1 || njl < 1 || njr > kJointEntries || njl > kJointEntries) return d;
    const Side leftSource = g.archSymmetry == 1 ? kRight : kLeft;
    const auto& crown = g.jointPoints[kRight][0];
    const auto& right = g.jointPoints[kRight][static_cast<std::size_t>(njr - 1)];
    const auto& left = g.jointPoints[leftSource][static_cast<std::size_t>(njl - 1)];
    // Both abscissas are measured outwards from the crown frame's origin, so they add up: 5 on the
    // right and 4 on the left give a span of 9.
    d.span = right[2] + left[2];
    // Each rise goes from the crown's intrados point to that side's springing, so the two differ
    // when the springings stand at different levels.
    d.riseRight = crown[3] - right[3];
    d.riseLeft = crown[3] - left[3];
    const std::vector<std::array<double, 2>> extrados = trueExtrados(g, kRight);
    // Measured to the rebuilt extrados, so this is the thickness as built and not the one reduced
    // for the computation.
    if (!extrados.empty()) d.crownThickness = std::hypot(extrados[0][0] - crown[2], extrados[0][1] - crown[3]);
    return d;
}

namespace {

// Where the line of action of a force through `from` with inclination
// `radians` (from the vertical, towards increasing abscissas) meets the
// extrados polygon: the first segment whose end points lie on either side of
// the line, as the load computation finds it.
bool meetExtrados(const std::vector<std::array<double, 2>>& extrados, double x0, double y0, double radians,
                  double& x, double& y) {
    // The force points along (sin, -cos), so (cos, sin) is the normal to its line of action. The
    // lambda below gives the signed distance of a point from that line.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    auto side = [&](const std::array<double, 2>& p) { return (p[0] - x0) * c + (p[1] - y0) * s; };
    for (std::size_t t = 1; t < extrados.size(); ++t) {
        // A product above zero puts both ends on one side. A zero counts as a hit, so a line
        // passing exactly through a vertex is not lost between two segments. The search starts at
        // the crown, so the crossing nearest to it wins.
        if (side(extrados[t - 1]) * side(extrados[t]) > 0) continue;
        const auto& a = extrados[t - 1];
        const auto& b = extrados[t];
        const double dx = b[0] - a[0];
        const double dy = b[1] - a[1];
        const double den = c * dx + s * dy;
        // The segment is parallel to the line of action and was not ruled out above, so it lies
        // practically on it. Its end nearer the crown is taken, which avoids dividing by almost
        // zero.
        if (std::fabs(den) < 1e-10) {
            x = a[0];
            y = a[1];
            return true;
        }
        // Solves the two line equations c*x + s*y = p and x*dy - y*dx = t1 together. For a
        // vertical force c = 1 and s = 0, so x comes out as x0 and y as the segment's level there.
        const double t1 = a[0] * dy - a[1] * dx;
        const double p = c * x0 + s * y0;
        x = (p * dx + s * t1) / den;
        y = (p * dy - c * t1) / den;
        return true;
    }
    // The outputs stay unset on a miss. distributedArrows then drops the arrow, while drawnLoads
    // falls back to the given point of a concentrated force.
    return false;
}

// Level of the extrados polygon at abscissa x (clamped to its ends).
double extradosLevel(const std::vector<std::array<double, 2>>& e, double x) {
    if (e.empty()) return 0.0;
    if (x <= e.front()[0]) return e.front()[1];
    for (std::size_t t = 1; t < e.size(); ++t) {
        const double xa = e[t - 1][0];
        const double xb = e[t][0];
        // True when x lies between the two ends in either order, ends included.
        if ((x - xa) * (x - xb) <= 0) {
            // A vertical segment has no single level, and the slope below would divide by zero.
            // The fill rests on the upper end, the same choice as in computeFill.
            if (std::fabs(xb - xa) < 1e-12) return std::max(e[t - 1][1], e[t][1]);
            // Linear between the ends: from (2, 9) to (3, 8), the abscissa 2.25 gives 8.75.
            return e[t - 1][1] + (e[t][1] - e[t - 1][1]) / (xb - xa) * (x - xa);
        }
    }
    return e.back()[1];
}

// Shows value and factor side by side without multiplying them: a force of 10 with coefficient
// 1.35 reads "F = 10 ×1.35". A coefficient of exactly 1 adds nothing.
std::string withCoefficient(const std::string& text, double coefficient) {
    if (coefficient == 1.0) return text;
    return text + " \xC3\x97" + shortNumber(coefficient);  // the multiplication sign
}

// Keeps a count within its list. A negative one means no entries, and one above kMaxLoads stops at
// the end of the array.
int listCount(std::int16_t count) { return std::clamp<int>(count, 0, kMaxLoads); }

// Arrows of a distributed force: one at each of a few points of its
// definition segment, each carried along the force's direction onto the
// extrados, with a length in proportion to the intensity there.
std::vector<LoadArrow> distributedArrows(const std::vector<std::array<double, 2>>& extrados,
                                         const DistributedForce& f) {
    // Eight steps place nine arrows, both ends of the segment included.
    constexpr int kSteps = 8;
    const double a = f.inclination * kPi / 180;
    const double largest = std::max(std::fabs(f.startIntensity), std::fabs(f.endIntensity));
    std::vector<LoadArrow> arrows;
    // Lengths are divided by this value further down, so a force of zero intensity gets no arrows.
    // The negated test also turns away a NaN.
    if (!(largest > 0.0)) return arrows;
    for (int k = 0; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps;
        // Intensity and position vary linearly along the segment. From 10 to 20, the middle arrow
        // (k = 4) has q = 15 and a relative length of 15 / 20 = 0.75.
        const double q = f.startIntensity + (f.endIntensity - f.startIntensity) * t;
        const double px = f.startAbscissa + (f.endAbscissa - f.startAbscissa) * t;
        const double py = f.startOrdinate + (f.endOrdinate - f.startOrdinate) * t;
        LoadArrow arrow;
        // Past the springing the load is cut: no arrow there.
        if (!meetExtrados(extrados, px, py, a, arrow.x, arrow.y)) continue;
        // A negative intensity turns the arrow round, while its length keeps the absolute value.
        // At inclination 0 a positive force gives (0, -1), straight down.
        const double sign = q < 0 ? -1.0 : 1.0;
        arrow.dx = sign * std::sin(a);
        arrow.dy = -sign * std::cos(a);
        arrow.relativeLength = std::fabs(q) / largest;
        arrows.push_back(arrow);
    }
    return arrows;
}

std::string intensityText(const DistributedForce& f) {
    // A uniform force shows one figure; otherwise the start and end values are joined by an arrow.
    if (f.startIntensity == f.endIntensity) return "q = " + shortNumber(f.startIntensity);
    return "q = " + shortNumber(f.startIntensity) + " \xE2\x86\x92 " + shortNumber(f.endIntensity);  // arrow
}

// Puts a load of a half-arch into the crown frame: the left half-arch mirrored.
void mirrorLeft(DrawnLoad& load) {
    // Applies to a load once, after everything has been worked out in the half-arch's own frame,
    // since a second call would undo the first. Ordinates and the order of the area's points are
    // kept, and caseSvg counts on that order.
    if (load.side != kLeft) return;
    for (LoadArrow& a : load.arrows) {
        a.x = -a.x;
        a.dx = -a.dx;
    }
    for (auto& p : load.area) p[0] = -p[0];
    load.labelX = -load.labelX;
}

}  // namespace

std::vector<DrawnLoad> drawnLoads(const GeometryFile& g, const EffortsBlock& efforts) {
    std::vector<DrawnLoad> drawn;
    for (Side side : {kRight, kLeft}) {
        const std::vector<std::array<double, 2>> extrados = trueExtrados(g, side);
        // A single point makes no segment to carry loads, so the half-arch is passed over with its
        // loads.
        if (extrados.size() < 2) continue;
        const LoadSet& set = efforts.loads[side];
        for (int i = 0; i < listCount(set.fillCount); ++i) {
            const FillZone& z = set.fillZones[static_cast<std::size_t>(i)];
            DrawnLoad d;
            d.kind = "fill";
            d.side = side;
            d.number = i + 1;
            d.coefficient = efforts.coefFill;
            // The zone is cut at the crown and at the springing, as computeFill cuts it before it
            // takes the weight.
            const double xa = std::max(z.startAbscissa, extrados.front()[0]);
            const double xb = std::min(z.endAbscissa, extrados.back()[0]);
            // A zone with nothing left after the cut gets no area, but it is still added, so its
            // label appears in the drawing.
            if (xb > xa) {
                // The outline follows the extrados outwards and returns along the top. Its last
                // two points must stay the corners at the top level, because caseSvg draws the
                // fill surface between them.
                d.area.push_back({xa, extradosLevel(extrados, xa)});
                for (const auto& p : extrados) {
                    // Strict comparisons leave out extrados points at the cuts, which the
                    // interpolated end points already supply.
                    if (p[0] > xa && p[0] < xb) d.area.push_back(p);
                }
                d.area.push_back({xb, extradosLevel(extrados, xb)});
                d.area.push_back({xb, z.topLevel});
                d.area.push_back({xa, z.topLevel});
            }
            // The label at the outer end of the fill, away from the crown where
            // the forces of a road usually stand.
            d.labelX = xb;
            d.labelY = z.topLevel;
            d.label = withCoefficient("fill: level " + shortNumber(z.topLevel) + ", density " +
                                          shortNumber(z.fillDensity) + ", k " + shortNumber(z.thrustCoefficient),
                                      d.coefficient);
            mirrorLeft(d);
            drawn.push_back(std::move(d));
        }
        for (int i = 0; i < listCount(set.concentratedCount); ++i) {
            const ConcentratedForce& f = set.concentratedForces[static_cast<std::size_t>(i)];
            DrawnLoad d;
            d.kind = "concentrated";
            d.side = side;
            d.number = i + 1;
            d.coefficient = efforts.coefConcentrated;
            const double a = f.inclination * kPi / 180;
            LoadArrow arrow;
            // When the line of action misses the extrados, the arrow points at the given point, so
            // the force remains visible.
            if (!meetExtrados(extrados, f.abscissa, f.ordinate, a, arrow.x, arrow.y)) {
                arrow.x = f.abscissa;
                arrow.y = f.ordinate;
            }
            // As for distributed forces, a negative magnitude reverses the direction: at 30
            // degrees a positive force gives about (0.5, -0.866), a negative one (-0.5, 0.866).
            const double sign = f.magnitude < 0 ? -1.0 : 1.0;
            arrow.dx = sign * std::sin(a);
            arrow.dy = -sign * std::cos(a);
            d.arrows.push_back(arrow);
            // The given point of the line of action, when the force travels
            // from it to the extrados (a wheel on the road above the arch).
            const bool upstream = (arrow.x - f.abscissa) * arrow.dx + (arrow.y - f.ordinate) * arrow.dy > 0;
            // This is more than a label position. caseSvg also starts the arrow here when the
            // point lies far enough from the extrados, and includes it in the extent of the
            // drawing.
            d.labelX = upstream ? f.abscissa : arrow.x;
            d.labelY = upstream ? f.ordinate : arrow.y;
            d.label = withCoefficient("F = " + shortNumber(f.magnitude), d.coefficient);
            mirrorLeft(d);
            drawn.push_back(std::move(d));
        }
        // Distributed and exceptional forces share their entry type, so one loop handles both:
        // pass 0 the distributed list, pass 1 the exceptional one.
        for (int kind = 0; kind < 2; ++kind) {
            const bool exceptional = kind == 1;
            const int count = listCount(exceptional ? set.exceptionalCount : set.distributedCount);
            for (int i = 0; i < count; ++i) {
                const DistributedForce& f = exceptional ? set.exceptionalForces[static_cast<std::size_t>(i)]
                                                        : set.distributedForces[static_cast<std::size_t>(i)];
                DrawnLoad d;
                d.kind = exceptional ? "exceptional" : "distributed";
                d.side = side;
                d.number = i + 1;
                d.coefficient = exceptional ? efforts.coefExceptional : efforts.coefDistributed;
                d.arrows = distributedArrows(extrados, f);
                if (!d.arrows.empty()) {
                    // The first arrow found may belong to a later point of the segment, when the
                    // earlier ones miss the extrados.
                    d.labelX = d.arrows.front().x;
                    d.labelY = d.arrows.front().y;
                } else {
                    d.labelX = f.startAbscissa;
                    d.labelY = f.startOrdinate;
                }
                d.label = withCoefficient((exceptional ? "exceptional " : "") + intensityText(f), d.coefficient);
                mirrorLeft(d);
                drawn.push_back(std::move(d));
            }
        }
    }
    return drawn;
}

std::vector<DrawnReaction> lineReactions(const GeometryFile& g, const LoadCaseBlock& loads, bool symmetric,
                                         double rho0, double H, double V) {
    std::vector<DrawnReaction> reactions;
    auto table = std::make_unique<LineTable>();
    // V is replaced by zero under symmetry, as in linePressureCentres, so the reactions belong to
    // the same line that is drawn.
    computeLineTable(g, loads, symmetric, usedJointCount(g, kRight), usedJointCount(g, kLeft), rho0, H,
                     symmetric ? 0.0 : V, 0, *table);
    auto drawn = [](const Reaction& r, Side side) {
        DrawnReaction d;
        d.side = side;
        d.x = r.abscissa;
        d.y = r.ordinate;
        // The support pushes on the arch against the arch's thrust on it.
        d.fx = -r.horizontal;
        d.fy = -r.vertical;
        d.module = r.module;
        return d;
    };
    // A single entry is taken as the right-hand reaction, and the left one is its mirror image:
    // abscissa and horizontal part change sign, the vertical part and the module are shared.
    if (table->reactionCount == 1) {
        const DrawnReaction right = drawn(table->reactions[0], kRight);
        DrawnReaction left = right;
        left.side = kLeft;
        left.x = -right.x;
        left.fx = -right.fx;
        reactions.push_back(left);
        reactions.push_back(right);
    } else if (table->reactionCount == 2) {
        // With two entries the left support comes first. Their abscissas are used as the table
        // gives them, with no mirroring here.
        reactions.push_back(drawn(table->reactions[0], kLeft));
        reactions.push_back(drawn(table->reactions[1], kRight));
    }
    // A table with another count yields an empty list, and caseSvg then draws neither arrows nor
    // the legend row for reactions.
    return reactions;
}

CasePicture describeCase(const RunHeader& header, const GeometryFile& g, const LoadCaseBlock& loads,
                         const EffortsBlock& efforts, const ResultsFile& r, int caseNumber) {
    CasePicture p;
    p.caseNumber = caseNumber;
    // Converted to UTF-8 because caseSvg declares that encoding in the head of the document.
    p.title = cp437ToUtf8(trimmed(loads.title));
    p.symmetric = symmetricCase(header, loads);
    p.fm = r.fm;
    p.fmText = fmText(r.fm);
    // Filled in before the stability tests, so a case that returns early with a caption still
    // shows its loads on the arch.
    p.loads = drawnLoads(g, efforts);

    const std::string optimalLabel = "optimal line (smallest compression rate)";
    const std::string zmaxLabel = "line of maximal crown height of the traction domain";
    const std::string zminLabel = "line of minimal crown height of the traction domain";
    const char* const optimalColour = "#c0392b";
    const char* const zmaxColour = "#1f5fbf";
    const char* const zminColour = "#1e8c3a";

    // The two analyses leave their results in separate fields. Each branch tests its own flags
    // first, and every return leaves the picture without lines.
    if (p.symmetric) {
        if (r.tractionFound == 0) {
            p.caption = "Unstable in traction: no line of thrust stays inside the arch.";
            return p;
        }
        if (r.compressivityCase == 1) {
            p.caption = "Unstable: no line of thrust keeps every joint compressed (FM = 0).";
            return p;
        }
        // Written negated so that a NaN ends here too and does not reach the comparisons of the
        // final caption.
        if (!(r.fm > 0.0)) {
            p.caption = "Unstable: FM = 0.";
            return p;
        }
        const auto& opt = r.optimalLineSym;
        // The optimal line has to be added first: caseSvg walks the list backwards to paint it on
        // top. In the row, entry 1 is rho at the crown and entry 2 the horizontal thrust.
        p.lines.push_back({"optimal", optimalLabel, optimalColour,
                           linePressureCentres(g, loads, opt[1], opt[2], 0.0, true)});
        p.optimalRho = opt[1];
        p.optimalH = opt[2];
        // The line of maximal crown height carries the smallest thrust there,
        // the line of minimal crown height the largest (when it is bounded).
        const auto& top = r.tractionLines[kTractionZmax];
        const auto& bottom = r.tractionLines[kTractionZmin];
        // Without a positive thrust there is no line to trace, and the picture simply shows one
        // line fewer.
        if (top[2] > 0.0) {
            p.lines.push_back({"zmax", zmaxLabel, zmaxColour, linePressureCentres(g, loads, top[1], top[2], 0.0, true)});
        }
        // A value of 1e10 or more is no thrust to draw with, so entry 2 takes its place: with 12
        // in entry 2 and 1e10 in entry 3, the line is drawn for 12.
        const double hBottom = bottom[3] < kUnboundedThrust ? bottom[3] : bottom[2];
        if (hBottom > 0.0) {
            p.lines.push_back({"zmin", zminLabel, zminColour, linePressureCentres(g, loads, bottom[1], hBottom, 0.0, true)});
        }
    } else {
        // The tests follow the stages of the search, and each one guards the fields read after it.
        // Moving a later test up could read values that belong to another case.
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
        // Unlike the symmetric row, this one carries a vertical crown thrust, in entry 3.
        p.lines.push_back({"optimal", optimalLabel, optimalColour,
                           linePressureCentres(g, loads, opt[1], opt[2], opt[3], false)});
        p.optimalRho = opt[1];
        p.optimalH = opt[2];
        p.optimalV = opt[3];
        // Rows: 3 the line of maximal crown height, 6 the line of minimal.
        const auto& top = r.characteristicLines[kRowZmax];
        const auto& bottom = r.characteristicLines[kRowZmin];
        // The progress counter tells which rows were reached: from 1 on for the line of maximal
        // crown height, from 3 on for that of minimal height.
        if (r.dissymProgress >= 1 && top[2] > 0.0) {
            p.lines.push_back({"zmax", zmaxLabel, zmaxColour, linePressureCentres(g, loads, top[1], top[2], top[3], false)});
        }
        if (r.dissymProgress >= 3) {
            // Horizontal and vertical thrust must come from the same pair, entries 4 and 5 or
            // entries 2 and 3, since one crown state consists of both. Hence the single flag for
            // both choices.
            const bool bounded = bottom[4] > 0.0 && bottom[4] < kUnboundedThrust;
            const double h = bounded ? bottom[4] : bottom[2];
            const double v = bounded ? bottom[5] : bottom[3];
            if (h > 0.0) p.lines.push_back({"zmin", zminLabel, zminColour, linePressureCentres(g, loads, bottom[1], h, v, false)});
        }
    }
    // Reached only when no test above returned. caseSvg draws the lines and their legend on this
    // flag, and otherwise sets the caption in bold.
    p.linesDrawn = true;
    p.reactions = lineReactions(g, loads, p.symmetric, p.optimalRho, p.optimalH, p.optimalV);
    // The value 1 is compared exactly, so 1.0000001 already counts as stable although fmText
    // prints it as 1.0000.
    if (r.fm > 1.0) {
        p.caption = "Stable: the optimal line stays inside the arch with a margin of FM against crushing.";
    } else if (r.fm == 1.0) {
        p.caption = "Just stable (FM = 1).";
    } else {
        p.caption = "FM below 1: certainly unstable for the traction-compression criterion.";
    }
    return p;
}

// At least two digits: case 3 gives case-03.svg, case 100 gives case-100.svg.
std::string caseSvgName(int caseNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "case-%02d.svg", caseNumber);
    return name;
}

namespace {

constexpr const char* kFillColour = "#d9c7a3";
constexpr const char* kForceColour = "#6a1b9a";
constexpr const char* kExceptionalColour = "#d35400";
constexpr const char* kReactionColour = "#00695c";
constexpr double kConcentratedArrow = 70.0;   // page units
constexpr double kDistributedArrow = 45.0;
constexpr double kReactionArrow = 70.0;
// A 70-unit arrow and a label 6 units above its tail fit into this height.
constexpr double kTopRoom = 95.0;             // above the drawing: the arrows of the loads
// Wider than the 70-unit reaction arrows, which can lean outwards from the springings. It is added
// on both sides, so the page is 720 + 2 * 85 = 890 units wide.
constexpr double kSideRoom = 85.0;            // beside it: the reactions

std::string point(double x, double y) { return number(x) + "," + number(y); }

// An arrow from (x1, y1) to its tip (x2, y2), page coordinates.
std::string arrowElements(double x1, double y1, double x2, double y2, const std::string& colour, double width) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // Without a length there is no direction to divide by, so nothing is drawn.
    if (!(length > 0.0)) return {};
    const double ux = dx / length;
    const double uy = dy / length;
    // The head is 10 units long, or half the arrow when that is shorter than 20. The shaft ends at
    // the base of the head, so its square end does not blunt the tip.
    const double head = std::min(10.0, length * 0.5);
    const double bx = x2 - ux * head;
    const double by = y2 - uy * head;
    std::string s = "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(bx) + "\" y2=\"" +
                    number(by) + "\" stroke=\"" + colour + "\" stroke-width=\"" + number(width) + "\"/>";
    // The triangle runs from the tip to two base corners set off at right angles, 0.45 of the head
    // to each side: a 10-unit head is 9 units wide.
    s += "<polygon points=\"" + point(x2, y2) + " " + point(bx - uy * head * 0.45, by + ux * head * 0.45) + " " +
         point(bx + uy * head * 0.45, by - ux * head * 0.45) + "\" fill=\"" + colour + "\"/>";
    return s;
}

// Escapes the text itself, so callers pass it raw; class, anchor and colour go in as they are. The
// explicit stroke="none" matters inside the dimension groups, whose stroke would otherwise outline
// the letters.
std::string textElement(const std::string& cls, double x, double y, const std::string& anchor, int size,
                        const std::string& colour, const std::string& text) {
    return "<text class=\"" + cls + "\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"" + std::to_string(size) + "\" fill=\"" + colour + "\" stroke=\"none\">" + xmlEscaped(text) +
           "</text>";
}

// A length for the scale bar: 1, 2 or 5 times a power of ten, drawn 80 to
// 200 page units long.
double scaleBarLength(double scale) {
    // The length in arch units that would cover 140 page units, the middle of the wanted range.
    const double target = 140.0 / scale;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    double best = power;
    // The round length nearest to the target wins. At scale 72 the target is about 1.94, so 2 is
    // chosen and drawn 144 units long. The factor 10 is there for targets such as 9, which is
    // closer to 10 than to 5.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (std::fabs(m * power - target) < std::fabs(best - target)) best = m * power;
    }
    return best;
}

}  // namespace

// R or L with the joint number, such as R3 or L5. The crown belongs to both halves and is called
// C0.
std::string hingeName(const PressureCentre& c) {
    if (c.joint == 0) return "C0";
    return std::string(c.side == kRight ? "R" : "L") + std::to_string(c.joint);
}

std::string caseSvg(const GeometryFile& g, const CasePicture& p) {
    const std::vector<JointEnds> joints = archJoints(g);
    std::vector<std::array<double, 2>> outer;  // the extrados as built, left springing to right
    {
        const auto right = trueExtrados(g, kRight);
        const auto left = trueExtrados(g, kLeft);
        // Runs from the springing down to index 1, leaving the shared crown point to the right
        // half. The test comes before the decrement takes effect, so an empty list ends the loop
        // at once.
        for (std::size_t k = left.size(); k-- > 1;) outer.push_back({-left[k][0], left[k][1]});
        for (const auto& e : right) outer.push_back(e);
    }
    // What the drawing holds to scale: the masonry, the fill, the road.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // Lets the first finite point set all four limits. Starting from the zeros above would stretch
    // the drawing to the origin, even for an arch placed far from it.
    bool first = true;
    auto include = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        xmin = first ? x : std::min(xmin, x);
        xmax = first ? x : std::max(xmax, x);
        ymin = first ? y : std::min(ymin, y);
        ymax = first ? y : std::max(ymax, y);
        first = false;
    };
    for (const JointEnds& j : joints) {
        include(j.extradosX, j.extradosY);
        include(j.intradosX, j.intradosY);
    }
    for (const auto& e : outer) include(e[0], e[1]);
    for (const DrawnLoad& l : p.loads) {
        for (const auto& a : l.area) include(a[0], a[1]);
        // The given point of a concentrated force can lie well above the masonry, and its arrow
        // may start there.
        if (l.kind == "concentrated") include(l.labelX, l.labelY);
    }
    // Passing xmin again widens the extent in height only. It has to come after the other calls,
    // which settle xmin.
    if (p.roadLevel) include(xmin, *p.roadLevel);
    // The lower bound keeps the scale finite when all points share one abscissa or one ordinate.
    const double width = std::max(xmax - xmin, 1e-9);
    const double height = std::max(ymax - ymin, 1e-9);
    PageFrame f;
    // The tighter direction decides: an arch 10 wide and 4 high gets min(72, 95) = 72 page units
    // per unit.
    f.scale = std::min(kDrawingWidth / width, kDrawingMaxHeight / height);
    f.xmin = xmin;
    f.ymax = ymax;
    f.left = kSideRoom + (kDrawingWidth - width * f.scale) / 2;
    // Room above the masonry for the arrows of forces that meet the extrados.
    bool forces = false;
    for (const DrawnLoad& l : p.loads) forces = forces || l.kind != "fill";
    // Fills are drawn inside the extent, so a case with nothing but fills needs just a narrow gap
    // under the header.
    f.top = kHeaderHeight + (forces ? kTopRoom : kMargin / 2);
    const double drawingBottom = f.top + height * f.scale;

    // Hinges: each joint face where a line turns, once, with the lines there.
    struct Hinge {
        PressureCentre centre;
        std::string lines;
    };
    std::vector<Hinge> hinges;
    for (const DrawnLine& line : p.lines) {
        for (const PressureCentre& c : line.centres) {
            // Same threshold as for the marked circles further down, so every marked centre has an
            // entry in this list.
            if (std::fabs(c.rho) < kHingeEccentricity) continue;
            bool known = false;
            for (Hinge& h : hinges) {
                // A hinge is identified by side, joint and face. The sign of rho tells the faces
                // apart, so lines touching opposite faces of one joint give two hinges.
                if (h.centre.side == c.side && h.centre.joint == c.joint && (h.centre.rho > 0) == (c.rho > 0)) {
                    // Lines meeting at the same hinge share the entry, whose text becomes for
                    // example "optimal zmax".
                    h.lines += " " + line.id;
                    known = true;
                }
            }
            if (!known) hinges.push_back({c, line.id});
        }
    }

    std::vector<std::string> legendTexts;  // the rows under the legend of the lines
    const ArchDimensions dims = archDimensions(g);
    const double pageWidth = kDrawingWidth + 2 * kSideRoom;

    // Collects the body first. The head needs the page height, which is known only after the last
    // legend row, so it is built at the end and put in front.
    std::string s;
    char caseLabel[32];
    std::snprintf(caseLabel, sizeof caseLabel, "Load case %d", p.caseNumber);
    s += "<text class=\"title\" x=\"" + number(kMargin) + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
         xmlEscaped(std::string(caseLabel) + ": " + p.title) + "</text>\n";
    s += "<text class=\"fm\" x=\"" + number(kMargin) + "\" y=\"52\" font-size=\"16\">FM = " + xmlEscaped(p.fmText) +
         (p.symmetric ? " (symmetric analysis)" : " (dissymmetric analysis)") + "</text>\n";

    // The fill, under the masonry.
    for (const DrawnLoad& l : p.loads) {
        // SVG paints in document order: the fills come before the masonry that covers their edge,
        // and the other loads get their own pass after it.
        if (l.kind != "fill") continue;
        s += "<g class=\"load fill\" data-side=\"" + std::string(l.side == kRight ? "right" : "left") +
             "\" data-number=\"" + std::to_string(l.number) + "\">";
        if (l.area.size() >= 3) {
            std::string pts;
            for (const auto& a : l.area) pts += point(f.X(a[0]), f.Y(a[1])) + " ";
            s += "<polygon class=\"fill-area\" points=\"" + pts + "\" fill=\"" + kFillColour +
                 "\" fill-opacity=\"0.7\" stroke=\"#9c8152\" stroke-width=\"1\"/>";
            // The last two points of the area are the corners at the fill's top level, as
            // drawnLoads lays them down.
            const double x1 = f.X(l.area[l.area.size() - 1][0]);
            const double x2 = f.X(l.area[l.area.size() - 2][0]);
            const double y = f.Y(l.area.back()[1]);
            s += "<line class=\"fill-level\" x1=\"" + number(x1) + "\" y1=\"" + number(y) + "\" x2=\"" + number(x2) +
                 "\" y2=\"" + number(y) + "\" stroke=\"#7a5c2e\" stroke-width=\"2\"/>";
        }
        // The label above the fill surface, clear of the arrows of the forces.
        const bool outerRight = l.labelX >= 0;
        // Anchored at the outer end and running inwards: on the right half the text ends 6 units
        // before the edge, on the left half it starts 6 units after it.
        s += textElement("value", f.X(l.labelX) + (outerRight ? -6 : 6), f.Y(l.labelY) + 15, outerRight ? "end" : "start",
                         12, "#5d4420", l.label);
        s += "</g>\n";
    }
    // Optional, and not filled in by describeCase; without a value neither the line nor the extent
    // of the drawing takes account of a road.
    if (p.roadLevel) {
        const double y = f.Y(*p.roadLevel);
        s += "<g class=\"road\"><line x1=\"" + number(f.X(xmin)) + "\" y1=\"" + number(y) + "\" x2=\"" +
             number(f.X(xmax)) + "\" y2=\"" + number(y) +
             "\" stroke=\"#333333\" stroke-width=\"2\" stroke-dasharray=\"10,5\"/>" +
             textElement("value", f.X(xmax), y - 5, "end", 12, "#333333", "road level " + shortNumber(*p.roadLevel)) +
             "</g>\n";
    }

    // The masonry: extrados from the left springing to the right one, then
    // the intrados back.
    std::string outline;
    for (const JointEnds& j : joints) outline += point(f.X(j.extradosX), f.Y(j.extradosY)) + " ";
    for (auto it = joints.rbegin(); it != joints.rend(); ++it) outline += point(f.X(it->intradosX), f.Y(it->intradosY)) + " ";
    s += "<polygon class=\"masonry\" points=\"" + outline + "\" fill=\"#eadfc8\" stroke=\"none\"/>\n";
    std::string extrados, intrados;
    for (const JointEnds& j : joints) {
        extrados += point(f.X(j.extradosX), f.Y(j.extradosY)) + " ";
        intrados += point(f.X(j.intradosX), f.Y(j.intradosY)) + " ";
    }
    s += "<polyline class=\"extrados\" points=\"" + extrados + "\" fill=\"none\" stroke=\"#5a4630\" stroke-width=\"2\"/>\n";
    s += "<polyline class=\"intrados\" points=\"" + intrados + "\" fill=\"none\" stroke=\"#5a4630\" stroke-width=\"2\"/>\n";
    // The solid extrados shows the reduced computation points, so the built one is added as a
    // dashed line when the two differ.
    if (g.reductionCoefficient != 1.0) {
        std::string built;
        for (const auto& e : outer) built += point(f.X(e[0]), f.Y(e[1])) + " ";
        s += "<polyline class=\"built-extrados\" points=\"" + built +
             "\" fill=\"none\" stroke=\"#5a4630\" stroke-width=\"1\" stroke-dasharray=\"4,3\"/>\n";
    }
    s += "<g class=\"joints\" stroke=\"#8c7a60\" stroke-width=\"0.8\">\n";
    for (const JointEnds& j : joints) {
        s += "<line class=\"joint\" data-side=\"" + std::string(j.side == kRight ? "right" : "left") +
             "\" data-joint=\"" + std::to_string(j.joint) + "\" x1=\"" + number(f.X(j.extradosX)) + "\" y1=\"" +
             number(f.Y(j.extradosY)) + "\" x2=\"" + number(f.X(j.intradosX)) + "\" y2=\"" +
             number(f.Y(j.intradosY)) + "\"/>\n";
    }
    s += "</g>\n";

    // The applied forces, their tips on the extrados.
    for (const DrawnLoad& l : p.loads) {
        if (l.kind == "fill") continue;
        const bool concentrated = l.kind == "concentrated";
        const std::string colour = l.kind == "exceptional" ? kExceptionalColour : kForceColour;
        s += "<g class=\"load " + l.kind + "\" data-side=\"" + std::string(l.side == kRight ? "right" : "left") +
             "\" data-number=\"" + std::to_string(l.number) + "\">";
        const double longest = concentrated ? kConcentratedArrow : kDistributedArrow;
        std::string envelope;
        // Starting position for a load without arrows. The first arrow, if there is one, moves the
        // label to just above its tail.
        double labelX = f.X(l.labelX);
        double labelY = f.Y(l.labelY) - longest - 6;
        for (std::size_t k = 0; k < l.arrows.size(); ++k) {
            const LoadArrow& a = l.arrows[k];
            // Page direction of the force (ordinates flipped).
            const double ux = a.dx;
            const double uy = -a.dy;
            double length = longest * a.relativeLength;
            const double tipX = f.X(a.x);
            const double tipY = f.Y(a.y);
            // A force given at a point well away from the extrados (a wheel on
            // the road) is drawn from that point along its line of action.
            if (concentrated) {
                // Zero when drawnLoads put the label at the arrow tip, that is when the given
                // point does not lie upstream; the arrow then keeps its standard length.
                const double fromGiven = std::hypot(f.X(l.labelX) - tipX, f.Y(l.labelY) - tipY);
                // A given point 50 units away yields an arrow of exactly 50 instead of the
                // standard 70. Below 30 units the arrow would be too short to read, so the
                // standard length stays.
                if (fromGiven >= 30.0) length = fromGiven;
            }
            const double tailX = tipX - ux * length;
            const double tailY = tipY - uy * length;
            // An arrow shorter than one unit is left out, but its tail still goes into the
            // envelope, so a force falling to zero closes on the extrados.
            if (length >= 1.0) {
                s += "<g class=\"arrow\" data-x=\"" + number(a.x) + "\" data-y=\"" + number(a.y) + "\">" +
                     arrowElements(tailX, tailY, tipX, tipY, colour, concentrated ? 2.5 : 1.5) + "</g>";
            }
            envelope += point(tailX, tailY) + " ";
            if (k == 0) {
                labelX = tailX;
                labelY = tailY - 6;
            }
        }
        // Joins the tails into the load diagram; a single arrow has nothing to join.
        if (!concentrated && l.arrows.size() >= 2) {
            s += "<polyline class=\"envelope\" points=\"" + envelope + "\" fill=\"none\" stroke=\"" + colour +
                 "\" stroke-width=\"1\"/>";
        }
        s += textElement("value", labelX, labelY, "middle", 13, colour, l.label);
        s += "</g>\n";
    }

    if (p.linesDrawn) {
        // The optimal line (the first) is drawn last, on top of the others.
        for (auto it = p.lines.rbegin(); it != p.lines.rend(); ++it) {
            const DrawnLine& line = *it;
            std::string points;
            for (const PressureCentre& c : line.centres) points += point(f.X(c.x), f.Y(c.y)) + " ";
            s += "<g class=\"line " + line.id + "\">\n";
            s += "<polyline class=\"thrust\" data-line=\"" + line.id + "\" points=\"" + points +
                 "\" fill=\"none\" stroke=\"" + line.colour + "\" stroke-width=\"2\"/>\n";
            for (const PressureCentre& c : line.centres) {
                const bool hinge = std::fabs(c.rho) >= kHingeEccentricity;
                char rho[32];
                // Six decimals, since the two of number() would turn an eccentricity of 0.996 into
                // 1.00.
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
        // Hinge labels outside the face where the hinge opens: beyond the
        // extrados for an extrados hinge, inside the intrados for the other.
        // Labels that would overlap are merged into one.
        struct Label {
            double x, y;
            std::string text;
        };
        std::vector<Label> labels;
        for (const Hinge& h : hinges) {
            const JointEnds* joint = nullptr;
            for (const JointEnds& j : joints) {
                // The crown is matched by its number alone, because archJoints lists it once, as a
                // right-hand joint.
                if (j.joint == h.centre.joint && (j.side == h.centre.side || j.joint == 0)) joint = &j;
            }
            if (joint == nullptr) continue;
            // Vector from intrados to extrados, taken in page coordinates so that the label
            // offsets below are in page units and need no flip.
            double ex = f.X(joint->extradosX) - f.X(joint->intradosX);
            double ey = f.Y(joint->extradosY) - f.Y(joint->intradosY);
            const double len = std::hypot(ex, ey);
            // A joint of no length keeps a zero vector, and its label then stays beside the
            // centre.
            if (len > 0) {
                ex /= len;
                ey /= len;
            }
            // A negative rho is an extrados hinge, so its label moves 16 units outwards; a
            // positive one moves the same distance inwards.
            const double away = h.centre.rho < 0 ? 16.0 : -16.0;
            const double x = f.X(h.centre.x) + ex * away;
            const double y = f.Y(h.centre.y) + ey * away + 4;
            bool merged = false;
            for (Label& l : labels) {
                // Distances are taken to the label that was placed first, which does not move as
                // names are added. Two neighbours within 22 units read "R3 R4" at the place of R3.
                if (std::hypot(l.x - x, l.y - y) < 22.0) {
                    l.text += " " + hingeName(h.centre);
                    merged = true;
                    break;
                }
            }
            if (!merged) labels.push_back({x, y, hingeName(h.centre)});
        }
        s += "<g class=\"hinge-labels\">\n";
        for (const Label& l : labels) {
            // hingeName returns a letter and a number, so this text needs no escaping.
            s += "<text class=\"hinge-label\" x=\"" + number(l.x) + "\" y=\"" + number(l.y) +
                 "\" text-anchor=\"middle\" font-size=\"12\" font-weight=\"bold\">" + l.text + "</text>\n";
        }
        s += "</g>\n";
    }

    // The support reactions of the optimal line, pointing at the springings.
    for (const DrawnReaction& r : p.reactions) {
        const double length = std::hypot(r.fx, r.fy);
        // A zero reaction has no direction, and dividing by its length would give NaN coordinates.
        if (!(length > 0.0)) continue;
        const double ux = r.fx / length;
        // The sign changes because page ordinates grow downwards.
        const double uy = -r.fy / length;
        const double tipX = f.X(r.x);
        const double tipY = f.Y(r.y);
        // The arrow length is fixed and says nothing about the size of the force; the module
        // stands in the label.
        const double tailX = tipX - ux * kReactionArrow;
        const double tailY = tipY - uy * kReactionArrow;
        char data[160];
        std::snprintf(data, sizeof data, " data-x=\"%.6g\" data-y=\"%.6g\" data-fx=\"%.9g\" data-fy=\"%.9g\"", r.x, r.y,
                      r.fx, r.fy);
        s += "<g class=\"reaction\" data-side=\"" + std::string(r.side == kRight ? "right" : "left") + "\"" + data +
             ">" + arrowElements(tailX, tailY, tipX, tipY, kReactionColour, 3) +
             textElement("value", tailX, tailY + 16, "middle", 13, kReactionColour, "R = " + shortNumber(r.module)) +
             "</g>\n";
    }

    // Dimensions: the span under the springings, the rise under the crown,
    // the crown thickness beside the crown joint.
    double y = drawingBottom + 40;
    {
        double leftX = 0, rightX = 0, springY = 0, crownX = 0, crownY = 0;
        if (!joints.empty()) {
            leftX = f.X(joints.front().intradosX);
            rightX = f.X(joints.back().intradosX);
            // The larger page ordinate is the lower springing on the page, so the span line clears
            // both supports.
            springY = std::max(f.Y(joints.front().intradosY), f.Y(joints.back().intradosY));
        }
        for (const JointEnds& j : joints) {
            if (j.joint == 0) {
                crownX = f.X(j.intradosX);
                crownY = f.Y(j.intradosY);
            }
        }
        // A reaction arrow reaches at most 70 units below its springing and its label sits 16
        // further down, so 100 keeps the span line clear of both.
        const double lineY = springY + 100;
        s += "<g class=\"dimension span\" stroke=\"#444444\" stroke-width=\"1\">" +
             arrowElements((leftX + rightX) / 2, lineY, leftX, lineY, "#444444", 1) +
             arrowElements((leftX + rightX) / 2, lineY, rightX, lineY, "#444444", 1) + "<line x1=\"" +
             number(leftX) + "\" y1=\"" + number(lineY - 8) + "\" x2=\"" + number(leftX) + "\" y2=\"" +
             number(lineY + 8) + "\"/><line x1=\"" + number(rightX) + "\" y1=\"" + number(lineY - 8) + "\" x2=\"" +
             number(rightX) + "\" y2=\"" + number(lineY + 8) + "\"/>" +
             textElement("value", (leftX + rightX) / 2, lineY - 5, "middle", 13, "#222222",
                         "span " + shortNumber(dims.span)) +
             "</g>\n";
        // The larger arch ordinate is the higher springing, so with unequal supports the arrow
        // covers the smaller rise, while the label names both.
        const double riseBottom = f.Y(joints.empty() ? 0.0 : std::max(joints.front().intradosY, joints.back().intradosY));
        // Under 30 units the two arrows and the label would crowd each other. The rise still
        // appears in the dimensions row of the legend.
        if (riseBottom - crownY > 30) {
            const std::string rise = dims.riseLeft == dims.riseRight
                                         ? "rise " + shortNumber(dims.riseRight)
                                         : "rise " + shortNumber(dims.riseRight) + " right, " +
                                               shortNumber(dims.riseLeft) + " left";
            s += "<g class=\"dimension rise\" stroke=\"#444444\" stroke-width=\"1\">" +
                 arrowElements(crownX, (crownY + riseBottom) / 2, crownX, crownY, "#444444", 1) +
                 arrowElements(crownX, (crownY + riseBottom) / 2, crownX, riseBottom, "#444444", 1) +
                 textElement("value", crownX + 6, (crownY + riseBottom) / 2, "start", 13, "#222222", rise) + "</g>\n";
        }
        // From here on y is the running baseline of the rows below the drawing. Each block must
        // move it past itself, because the page height is taken from its final value.
        y = lineY + 22;
    }
    // Scale bar.
    {
        // The bar is drawn with the drawing's own scale, so its page length stays true when the
        // arch is fitted to the box.
        const double length = scaleBarLength(f.scale);
        const double x0 = kMargin;
        const double barY = y;
        const double x1 = x0 + length * f.scale;
        s += "<g class=\"scale\" data-length=\"" + shortNumber(length) + "\" data-page-length=\"" +
             number(length * f.scale) + "\">";
        s += "<rect x=\"" + number(x0) + "\" y=\"" + number(barY) + "\" width=\"" + number((x1 - x0) / 2) +
             "\" height=\"6\" fill=\"#222222\"/>";
        s += "<rect x=\"" + number((x0 + x1) / 2) + "\" y=\"" + number(barY) + "\" width=\"" + number((x1 - x0) / 2) +
             "\" height=\"6\" fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"1\"/>";
        s += textElement("value", x0, barY + 20, "middle", 12, "#222222", "0");
        s += textElement("value", x1, barY + 20, "middle", 12, "#222222", shortNumber(length));
        s += textElement("value", x1 + 18, barY + 8, "start", 12, "#222222",
                         "scale (lengths in the units of the data file)");
        s += "</g>\n";
        y = barY + 46;
    }

    // Legend, or the caption of a case without lines.
    s += "<g class=\"legend\" font-size=\"14\">\n";
    if (p.linesDrawn) {
        for (const DrawnLine& line : p.lines) {
            s += "<line x1=\"" + number(kMargin) + "\" y1=\"" + number(y - 5) + "\" x2=\"" + number(kMargin + 30) +
                 "\" y2=\"" + number(y - 5) + "\" stroke=\"" + line.colour + "\" stroke-width=\"3\"/>\n";
            s += "<text x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) + "\">" + xmlEscaped(line.label) +
                 "</text>\n";
            y += kLegendLineHeight;
        }
        s += "<circle cx=\"" + number(kMargin + 15) + "\" cy=\"" + number(y - 5) + "\" r=\"5\" fill=\"#000000\"/>\n";
        // The 0.999 in this text is a literal; it has to be kept in step with kHingeEccentricity.
        s += "<text x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) +
             "\">hinge: pressure centre at an edge of the joint (|rho| &gt;= 0.999); R right, L left half-arch, "
             "C crown</text>\n";
        y += kLegendLineHeight;
        std::string row;
        for (std::size_t k = 0; k < hinges.size(); ++k) {
            const std::string item = hingeName(hinges[k].centre) + (hinges[k].centre.rho > 0 ? " intrados" : " extrados") +
                                     " (" + hinges[k].lines.substr(0) + ")";
            // Starts a new row when the next item would take it past about 95 characters. Items
            // are not split, and the test for an empty row lets an overlong item stand alone.
            if (!row.empty() && row.size() + item.size() > 95) {
                s += "<text class=\"hinges\" x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) + "\" font-size=\"13\">" +
                     xmlEscaped(row) + "</text>\n";
                y += kLegendLineHeight;
                row.clear();
            }
            // The heading appears on the very first item; later rows begin directly with a hinge.
            row += (row.empty() ? (k == 0 ? "hinges: " : "") : ", ") + item;
        }
        if (!row.empty()) {
            s += "<text class=\"hinges\" x=\"" + number(kMargin + 40) + "\" y=\"" + number(y) + "\" font-size=\"13\">" +
                 xmlEscaped(row) + "</text>\n";
            y += kLegendLineHeight;
        }
    }
    if (!p.reactions.empty()) {
        std::string text = "support reactions of the optimal line:";
        for (const DrawnReaction& r : p.reactions) {
            text += std::string(r.side == kLeft ? " left " : " right ") + shortNumber(r.module) + " at (" +
                    shortNumber(r.x) + ", " + shortNumber(r.y) + ")";
        }
        s += "<text class=\"reactions\" x=\"" + number(kMargin) + "\" y=\"" + number(y) + "\" fill=\"" +
             kReactionColour + "\">" + xmlEscaped(text) + "</text>\n";
        y += kLegendLineHeight;
    }
    s += "<text class=\"dimensions\" x=\"" + number(kMargin) + "\" y=\"" + number(y) + "\">" +
         xmlEscaped("span " + shortNumber(dims.span) + ", rise " + shortNumber(dims.riseRight) +
                    (dims.riseLeft != dims.riseRight ? " right, " + shortNumber(dims.riseLeft) + " left" : "") +
                    ", crown thickness " + shortNumber(dims.crownThickness)) +
         "</text>\n";
    y += kLegendLineHeight;
    // A case without lines has its caption as the main message, hence the larger bold type in red.
    if (p.linesDrawn) {
        s += "<text class=\"caption\" x=\"" + number(kMargin) + "\" y=\"" + number(y) + "\">" + xmlEscaped(p.caption) +
             "</text>\n";
    } else {
        s += "<text class=\"caption\" x=\"" + number(kMargin) + "\" y=\"" + number(y) +
             "\" font-size=\"16\" font-weight=\"bold\" fill=\"#b00000\">" + xmlEscaped(p.caption) + "</text>\n";
    }
    s += "</g>\n";
    s += "</svg>\n";
    // The page ends under the last row of the legend.
    const double pageHeight = y + kMargin / 2;
    // The white rectangle in this head comes before the body, so it lies under everything else on
    // the page.
    std::string head;
    head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    head += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(pageWidth) + "\" height=\"" +
            number(pageHeight) + "\" viewBox=\"0 0 " + number(pageWidth) + " " + number(pageHeight) +
            "\" font-family=\"sans-serif\">\n";
    head += "<title>" + xmlEscaped(std::string(caseLabel) + ": " + p.title) + "</title>\n";
    head += "<rect x=\"0\" y=\"0\" width=\"" + number(pageWidth) + "\" height=\"" + number(pageHeight) +
            "\" fill=\"#ffffff\"/>\n";
    return head + s;
}

}  // namespace karvo
