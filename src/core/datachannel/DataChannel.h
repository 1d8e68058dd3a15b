#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"
#include "core/base/SpinLock.h"
#include "core/channels/Channel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/tiles/TileDescriptor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class FreshTiles;

// One channel of an image: width x height elements of one element type, stored as a grid of
// 64 x 64 tiles held by reference. Copies share tiles until one side writes (copy on write per
// tile); tiles holding one value are the shared tiles of the uniform-tile cache.
//
// Pixels are read and written only through TileReadOnly / TileReadWrite (directly or through
// the rectangle operations). Busy locks guard the tile vector for short steps only: one per
// stripe of slots (slots t in runs of four, run t / 4 in stripe (t / 4) % kStripes), so that
// the workers of a parallel loop on different blocks of tiles of one channel seldom meet, and
// a worker keeps one stripe's cache line through a run; the whole vector is held by taking
// every stripe.
// Locks of two channels are taken in address order. Within one channel the accessors give no
// exclusion between writers of the same tile: callers keep threads on different tiles.
class DataChannel : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using shared_ptr_t = Tavno::SharedPtr<DataChannel, Tavno::CloneViaCopyConstructor<DataChannel>>;
    using ptr_t = Tavno::SmartPtr<DataChannel>;

    // Empty 8-bit channel with no tiles.
    DataChannel();
    // All zeros, one shared tile. Throws std::runtime_error("DataChannel with element size = 0")
    // for type 0.
    DataChannel(const Detail::SizeT<int>& size, int type);
    // Shares every tile of the source.
    DataChannel(const DataChannel& other);
    // A copy converted to another element type; uniform tiles are converted as one value.
    DataChannel(const DataChannel& source, int type);
    DataChannel& operator=(const DataChannel& other);
    ~DataChannel() override;

    void swap(DataChannel& other);
    // New size and the same type, all zeros; with keep, the tiles at the same tile positions
    // are kept (and the area outside the old size stays zero).
    void resize(const Detail::SizeT<int>& size, bool keep);
    // Lets every tile go and leaves an empty channel (size 0 x 0) of the same type. The tiles
    // of a large channel are let go by the scheduler's threads in blocks of consecutive slots:
    // for a channel whose private tiles were written in parallel (a scratch channel, above
    // all) this is much quicker than the destructor letting them go one after the other.
    void releaseTiles();

    int type() const { return type_; }
    unsigned int elementSize() const { return elementSize_; }
    int width() const { return int(width_); }
    int height() const { return int(height_); }
    Detail::SizeT<int> size() const { return {int(width_), int(height_)}; }
    Detail::RectT<int> rect() const { return {0, 0, int(width_), int(height_)}; }
    int tilesAcross() const { return int(tilesAcross_); }
    int tilesDown() const { return int(tilesDown_); }
    int tileCount() const { return int(tilesAcross_ * tilesDown_); }
    Detail::RectT<int> tileRect(int tile) const;

    // Tile operations (tile numbers row-major; the caller passes valid numbers).
    TileRef allocTile() const;
    // Throws std::out_of_range for a number outside the grid.
    TileDescriptor* pointer_by_number(int tile) const;
    // The slot, resolved, without taking the spin lock.
    TileRef& coalesced(int tile);
    bool isTileMonotone(int tile) const;
    // Every tile's uniform state decided, as isTileMonotone on each in turn would, in one walk
    // under the whole vector's lock (for a channel no other thread uses meanwhile: one just
    // loaded).
    void settleTiles() const;
    // The value of a tile already known to hold one value of up to four bytes, read without a
    // look at its data; false for every other tile, uniform ones not yet found so among them.
    bool knownUniformValue(int tile, void* out) const;
    void getTileMonotoneValue(int tile, void* out) const;
    // Asks the caches for the records of tiles [first, last) (clipped to the grid) ahead of
    // their opening: opening one waits for its record, and the atomic steps of each opening
    // keep the next one's from being fetched meanwhile. A hint; it changes nothing. Takes each
    // run of four slots' stripe once.
    void requestTiles(int first, int last) const;
    // The slot shares the source's tile (element sizes must agree).
    void tileCopy(int destinationTile, const DataChannel& source, int sourceTile);
    // The slot becomes the cached uniform tile of the value (null: zero).
    void tileFill(int tile, const void* value);

    // Rectangle operations.
    void fillRect(const Detail::RectT<int>& rect, const void* value);
    void copy(const DataChannel& source, const Detail::RectT<int>& sourceRect, const Detail::PointT<int>& destination);
    bool isMonotone(const Detail::RectT<int>& rect, void* value) const;
    bool isMonotone(void* value) const;
    bool isMonotone(const Detail::tRegion<int>& region, void* value) const;
    bool fastIsClone(const DataChannel& other) const;
    void fastAddDifferences(const DataChannel& other, Detail::tRegion<int>& region) const;

    class TileReadWrite;

    // Keeps one tile resident and read-locked while open.
    class TileReadOnly {
    public:
        TileReadOnly(const DataChannel* channel, int tile);
        TileReadOnly(const TileReadOnly& other);
        TileReadOnly& operator=(const TileReadOnly& other);
        ~TileReadOnly();

        void switchTo(int tile);
        // Moves to the tile unless it holds one value: then no tile is open afterwards and
        // value receives that value (the channel's element size in bytes), as
        // isTileMonotone and getTileMonotoneValue would give, without reading the tile.
        // Returns whether the tile is uniform. One look at the channel's slots either way.
        bool switchToUnlessUniform(int tile, void* value);
        bool valid() const { return data_ != nullptr; }
        const void* data() const { return data_; }
        int tile() const { return tile_; }
        TileDescriptor* descriptor() const { return descriptor_; }
        void getMonotoneValue(void* out) const { descriptor_->getMonotoneValue(out); }

        // Accessors [0, count) of one channel moved to its tiles first, first + 1, ... as
        // switchToUnlessUniform on each would: uniform[i] tells whether tile first + i is
        // uniform, its value then at values + i * the element size. Each stripe's lock is
        // taken once for the run's slots in it, the records are requested first, and the
        // tiles of one chunk counted as locked in one step.
        static void switchRunUnlessUniform(TileReadOnly* run, int count, int first, void* values, bool* uniform);
        // Closes accessors [0, count), a chunk's run of tiles let go at once.
        static void closeRun(TileReadOnly* run, int count);

    private:
        void open();
        void close();

        const DataChannel* channel_;
        int tile_;
        const void* data_ = nullptr;
        TileDescriptor* descriptor_ = nullptr;
    };

    // Keeps one tile write-locked while open; a shared tile is copied before the first write.
    // When the write ends the tile is examined for a single value.
    class TileReadWrite {
    public:
        // 0: quick probe at the end of a write, full check on demand; 1: full check at once;
        // 2: the writer has seen two different values among the elements it wrote inside the
        // channel, so the tile is decided not uniform without a look at its data (which a
        // writer streaming past the caches would otherwise fetch back from memory).
        enum MonotoneStrategy { ProbeLater = 0, CheckNow = 1, KnownMixed = 2 };

        TileReadWrite(DataChannel* channel, int tile, int strategy = ProbeLater);
        TileReadWrite(const TileReadWrite& other);
        TileReadWrite& operator=(const TileReadWrite& other);
        ~TileReadWrite();

        void switchTo(int tile);
        // The same for a tile whose every element the caller writes before it moves on: a
        // shared tile then gets a private tile without its old contents being copied.
        void switchToOverwrite(int tile);
        // The same, a shared tile replaced by one from fresh (of the channel's element size;
        // more as FreshTiles::take) instead of one made for it.
        void switchToOverwrite(int tile, FreshTiles& fresh, std::size_t more);
        // Ends the write of the current tile. Never throws: when the uniform tile cannot be
        // made, the private tile is kept.
        void done();

        // Accessors [0, count) of one channel switched to its tiles first, first + 1, ...: the
        // ones whose overwrite entry is set as switchToOverwrite with fresh (more counted down
        // for each), the others as switchTo. Each stripe's lock is taken once for the run's
        // slots in it instead of once a tile, the records are requested first, and the tiles
        // of one chunk counted as locked in one step: opening tiles one by one is several
        // atomic steps a tile, a fifth of a large write. A tile that is shared and not
        // overwritten is opened alone.
        static void switchRun(TileReadWrite* run, int count, int first, const bool* overwrite, FreshTiles& fresh,
                              std::size_t& more);
        // done() on accessors [0, count); those known mixed let go a chunk's run of tiles at once.
        static void doneRun(TileReadWrite* run, int count);
        bool valid() const { return data_ != nullptr; }
        void* data() const { return data_; }
        int tile() const { return tile_; }
        TileDescriptor* descriptor() const { return descriptor_; }
        void setMonotoneStrategy(int strategy) { strategy_ = strategy; }
        bool isMonotone() const { return false; }

    private:
        // A slot shared with other holders first gets a private copy of its tile (a private
        // tile of undefined contents with overwrite, from fresh when given).
        void open(bool overwrite = false, FreshTiles* fresh = nullptr, std::size_t more = 1);
        // Precondition: d is the slot's descriptor and write-locked by this accessor.
        void startWrite(TileDescriptor* d);
        // The run's accessors on slots [first, end) of one stripe, that stripe held.
        static void openStripe(TileReadWrite* run, int first, int end, const bool* overwrite, FreshTiles& fresh,
                               std::size_t& more, bool* alone);
        bool soleWriter(const TileDescriptor* d) const;

        DataChannel* channel_;
        void* data_ = nullptr;
        TileDescriptor* descriptor_ = nullptr;
        int tile_;
        int strategy_;
    };

