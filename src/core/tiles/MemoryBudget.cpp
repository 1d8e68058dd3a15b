#include "core/tiles/MemoryBudget.h"

#include "core/base/ControlGroups.h"
#include "core/base/Locking.h"
#include "core/matrix/BlockReserve.h"
#include "core/swap/SwapFile.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tiles/TileDataAllocator.h"

#include <QThread>

#include <malloc.h>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

namespace Tavno::DataStorage {

namespace {

// Values at or above this are the kernel's way of saying "no limit" (version 1 writes the
// largest page-aligned 64-bit number).
constexpr std::uint64_t kNoLimit = std::uint64_t(1) << 60;

// What the program holds beside tiles and reserved buffers: the libraries, the heap, the view's
// textures and the system's own caches charged to the group. A quarter of what there is, and
// never less than these amounts.
constexpr std::uint64_t kResidentMargin = 512 * MemoryBudget::kMiB;
// An address-space limit counts every mapping, also those never touched: each thread's stack
// and heap arena, the libraries' code (the software rasteriser alone maps some hundred
// megabytes). Half of it is left to them, and never less than this.
constexpr std::uint64_t kAddressMargin = 1024 * MemoryBudget::kMiB;
// Below this the program cannot work anyway; the budget never says less.
constexpr std::uint64_t kFloor = 64 * MemoryBudget::kMiB;

std::atomic<std::uint64_t> g_total{0};
std::atomic<std::uint64_t> g_reserved{0};
std::once_flag g_measured;
std::mutex g_applyMutex;

// Where budgetNow() reads what other programs leave.
struct RoomFiles {
    std::string cgroupRoot = "/sys/fs/cgroup";
    std::string selfCgroup = "/proc/self/cgroup";
    std::string meminfo = "/proc/meminfo";
};
std::mutex g_roomMutex;
RoomFiles g_roomFiles;

// A limit as a word of a file: 0 for "max", garbage or the kernel's no limit.
std::uint64_t limitValue(const std::string& word)
{
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(word.c_str(), &end, 10);
    if (errno != 0 || v == 0 || v >= kNoLimit)
        return 0;
    return std::uint64_t(v);
}

// The first number of a file, or 0 for "max", a missing file or anything else.
std::uint64_t readLimitFile(const std::string& path)
{
    const std::vector<std::string> first = ControlGroups::words(path, 1);
    return first.empty() ? 0 : limitValue(first[0]);
}

// The value of `key` in the "key value" lines of a memory.stat, as a limit; 0 when absent.
std::uint64_t statValue(const std::vector<std::string>& stat, const char* key)
{
    for (std::size_t i = 0; i + 1 < stat.size(); i += 2)
        if (stat[i] == key)
            return limitValue(stat[i + 1]);
    return 0;
}

// A memory.stat has some fifty lines of two words; what lies beyond is not read.
constexpr int kStatWords = 256;

std::uint64_t smallerOf(std::uint64_t a, std::uint64_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

// The smallest limit of the group's folder and of every folder above it. On the unified
// hierarchy memory.high counts too: beyond it the kernel throttles the group until the window
// freezes. Version 1 also gives the limit of groups above that a container does not show
// (hierarchical_memory_limit). With `own` given, each limit is less what the group's other
// members hold: its usage but the file cache, which the kernel takes back before it kills, and
// but this process's resident memory.
std::uint64_t groupLimit(const std::string& hierarchy, const std::string& path, bool unified,
                         const std::uint64_t* own)
{
    std::uint64_t limit = 0;
    for (const std::string& folder : ControlGroups::foldersUp(hierarchy, path)) {
        std::vector<std::string> stat;
        std::uint64_t here = 0;
        if (unified) {
            here = smallerOf(readLimitFile(folder + "/memory.max"), readLimitFile(folder + "/memory.high"));
        } else {
            stat = ControlGroups::words(folder + "/memory.stat", kStatWords);
            here = smallerOf(readLimitFile(folder + "/memory.limit_in_bytes"),
                             statValue(stat, "hierarchical_memory_limit"));
        }
        if (here == 0)
            continue;
        if (own) {
            if (unified)
                stat = ControlGroups::words(folder + "/memory.stat", kStatWords);
            const std::uint64_t usage =
                readLimitFile(folder + (unified ? "/memory.current" : "/memory.usage_in_bytes"));
            const std::uint64_t cache =
                unified ? statValue(stat, "active_file") + statValue(stat, "inactive_file")
                        : statValue(stat, "total_active_file") + statValue(stat, "total_inactive_file");
            const std::uint64_t held = usage > cache ? usage - cache : 0;
            const std::uint64_t others = held > *own ? held - *own : 0;
            // Never 0, which would read as no limit.
            here = here > others ? here - others : 1;
        }
        limit = smallerOf(limit, here);
    }
    return limit;
}

MemoryBudget::Limits readLimitsOf(const std::string& cgroupRoot, const std::string& selfCgroup,
                                  const std::uint64_t* own)
{
    MemoryBudget::Limits limits;
    for (const ControlGroups::Membership& group : ControlGroups::memberships(selfCgroup)) {
        std::uint64_t found = 0;
        if (group.controllers.empty()) {
            // The unified hierarchy, mounted alone or beside version 1 hierarchies.
            found = smallerOf(groupLimit(cgroupRoot, group.path, true, own),
                              groupLimit(cgroupRoot + "/unified", group.path, true, own));
        } else if (ControlGroups::names(group, "memory")) {
            found = groupLimit(cgroupRoot + "/memory", group.path, false, own);
        }
        limits.controlGroup = smallerOf(limits.controlGroup, found);
    }

    rlimit as{};
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        limits.addressSpace = std::uint64_t(as.rlim_cur);

    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        limits.physical = std::uint64_t(pages) * std::uint64_t(pageSize);
    return limits;
}

} // namespace

MemoryBudget::Limits MemoryBudget::readLimits(const std::string& cgroupRoot, const std::string& selfCgroup)
{
    return readLimitsOf(cgroupRoot, selfCgroup, nullptr);
}

MemoryBudget::Limits MemoryBudget::readRoom(const std::string& cgroupRoot, const std::string& selfCgroup,
                                            const std::string& meminfo, std::uint64_t own)
{
    Limits limits = readLimitsOf(cgroupRoot, selfCgroup, &own);
    // "MemAvailable: N kB", among the first lines.
    const std::vector<std::string> info = ControlGroups::words(meminfo, 64);
    for (std::size_t i = 0; i + 1 < info.size(); ++i)
        if (info[i] == "MemAvailable:") {
            const std::uint64_t kib = limitValue(info[i + 1]);
            if (kib != 0 && kib < kNoLimit / 1024)
                limits.physical = smallerOf(limits.physical, kib * 1024 + own);
            break;
        }
    return limits;
}

std::uint64_t MemoryBudget::budgetFor(const Limits& limits)
{
    std::uint64_t budget = 0;
    const std::uint64_t resident = smallerOf(limits.controlGroup, limits.physical);
    if (resident != 0) {
        const std::uint64_t margin = std::max(kResidentMargin, resident / 4);
        budget = resident > margin ? resident - margin : 0;
    }
    if (limits.addressSpace != 0) {
        const std::uint64_t margin = std::max(kAddressMargin, limits.addressSpace / 2);
        const std::uint64_t address = limits.addressSpace > margin ? limits.addressSpace - margin : 0;
        budget = budget == 0 ? address : std::min(budget, address);
    }
    // Nothing known: as much as the tile store would ever take.
    if (resident == 0 && limits.addressSpace == 0)
        return std::uint64_t(TileDataAllocator::kMaxChunks) * kMiB;
    return std::max(budget, kFloor);
}

std::uint64_t MemoryBudget::total()
{
    std::call_once(g_measured, [] {
        const Limits limits = readLimits();
        // Under an address-space limit every thread's heap arena takes 64 MiB of addresses,
        // which a score of threads turns into most of the limit before any of it is used: the
        // arenas are bounded then, to one per 512 MiB of the limit (at least one, at most
        // eight). Measured first at start-up, before the program's threads exist.
        if (limits.addressSpace != 0)
            ::mallopt(M_ARENA_MAX, int(std::clamp<std::uint64_t>(limits.addressSpace / (512 * kMiB), 1, 8)));
        // The C library raises its thresholds as large blocks come and go, until every
        // thread's heap keeps up to 64 MiB of freed memory at its top, which no trim reaches:
        // after a large run a score of threads held a quarter of a gigabyte that way. Fixed
        // thresholds keep blocks under 32 MiB in the heaps (as the raised threshold did) and give
        // a heap's free top back beyond 8 MiB.
        ::mallopt(M_MMAP_THRESHOLD, int(32 * kMiB));
        ::mallopt(M_TRIM_THRESHOLD, int(8 * kMiB));
        // A total set before the first use stands.
        std::uint64_t none = 0;
        g_total.compare_exchange_strong(none, budgetFor(limits));
    });
    return g_total.load();
}

std::uint64_t MemoryBudget::budgetNow()
{
    RoomFiles files;
    {
        const std::lock_guard<std::mutex> lock(g_roomMutex);
        files = g_roomFiles;
    }
    return std::min(total(), budgetFor(readRoom(files.cgroupRoot, files.selfCgroup, files.meminfo)));
}

void MemoryBudget::setRoomFiles(const std::string& cgroupRoot, const std::string& selfCgroup,
                                const std::string& meminfo)
{
    const std::lock_guard<std::mutex> lock(g_roomMutex);
    g_roomFiles = RoomFiles{cgroupRoot, selfCgroup, meminfo};
}

void MemoryBudget::setTotal(std::uint64_t bytes)
{
    std::call_once(g_measured, [] {});
    g_total.store(std::max(bytes, kFloor));
    applyTileLimit();
}

std::uint64_t MemoryBudget::reserved()
{
    return g_reserved.load();
}

std::uint64_t MemoryBudget::tileBytes()
{
    const std::uint64_t all = total();
    const std::uint64_t held = reserved();
    return all > held ? all - held : 0;
}

unsigned MemoryBudget::tileChunkLimit()
{
    const std::uint64_t chunks = tileBytes() / kMiB;
    return unsigned(std::clamp<std::uint64_t>(chunks, TileDataAllocator::kMinChunks, TileDataAllocator::kMaxChunks));
}

void MemoryBudget::applyTileLimit()
{
    // Serialised: two reservations ending together must not leave the older limit in place.
    const std::lock_guard<std::mutex> lock(g_applyMutex);
    TileDataAllocator::setLimit(tileChunkLimit());
}

std::uint64_t MemoryBudget::freeDiskBytes(const std::string& folder)
{
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return ~std::uint64_t(0);
    return std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize);
}

std::uint64_t MemoryBudget::residentBytes()
{
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident))
        return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    return resident * std::uint64_t(page > 0 ? page : 4096);
}

