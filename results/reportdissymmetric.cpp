// Report of a dissymmetric case (arch, joint strengths or load not mirror
// images): the line of thrust has three parameters (Z, H, V) and the
// characteristic lines of its traction domain are the eight entries found by
// the domain search.  Entry e of characteristicLines holds
// (Z, e, Hmin, Vmin, Hmax, Vmax): 1 and 2 bracket the line of maximal height,
// 3 is ZMAX, 4 and 5 bracket the line of minimal height, 6 is ZMIN, 7 HMIN,
// 8 HMAX.
#include "results/report.h"
#include "results/reportblocks.h"
#include "results/summary.h"

namespace karvo {

namespace {

// Takes the entry number e counted from 1, so entry(r, 8) is characteristicLines[7]. It returns a
// reference into the results, and e is not checked: 0 would wrap to a huge index.
const auto& entry(const ResultsFile& r, int e) { return r.characteristicLines[static_cast<std::size_t>(e - 1)]; }

// Both numbers count from 1: status(r, 6, 2) reads lineStatus[5][1].
int status(const ResultsFile& r, int e, int value) {
    return r.lineStatus[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(value - 1)];
}

// Prints only the message: `during` fills the A field and names the search that broke off. The
// caller then goes on to the lines found before it.
void searchStopped(ResRun& run, const char* during) {
    writeLayout(run.frame.listing,
                R"(T10,A," ,IL N'EST PAS POSSIBLE DE TROUVER UNE LIGNE HMIN(Z):",/,T10,"ARRET DU CALCUL")",
                {during});
}

}  // namespace

void printParametersDissymmetric(ResRun& run) {
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*IMPRESSION DES PARAMETRES DE CALCUL DISSYMETRIQUE",/,T5,50("-"),/,/,/)");
    listingLine(run, R"(T5,"*ETAPES DU CALCUL",/,T5,17("-"),/,/,/)");
    listingLine(run, R"(T10,"RECHERCHE DES LIGNES CARACTERISTIQUES DU DOMAINE"," DE STABILITE EN TRACTION")");
    listingLine(run, R"(T13,"NOMBRE DE POINTS DE CALCUL A LA CLE: ",I4,/,/)", {run.crownPointCount});
    listingLine(run,
                R"(T10,"CALCUL DU COEFFICIENT DE RUPTURE FM",/,T13,"PRECISION DU CALCUL SUR Z",F7.0,/,)"
                R"(T13,"PRECISION DU CALCUL SUR H",F7.0,/,T13,"PRECISION DU CALCUL SUR V",F7.0)",
                {kDissymmetricPrecisionZ, kDissymmetricPrecisionH, kDissymmetricPrecisionV});
    // The recap collects rows from all cases, so its header is written here for the first case
    // only.
    if (run.caseNumber == 1) writeRecapHeader(run);
}

