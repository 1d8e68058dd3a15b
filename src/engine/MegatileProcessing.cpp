#include "engine/MegatileProcessing.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Tavno {

namespace DS = DataStorage;
using Detail::RectT;

namespace {

// Rows of a megatile pass per parallel block.
constexpr std::int64_t kRowsPerBlock = 8;

// The rows 0 .. count of one pass of a megatile in parallel blocks; each row is checked for the
// cancel flag before it runs and counts one step after. False when cancelled.
template <typename Row>
bool passRows(int count, DS::ProgressData* progress, Row& row)
{
    Tasks::ParallelProgress pp(progress);
    Tasks::parallelFor(0, count, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t r = b; r < e && !pp.cancelled(); ++r) {
            row(int(r));
            pp.step();
        }
    });
    pp.finish();
    return !pp.cancelled();
}

// Cuts a length into max(1, floor((n + 512) / 1024)) equal pieces, rounded up.
// The rows of r in bands of whole tile rows, side by side: a megatile's copies into and out of
// the tiles, on one thread, kept the others waiting between megatiles.
template <class F>
void inBands(const RectT<int>& r, F&& f)
{
    constexpr int kTileRows = 64;
    const int first = r.top / kTileRows, last = (r.bottom - 1) / kTileRows;
    Tavno::Tasks::parallelFor(first, last + 1, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            f(RectT<int>(r.left, std::max(r.top, int(k) * kTileRows), r.right,
                         std::min(r.bottom, int(k + 1) * kTileRows)));
    });
}

// The tiles of the plane (64 x 64) that a megatile covers alone, and the rest of it around them,
// which it shares with the megatiles beside it within the rectangle processed.
struct Interior {
    RectT<int> rect;
    RectT<int> rim[4];
};

Interior interiorOf(const RectT<int>& tile, const RectT<int>& all)
{
    constexpr int kTile = 64;
    auto up = [](int v) { return (v + kTile - 1) / kTile * kTile; };
    auto down = [](int v) { return v / kTile * kTile; };
    const int l = tile.left == all.left ? tile.left : std::min(up(tile.left), tile.right);
    const int r = tile.right == all.right ? tile.right : std::max(down(tile.right), l);
    const int t = tile.top == all.top ? tile.top : std::min(up(tile.top), tile.bottom);
    const int b = tile.bottom == all.bottom ? tile.bottom : std::max(down(tile.bottom), t);
    return {RectT<int>(l, t, r, b),
            {RectT<int>(tile.left, tile.top, tile.right, t), RectT<int>(tile.left, b, tile.right, tile.bottom),
             RectT<int>(tile.left, t, l, b), RectT<int>(r, t, tile.right, b)}};
}

int pieceLength(int n)
{
    const int pieces = std::max(1, (n + 512) / 1024);
    return (n + pieces - 1) / pieces;
}

} // namespace

template <typename S, typename D>
MegatileProcessing<S, D>::MegatileProcessing(const DS::PixelPlane* source, DS::PixelPlane* destination,
                                             const DS::ChannelSet& channels)
    : source_(source), destination_(destination), channels_(channels), channelCount_(channels.count())
{
}

template <typename S, typename D>
MegatileProcessing<S, D>::~MegatileProcessing() = default;

