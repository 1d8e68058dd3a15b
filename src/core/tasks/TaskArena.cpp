#include "core/tasks/TaskArena.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Tavno::Tasks::Detail {

namespace {

struct ArenaState {
    std::mutex mutex;
    std::atomic<tbb::task_arena*> current{nullptr};
    // Of the same size, for the application's thread alone (see startArena).
    std::atomic<tbb::task_arena*> application{nullptr};
    // Arenas are kept until the end: a thread may still be leaving an old one.
    std::vector<std::unique_ptr<tbb::task_arena>> arenas;
    std::unique_ptr<tbb::global_control> control;
};

ArenaState& state()
{
    static ArenaState s;
    return s;
}

// The arena the calling thread's loops run in, and its thread count, while it runs a limited or
// low-priority body or a block of a loop started in one; null and 0 elsewhere (the current
// arena).
thread_local tbb::task_arena* t_arena = nullptr;
thread_local int t_limit = 0;
// Whether those run at low priority.
thread_local bool t_low = false;

// Sets the calling thread's arena for the scope.
class ArenaScope {
public:
    ArenaScope(tbb::task_arena* arena, int limit, bool low) : arena_(t_arena), limit_(t_limit), low_(t_low)
    {
        t_arena = arena;
        t_limit = limit;
        t_low = low;
    }
    ~ArenaScope()
    {
        t_arena = arena_;
        t_limit = limit_;
        t_low = low_;
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

private:
    tbb::task_arena* arena_;
    int limit_;
    bool low_;
};

// Calls into the library under way, and whether endThreads is at work. A call that finds it at
// work waits until it is done; endThreads gives up when it finds a call under way.
std::atomic<int> g_calls{0};
std::atomic<bool> g_ending{false};

class Call {
public:
    Call()
    {
        g_calls.fetch_add(1);
        if (g_ending.load()) {
            const std::lock_guard<std::mutex> wait(state().mutex);
        }
    }
    ~Call() { g_calls.fetch_sub(1); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
};

} // namespace

int defaultConcurrency()
{
    return std::max(1, tbb::info::default_concurrency());
}

void useArena(int n)
{
    ArenaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    tbb::task_arena* cur = s.current.load(std::memory_order_acquire);
    if (cur && cur->max_concurrency() == n)
        return;
    // The library's pool is sized to the cores; a larger count asked for on purpose gets its
    // threads too.
    s.control.reset();
    s.control = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      std::size_t(std::max(n, defaultConcurrency())));
    const auto make = [&] {
        s.arenas.push_back(std::make_unique<tbb::task_arena>(n));
        s.arenas.back()->initialize();
        return s.arenas.back().get();
    };
    // The arenas come in pairs of one size: the shared one first, then the application's.
    for (std::size_t i = 0; i + 1 < s.arenas.size(); i += 2) {
        if (s.arenas[i]->max_concurrency() == n) {
            s.current.store(s.arenas[i].get(), std::memory_order_release);
            s.application.store(s.arenas[i + 1].get(), std::memory_order_release);
            return;
        }
    }
    tbb::task_arena* shared = make();
    tbb::task_arena* application = make();
    s.current.store(shared, std::memory_order_release);
    s.application.store(application, std::memory_order_release);
}

// The arena a loop of the calling thread starts in, outside a limited or low-priority body.
// The application's thread has one of its own: a thread that finds no free slot in an arena
// waits until a loop there ends, and the window would not answer while a save, an engine run
// or a composition fills the shared one. Its loops take the library's other threads as they
// come free, and the caller's thread always.
tbb::task_arena* startArena()
{
    ArenaState& s = state();
    if (onApplicationThread())
        if (tbb::task_arena* application = s.application.load(std::memory_order_acquire))
            return application;
    return s.current.load(std::memory_order_acquire);
}

int limitHere()
{
    return t_limit;
}

bool lowPriorityHere()
{
    return t_low;
}

void runLimited(int n, FunctionRef<void()> body)
{
    const Call call;
    if (n <= 1) {
        const ArenaScope scope(t_arena, 1, t_low);
        body();
        return;
    }
    // An arena of its own for each call: two limited bodies side by side do not share threads.
    const bool low = t_low;
    tbb::task_arena arena(n, 1, low ? tbb::task_arena::priority::low : tbb::task_arena::priority::normal);
    arena.execute([&] {
        const ArenaScope scope(&arena, n, low);
        body();
    });
}

void runLowPriority(int n, FunctionRef<void()> body)
{
    const Call call;
    tbb::task_arena arena(n, 1, tbb::task_arena::priority::low);
    arena.execute([&] {
        const ArenaScope scope(&arena, n, true);
        body();
    });
}

void runBlocks(std::int64_t blocks, FunctionRef<void(std::int64_t)> body, void* affinity)
{
    const Call call;
    // Blocks and the loops nested in them stay in the arena the loop started in.
    tbb::task_arena* const arena = t_arena ? t_arena : startArena();
    const int limit = t_limit;
    const bool low = t_low;
    const auto each = [&](const tbb::blocked_range<std::int64_t>& r) {
        const ArenaScope scope(arena, limit, low);
        for (std::int64_t k = r.begin(); k < r.end(); ++k)
            body(k);
    };
    auto run = [&] {
        tbb::this_task_arena::isolate([&] {
            const tbb::blocked_range<std::int64_t> range(0, blocks, 1);
            if (affinity)
                tbb::parallel_for(range, each, *static_cast<tbb::affinity_partitioner*>(affinity));
            else
                tbb::parallel_for(range, each, tbb::simple_partitioner());
        });
    };
    if (arena)
        arena->execute(run);
    else
        run();
}

void runGroup(FunctionRef<void(void*)> start)
{
    const Call call;
    tbb::task_arena* const arena = t_arena ? t_arena : startArena();
    auto run = [&] {
        const ArenaScope scope(arena, t_limit, t_low);
        tbb::this_task_arena::isolate([&] {
            tbb::task_group group;
            try {
                start(&group);
            } catch (...) {
                group.cancel();
                group.wait();
                throw;
            }
            group.wait();
        });
    };
    if (arena)
        arena->execute(run);
    else
        run();
}

void runPipeline(std::int64_t count, int depth, FunctionRef<void(std::int64_t)> produce,
                 FunctionRef<void(std::int64_t)> consume, FunctionRef<bool()> stopped)
{
    const Call call;
    tbb::task_arena* const arena = t_arena ? t_arena : startArena();
    const int limit = t_limit;
    const bool low = t_low;
    auto run = [&] {
        tbb::this_task_arena::isolate([&] {
            // One group per buffer: waiting for a buffer waits for its consume alone.
            const std::unique_ptr<tbb::task_group[]> groups(new tbb::task_group[std::size_t(depth)]);
            std::exception_ptr failure;
            const auto waitAll = [&] {
                for (int s = 0; s < depth; ++s) {
                    try {
                        groups[std::size_t(s)].wait();
                    } catch (...) {
                        if (!failure)
                            failure = std::current_exception();
                    }
                }
            };
            try {
                for (std::int64_t k = 0; k < count && !stopped(); ++k) {
                    tbb::task_group& group = groups[std::size_t(k % depth)];
                    if (k >= depth)
                        group.wait();
                    produce(k);
                    group.run([&consume, k, arena, limit, low] {
                        const ArenaScope scope(arena, limit, low);
                        consume(k);
                    });
                }
            } catch (...) {
                failure = std::current_exception();
            }
            waitAll();
            if (failure)
                std::rethrow_exception(failure);
        });
    };
    if (arena)
        arena->execute(run);
    else
        run();
}

void addToGroup(void* group, FunctionRef<void(std::int64_t)> task, std::int64_t k)
{
    static_cast<tbb::task_group*>(group)->run([task, k, arena = t_arena, limit = t_limit, low = t_low] {
        const ArenaScope scope(arena, limit, low);
        task(k);
    });
}

bool endThreads()
{
    ArenaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    g_ending.store(true);
    struct Ended {
        ~Ended() { g_ending.store(false); }
    } ended;
    if (g_calls.load() != 0)
        return false;
    // An arena holds the library's threads; a terminated one starts again with its next loop.
    for (const std::unique_ptr<tbb::task_arena>& arena : s.arenas)
        arena->terminate();
    tbb::task_scheduler_handle handle{tbb::attach{}};
    return tbb::finalize(handle, std::nothrow);
}

void* keepPool(int n) noexcept
{
    if (n < 1)
        n = 1;
    try {
        return new tbb::global_control(tbb::global_control::max_allowed_parallelism, std::size_t(n));
    } catch (...) {
        return nullptr;
    }
}

void releasePool(void* kept) noexcept
{
    delete static_cast<tbb::global_control*>(kept);
}

int poolLimit()
{
    return int(std::min<std::size_t>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism),
                                      std::size_t(1) << 30));
}

void* newAffinity()
{
    return new tbb::affinity_partitioner();
}

void deleteAffinity(void* affinity)
{
    delete static_cast<tbb::affinity_partitioner*>(affinity);
}

} // namespace Tavno::Tasks::Detail
