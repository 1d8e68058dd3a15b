#pragma once

#include <cstddef>

namespace Tavno {

// Large blocks straight from the system, and those given back kept with their pages while a
// keeping scope is open. A masking run frees and takes hundreds of megabytes stage after stage;
// fresh pages cost a page fault each, and on many threads those faults queue on each other in
// the kernel, while clearing a kept page costs a plain write.
//
// So that what is kept does not add to what the program holds, a block that no kept one serves
// alone is made of kept blocks, their pages moved over (fresh only past what is kept), and the
// tile store and the node pools take kept memory before fresh. Blocks are mapped in whole
// multiples of 2 MiB at 2 MiB boundaries, so that blocks of a little different sizes serve each
// other, pages move between blocks a table entry at a time and any kept block splits into the
// tile store's blocks. Thread-safe.
class BlockReserve {
public:
    static constexpr std::size_t kGranule = std::size_t(2) << 20;

    // A block of at least `bytes` whose first `bytes` read as zero: a kept one (the pages it
    // holds cleared, those it lacks left for the first writes) or a fresh mapping. Null when the
    // system has none.
    static void* take(std::size_t bytes) noexcept;
    // As take(), for an array whose every byte is written before it is read: what the kept
    // pages hold is left there, not cleared first.
    static void* takeFilled(std::size_t bytes) noexcept;
    // Gives back a block from take() with the size asked there: kept while a scope is open,
    // else its pages go back on all threads and then the mapping.
    static void give(void* block, std::size_t bytes) noexcept;

    // A mapping of the caller's own (whole pages) given back: while a scope is open, the whole
    // granules inside it are kept, up to kMostKeptMappings kept in all, and only the pages
    // beyond them go back to the system; without a scope, all of it goes back. For the node
    // pools, whose pages the stages after them then take instead of fresh ones. The limit holds
    // all that the pools of a 24 MP picture give back before the cut (212 MiB), which the cut's
    // reduction takes next: at 128 MiB it faulted in 42 MiB fresh on all threads.
    static constexpr std::size_t kMostKeptMappings = std::size_t(256) << 20;
    static void giveMapping(void* start, std::size_t bytes) noexcept;

    // The kept block given back first, to own outright: its pages stay, its contents are undefined, it
    // starts at a 2 MiB boundary and its capacity (set here) is a multiple of 2 MiB. The owner
    // unmaps it, in pieces of whole granules if it likes. Null when nothing is kept. For the
    // tile store, whose chunks then take pages a stage before has faulted in.
    static void* takeWhole(std::size_t& capacity) noexcept;

    // The first bytes of the largest kept block, at most `most` (rounded up to the granule)
    // and at least `least`, cleared as take() clears and owned outright from here (unmapped by
    // the owner, in any pieces of whole pages); the rest of the block stays kept. `got` says
    // how many. Null when no kept block holds `least`. For memory that need not be one piece.
    static void* takeUpTo(std::size_t most, std::size_t least, std::size_t& got) noexcept;

    // While one is open (on any thread), given blocks are kept; the last one to close sends
    // all kept blocks back to the system.
    class Scope {
    public:
        Scope() noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Whether a scope is open now: a block given now is kept, which costs a lock and no page
    // work, so that memory a stage is done with can go at once for the next arrays to take.
    static bool keeping() noexcept;

    // Sends the kept blocks back to the system now, scope or not (memory grows short).
    // Returns the bytes given back.
    static std::size_t releaseKept() noexcept;

    // Whether block came from take() and is not given back yet (give() then needs no size).
    static bool owns(const void* block) noexcept;

    // Inspection: bytes kept with their mappings, and blocks handed out.
    static std::size_t keptBytes() noexcept;
    static std::size_t blocksInUse() noexcept;

private:
    struct State;
    static void* obtain(std::size_t bytes, bool cleared) noexcept;
    static void* assemble(std::size_t capacity, bool& moved) noexcept;
    static void evictFor(std::size_t capacity) noexcept;
    static State& state() noexcept;
};

} // namespace Tavno
