#include "core/datachannel/DataChannel.h"

#include "core/convert/ConvertMemory.h"
#include "core/datachannel/TileBlocks.h"
#include "core/fill/FillBySample.h"
#include "core/tiles/FreshTiles.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileRefBatch.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Tavno::DataStorage {

namespace {

constexpr int kTile = 64;

unsigned int elementSizeOf(int type)
{
    return type < 0 ? 1u << (-type - 1) : unsigned(type);
}

// Tiles hold elements of 1 to 127 bytes: other codes would corrupt tile memory.
void checkType(int type)
{
    if (type == 0)
        throw std::runtime_error("DataChannel with element size = 0");
    if (type < -4 || type > 127)
        throw std::runtime_error("DataChannel with unsupported element type");
}

// Whether convertMemory can take this pair: equal codes, or two codes of -1 to -4.
bool convertible(int to, int from)
{
    if (to == from)
        return true;
    return to >= -4 && to <= -1 && from >= -4 && from <= -1;
}

// Whether the first and the last 64 / sizeof(W) elements of a tile of elements of type W (its
// first and last 64 bytes) all equal element 4096 - 64 / sizeof(W). A fixed count without an
// early exit, so that the compiler checks the bytes a vector at a time.
template <typename W>
bool probeEnds(const unsigned char* p)
{
    constexpr int k = 64 / int(sizeof(W));
    W first[k];
    W last[k];
    std::memcpy(first, p, 64);
    std::memcpy(last, p + 4096 * sizeof(W) - 64, 64);
    const W ref = last[0];
    W differ = 0;
    for (int i = 0; i < k; ++i)
        differ |= W(first[i] ^ ref) | W(last[i] ^ ref);
    return differ == 0;
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

DataChannel::SpinGuard::SpinGuard(const DataChannel* a, const DataChannel* b)
    : first_(!b || b == a || a < b ? a : b), second_(!b || b == a ? nullptr : (a < b ? b : a))
{
    for (const Stripe& stripe : first_->stripes_)
        stripe.lock.lock();
    if (second_)
        for (const Stripe& stripe : second_->stripes_)
            stripe.lock.lock();
}

DataChannel::SpinGuard::~SpinGuard()
{
    if (second_)
        for (int i = kStripes - 1; i >= 0; --i)
            second_->stripes_[i].lock.unlock();
    for (int i = kStripes - 1; i >= 0; --i)
        first_->stripes_[i].lock.unlock();
}

DataChannel::DataChannel() = default;

DataChannel::DataChannel(const Detail::SizeT<int>& size, int type)
{
    checkType(type);
    type_ = type;
    elementSize_ = elementSizeOf(type);
    width_ = unsigned(std::max(size.width, 0));
    height_ = unsigned(std::max(size.height, 0));
    tilesAcross_ = (width_ + kTile - 1) / kTile;
    tilesDown_ = (height_ + kTile - 1) / kTile;
    tiles_.resize(std::size_t(tilesAcross_) * tilesDown_);
    if (!tiles_.empty()) {
        tileFill(0, nullptr);
        // Every slot refers to the one zero tile: its references taken in one step.
        TileDescriptor* zero = tiles_[0].get();
        if (tiles_.size() > 1)
            zero->addRefs(std::uint32_t(tiles_.size() - 1));
        for (std::size_t t = 1; t < tiles_.size(); ++t)
            tiles_[t] = TileRef::adopt(zero);
    }
}

DataChannel::DataChannel(const DataChannel& other)
    : Tavno::RefCounted<Tavno::MultiThreadedLocks>(other), type_(other.type_), elementSize_(other.elementSize_),
      width_(other.width_), height_(other.height_), tilesAcross_(other.tilesAcross_), tilesDown_(other.tilesDown_)
{
    // The slot references are copied under the source's lock: another thread may be
    // replacing slots of the source (copy on write, uniform tiles) at the same time.
    SpinGuard guard(&other);
    tiles_ = other.tiles_;
}

DataChannel::DataChannel(const DataChannel& source, int type)
{
    checkType(type);
    type_ = type;
    elementSize_ = elementSizeOf(type);
    width_ = source.width_;
    height_ = source.height_;
    tilesAcross_ = source.tilesAcross_;
    tilesDown_ = source.tilesDown_;
    const int n = source.tileCount();
    tiles_.resize(std::size_t(n));
    if (source.type_ == type) {
        SpinGuard guard(&source);
        for (int t = 0; t < n; ++t) {
            source.resolve(t);
            tiles_[std::size_t(t)] = source.tiles_[std::size_t(t)];
        }
        return;
    }
    if (!convertible(type, source.type_)) {
        // Opaque elements cannot be converted: report it once and give a defined (zero)
        // channel instead of undefined bytes.
        unsigned char probe[8] = {};
        convertMemory(probe, probe, type, source.type_, 1);
        for (int t = 0; t < n; ++t)
            tileFill(t, nullptr);
        return;
    }
    // Tile by tile in fixed blocks: each tile of the new channel from its own source tile.
    Tasks::parallelFor(0, n, TileBlocks::kTilesPerBlock, [&](std::int64_t b, std::int64_t e) {
        const TileRefBatch batch;
        for (int t = int(b); t < int(e); ++t) {
            unsigned char from[256] = {};
            TileReadOnly in(&source, -1);
            if (in.switchToUnlessUniform(t, from)) {
                unsigned char to[256] = {};
                convertMemory(to, from, type, source.type_, 1);
                tileFill(t, to);
                continue;
            }
            TileRef fresh = allocTile();
            {
                SlotGuard guard(this, t);
                tiles_[std::size_t(t)] = fresh;
            }
            TileReadWrite out(this, t, TileReadWrite::ProbeLater);
            convertMemory(out.data(), in.data(), type, source.type_, TileDescriptor::kElements);
        }
    });
}

DataChannel& DataChannel::operator=(const DataChannel& other)
{
    if (this != &other) {
        DataChannel temp(other);
        swap(temp);
    }
    return *this;
}

DataChannel::~DataChannel()
{
    // The tiles of a large channel go in a batch, so that tiles that are freed give back their
    // slots chunk by chunk; runs of slots that share one tile (the zero tile of a channel
    // never written, a fill) give up their references to it in one step.
    if (tiles_.size() < 64)
        return;
    auto release = [this](std::size_t first, std::size_t last) {
        const TileDataAllocator::DeferredReleases together;
        const TileRefBatch batch;
        std::size_t t = first;
        while (t < last) {
            // The descriptors of a channel written long ago are out of the caches: each is
            // requested a few slots before its references are given up.
            if (t + kDescriptorsAhead < last)
                __builtin_prefetch(tiles_[t + kDescriptorsAhead].get(), 1);
            TileDescriptor* d = tiles_[t].get();
            std::size_t end = t + 1;
            while (end < last && tiles_[end].get() == d)
                ++end;
            if (!d || end - t == 1) {
                tiles_[t] = nullptr;
            } else {
                for (std::size_t k = t; k < end; ++k)
                    tiles_[k].detach();
                d->releaseRefs(std::uint32_t(end - t));
            }
            t = end;
        }
    };
    release(0, tiles_.size());
}

void DataChannel::swap(DataChannel& other)
{
    if (this == &other)
        return;
    SpinGuard both(this, &other);
    std::swap(type_, other.type_);
    std::swap(elementSize_, other.elementSize_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(tilesAcross_, other.tilesAcross_);
    std::swap(tilesDown_, other.tilesDown_);
    tiles_.swap(other.tiles_);
}

void DataChannel::resize(const Detail::SizeT<int>& size, bool keep)
{
    DataChannel fresh(size, type_);
    if (keep) {
        const unsigned int rows = std::min(tilesDown_, fresh.tilesDown_);
        const unsigned int cols = std::min(tilesAcross_, fresh.tilesAcross_);
        {
            SpinGuard guard(this);
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned int c = 0; c < cols; ++c) {
                    const int t = int(r * tilesAcross_ + c);
                    resolve(t);
                    fresh.tiles_[r * fresh.tilesAcross_ + c] = tiles_[std::size_t(t)];
                }
            }
        }
        // Kept edge tiles may hold stale elements beyond the old size: the new area is zero.
        fresh.fillRect({int(width_), 0, fresh.width(), fresh.height()}, nullptr);
        fresh.fillRect({0, int(height_), fresh.width(), fresh.height()}, nullptr);
    }
    swap(fresh);
}

void DataChannel::releaseTiles()
{
    std::vector<TileRef> tiles;
    {
        SpinGuard guard(this);
        tiles.swap(tiles_);
        width_ = height_ = tilesAcross_ = tilesDown_ = 0;
    }
    constexpr std::int64_t kBlock = 256;
    const std::int64_t n = std::int64_t(tiles.size());
    if (n < 4 * kBlock)
        return;
    // Blocks of consecutive slots hold mostly the tiles of one chunk each, so the threads
    // seldom free slots of the same chunk at once. The memory that goes back to the system
    // goes back after the loop, in few calls.
    const TileDataAllocator::DeferredReleases together;
    Tasks::parallelFor(0, n, kBlock, [&tiles](std::int64_t b, std::int64_t e) {
        const TileRefBatch batch;
        for (std::int64_t t = b; t < e; ++t)
            TileRefBatch::drop(tiles[std::size_t(t)]);
    });
}

Detail::RectT<int> DataChannel::tileRect(int tile) const
{
    const int col = tile % int(tilesAcross_);
    const int row = tile / int(tilesAcross_);
    return {col * kTile, row * kTile, col * kTile + kTile, row * kTile + kTile};
}

// ---- tile operations ------------------------------------------------------------------------

TileRef DataChannel::allocTile() const
{
    return TileRef(new TileDescriptor(elementSize_));
}

TileDescriptor* DataChannel::pointer_by_number(int tile) const
{
    return tiles_.at(std::size_t(tile)).get();
}

void DataChannel::resolve(int tile) const
{
    TileRef& slot = tiles_[std::size_t(tile)];
    if (slot->monotoneState() == 3)
        MonotoneCache::cacheMonotone(slot, int(elementSize_));
}

TileRef& DataChannel::coalesced(int tile)
{
    resolve(tile);
    return tiles_[std::size_t(tile)];
}

void DataChannel::requestTiles(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, tileCount());
    while (first < last) {
        // Slots in runs of four share a stripe.
        const int end = std::min(last, (first / 4 + 1) * 4);
        SlotGuard guard(this, first);
        for (; first < end; ++first) {
            // A record may straddle two lines.
            const auto* record = reinterpret_cast<const char*>(tiles_[std::size_t(first)].get());
            __builtin_prefetch(record);
            __builtin_prefetch(record + sizeof(TileDescriptor) - 1);
        }
    }
}

