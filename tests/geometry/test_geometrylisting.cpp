// The title page and the geometry sections of the listing: line layouts at
// their exact columns, the page breaks of each section and the order of the
// sections for a symmetric and a dissymmetric arch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometrylisting.h"
#include "tests/geometry/test_geometrylisting_fixture.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

using testing::ScratchDir;

// A line made of texts starting at the given columns (column 1 first).
std::string placed(std::initializer_list<std::pair<int, std::string>> items) {
    // Columns count from 1 and positions in the string from 0, hence start = column - 1. The line
    // is first padded with blanks up to start, because replace throws when its position lies past
    // the end. A text that starts inside an earlier one overwrites it, and the line grows as far
    // as the text needs: "A" at 1 and "CD" at 4 give A, two blanks and CD. Nothing is added after
    // the last text, so trailing blanks in the listing make a comparison fail.
    std::string line;
    for (const auto& [column, text] : items) {
        const std::size_t start = static_cast<std::size_t>(column - 1);
        if (line.size() < start) line.append(start - line.size(), ' ');
        line.replace(start, std::min(text.size(), line.size() - start), text);
        if (line.size() < start + text.size()) line.append(text.substr(line.size() - start));
    }
    return line;
}

// A value right-aligned in a field of `width` characters starting at `column`.
std::pair<int, std::string> field(int column, int width, const std::string& text) {
    // The text must fit in the width, as the number of blanks is an unsigned difference.
    // field(101, 4, "4") gives three blanks and the digit, which puts the digit in column 104.
    return {column, std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text};
}
std::pair<int, std::string> f10(int column, const std::string& text) { return field(column, 10, text); }

struct Listing {
    std::vector<std::string> lines;
    bool allCrLf = false;
    int pageNumber = 0;
};

// Writes the wanted parts into a listing file, closes it and reads it back, so that the tests see
// the bytes of the finished file. The page counter is taken from the frame afterwards, since the
// writers advance it there. The opening is checked with EXPECT because ASSERT returns without a
// value and does not compile in a function that returns one.
Listing runListing(GeoRun& run, bool titlePage, bool geometry) {
    ScratchDir dir;
    EXPECT_TRUE(openTextFile(run.frame.listing, kListingFileName));
    if (titlePage) writeTitlePage(run.frame);
    if (geometry) writeGeometryListing(run.frame, run.arch);
    closeTextFile(run.frame.listing);
    Listing out;
    out.lines = testing::splitLines(testing::readWholeFile(kListingFileName), out.allCrLf);
    out.pageNumber = run.frame.pageNumber;
    return out;
}

// Starting point of these tests: a frame with the given page length and a symmetric arch of five
// joints between radii 5 and 6. Tests change single fields afterwards; the listing prints what the
// structures hold, so the changed pieces and the joints need not agree with each other.
std::unique_ptr<GeoRun> symmetricRun(int linesPerPage) {
    auto run = std::make_unique<GeoRun>();
    testing::setFrame(run->frame, linesPerPage);
    testing::fillSymmetricArch(run->arch);
    return run;
}

// Pages of a listing: the lines from one form feed to the next.
std::vector<std::vector<std::string>> pagesOf(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> pages;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '\f') pages.emplace_back();
        if (!pages.empty()) pages.back().push_back(line);
    }
    return pages;
}

int countLinesStartingWith(const std::vector<std::string>& page, const std::string& start) {
    int count = 0;
    for (const std::string& line : page) {
        // rfind with position 0 can only match at the start, which makes this a prefix test that
        // does not search the rest of the line.
        if (line.rfind(start, 0) == 0) ++count;
    }
    return count;
}

// ---------------------------------------------------------------- title page

