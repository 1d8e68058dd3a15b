#include "engine/MegatileProcessing.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>

namespace Tavno {

namespace DS = DataStorage;
using Detail::RectT;

namespace {

// Ends an isolation on every way out.
struct IsolationGuard {
    DS::ProgressData* progress;
    explicit IsolationGuard(DS::ProgressData* p) : progress(p)
    {
        if (progress)
            progress->startIsolation();
    }
    ~IsolationGuard()
    {
        if (progress)
            progress->endIsolation();
    }
    IsolationGuard(const IsolationGuard&) = delete;
    IsolationGuard& operator=(const IsolationGuard&) = delete;
};

// Rows of a megatile pass per parallel block.
constexpr std::int64_t kRowsPerBlock = 8;

bool cancelled(const DS::ProgressData* progress)
{
    return progress && progress->isCancelled();
}

// Cuts a length into max(1, floor((n + 512) / 1024)) equal pieces, rounded up.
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
    IsolationGuard isolation(progress);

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
            if (progress)
                progress->setComplexity(double(tile.width()) * double(tile.height()) / total);
            DS::getData(*source_, src, srcBuffer.data(), unsigned(src.width() * srcFormat.pixelSize()), srcFormat);
            if (cancelled(progress))
                return false;
            if (!processTile(src, srcBuffer.data(), tile, dstBuffer.data(), progress))
                return false;
            DS::setData(*destination_, tile, dstBuffer.data(), unsigned(tile.width() * dstFormat.pixelSize()),
                        dstFormat);
            if (cancelled(progress))
                return false;
        }
    }
    return true;
}

template <typename T, int Threshold>
Transcate_PP<T, Threshold>::Transcate_PP(const DS::PixelPlane* source, DS::PixelPlane* destination,
                                         const DS::ChannelSet& channels)
    : MegatileProcessing<T, T>(source, destination, channels),
      intermediate_(std::size_t(std::max(0, channels.count())) * std::size_t(MegatileProcessing<T, T>::kBufferSide) *
                    std::size_t(MegatileProcessing<T, T>::kBufferSide))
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

} // namespace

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
    IsolationGuard isolation(progress);
    if (progress)
        progress->setEstimate(sh + th);

    // Offsets d count n * d^2 towards the distance.
    int cost[2 * kReach + 1];
    for (int d = -kReach; d <= kReach; ++d)
        cost[d + kReach] = n * d * d;
    const std::ptrdiff_t stride = std::ptrdiff_t(sw) * n;
    std::int32_t* inter = intermediate_.data();
    const int x0 = tileRect.left - srcRect.left;

    // The passes with the channel count known at compile time for the usual planes. Rows are
    // independent within a pass (the horizontal pass reads the source, the vertical pass the
    // source and the finished horizontal pass), so each pass runs its rows in parallel blocks;
    // a row is checked for the cancel flag before it runs and counts one step after.
    auto run = [&](auto passes) {
        auto rows = [&](int count, auto&& row) {
            Tasks::ParallelProgress pp(progress);
            Tasks::parallelFor(0, count, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t r = b; r < e && !pp.cancelled(); ++r) {
                    row(int(r));
                    pp.step();
                }
            });
            pp.finish();
            return !pp.cancelled();
        };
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
