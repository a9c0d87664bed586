// The analysis of a case as a call: its record depends on its own case only
// (any order, any thread, a reused work), its errors come back as values, and
// it writes no file and nothing on the console.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archfixture.h"
#include "scratchdir.h"
#include "stability/analysis.h"

namespace karvo {
namespace {

// The bytes of one record as the results file holds them.
std::string recordBytes(const ResultsFile& results) {
    BinaryWriter out;
    out.handle = std::tmpfile();
    out.name = "record";
    writeCaseResults(out, results);
    flushBinaryFile(out);
    std::fflush(out.handle);
    std::string bytes(static_cast<std::size_t>(std::ftell(out.handle)), '\0');
    std::rewind(out.handle);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), out.handle);
    std::fclose(out.handle);
    bytes.resize(got);
    return bytes;
}

// One example as the chain left it: the arch, its load cases and the records
// archstab wrote for them.
struct ChainRun {
    std::string name;
    std::unique_ptr<ArchModel> model = std::make_unique<ArchModel>();
    std::vector<std::unique_ptr<LoadCaseBlock>> cases;
    std::vector<std::string> records;
};

std::vector<ChainRun> expectedChainRuns() {
    std::vector<ChainRun> runs;
    const std::filesystem::path root = std::filesystem::path(KARVO_SOURCE_DIR) / "tests/data/expected";
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        const std::string dir = entry.path().string() + "/";
        ChainRun run;
        run.name = entry.path().filename().string();
        auto geometry = std::make_unique<GeometryFile>();
        readGeometryFile(*geometry, dir + "9.TMP");
        buildArchModel(*geometry, *run.model);
        RunHeader header;
        readRunHeader(header, false, dir + "3.TMP");
        BinaryReader loads, results;
        openBinaryFile(loads, dir + "8.TMP");
        openBinaryFile(results, dir + "1.TMP");
        auto record = std::make_unique<ResultsFile>();
        for (int c = 0; c < header.loadCaseCount; ++c) {
            run.cases.push_back(std::make_unique<LoadCaseBlock>());
            readLoadCaseBlock(loads, *run.cases.back());
            readCaseResults(results, *record);
            run.records.push_back(recordBytes(*record));
        }
        closeBinaryFile(loads);
        closeBinaryFile(results);
        runs.push_back(std::move(run));
    }
    return runs;
}

TEST(Analysis, AnyOrderOfTheCasesGivesTheChainsRecords) {
    const std::vector<ChainRun> runs = expectedChainRuns();
    ASSERT_GE(runs.size(), 8u);
    auto work = std::make_unique<CaseWork>();  // one work reused for every case of every example
    int multiCase = 0;
    for (const ChainRun& run : runs) {
        SCOPED_TRACE(run.name);
        const int n = static_cast<int>(run.cases.size());
        if (n > 1) ++multiCase;
        // Backwards, then every rotation of the forward order.
        std::vector<std::vector<int>> orders;
        orders.emplace_back();
        for (int c = n - 1; c >= 0; --c) orders.back().push_back(c);
        for (int start = 0; start < n; ++start) {
            orders.emplace_back();
            for (int k = 0; k < n; ++k) orders.back().push_back((start + k) % n);
        }
        for (const auto& order : orders) {
            for (int c : order) {
                const CaseOutcome outcome = analyse(*run.model, *run.cases[c], *work, c + 1);
                ASSERT_EQ(outcome.error, 0) << "case " << c + 1;
                EXPECT_EQ(outcome.symmetricAnalysis, useSymmetricAnalysis(run.model->geometry, *run.cases[c]));
                EXPECT_TRUE(recordBytes(work->results) == run.records[c]) << "case " << c + 1 << " after order from "
                                                                          << order.front() + 1;
            }
        }
    }
    EXPECT_GE(multiCase, 5);
}