TEST(TitlePage, LayoutForSeveralPageLengths) {
    // The number of filler lines, LP - 34, is what changes with the page length: 6, 24 and 46
    // here. The total is then LP - 2, for example 25 + 24 + 7 = 56 lines for a page of 58.
    for (int lp : {40, 58, 80}) {
        SCOPED_TRACE("lines per page " + std::to_string(lp));
        auto run = symmetricRun(lp);
        Listing out = runListing(*run, true, false);
        ASSERT_TRUE(out.allCrLf);
        const auto& l = out.lines;
        // 10 heading lines, 15 banner lines, LP - 34 one-blank lines, 7 box lines.
        ASSERT_EQ(l.size(), static_cast<std::size_t>(25 + (lp - 34) + 7));
        EXPECT_EQ(l[0], "\f");
        EXPECT_EQ(l[1], "");
        EXPECT_EQ(l[2], "");
        EXPECT_EQ(l[3], placed({{10, "OFFICE CENTRAL D'INGENIERIE DES PONTS ET DES CHEMINS"}}));
        EXPECT_EQ(l[4], placed({{10, std::string(52, '-')}}));
        EXPECT_EQ(l[5], placed({{25, "D.A.P.M. + B.E.R.N."}}));
        for (int i = 6; i < 14; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)], "") << i;
        for (int i = 0; i < 7; ++i) {
            // Banner line i starts in column 35 + i and spans about 63 columns.
            const std::string& b = l[static_cast<std::size_t>(14 + i)];
            EXPECT_EQ(b.find_first_not_of(' '), static_cast<std::size_t>(34 + i)) << b;
            EXPECT_EQ(b.find_first_not_of(" *"), std::string::npos) << b;
            EXPECT_GE(b.size() - static_cast<std::size_t>(34 + i), 60u);
            EXPECT_LE(b.size() - static_cast<std::size_t>(34 + i), 64u);
        }
        EXPECT_EQ(l[21], "");
        EXPECT_EQ(l[22], "");
        EXPECT_EQ(l[23], placed({{51, "CALCUL A LA RUPTURE DES VOUTES"}}));
        EXPECT_EQ(l[24], placed({{51, std::string(30, '-')}}));
        // The filler lines hold one blank, unlike the empty lines above, and the comparison keeps
        // the two apart.
        for (int i = 0; i < lp - 34; ++i) EXPECT_EQ(l[static_cast<std::size_t>(25 + i)], " ");
        const std::size_t box = static_cast<std::size_t>(25 + lp - 34);
        const std::string stars(52, '*');
        const std::string inside = "*" + std::string(50, ' ') + "*";
        EXPECT_EQ(l[box], placed({{70, stars}}));
        EXPECT_EQ(l[box + 1], placed({{70, inside}}));
        EXPECT_EQ(l[box + 2], placed({{70, "*     PONT SUR LE RUISSEAU                         *"}}));
        EXPECT_EQ(l[box + 3], placed({{70, "*     VOUTE EN PLEIN CINTRE                        *"}}));
        EXPECT_EQ(l[box + 4], placed({{70, inside}}));
        EXPECT_EQ(l[box + 5], placed({{70, "*    7" + std::string(35, ' ') + "01.06.94  *"}}));
        EXPECT_EQ(l[box + 6], placed({{70, stars}}));
        // The title page carries no page number.
        EXPECT_EQ(out.pageNumber, 0);
    }
}

// The banner draws K, A, R, V, O: each letter is a block of asterisks
// separated from the next by a column of blanks on all seven lines.
TEST(TitlePage, BannerHoldsFiveLettersSeparatedByBlankColumns) {
    auto run = symmetricRun(58);
    Listing out = runListing(*run, true, false);
    std::vector<std::string> unslanted;
    for (int i = 0; i < 7; ++i) {
        // Cutting each line at its own first column, 34 + i, takes the slant out, so that the
        // columns of a letter stand under one another. Padding to 70, more than the 64 a line may
        // span, lets all seven lines be indexed up to the same column.
        std::string b = out.lines[static_cast<std::size_t>(14 + i)].substr(static_cast<std::size_t>(34 + i));
        b.resize(70, ' ');
        unslanted.push_back(b);
    }
    int letters = 0;
    bool inLetter = false;
    for (std::size_t c = 0; c < 70; ++c) {
        bool any = false;
        // A column counts as blank only when it is blank on all seven lines. A letter is counted
        // at the step from a blank column to a marked one, so its width and its gaps on single
        // lines do not matter.
        for (const std::string& b : unslanted) any = any || b[c] == '*';
        if (any && !inLetter) ++letters;
        inLetter = any;
    }
    EXPECT_EQ(letters, 5);
    // K: a full vertical stem on the left; O: round (no asterisk in the
    // corners of its box).
    for (const std::string& b : unslanted) EXPECT_EQ(b.substr(0, 2), "**");
}

// ---------------------------------------------------------------- blocks

struct BlockCase {
    const char* name;
    std::int16_t type;
    // Selects the list that takes the piece. Intrados blocks also print the number of voussoirs
    // and the nature of the joints, so they carry two more columns than extrados blocks.
    bool intrados;
    // How many of kValues are copied into the piece; the other parameters stay as a new CurvePiece
    // has them.
    int paramCount;
    std::string heading;
    std::string subHeading;
    std::string values;
};

// The printed form of kValues, index by index: three decimals, no zero before the point (0.5 is
// .500) and a sign only when negative. The six values differ, so that a parameter printed in the
// wrong column shows.
const char* kP[6] = {"1.500", "-2.250", "12.125", "100.000", ".500", "45.000"};
constexpr double kValues[6] = {1.5, -2.25, 12.125, 100.0, 0.5, 45.0};

