#include "engine/step2/LevelTransfer.h"
#include "engine/step2/MattecoreStep2.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "processing/PointProcessing.h"

#include <cstdint>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::PointProcessingWithNeighborsT;
using Tavno::DataStorage::PositionBottomRow;
using Tavno::DataStorage::PositionLeftColumn;
using Tavno::DataStorage::PositionOnBorderFlags;
using Tavno::DataStorage::PositionRightColumn;
using Tavno::DataStorage::PositionTopRow;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPosHolderWithNeighbors;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// The 3 x 3 block around a visited (odd, odd) source pixel, in the order centre, up, left,
// right, down, up-left, up-right, down-left, down-right. Up and left always exist (the pixel is
// odd); right and down are missing at the source's right and bottom edges.
enum BlockIndex { kC, kU, kL, kR, kD, kUL, kUR, kDL, kDR, kBlock };

template <typename T>
struct Block {
    T v[kBlock];
    bool hasRight;
    bool hasDown;

    bool present(int k) const
    {
        switch (k) {
        case kR:
        case kUR:
            return hasRight;
        case kD:
        case kDL:
            return hasDown;
        case kDR:
            return hasRight && hasDown;
        default:
            return true;
        }
    }
};

// Reads the block of source element i of the cursor's centre tile. Only the present
// neighbours are read; neighbours in the next tile come through the neighbour cursor.
template <typename T, bool Edge>
void readBlock(const RODataChannelPosHolderWithNeighbors& h, unsigned i, PositionOnBorderFlags flags, Block<T>& b)
{
    const T* c = static_cast<const T*>(h.center().data());
    b.v[kC] = c[i];
    b.v[kU] = c[i - 64];
    b.v[kL] = c[i - 1];
    b.v[kUL] = c[i - 65];
    if constexpr (!Edge) {
        b.v[kR] = c[i + 1];
        b.v[kD] = c[i + 64];
        b.v[kUR] = c[i - 63];
        b.v[kDL] = c[i + 63];
        b.v[kDR] = c[i + 65];
    } else {
        // Only the right and bottom bits matter here (an odd pixel never lies on the left or top
        // edge of a piece that starts on a tile boundary).
        const PositionOnBorderFlags f = flags & PositionOnBorderFlags(PositionRightColumn | PositionBottomRow);
        const bool atRight = f.testFlag(PositionRightColumn);
        const bool atBottom = f.testFlag(PositionBottomRow);
        if (b.hasRight) {
            b.v[kR] = atRight ? static_cast<const T*>(h.east().data())[i & ~63u] : c[i + 1];
            b.v[kUR] = h.template elementNE_T<T>(i, f);
        }
        if (b.hasDown) {
            b.v[kD] = atBottom ? static_cast<const T*>(h.south().data())[i & 63u] : c[i + 64];
            b.v[kDL] = h.template elementSW_T<T>(i, f);
        }
        if (b.hasRight && b.hasDown)
            b.v[kDR] = h.template elementSE_T<T>(i, f);
    }
}

// What the three halving processors share: the source size, the destination cursor on the
// half-size tile and the index of a coarse pixel in it. Their tiles run in parallel, grouped
// by half-size tile.
template <class P>
class CoarseningProcessor : public PointProcessingWithNeighborsT<P, ProgressOnlyStep> {
public:
    CoarseningProcessor(DataChannel& dst, int width, int height) : dst_(&dst), width_(width), height_(height)
    {
        this->progress_ = MattecoreStep2::ProgressBarData();
    }

