// The memory budget: the machine's limits read from control-group files and the process's
// limits, the budget they give, reservations and the run watch lowering the tile store's limit,
// and freed tile memory handed back to the system but for a bounded reserve. Each test runs in
// its own process under CTest, so the budget and the tile limit start from the machine's.
#include "core/datachannel/DataChannel.h"
#include "ControlGroupFiles.h"
#include "WaitFor.h"
#include "core/tiles/ChunkMemory.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/TileDataAllocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr std::uint64_t MiB = MemoryBudget::kMiB;
constexpr std::uint64_t GiB = 1024 * MiB;

TEST(MemoryBudget, the_smallest_limit_of_the_group_and_every_group_above_it_binds)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files; // under the fixture root
        const char* self;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"unified, the group's own", {{"/app/job/memory.max", "2147483648\n"}}, "0::/app/job\n", 2 * GiB},
        {"unified, a parent's smaller one",
         {{"/app/memory.max", "1073741824\n"}, {"/app/job/memory.max", "max\n"}},
         "0::/app/job\n",
         1 * GiB},
        {"unified beside version 1 hierarchies", {{"/unified/app/memory.max", "3221225472\n"}}, "1:cpu:/\n0::/app\n",
         3 * GiB},
        {"version 1, unlimited", {{"/memory/app/memory.limit_in_bytes", "9223372036854771712\n"}},
         "4:memory:/app\n",
         0},
        {"version 1 with several controllers on its line",
         {{"/memory/a/memory.limit_in_bytes", "536870912\n"}},
         "7:cpuacct,memory:/a\n",
         512 * MiB},
        {"a path that climbs out is not followed", {{"/memory.max", "1024\n"}}, "0::/../..\n", 0},
        {"nothing written", {}, "0::/app\n", 0},
        {"garbage in the file", {{"/app/memory.max", "lots\n"}}, "0::/app\n", 0},
        // Beyond memory.high the kernel throttles the group: the window would freeze.
        {"unified, memory.high below memory.max",
         {{"/app/memory.max", "4294967296\n"}, {"/app/memory.high", "1610612736\n"}},
         "0::/app\n",
         1536 * MiB},
        {"version 1, the soft limit binds nothing",
         {{"/memory/app/memory.limit_in_bytes", "2147483648\n"},
          {"/memory/app/memory.soft_limit_in_bytes", "536870912\n"}},
         "4:memory:/app\n",
         2 * GiB},
        // A container shows its own group as the root; the kernel's sum of the groups above it
        // is in memory.stat.
        {"version 1, a limit above the container's own group",
         {{"/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/memory/memory.stat", "cache 0\nrss 4096\nhierarchical_memory_limit 1073741824\n"
                                  "hierarchical_memsw_limit 9223372036854771712\n"}},
         "4:memory:/docker/1f2e\n",
         1 * GiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::ControlGroupFiles groups(c.files, c.self);
        const MemoryBudget::Limits limits = MemoryBudget::readLimits(groups.root(), groups.self());
        EXPECT_EQ(limits.controlGroup, c.expected);
        EXPECT_GT(limits.physical, 0u);
    }
}

// A limit set on a group above (a user's slice, a pod) binds its other members too: what they
// hold is not the process's to use, nor is the memory other programs hold on the machine. The
// file cache is not counted: the kernel takes it back before it kills.
TEST(MemoryBudget, the_room_left_is_the_limit_less_what_others_hold)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files; // under the fixture root
        const char* self;
        std::uint64_t expected; // of the control groups
    };
    const std::uint64_t own = 300 * MiB;
    const Case cases[] = {
        {"version 1, a parent's limit shared with a browser beside it",
         {{"/memory/user/memory.limit_in_bytes", "2684354560\n"},
          {"/memory/user/memory.usage_in_bytes", "1782579200\n"}, // 1700 MiB
          {"/memory/user/memory.stat", "total_active_file 104857600\ntotal_inactive_file 52428800\n"},
          {"/memory/user/app/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/memory/user/app/memory.usage_in_bytes", "314572800\n"}},
         "4:memory:/user/app\n",
         // 2560 less 1700 - 150 of cache - 300 of its own.
         1310 * MiB},
        {"unified, nested as systemd makes them",
         {{"/user.slice/memory.max", "3221225472\n"},
          {"/user.slice/memory.current", "2147483648\n"},
          {"/user.slice/memory.stat", "anon 1\nactive_file 209715200\ninactive_file 0\n"},
          {"/user.slice/user-1000.slice/app.scope/memory.max", "max\n"}},
         "0::/user.slice/user-1000.slice/app.scope\n",
         // 3072 less 2048 - 200 - 300.
         1524 * MiB},
        {"the group holds only the process",
         {{"/app/memory.max", "1073741824\n"}, {"/app/memory.current", "314572800\n"}},
         "0::/app\n",
         1 * GiB},
        {"others hold it all", {{"/app/memory.max", "1073741824\n"}, {"/app/memory.current", "2147483648\n"}},
         "0::/app\n",
         1},
        {"no limit however full", {{"/app/memory.max", "max\n"}, {"/app/memory.current", "2147483648\n"}},
         "0::/app\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::ControlGroupFiles groups(c.files, c.self);
        const MemoryBudget::Limits room =
            MemoryBudget::readRoom(groups.root(), groups.self(), groups.root() + "/none", own);
        EXPECT_EQ(room.controlGroup, c.expected);
        // Without a meminfo, the physical memory.
        EXPECT_EQ(room.physical, MemoryBudget::readLimits(groups.root(), groups.self()).physical);
    }

    // The machine: what is available and what the process holds.
    const TestSupport::ControlGroupFiles machine(
        {{"/meminfo", "MemTotal:       24677824 kB\nMemFree:          204800 kB\nMemAvailable:     524288 kB\n"}}, "");
    const MemoryBudget::Limits room =
        MemoryBudget::readRoom(machine.root(), machine.self(), machine.root() + "/meminfo", own);
    EXPECT_EQ(room.controlGroup, 0u);
    EXPECT_EQ(room.physical, 512 * MiB + own);
    EXPECT_EQ(MemoryBudget::budgetFor(room), 300 * MiB);
}

