// The pooled node allocator and the list on top of it: blocks of 10240 nodes, stable node
// addresses, reuse of returned nodes, release as a whole or through detached blocks, and list
// order and removal.
#include "engine/common/FastAllocList.h"
#include "engine/common/LinearAllocator.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

// What the process holds from the system: the pool maps its larger blocks itself, and the C
// library maps or grows its heap for the rest. Sanitizers take malloc over (and their leak check
// then catches blocks that are never freed).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define MATTECORE_SANITIZED_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define MATTECORE_SANITIZED_MALLOC 1
#endif
#if defined(__linux__) && !defined(MATTECORE_SANITIZED_MALLOC)
#define MATTECORE_MAPPED_SIZE 1
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Tavno::xf_tLinearAllocator;

namespace {
#if defined(MATTECORE_MAPPED_SIZE)
// How many of the pages under the given addresses are mapped: a page the pool gave back is
// not. Asked page by page, not through the process's whole size, which other threads' stacks
// and heap arenas change at any moment (the scheduler's workers start when they are first
// needed).
template <class Pointer>
std::size_t mappedPages(const std::vector<Pointer>& addresses)
{
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    std::set<std::uintptr_t> pages;
    for (const Pointer p : addresses)
        pages.insert(reinterpret_cast<std::uintptr_t>(p) & ~(page - 1));
    std::size_t mapped = 0;
    unsigned char resident = 0;
    for (const std::uintptr_t at : pages) {
        // mincore fails with ENOMEM on a page outside every mapping.
        if (::mincore(reinterpret_cast<void*>(at), page, &resident) == 0)
            ++mapped;
        else
            EXPECT_EQ(errno, ENOMEM);
    }
    return mapped;
}

// Copies of each node's first bytes, taken while the pool holds them.
template <class Pointer>
std::vector<std::string> heldBytes(const std::vector<Pointer>& nodes, std::size_t bytes)
{
    std::vector<std::string> held;
    held.reserve(nodes.size());
    for (const Pointer p : nodes)
        held.emplace_back(reinterpret_cast<const char*>(p), bytes);
    return held;
}

// How many nodes (every seventh) still hold the bytes they held. A page the pool gave back no
// longer does, even where another thread has since mapped a new stack or heap over its address
// (the scheduler's workers start when they are first needed, late on a busy machine), which a
// count of mapped pages would take for the pool's. Read through a pipe, which refuses an
// address without a readable page instead of faulting; nodes that held only zeros, as a new
// page does, tell nothing.
template <class Pointer>
std::size_t nodesStillHolding(const std::vector<Pointer>& nodes, const std::vector<std::string>& held)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe: " << errno;
        return 0;
    }
    std::size_t holding = 0;
    std::string now;
    for (std::size_t i = 0; i < nodes.size(); i += 7) {
        const std::string& h = held[i];
        if (h.find_first_not_of('\0') == std::string::npos)
            continue;
        now.assign(h.size(), '\0');
        const ssize_t written = ::write(fds[1], nodes[i], h.size());
        const ssize_t got = written > 0 ? ::read(fds[0], now.data(), std::size_t(written)) : 0;
        if (written == ssize_t(h.size()) && got == written && now == h)
            ++holding;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return holding;
}
#endif
} // namespace

TEST(LinearAllocator, takes_nodes_from_the_system_in_blocks_of_10240)
{
    xf_tLinearAllocator pool(24);
    EXPECT_EQ(pool.nodesPerBlock(), 10240u);
    EXPECT_EQ(pool.blockCount(), 0u);
    std::vector<void*> nodes;
    for (int i = 0; i < 10240; ++i)
        nodes.push_back(pool.allocate());
    EXPECT_EQ(pool.blockCount(), 1u);
    nodes.push_back(pool.allocate());
    EXPECT_EQ(pool.blockCount(), 2u);
    std::set<void*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), nodes.size());
    for (void* p : nodes)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
}

TEST(LinearAllocator, returned_nodes_are_reused_before_a_new_block)
{
    xf_tLinearAllocator pool(8, 4);
    void* a = pool.allocate();
    void* b = pool.allocate();
    pool.deallocate(a);
    EXPECT_EQ(pool.allocate(), a);
    pool.deallocate(b);
    pool.allocate();
    pool.allocate();
    pool.allocate();
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.allocate();
    EXPECT_EQ(pool.blockCount(), 2u);
}

