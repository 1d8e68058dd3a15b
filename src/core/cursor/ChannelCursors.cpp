/*
 * Moves cursors over a channel's grid of tiles by turning tile coordinates into tile numbers, with
 * -1 standing for no tile. The neighbour cursor also holds the four tiles beside the current one,
 * and its element lookups read the value diagonally next to an offset, crossing into another tile
 * where the border flags say so. prepare() must come before those lookups, since it sets the tiles
 * and the position they work from. The corner tile is fetched only when a lookup needs it.
 */
#include "core/cursor/ChannelCursors.h"

namespace Tavno::DataStorage {

namespace {

int tileNumber(const DataChannel* channel, int x, int y)
{
    // Tiles are numbered row by row: with 5 across, (2, 3) is 3 * 5 + 2 = 17. The range is not
    // checked here, and x = 5 would name the first tile of the next row.
    return channel ? y * channel->tilesAcross() + x : -1;
}

} // namespace

// ---- reading cursor -------------------------------------------------------------------------

RODataChannelPositionHolder::RODataChannelPositionHolder(const DataChannel* channel)
    : DataChannel::TileReadOnly(channel, -1), channel_(channel)
{
}

void RODataChannelPositionHolder::setChannel(const DataChannel* channel)
{
    // The new base starts at -1, so no tile of the former channel stays current; call prepare()
    // before using the cursor again.
    DataChannel::TileReadOnly::operator=(DataChannel::TileReadOnly(channel, -1));
    channel_ = channel;
}

void RODataChannelPositionHolder::prepare(const Detail::PointT<int>& tile)
{
    switchTo(tileNumber(channel_, tile.x, tile.y));
}

bool RODataChannelPositionHolder::isMonotone() const
{
    // A cursor without a descriptor answers false, as does a tile whose state is 0.
    const TileDescriptor* d = descriptor();
    return d && d->monotoneState() != 0;
}

// ---- writing cursor -------------------------------------------------------------------------

RWDataChannelPositionHolder::RWDataChannelPositionHolder(DataChannel* channel)
    : DataChannel::TileReadWrite(channel, -1, DataChannel::TileReadWrite::ProbeLater), channel_(channel)
{
}

void RWDataChannelPositionHolder::setChannel(DataChannel* channel)
{
    DataChannel::TileReadWrite::operator=(DataChannel::TileReadWrite(channel, -1, DataChannel::TileReadWrite::ProbeLater));
    channel_ = channel;
}

void RWDataChannelPositionHolder::prepare(const Detail::PointT<int>& tile)
{
    switchTo(tileNumber(channel_, tile.x, tile.y));
}

// ---- reading cursor with neighbours ---------------------------------------------------------

RODataChannelPosHolderWithNeighbors::RODataChannelPosHolderWithNeighbors(const DataChannel* channel)
    : channel_(channel), center_(channel, -1), north_(channel, -1), west_(channel, -1), east_(channel, -1),
      south_(channel, -1), diagonal_(channel, -1)
{
}

void RODataChannelPosHolderWithNeighbors::setChannel(const DataChannel* channel)
{
    *this = RODataChannelPosHolderWithNeighbors(channel);
}

void RODataChannelPosHolderWithNeighbors::prepare(const Detail::PointT<int>& tile)
{
    // The corner belongs to the previous position; fromDiagonal takes up a new one on demand.
    diagonal_.switchTo(-1);
    const int x = tile.x;
    const int y = tile.y;
    // Without a channel the grid is 0 by 0 and tileNumber gives -1 too, so all five holders end at
    // -1.
    const int w = channel_ ? channel_->tilesAcross() : 0;
    const int h = channel_ ? channel_->tilesDown() : 0;
    center_.switchTo(x < w && y < h ? tileNumber(channel_, x, y) : -1);
    // Each side has its own test, so a position just past the grid keeps the neighbour that
    // exists: with h = 4 and y = 4 the centre is -1, but north is still row 3.
    north_.switchTo(x < w && y > 0 ? tileNumber(channel_, x, y - 1) : -1);
    west_.switchTo(x > 0 && y < h ? tileNumber(channel_, x - 1, y) : -1);
    east_.switchTo(x + 1 < w && y < h ? tileNumber(channel_, x + 1, y) : -1);
    south_.switchTo(x < w && y + 1 < h ? tileNumber(channel_, x, y + 1) : -1);
    x_ = x;
    y_ = y;
}

void RODataChannelPosHolderWithNeighbors::unprepare()
{
    // Lets the tiles go in the reverse of the order in which prepare() takes them.
    diagonal_.switchTo(-1);
    south_.switchTo(-1);
    east_.switchTo(-1);
    west_.switchTo(-1);
    north_.switchTo(-1);
    center_.switchTo(-1);
}

namespace {

// The zero is static, one for each T, so the returned reference stays valid after the call.
template <typename T>
const T& elementOf(const DataChannel::TileReadOnly& tile, unsigned element)
{
    // A caller that names a neighbour outside the grid gets a zero instead of a wild read.
    static const T zero{};
    const void* data = tile.data();
    return data ? static_cast<const T*>(data)[element] : zero;
}

} // namespace

// One holder serves all four corners, and each call may move it to another tile. Read the value
// behind a returned reference before asking for the next corner.
template <typename T>
const T& RODataChannelPosHolderWithNeighbors::fromDiagonal(int dx, int dy, unsigned element) const
{
    const int tx = x_ + dx;
    const int ty = y_ + dy;
    const bool inside = channel_ && tx >= 0 && ty >= 0 && tx < channel_->tilesAcross() && ty < channel_->tilesDown();
    diagonal_.switchTo(inside ? tileNumber(channel_, tx, ty) : -1);
    return elementOf<T>(diagonal_, element);
}

// o is row * 64 + column in the centre tile, so up and left is o - 65. The flags alone choose the
// tile and must agree with o: for an o in the top row the unsigned subtraction would wrap.
template <typename T>
const T& RODataChannelPosHolderWithNeighbors::elementNW_T(unsigned o, PositionOnBorderFlags flags) const
{
    const unsigned c = o & 63u;
    const bool row = flags.testFlag(PositionTopRow);
    const bool col = flags.testFlag(PositionLeftColumn);
    if (!row && !col)
        return elementOf<T>(center_, o - 65u);
    // 4032 is the start of row 63: column 5 of the top row reads element 4036 of the north tile.
    if (row && !col)
        return elementOf<T>(north_, 4032u + c - 1u);
    // Rounds up to the start of the next row, then steps back 65 to the last column of the row
    // above: o = 128 gives 192 - 65 = 127.
    if (!row && col)
        return elementOf<T>(west_, ((o + 64u) & ~63u) - 65u);
    return fromDiagonal<T>(-1, -1, 4095u);
}

template <typename T>
const T& RODataChannelPosHolderWithNeighbors::elementNE_T(unsigned o, PositionOnBorderFlags flags) const
{
    const unsigned c = o & 63u;
    const bool row = flags.testFlag(PositionTopRow);
    const bool col = flags.testFlag(PositionRightColumn);
    if (!row && !col)
        return elementOf<T>(center_, o - 63u);
    if (row && !col)
        return elementOf<T>(north_, 4032u + c + 1u);
    // The start of o's row less 64 is column 0 of the row above: o = 191 gives 128 - 64 = 64.
    if (!row && col)
        return elementOf<T>(east_, (o & ~63u) - 64u);
    return fromDiagonal<T>(1, -1, 4032u);
}

template <typename T>
const T& RODataChannelPosHolderWithNeighbors::elementSW_T(unsigned o, PositionOnBorderFlags flags) const
{
    const unsigned c = o & 63u;
    const bool row = flags.testFlag(PositionBottomRow);
    const bool col = flags.testFlag(PositionLeftColumn);
    if (!row && !col)
        return elementOf<T>(center_, o + 63u);
    if (row && !col)
        return elementOf<T>(south_, c - 1u);
    // Column 63 of the row below: o = 128 gives 128 + 64 + 63 = 255.
    if (!row && col)
        return elementOf<T>(west_, (o & ~63u) + 64u + 63u);
    return fromDiagonal<T>(-1, 1, 63u);
}

template <typename T>
const T& RODataChannelPosHolderWithNeighbors::elementSE_T(unsigned o, PositionOnBorderFlags flags) const
{
    const unsigned c = o & 63u;
    const bool row = flags.testFlag(PositionBottomRow);
    const bool col = flags.testFlag(PositionRightColumn);
    if (!row && !col)
        return elementOf<T>(center_, o + 65u);
    if (row && !col)
        return elementOf<T>(south_, c + 1u);
    // Column 0 of the row below: o = 191 gives 128 + 64 = 192.
    if (!row && col)
        return elementOf<T>(east_, (o & ~63u) + 64u);
    return fromDiagonal<T>(1, 1, 0u);
}

// The lookup templates are defined only in this source file, so each element type that other files
// use needs an instance here.
#define TAVNO_CURSOR_INSTANCES(T)                                                                                       \
    template const T& RODataChannelPosHolderWithNeighbors::elementNW_T<T>(unsigned, PositionOnBorderFlags) const;       \
    template const T& RODataChannelPosHolderWithNeighbors::elementNE_T<T>(unsigned, PositionOnBorderFlags) const;       \
    template const T& RODataChannelPosHolderWithNeighbors::elementSW_T<T>(unsigned, PositionOnBorderFlags) const;       \
    template const T& RODataChannelPosHolderWithNeighbors::elementSE_T<T>(unsigned, PositionOnBorderFlags) const;

TAVNO_CURSOR_INSTANCES(float)
TAVNO_CURSOR_INSTANCES(unsigned char)

#undef TAVNO_CURSOR_INSTANCES

} // namespace Tavno::DataStorage