std::vector<BlockCase> blockCases() {
    // Headings over the two extra columns of intrados blocks. A few columns differ between the two
    // sides and are expected as such: the extrados ellipse has OUVERTURE at 86 and FINALE at 93
    // against 84 and 90, and the sixth value of a circle by 3 points starts at 87 on the intrados
    // and at 86 on the extrados.
    const std::pair<int, std::string> nombre{101, "NOMBRE"}, nature{115, "NATURE"};
    const std::pair<int, std::string> deVoussoirs{101, "DE VOUSSOIRS"}, desJoints{115, "DES JOINTS"};
    // Type 6 prints an abscissa of .000 that is not among the parameters, so its three values move
    // one field to the right and the first stands at column 34. In this list types 9 to 13, which
    // are given by thicknesses, appear on the extrados only, types 5 and 8 on the intrados only.
    return {
        {"intrados circle", 1, true, 5,
         placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {64, "INITIALE"}, {77, "FINALE"}, deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]),
                 field(101, 4, "4"), field(115, 4, "2")})},
        {"extrados circle", 1, false, 5, placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"}}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {64, "INITIALE"}, {77, "FINALE"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4])})},
        {"intrados ellipse", 2, true, 6,
         placed({{5, "ELLIPSE"}, {32, "CENTRE"}, {51, "GRAND"}, {64, "PETIT"}, {84, "OUVERTURE"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "AXE"}, {64, "AXE"}, {77, "INITIALE"}, {90, "FINALE"},
                 deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]), f10(86, kP[5]),
                 field(101, 4, "4"), field(115, 4, "2")})},
        {"extrados ellipse", 2, false, 6,
         placed({{5, "ELLIPSE"}, {32, "CENTRE"}, {51, "GRAND"}, {64, "PETIT"}, {86, "OUVERTURE"}}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "AXE"}, {64, "AXE"}, {77, "INITIALE"}, {93, "FINALE"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]), f10(86, kP[5])})},
        {"intrados parabola", 3, true, 4,
         placed({{5, "PARABOLE"}, {25, "ORDONNEE"}, {38, "PARAMETRE"}, {51, "POINT"}, {64, "POINT"}, nombre, nature}),
         placed({{25, "A L'ORIGINE"}, {51, "ORIGINE"}, {64, "EXTREMITE"}, deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), field(101, 4, "4"),
                 field(115, 4, "2")})},
        {"extrados pier", 4, false, 4, placed({{5, "PIEDROIT"}, {32, "ORIGINE"}, {57, "EXTREMITE"}}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3])})},
        {"intrados tangent circle", 5, true, 2, placed({{5, "CERCLE DEFINI PAR 1 POINT"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), field(101, 4, "4"), field(115, 4, "2")})},
        {"intrados circle horizontal at the crown", 6, true, 3,
         placed({{5, "CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR 1 POINT"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}, deVoussoirs, desJoints}),
         placed({f10(21, ".000"), f10(34, kP[0]), f10(47, kP[1]), f10(60, kP[2]), field(101, 4, "4"),
                 field(115, 4, "2")})},
        {"extrados circle horizontal at the crown", 6, false, 3,
         placed({{5, "CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR LA CLE ET 1 POINT"}}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}}),
         placed({f10(21, ".000"), f10(34, kP[0]), f10(47, kP[1]), f10(60, kP[2])})},
        {"intrados circle by 3 points", 7, true, 6, placed({{5, "CERCLE DEFINI PAR 3 POINTS"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}, {77, "ABSCISSE"},
                 {90, "ORDONNEE"}, deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]), f10(87, kP[5]),
                 field(101, 4, "4"), field(115, 4, "2")})},
        {"extrados circle by 3 points", 7, false, 6, placed({{5, "CERCLE DEFINI PAR 3 POINTS"}}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}, {77, "ABSCISSE"},
                 {90, "ORDONNEE"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]), f10(86, kP[5])})},
        {"intrados pier to a point", 8, true, 2, placed({{5, "PIEDROIT DEFINI PAR 1 POINT"}, nombre, nature}),
         placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, deVoussoirs, desJoints}),
         placed({f10(21, kP[0]), f10(34, kP[1]), field(101, 4, "4"), field(115, 4, "2")})},
        {"extrados circle by 1 thickness", 9, false, 2, placed({{5, "CERCLE DEFINI PAR 1 EPAISSEUR EN 1 POINT"}}),
         placed({{25, "ABSCISSE"}, {38, "EPAISSEUR"}}), placed({f10(21, kP[0]), f10(34, kP[1])})},
        {"extrados circle by 2 thicknesses", 10, false, 3,
         placed({{5, "CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR 2 EPAISSEURS"}}),
         placed({{25, "EPAISSEUR A LA CLE "}, {50, "ABSCISSE"}, {63, "EPAISSEUR"}}),
         placed({f10(21, kP[0]), f10(47, kP[1]), f10(59, kP[2])})},
        {"extrados circle by 3 thicknesses", 11, false, 6,
         placed({{5, "CERCLE DEFINI PAR 3 EPAISSEURS EN 3 POINTS"}}),
         placed({{25, "ABSCISSE"}, {38, "EPAISSEUR"}, {51, "ABSCISSE"}, {64, "EPAISSEUR"}, {77, "ABSCISSE"},
                 {90, "EPAISSEUR"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]), f10(86, kP[5])})},
        {"extrados pier by 1 thickness", 12, false, 2,
         placed({{5, "PIEDROIT DEFINI PAR 1 EPAISSEUR EN 1 POINT"}}), placed({{25, "ABSCISSE"}, {38, "EPAISSEUR"}}),
         placed({f10(21, kP[0]), f10(34, kP[1])})},
        {"extrados pier by 2 thicknesses", 13, false, 4,
         placed({{5, "PIEDROIT DEFINI PAR 2 EPAISSEURS EN 2 POINTS"}}),
         placed({{25, "ABSCISSE"}, {38, "EPAISSEUR"}, {51, "ABSCISSE"}, {64, "EPAISSEUR"}}),
         placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3])})},
    };
}

