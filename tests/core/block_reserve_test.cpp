// Large blocks kept with their pages between the stages of a run: what a kept block reads as
// when taken again, which pages it holds, and that keeping never holds more than without it.
#include "core/matrix/BlockReserve.h"
#include "core/matrix/ReservedArray.h"
#include "core/matrix/ZeroedAllocator.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using Tavno::BlockReserve;

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Pages of [block, block + bytes) the system holds.
std::size_t residentPages(const void* block, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    if (::mincore(const_cast<void*>(block), bytes, flags.data()) != 0)
        return std::size_t(-1);
    std::size_t n = 0;
    for (unsigned char f : flags)
        n += f & 1;
    return n;
}

bool allZero(const unsigned char* p, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(BlockReserve, a_kept_block_taken_again_reads_zero_where_it_was_written)
{
    const BlockReserve::Scope keeping;
    // Sizes that round to one capacity, the second a little smaller: the kept block serves it.
    const std::size_t sizes[][2] = {{24 * kMiB, 24 * kMiB}, {24 * kMiB + 123, 23 * kMiB + 7}, {17 * kMiB, 16 * kMiB}};
    for (const auto& size : sizes) {
        auto* a = static_cast<unsigned char*>(BlockReserve::take(size[0]));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(allZero(a, size[0]));
        std::memset(a, 0xA5, size[0]);
        BlockReserve::give(a, size[0]);
        EXPECT_GE(BlockReserve::keptBytes(), size[0]);
        auto* b = static_cast<unsigned char*>(BlockReserve::take(size[1]));
        ASSERT_EQ(b, a) << "the kept block serves the next one that fits";
        EXPECT_TRUE(allZero(b, size[1]));
        EXPECT_EQ(BlockReserve::keptBytes(), 0u);
        BlockReserve::give(b, size[1]);
        BlockReserve::releaseKept();
    }
}

TEST(BlockReserve, pages_a_kept_block_never_had_stay_out_when_taken_again)
{
    const BlockReserve::Scope keeping;
    const std::size_t bytes = 32 * kMiB;
    auto* a = static_cast<unsigned char*>(BlockReserve::take(bytes));
    ASSERT_NE(a, nullptr);
    std::memset(a, 1, 4 * kMiB);
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    ASSERT_GE(residentPages(a, bytes), 4 * kMiB / page);
    const std::size_t before = residentPages(a, bytes);
    BlockReserve::give(a, bytes);
    auto* b = static_cast<unsigned char*>(BlockReserve::take(bytes));
    ASSERT_EQ(b, a);
    // Clearing writes only what it held: no page more than the first user faulted in.
    EXPECT_LE(residentPages(b, bytes), before);
    EXPECT_GE(residentPages(b, 4 * kMiB), 4 * kMiB / page) << "the written pages stay";
    EXPECT_TRUE(allZero(b, bytes));
    BlockReserve::give(b, bytes);
}

TEST(BlockReserve, without_a_scope_nothing_is_kept_and_the_last_scope_gives_all_back)
{
    void* a = BlockReserve::take(20 * kMiB);
    ASSERT_NE(a, nullptr);
    BlockReserve::give(a, 20 * kMiB);
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
    EXPECT_FALSE(BlockReserve::keeping());
    {
        const BlockReserve::Scope outer;
        {
            const BlockReserve::Scope inner;
            EXPECT_TRUE(BlockReserve::keeping());
            void* b = BlockReserve::take(20 * kMiB);
            ASSERT_NE(b, nullptr);
            BlockReserve::give(b, 20 * kMiB);
        }
        EXPECT_GT(BlockReserve::keptBytes(), 0u) << "an outer scope still keeps";
        EXPECT_TRUE(BlockReserve::keeping());
    }
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    EXPECT_FALSE(BlockReserve::keeping());
}

TEST(BlockReserve, the_smallest_kept_block_that_fits_serves_and_a_miss_takes_the_pages_of_kept_ones)
{
    const BlockReserve::Scope keeping;
    void* small = BlockReserve::take(32 * kMiB);
    auto* large = static_cast<unsigned char*>(BlockReserve::take(64 * kMiB));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    std::memset(large, 0x3C, 64 * kMiB);
    BlockReserve::give(large, 64 * kMiB);
    BlockReserve::give(small, 32 * kMiB);
    void* fit = BlockReserve::take(20 * kMiB);
    EXPECT_EQ(fit, small);
    EXPECT_EQ(BlockReserve::keptBytes(), 64 * kMiB);
    // Larger than anything kept: the kept block's pages become the front of the new one, so
    // that keeping never holds more than the program would without it, and they are not
    // faulted in afresh.
    auto* big = static_cast<unsigned char*>(BlockReserve::take(96 * kMiB));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(residentPages(big, 64 * kMiB), 64 * kMiB / page) << "the kept pages moved over";
    EXPECT_EQ(residentPages(big + 64 * kMiB, 32 * kMiB), 0u) << "the rest is fresh";
    EXPECT_TRUE(allZero(big, 96 * kMiB));
    std::memset(big, 1, 96 * kMiB);
    BlockReserve::give(fit, 20 * kMiB);
    BlockReserve::give(big, 96 * kMiB);
    EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
    EXPECT_EQ(BlockReserve::keptBytes(), (32 + 96) * kMiB);
}

// Kept blocks of several sizes, none large enough alone: the largest serve first, the last
// split, its rest kept. Each row: the kept sizes, what is asked, what stays kept (MiB).
TEST(BlockReserve, a_block_is_made_of_several_kept_ones_when_none_fits_alone)
{
    const struct {
        std::vector<std::size_t> kept;
        std::size_t asked, left;
    } rows[] = {{{8, 12, 20}, 36, 4}, {{8, 12, 20}, 40, 0}, {{6, 6, 6, 6}, 20, 4}, {{4, 10}, 30, 0}};
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    for (const auto& row : rows) {
        const BlockReserve::Scope keeping;
        std::size_t keptTotal = 0;
        std::vector<unsigned char*> blocks;
        for (const std::size_t mib : row.kept) {
            auto* b = static_cast<unsigned char*>(BlockReserve::take(mib * kMiB));
            ASSERT_NE(b, nullptr);
            std::memset(b, 0x77, mib * kMiB);
            blocks.push_back(b);
            keptTotal += mib * kMiB;
        }
        for (std::size_t k = 0; k < blocks.size(); ++k)
            BlockReserve::give(blocks[k], row.kept[k] * kMiB);
        ASSERT_EQ(BlockReserve::keptBytes(), keptTotal);
        const std::size_t bytes = row.asked * kMiB;
        auto* made = static_cast<unsigned char*>(BlockReserve::take(bytes));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made) % BlockReserve::kGranule, 0u);
        EXPECT_EQ(BlockReserve::keptBytes(), row.left * kMiB);
        const std::size_t moved = std::min(bytes, keptTotal);
        EXPECT_EQ(residentPages(made, moved), moved / page) << row.asked << " MiB: every kept page serves";
        EXPECT_TRUE(allZero(made, bytes)) << row.asked << " MiB";
        // One piece to its owner, across the pieces it was made of.
        std::memset(made, 0x11, bytes);
        EXPECT_EQ(made[bytes - 1], 0x11);
        BlockReserve::give(made, bytes);
        EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
        // Taken again whole: it was kept as one block.
        auto* again = static_cast<unsigned char*>(BlockReserve::take(bytes));
        EXPECT_EQ(again, made);
        EXPECT_TRUE(allZero(again, bytes));
        BlockReserve::give(again, bytes);
    }
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
}