template <typename S, typename D>
bool MegatileProcessing<S, D>::process(RectT<int> rect, DS::ProgressData* progress)
{
    const int W = source_->width();
    const int H = source_->height();
    if (!rect.isEmpty())
        rect = rect & RectT<int>(0, 0, W, H);
    if (rect.isEmpty() || channelCount_ <= 0)
        return true;

    const int tw = pieceLength(rect.width());
    const int th = pieceLength(rect.height());
    const int across = (rect.width() + tw - 1) / tw;
    const std::int64_t count = std::int64_t(across) * ((rect.height() + th - 1) / th);
    const DS::ProgressStage stage(progress, int(count));

    const DS::PixelFormat srcFormat(channels_, DS::ChannelType(source_->dataType()));
    const DS::PixelFormat dstFormat(channels_, DS::ChannelType(destination_->dataType()));
    const std::size_t n = std::size_t(channelCount_);
    // Megatile k uses the buffers of slot k % slots, which megatile k - slots has left: each
    // megatile starts the one that takes its buffers next, so the megatiles begin in order.
    const int slots = int(std::min<std::int64_t>(count, kMegatilesAtOnce));
    struct Buffers {
        std::unique_ptr<S[]> source;
        std::unique_ptr<D[]> destination;
    };
    std::vector<Buffers> buffers(static_cast<std::size_t>(slots));
    // Every megatile's source fits a buffer of the largest one's size, its margins included.
    const std::size_t srcSize = n * std::size_t(std::min(tw + 2 * kMargin, W)) * std::size_t(std::min(th + 2 * kMargin, H));
    const std::size_t dstSize = n * std::size_t(tw) * std::size_t(th);
    Tasks::ParallelProgress pp(progress);
    std::atomic<bool> stopped{false};
    std::mutex sharedTiles;

    Tasks::runTasks(count, slots, [&](std::int64_t k, Tasks::TaskStarter& starter) {
        if (stopped.load(std::memory_order_relaxed) || pp.cancelled()) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        const int x = rect.left + int(k % across) * tw;
        const int y = rect.top + int(k / across) * th;
        const RectT<int> tile(x, y, std::min(x + tw, rect.right), std::min(y + th, rect.bottom));
        const RectT<int> src = RectT<int>(tile.left - kMargin, tile.top - kMargin, tile.right + kMargin,
                                          tile.bottom + kMargin) &
                               RectT<int>(0, 0, W, H);
        Buffers& b = buffers[std::size_t(k % slots)];
        // Not zeroed: every element is written before it is read.
        if (!b.source)
            b.source.reset(new S[srcSize]);
        if (!b.destination)
            b.destination.reset(new D[dstSize]);
        const unsigned srcRow = unsigned(src.width() * srcFormat.pixelSize());
        const unsigned dstRow = unsigned(tile.width() * dstFormat.pixelSize());
        inBands(src, [&](const RectT<int>& band) {
            DS::getData(*source_, band, b.source.get() + std::size_t(band.top - src.top) * srcRow / sizeof(S), srcRow,
                        srcFormat);
        });
        if (!processTile(src, b.source.get(), tile, b.destination.get(), nullptr)) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        auto write = [&](const RectT<int>& part) {
            DS::setData(*destination_, part,
                        b.destination.get() +
                            (std::size_t(part.top - tile.top) * dstRow + std::size_t(part.left - tile.left) *
                                                                              std::size_t(dstFormat.pixelSize())) /
                                sizeof(D),
                        dstRow, dstFormat);
        };
        // No two writers at once in one tile of the plane: a writer that finds a tile uniform
        // when it ends may replace it while another writes into it. The tiles inside the
        // megatile are its own; those it shares with its neighbours go one megatile at a time.
        const Interior inner = interiorOf(tile, rect);
        if (!inner.rect.isEmpty())
            inBands(inner.rect, write);
        {
            const std::lock_guard<std::mutex> lock(sharedTiles);
            for (const RectT<int>& part : inner.rim)
                if (!part.isEmpty())
                    write(part);
        }
        pp.step();
        if (k + slots < count)
            starter.start(k + slots);
    });
    pp.finish();
    return !stopped.load(std::memory_order_relaxed) && !pp.cancelled();
}

template <typename T, int Threshold>
Transcate_PP<T, Threshold>::Transcate_PP(const DS::PixelPlane* source, DS::PixelPlane* destination,
                                         const DS::ChannelSet& channels)
    : MegatileProcessing<T, T>(source, destination, channels)
{
}

namespace {

// The two passes of the truncated average on packed buffers of N channels (0: n at run time).
template <typename T, int Threshold, int Reach, int N>
struct TruncatedPasses {
    static constexpr int kLimit = Threshold * Threshold;

    int n;
    int channels() const { return N > 0 ? N : n; }

    // Squared colour distance of b from a plus the offset's cost, below the limit?
    bool near(const T* a, const T* b, int cost) const
    {
        int D = cost;
        for (int c = 0; c < channels(); ++c) {
            const int diff = int(b[c]) - int(a[c]);
            D += diff * diff;
        }
        return D < kLimit;
    }

