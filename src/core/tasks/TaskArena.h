#pragma once

#include "core/tasks/FunctionRef.h"

#include <cstdint>

// The scheduler's only contact with oneTBB. This unit is built without ThreadSanitizer's
// instrumentation: the library's templates hand tasks between threads through code the
// sanitizer cannot see, so the callers in TaskScheduler.cpp announce those hand-overs instead.
namespace Tavno::Tasks::Detail {

// Makes the arena of n threads current (n >= 2), with one of the same size kept for the
// application's thread. Precondition: no loop is running.
void useArena(int n);
// Whether the calling thread is the application's (the thread that answers the user); defined
// beside the scheduler, which knows the application.
bool onApplicationThread();
// Runs body over the blocks of [0, blocks) in the current arena, isolated, with a fixed
// partition of one block per call. With affinity (from newAffinity), the blocks go where they
// ran in the last loop given the same affinity.
void runBlocks(std::int64_t blocks, FunctionRef<void(std::int64_t)> body, void* affinity = nullptr);
// Runs start(group) in the current arena, isolated, with a new group of tasks, and returns
// once every task added to the group has ended. The first exception of a task keeps the
// group's tasks that have not begun from beginning and is rethrown here.
void runGroup(FunctionRef<void(void*)> start);
// Adds task(k) to a group of runGroup, from its start or any of its tasks.
void addToGroup(void* group, FunctionRef<void(std::int64_t)> task, std::int64_t k);
// Runs produce(k) on the caller for k in [0, count) in order, each once consume(k - depth) has
// ended, and adds consume(k) as a task once produce(k) has returned, isolated in the current
// arena; returns once every consume has ended. stopped() is asked before each produce; the
// first exception is rethrown once every consume added has ended. Precondition: depth >= 1.
void runPipeline(std::int64_t count, int depth, FunctionRef<void(std::int64_t)> produce,
                 FunctionRef<void(std::int64_t)> consume, FunctionRef<bool()> stopped);
// Runs body with the loops and graphs it starts, and those their blocks and tasks start, on at
// most n threads: for n >= 2 in an arena of its own, the caller's thread among them.
void runLimited(int n, FunctionRef<void()> body);
// Runs body with the loops and graphs it starts, and those their blocks and tasks start, in an
// arena of n threads at low priority (n >= 2); limited bodies inside keep that priority.
void runLowPriority(int n, FunctionRef<void()> body);
// The limit of runLimited the calling thread works under, 0 outside.
int limitHere();
// Whether the calling thread works under runLowPriority.
bool lowPriorityHere();
// The library's record of where the blocks of a loop ran; deleteAffinity frees it.
void* newAffinity();
void deleteAffinity(void* affinity);
// Every core the process may run on.
int defaultConcurrency();
// Keeps the library's pool to at most n threads (n >= 1), the caller's among them, until the
// handle it returns is given to releasePool; of several kept, the smallest holds. Loops then
// run on that many threads at most, their blocks as before. Null when the library refuses.
void* keepPool(int n) noexcept;
void releasePool(void* kept) noexcept;
// The most threads the library's pool may have now.
int poolLimit();
// Ends the library's threads and returns once they are gone; false when a loop is under way or
// a thread of the program still holds the library (its threads then end at exit). A loop
// started meanwhile waits until it is done.
bool endThreads();

} // namespace Tavno::Tasks::Detail
