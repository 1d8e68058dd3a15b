// The buffers of the mixed areas' division: a picture of many striped areas, each spanning it
// whole, takes no more memory at once on many threads than on one. A test program of its own:
// it counts every allocation of the process through the global operator new.
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void* counted(std::size_t bytes)
{
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    if (!p)
        throw std::bad_alloc();
    if (counting.load(std::memory_order_relaxed)) {
        const std::int64_t size = std::int64_t(malloc_usable_size(p));
        const std::int64_t now = live.fetch_add(size) + size;
        std::int64_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    return p;
}

void uncounted(void* p)
{
    if (!p)
        return;
    if (counting.load(std::memory_order_relaxed))
        live.fetch_sub(std::int64_t(malloc_usable_size(p)));
    std::free(p);
}

} // namespace

void* operator new(std::size_t bytes) { return counted(bytes); }
void* operator new[](std::size_t bytes) { return counted(bytes); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;

// The most bytes held at once by the division of a picture of `areas` flattened areas, each a
// region of rows striped among them over the whole picture, drop strokes down the left edge
// and keep strokes down the right: every area is mixed and its box the whole picture.
std::int64_t peakOfSplit(int threads, int w, int h, int areas)
{
    const Tavno::Tasks::ScopedThreadCount scoped(threads);
    Rgb img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, 0x305070u);
    const PixelPlane plane = makePlane(img);
    std::vector<std::uint8_t> codes(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4; ++x) {
            codes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
            codes[std::size_t(y) * std::size_t(w) + std::size_t(w - 1 - x)] = 2;
        }
    const DataChannel strokes = makeChannel(w, h, codes);
    MattecoreStep1::RegionList regions;
    std::vector<Node*> made;
    for (int a = 0; a < areas; ++a) {
        made.push_back(&regions.emplace_back());
        made.back()->plateau = std::uint32_t(a + 1);
    }
    MattecoreStep1::RegionMap map{SizeT<int>{w, h}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            map(x, y) = made[std::size_t((y / 3) % areas)];
            ++map(x, y)->pixelCount;
        }
    live = 0;
    peak = 0;
    counting = true;
    const bool ok = MattecoreStep1::SplitMixedRegions(regions, map, plane, strokes);
    counting = false;
    EXPECT_TRUE(ok);
    return peak.load();
}

TEST(SplitMemory, many_threads_hold_the_areas_buffers_of_about_one_thread)
{
    const int w = 500, h = 480, areas = 16;
    const std::int64_t one = peakOfSplit(1, w, h, areas);
    ASSERT_GT(one, std::int64_t(w) * h) << "the division held less than a byte a pixel";
    const std::int64_t many = peakOfSplit(16, w, h, areas);
    EXPECT_LE(many, one + one / 2) << "1 thread: " << one << " bytes, 16 threads: " << many;
}

} // namespace
