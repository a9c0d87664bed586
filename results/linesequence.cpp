// Which lines a case report details, in which order, under which title and
// with which weak-joint parameter, and which summary slot each fills.  The
// listing and the data outputs of the driver both take the lines from here.
//
// Symmetric case: tractionLines holds ZMAX, ZMIN and HMIN of the traction
// domain (Z, e, Hmin, Hmax; the HMIN line's thrust in its third value),
// tractionLineFlags the spindle flag of ZMAX and ZMIN in their third value,
// compressionLines the ZMAX, ZMIN, HMIN and HMAX lines of the zone where the
// compression rate stays within 1.  Dissymmetric case: entry e of
// characteristicLines holds (Z, e, Hmin, Vmin, Hmax, Vmax): 1 and 2 bracket
// the line of maximal height, 3 is ZMAX, 4 and 5 bracket the line of minimal
// height, 6 is ZMIN, 7 HMIN, 8 HMAX.
#include "results/report.h"

namespace karvo {

namespace {

// Appends at s.count without a bounds check, so callers must stay within the ten entries of
// s.lines. The fullest symmetric case uses exactly ten: two ZMAX, two ZMIN, HMIN, the optimal line
// and four compression lines. The fullest dissymmetric case uses seven. The names and titles are
// kept as pointers, so they must outlive the sequence; string literals do.
void add(DetailedLineSequence& s, int slot, const char* name1, const char* name2, const char* title,
         const char* sameAs, LineCriterion criterion, int w, double Z, double rho, double H, double V) {
    DetailedLine& l = s.lines[static_cast<std::size_t>(s.count)];
    l.slot = slot;
    l.name1 = name1;
    l.name2 = name2;
    l.title = title;
    l.sameAs = sameAs;
    l.criterion = criterion;
    l.weakJointParameter = w;
    l.Z = Z;
    l.rho = rho;
    l.H = H;
    l.V = V;
    s.count += 1;
}

constexpr auto kTraction = LineCriterion::traction;
constexpr auto kCompression = LineCriterion::compression;
constexpr auto kOptimal = LineCriterion::optimal;
// The repeat count before ("-") draws the underline and has to match the title's length: this
// title has 35 characters. Change both together, here and in the titles below.
constexpr const char* kOptimalTitle = R"(T10,"LIGNE OPTIMALE TRACTION-COMPRESSION",/,T10,35("-"),/)";

// The order of the add calls is the printing order; the slot number only says where the summary
// keeps the line. With every line present the slots come out as 1, 2, 4, 3, 5, 10, 6, 7, 8, 9.
// With both spindle flags at 0, HMIN coinciding with ZMAX and an FM of 0.8, only 1, 3 and 10
// remain.
void symmetricSequence(const ResultsFile& r, DetailedLineSequence& s) {
    if (symmetricCaseUnstable(r)) return;
    const bool coincide = hminCoincides(r);
    const char* zmaxSame = coincide ? "HMIN" : nullptr;
    const auto& zmax = r.tractionLines[kTractionZmax];
    // A nonzero flag means one height and eccentricity carries two different thrusts, so the line
    // is detailed twice, with values [2] (Hmin) and [3] (Hmax). Otherwise one line is enough. Slot
    // 1 is filled either way, slot 2 only here.
    if (r.tractionLineFlags[kTractionZmax][kFlagDomainEnd] != 0) {
        add(s, 1, "ZMAX", "HMIN",
            R"(T10,"LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE"," ZMAX*HMIN:CRITERE DE TRACTION",/,T10,74("-"),/)",
            zmaxSame, kTraction, 2, zmax[0], zmax[1], zmax[2], 0.0);
        add(s, 2, "ZMAX", "HMAX",
            R"(T10,"LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE"," ZMAX*HMAX:CRITERE DE TRACTION",/,T10,74("-"),/)",
            nullptr, kTraction, 2, zmax[0], zmax[1], zmax[3], 0.0);
    } else {
        add(s, 1, "ZMAX", kBlankName, R"(T10,"LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE TRACTION",/,T10,47("-"),/)",
            zmaxSame, kTraction, 2, zmax[0], zmax[1], zmax[2], 0.0);
    }
    const auto& zmin = r.tractionLines[kTractionZmin];
    if (r.tractionLineFlags[kTractionZmin][kFlagDomainEnd] != 0) {
        // Slot 4 is added before slot 3 so that the minimal thrust prints first, while slot 3
        // holds the ZMIN line with its maximal thrust in both branches.
        add(s, 4, "ZMIN", "HMIN",
            R"(T10,"LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE"," ZMIN*HMIN:CRITERE DE TRACTION",/,T10,74("-"),/)",
            nullptr, kTraction, 2, zmin[0], zmin[1], zmin[2], 0.0);
        add(s, 3, "ZMIN", "HMAX",
            R"(T10,"LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE"," ZMIN*HMAX:CRITERE DE TRACTION",/,T10,74("-"),/)",
            "HMAX", kTraction, 2, zmin[0], zmin[1], zmin[3], 0.0);
    } else {
        add(s, 3, "ZMIN", kBlankName, R"(T10,"LIGNE DE COTE MINIMALE ZMIN:CRITERE DE TRACTION",/,T10,47("-"),/)",
            "HMAX", kTraction, 2, zmin[0], zmin[1], zmin[3], 0.0);
    }
    // When the two lines coincide, the ZMAX line already carries the "HMIN" sentence, so a
    // separate HMIN detail would repeat it and slot 5 gets no line.
    if (!coincide) {
        const auto& hmin = r.tractionLines[kTractionHmin];
        add(s, 5, "HMIN", kBlankName,
            R"(/,T10,"LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE TRAC","TION",/,T10,50("-"),/)", nullptr, kTraction,
            2, hmin[0], hmin[1], hmin[2], 0.0);
    }
    // Added before the FM test, so a case with FM at or below 1 still details its optimal line.
    const auto& o = r.optimalLineSym;
    add(s, 10, "OPTI", "MALE", kOptimalTitle, nullptr, kOptimal, 3, o[0], o[1], o[2], 0.0);

    // The lines of the compression zone exist only when FM > 1.
    if (!(r.fm > 1)) return;
    const auto& c = r.compressionLines;
    // A status of 1 means the extreme thrust is reached on the ZMAX line (hminStatus) or the ZMIN
    // line (hmaxStatus). That line then gets the sentence and the separate line below is skipped,
    // so each extreme is reported once.
    add(s, 6, "ZMAX", kBlankName, R"(T10,"LIGNE DE COTE MAXIMALE ZMAX:CRITERE DE COMPRESSI","ON",/,T10,50("-"),/)",
        r.hminStatus == 1 ? "HMIN" : nullptr, kCompression, 4, c[0][0], c[0][1], c[0][2], 0.0);
    add(s, 7, "ZMIN", kBlankName, R"(T10,"LIGNE DE COTE MINIMALE ZMIN:CRITERE DE COMPRESSI","ON",/,T10,50("-"),/)",
        r.hmaxStatus == 1 ? "HMAX" : nullptr, kCompression, 4, c[1][0], c[1][1], c[1][3], 0.0);
    if (r.hminStatus != 1) {
        add(s, 8, "HMIN", kBlankName,
            R"(T10,"LIGNE DE POUSSEE MINIMALE HMIN:CRITERE DE COMPRE","SSION",/,T10,53("-"),/)", nullptr,
            kCompression, 4, c[2][0], c[2][1], c[2][2], 0.0);
    }
    if (r.hmaxStatus != 1) {
        add(s, 9, "HMAX", kBlankName,
            R"(T10,"LIGNE DE POUSSEE MAXIMALE HMAX:CRITERE DE COMPRE","SSION",/,T10,53("-"),/)", nullptr,
            kCompression, 4, c[3][0], c[3][1], c[3][2], 0.0);
    }
}

// Each line needs the analysis to have got far enough: ZMAX from dissymProgress 1, ZMIN from 3,
// HMIN from 5, HMAX at 6. Printing runs from HMAX back to the optimal line. For example, progress
// 4 with both first statuses at 0 gives slots 5, 4, 2, 3, 1.
void dissymmetricSequence(const ResultsFile& r, DetailedLineSequence& s) {
    if (r.dissymTractionFound == 0 || r.dissymProgress == 0) return;
    const int p = r.dissymProgress;
    const auto& lines = r.characteristicLines;
    // Takes the 1-based entry number, whereas `lines` is indexed directly below: firstStatus(4)
    // reads lineStatus[3][0], and lines[5] is entry 6.
    const auto firstStatus = [&r](int e) { return r.lineStatus[static_cast<std::size_t>(e - 1)][0]; };

    // HMAX: the line of maximal thrust, with its Hmax and Vmax.
    if (p == 6 && r.hmaxStatus != 0 && r.hmaxStatus != 2) {
        const auto& l = lines[7];
        add(s, 7, "HMAX", kBlankName, R"(/,T10,"LIGNE DE POUSSEE MAXIMALE HMAX",/,T10,30("-"))", nullptr, kTraction,
            3, l[0], l[1], l[4], l[5]);
    }
    if (p >= 5 && r.hminStatus != 0 && r.hminStatus != 2) {
        const auto& l = lines[6];
        add(s, 6, "HMIN", kBlankName, R"(/,T10,"LIGNE DE POUSSEE MINIMALE HMIN",/,T10,30("-"))", nullptr, kTraction,
            3, l[0], l[1], l[2], l[3]);
    }
    if (p >= 3) {
        const char* same = r.hmaxStatus == 0 || r.hmaxStatus == 2 ? "HMAX" : nullptr;
        const auto& l = lines[5];
        // At progress 3 the status of entry 4 is not consulted and ZMIN stays a single line.
        // Later, a status of 0 splits it into its two thrusts. ZMAX follows the same pattern with
        // progress 1 and entry 1.
        if (p != 3 && firstStatus(4) == 0) {
            add(s, 5, "ZMIN", "HMIN",
                R"(T10,"LIGNE DE POUSSEE MINIMALE A LA COTE MINIMALE"," ZMIN*HMIN",/,T10,54("-"),/)", nullptr,
                kTraction, 3, l[0], l[1], l[2], l[3]);
            add(s, 4, "ZMIN", "HMAX",
                R"(T10,"LIGNE DE POUSSEE MAXIMALE A LA COTE MINIMALE"," ZMIN*HMAX",/,T10,54("-"),/)", same,
                kTraction, 3, l[0], l[1], l[4], l[5]);
        } else {
            add(s, 4, "ZMIN", kBlankName, R"(T10,"LIGNE DE COTE MINIMALE ZMIN",/,T10,27("-"),/)", same, kTraction, 3,
                l[0], l[1], l[4], l[5]);
        }
    }
    {
        const char* same = r.hminStatus == 0 || r.hminStatus == 2 ? "HMIN" : nullptr;
        const auto& l = lines[2];
        if (p != 1 && firstStatus(1) == 0) {
            add(s, 2, "ZMAX", "HMIN",
                R"(T10,"LIGNE DE POUSSEE MINIMALE A LA COTE MAXIMALE"," ZMAX*HMIN",/,T10,54("-"),/)", same,
                kTraction, 3, l[0], l[1], l[2], l[3]);
            add(s, 3, "ZMAX", "HMAX",
                R"(T10,"LIGNE DE POUSSEE MAXIMALE A LA COTE MAXIMALE"," ZMAX*HMAX",/,T10,54("-"),/)", nullptr,
                kTraction, 3, l[0], l[1], l[4], l[5]);
        } else {
            add(s, 2, "ZMAX", kBlankName, R"(T10,"LIGNE DE COTE MAXIMALE ZMAX",/,T10,27("-"),/)", same, kTraction, 3,
                l[0], l[1], l[2], l[3]);
        }
    }
    const auto& o = r.optimalLineDissym;
    add(s, 1, "OPTI", "MALE", kOptimalTitle, nullptr, kOptimal, 4, o[0], o[1], o[2], o[3]);
}

}  // namespace

// An early return in either builder leaves the count at 0, so callers get an empty sequence and
// need no separate test for an unstable case.
DetailedLineSequence detailedLineSequence(const ResultsFile& results, bool symmetric) {
    DetailedLineSequence s;
    if (symmetric) {
        symmetricSequence(results, s);
    } else {
        dissymmetricSequence(results, s);
    }
    return s;
}

// For each line the order matters: the parameter is set first because the detail reads it from
// run.report, and the slot is filled straight after because the next detail replaces
// run.report.line. Slots without a line in the sequence are not touched here.
void printDetailedLines(ResRun& run, bool symmetric) {
    const DetailedLineSequence s = detailedLineSequence(run.results, symmetric);
    for (int i = 0; i < s.count; ++i) {
        const DetailedLine& l = s.lines[static_cast<std::size_t>(i)];
        writeResultsPageHeader(run);
        writeLayout(run.frame.listing, l.title);
        if (l.sameAs != nullptr) {
            // The string_view compares the text; comparing the bare pointers would depend on how
            // literals are stored. Any non-null name other than "HMIN" gets the maximal-thrust
            // sentence.
            writeLayout(run.frame.listing, std::string_view(l.sameAs) == "HMIN"
                                               ? R"(T10,"CETTE LIGNE EST LA LIGNE DE POUSSEE MINIMALE",/)"
                                               : R"(T10,"CETTE LIGNE EST LA LIGNE DE POUSSEE MAXIMALE",/)");
        }
        run.report.weakJointParameter = l.weakJointParameter;
        if (symmetric) {
            // The two detail functions take H and rho in opposite orders. All are doubles, so a
            // swap would compile without an error.
            printLineDetailSymmetric(run, run.geometry.jointCount[kRight], l.H, l.rho);
        } else {
            printLineDetailDissymmetric(run, run.geometry.jointCount[kRight], run.geometry.jointCount[kLeft], l.rho,
                                        l.H, l.V);
        }
        // Slots are numbered from 1, hence the minus 1: slot 10 of the symmetric optimal line is
        // slots[9].
        fillSummarySlot(run.report.slots[static_cast<std::size_t>(l.slot - 1)], l.name1, l.name2, run.report.line);
    }
}

}  // namespace karvo
