#pragma once

#include <cstddef>

namespace Tavno {

// Large blocks straight from the system, and those given back kept with their pages while a
// keeping scope is open. A masking run frees and takes hundreds of megabytes stage after stage;
// fresh pages cost a page fault each, and on many threads those faults queue on each other in
// the kernel, while clearing a kept page costs a plain write.
//
// What is kept never makes the program hold more than without keeping: a block that no kept
// one serves first sends kept blocks of at least its size back to the system. Blocks are mapped
// in whole multiples of 2 MiB, so that blocks of a little different sizes serve each other.
// Thread-safe.
class BlockReserve {
public:
    static constexpr std::size_t kGranule = std::size_t(2) << 20;

    // A block of at least `bytes` whose first `bytes` read as zero: a kept one (the pages it
    // holds cleared, those it lacks left for the first writes) or a fresh mapping. Null when the
    // system has none.
    static void* take(std::size_t bytes) noexcept;
    // Gives back a block from take() with the size asked there: kept while a scope is open,
    // else its pages go back on all threads and then the mapping.
    static void give(void* block, std::size_t bytes) noexcept;

    // While one is open (on any thread), given blocks are kept; the last one to close sends
    // all kept blocks back to the system.
    class Scope {
    public:
        Scope() noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Sends the kept blocks back to the system now, scope or not (memory grows short).
    // Returns the bytes given back.
    static std::size_t releaseKept() noexcept;

    // Inspection: bytes kept with their mappings, and blocks handed out.
    static std::size_t keptBytes() noexcept;
    static std::size_t blocksInUse() noexcept;

private:
    struct State;
    static State& state() noexcept;
};

} // namespace Tavno
