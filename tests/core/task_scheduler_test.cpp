#include "core/base/Locking.h"
#include "core/progress/ProgressData.h"
#include "WaitFor.h"
#include "core/tasks/OnFreeCores.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskArena.h"
#include "core/tasks/TaskScheduler.h"

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtCore/private/qhooks_p.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using Tavno::Tasks::orderedReduce;
using Tavno::Tasks::parallelFor;
using Tavno::Tasks::ParallelProgress;
using Tavno::Tasks::ScopedThreadCount;

namespace {

// Thread counts every property is checked at: all on the caller, a few, more than most CI
// machines have.
const int kCounts[] = {1, 3, 16};

// Holds the bodies that come until `wanted` of them are inside at once, so that how many run
// side by side never depends on how busy the machine is; later ones pass. A scheduler that never
// runs that many together lets them go after the bound, and the test's count tells.
class Meeting {
public:
    explicit Meeting(int wanted) : wanted_(wanted) {}
    void arrive(int inside)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (inside >= wanted_) {
            met_ = true;
            cv_.notify_all();
        }
        if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return met_; }))
            met_ = true;
    }

private:
    const int wanted_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool met_ = false;
};

// The most bodies that ran at once; two always meet.
struct Overlap {
    void occupy()
    {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        meeting.arrive(now);
        // Holds the thread a little, so that a thread beyond the count would join; the bounds
        // hold however long it takes.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        --running;
    }

    std::atomic<int> running{0};
    std::atomic<int> most{0};
    Meeting meeting{2};
};

// The ordered sum of terms of very different size: any change of the summation order changes
// its low bits.
float orderedSumOfMixedTerms()
{
    std::vector<float> terms(100003);
    for (std::size_t i = 0; i < terms.size(); ++i)
        terms[i] = float(std::pow(10.0, double(i % 13) - 6.0) * (i % 2 ? 1.0 : -0.7));
    auto sumBlock = [&](std::int64_t b, std::int64_t e) {
        float s = 0.0f;
        for (std::int64_t i = b; i < e; ++i)
            s += terms[std::size_t(i)];
        return s;
    };
    auto add = [](float a, float b) { return a + b; };
    return orderedReduce(0, std::int64_t(terms.size()), 1000, 0.0f, sumBlock, add);
}

// A loop of its own over the threads a failed call used: anything that call had left queued
// would run on them before or beside it.
void afterwards()
{
    std::atomic<int> blocks{0};
    parallelFor(0, 256, 1, [&](std::int64_t, std::int64_t) { ++blocks; });
    EXPECT_EQ(blocks.load(), 256);
}

} // namespace

TEST(TaskScheduler, blocks_partition_the_range_the_same_way_on_any_thread_count)
{
    struct Case {
        std::int64_t first, last, grain;
    };
    const Case cases[] = {{0, 1, 1}, {0, 100, 7}, {-13, 50, 64}, {5, 5, 3}, {0, 4096, 64}, {7, 8, 100}};
    for (const Case& c : cases) {
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;
        for (std::int64_t b = c.first; b < c.last; b += c.grain)
            expected.emplace_back(b, std::min(b + c.grain, c.last));
        for (int n : kCounts) {
            ScopedThreadCount threads(n);
            std::mutex m;
            std::vector<std::pair<std::int64_t, std::int64_t>> seen;
            parallelFor(c.first, c.last, c.grain, [&](std::int64_t b, std::int64_t e) {
                std::lock_guard<std::mutex> lock(m);
                seen.emplace_back(b, e);
            });
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, expected) << "range [" << c.first << ", " << c.last << ") grain " << c.grain << " on "
                                      << n << " threads";
        }
    }
}

// An iteration hands one affinity object to loop after loop; the blocks must stay those of a
// plain loop, each run once, also when the loops' ranges change between rounds.
TEST(TaskScheduler, loops_placed_by_affinity_run_the_blocks_of_a_plain_loop_round_after_round)
{
    struct Case {
        std::int64_t first, last, grain;
    };
    const Case cases[] = {{0, 543, 1}, {0, 543, 1}, {0, 100, 7}, {-13, 5000, 64}, {0, 1, 1}, {0, 543, 1}};
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        Tavno::Tasks::LoopAffinity affinity;
        for (int round = 0; round < 3; ++round) {
            for (const Case& c : cases) {
                std::vector<std::pair<std::int64_t, std::int64_t>> expected;
                for (std::int64_t b = c.first; b < c.last; b += c.grain)
                    expected.emplace_back(b, std::min(b + c.grain, c.last));
                std::mutex m;
                std::vector<std::pair<std::int64_t, std::int64_t>> seen;
                parallelFor(c.first, c.last, c.grain, affinity, [&](std::int64_t b, std::int64_t e) {
                    std::lock_guard<std::mutex> lock(m);
                    seen.emplace_back(b, e);
                });
                std::sort(seen.begin(), seen.end());
                ASSERT_EQ(seen, expected) << "range [" << c.first << ", " << c.last << ") grain " << c.grain
                                          << ", round " << round << " on " << n << " threads";
            }
        }
    }
}

TEST(TaskScheduler, one_thread_runs_every_block_in_order_on_the_caller)
{
    ScopedThreadCount threads(1);
    std::vector<std::int64_t> order;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    parallelFor(0, 40, 3, [&](std::int64_t b, std::int64_t) {
        order.push_back(b);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    std::vector<std::int64_t> expected;
    for (std::int64_t b = 0; b < 40; b += 3)
        expected.push_back(b);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(elsewhere);
}

TEST(TaskScheduler, several_threads_share_the_blocks_but_never_more_than_the_count)
{
    for (int n : {2, 4}) {
        ScopedThreadCount threads(n);
        Overlap overlap;
        parallelFor(0, 64, 1, [&](std::int64_t, std::int64_t) {
            overlap.occupy();
        });
        EXPECT_GE(overlap.most.load(), 2) << n << " threads";
        EXPECT_LE(overlap.most.load(), n) << n << " threads";
    }
}

TEST(TaskScheduler, ordered_reduction_of_floats_gives_the_same_bits_on_any_thread_count)
{
    ScopedThreadCount one(1);
    const float reference = orderedSumOfMixedTerms();
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        for (int repeat = 0; repeat < 5; ++repeat) {
            const float s = orderedSumOfMixedTerms();
            EXPECT_EQ(std::memcmp(&s, &reference, sizeof s), 0) << s << " vs " << reference << " on " << n;
        }
    }
}

TEST(TaskScheduler, the_first_exception_reaches_the_caller_after_the_running_blocks_end)
{
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        std::atomic<bool> returned{false};
        std::atomic<int> late{0};
        try {
            parallelFor(0, 1000, 1, [&](std::int64_t b, std::int64_t) {
                late += returned.load() ? 1 : 0;
                ++started;
                if (b == 5)
                    throw std::range_error("block 5");
                // Keeps blocks under way when the exception comes; the counts hold either way.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ended;
            });
            ADD_FAILURE() << "no exception on " << n << " threads";
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "block 5");
        }
        returned = true;
        const int endedAtReturn = ended.load();
        // More work on the same threads: a block of the failed loop still queued would run by now.
        afterwards();
        EXPECT_EQ(late.load(), 0) << "a block began after the call returned";
        EXPECT_EQ(ended.load(), endedAtReturn) << "a block ran after the call returned";
        EXPECT_EQ(started.load(), ended.load() + 1);
        // The rest of the loop is not run to its end.
        EXPECT_LT(started.load(), 1000);
        if (n == 1)
            EXPECT_EQ(started.load(), 6);
    }
}