// Threads taking and giving blocks of different sizes at once, most of them made of kept ones,
// one giving mappings back beside them: no page serves two blocks (each thread finds its own pattern whole) and every taken block
// reads as zero.
TEST(BlockReserve, blocks_made_of_kept_ones_on_many_threads_never_share_a_page)
{
    const BlockReserve::Scope keeping;
    constexpr int kThreads = 6;
    constexpr int kRounds = 12;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            for (int r = 0; r < kRounds; ++r) {
                // 4 to 22 MiB, a little off the granule.
                const std::size_t bytes = std::size_t(4 + (t * 7 + r * 5) % 19) * kMiB - std::size_t(r * 4096);
                auto* b = static_cast<unsigned char*>(BlockReserve::take(bytes));
                if (!b || !allZero(b, bytes)) {
                    ++faults;
                    return;
                }
                const auto mark = static_cast<unsigned char>(1 + t * kRounds + r);
                std::memset(b, mark, bytes);
                for (std::size_t i = 0; i < bytes; i += 4096)
                    if (b[i] != mark || b[bytes - 1] != mark) {
                        ++faults;
                        break;
                    }
                BlockReserve::give(b, bytes);
            }
        });
    // Beside them, node pools giving their mappings back, as the release thread does.
    threads.emplace_back([] {
        for (int r = 0; r < kRounds; ++r) {
            const std::size_t bytes = std::size_t(3 + r % 5) * kMiB + 4096;
            void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return;
            std::memset(p, 0xEE, bytes);
            BlockReserve::giveMapping(p, bytes);
        }
    });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
}

