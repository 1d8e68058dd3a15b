#include "processing/DataProcessing.h"

#include "core/convert/ConvertMemory.h"
#include "core/datachannel/DataChannel.h"
#include "core/fill/FillBySample.h"
#include "core/progress/ProgressData.h"
#include "processing/BaseDataProcessing.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Tavno::DataStorage {

namespace {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;

constexpr int kTile = 64;

void checkType(const BaseDataProcessing& op, int index, int channelType)
{
    const int expected = op.ArgumentType(index);
    if (expected != channelType)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channelType, expected);
}

int tileFloor(int v)
{
    return v >> 6; // arithmetic shift: rounds toward minus infinity
}

int tileCeil(int v)
{
    return (v + kTile - 1) >> 6;
}

RectT<int> tileRectAt(int x, int y)
{
    const int l = x & ~(kTile - 1);
    const int t = y & ~(kTile - 1);
    return {l, t, l + kTile, t + kTile};
}

// One input of a driver call.
struct Input {
    const DataChannel* channel;
    PointT<int> offset;
    RectT<int> usable; // the clip box in input coordinates
    int type;
    int elementSize;
    int tilesAcross;
};

// The cached read accessor of one input within a result tile.
struct Slot {
    DataChannel::TileReadOnly reader{nullptr, -1};
    int tile = -1;
    bool uniform = false;
};

template <int N>
class Driver {
public:
    // Room for every cell of the grid that the inputs' tile boundaries make in a result tile.
    static constexpr int kMaxPieces = (N + 1) * (N + 1);

    Driver(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
           BaseProgressData* progress)
        : op_(op), result_(result), args_(args), progress_(progress)
    {
    }

    void run();

private:
    void splitByInputTiles(const RectT<int>& rect);
    void processPiece(const RectT<int>& piece, int tile);
    int hint(const void* const* values) const;
    void compute(void* dst, const void* const* src, const SizeT<int>& size, int tile) const;
    void fillPiece(const RectT<int>& piece, int tile, const void* value);
    unsigned char* resultPointer(DataChannel::TileReadWrite& writer, const RectT<int>& piece) const
    {
        return static_cast<unsigned char*>(writer.data()) +
               std::size_t(((piece.top & 63) * kTile + (piece.left & 63)) * resultElementSize_);
    }

    const BaseDataProcessing& op_;
    DataProcessingResult& result_;
    const DataProcessingArgument* const* args_;
    BaseProgressData* progress_;

    DataChannel* channel_ = nullptr;
    int resultType_ = 0;
    int resultElementSize_ = 1;
    bool force_ = false;
    RectT<int> bounds_;
    Input inputs_[N];
    Slot slots_[N];
    RectT<int> pieces_[kMaxPieces];
    int pieceCount_ = 0;
};