TEST(MemoryBudget, the_address_space_limit_is_read_from_the_process)
{
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    // The whole of a process's address space (a sanitizer's shadow memory fits in it), so that the
    // limit changes nothing while it is set.
    rlimit lower = old;
    lower.rlim_cur = rlim_t(1) << 47;
    if (old.rlim_max != RLIM_INFINITY && old.rlim_max < lower.rlim_cur)
        lower.rlim_cur = old.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lower), 0);
    const MemoryBudget::Limits limits = MemoryBudget::readLimits();
    ::setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(limits.addressSpace, std::uint64_t(lower.rlim_cur));
}

TEST(MemoryBudget, the_budget_leaves_a_margin_below_the_smallest_limit)
{
    struct Case {
        MemoryBudget::Limits limits;
        std::uint64_t expected;
    };
    // Resident limits keep a quarter, at least 512 MiB; an address-space limit keeps half, at
    // least 1 GiB; never below 64 MiB; nothing known gives the tile store's own cap.
    const Case cases[] = {
        {{2 * GiB, 0, 24 * GiB}, 1536 * MiB},
        {{0, 0, 24 * GiB}, 18 * GiB},
        {{8 * GiB, 0, 4 * GiB}, 3 * GiB},
        {{0, 2 * GiB, 24 * GiB}, 1 * GiB},
        {{0, 16 * GiB, 24 * GiB}, 8 * GiB},
        {{2 * GiB, 3 * GiB, 24 * GiB}, 1536 * MiB},
        {{512 * MiB, 0, 24 * GiB}, 64 * MiB},
        {{0, 0, 0}, std::uint64_t(TileDataAllocator::kMaxChunks) * MiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryBudget::budgetFor(c.limits), c.expected)
            << c.limits.controlGroup << " " << c.limits.addressSpace << " " << c.limits.physical;
}

TEST(MemoryBudget, reservations_lower_the_tile_limit_while_they_live_and_evict_what_no_longer_fits)
{
    MemoryBudget::setTotal(400 * MiB);
    EXPECT_EQ(TileDataAllocator::limit(), 400u);
    // 300 one-megabyte chunks of written tiles (256 tiles of 4 KiB each).
    std::vector<std::unique_ptr<DataChannel>> channels;
    for (int i = 0; i < 300; ++i) {
        channels.push_back(std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>(1024, 1024), CT_UInt8));
        const std::uint8_t v = std::uint8_t(i);
        // A pattern, so that no tile is uniform and every tile keeps its memory.
        std::vector<std::uint8_t> row(1024);
        for (int x = 0; x < 1024; ++x)
            row[std::size_t(x)] = std::uint8_t(v + x);
        for (int y = 0; y < 1024; ++y)
            setData(*channels.back(), Tavno::Detail::RectT<int>(0, y, 1024, y + 1), row.data(), 1024);
    }
    ASSERT_GE(TileDataAllocator::chunkCount(), 290u);
    {
        const MemoryBudget::Reservation engine(250 * MiB);
        EXPECT_EQ(MemoryBudget::reserved(), 250 * MiB);
        EXPECT_EQ(TileDataAllocator::limit(), 150u);
        EXPECT_LE(TileDataAllocator::chunkCount(), 150u);
    }
    EXPECT_EQ(MemoryBudget::reserved(), 0u);
    EXPECT_EQ(TileDataAllocator::limit(), 400u);
    // The evicted tiles come back from the swap file as they were written.
    for (int i = 0; i < 300; i += 37) {
        std::vector<std::uint8_t> row(1024);
        getData(*channels[std::size_t(i)], Tavno::Detail::RectT<int>(0, 512, 1024, 513), row.data(), 1024);
        for (int x = 0; x < 1024; x += 101)
            ASSERT_EQ(row[std::size_t(x)], std::uint8_t(std::uint8_t(i) + x)) << i << " " << x;
    }
}

