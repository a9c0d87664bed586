// results.json: the run, the arch and every load case as data.  This is the
// one file that uses the JSON library.
//
// Every number is the double the listing prints from, written so that it
// reads back as the same double.  A value that does not exist, or is not a
// finite number, is null, and the object holding it names the reason in its
// "missing" member.
#include "outputs/resultsjson.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "frame/console.h"
#include "frame/errors.h"
#include "outputs/linescsv.h"
#include "outputs/runresults.h"
#include "outputs/verdict.h"

#ifndef KARVO_VERSION
// Stands in when the build defines no version, so that the file still compiles and the "version"
// member is still written.
#define KARVO_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace karvo {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kNotFinite = "not a finite number";

// A number, or null with the reason in object["missing"].
void number(Json& object, const char* key, double value, const char* reason = kNotFinite) {
    // JSON has no infinity and no NaN. The first reason stored creates the "missing" object, so an
    // object whose values are all finite has no such member.
    if (std::isfinite(value)) {
        object[key] = value;
    } else {
        object[key] = nullptr;
        object["missing"][key] = reason;
    }
}

// For a value that is absent by the logic of the case, whatever number may be stored for it;
// number() covers those that are merely not finite.
void missing(Json& object, const char* key, const std::string& reason) {
    object[key] = nullptr;
    object["missing"][key] = reason;
}

// Gives a bare null for an empty or non-finite value and, unlike number(), records no reason. The
// objects built with it carry a "note" or "error" member of their own.
Json optionalNumber(const std::optional<double>& value) {
    if (value && std::isfinite(*value)) return *value;
    return nullptr;
}

// A fixed-width text field of the exchange files: trailing blanks off, UTF-8.
std::string text(const std::string& field) {
    // A field of blanks only gives npos and becomes an empty string; otherwise end + 1 is the
    // length up to the last character that is not a blank.
    const std::size_t end = field.find_last_not_of(' ');
    return cp437ToUtf8(end == std::string::npos ? std::string() : field.substr(0, end + 1));
}

// A coordinate that is not finite is explained inside the point itself, not in the object that
// holds the point.
Json point(double x, double y) {
    Json p = Json::object();
    number(p, "x", x);
    number(p, "y", y);
    return p;
}

Json crownLine(double Z, double e, double H, double V) {
    Json l = Json::object();
    number(l, "Z", Z);
    number(l, "e", e);
    number(l, "H", H);
    number(l, "V", V);
    return l;
}

// The crown eccentricity is called rho in the structures and "e" in the document.
Json crownLine(const ThrustLine& c) { return crownLine(c.Z, c.rho, c.H, c.V); }

const char* sideName(Side side) { return side == kRight ? "right" : "left"; }

// --- run and arch ------------------------------------------------------------

Json runSection(const ResRun& run, const ResultsRunInfo& info) {
    const RunHeader& h = run.header;
    Json r = Json::object();
    r["program"] = "karvo";
    r["version"] = KARVO_VERSION;
    r["dataFile"] = info.dataFile;
    r["title1"] = text(h.title1);
    r["title2"] = text(h.title2);
    r["reference"] = h.referenceNumber;
    std::string date;
    for (int i = 0; i < 6; ++i) {
        // The dashes go in before the third and the fifth digit: 1, 2, 3, 4, 5, 6 gives
        // "12-34-56". A digit outside 0 to 9 shows as '*', so the text keeps its length of eight.
        if (i == 2 || i == 4) date += '-';
        const int d = h.dateDigits[static_cast<std::size_t>(i)];
        date += d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '*';
    }
    r["date"] = date;
    r["linesPerPage"] = info.linesPerPage;
    r["loadCaseCount"] = h.loadCaseCount;
    return r;
}

// Works in the half-arch's own frame, so both sides are written without mirroring; jointObject
// below uses the frame of the whole arch instead. Each row of jointPoints holds the extrados x and
// y, then the intrados x and y.
Json halfArch(const GeometryFile& g, Side side) {
    const int count = g.jointCount[side];
    Json a = Json::object();
    a["side"] = sideName(side);
    a["jointCount"] = count;
    const auto& pts = g.jointPoints[side];
    if (count >= 1) {
        const auto& crown = pts[0];
        const auto& springing = pts[static_cast<std::size_t>(count - 1)];
        // Both measures are taken between the intrados points of the first and the last joint, and
        // "span" covers this half-arch alone. A crown at (0, 5) and a springing at (10, 1) give
        // span 10 and rise 4.
        number(a, "span", springing[2] - crown[2]);
        number(a, "rise", crown[3] - springing[3]);
        number(a, "crownThickness", g.jointThickness[side][0]);
        number(a, "springingThickness", g.jointThickness[side][static_cast<std::size_t>(count - 1)]);
    } else {
        // The four members stay present as null, so that a reader finds the same keys whether or
        // not the half-arch has joints.
        for (const char* key : {"span", "rise", "crownThickness", "springingThickness"}) {
            missing(a, key, "the half-arch has no joint");
        }
    }
    Json joints = Json::array();
    for (int n = 0; n < count; ++n) {
        const auto j = static_cast<std::size_t>(n);
        Json joint = Json::object();
        // Joints of the left half-arch are numbered downwards from the crown: its third joint
        // after the crown is -3. The crown is 0 on both sides and appears in both lists.
        joint["joint"] = side == kRight ? n : -n;
        joint["intrados"] = point(pts[j][2], pts[j][3]);
        joint["extrados"] = point(pts[j][0], pts[j][1]);
        joint["mid"] = point(g.jointMid[side][j][0], g.jointMid[side][j][1]);
        number(joint, "thickness", g.jointThickness[side][j]);
        number(joint, "masonryStrength", g.masonryStrength[side][j]);
        number(joint, "lowerZoneStrength", g.lowerZoneStrength[side][j]);
        number(joint, "lowerZoneThickness", g.lowerZoneThickness[side][j]);
        joints.push_back(std::move(joint));
    }
    a["joints"] = std::move(joints);
    return a;
}

