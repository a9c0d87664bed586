// Joint-by-joint detail of one line of thrust.  The forces at every joint are
// recomputed from the line's crown parameters with the joint mechanics of the
// stability analysis, so the table shows exactly the line that was found:
// normal and tangential force, moment about the joint's mid-point, their
// ratio (the inclination of the thrust on the joint), the relative
// eccentricity of the pressure centre and the compression rate of the joint.
// After the table come the largest sliding ratio and compression rate, the
// support reaction(s) and the weak joints: where the line comes closest to
// an edge of the joint (or where the joint is most compressed), the hinges of
// a mechanism at rupture.
//
// The values are computed first, into a LineTable, then printed: the listing
// and the data outputs of the driver read the same numbers.
#include <cmath>
#include <utility>
#include <vector>

#include "results/listing.h"

namespace karvo {

namespace {

struct WeakCandidate {
    std::int32_t joint = 0;
    double rho = 0.0;
    double key = 0.0;
};

// Walk state of the computation of one line.
struct LineWalk {
    const GeometryFile& geometry;
    LineTable& table;
    bool symmetric = true;

    // Weak-joint ranking.
    bool ranking = false;
    bool byEccentricity = true;
    std::array<WeakCandidate, 2 * kJointEntries + 1> candidates{};
    int candidateCount = 0;
    int position = 0;   // joints walked so far
    int direction = 1;
    std::int32_t previousJoint = 0;
    double previousRho = 0.0;
    double previousRate = 0.0;

