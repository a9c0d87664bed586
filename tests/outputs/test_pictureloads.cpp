// What the pictures show besides the lines: the loads where they act, the
// support reactions of the optimal line, the hinge labels, the scale bar and
// the dimensions.  Checked on the bundled example with fill and an axle run
// through the whole chain, and on small hand-made loads on a circular arch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/binarystream.h"
#include "outputs/casepictures.h"
#include "stability/analysis.h"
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

// The elements inside element `at` (document order, any depth).
std::vector<const XmlElement*> inside(const std::vector<XmlElement>& doc, std::size_t at) {
    std::vector<const XmlElement*> out;
    for (std::size_t k = at + 1; k < doc.size() && doc[k].depth > doc[at].depth; ++k) out.push_back(&doc[k]);
    return out;
}

std::string textInside(const std::vector<XmlElement>& doc, std::size_t at) {
    std::string t;
    for (const XmlElement* e : inside(doc, at)) t += e->text + "\n";
    return t;
}

std::vector<std::size_t> groups(const std::vector<XmlElement>& doc, const std::string& cls) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < doc.size(); ++k) {
        if (doc[k].name == "g" && doc[k].hasClass(cls)) out.push_back(k);
    }
    return out;
}

// Distance from (x, y) to the polyline of the "points" attribute.
double distanceToPolyline(const std::string& points, double x, double y) {
    std::vector<std::array<double, 2>> p;
    std::size_t pos = 0;
    while (pos < points.size()) {
        const std::size_t end = points.find(' ', pos);
        const std::string item = points.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        const std::size_t comma = item.find(',');
        if (comma != std::string::npos) p.push_back({std::stod(item.substr(0, comma)), std::stod(item.substr(comma + 1))});
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    double best = 1e300;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double dx = p[k][0] - p[k - 1][0], dy = p[k][1] - p[k - 1][1];
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - p[k - 1][0]) * dx + (y - p[k - 1][1]) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - p[k - 1][0] - t * dx, y - p[k - 1][1] - t * dy));
    }
    return best;
}

struct RunOfTheExample {
    RunHeader header;
    std::unique_ptr<GeometryFile> geometry = std::make_unique<GeometryFile>();
    std::vector<std::unique_ptr<LoadCaseBlock>> loads;
};

RunOfTheExample readRun(const std::string& dir) {
    RunOfTheExample run;
    readRunHeader(run.header, true, dir + "/3.TMP");
    readGeometryFile(*run.geometry, dir + "/9.TMP");
    BinaryReader file;
    openBinaryFile(file, dir + "/8.TMP");
    for (int c = 1; c <= run.header.loadCaseCount; ++c) {
        run.loads.push_back(std::make_unique<LoadCaseBlock>());
        readLoadCaseBlock(file, *run.loads.back());
    }
    closeBinaryFile(file);
    return run;
}

