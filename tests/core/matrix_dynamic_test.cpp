// The engine's dense matrix: zero-filled storage, row-major layout, resizing and ownership.
#include "core/matrix/BlockReserve.h"
#include "core/matrix/MatrixDynamic.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include "MappingFlags.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

using Tavno::MatrixDynamic;
using Size = Tavno::Detail::SizeT<int>;

TEST(MatrixDynamic, a_matrix_made_from_a_size_is_zero_filled)
{
    MatrixDynamic<int> m(Size{7, 3});
    EXPECT_EQ(m.width(), 7);
    EXPECT_EQ(m.height(), 3);
    ASSERT_EQ(m.count(), 21u);
    for (std::size_t i = 0; i < m.count(); ++i)
        EXPECT_EQ(m.data()[i], 0);
    MatrixDynamic<const void*> p(Size{2, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(p(x, y), nullptr);
}

TEST(MatrixDynamic, element_x_y_is_at_index_y_times_width_plus_x)
{
    MatrixDynamic<int> m(Size{5, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            m(x, y) = 100 * y + x;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m.data()[i], 100 * (i / 5) + i % 5);
    EXPECT_EQ(m.row(2), m.data() + 10);
}

TEST(MatrixDynamic, copies_own_their_storage)
{
    MatrixDynamic<unsigned char> a(Size{3, 3});
    a(1, 1) = 9;
    MatrixDynamic<unsigned char> b(a);
    b(1, 1) = 4;
    EXPECT_EQ(a(1, 1), 9);
    EXPECT_EQ(b(1, 1), 4);
    EXPECT_NE(a.data(), b.data());
    MatrixDynamic<unsigned char> c;
    c = std::move(b);
    EXPECT_EQ(c(1, 1), 4);
    EXPECT_EQ(c.width(), 3);
}

TEST(MatrixDynamic, resizing_keeps_leading_elements_and_zero_fills_new_ones)
{
    MatrixDynamic<float> m(Size{2, 2});
    m.fill(1.5f);
    m.resize(Size{3, 2});
    ASSERT_EQ(m.count(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.data()[i], 1.5f);
    EXPECT_EQ(m.data()[4], 0.0f);
    EXPECT_EQ(m.data()[5], 0.0f);
    m.resize(Size{-4, 3});
    EXPECT_EQ(m.width(), 0);
    EXPECT_TRUE(m.isEmpty());
    m.release();
    EXPECT_EQ(m.data(), nullptr);
}

// Storage comes zeroed from the system; a matrix that shrinks and grows again within its block
// must still zero the elements it gets back, for pointers as for numbers.
TEST(MatrixDynamic, growing_again_after_shrinking_zero_fills_the_elements_it_gets_back)
{
    MatrixDynamic<float> m(Size{3, 3});
    m.fill(7.0f);
    m.resize(Size{1, 1});
    m.resize(Size{3, 3});
    EXPECT_EQ(m.data()[0], 7.0f);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(m.data()[i], 0.0f) << i;

    int target = 0;
    MatrixDynamic<int*> p(Size{4, 2});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.data()[i], nullptr) << i;
    p.fill(&target);
    p.resize(Size{2, 1});
    p.resize(Size{4, 2});
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(p.data()[i], nullptr) << i;
}

TEST(MatrixDynamic, an_empty_matrix_has_no_element_pointer_and_copies_empty)
{
    const MatrixDynamic<double> e(Size{0, 0});
    EXPECT_EQ(e.data(), nullptr);
    const MatrixDynamic<double> copy(e);
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.width(), 0);
    EXPECT_EQ(copy.height(), 0);
}

TEST(MatrixDynamic, copies_and_moves_keep_the_pointer_on_their_own_storage)
{
    MatrixDynamic<double> a(Size{3, 2});
    a.row(1)[2] = 6.0;
    EXPECT_EQ(a.data()[5], 6.0);
    MatrixDynamic<double> b(Size{1, 1});
    b = a;
    a.row(1)[2] = 1.0;
    EXPECT_EQ(b.row(1)[2], 6.0);
    MatrixDynamic<double>& self = b;
    b = self;
    EXPECT_EQ(b.row(1)[2], 6.0);
    EXPECT_EQ(b.width(), 3);
    MatrixDynamic<double> c(std::move(b));
    EXPECT_EQ(c.row(1)[2], 6.0);
    EXPECT_EQ(b.data(), nullptr);
    a.swap(c);
    EXPECT_EQ(a.row(1)[2], 6.0);
    EXPECT_EQ(c.row(1)[2], 1.0);
}

TEST(MatrixDynamic, resizing_a_square_matrix_keeps_its_stored_order)
{
    MatrixDynamic<double> m(Size{3, 3});
    for (int i = 0; i < 9; ++i)
        m.data()[i] = i + 1;
    MatrixDynamic<double> taller(m);
    taller.resize(Size{3, 4});
    ASSERT_EQ(taller.count(), 12u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(taller.data()[i], i + 1);
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(taller.data()[i], 0.0);
    m.resize(Size{2, 2});
    ASSERT_EQ(m.count(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.data()[i], i + 1);
}

// Large blocks give their pages back on several threads before they are freed: only the whole
// pages inside the block may change, never a byte of a neighbour sharing its first or last page.
TEST(ZeroedAllocator, giving_back_a_large_block_clears_only_the_whole_pages_inside_it)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    ASSERT_GT(page, 0u);
    struct Case {
        std::size_t offset; // from a page start
        std::size_t bytes;
        bool released;
    };
    const Case cases[] = {
        {page / 2 + 7, Tavno::kParallelReleaseBytes + 1234, true},
        {0, Tavno::kParallelReleaseBytes + 3 * page, true},
        {1, Tavno::kParallelReleaseBytes - 1, false},
    };
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << threads << " threads, offset " << c.offset << ", " << c.bytes);
            std::vector<unsigned char> area(c.offset + c.bytes + 3 * page, 0xAB);
            const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(area.data()) + page - 1) / page * page;
            unsigned char* block = reinterpret_cast<unsigned char*>(start) + c.offset;
            Tavno::releaseBlockPages(block, c.bytes);
            const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(block);
            const std::uintptr_t first = (b + page - 1) / page * page;
            const std::uintptr_t last = (b + c.bytes) / page * page;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < area.size(); ++i) {
                const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(area.data() + i);
                const unsigned char expected = c.released && at >= first && at < last ? 0 : 0xAB;
                wrong += area[i] != expected;
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

TEST(ZeroedAllocator, large_matrices_are_freed_inside_a_parallel_loop)
{
    Tavno::Tasks::ScopedThreadCount count(16);
    const int side = 2100; // 2100 x 2100 x 4 bytes: above the parallel release size
    std::atomic<int> checked{0};
    Tavno::Tasks::parallelFor(0, 6, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            MatrixDynamic<int> m(Size{side, side});
            m(side - 1, side - 1) = int(k);
            if (m(side - 1, side - 1) == int(k) && m(0, 0) == 0)
                ++checked;
            m.release();
            EXPECT_TRUE(m.isEmpty());
        }
    });
    EXPECT_EQ(checked.load(), 6);
}