    void run(const RectT<int>& rect) { this->iterateCoarsening(rect); }

protected:
    void prepareDestination(const PointT<int>& tile)
    {
        dst_.prepare({tile.x / 2, tile.y / 2});
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    // The coarse pixel's index in the half-size tile; hasRight / hasDown of source element i.
    unsigned coarseIndex(unsigned i) const
    {
        const unsigned x = unsigned(originX_) + (i & 63u);
        const unsigned y = unsigned(originY_) + (i >> 6);
        return (((y >> 1) & 63u) << 6) | ((x >> 1) & 63u);
    }
    template <bool Edge, typename T>
    void presence(unsigned i, Block<T>& b) const
    {
        if constexpr (!Edge) {
            b.hasRight = b.hasDown = true;
        } else {
            b.hasRight = originX_ + int(i & 63u) + 1 < width_;
            b.hasDown = originY_ + int(i >> 6) + 1 < height_;
        }
    }

    RWDataChannelPositionHolder dst_;
    int width_;
    int height_;
    int originX_ = 0;
    int originY_ = 0;
};

// Image values: binomial weights 4, 2, 1 (sixteenths); a missing neighbour repeats the centre.
template <typename T, bool Masked>
class ValuesRestrictionNoMask : public CoarseningProcessor<ValuesRestrictionNoMask<T, Masked>> {
    using Base = CoarseningProcessor<ValuesRestrictionNoMask<T, Masked>>;

public:
    ValuesRestrictionNoMask(DataChannel& dst, const DataChannel& src)
        : Base(dst, src.width(), src.height()), src_(&src)
    {
    }
    ValuesRestrictionNoMask(const ValuesRestrictionNoMask& p, Tavno::DataStorage::BlockWorker)
        : ValuesRestrictionNoMask(*p.dst_.channel(), *p.src_.channel())
    {
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        src_.prepare(tile);
        this->prepareDestination(tile);
        out_ = static_cast<T*>(this->dst_.data());
    }

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags flags)
    {
        Block<T> b;
        this->template presence<Edge>(i, b);
        readBlock<T, Edge>(src_, i, flags, b);
        for (int k = kR; k < kBlock; ++k)
            if (!b.present(k))
                b.v[k] = b.v[kC];
        const T edges = ((b.v[kU] + b.v[kL]) + b.v[kR]) + b.v[kD];
        const T corners = ((b.v[kUL] + b.v[kUR]) + b.v[kDL]) + b.v[kDR];
        out_[this->coarseIndex(i)] = (T(4) * b.v[kC] + T(2) * edges + corners) / T(16);
    }

private:
    RODataChannelPosHolderWithNeighbors src_;
    T* out_ = nullptr;
};

// Problem values: the binomial mean over the known pixels of the block, or over its unknown
// pixels when none is known; missing neighbours are left out.
template <typename T>
class ProblemRestrictionNoMask : public CoarseningProcessor<ProblemRestrictionNoMask<T>> {
    using Base = CoarseningProcessor<ProblemRestrictionNoMask<T>>;

public:
    ProblemRestrictionNoMask(DataChannel& dst, const DataChannel& problem, const DataChannel& tags)
        : Base(dst, problem.width(), problem.height()), problem_(&problem), tags_(&tags)
    {
    }
    ProblemRestrictionNoMask(const ProblemRestrictionNoMask& p, Tavno::DataStorage::BlockWorker)
        : ProblemRestrictionNoMask(*p.dst_.channel(), *p.problem_.channel(), *p.tags_.channel())
    {
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        problem_.prepare(tile);
        tags_.prepare(tile);
        this->prepareDestination(tile);
        out_ = static_cast<T*>(this->dst_.data());
    }

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags flags)
    {
        static const T kWeight[kBlock] = {T(0.25), T(0.125), T(0.125), T(0.125), T(0.125),
                                          T(0.0625), T(0.0625), T(0.0625), T(0.0625)};
        Block<T> v;
        Block<std::uint8_t> t;
        this->template presence<Edge>(i, v);
        this->template presence<Edge>(i, t);
        readBlock<T, Edge>(problem_, i, flags, v);
        readBlock<std::uint8_t, Edge>(tags_, i, flags, t);
        T sum[2] = {T(0), T(0)};    // known, unknown
        T weight[2] = {T(0), T(0)};
        for (int k = 0; k < kBlock; ++k) {
            if (!v.present(k))
                continue;
            const int cls = t.v[k] == 0 ? 0 : 1;
            weight[cls] += kWeight[k];
            sum[cls] += kWeight[k] * v.v[k];
        }
        out_[this->coarseIndex(i)] = weight[0] > T(0) ? sum[0] / weight[0] : sum[1] / weight[1];
    }