Json archSection(const ResRun& run) {
    const GeometryFile& g = run.geometry;
    Json a = Json::object();
    // The symmetry flags count as set only when they are exactly 1, while lowerZonePresent counts
    // for any value but 0.
    a["symmetric"] = g.archSymmetry == 1;
    a["strengthSymmetric"] = g.strengthSymmetryAgain == 1;
    a["lowerZone"] = run.header.lowerZonePresent != 0;
    number(a, "thicknessReductionCoefficient", g.reductionCoefficient);
    a["halfArches"] = Json::array({halfArch(g, kRight), halfArch(g, kLeft)});
    return a;
}

// --- characteristic lines ----------------------------------------------------

Json boundsLine(const char* name, const std::array<double, 4>& row) {
    // The row holds Z, e, Hmin and Hmax in this order; the traction lines and the compression
    // lines share the layout.
    Json l = Json::object();
    l["name"] = name;
    number(l, "Z", row[0]);
    number(l, "e", row[1]);
    number(l, "Hmin", row[2]);
    number(l, "Hmax", row[3]);
    return l;
}

Json singleLine(const char* name, double Z, double e, double H) {
    Json l = Json::object();
    l["name"] = name;
    number(l, "Z", Z);
    number(l, "e", e);
    number(l, "H", H);
    return l;
}

// The null returned for no joint has no entry in "missing"; checkResultsJsonText accepts that,
// since it tests the reasons given and not the nulls left without one.
Json weakJointNumber(std::int16_t joint) {
    // 1000 stands for "no joint".
    if (joint == kNoJoint) return nullptr;
    return joint;
}

// Adds the members of a symmetric case to c. The direct lines are written in any case, while the
// arrays and numbers after them depend on tractionFound, compressivityCase and FM.
void symmetricLines(const ResultsFile& r, Json& c) {
    const auto& d = r.directLines;
    const auto& j = r.directWeakJoints;
    c["directStable"] = r.directStable != 0;
    Json direct = Json::array();
    for (int k = 0; k < 2; ++k) {
        // directLines is flat with three values a line, directWeakJoints with two: the maximum
        // thrust (k = 1) takes values 3, 4, 5 and joints 2 and 3, the intrados joint first.
        const auto o = static_cast<std::size_t>(3 * k);
        Json l = singleLine(k == 0 ? "minimum thrust" : "maximum thrust", d[o], d[o + 1], d[o + 2]);
        l["intradosWeakJoint"] = weakJointNumber(j[static_cast<std::size_t>(2 * k)]);
        l["extradosWeakJoint"] = weakJointNumber(j[static_cast<std::size_t>(2 * k + 1)]);
        direct.push_back(std::move(l));
    }
    c["directLines"] = std::move(direct);

    // Without these lines the array is still written, but empty.
    Json lines = Json::array();
    if (r.tractionFound != 0 && r.compressivityCase != 1) {
        for (int e = 0; e < 2; ++e) {
            Json l = boundsLine(e == 0 ? "ZMAX" : "ZMIN", r.tractionLines[static_cast<std::size_t>(e)]);
            // The flag has to be read together with Hmax: boundsLine has written the number stored
            // in the row, whether or not it stands for an infinite thrust.
            l["infiniteHmax"] = r.tractionLineFlags[static_cast<std::size_t>(e)][1] == 1;
            l["atSpindleEnd"] = r.tractionLineFlags[static_cast<std::size_t>(e)][2] == 1;
            lines.push_back(std::move(l));
        }
        // The third row is a single line, of which Z, e and H are read, and not a pair of thrust
        // bounds like the two rows before it.
        const auto& h = r.tractionLines[2];
        Json l = singleLine("HMIN", h[0], h[1], h[2]);
        l["isZMAXHMIN"] = hminCoincides(r);
        lines.push_back(std::move(l));
    }
    c["characteristicLines"] = std::move(lines);
    // Narrower than the condition above: compressivity case 2 has characteristic lines but no
    // minimum compressive thrust. The member is then left out, not set to null.
    if (r.tractionFound != 0 && r.compressivityCase != 1 && r.compressivityCase != 2) {
        number(c, "minimumCompressiveThrust", r.minCompressiveThrust);
    }

    // The admissible zone of the compression criterion exists when FM > 1.
    if (r.tractionFound != 0 && r.compressivityCase != 1 && r.fm > 1) {
        // The rows are ZMAX, ZMIN, HMIN and HMAX in this order. Unlike "characteristicLines", the
        // member is left out altogether when there is no zone.
        const auto& z = r.compressionLines;
        Json zone = Json::array();
        zone.push_back(boundsLine("ZMAX", z[0]));
        zone.push_back(boundsLine("ZMIN", z[1]));
        Json hmin = singleLine("HMIN", z[2][0], z[2][1], z[2][2]);
        // In a symmetric case status 1 means that HMIN coincides with another line. In a
        // dissymmetric one the same field goes through thrustCategory, where 1 means a line of its
        // own, so the two readings must not be mixed.
        hmin["isZMAXHMIN"] = r.hminStatus == 1;
        zone.push_back(std::move(hmin));
        Json hmax = singleLine("HMAX", z[3][0], z[3][1], z[3][2]);
        hmax["isZMINHMAX"] = r.hmaxStatus == 1;
        zone.push_back(std::move(hmax));
        c["compressionLines"] = std::move(zone);
    }
}