using TestSupport::mappingFlags;

namespace {

void expectLargePagesInsideLargeBlocksOnly()
{
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    Tavno::ZeroedAllocator<unsigned char> allocator;
    const std::size_t bytes = Tavno::kParallelReleaseBytes + 3 * kLarge + 12345;
    unsigned char* block = allocator.allocate(bytes);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (b + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t last = (b + bytes) / kLarge * kLarge;
    ASSERT_LT(first, last);
    EXPECT_NE(mappingFlags(first).find(" hg "), std::string::npos) << mappingFlags(first);
    EXPECT_NE(mappingFlags(last - 1).find(" hg "), std::string::npos);
    if (first > b)
        EXPECT_EQ(mappingFlags(first - 1).find(" hg "), std::string::npos) << "before the first stretch";
    if (last < b + bytes)
        EXPECT_EQ(mappingFlags(last).find(" hg "), std::string::npos) << "after the last stretch";
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; i += 4096)
        nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    block[0] = 1;
    block[bytes - 1] = 2;
    EXPECT_EQ(block[0] + block[bytes - 1], 3);
    allocator.deallocate(block, bytes);

    // A small block is left as it is.
    const std::size_t small = Tavno::kParallelReleaseBytes - 1;
    unsigned char* other = allocator.allocate(small);
    const std::uintptr_t o = (reinterpret_cast<std::uintptr_t>(other) + kLarge - 1) / kLarge * kLarge;
    if (o + kLarge <= reinterpret_cast<std::uintptr_t>(other) + small)
        EXPECT_EQ(mappingFlags(o).find(" hg "), std::string::npos);
    allocator.deallocate(other, small);
}

} // namespace

