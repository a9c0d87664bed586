// Report of a symmetric case (arch, joint strengths and load mirror images):
// one half-arch stands for the arch and a line of thrust is fixed by its
// crown height and its horizontal thrust.  tractionLines holds the ZMAX,
// ZMIN and HMIN lines of the traction domain (Z, e, Hmin, Hmax; the HMIN
// line's thrust in its third value); compressionLines the ZMAX, ZMIN, HMIN
// and HMAX lines of the zone where the compression rate stays within 1.
#include <algorithm>

#include "results/report.h"
#include "results/reportblocks.h"
#include "results/summary.h"

namespace karvo {

namespace {

// tractionLineFlags: value 2 the maximal thrust at that height is infinite,
// value 3 the line lies at the top (ZMAX) or the bottom (ZMIN) of the spindle.
bool infiniteAt(const ResultsFile& r, int e) {
    return r.tractionLineFlags[static_cast<std::size_t>(e - 1)][kFlagInfiniteThrust] == 1;
}
int spindleFlag(const ResultsFile& r, int e) { return r.tractionLineFlags[static_cast<std::size_t>(e - 1)][kFlagDomainEnd]; }

void domainRow(ResRun& run, double z, double hmin, double hmax, const std::string& mark) {
    listingLine(run, R"(T9,D13.3,T29,D13.3,T52,D13.3,6X,A4)", {z, hmin, hmax, mark});
}

}  // namespace

bool hminCoincides(const ResultsFile& r) {
    return r.tractionLines[kTractionHmin][kTractionLowestH] < 0.001 * r.tractionLines[kTractionZmax][kTractionLowestH];
}

bool symmetricCaseUnstable(const ResultsFile& r) { return r.tractionFound == 0 || r.compressivityCase == 1; }

void printParametersSymmetric(ResRun& run) {
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*IMPRESSION DES PARAMETRES DE CALCUL SYMETRIQUE",/,T5,47("-"),/,/,/)");
    listingLine(run, R"(T5,"*ETAPES DU CALCUL",/,T5,17("-"),/,/,/)");
    listingLine(run, R"(T10,"CALCUL DIRECT DES LIGNES DE POUSSEE EXTREMALE")");
    listingLine(run, R"(T10,"RECHERCHE DU DOMAINE DE STABILITE EN TRACTION ","ET DE SES LIGNES CARACTERISTIQUES")");
    listingLine(run, R"(T13,"NOMBRE DE POINTS DE CALCUL A LA CLE: ",I4,/,/)", {run.crownPointCount});
    listingLine(run,
                R"(T10,"CALCUL DU COEFFICIENT DE RUPTURE FM",/,T13,"PRECISION DU CALCUL SUR Z  :",F7.0,/,)"
                R"(T13,"PRECISION DU CALCUL SUR H  :",F7.0)",
                {kSymmetricPrecisionZ, kSymmetricPrecisionH});
    listingLine(run, R"(T10,"RECHERCHE DES LIGNES CARACTERISTIQUES DU ","DOMAINE DE STABILITE EN COMPRESSION")");
    if (run.caseNumber == 1) writeRecapHeader(run);
}

void printCourseSymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*DEROULEMENT DU CALCUL",/,T5,22("-"),/)");
    listingLine(run, R"(T8,"CALCUL DIRECT DES LIGNES DE POUSSEE EXTREMALE",/)");
    if (r.directStable == 0) {
        listingLine(run, R"(T10,"LA VOUTE EST INSTABLE:CE RESULTAT EST A CONFIRMER"," PAR LE DOMAINE DE STABILITE",/)");
    } else {
        listingLine(run, R"(T10,"LA VOUTE EST STABLE VIS A VIS DU CRITERE DE"," TRACTION",/)");
    }
    // Z, e, H of the minimum-thrust line, then of the maximum-thrust line;
    // weak joints: intrados and extrados of the first line, then of the second.
    const auto& d = r.directLines;
    const auto& j = r.directWeakJoints;
    listingLine(run,
                R"(T10,"CARACTERISTIQUES DES LIGNES CALCULEES",/,)"
                R"(T15,"COTE A LA CLE          :",D13.3,5X,D13.3,/,)"
                R"(T15,"EXCENTRICITE A LA CLE  :",D13.3,5X,D13.3,/,)"
                R"(T15,"POUSSEE HORIZONTALE    :",D13.3,5X,D13.3,/,)"
                R"(T15,"JOINT FAIBLE INTRADOS  :",I4,14X,I4,/,)"
                R"(T15,"JOINT FAIBLE EXTRADOS  :",I4,14X,I4,/)",
                {d[0], d[3], d[1], d[4], d[2], d[5], int(j[0]), int(j[2]), int(j[1]), int(j[3])});
    listingLine(run, R"(T8,"CALCUL DES LIGNES CARACTERISTIQUES DU DOMAINE DE ","STABILITE EN TRACTION",/)");

    if (r.tractionFound == 0) {
        listingLine(run, R"(T10,"LA VOUTE EST INSTABLE:IL N'EXISTE PAS DE LIGNE"," DE CENTRES DE PRESSION INTERNE .")");
        return;
    }
    if (r.compressivityCase == 1) {
        listingLine(run, R"(T10,"LA VOUTE EST INSTABLE EN RAISON DE LA CONDITION"," DE COMPRESSIVITE ==>ARRET DU CALCUL",/)");
        return;
    }
    if (r.compressivityCase != 2) {
        listingLine(run, R"(T10,"LA POUSSEE MINIMALE DE COMPRESSIVITE ",D13.7,"  ","EST SUPERIEURE A HMIN",/)",
                    {r.minCompressiveThrust});
    }

    const bool coincide = hminCoincides(r);
    const auto& zmax = r.tractionLines[kTractionZmax];
    if (spindleFlag(r, 1) != 1) {
        listingLine(run, R"(/,T10,"LIGNE DE COTE MAXIMALE ZMAX")");
        crownBlock3(run, zmax[0], zmax[1], zmax[2]);
    } else {
        atTopOfSpindle(run);
        crownMinMax(run, zmax[0], zmax[1], zmax[2], zmax[3]);
    }
    if (coincide) {
        listingLine(run, R"(/,T10,"LA LIGNE HMIN DE POUSSEE MINIMALE EST LA LIGNE ",)"
                         R"("DE COTE MAXIMALE ET DE POUSSEE MINIMALE ZMAX*HMIN")");
    }
    if (infiniteAt(r, 1)) infiniteThrust(run);

    const auto& zmin = r.tractionLines[kTractionZmin];
    if (spindleFlag(r, 2) != 1) {
        listingLine(run, R"(/,T10,"LIGNE DE COTE MINIMALE ZMIN")");
        crownBlock3(run, zmin[0], zmin[1], zmin[3]);
    } else {
        atBottomOfSpindle(run);
        crownMinMax(run, zmin[0], zmin[1], zmin[2], zmin[3]);
    }
    if (infiniteAt(r, 2)) infiniteThrust(run);

    if (!coincide) {
        const auto& hmin = r.tractionLines[kTractionHmin];
        listingLine(run, R"(/,T10,"LIGNE DE POUSSEE MINIMALE HMIN")");
        crownBlock3(run, hmin[0], hmin[1], hmin[2]);
    }
}