Json dissymmetricEntry(const ResultsFile& r, int e, const char* name) {
    // Entries are numbered from 1, as in the "entry" member, so entry 7 is row 6 of
    // characteristicLines and of lineStatus.
    const auto& v = r.characteristicLines[static_cast<std::size_t>(e - 1)];
    const auto& s = r.lineStatus[static_cast<std::size_t>(e - 1)];
    Json l = Json::object();
    l["name"] = name;
    l["entry"] = e;
    number(l, "Z", v[0]);
    number(l, "e", v[1]);
    // Each thrust bound comes with its own vertical thrust: Hmin and Vmin, then Hmax and Vmax.
    number(l, "Hmin", v[2]);
    number(l, "Vmin", v[3]);
    number(l, "Hmax", v[4]);
    number(l, "Vmax", v[5]);
    l["status"] = Json::array({s[0], s[1]});
    return l;
}

// The line of extreme crown height whose survey lines are entries first and
// first + 1 and which is entry first + 2 (ZMAX: 1; ZMIN: 4).  It passes
// between its two survey lines, which come before it, unless it lies at the
// end of the spindle or the search stopped at `lastStep`.
void extremeHeightLines(const ResultsFile& r, int first, int lastStep, const std::string& name, Json& lines) {
    // The first status value of entry `first` is 0 when there are no survey lines to show. For
    // ZMIN (first = 4) that is row 3 of lineStatus.
    const bool between = r.dissymProgress != lastStep && r.lineStatus[static_cast<std::size_t>(first - 1)][0] != 0;
    if (between) {
        lines.push_back(dissymmetricEntry(r, first, (name + " bracket 1").c_str()));
        lines.push_back(dissymmetricEntry(r, first + 1, (name + " bracket 2").c_str()));
    }
    Json line = dissymmetricEntry(r, first + 2, name.c_str());
    line["atSpindleEnd"] = !between;
    // Row first + 1 belongs to entry first + 2, the line itself; the value 4 in its second status
    // marks an unbounded Hmax.
    line["infiniteHmax"] = r.lineStatus[static_cast<std::size_t>(first + 1)][1] == 4;
    lines.push_back(std::move(line));
}

// Puts hminStatus or hmaxStatus of a dissymmetric case into words; `minimum` chooses which pair of
// characteristic lines the text names.
const char* thrustCategory(int status, bool minimum) {
    switch (status) {
    case 0: return minimum ? "the ZMAX*HMIN line, not searched" : "the ZMIN*HMAX line, not searched";
    case 1: return "a line of its own";
    case 2: return minimum ? "searched and brought back to the ZMAX*HMIN line" : "searched and brought back to the ZMIN*HMAX line";
    default: return "unknown";
    }
}

void dissymmetricLines(const ResultsFile& r, Json& c) {
    const int p = r.dissymProgress;
    c["searchProgress"] = p;
    c["hminStatus"] = r.hminStatus;
    c["hmaxStatus"] = r.hmaxStatus;
    // Takes the entry and the status value both counted from 1: status(8, 1) reads
    // lineStatus[7][0].
    const auto status = [&r](int e, int value) {
        return r.lineStatus[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(value - 1)];
    };
    Json lines = Json::array();
    // The entries are filled as the search advances, so progress decides how many may be read.
    // Progress 2 gives ZMAX alone without its survey lines; progress 4 gives the ZMAX lines and
    // ZMIN without its own; 5 adds HMIN and 6 adds HMAX.
    if (r.dissymTractionFound != 0 && p != 0) {
        extremeHeightLines(r, 1, 2, "ZMAX", lines);
        if (p >= 3) extremeHeightLines(r, 4, 4, "ZMIN", lines);
        if (p >= 5) {
            Json hmin = dissymmetricEntry(r, 7, "HMIN");
            hmin["category"] = thrustCategory(r.hminStatus, true);
            lines.push_back(std::move(hmin));
        }
        if (p == 6) {
            Json hmax = dissymmetricEntry(r, 8, "HMAX");
            hmax["category"] = thrustCategory(r.hmaxStatus, false);
            // For HMAX the mark 4 of an infinite thrust is in the first status value, whereas
            // extremeHeightLines reads it from the second.
            hmax["infiniteHmax"] = status(8, 1) == 4;
            lines.push_back(std::move(hmax));
        }
    }
    c["characteristicLines"] = std::move(lines);
    c["compressionStable"] = r.compressionStable != 0;
    c["vIntervalError"] = r.vIntervalError == 1;
}

// --- detailed lines ----------------------------------------------------------

Json reactionObject(const Reaction& r, const char* support) {
    Json o = Json::object();
    o["support"] = support;
    number(o, "module", r.module);
    number(o, "x", r.abscissa);
    number(o, "y", r.ordinate);
    number(o, "inclination", r.inclination);
    return o;
}

Json reactions(const LineTable& t) {
    Json list = Json::array();
    // The slots change meaning with the table: a symmetric one keeps its one reaction, that of the
    // right support, in slot 0, where a dissymmetric one keeps the left support.
    if (t.symmetric) {
        list.push_back(reactionObject(t.reactions[0], "right"));
    } else {
        list.push_back(reactionObject(t.reactions[0], "left"));
        list.push_back(reactionObject(t.reactions[1], "right"));
    }
    return list;
}

