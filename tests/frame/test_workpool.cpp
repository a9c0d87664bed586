#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/errors.h"
#include "frame/workpool.h"

using namespace karvo;

namespace {

// A task whose cost varies with the index, so that threads finish out of
// order, and whose result depends on the index alone.
double slotValue(int i) {
    double x = 1.0 + i;
    for (int k = 0; k < (i % 7) * 2000; ++k) x = x * 1.0000001 + 1e-9;
    return x;
}

TEST(WorkPool, EveryIndexRunsOnceAndTheFollowerSeesThemInOrder) {
    constexpr int kCount = 97;
    std::vector<double> reference(kCount);
    runIndexedTasks(kCount, 1, [&](int i) { reference[i] = slotValue(i); });
    for (const int jobs : {2, 3, 8, 200}) {
        std::vector<double> slots(kCount, 0.0);
        std::vector<std::atomic<int>> runs(kCount);
        std::vector<int> followed;
        runIndexedTasks(
            kCount, jobs,
            [&](int i) {
                runs[i].fetch_add(1);
                slots[i] = slotValue(i);
            },
            [&](int i) {
                // Called on the calling thread once i and every task before it are done.
                for (int j = 0; j <= i; ++j) ASSERT_EQ(slots[j], reference[j]) << "jobs " << jobs << " slot " << j;
                followed.push_back(i);
            });
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(runs[i].load(), 1) << "jobs " << jobs << " index " << i;
        ASSERT_EQ(followed.size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(followed[i], i);
        EXPECT_EQ(slots, reference) << "jobs " << jobs;
    }
}

TEST(WorkPool, MoreThanOneThreadIsUsedWhenAsked) {
    std::vector<std::thread::id> ids(64);
    std::atomic<int> started{0};
    runIndexedTasks(64, 4, [&](int i) {
        ids[i] = std::this_thread::get_id();
        started.fetch_add(1);
        // Hold the first tasks until a second one has started elsewhere.
        while (i < 2 && started.load() < 2) std::this_thread::yield();
    });
    bool other = false;
    for (const auto& id : ids) other = other || id != ids[0];
    EXPECT_TRUE(other);
    EXPECT_NE(ids[0], std::this_thread::get_id());
}

TEST(WorkPool, TheLowestFailedIndexIsRethrownAfterTheTasksBeforeIt) {
    for (const int jobs : {1, 4}) {
        std::vector<int> followed;
        std::vector<char> ran(40, 0);
        try {
            runIndexedTasks(
                40, jobs,
                [&](int i) {
                    ran[i] = 1;
                    if (i == 9) throw ErrorStop{202, {"nine"}};
                    if (i == 5) throw ErrorStop{201, {"five"}};
                },
                [&](int i) { followed.push_back(i); });
            FAIL() << "no exception, jobs " << jobs;
        } catch (const ErrorStop& stop) {
            EXPECT_EQ(stop.number, 201) << "jobs " << jobs;
        }
        ASSERT_EQ(followed.size(), 5u) << "jobs " << jobs;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(followed[i], i);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(ran[i]) << i;
    }
}

TEST(WorkPool, AFailingFollowerStopsThePool) {
    std::vector<int> followed;
    EXPECT_THROW(runIndexedTasks(
                     30, 3, [](int) {},
                     [&](int i) {
                         followed.push_back(i);
                         if (i == 2) throw std::runtime_error("write failed");
                     }),
                 std::runtime_error);
    EXPECT_EQ(followed, (std::vector<int>{0, 1, 2}));
}

TEST(WorkPool, EachWorkerRunsOneTaskAtATime) {
    // One work struct per worker, as the analyses keep one large work per
    // thread: a worker index is never in use by two tasks at once.
    constexpr int kJobs = 5;
    std::vector<std::atomic<int>> busy(kJobs);
    std::atomic<bool> overlap{false};
    std::vector<int> workerOf(200, -1);
    runIndexedTasksOnWorkers(200, kJobs, [&](int i, int worker) {
        ASSERT_GE(worker, 0);
        ASSERT_LT(worker, kJobs);
        if (busy[worker].fetch_add(1) != 0) overlap = true;
        workerOf[i] = worker;
        slotValue(i);
        busy[worker].fetch_sub(1);
    });
    EXPECT_FALSE(overlap.load());
    for (const int w : workerOf) EXPECT_GE(w, 0);
    runIndexedTasksOnWorkers(3, 1, [&](int i, int worker) { workerOf[i] = worker + 10; });
    EXPECT_EQ(workerOf[0], 10);
    EXPECT_EQ(workerOf[2], 10);
}

TEST(WorkPool, NoTasks) {
    bool called = false;
    runIndexedTasks(0, 8, [&](int) { called = true; }, [&](int) { called = true; });
    EXPECT_FALSE(called);
}

TEST(WorkPool, JobsFromText) {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(jobsFromText("1"), 1);
    EXPECT_EQ(jobsFromText("8"), 8);
    EXPECT_EQ(jobsFromText("256"), 256);
    EXPECT_EQ(jobsFromText(nullptr), hardware > 0 ? std::min(hardware, kMaxJobs) : 1);
    EXPECT_EQ(jobsFromText(""), jobsFromText(nullptr));
    for (const char* bad : {"0", "-2", "257", "99999", "eight", "8x", " 8", "4.0", "+4"}) {
        try {
            jobsFromText(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const InputError& e) {
            EXPECT_NE(e.message.find("KARVO_JOBS"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find(std::string("\"") + bad + "\""), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("1 to 256"), std::string::npos) << e.message;
        }
    }
}

TEST(WorkPool, JobsFromTheEnvironment) {
    const char* saved = std::getenv("KARVO_JOBS");
    const std::string keep = saved ? saved : "";
    setenv("KARVO_JOBS", "3", 1);
    EXPECT_EQ(jobsFromEnvironment(), 3);
    setenv("KARVO_JOBS", "many", 1);
    EXPECT_THROW(jobsFromEnvironment(), InputError);
    unsetenv("KARVO_JOBS");
    EXPECT_EQ(jobsFromEnvironment(), jobsFromText(nullptr));
    if (saved) setenv("KARVO_JOBS", keep.c_str(), 1);
}

}  // namespace
