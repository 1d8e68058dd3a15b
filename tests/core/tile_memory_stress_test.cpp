// Many threads writing, evicting and reading back tiles of every size under a small limit:
// every tile keeps its bytes, and when everything is released no slot or block is left over.
#include "core/swap/SwapFile.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

std::uint64_t checksum(const TileRef& t)
{
    t->lock(TileDescriptor::ReadLock);
    const auto* p = static_cast<const unsigned char*>(t->data());
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < std::size_t(t->elementSize()) * 4096; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    t->unlock(TileDescriptor::ReadLock);
    return h;
}

std::uint64_t fillRandom(const TileRef& t, std::mt19937& rng)
{
    t->lock(TileDescriptor::WriteLock);
    auto* p = static_cast<unsigned char*>(t->data());
    const std::size_t n = std::size_t(t->elementSize()) * 4096;
    const std::uint32_t seed = rng();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>((seed >> (i % 24)) + i * 31);
    t->markAsChanged();
    t->unlock(TileDescriptor::WriteLock);
    return checksum(t);
}

struct Entry {
    TileRef tile;
    std::uint64_t sum;
};

} // namespace

TEST(TileMemoryStress, threads_write_evict_and_read_back_without_loss)
{
    TileDataAllocator::setLimit(32);
    const unsigned sizes[] = {1, 2, 3, 4, 8};
#ifdef TAVNO_SLOW_SANITIZER
    const int kTiles = 400, kOps = 1500;
#else
    const int kTiles = 1000, kOps = 6000;
#endif
    // Tiles shared between threads for concurrent restores of one evicted tile (read only).
    std::vector<Entry> shared;
    {
        std::mt19937 rng(1);
        for (int i = 0; i < 64; ++i) {
            TileRef t(new TileDescriptor(sizes[i % 5]));
            const std::uint64_t s = fillRandom(t, rng);
            shared.push_back({t, s});
        }
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int th = 0; th < 8; ++th) {
        threads.emplace_back([&, th] {
            std::mt19937 rng(100 + th);
            std::vector<Entry> mine;
            for (int i = 0; i < kTiles; ++i) {
                TileRef t(new TileDescriptor(sizes[rng() % 5]));
                const std::uint64_t s = fillRandom(t, rng);
                mine.push_back({t, s});
            }
            for (int op = 0; op < kOps; ++op) {
                const int kind = int(rng() % 10);
                Entry& e = mine[rng() % mine.size()];
                if (kind < 4) {
                    if (checksum(e.tile) != e.sum)
                        ++failures;
                } else if (kind < 6) {
                    e.sum = fillRandom(e.tile, rng);
                } else if (kind < 8) {
                    // Replace: the old tile is dropped (slot and chain freed).
                    TileRef t(new TileDescriptor(sizes[rng() % 5]));
                    e = {t, fillRandom(t, rng)};
                } else {
                    const Entry& s = shared[rng() % shared.size()];
                    if (checksum(s.tile) != s.sum)
                        ++failures;
                }
            }
            for (const Entry& e : mine)
                if (checksum(e.tile) != e.sum)
                    ++failures;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    for (const Entry& s : shared)
        EXPECT_EQ(checksum(s.tile), s.sum);
    shared.clear();
    MonotoneCache::dropUnused();
    // Nothing leaked: every slot was returned (chunks freed) and every block is free again.
    EXPECT_EQ(TileDataAllocator::chunkCount(), 0u);
    SwapFile& swap = TileDataAllocator::swapFile();
    EXPECT_EQ(swap.freeBlockCount(), swap.tableSize() - 1);
    TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks);
}

TEST(TileMemoryStress, many_threads_restoring_one_tile_give_it_one_slot)
{
    TileDataAllocator::setLimit(32);
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        TileRef target(new TileDescriptor(4));
        const std::uint64_t sum = fillRandom(target, rng);
        // Push it out.
        std::vector<TileRef> filler;
        for (int i = 0; i < 100 * 64 && target->isResident(); ++i) {
            filler.emplace_back(new TileDescriptor(4));
            fillRandom(filler.back(), rng);
        }
        ASSERT_FALSE(target->isResident());
        std::atomic<bool> go{false};
        std::atomic<int> bad{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                while (!go.load())
                    std::this_thread::yield();
                if (checksum(target) != sum)
                    ++bad;
            });
        go = true;
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(bad.load(), 0);
    }
    MonotoneCache::dropUnused();
    // A second slot taken by a racing restore would keep its chunk alive forever.
    EXPECT_EQ(TileDataAllocator::chunkCount(), 0u);
    TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks);
}
