#include "resample/PlaneRescale.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/LanePool.h"
#include "resample/VectorRounding.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

#if TAVNO_RESAMPLE_AVX2
// The 16 means (sum + 2) / 4 of the 2 x 2 boxes whose top halves are the 32 bytes at a and
// whose bottom halves are the 32 bytes at b, as 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i boxMeans(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i pairsA = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), ones);
    const __m256i pairsB = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), ones);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(pairsA, pairsB), _mm256_set1_epi16(2)), 2);
}

// Whole 2 x 2 boxes of 8-bit rows a and b (source columns 2x and 2x + 1 for destination x):
// (sum + 2) / 4 for the first n destination pixels, 16 at a time; returns how many it did.
__attribute__((target("avx2"))) int halveRowsAvx2(const std::uint8_t* a, const std::uint8_t* b, int n, std::uint8_t* out)
{
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i means = boxMeans(a + 2 * x, b + 2 * x);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(means, means), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// The quarter of a destination tile that one whole 64 x 64 source tile makes: its 32 rows of
// 32 means, each row from one pair of source rows (64 bytes each), at a row step of 64. Each
// row pair read requests the same two lines of the tile at ahead (none when null).
__attribute__((target("avx2"))) void halveTileAvx2(const std::uint8_t* from, std::uint8_t* quarter,
                                                   const std::uint8_t* ahead)
{
    for (int r = 0; r < 32; ++r) {
        const std::uint8_t* a = from + 128 * r;
        if (ahead) {
            __builtin_prefetch(ahead + 128 * r, 0, 2);
            __builtin_prefetch(ahead + 128 * r + 64, 0, 2);
        }
        const __m256i low = boxMeans(a, a + 64);
        const __m256i high = boxMeans(a + 32, a + 96);
        // packus interleaves the halves lane by lane: the permute puts the 32 means in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(quarter + 64 * r), bytes);
    }
}
#endif

} // namespace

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

    const int rowLength = kTile * fx;
    const size_t blockLength = size_t(rowLength) * size_t(kTile) * size_t(fy);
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
        const int present = int(std::min<long long>(bx + rowLength, sw) - std::min<long long>(bx, sw));
        columns.resize(size_t(rowLength));
        for (int y = y0; y < y1; ++y) {
            const long long r0 = (long long)fy * y, r1 = std::min<long long>((long long)fy * (y + 1), sh);
            if (r1 <= r0)
                continue; // no source row in the boxes: the pixels keep their values
#if TAVNO_RESAMPLE_AVX2
            if constexpr (std::is_same_v<T, std::uint8_t>) {
                // Halving, the common case: whole boxes straight from the two rows.
                if (fx == 2 && fy == 2 && r1 - r0 == 2 && ns_Rounding::hasAvx2()) {
                    const T* a = block.data() + size_t(r0 - by) * size_t(rowLength);
                    const int whole = std::max(0, std::min(x1, int(sw / 2)) - x0);
                    const int done = halveRowsAvx2(a, a + rowLength, whole, o + (y - y0) * kTile);
                    for (int x = x0 + done; x < x1; ++x) {
                        const long long c0 = 2LL * x, c1 = std::min<long long>(2LL * (x + 1), sw);
                        if (c1 <= c0)
                            continue;
                        std::uint64_t sum = 0;
                        for (long long c = c0; c < c1; ++c)
                            sum += std::uint64_t(a[c - bx]) + a[rowLength + (c - bx)];
                        const std::uint64_t n = 2 * std::uint64_t(c1 - c0);
                        o[(y - y0) * kTile + (x - x0)] = T((sum + n / 2) / n);
                    }
                    continue;
                }
            }
#endif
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
            // A lane only here: the halving needs none, and its tiles would all meet on the
            // pool's lock.
            const typename LanePool<Lane>::Loan lane = lanes.borrow();
            std::vector<T>* block = &lane->block;
            if (block->size() < blockLength)
                block->resize(blockLength);
            const long long bx = (long long)fx * x0, by = (long long)fy * y0;
            const RectT<int> read =
                RectT<int>{int(std::min<long long>(bx, sw)), int(std::min<long long>(by, sh)),
                           int(std::min<long long>(bx + rowLength, sw)), int(std::min<long long>(by + kTile * fy, sh))};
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
    // Halving a tile whose four source tiles lie wholly in the source: each source tile makes
    // a quarter of it, read where it is stored (a uniform one as a fill). The four are opened
    // and their first lines requested a tile ahead, so that the reads of the next tile, wherever
    // its sources are stored, overlap the work on this one. One line a source tile starts the
    // hardware's stream through it, which stops at the page a tile is; its other lines are
    // requested two at a time while the same quarter of this tile is made, at the pace this
    // one is read. Requesting them all at the opening filled the miss buffers and held up the
    // loop.
    struct Halving {
        DataChannel::TileReadOnly in[4];
        T value[4] = {};
        bool uniform[4] = {};
        std::int64_t k = -1; // the tile opened, -1 none
    };
    const std::int64_t total = perChannel * std::int64_t(srcs.size());
    auto halves = [&](std::int64_t k) {
        if constexpr (!std::is_same_v<T, std::uint8_t>) {
            return false;
        } else {
            const std::int64_t t = k % perChannel;
            const int x1 = int(t % tilesX) * kTile + kTile, y1 = int(t / tilesX) * kTile + kTile;
            return fx == 2 && fy == 2 && x1 <= dw && y1 <= dh && 2 * x1 <= sw && 2 * y1 <= sh && ns_Rounding::hasAvx2();
        }
    };
    auto openHalving = [&](Halving& h, std::int64_t k) {
        const DataChannel* src = srcs[size_t(k / perChannel)];
        const std::int64_t t = k % perChannel;
        const int tx = int(t % tilesX), ty = int(t / tilesX);
        h.k = k;
        for (int q = 0; q < 4; ++q) {
            h.in[q] = DataChannel::TileReadOnly(src, -1); // this tile's channel
            h.uniform[q] = h.in[q].switchToUnlessUniform((2 * ty + (q >> 1)) * src->tilesAcross() + 2 * tx + (q & 1), &h.value[q]);
            if (!h.uniform[q])
                __builtin_prefetch(h.in[q].data(), 0, 2);
        }
    };
    // next: the tile opened after h, if any.
    auto finishHalving = [&](Halving& h, const Halving* next) {
#if TAVNO_RESAMPLE_AVX2
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            DataChannel* dst = dsts[size_t(h.k / perChannel)];
            const std::int64_t t = h.k % perChannel;
            DataChannel::TileReadWrite out(dst, int(t / tilesX) * dst->tilesAcross() + int(t % tilesX),
                                           DataChannel::TileReadWrite::ProbeLater);
            T* o = static_cast<T*>(out.data());
            for (int q = 0; q < 4; ++q) {
                const int qx = q & 1, qy = q >> 1;
                T* quarter = o + qy * (kTile / 2) * kTile + qx * (kTile / 2);
                if (h.uniform[q]) {
                    for (int r = 0; r < kTile / 2; ++r)
                        std::fill_n(quarter + r * kTile, kTile / 2, h.value[q]);
                    continue;
                }
                static_assert(kTile == 64, "the tile kernel halves 64 x 64 tiles");
                const T* soon = next && !next->uniform[q] ? static_cast<const T*>(next->in[q].data()) : nullptr;
                halveTileAvx2(static_cast<const T*>(h.in[q].data()), quarter, soon);
                h.in[q].switchTo(-1);
            }
        }
#endif
        h.k = -1;
    };
    // One loop over the tiles of every channel (no channel waits for the slowest tile of the
    // one before), in runs of consecutive tiles.
    constexpr std::int64_t kRun = 8;
    Tasks::parallelForEachWhile((total + kRun - 1) / kRun, [&](std::int64_t run) {
        const std::int64_t first = run * kRun, last = std::min(total, first + kRun);
        const DataChannel* none = srcs[0];
        Halving ahead[2] = {{{{none, -1}, {none, -1}, {none, -1}, {none, -1}}},
                            {{{none, -1}, {none, -1}, {none, -1}, {none, -1}}}};
        for (std::int64_t k = first; k < last; ++k) {
            Halving& h = ahead[size_t(k & 1)];
            if (k + 1 < last && halves(k + 1))
                openHalving(ahead[size_t((k + 1) & 1)], k + 1);
            if (h.k != k && halves(k))
                openHalving(h, k);
            if (h.k == k) {
                const Halving& after = ahead[size_t((k + 1) & 1)];
                finishHalving(h, after.k == k + 1 ? &after : nullptr);
                if (steps.cancelled())
                    return false;
                steps.step();
                continue;
            }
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