// Finds `heading` and checks the block below it: sub-heading, values and
// two empty lines.
void expectBlock(const std::vector<std::string>& lines, const std::string& heading, const std::string& subHeading,
                 const std::string& values) {
    // Takes the first line equal to the heading, so when several blocks share it the caller must
    // pass only the part that holds the wanted one. The ASSERT covers two cases at once: a heading
    // not found leaves at equal to the number of lines, and a block cut short would make the reads
    // up to at + 4 run past the end.
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != heading) ++at;
    ASSERT_LT(at + 4, lines.size()) << "heading not found: [" << heading << "]";
    EXPECT_EQ(lines[at + 1], subHeading);
    EXPECT_EQ(lines[at + 2], values);
    EXPECT_EQ(lines[at + 3], "");
    EXPECT_EQ(lines[at + 4], "");
}

TEST(GeometryListing, EveryBlockAtItsColumns) {
    for (const BlockCase& c : blockCases()) {
        SCOPED_TRACE(c.name);
        auto run = symmetricRun(58);
        HalfArchInput& in = run->arch.input[kRight];
        CurvePiece& piece = c.intrados ? in.intrados[0] : in.extrados[0];
        // Starting from a new piece keeps leftovers of the fixture's circle, such as its further
        // parameters, out of a type that uses fewer.
        piece = CurvePiece{};
        piece.type = c.type;
        for (int i = 0; i < c.paramCount; ++i) piece.params[static_cast<std::size_t>(i)] = kValues[i];
        if (c.intrados) {
            piece.voussoirCount = 4;
            piece.jointNature = 2;
        }
        Listing out = runListing(*run, false, true);
        ASSERT_TRUE(out.allCrLf);
        expectBlock(out.lines, c.heading, c.subHeading, c.values);
    }
}