// The watch goes by the resident size, which under the sanitizers holds their shadow memory too.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
TEST(MemoryBudget, the_run_watch_makes_the_tiles_give_way_and_says_when_a_run_outgrows_the_budget)
{
    MemoryBudget::setTotal(600 * MiB);
    std::atomic<int> outgrown{0};
    std::vector<std::unique_ptr<char[]>> heap;
    const auto grow = [&heap](std::uint64_t bytes) {
        heap.emplace_back(new char[bytes]);
        std::memset(heap.back().get(), 1, bytes); // resident, not only reserved
    };
    // Until the watch, which looks every few milliseconds on its own thread, has seen it; the
    // minute is an upper bound only.
    const auto waitFor = [](const std::function<bool()>& condition) {
        return TestSupport::waitWithoutEvents(condition);
    };
    {
        const MemoryBudget::RunWatch watch(100 * MiB, [&outgrown] { ++outgrown; });
        grow(200 * MiB);
        // The run holds 200 MiB beside its tiles: 400 remain for them.
        EXPECT_TRUE(waitFor([] { return TileDataAllocator::limit() <= 400u; })) << TileDataAllocator::limit();
        EXPECT_GE(TileDataAllocator::limit(), 380u);
        EXPECT_EQ(outgrown.load(), 0);
        EXPECT_FALSE(watch.outgrown());
        grow(350 * MiB);
        // 550 MiB of its own leave less than the 100 MiB it cannot do without.
        EXPECT_TRUE(waitFor([&] { return watch.outgrown(); }));
        EXPECT_TRUE(waitFor([&] { return outgrown.load() == 1; }));
        // Later looks, seen by the limit they set, while the run shrinks and outgrows again.
        heap.pop_back();
        EXPECT_TRUE(waitFor([] { return TileDataAllocator::limit() >= 380u; })) << TileDataAllocator::limit();
        grow(350 * MiB);
        EXPECT_TRUE(waitFor([] { return TileDataAllocator::limit() < 200u; })) << TileDataAllocator::limit();
    }
    // The watch's thread has ended: every look is done.
    EXPECT_EQ(outgrown.load(), 1); // said once
    EXPECT_EQ(TileDataAllocator::limit(), 600u);
}
#endif

TEST(MemoryBudget, freed_tile_memory_goes_back_but_for_the_reserve)
{
    ChunkMemory memory;
    std::vector<unsigned char*> pieces;
    for (int i = 0; i < 96; ++i) {
        pieces.push_back(memory.take());
        std::memset(pieces.back(), 7, ChunkMemory::kPiece);
    }
    const std::uint64_t before = MemoryBudget::residentBytes();
    for (unsigned char* p : pieces)
        memory.give(p, 1000);
    ASSERT_EQ(memory.keptCount(), 96u);
    // Only what is freed moves: the resident size stays while the megabytes are kept.
    EXPECT_GE(MemoryBudget::residentBytes() + 8 * MiB, before);
    EXPECT_EQ(memory.trim(16), 80u);
    EXPECT_EQ(memory.keptCount(), 16u);
    const std::uint64_t after = MemoryBudget::residentBytes();
    EXPECT_LE(after + 70 * MiB, before) << before / MiB << " " << after / MiB;
    // Whole free blocks went back; the ones holding the reserve stay.
    EXPECT_LE(memory.blockCount(), 9u);
    // What is kept still serves the next chunks, and so does memory mapped anew.
    for (int i = 0; i < 40; ++i) {
        unsigned char* p = memory.take();
        std::memset(p, 9, ChunkMemory::kPiece);
        memory.give(p, 1000);
    }
}

// A library registers its releaser from a static object, which may be made before the budget's
// own: the registration must still count.
std::atomic<int> g_startUpReleases{0};
const bool g_startUpReleaserAdded = [] {
    MemoryBudget::addReleaser([] { g_startUpReleases.fetch_add(1); });
    return true;
}();

TEST(MemoryBudget, a_releaser_registered_while_the_program_starts_is_called_on_hand_back)
{
    ASSERT_TRUE(g_startUpReleaserAdded);
    const int before = g_startUpReleases.load();
    MemoryBudget::handBack(0);
    EXPECT_EQ(g_startUpReleases.load(), before + 1);
}

} // namespace