TEST(TaskScheduler, a_loop_until_false_stops_starting_bodies_after_the_first_false)
{
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        std::vector<std::atomic<int>> runs(1000);
        const bool done = Tavno::Tasks::parallelForEachWhile(1000, [&](std::int64_t k) {
            ++runs[std::size_t(k)];
            if (k == 7)
                return false;
            // Keeps bodies under way when the false comes; the counts hold either way.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return true;
        });
        EXPECT_FALSE(done) << n << " threads";
        int total = 0;
        for (auto& r : runs) {
            EXPECT_LE(r.load(), 1);
            total += r.load();
        }
        EXPECT_EQ(runs[7].load(), 1);
        EXPECT_LT(total, 1000) << "the loop ran to its end on " << n << " threads";
        if (n == 1)
            EXPECT_EQ(total, 8);

        std::vector<std::atomic<int>> all(300);
        EXPECT_TRUE(Tavno::Tasks::parallelForEachWhile(300, [&](std::int64_t k) { return ++all[std::size_t(k)] > 0; }));
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const std::atomic<int>& r) { return r.load() == 1; }));
        EXPECT_TRUE(Tavno::Tasks::parallelForEachWhile(0, [](std::int64_t) { return false; }));
    }
}

TEST(TaskScheduler, a_block_may_hold_a_lock_across_a_nested_loop)
{
    // Without isolation, a thread waiting for its nested loop would take another outer block,
    // which would then wait for the lock its own thread holds.
    TestSupport::Watchdog watchdog("nested loops under a lock", std::chrono::seconds(60));
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        std::vector<std::mutex> locks(4);
        std::atomic<std::int64_t> inner{0};
        parallelFor(0, 64, 1, [&](std::int64_t b, std::int64_t) {
            std::lock_guard<std::mutex> lock(locks[std::size_t(b % 4)]);
            parallelFor(0, 256, 8, [&](std::int64_t ib, std::int64_t ie) { inner += ie - ib; });
        });
        EXPECT_EQ(inner.load(), 64 * 256);
    }
}

namespace {

// A fixed random graph: tasks [0, sources) have no inputs, every later one one to three earlier
// ones; each task's value mixes its inputs' values, so that a task run before an input ended
// (or twice) gives another value somewhere downstream.
struct RandomGraph {
    explicit RandomGraph(int count, int sources, unsigned seed) : inputs(size_t(count)), outputs(size_t(count))
    {
        std::uint64_t x = seed;
        auto next = [&x] {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            return std::uint32_t(x >> 33);
        };
        for (int k = sources; k < count; ++k) {
            const int n = 1 + int(next() % 3);
            for (int i = 0; i < n; ++i) {
                const int from = std::max(0, k - 1 - int(next() % 40));
                if (std::find(inputs[size_t(k)].begin(), inputs[size_t(k)].end(), from) == inputs[size_t(k)].end()) {
                    inputs[size_t(k)].push_back(from);
                    outputs[size_t(from)].push_back(k);
                }
            }
        }
    }

    static std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull + 7; }

    std::vector<std::uint64_t> serial() const
    {
        std::vector<std::uint64_t> v(inputs.size());
        for (size_t k = 0; k < inputs.size(); ++k) {
            std::uint64_t h = k;
            for (int i : inputs[k])
                h = mix(h, v[size_t(i)]);
            v[k] = h;
        }
        return v;
    }

    std::vector<std::vector<int>> inputs;
    std::vector<std::vector<int>> outputs;
};

} // namespace

TEST(TaskGraph, every_task_runs_once_after_all_its_inputs_on_any_thread_count)
{
    const RandomGraph graph(3000, 5, 11);
    const std::vector<std::uint64_t> expected = graph.serial();
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        // Plain values: a task reads its inputs' results through the graph's ordering alone.
        std::vector<std::uint64_t> values(expected.size(), 0);
        std::vector<std::uint8_t> done(expected.size(), 0);
        std::vector<std::atomic<int>> remaining(expected.size());
        std::vector<std::atomic<int>> runs(expected.size());
        std::atomic<int> early{0};
        for (size_t k = 0; k < expected.size(); ++k)
            remaining[k] = int(graph.inputs[k].size());
        Tavno::Tasks::runTasks(std::int64_t(expected.size()), 5, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
            ++runs[size_t(k)];
            std::uint64_t h = std::uint64_t(k);
            for (int i : graph.inputs[size_t(k)]) {
                if (!done[size_t(i)])
                    ++early;
                h = RandomGraph::mix(h, values[size_t(i)]);
            }
            values[size_t(k)] = h;
            done[size_t(k)] = 1;
            for (int o : graph.outputs[size_t(k)])
                if (remaining[size_t(o)].fetch_sub(1, std::memory_order_acq_rel) == 1)
                    tasks.start(o);
        });
        EXPECT_EQ(early.load(), 0) << n << " threads";
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; }))
            << n << " threads";
        EXPECT_EQ(values, expected) << n << " threads";
    }
}

