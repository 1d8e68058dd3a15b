#pragma once

#include "core/tasks/FunctionRef.h"

#include <cstdint>
#include <vector>

// The one scheduler of data-parallel work. Every loop is cut into fixed blocks whose bounds
// depend only on the loop, never on the thread count, so work that writes each block's result
// from that block's inputs gives the same bytes on any number of threads. Thread objects of the
// program (job threads, the calculation thread) call into it like any other caller.
// The application's thread (the one that answers the user) starts its loops among threads of
// the same count of its own: it never waits for the other callers' loops to leave it room.
namespace Tavno::Tasks {

// The number of threads data work may use: MATTECORE_THREADS when it holds a whole number from
// 1 to 1024, else every core the process may run on, within the processor time its control
// groups grant (cpuQuotaCores). With 1, every loop runs its blocks in
// order on the calling thread. Qt's shared thread pool, where Qt's own image work runs, is held
// to the same count from the first call on.
int threadCount();

// Changes the thread count for tests and benchmarks; 0 goes back to MATTECORE_THREADS.
// Precondition: no loop of the scheduler is running.
void setThreadCount(int n);

// Runs body with every loop and graph it starts, also from their blocks and tasks, on at most n
// threads, the caller's among them; threadCount() says n there. For work made of many short
// loops one after another: each loop ends with its slowest thread, and on a loaded machine one
// of many threads is often off its core. The results are those of the full count, as the blocks
// do not depend on it. n at or above the current count: body runs as it is.
void withThreadLimit(int n, FunctionRef<void()> body);

// Runs body with every loop and graph it starts, also from their blocks and tasks and under a
// thread limit, at low priority: the other threads join them only when work of normal priority
// leaves them idle, the caller's thread always. For work beside a longer job whose stretches on
// one thread it can fill. The results are as without it. With one thread: body as it is.
void withLowPriority(FunctionRef<void()> body);

// Ends the scheduler's threads and returns once they are gone, for the program's end: a thread
// of the library that ends while the program's statics are destroyed cleans up Qt's record of it
// with them half gone. False when a loop is under way or another thread of the program still
// holds the library's threads; they then end at exit as before. Loops after it start new threads.
bool endThreads();

class ScopedThreadCount {
public:
    explicit ScopedThreadCount(int n);
    ~ScopedThreadCount();
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    int previous_;
};

// Calls body(begin, end) once for every block [first + k * grain, min(first + (k + 1) * grain,
// last)) of [first, last). Blocks run on the scheduler's threads, the caller's among them, and
// the call returns when all have ended. A loop started inside a block runs isolated: the thread
// waiting for it takes no other work meanwhile, so a block may hold a lock across a nested loop.
// The first exception thrown by a block keeps blocks that have not started from starting and is
// rethrown to the caller once the running ones have ended. Precondition: grain >= 1.
void parallelFor(std::int64_t first, std::int64_t last, std::int64_t grain,
                 FunctionRef<void(std::int64_t, std::int64_t)> body);

// Where the blocks of a loop ran, for the next run of a loop over the same blocks: an
// iteration that sweeps the same data round after round then finds each block's data in the
// caches of the thread that last worked on it. Only a hint: the blocks, and so the results, are
// those of parallelFor. One loop at a time may use an object.
class LoopAffinity {
public:
    LoopAffinity();
    ~LoopAffinity();
    LoopAffinity(const LoopAffinity&) = delete;
    LoopAffinity& operator=(const LoopAffinity&) = delete;

private:
    friend void parallelFor(std::int64_t, std::int64_t, std::int64_t, LoopAffinity&,
                            FunctionRef<void(std::int64_t, std::int64_t)>);
    void* state_;
};

// parallelFor, the blocks placed by affinity.
void parallelFor(std::int64_t first, std::int64_t last, std::int64_t grain, LoopAffinity& affinity,
                 FunctionRef<void(std::int64_t, std::int64_t)> body);

// body(k) for every k in [0, count), each its own block.
inline void parallelForEach(std::int64_t count, FunctionRef<void(std::int64_t)> body)
{
    parallelFor(0, count, 1, [&body](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            body(k);
    });
}

// body(k) for k in [0, count), each its own block, until one returns false: k not yet started
// then never start (those running end). With one thread the k run in order, so everything before
// the first false has run. Returns false when a body did.
bool parallelForEachWhile(std::int64_t count, FunctionRef<bool(std::int64_t)> body);

// Starts the tasks of a graph that runTasks runs (below).
class TaskStarter {
public:
    // Task k runs once a thread is free for it. Any thread, from within a task of the graph
    // (or its body on one thread). Precondition: 0 <= k < the graph's count.
    void start(std::int64_t k);

private:
    struct Graph;
    friend void runTasks(std::int64_t, std::int64_t, FunctionRef<void(std::int64_t, TaskStarter&)>);
    explicit TaskStarter(Graph& graph) : graph_(graph) {}

    Graph& graph_;
};

// A graph of tasks named by the numbers [0, count): body(k, starter) runs for every k of
// [0, initial) and for every k that a running task passes to starter.start(k), each on one of
// the scheduler's threads, the caller's among them; the call returns when every task started
// has ended. For work whose order dependencies decide: the task that completes another's last
// input starts it, so no thread waits for a whole stage of the work to end. Everything a task
// wrote before starting another is seen by that one, and every task's writes by the caller
// once the call returns. Start each k at most once. The caller waiting for the graph takes no
// other work meanwhile (as a nested loop). The first exception thrown by a task keeps tasks
// that have not begun from beginning and is rethrown to the caller once the running ones have
// ended. With one thread the tasks run on the caller one after another in the order started.
void runTasks(std::int64_t count, std::int64_t initial, FunctionRef<void(std::int64_t, TaskStarter&)> body);

// A producer on the caller and its consumers on the scheduler's threads: produce(k) runs for
// k = 0 .. count - 1 in order, one at a time, on the calling thread (or, when the scheduler
// has no room for one more caller, on the one thread that runs the caller's part while the
// caller waits), and consume(k) once produce(k) has returned, on one of the scheduler's
// threads; produce(k) begins only once consume(k - depth) has ended, so k % depth may name the
// buffer the two hand over. For a reader whose library is called by one thread at a time
// while what it has read is stored on the others: the producer waits only for the buffer it
// needs next, never for a whole stage, and meanwhile runs consumes itself.
// Everything produce(k) wrote is seen by consume(k), and every consume's writes by the caller
// once the call returns. The first exception, of a produce or a consume, keeps what has not
// begun from beginning and is rethrown once the running consumes have ended. With one thread
// (or a depth of 1 or less): produce(k) and consume(k) in turn on the caller.
void runPipeline(std::int64_t count, int depth, FunctionRef<void(std::int64_t)> produce,
                 FunctionRef<void(std::int64_t)> consume);

// A reduction with a result independent of the thread count: map(begin, end) gives the partial
// result of each fixed block of [first, last) (as in parallelFor), and the partials are folded
// into init in block order on the calling thread with combine(accumulated, partial).
template <class T, class Map, class Combine>
T orderedReduce(std::int64_t first, std::int64_t last, std::int64_t grain, T init, Map&& map, Combine&& combine)
{
    if (last <= first)
        return init;
    const std::int64_t blocks = (last - first + grain - 1) / grain;
    std::vector<T> partial(static_cast<std::size_t>(blocks), init);
    parallelFor(first, last, grain, [&](std::int64_t b, std::int64_t e) {
        partial[static_cast<std::size_t>((b - first) / grain)] = map(b, e);
    });
    for (T& p : partial)
        init = combine(init, p);
    return init;
}

} // namespace Tavno::Tasks
