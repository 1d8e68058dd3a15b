// The accessors of a run of one channel's tiles, opened and let go together: the same tiles,
// bytes and uniform states as the accessors one by one, on every state a slot can be in, and
// threads on runs of one channel whose tiles copies share meanwhile. Each test runs in its own
// process under CTest.
#include "core/datachannel/DataChannel.h"
#include "core/tiles/FreshTiles.h"
#include "core/tiles/MonotoneCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using RW = DataChannel::TileReadWrite;
using RO = DataChannel::TileReadOnly;

namespace {

constexpr int kSide = 64;
constexpr int kElements = kSide * kSide;

// 7 tiles across (the last 20 wide) and 3 down: a row's run starts off a stripe's four slots.
constexpr int kW = 6 * kSide + 20, kH = 3 * kSide;
constexpr int kAcross = 7;

enum class Slot { Zero, Filled, Private, Shared };

// Row 1's tiles in the given states; the copy shares every tile but the Private ones, which
// the channel writes again after the copy is made.
void prepare(DataChannel& ch, const std::vector<Slot>& states, std::unique_ptr<DataChannel>& copy, unsigned seed)
{
    std::mt19937 rng(seed);
    auto randomTile = [&](int tile) {
        RW out(&ch, tile);
        auto* p = static_cast<unsigned char*>(out.data());
        for (int i = 0; i < kElements; ++i)
            p[i] = static_cast<unsigned char>(rng());
    };
    for (int j = 0; j < kAcross; ++j) {
        const int tile = kAcross + j;
        if (states[std::size_t(j)] == Slot::Filled) {
            const unsigned char v = 77;
            ch.tileFill(tile, &v);
        } else if (states[std::size_t(j)] != Slot::Zero) {
            randomTile(tile);
        }
    }
    copy = std::make_unique<DataChannel>(ch);
    for (int j = 0; j < kAcross; ++j)
        if (states[std::size_t(j)] == Slot::Private)
            randomTile(kAcross + j);
}

std::vector<unsigned char> bytes(const DataChannel& ch)
{
    std::vector<unsigned char> v(std::size_t(kW) * kH);
    getData(ch, ch.rect(), v.data(), unsigned(kW));
    return v;
}

// What a write puts into tile column j: one value, or values that differ; overwrite tiles get
// every element, the others a band of rows.
struct Write {
    bool overwrite;
    bool mixed;
};

void writeTile(void* data, int j, const Write& w, unsigned seed)
{
    auto* p = static_cast<unsigned char*>(data);
    std::mt19937 rng(seed + unsigned(j));
    const int first = w.overwrite ? 0 : 10 * kSide, count = w.overwrite ? kElements : 20 * kSide;
    for (int i = first; i < first + count; ++i)
        p[i] = w.mixed ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(5 + j);
}

} // namespace