Json weakEntry(const WeakJointEntry& e) {
    Json o = Json::object();
    o["joint"] = e.joint;
    const std::string mark = text(e.mark);
    // text() has cut the trailing blanks; this drops the leading ones. The empty mark is handled
    // apart because the search would then give npos, and substr would throw.
    o["mark"] = mark.empty() ? mark : mark.substr(mark.find_first_not_of(' '));
    o["face"] = e.mark.find("IE") != std::string::npos ? "middle" : e.mark.find('I') != std::string::npos ? "intrados" : "extrados";
    return o;
}

Json jointObject(const GeometryFile& g, const LineJoint& j) {
    // index finds the joint's row in the arrays of its half-arch, while joint is the number shown
    // to the reader; the two are not interchangeable.
    const auto i = static_cast<std::size_t>(j.index);
    // The geometry is stored per half-arch, so abscissas of the left side change sign to fit the
    // frame of the whole arch: an intrados abscissa of 6 becomes -6. The pressure centre is
    // written as it stands in the table.
    const double mirror = j.side == kRight ? 1.0 : -1.0;
    const auto& pts = g.jointPoints[j.side][i];
    Json o = Json::object();
    o["joint"] = j.joint;
    o["side"] = j.joint == 0 ? "crown" : sideName(j.side);
    o["intrados"] = point(mirror * pts[2], pts[3]);
    o["extrados"] = point(mirror * pts[0], pts[1]);
    o["pressureCentre"] = point(j.centreX, j.centreY);
    number(o, "N", j.forces.N);
    number(o, "T", j.forces.T);
    number(o, "M", j.forces.M);
    number(o, "thickness", j.forces.t);
    // The reason is used only if the value is not finite, so it costs nothing to name it for every
    // joint.
    number(o, "inclination", j.inclination, "no normal force: T / N does not exist");
    number(o, "e", j.forces.rho, "no normal force: the eccentricity does not exist");
    // The marker is tested first, so that the reason speaks of the edge and a marker is not
    // published as if it were a rate.
    if (j.rate >= kInfiniteRate) {
        missing(o, "rate", "the pressure centre is on an edge of the joint: the compression rate is infinite");
    } else {
        number(o, "rate", j.rate);
    }
    number(o, "masonryStrength", j.masonryStrength);
    // A joint that is not composite lacks these four members entirely; they are not written as
    // null.
    if (j.composite) {
        number(o, "lowerZoneStrength", j.lowerZoneStrength);
        number(o, "lowerZoneThickness", j.lowerZoneThickness);
        number(o, "boundary", j.boundary);
        number(o, "rotationCentre", j.rotationCentre);
    }
    return o;
}

