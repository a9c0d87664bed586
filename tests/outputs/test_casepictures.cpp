// archplot: the pictures of the load cases.  The exchange files are built
// here from small circular arches (written with the real writers), so the
// pictures are checked against arches whose statics is known.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outputs/casepictures.h"
#include "tests/outputs/pngdecode.h"
#include "tests/outputs/xmlread.h"
#include "tests/stability/archfixture.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::readXml;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;
using karvo::testing::XmlElement;

namespace {

// The loads and geometry of one circular half-arch (right or left).
struct HalfArchData {
    // The pointer owns the run, so the struct can be moved but not copied. Every instance gets a
    // run of its own, and two halves share no geometry or loads.
    std::unique_ptr<test::ArchCase> run = test::quietRun();
};

// buildCircularArch fills the run in place; callers then read the geometry from
// run->model.geometry and the loads from run->loadCase.
HalfArchData circularHalf(const test::CircularArch& arch) {
    HalfArchData d;
    test::buildCircularArch(*d.run, arch);
    return d;
}

// The arch of the tests: a segmental arch, 60 degrees each side of the crown.
test::CircularArch segmentalArch() {
    // A fresh value is returned at each call, so a fixture may add loads to its copy without
    // touching the arch of another. The density matches the masonryDensity that writeExchangeFiles
    // puts in 2.TMP.
    test::CircularArch a;
    a.radius = 8.0;
    a.thickness = 1.2;
    a.openingDegrees = 60;
    a.voussoirs = 24;
    a.density = 2.0;
    return a;
}

struct Line {
    double rho0 = 0.0;
    double H = 0.0;
    double V = 0.0;
};

// Largest |rho| of a line over the joints of both half-arches, with the
// joint mechanics of the analysis.
double largestEccentricity(const GeometryFile& g, const LoadCaseBlock& b, const Line& l) {
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - l.rho0 * crown.t0 / 2;
    // The crown joint has its eccentricity given by rho0 itself, so it is taken here and the loops
    // below start at joint 1.
    double worst = std::fabs(l.rho0);
    for (Side side : {kRight, kLeft}) {
        for (int j = 1; j < g.jointCount[side]; ++j) {
            const JointForces f = jointForces(g, b.loads[side], side, j, l.H, l.V, Zc);
            // A joint that is not compressed has no usable pressure centre. The test is written as
            // a negation so that a NaN is refused as well, and the huge value makes such a line
            // lose to any line with every joint compressed.
            if (!(f.N > 0)) return 1e30;
            worst = std::max(worst, std::fabs(f.rho));
        }
    }
    return worst;
}

// The line (at a fixed crown eccentricity when `rho0` is given) that keeps
// the pressure centres furthest from the joint edges, by a plain grid.
Line mostCentralLine(const GeometryFile& g, const LoadCaseBlock& b, double weight, bool withV,
                     const double* fixedRho0 = nullptr) {
    // The grid is scaled by the weight of a half-arch. It tries 21 x 100 lines without V, 21 times
    // as many with V, and only 100 when the crown eccentricity is fixed.
    Line best;
    // This starts above the 1e30 of a refused line, so even a search in which every line fails
    // returns the first line tried, not a zero thrust. Tests that need a good line assert its
    // eccentricity themselves.
    double bestValue = 1e300;
    for (int i = 0; i <= 20; ++i) {
        // The free values run from -0.95 to 0.95 in steps of 0.095, with i = 10 at the middle of
        // the joint. They stop short of the edges, which only a fixed rho0 can reach.
        const double rho0 = fixedRho0 ? *fixedRho0 : -0.95 + 1.9 * i / 20;
        for (int k = 1; k <= 100; ++k) {
            // k starts at 1, so H is never zero; it runs from 0.04 to 4 times the weight.
            const double H = weight * 0.04 * k;
            // With V the range is -0.2 to 0.2 times the weight in steps of 0.02. Without it both
            // bounds are 0 and the loop runs once, with V = 0.
            for (int m = withV ? -10 : 0; m <= (withV ? 10 : 0); ++m) {
                const Line l{rho0, H, weight * 0.02 * m};
                const double value = largestEccentricity(g, b, l);
                // The strict comparison keeps the first of equal lines, so the result depends on
                // the order of the loops but is the same at each run.
                if (value < bestValue) {
                    bestValue = value;
                    best = l;
                }
            }
        }
        // With a fixed rho0 the next values of i would only repeat the same lines.
        if (fixedRho0) break;
    }
    return best;
}

// One load case as the exchange files hold it: block goes to 8.TMP, loadSets to 2.TMP and results
// to 1.TMP.
struct ArchCase {
    LoadCaseBlock block;
    ResultsFile results;
    std::array<LoadSet, 2> loadSets{};  // the loads as given, for 2.TMP
};

// The names are relative, so the files land in the working directory; each test makes its
// ScratchDir before calling this. The case count in the header comes from the caller and has to
// equal cases.size().
void writeExchangeFiles(const RunHeader& header, const GeometryFile& g, const std::vector<ArchCase>& cases) {
    BinaryWriter w;
    createBinaryFile(w, "3.TMP");
    writeRunHeader(w, header);
    closeBinaryFile(w);
    writeGeometryFile(g, "9.TMP");
    // The three files are open together so that one pass of the loop adds one record to each: the
    // n-th records of 8.TMP, 2.TMP and 1.TMP belong to the same case.
    BinaryWriter loads, efforts, results;
    createBinaryFile(loads, "8.TMP");
    createBinaryFile(efforts, "2.TMP");
    createBinaryFile(results, "1.TMP");
    auto block = std::make_unique<EffortsBlock>();
    for (const ArchCase& c : cases) {
        writeLoadCaseBlock(loads, c.block);
        *block = EffortsBlock{};
        // The block was reset just above, so nothing of the previous case carries over. The
        // symmetry flag and the joint counts are copied from the same sources as the other files,
        // which keeps the files in agreement.
        block->loadSymmetric = c.block.loadSymmetric;
        block->jointCount = g.jointCount;
        block->loads = c.loadSets;
        block->masonryDensity = 2.0;
        block->coefSelfWeight = block->coefConcentrated = block->coefDistributed = block->coefFill =
            block->coefExceptional = 1.0;
        writeEffortsBlock(efforts, *block);
        writeCaseResults(results, c.results);
    }
    // The writers are closed before the function returns, because the tests next run archplot on
    // these files or cut them short.
    closeBinaryFile(loads);
    closeBinaryFile(efforts);
    closeBinaryFile(results);
}

// The symmetry flags and joint counts are taken from the geometry, so 3.TMP agrees with 9.TMP even
// when a test passes a geometry with a bad count.
RunHeader headerFor(const GeometryFile& g, int cases) {
    RunHeader h;
    h.loadCaseCount = static_cast<std::int16_t>(cases);
    h.archSymmetry = g.archSymmetry;
    h.strengthSymmetry = g.strengthSymmetry;
    h.title1 = "PONT DE LA VALLEE                       ";
    h.title2 = "ARC SURBAISSE                           ";
    h.jointCountRight = g.jointCount[kRight];
    h.jointCountLeft = g.jointCount[kLeft];
    return h;
}

// The title is brought to 40 characters: a shorter one is padded with blanks and a longer one
// would be cut. "CAS INSTABLE" has 12 characters and gets 28 blanks.
void setTitle(LoadCaseBlock& b, const std::string& title) {
    b.title = title;
    b.title.resize(40, ' ');
}

// The pointers refer to elements of doc, so they are valid only until doc is reassigned or
// destroyed. An empty line accepts elements whatever their data-line.
std::vector<const XmlElement*> select(const std::vector<XmlElement>& doc, const std::string& name,
                                      const std::string& cls, const std::string& line = "") {
    std::vector<const XmlElement*> out;
    for (const XmlElement& e : doc) {
        if (e.name == name && e.hasClass(cls) && (line.empty() || e.attr("data-line") == line)) out.push_back(&e);
    }
    return out;
}

std::string allText(const std::vector<XmlElement>& doc) {
    std::string t;
    // The line break keeps the texts of neighbouring elements apart, so a phrase found in the
    // result was not pieced together from two of them.
    for (const XmlElement& e : doc) t += e.text + "\n";
    return t;
}

// Every drawn pressure centre of `line` lies on the segment of its joint, from
// the extrados point to the intrados point; returns the number checked.
int checkCentresInsideJoints(const std::vector<XmlElement>& doc, const std::string& line) {
    const auto joints = select(doc, "line", "joint");
    int checked = 0;
    // Joints and centres are paired by side and joint number, as written in their data attributes.
    for (const XmlElement* c : select(doc, "circle", "centre", line)) {
        const XmlElement* joint = nullptr;
        for (const XmlElement* j : joints) {
            if (j->attr("data-side") == c->attr("data-side") && j->attr("data-joint") == c->attr("data-joint")) joint = j;
        }
        if (joint == nullptr) {
            // An unmatched centre is reported but not counted, so the caller's comparison with the
            // number of joints fails too.
            ADD_FAILURE() << "no joint drawn for the centre at " << c->attr("data-side") << " " << c->attr("data-joint");
            continue;
        }
        const double ex = std::stod(joint->attr("x1")), ey = std::stod(joint->attr("y1"));
        const double ix = std::stod(joint->attr("x2")), iy = std::stod(joint->attr("y2"));
        const double px = std::stod(c->attr("cx")), py = std::stod(c->attr("cy"));
        const double dx = ix - ex, dy = iy - ey, len2 = dx * dx + dy * dy;
        // t is the place of the centre along the joint, 0 at the extrados and 1 at the intrados;
        // off is its distance from the joint's straight line. For a joint from (0,0) to (0,50) and
        // a centre at (0.01,20), t = 0.4 and off = 0.01.
        const double t = ((px - ex) * dx + (py - ey) * dy) / len2;
        const double off = std::fabs((px - ex) * dy - (py - ey) * dx) / std::sqrt(len2);
        // Page coordinates are written to 0.01.
        const double slack = 0.02 / std::sqrt(len2);
        // The slack is 0.02 page units expressed as a fraction of the joint length, since t has no
        // unit: 0.0004 for a joint 50 long. A centre exactly on an edge therefore passes after
        // rounding.
        EXPECT_GE(t, -slack) << line << " centre beyond the extrados at " << c->attr("data-side") << " joint "
                             << c->attr("data-joint");
        EXPECT_LE(t, 1 + slack) << line << " centre beyond the intrados at " << c->attr("data-side") << " joint "
                                << c->attr("data-joint");
        EXPECT_LT(off, 0.02) << line << " centre off its joint at " << c->attr("data-side") << " joint "
                             << c->attr("data-joint");
        ++checked;
    }
    // Callers compare this count with the number of joints; without that, a picture with no
    // centres at all would pass.
    return checked;
}

// The pressure centre of a line at a joint is the point about which the
// crown thrust and the loads of the voussoirs between the crown and the joint
// have no moment.  Checked from the applied loads of the voussoirs, in each
// half-arch's own frame (the mechanics' sign of V: +V on the left, -V on the
// right), for every centre of the line.
void checkCentresAreFunicular(const GeometryFile& g, const LoadCaseBlock& b, const Line& l, bool symmetric) {
    const CrownData crown = crownData(g);
    // The height at which the crown thrust acts; the moments below take their lever arm from it.
    const double Zc = crown.zmid - l.rho0 * crown.t0 / 2;
    const auto centres = linePressureCentres(g, b, l.rho0, l.H, l.V, symmetric);
    // The crown joint belongs to both half-arches but is listed once, hence the -1. A failed
    // assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(centres.size(), static_cast<std::size_t>(g.jointCount[kRight] + g.jointCount[kLeft] - 1));
    for (const PressureCentre& c : centres) {
        // In a symmetric case the loads of the right half serve for both sides.
        const Side loadSide = symmetric ? kRight : c.side;
        // The abscissa is mirrored on the left, so one moment equation serves both halves.
        const double px = c.side == kLeft ? -c.x : c.x;
        if (c.side == kLeft) {
            EXPECT_LE(c.x, 0.0) << "left half-arch drawn at negative abscissas";
        }
        double vs = 0, ms = 0;
        // Voussoirs 0 to joint - 1 lie between the crown and this joint. At joint 0 the sums stay
        // zero.
        for (int k = 0; k < c.joint; ++k) {
            vs += b.loads[loadSide].appliedLoads[k][1];
            ms += b.loads[loadSide].appliedLoads[k][2];
        }
        const double vSign = symmetric ? 0.0 : (c.side == kLeft ? 1.0 : -1.0);
        // vs is the sum of the vertical loads and ms that of their moments about the origin of the
        // frame, so vs * px - ms is their moment moved to the centre. H acts with the height of
        // the centre above Zc as lever arm.
        const double moment = (c.y - Zc) * l.H + vSign * px * l.V - ms + vs * px;
        // The tolerance follows the size of the terms. The part with H keeps it above zero at the
        // crown, where ms is 0.
        EXPECT_NEAR(moment, 0.0, 1e-9 * (std::fabs(ms) + l.H * 10)) << "side " << c.side << " joint " << c.joint;
    }
}

// g() and loads() return references into the run owned by arch, so they must not outlive the
// fixture. weight sets the scale of the thrusts searched by mostCentralLine.
struct SymmetricFixture {
    HalfArchData arch = circularHalf(segmentalArch());
    double weight = test::halfArchWeight(segmentalArch());
    GeometryFile& g() { return arch.run->model.geometry; }
    LoadCaseBlock& loads() { return arch.run->loadCase; }
};

// A stable symmetric case: its optimal line and the two characteristic
// lines, the highest of them touching the crown extrados (a hinge there).
ArchCase stableSymmetricCase(SymmetricFixture& f, Line& optimal, Line& top, Line& bottom) {
    ArchCase c;
    c.block = f.loads();
    setTitle(c.block, "POIDS PROPRE ET REMBLAI <SYM> & CO");
    optimal = mostCentralLine(f.g(), c.block, f.weight, false);
    // With the crown height fixed the grid searches the thrust alone: -1 is the extrados edge, 0.5
    // lies halfway from the middle to the intrados.
    const double crownExtrados = -1.0, lowRho = 0.5;
    top = mostCentralLine(f.g(), c.block, f.weight, false, &crownExtrados);
    bottom = mostCentralLine(f.g(), c.block, f.weight, false, &lowRho);
    const CrownData crown = crownData(f.g());
    ResultsFile& r = c.results;
    r.tractionFound = 1;
    r.phaseReached = 3;
    // The fields are height at the crown, eccentricity and thrust. The height is derived from
    // rho0, so that the two describe the same point.
    r.optimalLineSym = {crown.zmid - optimal.rho0 * crown.t0 / 2, optimal.rho0, optimal.H};
    // The highest line has no upper bound on its thrust, so the value found by the grid goes in
    // the place of the least thrust.
    r.tractionLines[0] = {crown.Zext, top.rho0, top.H, kInfiniteThrust};
    // Here the grid's thrust is given as the greatest one. The half value below it only makes an
    // interval and was not chosen by the grid.
    r.tractionLines[1] = {crown.zmid - bottom.rho0 * crown.t0 / 2, bottom.rho0, bottom.H * 0.5, bottom.H};
    r.fm = 2.75;
    return c;
}

TEST(ArchPlot, SymmetricCasesPicturesAreWellFormedAndTheCentresLieInTheJoints) {
    ScratchDir dir;
    SymmetricFixture f;
    Line optimal, top, bottom;
    ArchCase stable = stableSymmetricCase(f, optimal, top, bottom);
    // The checks below rest on these two conditions. The optimal line must stay clear of the edges
    // to have no hinge, and the top line, which has |rho| = 1 at the crown, must not go beyond an
    // edge at another joint.
    ASSERT_LT(largestEccentricity(f.g(), stable.block, optimal), 0.9) << "the fixture's optimal line is inside";
    ASSERT_LE(largestEccentricity(f.g(), stable.block, top), 1.0);

    ArchCase unstable;
    unstable.block = f.loads();
    setTitle(unstable.block, "CAS INSTABLE");
    unstable.results.tractionFound = 0;
    unstable.results.fm = 0.0;
    // What an earlier case left in fields this case does not write.
    unstable.results.optimalLineSym = stable.results.optimalLineSym;

    writeExchangeFiles(headerFor(f.g(), 2), f.g(), {stable, unstable});
    ASSERT_EQ(runCommand(programPath("archplot") + " > out.txt 2> err.txt"), 0) << dir.read("err.txt");
    ASSERT_TRUE(dir.exists("case-01.svg"));
    ASSERT_TRUE(dir.exists("case-02.svg"));
    ASSERT_TRUE(dir.exists("index.html"));

    std::vector<XmlElement> doc;
    ASSERT_NO_THROW(doc = readXml(dir.read("case-01.svg")));
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(doc[0].name, "svg");
    EXPECT_EQ(doc[0].attr("xmlns"), "http://www.w3.org/2000/svg");
    // Both halves have the same number of joints and share the crown joint: 25 a side would give
    // 49.
    const int joints = f.g().jointCount[kRight] * 2 - 1;
    EXPECT_EQ(select(doc, "line", "joint").size(), static_cast<std::size_t>(joints));
    for (const char* line : {"optimal", "zmax", "zmin"}) {
        EXPECT_EQ(select(doc, "polyline", "thrust", line).size(), 1u) << line;
        EXPECT_EQ(checkCentresInsideJoints(doc, line), joints) << line;
    }
    // The line of maximal crown height passes through the crown extrados: a
    // hinge at the top of the crown joint, and only there for that line.
    const auto hinges = select(doc, "circle", "hinge", "zmax");
    ASSERT_FALSE(hinges.empty());
    bool crownHinge = false;
    for (const XmlElement* h : hinges) {
        // The line may have hinges at other joints too; only the one at the crown is examined
        // here.
        if (h->attr("data-joint") != "0") continue;
        crownHinge = true;
        const XmlElement* crownJoint = nullptr;
        for (const XmlElement* j : select(doc, "line", "joint")) {
            if (j->attr("data-joint") == "0") crownJoint = j;
        }
        ASSERT_NE(crownJoint, nullptr);
        // x1 and y1 are the extrados end of a joint. Two coordinates rounded to 0.01 can differ by
        // one step, and 0.011 allows for that.
        EXPECT_NEAR(std::stod(h->attr("cy")), std::stod(crownJoint->attr("y1")), 0.011) << "at the extrados point";
    }
    EXPECT_TRUE(crownHinge);
    for (const XmlElement* c : select(doc, "circle", "centre", "optimal")) {
        EXPECT_FALSE(c->hasClass("hinge")) << "the optimal line keeps away from the edges here";
    }
    const std::string text = allText(doc);
    // readXml gives the text back with its entities decoded, so the plain characters are expected
    // here; index.html is read raw below and must show the escaped form.
    EXPECT_NE(text.find("POIDS PROPRE ET REMBLAI <SYM> & CO"), std::string::npos) << "title, escaped in the file";
    EXPECT_NE(text.find("FM = 2.7500"), std::string::npos) << text;
    EXPECT_NE(text.find("optimal line"), std::string::npos) << "legend";
    EXPECT_LT(text.find("optimal line"), text.find("line of maximal crown height")) << "legend order";

    // Reassigning doc ends the life of the elements that hinges points to; nothing selected from
    // the first picture may be used after this.
    ASSERT_NO_THROW(doc = readXml(dir.read("case-02.svg")));
    EXPECT_TRUE(select(doc, "polyline", "thrust").empty()) << "no line in an unstable case";
    EXPECT_TRUE(select(doc, "circle", "centre").empty());
    EXPECT_EQ(select(doc, "line", "joint").size(), static_cast<std::size_t>(joints)) << "the arch is drawn";
    EXPECT_NE(allText(doc).find("Unstable in traction"), std::string::npos);

    const std::string index = dir.read("index.html");
    EXPECT_NE(index.find("<img src=\"case-01.svg\""), std::string::npos);
    EXPECT_NE(index.find("<img src=\"case-02.svg\""), std::string::npos);
    EXPECT_NE(index.find("2.7500"), std::string::npos);
    EXPECT_NE(index.find("0.0000"), std::string::npos);
    EXPECT_NE(index.find("POIDS PROPRE ET REMBLAI &lt;SYM&gt; &amp; CO"), std::string::npos);
    // The pictures are referred to by relative file names and not copied into the page, so the
    // namespace address inside an SVG does not trip this search.
    for (const char* external : {"http://", "https://", "<script", "@import", "<link"}) {
        EXPECT_EQ(index.find(external), std::string::npos) << "the page works offline: " << external;
    }
}

TEST(ArchPlot, CentresAreThoseOfTheLineOfThrust) {
    SymmetricFixture f;
    Line optimal, top, bottom;
    ArchCase c = stableSymmetricCase(f, optimal, top, bottom);
    // No program is run in this test: linePressureCentres is called directly and its points are
    // checked against the statics.
    checkCentresAreFunicular(f.g(), c.block, optimal, true);
    checkCentresAreFunicular(f.g(), c.block, top, true);
    // rho = +1 at the intrados edge: a line through the crown intrados.
    const auto centres = linePressureCentres(f.g(), c.block, 1.0, optimal.H, 0.0, true);
    const PressureCentre* crownCentre = nullptr;
    for (const PressureCentre& p : centres) {
        if (p.joint == 0) crownCentre = &p;
    }
    ASSERT_NE(crownCentre, nullptr);
    EXPECT_DOUBLE_EQ(crownCentre->y, crownData(f.g()).Zint);
}

// Two half-arches that differ: a point load on the right half only.
struct DissymmetricFixture {
    // This member starts with a run of its own, which the constructor replaces once the loaded
    // arch is built.
    HalfArchData right;
    HalfArchData left = circularHalf(segmentalArch());
    double weight = test::halfArchWeight(segmentalArch());
    GeometryFile g;
    LoadCaseBlock block;
    DissymmetricFixture() {
        test::CircularArch loaded = segmentalArch();
        loaded.pointLoads.push_back({8, weight * 0.3});
        right = circularHalf(loaded);
        // The halves differ only in their loads, so the geometry of the right run serves for both.
        // g and block are copies and may be changed without touching the runs.
        g = right.run->model.geometry;
        block = right.run->loadCase;
        // The right run supplies the whole block; its left loads are then replaced by those of the
        // arch without the point load.
        block.loads[kLeft] = left.run->loadCase.loads[kLeft];
        block.loadSymmetric = 0;
        setTitle(block, "ESSIEU AU QUART DE LA PORTEE");
    }
};

TEST(ArchPlot, DissymmetricCaseUsesEachHalfArchWithItsOwnLoads) {
    ScratchDir dir;
    auto f = std::make_unique<DissymmetricFixture>();
    const Line optimal = mostCentralLine(f->g, f->block, f->weight, true);
    ASSERT_LT(largestEccentricity(f->g, f->block, optimal), 0.95);
    // With V = 0 the sign of the vertical thrust on each side would have no effect, and the
    // funicular check could not detect a wrong one.
    ASSERT_NE(optimal.V, 0.0) << "the fixture needs a vertical thrust at the crown";
    checkCentresAreFunicular(f->g, f->block, optimal, false);

    const CrownData crown = crownData(f->g);
    ArchCase c;
    c.block = f->block;
    ResultsFile& r = c.results;
    r.dissymTractionFound = 1;
    r.dissymProgress = 6;
    r.phaseReached = 4;
    r.compressionStable = 1;
    r.optimalLineDissym = {crown.zmid - optimal.rho0 * crown.t0 / 2, optimal.rho0, optimal.H, optimal.V};
    // Both characteristic lines repeat the optimal one, whose centres are known to lie in the
    // joints. The height is left at 0, so the pictures come out right only if they are drawn from
    // rho0.
    r.characteristicLines[2] = {0, optimal.rho0, optimal.H, optimal.V, optimal.H, optimal.V};
    // The 1e20 stands for an unbounded greatest thrust. Drawn with it, the line would not be the
    // one set here, so the zmin check below shows that the least thrust was used.
    r.characteristicLines[5] = {0, optimal.rho0, optimal.H, optimal.V, 1e20, 0.0};
    // A value below 1 together with compressionStable set is what must produce the "certainly
    // unstable" wording checked below.
    r.fm = 0.8;
    // Symmetric fields left by an earlier case must not be drawn.
    r.tractionFound = 1;
    r.optimalLineSym = {0, 0.9, optimal.H * 3};

    // The copy keeps all the lines of the first case, so the empty picture expected from it must
    // come from vIntervalError.
    ArchCase vStop = c;
    setTitle(vStop.block, "ARRET EN V");
    vStop.results.vIntervalError = 1;
    vStop.results.fm = 0.0;

    writeExchangeFiles(headerFor(f->g, 2), f->g, {c, vStop});
    ASSERT_EQ(runCommand(programPath("archplot") + " 2> err.txt"), 0) << dir.read("err.txt");
    std::vector<XmlElement> doc;
    ASSERT_NO_THROW(doc = readXml(dir.read("case-01.svg")));
    const int joints = f->g.jointCount[kRight] * 2 - 1;
    EXPECT_EQ(checkCentresInsideJoints(doc, "optimal"), joints);
    EXPECT_EQ(checkCentresInsideJoints(doc, "zmax"), joints);
    EXPECT_EQ(checkCentresInsideJoints(doc, "zmin"), joints) << "an unbounded HMAX falls back to HMIN";
    const std::string text = allText(doc);
    EXPECT_NE(text.find("dissymmetric"), std::string::npos);
    EXPECT_NE(text.find("certainly unstable for the traction-compression"), std::string::npos) << text;

    ASSERT_NO_THROW(doc = readXml(dir.read("case-02.svg")));
    EXPECT_TRUE(select(doc, "polyline", "thrust").empty());
    EXPECT_NE(allText(doc).find("empty interval of vertical thrust"), std::string::npos);
}

TEST(ArchPlot, MissingOrShortExchangeFilesAreInputErrorsNamingTheFile) {
    SymmetricFixture f;
    Line optimal, top, bottom;
    const ArchCase stable = stableSymmetricCase(f, optimal, top, bottom);
    struct Fault {
        const char* file;
        bool remove;  // otherwise cut short
    };
    // Each fault gets a new directory and a full set of files, so exactly one file is wrong at a
    // time.
    for (const Fault& fault : {Fault{"3.TMP", true}, Fault{"9.TMP", true}, Fault{"8.TMP", true},
                               Fault{"2.TMP", true}, Fault{"1.TMP", true}, Fault{"9.TMP", false},
                               Fault{"8.TMP", false}, Fault{"2.TMP", false}, Fault{"1.TMP", false}}) {
        ScratchDir dir;
        writeExchangeFiles(headerFor(f.g(), 2), f.g(), {stable, stable});
        if (fault.remove) {
            std::filesystem::remove(fault.file);
        } else {
            const auto size = std::filesystem::file_size(fault.file);
            // Dropping 7 bytes leaves the last record incomplete. With two cases written, the
            // first records of the case files stay whole, so the error must be noticed while
            // reading on.
            std::filesystem::resize_file(fault.file, size - 7);
        }
        EXPECT_EQ(runCommand(programPath("archplot") + " 2> err.txt"), 2) << fault.file;
        EXPECT_NE(dir.read("err.txt").find(fault.file), std::string::npos) << dir.read("err.txt");
        // No index page may be left behind that would look like a finished result.
        EXPECT_FALSE(dir.exists("index.html")) << fault.file;
    }
    {
        ScratchDir dir;
        GeometryFile bad = f.g();
        // headerFor copies this count as well, so header and geometry agree and the refusal is due
        // to the count itself, not to a mismatch.
        bad.jointCount[kRight] = 202;
        writeExchangeFiles(headerFor(bad, 1), bad, {stable});
        EXPECT_EQ(runCommand(programPath("archplot") + " 2> err.txt"), 2);
        EXPECT_NE(dir.read("err.txt").find("9.TMP"), std::string::npos) << dir.read("err.txt");
    }
}

// The bundled example through the whole chain: karvo draws the pictures, and
// in every picture with lines the pressure centres lie in their joints.
TEST(ArchPlot, PicturesOfARealRunOfTheBundledExample) {
    ScratchDir dir;
    const std::string example = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    ASSERT_EQ(runCommand(programPath("karvo") + " " + example + " --workdir run > out.txt 2>&1"), 0)
        << dir.read("out.txt");
    EXPECT_NE(dir.read("out.txt").find("Report:   "), std::string::npos) << dir.read("out.txt");
    RunHeader header;
    // The number of cases and joints is taken from the header the chain wrote, so the test holds
    // whatever cases the example contains.
    readRunHeader(header, true, "run/3.TMP");
    ASSERT_GT(header.loadCaseCount, 0);
    int withLines = 0;
    for (int c = 1; c <= header.loadCaseCount; ++c) {
        const std::string name = "run/" + caseSvgName(c);
        ASSERT_TRUE(dir.exists(name)) << name;
        std::vector<XmlElement> doc;
        ASSERT_NO_THROW(doc = readXml(dir.read(name))) << name;
        const std::size_t joints = select(doc, "line", "joint").size();
        EXPECT_EQ(joints, static_cast<std::size_t>(header.jointCountRight + header.jointCountLeft - 1)) << name;
        // A case without lines is allowed, but its arch has already been checked. withLines makes
        // sure the loop did not skip every case.
        if (select(doc, "polyline", "thrust").empty()) continue;
        ++withLines;
        for (const char* line : {"optimal", "zmax", "zmin"}) {
            if (select(doc, "polyline", "thrust", line).empty()) continue;
            EXPECT_EQ(checkCentresInsideJoints(doc, line), static_cast<int>(joints)) << name << " " << line;
        }
    }
    EXPECT_GT(withLines, 0) << "the example has a stable case";
    EXPECT_NE(dir.read("run/index.html").find(caseSvgName(header.loadCaseCount)), std::string::npos);
}

// A failing archplot is reported and the chain's results stand: karvo still
// ends with 0 and prints its summary.  The programs are copied beside a
// stand-in archplot that fails.
TEST(ArchPlot, KarvoKeepsTheChainResultWhenThePicturesFail) {
    ScratchDir dir;
    namespace fs = std::filesystem;
    fs::create_directory("bin");
    for (const char* program : {"karvo", "archgeo", "archstab", "archres"}) {
        fs::copy_file(programPath(program), fs::path("bin") / program);
    }
    dir.write("bin/archplot", "#!/bin/sh\nexit 3\n");
    // A file written as text is not executable by default, and karvo could not start the script
    // without this permission.
    fs::permissions("bin/archplot", fs::perms::owner_all);
    const std::string example = std::string(KARVO_SOURCE_DIR) + "/examples/semicircle.dat";
    ASSERT_EQ(runCommand("bin/karvo " + example + " --workdir run > out.txt 2>&1"), 0) << dir.read("out.txt");
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("archplot stopped with code 3; the pictures were not drawn."), std::string::npos) << out;
    EXPECT_NE(out.find("Most unfavourable case"), std::string::npos) << out;
    // A successful run prints this line, as the previous test checks; it has to be absent when the
    // pictures failed.
    EXPECT_EQ(out.find("Report:   "), std::string::npos) << out;
}

