// Data files whose load cases drive the analysis through its rarer searches:
// the symmetric HMIN line searched apart from ZMAX; in the dissymmetric
// analysis the crown-height range narrowed to the compressive heights
// from its top, from its bottom or from a height found between, no
// compressive line at any height (the golden section of the thrust with the
// widest V interval at every height), and an unbounded thrust cut by
// doubling.  The outcomes are checked against the joint forces directly: a
// line is admissible when every joint is compressed (N > 0) with its pressure
// centre inside it (|2 M| <= N t).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "loads/archproblem.h"
#include "stability/analysis.h"

namespace karvo {
namespace {

// The V for which the line (Z, H, V) is admissible at every joint but the
// crown (whose conditions hold for any V at a crown height inside the joint).
struct Interval {
    double lo = -1e300, hi = 1e300;
    // f0 + V f1 >= 0
    void keepNonNegative(double f0, double f1) {
        if (f1 > 0) lo = std::max(lo, -f0 / f1);
        else if (f1 < 0) hi = std::min(hi, -f0 / f1);
        else if (f0 < 0) hi = -1e300;
    }
    bool empty() const { return lo > hi; }
};

Interval admissibleV(const ArchModel& model, const LoadCaseBlock& loads, double z, double H) {
    Interval v;
    for (int side = 0; side < 2; ++side) {
        for (int e = 1; e < model.geometry.jointCount[side]; ++e) {
            const JointForces f0 = jointForces(model.geometry, loads.loads[side], Side(side), e, H, 0.0, z);
            const JointForces f1 = jointForces(model.geometry, loads.loads[side], Side(side), e, H, 1.0, z);
            const double n1 = f1.N - f0.N, m1 = f1.M - f0.M;
            v.keepNonNegative(f0.N, n1);
            v.keepNonNegative(f0.N * f0.t - 2 * f0.M, n1 * f0.t - 2 * m1);
            v.keepNonNegative(f0.N * f0.t + 2 * f0.M, n1 * f0.t + 2 * m1);
        }
    }
    return v;
}

// Whether some thrust of [0, hmax] on a fine grid admits a compressed line at z.
bool compressedLineAt(const ArchModel& model, const LoadCaseBlock& loads, double z, double hmax) {
    constexpr int kSteps = 4000;
    for (int k = 1; k <= kSteps; ++k) {
        if (!admissibleV(model, loads, z, hmax * k / kSteps).empty()) return true;
    }
    return false;
}

struct Analysed {
    std::unique_ptr<ArchProblem> problem = std::make_unique<ArchProblem>();
    std::unique_ptr<ArchModel> model = std::make_unique<ArchModel>();
    std::unique_ptr<LoadCaseBlock> block = std::make_unique<LoadCaseBlock>();
    std::unique_ptr<CaseWork> work = std::make_unique<CaseWork>();
    CaseOutcome outcome;
};

Analysed analyseCase(const std::string& file, int caseNumber) {
    Analysed a;
    readArchProblem(std::string(KARVO_SOURCE_DIR) + "/tests/data/searches/" + file, *a.problem);
    buildArchModel(a.problem->geometry, *a.model);
    combineLoadCase(*a.problem, a.problem->loadCases[static_cast<std::size_t>(caseNumber - 1)], *a.block);
    a.outcome = analyse(*a.model, *a.block, *a.work, caseNumber);
    return a;
}

// Crown heights of the traction domain, from its characteristic lines.
double domainTop(const ResultsFile& r) { return r.characteristicLines[kRowZmax][kLineZ]; }
double domainBottom(const ResultsFile& r) { return r.characteristicLines[kRowZmin][kLineZ]; }
double largestThrust(const ResultsFile& r) {
    double h = 0;
    for (const auto& line : r.characteristicLines) {
        if (line[kLineHmax] < 1e19) h = std::max(h, line[kLineHmax]);
    }
    return 2 * h;
}

// No height of the traction domain carries a compressed line inside every joint.
void expectNoCompressedLine(const Analysed& a) {
    const ResultsFile& r = a.work->results;
    const double top = domainTop(r), bottom = domainBottom(r);
    for (int k = 0; k <= 10; ++k) {
        const double z = bottom + (top - bottom) * k / 10;
        EXPECT_FALSE(compressedLineAt(*a.model, *a.block, z, largestThrust(r))) << "z " << z;
    }
}

TEST(AnalysisSearches, TheCompressiveHeightsAreNarrowedFromEitherEndOrFromBetween) {
    struct Row {
        const char* file;
        int caseNumber;
    } rows[] = {{"restrict_top.dat", 2}, {"restrict_bottom.dat", 4}, {"restrict_between.dat", 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " case " + std::to_string(row.caseNumber));
        const Analysed a = analyseCase(row.file, row.caseNumber);
        ASSERT_EQ(a.outcome.error, 0);
        EXPECT_FALSE(a.outcome.symmetricAnalysis);
        const ResultsFile& r = a.work->results;
        ASSERT_EQ(r.dissymTractionFound, 1);
        EXPECT_EQ(r.compressionStable, 1);
        // The restriction keeps heights where the line of largest or of
        // smallest thrust passes the compression test, but none of them
        // carries a line inside every joint with every joint compressed ...
        expectNoCompressedLine(a);
        // ... so the FM search inside them meets an empty V interval and
        // stops with FM = 0: no safe arch is reported.
        EXPECT_EQ(r.vIntervalError, 1);
        EXPECT_EQ(r.fm, 0.0);
    }
}

TEST(AnalysisSearches, NoCompressedLineAtAnyHeightGivesFmZero) {
    const Analysed a = analyseCase("no_compressive_line.dat", 4);
    ASSERT_EQ(a.outcome.error, 0);
    const ResultsFile& r = a.work->results;
    ASSERT_EQ(r.dissymTractionFound, 1);  // stable in traction: the compression criterion decides
    EXPECT_EQ(r.compressionStable, 0);
    EXPECT_EQ(r.fm, 0.0);
    expectNoCompressedLine(a);
    // The same check finds the compressed line of a case of the same family
    // that has one.
    const Analysed sound = analyseCase("restrict_between.dat", 1);
    ASSERT_GT(sound.work->results.fm, 0);
    const auto& opt = sound.work->results.optimalLineDissym;
    EXPECT_TRUE(compressedLineAt(*sound.model, *sound.block, opt[kOptimalZ], largestThrust(sound.work->results)));
}

TEST(AnalysisSearches, AnUnboundedThrustIsCutByDoubling) {
    // A flat extrados: at the crown heights of the FM search no extrados
    // point bounds the thrust from above.
    for (int caseNumber = 1; caseNumber <= 3; ++caseNumber) {
        SCOPED_TRACE("case " + std::to_string(caseNumber));
        const Analysed a = analyseCase("unbounded_thrust.dat", caseNumber);
        ASSERT_EQ(a.outcome.error, 0);
        const ResultsFile& r = a.work->results;
        ASSERT_FALSE(a.outcome.symmetricAnalysis);
        ASSERT_GT(r.fm, 0);
        const auto& opt = r.optimalLineDissym;
        const CrownData& c = a.model->crown;
        const double z = c.zmid - opt[kOptimalRho] * c.t0 / 2;
        EXPECT_GE(dissymmetricBounds(*a.model, a.work->dissym, z).hmax, 1e6) << "the thrust is bounded at this height";
        EXPECT_LT(opt[kOptimalH], 1e6);
        const Interval v = admissibleV(*a.model, *a.block, z, opt[kOptimalH]);
        EXPECT_GE(opt[kOptimalV], v.lo - 1e-9 * std::fabs(v.lo));
        EXPECT_LE(opt[kOptimalV], v.hi + 1e-9 * std::fabs(v.hi));
        // FM is the inverse of the rate of the optimal line.
        auto work = std::make_unique<CaseWork>();
        const CaseAnalysis run{*a.model, *a.block, *work};
        const double rate = evaluateDissymmetricLine(run, a.model->geometry.jointCount[kRight],
                                                     a.model->geometry.jointCount[kLeft], opt[kOptimalRho],
                                                     opt[kOptimalH], opt[kOptimalV]);
        EXPECT_NEAR(r.fm, 1 / rate, 1e-12 * r.fm);
    }
}

// The least thrust of a symmetric line (V = 0) of crown height z inside
// every joint of the half-arch but the crown: the pressure centre between the
// end points, N t - 2 M >= 0 and N t + 2 M >= 0, linear in H.
Interval symmetricThrusts(const ArchModel& model, const LoadCaseBlock& loads, double z) {
    Interval h;
    for (int e = 1; e < model.geometry.jointCount[kRight]; ++e) {
        const JointForces f0 = jointForces(model.geometry, loads.loads[kRight], kRight, e, 0.0, 0.0, z);
        const JointForces f1 = jointForces(model.geometry, loads.loads[kRight], kRight, e, 1.0, 0.0, z);
        const double n1 = f1.N - f0.N, m1 = f1.M - f0.M;
        h.keepNonNegative(f0.N * f0.t - 2 * f0.M, n1 * f0.t - 2 * m1);
        h.keepNonNegative(f0.N * f0.t + 2 * f0.M, n1 * f0.t + 2 * m1);
    }
    return h;
}

TEST(AnalysisSearches, TheSymmetricHminLineIsTheLeastThrustBetweenZmaxAndZmin) {
    const Analysed a = analyseCase("hmin_line.dat", 1);
    ASSERT_EQ(a.outcome.error, 0);
    ASSERT_TRUE(a.outcome.symmetricAnalysis);
    const ResultsFile& r = a.work->results;
    ASSERT_EQ(r.tractionFound, 1);
    // At ZMAX the least thrust is set by extrados points near the crown, so
    // the HMIN line is searched on its own.
    ASSERT_EQ(r.tractionLineFlags[kTractionZmax][kFlagExtradosNearCrown], 1);
    const auto& zmax = r.tractionLines[kTractionZmax];
    const auto& zmin = r.tractionLines[kTractionZmin];
    const auto& hmin = r.tractionLines[kTractionHmin];
    ASSERT_LT(zmin[kTractionZ], zmax[kTractionZ]);
    EXPECT_GE(hmin[kTractionZ], zmin[kTractionZ]);
    EXPECT_LE(hmin[kTractionZ], zmax[kTractionZ]);
    const double h = hmin[kTractionLowestH];
    EXPECT_LT(h, zmax[kTractionLowestH]);
    EXPECT_NEAR(symmetricThrusts(*a.model, *a.block, hmin[kTractionZ]).lo, h, 1e-9 * h);
    // No height between ZMIN and ZMAX needs less thrust, up to what the
    // golden section leaves: it stops within t0 / 100000 of the least one.
    for (int k = 0; k <= 50; ++k) {
        const double z = zmin[kTractionZ] + (zmax[kTractionZ] - zmin[kTractionZ]) * k / 50;
        const Interval at = symmetricThrusts(*a.model, *a.block, z);
        EXPECT_FALSE(at.empty()) << "z " << z;
        EXPECT_GE(at.lo, h * (1 - 1e-5)) << "z " << z;
    }
}

}  // namespace
}  // namespace karvo
