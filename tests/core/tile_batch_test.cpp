// Reference batches, tiles destroyed together, channel release and the counts they must leave
// behind: every reference settled, every slot and record given back, on one thread and many.
#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptor.h"
#include "core/tiles/TileRefBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <cstring>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;

namespace {

std::uint32_t usedDescriptors()
{
    return StorageRuntime::instance().pool().used();
}

TileRef uniformTile(int elementSize, std::uint8_t value)
{
    unsigned char bytes[4] = {value, value, value, value};
    TileRef t;
    MonotoneCache::getMonotone(t, elementSize, bytes);
    return t;
}

// A private tile whose bytes follow a seed.
TileRef privateTile(unsigned seed)
{
    TileRef t(new TileDescriptor(1));
    t->lock(TileDescriptor::WriteLock);
    auto* p = static_cast<unsigned char*>(t->data());
    for (int i = 0; i < TileDescriptor::kElements; ++i)
        p[i] = static_cast<unsigned char>(seed * 31u + unsigned(i) * 7u);
    t->markAsChanged();
    t->unlock(TileDescriptor::WriteLock);
    return t;
}

bool holdsSeed(const TileRef& t, unsigned seed)
{
    t->lock(TileDescriptor::ReadLock);
    const auto* p = static_cast<const unsigned char*>(t->data());
    bool ok = true;
    for (int i = 0; i < TileDescriptor::kElements && ok; ++i)
        ok = p[i] == static_cast<unsigned char>(seed * 31u + unsigned(i) * 7u);
    t->unlock(TileDescriptor::ReadLock);
    return ok;
}

} // namespace

TEST(TileRefBatch, references_given_up_and_taken_in_a_batch_are_exact_once_it_ends)
{
    const TileRef grey = uniformTile(1, 128);
    const TileRef white = uniformTile(1, 255);
    const std::uint32_t greyBefore = grey->refCount();
    const std::uint32_t whiteBefore = white->refCount();
    std::vector<TileRef> slots(300);
    {
        const TileRefBatch batch;
        for (TileRef& s : slots)
            TileRefBatch::assign(s, grey);
        // Half of them change to white through the hand the grey references went into.
        for (std::size_t i = 0; i < slots.size(); i += 2) {
            const TileDescriptor* held = TileRefBatch::inHand(1, "\xFF");
            if (held)
                TileRefBatch::assignFromHand(slots[i], held);
            else
                TileRefBatch::assign(slots[i], white);
        }
        // Inside the batch the counts may be higher, never lower.
        EXPECT_GE(grey->refCount(), greyBefore + 150);
        EXPECT_GE(white->refCount(), whiteBefore + 150);
    }
    EXPECT_EQ(grey->refCount(), greyBefore + 150);
    EXPECT_EQ(white->refCount(), whiteBefore + 150);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].get(), i % 2 ? grey.get() : white.get()) << i;
    {
        const TileRefBatch batch;
        for (TileRef& s : slots)
            TileRefBatch::drop(s);
    }
    EXPECT_EQ(grey->refCount(), greyBefore);
    EXPECT_EQ(white->refCount(), whiteBefore);
}

TEST(TileRefBatch, without_a_batch_every_change_is_counted_at_once)
{
    const TileRef grey = uniformTile(1, 77);
    const std::uint32_t before = grey->refCount();
    TileRef slot;
    TileRefBatch::assign(slot, grey);
    EXPECT_EQ(grey->refCount(), before + 1);
    EXPECT_EQ(TileRefBatch::inHand(1, "\x4D"), nullptr);
    TileRefBatch::drop(slot);
    EXPECT_EQ(grey->refCount(), before);
    EXPECT_EQ(slot.get(), nullptr);
}

TEST(TileRefBatch, tiles_freed_in_a_batch_give_back_slots_and_records_when_it_ends)
{
    MonotoneCache::dropUnused();
    const unsigned chunksBefore = TileDataAllocator::chunkCount();
    const std::uint32_t usedBefore = usedDescriptors();
    // More tiles than are destroyed at once, over several chunks, released in mixed order.
    std::vector<std::pair<unsigned, TileRef>> tiles;
    for (unsigned i = 0; i < 1500; ++i)
        tiles.emplace_back(i, privateTile(i));
    EXPECT_GE(TileDataAllocator::chunkCount(), chunksBefore + 5);
    std::mt19937 rng(3);
    std::shuffle(tiles.begin(), tiles.end(), rng);
    {
        const TileRefBatch outer;
        const TileRefBatch inner; // nested: the rest settles when the outer one ends
        for (std::size_t i = 100; i < tiles.size(); ++i)
            TileRefBatch::drop(tiles[i].second);
    }
    EXPECT_EQ(usedDescriptors(), usedBefore + 100);
    // The kept tiles are whole: no freed tile's slot was given to another or overwritten.
    std::vector<TileRef> fresh;
    for (unsigned i = 0; i < 1400; ++i)
        fresh.push_back(privateTile(9999));
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_TRUE(holdsSeed(tiles[i].second, tiles[i].first)) << i;
    fresh.clear();
    tiles.clear();
    EXPECT_EQ(usedDescriptors(), usedBefore);
    EXPECT_EQ(TileDataAllocator::chunkCount(), chunksBefore);
}

