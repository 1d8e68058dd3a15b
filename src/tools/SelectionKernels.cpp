/*
 * Three tile-wise operations on channels that share one tile grid, each started by a free function
 * at the end, which clips the rectangle and runs the class over it. For a tile, checkTile comes
 * first: 0 means settled, 1 that the whole piece is to be processed, 2 that checkPoint picks the
 * pixels. prepareForProcessing then opens the tile and caches raw pointers, and processPoint works
 * on an element index within the 64 x 64 tile. Members set by checkTile are read by the later
 * steps for that same tile, so tiles can't be interleaved on one object.
 */
#include "tools/SelectionKernels.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "processing/PointProcessing.h"

#include <cstdint>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

// Row by row: with 5 tiles across, tile (2, 3) is 3 * 5 + 2 = 17. A number taken from one channel
// is used on the other too, so both need the same grid.
int tileNumberOf(const DS::DataChannel& c, const PointT<int>& t)
{
    return t.y * c.tilesAcross() + t.x;
}

// Whether the piece covers the tile's whole part of the channel.
bool coversTile(const DS::DataChannel& c, int tile, const RectT<int>& piece)
{
    // Clipping matters at the channel's right and bottom edges: in a channel 100 wide, a piece
    // ending at x = 100 covers the last tile.
    return (c.tileRect(tile) & c.rect()) == piece;
}

RectT<int> pieceOf(const PointT<int>& t, const RectT<int>& rect)
{
    return RectT<int>(t.x * 64, t.y * 64, t.x * 64 + 64, t.y * 64 + 64) & rect;
}

} // namespace

// The test is equality, so a partly selected 128 becomes 0 for target 255 and for target 0 alike.
template <typename T>
class MakeBinaryMap_PP : public DS::SimplePointProcessingT<MakeBinaryMap_PP<T>, DS::ProgressNoOp> {
public:
    MakeBinaryMap_PP(DS::DataChannel* map, const DS::DataChannel* selection, T compare)
        : map_(map), selection_(selection), compare_(compare)
    {
    }
    int checkTile(const PointT<int>& tile)
    {
        const DS::DataChannel& sel = *selection_.channel();
        const int n = tileNumberOf(sel, tile);
        // tileFill writes the whole tile; on a partly covered one it would change map pixels
        // outside the rectangle.
        if (sel.isTileMonotone(n) && coversTile(sel, n, pieceOf(tile, this->processedRect()))) {
            T v{};
            sel.getTileMonotoneValue(n, &v);
            const T out = v == compare_ ? T(255) : T(0);
            map_.channel()->tileFill(n, &out);
            return 0;
        }
        return 1;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        map_.prepare(tile);
        selection_.prepare(tile);
        mapData_ = static_cast<T*>(map_.data());
        selData_ = static_cast<const T*>(selection_.data());
    }
    void processPoint(unsigned i) { mapData_[i] = selData_[i] == compare_ ? T(255) : T(0); }

private:
    DS::RWDataChannelPositionHolder map_;
    DS::RODataChannelPositionHolder selection_;
    T compare_;
    T* mapData_ = nullptr;
    const T* selData_ = nullptr;
};

// Paints the pixels whose label is in the set and leaves the others. The set is borrowed by
// pointer and must outlive the object.
template <typename T>
class fillByList : public DS::SimplePointProcessingT<fillByList<T>, DS::ProgressNoOp> {
public:
    fillByList(DS::DataChannel* map, const DS::DataChannel* labels, const std::set<int>* list, int limit, T value)
        : limit_(limit), list_(list), labels_(labels), map_(map), value_(value)
    {
    }
    int checkTile(const PointT<int>& tile)
    {
        DS::DataChannel& map = *map_.channel();
        const int n = tileNumberOf(map, tile);
        if (map.isTileMonotone(n)) {
            T v{};
            map.getTileMonotoneValue(n, &v);
            if (v == value_)
                return 0;
            const RectT<int> part = map.tileRect(n) & map.rect();
            // With a limit of 4096 a full tile is skipped, while one cut to 36 x 64 = 2304 pixels
            // by the channel's edge goes on.
            if (part.width() * part.height() >= limit_)
                return 0;
            // The tile lies inside one area: its label decides.
            const RectT<int> piece = pieceOf(tile, this->processedRect());
            // One label is read, at the piece's first pixel: a piece starting at (70, 10) reads
            // element 10 * 64 + 6 = 646.
            DS::DataChannel::TileReadOnly probe(labels_.channel(), n);
            const int label = static_cast<const std::int32_t*>(probe.data())[(piece.top & 63) * 64 + (piece.left & 63)];
            if (!list_->count(label))
                return 0;
            // The piece is written pixel by pixel, so map pixels outside the rectangle keep their
            // value. Returning 1 keeps checkPoint out, which would read labels not opened for this
            // tile.
            fillAll_ = true;
            return 1;
        }
        fillAll_ = false;
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        map_.prepare(tile);
        mapData_ = static_cast<T*>(map_.data());
        if (!fillAll_) {
            labels_.prepare(tile);
            labelData_ = static_cast<const std::int32_t*>(labels_.data());
        }
    }
    bool checkPoint(unsigned i) const { return list_->count(labelData_[i]) != 0; }
    void processPoint(unsigned i) { mapData_[i] = value_; }

private:
    int limit_;
    const std::set<int>* list_;
    DS::RODataChannelPositionHolder labels_;
    DS::RWDataChannelPositionHolder map_;
    T value_;
    bool fillAll_ = false;
    T* mapData_ = nullptr;
    const std::int32_t* labelData_ = nullptr;
};