    LineWalk(const GeometryFile& g, LineTable& t) : geometry(g), table(t) {}
};

void updateMaxima(LineWalk& w, std::int32_t joint, double inclination, double rate) {
    LineTable& t = w.table;
    if (std::fabs(inclination) > t.largestInclination) {
        t.largestInclination = std::fabs(inclination);
        t.largestInclinationJoint = joint;
    }
    // On a symmetric line a joint at the edge always takes the mark, so the
    // last such joint is the one reported.
    if (rate > t.largestRate || (w.symmetric && rate >= kInfiniteRate)) {
        t.largestRate = rate;
        t.largestRateJoint = joint;
    }
}

void addCandidate(LineWalk& w, std::int32_t joint, double rho, double key) {
    WeakCandidate& c = w.candidates[static_cast<std::size_t>(w.candidateCount)];
    c.joint = joint;
    c.rho = rho;
    c.key = key;
    w.candidateCount += 1;
}

// Follows rho (or the rate) along the table and keeps the turning points:
// the positive maxima and negative minima of the eccentricity, or the maxima
// of the rate.
void trackWeakJoint(LineWalk& w, std::int32_t joint, double rho, double rate) {
    if (!w.ranking) return;
    if (w.position == 0) {
        addCandidate(w, joint, rho, w.byEccentricity ? std::fabs(rho) : rate);
    } else if (w.byEccentricity) {
        if (w.position == 1 && rho > w.previousRho) w.direction = -1;
        if ((rho - w.previousRho) * w.direction > 0) {
            const double signedRho = w.direction * w.previousRho;
            const bool counts = w.symmetric ? signedRho <= 0 : signedRho < 0;
            if (counts) addCandidate(w, w.previousJoint, w.previousRho, std::fabs(w.previousRho));
            w.direction = -w.direction;
        }
    } else {
        if (w.position == 1 && rate < w.previousRate) w.direction = -1;
        if (w.direction < 0) {
            if (rate >= w.previousRate) w.direction = 1;
        } else if (rate <= w.previousRate) {
            addCandidate(w, w.previousJoint, w.previousRho, w.previousRate);
            w.direction = -1;
        }
    }
    w.previousJoint = joint;
    w.previousRho = rho;
    w.previousRate = rate;
    w.position += 1;
}

// Where the line crosses a joint (the same construction as the reaction
// point at a springing, without its rounding to the axes).
void pressureCentre(const GeometryFile& g, LineJoint& row) {
    const auto j = static_cast<std::size_t>(row.index);
    const double c = g.jointNormal[row.side][j][0];
    const double s = g.jointNormal[row.side][j][1];
    const double xc = g.jointMid[row.side][j][0];
    const double yc = g.jointMid[row.side][j][1];
    const double half = row.forces.rho * row.forces.t / 2;
    row.centreX = row.side == kRight ? xc + half * s : -xc - half * s;
    row.centreY = yc - half * c;
}

// Rate of one joint, the maxima and the weak-joint tracking; the row is
// appended to the table.
void addJoint(LineWalk& w, std::int32_t joint, Side side, int index, const JointForces& f) {
    const GeometryFile& g = w.geometry;
    const auto j = static_cast<std::size_t>(index);
    LineJoint row;
    row.joint = joint;
    row.side = side;
    row.index = index;
    row.forces = f;
    row.inclination = f.T / f.N;
    row.masonryStrength = g.masonryStrength[side][j];
    row.lowerZoneStrength = g.lowerZoneStrength[side][j];
    row.lowerZoneThickness = g.lowerZoneThickness[side][j];
    // The crown joint takes the strengths of the right half-arch's first joint.
    const double sm = row.masonryStrength;
    if (row.lowerZoneThickness >= kLowerZoneMin) {
        const CompositeRate c = compositeJointRate(f.N, f.M, f.rho, f.t, sm, row.lowerZoneStrength,
                                                   row.lowerZoneThickness, CompositeErrors{301, 302});
        row.composite = true;
        row.rate = c.rate;
        row.boundary = c.boundary;
        row.rotationCentre = c.rotationCentre;
    } else if (w.symmetric) {
        const double d = f.t * f.N - 2 * std::fabs(f.M);
        row.rate = std::fabs(d) >= 1e-6 ? f.N * f.N / d / sm : kInfiniteRate;
    } else {
        row.rate = std::fabs(std::fabs(f.rho) - 1) < 1e-10 ? kInfiniteRate : jointCompressionRate(f.N, f.M, f.t, sm);
    }
    updateMaxima(w, joint, row.inclination, row.rate);
    pressureCentre(g, row);
    w.table.rows[static_cast<std::size_t>(w.table.rowCount)] = row;
    w.table.rowCount += 1;
    trackWeakJoint(w, joint, f.rho, row.rate);
}

// Reaction of the support at the springing joint (index n) of one
// half-arch: the crown thrust plus all the loads of the half-arch, applied
// where the line crosses the springing joint.
Reaction supportReaction(const GeometryFile& g, const VoussoirLoads& loads, Side side, int n, double rho, double t,
                         double H, double V) {
    const double c = g.jointNormal[side][static_cast<std::size_t>(n)][0];
    const double s = g.jointNormal[side][static_cast<std::size_t>(n)][1];
    const double xc = g.jointMid[side][static_cast<std::size_t>(n)][0];
    const double yc = g.jointMid[side][static_cast<std::size_t>(n)][1];
    // The springing joint closes voussoir n; a half-arch of one joint has none.
    const double Hl = n >= 1 ? loads.cumulatedLoads[static_cast<std::size_t>(n - 1)][0] : 0.0;
    const double Vl = n >= 1 ? loads.cumulatedLoads[static_cast<std::size_t>(n - 1)][1] : 0.0;
    Reaction r;
    double Rx = 0.0;
    double Ry = 0.0;
    if (side == kRight) {
        r.abscissa = xc + rho * t * s / 2;
        r.ordinate = yc - rho * t * c / 2;
        Rx = Hl + H;
        Ry = Vl + V;
    } else {
        r.abscissa = -xc - rho * t * s / 2;
        r.ordinate = yc - rho * t * c / 2;
        Rx = Hl - H;
        Ry = Vl - V;
    }
    r.module = std::sqrt(Rx * Rx + Ry * Ry);
    r.inclination = std::atan(-Rx / Ry) * 180 / kPi;
    r.horizontal = Rx;
    r.vertical = Ry;
    if (std::fabs(r.abscissa) < 1e-6) r.abscissa = 0.0;
    if (std::fabs(r.ordinate) < 1e-6) r.ordinate = 0.0;
    return r;
}

// Ranks the candidates and marks them: the weak joints, then the possibly
// weak ones.
void rankWeakJoints(LineWalk& w, int parameter, WeakJointResult& result) {
    result = WeakJointResult{};
    if (!w.ranking) return;
    // The last joint of the table closes the list of candidates.
    addCandidate(w, w.previousJoint, w.previousRho,
                 w.byEccentricity ? std::fabs(w.previousRho) : w.previousRate);

    auto& c = w.candidates;
    const int n = w.candidateCount;
    for (int p = 0; p < n - 1; ++p) {
        for (int q = p + 1; q < n; ++q) {
            if (c[static_cast<std::size_t>(q)].key > c[static_cast<std::size_t>(p)].key) {
                std::swap(c[static_cast<std::size_t>(p)], c[static_cast<std::size_t>(q)]);
            }
        }
    }
    const int kept = n < kWeakJointCapacity ? n : kWeakJointCapacity;
    int nw = (w.symmetric && parameter == 4) ? 2 : parameter;
    if (nw > n) nw = n;

    // A pressure centre close to the middle of the joint opens no hinge on
    // either face.
    for (int p = 1; p <= kept; ++p) {
        const WeakCandidate& cand = c[static_cast<std::size_t>(p - 1)];
        WeakJointEntry& e = result.entries[static_cast<std::size_t>(p - 1)];
        e.joint = cand.joint;
        if (std::fabs(cand.rho) <= 0.05) {
            e.mark = w.symmetric ? " IE " : "IE  ";
            if (nw > p) nw -= 1;
        } else {
            e.mark = cand.rho >= 0 ? " I  " : " E  ";
        }
    }
    result.keptCount = kept;
    result.weakCount = nw;

    // Joints whose key comes within 5 % of the weakest one are reported as
    // possibly weak.
    if (nw < kept) {
        const int first = nw + 1;
        int last = -10;
        const double threshold = 0.95 * c[0].key;
        for (int p = first; p <= kept; ++p) {
            if (c[static_cast<std::size_t>(p - 1)].key >= threshold) {
                last = p;
            } else {
                break;
            }
        }
        result.firstPossible = first;
        result.lastPossible = last;
    }
}

JointForces crownForces(double H, double V, double rho0, const CrownData& crown, double Zc) {
    JointForces f;
    f.N = H;
    f.T = V;
    f.M = (crown.zmid - Zc) * H;
    f.t = crown.t0;
    f.rho = rho0;
    return f;
}

void walkSymmetric(LineWalk& w, const LoadCaseBlock& loads, int jointCount, double rho0, double H) {
    const GeometryFile& g = w.geometry;
    const VoussoirLoads& right = loads.loads[kRight];
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    for (int n = 0; n < jointCount; ++n) {
        const JointForces f = n == 0 ? crownForces(H, 0.0, rho0, crown, Zc) : jointForces(g, right, kRight, n, H, 0.0, Zc);
        addJoint(w, n, kRight, n, f);
    }
    if (jointCount < 1) return;
    const LineJoint& last = w.table.rows[static_cast<std::size_t>(w.table.rowCount - 1)];
    w.table.reactions[0] =
        supportReaction(g, right, kRight, jointCount - 1, last.forces.rho, last.forces.t, H, 0.0);
    w.table.reactionCount = 1;
}

void walkDissymmetric(LineWalk& w, const LoadCaseBlock& loads, int rightJointCount, int leftJointCount,
                      double rho0, double H, double V) {
    const GeometryFile& g = w.geometry;
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;
    // From the left springing to the crown, then to the right springing.
    JointForces leftSpringing;
    for (int n = leftJointCount - 1; n >= 1; --n) {
        const JointForces f = jointForces(g, loads.loads[kLeft], kLeft, n, H, V, Zc);
        addJoint(w, -n, kLeft, n, f);
        if (n == leftJointCount - 1) leftSpringing = f;
    }
    const JointForces atCrown = crownForces(H, V, rho0, crown, Zc);
    addJoint(w, 0, kRight, 0, atCrown);
    if (leftJointCount <= 1) leftSpringing = atCrown;
    JointForces rightSpringing = atCrown;
    for (int n = 1; n < rightJointCount; ++n) {
        const JointForces f = jointForces(g, loads.loads[kRight], kRight, n, H, V, Zc);
        addJoint(w, n, kRight, n, f);
        rightSpringing = f;
    }
    const int leftSpringingIndex = leftJointCount >= 1 ? leftJointCount - 1 : 0;
    const int rightSpringingIndex = rightJointCount >= 1 ? rightJointCount - 1 : 0;
    w.table.reactions[0] = supportReaction(g, loads.loads[kLeft], kLeft, leftSpringingIndex, leftSpringing.rho,
                                           leftSpringing.t, H, V);
    w.table.reactions[1] = supportReaction(g, loads.loads[kRight], kRight, rightSpringingIndex, rightSpringing.rho,
                                           rightSpringing.t, H, V);
    w.table.reactionCount = 2;
}

}  // namespace

void computeLineTable(const GeometryFile& geometry, const LoadCaseBlock& loads, bool symmetric,
                      int rightJointCount, int leftJointCount, double rho0, double H, double V,
                      int weakJointParameter, LineTable& table) {
    table.symmetric = symmetric;
    table.tabulated = false;
    table.rowCount = 0;
    table.largestInclination = 0.0;
    table.largestInclinationJoint = 0;
    table.largestRate = 0.0;
    table.largestRateJoint = 0;
    table.reactions = {};
    table.reactionCount = 0;
    table.ranked = false;
    table.weak = WeakJointResult{};
    table.stopped = false;
    table.error = ErrorStop{};
    // No thrust, no line of pressure centres.
    if (symmetric && H == 0) return;

    LineWalk w(geometry, table);
    w.symmetric = symmetric;
    w.ranking = symmetric ? weakJointParameter > 1 : weakJointParameter != 0;
    w.byEccentricity = symmetric ? weakJointParameter <= 2 : weakJointParameter <= 3;
    table.tabulated = true;
    try {
        if (symmetric) {
            walkSymmetric(w, loads, rightJointCount, rho0, H);
        } else {
            walkDissymmetric(w, loads, rightJointCount, leftJointCount, rho0, H, V);
        }
    } catch (ErrorStop& stop) {
        table.stopped = true;
        table.error = std::move(stop);
        return;
    }
    table.ranked = w.ranking;
    rankWeakJoints(w, weakJointParameter, table.weak);
}

namespace {

// Page state of the printing of one line.
struct LinePrint {
    ResRun& run;
    const LineTable& table;
    bool wide = false;
    int counter = 0;
};

void writeTableHeader(LinePrint& p) {
    TextFile& listing = p.run.frame.listing;
    if (p.wide) {
        writeLayout(listing, R"(/,/,/,1X,"JOINT   EFF.NORM.   EFF. TANG.    MOMENT     ",)"
                             R"("INCLIN.     EXCENTR.   TAUX COMP.  LIM. MACO.   LIM. BET.","   EX. BET.   CENT. ROT.",/,)"
                             R"(1X,"-----   ---------   ----------    ------     -------     ",)"
                             R"("--------   ----------  ----------   ---------   ","--------   ----------",/)");
    } else {
        writeLayout(listing, R"(/,/,/,1X,"JOINT  EFFORT NORMAL   EFFORT TANGENT     MOMENT",)"
                             R"("      INCLINAISON      EXCENTRICITE    TAUX          LIMITE",/,)"
                             R"(1X,"-----  -------------   --------------     ------",)"
                             R"("      -----------      ------------    -----         ------",/)");
    }
    p.counter = 14;
}

void writeJointRow(LinePrint& p, const LineJoint& row) {
    TextFile& listing = p.run.frame.listing;
    const JointForces& f = row.forces;
    const bool infinite = row.rate >= kInfiniteRate;
    const double sm = row.masonryStrength;
    if (row.composite) {
        // The wide row with the boundary a between the materials and the end
        // x of the compressed zone.
        if (infinite) {
            writeLayout(listing, R"(1X,I5,5(3X,D9.3),4X," INFINI ",4(3X,D9.3))",
                        {row.joint, f.N, f.T, f.M, row.inclination, f.rho, sm, row.lowerZoneStrength, row.boundary,
                         row.rotationCentre});
        } else {
            writeLayout(listing, R"(1X,I5,10(3X,D9.3))",
                        {row.joint, f.N, f.T, f.M, row.inclination, f.rho, row.rate, sm, row.lowerZoneStrength,
                         row.boundary, row.rotationCentre});
        }
    } else if (!p.wide) {
        if (infinite) {
            writeLayout(listing, R"(1X,I4,5(2X,D13.3),7X,"INFINI",4X,D13.3)",
                        {row.joint, f.N, f.T, f.M, row.inclination, f.rho, sm});
        } else {
            writeLayout(listing, R"(1X,I4,7(2X,D13.3))", {row.joint, f.N, f.T, f.M, row.inclination, f.rho, row.rate, sm});
        }
    } else if (p.table.symmetric) {
        if (infinite) {
            writeLayout(listing, R"(1X,I5,5(3X,D9.3),4X,"INFINI",5X,D9.3)",
                        {row.joint, f.N, f.T, f.M, row.inclination, f.rho, sm});
        } else {
            writeLayout(listing, R"(1X,I5,7(3X,D9.3))", {row.joint, f.N, f.T, f.M, row.inclination, f.rho, row.rate, sm});
        }
    } else {
        if (infinite) {
            writeLayout(listing, R"(1X,I4,5(3X,D9.3),4X,"INFINI",5X,D9.3)",
                        {row.joint, f.N, f.T, f.M, row.inclination, f.rho, sm});
        } else {
            writeLayout(listing, R"(1X,I4,7(3X,D9.3))", {row.joint, f.N, f.T, f.M, row.inclination, f.rho, row.rate, sm});
        }
    }
    p.counter += 1;
    if (p.counter > p.run.frame.linesPerPage - 3) {
        writeResultsPageHeader(p.run);
        writeLayout(listing, R"(T2,"SUITE DE LA LIGNE:",/,T2,18("-"),/,/)");
        writeTableHeader(p);
    }
}

void writeReaction(TextFile& listing, const char* title, const Reaction& r) {
    std::string layout = R"(1X,/,1X,")";
    layout += title;
    layout += R"(",/,1X,5X,"MODULE",10X,"POINT D'APPLICATION",10X,"INCLINAISON",/,1X,D13.3,3X,2(D13.3,3X),D13.3)";
    writeLayout(listing, layout, {r.module, r.abscissa, r.ordinate, r.inclination});
}

