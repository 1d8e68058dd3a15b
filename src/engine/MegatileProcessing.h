#pragma once

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"

#include <cstdint>

namespace Tavno {

namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

// Runs a neighbourhood filter over large blocks (megatiles) of a plane through interleaved
// buffers: each megatile of at most 1535 x 1535 pixels is read once with a margin of
// kMargin pixels, filtered, and written once. Source and destination have the same size.
// A few megatiles are in hand at once, each with buffers of its own, so that one megatile's
// reads, writes and the end of its filter overlap the others' work: processTile may run on
// several threads at once, for different megatiles. Instance for unsigned char to unsigned char.
template <typename S, typename D>
class MegatileProcessing {
public:
    static constexpr int kMargin = 6;
    // Side of the source buffer: the largest megatile plus both margins, rounded up.
    static constexpr int kBufferSide = 1548;
    // Megatiles in hand at once, in order; each holds a source and a destination buffer.
    static constexpr int kMegatilesAtOnce = 4;

    MegatileProcessing(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                       const DataStorage::ChannelSet& channels);
    virtual ~MegatileProcessing();

    // Filters rect (clipped to the source); false when the progress object is cancelled (the
    // destination then holds the megatiles written so far). An empty rectangle is true. The
    // progress object counts one step per megatile; processTile is given none.
    bool process(Detail::RectT<int> rect, DataStorage::ProgressData* progress);

    // Filters one megatile: srcBuffer holds the pixels of srcRect (the tile rectangle widened
    // by the margin, clipped to the plane), dstBuffer receives those of tileRect, both with the
    // channels interleaved and rows packed. False when cancelled. Called by process for
    // several megatiles at once: it keeps no state of its own between calls.
    virtual bool processTile(const Detail::RectT<int>& srcRect, const S* srcBuffer, const Detail::RectT<int>& tileRect,
                             D* dstBuffer, DataStorage::ProgressData* progress) = 0;

protected:
    const DataStorage::PixelPlane* source_;
    DataStorage::PixelPlane* destination_;
    DataStorage::ChannelSet channels_;
    std::int32_t channelCount_;
};

// The edge-preserving truncated average: a separable mean over at most 13 pixels per
// direction, counting only neighbours whose squared colour distance plus n * d^2 (n channels,
// d the offset) stays below Threshold^2. The vertical pass decides on the source colours and
// averages the horizontal pass's results. Three 8-bit channels go through the megatile in
// strips of kStripColumns columns side by side, each strip on one thread, its rows filtered as
// they come in through a few rows of scratch that stay in the core's caches. The result
// depends on the source alone, not on the strips or the megatiles. Instance for unsigned char
// and 75.
template <typename T, int Threshold>
class Transcate_PP : public MegatileProcessing<T, T> {
public:
    Transcate_PP(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                 const DataStorage::ChannelSet& channels);

    bool processTile(const Detail::RectT<int>& srcRect, const T* srcBuffer, const Detail::RectT<int>& tileRect,
                     T* dstBuffer, DataStorage::ProgressData* progress) override;

    // Columns of a strip: wide enough for the rows' sixteen-pixel steps, narrow enough that a
    // megatile gives every thread strips.
    static constexpr int kStripColumns = 64;

private:
    // Three 8-bit channels: the strips on planes, sixteen pixels at a time.
    bool processThree(const Detail::RectT<int>& srcRect, const T* srcBuffer, const Detail::RectT<int>& tileRect,
                      T* dstBuffer, DataStorage::ProgressData* progress, const int* cost);
};

extern template class MegatileProcessing<unsigned char, unsigned char>;
extern template class Transcate_PP<unsigned char, 75>;

} // namespace Tavno