private:
    friend class TileReadOnly;
    friend class TileReadWrite;

    static constexpr int kStripes = 32;
    // Slots ahead whose descriptors a walk over the slots requests.
    static constexpr std::size_t kDescriptorsAhead = 8;
    // A stripe's lock on a cache line of its own.
    struct alignas(64) Stripe {
        Tavno::SpinLock lock;
    };

    // Holds the whole tile vector of one channel, or of two in address order.
    class SpinGuard {
    public:
        explicit SpinGuard(const DataChannel* a, const DataChannel* b = nullptr);
        ~SpinGuard();
        SpinGuard(const SpinGuard&) = delete;
        SpinGuard& operator=(const SpinGuard&) = delete;

    private:
        const DataChannel* first_;
        const DataChannel* second_;
    };
    // Holds the stripe of one slot, or of a slot of each of two channels in address order.
    class SlotGuard : public Tavno::SpinPairGuard {
    public:
        SlotGuard(const DataChannel* a, int tileA, const DataChannel* b = nullptr, int tileB = 0)
            : SpinPairGuard(&a->stripeOf(tileA), b ? &b->stripeOf(tileB) : nullptr) {}
    };
    const Tavno::SpinLock& stripeOf(int tile) const { return stripes_[(unsigned(tile) >> 2) % kStripes].lock; }
    // Precondition: the slot's stripe is held (or the channel is not shared).
    void resolve(int tile) const;
    bool validTile(int tile) const { return unsigned(tile) < tilesAcross_ * tilesDown_; }

    int type_ = -1;
    unsigned int elementSize_ = 1;
    unsigned int width_ = 0;
    unsigned int height_ = 0;
    unsigned int tilesAcross_ = 0;
    unsigned int tilesDown_ = 0;
    mutable std::vector<TileRef> tiles_;
    Stripe stripes_[kStripes];
};

// Rectangle transfers between a channel and a flat buffer: row y of the rectangle at byte
// (y - top) * stride, element x at (x - left) * E. Pixels outside the channel are skipped
// (their buffer bytes are left alone).
void getData(const DataChannel& channel, const Detail::RectT<int>& rect, void* buffer, unsigned int stride);
void setData(DataChannel& channel, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride);

// For every rectangle R of the region (destination coordinates), destination (x, y) receives
// source (x - offset.x, y - offset.y).
void copy(DataChannel& destination, const Detail::tRegion<int>& region, const DataChannel& source,
          const Detail::PointT<int>& offset);
// For every rectangle R of the region (source coordinates), R goes to R's corner + offset.
void copy(DataChannel& destination, const DataChannel& source, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);

} // namespace Tavno::DataStorage
