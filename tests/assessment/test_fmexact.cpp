// The exact rupture coefficient: the joint sets against the analysis' own
// rates, a small arch whose optimum a direct search finds independently, every
// example against the chain's FM, arches with no line inside, and the same
// bits on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assessment/fmexact.h"
#include "stability/analysis.h"
#include "tests/stability/test_dissym_fixture.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Joint sets

// Sections of one material and of two (a weaker and a stronger lower zone,
// thin and thick).
const JointSection kSections[] = {
    {1.2, 130.0, 0.0, 0.0},
    {1.2, 130.0, 40.0, 0.3},
    {1.2, 130.0, 40.0, 0.9},
    {0.8, 60.0, 200.0, 0.2},
    {0.8, 60.0, 200.0, 0.6},
};

TEST(ExactJointSets, LimitMomentsAreTheForcesTheAnalysisRatesAtThatRate) {
    // For a joint at (N, M) the analysis gives a rate R; the stress block of
    // rate R from the edge on the pressure centre's side of the plastic centre
    // must carry exactly that M.
    for (const JointSection& s : kSections) {
        SCOPED_TRACE(s.tb);
        const double h = s.t / 2;
        for (double N : {1.0, 17.0, 60.0}) {
            for (int k = -49; k <= 49; ++k) {
                const double rho = k / 50.0;
                const double M = rho * h * N;
                const double R = exactJointRate(s, N, M, rho);
                ASSERT_TRUE(std::isfinite(R));
                ASSERT_GT(R, 0.0);
                EXPECT_LE(N, fullSectionForce(s, R) * (1 + 1e-12));
                const MomentLimit limit =
                    rho >= plasticCentre(s) ? intradosMomentLimit(s, N, R) : extradosMomentLimit(s, N, R);
                EXPECT_NEAR(limit.M, M, 1e-9 * h * N) << "N " << N << " rho " << rho;
            }
        }
    }
}

TEST(ExactJointSets, TangentPlanesNeverCutOffAForceTheJointCarries) {
    // A plane from one point of the boundary, tried on many other (N, M) with
    // the rate the analysis gives them: every one lies on the safe side.
    for (const JointSection& s : kSections) {
        SCOPED_TRACE(s.tb);
        const double h = s.t / 2;
        for (double N0 : {5.0, 40.0}) {
            for (int k0 = -9; k0 <= 9; k0 += 2) {
                const double rho0 = k0 / 10.0;
                const double R0 = exactJointRate(s, N0, rho0 * h * N0, rho0);
                const bool intrados = rho0 >= plasticCentre(s);
                const MomentLimit l = intrados ? intradosMomentLimit(s, N0, R0) : extradosMomentLimit(s, N0, R0);
                const double side = intrados ? 1.0 : -1.0;
                for (double N : {0.5, 5.0, 20.0, 40.0, 90.0}) {
                    for (int k = -19; k <= 19; ++k) {
                        const double rho = k / 20.0;
                        const double M = rho * h * N;
                        const double R = exactJointRate(s, N, M, rho);
                        EXPECT_LE(side * (M - l.dN * N - l.dRate * R), 1e-9 * h * N)
                            << "plane at N " << N0 << " rho " << rho0 << ", point N " << N << " rho " << rho;
                    }
                }
            }
        }
    }
}