// Merges the 3 x 3 mean of the map into the selection. target_ is the end value of the merge: a
// pixel that holds it can't change any more, so a selection tile uniformly at target_ is skipped.
template <typename T>
class ApplySelect_PP : public DS::PointProcessingWithNeighborsT<ApplySelect_PP<T>, DS::ProgressNoOp> {
public:
    ApplySelect_PP(DS::DataChannel* selection, const DS::DataChannel* map, bool subtract)
        : map_(map), selection_(selection), subtract_(subtract), target_(subtract ? T(0) : T(255))
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        DS::DataChannel& sel = *selection_.channel();
        const DS::DataChannel& map = *map_.channel();
        const int n = tileNumberOf(sel, tile);
        const RectT<int> piece = pieceOf(tile, this->processedRect());
        mapUniform_ = map.isTileMonotone(n);
        mapValue_ = 0;
        if (mapUniform_)
            map.getTileMonotoneValue(n, &mapValue_);
        const bool selUniform = sel.isTileMonotone(n);
        T selValue{};
        if (selUniform) {
            sel.getTileMonotoneValue(n, &selValue);
            if (selValue == target_)
                return 0;
        }
        // If this map tile and the neighbours examined hold 255 throughout, every 3 x 3 mean is
        // 255 and the whole tile ends at target_. The piece must cover the tile because tileFill
        // ignores the rectangle.
        if (selUniform && mapUniform_ && mapValue_ == 255 && coversTile(sel, n, piece)) {
            // Neighbour offsets with the range edges that rule them out: 1 top, 2 bottom, 4 left,
            // 8 right, so the upper left one carries 1 | 4 = 5.
            static const struct {
                int dx, dy;
                std::uint32_t border;
            } around[8] = {{-1, -1, 5}, {0, -1, 1}, {1, -1, 9}, {-1, 0, 4}, {1, 0, 8}, {-1, 1, 6}, {0, 1, 2}, {1, 1, 10}};
            const std::uint32_t edges = this->tileBorder().bits();
            int examined = 0;
            bool allFull = true;
            for (const auto& a : around) {
                // Pixels beyond the range don't count in the mean, and the tile number could fall
                // outside the grid.
                if (a.border & edges)
                    continue;
                ++examined;
                const int m = tileNumberOf(map, PointT<int>(tile.x + a.dx, tile.y + a.dy));
                T v{};
                if (map.isTileMonotone(m)) {
                    map.getTileMonotoneValue(m, &v);
                    if (v == 255)
                        continue;
                }
                allFull = false;
                break;
            }
            if (examined > 0 && allFull) {
                sel.tileFill(n, &target_);
                return 0;
            }
        }
        // A map tile of zeros changes only pixels along its piece's edges, next to other tiles.
        edgesOnly_ = mapUniform_ && mapValue_ == 0;
        // Inclusive bounds within the tile: a piece over x = 70 to 99 has left 6 and right 6 + 30
        // - 1 = 35.
        pieceLeft_ = unsigned(piece.left & 63);
        pieceTop_ = unsigned(piece.top & 63);
        pieceRight_ = pieceLeft_ + unsigned(piece.width()) - 1u;
        pieceBottom_ = pieceTop_ + unsigned(piece.height()) - 1u;
        return edgesOnly_ ? 2 : 1;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        map_.prepare(tile);
        selection_.prepare(tile);
        mapData_ = static_cast<const T*>(map_.center().data());
        selData_ = static_cast<T*>(selection_.data());
    }
    bool checkPoint(unsigned i) const
    {
        const unsigned r = i >> 6, c = i & 63u;
        // Away from the edges the whole block lies in a tile of zeros, so m would be 0 and change
        // nothing in either mode.
        return !edgesOnly_ || r == pieceTop_ || r == pieceBottom_ || c == pieceLeft_ || c == pieceRight_;
    }

    // Edge marks points on the border of the piece, whose block may leave the tile; for the others
    // all nine elements are in mapData_, with 64 elements to a row.
    template <bool Edge>
    void processPoint(unsigned o, DS::PositionOnBorderFlags flags)
    {
        unsigned m;
        if constexpr (!Edge) {
            if (mapUniform_) {
                m = mapValue_;
            } else {
                const T* p = mapData_;
                const unsigned sum = unsigned(p[o - 65]) + p[o - 64] + p[o - 63] + p[o - 1] + p[o] + p[o + 1] +
                                     p[o + 63] + p[o + 64] + p[o + 65];
                // Adding 4 rounds to nearest: three pixels of 255 give (765 + 4) / 9 = 85.
                m = (sum + 4u) / 9u;
            }
        } else {
            m = edgeMean(o, flags.bits());
        }
        T& s = selData_[o];
        if (!subtract_) {
            if (T(m) > s)
                s = T(m);
        } else {
            const T v = T(255u - m);
            if (v < s)
                s = v;
        }
    }

