// The memory behind tile chunks, the striped reader lock of the descriptor pool, and the
// batch return of descriptor records and slots.
#include "core/base/StripedReadLock.h"
#include "core/matrix/BlockReserve.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/ChunkMemory.h"
#include "core/tiles/TileDescriptorPool.h"

#include "MappingFlags.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using Tavno::StripedReadLock;
using Tavno::StripedReadLocker;
using Tavno::StripedWriteLocker;
using Tavno::DataStorage::ChunkMemory;
using Tavno::DataStorage::TileDescriptorChunk;
using Tavno::DataStorage::TileDescriptorPool;

TEST(ChunkMemory, megabytes_are_page_aligned_distinct_and_usable)
{
    ChunkMemory memory;
    std::vector<unsigned char*> pieces;
    std::set<unsigned char*> seen;
    for (int i = 0; i < 9; ++i) {
        unsigned char* p = memory.take();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ChunkMemory::kPiece, 0u);
        EXPECT_TRUE(seen.insert(p).second);
        std::memset(p, i + 1, ChunkMemory::kPiece); // all of it is writable
        pieces.push_back(p);
    }
    // No two overlap: each still holds what was written into it.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(pieces[std::size_t(i)][0], i + 1);
        EXPECT_EQ(pieces[std::size_t(i)][ChunkMemory::kPiece - 1], i + 1);
    }
    EXPECT_EQ(memory.blockCount(), 5u); // two megabytes per block
    for (unsigned char* p : pieces)
        memory.give(p, 100);
    EXPECT_EQ(memory.keptCount(), 10u); // the unused half of the last block included
}

// Tile blocks keep small pages, also where the system would give large ones unasked.
TEST(ChunkMemory, blocks_ask_for_small_pages)
{
    ChunkMemory memory;
    unsigned char* first = memory.take();
    unsigned char* second = memory.take();
    for (unsigned char* p : {first, second}) {
        const std::string flags = TestSupport::mappingFlags(reinterpret_cast<std::uintptr_t>(p));
        ASSERT_FALSE(flags.empty());
        EXPECT_NE(flags.find(" nh "), std::string::npos) << flags;
        EXPECT_EQ(flags.find(" hg "), std::string::npos) << flags;
    }
    memory.give(first, 0);
    memory.give(second, 0);
}

TEST(ChunkMemory, freed_megabytes_beyond_the_count_go_back_a_block_at_a_time)
{
    ChunkMemory memory;
    std::vector<unsigned char*> pieces;
    for (int i = 0; i < 8; ++i)
        pieces.push_back(memory.take());
    ASSERT_EQ(memory.blockCount(), 4u);
    // Keeping at most two: a block whose both halves are free is given back.
    for (unsigned char* p : pieces)
        memory.give(p, 2);
    EXPECT_LE(memory.keptCount(), 2u);
    EXPECT_LE(memory.blockCount(), 1u);
    // Taking again reuses the kept ones first and maps new blocks only when needed.
    unsigned char* a = memory.take();
    unsigned char* b = memory.take();
    unsigned char* c = memory.take();
    std::memset(a, 1, ChunkMemory::kPiece);
    std::memset(b, 2, ChunkMemory::kPiece);
    std::memset(c, 3, ChunkMemory::kPiece);
    EXPECT_EQ(a[12345], 1);
    EXPECT_EQ(b[12345], 2);
    EXPECT_EQ(c[12345], 3);
    memory.give(a, 0);
    memory.give(b, 0);
    memory.give(c, 0);
    EXPECT_EQ(memory.keptCount(), 0u);
}

TEST(ChunkMemory, a_lone_free_half_above_the_count_keeps_its_address_but_not_its_pages)
{
    ChunkMemory memory;
    unsigned char* first = memory.take();
    unsigned char* second = memory.take(); // the other half of the same block
    ASSERT_EQ(memory.blockCount(), 1u);
    std::memset(first, 7, ChunkMemory::kPiece);
    memory.give(first, 0); // its block's other half is in use
    EXPECT_EQ(memory.keptCount(), 0u);
    EXPECT_EQ(memory.blockCount(), 1u);
    unsigned char* again = memory.take();
    EXPECT_EQ(again, first);
    std::memset(again, 9, ChunkMemory::kPiece);
    EXPECT_EQ(again[ChunkMemory::kPiece / 2], 9);
    memory.give(again, 0);
    memory.give(second, 0);
    EXPECT_EQ(memory.blockCount(), 0u);
}

