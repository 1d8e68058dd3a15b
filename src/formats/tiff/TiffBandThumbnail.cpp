/*
 * Builds a reduced copy of an image while its rows pass by in bands, then scales that copy to the
 * thumbnail. The constructor decides whether this is possible and works out which source column
 * and row each reduced pixel comes from; take copies the picked pixels out of a band, and image
 * turns the finished copy into a QImage. When usable is false, take does nothing and image gives a
 * null image. image has to run after the threads calling take have finished, since the shared row
 * counter does not order their pixel writes.
 */
#include "formats/tiff/TiffBandThumbnail.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/CheatScaled.h"
#include "core/qimage/QImageBridge.h"
#include "core/qimage/Thumbnails.h"
#include "core/scaling/ScaleData.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::SizeT;

TiffBandThumbnail::TiffBandThumbnail(const PixelPlane& plane, const PixelFormat& written, int maxSize)
    : plane_(plane), written_(written), maxSize_(maxSize)
{
    const ChannelSet shown = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    const int w = plane.width(), h = plane.height();
    // One channel is shown in white, a small plane is not reduced: both as the plane's own.
    if (shown.count() < 2 || w < 1 || h < 1 || std::max(w, h) <= 2 * maxSize)
        return;
    for (int c : shown)
        if (c >= Mask || !written.hasChannel(c) || plane.channelType(c) != CT_UInt8)
            return;
    for (int i = 0; i < written.count(); ++i)
        if (written.type(i) != CT_UInt8)
            return;
    // The reduction is twice the target in each direction, leaving the last halving to the scaling
    // in image. For a 4000 pixel wide plane and a target width of 256, width_ is 512 and rx is
    // 7.8125 source columns per pick.
    const SizeT<int> target = ThumbnailTargetSize(w, h, maxSize);
    width_ = 2 * target.width;
    height_ = 2 * target.height;
    const float rx = float(w) / float(width_), ry = float(h) / float(height_);
    sx_.resize(std::size_t(width_));
    sy_.resize(std::size_t(height_));
    for (int x = 0; x < width_; ++x)
        sx_[std::size_t(x)] = nearestSource(0, x, rx);
    for (int y = 0; y < height_; ++y)
        sy_[std::size_t(y)] = nearestSource(0, y, ry);
    // A pick outside the plane leaves the reduction's element as it was: not worth copying.
    const auto outside = [](const std::vector<int>& v, int n) {
        return std::any_of(v.begin(), v.end(), [n](int s) { return s < 0 || s >= n; });
    };
    // take finds its rows by binary search, so sy_ must ascend; equal neighbours are allowed.
    if (outside(sx_, w) || outside(sy_, h) || !std::is_sorted(sy_.begin(), sy_.end()))
        return;
    pixelBytes_ = std::size_t(written.count());
    reduced_.resize(std::size_t(width_) * std::size_t(height_) * pixelBytes_);
    usable_ = true;
}

void TiffBandThumbnail::take(const std::uint8_t* band, int top, int rows, std::size_t rowElements)
{
    if (!usable_)
        return;
    // Selects the reduced rows whose source row lies in [top, top + rows). With picks 10, 18 and
    // 26, a band of 8 rows from 16 serves only 18. Bands that do not overlap write separate parts
    // of reduced_, which is why no lock is needed.
    const auto first = std::lower_bound(sy_.begin(), sy_.end(), top);
    const auto last = std::lower_bound(first, sy_.end(), top + rows);
    const std::size_t n = pixelBytes_;
    for (auto r = first; r != last; ++r) {
        const std::uint8_t* from = band + std::size_t(*r - top) * rowElements;
        std::uint8_t* to = reduced_.data() + std::size_t(r - sy_.begin()) * std::size_t(width_) * n;
        if (n == 3) {
            for (const int x : sx_) {
                const std::uint8_t* p = from + std::size_t(x) * 3;
                to[0] = p[0];
                to[1] = p[1];
                to[2] = p[2];
                to += 3;
            }
        } else {
            for (const int x : sx_) {
                std::memcpy(to, from + std::size_t(x) * n, n);
                to += n;
            }
        }
    }
    // Counts reduced rows, not source rows. A band handed over twice would be counted twice and
    // image would no longer match height_, so each source row is to be given once.
    rowsTaken_.fetch_add(int(last - first), std::memory_order_relaxed);
}

QImage TiffBandThumbnail::image() const
{
    if (!usable_ || rowsTaken_.load(std::memory_order_relaxed) != height_)
        return QImage();
    const ChannelSet shown = plane_.channelSet(CF_Color | CF_AlphaMask | CF_User);
    PixelPlane reduced(shown, plane_.channelType(shown.first()), SizeT<int>(width_, height_), plane_.profile());
    reduced.setPalette(plane_.palette());
    setData(reduced, reduced.rect(), reduced_.data(), unsigned(std::size_t(width_) * pixelBytes_), written_);
    QImage image;
    DataStorage2QImage(image, reduced, true);
    return CheatScaled_FitToSize(image, maxSize_);
}

} // namespace Tavno::Document::FileFormat