std::uint64_t MemoryBudget::nonTileBytes()
{
    const std::uint64_t resident = residentBytes();
    const std::uint64_t tiles =
        (std::uint64_t(TileDataAllocator::chunkCount()) + std::uint64_t(TileDataAllocator::keptCount())) * kMiB;
    return resident > tiles ? resident - tiles : 0;
}

namespace {

// Made on first use: libraries register from their static objects, which may be made before
// this file's.
struct Releasers {
    std::mutex mutex;
    std::vector<MemoryBudget::Releaser> list;
};

Releasers& releasers()
{
    static Releasers r;
    return r;
}

// What the registered releasers keep goes, then chunks that hold little besides free slots,
// then the freed memory but the reserve.
void giveBack(std::uint64_t keep)
{
    std::vector<MemoryBudget::Releaser> registered;
    {
        Releasers& r = releasers();
        const std::lock_guard<std::mutex> lock(r.mutex);
        registered = r.list;
    }
    for (MemoryBudget::Releaser release : registered)
        release();
    BlockReserve::releaseKept();
    TileDataAllocator::compactSparse();
    TileDataAllocator::releaseUnused(std::size_t(keep / MemoryBudget::kMiB));
    ::malloc_trim(0);
    TileDataAllocator::swapFile().releaseFreeSpace();
}

} // namespace

