#pragma once

#include "core/base/SpinLock.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Tavno::DataStorage {

// The megabytes behind tile-memory chunks. They come from the system two at a time, in blocks
// aligned to 2 MiB (mapped kFreshBlocks at a time), or from a large block an earlier stage
// gave back to the BlockReserve, pages and all. The blocks keep small pages: tile memory
// is mostly written fresh, and faulting in fresh large pages, each cleared whole at its first
// touch, cost a 24 MP masking run on 16 threads a sixth of its time, more than the fewer
// address translations gave back. Freed megabytes are kept for the next chunks up to a count the caller gives;
// beyond it a block whose two megabytes are both free goes back to the system, and a lone
// free megabyte gives its pages back but keeps its addresses.
class ChunkMemory {
public:
    static constexpr std::size_t kPiece = std::size_t(1) << 20;
    static constexpr std::size_t kBlock = 2 * kPiece;
    // Blocks mapped in one call: every call that changes the mappings waits for the page
    // faults in progress and holds up new ones, so many threads faulting in the blocks of new
    // tiles at once would queue behind a few calls per block.
    static constexpr std::size_t kFreshBlocks = 16;

    ChunkMemory() = default;
    // Every block goes back to the system, in use or not.
    ~ChunkMemory();
    ChunkMemory(const ChunkMemory&) = delete;
    ChunkMemory& operator=(const ChunkMemory&) = delete;

    // One megabyte, 2 MiB or 1 MiB aligned, contents undefined. Throws std::bad_alloc.
    unsigned char* take();
    // Returns a megabyte from take(); at most keep free megabytes stay with their pages.
    void give(unsigned char* piece, std::size_t keep);

    // While a deferral is open (on any thread), whole blocks that would go back to the system
    // wait instead, and serve take() first; when the last deferral closes they go back
    // together, neighbouring blocks in one call. Each call that unmaps interrupts every core
    // running one of the program's threads, and calls from many threads queue behind each
    // other: a parallel free of a large plane spent most of its time there.
    class Deferral {
    public:
        explicit Deferral(ChunkMemory& memory) : memory_(memory) { memory_.openDeferral(); }
        ~Deferral() { memory_.closeDeferral(); }
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        ChunkMemory& memory_;
    };
    void openDeferral();
    void closeDeferral();

    // Gives back to the system what no chunk uses beyond `keep` free megabytes with pages: the
    // pages of the other free megabytes, the blocks all of whose megabytes are free and the
    // mapped blocks never handed out. For a document that closed: its memory goes back, and a
    // bounded reserve stays for the next one. Returns the megabytes given back.
    std::size_t trim(std::size_t keep);

    // Inspection: free megabytes that still hold their pages, blocks held, and blocks waiting
    // to go back.
    std::size_t keptCount() const;
    std::size_t blockCount() const;
    std::size_t waitingCount() const;

private:
    // Under the lock: takes a whole free block out of the books. True when an open deferral
    // keeps it waiting; false when the caller unmaps it, after letting go of the lock.
    bool retire(unsigned char* block);

    static unsigned char* blockOf(const unsigned char* piece)
    {
        return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(piece) & ~(kBlock - 1));
    }

    // Free megabytes: those without pages (given back) first, then those with pages, the
    // most recently freed last, so that take() finds a warm one first.
    std::vector<unsigned char*> free_;
    std::size_t cold_ = 0; // free_[0, cold_) hold no pages
    // Megabytes handed out per block.
    std::map<unsigned char*, std::uint8_t> used_;
    // Mapped blocks never handed out, for the next blocks (no pages yet, or those of a block
    // taken over from the BlockReserve).
    std::vector<unsigned char*> fresh_;
    // Whole free blocks held back by open deferrals (with their pages).
    std::vector<unsigned char*> waiting_;
    int deferrals_ = 0;
    mutable Tavno::SpinLock lock_;
};

} // namespace Tavno::DataStorage