// A node pool's mapping given back: its whole granules are kept for the next blocks (their
// pages serve without a fault), the ragged ends and anything past the limit go back, and
// without a scope all of it goes back.
TEST(BlockReserve, a_given_mapping_keeps_its_whole_granules_up_to_the_limit)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t g = BlockReserve::kGranule;
    auto mapWritten = [](std::size_t bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        std::memset(p, 0x42, bytes);
        return static_cast<unsigned char*>(p);
    };
    {
        const BlockReserve::Scope keeping;
        const std::size_t bytes = 10 * kMiB + 3 * page;
        unsigned char* m = mapWritten(bytes);
        const auto begin = reinterpret_cast<std::uintptr_t>(m);
        const std::uintptr_t lo = (begin + g - 1) / g * g;
        const std::uintptr_t hi = (begin + bytes) / g * g;
        BlockReserve::giveMapping(m, bytes);
        ASSERT_EQ(BlockReserve::keptBytes(), std::size_t(hi - lo));
        if (lo > begin)
            EXPECT_EQ(residentPages(m, std::size_t(lo - begin)), std::size_t(-1)) << "the ragged front went back";
        auto* b = static_cast<unsigned char*>(BlockReserve::take(hi - lo));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b), lo);
        EXPECT_EQ(residentPages(b, hi - lo), (hi - lo) / page) << "the pool's pages serve";
        EXPECT_TRUE(allZero(b, hi - lo));
        BlockReserve::give(b, hi - lo);
        BlockReserve::releaseKept();

        // Kept in all never past the limit: the rest goes back at once.
        const std::size_t large = BlockReserve::kMostKeptMappings / 2 + 8 * kMiB;
        for (int k = 0; k < 3; ++k)
            BlockReserve::giveMapping(mapWritten(large), large);
        EXPECT_LE(BlockReserve::keptBytes(), BlockReserve::kMostKeptMappings);
        EXPECT_GE(BlockReserve::keptBytes(), BlockReserve::kMostKeptMappings - 2 * g);
    }
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    // Its pages go back a piece at a time: a mapping of whole pieces and one with a ragged end.
    for (const std::size_t bytes : {8 * kMiB, 17 * kMiB + 3 * page}) {
        unsigned char* m = mapWritten(bytes);
        BlockReserve::giveMapping(m, bytes);
        EXPECT_EQ(BlockReserve::keptBytes(), 0u);
        EXPECT_EQ(residentPages(m, bytes), std::size_t(-1)) << "without a scope the mapping of " << bytes << " bytes is gone";
    }
}

TEST(BlockReserve, a_block_for_an_array_filled_whole_keeps_its_pages_uncleared)
{
    const BlockReserve::Scope keeping;
    const std::size_t bytes = 24 * kMiB;
    auto* a = static_cast<unsigned char*>(BlockReserve::take(bytes));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x5A, bytes);
    BlockReserve::give(a, bytes);
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    auto* b = static_cast<unsigned char*>(BlockReserve::takeFilled(bytes - 5 * kMiB));
    ASSERT_EQ(b, a);
    EXPECT_EQ(residentPages(b, bytes), bytes / page);
    EXPECT_EQ(b[0], 0x5A) << "nothing was written on the way";
    BlockReserve::give(b, bytes - 5 * kMiB);
    // A large reserved array takes the same path.
    {
        auto array = Tavno::makeReservedArray<std::uint32_t>(Tavno::kParallelReleaseBytes / sizeof(std::uint32_t) + 1);
        EXPECT_EQ(static_cast<void*>(array.get()), static_cast<void*>(a));
        EXPECT_EQ(BlockReserve::blocksInUse(), 1u);
        EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    }
    EXPECT_EQ(BlockReserve::keptBytes(), bytes);
}

