#include "frame/workpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "frame/errors.h"

namespace karvo {

namespace {

// What the workers and the calling thread share.  `done[i]` and `failure[i]`
// are written by the worker of task i under the mutex and read by the caller
// under it.
struct PoolState {
    const std::function<void(int, int)>& task;
    int count;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done;
    std::vector<std::exception_ptr> failure;

    PoolState(const std::function<void(int, int)>& t, int n) : task(t), count(n), done(n, 0), failure(n) {}

    void work(int worker) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            std::exception_ptr error;
            try {
                task(i, worker);
            } catch (...) {
                error = std::current_exception();
                stop.store(true, std::memory_order_relaxed);
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                done[i] = 1;
                failure[i] = error;
            }
            finished.notify_all();
        }
    }
};

}  // namespace

void runIndexedTasks(int count, int jobs, const std::function<void(int)>& task,
                     const std::function<void(int)>& inOrder) {
    runIndexedTasksOnWorkers(count, jobs, [&task](int i, int) { task(i); }, inOrder);
}

void runIndexedTasksOnWorkers(int count, int jobs, const std::function<void(int, int)>& task,
                              const std::function<void(int)>& inOrder) {
    if (count <= 0) return;
    if (jobs <= 1 || count == 1) {
        for (int i = 0; i < count; ++i) {
            task(i, 0);
            if (inOrder) inOrder(i);
        }
        return;
    }
    PoolState state(task, count);
    const int threads = std::min(jobs, count);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) workers.emplace_back([&state, t] { state.work(t); });

    // The calling thread follows the completions in index order.  An
    // exception of inOrder itself is kept until the workers are joined.
    std::exception_ptr firstFailure;
    for (int i = 0; i < count; ++i) {
        std::exception_ptr failed;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            // Every task before i succeeded (else the loop has ended), so a
            // stop comes from a later index, handed out after i: task i has
            // been taken and will complete.
            state.finished.wait(lock, [&] { return state.done[i] != 0; });
            failed = state.failure[i];
        }
        if (failed) {
            firstFailure = failed;
            break;
        }
        if (inOrder) {
            try {
                inOrder(i);
            } catch (...) {
                firstFailure = std::current_exception();
                state.stop.store(true, std::memory_order_relaxed);
                break;
            }
        }
    }
    state.stop.store(true, std::memory_order_relaxed);
    for (auto& w : workers) w.join();
    if (firstFailure) std::rethrow_exception(firstFailure);
}

int jobsFromText(const char* text) {
    if (text == nullptr || *text == '\0') {
        const unsigned hardware = std::thread::hardware_concurrency();
        if (hardware == 0) return 1;
        return static_cast<int>(std::min<unsigned>(hardware, kMaxJobs));
    }
    const std::string value(text);
    bool digits = !value.empty() && value.size() <= 4;
    for (const char c : value) digits = digits && c >= '0' && c <= '9';
    const int n = digits ? std::atoi(value.c_str()) : 0;
    if (n < 1 || n > kMaxJobs) {
        failInput("KARVO_JOBS = \"" + value + "\": expected the number of threads, a whole number from 1 to " +
                  std::to_string(kMaxJobs) + " (unset: the hardware threads)");
    }
    return n;
}

int jobsFromEnvironment() { return jobsFromText(std::getenv("KARVO_JOBS")); }

}  // namespace karvo