TEST(TaskGraph, one_thread_runs_the_tasks_on_the_caller_in_the_order_started)
{
    ScopedThreadCount threads(1);
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    std::vector<std::int64_t> order;
    // 0 starts 5 and 3, 1 starts 4, 5 starts 6.
    const std::vector<std::vector<std::int64_t>> starts = {{5, 3}, {4}, {}, {}, {}, {6}, {}};
    Tavno::Tasks::runTasks(7, 3, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
        order.push_back(k);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        for (std::int64_t s : starts[size_t(k)])
            tasks.start(s);
    });
    EXPECT_EQ(order, (std::vector<std::int64_t>{0, 1, 2, 5, 3, 4, 6}));
    EXPECT_FALSE(elsewhere);
}

TEST(TaskGraph, tasks_started_by_a_task_spread_over_the_threads_but_never_more_than_the_count)
{
    for (int n : {2, 4}) {
        ScopedThreadCount threads(n);
        Overlap overlap;
        std::atomic<int> runs{0};
        // One task starts all others: they must not stay on its thread.
        Tavno::Tasks::runTasks(64, 1, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
            if (k == 0) {
                for (std::int64_t s = 1; s < 64; ++s)
                    tasks.start(s);
                return;
            }
            overlap.occupy();
            ++runs;
        });
        EXPECT_EQ(runs.load(), 63) << n << " threads";
        EXPECT_GE(overlap.most.load(), 2) << n << " threads";
        EXPECT_LE(overlap.most.load(), n) << n << " threads";
    }
}

TEST(TaskGraph, graphs_and_pipelines_from_threads_of_their_own_share_the_threads_with_other_callers)
{
    // Callers that are not the application's share one arena: a graph's start or a pipeline's
    // produce may run on another thread already in it, and each caller's plain values must
    // still come out whole.
    ScopedThreadCount threads(2);
#ifdef TAVNO_SLOW_SANITIZER
    constexpr int kRounds = 300;
#else
    constexpr int kRounds = 2000;
#endif
    constexpr int kCallers = 6;
    std::vector<int> wrong(kCallers, 0);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&wrong, c] {
            for (int round = 0; round < kRounds; ++round) {
                std::int64_t chain[3] = {0, 0, 0};
                Tavno::Tasks::runTasks(3, 1, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
                    chain[k] = (k == 0 ? round : chain[k - 1]) + 1;
                    if (k + 1 < 3)
                        tasks.start(k + 1);
                });
                std::int64_t halves[2] = {0, 0};
                parallelFor(0, 2, 1, [&](std::int64_t b, std::int64_t) { halves[b] = chain[2] + b; });
                std::int64_t buffers[2] = {0, 0};
                std::int64_t sums[4] = {0, 0, 0, 0};
                Tavno::Tasks::runPipeline(
                    4, 2, [&](std::int64_t k) { buffers[k % 2] = halves[1] + k; },
                    [&](std::int64_t k) { sums[k] = buffers[k % 2]; });
                if (chain[2] != round + 3 || halves[0] != round + 3 || halves[1] != round + 4 ||
                    sums[0] != round + 4 || sums[3] != round + 7)
                    ++wrong[size_t(c)];
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(kCallers, 0));
}

TEST(TaskGraph, the_first_exception_reaches_the_caller_and_no_task_begins_after_it)
{
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        std::atomic<bool> returned{false};
        std::atomic<int> late{0};
        // Eight chains: k starts k + 8.
        try {
            Tavno::Tasks::runTasks(1000, 8, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
                late += returned.load() ? 1 : 0;
                ++started;
                if (k == 37)
                    throw std::range_error("task 37");
                // Keeps tasks under way when the exception comes; the counts hold either way.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (k + 8 < 1000)
                    tasks.start(k + 8);
                ++ended;
            });
            ADD_FAILURE() << "no exception on " << n << " threads";
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "task 37");
        }
        returned = true;
        const int endedAtReturn = ended.load();
        afterwards();
        EXPECT_EQ(late.load(), 0) << "a task began after the call returned on " << n << " threads";
        EXPECT_EQ(ended.load(), endedAtReturn) << "a task ran after the call returned on " << n << " threads";
        EXPECT_EQ(started.load(), ended.load() + 1) << n << " threads";
        EXPECT_LT(started.load(), 1000) << n << " threads";
        if (n == 1)
            EXPECT_EQ(started.load(), 38);
    }
}

TEST(TaskGraph, a_block_may_hold_a_lock_while_it_waits_for_a_graph)
{
    // A caller waiting for its graph that took another outer block would wait for the lock its
    // own thread holds.
    TestSupport::Watchdog watchdog("graphs under a lock", std::chrono::seconds(60));
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        std::vector<std::mutex> locks(4);
        std::atomic<std::int64_t> tasks{0};
        parallelFor(0, 64, 1, [&](std::int64_t b, std::int64_t) {
            std::lock_guard<std::mutex> lock(locks[std::size_t(b % 4)]);
            Tavno::Tasks::runTasks(32, 4, [&](std::int64_t k, Tavno::Tasks::TaskStarter& starter) {
                // Holds the waiting callers in their graphs a little; it must end either way.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                ++tasks;
                if (k + 4 < 32)
                    starter.start(k + 4);
            });
        });
        EXPECT_EQ(tasks.load(), 64 * 32) << n << " threads";
    }
}

namespace {

// Records on which threads and in which order steps arrive.
class RecordingProgress : public Tavno::DataStorage::ProgressData {
public:
    void incStep() override
    {
        ProgressData::incStep();
        threads.insert(std::this_thread::get_id());
        values.push_back(step());
    }
    std::set<std::thread::id> threads;
    std::vector<int> values;
};

} // namespace

