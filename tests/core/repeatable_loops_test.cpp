#include "core/tasks/RepeatableLoops.h"
#include "core/tasks/TaskScheduler.h"

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using Tavno::Tasks::RepeatableLoops;
using Tavno::Tasks::ScopedThreadCount;

namespace {

// A block's result, with the thread that made it.
struct Made {
    std::int64_t value;
    std::thread::id by;
};

std::int64_t valueOf(std::int64_t k)
{
    return k * k * 7 + 3;
}

// A gate that holds the threads that reach it until it is opened.
class Gate {
public:
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --waiting_;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether a thread waits at the gate within the time (a helper that never starts fails the
    // test instead of hanging it).
    bool waitForOne(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return waiting_ > 0; });
    }
    int waiting()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

} // namespace

// Every block has the result of its body, loop after loop, on one thread (in order, on the
// caller) and on several.
TEST(RepeatableLoops, every_block_has_its_bodys_result_on_any_thread_count)
{
    for (int threads : {1, 3, 16}) {
        const ScopedThreadCount count(threads);
        RepeatableLoops loops;
        for (std::int64_t blocks : {1, 2, 17, 443}) {
            std::atomic<std::int64_t> runs{0};
            std::vector<std::int64_t> order;
            const std::thread::id caller = std::this_thread::get_id();
            const auto results = loops.run<Made>(blocks, [&runs, &order, caller, threads](std::int64_t k) {
                runs.fetch_add(1);
                if (threads == 1) {
                    EXPECT_EQ(std::this_thread::get_id(), caller);
                    order.push_back(k);
                }
                return std::make_unique<Made>(Made{valueOf(k), std::this_thread::get_id()});
            });
            ASSERT_EQ(results->count(), blocks);
            for (std::int64_t k = 0; k < blocks; ++k)
                ASSERT_EQ((*results)[k].value, valueOf(k)) << threads << " threads, block " << k;
            EXPECT_GE(runs.load(), blocks);
            if (threads == 1) {
                EXPECT_EQ(runs.load(), blocks);
                for (std::int64_t k = 0; k < blocks; ++k)
                    EXPECT_EQ(order[std::size_t(k)], k);
            }
            loops.wait();
        }
    }
}

// A thread held inside a block (as one the machine took off its core) does not hold up the
// loop: the loop returns with every result while that run is still held, the block's result is
// another run's, and the held run, let go after the results are gone, ends on inputs it owns
// and its result is thrown away. On two threads the caller alone is left to do it.
TEST(RepeatableLoops, a_held_run_does_not_hold_up_its_loop)
{
    const TestSupport::Watchdog watchdog("a held run does not hold up its loop");
    const ScopedThreadCount count(2);
    Gate gate;
    std::atomic<bool> held{false};
    std::atomic<int> heldEnded{0};
    std::atomic<std::int64_t> heldBlock{-1};
    std::atomic<int> alive{0};
    struct Counted {
        std::atomic<int>* alive;
        std::int64_t value;
        explicit Counted(std::atomic<int>* a, std::int64_t v) : alive(a), value(v) { alive->fetch_add(1); }
        ~Counted() { alive->fetch_sub(1); }
    };
    const std::thread::id caller = std::this_thread::get_id();
    const auto input = std::make_shared<const std::vector<std::int64_t>>(std::vector<std::int64_t>{5, 9});
    {
        RepeatableLoops loops;
        auto results = loops.run<Counted>(64, [&, input](std::int64_t k) {
            if (std::this_thread::get_id() == caller) {
                // The caller waits for a helper to be held before it takes any block.
                if (!held.load())
                    EXPECT_TRUE(gate.waitForOne(std::chrono::seconds(20))) << "no helper ran a block";
            } else if (!held.exchange(true)) {
                heldBlock.store(k);
                gate.pass();
                const std::int64_t late = (*input)[1] + valueOf(k);
                heldEnded.fetch_add(1);
                return std::make_unique<Counted>(&alive, late);
            }
            return std::make_unique<Counted>(&alive, (*input)[0] + valueOf(k));
        });
        ASSERT_EQ(gate.waiting(), 1) << "the loop returned only once the held run was let go";
        ASSERT_GE(heldBlock.load(), 0);
        for (std::int64_t k = 0; k < 64; ++k)
            ASSERT_EQ((*results)[k].value, 5 + valueOf(k)) << "block " << k;
        results.reset();
        gate.open();
        loops.wait();
        EXPECT_EQ(heldEnded.load(), 1);
    }
    EXPECT_EQ(alive.load(), 0) << "every result, kept or thrown away, is freed";
}

// What a helper's run throws is not the loop's: the caller runs the block again. What the
// caller's own run throws reaches the caller.
TEST(RepeatableLoops, a_helpers_exception_is_run_again_and_the_callers_own_rethrown)
{
    const TestSupport::Watchdog watchdog("a helper's exception is run again");
    const ScopedThreadCount count(8);
    RepeatableLoops loops;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> thrown{0};
    const auto results = loops.run<Made>(200, [&](std::int64_t k) {
        if (std::this_thread::get_id() != caller) {
            thrown.fetch_add(1);
            throw std::runtime_error("helper");
        }
        return std::make_unique<Made>(Made{valueOf(k), std::this_thread::get_id()});
    });
    for (std::int64_t k = 0; k < 200; ++k) {
        ASSERT_EQ((*results)[k].value, valueOf(k));
        ASSERT_EQ((*results)[k].by, caller);
    }
    for (int threads : {1, 8}) {
        const ScopedThreadCount inner(threads);
        RepeatableLoops failing;
        EXPECT_THROW(failing.run<Made>(50,
                                       [&](std::int64_t k) -> std::unique_ptr<Made> {
                                           if (k == 31 && std::this_thread::get_id() == caller)
                                               throw std::runtime_error("caller");
                                           if (k == 31)
                                               throw std::runtime_error("helper");
                                           return std::make_unique<Made>(Made{valueOf(k), std::this_thread::get_id()});
                                       }),
                     std::runtime_error);
    }
}