TEST(BlockReserve, zeroed_vectors_and_reserved_arrays_of_large_blocks_are_kept)
{
    const BlockReserve::Scope keeping;
    const std::size_t n = 24 * kMiB / sizeof(std::uint64_t);
    {
        std::vector<std::uint64_t, Tavno::ZeroedAllocator<std::uint64_t>> v(n);
        std::fill(v.begin(), v.end(), ~std::uint64_t(0));
    }
    EXPECT_GE(BlockReserve::keptBytes(), n * sizeof(std::uint64_t));
    {
        std::vector<std::uint64_t, Tavno::ZeroedAllocator<std::uint64_t>> again(n);
        EXPECT_EQ(BlockReserve::keptBytes(), 0u);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(again[i], 0u) << i;
    }
    {
        auto large = Tavno::makeReservedArray<double>(n);
        auto small = Tavno::makeReservedArray<float>(1000);
        EXPECT_EQ(BlockReserve::keptBytes(), 0u);
        EXPECT_EQ(BlockReserve::blocksInUse(), 1u) << "only the large array's block comes from the reserve";
        large[n - 1] = 1.0;
        small[999] = 1.0f;
    }
    EXPECT_GE(BlockReserve::keptBytes(), n * sizeof(double));
    EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
}

TEST(BlockReserve, kept_blocks_split_into_parts_that_their_owners_unmap)
{
    const BlockReserve::Scope keeping;
    const std::size_t bytes = 40 * kMiB;
    auto* a = static_cast<unsigned char*>(BlockReserve::take(bytes));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % BlockReserve::kGranule, 0u);
    std::memset(a, 0x5A, bytes);
    BlockReserve::give(a, bytes);
    ASSERT_EQ(BlockReserve::keptBytes(), bytes);

    // Parts for memory that need not be one piece: at most what is asked, rounded to the
    // granule, taken from the front; at least `least` or nothing.
    const struct {
        std::size_t most, least, got;
    } parts[] = {{3 * kMiB, kMiB, 4 * kMiB}, {6 * kMiB, 6 * kMiB, 6 * kMiB}, {100 * kMiB, kMiB, 30 * kMiB}};
    unsigned char* expected = a;
    for (const auto& p : parts) {
        std::size_t got = 0;
        auto* part = static_cast<unsigned char*>(BlockReserve::takeUpTo(p.most, p.least, got));
        ASSERT_EQ(part, expected);
        EXPECT_EQ(got, p.got);
        EXPECT_TRUE(allZero(part, got));
        expected += got;
        ::munmap(part, got);
    }
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    std::size_t got = 0;
    EXPECT_EQ(BlockReserve::takeUpTo(4 * kMiB, kMiB, got), nullptr);

    // A whole block for the tile store keeps its contents and starts on a granule.
    auto* b = static_cast<unsigned char*>(BlockReserve::take(bytes));
    ASSERT_NE(b, nullptr);
    b[0] = 7;
    BlockReserve::give(b, bytes);
    std::size_t capacity = 0;
    auto* whole = static_cast<unsigned char*>(BlockReserve::takeWhole(capacity));
    ASSERT_EQ(whole, b);
    EXPECT_EQ(capacity, bytes);
    EXPECT_EQ(whole[0], 7) << "contents are left as they are";
    EXPECT_EQ(BlockReserve::keptBytes(), 0u);
    EXPECT_EQ(BlockReserve::takeWhole(capacity), nullptr);
    for (std::size_t off = 0; off < capacity; off += BlockReserve::kGranule)
        ::munmap(whole + off, BlockReserve::kGranule);
    EXPECT_EQ(BlockReserve::blocksInUse(), 0u);
}
