#include "frame/workpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "frame/errors.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace karvo {

namespace {

// Where the threads of a pool run.  A pool with as many workers as the
// processors the process may use gives each worker a processor of its own
// and keeps it there until it ends.  Left to itself, the scheduler of this
// kind of virtual machine put two workers on one processor in most runs of
// 15 threads on 15 processors (a new thread placed beside its parent, a
// thread woken from a wait placed beside the one that woke it) and did not
// move either for the rest of the run, while another processor stayed idle:
// the cases of those two took 4 to 7 ms in place of 1 to 1.5.  A smaller
// pool is left to the scheduler: processes of a few threads each may share
// the machine, and fixed places would put them all on the same processors.
// The places are a request: where the system refuses one, the thread runs
// wherever it is.
struct Placement {
    std::vector<int> places;  // processor of thread t: places[t % size]; empty: none
#if defined(__linux__)
    bool callerPinned = false;
    cpu_set_t callerMask{};  // the calling thread's processors before the pool, given back at its stop
#endif
};

#if defined(__linux__)
cpu_set_t processorSet(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return one;
}

void pinCurrentThread(int cpu) {
    const cpu_set_t one = processorSet(cpu);
    sched_setaffinity(0, sizeof one, &one);
}

// The places of a pool of `jobs` workers started from the calling thread:
// the processors it may use, its own last (so that it is left to it when it
// works, or to the last thread when it does not); a calling thread that
// works is held on its processor until the pool stops.
void planPlacement(Placement& placement, int jobs, bool callerWorks) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (jobs < CPU_COUNT(&allowed)) return;
    const int here = sched_getcpu();
    const bool hereAllowed = here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed) && !(hereAllowed && cpu == here)) placement.places.push_back(cpu);
    }
    if (hereAllowed) placement.places.push_back(here);
    if (callerWorks && hereAllowed) {
        placement.callerMask = allowed;
        placement.callerPinned = true;
        pinCurrentThread(here);
    }
}

void releaseCaller(Placement& placement) {
    if (!placement.callerPinned) return;
    sched_setaffinity(0, sizeof placement.callerMask, &placement.callerMask);
    placement.callerPinned = false;
}
#else
void planPlacement(Placement&, int, bool) {}
void releaseCaller(Placement&) {}
#endif

// A thread of the pool.  On Linux it is started with the stack size the
// pool asks for, and on its processor from its first instruction: a new
// thread placed afterwards is first queued beside its parent (it inherits
// the parent's processor) and waited there for a turn before it could move
// (up to 10 ms in runs of 15 threads).  Elsewhere it is a std::thread.
struct PoolThread {
    WorkPoolThreads* pool = nullptr;
    int index = 0;
#if defined(__linux__)
    pthread_t handle{};
    bool started = false;
#else
    std::thread thread;
#endif
};

}  // namespace

// What the threads and the calling thread share.  A round is open from its
// start until the caller has followed it to its end; a thread joins a round
// once (counted in `active`) and leaves it when no index is left.  `done[i]`
// and `failure[i]` are written by the thread of task i under the mutex and
// read by the caller under it.
struct WorkPoolThreads {
    std::mutex mutex;
    std::condition_variable wake;      // the threads wait for a round or the end
    std::condition_variable finished;  // the caller waits for a task, or for the threads to leave
    int jobs = 0;         // workers, the calling thread included when it works
    int threadCount = 0;  // threads started: jobs, or jobs - 1 when the caller works
    bool callerWorks = false;
    // The threads start one another (see startThreads).  threads[t] is
    // written by its parent only, and read once the parent has been joined.
    std::vector<PoolThread> threads;
    std::size_t stackBytes = 0;
    std::function<void(int)> prepare;
    std::function<void(int)> conclude;
    Placement placement;
    bool quit = false;
    // The calling thread as worker jobs - 1: prepared at its first task.
    bool callerPrepared = false;
    std::exception_ptr callerUnprepared;

    std::uint64_t round = 0;  // number of the current (or last) round
    bool open = false;
    const std::function<void(int, int)>* task = nullptr;
    int count = 0;
    int active = 0;  // threads inside the open round
    const int* handout = nullptr;  // index of the k-th task handed out (nullptr: k)
    std::atomic<int> next{0};
    std::atomic<int> lowestFailed{0};  // lowest index whose task threw (count: none)
    std::atomic<bool> stop{false};
    std::vector<char> done;
    std::vector<std::exception_ptr> failure;

    void startThread(int t);

    // Starting a thread takes its parent 0.1 to 0.2 ms here, so the
    // threads start one another, every thread that is up starting one more
    // at each step: thread t starts t + 2^k for each 2^k above t, and the
    // count of threads doubles at each step (14 threads in four steps after
    // the first).  The calling thread starts thread 0 only, and goes back to
    // its files.
    void startThreads(int parent) {
        if (parent < 0) {
            startThread(0);
            return;
        }
        int step = 1;
        while (step <= parent) step *= 2;
        for (; parent + step < threadCount; step *= 2) startThread(parent + step);
    }