TEST(GeometryListing, TreatedBlocksCarryThePieceNumber) {
    auto run = symmetricRun(58);
    HalfArchInput& in = run->arch.input[kRight];
    // Intrados: a circle, then a tangent circle (constructed, treated 5).
    in.intradosCount = 2;
    // The listing takes treated values as they are given, so the sets below reuse kValues and can
    // be compared with the strings of kP. The raw parameters are other numbers, which keeps the
    // raw block of a piece from passing for its treated one.
    testing::setPiece(in.intrados[1], 5, {7.0, 1.0}, 3, 0);
    testing::setTreated(in.intrados[1], 5, {1.5, -2.25, 12.125, 100.0, 0.5});
    // Extrados: a pier by 1 thickness (12), an ellipse prolonged (15), a
    // parabola (16): every kind of treated block, with its number.
    in.extradosCount = 4;
    // A code of 0 keeps piece 1 out of the treated list, yet the others keep their numbers 2, 3
    // and 4: the number is the place in the extrados list, not a count of treated blocks.
    in.extrados[0].treatedCode = 0;
    testing::setPiece(in.extrados[1], 12, {1.0, 1.0});
    testing::setTreated(in.extrados[1], 12, {1.5, -2.25, 12.125, 100.0});
    testing::setPiece(in.extrados[2], 2, {0, 0, 6, 5, 0, 80});
    testing::setTreated(in.extrados[2], 15, {1.5, -2.25, 12.125, 100.0, 0.5, 45.0});
    testing::setPiece(in.extrados[3], 3, {5, .1, 0, 4});
    testing::setTreated(in.extrados[3], 16, {1.5, -2.25, 12.125, 100.0});
    in.extrados[4].type = kStopMark;
    Listing out = runListing(*run, false, true);
    // NUMERO takes the place of NOMBRE and NATURE: a treated block gives the number of its piece,
    // counted from 1, where the raw intrados block gives voussoirs and joints.
    const std::string circleHeading =
        placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"}, {101, "NUMERO"}});
    const std::string circleSub = placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {64, "INITIALE"}, {77, "FINALE"}});
    // Intrados treated circle: piece 2.
    expectBlock(out.lines, circleHeading, circleSub,
                placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]),
                        field(101, 4, "2")}));
    expectBlock(out.lines, placed({{5, "PIEDROIT"}, {32, "ORIGINE"}, {57, "EXTREMITE"}, {101, "NUMERO"}}),
                placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "ABSCISSE"}, {64, "ORDONNEE"}}),
                placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), field(101, 4, "2")}));
    // The ellipse and parabola blocks have no heading over the number.
    const std::string ellipseHeading =
        placed({{5, "ELLIPSE"}, {32, "CENTRE"}, {51, "GRAND"}, {64, "PETIT"}, {86, "OUVERTURE"}});
    const std::string ellipseSub =
        placed({{25, "ABSCISSE"}, {38, "ORDONNEE"}, {51, "AXE"}, {64, "AXE"}, {77, "INITIALE"}, {93, "FINALE"}});
    std::vector<std::string> afterExtrados;
    bool seen = false;
    // The treated ellipse has the same heading as the raw one on the EXTRADOS page, and a first
    // COURBES TRAITEES page belongs to the intrados. So the search is narrowed in two steps, from
    // EXTRADOS on and then from the next COURBES TRAITEES on, which leaves only the treated block
    // to be found.
    for (const std::string& line : out.lines) {
        if (line == placed({{5, "EXTRADOS"}})) seen = true;
        if (seen) afterExtrados.push_back(line);
    }
    std::vector<std::string> treatedPart;
    seen = false;
    for (const std::string& line : afterExtrados) {
        if (line == placed({{5, "COURBES TRAITEES"}})) seen = true;
        if (seen) treatedPart.push_back(line);
    }
    expectBlock(treatedPart, ellipseHeading, ellipseSub,
                placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), f10(73, kP[4]),
                        f10(86, kP[5]), field(101, 4, "3")}));
    expectBlock(treatedPart,
                placed({{5, "PARABOLE"}, {25, "ORDONNEE"}, {38, "PARAMETRE"}, {51, "POINT"}, {64, "POINT"}}),
                placed({{25, "A L'ORIGINE"}, {51, "ORIGINE"}, {64, "EXTREMITE"}}),
                placed({f10(21, kP[0]), f10(34, kP[1]), f10(47, kP[2]), f10(60, kP[3]), field(101, 4, "4")}));
    // Extrados piece 1 (the circle) is not treated here: three treated blocks.
    EXPECT_EQ(countLinesStartingWith(treatedPart, "    CERCLE"), 0);
}