void MemoryBudget::addReleaser(Releaser releaser)
{
    Releasers& r = releasers();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (std::find(r.list.begin(), r.list.end(), releaser) == r.list.end())
        r.list.push_back(releaser);
}

void MemoryBudget::handBack(std::uint64_t keep)
{
    Tasks::waitForReleases();
    giveBack(keep);
}

void MemoryBudget::handBackLater(std::uint64_t keep)
{
    // Destroyed on the release thread in the order handed over: after the planes before it.
    struct HandBack final : Tasks::Released {
        explicit HandBack(std::uint64_t k) : keep(k) {}
        ~HandBack() override { giveBack(keep); }
        std::uint64_t keep;
    };
    std::unique_ptr<Tasks::Released> held;
    try {
        held = std::make_unique<HandBack>(keep);
    } catch (const std::bad_alloc&) {
        handBack(keep);
        return;
    }
    Tasks::releaseLater(std::move(held));
}

void MemoryBudget::releaseSwapLater()
{
    struct SwapSpace final : Tasks::Released {
        ~SwapSpace() override { TileDataAllocator::swapFile().releaseFreeSpace(); }
    };
    std::unique_ptr<Tasks::Released> held;
    try {
        held = std::make_unique<SwapSpace>();
    } catch (const std::bad_alloc&) {
        Tasks::waitForReleases();
        TileDataAllocator::swapFile().releaseFreeSpace();
        return;
    }
    Tasks::releaseLater(std::move(held));
}