TEST(TaskPipeline, each_consume_sees_its_produce_and_a_buffer_is_produced_again_only_once_consumed)
{
    constexpr std::int64_t kCount = 400;
    const auto expectedOf = [](std::int64_t k) { return RandomGraph::mix(std::uint64_t(k), 77); };
    for (int n : kCounts) {
        for (int depth : {1, 3, 8}) {
            ScopedThreadCount threads(n);
            const auto caller = std::this_thread::get_id();
            // Plain values: the pipeline's ordering alone makes them safe to share.
            std::vector<std::uint64_t> buffers(std::size_t(depth), 0);
            std::vector<std::uint64_t> results(std::size_t(kCount), 0);
            std::vector<std::uint8_t> consumed(std::size_t(kCount), 0);
            std::vector<std::int64_t> order;
            bool elsewhere = false, early = false;
            Tavno::Tasks::runPipeline(
                kCount, depth,
                [&](std::int64_t k) {
                    order.push_back(k);
                    elsewhere = elsewhere || std::this_thread::get_id() != caller;
                    // The buffer's last consume must have ended.
                    early = early || (k >= depth && !consumed[std::size_t(k - depth)]);
                    buffers[std::size_t(k % depth)] = expectedOf(k);
                },
                [&](std::int64_t k) {
                    // Slow consumes let the producer run ahead to the buffers' end.
                    if (k % 7 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(300));
                    results[std::size_t(k)] = buffers[std::size_t(k % depth)];
                    consumed[std::size_t(k)] = 1;
                });
            const std::string name = std::to_string(n) + " threads, depth " + std::to_string(depth);
            std::vector<std::int64_t> inOrder(static_cast<std::size_t>(kCount));
            for (std::int64_t k = 0; k < kCount; ++k)
                inOrder[std::size_t(k)] = k;
            EXPECT_EQ(order, inOrder) << name;
            EXPECT_FALSE(elsewhere) << name << ": a produce ran off the caller's thread";
            EXPECT_FALSE(early) << name << ": a buffer was produced again before it was consumed";
            for (std::int64_t k = 0; k < kCount; ++k)
                ASSERT_EQ(results[std::size_t(k)], expectedOf(k)) << name << ", consume " << k;
            EXPECT_TRUE(std::all_of(consumed.begin(), consumed.end(), [](std::uint8_t c) { return c == 1; })) << name;
        }
    }
}

TEST(TaskPipeline, consumes_run_beside_the_producer_on_several_threads_but_never_more_than_the_count)
{
    for (int n : {2, 4}) {
        ScopedThreadCount threads(n);
        Overlap overlap;
        std::atomic<int> producedWhileConsuming{0};
        Tavno::Tasks::runPipeline(
            48, 8,
            [&](std::int64_t) {
                if (overlap.running.load() > 0)
                    ++producedWhileConsuming;
            },
            [&](std::int64_t) {
                overlap.occupy();
            });
        EXPECT_GE(overlap.most.load(), 2) << n << " threads";
        EXPECT_LE(overlap.most.load(), n) << n << " threads";
        EXPECT_GT(producedWhileConsuming.load(), 0) << n << " threads";
    }
}

TEST(TaskPipeline, the_first_exception_of_a_produce_or_a_consume_reaches_the_caller_and_nothing_begins_after_it)
{
    for (bool inConsume : {false, true}) {
        for (int n : kCounts) {
            ScopedThreadCount threads(n);
            std::atomic<int> produced{0}, consumed{0}, ended{0}, late{0};
            std::atomic<bool> returned{false};
            const std::string name = std::string(inConsume ? "consume" : "produce") + ", " + std::to_string(n) + " threads";
            try {
                Tavno::Tasks::runPipeline(
                    1000, 4,
                    [&](std::int64_t k) {
                        late += returned.load() ? 1 : 0;
                        ++produced;
                        if (!inConsume && k == 20)
                            throw std::range_error("20");
                    },
                    [&](std::int64_t k) {
                        late += returned.load() ? 1 : 0;
                        ++consumed;
                        if (inConsume && k == 20)
                            throw std::range_error("20");
                        // Keeps consumes under way when the exception comes; the counts hold
                        // either way.
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        ++ended;
                    });
                ADD_FAILURE() << "no exception: " << name;
            } catch (const std::range_error& e) {
                EXPECT_STREQ(e.what(), "20") << name;
            }
            returned = true;
            const int endedAtReturn = ended.load();
            afterwards();
            EXPECT_EQ(late.load(), 0) << name << ": a produce or consume began after the call returned";
            EXPECT_EQ(ended.load(), endedAtReturn) << name << ": a consume ran after the call returned";
            // Nothing is produced after a produce threw; after a consume threw, at most what
            // the other buffers allow before its own is waited for.
            if (inConsume)
                EXPECT_LE(produced.load(), 24) << name;
            else
                EXPECT_EQ(produced.load(), 21) << name;
            EXPECT_LE(consumed.load(), inConsume ? 24 : 20) << name;
            EXPECT_EQ(ended.load(), consumed.load() - (inConsume ? 1 : 0)) << name;
            if (n == 1) {
                EXPECT_EQ(produced.load(), 21) << name;
                EXPECT_EQ(consumed.load(), inConsume ? 21 : 20) << name;
            }
        }
    }
}

TEST(ParallelProgress, every_step_arrives_on_the_calling_thread_and_never_goes_back)
{
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        RecordingProgress p;
        p.setEstimate(500);
        {
            ParallelProgress pp(&p);
            parallelFor(0, 500, 1, [&](std::int64_t, std::int64_t) {
                // Steps from several threads at once; the order holds however they interleave.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                pp.step();
            });
        }
        EXPECT_EQ(p.step(), 500) << n << " threads";
        EXPECT_EQ(p.threads, std::set<std::thread::id>{std::this_thread::get_id()});
        EXPECT_TRUE(std::is_sorted(p.values.begin(), p.values.end()));
        EXPECT_DOUBLE_EQ(p.done(), 1.0);
    }
}

TEST(ParallelProgress, a_cancel_from_another_thread_stops_within_a_block_per_thread)
{
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        Tavno::DataStorage::ProgressData p;
        std::atomic<int> afterCancel{0};
        std::atomic<bool> cancelled{false};
        std::atomic<int> done{0};
        std::thread canceller;
        {
            ParallelProgress pp(&p);
            canceller = std::thread([&] {
                TestSupport::waitWithoutEvents([&] { return done.load() >= 20; });
                p.cancel();
                cancelled = true;
            });
            parallelFor(0, 100000, 1, [&](std::int64_t, std::int64_t) {
                if (pp.cancelled())
                    return;
                // A block that saw no cancel at its start may still be running when it comes.
                const bool before = !cancelled.load();
                // Keeps blocks under way when the cancel comes; the bound holds either way.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                if (!before)
                    ++afterCancel;
                ++done;
                pp.step();
            });
        }
        canceller.join();
        EXPECT_TRUE(p.isCancelled());
        EXPECT_LE(afterCancel.load(), n) << "blocks started after the cancel on " << n << " threads";
        EXPECT_LT(done.load(), 100000);
    }
}

TEST(ParallelProgress, without_a_progress_object_nothing_is_counted_or_cancelled)
{
    ScopedThreadCount threads(4);
    ParallelProgress pp(nullptr);
    std::atomic<int> blocks{0};
    parallelFor(0, 100, 1, [&](std::int64_t, std::int64_t) {
        EXPECT_FALSE(pp.cancelled());
        pp.step();
        ++blocks;
    });
    pp.finish();
    EXPECT_EQ(blocks.load(), 100);
}

