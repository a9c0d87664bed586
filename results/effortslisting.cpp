// The loads and efforts listing of a load case: the load data of each
// half-arch, the forces that each kind of load puts on every voussoir
// (applied, and accumulated from the crown), the weighting coefficients and
// the weighted global forces.  Everything comes ready-made from the case's
// 2.TMP block; this only prints it.
#include "results/listing.h"

namespace karvo {

namespace {

// Heads the tables of weighted global forces. writeGlobalTitle calls it after each title, so a
// continuation page gets the column names again too.
void writeGlobalHeading(TextFile& listing) {
    writeLayout(listing, R"(T25,"EFFORTS APPLIQUES AU VOUSSOIR",T75,"EFFORTS CUMULES DEPUIS LA CLE",/,/,)"
                         R"(T5,"VOUSSOIR",T18,"FORCE",T35,"FORCE",T52,"MOMENT",T69,"FORCE",T86,"FORCE",)"
                         R"(T103,"MOMENT",/,T5,"NUMERO",T18,"HORIZONTALE",T35,"VERTICALE",T52,"ORIGINE",)"
                         R"(T69,"HORIZONTALE",T86,"VERTICALE",T103,"ORIGINE",/,/)");
}

// Same columns as writeGlobalHeading under a slightly different title, for the tables of a single
// kind of load. printEffortTable adds 6 to its line counter for this heading, so a change to the
// number of "/" here must be matched there.
void writeKindTableHeading(TextFile& listing) {
    writeLayout(listing, R"(T24,"EFFORTS APPLIQUES AUX VOUSSOIRS",T75,"EFFORTS"," CUMULES DEPUIS LA CLE",/,/,)"
                         R"(T5,"VOUSSOIR",T18,"FORCE",T35,"FORCE",T52,"MOMENT",T69,"FORCE",T86,"FORCE",)"
                         R"(T103,"MOMENT",/,T5,"NUMERO",T18,"HORIZONTALE",T35,"VERTICALE",T52,"ORIGINE",)"
                         R"(T69,"HORIZONTALE",T86,"VERTICALE",T103,"ORIGINE",/,/)");
}

// A negative count in the block is taken as zero, so the loops and tests built on itemCount treat
// it as an empty list.
int listedCount(std::int16_t count) { return count > 0 ? count : 0; }

// Heading of one kind of load in the load data: with its count, or with
// "SUITE" on a continuation page.
void writeLoadKindHeading(TextFile& listing, LoadKind kind, int count, bool continuation) {
    switch (kind) {
    case kConcentratedKind:
        if (continuation) {
            writeLayout(listing, R"(/,/,T8,"FORCES CONCENTREES===>",T33,"SUITE",/,T8,18("-"),/,/,)"
                                 R"(T8,"MODULE",T24,"ABSCISSE",T40,"ORDONNEE",T56,"INCLINAISON",/,)"
                                 R"(T8,6("-"),T24,8("-"),T40,8("-"),T56,11("-"),/)");
        } else {
            writeLayout(listing, R"(/,/,T8,"FORCES CONCENTREES===>",T33,"NOMBRE:  ",I5,/,T8,18("-"),/,/,)"
                                 R"(T8,"MODULE",T24,"ABSCISSE",T40,"ORDONNEE",T56,"INCLINAISON",/,)"
                                 R"(T8,6("-"),T24,8("-"),T40,8("-"),T56,11("-"),/)",
                        {count});
        }
        break;
    case kDistributedKind:
    case kExceptionalKind: {
        // Distributed and exceptional forces have the same seven columns, so they share one
        // branch; only the title, its tab position and the length of the underline differ.
        const bool exceptional = kind == kExceptionalKind;
        const char* columns =
            R"(T8,"MODULE",T24,"MODULE",T40,"ABSCISSE",T56,"ORDONNEE",T72,"ABSCISSE",T88,"ORDONNEE",)"
            R"(T104,"INCLINAISON",/,T8,"INITIAL",T24,"FINAL",T40,"INITIALE",T56,"INITIALE",T72,"FINALE",)"
            R"(T88,"FINALE",/,T8,6("-"),T24,6("-"),T40,8("-"),T56,8("-"),T72,8("-"),T88,8("-"),)"
            R"(T104,11("-"),/)";
        std::string layout;
        if (exceptional) {
            layout = continuation ? R"(/,/,T8,"FORCES EXCEPTIONNELLES===>",T40,"SUITE",/,T8,22("-"),/,/,)"
                                  : R"(/,/,T8,"FORCES EXCEPTIONNELLES===>",T40,"NOMBRE:  ",I5,/,T8,22("-"),/,/,)";
        } else {
            layout = continuation ? R"(/,/,T8,"FORCES REPARTIES===>",T33,"SUITE",/,T8,16("-"),/,/,)"
                                  : R"(/,/,T8,"FORCES REPARTIES===>",T33,"NOMBRE:  ",I5,/,T8,16("-"),/,/,)";
        }
        layout += columns;
        // The number of values has to match the fields of the layout. "NOMBRE" brings an I5 field
        // that takes the count, while the "SUITE" form has no field and so gets no value.
        if (continuation) {
            writeLayout(listing, layout);
        } else {
            writeLayout(listing, layout, {count});
        }
        break;
    }
    case kFillKind: {
        const char* columns =
            R"(T8,"ABSCISSE",T24,"ABSCISSE",T40,"COTE",T56,"DENSITE",T72,"COEFFICIENT DE POUSSEE",/,)"
            R"(T8,"INITIALE",T24,"FINALE",/,T8,8("-"),T24,8("-"),T40,8("-"),T56,7("-"),T72,22("-"),/)";
        std::string layout = continuation ? R"(/,/,T8,"REMBLAIS===>",T33,"SUITE",/,T8,8("-"),/,/,)"
                                          : R"(/,/,T8,"REMBLAIS===>",T33,"NOMBRE:  ",I5,/,T8,8("-"),/,/,)";
        layout += columns;
        if (continuation) {
            writeLayout(listing, layout);
        } else {
            writeLayout(listing, layout, {count});
        }
        break;
    }
    // Self weight has no list of items, so there is nothing to head; printLoadEfforts prints its
    // density directly.
    case kSelfWeightKind:
        break;
    }
}

// One item of a load list: one value every 16 columns from column 3.
void writeLoadItem(TextFile& listing, const LoadSet& loads, LoadKind kind, int i) {
    // The index i counts from 0 and must stay below itemCount for the same kind, as the list is
    // read here without a further check.
    switch (kind) {
    case kConcentratedKind: {
        const ConcentratedForce& f = loads.concentratedForces[static_cast<std::size_t>(i)];
        writeLayout(listing, R"(T3,D13.3,T19,D13.3,T35,D13.3,T51,D13.3)",
                    {f.magnitude, f.abscissa, f.ordinate, f.inclination});
        break;
    }
    case kDistributedKind:
    case kExceptionalKind: {
        const DistributedForce& f = kind == kDistributedKind ? loads.distributedForces[static_cast<std::size_t>(i)]
                                                             : loads.exceptionalForces[static_cast<std::size_t>(i)];
        writeLayout(listing, R"(T3,D13.3,T19,D13.3,T35,D13.3,T51,D13.3,T67,D13.3,T83,D13.3,T99,D13.3)",
                    {f.startIntensity, f.endIntensity, f.startAbscissa, f.startOrdinate, f.endAbscissa,
                     f.endOrdinate, f.inclination});
        break;
    }
    case kFillKind: {
        const FillZone& z = loads.fillZones[static_cast<std::size_t>(i)];
        writeLayout(listing, R"(T3,D13.3,T19,D13.3,T35,D13.3,T51,D13.3,T67,D13.3)",
                    {z.startAbscissa, z.endAbscissa, z.topLevel, z.fillDensity, z.thrustCoefficient});
        break;
    }
    case kSelfWeightKind:
        break;
    }
}

// Number of items to print for one kind. Zero makes the callers leave the kind out altogether,
// heading and effort table included.
int itemCount(const LoadSet& loads, LoadKind kind) {
    switch (kind) {
    case kConcentratedKind: return listedCount(loads.concentratedCount);
    case kDistributedKind: return listedCount(loads.distributedCount);
    case kFillKind: return listedCount(loads.fillCount);
    case kExceptionalKind: return listedCount(loads.exceptionalCount);
    case kSelfWeightKind: return 0;
    }
    return 0;
}

// Sets the printing order both of the load data and of the effort tables. Self weight is left out
// because printPartialEfforts prints its table separately, before these and without testing a
// count.
constexpr LoadKind kListedKinds[] = {kConcentratedKind, kDistributedKind, kFillKind, kExceptionalKind};

void writeEffortRow(TextFile& listing, int voussoir, const std::array<double, 6>& row, bool firstVoussoir) {
    // The first voussoir's loads are its own running sums, printed twice.
    const int applied = firstVoussoir ? 3 : 0;
    // For the first voussoir `applied` is 3, so the row shows entries 3, 4, 5 and then 3, 4, 5
    // again, and its entries 0 to 2 are not read. Other voussoirs show entries 0 to 5 in order.
    writeLayout(listing, R"(T5,I5,T14,D13.3,T31,D13.3,T48,D13.3,T65,D13.3,T84,D13.3,T99,D13.3)",
                {voussoir, row[applied], row[applied + 1], row[applied + 2], row[3], row[4], row[5]});
}

// The heading of the global table of one half-arch (with ":SUITE" on a
// continuation page), then the column heading.
void writeGlobalTitle(ResRun& run, Side side, bool continuation) {
    TextFile& listing = run.frame.listing;
    // Symmetry matters only for the right side, which then stands for either half-arch. The left
    // title needs no such case, since printLoadEfforts prints the left side only when the loading
    // is not symmetric.
    const bool symmetric = run.efforts.loadSymmetric == 1;
    if (side == kRight) {
        if (symmetric) {
            if (continuation) {
                writeLayout(listing, R"(T5,"*EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE):","SUITE",/,T5,56("-"),/)");
            } else {
                writeLayout(listing, R"(T5,"*EDITION DES EFFORTS GLOBAUX (POUR UNE DEMI-VOUTE).",/,T5,51("-"),/)");
            }
        } else {
            if (continuation) {
                writeLayout(listing, R"(T5,"*EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE DROITE:","SUITE",/,T5,55("-"),/)");
            } else {
                writeLayout(listing, R"(T5,"*EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE DROITE.",/,T5,50("-"),/)");
            }
        }
    } else {
        if (continuation) {
            writeLayout(listing, R"(/,/,T5,"*EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE GAUCHE:","SUITE",/,T5,55("-"),/)");
        } else {
            // The first left title opens with more line ends than the others because it can follow
            // the right-hand table on the same page.
            writeLayout(listing, R"(/,/,/,T5,"*EDITION DES EFFORTS GLOBAUX DEMI-VOUTE DE GAUCHE.",/,T5,50("-"),/)");
        }
    }
    writeGlobalHeading(listing);
}

// Rows of the global table of one half-arch; a new page (with the heading
// again) once the counter reaches the page length minus 7.
void writeGlobalRows(ResRun& run, Side side, int& counter) {
    TextFile& listing = run.frame.listing;
    const EffortsTable& table = run.efforts.globalEfforts[side];
    // A half-arch with n joints has n - 1 voussoirs, so a single joint gives no rows and the loop
    // is skipped.
    const int voussoirs = run.efforts.jointCount[side] - 1;
    for (int v = 1; v <= voussoirs; ++v) {
        const auto& row = table[static_cast<std::size_t>(v - 1)];
        counter += 1;
        // The counter is raised and tested before the row is written, so the row that reaches the
        // limit becomes the first one on the new page. With 60 lines per page the limit is 53:
        // starting from 17, rows 1 to 35 bring the counter to 52, and row 36 goes to a new page
        // with the counter at 6.
        if (counter >= run.frame.linesPerPage - 7) {
            counter = 6;
            writeResultsPageHeader(run);
            writeGlobalTitle(run, side, true);
        }
        writeLayout(listing, R"(T5,I5,T13,D13.3,T30,D13.3,T47,D13.3,T64,D13.3,T81,D13.3,T98,D13.3)",
                    {v, row[0], row[1], row[2], row[3], row[4], row[5]});
    }
}

}  // namespace