// The division table: two lines per joint, the second one (voussoir and
// intrados segment) left out after the springing joint.
TEST(GeometryListing, DivisionTableColumns) {
    auto run = symmetricRun(58);
    Listing out = runListing(*run, false, true);
    const auto pages = pagesOf(out.lines);
    ASSERT_EQ(pages.size(), 4u);
    const auto& p = pages[3];
    // Joint n carries the points 2n + 1 on the extrados and 2n + 2 on the intrados, so joint 2 has
    // 5 and 6. The segment lengths are chords, not arcs: 30 degrees on radius 5 gives 2 * 5 * sin
    // 15 = 2.588, where the arc would be 2.618, and the 29.7 degrees after the sliver give 2.563.
    std::vector<std::string> expected = {
        "",
        placed({{5, "VOUTE SYMETRIQUE:GEOMETRIE DE CALCUL"}}),
        placed({{5, std::string(36, '-')}}),
        "",
        "",
        "",
        placed({{8, "DECOUPAGE DE LA DEMI-VOUTE"}}),
        placed({{8, std::string(26, '-')}}),
        "",
        "",
        "",
        placed({{6, "JOINT"}, {17, "POINTS D'EXTRADOS"}, {44, "POINTS D'INTRADOS"}, {68, "EPAISSEUR"},
                {81, "VOUSSOIR"}, {96, "LONGUEUR DES"}}),
        placed({{8, "N0"}, {15, "N0  ABSCISSE  ORDONNEE"}, {42, "N0  ABSCISSE  ORDONNEE"}, {68, "DU  JOINT"},
                {84, "N0"}, {93, "SEGMENTS D'INTRADOS"}}),
        "",
        "",
        // Joint 0 at the crown: extrados (0, 6), intrados (0, 5).
        placed({field(7, 3, "0"), field(14, 3, "1"), field(19, 8, ".000"), field(29, 8, "6.000"), field(41, 3, "2"),
                field(46, 8, ".000"), field(56, 8, "5.000"), field(68, 8, "1.000")}),
        // Voussoir 1: the crown sliver of 0.3 degrees on radius 5.
        placed({field(83, 3, "1"), field(98, 8, ".026")}),
        placed({field(7, 3, "1"), field(14, 3, "3"), field(19, 8, ".031"), field(29, 8, "6.000"), field(41, 3, "4"),
                field(46, 8, ".026"), field(56, 8, "5.000"), field(68, 8, "1.000")}),
        placed({field(83, 3, "2"), field(98, 8, "2.563")}),
        placed({field(7, 3, "2"), field(14, 3, "5"), field(19, 8, "3.000"), field(29, 8, "5.196"), field(41, 3, "6"),
                field(46, 8, "2.500"), field(56, 8, "4.330"), field(68, 8, "1.000")}),
        placed({field(83, 3, "3"), field(98, 8, "2.588")}),
        placed({field(7, 3, "3"), field(14, 3, "7"), field(19, 8, "5.196"), field(29, 8, "3.000"), field(41, 3, "8"),
                field(46, 8, "4.330"), field(56, 8, "2.500"), field(68, 8, "1.000")}),
        placed({field(83, 3, "4"), field(98, 8, "2.588")}),
        // The springing: cos 90 degrees with single-precision pi is a tiny negative.
        placed({field(7, 3, "4"), field(14, 3, "9"), field(19, 8, "6.000"), field(29, 8, "-.000"),
                field(41, 3, "10"), field(46, 8, "5.000"), field(56, 8, "-.000"), field(68, 8, "1.000")}),
    };
    // The five lines before the title, form feed included, are skipped. Checking the size as well
    // means that no line may follow the springing joint.
    ASSERT_EQ(p.size(), 5 + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p[5 + i], expected[i]) << "line " << i;
    EXPECT_EQ(out.pageNumber, 4);
}

// ---------------------------------------------------------------- page breaks

int countLinesEqualTo(const std::vector<std::string>& page, const std::string& wanted) {
    // Compares the whole line, unlike countLinesStartingWith. The extrados circle heading is also
    // the beginning of the intrados and treated ones, so a prefix test would count all three
    // kinds.
    int count = 0;
    for (const std::string& line : page) count += line == wanted ? 1 : 0;
    return count;
}

// How many blocks with this heading each page holds, from `firstPage` on,
// up to the first page without one.
std::vector<int> blocksPerPage(const Listing& out, const std::string& heading, std::size_t firstPage) {
    // firstPage must be the page where the list starts: the walk ends at the first page without
    // the heading, so starting too early returns an empty list. Stopping there also keeps a later
    // section with the same heading out of the counts.
    std::vector<int> counts;
    const auto pages = pagesOf(out.lines);
    for (std::size_t p = firstPage; p < pages.size(); ++p) {
        int n = countLinesEqualTo(pages[p], heading);
        if (n == 0) break;
        counts.push_back(n);
    }
    return counts;
}

struct BreakCase {
    const char* name;
    int count;
    // Expected blocks or joints on each page in turn; the numbers add up to count.
    std::vector<int> perPage;
};