void DataChannel::settleTiles() const
{
    SpinGuard guard(this);
    const std::size_t n = tiles_.size();
    for (std::size_t t = 0; t < n; ++t) {
        if (t + kDescriptorsAhead < n)
            __builtin_prefetch(tiles_[t + kDescriptorsAhead].get());
        resolve(int(t));
    }
}

bool DataChannel::isTileMonotone(int tile) const
{
    SlotGuard guard(this, tile);
    resolve(tile);
    return tiles_[std::size_t(tile)]->uniformState() != 0;
}

bool DataChannel::knownUniformValue(int tile, void* out) const
{
    if (elementSize_ > 4 || !validTile(tile))
        return false;
    SlotGuard guard(this, tile);
    const TileDescriptor* d = tiles_[std::size_t(tile)].get();
    if (d->uniformState() != 1)
        return false;
    d->getMonotoneValue(out);
    return true;
}

void DataChannel::getTileMonotoneValue(int tile, void* out) const
{
    // A value of up to four bytes sits in the descriptor and is read without its lock, so no
    // reference is taken: a uniform tile is one descriptor shared by every channel and tile of
    // that value, and counting references to it from all threads at once queues them all.
    if (elementSize_ <= 4) {
        SlotGuard guard(this, tile);
        resolve(tile);
        tiles_[std::size_t(tile)]->getMonotoneValue(out);
        return;
    }
    TileRef slot;
    {
        SlotGuard guard(this, tile);
        resolve(tile);
        slot = tiles_[std::size_t(tile)];
    }
    slot->getMonotoneValue(out);
}

