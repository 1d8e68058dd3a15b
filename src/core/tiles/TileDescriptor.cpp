/*
 * Ties a tile's pooled record to its slot in tile memory and keeps its holds, locks and uniform
 * state in step. Construction takes a slot from the allocator; lock() puts a hold under the lock
 * before the allocator makes the data resident, and the drop that takes the holds to zero ends in
 * destroy(). The uniform state stands in front of the data as a cache: 1 or 0 answers without
 * reading it, while 2 makes the full checkMonotone scan it under a lock.
 */
#include "core/tiles/TileDescriptor.h"

#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileRefBatch.h"

#include <cstring>
#include <new>

namespace Tavno::DataStorage {

TileDescriptor::TileDescriptor(unsigned int elementSize) : elementSize_(std::uint8_t(elementSize))
{
    // If this throws, the destructor does not run; the new expression returns the record through
    // operator delete.
    TileDataAllocator::allocateTileData(this);
}

// The low half of counts_ starts at 2: one hold that belongs to the reference and one for the
// write lock, as addRef and lock(WriteLock) would leave it.
TileDescriptor::TileDescriptor(unsigned int elementSize, Writing)
    : counts_(kReference | 2u), writeLocks_(1), elementSize_(std::uint8_t(elementSize))
{
}

void TileDescriptor::createWriting(unsigned int elementSize, TileRef* out, std::size_t count)
{
    // A count outside 1 to 64 leaves out untouched and raises no error; the bound also fits the
    // two stack arrays.
    if (count == 0 || count > kMaxCreated)
        return;
    void* records[kMaxCreated];
    // Stands outside the try block: if it throws, no descriptor has been built yet.
    StorageRuntime::instance().pool().newTileDescriptors(records, count);
    TileDescriptor* tiles[kMaxCreated];
    for (std::size_t i = 0; i < count; ++i)
        tiles[i] = ::new (records[i]) TileDescriptor(elementSize, Writing{});
    std::size_t placed = 0;
    try {
        TileDataAllocator::allocateWritingTiles(tiles, count, placed);
    } catch (...) {
        // The placed ones give back their locks and slots, the others only what they count.
        for (std::size_t i = 0; i < count; ++i) {
            if (i < placed) {
                // Takes back the chunk's lock count as well as the tile's, leaving one reference
                // with its hold.
                tiles[i]->unlock(WriteLock);
            } else {
                // No chunk has counted this tile's lock, so tileUnlocked must not run; the holds
                // go from 2 to 1 by hand.
                tiles[i]->writeLocks_.store(0);
                tiles[i]->counts_.fetch_sub(1u);
            }
            TileRef::adopt(tiles[i]); // the last reference goes with it
        }
        throw;
    }
    for (std::size_t i = 0; i < count; ++i)
        out[i] = TileRef::adopt(tiles[i]);
}

TileDescriptor::~TileDescriptor()
{
    TileDataAllocator::tileDropped(this);
}

void* TileDescriptor::operator new(std::size_t)
{
    return StorageRuntime::instance().pool().newTileDescriptor();
}

void TileDescriptor::operator delete(void* record, std::size_t)
{
    StorageRuntime::instance().pool().deleteTileDescriptor(record);
}

void TileDescriptor::destroy() const
{
    // Inside a batch the descriptor goes with the batch's others.
    if (TileRefBatch::collect(this))
        return;
    delete const_cast<TileDescriptor*>(this);
}

void* TileDescriptor::data() const
{
    // Read once into a local, so that the null test and the use see the same chunk.
    TileDataChunk* c = chunk_.load();
    return c ? c->slotData(slot_.load()) : nullptr;
}

void TileDescriptor::lock(TileLock kind) const
{
    // The hold comes first: without it another thread's release could destroy the tile while it is
    // being locked.
    hold();
    lockHeld(kind);
}

void TileDescriptor::lockHeld(TileLock kind) const
{
    try {
        TileDataAllocator::tileLocked(this, kind);
    } catch (...) {
        // May destroy the tile, so no member is touched afterwards.
        dropHold();
        throw;
    }
}

void TileDescriptor::unlock(TileLock kind) const
{
    // The hold is dropped last, since that may destroy the descriptor tileUnlocked works on.
    TileDataAllocator::tileUnlocked(this, kind);
    dropHold();
}

void TileDescriptor::markAsChanged()
{
    TileDataAllocator::tileChanged(this);
}

void TileDescriptor::setMonotone(bool uniform) const
{
    if (uniform) {
        // Larger elements do not fit the 32-bit value; getMonotoneValue reads those from the data.
        // The value is stored before the state, so a reader that sees 1 finds it in place.
        if (elementSize_ <= 4) {
            std::uint32_t v = 0;
            std::memcpy(&v, data(), 4);
            uniformValue_.store(v);
        }
        uniformState_.store(1);
    } else if (uniformState_.load() != 0) {
        // Only when it changes: the store is a full barrier, paid by every write of a tile.
        uniformState_.store(0);
    }
}

namespace {

template <typename W>
bool allWordsEqual(const unsigned char* p, std::size_t count, W first)
{
    for (std::size_t i = 0; i < count; ++i) {
        W w;
        std::memcpy(&w, p + i * sizeof(W), sizeof(W));
        if (w != first)
            return false;
    }
    return true;
}

} // namespace

bool TileDescriptor::checkMonotone(unsigned int e) const
{
    const int state = uniformState_.load();
    if (state == 1)
        return true;
    if (state == 0)
        return false;
    const auto* p = static_cast<const unsigned char*>(data());
    std::uint32_t first = 0;
    std::memcpy(&first, p, 4);
    bool same;
    if (e == 4) {
        same = allWordsEqual<std::uint32_t>(p, 4096, first);
    } else if (e == 2) {
        // Equal words alone are not enough: elements 7, 9, 7, 9 give equal words, so the two
        // halves of the first word must match too. 4096 elements of 2 bytes make 2048 words.
        std::uint16_t h[2];
        std::memcpy(h, p, 4);
        same = h[0] == h[1] && allWordsEqual<std::uint32_t>(p, 2048, first);
    } else if (e == 1) {
        same = p[0] == p[1] && p[0] == p[2] && p[0] == p[3] && allWordsEqual<std::uint32_t>(p, 1024, first);
    } else {
        same = true;
        for (int i = 1; i < kElements && same; ++i)
            same = std::memcmp(p, p + std::size_t(i) * e, e) == 0;
    }
    // The state stays 2 here; monotoneState is what records the 0.
    if (!same)
        return false;
    if (e <= 4)
        uniformValue_.store(first);
    uniformState_.store(1);
    return true;
}

bool TileDescriptor::checkMonotone(unsigned int e, const Detail::RectT<int>& rect) const
{
    // State 0 settles nothing here, as a tile that is not uniform can still hold one value under
    // rect.
    if (uniformState_.load() == 1)
        return true;
    const auto* p = static_cast<const unsigned char*>(data());
    // Channel coordinates become tile coordinates: 130 & 63 is 2. With top 1, left 2 and 4-byte
    // elements, the first one lies (64 + 2) * 4 = 264 bytes in. The rect must not cross the tile's
    // edge.
    const int left = rect.left & 63;
    const int top = rect.top & 63;
    const int width = rect.width();
    const int height = rect.height();
    if (width <= 0 || height <= 0)
        return true;
    const unsigned char* ref = p + (std::size_t(top) * kSide + std::size_t(left)) * e;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = p + (std::size_t(top + y) * kSide + std::size_t(left)) * e;
        switch (e) {
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, ref, 4);
            if (!allWordsEqual<std::uint32_t>(row, std::size_t(width), v))
                return false;
            break;
        }
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, ref, 2);
            if (!allWordsEqual<std::uint16_t>(row, std::size_t(width), v))
                return false;
            break;
        }
        case 1:
            for (int x = 0; x < width; ++x)
                if (row[x] != *ref)
                    return false;
            break;
        default:
            for (int x = 0; x < width; ++x)
                if (std::memcmp(row + std::size_t(x) * e, ref, e) != 0)
                    return false;
        }
    }
    return true;
}

int TileDescriptor::monotoneState() const
{
    // A decided state needs no look at the data, so no lock (a uniform tile shared by many
    // channels would otherwise have every reader queue on its chunk).
    int result = uniformState_.load();
    if (result != 2)
        return result;
    lock(ReadLock);
    // Read again, since another thread may have decided the state while this one waited for the
    // lock.
    result = uniformState_.load();
    if (result == 2) {
        // 3 is just a return value; checkMonotone has stored 1.
        result = checkMonotone(elementSize_) ? 3 : 0;
        if (result == 0)
            uniformState_.store(0);
    }
    unlock(ReadLock);
    return result;
}

void TileDescriptor::getMonotoneValue(void* out) const
{
    // Copying from the word's first byte mirrors how it was filled, so sizes 1 to 3 come out right
    // in either byte order.
    const std::uint32_t v = uniformValue_.load();
    switch (elementSize_) {
    case 1:
    case 2:
    case 3:
    case 4:
        std::memcpy(out, &v, elementSize_);
        return;
    default:
        lock(ReadLock);
        std::memcpy(out, data(), elementSize_);
        unlock(ReadLock);
    }
}

} // namespace Tavno::DataStorage
