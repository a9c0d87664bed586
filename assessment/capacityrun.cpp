// The capacities of many load cases on a pool of threads.
#include "assessment/capacityrun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "frame/workpool.h"

namespace karvo {

namespace {

// The limits of every case as they are computed, and whether a task that
// computes them stopped (then nothing waits for them any more).
struct LimitsBoard {
    std::vector<CapacityLimits> limits;
    std::vector<char> ready;
    bool failed = false;
    std::mutex mutex;
    std::condition_variable changed;

    explicit LimitsBoard(int count)
        : limits(static_cast<std::size_t>(count)), ready(static_cast<std::size_t>(count), 0) {}

    // The limits of case i once computed; nullptr when their task stopped.
    const CapacityLimits* wait(int i) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready[static_cast<std::size_t>(i)] != 0 || failed; });
        return ready[static_cast<std::size_t>(i)] != 0 ? &limits[static_cast<std::size_t>(i)] : nullptr;
    }
    void publish(int i) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ready[static_cast<std::size_t>(i)] = 1;
        }
        changed.notify_all();
    }
    void fail() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            failed = true;
        }
        changed.notify_all();
    }
};

}  // namespace

void runCapacityTasks(int count, int jobs, const CapacityTasks& tasks) {
    if (count <= 0) return;
    const int most = tasks.exact ? kCapacityThreads : kSweepThreads;
    const int threads = std::max(1, std::min({jobs, count, most}));
    const int exactThreads = tasks.exact ? std::min(threads, kExactThreads) : 0;
    const int limitThreads = tasks.exact ? exactThreads : std::min(threads, kLimitThreads);
    LimitsBoard board(count);
    std::atomic<int> nextLimits{0}, nextExact{0}, nextAnalyses{0};

    auto computeLimits = [&] {
        for (int i = nextLimits++; i < count; i = nextLimits++) {
            try {
                auto work = std::make_unique<CapacityWork>();
                tasks.limits(i, *work, board.limits[static_cast<std::size_t>(i)]);
            } catch (...) {
                board.fail();
                throw;
            }
            board.publish(i);
        }
    };
    auto fromLimits = [&](std::atomic<int>& next, const auto& task) {
        for (int i = next++; i < count; i = next++) {
            const CapacityLimits* limits = board.wait(i);
            if (limits == nullptr) return;  // a limits task stopped: its exception ends the run
            auto work = std::make_unique<CapacityWork>();
            task(i, *work, *limits);
        }
    };
    // One task per thread; task t takes the kinds of work its number allows,
    // so that each kind is done whichever thread runs which task.
    runIndexedTasks(threads, threads, [&](int t) {
        if (t < limitThreads) computeLimits();
        if (t < exactThreads) fromLimits(nextExact, tasks.exact);
        fromLimits(nextAnalyses, tasks.analyses);
    });
}

}  // namespace karvo