TEST(TaskScheduler, the_thread_count_comes_from_the_environment)
{
    const char* old = std::getenv("MATTECORE_THREADS");
    const std::string saved = old ? old : "";
    const int all = [] {
        ::unsetenv("MATTECORE_THREADS");
        Tavno::Tasks::setThreadCount(0);
        return Tavno::Tasks::threadCount();
    }();
    EXPECT_GE(all, 1);
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"1", 1}, {"3", 3}, {"16", 16}, {"0", all}, {"-2", all}, {"abc", all}, {"4x", all},
                          {"100000", all}};
    for (const Case& c : cases) {
        ::setenv("MATTECORE_THREADS", c.value, 1);
        Tavno::Tasks::setThreadCount(0);
        EXPECT_EQ(Tavno::Tasks::threadCount(), c.expected) << "MATTECORE_THREADS=" << c.value;
    }
    if (old)
        ::setenv("MATTECORE_THREADS", saved.c_str(), 1);
    else
        ::unsetenv("MATTECORE_THREADS");
    Tavno::Tasks::setThreadCount(0);
}

// Qt splits its own image work (conversions, smooth scaling of large images) over its shared
// pool: that pool takes no more tasks at once than the scheduler's thread count, set or read
// from the environment.
TEST(TaskScheduler, qt_shared_pool_runs_no_more_tasks_at_once_than_the_thread_count)
{
    const char* old = std::getenv("MATTECORE_THREADS");
    const std::string saved = old ? old : "";
    struct Case {
        int set;                 // 0: from the environment
        const char* environment; // the variable's value then
        int expected;
    };
    const Case cases[] = {{1, nullptr, 1}, {3, nullptr, 3}, {7, nullptr, 7}, {0, "2", 2}, {0, "1", 1}};
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const Case& c : cases) {
        if (c.environment)
            ::setenv("MATTECORE_THREADS", c.environment, 1);
        Tavno::Tasks::ScopedThreadCount threads(c.set);
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        int started = 0;
        for (int k = 0; k < c.expected + 3; ++k)
            started += pool->tryStart([&] {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    released.wait(lock, [&] { return release; });
                }
                // ThreadSanitizer cannot see the pool's own wait for its tasks.
                Tavno::tsanRelease(&mutex);
            });
        {
            const std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        released.notify_all();
        pool->waitForDone();
        Tavno::tsanAcquire(&mutex);
        EXPECT_EQ(started, c.expected) << "count " << c.set << " environment " << (c.environment ? c.environment : "-");
    }
    if (old)
        ::setenv("MATTECORE_THREADS", saved.c_str(), 1);
    else
        ::unsetenv("MATTECORE_THREADS");
    Tavno::Tasks::setThreadCount(0);
}

namespace {

thread_local int t_depth = 0;

// The most threads seen at once inside any block or task of a scope, nested ones included (a
// thread counts once however deep it is), and what threadCount() said there. The first threads
// are held until `wanted` of them are inside together.
struct Occupancy {
    explicit Occupancy(int wanted = 1) : meeting(wanted) {}

    std::atomic<int> busy{0};
    std::atomic<int> most{0};
    std::atomic<int> wrongCount{0};
    int expectedCount = 0;
    Meeting meeting;

    template <class F>
    void inside(F&& f)
    {
        if (Tavno::Tasks::threadCount() != expectedCount)
            ++wrongCount;
        if (t_depth++ == 0) {
            const int now = ++busy;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            meeting.arrive(now);
        }
        f();
        if (--t_depth == 0)
            --busy;
    }
};

// Loops, loops nested in their blocks and a graph whose tasks start loops; every block sleeps
// a little so that free threads would join if the limit let them (the limit holds however long
// the blocks take). Counts the blocks and tasks.
std::int64_t busyWork(Occupancy& o)
{
    std::atomic<std::int64_t> done{0};
    const auto nap = [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); };
    parallelFor(0, 48, 1, [&](std::int64_t, std::int64_t) {
        o.inside([&] {
            nap();
            parallelFor(0, 6, 1, [&](std::int64_t, std::int64_t) {
                o.inside([&] {
                    nap();
                    ++done;
                });
            });
            ++done;
        });
    });
    Tavno::Tasks::runTasks(40, 1, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
        o.inside([&] {
            if (k == 0)
                for (std::int64_t s = 1; s < 40; ++s)
                    tasks.start(s);
            parallelFor(0, 4, 1, [&](std::int64_t, std::int64_t) {
                o.inside([&] {
                    nap();
                    ++done;
                });
            });
            ++done;
        });
    });
    return done.load();
}

} // namespace

TEST(ThreadLimit, loops_nested_loops_and_graphs_of_a_limited_body_keep_to_the_limit)
{
    TestSupport::Watchdog watchdog("limited loops", std::chrono::seconds(60));
    const std::int64_t all = 48 * 7 + 40 * 5;
    ScopedThreadCount threads(8);
    for (int limit : {2, 3}) {
        Occupancy o(2);
        o.expectedCount = limit;
        std::int64_t done = 0;
        Tavno::Tasks::withThreadLimit(limit, [&] {
            EXPECT_EQ(Tavno::Tasks::threadCount(), limit);
            done = busyWork(o);
        });
        EXPECT_EQ(done, all) << limit;
        EXPECT_EQ(o.wrongCount.load(), 0) << "blocks or tasks saw another thread count, limit " << limit;
        EXPECT_GE(o.most.load(), 2) << limit;
        EXPECT_LE(o.most.load(), limit);
        EXPECT_EQ(Tavno::Tasks::threadCount(), 8);
    }
    // The same work without a limit spreads wider: the measure above can see a breach.
    Occupancy free(4);
    free.expectedCount = 8;
    EXPECT_EQ(busyWork(free), all);
    EXPECT_GT(free.most.load(), 3);
}

TEST(ThreadLimit, a_limit_of_one_runs_every_block_in_order_on_the_caller)
{
    ScopedThreadCount threads(8);
    const auto caller = std::this_thread::get_id();
    std::vector<std::int64_t> order;
    bool elsewhere = false;
    Tavno::Tasks::withThreadLimit(1, [&] {
        parallelFor(0, 20, 3, [&](std::int64_t b, std::int64_t) {
            parallelFor(0, 2, 1, [&](std::int64_t ib, std::int64_t) {
                order.push_back(b * 10 + ib);
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
            });
        });
    });
    std::vector<std::int64_t> expected;
    for (std::int64_t b = 0; b < 20; b += 3)
        expected.insert(expected.end(), {b * 10, b * 10 + 1});
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(elsewhere);
}

