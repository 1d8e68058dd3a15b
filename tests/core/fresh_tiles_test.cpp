// New tiles made a run at a time for writers that fill them whole: each as a constructed,
// write-locked and changed tile would be, none left behind, and the channel's accessor taking
// them only where the slot's tile is shared. Each test runs in its own process under CTest.
#include "core/datachannel/DataChannel.h"
#include "core/tiles/FreshTiles.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

std::uint32_t usedDescriptors()
{
    return StorageRuntime::instance().pool().used();
}

// Bytes of a tile from a seed; written while the caller holds the write lock.
void fill(void* data, std::size_t bytes, unsigned seed)
{
    std::mt19937 rng(seed);
    auto* p = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(rng());
}

bool holds(const TileRef& t, unsigned seed)
{
    const std::size_t bytes = std::size_t(t->elementSize()) * TileDescriptor::kElements;
    std::vector<unsigned char> expected(bytes);
    fill(expected.data(), bytes, seed);
    t->lock(TileDescriptor::ReadLock);
    const bool same = std::memcmp(t->data(), expected.data(), bytes) == 0;
    t->unlock(TileDescriptor::ReadLock);
    return same;
}

struct LimitGuard {
    explicit LimitGuard(unsigned n) { TileDataAllocator::setLimit(n); }
    ~LimitGuard() { TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks); }
};

} // namespace

// Tiles of three-byte elements (85 a chunk), taken in runs that cross chunks: each is resident,
// write-locked once, its own slot, held by one reference; all their slots and records come back
// once they go, and the chunks with them.
TEST(FreshTiles, runs_across_chunks_give_distinct_locked_tiles_and_leave_nothing_behind)
{
    MonotoneCache::dropUnused();
    const std::uint32_t records = usedDescriptors();
    const unsigned chunks = TileDataAllocator::chunkCount();
    {
        std::vector<TileRef> taken;
        {
            FreshTiles fresh(3);
            for (std::size_t more = 300; more > 0; --more)
                taken.push_back(fresh.take(more));
        }
        std::set<const void*> places;
        for (const TileRef& t : taken) {
            ASSERT_TRUE(t->isResident());
            EXPECT_EQ(t->writeLocks(), 1);
            EXPECT_EQ(t->refCount(), 1u);
            EXPECT_EQ(t->elementSize(), 3u);
            places.insert(t->data());
        }
        EXPECT_EQ(places.size(), taken.size());
        EXPECT_EQ(usedDescriptors(), records + taken.size());
        EXPECT_EQ(TileDataAllocator::chunkCount(), chunks + (300 + 84) / 85);
        for (const TileRef& t : taken)
            t->unlock(TileDescriptor::WriteLock);
    }
    EXPECT_EQ(usedDescriptors(), records);
    EXPECT_EQ(TileDataAllocator::chunkCount(), chunks);
}

// A run longer than what the caller takes: the tiles left over are unlocked and let go with it.
TEST(FreshTiles, tiles_left_over_go_with_the_source)
{
    const std::uint32_t records = usedDescriptors();
    TileRef kept;
    {
        FreshTiles fresh(1);
        kept = fresh.take(FreshTiles::kRun); // makes a whole run, hands out one
        EXPECT_EQ(usedDescriptors(), records + FreshTiles::kRun);
    }
    EXPECT_EQ(usedDescriptors(), records + 1);
    kept->unlock(TileDescriptor::WriteLock);
    kept.reset();
    EXPECT_EQ(usedDescriptors(), records);
}

// The tiles count as changed from the start: written without a further mark and pushed out to
// the swap file by a memory limit, they come back with what was written (a tile never marked
// would come back as zeros).
TEST(FreshTiles, written_tiles_survive_eviction_bit_for_bit)
{
    LimitGuard limit(32);
    std::vector<TileRef> tiles;
    {
        FreshTiles fresh(4);
        // 48 MiB of four-byte tiles against a 32 MiB limit.
        const std::size_t count = 48 * 64;
        for (std::size_t i = 0; i < count; ++i) {
            tiles.push_back(fresh.take(count - i));
            fill(tiles.back()->data(), 4 * 4096, unsigned(i));
            tiles.back()->unlock(TileDescriptor::WriteLock);
        }
    }
    EXPECT_LE(TileDataAllocator::chunkCount(), 32u);
    int evicted = 0;
    for (const TileRef& t : tiles)
        evicted += t->isResident() ? 0 : 1;
    EXPECT_GE(evicted, 16 * 64);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(holds(tiles[i], unsigned(i))) << i;
}

// Overwriting through a channel: a slot holding the shared tile of a new channel gets a tile
// from the source; a slot whose tile is already the channel's own keeps it and takes nothing.
// Either way what is written is what the channel reads.
TEST(FreshTiles, a_channel_takes_them_only_for_shared_slots)
{
    DataChannel channel(Tavno::Detail::SizeT<int>(128, 64), -1);
    const std::uint32_t records = usedDescriptors();
    FreshTiles fresh(1);
    {
        DataChannel::TileReadWrite out(&channel, -1, DataChannel::TileReadWrite::KnownMixed);
        out.switchToOverwrite(0, fresh, 1);
        fill(out.data(), 4096, 7);
        out.done();
    }
    EXPECT_EQ(usedDescriptors(), records + 1);
    const TileDescriptor* own = channel.pointer_by_number(0);
    EXPECT_EQ(own->refCount(), 1u);
    EXPECT_EQ(own->writeLocks(), 0);
    {
        DataChannel::TileReadWrite out(&channel, -1, DataChannel::TileReadWrite::KnownMixed);
        out.switchToOverwrite(0, fresh, 1);
        fill(out.data(), 4096, 8);
        out.done();
    }
    EXPECT_EQ(channel.pointer_by_number(0), own);
    EXPECT_EQ(usedDescriptors(), records + 1);
    std::vector<unsigned char> expected(4096), read(4096);
    fill(expected.data(), 4096, 8);
    getData(channel, channel.tileRect(0), read.data(), 64);
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(channel.isTileMonotone(1)); // the other tile still the shared zero tile
}