    void start(int worker) {
        startThreads(worker);
        std::exception_ptr unprepared;
        if (prepare) {
            try {
                prepare(worker);
            } catch (...) {
                unprepared = std::current_exception();
            }
        }
        work(worker, unprepared);
        if (conclude) conclude(worker);
    }

    // Takes the next index of the open round and runs its task as `worker`;
    // false when none is left.  `unprepared`: what the preparation of the
    // worker threw, thrown again by each task it takes.
    bool runNextTask(int worker, const std::exception_ptr& unprepared) {
        if (stop.load(std::memory_order_relaxed)) return false;
        const int k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= count) return false;
        const int i = handout != nullptr ? handout[k] : k;
        // After a failure only the indices below it still matter: the
        // caller stops at the failed one.
        if (i > lowestFailed.load(std::memory_order_relaxed)) return true;
        std::exception_ptr error;
        try {
            if (unprepared) std::rethrow_exception(unprepared);
            (*task)(i, worker);
        } catch (...) {
            error = std::current_exception();
            int lowest = lowestFailed.load(std::memory_order_relaxed);
            while (i < lowest && !lowestFailed.compare_exchange_weak(lowest, i, std::memory_order_relaxed)) {
            }
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done[static_cast<std::size_t>(i)] = 1;
            failure[static_cast<std::size_t>(i)] = error;
        }
        finished.notify_all();
        return true;
    }

    void work(int worker, const std::exception_ptr& unprepared) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || (open && round != seen); });
                // A round opened before the release is still joined.
                if (!(open && round != seen)) return;
                seen = round;
                ++active;
            }
            while (runNextTask(worker, unprepared)) {
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                --active;
            }
            finished.notify_all();
        }
    }
};

namespace {

// What a thread of the pool runs.  An exception that left it would end the
// program, as it does from a std::thread; none does (the tasks' exceptions
// are kept for the caller).
void runPoolThread(PoolThread& thread) {
    try {
        thread.pool->start(thread.index);
    } catch (...) {
        std::terminate();
    }
}

#if defined(__linux__)
void* runPoolThreadOf(void* thread) {
    runPoolThread(*static_cast<PoolThread*>(thread));
    return nullptr;
}
#endif

void joinPoolThread(PoolThread& thread) {
#if defined(__linux__)
    if (thread.started) pthread_join(thread.handle, nullptr);
    thread.started = false;
#else
    if (thread.thread.joinable()) thread.thread.join();
#endif
}

}  // namespace

void WorkPoolThreads::startThread(int t) {
    PoolThread& thread = threads[static_cast<std::size_t>(t)];
    thread.pool = this;
    thread.index = t;
#if defined(__linux__)
    // The place is a request: a thread the system will not start there (its
    // processor taken out of the process's set meanwhile) starts wherever
    // the system puts it.
    int failed = 0;
    for (const bool placed : {true, false}) {
        if (!placed && placement.places.empty()) break;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        if (stackBytes > 0) pthread_attr_setstacksize(&attributes, stackBytes);
        if (placed && !placement.places.empty()) {
            const cpu_set_t one = processorSet(placement.places[static_cast<std::size_t>(t) % placement.places.size()]);
            pthread_attr_setaffinity_np(&attributes, sizeof one, &one);
        }
        failed = pthread_create(&thread.handle, &attributes, runPoolThreadOf, &thread);
        pthread_attr_destroy(&attributes);
        if (failed == 0) break;
    }
    if (failed != 0) throw std::system_error(failed, std::generic_category(), "a thread of the pool could not start");
    thread.started = true;
#else
    thread.thread = std::thread([&thread] { runPoolThread(thread); });
#endif
}

WorkPool::WorkPool() = default;

WorkPool::~WorkPool() { stopWorkPool(*this); }

void startWorkPool(WorkPool& pool, int jobs, const std::function<void(int worker)>& prepare) {
    WorkPoolSetup setup;
    setup.prepare = prepare;
    startWorkPool(pool, jobs, setup);
}

void startWorkPool(WorkPool& pool, int jobs, const WorkPoolSetup& setup) {
    stopWorkPool(pool);
    const int threadCount = setup.callerWorks ? jobs - 1 : jobs;
    pool.caller = setup.callerWorks && jobs > 1 ? jobs - 1 : 0;
    if (jobs <= 1 || threadCount < 1) return;
    pool.threads = std::make_unique<WorkPoolThreads>();
    WorkPoolThreads& state = *pool.threads;
    state.jobs = jobs;
    state.threadCount = threadCount;
    state.callerWorks = setup.callerWorks;
    state.prepare = setup.prepare;
    state.conclude = setup.conclude;
    state.stackBytes = setup.stackBytes;
    state.threads.resize(static_cast<std::size_t>(threadCount));
    planPlacement(state.placement, jobs, setup.callerWorks);
    state.startThreads(-1);
}

