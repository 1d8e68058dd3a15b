#include "core/matrix/BlockReserve.h"

#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Tavno {

namespace {

struct Kept {
    void* block;
    std::size_t capacity;
};

std::size_t capacityFor(std::size_t bytes) noexcept
{
    const std::size_t g = BlockReserve::kGranule;
    return bytes > std::size_t(-1) - g ? 0 : (bytes + g - 1) / g * g;
}

#if defined(__linux__)

std::size_t pageSize() noexcept
{
    static const std::size_t size = [] {
        const long s = ::sysconf(_SC_PAGESIZE);
        return s > 0 ? std::size_t(s) : std::size_t(4096);
    }();
    return size;
}

// capacity bytes at a 2 MiB boundary: whole large pages where they are asked for, and pieces
// the tile store can take over (ChunkMemory's blocks). One granule more is mapped and the ends
// beyond the aligned block are unmapped again.
void* mapAligned(std::size_t capacity) noexcept
{
    constexpr std::size_t g = BlockReserve::kGranule;
    void* raw = ::mmap(nullptr, capacity + g, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto* const start = static_cast<unsigned char*>(raw);
    auto* const block = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(start) + g - 1) & ~(g - 1));
    if (block > start)
        ::munmap(start, std::size_t(block - start));
    unsigned char* const end = block + capacity;
    if (end < start + capacity + g)
        ::munmap(end, std::size_t(start + capacity + g - end));
    return block;
}

// Pages go back on all threads first: unmapping a block with its pages clears them on one.
void unmapWithPages(void* block, std::size_t capacity) noexcept
{
    // The unmapping then holds up other threads' page faults only while it removes addresses.
    if (capacity >= kParallelReleaseBytes)
        releaseBlockPages(block, capacity);
    else
        ::madvise(block, capacity, MADV_DONTNEED);
    ::munmap(block, capacity);
}

// The first `bytes` of a kept block read as zero afterwards. Only the pages it holds are written
// (in pieces of 2 MiB on all threads); those it lacks read as zero already, and are dropped once
// more in case they went to the swap area, so that nothing faults in a page the next user would
// not have touched.
void clearKept(void* block, std::size_t bytes) noexcept
{
    constexpr std::size_t kPiece = BlockReserve::kGranule;
    const std::size_t page = pageSize();
    auto* const base = static_cast<unsigned char*>(block);
    const std::int64_t pieces = std::int64_t((bytes + kPiece - 1) / kPiece);
    auto clearPiece = [&](std::int64_t k) {
        unsigned char* const start = base + std::size_t(k) * kPiece;
        const std::size_t length = std::min(kPiece, bytes - std::size_t(k) * kPiece);
        const std::size_t pages = (length + page - 1) / page;
        unsigned char resident[kPiece / 4096 + 1];
        if (pages > sizeof(resident) || ::mincore(start, pages * page, resident) != 0) {
            std::memset(start, 0, length);
            return;
        }
        for (std::size_t i = 0; i < pages;) {
            const bool held = resident[i] & 1;
            std::size_t j = i + 1;
            while (j < pages && bool(resident[j] & 1) == held)
                ++j;
            unsigned char* const from = start + i * page;
            if (held)
                std::memset(from, 0, std::min(j * page, length) - i * page);
            else // whole pages of this block, also past `length`
                ::madvise(from, (j - i) * page, MADV_DONTNEED);
            i = j;
        }
    };
    try {
        Tasks::parallelFor(0, pieces, 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t k = b; k < e; ++k)
                clearPiece(k);
        });
    } catch (...) {
        for (std::int64_t k = 0; k < pieces; ++k)
            clearPiece(k);
    }
}

#endif

} // namespace

struct BlockReserve::State {
    std::mutex lock;
    int scopes = 0;
    std::vector<Kept> kept; // oldest first
    std::size_t keptBytes = 0;
    std::map<void*, std::size_t> inUse; // block -> capacity
};

BlockReserve::State& BlockReserve::state() noexcept
{
    static State* s = new State; // outlives every static user
    return *s;
}

void BlockReserve::evictFor(std::size_t capacity) noexcept
{
    State& s = state();
    std::vector<Kept> evicted;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // None fits: kept blocks of at least this size go back first, so that keeping does not
        // add to what the program holds.
        std::size_t freed = 0;
        std::size_t n = 0;
        while (n < s.kept.size() && freed < capacity)
            freed += s.kept[n++].capacity;
        try {
            evicted.assign(s.kept.begin(), s.kept.begin() + std::ptrdiff_t(n));
        } catch (...) {
            n = 0;
            freed = 0;
        }
        s.kept.erase(s.kept.begin(), s.kept.begin() + std::ptrdiff_t(n));
        s.keptBytes -= freed;
    }