// Prints the load lists of one half-arch, kind by kind, skipping empty ones. The caller must have
// written the page header and titles already, as the counter starts at 20 to allow for them.
void printLoadData(ResRun& run, Side side) {
    TextFile& listing = run.frame.listing;
    const LoadSet& loads = run.efforts.loads[side];
    int counter = 20;
    for (LoadKind kind : kListedKinds) {
        const int count = itemCount(loads, kind);
        if (count <= 0) continue;
        writeLoadKindHeading(listing, kind, count, false);
        for (int i = 0; i < count; ++i) {
            writeLoadItem(listing, loads, kind, i);
            counter += 1;
            // Tested after the item is written. With 60 lines per page the limit is 52, so a page
            // takes 32 items, from 20 up to 52. The counter carries over from one kind to the next
            // and goes back to 20 only on a new page.
            if (counter >= run.frame.linesPerPage - 8) {
                writeResultsPageHeader(run);
                writeLoadKindHeading(listing, kind, count, true);
                counter = 20;
            }
        }
    }
}

// Prints the table of one kind of load below a title that the caller has written. `kind` directly
// indexes kindEfforts, so the LoadKind values must agree with the order of that array.
// `lineCounter` comes in as the lines already used on the page and is kept up to date for the
// caller.
void printEffortTable(ResRun& run, Side side, int kind, int& lineCounter) {
    TextFile& listing = run.frame.listing;
    const EffortsTable& table = run.efforts.kindEfforts[side][static_cast<std::size_t>(kind)];
    const int voussoirs = run.efforts.jointCount[side] - 1;
    writeKindTableHeading(listing);
    lineCounter += 6;
    if (voussoirs < 1) return;  // a half-arch of one joint has no voussoir to list
    // Written outside the loop because the first voussoir takes its applied forces from the
    // accumulated columns. The table is read only after the check above has made sure there is a
    // voussoir.
    writeEffortRow(listing, 1, table[0], true);
    lineCounter += 1;
    for (int v = 2; v <= voussoirs; ++v) {
        const auto& row = table[static_cast<std::size_t>(v - 1)];
        writeEffortRow(listing, v, row, false);
        lineCounter += 1;
        // Here the test follows the row. For self weight with 60 lines per page, the counter
        // enters at 14, the heading makes it 20 and row v brings it to 20 + v, so the page changes
        // after row 40. From 13 the next page then takes 47 rows.
        if (lineCounter >= run.frame.linesPerPage) {
            writeResultsPageHeader(run);
            writeLayout(listing, R"(T5,"SUITE",/,T5,5("-"),/,/)");
            writeKindTableHeading(listing);
            lineCounter = 13;
        }
    }
}