TEST(TileRefBatch, many_threads_changing_slots_of_shared_tiles_leave_exact_counts)
{
    const Tavno::Tasks::ScopedThreadCount threads(16);
    const TileRef a = uniformTile(1, 10);
    const TileRef b = uniformTile(1, 20);
    const std::uint32_t usedBefore = usedDescriptors();
    const std::uint32_t aBefore = a->refCount();
    const std::uint32_t bBefore = b->refCount();
    constexpr int kSlots = 4096;
    std::vector<TileRef> slots(kSlots);
    Tavno::Tasks::parallelFor(0, kSlots, 16, [&](std::int64_t first, std::int64_t last) {
        const TileRefBatch batch;
        for (std::int64_t i = first; i < last; ++i) {
            TileRefBatch::assign(slots[std::size_t(i)], a);
            if (i % 3 == 0)
                TileRefBatch::assign(slots[std::size_t(i)], b);
            if (i % 5 == 0)
                TileRefBatch::assign(slots[std::size_t(i)], privateTile(unsigned(i)));
        }
    });
    std::uint32_t expectA = 0, expectB = 0, privates = 0;
    for (int i = 0; i < kSlots; ++i) {
        const TileDescriptor* want = i % 5 == 0 ? nullptr : (i % 3 == 0 ? b.get() : a.get());
        if (want)
            ASSERT_EQ(slots[std::size_t(i)].get(), want) << i;
        else
            ASSERT_TRUE(holdsSeed(slots[std::size_t(i)], unsigned(i))) << i;
        expectA += want == a.get();
        expectB += want == b.get();
        privates += want == nullptr;
    }
    EXPECT_EQ(a->refCount(), aBefore + expectA);
    EXPECT_EQ(b->refCount(), bBefore + expectB);
    EXPECT_EQ(usedDescriptors(), usedBefore + privates);
    Tavno::Tasks::parallelFor(0, kSlots, 64, [&](std::int64_t first, std::int64_t last) {
        const TileRefBatch batch;
        for (std::int64_t i = first; i < last; ++i)
            TileRefBatch::drop(slots[std::size_t(i)]);
    });
    EXPECT_EQ(a->refCount(), aBefore);
    EXPECT_EQ(b->refCount(), bBefore);
    EXPECT_EQ(usedDescriptors(), usedBefore);
}

TEST(DataChannelRelease, release_tiles_empties_the_channel_and_frees_what_only_it_held)
{
    const Tavno::Tasks::ScopedThreadCount threads(16);
    DataChannel ch({64 * 48, 64 * 40}, CT_UInt8); // its zero tile stays with the cache
    const unsigned chunksBefore = TileDataAllocator::chunkCount();
    const std::uint32_t usedBefore = usedDescriptors();
    std::vector<unsigned char> pixels(std::size_t(ch.width()) * std::size_t(ch.height()));
    for (int y = 0; y < ch.height(); ++y)
        for (int x = 0; x < ch.width(); ++x)
            pixels[std::size_t(y) * std::size_t(ch.width()) + std::size_t(x)] = static_cast<unsigned char>(x * 3 + y);
    setData(ch, ch.rect(), pixels.data(), unsigned(ch.width()));
    // A copy shares every tile: the copy keeps them alive.
    DataChannel copy(ch);
    const std::uint32_t withTiles = usedDescriptors();
    ch.releaseTiles();
    EXPECT_EQ(ch.width(), 0);
    EXPECT_EQ(ch.height(), 0);
    EXPECT_EQ(ch.tileCount(), 0);
    EXPECT_EQ(usedDescriptors(), withTiles);
    unsigned char v = 0;
    getData(copy, {100, 70, 101, 71}, &v, 1);
    EXPECT_EQ(v, static_cast<unsigned char>(100 * 3 + 70));
    copy.releaseTiles();
    EXPECT_EQ(usedDescriptors(), usedBefore);
    EXPECT_EQ(TileDataAllocator::chunkCount(), chunksBefore);
}