TEST(LinearAllocator, reserve_takes_the_missing_blocks_at_once_and_hands_out_every_node_once)
{
    Tavno::Tasks::ScopedThreadCount threads(16);
    xf_tLinearAllocator pool(16, 5);
    void* kept = pool.allocate();
    pool.allocate();
    pool.deallocate(kept);
    // Four nodes free: 4 more need no block, 23 more need four blocks (4 + 20 >= 23).
    pool.reserve(4);
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.reserve(23);
    EXPECT_EQ(pool.blockCount(), 5u);
    std::vector<void*> nodes;
    for (int i = 0; i < 24; ++i)
        nodes.push_back(pool.allocate());
    EXPECT_EQ(pool.blockCount(), 5u);
    // Every node once; the new blocks in address order, block after block, then the free list.
    const std::set<void*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), nodes.size());
    for (int b = 0; b < 4; ++b)
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(static_cast<char*>(nodes[std::size_t(5 * b + i)]) - static_cast<char*>(nodes[std::size_t(5 * b)]),
                      std::ptrdiff_t(16 * i));
    EXPECT_EQ(nodes[20], kept);
    pool.allocate();
    EXPECT_EQ(pool.blockCount(), 6u);
}

TEST(LinearAllocator, many_nodes_at_once_take_the_free_ones_first_then_new_blocks_in_address_order)
{
    xf_tLinearAllocator pool(16, 5);
    void* a = pool.allocate();
    void* b = pool.allocate();
    pool.deallocate(a);
    pool.deallocate(b);
    // Five free (b, a, three of the first block): 3 more from them need no block.
    Tavno::xf_tManyNodes few;
    pool.allocateMany(3, few);
    EXPECT_EQ(pool.blockCount(), 1u);
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few[0], b);
    EXPECT_EQ(few[1], a);
    // Two free left, then 2 + 5 + 5 + 1: three new blocks, four nodes of the last one free.
    Tavno::xf_tManyNodes many = few; // replaced, not appended to
    pool.allocateMany(13, many);
    EXPECT_EQ(pool.blockCount(), 4u);
    ASSERT_EQ(many.size(), 13u);
    for (int k = 0; k < 2; ++k)
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(static_cast<char*>(many[std::size_t(2 + 5 * k + i)]) - static_cast<char*>(many[std::size_t(2 + 5 * k)]),
                      std::ptrdiff_t(16 * i));
    std::vector<void*> all;
    for (std::size_t i = 0; i < few.size(); ++i)
        all.push_back(few[i]);
    for (std::size_t i = 0; i < many.size(); ++i)
        all.push_back(many[i]);
    // The rest of the last block comes next, in address order, before any new block.
    for (int i = 1; i < 5; ++i) {
        void* next = pool.allocate();
        EXPECT_EQ(static_cast<char*>(next) - static_cast<char*>(many[12]), std::ptrdiff_t(16 * i));
        all.push_back(next);
    }
    EXPECT_EQ(pool.blockCount(), 4u);
    const std::set<void*> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(all.size(), std::size_t(4 * 5));
    pool.allocate();
    EXPECT_EQ(pool.blockCount(), 5u);
}

TEST(LinearAllocator, release_frees_every_block_and_starts_over)
{
    xf_tLinearAllocator pool(16, 3);
    for (int i = 0; i < 10; ++i)
        pool.allocate();
    EXPECT_EQ(pool.blockCount(), 4u);
    pool.release();
    EXPECT_EQ(pool.blockCount(), 0u);
    pool.allocate();
    EXPECT_EQ(pool.blockCount(), 1u);
}