MemoryBudget::Reservation::Reservation(std::uint64_t bytes) : bytes_(bytes)
{
    g_reserved.fetch_add(bytes_);
    applyTileLimit();
}

MemoryBudget::Reservation::~Reservation()
{
    g_reserved.fetch_sub(bytes_);
    applyTileLimit();
}

MemoryBudget::RunWatch::RunWatch(std::uint64_t tileMinimum, std::function<void()> onOutgrown)
    : tileMinimum_(tileMinimum), base_(nonTileBytes()), onOutgrown_(std::move(onOutgrown)),
      limit_(TileDataAllocator::limit())
{
    thread_.reset(QThread::create([this] {
        // Often enough that a run allocating a gigabyte a second is seen within tens of
        // megabytes; reading the resident size costs a few microseconds.
        constexpr unsigned long kPeriodMs = 15;
        while (!stop_.load()) {
            look();
            QThread::msleep(kPeriodMs);
        }
        // The join below goes through Qt, which ThreadSanitizer does not see.
        tsanRelease(this);
    }));
    thread_->start();
}

MemoryBudget::RunWatch::~RunWatch()
{
    stop_.store(true);
    thread_->wait();
    tsanAcquire(this);
    applyTileLimit();
}

void MemoryBudget::RunWatch::look()
{
    const std::uint64_t other = nonTileBytes();
    const std::uint64_t runs = other > base_ ? other - base_ : 0;
    // What other programs take meanwhile is gone from the run's room too.
    const std::uint64_t all = budgetNow();
    if (!outgrown_.load() && runs + tileMinimum_ > all) {
        outgrown_.store(true);
        if (onOutgrown_)
            onOutgrown_();
    }
    // The run's memory takes what it holds or what was reserved for it, whichever is more.
    const std::uint64_t share = std::max(runs, reserved());
    const std::uint64_t room = all > share ? (all - share) / kMiB : 0;
    const unsigned target = unsigned(
        std::clamp<std::uint64_t>(room, TileDataAllocator::kMinChunks, std::uint64_t(tileChunkLimit())));
    if (target != limit_) {
        const std::lock_guard<std::mutex> lock(g_applyMutex);
        TileDataAllocator::setLimit(target);
        limit_ = target;
    }
}

} // namespace Tavno::DataStorage