// Case 3 of the dissymmetric example: fill on both half-arches up to 6.2 and
// an axle of 80 (weighted 1.5) at abscissa 2.5 of the right half-arch.
TEST(PictureLoads, TheAxleTheFillAndTheReactionsOfTheDissymmetricExample) {
    ScratchDir dir;
    const std::string example = std::string(KARVO_SOURCE_DIR) + "/examples/dissymmetric_loads.dat";
    ASSERT_EQ(runCommand(programPath("karvo") + " " + example + " --workdir run > out.txt 2>&1"), 0)
        << dir.read("out.txt");
    const RunOfTheExample run = readRun("run");
    ASSERT_EQ(run.header.loadCaseCount, 3);
    std::vector<XmlElement> doc;
    ASSERT_NO_THROW(doc = readXml(dir.read("run/case-03.svg")));

    // One group per load, each with its values as text.
    const auto fills = groups(doc, "fill");
    ASSERT_EQ(fills.size(), 2u);
    for (std::size_t g : fills) {
        const std::string text = textInside(doc, g);
        EXPECT_NE(text.find("level 6.2"), std::string::npos) << text;
        EXPECT_NE(text.find("density 18"), std::string::npos) << text;
        EXPECT_NE(text.find("k 0.33"), std::string::npos) << text;
    }
    EXPECT_NE(doc[fills[0]].attr("data-side"), doc[fills[1]].attr("data-side")) << "a fill on each half-arch";
    const auto axles = groups(doc, "concentrated");
    ASSERT_EQ(axles.size(), 1u);
    EXPECT_EQ(doc[axles[0]].attr("data-side"), "right");
    EXPECT_NE(textInside(doc, axles[0]).find("F = 80 \xC3\x97" "1.5"), std::string::npos) << textInside(doc, axles[0]);

    // The fill's shaded area is level with the fill surface at its top.
    const XmlElement* extrados = nullptr;
    for (const XmlElement& e : doc) {
        if (e.name == "polyline" && e.hasClass("extrados")) extrados = &e;
    }
    ASSERT_NE(extrados, nullptr);
    double levelY = 0;
    for (const XmlElement* e : inside(doc, fills[0])) {
        if (e->hasClass("fill-level")) levelY = std::stod(e->attr("y1"));
    }
    ASSERT_GT(levelY, 0.0);

    // The axle arrow: vertical, from the road level down to the extrados.
    const XmlElement* shaft = nullptr;
    const XmlElement* head = nullptr;
    for (const XmlElement* e : inside(doc, axles[0])) {
        if (e->name == "line" && shaft == nullptr) shaft = e;
        if (e->name == "polygon" && head == nullptr) head = e;
    }
    ASSERT_NE(shaft, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(std::stod(shaft->attr("x1")), std::stod(shaft->attr("x2")), 0.011) << "a vertical force";
    EXPECT_NEAR(std::stod(shaft->attr("y1")), levelY, 0.011) << "from the given point, on the road";
    const std::string tip = head->attr("points").substr(0, head->attr("points").find(' '));
    const double tipX = std::stod(tip.substr(0, tip.find(','))), tipY = std::stod(tip.substr(tip.find(',') + 1));
    EXPECT_LT(distanceToPolyline(extrados->attr("points"), tipX, tipY), 0.05) << "the tip on the extrados";
    EXPECT_GT(tipY, std::stod(shaft->attr("y1"))) << "pointing down";

    // The reactions balance the loads of the case: the supports carry the
    // whole weighted vertical load, and take the horizontal loads back.
    const auto reactions = groups(doc, "reaction");
    ASSERT_EQ(reactions.size(), 2u);
    double fx = 0, fy = 0;
    for (std::size_t g : reactions) {
        fx += std::stod(doc[g].attr("data-fx"));
        fy += std::stod(doc[g].attr("data-fy"));
        EXPECT_NE(textInside(doc, g).find("R = "), std::string::npos);
    }
    const LoadCaseBlock& b = *run.loads[2];
    double vertical = 0, horizontal = 0;
    for (int k = 0; k + 1 < run.geometry->jointCount[kRight]; ++k) {
        vertical += b.loads[kRight].appliedLoads[k][1];
        horizontal += b.loads[kRight].appliedLoads[k][0];
    }
    for (int k = 0; k + 1 < run.geometry->jointCount[kLeft]; ++k) {
        vertical += b.loads[kLeft].appliedLoads[k][1];
        horizontal -= b.loads[kLeft].appliedLoads[k][0];  // the left half-arch's abscissas run the other way
    }
    EXPECT_NEAR(fy, vertical, 1e-6 * vertical);
    EXPECT_NEAR(fx, -horizontal, 1e-6 * vertical);
    // Each reaction acts where the optimal line crosses the springing joint.
    for (std::size_t g : reactions) {
        const bool right = doc[g].attr("data-side") == "right";
        const XmlElement* last = nullptr;
        for (const XmlElement& e : doc) {
            if (e.name == "circle" && e.hasClass("centre") && e.attr("data-line") == "optimal" &&
                e.attr("data-side") == (right ? "right" : "left")) {
                if (last == nullptr || std::stoi(e.attr("data-joint")) > std::stoi(last->attr("data-joint"))) last = &e;
            }
        }
        ASSERT_NE(last, nullptr);
        const int springing = (right ? run.geometry->jointCount[kRight] : run.geometry->jointCount[kLeft]) - 1;
        EXPECT_EQ(std::stoi(last->attr("data-joint")), springing);
        const XmlElement* arrowHead = nullptr;
        for (const XmlElement* e : inside(doc, g)) {
            if (e->name == "polygon") arrowHead = e;
        }
        ASSERT_NE(arrowHead, nullptr);
        const std::string p = arrowHead->attr("points").substr(0, arrowHead->attr("points").find(' '));
        EXPECT_NEAR(std::stod(p.substr(0, p.find(','))), std::stod(last->attr("cx")), 0.011);
        EXPECT_NEAR(std::stod(p.substr(p.find(',') + 1)), std::stod(last->attr("cy")), 0.011);
    }

    // Every hinge has its label, with the joint and the half-arch.
    std::string labels;
    for (const XmlElement& e : doc) {
        if (e.name == "text" && e.hasClass("hinge-label")) labels += " " + e.text + " ";
    }
    int hinges = 0;
    for (const XmlElement& e : doc) {
        if (e.name != "circle" || !e.hasClass("hinge")) continue;
        ++hinges;
        const std::string joint = e.attr("data-joint");
        const std::string name = joint == "0" ? "C0" : (e.attr("data-side") == "right" ? "R" : "L") + joint;
        EXPECT_NE(labels.find(" " + name + " "), std::string::npos) << name << " in" << labels;
    }
    EXPECT_GT(hinges, 0);

    // The scale bar and the span agree with the drawing.
    const auto scale = groups(doc, "scale");
    ASSERT_EQ(scale.size(), 1u);
    const double pagePerUnit = std::stod(doc[scale[0]].attr("data-page-length")) / std::stod(doc[scale[0]].attr("data-length"));
    const GeometryFile& geo = *run.geometry;
    const double span = geo.jointPoints[kRight][geo.jointCount[kRight] - 1][2] + geo.jointPoints[kLeft][geo.jointCount[kLeft] - 1][2];
    double leftX = 1e300, rightX = -1e300;
    for (const XmlElement& e : doc) {
        if (e.name != "line" || !e.hasClass("joint")) continue;
        leftX = std::min(leftX, std::stod(e.attr("x2")));
        rightX = std::max(rightX, std::stod(e.attr("x2")));
    }
    EXPECT_NEAR((rightX - leftX) / pagePerUnit, span, 0.01);
    const auto spanGroup = groups(doc, "span");
    ASSERT_EQ(spanGroup.size(), 1u);
    EXPECT_NE(textInside(doc, spanGroup[0]).find("span " + shortNumber(span)), std::string::npos);

    // The self-weight case draws no load; the fill case draws its two fills.
    ASSERT_NO_THROW(doc = readXml(dir.read("run/case-01.svg")));
    EXPECT_TRUE(groups(doc, "load").empty());
    ASSERT_NO_THROW(doc = readXml(dir.read("run/case-02.svg")));
    EXPECT_EQ(groups(doc, "fill").size(), 2u);
    EXPECT_TRUE(groups(doc, "concentrated").empty());
}

// The arch of the hand-made loads: a semicircle of middle radius 8.
struct Arch {
    std::unique_ptr<test::ArchCase> run = test::quietRun();
    Arch() {
        test::CircularArch a;
        a.radius = 8.0;
        a.thickness = 1.0;
        a.openingDegrees = 90;
        a.voussoirs = 30;
        test::buildCircularArch(*run, a);
    }
    GeometryFile& g() { return run->model.geometry; }
};

double extradosRadius(const LoadArrow& a) { return std::hypot(a.x, a.y); }

TEST(PictureLoads, DistributedAndExceptionalForcesAndFillsOnTheExtrados) {
    Arch arch;
    auto efforts = std::make_unique<EffortsBlock>();
    efforts->loadSymmetric = 0;
    efforts->coefDistributed = 1.0;
    efforts->coefExceptional = 0.5;
    efforts->coefFill = 1.0;
    efforts->coefConcentrated = 1.0;
    LoadSet& right = efforts->loads[kRight];
    right.distributedCount = 1;  // 0 rising to 10, vertical, from x = 1 to x = 5, given at level 12
    right.distributedForces[0] = {0.0, 10.0, 1.0, 12.0, 5.0, 12.0, 0.0};
    right.fillCount = 1;  // from before the crown to past the springing
    right.fillZones[0] = {-1.0, 20.0, 9.0, 18.0, 0.3};
    right.concentratedCount = 1;  // leaning 30 degrees away from the crown
    right.concentratedForces[0] = {50.0, 2.0, 12.0, 30.0};
    LoadSet& left = efforts->loads[kLeft];
    left.exceptionalCount = 1;  // uniform 4 from x = 2 to x = 3 of the left half-arch
    left.exceptionalForces[0] = {4.0, 4.0, 2.0, 12.0, 3.0, 12.0, 0.0};

    const std::vector<DrawnLoad> loads = drawnLoads(arch.g(), *efforts);
    ASSERT_EQ(loads.size(), 4u);
    const double re = 8.5;
    for (const DrawnLoad& l : loads) {
        for (const LoadArrow& a : l.arrows) {
            // On the extrados polygon (chords of the circle of radius re).
            EXPECT_LE(extradosRadius(a), re + 1e-9) << l.kind;
            EXPECT_GE(extradosRadius(a), re * std::cos(kPi / 60) - 1e-9) << l.kind;
            EXPECT_NEAR(std::hypot(a.dx, a.dy), 1.0, 1e-12);
        }
    }
    const DrawnLoad* distributed = nullptr;
    const DrawnLoad* exceptional = nullptr;
    const DrawnLoad* fill = nullptr;
    const DrawnLoad* concentrated = nullptr;
    for (const DrawnLoad& l : loads) {
        if (l.kind == "distributed") distributed = &l;
        if (l.kind == "exceptional") exceptional = &l;
        if (l.kind == "fill") fill = &l;
        if (l.kind == "concentrated") concentrated = &l;
    }
    ASSERT_TRUE(distributed && exceptional && fill && concentrated);

    // The distributed force: arrows from x = 1 to x = 5, straight down, their
    // length growing with the intensity from 0 to the full length.
    ASSERT_GE(distributed->arrows.size(), 3u);
    EXPECT_NEAR(distributed->arrows.front().x, 1.0, 1e-9);
    EXPECT_NEAR(distributed->arrows.back().x, 5.0, 1e-9);
    EXPECT_NEAR(distributed->arrows.front().relativeLength, 0.0, 1e-12);
    EXPECT_NEAR(distributed->arrows.back().relativeLength, 1.0, 1e-12);
    for (const LoadArrow& a : distributed->arrows) {
        EXPECT_NEAR(a.dx, 0.0, 1e-12);
        EXPECT_NEAR(a.dy, -1.0, 1e-12);
        EXPECT_NEAR(a.relativeLength, (a.x - 1.0) / 4.0, 1e-9);
    }
    EXPECT_EQ(distributed->label, "q = 0 \xE2\x86\x92 10");

    // The exceptional force of the left half-arch: drawn mirrored, with its
    // own weighting coefficient.
    EXPECT_EQ(exceptional->side, kLeft);
    ASSERT_FALSE(exceptional->arrows.empty());
    for (const LoadArrow& a : exceptional->arrows) {
        EXPECT_GE(a.x, -3.0 - 1e-9);
        EXPECT_LE(a.x, -2.0 + 1e-9);
        EXPECT_NEAR(a.relativeLength, 1.0, 1e-12);
    }
    EXPECT_EQ(exceptional->label, "exceptional q = 4 \xC3\x97" "0.5");

    // The leaning force points down and away from the crown at 30 degrees.
    ASSERT_EQ(concentrated->arrows.size(), 1u);
    EXPECT_NEAR(concentrated->arrows[0].dx, std::sin(30 * kPi / 180), 1e-12);
    EXPECT_NEAR(concentrated->arrows[0].dy, -std::cos(30 * kPi / 180), 1e-12);
    // Its tip lies on its line of action through the given point.
    const LoadArrow& c = concentrated->arrows[0];
    EXPECT_NEAR((c.x - 2.0) * c.dy - (c.y - 12.0) * c.dx, 0.0, 1e-9);
    EXPECT_EQ(concentrated->label, "F = 50");

    // The fill: cut at the crown and at the springing, up to its level.
    ASSERT_GE(fill->area.size(), 4u);
    double xmin = 1e300, xmax = -1e300, top = -1e300;
    for (const auto& p : fill->area) {
        xmin = std::min(xmin, p[0]);
        xmax = std::max(xmax, p[0]);
        top = std::max(top, p[1]);
    }
    EXPECT_NEAR(xmin, 0.0, 1e-12);
    EXPECT_NEAR(xmax, re, 1e-9);
    EXPECT_DOUBLE_EQ(top, 9.0);
    EXPECT_EQ(fill->label, "fill: level 9, density 18, k 0.3");

    // A symmetric load case draws its one LoadSet on both half-arches.
    efforts->loadSymmetric = 1;
    efforts->loads[kLeft] = efforts->loads[kRight];
    const std::vector<DrawnLoad> both = drawnLoads(arch.g(), *efforts);
    ASSERT_EQ(both.size(), 6u);
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(both[k].arrows.size(), both[k + 3].arrows.size());
        for (std::size_t a = 0; a < both[k].arrows.size(); ++a) {
            EXPECT_DOUBLE_EQ(both[k + 3].arrows[a].x, -both[k].arrows[a].x);
            EXPECT_DOUBLE_EQ(both[k + 3].arrows[a].dx, -both[k].arrows[a].dx);
        }
    }
}