#if defined(__linux__)
    for (const Kept& k : evicted)
        unmapWithPages(k.block, k.capacity);
#endif
}

void* BlockReserve::take(std::size_t bytes) noexcept
{
    return obtain(bytes, true);
}

void* BlockReserve::takeFilled(std::size_t bytes) noexcept
{
    return obtain(bytes, false);
}

void* BlockReserve::obtain(std::size_t bytes, bool cleared) noexcept
{
#if defined(__linux__)
    const std::size_t capacity = capacityFor(bytes);
    if (capacity == 0)
        return nullptr;
    State& s = state();
    Kept hit{nullptr, 0};
    {
        std::lock_guard<std::mutex> guard(s.lock);
        std::size_t best = s.kept.size();
        for (std::size_t i = 0; i < s.kept.size(); ++i)
            if (s.kept[i].capacity >= capacity && (best == s.kept.size() || s.kept[i].capacity <= s.kept[best].capacity))
                best = i;
        if (best < s.kept.size()) {
            try {
                s.inUse.emplace(s.kept[best].block, s.kept[best].capacity);
            } catch (...) {
                return nullptr;
            }
            hit = s.kept[best];
            s.kept.erase(s.kept.begin() + std::ptrdiff_t(best));
            s.keptBytes -= hit.capacity;
        }
    }
    if (hit.block) {
        if (cleared)
            clearKept(hit.block, bytes);
        return hit.block;
    }
    bool moved = false;
    void* p = assemble(capacity, moved);
    if (!p)
        return nullptr;
    try {
        std::lock_guard<std::mutex> guard(s.lock);
        s.inUse.emplace(p, capacity);
    } catch (...) {
        unmapWithPages(p, capacity);
        return nullptr;
    }
    if (cleared && moved)
        clearKept(p, bytes);
    return p;
#else
    (void)cleared;
    return std::calloc(bytes, 1);
#endif
}

// A fresh mapping of capacity bytes into which the kept blocks' pages are moved, the largest
// blocks first, the last one split when it holds more than is missing: a run's later stages
// then reuse the pages of its earlier ones whatever the sizes, where a fresh page costs a fault
// and on many threads those faults queue on each other in the kernel. Moving a page moves its
// table entry, 2 MiB at a time between granule boundaries; nothing is copied.
void* BlockReserve::assemble(std::size_t capacity, bool& moved) noexcept
{
#if defined(__linux__) && defined(MREMAP_FIXED)
    auto* const block = static_cast<unsigned char*>(mapAligned(capacity));
    if (!block) {
        evictFor(capacity);
        return mapAligned(capacity);
    }
    State& s = state();
    std::vector<Kept> pieces;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        try {
            pieces.reserve(s.kept.size());
        } catch (...) {
            return block;
        }
        std::size_t missing = capacity;
        while (missing > 0 && !s.kept.empty()) {
            std::size_t largest = 0;
            for (std::size_t i = 1; i < s.kept.size(); ++i)
                if (s.kept[i].capacity > s.kept[largest].capacity)
                    largest = i;
            Kept& k = s.kept[largest];
            const std::size_t used = std::min(k.capacity, missing);
            pieces.push_back({k.block, used});
            missing -= used;
            s.keptBytes -= used;
            if (used == k.capacity) {
                s.kept.erase(s.kept.begin() + std::ptrdiff_t(largest));
            } else {
                k.block = static_cast<unsigned char*>(k.block) + used;
                k.capacity -= used;
            }
        }
    }
    // A block made of moved pieces is several mappings; one that cannot move whole goes a
    // granule at a time.
    auto move = [](void* from, std::size_t length, unsigned char* to) {
        return ::mremap(from, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
    };
    std::size_t offset = 0;
    bool whole = true;
    for (const Kept& piece : pieces) {
        auto* const from = static_cast<unsigned char*>(piece.block);
        if (!whole) {
            unmapWithPages(from, piece.capacity);
            continue;
        }
        if (!move(from, piece.capacity, block + offset)) {
            for (std::size_t g = 0; g < piece.capacity; g += kGranule) {
                if (whole && move(from + g, kGranule, block + offset + g))
                    continue;
                // Left where it was: its pages go back, the stretch is mapped fresh.
                unmapWithPages(from + g, kGranule);
                if (whole && ::mmap(block + offset + g, kGranule, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
                    whole = false;
            }
        }
        offset += piece.capacity;
    }
    moved = !pieces.empty();
    if (!whole) {
        unmapWithPages(block, capacity);
        return nullptr;
    }
    return block;
#else
    moved = false;
    evictFor(capacity);
    return mapAligned(capacity);
#endif
}

void BlockReserve::give(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    State& s = state();
    std::size_t capacity = capacityFor(bytes);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        const auto it = s.inUse.find(block);
        if (it != s.inUse.end()) {
            capacity = it->second;
            s.inUse.erase(it);
        }
        if (s.scopes > 0) {
            try {
                s.kept.push_back({block, capacity});
                s.keptBytes += capacity;
                return;
            } catch (...) {
                // Goes back at once instead.
            }
        }
    }
    unmapWithPages(block, capacity);
#else
    (void)bytes;
    std::free(block);
#endif
}

void BlockReserve::giveMapping(void* start, std::size_t bytes) noexcept
{
    if (!start || bytes == 0)
        return;
#if defined(__linux__)
    auto* const begin = static_cast<unsigned char*>(start);
    auto* const end = begin + bytes;
    const std::uintptr_t g = kGranule;
    auto* const lo = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(begin) + g - 1) & ~(g - 1));
    auto* hi = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(end) & ~(g - 1));
    bool kept = false;
    if (hi > lo) {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        // Pages nobody takes would only raise what the program holds.
        const std::size_t room = s.keptBytes < kMostKeptMappings ? kMostKeptMappings - s.keptBytes : 0;
        if (std::size_t(hi - lo) > room)
            hi = lo + room / g * g;
        if (s.scopes > 0 && hi > lo) {
            try {
                s.kept.push_back({lo, std::size_t(hi - lo)});
                s.keptBytes += std::size_t(hi - lo);
                kept = true;
            } catch (...) {
                // Goes back at once instead.
            }
        }
    }
    // On the calling thread only: pools also go back when the program ends, after the task
    // scheduler. The pages go a piece at a time: one call over hundreds of megabytes holds the
    // address space's lock for tens of milliseconds, and any thread whose heap grows meanwhile
    // (a malloc that maps or unprotects) waits that long for it.
    auto unmap = [](unsigned char* from, unsigned char* to) {
        constexpr std::size_t kPiece = std::size_t(8) << 20;
        for (unsigned char* at = from; at < to;) {
            const std::size_t length = std::min(kPiece, std::size_t(to - at));
            ::madvise(at, length, MADV_DONTNEED);
            at += length;
        }
        ::munmap(from, std::size_t(to - from));
    };
    if (!kept) {
        unmap(begin, end);
        return;
    }
    if (lo > begin)
        unmap(begin, lo);
    if (end > hi)
        unmap(hi, end);
