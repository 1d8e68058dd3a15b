#include "resample/PlaneRescale.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/LanePool.h"
#include "resample/TileHalving.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

template <typename T>
void reduceBoxedChannels(const std::vector<const DataChannel*>& srcs, const std::vector<DataChannel*>& dsts, int fx,
                         int fy, ProgressData* progress)
{
    constexpr int kTile = 64;
    if (fx < 1 || fy < 1 || srcs.empty() || srcs.size() != dsts.size())
        return;
    const int dw = dsts[0]->width(), dh = dsts[0]->height(), sw = srcs[0]->width(), sh = srcs[0]->height();
    for (size_t c = 1; c < srcs.size(); ++c)
        if (dsts[c]->size() != dsts[0]->size() || srcs[c]->size() != srcs[0]->size())
            return;
    const int tilesX = (dw + kTile - 1) / kTile, tilesY = (dh + kTile - 1) / kTile;
    const std::int64_t perChannel = std::int64_t(tilesX) * tilesY;
    ProgressStage stage(progress, int(perChannel * std::int64_t(srcs.size())));

    // A destination tile's boxes reach kTile * fx columns and kTile * fy rows of the source, but
    // its block holds only what the source has of them: a reduction to a few pixels would
    // otherwise take the full reach squared on every thread.
    const long long spanX = (long long)kTile * fx, spanY = (long long)kTile * fy;
    const int rowLength = int(std::min<long long>(spanX, sw));
    const size_t blockLength = size_t(rowLength) * size_t(std::min<long long>(spanY, sh));
    // The source block of one destination tile, and the column sums of one destination row.
    struct Lane {
        std::vector<T> block;
        std::vector<std::uint64_t> columns;
    };
    LanePool<Lane> lanes;
    Tasks::ParallelProgress steps(progress);
    // Integer boxes: column sums of a destination row's source rows, then the sum of each box's
    // columns; integer sums are the same in any order. The mean is rounded half up.
    auto integerMeans = [&](T* o, const std::vector<T>& block, std::vector<std::uint64_t>& columns, int x0, int x1,
                            int y0, int y1, long long bx, long long by) {
        const int present = int(std::min<long long>(bx + spanX, sw) - std::min<long long>(bx, sw));
        columns.resize(size_t(rowLength));
        for (int y = y0; y < y1; ++y) {
            const long long r0 = (long long)fy * y, r1 = std::min<long long>((long long)fy * (y + 1), sh);
            if (r1 <= r0)
                continue; // no source row in the boxes: the pixels keep their values
            std::fill(columns.begin(), columns.begin() + present, 0);
            for (long long r = r0; r < r1; ++r) {
                const T* row = block.data() + size_t(r - by) * size_t(rowLength);
                for (int c = 0; c < present; ++c)
                    columns[size_t(c)] += row[c];
            }
            const std::uint64_t rows = std::uint64_t(r1 - r0);
            for (int x = x0; x < x1; ++x) {
                const long long c0 = (long long)fx * x, c1 = std::min<long long>((long long)fx * (x + 1), sw);
                if (c1 <= c0)
                    continue;
                std::uint64_t sum = 0;
                for (long long c = c0; c < c1; ++c)
                    sum += columns[size_t(c - bx)];
                const std::uint64_t n = rows * std::uint64_t(c1 - c0);
                // A whole power of two divides by a shift; the result is the same.
                if ((n & (n - 1)) == 0)
                    o[(y - y0) * kTile + (x - x0)] = T((sum + n / 2) >> __builtin_ctzll(n));
                else
                    o[(y - y0) * kTile + (x - x0)] = T((sum + n / 2) / n);
            }
        }
    };
    // Float boxes: each sum in single precision, rows outer, columns inner.
    auto floatMeans = [&](T* o, const std::vector<T>& block, int x0, int x1, int y0, int y1, long long bx,
                          long long by) {
        for (int y = y0; y < y1; ++y) {
            const long long r0 = (long long)fy * y, r1 = std::min<long long>((long long)fy * (y + 1), sh);
            for (int x = x0; x < x1; ++x) {
                const long long c0 = (long long)fx * x, c1 = std::min<long long>((long long)fx * (x + 1), sw);
                if (r1 <= r0 || c1 <= c0)
                    continue; // no source pixel in the box: the pixel keeps its value
                float sum = 0;
                for (long long r = r0; r < r1; ++r) {
                    const T* row = block.data() + size_t(r - by) * size_t(rowLength);
                    for (long long c = c0; c < c1; ++c)
                        sum = sum + row[c - bx];
                }
                o[(y - y0) * kTile + (x - x0)] = sum / float(std::uint64_t((r1 - r0) * (c1 - c0)));
            }
        }
    };
    // Every destination tile, row by row; each writes its own. False when cancelled.
    auto tile = [&](size_t c, int tx, int ty) {
        const DataChannel* src = srcs[c];
        DataChannel* dst = dsts[c];
        const int x0 = tx * kTile, x1 = std::min(dw, x0 + kTile);
        const int y0 = ty * kTile, y1 = std::min(dh, y0 + kTile);
        if (x1 <= x0 || y1 <= y0)
            return true;
        {
            DataChannel::TileReadWrite out(dst, ty * dst->tilesAcross() + tx, DataChannel::TileReadWrite::ProbeLater);
            T* o = static_cast<T*>(out.data());
            const typename LanePool<Lane>::Loan lane = lanes.borrow();
            std::vector<T>* block = &lane->block;
            if (block->size() < blockLength)
                block->resize(blockLength);
            const long long bx = (long long)fx * x0, by = (long long)fy * y0;
            const RectT<int> read =
                RectT<int>{int(std::min<long long>(bx, sw)), int(std::min<long long>(by, sh)),
                           int(std::min<long long>(bx + spanX, sw)), int(std::min<long long>(by + spanY, sh))};
            if (!read.isEmpty())
                getData(*src, read, block->data(), unsigned(rowLength * sizeof(T)));
            if constexpr (std::is_integral_v<T>)
                integerMeans(o, *block, lane->columns, x0, x1, y0, y1, bx, by);
            else
                floatMeans(o, *block, x0, x1, y0, y1, bx, by);
        }
        // The tile stays written either way.
        if (steps.cancelled())
            return false;
        steps.step();
        return true;
    };
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        // Halving, the common case: each source tile read where it is stored.
        if (fx == 2 && fy == 2 && canHalveChannels()) {
            halveChannels(srcs, dsts, steps);
            return;
        }
    }
    // One loop over the tiles of every channel (no channel waits for the slowest tile of the
    // one before), in runs of consecutive tiles.
    const std::int64_t total = perChannel * std::int64_t(srcs.size());
    constexpr std::int64_t kRun = 8;
    Tasks::parallelForEachWhile((total + kRun - 1) / kRun, [&](std::int64_t run) {
        for (std::int64_t k = run * kRun; k < std::min(total, run * kRun + kRun); ++k) {
            const std::int64_t t = k % perChannel;
            if (!tile(size_t(k / perChannel), int(t % tilesX), int(t / tilesX)))
                return false;
        }
        return true;
    });
}

template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    reduceBoxedChannels<T>({src}, {dst}, fx, fy, progress);
}

#define TAVNO_REDUCE_BOXED(T)                                                                                          \
    template void reduceBoxed<T>(const DataChannel*, DataChannel*, int, int, ProgressData*);                           \
    template void reduceBoxedChannels<T>(const std::vector<const DataChannel*>&, const std::vector<DataChannel*>&, int, \
                                         int, ProgressData*);
TAVNO_REDUCE_BOXED(std::uint8_t)
TAVNO_REDUCE_BOXED(std::uint16_t)
TAVNO_REDUCE_BOXED(float)
#undef TAVNO_REDUCE_BOXED

} // namespace Tavno::DataStorage