// Every state of a slot, written whole or in part, with one value or several: the run leaves
// the bytes, the uniform states and the copy's tiles as the accessors one at a time do.
TEST(TileRuns, write_runs_leave_what_single_accessors_leave_on_every_slot_state)
{
    const std::vector<Slot> states{Slot::Zero,    Slot::Filled, Slot::Private, Slot::Shared,
                                   Slot::Private, Slot::Shared, Slot::Zero};
    const std::vector<std::vector<Write>> tables{
        {{true, true}, {true, true}, {true, true}, {true, true}, {true, true}, {true, true}, {false, true}},
        {{false, true}, {false, false}, {false, true}, {false, false}, {false, true}, {false, true}, {false, false}},
        {{true, false}, {false, true}, {true, false}, {true, true}, {false, false}, {true, false}, {false, true}},
    };
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(t);
        const std::vector<Write>& table = tables[t];
        DataChannel single({kW, kH}, CT_UInt8), batched({kW, kH}, CT_UInt8);
        std::unique_ptr<DataChannel> singleCopy, batchedCopy;
        prepare(single, states, singleCopy, 3);
        prepare(batched, states, batchedCopy, 3);
        const std::vector<unsigned char> copyBefore = bytes(*batchedCopy);

        // The last column's tile reaches past the channel: it is never overwritten whole.
        bool overwrite[kAcross + 2];
        std::size_t more = 0;
        for (int j = 0; j < kAcross; ++j) {
            overwrite[j] = table[std::size_t(j)].overwrite;
            more += overwrite[j] ? 1 : 0;
        }
        overwrite[kAcross] = overwrite[kAcross + 1] = false;

        {
            FreshTiles fresh(1);
            std::size_t left = more;
            for (int j = 0; j < kAcross; ++j) {
                RW out(&single, -1, RW::CheckNow);
                if (overwrite[j])
                    out.switchToOverwrite(kAcross + j, fresh, left--);
                else
                    out.switchTo(kAcross + j);
                writeTile(out.data(), j, table[std::size_t(j)], 100);
                if (table[std::size_t(j)].mixed)
                    out.setMonotoneStrategy(RW::KnownMixed);
            }
        }
        {
            FreshTiles fresh(1);
            // Two accessors past the row: the run covers the next row's first two tiles too.
            std::vector<RW> run;
            for (int j = 0; j < kAcross + 2; ++j)
                run.emplace_back(&batched, -1, RW::CheckNow);
            RW::switchRun(run.data(), kAcross + 2, kAcross, overwrite, fresh, more);
            for (int j = 0; j < kAcross; ++j) {
                ASSERT_TRUE(run[std::size_t(j)].valid()) << j;
                EXPECT_EQ(run[std::size_t(j)].tile(), kAcross + j);
                writeTile(run[std::size_t(j)].data(), j, table[std::size_t(j)], 100);
                if (table[std::size_t(j)].mixed)
                    run[std::size_t(j)].setMonotoneStrategy(RW::KnownMixed);
            }
            EXPECT_TRUE(run[kAcross].valid() && run[kAcross + 1].valid());
            RW::doneRun(run.data(), kAcross + 2);
            for (const RW& a : run)
                EXPECT_FALSE(a.valid());
        }
        EXPECT_TRUE(bytes(batched) == bytes(single));
        EXPECT_TRUE(bytes(*batchedCopy) == copyBefore);
        for (int tile = 0; tile < batched.tileCount(); ++tile)
            EXPECT_EQ(batched.isTileMonotone(tile), single.isTileMonotone(tile)) << "tile " << tile;
    }
}

// A read run over uniform, filled, private and shared tiles, past the end of the grid: the
// uniform flags, values and tile bytes of the accessors one at a time.
TEST(TileRuns, read_runs_see_what_single_accessors_see)
{
    const std::vector<Slot> states{Slot::Private, Slot::Zero,   Slot::Shared, Slot::Filled,
                                   Slot::Private, Slot::Filled, Slot::Shared};
    DataChannel ch({kW, kH}, CT_UInt8);
    std::unique_ptr<DataChannel> copy;
    prepare(ch, states, copy, 9);
    // Starting mid-row and running past the last tile.
    const int first = kAcross + 2, count = ch.tileCount() - first + 3;
    std::vector<RO> run;
    for (int j = 0; j < count; ++j)
        run.emplace_back(&ch, -1);
    std::vector<unsigned char> values(std::size_t(count), 0xEE);
    std::unique_ptr<bool[]> uniform(new bool[std::size_t(count)]);
    RO::switchRunUnlessUniform(run.data(), count, first, values.data(), uniform.get());
    for (int j = 0; j < count; ++j) {
        SCOPED_TRACE(j);
        const int tile = first + j;
        if (tile >= ch.tileCount()) {
            EXPECT_FALSE(uniform[std::size_t(j)]);
            EXPECT_FALSE(run[std::size_t(j)].valid());
            continue;
        }
        RO one(&ch, -1);
        unsigned char v = 0xEE;
        const bool u = one.switchToUnlessUniform(tile, &v);
        ASSERT_EQ(uniform[std::size_t(j)], u);
        EXPECT_EQ(run[std::size_t(j)].valid(), !u);
        if (u)
            EXPECT_EQ(values[std::size_t(j)], v);
        else
            EXPECT_EQ(std::memcmp(run[std::size_t(j)].data(), one.data(), kElements), 0);
    }
    RO::closeRun(run.data(), count);
    for (const RO& a : run)
        EXPECT_FALSE(a.valid());
    // Let go: a write may now take every tile for itself.
    RW out(&ch, kAcross + 2);
    EXPECT_TRUE(out.valid());
}

