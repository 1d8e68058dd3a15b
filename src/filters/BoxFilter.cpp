/*
 * Computes box means over a tiled channel with running sums, reading and writing through a small
 * cache of strips of 64 rows. Box_Filter keeps one sum per column for the current rows and slides
 * a horizontal sum across them, so moving by one pixel costs one subtraction and one addition.
 * VirtualArray finds strips through rowMap_ and calls ConnectRow on a miss, which writes a dirty
 * strip back before reusing it. Box_FilterBands splits a rectangle and runs Box_Filter on each
 * band with its own caches.
 */
#include "filters/BoxFilter.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>

namespace Tavno::DataStorage {

template <typename T>
TileRowBuffer<T>::TileRowBuffer(int width, DataChannel* c)
    : data(std::size_t(64) * std::size_t(std::max(width, 0))), stride(width), channel(c)
{
}

template <typename T>
TileRowBuffer<T>::~TileRowBuffer()
{
    if (dirty && channel)
        writeBack();
    tileRow = -1;
}

template <typename T>
void TileRowBuffer<T>::load(int t)
{
    tileRow = t;
    if (channel) {
        // The last tile row may be short: with height 100, t = 1 loads rows 64 to 99, and the
        // buffer's remaining 28 rows keep what they held.
        const int bottom = std::min(channel->height(), 64 * t + 64);
        getData(*channel, Detail::RectT<int>(0, 64 * t, stride, bottom), data.data(), unsigned(sizeof(T)) * unsigned(stride));
    }
    dirty = false;
}

template <typename T>
void TileRowBuffer<T>::writeBack()
{
    if (!channel || tileRow < 0)
        return;
    const int bottom = std::min(channel->height(), 64 * tileRow + 64);
    setData(*channel, Detail::RectT<int>(0, 64 * tileRow, stride, bottom), data.data(), unsigned(sizeof(T)) * unsigned(stride));
    dirty = false;
}

template <typename T>
VirtualArray<T>::VirtualArray(Detail::SizeT<int> size, int window, const DataChannel* channel)
    : height_(std::max(size.height, 0)), width_(std::max(size.width, 0))
{
    const int tileRows = (height_ + 63) / 64;
    rowMap_.assign(std::size_t(tileRows), nullptr);
    // r = 40 gives window 81 and (81 + 63) / 64 + 1 = 3 strips. Box_Filter touches rows y - r - 1
    // to y + r, here 82 rows, which span at most three tile rows, so they all fit.
    const int buffers = std::min((std::max(window, 1) + 63) / 64 + 1, tileRows);
    pool_.reserve(std::size_t(std::max(buffers, 0)));
    // The array writes through to the channel it mirrors (the filter's destination).
    for (int i = 0; i < buffers; ++i)
        pool_.push_back(new TileRowBuffer<T>(width_, const_cast<DataChannel*>(channel)));
}

template <typename T>
VirtualArray<T>::~VirtualArray()
{
    for (TileRowBuffer<T>* b : pool_)
        delete b;
}

template <typename T>
std::vector<int> VirtualArray<T>::heldRows() const
{
    std::vector<int> rows;
    for (const TileRowBuffer<T>* b : pool_)
        rows.push_back(b->tileRow);
    return rows;
}

// The pool stays sorted by tile row. Moving down reuses the front strip and moving up the back
// one: with 0, 1, 2 held, asking for 3 evicts 0 and leaves 1, 2, 3. A row between the ends
// replaces its nearest neighbour on the side being left behind, which also keeps the order.
template <typename T>
TileRowBuffer<T>* VirtualArray<T>::ConnectRow(int t) const
{
    TileRowBuffer<T>* chosen = nullptr;
    if (t > pool_.back()->tileRow) {
        direction_ = true;
        chosen = pool_.front();
        std::rotate(pool_.begin(), pool_.begin() + 1, pool_.end());
    } else if (t < pool_.front()->tileRow) {
        direction_ = false;
        chosen = pool_.back();
        std::rotate(pool_.rbegin(), pool_.rbegin() + 1, pool_.rend());
    } else if (direction_) {
        for (auto it = pool_.rbegin(); it != pool_.rend(); ++it)
            if ((*it)->tileRow < t) {
                chosen = *it;
                break;
            }
    } else {
        for (TileRowBuffer<T>* b : pool_)
            if (b->tileRow > t) {
                chosen = b;
                break;
            }
    }
    if (!chosen)
        chosen = pool_.front();
    const int u = chosen->tileRow;
    if (u >= 0) {
        // writeBack takes its position from tileRow, so it must come before the reset to -1.
        // Clearing the rowMap_ slot stops get and set from using this buffer for row u.
        if (chosen->dirty && chosen->channel)
            chosen->writeBack();
        chosen->dirty = false;
        chosen->tileRow = -1;
        rowMap_[std::size_t(u)] = nullptr;
    }
    rowMap_[std::size_t(t)] = chosen;
    chosen->load(t);
    return chosen;
}

template <typename T>
void Box_Filter(DataChannel& dst, const DataChannel& src, int r, const Detail::tRegion<int>& region, ProgressData* progress)
{
    r = std::max(r, 0);
    int estimate = 0;
    if (progress)
        for (const auto& rect : region)
            estimate += rect.height() + 1;
    const ProgressStage stage(progress, estimate);
    const int W = src.width();
    const int H = src.height();
    if (W <= 0 || H <= 0)
        return;
    // The destination array is destroyed first (its dirty strips go back to dst).
    VirtualArray<T> s(src.size(), 2 * r + 1, &src);
    VirtualArray<T> d(dst.size(), 2 * r + 1, &dst);
    std::vector<T> colSum(std::size_t(W), T(0));
    auto col = [&](int x) { return unsigned(x) < unsigned(W) ? colSum[std::size_t(x)] : T(0); };
    // Counts the positions c - r_ to c + r_ that lie within 0 to n - 1: c = 0, r_ = 2, n = 10
    // gives 3.
    auto inside = [](int c, int r_, int n) { return std::min(c + r_, n - 1) - std::max(c - r_, 0) + 1; };
    bool stop = false;
    for (const auto& rect : region) {
        if (stop)
            break;
        const int x0 = std::max(rect.left, 0), y0 = std::max(rect.top, 0);
        const int x1 = std::min(rect.right, W), y1 = std::min(rect.bottom, H);
        if (x0 >= x1 || y0 >= y1)
            continue;
        const int cx0 = std::max(x0 - r, 0), cx1 = std::min(x1 + r, W);
        // The sums start one row high, covering the window of y0 - 1, because the row loop slides
        // before it writes. With r = 1 and y0 = 5 they hold rows 3 to 5, and the first slide drops
        // 3 and adds 6.
        for (int x = cx0; x < cx1; ++x) {
            T sum = T(0);
            for (int y = y0 - r - 1; y <= y0 + r - 1; ++y)
                sum += s.get(x, y);
            colSum[std::size_t(x)] = sum;
        }
        if (progress) {
            if (progress->isCancelled()) {
                stop = true;
                break;
            }
            progress->incStep();
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = cx0; x < cx1; ++x)
                colSum[std::size_t(x)] = colSum[std::size_t(x)] - s.get(x, y - r - 1) + s.get(x, y + r);
            T sum = T(0);
            for (int x = x0 - r - 1; x <= x0 + r - 1; ++x)
                sum += col(x);
            const int ny = inside(y, r, H);
            for (int x = x0; x < x1; ++x) {
                sum = sum - col(x - r - 1) + col(x + r);
                d.set(x, y, sum / T(inside(x, r, W) * ny));
            }
            if (progress) {
                if (progress->isCancelled()) {
                    // Leaves only the row loop; stop then ends the rectangle loop. Rows finished
                    // by now still reach dst when d is destroyed.
                    stop = true;
                    break;
                }
                progress->incStep();
            }
        }
    }
}