TEST(DataChannelRelease, a_new_channel_holds_its_zero_tile_once_per_slot_and_gives_it_back)
{
    const unsigned char zero = 0;
    TileRef z;
    MonotoneCache::getMonotone(z, 1, &zero);
    const std::uint32_t before = z->refCount();
    {
        DataChannel ch({64 * 30, 64 * 20 + 5}, CT_UInt8);
        EXPECT_EQ(z->refCount(), before + std::uint32_t(ch.tileCount()));
        const unsigned char one = 1;
        ch.fillRect({0, 0, 64 * 10, 64}, &one); // a run of another uniform tile
    }
    EXPECT_EQ(z->refCount(), before);
}

// Fills of more values than a thread keeps hands for, a large aligned copy that shares every
// tile, then unaligned writes and fills into the copy on many threads: both channels against
// flat images on one thread and on sixteen, and once both are gone the uniform tiles hold
// their references of before and every record is back.
TEST(TileRefBatch, fills_shares_and_writes_over_uniform_tiles_keep_the_bytes_and_the_counts)
{
    constexpr int kW = 64 * 40 + 19;
    constexpr int kH = 64 * 30 + 45; // over a thousand tiles: the shared copy runs in blocks
    const std::uint8_t values[] = {0, 3, 60, 128, 200, 254, 255};
    std::vector<TileRef> cached;
    std::vector<std::uint32_t> countsBefore;
    for (std::uint8_t v : values) {
        cached.push_back(uniformTile(1, v));
        countsBefore.push_back(cached.back()->refCount());
    }
    const std::uint32_t usedBefore = usedDescriptors();
    struct Fill {
        Rect rect;
        std::uint8_t value;
    };
    std::vector<Fill> fills;
    std::mt19937 rng(5);
    for (int i = 0; i < 40; ++i) {
        const int x = int(rng() % kW), y = int(rng() % kH);
        // Mostly whole-tile rectangles (shared uniform tiles), some ragged ones.
        const bool whole = i % 3 != 0;
        const int w = whole ? 64 * int(1 + rng() % 9) : int(1 + rng() % 300);
        const int h = whole ? 64 * int(1 + rng() % 7) : int(1 + rng() % 300);
        const int left = whole ? x / 64 * 64 : x, top = whole ? y / 64 * 64 : y;
        fills.push_back({Rect{left, top, std::min(kW, left + w), std::min(kH, top + h)}, values[rng() % 7]});
    }
    std::vector<unsigned char> written(std::size_t(300) * 200);
    for (unsigned char& c : written)
        c = static_cast<unsigned char>(rng());
    const Rect writeRect{101, 77, 401, 277};
    const Rect lateFill{1000, 900, 1999, 1500};

    std::vector<unsigned char> flatSrc(std::size_t(kW) * kH, 0);
    for (const Fill& f : fills)
        for (int y = f.rect.top; y < f.rect.bottom; ++y)
            std::fill_n(&flatSrc[std::size_t(y) * kW + std::size_t(f.rect.left)], f.rect.right - f.rect.left, f.value);
    std::vector<unsigned char> flatDst = flatSrc;
    for (int y = writeRect.top; y < writeRect.bottom; ++y)
        std::copy_n(&written[std::size_t(y - writeRect.top) * 300], 300, &flatDst[std::size_t(y) * kW + 101]);
    for (int y = lateFill.top; y < lateFill.bottom; ++y)
        std::fill_n(&flatDst[std::size_t(y) * kW + std::size_t(lateFill.left)], lateFill.right - lateFill.left, 60);

    for (int threads : {1, 16}) {
        SCOPED_TRACE(threads);
        const Tavno::Tasks::ScopedThreadCount guard(threads);
        {
            DataChannel src({kW, kH}, CT_UInt8);
            for (const Fill& f : fills)
                src.fillRect(f.rect, &f.value);
            DataChannel dst({kW, kH}, CT_UInt8);
            dst.copy(src, src.rect(), {0, 0});
            setData(dst, writeRect, written.data(), 300);
            const std::uint8_t sixty = 60;
            dst.fillRect(lateFill, &sixty);
            std::vector<unsigned char> got(flatSrc.size());
            getData(src, src.rect(), got.data(), kW);
            EXPECT_TRUE(got == flatSrc) << "the source changed through a tile it shares";
            getData(dst, dst.rect(), got.data(), kW);
            EXPECT_TRUE(got == flatDst);
            dst.releaseTiles();
        }
        for (std::size_t v = 0; v < cached.size(); ++v)
            EXPECT_EQ(cached[v]->refCount(), countsBefore[v]) << int(values[v]);
        EXPECT_EQ(usedDescriptors(), usedBefore);
    }
}