// Prints the unweighted tables of one half-arch: self weight first, on the page the caller has
// opened, then each kind that has loads on a page of its own.
void printPartialEfforts(ResRun& run, Side side) {
    TextFile& listing = run.frame.listing;
    const LoadSet& loads = run.efforts.loads[side];
    writeLayout(listing, R"(/,/,T5,"*POIDS PROPRE",/,T5,13("-"),/,/)");
    // Higher than the 10 used for the other kinds, because this page also carries the section
    // title written by printLoadEfforts.
    int counter = 14;
    printEffortTable(run, side, kSelfWeightKind, counter);
    for (LoadKind kind : kListedKinds) {
        if (itemCount(loads, kind) <= 0) continue;
        writeResultsPageHeader(run);
        switch (kind) {
        case kConcentratedKind: writeLayout(listing, R"(/,/,T5,"*FORCES CONCENTREES",/,T5,19("-"),/,/)"); break;
        case kDistributedKind: writeLayout(listing, R"(/,/,T5,"*FORCES REPARTIES",/,T5,17("-"),/,/)"); break;
        case kFillKind: writeLayout(listing, R"(/,/,T5,"*REMBLAIS",/,T5,9("-"),/,/)"); break;
        case kExceptionalKind: writeLayout(listing, R"(/,/,T5,"*FORCES EXCEPTIONNELLES",/,T5,23("-"),/,/)"); break;
        // Not reached, since kListedKinds does not contain self weight.
        case kSelfWeightKind: break;
        }
        counter = 10;
        printEffortTable(run, side, kind, counter);
    }
}

