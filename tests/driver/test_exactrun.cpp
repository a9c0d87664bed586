// FMexact of a completed run: the summary shows it beside FM with the
// difference, results.json carries it with its line, the same whatever the
// number of threads.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "programs/karvodriver.h"
#include "tests/tempdir.h"

namespace karvo {
namespace {

TEST(ExactRun, SummaryAndResultsCarryFMexactBesideFM) {
    testing::ScratchDir dir("karvo-exactrun");
    const std::string command = testing::programPath("karvo") + " " + std::string(KARVO_SOURCE_DIR) +
                                "/examples/semicircle.dat --workdir run > console.txt 2>&1";
    ASSERT_EQ(testing::runCommand(command), 0) << dir.read("console.txt");
    const std::filesystem::path run = dir.path() / "run";

    const std::vector<CaseExact> one = exactOfCompletedRun(run, 1);
    const std::vector<CaseExact> four = exactOfCompletedRun(run, 4);
    ASSERT_EQ(one.size(), 4u);
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].error, 0);
        EXPECT_TRUE(one[i].exact.found);
        EXPECT_EQ(std::memcmp(&one[i].exact.fm, &four[i].exact.fm, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&one[i].exact.line, &four[i].exact.line, sizeof(ThrustLine)), 0);
    }

    // Cases 2 and 4 (a load on the right half) are dissymmetric: the chain's
    // FM falls short of FMexact by more than 0.1 %, and the summary says by
    // how much; the symmetric cases agree.
    const std::string console = dir.read("console.txt");
    EXPECT_NE(console.find("FMexact"), std::string::npos) << console;
    std::ostringstream summary;
    printCaseSummary(summary, run, one);
    EXPECT_NE(console.find(summary.str()), std::string::npos) << console;
    const std::string text = summary.str();
    auto rowOf = [&](int c) {
        const std::size_t at = text.find("\n   " + std::to_string(c) + "  ");
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    EXPECT_NE(rowOf(2).find("1.0210 (+1.7 %)"), std::string::npos) << rowOf(2);
    EXPECT_NE(rowOf(4).find("1.6041 (+2.7 %)"), std::string::npos) << rowOf(4);
    EXPECT_EQ(rowOf(1).find('%'), std::string::npos) << rowOf(1);
    EXPECT_EQ(rowOf(3).find('%'), std::string::npos) << rowOf(3);

    // results.json: FMexact of every case with its line, to full precision.
    const std::string json = dir.read("run/results.json");
    for (const CaseExact& c : one) {
        char fm[40];
        std::snprintf(fm, sizeof fm, "%.17g", c.exact.fm);
        EXPECT_NE(json.find("\"FMexact\""), std::string::npos);
        EXPECT_NE(json.find(std::string(fm).substr(0, 12)), std::string::npos) << fm;
    }
}

TEST(ExactRun, CasesWithoutALineGetANoteInTheResults) {
    std::vector<CaseExact> cases(3);
    cases[0].exact.status = ExactStatus::noLine;
    cases[1].error = 201;
    cases[2].exact.status = ExactStatus::solverFailed;
    const auto figures = exactFiguresForResults(cases);
    ASSERT_EQ(figures.size(), 3u);
    ASSERT_TRUE(figures[0] && figures[1] && figures[2]);
    EXPECT_EQ(figures[0]->fm, 0.0);
    EXPECT_FALSE(figures[0]->line);
    EXPECT_NE(figures[0]->note.find("no line of thrust"), std::string::npos);
    EXPECT_FALSE(figures[1]->fm);
    EXPECT_NE(figures[1]->note.find("201"), std::string::npos);
    // A programme that gave no answer is not taken for an arch with no line.
    EXPECT_FALSE(figures[2]->fm);
    EXPECT_NE(figures[2]->note.find("not computed"), std::string::npos);
}

}  // namespace
}  // namespace karvo
