// Tile memory: slots, lifetimes, eviction to the swap file and back. Each test runs in its own
// process under CTest, so chunk counts start from nothing.
#include "core/datachannel/DataChannel.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptor.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <cstring>
#include <csignal>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace Tavno::DataStorage;

namespace {

std::uint32_t usedDescriptors()
{
    return StorageRuntime::instance().pool().used();
}

// Fills a tile with bytes from a seed; returns nothing, the same seed verifies it.
void writeTile(const TileRef& t, unsigned seed)
{
    t->lock(TileDescriptor::WriteLock);
    auto* p = static_cast<unsigned char*>(t->data());
    std::mt19937 rng(seed);
    const std::size_t n = std::size_t(t->elementSize()) * 4096;
    for (std::size_t i = 0; i < n; i += 4) {
        const std::uint32_t v = rng();
        std::memcpy(p + i, &v, std::min<std::size_t>(4, n - i));
    }
    t->markAsChanged();
    t->unlock(TileDescriptor::WriteLock);
}

bool tileMatches(const TileRef& t, unsigned seed)
{
    t->lock(TileDescriptor::ReadLock);
    const auto* p = static_cast<const unsigned char*>(t->data());
    std::mt19937 rng(seed);
    const std::size_t n = std::size_t(t->elementSize()) * 4096;
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; i += 4) {
        const std::uint32_t v = rng();
        ok = std::memcmp(p + i, &v, std::min<std::size_t>(4, n - i)) == 0;
    }
    t->unlock(TileDescriptor::ReadLock);
    return ok;
}

struct LimitGuard {
    explicit LimitGuard(unsigned n) { TileDataAllocator::setLimit(n); }
    ~LimitGuard() { TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks); }
};

QString g_lastCritical;

} // namespace

TEST(TileMemory, three_byte_tiles_take_85_slots_per_chunk)
{
    MonotoneCache::dropUnused(); // uniform tiles kept by earlier tests of this process
    const unsigned before = TileDataAllocator::chunkCount();
    std::vector<TileRef> tiles;
    for (int i = 0; i < 85; ++i)
        tiles.emplace_back(new TileDescriptor(3));
    EXPECT_EQ(TileDataAllocator::chunkCount(), before + 1);
    tiles.emplace_back(new TileDescriptor(3));
    EXPECT_EQ(TileDataAllocator::chunkCount(), before + 2);
    tiles.clear();
    EXPECT_EQ(TileDataAllocator::chunkCount(), before); // emptied chunks are freed at once
}

TEST(TileMemory, a_locked_tile_outlives_its_last_reference)
{
    const std::uint32_t before = usedDescriptors();
    TileRef t(new TileDescriptor(4));
    TileDescriptor* raw = t.get();
    raw->lock(TileDescriptor::WriteLock);
    t.reset();
    EXPECT_EQ(usedDescriptors(), before + 1);
    EXPECT_EQ(raw->refCount(), 0u);
    std::memset(raw->data(), 1, 4 * 4096); // still valid memory
    raw->unlock(TileDescriptor::WriteLock);
    EXPECT_EQ(usedDescriptors(), before);
}

TEST(TileMemory, release_and_unlock_racing_on_the_last_hold_delete_once)
{
    const std::uint32_t before = usedDescriptors();
    for (int round = 0; round < 2000; ++round) {
        TileRef t(new TileDescriptor(1));
        TileDescriptor* raw = t.get();
        raw->lock(TileDescriptor::ReadLock);
        std::thread releaser([&t] { t.reset(); });
        raw->unlock(TileDescriptor::ReadLock);
        releaser.join();
    }
    EXPECT_EQ(usedDescriptors(), before);
}