// Returns false only where the unstable recap row has been written, so the caller must not add
// another row for the case.
bool printCourseDissymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*DEROULEMENT DU CALCUL",/,T5,22("-"),/)");
    listingLine(run, R"(T8,"CALCUL DES LIGNES CARACTERISTIQUES DU DOMAINE DE ","STABILITE EN TRACTION",/)");

    if (r.dissymTractionFound == 0) {
        listingLine(run, R"(T10,"LA VOUTE EST INSTABLE:IL N'EXISTE PAS DE LIGNE"," DE CENTRES DE PRESSION INTERNE .")");
        writeRecapUnstableRow(run, false);
        return false;
    }
    if (r.dissymProgress == 0) {
        // The text contains a parenthesis followed by a quote, which would end a plain raw string
        // early; hence the ~ delimiter.
        listingLine(run, R"~(T10,"LA VOUTE EST INSTABLE:IL N'EST PAS POSSIBLE DE ","TROUVER UNE LIGNE HMIN(Z)")~");
        writeRecapUnstableRow(run, false);
        return false;
    }

    // The lines found, from the last completed search step back to the first.
    const int p = r.dissymProgress;
    // Progress 6 is the only value at which the HMAX line is printed. At 5 the report opens with
    // the message that this search stopped, then gives HMIN, ZMIN and ZMAX.
    if (p == 6) {
        switch (r.hmaxStatus) {
        case 0:
            listingLine(run, R"(/,T10,"LA LIGNE HMAX DE POUSSEE MAXIMALE EST LA LIGNE ",)"
                             R"("DE COTE MINIMALE ET DE POUSSEE MAXIMALE ZMIN*HMAX")");
            break;
        case 1:
            listingLine(run, R"(/,T10,"LIGNE DE POUSSEE MAXIMALE HMAX")");
            break;
        case 2:
            listingLine(run, R"(/,T10,"LA LIGNE DE POUSSEE MAXIMALE CALCULEE A ETE ",)"
                             R"("RAMENEE A LA LIGNE DE COTE MINIMALE ZMIN*HMAX")");
            break;
        // An unlisted status prints no heading, but the figures below still follow.
        default:
            break;
        }
        // The line of maximal thrust: its Hmax and Vmax (values 5 and 6).
        const auto& l = entry(r, 8);
        crownBlock4Blank(run, l[0], l[1], l[4], l[5]);
        // For the HMAX line the code 4 is looked up in value 1; for ZMIN and ZMAX below it is in
        // value 2.
        if (status(r, 8, 1) == 4) infiniteThrust(run);
    }
    if (p >= 5) {
        if (p == 5) searchStopped(run, "DANS LA RECHERCHE DE LA LIGNE DE POUSSEE MAXIMALE");
        switch (r.hminStatus) {
        case 0:
            listingLine(run, R"(/,T10,"LA LIGNE HMIN DE POUSSEE MINIMALE EST LA LIGNE ",)"
                             R"("DE COTE MAXIMALE ET DE POUSSEE MINIMALE ZMAX*HMIN")");
            break;
        case 1:
            listingLine(run, R"(/,T10,"LIGNE DE POUSSEE MINIMALE HMIN")");
            break;
        case 2:
            listingLine(run, R"(/,T10,"LA LIGNE DE POUSSEE MINIMALE CALCULEE A ETE ",)"
                             R"("RAMENEE A LA LIGNE DE COTE MAXIMALE ZMAX*HMIN")");
            break;
        default:
            break;
        }
        // The line of minimal thrust takes values 3 and 4, Hmin and Vmin, where HMAX takes 5 and
        // 6.
        const auto& l = entry(r, 7);
        crownBlock4Blank(run, l[0], l[1], l[2], l[3]);
    }
    if (p >= 3) {
        // Progress 3 or 4 means the HMIN search did not finish, so the message replaces the HMIN
        // block and the ZMIN line follows it.
        if (p < 5) searchStopped(run, "DANS LA RECHERCHE DE LA LIGNE DE POUSSEE MINIMALE");
        const auto& l = entry(r, 6);
        if (p != 4 && status(r, 4, 1) != 0) {
            listingLine(run, R"(/,T10,"LA LIGNE DE COTE MINIMALE PASSE ENTRE LES LIGNES")");
            boundingLines(run, entry(r, 4), entry(r, 5));
            listingLine(run, R"(/,T10,"SES CARACTERISTIQUES SONT ")");
            crownBlock4Blank(run, l[0], l[1], l[4], l[5]);
        } else {
            atBottomOfSpindle(run);
            crownPair(run, l);
        }
        if (status(r, 6, 2) == 4) infiniteThrust(run);
    }
    {
        // This block has no condition on p, since progress 0 has already returned: the ZMAX line
        // is printed in every case that gets here. Progress 1 or 2 puts the ZMIN stop message
        // before it.
        if (p < 3) searchStopped(run, "DANS LA RECHERCHE DE LA LIGNE DE COTE MINIMALE");
        const auto& l = entry(r, 3);
        // Mirrors the ZMIN choice, with progress 2 forcing the spindle form and entries 1 and 2 as
        // the bracket. The single line shown here carries Hmin and Vmin instead of Hmax and Vmax.
        if (p != 2 && status(r, 1, 1) != 0) {
            listingLine(run, R"(/,T10,"LA LIGNE DE COTE MAXIMALE PASSE ENTRE LES LIGNES")");
            boundingLines(run, entry(r, 1), entry(r, 2));
            listingLine(run, R"(/,T10,"SES CARACTERISTIQUES SONT ")");
            crownBlock4Blank(run, l[0], l[1], l[2], l[3]);
        } else {
            atTopOfSpindle(run);
            crownPair(run, l);
        }
        if (status(r, 3, 2) == 4) infiniteThrust(run);
    }
    // Also true when a search stopped at progress 1 to 5, so the continuation page, line details
    // and recap row still follow.
    return true;
}

void printCourseContinuationDissymmetric(ResRun& run) {
    const ResultsFile& r = run.results;
    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"*DEROULEMENT DU CALCUL:SUITE",/,T5,28("-"),/)");
    // The compressivity failure is tested first and hides an interval error in V. Either one
    // leaves FM and the optimal line unprinted, but nothing is returned, so the caller carries on
    // with the line details.
    if (r.compressionStable == 0) {
        listingLine(run, R"(T10,"LA VOUTE N'EST PAS STABLE EN RAISON DE LA"," CONDITION DE COMPRESSIVITE.")");
    } else if (r.vIntervalError == 1) {
        listingLine(run, R"(/,T10,"INTERVALLE  EN V NON CONFORME DANS MINVIG:","ARRET DU CALCUL",/)");
    } else {
        optimalHeading(run, r.fm);
        const auto& o = r.optimalLineDissym;
        crownBlock4(run, o[0], o[1], o[2], o[3]);
        // Strict comparison: FM = 0.99 prints the verdict, FM = 1 does not.
        if (r.fm < 1) {
            listingLine(run, R"(/,/,T10,"LA VOUTE EST CERTAINEMENT INSTABLE",)"
                             R"(" VIS A VIS DU CRITERE DE TRACTION COMPRESSION.")");
        }
    }
}

void detailLinesDissymmetric(ResRun& run) { printDetailedLines(run, false); }

void reportDissymmetric(ResRun& run) {
    // Clears what the previous case left in the report state before any page of this one is laid
    // out; printCaseReport does the same, so a direct call starts equally fresh.
    run.report = ReportState{};
    printParametersDissymmetric(run);
    // The unstable recap row is already written at this point, and the case has no continuation
    // page, line details or summary.
    if (!printCourseDissymmetric(run)) return;
    printCourseContinuationDissymmetric(run);
    // Must come before the summary, because the line details fill the slots kept for it.
    detailLinesDissymmetric(run);
    writeRecapRowDissymmetric(run);
    printDissymmetricSummary(run);
}

}  // namespace karvo
