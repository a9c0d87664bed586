// A pool of threads for independent, indexed pieces of work: the load cases
// of a run, the positions of a moving load, the factors of a capacity search.
//
// runIndexedTasks runs task(i) for i = 0 .. count-1 on `jobs` threads.  Each
// task must write only its own slot of the caller's output (its own CaseWork,
// its own result row) and read shared data only; the results are then the
// same bits whatever the number of threads, because every task does the same
// operations in the same order as it would alone.
//
// `inOrder`, when given, is called on the calling thread for i = 0, 1, ...
// in index order, as soon as task i and every task before it are done: the
// place to write a record to a file, draw a progress mark or print a notice,
// so that what the engineer sees and what the files hold come in case order.
//
// A task that throws stops the handing out of later indices; the tasks
// already running finish; `inOrder` is called for the tasks before the first
// failed index, and the exception of the lowest failed index is rethrown on
// the calling thread (the same one a single thread would have met first).
//
// jobs <= 1 runs everything on the calling thread, task(i) then inOrder(i):
// no thread is started.
//
// A pool with as many workers as the processors the process may use gives
// each thread a processor of its own for its life (and holds a calling
// thread that works on its processor until the pool stops); a smaller pool
// is left to the system's scheduler.  A thread started from a task of such
// a pool inherits the one processor of that task's thread, and so do the
// threads of a pool started there: threads meant to spread over the
// machine are started from outside a placed pool.
//
// A WorkPool keeps its threads from one round of tasks to the next: a
// program starts them once, early, so that they are up while it reads its
// files, and gives them several rounds (checking the blocks of a file, then
// analysing them) without starting threads again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace karvo {

struct WorkPoolThreads;  // the threads and what they share with the caller

struct WorkPool {
    WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;
    ~WorkPool();  // stops and joins the threads
    std::unique_ptr<WorkPoolThreads> threads;
    int caller = 0;  // worker index of the calling thread (see callerWorker)
};

// How a pool is started.  `prepare(worker)` runs on each thread first: the
// place to make the large work struct of the thread, on that thread, while
// the caller goes on with its files; what it throws is thrown by every task
// of that thread.  `conclude(worker)` runs on each thread as it ends (after
// the release or at the stop): the place to let go of that work struct on
// its own thread, while the caller writes and closes its files.
// `callerWorks`: the calling thread is one of the `jobs` workers (index jobs
// - 1, prepared on its first task): it takes tasks of a round whenever the
// next index it follows is not done yet, and jobs - 1 threads are started.
// It is one thread fewer to start, and the calling thread, which is running
// already, works from the first task.  In a round with an `inOrder`, it
// leaves the last jobs - 1 tasks handed out to the threads and follows their
// completions as they come: the results of the tasks done while it would
// run one of those would otherwise wait for its end (archstab: the records
// of the cases done after the last short case handed out).
// `stackBytes`: the stack of each thread (0: the system's, 8 MB here).  The
// C library keeps the stacks of ended threads for new ones up to 40 MB in
// all and gives back the rest as each thread is joined: with 14 threads of
// 8 MB the joins took 0.3 to 0.4 ms here, with 2 MB under 0.1 ms.
struct WorkPoolSetup {
    std::function<void(int worker)> prepare;
    std::function<void(int worker)> conclude;
    bool callerWorks = false;
    std::size_t stackBytes = 0;
};

// Starts `jobs` threads waiting for rounds of tasks (none when jobs <= 1),
// each prepared by `prepare` when given (see WorkPoolSetup).
void startWorkPool(WorkPool& pool, int jobs, const std::function<void(int worker)>& prepare = {});
void startWorkPool(WorkPool& pool, int jobs, const WorkPoolSetup& setup);
// Number of threads of the pool (0 when not started or jobs <= 1).
int workPoolThreads(const WorkPool& pool);
// Worker index of the tasks the calling thread runs: jobs - 1 when it
// works with the threads, else 0 (the rounds it runs alone: no threads, a
// single task, or after the release).
int callerWorker(const WorkPool& pool);
// One round: task(i, worker) for i = 0 .. count-1 on the pool's threads,
// inOrder(i) on the calling thread in index order, with the same rules as
// runIndexedTasksOnWorkers.  `handout`, when given, is the order in which
// the indices are handed out (a permutation of 0 .. count-1: the longest
// tasks first, so that the threads end together); inOrder still follows the
// index order, and after a failure the indices above it are skipped while
// those below it still run, so that the lowest failed index is the one
// rethrown whatever the order.  Without threads, for a single task, or once
// the pool is released (its threads are then joined first), all runs on the
// calling thread in index order (worker callerWorker(pool)).  Returns when
// every task handed out has ended; the threads then wait for the next round.
void runTasksOnPool(WorkPool& pool, int count, const std::function<void(int index, int worker)>& task,
                    const std::function<void(int)>& inOrder = {}, const int* handout = nullptr);
// Tells the threads to end, without waiting for them: they end while the
// caller writes and closes its files, and stopWorkPool then has little left
// to wait for.  Called during a round (from its inOrder), it lets each thread
// end as soon as no index of the round is left for it.  Later rounds run on
// the calling thread.
void releaseWorkPool(WorkPool& pool);
// Stops and joins the threads (also done by the destructor).
void stopWorkPool(WorkPool& pool);

// Gives the whole pages of [start, start + bytes) back to the system while
// the memory stays allocated: it reads as zeros if touched again.  For the
// work of a thread that has ended, given back on that thread (on Linux;
// elsewhere nothing is done and the memory goes back with its block).
void givePagesBack(void* start, std::size_t bytes);

void runIndexedTasks(int count, int jobs, const std::function<void(int)>& task,
                     const std::function<void(int)>& inOrder = {});
// The same, the task also told which thread runs it (worker 0 .. jobs-1, 0
// on the calling thread when jobs <= 1): the place to keep one large work
// struct per thread, reused from task to task.
void runIndexedTasksOnWorkers(int count, int jobs, const std::function<void(int index, int worker)>& task,
                              const std::function<void(int)>& inOrder = {});

// Largest number of threads the pool accepts from KARVO_JOBS.
inline constexpr int kMaxJobs = 256;

// The number of threads from the environment variable KARVO_JOBS: a whole
// number from 1 to kMaxJobs; unset or empty: the hardware threads (1 when the
// library cannot tell).  Anything else is an input error naming KARVO_JOBS,
// the value and what is expected.
int jobsFromEnvironment();
// The same rule on a given text (nullptr = unset).
int jobsFromText(const char* text);

}  // namespace karvo