template <int N>
void Driver<N>::run()
{
    if (progress_ && progress_->isCancelled())
        return;
    channel_ = result_.channel;
    resultType_ = channel_->type();
    resultElementSize_ = int(channel_->elementSize());
    checkType(op_, 0, resultType_);
    if (result_.region.isEmpty())
        return;

    const RectT<int> box = result_.region.BoundsBox();
    RectT<int> clip{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, channel_->width()),
                    std::min(box.bottom, channel_->height())};
    for (int k = 0; k < N; ++k) {
        const DataProcessingArgument& a = *args_[k];
        checkType(op_, k + 1, a.channel->type());
        clip.left = std::max(clip.left, a.offset.x);
        clip.top = std::max(clip.top, a.offset.y);
        clip.right = std::min(clip.right, a.offset.x + a.channel->width());
        clip.bottom = std::min(clip.bottom, a.offset.y + a.channel->height());
    }
    if (clip.isEmpty())
        return;

    tRegion<int> region = result_.region;
    const bool whole = box == clip;
    if (!whole) {
        region.adjust(clip.left - box.left, clip.top - box.top, clip.right - box.right, clip.bottom - box.bottom);
        if (region.isEmpty() || region.BoundsBox().isEmpty())
            return;
    }
    bounds_ = region.BoundsBox();

    bool aligned = true;
    for (int k = 0; k < N; ++k) {
        const DataProcessingArgument& a = *args_[k];
        Input& in = inputs_[k];
        in.channel = a.channel;
        in.offset = a.offset;
        in.usable = clip.translated(-a.offset.x, -a.offset.y);
        in.type = a.channel->type();
        in.elementSize = int(a.channel->elementSize());
        in.tilesAcross = a.channel->tilesAcross();
        aligned = aligned && (a.offset.x & (kTile - 1)) == 0 && (a.offset.y & (kTile - 1)) == 0;
        slots_[k].reader = DataChannel::TileReadOnly(a.channel, -1);
    }

    if (progress_) {
        int visits = 0;
        for (const RectT<int>& q : region)
            visits += (tileCeil(q.right) - tileFloor(q.left)) * (tileCeil(q.bottom) - tileFloor(q.top));
        progress_->setEstimate(visits);
    }
    force_ = op_.ForceMonotoneHint();

    const int across = channel_->tilesAcross();
    for (const RectT<int>& q : region) {
        for (int ty = tileFloor(q.top); ty < tileCeil(q.bottom); ++ty) {
            for (int tx = tileFloor(q.left); tx < tileCeil(q.right); ++tx) {
                const int t = ty * across + tx;
                for (Slot& s : slots_)
                    s.tile = -1;
                const RectT<int> tileRect =
                    RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & bounds_;
                pieceCount_ = 0;
                if (aligned)
                    pieces_[pieceCount_++] = tileRect;
                else
                    splitByInputTiles(tileRect);
                for (int i = 0; i < pieceCount_; ++i) {
                    const RectT<int> piece = pieces_[i] & q;
                    if (!piece.isEmpty())
                        processPiece(piece, t);
                }
                for (Slot& s : slots_)
                    s.reader.switchTo(-1);
                if (progress_) {
                    progress_->incStep();
                    if (progress_->isCancelled())
                        return;
                }
            }
        }
    }

    if (whole || !result_.fillOutside)
        return;
    unsigned char value[8] = {};
    if (resultType_ == -1)
        value[0] = result_.fillValue;
    else
        convertMemory(value, &result_.fillValue, resultType_, -1, 1);
    tRegion<int> rest = result_.region;
    rest ^= region;
    for (const RectT<int>& r : rest)
        channel_->fillRect(r, value);
}

// Cuts rect (inside one result tile) into the cells that every input's tile grid makes, row by
// row, left to right: each cell starts at the top-left corner of what is left, so it always
// holds that corner and the recursion ends.
template <int N>
void Driver<N>::splitByInputTiles(const RectT<int>& rect)
{
    RectT<int> piece = rect;
    for (int k = 0; k < N; ++k) {
        const Input& in = inputs_[k];
        const RectT<int> inputTile = tileRectAt(rect.left - in.offset.x, rect.top - in.offset.y) & in.usable;
        if (!piece.isEmpty())
            piece = piece & inputTile.translated(in.offset.x, in.offset.y);
    }
    if (!piece.isEmpty())
        piece = piece & bounds_;
    if (pieceCount_ >= kMaxPieces) {
        Q_ASSERT(false);
        return;
    }
    pieces_[pieceCount_++] = piece;
    RectT<int> rest[4];
    const int n = rect.subtract(piece, rest);
    for (int i = 0; i < n; ++i)
        splitByInputTiles(rest[i]);
}

template <int N>
int Driver<N>::hint(const void* const* v) const
{
    if constexpr (N == 1)
        return op_.MonotoneHint(v[0]);
    else if constexpr (N == 2)
        return op_.MonotoneHint(v[0], v[1]);
    else if constexpr (N == 3)
        return op_.MonotoneHint(v[0], v[1], v[2]);
    else if constexpr (N == 4)
        return op_.MonotoneHint(v[0], v[1], v[2], v[3]);
    else
        return op_.MonotoneHint(v[0], v[1], v[2], v[3], v[4]);
}

template <int N>
void Driver<N>::compute(void* dst, const void* const* s, const SizeT<int>& size, int tile) const
{
    if constexpr (N == 1)
        op_.Do(dst, s[0], size, tile);
    else if constexpr (N == 2)
        op_.Do(dst, s[0], s[1], size, tile);
    else if constexpr (N == 3)
        op_.Do(dst, s[0], s[1], s[2], size, tile);
    else if constexpr (N == 4)
        op_.Do(dst, s[0], s[1], s[2], s[3], size, tile);
    else
        op_.Do(dst, s[0], s[1], s[2], s[3], s[4], size, tile);
}