template <typename T>
void Box_FilterBands(DataChannel& dst, const DataChannel& src, int r, const Detail::RectT<int>& rect, ProgressData* progress)
{
    // 256 rows: four tile rows, so that no two bands share a strip of dst.
    constexpr int kBand = 256;
    const Detail::RectT<int> clipped = rect & src.rect() & dst.rect();
    std::vector<Detail::RectT<int>> bands;
    for (int y = clipped.top; y < clipped.bottom;) {
        // Cuts at multiples of 256, so rows 300 to 599 give bands 300 to 511 and 512 to 599.
        // Strips are written back whole, so bands sharing one could overwrite each other's rows.
        // Rounding in the float sums depends on where a band starts, hence cuts that ignore the
        // thread count.
        const int next = std::min((y / kBand + 1) * kBand, clipped.bottom);
        bands.emplace_back(clipped.left, y, clipped.right, next);
        y = next;
    }
    const ProgressStage stage(progress, int(bands.size()));
    {
        Tasks::ParallelProgress pp(progress);
        Tasks::parallelForEach(std::int64_t(bands.size()), [&](std::int64_t k) {
            if (pp.cancelled())
                return;
            Box_Filter<T>(dst, src, r, Detail::tRegion<int>(bands[std::size_t(k)]), nullptr);
            pp.step();
        });
        pp.finish();
    }
}

template class TileRowBuffer<float>;
template class VirtualArray<float>;
template void Box_Filter<float>(DataChannel&, const DataChannel&, int, const Detail::tRegion<int>&, ProgressData*);
template void Box_FilterBands<float>(DataChannel&, const DataChannel&, int, const Detail::RectT<int>&, ProgressData*);

} // namespace Tavno::DataStorage