void DataChannel::tileCopy(int destinationTile, const DataChannel& source, int sourceTile)
{
    SlotGuard both(this, destinationTile, &source, sourceTile);
    source.resolve(sourceTile);
    TileRefBatch::assign(tiles_[std::size_t(destinationTile)], source.tiles_[std::size_t(sourceTile)]);
}

void DataChannel::tileFill(int tile, const void* value)
{
    static const unsigned char zero[8] = {};
    // A value whose tile the thread already holds in its hands needs no look at the cache.
    if (const TileDescriptor* held = TileRefBatch::inHand(int(elementSize_), value ? value : zero)) {
        SlotGuard guard(this, tile);
        TileRefBatch::assignFromHand(tiles_[std::size_t(tile)], held);
        return;
    }
    TileRef uniform;
    MonotoneCache::getMonotone(uniform, int(elementSize_), value);
    SlotGuard guard(this, tile);
    TileRefBatch::assign(tiles_[std::size_t(tile)], std::move(uniform));
}

// ---- read accessor --------------------------------------------------------------------------

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, int tile) : channel_(channel), tile_(tile)
{
    open();
}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& other)
    : channel_(other.channel_), tile_(other.tile_), data_(other.data_), descriptor_(other.descriptor_)
{
    if (descriptor_)
        descriptor_->lock(TileDescriptor::ReadLock);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& other)
{
    if (other.descriptor_)
        other.descriptor_->lock(TileDescriptor::ReadLock);
    close();
    channel_ = other.channel_;
    tile_ = other.tile_;
    data_ = other.data_;
    descriptor_ = other.descriptor_;
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly()
{
    close();
}

void DataChannel::TileReadOnly::open()
{
    data_ = nullptr;
    descriptor_ = nullptr;
    if (!channel_ || !channel_->validTile(tile_))
        return;
    // The tile is locked (made resident) after the channel's lock is let go, held meanwhile
    // (a hold, not a reference: one atomic step on a descriptor that many threads may share):
    // the readers of a channel's other tiles do not wait for it.
    TileDescriptor* d;
    {
        SlotGuard guard(channel_, tile_);
        channel_->resolve(tile_);
        d = channel_->tiles_[std::size_t(tile_)].get();
        d->hold();
    }
    d->lockHeld(TileDescriptor::ReadLock);
    descriptor_ = d;
    data_ = descriptor_->data();
}

void DataChannel::TileReadOnly::close()
{
    if (descriptor_)
        descriptor_->unlock(TileDescriptor::ReadLock);
    descriptor_ = nullptr;
    data_ = nullptr;
}

bool DataChannel::TileReadOnly::switchToUnlessUniform(int tile, void* value)
{
    close();
    tile_ = channel_ && channel_->validTile(tile) ? tile : -1;
    if (tile_ < 0)
        return false;
    TileDescriptor* d;
    {
        SlotGuard guard(channel_, tile_);
        channel_->resolve(tile_);
        d = channel_->tiles_[std::size_t(tile_)].get();
        // The slot's reference keeps the descriptor alive while its stripe is held: a uniform
        // value of up to four bytes is read from the descriptor without touching its counts,
        // which every thread reading the shared tile would otherwise contend for.
        if (d->uniformState() != 0 && d->elementSize() <= 4) {
            d->getMonotoneValue(value);
            return true;
        }
        d->hold();
    }
    if (d->uniformState() != 0) {
        try {
            d->getMonotoneValue(value);
        } catch (...) {
            d->dropHold();
            throw;
        }
        d->dropHold();
        return true;
    }
    d->lockHeld(TileDescriptor::ReadLock);
    descriptor_ = d;
    data_ = descriptor_->data();
    return false;
}

void DataChannel::TileReadOnly::switchTo(int tile)
{
    if (tile == tile_ && descriptor_)
        return;
    close();
    tile_ = channel_ && channel_->validTile(tile) ? tile : -1;
    open();
}

// ---- write accessor -------------------------------------------------------------------------

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, int tile, int strategy)
    : channel_(channel), tile_(tile), strategy_(strategy)
{
    open();
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& other)
    : channel_(other.channel_), data_(other.data_), descriptor_(other.descriptor_), tile_(other.tile_),
      strategy_(other.strategy_)
{
    if (descriptor_)
        descriptor_->lock(TileDescriptor::WriteLock);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& other)
{
    if (this == &other)
        return *this;
    if (other.descriptor_)
        other.descriptor_->lock(TileDescriptor::WriteLock);
    TileReadWrite previous(*this); // finishes the previous tile after the take-over
    if (descriptor_)
        descriptor_->unlock(TileDescriptor::WriteLock);
    channel_ = other.channel_;
    data_ = other.data_;
    descriptor_ = other.descriptor_;
    tile_ = other.tile_;
    strategy_ = other.strategy_;
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite()
{
    done();
}

void DataChannel::TileReadWrite::open(bool overwrite, FreshTiles* fromFresh, std::size_t more)
{
    data_ = nullptr;
    descriptor_ = nullptr;
    if (!channel_ || !channel_->validTile(tile_))
        return;
    const unsigned int e = channel_->elementSize_;
    const std::size_t bytes = std::size_t(e) * 4096u;
    // New tiles from fresh come write-locked and changed, as startWrite leaves a tile.
    const bool fromRun = overwrite && fromFresh && fromFresh->elementSize() == e;
    for (;;) {
        // Shared with another channel or the cache: the private copy is made outside the
        // channel's lock, so that writers of other tiles of this channel do not wait for it.
        // A uniform tile (the zero tile of a new channel, above all) is copied from its value,
        // read while the slot's stripe is held and the slot's reference keeps it alive, so that
        // the writers of new tiles do not all count references and locks on the one shared
        // tile. Only this writer may replace the slot's tile (a decided uniform tile is never
        // resolved again), so finding the same descriptor there afterwards means it is still
        // the one copied. A tile of fresh's run is put in at once; the run is made outside the
        // lock when none is left, and the slot looked at again.
        TileRef shared;
        const TileDescriptor* seen = nullptr;
        bool byValue = false;
        unsigned char value[4] = {};
        {
            SlotGuard guard(channel_, tile_);
            TileRef& slot = channel_->tiles_[std::size_t(tile_)];
            if (slot->refCount() < 2) {
                TileDescriptor* d = slot.get();
                d->lock(TileDescriptor::WriteLock);
                startWrite(d);
                return;
            }
            if (fromRun && fromFresh->ready()) {
                TileRef fresh = fromFresh->next();
                descriptor_ = fresh.get();
                data_ = descriptor_->data();
                TileRefBatch::assign(slot, std::move(fresh));
                return;
            }
            seen = slot.get();
            if (overwrite) {
                // Every element is written before the tile is let go: nothing to read.
            } else if (slot->uniformState() == 1 && e <= 4) {
                byValue = true;
                slot->getMonotoneValue(value);
            } else {
                shared = slot;
            }
        }
        if (fromRun) {
            fromFresh->make(more);
            continue;
        }
        TileRef fresh = channel_->allocTile();
        fresh->lock(TileDescriptor::WriteLock);
        try {
            if (byValue) {
                Tavno::fillBySample(fresh->data(), value, int(e), TileDescriptor::kElements);
            } else if (shared) {
                shared->lock(TileDescriptor::ReadLock);
                std::memcpy(fresh->data(), shared->data(), bytes);
                shared->unlock(TileDescriptor::ReadLock);
            }
        } catch (...) {
            fresh->unlock(TileDescriptor::WriteLock);
            throw;
        }
        {
            SlotGuard guard(channel_, tile_);
            TileRef& slot = channel_->tiles_[std::size_t(tile_)];
            if (slot.get() == seen) {
                TileDescriptor* d = fresh.get();
                TileRefBatch::assign(slot, std::move(fresh));
                startWrite(d);
                return;
            }
        }
        // The slot changed meanwhile (resolved to a cached uniform tile): copy that one.
        fresh->unlock(TileDescriptor::WriteLock);
    }
}

void DataChannel::TileReadWrite::startWrite(TileDescriptor* d)
{
    descriptor_ = d;
    d->setMonotone(false);
    d->markAsChanged();
    data_ = d->data();
}

void DataChannel::TileReadWrite::switchTo(int tile)
{
    if (tile == tile_ && descriptor_)
        return;
    done();
    tile_ = channel_ && channel_->validTile(tile) ? tile : -1;
    open();
}

void DataChannel::TileReadWrite::switchToOverwrite(int tile)
{
    if (tile == tile_ && descriptor_)
        return;
    done();
    tile_ = channel_ && channel_->validTile(tile) ? tile : -1;
    open(true);
}

void DataChannel::TileReadWrite::switchToOverwrite(int tile, FreshTiles& fresh, std::size_t more)
{
    if (tile == tile_ && descriptor_)
        return;
    done();
    tile_ = channel_ && channel_->validTile(tile) ? tile : -1;
    open(true, &fresh, more);
}

// Under the slot's lock: opening a tile for writing takes that lock, so while it is held no
// writer can join this one, and the values looked at are the values the slot keeps.
bool DataChannel::TileReadWrite::soleWriter(const TileDescriptor* d) const
{
    return d->writeLocks() == 1 && channel_->tiles_[std::size_t(tile_)].get() == d;
}

void DataChannel::TileReadWrite::done()
{
    TileDescriptor* d = descriptor_;
    if (!d)
        return;
    descriptor_ = nullptr;
    data_ = nullptr;
    DataChannel* ch = channel_;
    const unsigned int e = ch->elementSize_;

    // Another accessor still writes this tile: the last one to finish examines it.
    if (d->writeLocks() != 1) {
        d->unlock(TileDescriptor::WriteLock);
        return;
    }

    if (strategy_ == KnownMixed) {
        // Writing left the state at "not uniform", which the writer's values confirm.
        d->unlock(TileDescriptor::WriteLock);
        return;
    }
    try {
        const int col = tile_ % int(ch->tilesAcross_);
        const int row = tile_ / int(ch->tilesAcross_);
        const bool lastCol = col == int(ch->tilesAcross_) - 1 && ch->width_ % kTile != 0;
        const bool lastRow = row == int(ch->tilesDown_) - 1 && ch->height_ % kTile != 0;
        if (lastCol || lastRow) {
            // Only the part inside the channel counts; a single value there makes the whole
            // tile the cached tile of that value.
            const Detail::RectT<int> inside{col * kTile, row * kTile, std::min(col * kTile + kTile, ch->width()),
                                            std::min(row * kTile + kTile, ch->height())};
            SlotGuard guard(ch, tile_);
            if (!soleWriter(d) || !d->checkMonotone(e, inside)) {
                d->unlock(TileDescriptor::WriteLock);
                return;
            }
            unsigned char value[256];
            std::memcpy(value, d->data(), e);
            TileRef uniform;
            MonotoneCache::getMonotone(uniform, int(e), value);
            d->unlock(TileDescriptor::WriteLock);
            d = nullptr;
            TileRefBatch::assign(ch->tiles_[std::size_t(tile_)], std::move(uniform));
            return;
        }
        if (strategy_ == CheckNow) {
            SlotGuard guard(ch, tile_);
            if (!soleWriter(d)) {
                d->unlock(TileDescriptor::WriteLock);
                return;
            }
            d->setUniformState(2);
            if (!d->checkMonotone(e)) {
                d->unlock(TileDescriptor::WriteLock);
                return;
            }
            d->unlock(TileDescriptor::WriteLock);
            d = nullptr;
            MonotoneCache::cacheMonotone(ch->tiles_[std::size_t(tile_)], int(e));
            return;
        }
        // Quick probe: the first and last k elements against element 4096 - k.
        const int k = std::max(64 / int(e), 3);
        const auto* p = static_cast<const unsigned char*>(d->data());
        bool same;
        switch (e) {
        case 1:
            same = probeEnds<std::uint8_t>(p);
            break;
        case 2:
            same = probeEnds<std::uint16_t>(p);
            break;
        case 4:
            same = probeEnds<std::uint32_t>(p);
            break;
        default: {
            const unsigned char* ref = p + std::size_t(4096 - k) * e;
            same = true;
            for (int i = 0; i < k && same; ++i)
                same = std::memcmp(p + std::size_t(4096 - k + i) * e, ref, e) == 0 &&
                       std::memcmp(p + std::size_t(i) * e, ref, e) == 0;
        }
        }
        if (same)
            d->setUniformState(2);
        d->unlock(TileDescriptor::WriteLock);
    } catch (...) {
        // Ending a write must not throw (it runs in destructors): keep the private tile.
        if (d)
            d->unlock(TileDescriptor::WriteLock);
    }
}

} // namespace Tavno::DataStorage
