#include "resample/PlaneRescale.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/LanePool.h"
#include "resample/ProgressStage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    constexpr int kTile = 64;
    if (fx < 1 || fy < 1)
        return;
    const int dw = dst->width(), dh = dst->height(), sw = src->width(), sh = src->height();
    const int tilesX = (dw + kTile - 1) / kTile, tilesY = (dh + kTile - 1) / kTile;
    ProgressStage stage(progress, tilesX * tilesY);

    const int rowLength = kTile * fx;
    const size_t blockLength = size_t(rowLength) * size_t(kTile) * size_t(fy);
    LanePool<std::vector<T>> blocks; // the source block of one destination tile
    Tasks::ParallelProgress steps(progress);
    std::atomic<bool> stopped{false};
    // Every destination tile, row by row; each writes its own. False when cancelled.
    auto tile = [&](int tx, int ty) {
        const int x0 = tx * kTile, x1 = std::min(dw, x0 + kTile);
        const int y0 = ty * kTile, y1 = std::min(dh, y0 + kTile);
        if (x1 <= x0 || y1 <= y0)
            return true;
        const typename LanePool<std::vector<T>>::Loan block = blocks.borrow();
        if (block->size() < blockLength)
            block->resize(blockLength);
        {
            DataChannel::TileReadWrite out(dst, ty * dst->tilesAcross() + tx, DataChannel::TileReadWrite::ProbeLater);
            T* o = static_cast<T*>(out.data());
            const long long bx = (long long)fx * x0, by = (long long)fy * y0;
            const RectT<int> read =
                RectT<int>{int(std::min<long long>(bx, sw)), int(std::min<long long>(by, sh)),
                           int(std::min<long long>(bx + rowLength, sw)), int(std::min<long long>(by + kTile * fy, sh))};
            if (!read.isEmpty())
                getData(*src, read, block->data(), unsigned(rowLength * sizeof(T)));
            for (int y = y0; y < y1; ++y) {
                const long long r0 = (long long)fy * y, r1 = std::min<long long>((long long)fy * (y + 1), sh);
                for (int x = x0; x < x1; ++x) {
                    const long long c0 = (long long)fx * x, c1 = std::min<long long>((long long)fx * (x + 1), sw);
                    if (r1 <= r0 || c1 <= c0)
                        continue; // no source pixel in the box: the pixel keeps its value
                    const std::uint64_t n = std::uint64_t((r1 - r0) * (c1 - c0));
                    std::conditional_t<std::is_integral_v<T>, std::uint64_t, float> sum = 0;
                    for (long long r = r0; r < r1; ++r) {
                        const T* row = block->data() + size_t(r - by) * size_t(rowLength);
                        for (long long c = c0; c < c1; ++c)
                            sum = sum + row[c - bx];
                    }
                    T& d = o[(y - y0) * kTile + (x - x0)];
                    if constexpr (std::is_integral_v<T>)
                        d = T((sum + n / 2) / n);
                    else
                        d = sum / float(n);
                }
            }
        }
        // The tile stays written either way.
        if (steps.cancelled())
            return false;
        steps.step();
        return true;
    };
    Tasks::parallelFor(0, std::int64_t(tilesX) * tilesY, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t k = first; k < last; ++k) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (!tile(int(k % tilesX), int(k / tilesX))) {
                stopped = true;
                return;
            }
        }
    });
}

template void reduceBoxed<std::uint8_t>(const DataChannel*, DataChannel*, int, int, ProgressData*);
template void reduceBoxed<std::uint16_t>(const DataChannel*, DataChannel*, int, int, ProgressData*);
template void reduceBoxed<float>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Tavno::DataStorage