void printDiscreteTractionDomain(ResRun& run) {
    const ResultsFile& r = run.results;
    writeResultsPageHeader(run);
    listingLine(run, R"(T10,"CALCUL DU DOMAINE DE STABILITE EN TRACTION"," DE FACON DISCRETE",/,T10,60("-"),/,/,/,)"
                     R"(T15,"COTE",T29,"POUSSEE MINIMALE",T52,"POUSSEE MAXIMALE",/,)"
                     R"(T15,"----",T29,16("-"),T52,16("-"),/,/)");
    int counter = 14;
    const int points = std::min(run.crownPointCount, static_cast<int>(r.tractionDomain.size()));
    const auto& zmax = r.tractionLines[kTractionZmax];
    const auto& zmin = r.tractionLines[kTractionZmin];
    for (int i = 1; i <= points; ++i) {
        const auto& row = r.tractionDomain[static_cast<std::size_t>(i - 1)];
        // The line of extreme height that falls between the previous and
        // this crown point gets a row of its own.
        if (r.tractionFound != 0 && i > 1) {
            const double above = r.tractionDomain[static_cast<std::size_t>(i - 2)][0];
            const double here = row[0];
            int extra = 0;
            if (spindleFlag(r, 1) != 1 && here < zmax[0] && zmax[0] < above) {
                extra = 1;
            } else if (spindleFlag(r, 2) != 1 && here < zmin[0] && zmin[0] < above) {
                extra = 2;
            }
            if (extra != 0) {
                const auto& line = r.tractionLines[static_cast<std::size_t>(extra - 1)];
                run.domainMark = " *  ";
                run.domainMarkSet = true;
                domainRow(run, line[0], line[2], line[3], run.domainMark);
                ++counter;
            }
        }
        // "*** " where the domain is not empty at this height; an equal pair
        // keeps the mark of the row printed before.
        if (row[2] > row[1]) {
            run.domainMark = "*** ";
            run.domainMarkSet = true;
        } else if (row[2] < row[1]) {
            run.domainMark = "    ";
            run.domainMarkSet = true;
        } else if (!run.domainMarkSet) {
            run.domainMarkCarried = true;
        }
        domainRow(run, row[0], row[1], row[2], run.domainMark);
        ++counter;
        if (counter >= run.frame.linesPerPage - 3) {
            writeResultsPageHeader(run);
            listingLine(run, R"(T10,"SUITE DU CALCUL DU DOMAINE DE STABILITE",/,T10,26("-"),/,/,/,)"
                             R"(T15,"COTE",T30,"POUSSEE MINIMALE",T50,"POUSSEE MAXIMALE",/,)"
                             R"(T15,"----",T30,16("-"),T50,16("-"),/,/)");
            counter = 14;
        }
    }
}

void printCourseContinuationSymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*DEROULEMENT DU CALCUL:SUITE",/,T5,28("-"),/)");
    optimalHeading(run, r.fm);
    const auto& o = r.optimalLineSym;
    crownBlock3(run, o[0], o[1], o[2]);
    if (r.fm < 1) {
        listingLine(run, R"(/,/,T10,"LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS ","DU CRITERE DE TRACTION-COMPRESSION.")");
        return;
    }
    // The admissible zone is described by the analysis only when FM > 1; at
    // FM = 1 exactly its table holds nothing of this case.
    if (!(r.fm > 1)) return;
    const auto& c = r.compressionLines;
    listingLine(run, R"(/,T10,"LIGNE DE COTE MAXIMALE ZMAX")");
    crownMinMaxEnd(run, c[0][0], c[0][1], c[0][2], c[0][3]);
    listingLine(run, R"(/,T10,"LIGNE DE COTE MINIMALE ZMIN")");
    crownMinMaxEnd(run, c[1][0], c[1][1], c[1][2], c[1][3]);
    if (r.hminStatus == 1) {
        listingLine(run, R"(/,T10,"LA LIGNE DE POUSSEE MINIMALE CALCULEE A ETE ",)"
                         R"("RAMENEE A LA LIGNE DE COTE MAXIMALE ZMAX*HMIN")");
    } else {
        listingLine(run, R"(/,T10,"LIGNE DE POUSSEE MINIMALE HMIN")");
        crownBlock3(run, c[2][0], c[2][1], c[2][2]);
    }
    if (r.hmaxStatus == 1) {
        listingLine(run, R"(/,T10,"LA LIGNE DE POUSSEE MAXIMALE CALCULEE A ETE ",)"
                         R"("RAMENEE A LA LIGNE DE COTE MINIMALE ZMIN*HMAX")");
    } else {
        listingLine(run, R"(/,T10,"LIGNE DE POUSSEE MAXIMALE HMAX")");
        crownBlock3(run, c[3][0], c[3][1], c[3][2]);
    }
}

void detailLinesSymmetric(ResRun& run) { printDetailedLines(run, true); }

void reportSymmetric(ResRun& run) {
    run.report = ReportState{};
    printParametersSymmetric(run);
    printCourseSymmetric(run);
    printDiscreteTractionDomain(run);
    if (symmetricCaseUnstable(run.results)) {
        writeRecapUnstableRow(run, true);
        return;
    }
    printCourseContinuationSymmetric(run);
    detailLinesSymmetric(run);
    writeRecapRowSymmetric(run);
    printSymmetricSummary(run);
}

}  // namespace karvo