TEST(PictureLoads, ThinnedJointsStillCarryTheLoadsOnTheBuiltExtrados) {
    Arch arch;
    GeometryFile& g = arch.g();
    const auto built = trueExtrados(g, kRight);
    // Thin every joint to half its thickness from the intrados.
    g.reductionCoefficient = 0.5;
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < g.jointCount[side]; ++j) {
            auto& p = g.jointPoints[side][j];
            p[0] = p[2] + (p[0] - p[2]) * 0.5;
            p[1] = p[3] + (p[1] - p[3]) * 0.5;
        }
    }
    const auto recovered = trueExtrados(g, kRight);
    ASSERT_EQ(recovered.size(), built.size());
    for (std::size_t k = 0; k < built.size(); ++k) {
        EXPECT_NEAR(recovered[k][0], built[k][0], 1e-12);
        EXPECT_NEAR(recovered[k][1], built[k][1], 1e-12);
    }
    const ArchDimensions d = archDimensions(g);
    EXPECT_NEAR(d.crownThickness, 1.0, 1e-12) << "the thickness as built";
    EXPECT_NEAR(d.span, 2 * 7.5, 1e-12);
    EXPECT_NEAR(d.riseRight, 7.5, 1e-6);  // the springing at 90 degrees of a single-precision pi
    EXPECT_NEAR(d.riseLeft, 7.5, 1e-6);
}

TEST(PictureLoads, TheRoadLevelWhenGiven) {
    Arch arch;
    CasePicture picture;
    picture.caseNumber = 1;
    picture.caption = "no line";
    std::vector<XmlElement> doc;
    ASSERT_NO_THROW(doc = readXml(caseSvg(arch.g(), picture)));
    EXPECT_TRUE(groups(doc, "road").empty());
    picture.roadLevel = 9.25;
    ASSERT_NO_THROW(doc = readXml(caseSvg(arch.g(), picture)));
    const auto road = groups(doc, "road");
    ASSERT_EQ(road.size(), 1u);
    EXPECT_NE(textInside(doc, road[0]).find("road level 9.25"), std::string::npos);
    // The road is drawn above the crown extrados.
    double crownTop = 1e300;
    for (const XmlElement& e : doc) {
        if (e.name == "line" && e.hasClass("joint") && e.attr("data-joint") == "0") crownTop = std::stod(e.attr("y1"));
    }
    const XmlElement* line = inside(doc, road[0]).front();
    EXPECT_LT(std::stod(line->attr("y1")), crownTop);
}

}  // namespace
