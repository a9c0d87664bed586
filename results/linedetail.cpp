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
#include <cmath>
#include <vector>

#include "results/listing.h"

namespace karvo {

namespace {

constexpr double kInfiniteRate = 1e30;

struct WeakCandidate {
    std::int32_t joint = 0;
    double rho = 0.0;
    double key = 0.0;
};

// Walk state of one line detail.
struct LineWalk {
    ResRun& run;
    bool symmetric = true;
    bool wide = false;
    int counter = 0;

    double largestInclination = 0.0;
    std::int32_t largestInclinationJoint = 0;
    double largestRate = 0.0;
    std::int32_t largestRateJoint = 0;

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

    explicit LineWalk(ResRun& r) : run(r) {}
};

void writeTableHeader(LineWalk& w) {
    TextFile& listing = w.run.frame.listing;
    if (w.wide) {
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
    w.counter = 14;
}

void updateMaxima(LineWalk& w, std::int32_t joint, double inclination, double rate) {
    if (std::fabs(inclination) > w.largestInclination) {
        w.largestInclination = std::fabs(inclination);
        w.largestInclinationJoint = joint;
    }
    // On a symmetric line a joint at the edge always takes the mark, so the
    // last such joint is the one reported.
    if (rate > w.largestRate || (w.symmetric && rate >= kInfiniteRate)) {
        w.largestRate = rate;
        w.largestRateJoint = joint;
    }
}

// A joint with a lower zone of another material along its intrados edge:
// the two-material rate, the maxima and the wide row with the boundary a
// between the materials and the end x of the compressed zone.
CompositeRate printCompositeJointRow(LineWalk& w, std::int32_t joint, double N, double T, double M,
                                     double inclination, double rho, double t, double sm, double sb, double tb) {
    const CompositeRate c = compositeJointRate(N, M, rho, t, sm, sb, tb, CompositeErrors{301, 302});
    updateMaxima(w, joint, inclination, c.rate);
    TextFile& listing = w.run.frame.listing;
    if (c.rate >= kInfiniteRate) {
        writeLayout(listing, R"(1X,I5,5(3X,D9.3),4X," INFINI ",4(3X,D9.3))",
                    {joint, N, T, M, inclination, rho, sm, sb, c.boundary, c.rotationCentre});
    } else {
        writeLayout(listing, R"(1X,I5,10(3X,D9.3))",
                    {joint, N, T, M, inclination, rho, c.rate, sm, sb, c.boundary, c.rotationCentre});
    }
    return c;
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

// Rate and row of one joint, then the page break of the table.
void processJoint(LineWalk& w, std::int32_t joint, const JointForces& f, double sm, double sb, double tb) {
    TextFile& listing = w.run.frame.listing;
    const double inclination = f.T / f.N;
    double rate = 0.0;
    if (tb >= kLowerZoneMin) {
        rate = printCompositeJointRow(w, joint, f.N, f.T, f.M, inclination, f.rho, f.t, sm, sb, tb).rate;
    } else {
        if (w.symmetric) {
            const double d = f.t * f.N - 2 * std::fabs(f.M);
            rate = std::fabs(d) >= 1e-6 ? f.N * f.N / d / sm : kInfiniteRate;
        } else {
            rate = std::fabs(std::fabs(f.rho) - 1) < 1e-10 ? kInfiniteRate : jointCompressionRate(f.N, f.M, f.t, sm);
        }
        updateMaxima(w, joint, inclination, rate);
        const bool infinite = rate >= kInfiniteRate;
        if (!w.wide) {
            if (infinite) {
                writeLayout(listing, R"(1X,I4,5(2X,D13.3),7X,"INFINI",4X,D13.3)",
                            {joint, f.N, f.T, f.M, inclination, f.rho, sm});
            } else {
                writeLayout(listing, R"(1X,I4,7(2X,D13.3))", {joint, f.N, f.T, f.M, inclination, f.rho, rate, sm});
            }
        } else if (w.symmetric) {
            if (infinite) {
                writeLayout(listing, R"(1X,I5,5(3X,D9.3),4X,"INFINI",5X,D9.3)",
                            {joint, f.N, f.T, f.M, inclination, f.rho, sm});
            } else {
                writeLayout(listing, R"(1X,I5,7(3X,D9.3))", {joint, f.N, f.T, f.M, inclination, f.rho, rate, sm});
            }
        } else {
            if (infinite) {
                writeLayout(listing, R"(1X,I4,5(3X,D9.3),4X,"INFINI",5X,D9.3)",
                            {joint, f.N, f.T, f.M, inclination, f.rho, sm});
            } else {
                writeLayout(listing, R"(1X,I4,7(3X,D9.3))", {joint, f.N, f.T, f.M, inclination, f.rho, rate, sm});
            }
        }
    }
    w.counter += 1;
    if (w.counter > w.run.frame.linesPerPage - 3) {
        writeResultsPageHeader(w.run);
        writeLayout(listing, R"(T2,"SUITE DE LA LIGNE:",/,T2,18("-"),/,/)");
        writeTableHeader(w);
    }
    trackWeakJoint(w, joint, f.rho, rate);
}

struct Reaction {
    double module = 0.0;
    double abscissa = 0.0;
    double ordinate = 0.0;
    double inclination = 0.0;
};

// Reaction of the support at the springing joint (index n) of one
// half-arch: the crown thrust plus all the loads of the half-arch, applied
// where the line crosses the springing joint.
Reaction supportReaction(const ResRun& run, Side side, int n, double rho, double t, double H, double V) {
    const GeometryFile& g = run.geometry;
    const VoussoirLoads& loads = run.loads.loads[side];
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
    if (std::fabs(r.abscissa) < 1e-6) r.abscissa = 0.0;
    if (std::fabs(r.ordinate) < 1e-6) r.ordinate = 0.0;
    return r;
}

void writeReaction(TextFile& listing, const char* title, const Reaction& r) {
    std::string layout = R"(1X,/,1X,")";
    layout += title;
    layout += R"(",/,1X,5X,"MODULE",10X,"POINT D'APPLICATION",10X,"INCLINAISON",/,1X,D13.3,3X,2(D13.3,3X),D13.3)";
    writeLayout(listing, layout, {r.module, r.abscissa, r.ordinate, r.inclination});
}

// Largest sliding ratio and compression rate; a new page first when the
// rest of the detail would not fit.
void writeMaxima(LineWalk& w) {
    TextFile& listing = w.run.frame.listing;
    const int lines = w.run.frame.linesPerPage;
    if (w.symmetric) {
        if (w.counter >= lines - 13) {
            writeResultsPageHeader(w.run);
            writeLayout(listing, R"("SUITE DE LA LIGNE:VALEURS MAXIMALES , REACTION D'APPUI"," ET JOINTS FAIBLES",/,)"
                                 R"(T2,72("-"),/,/)");
        }
    } else if (w.counter > lines - 18) {
        writeResultsPageHeader(w.run);
        writeLayout(listing, R"(T2,"SUITE"," DE LA LIGNE:VALEURS MAXIMALES , REACTIONS D'APPUI"," ET JOINTS FAIBLES",/,)"
                             R"(T2,73("-"),/,/)");
    }
    const double limit = w.symmetric ? 1e10 : kInfiniteRate;
    if (w.largestRate < limit) {
        writeLayout(listing, R"(1X,/,1X,"GLISSEMENT",11X,I5,3X,D13.3,/,/,1X,"COMPRESSION",10X,I5,3X,D13.3,/)",
                    {w.largestInclinationJoint, w.largestInclination, w.largestRateJoint, w.largestRate});
    } else {
        writeLayout(listing, R"(1X,/,1X,"GLISSEMENT",11X,I5,3X,D13.3,/,/,1X,"COMPRESSION",10X,I5,3X,"INFINI",/)",
                    {w.largestInclinationJoint, w.largestInclination, w.largestRateJoint});
    }
}

// Ranks the candidates, marks them, prints the weak and the possibly weak
// joints and keeps them in the line result.
void finishWeakJoints(LineWalk& w, WeakJointResult& result) {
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
    const int w0 = w.run.report.weakJointParameter;
    int nw = (w.symmetric && w0 == 4) ? 2 : w0;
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

    TextFile& listing = w.run.frame.listing;
    std::vector<LayoutValue> values;
    values.reserve(2 * kWeakJointCapacity);
    for (int p = 0; p < nw; ++p) {
        values.emplace_back(static_cast<int>(result.entries[static_cast<std::size_t>(p)].joint));
        values.emplace_back(result.entries[static_cast<std::size_t>(p)].mark);
    }
    if (w.symmetric) {
        writeLayout(listing, R"(/,T2,"JOINTS FAIBLES =====> ",10(I5,A4),/)", values.data(), values.size());
    } else {
        writeLayout(listing, R"(/,T2,"JOINTS FAIBLES=====>",10(I5,A4),/)", values.data(), values.size());
    }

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
        if (first <= last) {
            values.clear();
            for (int p = first; p <= last; ++p) {
                values.emplace_back(static_cast<int>(result.entries[static_cast<std::size_t>(p - 1)].joint));
                values.emplace_back(result.entries[static_cast<std::size_t>(p - 1)].mark);
            }
            if (w.symmetric) {
                writeLayout(listing, R"(/,T2,"JOINTS EVENTUELLEMENT FAIBLES =====> ",10(I5,A4),/)", values.data(),
                            values.size());
            } else {
                writeLayout(listing, R"(/,T2,"JOINTS EVENTUELLEMENT FAIBLES=====>",10(I5,A4))", values.data(),
                            values.size());
            }
        }
    }
}

void keepMaxima(const LineWalk& w, LineDetailResult& result) {
    result.largestInclination = w.largestInclination;
    result.largestInclinationJoint = w.largestInclinationJoint;
    result.largestRate = w.largestRate;
    result.largestRateJoint = w.largestRateJoint;
}

}  // namespace

