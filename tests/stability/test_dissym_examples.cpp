// Every example runs archgeo then archstab to a normal end; the cases that
// are not symmetric (a dissymmetric arch, or a load on one half) get the
// analysis of both halves and an FM.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stability/thrustline.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

TEST(DissymmetricExamples, EveryExampleRunsArchgeoThenArchstab) {
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KARVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".dat") examples.push_back(entry.path().string());
    }
    std::sort(examples.begin(), examples.end());
    ASSERT_FALSE(examples.empty());
    int dissymmetricCases = 0, withFm = 0;
    for (const std::string& data : examples) {
        SCOPED_TRACE(data);
        testing::ScratchDir dir;
        ASSERT_EQ(testing::runCommand(testing::programPath("archgeo") + " " + data + " > out.txt 2>&1 < /dev/null"), 0)
            << dir.read("KARVO.TMP");
        ASSERT_EQ(testing::runCommand(testing::programPath("archstab") + " > out.txt 2>&1 < /dev/null"), 0)
            << dir.read("KARVO.TMP");
        EXPECT_EQ(dir.read("KARVO.TMP"), "");
        RunHeader header;
        readRunHeader(header, true, "3.TMP");
        ASSERT_EQ(dir.read("1.TMP").size(), static_cast<std::size_t>(header.loadCaseCount) * kResultsRecordBytes);

        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, "9.TMP");
        BinaryReader loadFile, resultsFile;
        openBinaryFile(loadFile, "8.TMP");
        openBinaryFile(resultsFile, "1.TMP");
        auto block = std::make_unique<LoadCaseBlock>();
        auto results = std::make_unique<ResultsFile>();
        for (int c = 1; c <= header.loadCaseCount; ++c) {
            SCOPED_TRACE(c);
            readLoadCaseBlock(loadFile, *block);
            readCaseResults(resultsFile, *results);
            const bool symmetric = geometry->archSymmetry == 1 && block->loadSymmetric == 1 &&
                                   geometry->strengthSymmetryAgain == 1;
            EXPECT_GE(results->fm, 0.0);
            if (symmetric) continue;
            ++dissymmetricCases;
            EXPECT_GE(results->phaseReached, 3);
            if (results->dissymTractionFound == 1 && results->dissymProgress > 0) {
                EXPECT_EQ(results->phaseReached, 4);
                if (results->vIntervalError == 1 || results->compressionStable == 0) {
                    EXPECT_EQ(results->fm, 0.0);  // a search that could not finish, or no compressive line
                } else {
                    EXPECT_GT(results->fm, 0.0);
                    ++withFm;
                }
            } else {
                EXPECT_EQ(results->fm, 0.0);
            }
        }
        closeBinaryFile(loadFile);
        closeBinaryFile(resultsFile);
    }
    // A symmetric arch with a load on one half and a dissymmetric arch with
    // fill and an axle load are among the examples.
    EXPECT_GE(dissymmetricCases, 4);
    EXPECT_GE(withFm, 4);
}

}  // namespace
}  // namespace karvo