TEST(ExactJointSets, OneMaterialIsTheParabolaAndJointsOutsideAreInfinite) {
    const JointSection s{1.0, 100.0, 0.0, 0.0};
    // rate <= r  <=>  |M| <= (N t - N^2 / (r s)) / 2
    const double N = 30.0, r = 0.5;
    EXPECT_NEAR(intradosMomentLimit(s, N, r).M, (N * 1.0 - N * N / (r * 100.0)) / 2, 1e-12);
    EXPECT_NEAR(extradosMomentLimit(s, N, r).M, -(N * 1.0 - N * N / (r * 100.0)) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(fullSectionForce(s, r), 50.0);
    EXPECT_EQ(plasticCentre(s), 0.0);
    // Tension, a pressure centre on an edge or beyond: no compressed length.
    EXPECT_EQ(exactJointRate(s, -1.0, 0.0, 0.0), kInf);
    EXPECT_EQ(exactJointRate(s, 0.0, 0.0, 0.0), kInf);
    EXPECT_EQ(exactJointRate(s, 10.0, 5.0, 1.0), kInf);
    EXPECT_EQ(exactJointRate(s, 10.0, -6.0, -1.2), kInf);
    EXPECT_DOUBLE_EQ(exactJointRate(s, 10.0, 0.0, 0.0), 0.1);
    // A lower zone below the analysis' threshold is no lower zone.
    const JointSection thin{1.0, 100.0, 10.0, 1e-11};
    EXPECT_EQ(exactJointRate(thin, 10.0, 2.0, 0.4), exactJointRate(s, 10.0, 2.0, 0.4));
    EXPECT_EQ(plasticCentre(thin), 0.0);
}

// ---------------------------------------------------------------------------
// Arches built in memory

// A circular arch of radius 10 with a point load on one voussoir of its
// right half.
std::unique_ptr<test::ArchCase> pointLoadedArch(double thickness, int voussoirs, int loaded, double force) {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = thickness;
    arch.voussoirs = voussoirs;
    arch.strength = 130;
    test::buildCircularArch(*run, arch);
    test::addOneSidedLoad(*run, arch, kRight, loaded, force);
    return run;
}

std::unique_ptr<test::ArchCase> smallArch(bool lowerZone) {
    auto run = pointLoadedArch(1.5, 3, 2, 8.0);
    if (lowerZone) {
        // A weaker lower zone at the right joint where the optimal line
        // presses towards the intrados.
        run->model.geometry.lowerZoneThickness[kRight][2] = 0.5;
        run->model.geometry.lowerZoneStrength[kRight][2] = 40;
        run->model.geometry.strengthSymmetry = 2;
        run->model.geometry.strengthSymmetryAgain = 2;
    }
    run->model.crown = crownData(run->model.geometry);
    return run;
}

// The rate of a line as the analysis evaluates it, when the line passes
// inside every joint with compression; infinite otherwise.
double analysisRate(test::ArchCase& run, double Z, double H, double V) {
    const GeometryFile& g = run.model.geometry;
    const CrownData& crown = run.model.crown;
    const double rho0 = 2 * (crown.zmid - Z) / crown.t0;
    if (!(H > 0) || !(std::fabs(rho0) < 1)) return kInf;
    for (int side = 0; side < 2; ++side) {
        for (int j = 1; j < g.jointCount[side]; ++j) {
            const JointForces f = jointForces(g, run.loadCase.loads[side], static_cast<Side>(side), j, H, V, Z);
            if (!(f.N > 0) || !(std::fabs(f.rho) < 1)) return kInf;
        }
    }
    return evaluateDissymmetricLine(run, g.jointCount[kRight], g.jointCount[kLeft], rho0, H, V);
}

struct DirectBest {
    double rate = kInf;
    double Z = 0, H = 0, V = 0;
};

// Golden section for the minimum of a convex function on [a, b], after a
// scan of `scan` points that brackets it between the neighbours of the best
// point (a convex function with infinite values outside an interval).
template <class F>
double minimiseConvex(F f, double a, double b, int scan, double& xbest) {
    double best = kInf;
    xbest = (a + b) / 2;
    int kbest = scan / 2;
    for (int k = 0; k <= scan; ++k) {
        const double x = a + (b - a) * k / scan;
        const double v = f(x);
        if (v < best) best = v, xbest = x, kbest = k;
    }
    double lo = a + (b - a) * std::max(kbest - 1, 0) / scan;
    double hi = a + (b - a) * std::min(kbest + 1, scan) / scan;
    const double g = (3 - std::sqrt(5.0)) / 2;
    double x1 = lo + g * (hi - lo), x2 = hi - g * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    for (int step = 0; step < 60; ++step) {
        if (f1 <= f2) {
            hi = x2, x2 = x1, f2 = f1, x1 = lo + g * (hi - lo), f1 = f(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2, x2 = hi - g * (hi - lo), f2 = f(x2);
        }
    }
    for (double x : {x1, x2}) {
        const double v = f(x);
        if (v < best) best = v, xbest = x;
    }
    return best;
}

// The optimal line by nested one-dimensional searches, in the parameters in
// which the line rate is convex: the thrust H, the moment of the thrust
// about the crown's midpoint m = (zmid - Z) H, and V.  For given (H, m) the
// lines inside every joint have V in an interval (the joint edges are linear
// in V), found first; the minimum over V, then over m, then over H, are
// each convex in the remaining parameters.
DirectBest directSearch(test::ArchCase& run) {
    const GeometryFile& g = run.model.geometry;
    const CrownData& crown = run.model.crown;
    auto overV = [&](double H, double m, double& Vbest) {
        Vbest = 0;
        if (!(H > 0) || !(std::fabs(m) < H * crown.t0 / 2)) return kInf;
        const double Z = crown.zmid - m / H;
        double lo = -1e9, hi = 1e9;
        for (int side = 0; side < 2; ++side) {
            for (int j = 1; j < g.jointCount[side]; ++j) {
                const auto& loads = run.loadCase.loads[side];
                const JointForces f0 = jointForces(g, loads, static_cast<Side>(side), j, H, 0.0, Z);
                const JointForces f1 = jointForces(g, loads, static_cast<Side>(side), j, H, 1.0, Z);
                for (double edge : {1.0, -1.0}) {
                    // edge * M - (t / 2) N < 0, linear in V: c0 + c1 V < 0
                    const double c0 = edge * f0.M - f0.t / 2 * f0.N;
                    const double c1 = edge * (f1.M - f0.M) - f0.t / 2 * (f1.N - f0.N);
                    if (c1 > 0) hi = std::min(hi, -c0 / c1);
                    else if (c1 < 0) lo = std::max(lo, -c0 / c1);
                    else if (c0 >= 0) return kInf;
                }
            }
        }
        if (!(lo < hi)) return kInf;
        return minimiseConvex([&](double V) { return analysisRate(run, Z, H, V); }, lo, hi, 8, Vbest);
    };
    double mbest = 0, Vbest = 0;
    auto overM = [&](double H) {
        return minimiseConvex([&](double m) { return overV(H, m, Vbest); }, -H * crown.t0 / 2, H * crown.t0 / 2,
                              40, mbest);
    };
    double Hbest = 0;
    DirectBest best;
    minimiseConvex(overM, 0.0, 60.0, 40, Hbest);
    best.H = Hbest;
    overM(Hbest);
    best.rate = overV(Hbest, mbest, Vbest);
    best.Z = crown.zmid - mbest / Hbest;
    best.V = Vbest;
    return best;
}

TEST(ExactFM, SmallArchAgreesWithADirectSearchWithAndWithoutALowerZone) {
    for (bool lowerZone : {false, true}) {
        SCOPED_TRACE(lowerZone);
        auto run = smallArch(lowerZone);
        const GeometryFile& g = run->model.geometry;
        const ExactFM exact = exactRuptureCoefficient(g, run->loadCase, false);
        ASSERT_TRUE(exact.found);
        const DirectBest direct = directSearch(*run);
        ASSERT_TRUE(std::isfinite(direct.rate));
        // The direct search never beats the optimum and comes close to it.
        EXPECT_GE(direct.rate, exact.rate * (1 - 1e-12));
        EXPECT_NEAR(exact.rate, direct.rate, 1e-10 * direct.rate);
        EXPECT_NEAR(exact.line.Z, direct.Z, 1e-8);
        EXPECT_NEAR(exact.line.H, direct.H, 1e-8 * direct.H);
        EXPECT_NEAR(exact.line.V, direct.V, 1e-8 * direct.H);
        // The line found is the line reported, rated as the analysis rates it.
        EXPECT_EQ(exact.rate, analysisRate(*run, exact.line.Z, exact.line.H, exact.line.V));
        EXPECT_DOUBLE_EQ(exact.fm, 1 / exact.rate);
        EXPECT_LE(exact.rate - exact.lowerBound, 1e-10 * exact.rate);
        // The chain's dissymmetric search stops short of the optimum.
        analyse(run->model, run->loadCase, run->work);
        EXPECT_GT(exact.fm, run->work.results.fm * 1.01);
        if (lowerZone) {
            // The two-material joint governs: it is one of the hinges.
            const JointForces f =
                jointForces(g, run->loadCase.loads[kRight], kRight, 2, exact.line.H, exact.line.V, exact.line.Z);
            EXPECT_NEAR(exactJointRate(jointSection(g, kRight, 2), f.N, f.M, f.rho), exact.rate, 1e-8 * exact.rate);
        }
    }
}

TEST(ExactFM, ExactLineRateIsTheAnalysisRateInsideAndInfiniteOutside) {
    auto run = smallArch(true);
    const GeometryFile& g = run->model.geometry;
    const ExactFM exact = exactRuptureCoefficient(g, run->loadCase, false);
    ASSERT_TRUE(exact.found);
    const double rho = exact.line.rho, H = exact.line.H, V = exact.line.V;
    EXPECT_EQ(exactLineRate(g, run->loadCase, rho, H, V),
              evaluateDissymmetricLine(*run, g.jointCount[kRight], g.jointCount[kLeft], rho, H, V));
    // Far too small a thrust: the line leaves the ring, the analysis' rate
    // ignores those joints, the exact rate does not.
    EXPECT_EQ(exactLineRate(g, run->loadCase, rho, H / 4, V), kInf);
    EXPECT_EQ(exactLineRate(g, run->loadCase, 1.0, H, V), kInf);
    EXPECT_EQ(exactLineRate(g, run->loadCase, rho, -H, V), kInf);
}

TEST(ExactFM, NoLineInsideGivesZero) {
    // A ring far too thin for its weight and a heavy point load on one side.
    auto run = pointLoadedArch(0.05, 20, 6, 50.0);
    for (bool symmetric : {false, true}) {
        const ExactFM exact = exactRuptureCoefficient(run->model.geometry, run->loadCase, symmetric);
        EXPECT_EQ(exact.status, ExactStatus::noLine);
        EXPECT_FALSE(exact.found);
        EXPECT_EQ(exact.fm, 0.0);
    }
}

// ---------------------------------------------------------------------------
// The examples, through archgeo and archstab

struct ChainCases {
    std::string name;
    std::unique_ptr<GeometryFile> geometry = std::make_unique<GeometryFile>();
    std::vector<std::unique_ptr<LoadCaseBlock>> cases;
    std::vector<double> fm;  // the chain's FM of each case
};

std::vector<ChainCases> runExamples() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KARVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".dat") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    std::vector<ChainCases> out;
    for (const std::string& data : files) {
        ChainCases chain;
        chain.name = std::filesystem::path(data).stem().string();
        testing::ScratchDir dir("karvo-fmexact");
        EXPECT_EQ(testing::runCommand(testing::programPath("archgeo") + " " + data + " > out.txt 2>&1 < /dev/null"), 0);
        EXPECT_EQ(testing::runCommand(testing::programPath("archstab") + " > out.txt 2>&1 < /dev/null"), 0);
        RunHeader header;
        readRunHeader(header, true, "3.TMP");
        readGeometryFile(*chain.geometry, "9.TMP");
        BinaryReader loadFile, resultsFile;
        openBinaryFile(loadFile, "8.TMP");
        openBinaryFile(resultsFile, "1.TMP");
        auto results = std::make_unique<ResultsFile>();
        for (int c = 1; c <= header.loadCaseCount; ++c) {
            chain.cases.push_back(std::make_unique<LoadCaseBlock>());
            readLoadCaseBlock(loadFile, *chain.cases.back());
            readCaseResults(resultsFile, *results);
            chain.fm.push_back(results->fm);
        }
        closeBinaryFile(loadFile);
        closeBinaryFile(resultsFile);
        out.push_back(std::move(chain));
    }
    return out;
}