// The holder of detached blocks frees them, not the pool: the pool serves at once from new
// blocks while the old nodes stay as they were until the holder goes.
TEST(LinearAllocator, detached_blocks_stay_intact_until_their_holder_frees_them)
{
    constexpr unsigned kPerBlock = 4096;
    constexpr std::size_t kNodes = 3 * kPerBlock; // a block of 256 KiB: its own mapping
    xf_tLinearAllocator pool(64, kPerBlock);
    std::vector<std::size_t*> old;
    for (std::size_t i = 0; i < kNodes; ++i) {
        auto* node = static_cast<std::size_t*>(pool.allocate());
        *node = i * 7 + 1;
        old.push_back(node);
    }
    ASSERT_EQ(pool.blockCount(), 3u);
    const std::set<std::size_t*> oldNodes(old.begin(), old.end());
#if defined(MATTECORE_MAPPED_SIZE)
    const std::vector<std::string> oldHeld = heldBytes(old, sizeof(std::size_t));
#endif
    xf_tLinearAllocator::Blocks blocks = pool.detach();
    EXPECT_EQ(pool.blockCount(), 0u);
    for (int i = 0; i < 10; ++i) {
        auto* node = static_cast<std::size_t*>(pool.allocate());
        EXPECT_EQ(oldNodes.count(node), 0u) << "a detached node handed out again";
        *node = 0;
    }
    EXPECT_EQ(pool.blockCount(), 1u);
    for (std::size_t i = 0; i < kNodes; ++i)
        ASSERT_EQ(*old[i], i * 7 + 1) << "node " << i;
    {
        xf_tLinearAllocator::Blocks moved = std::move(blocks);
    }
#if defined(MATTECORE_MAPPED_SIZE)
    // The three detached blocks (256 KiB each, mappings of their own) went with their holder;
    // the pool's new block stays.
    EXPECT_EQ(nodesStillHolding(old, oldHeld), 0u);
    std::vector<void*> fresh{pool.allocate()};
    EXPECT_EQ(mappedPages(fresh), 1u);
#endif
    pool.release();
    EXPECT_EQ(pool.blockCount(), 0u);
}

