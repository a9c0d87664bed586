// Summary tables of a case report and the rows of the general recap.
#include "results/summary.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "results/report.h"
#include "results/reportblocks.h"

namespace karvo {

namespace {

// Slots are numbered from 1 in this unit and stored from 0, so slot 1 is element 0. A number below
// 1 or past the array has no slot; the cast would turn 0 into a huge index.
const SummarySlot& slot(const ResRun& run, int s) { return run.report.slots[static_cast<std::size_t>(s - 1)]; }

// A blank first name marks a line without detail of its own. Such a slot is never printed as a
// row; at most a sentence names the line it coincides with.
bool detailed(const SummarySlot& s) { return s.name1 != kBlankName; }
// Asked of the first slot of a pair: a second name there means the next slot holds the same line's
// other thrust, to be printed as a second row.
bool split(const SummarySlot& s) { return s.name2 != kBlankName; }

// Weak-joint row: names (or "OPTI" "MALE"), the line's values, then its
// weak joints, the separator and the possibly weak joints.
void weakJointRow(ResRun& run, std::string_view layout, const SummarySlot& s, std::initializer_list<double> numbers) {
    std::vector<LayoutValue> values;
    // Room for the two names, the numbers and a joint with its mark for each entry, so the vector
    // does not reallocate while it is filled.
    values.reserve(2 + numbers.size() + 2 * static_cast<std::size_t>(kSlotEntryCapacity));
    values.emplace_back(s.name1);
    values.emplace_back(s.name2);
    for (double v : numbers) values.emplace_back(v);
    // The count is capped at the array's capacity, so the loop stays inside `entries` even when a
    // slot counts more joints than it can hold.
    const int count = std::min(s.count, kSlotEntryCapacity);
    for (int p = 0; p < count; ++p) {
        const WeakJointEntry& e = s.entries[static_cast<std::size_t>(p)];
        values.emplace_back(static_cast<long long>(e.joint));
        values.emplace_back(e.mark);
    }
    writeLayout(run.frame.listing, layout, values.data(), values.size());
    writeLayout(run.frame.listing, R"("  ")");
}

// The first `valueCount` reactions are printed in stored order: 8 for a dissymmetric arch, 4 for a
// symmetric one. Unlike weakJointRow, no separate line follows, because the reaction layouts end
// with their own "/".
void reactionRow(ResRun& run, std::string_view layout, const SummarySlot& s, int valueCount) {
    std::vector<LayoutValue> values;
    values.reserve(2 + static_cast<std::size_t>(valueCount));
    values.emplace_back(s.name1);
    values.emplace_back(s.name2);
    for (int k = 0; k < valueCount; ++k) values.emplace_back(s.reactions[static_cast<std::size_t>(k)]);
    writeLayout(run.frame.listing, layout, values.data(), values.size());
}

// "LA LIGNE HMIN EST LA LIGNE ZMAX*HMIN": the line was not detailed because
// it is the one of `other`.
void sameLine(ResRun& run, const char* name, const SummarySlot& other, bool lineEnd) {
    // With `lineEnd` the sentence carries a closing "/", as the reaction rows do. Callers that
    // pass false write twoBlanks afterwards instead.
    if (lineEnd) {
        writeLayout(run.frame.listing, R"(T2,"LA LIGNE ",A4," EST LA LIGNE ",A4,"*",A4,/)",
                    {name, other.name1, other.name2});
    } else {
        writeLayout(run.frame.listing, R"(T2,"LA LIGNE ",A4," EST LA LIGNE ",A4,"*",A4)",
                    {name, other.name1, other.name2});
    }
}

// Writes the same closing line as weakJointRow, so a line replaced by a sentence keeps the spacing
// of a printed row.
void twoBlanks(ResRun& run) { writeLayout(run.frame.listing, R"("  ")"); }

// Three numbers follow the names: Z, horizontal thrust, vertical thrust. The optimal layouts drop
// the "*" and widen the gap by one, so columns stay aligned: 4+1+4+2 = 11 characters here, 4+4+3 =
// 11 in the next.
constexpr std::string_view kDissymWeakRow = R"(T2,A4,"*",A4,2X,3(2X,D10.4),2X,11(I4,A4))";
constexpr std::string_view kDissymOptimalWeakRow = R"(T2,A4,A4,3X,3(2X,D10.4),2X,11(I4,A4))";
// The first group of four values is the left reaction and the second the right one, matching the
// titles GAUCHE and DROIT.
constexpr std::string_view kDissymReactionRow = R"(T2,A4,"*",A4,5X,4(D11.5,2X),7X,4(D11.5,2X),/)";
constexpr std::string_view kDissymOptimalReactionRow = R"(T2,A4,A4,6X,4(D11.5,2X),7X,4(D11.5,2X),/)";

// Symmetric rows carry only Z and the horizontal thrust, so callers pass two numbers. The optimal
// variant again trades the "*" for one more blank: 12 characters before the numbers in both.
constexpr std::string_view kSymWeakRow = R"(T2,A4,"*",A4,3X,2(2X,D10.4),2X,11(I4,A4))";
constexpr std::string_view kSymOptimalWeakRow = R"(T2,A4,A4,4X,2(2X,D10.4),2X,11(I4,A4))";
constexpr std::string_view kSymReactionRow = R"(T2,A4,"*",A4,6X,4(D11.5,2X),/)";
constexpr std::string_view kSymOptimalReactionRow = R"(T2,A4,A4,7X,4(D11.5,2X),/)";

// Column titles of the symmetric parts; each continues the layout of its
// part title (one layout: no empty line of its own before the titles).
constexpr std::string_view kSymWeakColumns =
    R"(T2,"TYPE DE LIGNE",T18,"COTE Z",T30,"POUSSEE H",T42,"JOINTS FAIBLES",T90,"AUTRES JOINTS",/,)"
    R"(T2,13("-"),T18,6("-"),T30,9("-"),T42,14("-"),T90,13("-"),/,/)";
// Three titles cover four values: "POINT DE PASSAGE" spans the second and third, while the module
// is the first and the inclination the fourth.
constexpr std::string_view kSymReactionColumns =
    R"(T2,"TYPE DE LIGNE",T30,"REACTIONS D'APPUI ",/,T2,13("-"),T29,20("-"),/,)"
    R"(T19,"MODULE",10X,"POINT DE PASSAGE",6X,"INCLINAISON ",/,)"
    R"(T19,6("_"),10X,16("_"),6X,11("_")," ",/,/)";

// Symmetric rows are counted; the header comes again before the 50th.
void countSymmetricRow(ResRun& run) {
    // Called before the row is written, so the count includes the row to come. With 49 rows under
    // a header, the next call makes it 50 and the header goes out first.
    run.recapRowCount += 1;
    if (run.recapRowCount > kRecapRowsPerHeader) {
        // These column titles and positions repeat those of writeRecapHeader; a change to one must
        // be made in the other.
        writeLayout(run.recap, R"(/,/,T2,"RAPPEL GENERAL DES RESULTATS-SUITE",/,T2,34("-"),/,/,/,/,)"
                R"(T2,"CHARGE",T20,"TITRE",T52,"COEFFICIENT",T65,"REAC.HORI.","DR.",)"
                R"(T80,"REAC.VERT.DR.",T95,"REAC.HORI.GA.",T110,"REAC.","VERT.GA.",/,/)");
        // Restarts at 1, not 0, because the pending row is the first under the new header. From 0,
        // a page would take 50 rows.
        run.recapRowCount = 1;
    }
}

// Horizontal and vertical components of a reaction given by its module and
// its inclination in degrees.
double horizontalPart(double module, double degrees) { return module * std::sin(degrees * kPi / 180.0); }
// The inclination is measured from the vertical: at 0 degrees the whole module is vertical. A
// module of 100 at 30 degrees gives about 86.6 here and 50 in horizontalPart.
double verticalPart(double module, double degrees) { return module * std::cos(degrees * kPi / 180.0); }

}  // namespace

// Both parts walk the slots in the same order: 2 and 3 for the ZMAX line, 4 and 5 for ZMIN, 6 for
// HMIN, 7 for HMAX, then 1 for the optimal line. The slots must be filled before the call, since
// names, joints and reactions come from them, while Z and the thrusts come from the results
// record.
void printDissymmetricSummary(ResRun& run) {
    const ResultsFile& r = run.results;
    // In these rows element 0 is Z, elements 2 and 3 are one pair of horizontal and vertical
    // thrusts, and 4 and 5 the other pair, with the maximal thrust.
    const auto& e3 = r.characteristicLines[kRowZmax];
    const auto& e6 = r.characteristicLines[kRowZmin];
    const auto& e7 = r.characteristicLines[kRowHmin];
    const auto& e8 = r.characteristicLines[kRowHmax];
    // Status 0 or 2 means the extremal thrust belongs to a line already in the table: slot 2 for
    // HMIN, slot 4 for HMAX.
    const bool hminElsewhere = r.hminStatus == 0 || r.hminStatus == 2;
    const bool hmaxElsewhere = r.hmaxStatus == 0 || r.hmaxStatus == 2;

    writeResultsPageHeader(run);
    listingLine(run, R"(T5,"EDITION DU TABLEAU RECAPITULATIF",/,T5,32("-"),/,T8,"PREMIERE PARTIE",/,T8,15("-"),/,/,)"
                     R"(T3,"LIGNE",T16,"COTE Z",T28,"POUSSEE H",T40,"POUSSEE V",T54,"JOINTS FAIBLES",)"
                     R"(T88,"AUTRES JOINTS",/,)"
                     R"(T3,5("-"),T16,6("-"),T28,9("-"),T40,9("-"),T54,14("-"),T88,13("-"),/,/)");
    if (detailed(slot(run, 2))) {
        weakJointRow(run, kDissymWeakRow, slot(run, 2), {e3[0], e3[2], e3[3]});
        if (split(slot(run, 2))) weakJointRow(run, kDissymWeakRow, slot(run, 3), {e3[0], e3[4], e3[5]});
    }
    if (detailed(slot(run, 4))) {
        // The pairs come in the opposite order to ZMAX: slot 4 takes elements 4 and 5, slot 5
        // takes 2 and 3. That is why HMAX refers to slot 4 below.
        weakJointRow(run, kDissymWeakRow, slot(run, 4), {e6[0], e6[4], e6[5]});
        if (split(slot(run, 4))) weakJointRow(run, kDissymWeakRow, slot(run, 5), {e6[0], e6[2], e6[3]});
    }
    if (detailed(slot(run, 6))) {
        weakJointRow(run, kDissymWeakRow, slot(run, 6), {e7[0], e7[2], e7[3]});
    } else {
        if (hminElsewhere) sameLine(run, "HMIN", slot(run, 2), false);
        // Written even when no sentence was, so an HMIN line without detail still takes up its
        // blank line.
        twoBlanks(run);
    }
    if (detailed(slot(run, 7))) {
        // The line of maximal thrust: its Hmax and Vmax.
        weakJointRow(run, kDissymWeakRow, slot(run, 7), {e8[0], e8[4], e8[5]});
    } else {
        if (hmaxElsewhere) sameLine(run, "HMAX", slot(run, 4), false);
        twoBlanks(run);
    }
    if (detailed(slot(run, 1))) {
        const auto& o = r.optimalLineDissym;
        weakJointRow(run, kDissymOptimalWeakRow, slot(run, 1), {o[0], o[2], o[3]});
        listingLine(run, R"(/,T10,"LE COEFFICIENT DE RUPTURE VAUT: ",D13.4,/)", {r.fm});
        // The test is strict: a coefficient of exactly 1 gets no instability sentence.
        if (r.fm < 1) {
            listingLine(run, R"(T10,"LA VOUTE EST CERTAINEMENT INSTABLE"," VIS A VIS DU CRITERE DE TRACTION-COMPRESSION.",/)");
        }
    }

    // On pages shorter than 58 lines the second part starts a new page; otherwise it continues
    // under the first.
    if (run.frame.linesPerPage < 58) writeResultsPageHeader(run);
    listingLine(run, R"(/,/,/,T8,"DEUXIEME PARTIE",/,T8,15("-"),/,/,)"
                     R"(T2,"TYPE DE LIGNE",T30,"REACTIONS D'APPUI GAUCHE",T89,"REACTIONS D'APPUI DROIT",/,)"
                     R"(T2,13("-"),T29,27("-"),T88,26("-"),/,)"
                     R"(T19,"MODULE",8X,"POINT DE PASSAGE",6X,"INCLINAISON ",)"
                     R"(T78,"MODULE",8X,"POINT DE PASSAGE",6X,"INCLINAISON",/,)"
                     R"(T19,6("_"),8X,16("_"),6X,11("_")," ",T78,6("_"),8X,16("_"),6X,11("_"),/,/)");
    if (detailed(slot(run, 2))) {
        reactionRow(run, kDissymReactionRow, slot(run, 2), 8);
        if (split(slot(run, 2))) reactionRow(run, kDissymReactionRow, slot(run, 3), 8);
    }
    if (detailed(slot(run, 4))) {
        reactionRow(run, kDissymReactionRow, slot(run, 4), 8);
        if (split(slot(run, 4))) reactionRow(run, kDissymReactionRow, slot(run, 5), 8);
    }
    if (detailed(slot(run, 6))) {
        reactionRow(run, kDissymReactionRow, slot(run, 6), 8);
    } else {
        if (hminElsewhere) sameLine(run, "HMIN", slot(run, 2), false);
        twoBlanks(run);
    }
    if (detailed(slot(run, 7))) {
        reactionRow(run, kDissymReactionRow, slot(run, 7), 8);
    } else {
        if (hmaxElsewhere) sameLine(run, "HMAX", slot(run, 4), false);
        twoBlanks(run);
    }
    // The optimal line comes last, as in the first part, though its slot is number 1.
    if (detailed(slot(run, 1))) reactionRow(run, kDissymOptimalReactionRow, slot(run, 1), 8);
}

// Slots 1 to 5 hold the traction lines, 6 to 9 the compression lines and 10 the optimal line. The
// first two parts are always printed; the compression parts follow only when FM exceeds 1.
void printSymmetricSummary(ResRun& run) {
    const ResultsFile& r = run.results;
    const auto& t1 = r.tractionLines[kTractionZmax];
    const auto& t2 = r.tractionLines[kTractionZmin];
    const auto& t3 = r.tractionLines[kTractionHmin];
    // Decides the HMIN sentence in both traction parts. The compression parts test `hminStatus`
    // and `hmaxStatus` directly instead.
    const bool coincide = hminCoincides(r);

    writeResultsPageHeader(run);
    listingLine(run, std::string(R"(T5,"EDITION DU TABLEAU RECAPITULATIF",/,T5,32("-"),/,)"
                                 R"(T8,"PREMIERE PARTIE:CRITERE DE TRACTION",/,T8,35("-"),/,/,)") +
                         std::string(kSymWeakColumns));
    if (detailed(slot(run, 1))) {
        weakJointRow(run, kSymWeakRow, slot(run, 1), {t1[0], t1[2]});
        if (split(slot(run, 1))) weakJointRow(run, kSymWeakRow, slot(run, 2), {t1[0], t1[3]});
    }
    if (detailed(slot(run, 3))) {
        weakJointRow(run, kSymWeakRow, slot(run, 3), {t2[0], t2[3]});
        if (split(slot(run, 3))) weakJointRow(run, kSymWeakRow, slot(run, 4), {t2[0], t2[2]});
    }
    if (detailed(slot(run, 5))) {
        weakJointRow(run, kSymWeakRow, slot(run, 5), {t3[0], t3[2]});
    } else if (coincide) {
        sameLine(run, "HMIN", slot(run, 1), false);
        // Here the blanks belong to the sentence: an HMIN line neither detailed nor coincident
        // leaves no trace, unlike in the dissymmetric table.
        twoBlanks(run);
    }
    if (detailed(slot(run, 10))) {
        const auto& o = r.optimalLineSym;
        weakJointRow(run, kSymOptimalWeakRow, slot(run, 10), {o[0], o[2]});
        listingLine(run, R"(/,/,T10,"LE COEFFICIENT DE RUPTURE VAUT: ",D13.4,/)", {r.fm});
        if (r.fm < 1) {
            listingLine(run, R"(T10,"LA VOUTE EST CERTAINEMENT INSTABLE VIS A VIS DU ","CRITERE DE TRACTION-COMPRESSION.",/)");
        }
    }

    if (run.frame.linesPerPage < 58) writeResultsPageHeader(run);
    listingLine(run, std::string(R"(/,/,/,T8,"DEUXIEME PARTIE:CRITERE DE TRACTION",/,T8,35("-"),/,)") +
                         std::string(kSymReactionColumns));
    if (detailed(slot(run, 1))) {
        reactionRow(run, kSymReactionRow, slot(run, 1), 4);
        if (split(slot(run, 1))) reactionRow(run, kSymReactionRow, slot(run, 2), 4);
    }
    if (detailed(slot(run, 3))) {
        reactionRow(run, kSymReactionRow, slot(run, 3), 4);
        if (split(slot(run, 3))) reactionRow(run, kSymReactionRow, slot(run, 4), 4);
    }
    if (detailed(slot(run, 5))) {
        reactionRow(run, kSymReactionRow, slot(run, 5), 4);
    } else if (coincide) {
        // The sentence closes itself with "/", so no twoBlanks follows, here or in the fourth
        // part.
        sameLine(run, "HMIN", slot(run, 1), true);
    }
    if (detailed(slot(run, 10))) reactionRow(run, kSymOptimalReactionRow, slot(run, 10), 4);

    // The compression zone is described only when FM > 1.
    if (!(r.fm > 1)) return;
    // Rows 0 to 3 feed slots 6 to 9 in that order. These lines have one slot each, so there is no
    // second row to test for.
    const auto& c = r.compressionLines;

    writeResultsPageHeader(run);
    listingLine(run, std::string(R"(T5,"EDITION DU TABLEAU RECAPITULATIF",/,T5,32("-"),/,)"
                                 R"(T8,"TROISIEME PARTIE:CRITERE DE COMPRESSION",/,T8,39("-"),/,/,)") +
                         std::string(kSymWeakColumns));
    if (detailed(slot(run, 6))) weakJointRow(run, kSymWeakRow, slot(run, 6), {c[0][0], c[0][2]});
    if (detailed(slot(run, 7))) weakJointRow(run, kSymWeakRow, slot(run, 7), {c[1][0], c[1][3]});
    // HMIN and HMAX each close with a line of two blanks of their own: after
    // the row's own line when the line is detailed, after the sentence naming
    // the line it coincides with otherwise.
    if (detailed(slot(run, 8))) {
        weakJointRow(run, kSymWeakRow, slot(run, 8), {c[2][0], c[2][2]});
    } else if (r.hminStatus == 1) {
        sameLine(run, "HMIN", slot(run, 6), false);
    }
    twoBlanks(run);
    if (detailed(slot(run, 9))) {
        weakJointRow(run, kSymWeakRow, slot(run, 9), {c[3][0], c[3][2]});
    } else if (r.hmaxStatus == 1) {
        sameLine(run, "HMAX", slot(run, 7), false);
    }
    twoBlanks(run);

    if (run.frame.linesPerPage < 58) writeResultsPageHeader(run);
    listingLine(run, std::string(R"(/,/,/,T8,"QUATRIEME PARTIE:CRITERE DE COMPRESSION",/,T8,39("-"),/,)") +
                         std::string(kSymReactionColumns));
    if (detailed(slot(run, 6))) reactionRow(run, kSymReactionRow, slot(run, 6), 4);
    if (detailed(slot(run, 7))) reactionRow(run, kSymReactionRow, slot(run, 7), 4);
    if (detailed(slot(run, 8))) {
        reactionRow(run, kSymReactionRow, slot(run, 8), 4);
    } else if (r.hminStatus == 1) {
        sameLine(run, "HMIN", slot(run, 6), true);
    }
    if (detailed(slot(run, 9))) {
        reactionRow(run, kSymReactionRow, slot(run, 9), 4);
    } else if (r.hmaxStatus == 1) {
        sameLine(run, "HMAX", slot(run, 7), true);
    }
}

// Goes to the recap, not the case listing, and leaves `recapRowCount` untouched.
void writeRecapHeader(ResRun& run) {
    writeLayout(run.recap, R"(/,/,T2,"RAPPEL GENERAL DES RESULTATS",/,T2,28("-"),/,/,/,/,)"
                R"(T2,"CHARGE",T20,"TITRE",T52,"COEFFICIENT",T65,"REAC.HORI.","DR.",)"
                R"(T80,"REAC.VERT.DR.",T95,"REAC.HORI.GA.",T110,"REAC.","VERT.GA.",/,/)");
}

// The counting must come first, because it may write a header that has to stand above this row.
// Dissymmetric rows are not counted and never bring the header back.
void writeRecapUnstableRow(ResRun& run, bool symmetric) {
    if (symmetric) countSymmetricRow(run);
    writeLayout(run.recap, R"(T2,I5,T9,A40,T50,"INSTABLE EN TRACTION")", {run.caseNumber, run.loads.title});
}

void writeRecapRowDissymmetric(ResRun& run) {
    // Slot 1 is the dissymmetric optimal line, so its reactions must already be stored. In each
    // group of four the first value is the module and the last the inclination in degrees.
    const auto& q = slot(run, 1).reactions;
    // Right reaction: values 5 to 8; left reaction: values 1 to 4.
    const double hr = horizontalPart(q[4], q[7]);
    const double vr = verticalPart(q[4], q[7]);
    const double hl = horizontalPart(q[0], q[3]);
    const double vl = verticalPart(q[0], q[3]);
    // Right components come before left ones, the reverse of their stored order, to match the DR.
    // and GA. titles of the header.
    writeLayout(run.recap, R"(T2,I5,T9,A40,T50,D13.4,T65,D13.3,T80,D13.3,T95,D13.3,T110,D13.3)",
                {run.caseNumber, run.loads.title, run.results.fm, hr, vr, hl, vl});
}

void writeRecapRowSymmetric(ResRun& run) {
    countSymmetricRow(run);
    // The symmetric optimal line is in slot 10, not slot 1, which here holds a traction line.
    const auto& q = slot(run, 10).reactions;
    // One reaction gives two components, printed under the DR. titles; the GA. columns stay empty.
    writeLayout(run.recap, R"(T2,I5,T9,A40,T50,D13.4,T65,D13.3,T80,D13.3)",
                {run.caseNumber, run.loads.title, run.results.fm, horizontalPart(q[0], q[3]),
                 verticalPart(q[0], q[3])});
}

}  // namespace karvo