void printLineDetailSymmetric(ResRun& run, int jointCount, double H, double rho0) {
    LineDetailResult& result = run.report.line;
    result = LineDetailResult{};
    TextFile& listing = run.frame.listing;
    if (H == 0) {
        // No thrust, no line of pressure centres.
        writeLayout(listing, R"(/,T5,"POUSSEE NULLE  ==>  COURBE DE PRESSION NON DEFINIE")");
        return;
    }
    LineWalk w(run);
    w.symmetric = true;
    w.wide = run.header.lowerZonePresent != 0;
    const int parameter = run.report.weakJointParameter;
    w.ranking = parameter > 1;
    w.byEccentricity = parameter <= 2;

    const GeometryFile& g = run.geometry;
    const VoussoirLoads& loads = run.loads.loads[kRight];
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    writeTableHeader(w);
    JointForces last;
    for (int n = 0; n < jointCount; ++n) {
        JointForces f;
        if (n == 0) {
            f.N = H;
            f.T = 0;
            f.M = (crown.zmid - Zc) * H;
            f.t = crown.t0;
            f.rho = rho0;
        } else {
            f = jointForces(g, loads, kRight, n, H, 0.0, Zc);
        }
        const auto j = static_cast<std::size_t>(n);
        processJoint(w, n, f, g.masonryStrength[kRight][j], g.lowerZoneStrength[kRight][j],
                     g.lowerZoneThickness[kRight][j]);
        last = f;
    }
    result.tabulated = true;
    writeMaxima(w);
    keepMaxima(w, result);

    const Reaction r = supportReaction(run, kRight, jointCount - 1, last.rho, last.t, H, 0.0);
    writeReaction(listing, "REACTION D'APPUI  ", r);
    result.reactions = {r.module, r.abscissa, r.ordinate, r.inclination, 0.0, 0.0, 0.0, 0.0};
    finishWeakJoints(w, result.weak);
}

