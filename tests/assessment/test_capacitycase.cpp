// The capacity of the cases of the examples, in process: the analysis record
// against the chain's, the collapse factor against the chain's traction
// domain, the crushing factor against FM = 1, and the cases that stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assessment/capacitycase.h"
#include "frame/binarystream.h"
#include "frame/errors.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> exampleFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KARVO_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".dat") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Example {
    std::unique_ptr<ArchProblem> problem = std::make_unique<ArchProblem>();
    std::unique_ptr<ArchModel> model = std::make_unique<ArchModel>();
    std::unique_ptr<CapacityWork> work = std::make_unique<CapacityWork>();
};

Example loadExample(const std::string& name) {
    Example e;
    readArchProblem((fs::path(KARVO_SOURCE_DIR) / "examples" / (name + ".dat")).string(), *e.problem);
    buildArchModel(e.problem->geometry, *e.model);
    return e;
}

// The analysis at live-load factor lam: the record is left in work.analysis.results.
const ResultsFile& analysedAt(Example& e, int caseIndex, double lam) {
    const FmSample s = analyseWithLiveFactor(*e.problem, *e.model, e.problem->loadCases[caseIndex], lam,
                                             caseIndex + 1, *e.work);
    EXPECT_EQ(s.error, 0);
    return e.work->analysis.results;
}

// Calls visit(example, case index, its capacity) for every case of every
// example, with the case named in the failure messages.
template <typename Visit>
void forEveryExampleCase(Visit visit) {
    for (const fs::path& data : exampleFiles()) {
        Example e = loadExample(data.stem().string());
        for (int c = 0; c < static_cast<int>(e.problem->loadCases.size()); ++c) {
            SCOPED_TRACE(data.stem().string() + " case " + std::to_string(c + 1));
            const CaseCapacity cap = capacityOfCase(*e.problem, *e.model, c, *e.work);
            ASSERT_EQ(cap.error, 0);
            visit(e, c, cap);
        }
    }
}

bool tractionDomainFound(const ResultsFile& r, bool symmetric) {
    return symmetric ? r.tractionFound == 1 : r.dissymTractionFound == 1;
}

TEST(CaseAnalysisInProcess, RecordsAreTheChainsByteForByte) {
    int cases = 0;
    for (const fs::path& data : exampleFiles()) {
        SCOPED_TRACE(data.filename().string());
        testing::ScratchDir dir("karvo-inprocess");
        ASSERT_EQ(testing::runCommand(testing::programPath("archgeo") + " " + data.string() + " > c.txt 2>&1"), 0);
        ASSERT_EQ(testing::runCommand(testing::programPath("archstab") + " >> c.txt 2>&1"), 0);

        auto problem = std::make_unique<ArchProblem>();
        readArchProblem(data.string(), *problem);
        auto model = std::make_unique<ArchModel>();
        buildArchModel(problem->geometry, *model);
        auto work = std::make_unique<CaseWork>();
        auto block = std::make_unique<LoadCaseBlock>();
        BinaryWriter out;
        createBinaryFile(out, "inprocess.TMP");
        for (std::size_t c = 0; c < problem->loadCases.size(); ++c) {
            combineLoadCase(*problem, problem->loadCases[c], *block);
            const CaseOutcome outcome = analyse(*model, *block, *work, static_cast<int>(c) + 1);
            ASSERT_EQ(outcome.error, 0);
            writeCaseResults(out, work->results);
            ++cases;
        }
        ASSERT_TRUE(closeBinaryFile(out));
        const std::string chain = dir.read("1.TMP");
        const std::string inProcess = dir.read("inprocess.TMP");
        ASSERT_EQ(inProcess.size(), chain.size());
        EXPECT_TRUE(inProcess == chain);
    }
    EXPECT_GE(cases, 20);
}

