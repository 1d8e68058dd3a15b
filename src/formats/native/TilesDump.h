#pragma once

#include "core/tiles/TileDescriptor.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document {
class TextDataHolder;
}

namespace Tavno::Document::FileFormat {

class BlockFileStruct;

// The tile directory of one load: the reader of the file's tile store, the position of every
// record, and the tile already made of each record read, so that a record is decoded once
// however many channels, layers and states refer to it (they then share the tile).
//
// It also carries the load's limits on what a file may make the reader allocate, repeat or
// recurse into. Tile slots of uniform channels cost memory without costing bytes of the file:
// they come out of a budget, and running past it is "Damaged file!". The document-sized planes
// that layer thumbnails are drawn from come out of a budget of their own; past it, layers get
// no thumbnail. Nested blocks may go kMaxNesting deep.
//
// A value type: copies share the store's reader and copy the positions, the tiles read and
// the remaining budget. One thread drives it; decoding runs on the task scheduler.
class TilesDump {
public:
    // Tile slots per load (8 bytes each): of uniform channels, and of thumbnail planes.
    static constexpr std::uint64_t kUniformTileBudget = std::uint64_t(1) << 22;
    static constexpr std::uint64_t kThumbnailTileBudget = std::uint64_t(1) << 22;
    // The tile slots a channel of width x height takes: what a uniform one costs the budget.
    static constexpr std::uint64_t SlotsOf(std::uint64_t width, std::uint64_t height)
    {
        return ((width + 63) / 64) * ((height + 63) / 64);
    }
    // The slots a load takes to render a text layer (its transformed bounds from the origin, in
    // a document of that many channels) and an artistic layer's paint of width x height.
    static std::uint64_t TextSlotsOf(const Tavno::Document::TextDataHolder& holder, int channels);
    static std::uint64_t PaintSlotsOf(int width, int height, int channels);
    static constexpr int kMaxNesting = 256;

    // Empty: uniform channels still read.
    TilesDump();
    // Takes the store's reader (may be null) and collects its record positions, with the codec
    // byte first for the new store (tag 30), without for the old one (tag 13).
    TilesDump(BlockFileStruct* store, bool withCodec);
    TilesDump(const TilesDump& other);
    TilesDump& operator=(const TilesDump& other);
    ~TilesDump();

    // Makes tile t of the channel the content of record i.
    void ReadTile(Tavno::DataStorage::DataChannel& channel, int tile, unsigned int record);
    // The same for every tile k of the channel with record records[k]; the new records are
    // decoded in parallel. One progress step per tile; a cancel throws "Canceled by user".
    void ReadTiles(Tavno::DataStorage::DataChannel& channel, const std::vector<std::uint32_t>& records,
                   Tavno::DataStorage::ProgressData* progress);

    std::size_t RecordCount() const { return positions_.size(); }
    int CodecNumber() const { return codec_; }

    // Takes slots from the budget; "Damaged file!" when they are not there.
    void TakeUniformSlots(std::uint64_t count);
    std::uint64_t UniformSlotsLeft() const { return slotsLeft_; }
    // Takes slots for a thumbnail plane; false, nothing taken, when they are not there.
    bool TakeThumbnailSlots(std::uint64_t count);

    // Per document state: layers and selections are added one by one to a state whose lookups
    // walk its lists, so their number is bounded ("Damaged file!" past it). The ids handed
    // out are those the state would give: 1, 2, 3 ... in reading order.
    static constexpr int kMaxLayersPerState = 8192;
    static constexpr int kMaxSelectionsPerState = 8192;
    void BeginState();
    unsigned NextLayerId();
    unsigned NextSelectionId();

    // Counts one level of nesting for its lifetime; "Damaged file!" past kMaxNesting.
    class Nesting {
    public:
        explicit Nesting(TilesDump& tiles);
        ~Nesting();
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        TilesDump& tiles_;
    };

private:
    boost::shared_ptr<BlockFileStruct> store_;
    std::vector<long long> positions_;
    // The tile made of each record read so far (null for the others), by record number; and
    // the records of the current ReadTiles call waiting to be read (a scratch mark each).
    std::vector<Tavno::DataStorage::TileRef> read_;
    std::vector<std::uint8_t> queued_;
    int codec_ = 2;
    std::uint64_t slotsLeft_ = kUniformTileBudget;
    std::uint64_t thumbnailSlotsLeft_ = kThumbnailTileBudget;
    int depth_ = 0;
    int layers_ = 0;
    int selections_ = 0;
};

} // namespace Tavno::Document::FileFormat