TEST(ThreadLimit, limited_bodies_side_by_side_each_keep_their_own_limit)
{
    TestSupport::Watchdog watchdog("limited bodies side by side", std::chrono::seconds(60));
    ScopedThreadCount threads(8);
    Occupancy o[2];
    std::int64_t done[2] = {0, 0};
    Tavno::Tasks::parallelForEach(2, [&](std::int64_t k) {
        o[k].expectedCount = 2;
        Tavno::Tasks::withThreadLimit(2, [&] { done[k] = busyWork(o[k]); });
    });
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(done[k], 48 * 7 + 40 * 5) << k;
        EXPECT_EQ(o[k].wrongCount.load(), 0) << k;
        EXPECT_LE(o[k].most.load(), 2) << k;
    }
}

TEST(ThreadLimit, an_exception_leaves_the_body_and_the_count_as_it_was)
{
    ScopedThreadCount threads(8);
    for (int limit : {1, 3}) {
        EXPECT_THROW(Tavno::Tasks::withThreadLimit(limit,
                                                   [&] {
                                                       parallelFor(0, 64, 1, [](std::int64_t b, std::int64_t) {
                                                           if (b == 17)
                                                               throw std::runtime_error("block 17");
                                                       });
                                                   }),
                     std::runtime_error)
            << limit;
        EXPECT_EQ(Tavno::Tasks::threadCount(), 8) << limit;
        std::atomic<int> blocks{0};
        parallelFor(0, 64, 1, [&](std::int64_t, std::int64_t) { ++blocks; });
        EXPECT_EQ(blocks.load(), 64) << limit;
    }
}

namespace {

// Loops with nested loops, a graph and a limited body, each block or task counting whether it
// ran at low priority and under the thread count expected there.
struct PriorityCensus {
    std::atomic<int> low{0};
    std::atomic<int> normal{0};
    std::atomic<int> wrongCount{0};

    void note(int expectedCount)
    {
        ++(Tavno::Tasks::Detail::lowPriorityHere() ? low : normal);
        if (Tavno::Tasks::threadCount() != expectedCount)
            ++wrongCount;
    }
    int all() const { return low.load() + normal.load(); }
};

void censusWork(PriorityCensus& c, int count)
{
    parallelFor(0, 24, 1, [&](std::int64_t, std::int64_t) {
        c.note(count);
        parallelFor(0, 3, 1, [&](std::int64_t, std::int64_t) { c.note(count); });
    });
    Tavno::Tasks::runTasks(10, 1, [&](std::int64_t k, Tavno::Tasks::TaskStarter& tasks) {
        c.note(count);
        if (k == 0)
            for (std::int64_t s = 1; s < 10; ++s)
                tasks.start(s);
        parallelFor(0, 2, 1, [&](std::int64_t, std::int64_t) { c.note(count); });
    });
    const int limit = std::min(2, count);
    Tavno::Tasks::withThreadLimit(limit, [&] {
        parallelFor(0, 8, 1, [&](std::int64_t, std::int64_t) { c.note(limit); });
    });
}

} // namespace

TEST(LowPriority, loops_graphs_and_limited_bodies_inside_run_at_low_priority_and_the_work_outside_does_not)
{
    TestSupport::Watchdog watchdog("low priority", std::chrono::seconds(60));
    const int all = 24 * 4 + 10 * 3 + 8;
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        PriorityCensus inside;
        Tavno::Tasks::withLowPriority([&] { censusWork(inside, n); });
        EXPECT_EQ(inside.all(), all) << n;
        EXPECT_EQ(inside.wrongCount.load(), 0) << n;
        // One thread has no arena to rank: everything runs on the caller as it is.
        EXPECT_EQ(inside.low.load(), n > 1 ? all : 0) << n;
        PriorityCensus outside;
        censusWork(outside, n);
        EXPECT_EQ(outside.normal.load(), all) << n;
        EXPECT_FALSE(Tavno::Tasks::Detail::lowPriorityHere());
    }
}

TEST(LowPriority, a_low_priority_body_gives_the_same_bits_and_passes_its_exception_on)
{
    float reference = 0.0f;
    {
        ScopedThreadCount one(1);
        reference = orderedSumOfMixedTerms();
    }
    for (int n : kCounts) {
        ScopedThreadCount threads(n);
        float s = 0.0f;
        Tavno::Tasks::withLowPriority([&] { s = orderedSumOfMixedTerms(); });
        EXPECT_EQ(std::memcmp(&s, &reference, sizeof s), 0) << s << " vs " << reference << " on " << n;
        EXPECT_THROW(Tavno::Tasks::withLowPriority([&] {
                         parallelFor(0, 64, 1, [](std::int64_t b, std::int64_t) {
                             if (b == 17)
                                 throw std::runtime_error("block 17");
                         });
                     }),
                     std::runtime_error)
            << n;
        EXPECT_FALSE(Tavno::Tasks::Detail::lowPriorityHere()) << n;
        EXPECT_EQ(Tavno::Tasks::threadCount(), n);
    }
}