private:
    RODataChannelPosHolderWithNeighbors problem_;
    RODataChannelPosHolderWithNeighbors tags_;
    T* out_ = nullptr;
};

// Tags: the AND of the present tags, so a coarse pixel is unknown only when its whole block is.
class TagsRestrictionNoMask : public CoarseningProcessor<TagsRestrictionNoMask> {
    using Base = CoarseningProcessor<TagsRestrictionNoMask>;

public:
    TagsRestrictionNoMask(DataChannel& dst, const DataChannel& src) : Base(dst, src.width(), src.height()), src_(&src)
    {
    }
    TagsRestrictionNoMask(const TagsRestrictionNoMask& p, Tavno::DataStorage::BlockWorker)
        : TagsRestrictionNoMask(*p.dst_.channel(), *p.src_.channel())
    {
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        src_.prepare(tile);
        prepareDestination(tile);
        out_ = static_cast<std::uint8_t*>(dst_.data());
    }

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags flags)
    {
        Block<std::uint8_t> b;
        presence<Edge>(i, b);
        readBlock<std::uint8_t, Edge>(src_, i, flags, b);
        std::uint8_t r = 0xFF;
        for (int k = 0; k < kBlock; ++k)
            if (b.present(k))
                r &= b.v[k];
        out_[coarseIndex(i)] = r;
    }

private:
    RODataChannelPosHolderWithNeighbors src_;
    std::uint8_t* out_ = nullptr;
};

// Prolongation: the unknown pixels of the fine problem take the coarse values interpolated
// between the coarse centres (2x' + 1, 2y' + 1). Tiles run in parallel.
template <typename T>
class ProblemExpandValue : public PointProcessingWithNeighborsT<ProblemExpandValue<T>, ProgressOnlyStep> {
public:
    ProblemExpandValue(DataChannel& fine, const DataChannel& coarse, const DataChannel& fineTags)
        : fine_(&fine), coarse_(&coarse), tags_(&fineTags), tagsChannel_(&fineTags), coarseWidth_(coarse.width()),
          coarseHeight_(coarse.height())
    {
        this->progress_ = MattecoreStep2::ProgressBarData();
    }
    ProblemExpandValue(const ProblemExpandValue& p, Tavno::DataStorage::BlockWorker)
        : ProblemExpandValue(*p.fine_.channel(), *p.coarse_.channel(), *p.tagsChannel_)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int number = tile.y * tagsChannel_->tilesAcross() + tile.x;
        if (!tagsChannel_->isTileMonotone(number))
            return 2;
        std::uint8_t v = 0;
        tagsChannel_->getTileMonotoneValue(number, &v);
        return v == 0 ? 0 : 1;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        fine_.prepare(tile);
        tags_.prepare(tile);
        coarse_.prepare({tile.x / 2, tile.y / 2});
        out_ = static_cast<T*>(fine_.data());
        tagData_ = static_cast<const std::uint8_t*>(tags_.data());
        coarseData_ = static_cast<const T*>(coarse_.center().data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
        coarseX_ = (tile.x / 2) * 64;
        coarseY_ = (tile.y / 2) * 64;
    }
    bool checkPoint(unsigned i) const { return tagData_[i] != 0; }

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags)
    {
        const int x = originX_ + int(i & 63u);
        const int y = originY_ + int(i >> 6);
        const int cx = x >> 1;
        const int cy = y >> 1;
        T& out = out_[i];
        const bool oddX = (x & 1) != 0;
        const bool oddY = (y & 1) != 0;
        if (oddX && oddY) {
            out = Q(cx, cy);
            return;
        }
        if (oddX || oddY) {
            // The two coarse centres on either side, along the even direction.
            const int ax = oddX ? cx : cx - 1;
            const int ay = oddX ? cy - 1 : cy;
            const bool first = present(ax, ay);
            const bool second = present(cx, cy);
            if (first && second)
                out = (Q(cx, cy) + Q(ax, ay)) / T(2);
            else if (first)
                out = Q(ax, ay);
            else if (second)
                out = Q(cx, cy);
            return;
        }
        const int px[4] = {cx, cx, cx - 1, cx - 1};
        const int py[4] = {cy, cy - 1, cy, cy - 1};
        T sum = T(0);
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            if (present(px[k], py[k])) {
                sum += Q(px[k], py[k]);
                ++count;
            }
        }
        out = count ? sum / T(count) : T(0);
    }