// Headless Chromium opens the page and its screenshot shows the pictures.
TEST(ArchPlot, IndexPageRendersInHeadlessChromium) {
    const char* chromium = "/usr/bin/chromium";
    if (access(chromium, X_OK) != 0) {
        GTEST_SKIP() << "/usr/bin/chromium is not installed (Debian package chromium; .ci/run installs it)";
    }
    ScratchDir dir;
    SymmetricFixture f;
    Line optimal, top, bottom;
    ArchCase stable = stableSymmetricCase(f, optimal, top, bottom);
    writeExchangeFiles(headerFor(f.g(), 1), f.g(), {stable});
    ASSERT_EQ(runCommand(programPath("archplot")), 0);
    // The browser gets a profile inside the scratch directory, so it neither reads nor changes the
    // one of the user running the tests.
    std::filesystem::create_directory("profile");
    // timeout ends a browser that hangs after 120 seconds and returns a nonzero code, which fails
    // the assertion on the command.
    std::string command = std::string("timeout 120 ") + chromium +
                          " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --user-data-dir=" +
                          (dir.path() / "profile").string() + " --screenshot=" + (dir.path() / "shot.png").string() +
                          " --window-size=1100,1400";
    // Chromium refuses to start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) command += " --no-sandbox";
    command += " file://" + (dir.path() / "index.html").string() + " > chromium.log 2>&1";
    ASSERT_EQ(runCommand(command), 0) << dir.read("chromium.log");
    ASSERT_TRUE(dir.exists("shot.png")) << dir.read("chromium.log");

    karvo::testing::RgbImage image;
    ASSERT_NO_THROW(image = karvo::testing::decodePng(dir.read("shot.png")));
    ASSERT_EQ(image.width, 1100);
    long notWhite = 0, masonry = 0, optimalRed = 0;
    for (const auto& p : image.pixels) {
        // A pixel counts as drawn when at least one channel is clearly below white, which leaves
        // out faint smoothing at the edges.
        if (p[0] < 245 || p[1] < 245 || p[2] < 245) ++notWhite;
        auto near = [&p](int r, int g, int b) {
            // The margin of 12 per channel absorbs small differences of rendering: for the masonry
            // colour, 234 in red, it accepts 222 to 246.
            return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
        };
        if (near(0xea, 0xdf, 0xc8)) ++masonry;
        if (near(0xc0, 0x39, 0x2b)) ++optimalRed;
    }
    const long total = static_cast<long>(image.pixels.size());
    // At 1100 x 1400 the image has 1540000 pixels, so more than 15400 must be drawn. The two
    // colour counts then show that the picture itself was loaded, since text alone could pass this
    // first check.
    EXPECT_GT(notWhite, total / 100) << "the screenshot is blank";
    EXPECT_GT(masonry, 2000) << "the arch of the picture is not shown";
    EXPECT_GT(optimalRed, 200) << "the optimal line of the picture is not shown";
}

}  // namespace