TEST(LowPriority, while_work_of_normal_priority_wants_every_thread_the_low_body_runs_on_its_caller)
{
    TestSupport::Watchdog watchdog("low priority yields", std::chrono::seconds(120));
    // As many threads as cores: the library has no thread to spare for the low body.
    const int cores = Tavno::Tasks::Detail::defaultConcurrency();
    ASSERT_GE(cores, 2) << "the test needs two cores";
    ScopedThreadCount threads(cores);
    const int normalBlocks = 12 * cores;
    constexpr int kLowBlocks = 400;
    std::atomic<int> normalStarted{0};
    std::atomic<int> lowDone{0};
    std::mutex paceMutex;
    std::condition_variable paced;
    // The normal loop keeps pace with the low one: its block s waits until the low body has
    // done its share, so normal blocks stay queued, and every thread wanted there, for most of
    // the low body however the machine schedules the threads. Each thread that ends a normal
    // block is free at a moment when both loops have blocks waiting.
    std::thread normal([&] {
        parallelFor(0, normalBlocks, 1, [&](std::int64_t, std::int64_t) {
            const int s = normalStarted++;
            const int share = std::min(kLowBlocks, s * kLowBlocks / normalBlocks * 2);
            std::unique_lock<std::mutex> lock(paceMutex);
            paced.wait_for(lock, std::chrono::seconds(60), [&] { return lowDone.load() >= share; });
        });
    });
    ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return normalStarted.load() >= cores; }));
    const auto caller = std::this_thread::get_id();
    std::atomic<int> whileWanted{0};
    std::atomic<int> elsewhere{0};
    Tavno::Tasks::withLowPriority([&] {
        parallelFor(0, kLowBlocks, 1, [&](std::int64_t, std::int64_t) {
            // Normal blocks not yet begun keep every thread wanted there.
            if (normalStarted.load() < normalBlocks - 2 * cores) {
                ++whileWanted;
                if (std::this_thread::get_id() != caller)
                    ++elsewhere;
            }
            // Keeps low blocks waiting while woken normal threads look for work; the verdict
            // holds however long the blocks take.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                std::lock_guard<std::mutex> lock(paceMutex);
                ++lowDone;
            }
            paced.notify_all();
        });
    });
    {
        std::lock_guard<std::mutex> lock(paceMutex);
        lowDone = kLowBlocks;
    }
    paced.notify_all();
    normal.join();
    EXPECT_GT(whileWanted.load(), 20);
    EXPECT_EQ(elsewhere.load(), 0) << "of " << whileWanted.load() << " low blocks while the normal loop wanted every thread";
}

TEST(TaskScheduler, a_loop_of_the_application_thread_never_waits_for_the_loop_of_another_thread)
{
    TestSupport::Watchdog watchdog("application loop beside a full one", std::chrono::seconds(120));
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    // Two threads: a loop of another thread and one library thread fill the arena.
    ScopedThreadCount threads(2);
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> started{0};
    std::atomic<int> gaveUp{0};
    std::thread busy([&] {
        parallelFor(0, 8, 1, [&](std::int64_t, std::int64_t) {
            ++started;
            std::unique_lock<std::mutex> lock(mutex);
            // Released by the test; the bound only keeps a failing scheduler from hanging.
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; }))
                ++gaveUp;
        });
    });
    ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return started.load() >= 2; }));

    // A loop of the application's thread meanwhile: it finishes before the other is let go.
    std::atomic<int> blocks{0};
    parallelFor(0, 16, 1, [&](std::int64_t, std::int64_t) { ++blocks; });
    const int heldBlocksGaveUp = gaveUp.load();
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    cv.notify_all();
    busy.join();
    EXPECT_EQ(blocks.load(), 16);
    EXPECT_EQ(heldBlocksGaveUp, 0) << "the application's loop waited for the other thread's loop";
    EXPECT_EQ(started.load(), 8);
}

// Every loop asks whether it runs on the application's thread, the library's workers too. The
// question must not make Qt's record of an adopted thread for a thread Qt does not know: the
// library ends its workers at the program's exit, and the record's clean-up then met Qt's
// statics being destroyed. The record is an object Qt makes on that thread, which Qt's hook for
// new objects sees.
std::atomic<int> g_objectsMadeOnOtherThread{0};
std::atomic<std::thread::id> g_otherThread{};

void countObjectMadeHere(QObject*)
{
    if (std::this_thread::get_id() == g_otherThread.load())
        ++g_objectsMadeOnOtherThread;
}

TEST(TaskScheduler, asking_for_the_application_thread_makes_no_qt_record_of_another_thread)
{
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    EXPECT_TRUE(Tavno::Tasks::Detail::onApplicationThread());
    const quintptr previous = qtHookData[QHooks::AddQObject];
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&countObjectMadeHere);
    g_objectsMadeOnOtherThread = 0;
    bool answer = true;
    std::thread other([&] {
        g_otherThread = std::this_thread::get_id();
        answer = Tavno::Tasks::Detail::onApplicationThread();
        g_otherThread = std::thread::id();
    });
    other.join();
    qtHookData[QHooks::AddQObject] = previous;
    EXPECT_FALSE(answer);
    EXPECT_EQ(g_objectsMadeOnOtherThread.load(), 0) << "the question made Qt's record of the thread";
}

// Qt's records of the library's threads, seen through Qt's hooks for new and destroyed objects:
// what a thread other than the test's makes and destroys.
std::atomic<int> g_objectsMadeElsewhere{0};
std::atomic<int> g_objectsGoneElsewhere{0};
std::atomic<std::thread::id> g_testThread{};

void countObjectMadeElsewhere(QObject*)
{
    if (std::this_thread::get_id() != g_testThread.load())
        ++g_objectsMadeElsewhere;
}

void countObjectGoneElsewhere(QObject*)
{
    if (std::this_thread::get_id() != g_testThread.load())
        ++g_objectsGoneElsewhere;
}

std::set<std::string> threadsOfProcess()
{
    std::set<std::string> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(id.toStdString());
    return ids;
}

// The library's threads end at the program's exit on their own, while the program's statics
// are destroyed; one that had met Qt cleaned up Qt's record of it there, and crashed now and
// then. Ended before, they are gone with their records while everything is whole.
TEST(TaskScheduler, ended_threads_are_gone_with_qt_records_of_them_and_later_loops_start_new_ones)
{
    const ScopedThreadCount four(4);
    ASSERT_TRUE(Tavno::Tasks::endThreads());
    // The first thread a process starts brings ThreadSanitizer's own helper thread, which stays:
    // it must be there before the count, not among the library's.
    std::thread([] {}).join();
    const std::set<std::string> before = threadsOfProcess();
    g_testThread = std::this_thread::get_id();
    g_objectsMadeElsewhere = 0;
    g_objectsGoneElsewhere = 0;
    const quintptr previousAdd = qtHookData[QHooks::AddQObject];
    const quintptr previousRemove = qtHookData[QHooks::RemoveQObject];
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&countObjectMadeElsewhere);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&countObjectGoneElsewhere);

    // Four blocks side by side take three of the library's threads, and each asks Qt for its
    // thread, which makes Qt's record of it.
    Meeting meeting(4);
    std::atomic<int> inside{0};
    parallelFor(0, 4, 1, [&](std::int64_t, std::int64_t) {
        meeting.arrive(++inside);
        (void)QThread::currentThread();
    });
    std::vector<std::string> started;
    for (const std::string& id : threadsOfProcess())
        if (!before.count(id))
            started.push_back(id);
    const int recordsMade = g_objectsMadeElsewhere.load();

    const bool ended = Tavno::Tasks::endThreads();
    const int recordsGone = g_objectsGoneElsewhere.load();
    qtHookData[QHooks::AddQObject] = previousAdd;
    qtHookData[QHooks::RemoveQObject] = previousRemove;
    // A joined thread leaves the process's list a moment after its end.
    const bool gone = TestSupport::waitUntil([&] {
        const std::set<std::string> now = threadsOfProcess();
        return std::none_of(started.begin(), started.end(), [&](const std::string& id) { return now.count(id) > 0; });
    });

    EXPECT_TRUE(ended);
    EXPECT_GE(started.size(), 3u);
    EXPECT_GE(recordsMade, 3);
    EXPECT_TRUE(gone) << "the library's threads outlived their end";
    EXPECT_EQ(recordsGone, recordsMade) << "Qt's records of the library's threads were left for the exit";
    afterwards();
}

