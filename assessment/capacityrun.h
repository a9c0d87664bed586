// The capacities of many load cases (the cases of a data file, the positions
// of a moving load) on a pool of threads, in three kinds of work per case:
//
// - its limits (lambdaT, gfs: linear programmes of the static theorem),
// - its exact figures (FMexact, lambdaCexact: cutting planes on a growing
//   programme), which need its limits,
// - its analyses (FM, lambdaC: the chain's analysis again and again), which
//   need its limits too.
//
// The solver allocates hundreds of KB of work arrays for every solve, and the
// allocator keeps what a thread has used for that thread: run on every
// thread, the programmes would make every thread hold its share.  So the
// exact figures run on the first half of the threads and the limits on those
// same threads (their larger programmes leave room for the limits' ones), or
// on a few threads (kLimitThreads) when there are no exact figures; each such
// thread goes on with the other kinds of work when its own kind is all
// handed out, and the analyses run on every thread.  The limits are thus
// computed well ahead even where the analyses are quick (symmetric cases).
// A task that needs the limits of a case not yet computed waits for them
// (the limits are a small part of the work and are handed out in case
// order: they run ahead).  Which thread computes what does not change any
// result.
#pragma once

#include <functional>

#include "assessment/capacitycase.h"

namespace karvo {

// Threads that compute the limits (at most the threads of the run).
inline constexpr int kLimitThreads = 3;

struct CapacityTasks {
    // The limits of case i (every case; called once per case).
    std::function<void(int i, CapacityWork& work, CapacityLimits& limits)> limits;
    // The analyses of case i, from its limits (every case).
    std::function<void(int i, CapacityWork& work, const CapacityLimits& limits)> analyses;
    // The exact figures of case i, from its limits; empty: none.
    std::function<void(int i, CapacityWork& work, const CapacityLimits& limits)> exact;
};

// Runs the tasks of `count` cases on `jobs` threads (1: one after the other
// on the calling thread).  Each call gets a fresh CapacityWork.  An exception
// of a task stops the run and is thrown again here.
void runCapacityTasks(int count, int jobs, const CapacityTasks& tasks);

}  // namespace karvo