// The chain's symmetric search of the traction domain is precise enough to
// tell the collapse factor of the linear programme to a thousandth: it finds
// a domain just below it and none just above.  The dissymmetric search is
// coarser (its crown heights and thrusts to a percent or so): it may lose a
// thin domain early, but never finds one past the collapse factor.
TEST(CollapseFactor, AgreesWithTheChainsTractionDomainOnTheExamples) {
    int symmetric = 0, dissymmetric = 0;
    forEveryExampleCase([&](Example& e, int c, const CaseCapacity& cap) {
        if (cap.collapse.status != CollapseStatus::found) return;
        const bool sym = cap.symmetricAnalysis;
        const double lamT = cap.collapse.lambdaT;
        EXPECT_FALSE(tractionDomainFound(analysedAt(e, c, 1.001 * lamT), sym));
        if (sym) {
            EXPECT_TRUE(tractionDomainFound(analysedAt(e, c, 0.999 * lamT), sym));
            ++symmetric;
            return;
        }
        // How early the dissymmetric search loses the domain.
        double lo = 0, hi = 1.001 * lamT;
        EXPECT_TRUE(tractionDomainFound(analysedAt(e, c, lo), sym));
        while (hi - lo > 1e-4 * lamT) {
            const double mid = (lo + hi) / 2;
            (tractionDomainFound(analysedAt(e, c, mid), sym) ? lo : hi) = mid;
        }
        std::printf("case %d: dissymmetric domain lost at %.4f lambdaT\n", c + 1, lo / lamT);
        EXPECT_GE(lo, 0.9 * lamT);
        ++dissymmetric;
    });
    EXPECT_GE(symmetric, 1);
    EXPECT_GE(dissymmetric, 1);
}

// lambdaC is where FM crosses 1: FM >= 1 a percent below it, < 1 a percent
// above, on every case of the examples where it was found, symmetric and
// dissymmetric.
TEST(CrushingFactor, FmCrossesOneAtLambdaCOnTheExamples) {
    int symmetric = 0, dissymmetric = 0;
    forEveryExampleCase([&](Example& e, int c, const CaseCapacity& cap) {
        if (cap.crushing.status != CrushingStatus::found) return;
        const double lamC = cap.crushing.lambdaC;
        EXPECT_TRUE(cap.crushing.monotone);
        EXPECT_LT(lamC, cap.collapse.lambdaT);
        EXPECT_GE(analysedAt(e, c, 0.99 * lamC).fm, 1.0);
        EXPECT_LT(analysedAt(e, c, 1.01 * lamC).fm, 1.0);
        // At the factor of the case itself the verdicts agree: FM >= 1
        // exactly when the live load is within lambdaC.
        EXPECT_EQ(cap.fm >= 1, lamC >= 1 || std::fabs(lamC - 1) <= kCrushingPrecision);
        ++(cap.symmetricAnalysis ? symmetric : dissymmetric);
    });
    EXPECT_GE(symmetric, 1);
    EXPECT_GE(dissymmetric, 1);
}

// A case whose loads cannot be combined, and an arch whose analysis stops,
// give the error number and its lines in place of the figures.
TEST(CaseCapacity, ErrorsOfTheCombinationAndOfTheAnalysis) {
    Example e = loadExample("semicircle");
    // Case 2 with its axle load moved beyond the springing: it meets no extrados.
    LoadCase moved = e.problem->loadCases[1];
    moved.loads[kRight].concentratedForces[0].abscissa = 100.0;
    moved.loads[kLeft] = moved.loads[kRight];
    const CaseCapacity combination = capacityOfLoadCase(*e.problem, *e.model, moved, 2, *e.work);
    EXPECT_EQ(combination.error, 123);
    EXPECT_FALSE(combination.explanation.empty());
    EXPECT_NE(capacityNote(combination).find("error 123"), std::string::npos);

    // A lower zone thicker than its joint stops the analysis (201).
    e.problem->geometry.lowerZoneThickness[kRight][5] = 10.0;
    e.problem->geometry.lowerZoneStrength[kRight][5] = 10.0;
    buildArchModel(e.problem->geometry, *e.model);
    const CaseCapacity analysis = capacityOfCase(*e.problem, *e.model, 0, *e.work);
    EXPECT_EQ(analysis.error, 201);
    EXPECT_EQ(capacityVerdict(analysis), "the analysis stopped with error 201");
}

}  // namespace
}  // namespace karvo