// Fresh blocks come from mappings of several blocks at once: threads taking at the same time,
// across more than one mapping, get megabytes that never overlap, and all of it goes back.
TEST(ChunkMemory, threads_taking_across_several_mappings_get_separate_megabytes)
{
    ChunkMemory memory;
    constexpr int kThreads = 8;
    const int each = int(ChunkMemory::kFreshBlocks) + 3; // two and a half mappings in all
    std::vector<std::vector<unsigned char*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&memory, &taken, each, t] {
            for (int i = 0; i < each; ++i) {
                unsigned char* p = memory.take();
                std::memset(p, t * 31 + i + 1, ChunkMemory::kPiece);
                taken[std::size_t(t)].push_back(p);
            }
        });
    for (auto& th : threads)
        th.join();
    std::vector<unsigned char*> all;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < each; ++i) {
            unsigned char* p = taken[std::size_t(t)][std::size_t(i)];
            const auto v = static_cast<unsigned char>(t * 31 + i + 1);
            EXPECT_EQ(p[0], v);
            EXPECT_EQ(p[ChunkMemory::kPiece - 1], v);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ChunkMemory::kPiece, 0u);
            all.push_back(p);
        }
    }
    std::sort(all.begin(), all.end());
    for (std::size_t k = 1; k < all.size(); ++k)
        EXPECT_GE(std::size_t(all[k] - all[k - 1]), ChunkMemory::kPiece);
    // Two megabytes per block: at most one half-used block per thread.
    EXPECT_LE(memory.blockCount(), all.size() / 2 + kThreads);
    for (unsigned char* p : all)
        memory.give(p, 0);
    EXPECT_EQ(memory.blockCount(), 0u);
    EXPECT_EQ(memory.keptCount(), 0u);
    // Taken again after all went back: usable.
    unsigned char* again = memory.take();
    std::memset(again, 5, ChunkMemory::kPiece);
    EXPECT_EQ(again[ChunkMemory::kPiece / 2], 5);
    memory.give(again, 0);
}

namespace {

// Whether the system still maps the block (mincore fails on addresses not mapped).
bool mapped(const unsigned char* block)
{
    unsigned char pages[ChunkMemory::kBlock / 4096];
    return ::mincore(const_cast<unsigned char*>(block), ChunkMemory::kBlock, pages) == 0;
}

} // namespace

// Freed blocks wait while any deferral is open, mapped and serving new takes first, and go
// back to the system when the last deferral closes.
TEST(ChunkMemory, blocks_freed_under_a_deferral_go_back_when_the_last_one_closes)
{
    ChunkMemory memory;
    std::vector<unsigned char*> pieces;
    for (int i = 0; i < 8; ++i) {
        pieces.push_back(memory.take());
        std::memset(pieces.back(), i + 1, ChunkMemory::kPiece);
    }
    ASSERT_EQ(memory.blockCount(), 4u);
    std::set<unsigned char*> blocks;
    for (unsigned char* p : pieces)
        blocks.insert(
            reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(p) & ~(ChunkMemory::kBlock - 1)));
    ASSERT_EQ(blocks.size(), 4u);
    {
        const ChunkMemory::Deferral outer(memory);
        {
            const ChunkMemory::Deferral inner(memory);
            for (unsigned char* p : pieces)
                memory.give(p, 0);
            EXPECT_EQ(memory.keptCount(), 0u);
            EXPECT_EQ(memory.blockCount(), 0u);
            EXPECT_EQ(memory.waitingCount(), 4u);
        }
        // The inner one closing is not the end.
        EXPECT_EQ(memory.waitingCount(), 4u);
        for (unsigned char* b : blocks)
            EXPECT_TRUE(mapped(b));
        // A take reuses a waiting block before mapping anything.
        unsigned char* p = memory.take();
        EXPECT_EQ(blocks.count(p), 1u);
        EXPECT_EQ(memory.waitingCount(), 3u);
        EXPECT_EQ(memory.blockCount(), 1u);
        std::memset(p, 5, ChunkMemory::kPiece);
        memory.give(p, 0);
        EXPECT_EQ(memory.waitingCount(), 4u);
    }
    EXPECT_EQ(memory.waitingCount(), 0u);
    EXPECT_EQ(memory.blockCount(), 0u);
    for (unsigned char* b : blocks)
        EXPECT_FALSE(mapped(b));
}

