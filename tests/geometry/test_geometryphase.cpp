// The geometry phase run by archgeo on small data files: every error stop of
// the geometry with its diagnostics lines, and the joint strength checks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/geometry/archbuilder.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::halfArchInput;
using karvo::testing::piece;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

// A piece as the data file gives it: the type code, the voussoir count and
// nature of joints (intrados only), then one parameter per line.
struct Piece {
    int type;
    std::vector<double> params;
    int voussoirs = -1;  // -1: an extrados piece
    int nature = 0;
};

Piece in(int type, std::vector<double> params, int voussoirs, int nature = 0) {
    return {type, std::move(params), voussoirs, nature};
}
Piece ex(int type, std::vector<double> params) { return {type, std::move(params)}; }

struct Half {
    std::vector<Piece> intrados;
    std::vector<Piece> extrados;
};

std::string pieces(const std::vector<Piece>& list) {
    std::ostringstream out;
    for (const Piece& p : list) {
        out << p.type << "\n";
        if (p.voussoirs >= 0) out << p.voussoirs << " " << p.nature << "\n";
        for (double v : p.params) out << v << "\n";
    }
    return out.str();
}

// The data file of an arch: symmetric when `left` has no intrados piece.
std::string dataFile(const Half& right, const Half& left = {}, const std::string& strengths = "1 1 0\n1000. 1 200 0. 0.\n",
                     double reduction = 1.0) {
    std::ostringstream out;
    out << "TITRE 1\nTITRE 2\n  7010694\n" << reduction << "\n";
    const bool symmetric = left.intrados.empty();
    out << (symmetric ? 1 : 2) << " " << right.intrados.size() << " " << right.extrados.size() << " "
        << (symmetric ? right.intrados.size() : left.intrados.size()) << " "
        << (symmetric ? right.extrados.size() : left.extrados.size()) << "\n";
    out << pieces(right.intrados) << pieces(right.extrados);
    if (!symmetric) out << pieces(left.intrados) << pieces(left.extrados);
    out << strengths << "0\n22.\n";  // no load case, the masonry density
    return out.str();
}

struct ProgramRun {
    int code;
    std::string diagnostics;
};

ProgramRun runArchgeo(const std::string& data) {
    ScratchDir dir;
    dir.write("arch.dat", data);
    int code = runCommand(programPath("archgeo") + " arch.dat > out.txt 2>&1 < /dev/null");
    return {code, dir.read("KARVO.TMP")};
}

const Piece kCircle5 = in(1, {0, 0, 5, 0, 90}, 10);
const Piece kExtrados6 = ex(1, {0, 0, 6, 0, 90});
const Half kSemicircle = {{kCircle5}, {kExtrados6}};

TEST(GeometryPhase, ValidArchesEndTheGeometryPhaseNormally) {
    // A semicircle; a segmental arch on piers with horizontal joints in the
    // piers, whose springing joint has equal levels.
    const Half segmental = {{in(1, {0, 0, 5, 0, 60}, 3), in(8, {4.33, -3}, 2, 1)},
                            {ex(1, {0, 0, 6, 0, 60}), ex(8, {7, -3})}};
    for (const std::string& data : {dataFile(kSemicircle), dataFile(segmental), dataFile(kSemicircle, segmental)}) {
        ProgramRun run = runArchgeo(data);
        EXPECT_EQ(run.code, 0) << run.diagnostics << data;
        EXPECT_EQ(run.diagnostics, "");
    }
}

