#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/errors.h"
#include "frame/workpool.h"

#if defined(__linux__)
#include <sched.h>
#include <unistd.h>
#endif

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

// One pool, several rounds: every index of each round once, followed in
// order, on the pool's own threads (never more distinct threads than asked,
// none started again between rounds), each worker on the thread that
// prepared it.
TEST(WorkPool, APoolRunsSeveralRoundsOnTheSameThreads) {
    constexpr int kJobs = 6;
    std::vector<std::thread::id> preparedOn(kJobs);
    std::vector<std::atomic<int>> preparations(kJobs);
    WorkPool pool;
    startWorkPool(pool, kJobs, [&](int worker) {
        preparedOn[worker] = std::this_thread::get_id();
        preparations[worker].fetch_add(1);
    });
    ASSERT_EQ(workPoolThreads(pool), kJobs);
    std::mutex idsMutex;
    std::set<std::thread::id> ids;
    for (const int count : {1, 2, 50, 7, 97}) {
        SCOPED_TRACE(count);
        std::vector<double> slots(static_cast<std::size_t>(count), 0.0);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        std::vector<int> followed;
        runTasksOnPool(
            pool, count,
            [&](int i, int worker) {
                ASSERT_GE(worker, 0);
                ASSERT_LT(worker, kJobs);
                if (count > 1) {
                    EXPECT_EQ(preparedOn[worker], std::this_thread::get_id()) << "worker " << worker;
                }
                runs[i].fetch_add(1);
                slots[i] = slotValue(i);
                const std::lock_guard<std::mutex> lock(idsMutex);
                ids.insert(std::this_thread::get_id());
            },
            [&](int i) {
                for (int j = 0; j <= i; ++j) ASSERT_EQ(slots[j], slotValue(j)) << j;
                followed.push_back(i);
            });
        ASSERT_EQ(followed.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(followed[i], i);
            EXPECT_EQ(runs[i].load(), 1) << i;
        }
    }
    // The one-task round runs on the calling thread; the others on at most kJobs threads.
    EXPECT_LE(ids.size(), static_cast<std::size_t>(kJobs) + 1);
    EXPECT_GT(ids.size(), 1u);
    releaseWorkPool(pool);
    stopWorkPool(pool);
    EXPECT_EQ(workPoolThreads(pool), 0);
    std::set<std::thread::id> prepared(preparedOn.begin(), preparedOn.end());
    EXPECT_EQ(prepared.size(), static_cast<std::size_t>(kJobs)) << "one thread per worker";
    for (int w = 0; w < kJobs; ++w) EXPECT_EQ(preparations[w].load(), 1) << w;
    // A stopped pool runs its rounds on the calling thread.
    std::vector<std::thread::id> after(3);
    runTasksOnPool(pool, 3, [&](int i, int worker) {
        EXPECT_EQ(worker, 0);
        after[i] = std::this_thread::get_id();
    });
    for (const auto& id : after) EXPECT_EQ(id, std::this_thread::get_id());
}

