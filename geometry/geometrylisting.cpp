// Title page and geometry sections of the listing 0.TMP.
//
// The data sections echo every curve piece as read, one block of five lines
// (heading, sub-heading, values, two empty lines) per piece, with the
// circles, piers, ellipses and parabolas that the construction computed or
// prolonged listed apart as "treated" pieces.  The division table then gives
// every joint with its two computation points.  Each section counts its own
// lines and starts a continuation page before a block that would pass the
// page length less a margin of four lines; a section that ends exactly at
// the limit starts no empty continuation page.
#include "geometry/geometrylisting.h"

#include <cmath>
#include <string>

#include "frame/layout.h"
#include "frame/runframe.h"

namespace karvo {

namespace {

// Prints the title page, the curve data and the division into joints on the listing held by a
// RunFrame. setListingTitles must run before writeTitlePage, which takes its titles, number and
// date from the frame. writeGeometryListing then runs through the half-arches: the pieces as read,
// their treated forms, and the joint table. Each kind of piece has a constant BlockLayout, so the
// block writers only choose a layout and supply values in its order. Page breaks rest on local
// line counters compared with a limit taken from frame.linesPerPage.
constexpr int kPageMargin = 4;
// Must agree with what writeDataBlock and writeTreatedBlock print: three text lines and two empty
// ones.
constexpr int kBlockLines = 5;
// Counters start from this value on each page of curve pieces, not from zero, and go back to it
// after each break.
constexpr int kDataCounterStart = 16;
constexpr int kDivisionCounterStart = 12;

// The form feed that opens a new sheet, as a layout literal.
constexpr const char* kFormFeedLine = "\"\f\"";

// One block of the data lists: its three line layouts and how many of the
// piece's parameters its values line takes.
struct BlockLayout {
    // The heading, sub-heading and values layouts stop short of column 101, so the writers can
    // append the voussoir or piece number columns to them.
    const char* heading;
    const char* subHeading;
    const char* values;
    // Counts the parameters taken from the piece, without the zero that crownAbscissaFirst adds.
    // The crown circles therefore have 3 here but use a layout with four fields.
    int valueCount;
    bool crownAbscissaFirst;  // the values line starts with the crown abscissa 0
};

// F10.3 fills ten columns, so the first value takes columns 21 to 30 and the second 34 to 43. The
// digit in each name is the number of reals the layout expects, and writeValuesLine must supply
// that many before any integers.
constexpr const char* kValues2 = R"(T21,F10.3,T34,F10.3)";
constexpr const char* kValues4 = R"(T21,F10.3,T34,F10.3,T47,F10.3,T60,F10.3)";
constexpr const char* kValues5 = R"(T21,F10.3,T34,F10.3,T47,F10.3,T60,F10.3,T73,F10.3)";
constexpr const char* kValues6 = R"(T21,F10.3,T34,F10.3,T47,F10.3,T60,F10.3,T73,F10.3,T86,F10.3)";

constexpr const char* kSubAbscissaOrdinate = R"(T25,"ABSCISSE",T38,"ORDONNEE")";
constexpr const char* kSubTwoPoints = R"(T25,"ABSCISSE",T38,"ORDONNEE",T51,"ABSCISSE",T64,"ORDONNEE")";
constexpr const char* kSubThreePoints =
    R"(T25,"ABSCISSE",T38,"ORDONNEE",T51,"ABSCISSE",T64,"ORDONNEE",T77,"ABSCISSE",T90,"ORDONNEE")";

// Serves pieces of type 1 as read and also every treated circle, whatever way the circle was
// defined in the data.
constexpr BlockLayout kCircleBlock{
    R"(T5,"CERCLE",T32,"CENTRE",T51,"RAYON",T71,"OUVERTURE")",
    R"(T25,"ABSCISSE",T38,"ORDONNEE",T64,"INITIALE",T77,"FINALE")", kValues5, 5, false};
constexpr BlockLayout kIntradosEllipseBlock{
    R"(T5,"ELLIPSE",T32,"CENTRE",T51,"GRAND",T64,"PETIT",T84,"OUVERTURE")",
    R"(T25,"ABSCISSE",T38,"ORDONNEE",T51,"AXE",T64,"AXE",T77,"INITIALE",T90,"FINALE")", kValues6, 6,
    false};
// Differs from the intrados ellipse only in the columns of two headings: OUVERTURE at 86 instead
// of 84 and FINALE at 93 instead of 90. Treated ellipses use this one too.
constexpr BlockLayout kExtradosEllipseBlock{
    R"(T5,"ELLIPSE",T32,"CENTRE",T51,"GRAND",T64,"PETIT",T86,"OUVERTURE")",
    R"(T25,"ABSCISSE",T38,"ORDONNEE",T51,"AXE",T64,"AXE",T77,"INITIALE",T93,"FINALE")", kValues6, 6,
    false};
constexpr BlockLayout kParabolaBlock{
    R"(T5,"PARABOLE",T25,"ORDONNEE",T38,"PARAMETRE",T51,"POINT",T64,"POINT")",
    R"(T25,"A L'ORIGINE",T51,"ORIGINE",T64,"EXTREMITE")", kValues4, 4, false};
constexpr BlockLayout kPierBlock{R"(T5,"PIEDROIT",T32,"ORIGINE",T57,"EXTREMITE")", kSubTwoPoints,
                                 kValues4, 4, false};
constexpr BlockLayout kTangentCircleBlock{R"(T5,"CERCLE DEFINI PAR 1 POINT")", kSubAbscissaOrdinate,
                                          kValues2, 2, false};
// The three parameters are the crown ordinate and one point. With the zero put in front they read
// as two points, the first being the crown.
constexpr BlockLayout kIntradosCrownCircleBlock{
    R"(T5,"CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR 1 POINT")", kSubTwoPoints, kValues4, 3, true};
constexpr BlockLayout kExtradosCrownCircleBlock{
    R"(T5,"CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR LA CLE ET 1 POINT")", kSubTwoPoints, kValues4,
    3, true};
// The last value starts at column 87, not 86 as in kValues6, which is why the layout is written
// out here.
constexpr BlockLayout kIntradosThreePointBlock{
    R"(T5,"CERCLE DEFINI PAR 3 POINTS")", kSubThreePoints,
    R"(T21,F10.3,T34,F10.3,T47,F10.3,T60,F10.3,T73,F10.3,T87,F10.3)", 6, false};
constexpr BlockLayout kExtradosThreePointBlock{R"(T5,"CERCLE DEFINI PAR 3 POINTS")", kSubThreePoints,
                                               kValues6, 6, false};
constexpr BlockLayout kPierToPointBlock{R"(T5,"PIEDROIT DEFINI PAR 1 POINT")", kSubAbscissaOrdinate,
                                        kValues2, 2, false};
constexpr BlockLayout kThicknessCircleBlock{R"(T5,"CERCLE DEFINI PAR 1 EPAISSEUR EN 1 POINT")",
                                            R"(T25,"ABSCISSE",T38,"EPAISSEUR")", kValues2, 2, false};
// The first parameter is a thickness and not an ordinate, so no crown abscissa goes before it, and
// the three values have columns of their own.
constexpr BlockLayout kCrownThicknessCircleBlock{
    R"(T5,"CERCLE A TGTE HORIZONTALE A LA CLE DEFINI PAR 2 EPAISSEURS")",
    R"(T25,"EPAISSEUR A LA CLE ",T50,"ABSCISSE",T63,"EPAISSEUR")", R"(T21,F10.3,T47,F10.3,T59,F10.3)", 3,
    false};
constexpr BlockLayout kThreeThicknessCircleBlock{
    R"(T5,"CERCLE DEFINI PAR 3 EPAISSEURS EN 3 POINTS")",
    R"(T25,"ABSCISSE",T38,"EPAISSEUR",T51,"ABSCISSE",T64,"EPAISSEUR",T77,"ABSCISSE",T90,"EPAISSEUR")",
    kValues6, 6, false};
constexpr BlockLayout kThicknessPierBlock{R"(T5,"PIEDROIT DEFINI PAR 1 EPAISSEUR EN 1 POINT")",
                                          R"(T25,"ABSCISSE",T38,"EPAISSEUR")", kValues2, 2, false};
constexpr BlockLayout kTwoThicknessPierBlock{
    R"(T5,"PIEDROIT DEFINI PAR 2 EPAISSEURS EN 2 POINTS")",
    R"(T25,"ABSCISSE",T38,"EPAISSEUR",T51,"ABSCISSE",T64,"EPAISSEUR")", kValues4, 4, false};

// Block of a piece as read; nullptr for a type the list does not know.
const BlockLayout* dataBlock(std::int16_t type, bool intrados) {
    // Types 1 to 8 exist in both lists, with separate layouts for types 2, 6 and 7.
    switch (type) {
    case 1: return &kCircleBlock;
    case 2: return intrados ? &kIntradosEllipseBlock : &kExtradosEllipseBlock;
    case 3: return &kParabolaBlock;
    case 4: return &kPierBlock;
    case 5: return &kTangentCircleBlock;
    case 6: return intrados ? &kIntradosCrownCircleBlock : &kExtradosCrownCircleBlock;
    case 7: return intrados ? &kIntradosThreePointBlock : &kExtradosThreePointBlock;
    case 8: return &kPierToPointBlock;
    default: break;
    }
    // Types 9 to 13 belong to the extrados alone, the same split that readCurveList makes. Type 10
    // gives a block for the extrados and nullptr for the intrados.
    if (intrados) return nullptr;
    switch (type) {
    case 9: return &kThicknessCircleBlock;
    case 10: return &kCrownThicknessCircleBlock;
    case 11: return &kThreeThicknessCircleBlock;
    case 12: return &kThicknessPierBlock;
    case 13: return &kTwoThicknessPierBlock;
    default: return nullptr;
    }
}

// Treated blocks: the constructed or prolonged curve with the piece number.
enum class TreatedKind { None, Circle, Pier, Ellipse, Parabola };

// Works on the treated code of a piece, not on its type as read. The extrados codes 14, 15 and 16
// lie beyond the types that can be read and give a circle, an ellipse and a parabola. None tells
// writeTreatedPieces to leave the piece out.
TreatedKind treatedKind(std::int16_t code, bool intrados) {
    if (intrados) return (code >= 5 && code <= 8) ? TreatedKind::Circle : TreatedKind::None;
    switch (code) {
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 14: return TreatedKind::Circle;
    case 12:
    case 13: return TreatedKind::Pier;
    case 15: return TreatedKind::Ellipse;
    case 16: return TreatedKind::Parabola;
    default: return TreatedKind::None;
    }
}

void writeEmptyLines(TextFile& listing, int count) {
    for (int i = 0; i < count; ++i) writeLayout(listing, "");
}

// Writes the values line: `layout` then, when `extra` is given, one or two
// integers behind it (voussoir count and nature, or the piece number).
void writeValuesLine(TextFile& listing, const std::string& layout, const BlockLayout& block,
                     const std::array<double, 6>& params, const int* extra, int extraCount) {
    // Eight places cover the longest line: six parameters of an ellipse or a three-point circle,
    // plus the voussoir count and nature.
    LayoutValue values[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int n = 0;
    // Crown circle parameters 6, 4 and 2 are printed as 0.000, 6.000, 4.000 and 2.000: the crown
    // at abscissa 0, ordinate 6, then the point (4, 2).
    if (block.crownAbscissaFirst) values[n++] = LayoutValue(0.0);
    for (int i = 0; i < block.valueCount; ++i) values[n++] = LayoutValue(params[static_cast<std::size_t>(i)]);
    // The integers go last because the callers append their I4 fields at the end of the layout;
    // values and fields are matched by position.
    for (int i = 0; i < extraCount; ++i) values[n++] = LayoutValue(extra[i]);
    writeLayout(listing, layout, values, static_cast<std::size_t>(n));
}

// Prints one piece as read. For the intrados, each of the three layouts is extended with columns
// at 101 and 115 for the voussoir count and the nature of joints; the extrados uses the layouts as
// they stand.
void writeDataBlock(TextFile& listing, const BlockLayout& block, const CurvePiece& piece, bool intrados) {
    if (intrados) {
        writeLayout(listing, std::string(block.heading) + R"(,T101,"NOMBRE",T115,"NATURE")");
        writeLayout(listing, std::string(block.subHeading) + R"(,T101,"DE VOUSSOIRS",T115,"DES JOINTS")");
        const int extra[2] = {piece.voussoirCount, piece.jointNature};
        writeValuesLine(listing, std::string(block.values) + R"(,T101,I4,T115,I4)", block, piece.params, extra,
                        2);
    } else {
        writeLayout(listing, block.heading);
        writeLayout(listing, block.subHeading);
        writeValuesLine(listing, block.values, block, piece.params, nullptr, 0);
    }
    writeEmptyLines(listing, 2);
}

// Prints the computed form of a piece, from treatedParams and not from the parameters read. The
// circle block is the starting choice, so the switch only has to name the other kinds; None is
// filtered out by the caller.
void writeTreatedBlock(TextFile& listing, TreatedKind kind, const CurvePiece& piece, int pieceNumber) {
    const BlockLayout* block = &kCircleBlock;
    bool numberHeading = true;
    switch (kind) {
    case TreatedKind::Pier: block = &kPierBlock; break;
    case TreatedKind::Ellipse:
        block = &kExtradosEllipseBlock;
        // Ellipses and parabolas show their piece number in column 101 without the NUMERO heading
        // above it.
        numberHeading = false;
        break;
    case TreatedKind::Parabola:
        block = &kParabolaBlock;
        numberHeading = false;
        break;
    default: break;
    }
    if (numberHeading) {
        writeLayout(listing, std::string(block->heading) + R"(,T101,"NUMERO")");
    } else {
        writeLayout(listing, block->heading);
    }
    writeLayout(listing, block->subHeading);
    const int extra[1] = {pieceNumber};
    writeValuesLine(listing, std::string(block->values) + R"(,T101,I4)", *block, piece.treatedParams, extra, 1);
    writeEmptyLines(listing, 2);
}

// Starts a continuation page. It does not know the line counter, so each caller must reset its own
// right after the call.
void writeSuiteBreak(RunFrame& frame) {
    writePageHeader(frame);
    writeLayout(frame.listing, R"(T5,"SUITE")");
    writeLayout(frame.listing, R"(T5,"-----")");
}

// The treated pieces of one list, under "COURBES TRAITEES" on a new page.
void writeTreatedPieces(RunFrame& frame, const std::array<CurvePiece, kMaxPieces + 1>& pieces, int count,
                        bool intrados) {
    const int limit = frame.linesPerPage - kPageMargin;
    // The page and its title wait for the first treated piece, so a list without any adds no page
    // to the listing.
    bool first = true;
    int counter = 0;
    for (int i = 0; i < count; ++i) {
        const CurvePiece& piece = pieces[static_cast<std::size_t>(i)];
        TreatedKind kind = treatedKind(piece.treatedCode, intrados);
        // A piece left out costs no lines and does not touch the counter.
        if (kind == TreatedKind::None) continue;
        if (first) {
            writePageHeader(frame);
            writeEmptyLines(frame.listing, 4);
            writeLayout(frame.listing, R"(T5,"COURBES TRAITEES")");
            writeLayout(frame.listing, R"(T5,16("-"))");
            writeEmptyLines(frame.listing, 2);
            counter = kDataCounterStart;
            first = false;
        } else if (counter >= limit) {
            writeSuiteBreak(frame);
            counter = kDataCounterStart;
        }
        // The number is the place of the piece in its full list, counted from 1, so it can be
        // matched with the data pages: if only the third piece is treated, it is shown as 3.
        writeTreatedBlock(frame.listing, kind, piece, i + 1);
        counter += kBlockLines;
    }
}

// Prints both lists of one half-arch: intrados as read, intrados treated, extrados as read,
// extrados treated. The intrados starts on the page that writeSectionTitle has opened, the
// extrados on a new one. The counts shown are the working counts, where a negative value has
// become 0.
void writeDataSection(RunFrame& frame, const HalfArchInput& input) {
    TextFile& listing = frame.listing;
    const int limit = frame.linesPerPage - kPageMargin;
    writeLayout(listing, R"(T10,"NOMBRE DE COURBES INTRADOS  :",I5)", {static_cast<int>(input.intradosCount)});
    writeLayout(listing, R"(T10,"NOMBRE DE COURBES EXTRADOS  :",I5)", {static_cast<int>(input.extradosCount)});
    writeEmptyLines(listing, 1);
    writeLayout(listing, R"(T5,"INTRADOS")");
    writeLayout(listing, R"(T5,"--------")");
    writeEmptyLines(listing, 1);
    int counter = kDataCounterStart;
    const int intradosCount = input.intradosCount;
    for (int i = 0; i < intradosCount; ++i) {
        const CurvePiece& piece = input.intrados[static_cast<std::size_t>(i)];
        const BlockLayout* block = dataBlock(piece.type, true);
        if (block == nullptr) continue;  // a type the construction does not draw has no block
        writeDataBlock(listing, *block, piece, true);
        counter += kBlockLines;
        // The test on i avoids a SUITE page with nothing on it after the last piece.
        if (counter > limit && i < intradosCount - 1) {
            writeSuiteBreak(frame);
            counter = kDataCounterStart;
        }
    }
    writeTreatedPieces(frame, input.intrados, intradosCount, true);

    writePageHeader(frame);
    writeEmptyLines(listing, 4);
    writeLayout(listing, R"(T5,"EXTRADOS")");
    writeLayout(listing, R"(T5,"--------")");
    writeEmptyLines(listing, 2);
    counter = kDataCounterStart;
    const int extradosCount = input.extradosCount;
    for (int i = 0; i < extradosCount; ++i) {
        const CurvePiece& piece = input.extrados[static_cast<std::size_t>(i)];
        const BlockLayout* block = dataBlock(piece.type, false);
        if (block == nullptr) continue;
        writeDataBlock(listing, *block, piece, false);
        // Place i + 1 exists even for the last piece of a full list, because the lists have one
        // place more than kMaxPieces for the stop mark.
        if (input.extrados[static_cast<std::size_t>(i) + 1].type == kStopMark) {
            // The last piece is always carried on to the springing when it
            // ends short of it; the correction shows with the treated pieces.
            writeLayout(listing, R"(T5,"CETTE COURBE EST PROLONGEE JUSQU'AU BOUT")");
            writeLayout(listing, R"(T5,"LA CORRECTION CORRESPONDANTE EST SOIT PRISE EN COMPTE CI-DESSUS, )"
                                 R"(SOIT PRESENTEE A LA RUBRIQUE *COURBES TRAITEES*.")");
        }
        // The notice lines above are not counted: they follow the last piece, and whatever is
        // printed next begins on a new page.
        counter += kBlockLines;
        // With 60 lines per page the limit is 56. The counter starts at 16, so eight blocks bring
        // it to 56 and a ninth piece goes to the next page.
        if (counter >= limit && i < extradosCount - 1) {
            writeSuiteBreak(frame);
            counter = kDataCounterStart;
        }
    }
    writeTreatedPieces(frame, input.extrados, extradosCount, false);
}

// Repeated in full on each continuation page of the table, which is why the counter can restart
// from the same value there.
void writeDivisionHeading(TextFile& listing) {
    writeEmptyLines(listing, 2);
    writeLayout(listing, R"(T8,"DECOUPAGE DE LA DEMI-VOUTE")");
    writeLayout(listing, R"(T8,26("-"))");
    writeEmptyLines(listing, 3);
    writeLayout(listing, R"(T6,"JOINT",6X,"POINTS D'EXTRADOS",10X,"POINTS D'INTRADOS",7X,"EPAISSEUR",4X,)"
                         R"("VOUSSOIR",7X,"LONGUEUR DES")");
    writeLayout(listing, R"(T8,"N0",5X,"N0  ABSCISSE  ORDONNEE",5X,"N0  ABSCISSE  ORDONNEE",4X,"DU  JOINT",7X,)"
                         R"("N0",7X,"SEGMENTS D'INTRADOS")");
    writeEmptyLines(listing, 2);
}

// Prints one line per joint, from joint 0, and between two joints a line with the voussoir number
// and the length of its intrados segment. With no joints only the heading appears.
void writeDivisionTable(RunFrame& frame, const HalfArch& half) {
    TextFile& listing = frame.listing;
    const int limit = frame.linesPerPage - kPageMargin;
    writeDivisionHeading(listing);
    int counter = kDivisionCounterStart;
    const int jointCount = half.jointCount;
    for (int n = 0; n < jointCount; ++n) {
        // Voussoir k lies between joints k - 1 and k. The points are numbered in pairs along the
        // joints, extrados odd and intrados even: joint 0 has points 1 and 2, joint 3 has points 7
        // and 8.
        const int k = n + 1;
        const auto& point = half.jointPoints[static_cast<std::size_t>(n)];
        writeLayout(listing, R"(T7,I3,4X,I3,2X,F8.3,2X,F8.3,4X,I3,2X,F8.3,2X,F8.3,4X,F8.3)",
                    {n, 2 * k - 1, point[0], point[1], 2 * k, point[2], point[3],
                     half.jointThickness[static_cast<std::size_t>(n)]});
        // The last joint has no voussoir after it, and the row after it must not be taken for a
        // joint.
        if (n < jointCount - 1) {
            const auto& next = half.jointPoints[static_cast<std::size_t>(n) + 1];
            // Entries 2 and 3 of a row are the intrados point, 0 and 1 the extrados one. The
            // length is the straight distance between neighbouring intrados points: from (1, 6) to
            // (4, 2) the differences are 3 and -4 and the segment is 5.000.
            const double dx = next[2] - point[2];
            const double dy = next[3] - point[3];
            const double segment = std::sqrt(dx * dx + dy * dy);
            writeLayout(listing, R"(T83,I3,12X,F8.3)", {k, segment});
        }
        // Counts the joint line and the segment line together. From 12, with a limit of 56, the
        // page is turned after 22 joints if more follow.
        counter += 2;
        if (counter >= limit && n < jointCount - 1) {
            writePageHeader(frame);
            writeLayout(listing, R"(T5,"SUITE DE LA GEOMETRIE")");
            writeLayout(listing, R"(T5,21("-"))");
            writeDivisionHeading(listing);
            counter = kDivisionCounterStart;
        }
    }
}

// Page header, then the section title underlined by as many dashes as it has characters.
void writeSectionTitle(RunFrame& frame, const std::string& title) {
    writePageHeader(frame);
    writeEmptyLines(frame.listing, 1);
    writeLayout(frame.listing, R"(T5,A)", {title});
    writeLayout(frame.listing, R"(T5,A)", {std::string(title.size(), '-')});
    writeEmptyLines(frame.listing, 1);
}

}  // namespace

// Copies the header into the frame, from which writeTitlePage takes it.
void setListingTitles(RunFrame& frame, const RunHeader& header) {
    frame.title1 = header.title1;
    frame.title2 = header.title2;
    frame.referenceNumber = header.referenceNumber;
    frame.dateDigits = header.dateDigits;
}

// Lays out one full page: the headings and the banner at the top, blank lines to fill, then a
// framed box with the titles, the reference number and the date.
void writeTitlePage(RunFrame& frame) {
    TextFile& listing = frame.listing;
    writeLayout(listing, kFormFeedLine);
    writeEmptyLines(listing, 2);
    writeLayout(listing, R"(T10,"OFFICE CENTRAL D'INGENIERIE DES PONTS ET DES CHEMINS")");
    writeLayout(listing, R"(T10,52("-"))");
    writeLayout(listing, R"(T25,"D.A.P.M. + B.E.R.N.")");
    writeEmptyLines(listing, 4);

    writeEmptyLines(listing, 4);
    // KARVO in letters of asterisks, seven lines high; every line starts one
    // column further right, which slants the word.
    static constexpr const char* kBanner[7] = {
        R"(T35,"**      **       **       ********      **      **     ******")",
        R"(T36,"**    **        ****      **     **     **      **    **    **")",
        R"(T37,"**  **         **  **     **     **      **    **    **      **")",
        R"(T38,"****          **    **    ********       **    **    **      **")",
        R"(T39,"**  **       **********   **   **         **  **     **      **")",
        R"(T40,"**    **     **      **   **    **         ****       **    **")",
        R"(T41,"**      **   **      **   **     **         **         ******")",
    };
    for (const char* line : kBanner) writeLayout(listing, line);
    writeEmptyLines(listing, 2);
    writeLayout(listing, R"(T51,"CALCUL A LA RUPTURE DES VOUTES")");
    writeLayout(listing, R"(T51,30("-"))");

    // The fixed lines number 32, 25 above this loop and 7 in the box, so the page comes to
    // linesPerPage - 2 lines. With 60 lines per page, 26 blank ones are written; with 34 or fewer,
    // none. Adding or removing a fixed line means changing the 34.
    for (int i = 0; i < frame.linesPerPage - 34; ++i) writeLayout(listing, R"(" ")");

    const auto& d = frame.dateDigits;
    // Every line of the box must add up to 52 columns to close the frame. The title lines do so
    // with 1 + 5 + 40 + 5 + 1, the 40 being the width to which readHeader cuts the titles.
    writeLayout(listing, R"(T70,52("*"))");
    writeLayout(listing, R"(T70,"*",50X,"*")");
    writeLayout(listing, R"(T70,"*",5X,A40,5X,"*")", {std::string_view(frame.title1)});
    writeLayout(listing, R"(T70,"*",5X,A40,5X,"*")", {std::string_view(frame.title2)});
    writeLayout(listing, R"(T70,"*",50X,"*")");
    // The six digits are in the order read, day, month and year with tens first, and the two
    // points are put in between the pairs.
    writeLayout(listing, R"(T70,"*",2X,I3,35X,I1,I1,".",I1,I1,".",I1,I1,2X,"*")",
                {static_cast<int>(frame.referenceNumber), static_cast<int>(d[0]), static_cast<int>(d[1]),
                 static_cast<int>(d[2]), static_cast<int>(d[3]), static_cast<int>(d[4]),
                 static_cast<int>(d[5])});
    writeLayout(listing, R"(T70,52("*"))");
}

// Prints the data sections first and the division tables after them, so both must have been filled
// beforehand. A symmetric arch is shown by its right half alone; otherwise each stage gives the
// right half, then the left.
void writeGeometryListing(RunFrame& frame, const ArchData& arch) {
    const bool symmetric = arch.archSymmetry == 1;

    if (symmetric) {
        writeSectionTitle(frame, "VOUTE SYMETRIQUE:DONNEES DE LA GEOMETRIE");
        writeDataSection(frame, arch.input[kRight]);
        writeSectionTitle(frame, "VOUTE SYMETRIQUE:GEOMETRIE DE CALCUL");
        writeDivisionTable(frame, arch.halfArch[kRight]);
        return;
    }
    writeSectionTitle(frame, "VOUTE DISSYMETRIQUE:DONNEES DE LA GEOMETRIE DE DROITE");
    writeDataSection(frame, arch.input[kRight]);
    writeSectionTitle(frame, "VOUTE DISSYMETRIQUE:DONNEES DE LA GEOMETRIE DE GAUCHE");
    writeDataSection(frame, arch.input[kLeft]);
    writeSectionTitle(frame, "VOUTE DISSYMETRIQUE:GEOMETRIE DE CALCUL DE DROITE");
    writeDivisionTable(frame, arch.halfArch[kRight]);
    writeSectionTitle(frame, "VOUTE DISSYMETRIQUE:GEOMETRIE DE CALCUL DE GAUCHE");
    writeDivisionTable(frame, arch.halfArch[kLeft]);
}

}  // namespace karvo