TEST(GeometryPhase, EveryErrorStopWithItsDiagnosticsLines) {
    struct Case {
        int error;
        std::string data;
        std::string lines;  // explanation lines before the error line
    };
    const Piece flatPier = in(4, {0, 5, 5, 5}, 2);
    const std::string strengthsTo5 = "1 1 0\n1000. 1 5 0. 0.\n";
    const std::string leftMissing3 = "2 1 2\n1000. 1 10 0. 0.\n1000. 1 2 0. 0.\n1000. 4 10 0. 0.\n";
    const std::string negativeLower = "1 1 0\n1000. 1 10 -5. .2\n";
    const std::string thickLower = "1 1 0\n1000. 1 10 500. 2.\n";
    const Case cases[] = {
        // No extrados piece: every sub-point lacks its extrados point.
        {101, dataFile({{in(1, {0, -10, 5, 0, 90}, 10, 2)}, {}}), ""},
        {102, dataFile({{kCircle5}, {ex(1, {0, 0, 5, 0, 90})}}), ""},
        {103, dataFile({{in(1, {0, 0, 5, 0, 90}, 200)}, {kExtrados6}}),
         " LIMITE DU PROGRAMME DEPASSEE: 200 VOUSSOIRS A DROITE (199 AU PLUS)\r\n"},
        {103, dataFile({{in(1, {0, 0, 5, 0, 90}, 1)}, {kExtrados6}}),
         " LIMITE DU PROGRAMME DEPASSEE: 1 VOUSSOIRS DE LA COURBE INTRADOS 1 A DROITE (2 AU MOINS)\r\n"},
        {103, dataFile({{kCircle5, in(1, {0, 0, 5, 90, 100}, 0)}, {kExtrados6}}),
         " LIMITE DU PROGRAMME DEPASSEE: 0 VOUSSOIRS DE LA COURBE INTRADOS 2 A DROITE (1 AU MOINS)\r\n"},
        // An extrados type on the intrados is read as the circle before it.
        {103, dataFile({{kCircle5, in(9, {1, 1, 1, 1, 1}, 2)}, {kExtrados6}}),
         " LIMITE DU PROGRAMME DEPASSEE: TYPE 9 DE LA COURBE INTRADOS 2 A DROITE (TYPES 1 A 8)\r\n"},
        {103, dataFile({{in(1, {0, 0, 5, 0, 90}, 10, 3)}, {kExtrados6}}),
         " LIMITE DU PROGRAMME DEPASSEE: NATURE DES JOINTS 3 DE LA COURBE INTRADOS 1 A DROITE (0 A 2)\r\n"},
        {103, dataFile(kSemicircle, {{kCircle5}, {kExtrados6, ex(14, {1, 1, 1, 1, 1})}}),
         " LIMITE DU PROGRAMME DEPASSEE: TYPE 14 DE LA COURBE EXTRADOS 2 A GAUCHE (TYPES 1 A 13)\r\n"},
        // The last extrados circle lies away from every joint line.
        {104, dataFile({{kCircle5}, {ex(1, {20, 0, 1, 0, 90})}}), ""},
        {105, dataFile({{kCircle5}, {ex(7, {0, 6, 4, 7, 6, 0})}}), ""},
        {106, dataFile({{in(7, {0, 5, 4, 6, 5, 0}, 10)}, {kExtrados6}}), ""},
        // Tangent extrados circle through a point before the previous end.
        {107, dataFile({{kCircle5}, {ex(1, {0, 0, 6, 0, 45}), ex(5, {1, 10})}}), ""},
        {108, dataFile({{kCircle5}, {ex(5, {6, 0})}}), ""},
        {109, dataFile({{in(1, {0, 0, 5, 0, 45}, 5), in(5, {1, 1}, 5)}, {kExtrados6}}), ""},
        // Through (6, 3), outside the tangent at the 45-degree end.
        {110, dataFile({{in(1, {0, 0, 5, 0, 45}, 5), in(5, {6, 3}, 5)}, {kExtrados6}}), ""},
        {111, dataFile({{in(5, {5, 0}, 10)}, {kExtrados6}}), ""},
        {112, dataFile({{in(6, {5, -1, 3}, 10)}, {kExtrados6}}), ""},
        {113, dataFile({{kCircle5}, {ex(10, {1, 0, 1})}}), ""},
        // A point on the tangent of a 45-degree pier, closer than the move back.
        {114, dataFile({{in(4, {0, 5, 1, 4}, 2), in(5, {1.00048828125, 3.99951171875}, 10)}, {kExtrados6}}), ""},
        {115, dataFile({{kCircle5}, {ex(8, {7, 0})}}), ""},
        {116, dataFile({{in(1, {0, 0, 5, 0, 90}, 10, 1)}, {ex(4, {0, 6, 8, 6})}}), ""},
        {117, dataFile({{in(8, {5, 0}, 10)}, {kExtrados6}}), ""},
        {118, dataFile({{in(1, {0, 0, 5, 0, 45}, 5), in(4, {4, 4, 5, 0}, 5)}, {kExtrados6}}), ""},
        {119, dataFile({{in(2, {0, 0, 6, 4, 30, 30}, 10)}, {kExtrados6}}), ""},
        // Vertical joints under an extrados that passes below the crown.
        {120, dataFile({{in(1, {0, 0, 5, 0, 90}, 10, 2)}, {ex(1, {0, -1, 5.5, 0, 90})}}),
         " A LA CLE ,LA COTE D'EXTRADOS  .450D+01\r\n EST INFERIEURE A LA COTE D'INTRADOS  .500D+01\r\n"},
        {120, dataFile({{flatPier}, {ex(4, {0, 6, 5, 4.8})}}),
         " A LA RETOMBEE DROITE ,LA COTE D'EXTRADOS  .480D+01\r\n EST INFERIEURE A LA COTE D'INTRADOS  .500D+01\r\n"},
        {120, dataFile({{flatPier}, {ex(4, {0, 6, 5, 6})}}, {{flatPier}, {ex(4, {0, 6, 5, 4.8})}}),
         " A LA RETOMBEE GAUCHE ,LA COTE D'EXTRADOS  .480D+01\r\n EST INFERIEURE A LA COTE D'INTRADOS  .500D+01\r\n"},
        {120, dataFile(kSemicircle, {}, strengthsTo5),
         " AU JOINT NO    6 LA RESISTANCE DE LA MACONNERIE\r\n EST NEGATIVE OU NULLE   .000D+00\r\n"},
        {120, dataFile(kSemicircle, {}, leftMissing3),
         " AU JOINT NO   -3 LA RESISTANCE DE LA MACONNERIE\r\n EST NEGATIVE OU NULLE   .000D+00\r\n"},
        {120, dataFile(kSemicircle, {}, negativeLower),
         " AU JOINT NO    0 LA RESISTANCE DE LA ZONE INFERIEURE\r\n OU SON EPAISSEUR EST NEGATIVE -.500D+01  .200D+00\r\n"},
        {120, dataFile(kSemicircle, {}, thickLower),
         " AU JOINT NO    0 L'EPAISSEUR DE LA ZONE INFERIEURE   .200D+01\r\n"
         " EST SUPERIEURE A L'EPAISSEUR DU JOINT   .100D+01\r\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = runArchgeo(c.data);
        EXPECT_EQ(run.code, 1) << c.error << "\n" << c.data;
        char errorLine[32];
        std::snprintf(errorLine, sizeof errorLine, " ERREUR NUMERO %3d\r\n", c.error);
        EXPECT_EQ(run.diagnostics, c.lines + errorLine) << c.data;
    }
}

// The phase run in process on a concentric arch of radius 5 to 6 (joints 1
// thick); it writes no file.
struct PhaseRun {
    std::unique_ptr<GeoRun> run = std::make_unique<GeoRun>();
    PhaseRun(std::int16_t strengthSymmetry) {
        ArchData& arch = run->arch;
        arch.input[kRight] = halfArchInput({piece(1, {0, 0, 5, 0, 90}, 10)}, {piece(1, {0, 0, 6, 0, 90})});
        arch.input[kLeft] = arch.input[kRight];
        arch.strengthSymmetry = strengthSymmetry;
    }
    void build() { runGeometryPhase(run->arch, run->geometry); }
    void range(Side side, int first, int last, double masonry, double lowerStrength, double lowerThickness) {
        JointStrength& t = run->arch.strength[side];
        for (int n = first; n <= last; ++n) {
            t.masonryStrength[n] = masonry;
            t.lowerZoneStrength[n] = lowerStrength;
            t.lowerZoneThickness[n] = lowerThickness;
        }
    }
};

TEST(GeometryPhase, LowerZonesThatAreNotThereAreCleanedAndTheLeftTakesTheCleanedTable) {
    PhaseRun phase(1);
    phase.range(kRight, 0, 3, 1000.0, 500.0, 0.3);      // a real lower zone
    phase.range(kRight, 4, 6, 1000.0, 1000.05, 0.3);    // the masonry's own strength
    phase.range(kRight, 7, 10, 1000.0, 500.0, 0.99995);  // as thick as the joint
    phase.run->arch.strength[kLeft] = phase.run->arch.strength[kRight];
    phase.build();
    const ArchData& arch = phase.run->arch;
    EXPECT_EQ(arch.lowerZonePresent, 1);
    for (Side side : {kRight, kLeft}) {
        const JointStrength& t = arch.strength[side];
        for (int n = 0; n <= 10; ++n) {
            const bool kept = n <= 3;
            EXPECT_EQ(t.lowerZoneStrength[n], kept ? 500.0 : 0.0) << side << " " << n;
            EXPECT_EQ(t.lowerZoneThickness[n], kept ? 0.3 : 0.0) << side << " " << n;
            EXPECT_EQ(t.masonryStrength[n], 1000.0);
        }
    }
    EXPECT_EQ(arch.halfArch[kLeft].jointCount, 11);
    EXPECT_EQ(arch.halfArch[kLeft].jointThickness[10], arch.halfArch[kRight].jointThickness[10]);
}

TEST(GeometryPhase, NoLowerZoneFlagWhenEveryZoneMatchesTheMasonryOrTheJoint) {
    PhaseRun phase(2);
    phase.range(kRight, 0, 5, 1000.0, 1000.0, 0.3);
    phase.range(kRight, 6, 10, 1000.0, 400.0, 0.99999);
    phase.range(kLeft, 0, 10, 1000.0, 300.0, 0.0);  // no thickness: no zone
    phase.build();
    EXPECT_EQ(phase.run->arch.lowerZonePresent, 0);
    for (int n = 0; n <= 10; ++n) {
        EXPECT_EQ(phase.run->arch.strength[kRight].lowerZoneThickness[n], 0.0);
        // A zone without thickness differs from the masonry: kept, but it sets no flag.
        EXPECT_EQ(phase.run->arch.strength[kLeft].lowerZoneStrength[n], 300.0);
    }
    // A left lower zone alone sets the flag when the left table is its own.
    PhaseRun left(2);
    left.range(kRight, 0, 10, 1000.0, 0.0, 0.0);
    left.range(kLeft, 0, 10, 1000.0, 0.0, 0.0);
    left.range(kLeft, 8, 8, 1000.0, 200.0, 0.4);
    left.build();
    EXPECT_EQ(left.run->arch.lowerZonePresent, 1);
    EXPECT_EQ(left.run->arch.strength[kLeft].lowerZoneThickness[8], 0.4);
}

}  // namespace

namespace {

TEST(GeometryPhase, EveryExampleEndsTheGeometryPhaseNormally) {
    const char* const examples[] = {"semicircle", "segmental", "elliptical", "basket", "parabolic", "thicknesses",
                                    "dissymmetric"};
    for (const char* name : examples) {
        ScratchDir dir;
        const std::string data = std::string(KARVO_SOURCE_DIR) + "/examples/" + name + ".dat";
        const int code = runCommand(programPath("archgeo") + " " + data + " > out.txt 2>&1 < /dev/null");
        EXPECT_EQ(code, 0) << name << ": " << dir.read("out.txt") << dir.read("KARVO.TMP");
        EXPECT_EQ(dir.read("KARVO.TMP"), "") << name;
        EXPECT_EQ(dir.read("9.TMP").size(), 38620u) << name;
    }
}

}  // namespace