void printLineDetailDissymmetric(ResRun& run, int rightJointCount, int leftJointCount, double rho0, double H,
                                 double V) {
    LineDetailResult& result = run.report.line;
    result = LineDetailResult{};
    TextFile& listing = run.frame.listing;
    LineWalk w(run);
    w.symmetric = false;
    w.wide = run.header.lowerZonePresent != 0;
    const int parameter = run.report.weakJointParameter;
    w.ranking = parameter != 0;
    w.byEccentricity = parameter <= 3;

    const GeometryFile& g = run.geometry;
    const CrownData crown = crownData(g);
    const double Zc = crown.zmid - rho0 * crown.t0 / 2;

    writeTableHeader(w);
    // From the left springing to the crown, then to the right springing.
    JointForces leftSpringing;
    for (int n = leftJointCount - 1; n >= 1; --n) {
        const JointForces f = jointForces(g, run.loads.loads[kLeft], kLeft, n, H, V, Zc);
        const auto j = static_cast<std::size_t>(n);
        processJoint(w, -n, f, g.masonryStrength[kLeft][j], g.lowerZoneStrength[kLeft][j],
                     g.lowerZoneThickness[kLeft][j]);
        if (n == leftJointCount - 1) leftSpringing = f;
    }
    JointForces crownForces;
    crownForces.N = H;
    crownForces.T = V;
    crownForces.M = (crown.zmid - Zc) * H;
    crownForces.t = crown.t0;
    crownForces.rho = rho0;
    processJoint(w, 0, crownForces, g.masonryStrength[kRight][0], g.lowerZoneStrength[kRight][0],
                 g.lowerZoneThickness[kRight][0]);
    if (leftJointCount <= 1) leftSpringing = crownForces;
    JointForces rightSpringing = crownForces;
    for (int n = 1; n < rightJointCount; ++n) {
        const JointForces f = jointForces(g, run.loads.loads[kRight], kRight, n, H, V, Zc);
        const auto j = static_cast<std::size_t>(n);
        processJoint(w, n, f, g.masonryStrength[kRight][j], g.lowerZoneStrength[kRight][j],
                     g.lowerZoneThickness[kRight][j]);
        rightSpringing = f;
    }
    result.tabulated = true;
    writeMaxima(w);
    keepMaxima(w, result);

    const int leftSpringingIndex = leftJointCount >= 1 ? leftJointCount - 1 : 0;
    const int rightSpringingIndex = rightJointCount >= 1 ? rightJointCount - 1 : 0;
    const Reaction left = supportReaction(run, kLeft, leftSpringingIndex, leftSpringing.rho, leftSpringing.t, H, V);
    const Reaction right =
        supportReaction(run, kRight, rightSpringingIndex, rightSpringing.rho, rightSpringing.t, H, V);
    writeReaction(listing, "REACTION D'APPUI GAUCHE  ", left);
    writeReaction(listing, "REACTION D'APPUI DROITE  ", right);
    result.reactions = {left.module,  left.abscissa,  left.ordinate,  left.inclination,
                        right.module, right.abscissa, right.ordinate, right.inclination};
    finishWeakJoints(w, result.weak);
}

}  // namespace karvo