template <int N>
void Driver<N>::fillPiece(const RectT<int>& piece, int tile, const void* value)
{
    if (piece.width() == kTile && piece.height() == kTile) {
        channel_->tileFill(tile, value);
        return;
    }
    DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
    Tavno::fillBySample2D(resultPointer(writer, piece), value, resultElementSize_, piece.width(), piece.height(),
                          kTile * resultElementSize_);
}

template <int N>
void Driver<N>::processPiece(const RectT<int>& piece, int tile)
{
    const int w = piece.width();
    const int h = piece.height();
    const bool full = w == kTile && h == kTile;

    const void* data[N];
    const void* values[N];
    bool anyUniform = false;
    for (int k = 0; k < N; ++k) {
        const Input& in = inputs_[k];
        Slot& s = slots_[k];
        const int u = piece.left - in.offset.x;
        const int v = piece.top - in.offset.y;
        const int inputTile = (v >> 6) * in.tilesAcross + (u >> 6);
        if (s.tile != inputTile) {
            s.reader.switchTo(inputTile);
            s.tile = inputTile;
            s.uniform = s.reader.descriptor() && s.reader.descriptor()->monotoneState() != 0;
        } else if (in.channel == channel_) {
            // Earlier pieces of this tile may have written it.
            s.uniform = false;
        }
        data[k] = static_cast<const unsigned char*>(s.reader.data()) +
                  std::size_t(((v & 63) * kTile + (u & 63)) * in.elementSize);
        values[k] = s.uniform ? data[k] : nullptr;
        anyUniform = anyUniform || s.uniform;
    }

    if (force_ || anyUniform) {
        const int answer = hint(values);
        if (answer == -2)
            return;
        if (answer == -1) {
            alignas(8) unsigned char one[8] = {};
            compute(one, data, SizeT<int>(1, 1), tile);
            fillPiece(piece, tile, one);
            return;
        }
        if (answer >= 1 && answer <= N) {
            const int k = answer - 1;
            const Input& in = inputs_[k];
            const Slot& s = slots_[k];
            if (in.channel == channel_ && s.tile == tile && in.offset.x == 0 && in.offset.y == 0) {
                // The piece already holds itself; the write only settles the tile's state.
                DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                return;
            }
            if (!s.uniform) {
                if (in.type == resultType_ && full) {
                    channel_->tileCopy(tile, *in.channel, s.tile);
                    return;
                }
                if (in.channel == channel_) {
                    // Source and destination may overlap in one tile: go through a copy.
                    alignas(8) unsigned char copy[kTile * kTile * 8];
                    convertMemory2D(copy, data[k], in.type, in.type, w, h, in.elementSize, in.elementSize,
                                    kTile * in.elementSize, kTile * in.elementSize);
                    DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                    convertMemory2D(resultPointer(writer, piece), copy, resultType_, in.type, w, h,
                                    resultElementSize_, in.elementSize, kTile * resultElementSize_,
                                    kTile * in.elementSize);
                    return;
                }
                DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                convertMemory2D(resultPointer(writer, piece), data[k], resultType_, in.type, w, h, resultElementSize_,
                                in.elementSize, kTile * resultElementSize_, kTile * in.elementSize);
                return;
            }
            alignas(8) unsigned char value[8] = {};
            if (in.type == resultType_)
                std::memcpy(value, data[k], std::size_t(resultElementSize_));
            else
                convertMemory(value, data[k], resultType_, in.type, 1);
            fillPiece(piece, tile, value);
            return;
        }
    }

    // A piece of whole tile rows is one run of 64 h elements.
    const SizeT<int> size = w == kTile ? SizeT<int>(kTile * h, 1) : SizeT<int>(w, h);
    DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
    compute(resultPointer(writer, piece), data, size, tile);
}

template <int N>
void runDriver(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
               BaseProgressData* progress)
{
    Driver<N> driver(op, result, args, progress);
    driver.run();
}

} // namespace

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1};
    runDriver<1>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2};
    runDriver<2>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3};
    runDriver<3>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4};
    runDriver<4>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4, &a5};
    runDriver<5>(op, result, args, progress);
}

} // namespace Tavno::DataStorage