TEST(TileMemory, evicted_tiles_come_back_bit_for_bit)
{
    LimitGuard limit(32);
    std::vector<TileRef> tiles;
    // 48 MiB of 4-byte tiles against a 32 MiB limit.
    for (unsigned i = 0; i < 48 * 64; ++i) {
        tiles.emplace_back(new TileDescriptor(4));
        writeTile(tiles.back(), i);
    }
    EXPECT_LE(TileDataAllocator::chunkCount(), 32u);
    int evicted = 0;
    for (const TileRef& t : tiles)
        evicted += t->isResident() ? 0 : 1;
    EXPECT_GE(evicted, 16 * 64);
    for (unsigned i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(tileMatches(tiles[i], i)) << i;
}

TEST(TileMemory, clean_tiles_are_not_written_again_and_chains_are_reused)
{
    LimitGuard limit(32);
    SwapFile& swap = TileDataAllocator::swapFile();
    std::vector<TileRef> tiles;
    for (unsigned i = 0; i < 40 * 64; ++i) {
        tiles.emplace_back(new TileDescriptor(4));
        writeTile(tiles.back(), i);
    }
    // Read everything back twice: restored tiles are clean, so evicting them writes nothing.
    for (unsigned i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(tileMatches(tiles[i], i));
    const std::uint64_t written = swap.blocksWritten();
    const int table = swap.tableSize();
    std::vector<int> blocks;
    for (const TileRef& t : tiles)
        blocks.push_back(t->swapBlock());
    for (unsigned i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(tileMatches(tiles[i], i));
    // Tiles written before their first eviction still had no chain; the rest were clean.
    std::uint64_t expectedWrites = 0;
    for (int b : blocks)
        expectedWrites += b == 0 ? 4 : 0;
    EXPECT_LE(swap.blocksWritten() - written, expectedWrites);

    // Dirty again: evicted into the same blocks, the file does not grow.
    for (unsigned i = 0; i < tiles.size(); ++i)
        if (tiles[i]->swapBlock() != 0)
            writeTile(tiles[i], i + 100000);
    for (unsigned i = 0; i < tiles.size(); ++i) {
        const unsigned seed = blocks[i] != 0 ? i + 100000 : i;
        ASSERT_TRUE(tileMatches(tiles[i], seed)) << i;
    }
    for (unsigned i = 0; i < tiles.size(); ++i) {
        if (blocks[i] != 0) {
            EXPECT_EQ(tiles[i]->swapBlock(), blocks[i]);
        }
    }
    EXPECT_LE(swap.tableSize(), table + 16 * 40); // only chains of tiles that had none

    // Dropping tiles frees their chains.
    const int freeBefore = swap.freeBlockCount();
    int chained = 0;
    for (const TileRef& t : tiles)
        chained += t->swapBlock() != 0 ? 1 : 0;
    tiles.clear();
    EXPECT_EQ(swap.freeBlockCount(), freeBefore + 4 * chained);
    EXPECT_EQ(TileDataAllocator::chunkCount(), 0u);
}

TEST(TileMemory, a_prey_chunk_can_change_element_size)
{
    LimitGuard limit(32);
    std::vector<TileRef> floats;
    for (unsigned i = 0; i < 32 * 64; ++i) {
        floats.emplace_back(new TileDescriptor(4));
        writeTile(floats.back(), i);
    }
    ASSERT_EQ(TileDataAllocator::chunkCount(), 32u);
    std::vector<TileRef> bytes;
    for (unsigned i = 0; i < 4 * 256; ++i) {
        bytes.emplace_back(new TileDescriptor(1));
        writeTile(bytes.back(), 7 * i);
    }
    EXPECT_EQ(TileDataAllocator::chunkCount(), 32u);
    for (unsigned i = 0; i < bytes.size(); ++i)
        ASSERT_TRUE(tileMatches(bytes[i], 7 * i));
    for (unsigned i = 0; i < floats.size(); ++i)
        ASSERT_TRUE(tileMatches(floats[i], i));
}

// Which of chunk c's 256 tiles hold a read lock while a new tile looks for a chunk.
struct LockedTiles {
    const char* name;
    bool (*locked)(unsigned chunk, unsigned slot);
};

class NoPrey : public ::testing::TestWithParam<LockedTiles> {};

// One locked tile keeps its chunk, whichever of the chunk's tiles it is.
TEST_P(NoPrey, allocation_fails_cleanly_when_every_chunk_has_a_locked_tile)
{
    LimitGuard limit(32);
    std::vector<TileRef> tiles;
    for (unsigned i = 0; i < 32 * 256; ++i) {
        tiles.emplace_back(new TileDescriptor(1));
        writeTile(tiles.back(), i);
    }
    ASSERT_EQ(TileDataAllocator::chunkCount(), 32u);
    std::vector<const TileRef*> held;
    std::set<std::uintptr_t> chunks;
    for (unsigned i = 0; i < tiles.size(); ++i)
        if (GetParam().locked(i / 256, i % 256)) {
            tiles[i]->lock(TileDescriptor::ReadLock);
            held.push_back(&tiles[i]);
            // Chunks are whole megabytes on megabyte boundaries.
            chunks.insert(reinterpret_cast<std::uintptr_t>(tiles[i]->data()) / TileDataChunk::kBytes);
        }
    ASSERT_EQ(chunks.size(), 32u) << "a chunk without a locked tile";
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { g_lastCritical = m; });
    g_lastCritical.clear();
    try {
        TileRef extra(new TileDescriptor(1));
        ADD_FAILURE() << "no exception: a chunk with a locked tile was evicted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "findPrey() failed");
    }
    qInstallMessageHandler(old);
    EXPECT_EQ(g_lastCritical.toStdString(), "findPrey() failed\n");
    for (const TileRef* t : held)
        (*t)->unlock(TileDescriptor::ReadLock);
    for (unsigned i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(tileMatches(tiles[i], i));
    EXPECT_NO_THROW(TileRef(new TileDescriptor(1)));
}

INSTANTIATE_TEST_SUITE_P(
    TileMemory, NoPrey,
    ::testing::Values(LockedTiles{"every_tile", [](unsigned, unsigned) { return true; }},
                      // A different slot in each chunk.
                      LockedTiles{"one_tile_a_chunk",
                                  [](unsigned chunk, unsigned slot) { return slot == (chunk * 37 + 11) % 256; }}),
    [](const ::testing::TestParamInfo<LockedTiles>& info) { return std::string(info.param.name); });

TEST(TileMemory, a_new_tile_evicted_while_clean_comes_back_as_zeros)
{
    LimitGuard limit(32);
    TileRef blank(new TileDescriptor(2));
    std::vector<TileRef> others;
    for (unsigned i = 0; i < 100 * 128 && blank->isResident(); ++i) {
        others.emplace_back(new TileDescriptor(2));
        writeTile(others.back(), i);
    }
    ASSERT_FALSE(blank->isResident());
    EXPECT_EQ(blank->swapBlock(), 0);
    blank->lock(TileDescriptor::ReadLock);
    const auto* p = static_cast<const unsigned char*>(blank->data());
    bool zero = true;
    for (int i = 0; i < 2 * 4096; ++i)
        zero = zero && p[i] == 0;
    blank->unlock(TileDescriptor::ReadLock);
    EXPECT_TRUE(zero);
}

TEST(TileMemory, chunks_of_clean_tiles_are_evicted_when_the_disk_is_full)
{
    LimitGuard limit(32);
    SwapFile& swap = TileDataAllocator::swapFile();
    // A: tiles that get a chain, then are read back (clean, resident).
    std::vector<TileRef> a;
    for (unsigned i = 0; i < 40 * 64; ++i) {
        a.emplace_back(new TileDescriptor(4));
        writeTile(a.back(), i);
    }
    for (unsigned i = 0; i < a.size(); ++i)
        ASSERT_TRUE(tileMatches(a[i], i));
    // The file may not grow any more: new chains fail, rewrites in place still work.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = rlim_t(swap.tableSize()) * 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
    const QtMessageHandler oldMsg = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::vector<TileRef> b;
    bool failed = false;
    try {
        for (unsigned i = 0; i < 8 * 64; ++i) {
            b.emplace_back(new TileDescriptor(4));
            writeTile(b.back(), 500000 + i);
        }
    } catch (const std::logic_error&) {
        failed = true;
    }
    qInstallMessageHandler(oldMsg);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(failed);
    for (unsigned i = 0; i < b.size(); ++i)
        ASSERT_TRUE(tileMatches(b[i], 500000 + i)) << i;
    for (unsigned i = 0; i < a.size(); ++i)
        ASSERT_TRUE(tileMatches(a[i], i)) << i;
}

// A cleaner of the temporary folder (or a user) cutting the swap file short while tiles live
// only there: the program goes on, the lost tiles read as zeros, never as other tiles' pixels,
// and the loss is counted and handed to the shell to tell; tiles in memory are unharmed.
std::atomic<int> g_lossCalls{0};

TEST(TileMemory, tiles_lost_from_a_swap_file_cut_short_read_as_zeros_and_are_reported)
{
    struct Case {
        const char* name;
        // The length the file is cut to, from the bytes of its blocks in use.
        std::function<off_t(off_t)> cutTo;
    };
    const Case cases[] = {
        {"emptied", [](off_t) { return off_t(0); }},
        {"cut in the middle of a block", [](off_t used) { return used / 2 + 1000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LimitGuard limit(32);
        SwapFile& swap = TileDataAllocator::swapFile();
        SwapFile::setLossHandler([] { g_lossCalls.fetch_add(1); });
        const int failuresBefore = swap.readFailures();
        g_lossCalls = 0;
        std::vector<TileRef> tiles;
        // 48 MiB of 4-byte tiles against a 32 MiB limit: at least a third live only in the file.
        for (unsigned i = 0; i < 48 * 64; ++i) {
            tiles.emplace_back(new TileDescriptor(4));
            writeTile(tiles.back(), i);
        }
        std::vector<bool> evicted;
        for (const TileRef& t : tiles)
            evicted.push_back(!t->isResident());
        ASSERT_GE(std::count(evicted.begin(), evicted.end(), true), 16 * 64);
        const QByteArray path = QFile::encodeName(swap.fileName());
        ASSERT_EQ(::truncate(path.constData(), c.cutTo(off_t(swap.tableSize()) * SwapFile::kBlockSize)), 0);

        const QtMessageHandler oldMsg = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        int lost = 0, wrong = 0;
        for (unsigned i = 0; i < tiles.size(); ++i) {
            if (tileMatches(tiles[i], i))
                continue;
            tiles[i]->lock(TileDescriptor::ReadLock);
            const auto* p = static_cast<const unsigned char*>(tiles[i]->data());
            // A tile may be partly kept where the cut fell inside it; what is gone is zero.
            std::mt19937 rng(i);
            bool zerosOrOwn = true;
            for (int k = 0; k < 4 * 4096 && zerosOrOwn; k += 4) {
                std::uint32_t v = rng(), w = 0;
                std::memcpy(&w, p + k, 4);
                zerosOrOwn = w == 0 || w == v;
            }
            tiles[i]->unlock(TileDescriptor::ReadLock);
            ++lost;
            wrong += (!evicted[i] || !zerosOrOwn) ? 1 : 0;
        }
        qInstallMessageHandler(oldMsg);
        SwapFile::setLossHandler(nullptr);
        EXPECT_GT(lost, 0);
        EXPECT_EQ(wrong, 0) << "a tile in memory changed, or a lost one holds other pixels";
        EXPECT_GT(swap.readFailures(), failuresBefore);
        EXPECT_GT(g_lossCalls.load(), 0);
        EXPECT_LE(g_lossCalls.load(), lost);
        // The file goes on serving tiles written after the cut.
        tiles.clear();
        TileRef after(new TileDescriptor(4));
        writeTile(after, 777);
        std::vector<TileRef> push;
        for (unsigned i = 0; i < 100 * 64 && after->isResident(); ++i) {
            push.emplace_back(new TileDescriptor(4));
            writeTile(push.back(), 900000 + i);
        }
        ASSERT_FALSE(after->isResident());
        EXPECT_TRUE(tileMatches(after, 777));
    }
}

TEST(TileMemory, ending_a_write_never_throws_and_keeps_the_private_tile)
{
    MonotoneCache::dropUnused(); // a kept uniform tile of 77 would stand in for the private one
    LimitGuard limit(32);
    DataChannel ch({100, 64}, CT_UInt8); // tile 1 is an edge tile
    auto* writer = new DataChannel::TileReadWrite(&ch, 1);
    std::memset(writer->data(), 77, 4096);
    // Fill tile memory and lock every tile, so that making the uniform tile of 77 fails.
    std::vector<TileRef> filler;
    // 32 chunks of 256 one-byte slots, two of them taken by the zero tile and the writer's.
    for (int i = 0; i < 32 * 256 - 2; ++i) {
        filler.emplace_back(new TileDescriptor(1));
        writeTile(filler.back(), unsigned(filler.size()));
    }
    ASSERT_EQ(TileDataAllocator::chunkCount(), 32u);
    ASSERT_TRUE(filler.front()->isResident()); // nothing was evicted: memory is exactly full
    for (const TileRef& t : filler)
        t->lock(TileDescriptor::ReadLock);
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    EXPECT_NO_THROW(delete writer);
    qInstallMessageHandler(old);
    for (const TileRef& t : filler)
        t->unlock(TileDescriptor::ReadLock);
    unsigned char v = 0;
    getData(ch, {99, 63, 100, 64}, &v, 1);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(ch.pointer_by_number(1)->writeLocks(), 0);
    EXPECT_FALSE(MonotoneCache::isExist(ch.pointer_by_number(1))); // the private tile was kept
}