    // One row of the horizontal pass: sw pixels of src into out.
    void horizontalRow(const T* src, std::int32_t* out, int sw, const int* cost) const
    {
        const int nc = channels();
        std::int32_t sum[DS::kChannelIdCount];
        for (int x = 0; x < sw; ++x) {
            const T* centre = src + std::ptrdiff_t(x) * nc;
            const int d0 = std::max(-Reach, -x);
            const int d1 = std::min(Reach, sw - 1 - x);
            int count = 0;
            for (int c = 0; c < nc; ++c)
                sum[c] = 0;
            // Without branches: whether a neighbour counts is as good as random.
            for (int d = d0; d <= d1; ++d) {
                const T* other = centre + std::ptrdiff_t(d) * nc;
                const int take = near(centre, other, cost[d + Reach]) ? 1 : 0;
                count += take;
                for (int c = 0; c < nc; ++c)
                    sum[c] += take * int(other[c]);
            }
            std::int32_t* o = out + std::ptrdiff_t(x) * nc;
            for (int c = 0; c < nc; ++c)
                o[c] = (sum[c] + count / 2) / count;
        }
    }

    // One row of the vertical pass: the tile row at source row y, columns x0 .. x0 + tw.
    void verticalRow(const T* src, const std::int32_t* inter, std::ptrdiff_t stride, int y, int sh, int x0, int tw,
                     T* out, const int* cost) const
    {
        const int nc = channels();
        const int d0 = std::max(-Reach, -y);
        const int d1 = std::min(Reach, sh - 1 - y);
        std::int32_t sum[DS::kChannelIdCount];
        for (int col = 0; col < tw; ++col) {
            const std::ptrdiff_t at = std::ptrdiff_t(y) * stride + std::ptrdiff_t(x0 + col) * nc;
            const T* centre = src + at;
            int count = 0;
            for (int c = 0; c < nc; ++c)
                sum[c] = 0;
            for (int d = d0; d <= d1; ++d) {
                const std::ptrdiff_t step = std::ptrdiff_t(d) * stride;
                const int take = near(centre, centre + step, cost[d + Reach]) ? 1 : 0;
                count += take;
                const std::int32_t* h = inter + at + step;
                for (int c = 0; c < nc; ++c)
                    sum[c] += take * h[c];
            }
            T* o = out + std::ptrdiff_t(col) * nc;
            for (int c = 0; c < nc; ++c)
                o[c] = T((sum[c] + count / 2) / count);
        }
    }
};

// Machine-specific copies of the three-channel passes; integer operations (and a quotient that
// is exact, below), so every copy gives the same bytes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&              \
    !defined(__SANITIZE_ADDRESS__)
#define TRUNCATED_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TRUNCATED_LANES
#endif
#define TRUNCATED_INLINE inline __attribute__((always_inline))
// Along a row the taps of neighbouring pixels overlap; carried between iterations byte by byte
// they cost more than loading them again.
#if defined(__GNUC__) && !defined(__clang__)
#define TRUNCATED_NO_COMMONING __attribute__((optimize("no-predictive-commoning")))
#else
#define TRUNCATED_NO_COMMONING
#endif

// Sixteen pixels of one channel in the lanes of a vector (the compiler's generic vectors).
constexpr int kLanes = 16;
typedef std::int32_t IntLane __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
typedef float FloatLane __attribute__((vector_size(kLanes * sizeof(float))));
typedef std::uint8_t ByteLane __attribute__((vector_size(kLanes)));

TRUNCATED_INLINE IntLane loadBytes(const std::uint8_t* p)
{
    IntLane v;
    for (int i = 0; i < kLanes; ++i)
        v[i] = p[i];
    return v;
}

// (s + c / 2) / c in integers, for 0 <= s <= 13 * 255 and 1 <= c <= 13. The float quotient of
// two such integers truncates to the same: it is exact when c divides, and otherwise at least
// 1/13 from the next integer, far beyond the float's error at these magnitudes.
TRUNCATED_INLINE IntLane roundedMean(IntLane s, IntLane c)
{
    const FloatLane q = __builtin_convertvector(s + (c >> 1), FloatLane) / __builtin_convertvector(c, FloatLane);
    return __builtin_convertvector(q, IntLane);
}

// The truncated average of one pixel of three planes along a line: p[k] points at the pixel
// in plane k, neighbours `step` elements apart, offsets d0 .. d1 allowed; h[k] the values
// averaged (the planes themselves in the horizontal pass).
TRUNCATED_INLINE void meanOfOne(const std::uint8_t* const p[3], const std::uint8_t* const h[3], std::ptrdiff_t step,
                                int d0, int d1, const int* cost, int limit, int out[3])
{
    int count = 0, s0 = 0, s1 = 0, s2 = 0;
    for (int d = d0; d <= d1; ++d) {
        const std::ptrdiff_t o = step * d;
        const int a = int(p[0][o]) - int(p[0][0]), b = int(p[1][o]) - int(p[1][0]), c = int(p[2][o]) - int(p[2][0]);
        const int take = cost[d] + a * a + b * b + c * c < limit ? 1 : 0;
        count += take;
        s0 += take * int(h[0][o]);
        s1 += take * int(h[1][o]);
        s2 += take * int(h[2][o]);
    }
    out[0] = (s0 + count / 2) / count;
    out[1] = (s1 + count / 2) / count;
    out[2] = (s2 + count / 2) / count;
}

// Sixteen pixels at once: the same as meanOfOne for each (pixels next to each other in x).
TRUNCATED_INLINE void meanOfLanes(const std::uint8_t* const p[3], const std::uint8_t* const h[3], std::ptrdiff_t step,
                                  int d0, int d1, const int* cost, int limit, IntLane out[3])
{
    const IntLane c0 = loadBytes(p[0]), c1 = loadBytes(p[1]), c2 = loadBytes(p[2]);
    IntLane count = IntLane{}, s0 = IntLane{}, s1 = IntLane{}, s2 = IntLane{};
    for (int d = d0; d <= d1; ++d) {
        const std::ptrdiff_t o = step * d;
        const IntLane a = loadBytes(p[0] + o) - c0, b = loadBytes(p[1] + o) - c1, c = loadBytes(p[2] + o) - c2;
        const IntLane take = (cost[d] + a * a + b * b + c * c) < limit; // -1 where it counts
        count -= take;
        s0 += loadBytes(h[0] + o) & take;
        s1 += loadBytes(h[1] + o) & take;
        s2 += loadBytes(h[2] + o) & take;
    }
    out[0] = roundedMean(s0, count);
    out[1] = roundedMean(s1, count);
    out[2] = roundedMean(s2, count);
}

// One row of the horizontal pass on planes: the pixels from .. to of a row `width` pixels long,
// of the row's planes `in` into `out`. cost is indexed by the offset (cost[-reach] .. cost[reach]).
TRUNCATED_LANES TRUNCATED_NO_COMMONING
void horizontalPlanes(const std::uint8_t* const in[3], std::uint8_t* const out[3], int width, int from, int to,
                      int reach, const int* cost, int limit)
{
    auto one = [&](int x) {
        const std::uint8_t* p[3] = {in[0] + x, in[1] + x, in[2] + x};
        int v[3];
        meanOfOne(p, p, 1, std::max(-reach, -x), std::min(reach, width - 1 - x), cost, limit, v);
        for (int k = 0; k < 3; ++k)
            out[k][x] = std::uint8_t(v[k]);
    };
    int x = from;
    for (; x < std::min(reach, to); ++x)
        one(x);
    for (; x + kLanes <= std::min(to, width - reach); x += kLanes) {
        const std::uint8_t* p[3] = {in[0] + x, in[1] + x, in[2] + x};
        IntLane v[3];
        meanOfLanes(p, p, 1, -reach, reach, cost, limit, v);
        for (int k = 0; k < 3; ++k) {
            const ByteLane b = __builtin_convertvector(v[k], ByteLane);
            std::memcpy(out[k] + x, &b, sizeof b);
        }
    }
    for (; x < to; ++x)
        one(x);
}

// One row of the vertical pass on planes: tw pixels from column x0 of row y of the source
// planes `src` (the colours deciding) and of the horizontal pass `h` (the values averaged),
// rows `stride` apart, offsets d0 .. d1, written interleaved into out.
TRUNCATED_LANES
void verticalPlanes(const std::uint8_t* const src[3], const std::uint8_t* const h[3], std::ptrdiff_t stride, int y,
                    int x0, int tw, int d0, int d1, const int* cost, int limit, std::uint8_t* out)
{
    const std::ptrdiff_t at = std::ptrdiff_t(y) * stride + x0;
    int x = 0;
    for (; x + kLanes <= tw; x += kLanes) {
        const std::uint8_t* p[3] = {src[0] + at + x, src[1] + at + x, src[2] + at + x};
        const std::uint8_t* q[3] = {h[0] + at + x, h[1] + at + x, h[2] + at + x};
        IntLane v[3];
        meanOfLanes(p, q, stride, d0, d1, cost, limit, v);
        std::uint8_t* o = out + std::ptrdiff_t(x) * 3;
        for (int i = 0; i < kLanes; ++i) {
            o[3 * i] = std::uint8_t(v[0][i]);
            o[3 * i + 1] = std::uint8_t(v[1][i]);
            o[3 * i + 2] = std::uint8_t(v[2][i]);
        }
    }
    for (; x < tw; ++x) {
        const std::uint8_t* p[3] = {src[0] + at + x, src[1] + at + x, src[2] + at + x};
        const std::uint8_t* q[3] = {h[0] + at + x, h[1] + at + x, h[2] + at + x};
        int v[3];
        meanOfOne(p, q, stride, d0, d1, cost, limit, v);
        for (int k = 0; k < 3; ++k)
            out[std::ptrdiff_t(x) * 3 + k] = std::uint8_t(v[k]);
    }
}

} // namespace