const char* criterionName(LineCriterion c) {
    switch (c) {
    case LineCriterion::traction: return "traction";
    case LineCriterion::compression: return "compression";
    case LineCriterion::optimal: return "traction-compression";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "traction";
}

Json detailedLine(const GeometryFile& g, const DetailedLine& l, const LineTable& t) {
    Json o = Json::object();
    o["name"] = lineName(l);
    o["criterion"] = criterionName(l.criterion);
    o["summarySlot"] = l.slot;
    // sameAs is a C string that may be null, and a JSON string cannot be built from a null
    // pointer.
    if (l.sameAs != nullptr) {
        o["sameAs"] = l.sameAs;
    } else {
        o["sameAs"] = nullptr;
    }
    o["weakJointParameter"] = l.weakJointParameter;
    o["crown"] = crownLine(l.Z, l.rho, l.H, l.V);
    o["tabulated"] = t.tabulated;
    Json joints = Json::array();
    for (int r = 0; r < t.rowCount; ++r) joints.push_back(jointObject(g, t.rows[static_cast<std::size_t>(r)]));
    o["joints"] = std::move(joints);
    // A line without thrust keeps the same members as any other, as null with the reason or as
    // empty arrays, and returns before the figures of its table are read.
    if (!t.tabulated) {
        const std::string reason = "no thrust: the line of pressure centres does not exist";
        missing(o, "largestInclination", reason);
        missing(o, "largestRate", reason);
        missing(o, "reactions", reason);
        o["weakJoints"] = Json::array();
        o["possiblyWeakJoints"] = Json::array();
        return o;
    }
    Json inclination = Json::object();
    inclination["joint"] = t.largestInclinationJoint;
    number(inclination, "value", t.largestInclination);
    o["largestInclination"] = std::move(inclination);
    Json rate = Json::object();
    rate["joint"] = t.largestRateJoint;
    // A symmetric table has a second, lower threshold: a largest rate of 1e10 or more is reported
    // there as infinite even when it is below kInfiniteRate.
    if (t.largestRate >= kInfiniteRate || (t.symmetric && t.largestRate >= 1e10)) {
        missing(rate, "value", "infinite: a pressure centre is on an edge of its joint");
    } else {
        number(rate, "value", t.largestRate);
    }
    o["largestRate"] = std::move(rate);
    o["reactions"] = reactions(t);
    Json weak = Json::array();
    Json possibly = Json::array();
    // Without a ranking the entries are not read and both arrays stay empty.
    if (t.ranked) {
        for (int p = 0; p < t.weak.weakCount; ++p) weak.push_back(weakEntry(t.weak.entries[static_cast<std::size_t>(p)]));
        const int first = t.weak.firstPossible;
        const int last = t.weak.lastPossible;
        // firstPossible and lastPossible count from 1 and both belong to the range: 3 and 4 read
        // entries[2] and entries[3]. A first of 0 means that there are none, which the test first
        // >= 1 catches before p - 1 could become negative.
        for (int p = first; first >= 1 && p <= last; ++p) {
            possibly.push_back(weakEntry(t.weak.entries[static_cast<std::size_t>(p - 1)]));
        }
    }
    o["weakJoints"] = std::move(weak);
    o["possiblyWeakJoints"] = std::move(possibly);
    return o;
}

// --- a case ------------------------------------------------------------------

Json capacityObject(const CapacityFigures& c) {
    Json o = Json::object();
    o["lambdaT"] = optionalNumber(c.lambdaT);
    Json hinges = Json::array();
    for (const HingeFigure& h : c.hinges) {
        Json j = Json::object();
        j["joint"] = h.joint;
        j["face"] = h.atIntrados ? "intrados" : "extrados";
        hinges.push_back(std::move(j));
    }
    o["hinges"] = std::move(hinges);
    // Json(nullptr) gives both branches of the conditional one type; a plain nullptr would not say
    // which type is meant. An absent line is thus null, with "note" beside it.
    o["collapseLine"] = c.collapseLine ? crownLine(*c.collapseLine) : Json(nullptr);
    o["lambdaC"] = optionalNumber(c.lambdaC);
    o["gfs"] = optionalNumber(c.gfs);
    o["note"] = c.note;
    return o;
}

Json exactObject(const ExactFigures& x) {
    Json o = Json::object();
    o["FM"] = optionalNumber(x.fm);
    o["line"] = x.line ? crownLine(*x.line) : Json(nullptr);
    o["note"] = x.note;
    return o;
}

Json sweepObject(const SweepFigures& s) {
    Json o = Json::object();
    o["description"] = s.description;
    Json points = Json::array();
    for (const SweepPoint& p : s.points) {
        Json j = Json::object();
        number(j, "position", p.position);
        Json axles = Json::array();
        // An array element has no key under which a reason could be stored. The null keeps its
        // place, so the axles after it keep their positions.
        for (double x : p.axles) axles.push_back(std::isfinite(x) ? Json(x) : Json(nullptr));
        j["axles"] = std::move(axles);
        j["FM"] = optionalNumber(p.fm);
        j["lambdaT"] = optionalNumber(p.lambdaT);
        j["lambdaC"] = optionalNumber(p.lambdaC);
        j["hinges"] = p.hinges;
        j["error"] = p.error;
        points.push_back(std::move(j));
    }
    o["points"] = std::move(points);
    // Indices count from 0 into "points". One outside the list, such as -1, becomes null, so a
    // reader can use any number found here directly.
    auto index = [&](int i) { return i >= 0 && i < static_cast<int>(s.points.size()) ? Json(i) : Json(nullptr); };
    o["worstPoint"] = index(s.worstPoint);
    o["criticalCollapse"] = index(s.criticalCollapse);
    o["criticalCrushing"] = index(s.criticalCrushing);
    o["note"] = s.note;
    return o;
}

template <typename T>
const T* extraOf(const std::vector<std::optional<T>>& list, int caseNumber) {
    // Case numbers start at 1, so case 3 is element 2. A number of 0 would wrap to the largest
    // size_t and fail the range test like any case beyond the list. The pointer returned refers
    // into the list and lives no longer than it does.
    const auto i = static_cast<std::size_t>(caseNumber - 1);
    if (i >= list.size() || !list[i]) return nullptr;
    return &*list[i];
}

// The object of a case; its detailed lines (most of its size) are an empty
// array in their place when `withLines` is false, to be written one by one.
Json caseObject(const ResRun& run, const CaseDetail& detail, const ResultsExtras& extras, bool withLines) {
    const ResultsFile& r = run.results;
    const EffortsBlock& e = run.efforts;
    Json c = Json::object();
    c["number"] = run.caseNumber;
    c["title"] = text(run.loads.title);
    c["loadSymmetric"] = run.loads.loadSymmetric == 1;
    c["analysis"] = detail.symmetric ? "symmetric" : "dissymmetric";
    number(c, "masonryDensity", e.masonryDensity);
    Json coefficients = Json::object();
    number(coefficients, "selfWeight", e.coefSelfWeight);
    number(coefficients, "concentrated", e.coefConcentrated);
    number(coefficients, "distributed", e.coefDistributed);
    number(coefficients, "fill", e.coefFill);
    number(coefficients, "exceptional", e.coefExceptional);
    c["coefficients"] = std::move(coefficients);
    // The two analyses record their outcome in different fields; detail.symmetric, not
    // loadSymmetric, decides which of them is read here and below.
    c["tractionFound"] = detail.symmetric ? r.tractionFound != 0 : r.dissymTractionFound != 0;
    number(c, "FM", r.fm);
    c["verdict"] = caseVerdict(detail.symmetric, r);
    if (detail.symmetric) {
        symmetricLines(r, c);
    } else {
        dissymmetricLines(r, c);
    }

    // The optimal line, when the analysis found one, and its reactions.
    int optimal = -1;
    // Looks for the line by its criterion, since its place in the sequence is not fixed here; -1
    // means that the sequence holds none.
    for (int i = 0; i < detail.sequence.count; ++i) {
        if (detail.sequence.lines[static_cast<std::size_t>(i)].criterion == LineCriterion::optimal) optimal = i;
    }
    // In a symmetric case the presence of the line is enough. In a dissymmetric one it may be in
    // the sequence although the search failed, so the two result flags must agree before its
    // values are published.
    const bool optimalFound =
        optimal >= 0 && (detail.symmetric || (r.compressionStable != 0 && r.vIntervalError != 1));
    if (optimalFound) {
        const DetailedLine& l = detail.sequence.lines[static_cast<std::size_t>(optimal)];
        c["optimalLine"] = crownLine(l.Z, l.rho, l.H, l.V);
        const LineTable& t = detail.tables[static_cast<std::size_t>(optimal)];
        if (t.tabulated) {
            c["reactions"] = reactions(t);
        } else {
            missing(c, "reactions", "the optimal line has no thrust");
        }
    } else {
        // The order matters: optimal < 0 is tested first because the flags after it describe a
        // search that took place. The last text is left for vIntervalError.
        const std::string reason = optimal < 0 ? "the case ends before the search of the optimal line"
                                   : r.compressionStable == 0
                                       ? "the arch is not stable because of the condition of compressivity"
                                       : "the search stopped on an interval of vertical thrust that does not fit";
        missing(c, "optimalLine", reason);
        missing(c, "reactions", reason);
    }

    // With withLines false the loop does not run and the member is an empty array. writeCase
    // searches the dumped text for exactly that form, so the member must still be set.
    Json lines = Json::array();
    for (int i = 0; withLines && i < detail.sequence.count; ++i) {
        lines.push_back(detailedLine(run.geometry, detail.sequence.lines[static_cast<std::size_t>(i)],
                                     detail.tables[static_cast<std::size_t>(i)]));
    }
    c["detailedLines"] = std::move(lines);
    c["linesCsv"] = linesCsvName(run.caseNumber);

    // Capacity and exact figures are optional extras: a case without them has no such member at
    // all.
    if (const CapacityFigures* cap = extraOf(extras.capacity, run.caseNumber)) c["capacity"] = capacityObject(*cap);
    if (const ExactFigures* exact = extraOf(extras.exact, run.caseNumber)) c["FMexact"] = exactObject(*exact);
    return c;
}

// Explains the units and frames in words within the document. The numbers are not converted, so
// these texts must be kept in step with what the functions above write.
Json unitsSection() {
    Json u = Json::object();
    u["system"] = "the units of the data file: every length, force and strength is in the unit the data file uses";
    u["length"] = "length unit of the data file";
    u["force"] = "force unit of the data file";
    u["moment"] = "force unit x length unit";
    u["strength"] = "force unit / length unit squared, as the strengths of the data file";
    u["angle"] = "degree";
    u["e"] = "relative eccentricity 2 M / (N t): +1 at the intrados edge, -1 at the extrados edge";
    u["rate"] = "compression rate: mean stress on the compressed zone over the joint's strength";
    u["frame"] = "arch.halfArches: each half-arch in its own coordinates, abscissa from the crown towards its "
                 "springing, ordinate upwards; detailed lines and reactions: one frame for the whole arch, "
                 "abscissa from the crown, positive on the right half-arch and negative on the left one";
    u["forces"] = "N normal and T tangential force on the joint, M moment about the joint's mid-point";
    return u;
}

// Writes `contents` to `path` whole: under a temporary name first, renamed
// when every byte is on disk.
void writeWhole(const fs::path& path, const std::string& contents) {
    // The temporary file lies beside its target, so that the rename stays within one directory and
    // does not have to copy data.
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Closed before the test: buffered bytes may reach the disk only now, so a full disk can
        // show up as late as this. It also has to be closed before the removal or the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            failInput("cannot write " + path.string() + " (disk full or not writable)");
        }
    }
    std::error_code ec;
    // The overload with an error code does not throw, which leaves room to remove the temporary
    // file before the failure is reported.
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        failInput("cannot write " + path.string() + ": " + ec.message());
    }
}

}  // namespace