const std::vector<ChainCases>& examples() {
    static const std::vector<ChainCases> all = runExamples();
    return all;
}

TEST(ExactFM, EveryExampleCaseAtLeastTheChainsFmAndSymmetricCasesWithinItsPrecision) {
    int symmetricCases = 0, dissymmetricCases = 0, unstable = 0;
    for (const ChainCases& chain : examples()) {
        for (std::size_t c = 0; c < chain.cases.size(); ++c) {
            SCOPED_TRACE(chain.name + " case " + std::to_string(c + 1));
            const LoadCaseBlock& block = *chain.cases[c];
            const bool symmetric = useSymmetricAnalysis(*chain.geometry, block);
            const ExactFM exact = exactRuptureCoefficient(*chain.geometry, block, symmetric);
            const double fm = chain.fm[c];
            EXPECT_GE(exact.fm, fm * (1 - 1e-9));
            if (!exact.found) {
                EXPECT_EQ(exact.status, ExactStatus::noLine);
                EXPECT_EQ(exact.fm, 0.0);
                EXPECT_EQ(fm, 0.0);
                ++unstable;
                continue;
            }
            EXPECT_EQ(exact.status, ExactStatus::optimum);
            EXPECT_LE(exact.rate - exact.lowerBound, 1e-9 * exact.rate);
            EXPECT_EQ(exact.rate, exactLineRate(*chain.geometry, block, exact.line.rho, exact.line.H, exact.line.V));
            if (symmetric) {
                ++symmetricCases;
                EXPECT_EQ(exact.line.V, 0.0);
                EXPECT_NEAR(exact.fm, fm, 1e-4 * fm);
                // Letting V free finds the same optimum: V = 0 is optimal
                // when everything is symmetric.
                const ExactFM free = exactRuptureCoefficient(*chain.geometry, block, false);
                EXPECT_NEAR(free.fm, exact.fm, 1e-9 * exact.fm);
            } else {
                ++dissymmetricCases;
            }
        }
    }
    EXPECT_GE(symmetricCases, 8);
    EXPECT_GE(dissymmetricCases, 8);
    EXPECT_GE(unstable, 3);  // the segmental arch: no line inside
}

