// Line blocks shared by the symmetric and the dissymmetric report: the crown
// parameters of a line in their usual forms, the spindle sentences, the
// infinite-thrust warning and the optimal-line heading.
#pragma once

#include <initializer_list>
#include <string_view>

#include "results/listing.h"

namespace karvo {

inline void listingLine(ResRun& run, std::string_view layout, std::initializer_list<LayoutValue> values = {}) {
    writeLayout(run.frame.listing, layout, values);
}

// Z, relative eccentricity, H.
inline void crownBlock3(ResRun& run, double z, double e, double h) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,/,T15,"EXCENTRICITE A LA CLE  :",D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE    :",D13.3)",
                {z, e, h});
}

// Z, relative eccentricity, H, V.
inline void crownBlock4(ResRun& run, double z, double e, double h, double v) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,/,T15,"EXCENTRICITE A LA CLE  :",D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE    :",D13.3,/,T15,"POUSSEE VERTICALE      :",D13.3)",
                {z, e, h, v});
}

// crownBlock4 and one blank line.
inline void crownBlock4Blank(ResRun& run, double z, double e, double h, double v) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,/,T15,"EXCENTRICITE A LA CLE  :",D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE    :",D13.3,/,T15,"POUSSEE VERTICALE      :",D13.3,/,T15," ")",
                {z, e, h, v});
}

// Z, relative eccentricity, the smallest and the largest thrust at that height.
inline void crownMinMax(ResRun& run, double z, double e, double hmin, double hmax) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,/,T15,"EXCENTRICITE A LA CLE  :",D13.3,/,)"
                R"(T15,"POUSSEE MINIMALE       :",D13.3,/,T15,"POUSSEE MAXIMALE       :",D13.3)",
                {z, e, hmin, hmax});
}

inline void crownMinMaxEnd(ResRun& run, double z, double e, double hmin, double hmax) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,/,T15,"EXCENTRICITE A LA CLE  :",D13.3,/,)"
                R"(T15,"POUSSEE MINIMALE       :",D13.3,/,T15,"POUSSEE MAXIMALE       :",D13.3,/)",
                {z, e, hmin, hmax});
}

// The lines of minimal and of maximal thrust at one height, side by side;
// `line` is an entry of the dissymmetric characteristic lines
// (Z, e, Hmin, Vmin, Hmax, Vmax).
template <typename Entry>
void crownPair(ResRun& run, const Entry& line) {
    listingLine(run,
                R"(T15,"COTE A LA CLE          :",D13.3,5X,D13.3,/,)"
                R"(T15,"EXCENTRICITE A LA CLE  :",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE    :",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE VERTICALE      :",D13.3,5X,D13.3)",
                {double(line[0]), double(line[0]), double(line[1]), double(line[1]), double(line[2]),
                 double(line[4]), double(line[3]), double(line[5])});
}

// Two survey lines between which a line of extreme height passes.
template <typename Entry>
void boundingLines(ResRun& run, const Entry& a, const Entry& b) {
    listingLine(run,
                R"(T15,"COTE A LA CLE               :",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE MINIMALE:",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE VERTICALE MINIMALE  :",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE MAXIMALE:",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE VERTICALE MAXIMALE  :",D13.3,5X,D13.3)",
                {double(a[0]), double(b[0]), double(a[2]), double(b[2]), double(a[3]), double(b[3]),
                 double(a[4]), double(b[4]), double(a[5]), double(b[5])});
}

inline void infiniteThrust(ResRun& run) {
    listingLine(run, R"(T10,"LA LIGNE DE POUSSEE HMAX A CETTE COTE A UNE"," POUSSEE INFINIE:VERIFIER QU'ELLE EST INTERNE.")");
}

inline void atTopOfSpindle(ResRun& run) {
    listingLine(run, R"(/,T10,"LA LIGNE DE COTE MAXIMALE PASSE EN HAUT DE FUSE","AU.",/,)"
                     R"(T10,"LES LIGNES DE POUSSEE EXTREMALE A CETTE COTE ","ONT LES CARACTERISTIQUES SUIVANTES:")");
}

inline void atBottomOfSpindle(ResRun& run) {
    listingLine(run, R"(/,T10,"LA LIGNE DE COTE MINIMALE PASSE EN BAS DE FUSE","AU.",/,)"
                     R"(T10,"LES LIGNES DE POUSSEE EXTREMALE A CETTE COTE ","ONT LES CARACTERISTIQUES SUIVANTES:")");
}

inline void optimalHeading(ResRun& run, double fm) {
    listingLine(run,
                R"(T8,"CALCUL DE LA LIGNE OPTIMALE VIS-A-VIS DU CRITERE"," DE TRACTION-COMPRESSION",/,)"
                R"(T10,"COEFFICIENT DE RUPTURE"," FM   : ",D13.4)",
                {fm});
    listingLine(run, R"(/,T10,"LA LIGNE OPTIMALE(RESPECTANT AU MIEUX CE CRITERE",")A LES CARACTERISTIQUES SUIVANTES:")");
}

}  // namespace karvo
