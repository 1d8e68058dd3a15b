#include "core/tiles/TileRefBatch.h"

#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptorPool.h"

#include <algorithm>
#include <cstring>

namespace Tavno::DataStorage {

namespace {

constexpr int kHands = 4;
// References taken at once for a tile that goes into a hand by assignment.
constexpr std::uint32_t kReserve = 32;

struct Hand {
    const TileDescriptor* tile = nullptr;
    std::uint32_t count = 0; // references held
    std::uint32_t used = 0;  // when last used, for choosing a hand to free
};

// Descriptors destroyed at once.
constexpr std::size_t kDying = 256;

// Trivially destructible: a batch may still be used by destructors of static objects after
// the thread's own thread-local objects are gone.
struct Hands {
    Hand hand[kHands];
    int depth = 0;
    std::uint32_t clock = 0;
    TileDescriptor* dying[kDying] = {};
    std::size_t dyingCount = 0;
    bool destroying = false;

    // Frees the slots of the collected descriptors chunk by chunk, then destroys them and
    // returns their records together.
    void destroyDying()
    {
        if (destroying || dyingCount == 0)
            return;
        destroying = true;
        TileDescriptor* batch[kDying];
        while (dyingCount > 0) {
            const std::size_t n = dyingCount;
            std::copy(dying, dying + n, batch);
            dyingCount = 0;
            TileDataAllocator::deallocateTiles(batch, n);
            for (std::size_t i = 0; i < n; ++i)
                batch[i]->~TileDescriptor();
            StorageRuntime::instance().pool().deleteTileDescriptors(reinterpret_cast<void* const*>(batch), n);
        }
        destroying = false;
    }

    void settle(Hand& h)
    {
        const TileDescriptor* t = h.tile;
        const std::uint32_t n = h.count;
        h.tile = nullptr;
        h.count = 0;
        if (t && n)
            t->releaseRefs(n);
    }
    void settleAll()
    {
        for (Hand& h : hand)
            settle(h);
    }
    Hand* find(const TileDescriptor* t)
    {
        for (Hand& h : hand)
            if (h.tile == t)
                return &h;
        return nullptr;
    }
    // A hand for t: its own, else an empty one, else the least recently used one given back.
    Hand& take(const TileDescriptor* t)
    {
        if (Hand* h = find(t))
            return *h;
        Hand* victim = &hand[0];
        for (Hand& h : hand) {
            if (!h.tile) {
                victim = &h;
                break;
            }
            if (h.used < victim->used)
                victim = &h;
        }
        settle(*victim);
        victim->tile = t;
        return *victim;
    }
};

thread_local Hands t_hands;

bool batched(const TileDescriptor* t)
{
    return t_hands.depth > 0 && t->uniformState() == 1;
}

} // namespace

TileRefBatch::TileRefBatch()
{
    ++t_hands.depth;
}

TileRefBatch::~TileRefBatch()
{
    if (--t_hands.depth == 0) {
        t_hands.settleAll();
        t_hands.destroyDying();
    }
}

bool TileRefBatch::collect(const TileDescriptor* tile)
{
    if (t_hands.depth == 0)
        return false;
    if (t_hands.dyingCount == kDying) {
        if (t_hands.destroying)
            return false; // destroyed at once while the collected ones are being destroyed
        t_hands.destroyDying();
    }
    t_hands.dying[t_hands.dyingCount++] = const_cast<TileDescriptor*>(tile);
    return true;
}

void TileRefBatch::drop(TileRef& slot)
{
    const TileDescriptor* old = slot.detach();
    if (!old)
        return;
    if (!batched(old)) {
        old->release();
        return;
    }
    Hand& h = t_hands.take(old);
    ++h.count;
    h.used = ++t_hands.clock;
}

void TileRefBatch::assign(TileRef& slot, const TileRef& tile)
{
    if (slot.get() == tile.get())
        return;
    if (tile && batched(tile.get())) {
        if (const Hand* h = t_hands.find(tile.get()); h && h->count > 0) {
            assignFromHand(slot, tile.get());
            return;
        }
    }
    TileRef copy = tile;
    assign(slot, std::move(copy));
}

void TileRefBatch::assign(TileRef& slot, TileRef&& tile)
{
    if (slot.get() == tile.get()) {
        tile = nullptr;
        return;
    }
    if (tile && batched(tile.get())) {
        // The reference goes into the hand, which then hands one out (with a reserve for the
        // next slots of the same tile).
        const TileDescriptor* t = tile.detach();
        Hand& h = t_hands.take(t);
        ++h.count;
        assignFromHand(slot, t);
        return;
    }
    TileRef old = std::move(slot);
    slot = std::move(tile);
    drop(old);
}

const TileDescriptor* TileRefBatch::inHand(int elementSize, const void* value)
{
    if (t_hands.depth == 0 || elementSize > 4)
        return nullptr;
    for (Hand& h : t_hands.hand) {
        if (!h.tile || int(h.tile->elementSize()) != elementSize || h.tile->uniformState() != 1)
            continue;
        unsigned char v[4];
        h.tile->getMonotoneValue(v);
        if (std::memcmp(v, value, std::size_t(elementSize)) == 0)
            return h.tile;
    }
    return nullptr;
}

void TileRefBatch::assignFromHand(TileRef& slot, const TileDescriptor* tile)
{
    if (slot.get() == tile)
        return;
    // A hand holds at least one reference while it names a tile, so that the tile lives.
    Hand* h = t_hands.find(tile);
    if (!h || h->count == 0) {
        TileRef copy(const_cast<TileDescriptor*>(tile));
        assign(slot, std::move(copy));
        return;
    }
    if (h->count == 1) {
        tile->addRefs(kReserve);
        h->count += kReserve;
    }
    --h->count;
    h->used = ++t_hands.clock;
    TileRef old = std::move(slot);
    slot = TileRef::adopt(const_cast<TileDescriptor*>(tile));
    drop(old);
}

} // namespace Tavno::DataStorage
