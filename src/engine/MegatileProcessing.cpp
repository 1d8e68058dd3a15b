#include "engine/MegatileProcessing.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Tavno {

namespace DS = DataStorage;
using Detail::RectT;

namespace {

// Rows of a megatile pass per parallel block.
constexpr std::int64_t kRowsPerBlock = 8;

bool cancelled(const DS::ProgressData* progress)
{
    return progress && progress->isCancelled();
}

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
    const DS::ProgressStage stage(progress);

    const DS::PixelFormat srcFormat(channels_, DS::ChannelType(source_->dataType()));
    const DS::PixelFormat dstFormat(channels_, DS::ChannelType(destination_->dataType()));
    const std::size_t n = std::size_t(channelCount_);
    std::vector<S> srcBuffer(n * std::size_t(kBufferSide) * std::size_t(kBufferSide));
    std::vector<D> dstBuffer(std::size_t(tw) * std::size_t(th) * n);
    const double total = double(rect.width()) * double(rect.height());

    for (int y = rect.top; y < rect.bottom; y += th) {
        for (int x = rect.left; x < rect.right; x += tw) {
            const RectT<int> tile(x, y, std::min(x + tw, rect.right), std::min(y + th, rect.bottom));
            const RectT<int> src = RectT<int>(tile.left - kMargin, tile.top - kMargin, tile.right + kMargin,
                                              tile.bottom + kMargin) &
                                   RectT<int>(0, 0, W, H);
            stage.share(double(tile.width()) * double(tile.height()) / total);
            const unsigned srcRow = unsigned(src.width() * srcFormat.pixelSize());
            const unsigned dstRow = unsigned(tile.width() * dstFormat.pixelSize());
            inBands(src, [&](const RectT<int>& band) {
                DS::getData(*source_, band, srcBuffer.data() + std::size_t(band.top - src.top) * srcRow / sizeof(S),
                            srcRow, srcFormat);
            });
            if (cancelled(progress))
                return false;
            if (!processTile(src, srcBuffer.data(), tile, dstBuffer.data(), progress))
                return false;
            inBands(tile, [&](const RectT<int>& band) {
                DS::setData(*destination_, band, dstBuffer.data() + std::size_t(band.top - tile.top) * dstRow / sizeof(D),
                            dstRow, dstFormat);
            });
            if (cancelled(progress))
                return false;
        }
    }
    return true;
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

// One row of the horizontal pass on planes: sw pixels of the row's planes `in` into `out`.
// cost is indexed by the offset (cost[-reach] .. cost[reach]).
TRUNCATED_LANES TRUNCATED_NO_COMMONING
void horizontalPlanes(const std::uint8_t* const in[3], std::uint8_t* const out[3], int sw, int reach, const int* cost,
                      int limit)
{
    auto one = [&](int x) {
        const std::uint8_t* p[3] = {in[0] + x, in[1] + x, in[2] + x};
        int v[3];
        meanOfOne(p, p, 1, std::max(-reach, -x), std::min(reach, sw - 1 - x), cost, limit, v);
        for (int k = 0; k < 3; ++k)
            out[k][x] = std::uint8_t(v[k]);
    };
    int x = 0;
    for (; x < std::min(reach, sw); ++x)
        one(x);
    for (; x + kLanes <= sw - reach; x += kLanes) {
        const std::uint8_t* p[3] = {in[0] + x, in[1] + x, in[2] + x};
        IntLane v[3];
        meanOfLanes(p, p, 1, -reach, reach, cost, limit, v);
        for (int k = 0; k < 3; ++k) {
            const ByteLane b = __builtin_convertvector(v[k], ByteLane);
            std::memcpy(out[k] + x, &b, sizeof b);
        }
    }
    for (; x < sw; ++x)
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

template <typename T, int Threshold>
bool Transcate_PP<T, Threshold>::processThree(const RectT<int>& srcRect, const T* src, const RectT<int>& tileRect,
                                              T* dst, DS::ProgressData* progress, const int* cost)
{
    constexpr int kReach = MegatileProcessing<T, T>::kMargin;
    const int sw = srcRect.width();
    const int sh = srcRect.height();
    const int tw = tileRect.width();
    const int th = tileRect.height();
    const std::size_t plane = std::size_t(sw) * std::size_t(sh);
    // The source's planes, then the horizontal pass's (its values fit the source's bytes).
    if (planes_.size() < 6 * plane)
        planes_.resize(6 * plane);
    std::uint8_t* const in[3] = {planes_.data(), planes_.data() + plane, planes_.data() + 2 * plane};
    std::uint8_t* const across[3] = {planes_.data() + 3 * plane, planes_.data() + 4 * plane, planes_.data() + 5 * plane};
    const std::uint8_t* const inRead[3] = {in[0], in[1], in[2]};
    const std::uint8_t* const acrossRead[3] = {across[0], across[1], across[2]};
    const int* centred = cost + kReach;
    const int limit = Threshold * Threshold;
    const int x0 = tileRect.left - srcRect.left;
    auto rows = [progress](int count, auto&& row) { return passRows(count, progress, row); };
    // Horizontal pass: each row split into its planes, then averaged along itself.
    if (!rows(sh, [&](int y) {
            const std::ptrdiff_t at = std::ptrdiff_t(y) * sw;
            const T* p = src + at * 3;
            for (int x = 0; x < sw; ++x) {
                in[0][at + x] = p[3 * x];
                in[1][at + x] = p[3 * x + 1];
                in[2][at + x] = p[3 * x + 2];
            }
            const std::uint8_t* const row[3] = {in[0] + at, in[1] + at, in[2] + at};
            std::uint8_t* const out[3] = {across[0] + at, across[1] + at, across[2] + at};
            horizontalPlanes(row, out, sw, kReach, centred, limit);
        }))
        return false;
    // Vertical pass over the tile, deciding on the source colours, averaging the horizontal
    // results.
    return rows(th, [&](int r) {
        const int y = tileRect.top - srcRect.top + r;
        verticalPlanes(inRead, acrossRead, sw, y, x0, tw, std::max(-kReach, -y), std::min(kReach, sh - 1 - y), centred,
                       limit, dst + std::ptrdiff_t(r) * tw * 3);
    });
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
    const DS::ProgressStage stage(progress, sh + th);

    // Offsets d count n * d^2 towards the distance.
    int cost[2 * kReach + 1];
    for (int d = -kReach; d <= kReach; ++d)
        cost[d + kReach] = n * d * d;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (n == 3)
            return processThree(srcRect, src, tileRect, dst, progress, cost);
    }
    const std::ptrdiff_t stride = std::ptrdiff_t(sw) * n;
    const std::size_t side = std::size_t(MegatileProcessing<T, T>::kBufferSide);
    if (intermediate_.size() < std::size_t(n) * side * side)
        intermediate_.resize(std::size_t(n) * side * side);
    std::int32_t* inter = intermediate_.data();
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