// Largest sliding ratio and compression rate; a new page first when the
// rest of the detail would not fit.
void writeMaxima(LinePrint& p) {
    TextFile& listing = p.run.frame.listing;
    const LineTable& t = p.table;
    const int lines = p.run.frame.linesPerPage;
    if (t.symmetric) {
        if (p.counter >= lines - 13) {
            writeResultsPageHeader(p.run);
            writeLayout(listing, R"("SUITE DE LA LIGNE:VALEURS MAXIMALES , REACTION D'APPUI"," ET JOINTS FAIBLES",/,)"
                                 R"(T2,72("-"),/,/)");
        }
    } else if (p.counter > lines - 18) {
        writeResultsPageHeader(p.run);
        writeLayout(listing, R"(T2,"SUITE"," DE LA LIGNE:VALEURS MAXIMALES , REACTIONS D'APPUI"," ET JOINTS FAIBLES",/,)"
                             R"(T2,73("-"),/,/)");
    }
    const double limit = t.symmetric ? 1e10 : kInfiniteRate;
    if (t.largestRate < limit) {
        writeLayout(listing, R"(1X,/,1X,"GLISSEMENT",11X,I5,3X,D13.3,/,/,1X,"COMPRESSION",10X,I5,3X,D13.3,/)",
                    {t.largestInclinationJoint, t.largestInclination, t.largestRateJoint, t.largestRate});
    } else {
        writeLayout(listing, R"(1X,/,1X,"GLISSEMENT",11X,I5,3X,D13.3,/,/,1X,"COMPRESSION",10X,I5,3X,"INFINI",/)",
                    {t.largestInclinationJoint, t.largestInclination, t.largestRateJoint});
    }
}

