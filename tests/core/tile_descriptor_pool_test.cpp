#include "core/tiles/TileDescriptorPool.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using Tavno::DataStorage::TileDescriptorChunk;
using Tavno::DataStorage::TileDescriptorPool;

namespace {
constexpr std::size_t kRecord = 48;
constexpr std::uint32_t kPerChunk = TileDescriptorChunk::kRecordCount;
} // namespace

TEST(TileDescriptorPool, chunks_are_added_when_full_and_released_when_empty)
{
    TileDescriptorPool pool(kRecord);
    std::vector<void*> first;
    for (std::uint32_t i = 0; i < kPerChunk; ++i)
        first.push_back(pool.newTileDescriptor());
    EXPECT_EQ(pool.chunkCount(), 1u);
    void* extra = pool.newTileDescriptor();
    EXPECT_EQ(pool.chunkCount(), 2u);
    const TileDescriptorChunk* second = pool.chunkAt(1);
    EXPECT_TRUE(second->contains(extra));

    // Returning every record of the first chunk releases it; the second moves down.
    for (void* r : first)
        pool.deleteTileDescriptor(r);
    EXPECT_EQ(pool.chunkCount(), 1u);
    EXPECT_EQ(pool.chunkAt(0), second);
    EXPECT_EQ(pool.used(), 1u);
    pool.deleteTileDescriptor(extra);
    EXPECT_EQ(pool.chunkCount(), 0u);
    EXPECT_EQ(pool.used(), 0u);
}

TEST(TileDescriptorPool, records_are_distinct_and_reused)
{
    TileDescriptorPool pool(kRecord);
    std::set<void*> seen;
    std::vector<void*> live;
    for (int i = 0; i < 1000; ++i) {
        void* r = pool.newTileDescriptor();
        EXPECT_TRUE(seen.insert(r).second);
        live.push_back(r);
    }
    pool.deleteTileDescriptor(live[500]);
    void* again = pool.newTileDescriptor();
    EXPECT_EQ(again, live[500]); // the freed record is the head of its chunk's free list
    for (int i = 0; i < 1000; ++i)
        if (i != 500)
            pool.deleteTileDescriptor(live[size_t(i)]);
    pool.deleteTileDescriptor(again);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

TEST(TileDescriptorPool, limit_is_reached_after_32_full_chunks)
{
    TileDescriptorPool pool(kRecord);
    const std::uint32_t limit = TileDescriptorPool::kMaxChunks * kPerChunk;
    ASSERT_EQ(limit, 3355424u);
    std::vector<void*> records;
    records.reserve(limit);
    for (std::uint32_t i = 0; i < limit; ++i)
        records.push_back(pool.newTileDescriptor());
    try {
        pool.newTileDescriptor();
        FAIL() << "no exception at descriptor " << limit + 1;
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TileDescriptor limit reached");
    }
    EXPECT_EQ(pool.used(), limit);
    EXPECT_EQ(pool.chunkCount(), 32u);
    pool.deleteTileDescriptor(records.back());
    EXPECT_NO_THROW(records.back() = pool.newTileDescriptor());
    for (void* r : records)
        pool.deleteTileDescriptor(r);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

TEST(TileDescriptorPool, concurrent_take_and_return_around_chunk_boundaries)
{
    // Threads churn around a full chunk so that chunks are added and released while others
    // search: a chunk found by the search must stay alive until its record is taken.
    TileDescriptorPool pool(kRecord);
    std::vector<void*> base;
    for (std::uint32_t i = 0; i + 4 < kPerChunk; ++i)
        base.push_back(pool.newTileDescriptor());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&pool] {
            std::vector<void*> mine;
#ifdef TAVNO_SLOW_SANITIZER
            const int rounds = 300;
#else
            const int rounds = 3000;
#endif
            for (int round = 0; round < rounds; ++round) {
                for (int k = 0; k < 3; ++k)
                    mine.push_back(pool.newTileDescriptor());
                while (!mine.empty()) {
                    pool.deleteTileDescriptor(mine.back());
                    mine.pop_back();
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(pool.used(), std::uint32_t(base.size()));
    for (void* r : base)
        pool.deleteTileDescriptor(r);
    EXPECT_EQ(pool.chunkCount(), 0u);
}
