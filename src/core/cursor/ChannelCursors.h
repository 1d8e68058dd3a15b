#pragma once

#include "core/cursor/Flags.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"

#include <cstdint>

namespace Tavno::DataStorage {

// Where an element lies in its 64 x 64 tile. The caller leaves out a bit when the tile on that
// side does not exist (the image edge), so the neighbour accessors are asked only for elements
// that exist.
enum PositionOnBorder : std::uint32_t {
    PositionTopRow = 1,
    PositionBottomRow = 2,
    PositionLeftColumn = 4,
    PositionRightColumn = 8,
};
using PositionOnBorderFlags = Tavno::Flags<PositionOnBorder>;

// Cursors that walk a channel tile by tile, holding one tile open (locked against eviction)
// at a time. Tile positions are tile columns and rows; inside a tile element o = row * 64 +
// column. A cursor belongs to one thread. Copies open the same tile once more.

// Reading cursor: the read accessor itself, with positioning.
class RODataChannelPositionHolder : public DataChannel::TileReadOnly {
public:
    explicit RODataChannelPositionHolder(const DataChannel* channel = nullptr);

    // Binds the cursor to another channel, at no tile (the old tile is released).
    void setChannel(const DataChannel* channel);
    // Opens tile (x, y) for reading; a tile number beyond the grid gives no tile. Callers pass
    // x below the channel's tiles across.
    void prepare(const Detail::PointT<int>& tile);

    const DataChannel* channel() const { return channel_; }
    // Whether the open tile holds a single value (an undecided tile is examined first).
    bool isMonotone() const;

private:
    const DataChannel* channel_;
};

// Writing cursor: opening a tile gives this channel a private copy of a shared tile; moving on
// (or destruction) finishes the write of the previous tile with the quick uniform probe.
class RWDataChannelPositionHolder : public DataChannel::TileReadWrite {
public:
    explicit RWDataChannelPositionHolder(DataChannel* channel = nullptr);

    void setChannel(DataChannel* channel);
    void prepare(const Detail::PointT<int>& tile);

    DataChannel* channel() const { return channel_; }

private:
    DataChannel* channel_;
};

// Reading cursor on a tile and its four edge neighbours, with the diagonal neighbours'
// elements opened on demand.
class RODataChannelPosHolderWithNeighbors {
public:
    explicit RODataChannelPosHolderWithNeighbors(const DataChannel* channel = nullptr);
    RODataChannelPosHolderWithNeighbors(const RODataChannelPosHolderWithNeighbors& other) = default;
    RODataChannelPosHolderWithNeighbors& operator=(const RODataChannelPosHolderWithNeighbors& other) = default;
    // Releases the tiles south first, centre last (members go in reverse order).
    ~RODataChannelPosHolderWithNeighbors() = default;

    void setChannel(const DataChannel* channel);
    // Opens tile (x, y) and those of its edge neighbours that lie in the grid.
    void prepare(const Detail::PointT<int>& tile);
    // Releases every open tile.
    void unprepare();

    const DataChannel* channel() const { return channel_; }
    const DataChannel::TileReadOnly& center() const { return center_; }
    const DataChannel::TileReadOnly& north() const { return north_; }
    const DataChannel::TileReadOnly& west() const { return west_; }
    const DataChannel::TileReadOnly& east() const { return east_; }
    const DataChannel::TileReadOnly& south() const { return south_; }
    int x() const { return x_; }
    int y() const { return y_; }

    // The element diagonally next to element o of the centre tile. The returned reference
    // stays valid until the next diagonal access, prepare or unprepare (a diagonal tile is
    // kept open until then). Instances for float and unsigned char.
    template <typename T>
    const T& elementNW_T(unsigned o, PositionOnBorderFlags flags) const;
    template <typename T>
    const T& elementNE_T(unsigned o, PositionOnBorderFlags flags) const;
    template <typename T>
    const T& elementSW_T(unsigned o, PositionOnBorderFlags flags) const;
    template <typename T>
    const T& elementSE_T(unsigned o, PositionOnBorderFlags flags) const;

private:
    template <typename T>
    const T& fromDiagonal(int dx, int dy, unsigned element) const;

    const DataChannel* channel_;
    DataChannel::TileReadOnly center_;
    DataChannel::TileReadOnly north_;
    DataChannel::TileReadOnly west_;
    DataChannel::TileReadOnly east_;
    DataChannel::TileReadOnly south_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    mutable DataChannel::TileReadOnly diagonal_;
};

} // namespace Tavno::DataStorage
