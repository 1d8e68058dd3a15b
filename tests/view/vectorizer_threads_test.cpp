// The trace of a large mask runs on the task scheduler: the window's thread that asks for it is
// one of the threads building its segment lists, not the only one. Watched through the heap
// requests of this program, which it sees on every thread.
#include "LargestAllocation.h"

#include "core/datachannel/DataChannel.h"
#include "core/outline/Vectorizer.h"
#include "core/tasks/TaskScheduler.h"

#include "NoiseMask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

// Holds the calling thread at its first large request until another thread has made one, so
// that the others take part however busy the machine is. A trace all on the calling thread
// never sees one; the wait then gives up, once, so that the test ends.
struct Helpers {
    static constexpr std::size_t kLarge = std::size_t(1) << 20;
    std::mutex m;
    std::condition_variable cv;
    std::thread::id caller;
    bool other = false;
    bool gaveUp = false;
};
Helpers g_helpers;

void watch(std::size_t bytes)
{
    if (bytes < Helpers::kLarge)
        return;
    Helpers& h = g_helpers;
    std::unique_lock<std::mutex> lock(h.m);
    if (std::this_thread::get_id() != h.caller) {
        h.other = true;
        h.cv.notify_all();
    } else if (!h.other && !h.gaveUp) {
        // A safety net for the failure alone: the others' first request ends the wait.
        h.gaveUp = !h.cv.wait_for(lock, std::chrono::seconds(60), [&] { return h.other; });
    }
}

} // namespace

TEST(VectorizerThreads, a_large_noisy_mask_is_traced_by_the_scheduler_s_threads_beside_the_caller)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    // Every element set with chance one half, in sixteen rows of tiles: about one and a half
    // million segments.
    const int w = 2000, h = 1024;
    const DataChannel mask = ViewTest::NoiseMask(w, h);
    std::vector<Vectorizer::sSegment> alone;
    {
        const Tavno::Tasks::ScopedThreadCount one(1);
        Vectorizer::Make(mask, mask.rect(), 127, alone);
    }
    ASSERT_GT(alone.size(), std::size_t(w) * h / 2);

    const Tavno::Tasks::ScopedThreadCount four(4);
    Tavno::Tasks::parallelFor(0, 64, 1, [](std::int64_t, std::int64_t) {}); // the threads are up
    std::vector<Vectorizer::sSegment> shared;
    g_helpers.caller = std::this_thread::get_id();
    LargestAllocation::observe(&watch);
    Vectorizer::Make(mask, mask.rect(), 127, shared);
    LargestAllocation::observe(nullptr);
    EXPECT_TRUE(g_helpers.other) << "every segment list was built on the calling thread";

    // The same segments in the same order as on one thread.
    ASSERT_EQ(shared.size(), alone.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const Vectorizer::sSegment &a = alone[i], &b = shared[i];
        differ += a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1 || a.flags != b.flags;
    }
    EXPECT_EQ(differ, 0u);
}
