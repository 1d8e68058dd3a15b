#pragma once

#include "core/geometry/Region.h"
#include "core/geometry/Size.h"

#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class ProgressData;

// One strip of a channel: the 64 rows of one tile row, contiguous, row k at k * stride. A dirty
// strip with a channel is written back when the buffer is reused or destroyed.
template <typename T>
class TileRowBuffer {
public:
    TileRowBuffer(int width, DataChannel* channel);
    ~TileRowBuffer();
    TileRowBuffer(const TileRowBuffer&) = delete;
    TileRowBuffer& operator=(const TileRowBuffer&) = delete;

    void load(int tileRow);
    void writeBack();

    std::vector<T> data;
    int tileRow = -1;
    bool dirty = false;
    int stride;
    DataChannel* channel;
};

// A row-addressable view of a tiled channel that keeps only the strips a sliding window of
// `window` rows needs: min(ceil(window / 64) + 1, tile rows) strips. Reads outside the array
// give 0, writes there are dropped. Not for two threads at once (reads move the cache).
template <typename T>
class VirtualArray {
public:
    VirtualArray(Detail::SizeT<int> size, int window, const DataChannel* channel);
    ~VirtualArray();
    VirtualArray(const VirtualArray&) = delete;
    VirtualArray& operator=(const VirtualArray&) = delete;

    T get(int x, int y) const
    {
        if (unsigned(y) >= unsigned(height_) || unsigned(x) >= unsigned(width_))
            return T(0);
        const TileRowBuffer<T>* b = rowMap_[std::size_t(y >> 6)];
        if (!b)
            b = ConnectRow(y >> 6);
        return b->data[std::size_t(y - 64 * b->tileRow) * std::size_t(b->stride) + std::size_t(x)];
    }
    void set(int x, int y, T v)
    {
        if (unsigned(y) >= unsigned(height_) || unsigned(x) >= unsigned(width_))
            return;
        TileRowBuffer<T>* b = rowMap_[std::size_t(y >> 6)];
        if (!b)
            b = ConnectRow(y >> 6);
        b->data[std::size_t(y - 64 * b->tileRow) * std::size_t(b->stride) + std::size_t(x)] = v;
        if (b->channel)
            b->dirty = true;
    }

    // Makes a buffer hold tile row t (whose slot is empty) and returns it.
    TileRowBuffer<T>* ConnectRow(int t) const;

    int height() const { return height_; }
    int width() const { return width_; }
    bool forward() const { return direction_; }
    // The tile rows the pool holds, in pool order (-1 for an empty buffer).
    std::vector<int> heldRows() const;

private:
    int height_;
    int width_;
    mutable bool direction_ = true;
    mutable std::vector<TileRowBuffer<T>*> rowMap_;
    mutable std::vector<TileRowBuffer<T>*> pool_;
};

// dst := the mean of the (2r + 1)^2 source square around each pixel of the region, divided by
// the number of square pixels inside the channel. Both channels are float and of one size;
// pixels outside the region keep their values. Running sums, so the cost per pixel does not
// depend on r. Sequential: the sums run along the rows and down each rectangle.
template <typename T>
void Box_Filter(DataChannel& dst, const DataChannel& src, int r, const Detail::tRegion<int>& region,
                ProgressData* progress);

// The same means over one rectangle cut into fixed bands of whole tile rows (never depending on
// the thread count), each band filtered on its own on the task scheduler's threads: the same
// bytes on any thread count. Bands write disjoint strips of dst. Progress: an isolation with one
// step per band; a cancel stops the bands not yet started.
template <typename T>
void Box_FilterBands(DataChannel& dst, const DataChannel& src, int r, const Detail::RectT<int>& rect,
                     ProgressData* progress);

extern template class TileRowBuffer<float>;
extern template class VirtualArray<float>;
extern template void Box_Filter<float>(DataChannel&, const DataChannel&, int, const Detail::tRegion<int>&,
                                       ProgressData*);
extern template void Box_FilterBands<float>(DataChannel&, const DataChannel&, int, const Detail::RectT<int>&,
                                            ProgressData*);

} // namespace Tavno::DataStorage