void writeWeakJoints(TextFile& listing, const LineTable& t) {
    if (!t.ranked) return;
    const WeakJointResult& result = t.weak;
    std::vector<LayoutValue> values;
    values.reserve(2 * kWeakJointCapacity);
    for (int p = 0; p < result.weakCount; ++p) {
        values.emplace_back(static_cast<int>(result.entries[static_cast<std::size_t>(p)].joint));
        values.emplace_back(result.entries[static_cast<std::size_t>(p)].mark);
    }
    if (t.symmetric) {
        writeLayout(listing, R"(/,T2,"JOINTS FAIBLES =====> ",10(I5,A4),/)", values.data(), values.size());
    } else {
        writeLayout(listing, R"(/,T2,"JOINTS FAIBLES=====>",10(I5,A4),/)", values.data(), values.size());
    }
    const int first = result.firstPossible;
    const int last = result.lastPossible;
    if (first >= 1 && first <= last) {
        values.clear();
        for (int p = first; p <= last; ++p) {
            values.emplace_back(static_cast<int>(result.entries[static_cast<std::size_t>(p - 1)].joint));
            values.emplace_back(result.entries[static_cast<std::size_t>(p - 1)].mark);
        }
        if (t.symmetric) {
            writeLayout(listing, R"(/,T2,"JOINTS EVENTUELLEMENT FAIBLES =====> ",10(I5,A4),/)", values.data(),
                        values.size());
        } else {
            writeLayout(listing, R"(/,T2,"JOINTS EVENTUELLEMENT FAIBLES=====>",10(I5,A4))", values.data(),
                        values.size());
        }
    }
}