TEST(Analysis, CasesOnSeveralThreadsGiveTheSequentialRecords) {
    const std::vector<ChainRun> runs = expectedChainRuns();
    struct Job {
        const ChainRun* run;
        int index;
    };
    std::vector<Job> jobs;
    for (const ChainRun& run : runs) {
        for (int c = 0; c < static_cast<int>(run.cases.size()); ++c) jobs.push_back({&run, c});
    }
    constexpr int kThreads = 4;
    std::atomic<int> mismatches{0}, errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto work = std::make_unique<CaseWork>();
            // Each thread walks every case from its own starting point, so
            // that different cases of one shared model run at the same time.
            const int n = static_cast<int>(jobs.size());
            for (int k = 0; k < n; ++k) {
                const Job& job = jobs[static_cast<std::size_t>((k + t * n / kThreads) % n)];
                const CaseOutcome outcome = analyse(*job.run->model, *job.run->cases[job.index], *work, job.index + 1);
                if (outcome.error != 0) ++errors;
                if (recordBytes(work->results) != job.run->records[job.index]) ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
}

// An arch whose joint 6 has a lower zone thicker than the joint: error 201.
std::unique_ptr<test::ArchCase> archWithImpossibleLowerZone() {
    test::CircularArch arch;
    arch.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    run->model.geometry.lowerZoneThickness[kRight][5] = 2.0;
    run->model.geometry.lowerZoneStrength[kRight][5] = 10.0;
    return run;
}

// Loads far beyond what doubles hold once combined with the thrusts: error 203.
std::unique_ptr<test::ArchCase> archWithOverflowingLoads() {
    test::CircularArch arch;
    arch.voussoirs = 20;
    auto run = test::quietRun();
    test::buildCircularArch(*run, arch);
    for (auto& side : run->loadCase.loads) {
        for (auto* table : {&side.appliedLoads, &side.cumulatedLoads, &side.jointEfforts}) {
            for (auto& row : *table) {
                for (double& v : row) v *= 1e305;
            }
        }
    }
    return run;
}

TEST(Analysis, ErrorsComeBackAsValuesAndNothingIsWritten) {
    auto sound = test::quietRun();
    test::CircularArch arch;
    arch.voussoirs = 20;
    test::buildCircularArch(*sound, arch);
    auto lowerZone = archWithImpossibleLowerZone();
    auto overflow = archWithOverflowingLoads();

    test::ScratchDir dir("karvo_analysis_readonly");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto work = std::make_unique<CaseWork>();
    const CaseOutcome normal = analyse(sound->model, sound->loadCase, *work, 1);
    const double fm = work->results.fm;
    const CaseOutcome e201 = analyse(lowerZone->model, lowerZone->loadCase, *work, 2);
    const CaseOutcome e203 = analyse(overflow->model, overflow->loadCase, *work, 3);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const bool empty = std::filesystem::is_empty(dir.path());
    ::chmod(dir.path().c_str(), 0700);

    EXPECT_EQ(normal.error, 0);
    EXPECT_TRUE(normal.explanation.empty());
    EXPECT_TRUE(normal.symmetricAnalysis);
    EXPECT_GT(fm, 1.0);
    EXPECT_EQ(e201.error, 201);
    EXPECT_TRUE(e201.explanation.empty());
    EXPECT_EQ(e203.error, 203);
    ASSERT_EQ(e203.explanation.size(), 2u);
    EXPECT_EQ(e203.explanation[0], " L'ANALYSE DU CAS DE CHARGE   3 DONNE UNE VALEUR INFINIE OU INDETERMINEE");
    EXPECT_EQ(e203.explanation[1].substr(0, 14), " (REEL NUMERO ");
    EXPECT_NE(e203.explanation[1].find(" DE L'ENREGISTREMENT DU FICHIER 1.TMP) : GEOMETRIE OU CHARGES DEGENEREES"),
              std::string::npos);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(empty) << "the analysis created a file in its working directory";

    // The case after an error starts afresh: the same record as on a new work.
    analyse(sound->model, sound->loadCase, *work, 1);
    auto fresh = std::make_unique<CaseWork>();
    analyse(sound->model, sound->loadCase, *fresh, 1);
    EXPECT_TRUE(recordBytes(work->results) == recordBytes(fresh->results));
}

}  // namespace
}  // namespace karvo