// Blocks of a quarter megabyte and more come from the system many at once (a run's millions of
// regions and edges): every node is handed out once, keeps what is written into it while the
// pool grows, and the blocks go back to the system with the pool, whether released or detached
// and dropped, and whether taken by reserve or by allocateMany. Block sizes that are and are
// not whole pages.
TEST(LinearAllocator, blocks_taken_many_at_once_serve_every_node_once_and_go_back_with_the_pool)
{
    struct Case {
        const char* name;
        std::size_t nodeSize;
        unsigned perBlock;
        bool many;   // allocateMany, else reserve and allocate
        bool detach; // dropped through a detached holder, else released
    };
    const Case cases[] = {
        {"pages, many, released", 64, 4096, true, false},
        {"pages, many, detached", 64, 4096, true, true},
        {"odd size, many, released", 48, 10240, true, false},
        {"odd size, reserved, detached", 48, 10240, false, true},
        {"pages, reserved, released", 64, 4096, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tavno::Tasks::ScopedThreadCount threads(4);
        const std::size_t count = 9 * std::size_t(c.perBlock) + 5; // ten blocks, the last barely used
        // The test's own lists are taken before the count begins.
        std::vector<void*> nodes;
        std::vector<void*> sorted;
        nodes.reserve(count);
        sorted.reserve(count);
        std::optional<xf_tLinearAllocator> pool(std::in_place, c.nodeSize, c.perBlock);
        if (c.many) {
            Tavno::xf_tManyNodes taken;
            pool->allocateMany(count, taken);
            ASSERT_EQ(taken.size(), count);
            for (std::size_t k = 0; k < count; ++k)
                nodes.push_back(taken[k]);
        } else {
            pool->reserve(count);
            for (std::size_t k = 0; k < count; ++k)
                nodes.push_back(pool->allocate());
        }
        EXPECT_EQ(pool->blockCount(), 10u);
        sorted.assign(nodes.begin(), nodes.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a node handed out twice";
        // Nodes do not overlap: each keeps its own value, written all over it.
        for (std::size_t k = 0; k < count; ++k)
            std::memset(nodes[k], int(k % 251), c.nodeSize);
        pool->allocate(); // from the last block's rest: no new block
        EXPECT_EQ(pool->blockCount(), 10u);
        for (std::size_t k = 0; k < count; k += 97)
            for (std::size_t b = 0; b < c.nodeSize; ++b)
                ASSERT_EQ(static_cast<unsigned char*>(nodes[k])[b], k % 251) << "node " << k;
#if defined(MATTECORE_MAPPED_SIZE)
        const std::size_t pages = mappedPages(nodes);
        const std::vector<std::string> held = heldBytes(nodes, c.nodeSize);
        ASSERT_GT(nodesStillHolding(nodes, held), 0u);
        EXPECT_GE(pages * std::size_t(::sysconf(_SC_PAGESIZE)), 9 * c.nodeSize * c.perBlock)
            << "the blocks are not in the address space";
#endif
        if (c.detach) {
            {
                xf_tLinearAllocator::Blocks blocks = pool->detach();
                EXPECT_EQ(pool->blockCount(), 0u);
                pool.reset(); // the holder outlives the pool
#if defined(MATTECORE_MAPPED_SIZE)
                EXPECT_EQ(mappedPages(nodes), pages) << "the holder's blocks went with the pool";
#endif
            }
#if defined(MATTECORE_MAPPED_SIZE)
            // All ten blocks went back with their holder.
            EXPECT_EQ(nodesStillHolding(nodes, held), 0u);
#endif
        } else {
            pool->release();
            EXPECT_EQ(pool->blockCount(), 0u);
#if defined(MATTECORE_MAPPED_SIZE)
            // All ten blocks went back (before the next block may take their addresses).
            EXPECT_EQ(nodesStillHolding(nodes, held), 0u);
#endif
            void* again = pool->allocate();
            std::memset(again, 0xA5, c.nodeSize);
            EXPECT_EQ(pool->blockCount(), 1u);
            pool.reset();
        }
    }
}

#if defined(MATTECORE_MAPPED_SIZE)
// Pages the system fills in before the first writes: the nodes of new blocks are resident after
// prefault, and keep what the free nodes taken first, and the nodes themselves, held. A range
// past the last node or over the free nodes only is no fault.
TEST(LinearAllocator, prefaulted_nodes_are_resident_and_keep_their_contents)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    xf_tLinearAllocator pool(64, 4096); // blocks of 256 KiB: mapped
    std::vector<void*> freed;
    for (int i = 0; i < 3; ++i)
        freed.push_back(pool.allocate());
    for (void* node : freed) {
        std::memset(node, 0x5A, 64);
        pool.deallocate(node);
    }
    const std::size_t count = 3 + 3 * 4096;
    Tavno::xf_tManyNodes taken;
    pool.allocateMany(count, taken);
    ASSERT_EQ(taken.size(), count);
    // The nodes of the second new block only, untouched so far.
    std::vector<unsigned char*> second;
    for (std::size_t k = 3 + 4096; k < 3 + 2 * 4096; ++k)
        second.push_back(static_cast<unsigned char*>(taken[k]));
    auto residentPages = [&](const std::vector<unsigned char*>& nodes) {
        std::set<std::uintptr_t> pages;
        for (unsigned char* p : nodes)
            pages.insert(reinterpret_cast<std::uintptr_t>(p) & ~(page - 1));
        std::size_t resident = 0;
        for (std::uintptr_t at : pages) {
            unsigned char r = 0;
            if (::mincore(reinterpret_cast<void*>(at), page, &r) == 0 && (r & 1))
                ++resident;
        }
        return std::make_pair(resident, pages.size());
    };
    taken.prefault(0, 3);               // the free nodes only
    taken.prefault(count, count + 100); // past the end
    taken.prefault(3 + 4096, 3 + 2 * 4096);
    const auto [resident, pages] = residentPages(second);
    EXPECT_EQ(resident, pages);
    for (unsigned char* p : second)
        for (std::size_t b = 0; b < 64; b += 16)
            ASSERT_EQ(p[b], 0) << "a fresh page holds something";
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(static_cast<unsigned char*>(taken[k])[32], 0x5A);
    pool.release();
}
#endif

namespace {
struct Item {
    int value;
    double padding[3];
};
} // namespace

TEST(FastAllocList, keeps_insertion_order_and_element_addresses)
{
    Tavno::fast_alloc::list<Item> list;
    std::vector<Item*> addresses;
    for (int i = 0; i < 25000; ++i)
        addresses.push_back(&list.emplace_back(Item{i, {}}));
    ASSERT_EQ(list.size(), 25000u);
    int expected = 0;
    for (Item& it : list) {
        EXPECT_EQ(&it, addresses[std::size_t(expected)]);
        EXPECT_EQ(it.value, expected);
        ++expected;
    }
    EXPECT_EQ(list.back().value, 24999);
    list.pop_back();
    EXPECT_EQ(list.back().value, 24998);
}

TEST(FastAllocList, erase_and_front_insertion_relink_the_neighbours)
{
    Tavno::fast_alloc::list<int> list;
    for (int i = 0; i < 5; ++i)
        list.push_back(i);
    auto it = list.begin();
    ++it;
    it = list.erase(it); // removes 1
    EXPECT_EQ(*it, 2);
    list.push_front(-1);
    list.erase(--list.end()); // removes 4
    std::vector<int> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 2, 3}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(FastAllocList, each_element_type_has_its_own_process_wide_pool)
{
    EXPECT_NE(&Tavno::fast_alloc::list<int>::allocator(), &Tavno::fast_alloc::list<double>::allocator());
    EXPECT_EQ(&Tavno::fast_alloc::list<int>::allocator(), &Tavno::fast_alloc::list<int>::allocator());
    Tavno::fast_alloc::list<long> a;
    Tavno::fast_alloc::list<long> b;
    a.push_back(1);
    b.push_back(2);
    const std::size_t blocks = Tavno::fast_alloc::list<long>::allocator().blockCount();
    EXPECT_EQ(blocks, 1u);
}

namespace {
struct Cell {
    int value;
};
} // namespace

TEST(FastAllocList, an_abandoned_list_is_empty_and_serves_again_after_the_pool_is_released)
{
    using Cells = Tavno::fast_alloc::list<Cell>;
    Cells::allocator().release();
    Cells cells;
    for (int i = 0; i < 15000; ++i)
        cells.push_back(Cell{i});
    ASSERT_EQ(Cells::allocator().blockCount(), 2u);
    cells.abandon();
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(cells.size(), 0u);
    EXPECT_EQ(cells.begin(), cells.end());
    Cells::allocator().release();
    EXPECT_EQ(Cells::allocator().blockCount(), 0u);
    // The list holds nothing of the freed blocks: new elements come from a fresh block, and
    // the destructor walks only them.
    cells.push_back(Cell{7});
    cells.push_front(Cell{3});
    std::vector<int> seen;
    for (const Cell& c : cells)
        seen.push_back(c.value);
    EXPECT_EQ(seen, (std::vector<int>{3, 7}));
    EXPECT_EQ(Cells::allocator().blockCount(), 1u);
}

TEST(FastAllocList, many_elements_appended_at_once_are_linked_in_order_on_any_thread_count)
{
    for (const int threads : {1, 3, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        for (const std::size_t before : {std::size_t(0), std::size_t(3)}) {
            Tavno::fast_alloc::list<long> list;
            for (std::size_t i = 0; i < before; ++i)
                list.push_back(-1 - long(i));
            // Off the 4096 of a block of the loop, and over several pool blocks.
            const std::size_t n = 3 * 10240 + 77;
            std::vector<long*> made(n, nullptr);
            std::vector<int> calls(n, 0);
            list.appendMany(n, [&](std::size_t i, Tavno::fast_alloc::list<long>::iterator it) {
                made[i] = &*it;
                ++calls[i];
                *it = long(i);
            });
            ASSERT_EQ(list.size(), before + n);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), std::ptrdiff_t(n));
            // Forwards: the old elements, then the new ones in order, each where made() saw it.
            std::size_t k = 0;
            for (long& v : list) {
                if (k < before) {
                    EXPECT_EQ(v, -1 - long(k));
                } else {
                    ASSERT_EQ(&v, made[k - before]) << threads << " threads";
                    EXPECT_EQ(v, long(k - before));
                }
                ++k;
            }
            EXPECT_EQ(k, before + n);
            // Backwards over the same links.
            auto it = list.end();
            for (std::size_t j = before + n; j-- > 0;) {
                --it;
                EXPECT_EQ(*it, j < before ? -1 - long(j) : long(j - before));
            }
            EXPECT_EQ(it, list.begin());
            // The list goes on as usual after them.
            list.push_back(42);
            EXPECT_EQ(list.back(), 42);
            EXPECT_EQ(*(--(--list.end())), long(n - 1));
        }
    }
    Tavno::fast_alloc::list<long> empty;
    empty.appendMany(0, [](std::size_t, Tavno::fast_alloc::list<long>::iterator) { FAIL(); });
    EXPECT_TRUE(empty.empty());
}