private:
    bool present(int a, int b) const { return a >= 0 && b >= 0 && a < coarseWidth_ && b < coarseHeight_; }
    // Coarse value (a, b), at most one pixel left of or above the coarse tile (present only).
    T Q(int a, int b) const
    {
        const int la = a - coarseX_;
        const int lb = b - coarseY_;
        if (la >= 0 && lb >= 0)
            return coarseData_[lb * 64 + la];
        if (lb >= 0)
            return static_cast<const T*>(coarse_.west().data())[lb * 64 + 63];
        if (la >= 0)
            return static_cast<const T*>(coarse_.north().data())[63 * 64 + la];
        return coarse_.template elementNW_T<T>(0u, PositionOnBorderFlags(PositionTopRow | PositionLeftColumn));
    }

    RWDataChannelPositionHolder fine_;
    RODataChannelPosHolderWithNeighbors coarse_;
    RODataChannelPositionHolder tags_;
    const DataChannel* tagsChannel_;
    int coarseWidth_;
    int coarseHeight_;
    T* out_ = nullptr;
    const std::uint8_t* tagData_ = nullptr;
    const T* coarseData_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
    int coarseX_ = 0;
    int coarseY_ = 0;
};

SizeT<int> halfOf(const SizeT<int>& s)
{
    return {s.width / 2, s.height / 2};
}

} // namespace

namespace Tavno::DataStorage {

void coarsenPyramidLevel(PixelPlane& dst, const PixelPlane& src)
{
    const ChannelSet channels = src.channelSet(CF_Color | CF_AlphaMask | CF_User);
    PixelPlane plane(channels, src.dataType(), halfOf(src.size()));
    for (int id = 0; id < kChannelIdCount; ++id) {
        if (!channels.contains(id) || id == Alpha)
            continue;
        const DataChannel* from = src.channelReadOnly(id);
        DataChannel* to = plane.channelReadWrite(id);
        if (!from || !to || from->type() != CT_Float || to->type() != CT_Float)
            continue;
        ValuesRestrictionNoMask<float, false> p(*to, *from);
        p.run(from->rect());
    }
    dst.swap(plane);
}

} // namespace Tavno::DataStorage

void MattecoreStep2::TileRestrictTags(DataChannel& dst, const DataChannel& src)
{
    DataChannel half(halfOf(src.size()), src.type());
    dst.swap(half);
    TagsRestrictionNoMask p(dst, src);
    p.run(src.rect());
}

void MattecoreStep2::TileRestrictProblem(DataChannel& dst, const DataChannel& problem, const DataChannel& tags)
{
    DataChannel half(halfOf(problem.size()), problem.type());
    dst.swap(half);
    ProblemRestrictionNoMask<float> p(dst, problem, tags);
    p.run(problem.rect());
}

void MattecoreStep2::TileProlongateProblem(DataChannel& fine, const DataChannel& fineTags, const DataChannel& coarse)
{
    ProblemExpandValue<float> p(fine, coarse, fineTags);
    p.iterateByTiles(fine.rect());
}
