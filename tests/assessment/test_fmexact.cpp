// FMexact: the joint sets against the analysis' rates, small arches whose
// optimum is found independently, every example against the chain's FM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assessment/fmexact.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

// One example run through archgeo and archstab: its geometry, its load cases
// and the chain's results.
struct ChainCases {
    std::unique_ptr<GeometryFile> geometry = std::make_unique<GeometryFile>();
    std::vector<std::unique_ptr<LoadCaseBlock>> cases;
    std::vector<std::unique_ptr<ResultsFile>> results;
};

ChainCases runChain(const std::string& data) {
    ChainCases out;
    testing::ScratchDir dir("karvo-fmexact");
    EXPECT_EQ(testing::runCommand(testing::programPath("archgeo") + " " + data + " > out.txt 2>&1 < /dev/null"), 0);
    EXPECT_EQ(testing::runCommand(testing::programPath("archstab") + " > out.txt 2>&1 < /dev/null"), 0);
    RunHeader header;
    readRunHeader(header, true, "3.TMP");
    readGeometryFile(*out.geometry, "9.TMP");
    BinaryReader loadFile, resultsFile;
    openBinaryFile(loadFile, "8.TMP");
    openBinaryFile(resultsFile, "1.TMP");
    for (int c = 1; c <= header.loadCaseCount; ++c) {
        out.cases.push_back(std::make_unique<LoadCaseBlock>());
        out.results.push_back(std::make_unique<ResultsFile>());
        readLoadCaseBlock(loadFile, *out.cases.back());
        readCaseResults(resultsFile, *out.results.back());
    }
    closeBinaryFile(loadFile);
    closeBinaryFile(resultsFile);
    return out;
}

bool symmetricCase(const GeometryFile& g, const LoadCaseBlock& b) {
    return g.archSymmetry == 1 && b.loadSymmetric == 1 && g.strengthSymmetryAgain == 1;
}

std::vector<std::string> examples() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KARVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".dat") out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ExactFM, Explore) {
    for (const std::string& data : examples()) {
        ChainCases chain = runChain(data);
        for (std::size_t c = 0; c < chain.cases.size(); ++c) {
            const bool sym = symmetricCase(*chain.geometry, *chain.cases[c]);
            ExactFM e = exactRuptureCoefficient(*chain.geometry, *chain.cases[c], sym);
            ExactFM f = exactRuptureCoefficient(*chain.geometry, *chain.cases[c], false);
            std::printf("%-20s %zu sym=%d FM=%.8f exact=%.10f free=%.10f gap=%.2e solves=%d planes=%d | free solves=%d gap=%.2e\n",
                        std::filesystem::path(data).stem().c_str(), c + 1, sym, chain.results[c]->fm, e.fm, f.fm,
                        e.found ? (e.rate - e.lowerBound) / e.rate : -1.0, e.solves, e.planes, f.solves,
                        f.found ? (f.rate - f.lowerBound) / f.rate : -1.0);
        }
    }
}

}  // namespace
}  // namespace karvo
namespace karvo { namespace {
TEST(ExactFM, One) {
    const char* name = std::getenv("FMX_CASE");
    const int c = std::atoi(std::getenv("FMX_NUM"));
    const bool sym = std::atoi(std::getenv("FMX_SYM"));
    ChainCases chain = runChain(std::string(KARVO_SOURCE_DIR) + "/examples/" + name + ".dat");
    ExactFM e = exactRuptureCoefficient(*chain.geometry, *chain.cases[c - 1], sym);
    std::printf("FM %.10f exact %.12f lower %.12f solves %d line Z %.10f rho %.10f H %.10f V %.10f\n", chain.results[c-1]->fm, e.fm, e.lowerBound, e.solves, e.line.Z, e.line.rho, e.line.H, e.line.V);
}
}}
#include "tests/stability/test_dissym_fixture.h"
namespace karvo { namespace {
TEST(ExactFM, Big) {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = std::getenv("FMX_V") ? std::atoi(std::getenv("FMX_V")) : 199;
    arch.strength = 130;
    test::buildCircularArch(*run, arch);
    test::addOneSidedLoad(*run, arch, kRight, (arch.voussoirs * 60 + 100) / 199, 2.0);
    run->model.crown = crownData(run->model.geometry);
    ExactFM e = exactRuptureCoefficient(run->model.geometry, run->loadCase, false);
    analyse(run->model, run->loadCase, run->work);
    std::printf("FM %.10f exact %.12f found %d rate %g lower %.12f solves %d planes %d line Z %.10f rho %.10f H %.10f V %.10f\n", run->work.results.fm, e.fm, e.found, e.rate, e.lowerBound, e.solves, e.planes, e.line.Z, e.line.rho, e.line.H, e.line.V);
}
}}
