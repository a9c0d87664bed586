// The capacities of many cases on a pool of threads: every kind of work once
// per case, the analyses and the exact figures after the limits of their
// case and with them, the solver's work on a few threads only (each keeps
// its memory), and a task that throws ending the run instead of leaving the
// others waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "assessment/capacityrun.h"

namespace karvo {
namespace {

TEST(CapacityTasks, EveryKindOnceAfterTheLimitsOfItsCase) {
    for (const int count : {0, 1, 5, 37}) {
        for (const int jobs : {1, 2, 3, 4, 16}) {
            for (const bool withExact : {false, true}) {
                SCOPED_TRACE(::testing::Message() << count << " cases, " << jobs << " threads, exact " << withExact);
                std::vector<std::atomic<int>> limits(static_cast<std::size_t>(count));
                std::vector<std::atomic<int>> analyses(static_cast<std::size_t>(count));
                std::vector<std::atomic<int>> exact(static_cast<std::size_t>(count));
                std::atomic<int> wrong{0};
                // The threads that ran each kind of work.
                std::mutex mutex;
                std::set<std::thread::id> limitThreads, exactThreads, allThreads;
                auto ranOn = [&](std::set<std::thread::id>& kind) {
                    {
                        const std::lock_guard<std::mutex> lock(mutex);
                        kind.insert(std::this_thread::get_id());
                        allThreads.insert(std::this_thread::get_id());
                    }
                    // Tasks that take a while, so that every thread of the
                    // pool gets some (instant ones may all go to the first).
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                };
                CapacityTasks tasks;
                tasks.limits = [&](int i, CapacityWork&, CapacityLimits& l) {
                    l.collapse.lambdaT = 10.0 * i;  // what the later tasks must see
                    ++limits[static_cast<std::size_t>(i)];
                    ranOn(limitThreads);
                };
                tasks.analyses = [&](int i, CapacityWork&, const CapacityLimits& l) {
                    if (limits[static_cast<std::size_t>(i)] != 1 || l.collapse.lambdaT != 10.0 * i) ++wrong;
                    ++analyses[static_cast<std::size_t>(i)];
                    ranOn(allThreads);
                };
                if (withExact) {
                    tasks.exact = [&](int i, CapacityWork&, const CapacityLimits& l) {
                        if (limits[static_cast<std::size_t>(i)] != 1 || l.collapse.lambdaT != 10.0 * i) ++wrong;
                        ++exact[static_cast<std::size_t>(i)];
                        ranOn(exactThreads);
                    };
                }
                runCapacityTasks(count, jobs, tasks);
                EXPECT_EQ(wrong, 0);
                EXPECT_LE(allThreads.size(), static_cast<std::size_t>(
                                                 std::min(jobs, withExact ? kCapacityThreads : kSweepThreads)));
                // The solver runs on a few threads: the limits' programmes go
                // where the exact figures' solver is.
                std::set<std::thread::id> solverThreads = limitThreads;
                solverThreads.insert(exactThreads.begin(), exactThreads.end());
                EXPECT_LE(solverThreads.size(), static_cast<std::size_t>(withExact ? kExactThreads : kLimitThreads));
                for (int i = 0; i < count; ++i) {
                    EXPECT_EQ(limits[static_cast<std::size_t>(i)], 1) << i;
                    EXPECT_EQ(analyses[static_cast<std::size_t>(i)], 1) << i;
                    EXPECT_EQ(exact[static_cast<std::size_t>(i)], withExact ? 1 : 0) << i;
                }
            }
        }
    }
}

// The limits of case 7 fail: the tasks waiting for them give up, and the
// exception comes out of the run (whatever the threads: none hangs).  A
// failing analysis or exact task ends the run the same way.
TEST(CapacityTasks, AFailingTaskEndsTheRun) {
    enum class Failing { limits, analyses, exact };
    for (const Failing failing : {Failing::limits, Failing::analyses, Failing::exact}) {
        for (const int jobs : {1, 2, 4, 16}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(failing) << ", " << jobs << " threads");
            CapacityTasks tasks;
            auto maybeFail = [&](Failing kind, int i) {
                if (kind == failing && i == 7) throw std::runtime_error("case 8 stops");
            };
            tasks.limits = [&](int i, CapacityWork&, CapacityLimits&) { maybeFail(Failing::limits, i); };
            tasks.analyses = [&](int i, CapacityWork&, const CapacityLimits&) { maybeFail(Failing::analyses, i); };
            tasks.exact = [&](int i, CapacityWork&, const CapacityLimits&) { maybeFail(Failing::exact, i); };
            EXPECT_THROW(runCapacityTasks(20, jobs, tasks), std::runtime_error);
        }
    }
}

}  // namespace
}  // namespace karvo