int workPoolThreads(const WorkPool& pool) { return pool.threads ? pool.threads->threadCount : 0; }

int callerWorker(const WorkPool& pool) { return pool.caller; }

void releaseWorkPool(WorkPool& pool) {
    if (!pool.threads) return;
    {
        const std::lock_guard<std::mutex> lock(pool.threads->mutex);
        pool.threads->quit = true;
    }
    pool.threads->wake.notify_all();
}

void stopWorkPool(WorkPool& pool) {
    if (!pool.threads) return;
    releaseWorkPool(pool);
    // In index order: each thread after the one that started it (a lower index).
    for (auto& t : pool.threads->threads) joinPoolThread(t);
    releaseCaller(pool.threads->placement);
    pool.threads.reset();
}

void runTasksOnPool(WorkPool& pool, int count, const std::function<void(int, int)>& task,
                    const std::function<void(int)>& inOrder, const int* handout) {
    if (count <= 0) return;
    bool released = false;
    if (pool.threads) {
        const std::lock_guard<std::mutex> lock(pool.threads->mutex);
        released = pool.threads->quit;
    }
    // A released pool's threads are ending (and concluding their workers):
    // they are joined before the calling thread takes a worker's place.
    if (released) stopWorkPool(pool);
    if (workPoolThreads(pool) == 0 || count == 1) {
        const int worker = callerWorker(pool);
        for (int i = 0; i < count; ++i) {
            task(i, worker);
            if (inOrder) inOrder(i);
        }
        return;
    }
    WorkPoolThreads& state = *pool.threads;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.task = &task;
        state.count = count;
        state.handout = handout;
        state.next.store(0, std::memory_order_relaxed);
        state.lowestFailed.store(count, std::memory_order_relaxed);
        state.stop.store(false, std::memory_order_relaxed);
        state.done.assign(static_cast<std::size_t>(count), 0);
        state.failure.assign(static_cast<std::size_t>(count), nullptr);
        ++state.round;
        state.open = true;
    }
    state.wake.notify_all();

    // The calling thread follows the completions in index order.  An
    // exception of inOrder itself is kept until the threads have left the round.
    // A calling thread that works takes tasks of the round like the
    // threads whenever the next index to follow is not done yet.
    std::exception_ptr firstFailure;
    const int worker = state.jobs - 1;
    for (int i = 0; i < count; ++i) {
        std::exception_ptr failed;
        for (;;) {
            if (state.callerWorks) {
                {
                    const std::lock_guard<std::mutex> lock(state.mutex);
                    if (state.done[static_cast<std::size_t>(i)] != 0) break;
                }
                // The last tasks of a round with completions to follow are
                // left to the threads: the calling thread follows their
                // completions as they come, rather than after a task of its
                // own while the tasks done meanwhile wait for it.
                const bool leftToThreads =
                    inOrder && count - state.next.load(std::memory_order_relaxed) <= state.threadCount;
                if (!leftToThreads) {
                    if (!state.callerPrepared) {
                        state.callerPrepared = true;
                        if (state.prepare) {
                            try {
                                state.prepare(worker);
                            } catch (...) {
                                state.callerUnprepared = std::current_exception();
                            }
                        }
                    }
                    if (state.runNextTask(worker, state.callerUnprepared)) continue;
                }
            }
            std::unique_lock<std::mutex> lock(state.mutex);
            // Every task before i succeeded (else the loop has ended), so
            // the lowest failure so far is at i or above: task i is not
            // skipped and will complete.
            state.finished.wait(lock, [&] { return state.done[static_cast<std::size_t>(i)] != 0; });
            break;
        }
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            failed = state.failure[static_cast<std::size_t>(i)];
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
                break;
            }
        }
    }
    // Close the round: no thread joins it any more, and the ones inside end
    // their task and leave before `task` goes out of scope.
    state.stop.store(true, std::memory_order_relaxed);
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        state.open = false;
        state.finished.wait(lock, [&] { return state.active == 0; });
        state.task = nullptr;
        state.handout = nullptr;
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void givePagesBack(void* start, std::size_t bytes) {
#if defined(__linux__)
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
    // A refusal leaves the pages as they are, given back with their block.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)start;
    (void)bytes;
#endif
}

void runIndexedTasks(int count, int jobs, const std::function<void(int)>& task,
                     const std::function<void(int)>& inOrder) {
    runIndexedTasksOnWorkers(count, jobs, [&task](int i, int) { task(i); }, inOrder);
}

void runIndexedTasksOnWorkers(int count, int jobs, const std::function<void(int, int)>& task,
                              const std::function<void(int)>& inOrder) {
    WorkPool pool;
    if (count > 1) startWorkPool(pool, std::min(jobs, count));
    runTasksOnPool(pool, count, task, inOrder);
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