namespace {

// Rows of a strip held at once; when they are used up the last few, which the windows still to
// come read, move to the front.
constexpr int kWindowRows = 128;
// Source rows taken in ahead of their turn.
constexpr int kRowsAhead = 4;

// One strip of a three-channel megatile: the tile's columns xa .. xb (in the source
// rectangle's coordinates) of every tile row, written interleaved into out (the tile's row
// `outStride` bytes apart, at the strip's first column). Each source row is split into planes
// and averaged along itself as the vertical pass first needs it, into kWindowRows rows of
// scratch, so that the 13 rows of a window follow each other at one stride.
void filterStrip(const std::uint8_t* src, int sw, int sh, int xa, int xb, int y0, int th, int reach, const int* cost,
                 int limit, std::uint8_t* out, std::ptrdiff_t outStride, std::vector<std::uint8_t>& scratch)
{
    // Only the strip's columns and their margins are read.
    const int ca = std::max(0, xa - reach);
    const int w = std::min(sw, xb + reach) - ca;
    const std::size_t plane = std::size_t(kWindowRows) * std::size_t(w);
    scratch.resize(6 * plane);
    std::uint8_t* const in[3] = {scratch.data(), scratch.data() + plane, scratch.data() + 2 * plane};
    std::uint8_t* const across[3] = {scratch.data() + 3 * plane, scratch.data() + 4 * plane, scratch.data() + 5 * plane};
    const std::uint8_t* const inRead[3] = {in[0], in[1], in[2]};
    const std::uint8_t* const acrossRead[3] = {across[0], across[1], across[2]};
    int next = 0;  // the next source row to take in
    int first = 0; // the source row in the scratch's first row
    auto takeRow = [&](int y) {
        if (y - first == kWindowRows) {
            // The windows to come begin at y - 2 * reach at the earliest.
            const int keep = 2 * reach;
            for (std::uint8_t* p : {in[0], in[1], in[2], across[0], across[1], across[2]})
                std::memmove(p, p + std::ptrdiff_t(y - keep - first) * w, std::size_t(keep) * std::size_t(w));
            first = y - keep;
        }
        const std::ptrdiff_t at = std::ptrdiff_t(y - first) * w;
        const std::uint8_t* p = src + (std::ptrdiff_t(y) * sw + ca) * 3;
        // A row a few ahead is asked for now: the rows lie a buffer's row apart, which the
        // hardware's prefetch does not follow, and another thread wrote them.
        if (y + kRowsAhead < sh) {
            const std::uint8_t* ahead = p + std::ptrdiff_t(kRowsAhead) * sw * 3;
            for (int b = 0; b < 3 * w; b += 64)
                __builtin_prefetch(ahead + b);
            __builtin_prefetch(ahead + 3 * w - 1);
        }
        for (int x = 0; x < w; ++x) {
            in[0][at + x] = p[3 * x];
            in[1][at + x] = p[3 * x + 1];
            in[2][at + x] = p[3 * x + 2];
        }
        const std::uint8_t* const row[3] = {in[0] + at, in[1] + at, in[2] + at};
        std::uint8_t* const averaged[3] = {across[0] + at, across[1] + at, across[2] + at};
        horizontalPlanes(row, averaged, w, xa - ca, xb - ca, reach, cost, limit);
    };
    for (int r = 0; r < th; ++r) {
        const int y = y0 + r;
        const int d0 = std::max(-reach, -y), d1 = std::min(reach, sh - 1 - y);
        while (next <= y + d1)
            takeRow(next++);
        verticalPlanes(inRead, acrossRead, w, y - first, xa - ca, xb - xa, d0, d1, cost, limit,
                       out + std::ptrdiff_t(r) * outStride);
    }
}

} // namespace