// A large block asks for large pages over its whole 2 MiB stretches and nowhere else; it
// reads as zero and takes writes as any block. Round after round: the advice leaves with the
// block and reaches no memory the C library hands out later (it would, were a block of this
// size served from the library's own heap once an earlier free raised its threshold for
// mapping blocks of their own).
TEST(ZeroedAllocator, large_blocks_ask_for_large_pages_inside_them)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        expectLargePagesInsideLargeBlocksOnly();
    }
}

// Taking the advice back marks the same stretches for small pages, before and after a write.
TEST(ZeroedAllocator, a_block_walked_in_order_takes_the_large_page_advice_back)
{
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    Tavno::ZeroedAllocator<unsigned char> allocator;
    const std::size_t bytes = Tavno::kParallelReleaseBytes + 5 * kLarge + 777;
    unsigned char* block = allocator.allocate(bytes);
    Tavno::adviseSmallPages(block, bytes);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (b + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t last = (b + bytes) / kLarge * kLarge;
    for (const std::uintptr_t at : {first, (first + last) / 2, last - 1}) {
        EXPECT_NE(mappingFlags(at).find(" nh "), std::string::npos) << mappingFlags(at);
        EXPECT_EQ(mappingFlags(at).find(" hg "), std::string::npos) << mappingFlags(at);
    }
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; i += 4096)
        nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    std::memset(block, 9, bytes);
    EXPECT_EQ(mappingFlags(first).find(" hg "), std::string::npos);
    EXPECT_EQ(block[bytes / 2], 9);
    allocator.deallocate(block, bytes);
}

// A zeroed block from kReservedZeroedBytes on is the reserve's: inside a run's scope the next
// one of its size takes the block given back before, whose dirty pages must read as zero again.
// Below that size it is the heap's, and reads as zero too.
TEST(ZeroedAllocator, blocks_from_the_reserved_size_read_as_zero_when_taken_again)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    ASSERT_GT(page, 0u);
    struct Case {
        std::size_t bytes;
        bool reserved;
    };
    const Case cases[] = {
        {Tavno::kReservedZeroedBytes - 1, false},
        {Tavno::kReservedZeroedBytes, true},
        {12000000, true}, // a 4000 x 3000 mask
        {Tavno::kParallelReleaseBytes + 12345, true},
    };
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        const Tavno::BlockReserve::Scope keeping;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << c.bytes << " bytes");
            Tavno::ZeroedAllocator<unsigned char> allocator;
            unsigned char* first = allocator.allocate(c.bytes);
            EXPECT_EQ(Tavno::BlockReserve::owns(first), c.reserved);
            std::memset(first, 0xAB, c.bytes);
            allocator.deallocate(first, c.bytes);
            unsigned char* again = allocator.allocate(c.bytes);
            EXPECT_EQ(Tavno::BlockReserve::owns(again), c.reserved);
            std::size_t nonZero = 0;
            for (std::size_t i = 0; i < c.bytes; i += page / 2)
                nonZero += again[i] != 0;
            nonZero += again[c.bytes - 1] != 0;
            EXPECT_EQ(nonZero, 0u);
            allocator.deallocate(again, c.bytes);
        }
    }
}