// With 40 lines per page the data lists hold 5 intrados blocks (a break
// once the counter exceeds 36), 4 extrados or treated blocks (a break once
// it reaches 36), and 12 joints (12 + 2 per joint reaches 36).
TEST(GeometryListing, SuiteBreaksWithFortyLinesPerPage) {
    const std::string intradosCircle = placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"},
                                               {101, "NOMBRE"}, {115, "NATURE"}});
    const std::string extradosCircle = placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"}});
    const std::string treatedCircle =
        placed({{5, "CERCLE"}, {32, "CENTRE"}, {51, "RAYON"}, {71, "OUVERTURE"}, {101, "NUMERO"}});
    // Each of the three sets has the same cases: a page exactly full, one item more, and two full
    // pages plus one. The first shows that a full page does not bring an empty SUITE page after
    // it.
    const std::vector<BreakCase> intradosCases = {
        {"5 intrados pieces", 5, {5}}, {"6 intrados pieces", 6, {5, 1}}, {"11 intrados pieces", 11, {5, 5, 1}}};
    for (const BreakCase& c : intradosCases) {
        SCOPED_TRACE(c.name);
        auto run = symmetricRun(40);
        HalfArchInput& in = run->arch.input[kRight];
        in.intradosCount = static_cast<std::int16_t>(c.count);
        for (int i = 1; i < c.count; ++i) in.intrados[static_cast<std::size_t>(i)] = in.intrados[0];
        Listing out = runListing(*run, false, true);
        EXPECT_EQ(blocksPerPage(out, intradosCircle, 0), c.perPage);
        const auto pages = pagesOf(out.lines);
        // Page 0 opens with the section's own title, so the SUITE heading is looked for from the
        // second page on.
        for (std::size_t p = 1; p < c.perPage.size(); ++p) {
            EXPECT_EQ(pages[p][5], placed({{5, "SUITE"}}));
            EXPECT_EQ(pages[p][6], placed({{5, "-----"}}));
        }
        // Data pages, extrados page (with its treated page), division page.
        EXPECT_EQ(out.pageNumber, static_cast<int>(c.perPage.size()) + 3);
    }
    const std::vector<BreakCase> extradosCases = {
        {"4 extrados pieces", 4, {4}}, {"5 extrados pieces", 5, {4, 1}}, {"9 extrados pieces", 9, {4, 4, 1}}};
    for (const BreakCase& c : extradosCases) {
        SCOPED_TRACE(c.name);
        auto run = symmetricRun(40);
        HalfArchInput& in = run->arch.input[kRight];
        in.extradosCount = static_cast<std::int16_t>(c.count);
        for (int i = 0; i < c.count; ++i) in.extrados[static_cast<std::size_t>(i)] = in.extrados[0];
        // With 5 pieces in entries 0 to 4 the mark goes to entry 5; it has to move with the count.
        in.extrados[static_cast<std::size_t>(c.count)].type = kStopMark;
        Listing out = runListing(*run, false, true);
        // Page 0 intrados; extrados pages from page 1.
        EXPECT_EQ(blocksPerPage(out, extradosCircle, 1), c.perPage);
        // Every extrados piece was prolonged (treated 14): the treated pages
        // follow with the same rule.
        const auto pages = pagesOf(out.lines);
        // The extrados pages start at index 1 and the treated ones come right after them: with 5
        // pieces on two pages, at index 3.
        const std::size_t treatedFirst = 1 + c.perPage.size();
        EXPECT_EQ(blocksPerPage(out, treatedCircle, treatedFirst), c.perPage);
        EXPECT_EQ(pages[treatedFirst][9], placed({{5, "COURBES TRAITEES"}}));
        for (std::size_t p = 1; p < c.perPage.size(); ++p) {
            EXPECT_EQ(pages[1 + p][5], placed({{5, "SUITE"}}));
            EXPECT_EQ(pages[treatedFirst + p][5], placed({{5, "SUITE"}}));
        }
        // The prolongation lines follow the last block only.
        int prolonged = 0;
        for (const auto& page : pages) {
            prolonged += countLinesStartingWith(page, placed({{5, "CETTE COURBE EST PROLONGEE JUSQU'AU BOUT"}}));
        }
        EXPECT_EQ(prolonged, 1);
    }
    const std::vector<BreakCase> jointCases = {
        {"12 joints", 12, {12}}, {"13 joints", 13, {12, 1}}, {"25 joints", 25, {12, 12, 1}}};
    for (const BreakCase& c : jointCases) {
        SCOPED_TRACE(c.name);
        auto run = symmetricRun(40);
        std::vector<double> angles;
        // Spreads the joints evenly from the crown to the springing, both included: 13 joints lie
        // 90 / 12 = 7.5 degrees apart. The division by count - 1 needs at least two joints.
        for (int n = 0; n < c.count; ++n) angles.push_back(90.0 * n / (c.count - 1));
        testing::setCircularJoints(run->arch.halfArch[kRight], 5.0, 6.0, angles);
        Listing out = runListing(*run, false, true);
        const auto pages = pagesOf(out.lines);
        ASSERT_EQ(pages.size(), 3 + c.perPage.size());
        for (std::size_t p = 0; p < c.perPage.size(); ++p) {
            const auto& page = pages[3 + p];
            int joints = 0;
            for (const std::string& line : page) {
                // Joint lines: the point numbers in columns 14 to 16.
                if (line.size() == 75 && line.substr(9, 4) == "    " && line[15] != ' ') ++joints;
            }
            EXPECT_EQ(joints, c.perPage[p]) << "page " << p;
            if (p > 0) {
                EXPECT_EQ(page[5], placed({{5, "SUITE DE LA GEOMETRIE"}}));
                EXPECT_EQ(page[6], placed({{5, std::string(21, '-')}}));
                EXPECT_EQ(page[9], placed({{8, "DECOUPAGE DE LA DEMI-VOUTE"}}));
            }
        }
    }
}