template <typename T, int Threshold>
bool Transcate_PP<T, Threshold>::processThree(const RectT<int>& srcRect, const T* src, const RectT<int>& tileRect,
                                              T* dst, DS::ProgressData* progress, const int* cost)
{
    constexpr int kReach = MegatileProcessing<T, T>::kMargin;
    const int sw = srcRect.width();
    const int sh = srcRect.height();
    const int tw = tileRect.width();
    const int th = tileRect.height();
    const int x0 = tileRect.left - srcRect.left;
    const int y0 = tileRect.top - srcRect.top;
    const int strips = (tw + kStripColumns - 1) / kStripColumns;
    Tasks::ParallelProgress pp(progress);
    Tasks::parallelFor(0, strips, 1, [&](std::int64_t b, std::int64_t e) {
        std::vector<std::uint8_t> scratch;
        for (std::int64_t k = b; k < e && !pp.cancelled(); ++k) {
            const int xa = x0 + int(k) * kStripColumns;
            const int xb = std::min(x0 + tw, xa + kStripColumns);
            filterStrip(src, sw, sh, xa, xb, y0, th, kReach, cost + kReach, Threshold * Threshold,
                        dst + std::ptrdiff_t(xa - x0) * 3, std::ptrdiff_t(tw) * 3, scratch);
            pp.step();
        }
    });
    pp.finish();
    return !pp.cancelled();
}