struct Result {
    double fm, rate, Z, rho, H, V;
};

Result resultOf(const ExactFM& e) { return {e.fm, e.rate, e.line.Z, e.line.rho, e.line.H, e.line.V}; }

TEST(ExactFM, SameBitsOnAnyNumberOfThreads) {
    struct Task {
        const GeometryFile* geometry;
        const LoadCaseBlock* block;
        bool symmetric;
    };
    std::vector<Task> tasks;
    for (const ChainCases& chain : examples()) {
        for (const auto& block : chain.cases) {
            tasks.push_back({chain.geometry.get(), block.get(), useSymmetricAnalysis(*chain.geometry, *block)});
        }
    }
    std::vector<Result> alone(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        alone[i] = resultOf(exactRuptureCoefficient(*tasks[i].geometry, *tasks[i].block, tasks[i].symmetric));
    }
    for (unsigned threads : {2u, 8u}) {
        std::vector<Result> together(tasks.size());
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                // Every thread runs every task, in its own order; the first
                // thread's results are kept.
                for (std::size_t k = 0; k < tasks.size(); ++k) {
                    const std::size_t i = (k + t) % tasks.size();
                    const Result r =
                        resultOf(exactRuptureCoefficient(*tasks[i].geometry, *tasks[i].block, tasks[i].symmetric));
                    if (t == 0) together[i] = r;
                    else EXPECT_EQ(std::memcmp(&r, &alone[i], sizeof r), 0) << "task " << i;
                }
            });
        }
        for (auto& th : pool) th.join();
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(std::memcmp(&together[i], &alone[i], sizeof(Result)), 0) << "task " << i;
        }
    }
}

}  // namespace
}  // namespace karvo
