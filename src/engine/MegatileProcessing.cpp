#include "engine/MegatileProcessing.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"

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

template <typename T, int Threshold>
bool Transcate_PP<T, Threshold>::processTile(const RectT<int>& srcRect, const T* src, const RectT<int>& tileRect,
                                             T* dst, DS::ProgressData* progress)
{
    constexpr int kLimit = Threshold * Threshold;
    constexpr int kReach = MegatileProcessing<T, T>::kMargin;
    const int n = this->channelCount_;
    const int sw = srcRect.width();
    const int sh = srcRect.height();
    const int tw = tileRect.width();
    const int th = tileRect.height();
    IsolationGuard isolation(progress);
    if (progress)
        progress->setEstimate(sh + th);

    std::int32_t* inter = intermediate_.data();
    std::int32_t sum[DS::kChannelIdCount];
    // Offsets d count n * d^2 towards the distance.
    int offsetCost[2 * kReach + 1];
    for (int d = -kReach; d <= kReach; ++d)
        offsetCost[d + kReach] = n * d * d;

    auto distanceBelow = [&](const T* a, const T* b, int cost) {
        int D = cost;
        for (int c = 0; c < n; ++c) {
            const int diff = int(a[c]) - int(b[c]);
            D += diff * diff;
        }
        return D < kLimit;
    };

    // Horizontal pass over the whole source rectangle.
    for (int y = 0; y < sh; ++y) {
        const T* row = src + std::size_t(y) * std::size_t(sw) * std::size_t(n);
        std::int32_t* out = inter + std::size_t(y) * std::size_t(sw) * std::size_t(n);
        for (int x = 0; x < sw; ++x) {
            const T* centre = row + std::size_t(x) * std::size_t(n);
            const int d0 = std::max(-kReach, -x);
            const int d1 = std::min(kReach, sw - 1 - x);
            int count = 0;
            for (int c = 0; c < n; ++c)
                sum[c] = 0;
            for (int d = d0; d <= d1; ++d) {
                const T* other = centre + std::ptrdiff_t(d) * n;
                if (!distanceBelow(other, centre, offsetCost[d + kReach]))
                    continue;
                ++count;
                for (int c = 0; c < n; ++c)
                    sum[c] += other[c];
            }
            for (int c = 0; c < n; ++c)
                out[std::size_t(x) * std::size_t(n) + std::size_t(c)] = (sum[c] + count / 2) / count;
        }
        if (progress) {
            if (progress->isCancelled())
                return false;
            progress->incStep();
        }
    }

    // Vertical pass over the tile, deciding on the source colours, averaging the horizontal
    // results.
    const std::ptrdiff_t stride = std::ptrdiff_t(sw) * n;
    for (int row = 0; row < th; ++row) {
        const int y = tileRect.top - srcRect.top + row;
        const int d0 = std::max(-kReach, -y);
        const int d1 = std::min(kReach, sh - 1 - y);
        T* out = dst + std::size_t(row) * std::size_t(tw) * std::size_t(n);
        for (int col = 0; col < tw; ++col) {
            const int x = tileRect.left - srcRect.left + col;
            const std::ptrdiff_t at = std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * n;
            const T* centre = src + at;
            int count = 0;
            for (int c = 0; c < n; ++c)
                sum[c] = 0;
            for (int d = d0; d <= d1; ++d) {
                const std::ptrdiff_t step = std::ptrdiff_t(d) * stride;
                if (!distanceBelow(centre + step, centre, offsetCost[d + kReach]))
                    continue;
                ++count;
                const std::int32_t* h = inter + at + step;
                for (int c = 0; c < n; ++c)
                    sum[c] += h[c];
            }
            for (int c = 0; c < n; ++c)
                out[std::size_t(col) * std::size_t(n) + std::size_t(c)] = T((sum[c] + count / 2) / count);
        }
        if (progress) {
            if (progress->isCancelled())
                return false;
            progress->incStep();
        }
    }
    return true;
}

template class MegatileProcessing<unsigned char, unsigned char>;
template class Transcate_PP<unsigned char, 75>;

} // namespace Tavno