template <typename T, int Threshold>
bool Transcate_PP<T, Threshold>::processTile(const RectT<int>& srcRect, const T* src, const RectT<int>& tileRect,
                                             T* dst, DS::ProgressData* progress)
{
    constexpr int kReach = MegatileProcessing<T, T>::kMargin;
    const int n = this->channelCount_;
    const int sw = srcRect.width();
    const int sh = srcRect.height();
    const int tw = tileRect.width();
    const int th = tileRect.height();
    const bool three = std::is_same_v<T, std::uint8_t> && n == 3;
    // One step per strip of three channels, else one per row of each pass.
    const DS::ProgressStage stage(progress, three ? (tw + kStripColumns - 1) / kStripColumns : sh + th);

    // Offsets d count n * d^2 towards the distance.
    int cost[2 * kReach + 1];
    for (int d = -kReach; d <= kReach; ++d)
        cost[d + kReach] = n * d * d;
    if (three)
        return processThree(srcRect, src, tileRect, dst, progress, cost);
    const std::ptrdiff_t stride = std::ptrdiff_t(sw) * n;
    // The call's own: megatiles may be filtered side by side.
    std::vector<std::int32_t> intermediate(std::size_t(sh) * std::size_t(stride));
    std::int32_t* inter = intermediate.data();
    const int x0 = tileRect.left - srcRect.left;

    // The passes with the channel count known at compile time for the usual planes. Rows are
    // independent within a pass (the horizontal pass reads the source, the vertical pass the
    // source and the finished horizontal pass), so each pass runs its rows in parallel blocks.
    auto run = [&](auto passes) {
        auto rows = [progress](int count, auto&& row) { return passRows(count, progress, row); };
        // Horizontal pass over the whole source rectangle.
        if (!rows(sh, [&](int y) {
                passes.horizontalRow(src + std::ptrdiff_t(y) * stride, inter + std::ptrdiff_t(y) * stride, sw, cost);
            }))
            return false;
        // Vertical pass over the tile, deciding on the source colours, averaging the horizontal
        // results.
        return rows(th, [&](int row) {
            const int y = tileRect.top - srcRect.top + row;
            passes.verticalRow(src, inter, stride, y, sh, x0, tw, dst + std::ptrdiff_t(row) * tw * n, cost);
        });
    };
    switch (n) {
    case 1:
        return run(TruncatedPasses<T, Threshold, kReach, 1>{n});
    case 3:
        return run(TruncatedPasses<T, Threshold, kReach, 3>{n});
    case 4:
        return run(TruncatedPasses<T, Threshold, kReach, 4>{n});
    default:
        return run(TruncatedPasses<T, Threshold, kReach, 0>{n});
    }
}

template class MegatileProcessing<unsigned char, unsigned char>;
template class Transcate_PP<unsigned char, 75>;

} // namespace Tavno