// Many blocks going back at once, their pages dropped by several threads first: every freed
// block is unmapped, and the blocks still in use between them keep what they hold.
TEST(ChunkMemory, many_blocks_closing_a_deferral_go_back_and_spare_the_ones_in_use)
{
    for (const int threads : {1, 16}) {
        SCOPED_TRACE(threads);
        const Tavno::Tasks::ScopedThreadCount count(threads);
        // The scheduler's threads and their heaps come first: mapped later, they could take
        // the addresses given back, which the test then sees mapped. Every thread must be
        // there: on a busy machine a few threads may do all of a short loop's work while the
        // others are still starting, so the bodies meet before any leaves.
        cpu_set_t cores;
        CPU_ZERO(&cores);
        const int usable = ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
        const int meeting = std::max(1, std::min(threads, usable));
        std::atomic<int> met{0};
        Tavno::Tasks::parallelFor(0, meeting, 1, [&met, meeting](std::int64_t, std::int64_t) {
            const std::unique_ptr<char[]> heap(new char[64]);
            volatile char* touched = heap.get();
            touched[0] = 1;
            met.fetch_add(1);
            // Spins: every scheduler thread must be held here at once, which a sleeping thread
            // would let another take its place. The bound only keeps a scheduler with fewer
            // threads from hanging the test.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (met.load() < meeting && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        });
        ChunkMemory memory;
        std::vector<unsigned char*> pieces;
        for (int i = 0; i < 80; ++i) {
            pieces.push_back(memory.take());
            std::memset(pieces.back(), i % 251 + 1, ChunkMemory::kPiece);
        }
        auto blockOf = [](unsigned char* p) {
            return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(p) & ~(ChunkMemory::kBlock - 1));
        };
        // Every third block stays in use, so the freed ones form short runs with gaps.
        std::set<unsigned char*> ordered;
        for (unsigned char* p : pieces)
            ordered.insert(blockOf(p));
        std::set<unsigned char*> kept;
        int k = 0;
        for (unsigned char* b : ordered)
            if (k++ % 3 == 0)
                kept.insert(b);
        std::set<unsigned char*> freed;
        {
            const ChunkMemory::Deferral deferral(memory);
            for (unsigned char* p : pieces)
                if (!kept.count(blockOf(p))) {
                    freed.insert(blockOf(p));
                    memory.give(p, 0);
                }
            ASSERT_GE(memory.waitingCount(), 16u);
        }
        EXPECT_EQ(memory.waitingCount(), 0u);
        for (unsigned char* b : freed)
            EXPECT_FALSE(mapped(b));
        int wrong = 0;
        for (int i = 0; i < 80; ++i) {
            unsigned char* p = pieces[std::size_t(i)];
            if (!kept.count(blockOf(p)))
                continue;
            const auto v = static_cast<unsigned char>(i % 251 + 1);
            for (std::size_t at = 0; at < ChunkMemory::kPiece; at += 4096)
                wrong += p[at] != v;
            memory.give(p, 0);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(memory.blockCount(), 0u);
    }
}

// Threads freeing under deferrals of their own while others take: every megabyte stays
// separate, and once all deferrals have closed nothing waits and nothing is held.
TEST(ChunkMemory, deferrals_on_many_threads_leave_nothing_behind)
{
    ChunkMemory memory;
    constexpr int kThreads = 8;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&memory, &wrong, t] {
            for (int round = 0; round < 20; ++round) {
                const ChunkMemory::Deferral deferral(memory);
                unsigned char* mine[5];
                for (int i = 0; i < 5; ++i) {
                    mine[i] = memory.take();
                    std::memset(mine[i], t * 7 + i + 1, ChunkMemory::kPiece);
                }
                for (int i = 0; i < 5; ++i) {
                    const auto v = static_cast<unsigned char>(t * 7 + i + 1);
                    if (mine[i][0] != v || mine[i][ChunkMemory::kPiece - 1] != v)
                        wrong.fetch_add(1);
                    memory.give(mine[i], 0);
                }
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(memory.waitingCount(), 0u);
    EXPECT_EQ(memory.blockCount(), 0u);
    EXPECT_EQ(memory.keptCount(), 0u);
}

TEST(StripedReadLock, writers_exclude_readers_and_each_other)
{
    StripedReadLock lock;
    // Two words a writer keeps equal; a reader must never see them differ.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 6; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                StripedReadLocker read(&lock);
                if (a != b)
                    torn.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    }
    for (int w = 0; w < 2; ++w) {
        threads.emplace_back([&] {
#ifdef TAVNO_SLOW_SANITIZER
            const int rounds = 500;
#else
            const int rounds = 5000;
#endif
            for (int i = 0; i < rounds; ++i) {
                StripedWriteLocker write(&lock);
                ++a;
                // Not a wait: another thread gets a turn while the lock is held.
                std::this_thread::yield();
                ++b;
            }
        });
    }
    threads[6].join();
    threads[7].join();
    stop.store(true);
    for (int r = 0; r < 6; ++r)
        threads[std::size_t(r)].join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
#ifdef TAVNO_SLOW_SANITIZER
    EXPECT_EQ(a, 1000u);
#else
    EXPECT_EQ(a, 10000u);
#endif
    EXPECT_EQ(a, b);
}

TEST(TileDescriptorPool, records_returned_together_are_free_again_and_empty_chunks_released)
{
    TileDescriptorPool pool(48);
    const std::uint32_t perChunk = TileDescriptorChunk::kRecordCount;
    std::vector<void*> records;
    for (std::uint32_t i = 0; i < perChunk + 10; ++i)
        records.push_back(pool.newTileDescriptor());
    ASSERT_EQ(pool.chunkCount(), 2u);
    // Everything of the first chunk but one record, returned in two batches out of order.
    std::vector<void*> firstChunk(records.begin(), records.begin() + perChunk);
    std::vector<void*> rest(records.begin() + perChunk, records.end());
    void* keep = firstChunk.back();
    firstChunk.pop_back();
    std::reverse(firstChunk.begin(), firstChunk.end());
    pool.deleteTileDescriptors(firstChunk.data(), firstChunk.size() / 2);
    pool.deleteTileDescriptors(firstChunk.data() + firstChunk.size() / 2, firstChunk.size() - firstChunk.size() / 2);
    EXPECT_EQ(pool.used(), 11u);
    EXPECT_EQ(pool.chunkCount(), 2u);
    // The last record of the first chunk and those of the second, in one batch: both
    // chunks become free and go.
    rest.push_back(keep);
    pool.deleteTileDescriptors(rest.data(), rest.size());
    EXPECT_EQ(pool.used(), 0u);
    EXPECT_EQ(pool.chunkCount(), 0u);
    // Records come back as new ones.
    void* again = pool.newTileDescriptor();
    EXPECT_NE(again, nullptr);
    pool.deleteTileDescriptor(again);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

TEST(TileDescriptorPool, threads_take_from_their_own_lanes_and_the_count_adds_up)
{
    TileDescriptorPool pool(48);
    constexpr int kThreads = 8;
    constexpr int kEach = 5000;
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &taken, t] {
            for (int i = 0; i < kEach; ++i)
                taken[std::size_t(t)].push_back(pool.newTileDescriptor());
        });
    for (auto& th : threads)
        th.join();
    threads.clear();
    EXPECT_EQ(pool.used(), std::uint32_t(kThreads * kEach));
    std::set<void*> distinct;
    for (const auto& v : taken)
        distinct.insert(v.begin(), v.end());
    EXPECT_EQ(distinct.size(), std::size_t(kThreads * kEach));
    // Returned by other threads than took them.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &taken, t] {
            const auto& mine = taken[std::size_t((t + 1) % kThreads)];
            for (void* r : mine)
                pool.deleteTileDescriptor(r);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(pool.used(), 0u);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

// A large block an earlier stage gave back serves the next megabytes with the pages it holds,
// and its blocks go back to the system one by one like any others.
TEST(ChunkMemory, megabytes_come_from_a_kept_large_block_before_fresh_ones)
{
    const Tavno::BlockReserve::Scope keeping;
    const std::size_t bytes = 8 * ChunkMemory::kBlock;
    auto* kept = static_cast<unsigned char*>(Tavno::BlockReserve::take(bytes));
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 1, bytes);
    Tavno::BlockReserve::give(kept, bytes);
    {
        ChunkMemory memory;
        std::vector<unsigned char*> pieces;
        for (std::size_t i = 0; i < 2 * bytes / ChunkMemory::kBlock; ++i) {
            unsigned char* p = memory.take();
            ASSERT_NE(p, nullptr);
            EXPECT_GE(p, kept);
            EXPECT_LT(p, kept + bytes) << "a fresh mapping while kept pages were there";
            unsigned char resident[ChunkMemory::kPiece / 4096];
            ASSERT_EQ(::mincore(p, ChunkMemory::kPiece, resident), 0);
            EXPECT_EQ(resident[0] & 1, 1) << "the kept pages come along";
            pieces.push_back(p);
        }
        EXPECT_EQ(Tavno::BlockReserve::keptBytes(), 0u);
        EXPECT_NE(memory.take(), nullptr) << "then fresh blocks";
        for (unsigned char* p : pieces)
            memory.give(p, 0);
        EXPECT_FALSE(mapped(kept)) << "an emptied block goes back";
    }
}