private:
    // At a corner of the rectangle only four pixels count: two of 255 and two of 0 give (510 + 2)
    // / 4 = 128.
    unsigned edgeMean(unsigned o, std::uint32_t flags) const
    {
        using DS::PositionBottomRow;
        using DS::PositionLeftColumn;
        using DS::PositionRightColumn;
        using DS::PositionTopRow;
        const std::uint32_t range = this->tileBorder().bits();
        // A side is out when the point is on that edge of its piece and the tile on that edge
        // of the range: the neighbour then lies outside the processed rectangle.
        auto out = [&](std::uint32_t side) { return (flags & side) && (range & side); };
        const T* p = mapData_;
        const unsigned c = o & 63u;
        unsigned sum = p[o], n = 1;
        auto add = [&](unsigned v) {
            sum += v;
            ++n;
        };
        const bool top = flags & PositionTopRow, bottom = flags & PositionBottomRow;
        const bool left = flags & PositionLeftColumn, right = flags & PositionRightColumn;
        // A point on a side that isn't out sits on the tile's own edge, so its neighbour is in the
        // adjoining tile: 4032 = 63 * 64 starts that tile's last row.
        if (!out(PositionTopRow))
            add(top ? static_cast<const T*>(map_.north().data())[4032u + c] : p[o - 64]);
        if (!out(PositionBottomRow))
            add(bottom ? static_cast<const T*>(map_.south().data())[c] : p[o + 64]);
        // With o in column 0, o + 63 is the last column of the same row in the west tile; likewise
        // o - 63 below is the first column in the east one.
        if (!out(PositionLeftColumn))
            add(left ? static_cast<const T*>(map_.west().data())[o + 63u] : p[o - 1]);
        if (!out(PositionRightColumn))
            add(right ? static_cast<const T*>(map_.east().data())[o - 63u] : p[o + 1]);
        const DS::PositionOnBorderFlags tl(flags & (PositionTopRow | PositionLeftColumn));
        const DS::PositionOnBorderFlags tr(flags & (PositionTopRow | PositionRightColumn));
        const DS::PositionOnBorderFlags bl(flags & (PositionBottomRow | PositionLeftColumn));
        const DS::PositionOnBorderFlags br(flags & (PositionBottomRow | PositionRightColumn));
        // A diagonal counts only if neither of its two sides is out.
        if (!out(PositionTopRow) && !out(PositionLeftColumn))
            add(map_.template elementNW_T<T>(o, tl));
        if (!out(PositionTopRow) && !out(PositionRightColumn))
            add(map_.template elementNE_T<T>(o, tr));
        if (!out(PositionBottomRow) && !out(PositionLeftColumn))
            add(map_.template elementSW_T<T>(o, bl));
        if (!out(PositionBottomRow) && !out(PositionRightColumn))
            add(map_.template elementSE_T<T>(o, br));
        return (sum + n / 2u) / n;
    }

    DS::RODataChannelPosHolderWithNeighbors map_;
    DS::RWDataChannelPositionHolder selection_;
    bool subtract_;
    bool mapUniform_ = false;
    T target_;
    T mapValue_ = 0;
    bool edgesOnly_ = false;
    unsigned pieceLeft_ = 0, pieceTop_ = 0, pieceRight_ = 0, pieceBottom_ = 0;
    const T* mapData_ = nullptr;
    T* selData_ = nullptr;
};

void makeBinaryMap(DS::DataChannel& map, const DS::DataChannel& selection, unsigned char target,
                   const RectT<int>& rect)
{
    const RectT<int> r = rect & map.rect() & selection.rect();
    if (r.isEmpty())
        return;
    MakeBinaryMap_PP<unsigned char> op(&map, &selection, target);
    op.processRectImpl(r, nullptr);
}

void fillByLabelList(DS::DataChannel& map, const DS::DataChannel& labels, const std::set<int>& labelSet,
                     int areaLimit, unsigned char value, const RectT<int>& rect)
{
    const RectT<int> r = rect & map.rect() & labels.rect();
    if (r.isEmpty() || labelSet.empty())
        return;
    fillByList<unsigned char> op(&map, &labels, &labelSet, areaLimit, value);
    op.processRectImpl(r, nullptr);
}

// The clipped rectangle also bounds the averaging, so two calls on halves differ from one on the
// whole: pixels along the seam leave out the other half.
void applySelect(DS::DataChannel& selection, const DS::DataChannel& map, bool subtract, const RectT<int>& rect)
{
    const RectT<int> r = rect & map.rect() & selection.rect();
    if (r.isEmpty())
        return;
    ApplySelect_PP<unsigned char> op(&selection, &map, subtract);
    op.processRectImpl(r, nullptr);
}

} // namespace Tavno