// Reversed, interleaved, natural: each thread takes its tasks in the handout
// order (the positions in the handout of the tasks one thread runs only
// grow, whatever the scheduling of the threads), and the follower still sees
// the indices in order.
TEST(WorkPool, TasksAreHandedOutInTheGivenOrderAndFollowedInIndexOrder) {
    constexpr int kCount = 40;
    constexpr int kJobs = 3;
    std::vector<std::vector<int>> orders(3);
    for (int k = 0; k < kCount; ++k) {
        orders[0].push_back(kCount - 1 - k);
        orders[1].push_back(k % 2 == 0 ? kCount / 2 + k / 2 : k / 2);
        orders[2].push_back(k);
    }
    WorkPool pool;
    startWorkPool(pool, kJobs);
    for (const auto& handout : orders) {
        SCOPED_TRACE(handout.front());
        std::vector<int> position(kCount, -1);
        for (int k = 0; k < kCount; ++k) position[handout[k]] = k;
        // Written by its own thread only.
        std::vector<std::vector<int>> takenBy(kJobs);
        std::vector<int> followed;
        runTasksOnPool(
            pool, kCount,
            [&](int i, int worker) {
                takenBy[worker].push_back(position[i]);
                slotValue(i);
            },
            [&](int i) { followed.push_back(i); }, handout.data());
        std::size_t taken = 0;
        for (int worker = 0; worker < kJobs; ++worker) {
            const std::vector<int>& positions = takenBy[worker];
            taken += positions.size();
            for (std::size_t k = 1; k < positions.size(); ++k) {
                EXPECT_LT(positions[k - 1], positions[k]) << "thread " << worker << ": handed out "
                                                          << positions[k - 1] << "th before " << positions[k] << "th";
            }
        }
        EXPECT_EQ(taken, static_cast<std::size_t>(kCount));
        ASSERT_EQ(followed.size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(followed[i], i);
    }
}

// Whatever the handout order, the exception rethrown is that of the lowest
// failed index, after the follower has seen every index below it, each of
// which ran: the indices below a failure are not skipped even when they are
// handed out after it (the last ones, in reverse order).
TEST(WorkPool, TheLowestFailedIndexIsRethrownWhateverTheHandoutOrder) {
    constexpr int kCount = 40;
    std::vector<int> reversed;
    for (int k = 0; k < kCount; ++k) reversed.push_back(kCount - 1 - k);
    std::vector<int> failuresFirst = reversed;  // 9 and 5 handed out first, 0 to 4 last
    std::swap(failuresFirst[0], failuresFirst[kCount - 1 - 9]);
    std::swap(failuresFirst[1], failuresFirst[kCount - 1 - 5]);
    const std::vector<const std::vector<int>*> handouts = {nullptr, &reversed, &failuresFirst};
    for (const bool callerWorks : {false, true})
    for (const int jobs : {1, 2, 5}) {
        for (const std::vector<int>* handout : handouts) {
            SCOPED_TRACE(std::string("jobs ") + std::to_string(jobs) + (handout ? " handout from " + std::to_string(handout->front()) : "") +
                         (callerWorks ? ", the caller works" : ""));
            WorkPool pool;
            WorkPoolSetup setup;
            setup.callerWorks = callerWorks;
            startWorkPool(pool, jobs, setup);
            std::vector<int> followed;
            std::vector<std::atomic<int>> ran(kCount);
            try {
                runTasksOnPool(
                    pool, kCount,
                    [&](int i, int) {
                        ran[i].fetch_add(1);
                        slotValue(i);
                        if (i == 9) throw ErrorStop{202, {"nine"}};
                        if (i == 5) throw ErrorStop{201, {"five"}};
                    },
                    [&](int i) { followed.push_back(i); }, handout ? handout->data() : nullptr);
                ADD_FAILURE() << "no exception";
            } catch (const ErrorStop& stop) {
                EXPECT_EQ(stop.number, 201);
            }
            EXPECT_EQ(followed, (std::vector<int>{0, 1, 2, 3, 4}));
            for (int i = 0; i <= 5; ++i) EXPECT_EQ(ran[i].load(), 1) << i;
            for (int i = 6; i < kCount; ++i) EXPECT_LE(ran[i].load(), 1) << i;
        }
    }
}

// A thread whose preparation failed throws that failure from each of its
// tasks; the round ends with it, and the pool stops without waiting forever.
TEST(WorkPool, APreparationThatThrowsFailsTheTasksOfItsThread) {
    for (const bool callerWorks : {false, true}) {
        SCOPED_TRACE(callerWorks);
        WorkPool pool;
        WorkPoolSetup setup;
        setup.callerWorks = callerWorks;
        setup.prepare = [](int worker) { throw ErrorStop{300 + worker, {"unprepared"}}; };
        startWorkPool(pool, 3, setup);
        std::atomic<int> ran{0};
        try {
            runTasksOnPool(pool, 20, [&](int, int) { ran.fetch_add(1); });
            ADD_FAILURE() << "no exception";
        } catch (const ErrorStop& stop) {
            EXPECT_GE(stop.number, 300);
            EXPECT_LT(stop.number, 303);
        }
        EXPECT_EQ(ran.load(), 0);
        stopWorkPool(pool);
    }
}

// With the calling thread among the workers: jobs - 1 threads, the caller's
// tasks given worker jobs - 1 and run on the calling thread, the others on
// the threads; every index once, followed in order; each worker prepared
// once on its own thread, and each thread's worker concluded once on that
// thread as it ends (the caller's is the caller's to keep).
TEST(WorkPool, TheCallingThreadWorksAsTheLastWorker) {
    for (const int jobs : {2, 4, 9}) {
        SCOPED_TRACE(jobs);
        constexpr int kCount = 60;
        std::vector<std::thread::id> preparedOn(jobs), concludedOn(jobs);
        std::vector<std::atomic<int>> preparations(jobs), conclusions(jobs);
        WorkPool pool;
        WorkPoolSetup setup;
        setup.callerWorks = true;
        setup.prepare = [&](int worker) {
            preparedOn[worker] = std::this_thread::get_id();
            preparations[worker].fetch_add(1);
        };
        setup.conclude = [&](int worker) {
            concludedOn[worker] = std::this_thread::get_id();
            conclusions[worker].fetch_add(1);
        };
        startWorkPool(pool, jobs, setup);
        ASSERT_EQ(workPoolThreads(pool), jobs - 1);
        ASSERT_EQ(callerWorker(pool), jobs - 1);
        const std::thread::id caller = std::this_thread::get_id();
        for (int round = 0; round < 2; ++round) {
            std::vector<int> workerOf(kCount, -1);
            std::vector<std::thread::id> ranOn(kCount);
            std::vector<std::atomic<int>> runs(kCount);
            std::atomic<bool> callerRan{false};
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            std::vector<int> followed;
            runTasksOnPool(
                pool, kCount,
                [&](int i, int worker) {
                    runs[i].fetch_add(1);
                    workerOf[i] = worker;
                    ranOn[i] = std::this_thread::get_id();
                    if (ranOn[i] == caller) callerRan = true;
                    // The threads hold on until the caller has taken a task
                    // (it does, since none it follows can be done before).
                    while (!callerRan.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
                    slotValue(i);
                },
                [&](int i) { followed.push_back(i); });
            EXPECT_TRUE(callerRan.load()) << "round " << round;
            ASSERT_EQ(followed.size(), static_cast<std::size_t>(kCount));
            for (int i = 0; i < kCount; ++i) {
                EXPECT_EQ(followed[i], i);
                EXPECT_EQ(runs[i].load(), 1) << i;
                ASSERT_GE(workerOf[i], 0);
                ASSERT_LT(workerOf[i], jobs);
                EXPECT_EQ(ranOn[i] == caller, workerOf[i] == jobs - 1) << "task " << i << " worker " << workerOf[i];
                EXPECT_EQ(preparedOn[workerOf[i]], ranOn[i]) << "task " << i << " worker " << workerOf[i];
            }
        }
        stopWorkPool(pool);
        for (int w = 0; w < jobs; ++w) EXPECT_EQ(preparations[w].load(), 1) << w;
        for (int w = 0; w < jobs - 1; ++w) {
            EXPECT_EQ(conclusions[w].load(), 1) << w;
            EXPECT_EQ(concludedOn[w], preparedOn[w]) << w;
            EXPECT_NE(concludedOn[w], caller) << w;
        }
        EXPECT_EQ(conclusions[jobs - 1].load(), 0);
        EXPECT_EQ(preparedOn[jobs - 1], caller);
    }
}

// Released from the follower of a round, the threads still finish that
// round (every task once, followed in order) and end; the rounds after it
// run on the calling thread.
TEST(WorkPool, APoolReleasedDuringARoundFinishesIt) {
    for (const bool callerWorks : {false, true})
    for (const int releasedAt : {0, 30, 59}) {
        SCOPED_TRACE(std::to_string(releasedAt) + (callerWorks ? ", the caller works" : ""));
        WorkPool pool;
        std::atomic<int> concluded{0};
        WorkPoolSetup setup;
        setup.callerWorks = callerWorks;
        setup.conclude = [&](int) { concluded.fetch_add(1); };
        startWorkPool(pool, 4, setup);
        const int threads = workPoolThreads(pool);
        const int callerIndex = callerWorker(pool);
        EXPECT_EQ(callerIndex, callerWorks ? 3 : 0);
        std::vector<std::atomic<int>> runs(60);
        std::vector<int> followed;
        runTasksOnPool(
            pool, 60,
            [&](int i, int) {
                slotValue(i);
                runs[i].fetch_add(1);
            },
            [&](int i) {
                if (i == releasedAt) releaseWorkPool(pool);
                followed.push_back(i);
            });
        ASSERT_EQ(followed.size(), 60u);
        for (int i = 0; i < 60; ++i) {
            EXPECT_EQ(followed[i], i);
            EXPECT_EQ(runs[i].load(), 1) << i;
        }
        // The rounds after the release run on the calling thread, as its
        // own worker, once every thread has ended and concluded its worker.
        std::vector<std::thread::id> later(5);
        runTasksOnPool(pool, 5, [&](int i, int worker) {
            later[i] = std::this_thread::get_id();
            EXPECT_EQ(worker, callerIndex);
            EXPECT_EQ(concluded.load(), threads);
        });
        for (const auto& id : later) EXPECT_EQ(id, std::this_thread::get_id());
        stopWorkPool(pool);
        EXPECT_EQ(concluded.load(), threads);
    }
}

#if defined(__linux__)
// The processors a thread may run on, as a set of numbers.
std::set<int> processorsOfThisThread() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    std::set<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mask)) cpus.insert(cpu);
    }
    return cpus;
}