// ---------------------------------------------------------------- sections

std::vector<std::string> sectionTitles(const Listing& out) {
    // Gives one entry per page, so the result shows both the order of the sections and the number
    // of pages. The first matching line names the page, and substr(4) drops the left margin. A
    // page with no such line, like the title page, gives an empty string.
    std::vector<std::string> titles;
    for (const auto& page : pagesOf(out.lines)) {
        std::string title;
        for (const std::string& line : page) {
            if (line.rfind("    VOUTE ", 0) == 0 || line.rfind("    SUITE", 0) == 0 ||
                line.rfind("    EXTRADOS", 0) == 0 || line.rfind("    COURBES TRAITEES", 0) == 0) {
                title = line.substr(4);
                break;
            }
        }
        titles.push_back(title);
    }
    return titles;
}

TEST(GeometryListing, SectionsOfSymmetricAndDissymmetricArches) {
    {
        auto run = symmetricRun(58);
        // No constructed intrados circle: no intrados treated page.
        Listing out = runListing(*run, true, true);
        std::vector<std::string> expected = {"",  // the title page
                                             "VOUTE SYMETRIQUE:DONNEES DE LA GEOMETRIE", "EXTRADOS",
                                             "COURBES TRAITEES", "VOUTE SYMETRIQUE:GEOMETRIE DE CALCUL"};
        EXPECT_EQ(sectionTitles(out), expected);
        // Five pages but a counter of 4, because the title page does not count. That is why index
        // and printed number agree in the checks below.
        EXPECT_EQ(out.pageNumber, 4);
        const auto pages = pagesOf(out.lines);
        EXPECT_EQ(pages[1][0].size(), 113u);
        // PAGE fills columns 106 to 109 and the number is right-aligned in 110 to 113.
        EXPECT_EQ(pages[1][1], placed({{106, "PAGE"}, field(110, 4, "1")}));
        EXPECT_EQ(pages[4][1], placed({{106, "PAGE"}, field(110, 4, "4")}));
    }
    {
        auto run = symmetricRun(58);
        ArchData& arch = run->arch;
        // With 2 the listing treats each half on its own: the data of the right, the data of the
        // left, and after both the two division tables.
        arch.archSymmetry = 2;
        // The left half-arch has a constructed intrados circle, the right has none.
        HalfArchInput& left = arch.input[kLeft];
        // The second left piece has a treated curve, so COURBES TRAITEES also appears between the
        // left intrados and extrados pages, but not on the right. That makes 3 + 4 + 2 = 9 pages.
        left.intradosCount = 2;
        testing::setPiece(left.intrados[1], 6, {5.0, 6.0, 1.0}, 2, 1);
        testing::setTreated(left.intrados[1], 6, {0.0, -3.0, 8.0, 0.0, 48.6});
        testing::setCircularJoints(arch.halfArch[kLeft], 4.0, 5.5, {0.0, 0.3, 45.0, 90.0});
        Listing out = runListing(*run, false, true);
        std::vector<std::string> expected = {
            "VOUTE DISSYMETRIQUE:DONNEES DE LA GEOMETRIE DE DROITE", "EXTRADOS", "COURBES TRAITEES",
            "VOUTE DISSYMETRIQUE:DONNEES DE LA GEOMETRIE DE GAUCHE", "COURBES TRAITEES", "EXTRADOS",
            "COURBES TRAITEES", "VOUTE DISSYMETRIQUE:GEOMETRIE DE CALCUL DE DROITE",
            "VOUTE DISSYMETRIQUE:GEOMETRIE DE CALCUL DE GAUCHE"};
        EXPECT_EQ(sectionTitles(out), expected);
        const auto pages = pagesOf(out.lines);
        // The underline is as long as the title above it: 53 characters for the data title and 49
        // for the calculation title.
        EXPECT_EQ(pages[0][7], placed({{5, std::string(53, '-')}}));
        EXPECT_EQ(pages[7][7], placed({{5, std::string(49, '-')}}));
        // The left division table lists the left joints: four of them, the
        // last one at the left springing (5.5, 0) with no voussoir line after it.
        const auto& leftTable = pages[8];
        EXPECT_EQ(leftTable.back(),
                  placed({field(7, 3, "3"), field(14, 3, "7"), field(19, 8, "5.500"), field(29, 8, "-.000"),
                          field(41, 3, "8"), field(46, 8, "4.000"), field(56, 8, "-.000"), field(68, 8, "1.500")}));
        EXPECT_EQ(out.pageNumber, 9);
    }
}

}  // namespace
}  // namespace karvo