std::string linesCsvName(int caseNumber) {
    char name[32];
    // The width of two is a minimum: case 7 gives "lines-07.csv", case 120 "lines-120.csv".
    // removeResultsData recognises names by the same pattern and must change with it.
    std::snprintf(name, sizeof name, "lines-%02d.csv", caseNumber);
    return name;
}

void removeResultsData(const fs::path& workdir) {
    std::error_code ec;
    // With the error code passed, a directory that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(workdir, ec)) {
        const std::string name = entry.path().filename().string();
        // lines-NN.csv and lines-NN.csv.part only: other files stay.
        std::string_view rest(name);
        bool csv = rest.starts_with("lines-");
        if (csv) {
            rest.remove_prefix(6);
            std::size_t digits = 0;
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            rest.remove_prefix(digits);
            // At least two digits and then exactly one of the two endings: "lines-07.csv" and
            // "lines-120.csv.part" are removed, "lines-7.csv" and "lines-07-old.csv" stay.
            csv = digits >= 2 && (rest == ".csv" || rest == ".csv.part");
        }
        // The temporary name is included so that an interrupted write leaves nothing behind.
        const bool json = name == kResultsJsonName || name == std::string(kResultsJsonName) + ".part";
        if (csv || json) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

namespace {

// The document is written as it is built, one case at a time, so that the
// memory it takes does not grow with the run.  Each piece is dumped on its
// own as the library dumps it inside the whole document: one tab per level,
// the lines of a member at depth d shifted by d tabs.
constexpr int kIndent = 1;
// The tab is also written out literally in writeCase's placeholder and in the end of the cases
// array, which must follow if the indentation changes.
constexpr char kIndentChar = '\t';

// Text outside ASCII is kept as UTF-8, and bytes that are not valid UTF-8 are replaced instead of
// making dump throw halfway through the document.
std::string dumped(const Json& value) {
    return value.dump(kIndent, kIndentChar, false, Json::error_handler_t::replace);
}

// `text` (a dumped value, its first line at the start) as an element at
// depth `depth`: every line shifted by depth tabs (but the first when
// `shiftFirst` is false: it goes on from what is already on the line).
void writeShifted(std::ostream& out, std::string_view text, int depth, bool shiftFirst = true) {
    const std::string shift(static_cast<std::size_t>(depth), kIndentChar);
    std::size_t at = 0;
    while (at < text.size()) {
        // Each pass takes one line together with its line end, so the dumped text itself is
        // unchanged apart from the tabs: "a\nb" at depth 2 gives two tabs and a, then two tabs and
        // b. The last line has no line end and none is added.
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        if (at > 0 || shiftFirst) out << shift;
        out.write(text.data() + at, static_cast<std::streamsize>(stop - at));
        at = stop;
    }
}

// The members of a dumped object without its braces: "\t\"a\": 1,\n\t\"b\": 2"
// (no line end after the last member).
std::string_view membersOf(const std::string& object) {
    // "{\n" ... "\n}"
    return std::string_view(object).substr(2, object.size() - 4);
}

// The object of a case at depth `depth`, as writeShifted would write it
// whole, its detailed lines built and dumped one at a time: a line of a
// dissymmetric case on 199 + 199 voussoirs is about 100 KB of text, and
// the whole case built at once held several MB.
void writeCase(std::ostream& out, const ResRun& run, const CaseDetail& detail, const ResultsExtras& extras,
               int depth) {
    // Everything but the detailed lines is built and dumped at once; the text is then cut open at
    // the empty array and the lines are written into the gap.
    const std::string text = dumped(caseObject(run, detail, extras, false));
    // The empty array is already the right text, so there is nothing to insert.
    if (detail.sequence.count == 0) {
        writeShifted(out, text, depth);
        return;
    }
    // The members are one a line, those of the case one tab in: the
    // placeholder's text is found only there (line ends in strings are
    // written escaped).
    static constexpr std::string_view kPlaceholder = "\n\t\"detailedLines\": []";
    // The match depends on the exact form of dump: one tab, the key, a colon, a blank and "[]". If
    // that form changes, the write stops here instead of producing a document without its lines.
    const std::size_t at = text.find(kPlaceholder);
    if (at == std::string::npos) failInput("results.json: the detailed lines of case " +
                                           std::to_string(run.caseNumber) + " have no place in its object");
    const std::size_t open = at + kPlaceholder.size() - 1;  // the ']' of "[]"
    const std::string_view whole(text);
    // Goes as far as the opening bracket and leaves the output in the middle of that line.
    writeShifted(out, whole.substr(0, open), depth);
    out << "\n";
    for (int i = 0; i < detail.sequence.count; ++i) {
        if (i > 0) out << ",\n";
        // The case is at `depth`, its members one level further in and the elements of the array
        // two: with depth 2 a line starts after four tabs.
        writeShifted(out,
                     dumped(detailedLine(run.geometry, detail.sequence.lines[static_cast<std::size_t>(i)],
                                         detail.tables[static_cast<std::size_t>(i)])),
                     depth + 2);
    }
    // The closing bracket lines up with the member's key, at depth + 1. Its tabs are written here
    // because the rest of the text begins in the middle of a line.
    out << "\n" << std::string(static_cast<std::size_t>(depth + 1), kIndentChar);
    // Without shiftFirst = false the bracket would be shifted a second time; the lines after it
    // are shifted as usual.
    writeShifted(out, whole.substr(open), depth, false);
}

}  // namespace

// Both states are allocated on the heap and owned by the work object, so one set can serve several
// calls of writeResultsData.
ResultsWriterWork::ResultsWriterWork() : run(std::make_unique<ResRun>()), detail(std::make_unique<CaseDetail>()) {}
ResultsWriterWork::~ResultsWriterWork() = default;

// Resets the two objects without replacing the pointers that own them. Any pointer or reference
// into their former contents is invalid afterwards.
void clearResultsWriterWork(ResultsWriterWork& work) {
    // Made again in place, as new (value-initialised), so that no copy of
    // the state passes through the stack.
    std::destroy_at(work.run.get());
    std::construct_at(work.run.get());
    std::destroy_at(work.detail.get());
    std::construct_at(work.detail.get());
}

// For callers that keep no work object: the state is allocated for this one call and released at
// its end.
void writeResultsData(const fs::path& workdir, const ResultsRunInfo& info, const ResultsExtras& extras) {
    ResultsWriterWork work;
    writeResultsData(workdir, info, extras, work);
}

// Removes the old results, then reads, computes and writes one case after the other, and gives the
// JSON file its final name at the end. On any exception the data files written so far are removed
// and the exception goes on to the caller.
void writeResultsData(const fs::path& workdir, const ResultsRunInfo& info, const ResultsExtras& extras,
                      ResultsWriterWork& work) {
    // Comes before anything that can fail, so that a failed run does not leave the results of an
    // earlier one looking like its own.
    removeResultsData(workdir);
    // Nothing of an earlier run is left to read.
    clearResultsWriterWork(work);
    // Plain pointers to what `work` owns; they are taken after the reset and nothing is deleted
    // through them.
    ResRun* const run = work.run.get();
    CaseDetail* const detail = work.detail.get();
    const fs::path jsonPath = workdir / kResultsJsonName;
    const fs::path temporary = jsonPath.string() + ".part";
    // Declared outside the try block because the handler at the end has to close it before the
    // file can be removed.
    std::ofstream json;
    // Closes and removes the partial file before the failure is reported; the checks below call it
    // at once after the output they test.
    auto writeFailed = [&] {
        json.close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        failInput("cannot write " + jsonPath.string() + " (disk full or not writable)");
    };
    try {
        openRunResults(*run, workdir);
        json.open(temporary, std::ios::binary | std::ios::trunc);
        if (!json) writeFailed();
        {
            Json head = Json::object();
            head["format"] = "karvo-results";
            head["formatVersion"] = 1;
            head["units"] = unitsSection();
            head["run"] = runSection(*run, info);
            head["arch"] = archSection(*run);
            // The outer braces and the cases array are written by hand, and the array stays open
            // for the loop below. membersOf returns a view into the dumped text, a temporary that
            // lives until the end of this statement, so the view must not be kept.
            json << "{\n" << membersOf(dumped(head)) << ",\n" << kIndentChar << "\"cases\": [";
        }
        // worstCase stays 0 until a case is taken, and the end of the document relies on that. A
        // case whose FM is not a number is passed over, since the comparison with it is false.
        double worstFM = 1e20;
        int worstCase = 0;
        bool first = true;
        while (readNextCase(*run)) {
            // Works on the case that readNextCase has just put into *run. Both objects are reused
            // from case to case, so everything needed of a case must be written or noted before
            // the next read.
            computeCaseDetail(*run, *detail);
            writeWhole(workdir / linesCsvName(run->caseNumber), linesCsv(run->caseNumber, *detail));
            // The separator goes before a case and not after it, because only the next successful
            // read tells that another one follows.
            json << (first ? "\n" : ",\n");
            writeCase(json, *run, *detail, extras, 2);
            // Tested after each case, so that a full disk ends the run early instead of after all
            // remaining cases are computed.
            if (!json) writeFailed();
            first = false;
            // Strictly smaller: on equal coefficients the earlier case stays.
            if (run->results.fm < worstFM) {
                worstFM = run->results.fm;
                worstCase = run->caseNumber;
            }
        }
        closeRunResults(*run);
        // Without a case the array closes on its own line as "[]"; otherwise the bracket goes on a
        // new line, one tab in, under its key.
        json << (first ? "]" : "\n\t]");
        Json tail = Json::object();
        if (worstCase > 0) {
            Json worst = Json::object();
            worst["case"] = worstCase;
            number(worst, "FM", worstFM);
            tail["mostUnfavourable"] = std::move(worst);
        } else {
            // Puts a "missing" member at the top level of the document. The head sets none there,
            // so the key does not occur twice.
            missing(tail, "mostUnfavourable", "the run has no load case");
        }
        // A run without a sweep has no such member.
        if (extras.sweep) tail["sweep"] = sweepObject(*extras.sweep);
        json << ",\n" << membersOf(dumped(tail)) << "\n}\n";
        // The flush on closing can still fail, so the stream is tested once more before the file
        // gets its final name.
        json.close();
        if (!json) writeFailed();
        // The JSON file comes last: its presence says that the run and all
        // its data files are complete.
        std::error_code ec;
        fs::rename(temporary, jsonPath, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            failInput("cannot write " + jsonPath.string() + ": " + ec.message());
        }
    } catch (...) {
        // An open file cannot be removed on some platforms, so the stream and the run's own files
        // are closed before the removal.
        json.close();
        // May follow the regular call above, when the failure comes later than that, or an
        // openRunResults that did not finish: the function has to bear both.
        closeRunResults(*run);
        // Takes away the CSV files of the finished cases too, since a part of a run must not pass
        // for the whole.
        removeResultsData(workdir);
        throw;
    }
}

namespace {

// `where` is the path of `value` ("$.cases[0].FM"): extended in place on the
// way down and cut back on the way up, so that checking a large document
// does not build a new string for every member.  The document is read into
// the library's sorted objects: the check does not depend on the order of
// members, and the ordered ones copy their members as they grow.
using CheckedJson = nlohmann::json;

// Walks the document depth first and stops at the first "missing" entry that does not fit its
// object, with its path in `why`. A null without a reason is not an error.
bool reasonsConsistent(const CheckedJson& value, std::string& where, std::string& why) {
    // The length to which `where` is cut back after each child; on failure it is left extended, as
    // `why` already holds the message.
    const std::size_t length = where.size();
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            where += '[';
            where += std::to_string(i);
            where += ']';
            if (!reasonsConsistent(value[i], where, why)) return false;
            where.resize(length);
        }
        return true;
    }
    if (!value.is_object()) return true;
    const auto reasons = value.find("missing");
    if (reasons != value.end()) {
        if (!reasons->is_object()) {
            why = where + ".missing is not an object";
            return false;
        }
        for (auto r = reasons->begin(); r != reasons->end(); ++r) {
            const auto member = value.find(r.key());
            // A reason must be a string and must name a member that is present and null in the
            // same object. {"FM": null, "missing": {"FM": "x"}} passes; with "FM": 1.2 the result
            // is "$.missing.FM explains no null member".
            if (!r.value().is_string() || member == value.end() || !member->is_null()) {
                why = where + ".missing." + r.key() + " explains no null member";
                return false;
            }
        }
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Already checked above; its strings hold no further objects.
        if (it.key() == "missing") continue;
        where += '.';
        where += it.key();
        if (!reasonsConsistent(it.value(), where, why)) return false;
        where.resize(length);
    }
    return true;
}

}  // namespace

bool checkResultsJsonText(std::string_view text, std::string& why) {
    // The last argument turns exceptions off: text that cannot be parsed comes back as a discarded
    // value and is reported through `why`.
    const CheckedJson document = CheckedJson::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        why = "not a JSON document";
        return false;
    }
    std::string where = "$";
    return reasonsConsistent(document, where, why);
}

}  // namespace karvo