// Threads on runs of their own rows of one channel, writing and reading back, while another
// thread copies the channel again and again, so that the runs keep finding shared slots and
// the stripes are the ones of other threads' rows: every row holds what its thread wrote last.
// On std::thread, so that the sanitizer sees every hand-over.
TEST(TileRuns, threads_on_runs_of_one_channel_keep_their_rows_while_copies_share_its_tiles)
{
#ifdef TAVNO_SLOW_SANITIZER
    constexpr int kRounds = 12;
#else
    constexpr int kRounds = 60;
#endif
    constexpr int kThreads = 8, kRows = 16, kCols = 9;
    DataChannel ch({kCols * kSide, kRows * kSide}, CT_UInt8);
    std::atomic<int> writersLeft{kThreads};
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int th = 0; th < kThreads; ++th) {
        threads.emplace_back([&, th] {
            FreshTiles fresh(1);
            std::vector<RW> writes;
            std::vector<RO> reads;
            for (int j = 0; j < kCols; ++j) {
                writes.emplace_back(&ch, -1, RW::CheckNow);
                reads.emplace_back(&ch, -1);
            }
            bool overwrite[kCols];
            unsigned char values[kCols];
            bool uniform[kCols];
            for (int round = 0; round < kRounds; ++round) {
                for (int row = th; row < kRows; row += kThreads) {
                    // Rounds alternate whole writes with partial ones, one value with several.
                    const bool whole = (round + row) % 2 == 0, mixed = round % 3 != 0;
                    for (int j = 0; j < kCols; ++j)
                        overwrite[j] = whole;
                    std::size_t more = whole ? kCols : 0;
                    RW::switchRun(writes.data(), kCols, row * kCols, overwrite, fresh, more);
                    for (int j = 0; j < kCols; ++j) {
                        auto* p = static_cast<unsigned char*>(writes[std::size_t(j)].data());
                        for (int i = 0; i < kElements; ++i)
                            p[i] = static_cast<unsigned char>(mixed ? round + row + j + i : round + row + j);
                        writes[std::size_t(j)].setMonotoneStrategy(mixed ? RW::KnownMixed : RW::CheckNow);
                    }
                    RW::doneRun(writes.data(), kCols);

                    RO::switchRunUnlessUniform(reads.data(), kCols, row * kCols, values, uniform);
                    for (int j = 0; j < kCols; ++j) {
                        const unsigned char* p = static_cast<const unsigned char*>(reads[std::size_t(j)].data());
                        for (int i = 0; i < kElements; i += 97) {
                            const auto want = static_cast<unsigned char>(mixed ? round + row + j + i : round + row + j);
                            if ((uniform[j] ? values[j] : p[i]) != want)
                                ++bad;
                        }
                        if (uniform[j] == mixed)
                            ++bad;
                    }
                    RO::closeRun(reads.data(), kCols);
                }
            }
            --writersLeft;
        });
    }
    // Copies taken and dropped while the runs go on: each makes every slot shared for a while.
    int copies = 0;
    while (writersLeft.load() > 0 || copies == 0) {
        DataChannel copy(ch);
        ++copies;
        std::this_thread::yield();
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(copies, 0);
    MonotoneCache::dropUnused();
}