// Prints the detail computed into run.lineTable and keeps what the summary
// needs in run.report.line.
void printLineTable(ResRun& run) {
    const LineTable& t = run.lineTable;
    LineDetailResult& result = run.report.line;
    result = LineDetailResult{};
    TextFile& listing = run.frame.listing;
    if (!t.tabulated) {
        writeLayout(listing, R"(/,T5,"POUSSEE NULLE  ==>  COURBE DE PRESSION NON DEFINIE")");
        return;
    }
    LinePrint p{run, t};
    p.wide = run.header.lowerZonePresent != 0;
    writeTableHeader(p);
    for (int i = 0; i < t.rowCount; ++i) writeJointRow(p, t.rows[static_cast<std::size_t>(i)]);
    // The rows before a joint that stopped the detail are in the listing.
    if (t.stopped) throw t.error;
    result.tabulated = true;
    writeMaxima(p);
    result.largestInclination = t.largestInclination;
    result.largestInclinationJoint = t.largestInclinationJoint;
    result.largestRate = t.largestRate;
    result.largestRateJoint = t.largestRateJoint;
    if (t.symmetric) {
        const Reaction& r = t.reactions[0];
        writeReaction(listing, "REACTION D'APPUI  ", r);
        result.reactions = {r.module, r.abscissa, r.ordinate, r.inclination, 0.0, 0.0, 0.0, 0.0};
    } else {
        const Reaction& left = t.reactions[0];
        const Reaction& right = t.reactions[1];
        writeReaction(listing, "REACTION D'APPUI GAUCHE  ", left);
        writeReaction(listing, "REACTION D'APPUI DROITE  ", right);
        result.reactions = {left.module,  left.abscissa,  left.ordinate,  left.inclination,
                            right.module, right.abscissa, right.ordinate, right.inclination};
    }
    result.weak = t.weak;
    writeWeakJoints(listing, t);
}

}  // namespace

void printLineDetailSymmetric(ResRun& run, int jointCount, double H, double rho0) {
    computeLineTable(run.geometry, run.loads, true, jointCount, 0, rho0, H, 0.0, run.report.weakJointParameter,
                     run.lineTable);
    printLineTable(run);
}

void printLineDetailDissymmetric(ResRun& run, int rightJointCount, int leftJointCount, double rho0, double H,
                                 double V) {
    computeLineTable(run.geometry, run.loads, false, rightJointCount, leftJointCount, rho0, H, V,
                     run.report.weakJointParameter, run.lineTable);
    printLineTable(run);
}

}  // namespace karvo