// Prints the whole listing of one case: load data, tables by kind, coefficients, then global
// tables. The block must be read first, because the helpers take their figures from run.efforts.
// With symmetric loading only the right half-arch is printed, and it stands for both.
void printLoadEfforts(ResRun& run) {
    readEffortsBlock(run.effortsFile, run.efforts);
    const EffortsBlock& e = run.efforts;
    TextFile& listing = run.frame.listing;
    // Only the value 1 means symmetric; with any other value both half-arches are printed.
    const bool symmetric = e.loadSymmetric == 1;

    writeResultsPageHeader(run);
    writeLayout(listing, R"(/,T5,"*RAPPEL DES DONNEES DU CHARGEMENT.",/,T5,34("-"),/,/)");
    writeLayout(listing, R"(T10,"POIDS PROPRE(DENSITE): ",D13.3)", {e.masonryDensity});
    writeLayout(listing, R"(T10,"COEFFICIENT DE REDUCTION D'EPAISSEUR: ",D13.3)", {e.reductionCoefficient});
    if (symmetric) {
        writeLayout(listing, R"(/,/,T8,"CHARGEMENT SYMETRIQUE(POUR UNE DEMI-VOUTE).",/,T8,43("-"),/)");
    } else {
        writeLayout(listing, R"(/,/,T8,"CHARGEMENT DISSYMETRIQUE:DEMI-VOUTE DE DROITE.",/,T8,46("-"),/)");
    }
    printLoadData(run, kRight);
    if (!symmetric) {
        // The left half-arch needs a fresh page because printLoadData starts its counter at 20
        // again, whatever the right side used. The density and the reduction coefficient are not
        // repeated, as they hold for the whole case.
        writeResultsPageHeader(run);
        writeLayout(listing, R"(/,T5,"*RAPPEL DES DONNEES DU CHARGEMENT.",/,T5,34("-"),/,/)");
        writeLayout(listing, R"(/,/,T8,"CHARGEMENT DISSYMETRIQUE:DEMI-VOUTE DE GAUCHE.",/,T8,46("-"),/)");
        printLoadData(run, kLeft);
    }

    writeResultsPageHeader(run);
    if (symmetric) {
        writeLayout(listing, R"(T5,"*EDITION DES EFFORTS POUR UNE DEMI-VOUTE.",/,T5,41("-"),/,/)");
    } else {
        writeLayout(listing, R"(T5,"*EDITION DES EFFORTS DEMI-VOUTE DE DROITE.",/,T5,42("-"),/,/)");
    }
    printPartialEfforts(run, kRight);
    if (!symmetric) {
        writeResultsPageHeader(run);
        writeLayout(listing, R"(/,/,T5,"*EDITION DES EFFORTS DEMI-VOUTE DE GAUCHE.",/,T5,42("-"),/,/)");
        printPartialEfforts(run, kLeft);
    }

    writeResultsPageHeader(run);
    // The values are matched to the labels by position alone, so the list below must keep the
    // order of the five labels.
    writeLayout(listing, R"(/,/,T5,"*COEFFICIENTS DE PONDERATION",/,T5,28("-"),/,/,)"
                         R"(T8,"POIDS PROPRE          :",F5.2,/,T8,"FORCES CONCENTREES    :",F5.2,/,)"
                         R"(T8,"FORCES REPARTIES      :",F5.2,/,T8,"REMBLAIS              :",F5.2,/,)"
                         R"(T8,"FORCES EXCEPTIONNELLES:",F5.2,/,/)",
                {e.coefSelfWeight, e.coefConcentrated, e.coefDistributed, e.coefFill, e.coefExceptional});

    writeGlobalTitle(run, kRight, false);
    // The global table shares its page with the coefficients, so the counter starts at 17 to allow
    // for them and for the title.
    int counter = 17;
    writeGlobalRows(run, kRight, counter);
    if (!symmetric) {
        // writeGlobalRows leaves in `counter` the place where the right table ended. With 60 lines
        // per page the limit is 40: 22 voussoirs end at 39 and the left table follows on the same
        // page, while 23 end at 40 and it moves to a new one.
        if (counter >= run.frame.linesPerPage - 20) {
            writeResultsPageHeader(run);
            counter = -6;
        }
        writeGlobalTitle(run, kLeft, false);
        // Allows for the title and column heading just written. After a page change -6 + 12 gives
        // 6, the same value writeGlobalRows sets on its own continuation pages.
        counter += 12;
        writeGlobalRows(run, kLeft, counter);
    }
}

}  // namespace karvo