// A pool as large as the machine: each worker (the calling thread's too)
// held on a processor of its own while it works, together every processor
// the process may use, and the calling thread given back all of them when
// the pool stops.  A pool of one worker fewer leaves every thread free.
TEST(WorkPool, AWholeMachinePoolGivesEachWorkerAProcessorOfItsOwn) {
    const std::set<int> allowed = processorsOfThisThread();
    const int n = static_cast<int>(allowed.size());
    if (n < 3) GTEST_SKIP() << "needs three processors, the process may use " << n;
    for (const bool callerWorks : {true, false}) {
        SCOPED_TRACE(callerWorks ? "the caller works" : "the caller follows");
        for (const int jobs : {n, n - 1}) {
            SCOPED_TRACE(jobs);
            std::vector<std::set<int>> seen(static_cast<std::size_t>(jobs));
            std::mutex mutex;
            WorkPool pool;
            WorkPoolSetup setup;
            setup.callerWorks = callerWorks;
            startWorkPool(pool, jobs, setup);
            std::atomic<int> started{0};
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            runTasksOnPool(pool, 4 * jobs, [&](int, int worker) {
                const std::set<int> cpus = processorsOfThisThread();
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    seen[static_cast<std::size_t>(worker)].insert(cpus.begin(), cpus.end());
                }
                // Every worker takes a task: the first ones wait for the others.
                started.fetch_add(1);
                while (started.load() < jobs && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            });
            stopWorkPool(pool);
            EXPECT_EQ(processorsOfThisThread(), allowed);
            std::set<int> all;
            for (int w = 0; w < jobs; ++w) {
                const std::set<int>& cpus = seen[static_cast<std::size_t>(w)];
                ASSERT_FALSE(cpus.empty()) << "worker " << w << " took no task";
                if (jobs == n) {
                    EXPECT_EQ(cpus.size(), 1u) << "worker " << w;
                    for (const int cpu : cpus) EXPECT_TRUE(all.insert(cpu).second) << "processor " << cpu << " twice";
                } else {
                    EXPECT_EQ(cpus, allowed) << "worker " << w;
                }
            }
            if (jobs == n) {
                EXPECT_EQ(all, allowed);
            }
        }
    }
}
#endif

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

#if defined(__linux__)
// The work of an ended thread is given back by whole pages: those read as
// zeros afterwards, and the bytes of the pages it only shares with its
// neighbours (other threads' work, the allocator's own) are left as they are.
TEST(WorkPool, PagesGivenBackReadAsZerosAndTheBytesAroundThemAreKept) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> block(8 * page, 0xAB);
    const std::size_t intoPage = page - reinterpret_cast<std::uintptr_t>(block.data()) % page;
    // From 100 bytes into a page to 200 bytes into the fourth page after it:
    // three whole pages.
    const std::size_t start = intoPage + 100;
    const std::size_t end = intoPage + 4 * page + 200;
    givePagesBack(block.data() + start, end - start);
    for (std::size_t k = 0; k < block.size(); ++k) {
        const bool given = k >= intoPage + page && k < intoPage + 4 * page;
        ASSERT_EQ(block[k], given ? 0 : 0xAB) << "byte " << k << (given ? " of a page given back" : " kept");
    }
    givePagesBack(block.data() + intoPage + 10, page - 20);  // within one page: none whole
    EXPECT_EQ(block[intoPage + 10], 0xAB);
}
#endif

}  // namespace