// A test program keeps the library's threads, and their Qt records, to its exit unless the
// tests' end ends them: window tests keep their applications alive till then too.
TEST(TaskScheduler, a_test_programs_threads_end_with_its_tests_before_the_exit)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(EXIT_THREADS_CHILD), QStringList());
    ASSERT_TRUE(child.waitForStarted(-1)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(-1)) << child.errorString().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QRegularExpression counts(QStringLiteral("threads before the loop (\\d+), at exit (\\d+)"));
    const QRegularExpressionMatch match = counts.match(said);
    ASSERT_TRUE(match.hasMatch()) << said.toStdString();
    EXPECT_LE(match.captured(2).toInt(), match.captured(1).toInt()) << said.toStdString();
}

// A loop under way keeps the threads: it would lose them mid-loop.
TEST(TaskScheduler, the_threads_are_not_ended_under_a_loop_of_another_thread)
{
    const ScopedThreadCount four(4);
    std::mutex mutex;
    std::condition_variable cv;
    bool inside = false;
    bool released = false;
    std::atomic<int> blocks{0};
    std::thread other([&] {
        parallelFor(0, 8, 1, [&](std::int64_t, std::int64_t) {
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            cv.notify_all();
            cv.wait(lock, [&] { return released; });
            ++blocks;
        });
    });
    bool ended = true;
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return inside; });
        lock.unlock();
        ended = Tavno::Tasks::endThreads();
        lock.lock();
        released = true;
    }
    cv.notify_all();
    other.join();
    EXPECT_FALSE(ended);
    EXPECT_EQ(blocks.load(), 8);
    EXPECT_TRUE(Tavno::Tasks::endThreads());
    afterwards();
}

namespace {

using Tavno::Tasks::OnFreeCores;

// The cores the scope counts with.
int scopeCores()
{
    return Tavno::Tasks::Detail::defaultConcurrency();
}

TEST(OnFreeCores, keeps_the_pool_to_the_cores_left_free_while_it_lives)
{
    const int cores = scopeCores();
    ScopedThreadCount threads(std::max(cores, 2));
    const int before = OnFreeCores::poolThreads();
    const int busy = cores / 2;
    const int free = cores - busy; // at least half the cores
    const int expected = free < std::max(cores, 2) ? free : 0;
    {
        OnFreeCores scope([busy] { return busy; });
        ASSERT_EQ(scope.waitForCount(), expected);
        if (expected > 0) {
            EXPECT_EQ(OnFreeCores::poolThreads(), expected);
            if (expected >= 2) {
                Overlap overlap;
                parallelFor(0, 64, 1, [&](std::int64_t, std::int64_t) { overlap.occupy(); });
                EXPECT_LE(overlap.most.load(), expected);
            }
        }
    }
    EXPECT_EQ(OnFreeCores::poolThreads(), before);
}

TEST(OnFreeCores, leaves_the_pool_alone_beside_an_idle_or_mostly_busy_machine_or_an_unknown_count)
{
    const int cores = scopeCores();
    ScopedThreadCount threads(std::max(cores, 2));
    const int before = OnFreeCores::poolThreads();
    for (const int busy : {0, -1, cores, 3 * cores / 4 + 1, 10 * cores}) {
        OnFreeCores scope([busy] { return busy; });
        EXPECT_EQ(scope.waitForCount(), 0) << busy << " busy";
        EXPECT_EQ(OnFreeCores::poolThreads(), before) << busy << " busy";
    }
    // A count that fails keeps every thread too.
    OnFreeCores failing([]() -> int { throw std::runtime_error("no records"); });
    EXPECT_EQ(failing.waitForCount(), 0);
    EXPECT_EQ(OnFreeCores::poolThreads(), before);
}

TEST(OnFreeCores, side_by_side_the_smaller_count_holds_until_its_scope_ends)
{
    const int cores = scopeCores();
    if (cores < 4)
        GTEST_FAIL() << "needs 4 cores, has " << cores;
    ScopedThreadCount threads(cores);
    const int before = OnFreeCores::poolThreads();
    auto wide = std::make_unique<OnFreeCores>([] { return 1; });
    ASSERT_EQ(wide->waitForCount(), cores - 1);
    {
        OnFreeCores narrow([cores] { return cores / 2; });
        ASSERT_EQ(narrow.waitForCount(), cores - cores / 2);
        EXPECT_EQ(OnFreeCores::poolThreads(), cores - cores / 2);
    }
    EXPECT_EQ(OnFreeCores::poolThreads(), cores - 1);
    wide.reset();
    EXPECT_EQ(OnFreeCores::poolThreads(), before);
}

TEST(OnFreeCores, a_scope_that_ends_while_it_counts_leaves_nothing_kept)
{
    const int cores = scopeCores();
    ScopedThreadCount threads(std::max(cores, 2));
    const int before = OnFreeCores::poolThreads();
    std::promise<void> asked;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    auto scope = std::make_unique<OnFreeCores>([&asked, answered, cores] {
        asked.set_value();
        answered.wait();
        return cores / 2;
    });
    asked.get_future().wait();
    // Answered while or before the scope ends: either way nothing stays kept after it.
    std::thread answering([&answer] { answer.set_value(); });
    scope.reset();
    answering.join();
    EXPECT_EQ(OnFreeCores::poolThreads(), before);
}

TEST(OnFreeCores, one_thread_asks_for_no_count)
{
    ScopedThreadCount threads(1);
    std::atomic<bool> asked{false};
    OnFreeCores scope([&asked] {
        asked = true;
        return 1;
    });
    EXPECT_EQ(scope.waitForCount(), 0);
    EXPECT_FALSE(asked.load());
}

} // namespace