#else
    (void)bytes;
#endif
}

void* BlockReserve::takeWhole(std::size_t& capacity) noexcept
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.kept.empty())
        return nullptr;
    const Kept k = s.kept.front();
    s.kept.erase(s.kept.begin());
    s.keptBytes -= k.capacity;
    capacity = k.capacity;
    return k.block;
}

void* BlockReserve::takeUpTo(std::size_t most, std::size_t least, std::size_t& got) noexcept
{
#if defined(__linux__)
    const std::size_t want = capacityFor(most);
    if (want == 0 || least == 0 || least > most)
        return nullptr;
    State& s = state();
    unsigned char* part = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        std::size_t best = s.kept.size();
        for (std::size_t i = 0; i < s.kept.size(); ++i)
            if (s.kept[i].capacity >= least && (best == s.kept.size() || s.kept[i].capacity > s.kept[best].capacity))
                best = i;
        if (best == s.kept.size())
            return nullptr;
        Kept& k = s.kept[best];
        part = static_cast<unsigned char*>(k.block);
        got = std::min(k.capacity, want);
        s.keptBytes -= got;
        if (k.capacity == got) {
            s.kept.erase(s.kept.begin() + std::ptrdiff_t(best));
        } else {
            k.block = part + got;
            k.capacity -= got;
        }
    }
    clearKept(part, got);
    return part;
#else
    (void)most;
    (void)least;
    (void)got;
    return nullptr;
#endif
}

bool BlockReserve::keeping() noexcept
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.scopes > 0;
}

BlockReserve::Scope::Scope() noexcept
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.scopes;
}

BlockReserve::Scope::~Scope()
{
    State& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (--s.scopes > 0)
            return;
    }
    releaseKept();
}

std::size_t BlockReserve::releaseKept() noexcept
{
    State& s = state();
    std::vector<Kept> blocks;
    std::size_t bytes = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        blocks.swap(s.kept);
        bytes = s.keptBytes;
        s.keptBytes = 0;
    }
#if defined(__linux__)
    for (const Kept& k : blocks)
        unmapWithPages(k.block, k.capacity);
#endif
    return bytes;
}

bool BlockReserve::owns(const void* block) noexcept
{
    if (!block)
        return false;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.inUse.count(const_cast<void*>(block)) > 0;
}

std::size_t BlockReserve::keptBytes() noexcept
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.keptBytes;
}

std::size_t BlockReserve::blocksInUse() noexcept
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.inUse.size();
}

} // namespace Tavno
