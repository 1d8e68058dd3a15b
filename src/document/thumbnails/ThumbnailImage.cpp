#include "document/thumbnails/ThumbnailImage.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/CheatScaled.h"
#include "core/qimage/Thumbnails.h"
#include "core/scaling/ScaleData.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

// Grey levels (with alpha when given) of one or two 8-bit entries per pixel into ARGB.
QImage greyImage(const DS::PixelPlane& plane, int grey, int alpha)
{
    const int w = plane.width();
    const int h = plane.height();
    DS::PixelFormat format;
    format.addChannel(DS::Channel(grey), DS::CT_UInt8);
    if (alpha)
        format.addChannel(DS::Channel(alpha), DS::CT_UInt8);
    const int step = format.pixelSize();
    // A band of tile rows at a time: one transfer over its tiles instead of one per row.
    constexpr int kBand = 64;
    const std::size_t rowBytes = std::size_t(w) * std::size_t(step);
    std::vector<std::uint8_t> band(rowBytes * std::size_t(std::min(h, kBand)), 255);
    QImage image(w, h, QImage::Format_ARGB32);
    for (int top = 0; top < h; top += kBand) {
        const int bottom = std::min(h, top + kBand);
        DS::getData(plane, Detail::RectT<int>(0, top, w, bottom), band.data(), unsigned(rowBytes), format);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* row = band.data() + std::size_t(y - top) * rowBytes;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const std::uint8_t g = row[std::size_t(x * step)];
                const std::uint8_t a = alpha ? row[std::size_t(x * step + 1)] : 255;
                out[x] = qRgba(g, g, g, a);
            }
        }
    }
    return image;
}

QImage rgbImage(const DS::PixelPlane& plane)
{
    QImage image(plane.width(), plane.height(), QImage::Format_ARGB32);
    // Opaque where the plane has no Alpha.
    image.fill(0xFF000000u);
    DS::getData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()), DS::PixelFormat::qrgbaFormat());
    return image;
}

// The channels of a plane whose longer side is more than twice maxSide, by nearest neighbour at
// twice the thumbnail's size: a job then reads a few hundred thousand pixels of a large image
// instead of rendering all of it into an image of its full size first.
DS::PixelPlane reducedPlane(const DS::PixelPlane& plane, const DS::ChannelSet& channels, int maxSide)
{
    const Detail::SizeT<int> target = DS::ThumbnailTargetSize(plane.width(), plane.height(), maxSide);
    const Detail::SizeT<int> size(2 * target.width, 2 * target.height);
    DS::PixelPlane reduced;
    for (const int c : channels) {
        const DS::DataChannel* source = plane.channelReadOnly(c);
        DS::DataChannel channel(size, source->type());
        DS::scaleData<DS::Nearest>(&channel, source, channel.rect(), source->rect());
        reduced.addChannel(c, channel);
    }
    return reduced;
}

} // namespace

bool PlaneToThumbnail(QImage& image, const DS::PixelPlane& plane, int maxSide)
{
    const int w = plane.width();
    const int h = plane.height();
    if (w < 1 || h < 1 || maxSide < 1)
        return false;
    const DS::ChannelSet all = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    const DS::ChannelSet colour = all.filter(DS::CF_Color);
    const int alpha = plane.hasChannel(DS::Alpha) ? int(DS::Alpha) : 0;
    const bool grey = all.count() == 1 || colour.incompleteColorSpace() == DS::CS_Gray;
    if (!grey && colour.incompleteColorSpace() != DS::CS_RGB)
        // CMYK, Lab and indexed planes through pixel storage's own conversion.
        return DS::ThumbnailToQImage(image, plane, maxSide) && !image.isNull();
    const int longer = std::max(w, h);
    const bool reduce = longer > 2 * maxSide;
    const DS::PixelPlane reduced = reduce ? reducedPlane(plane, all, maxSide) : DS::PixelPlane();
    const DS::PixelPlane& source = reduce ? reduced : plane;
    const QImage shown = all.count() == 1 ? greyImage(source, all.first(), 0)
                         : grey           ? greyImage(source, DS::Gray, alpha)
                                          : rgbImage(source);
    // The last step is the four-sample average of the cheap scaling, from at most twice the size.
    image = longer <= maxSide ? shown : DS::CheatScaled_FitToSize(shown, maxSide);
    return !image.isNull();
}

} // namespace Tavno::Document::Detail
