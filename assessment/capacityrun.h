// The capacities of many load cases (the cases of a data file, the positions
// of a moving load) on a pool of threads, in three kinds of work per case:
//
// - its limits (lambdaT, gfs: linear programmes of the static theorem),
// - its exact figures (FMexact, lambdaCexact: cutting planes on a growing
//   programme), which need its limits,
// - its analyses (FM, lambdaC: the chain's analysis again and again), which
//   need its limits too.
//
// Memory sets the number of threads.  Each thread keeps what it has used:
// its stack and its allocator's arena.  A thread that ran analyses holds
// about 0.45 MB (the analysis work, the deepest frames of the dissymmetric
// bounds); one that ran the exact figures about 1.1 MB (the solver's model
// and factors of a programme grown by cutting planes).  The exact figures
// are also most of the work, so they set the time: they run on
// kExactThreads threads, which take the limits too (their larger
// programmes leave room for the limits' ones), and the analyses run on at
// most kCapacityThreads threads in all (kSweepThreads when there are no
// exact figures, as for the positions of a moving load, whose limits run on
// kLimitThreads).  A thread goes on with the other kinds of work when its
// own kind is all handed out.  The limits are thus computed well ahead
// even where the analyses are quick (symmetric cases).  A task that needs
// the limits of a case not yet computed waits for them (the limits are a
// small part of the work and are handed out in case order: they run ahead).
// Which thread computes what does not change any result.
#pragma once

#include <functional>

#include "assessment/capacitycase.h"

namespace karvo {

// Threads that compute the limits when there are no exact figures.
inline constexpr int kLimitThreads = 3;
// Threads that compute the exact figures (and then the limits).
inline constexpr int kExactThreads = 5;
// Most threads of a run with exact figures, and of one without.
inline constexpr int kCapacityThreads = 7;
inline constexpr int kSweepThreads = 12;

struct CapacityTasks {
    // The limits of case i (every case; called once per case).
    std::function<void(int i, CapacityWork& work, CapacityLimits& limits)> limits;
    // The analyses of case i, from its limits (every case).
    std::function<void(int i, CapacityWork& work, const CapacityLimits& limits)> analyses;
    // The exact figures of case i, from its limits; empty: none.
    std::function<void(int i, CapacityWork& work, const CapacityLimits& limits)> exact;
};

// Runs the tasks of `count` cases on at most `jobs` threads (1: one after
// the other on the calling thread), and no more than the limits above.  Each call gets a fresh CapacityWork.  An exception
// of a task stops the run and is thrown again here.
void runCapacityTasks(int count, int jobs, const CapacityTasks& tasks);

}  // namespace karvo
