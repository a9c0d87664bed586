// The capacities of many cases on a pool of threads: every kind of work once
// per case, the analyses and the exact figures after the limits of their
// case and with them, and a task that throws ending the run instead of
// leaving the others waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
                CapacityTasks tasks;
                tasks.limits = [&](int i, CapacityWork&, CapacityLimits& l) {
                    l.collapse.lambdaT = 10.0 * i;  // what the later tasks must see
                    ++limits[static_cast<std::size_t>(i)];
                };
                tasks.analyses = [&](int i, CapacityWork&, const CapacityLimits& l) {
                    if (limits[static_cast<std::size_t>(i)] != 1 || l.collapse.lambdaT != 10.0 * i) ++wrong;
                    ++analyses[static_cast<std::size_t>(i)];
                };
                if (withExact) {
                    tasks.exact = [&](int i, CapacityWork&, const CapacityLimits& l) {
                        if (limits[static_cast<std::size_t>(i)] != 1 || l.collapse.lambdaT != 10.0 * i) ++wrong;
                        ++exact[static_cast<std::size_t>(i)];
                    };
                }
                runCapacityTasks(count, jobs, tasks);
                EXPECT_EQ(wrong, 0);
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
