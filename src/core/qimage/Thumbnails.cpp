/*
 * Makes thumbnails in two stages: large sources are first cut by nearest-neighbour picks to twice
 * the target size, then converted to a 32-bit image and averaged down by CheatScaled_FitToSize.
 * Colour conversion thus runs on few pixels. Planes with a single channel are passed on to the
 * channel overloads, which tint instead of converting. The canvas overloads place the source at an
 * offset on a larger or smaller area and sample from that area, handing small canvases to the
 * plain overloads.
 */
#include "core/qimage/Thumbnails.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/CheatScaled.h"
#include "core/qimage/QImageBridge.h"
#include "core/scaling/ScaleData.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// The canvas's rectangle in the source's coordinates: Nearest's picks are the same from either.
// False when the source lies wholly outside the canvas: its offset may then be any int, whose
// negation need not be one.
bool canvasInSource(const SizeT<int>& canvas, const SizeT<int>& source, const PointT<int>& offset, RectT<int>& out)
{
    // Widened first, because the sums with a far offset could overflow an int. A canvas of 100 x
    // 80 with a 50 x 50 source at (10, -20) gives left -10, top 20, right 90, bottom 100 in source
    // coordinates.
    const std::int64_t x = offset.x, y = offset.y;
    if (x >= canvas.width || y >= canvas.height || x + source.width <= 0 || y + source.height <= 0)
        return false;
    out = RectT<int>(int(-x), int(-y), int(canvas.width - x), int(canvas.height - y));
    return true;
}

// Twice a requested size, past an int from 2^30 on. A plane is reduced first only when it is
// larger than this, so the reduced plane, twice the target, is always an int's size.
std::int64_t twice(int maxSize)
{
    return 2 * std::int64_t(maxSize);
}

// A thumbnail has a pixel at least: a size of 0 (or below) asks for one of 1.
int smallest(int maxSize)
{
    return std::max(maxSize, 1);
}

} // namespace

// The longer side becomes maxSize and the other follows the aspect ratio: 4000 x 3000 at 256 gives
// 256 x 192. A thin 5000 x 5 at 100 would round to 0 and is held at 1. Both sides must be at least
// 1, which the callers here check first.
SizeT<int> ThumbnailTargetSize(int width, int height, int maxSize)
{
    const double a = double(width) / height;
    if (a >= 1.0)
        return {maxSize, std::max(1, int(std::lround(maxSize / a)))};
    return {std::max(1, int(std::lround(maxSize * a))), maxSize};
}

int ThumbnailMaxSize(unsigned int size)
{
    // Limited before the cast, so sizes above the int range become the largest int, not a negative
    // number.
    return int(std::min<unsigned int>(size, unsigned(std::numeric_limits<int>::max())));
}

bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int maxSize)
{
    maxSize = smallest(maxSize);
    const ChannelSet set = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    if (set.count() == 1)
        return ThumbnailToQImage(out, plane.channelReadOnly(set.first()), QColor(Qt::white), maxSize);
    const int w = plane.width(), h = plane.height();
    // A plane that already fits is converted at its own size and not enlarged. An empty one goes
    // the same way and gives a null image.
    if (std::max(w, h) <= maxSize || w < 1 || h < 1)
        return DataStorage2QImage(out, plane, true);
    const SizeT<int> target = ThumbnailTargetSize(w, h, maxSize);
    QImage image;
    if (std::max(w, h) <= twice(maxSize)) {
        DataStorage2QImage(image, plane, true);
    } else {
        // For 4000 x 3000 at 256 this is 512 x 384. The later 2:1 step then picks columns 0 and 1
        // and rows 0 and 1 for the first pixel, so each output pixel is the mean of a full 2 x 2
        // block.
        PixelPlane reduced(set, plane.channelType(set.first()), SizeT<int>(2 * target.width, 2 * target.height),
                           plane.profile());
        // Indexed samples mean nothing without their palette. Nearest only picks values, so
        // indexes stay valid; averaging waits until they have become colours.
        reduced.setPalette(plane.palette());
        for (int c : set) {
            if (c >= Mask)
                continue;
            scaleData<Nearest>(reduced.channelReadWrite(c), plane.channelReadOnly(c), reduced.rect(), plane.rect());
        }
        DataStorage2QImage(image, reduced, true);
    }
    out = CheatScaled_FitToSize(image, maxSize);
    return true;
}

bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& colour, int maxSize)
{
    maxSize = smallest(maxSize);
    // The null test must stay first, as the other conditions read the channel. DataChannel2QImage
    // accepts null and answers with a null image.
    if (!channel || std::max(channel->width(), channel->height()) <= maxSize || channel->width() < 1 ||
        channel->height() < 1) {
        DataChannel2QImage(out, channel, colour, true);
        return true;
    }
    const SizeT<int> target = ThumbnailTargetSize(channel->width(), channel->height(), maxSize);
    QImage image;
    if (std::max(channel->width(), channel->height()) > twice(maxSize)) {
        DataChannel reduced(SizeT<int>(2 * target.width, 2 * target.height), channel->type());
        scaleData<Nearest>(&reduced, channel, reduced.rect(), channel->rect());
        DataChannel2QImage(image, &reduced, colour, true);
    } else {
        DataChannel2QImage(image, channel, colour, true);
    }
    out = CheatScaled_FitToSize(image, maxSize);
    return true;
}

bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, const SizeT<int>& canvas, const PointT<int>& offset,
                       int maxSize)
{
    maxSize = smallest(maxSize);
    const ChannelSet set = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    if (set.count() == 1) {
        const DataChannel* channel = plane.channelReadOnly(set.first());
        if (channel) {
            // Eight bytes, as wide as a double, so the same zero serves as a fill element for each
            // type the tinted image supports.
            const std::uint64_t zero = 0;
            return ThumbnailToQImage(out, *channel, canvas, offset, &zero, QColor(Qt::white), maxSize);
        }
    }
    const int w = canvas.width, h = canvas.height;
    const int type = plane.channelType(set.first());
    RectT<int> source;
    const bool meets = canvasInSource(canvas, plane.size(), offset, source);
    // The canvas is built at full size here. Being no larger than twice maxSize, it is not reduced
    // again by the plane overload it is handed to.
    if (std::max(w, h) <= twice(maxSize) || w < 1 || h < 1) {
        PixelPlane whole(set, type, canvas, plane.profile());
        whole.setPalette(plane.palette());
        for (int c : set) {
            const DataChannel* from = plane.channelReadOnly(c);
            DataChannel* to = whole.channelWriteOnly(c);
            if (from && to && meets)
                to->copy(*from, from->rect(), offset);
        }
        return ThumbnailToQImage(out, whole, maxSize);
    }
    const SizeT<int> target = ThumbnailTargetSize(w, h, maxSize);
    PixelPlane reduced(set, type, SizeT<int>(2 * target.width, 2 * target.height), plane.profile());
    reduced.setPalette(plane.palette());
    // source is only set when the canvas and the plane overlap; without overlap it must not be
    // used, and reduced stays as constructed.
    if (meets) {
        for (int c : set) {
            if (c >= Mask)
                continue;
            // The source rectangle is the whole canvas seen from the plane, so it can start at
            // negative coordinates or end beyond the plane's edges. That keeps the plane at its
            // place and scale within the thumbnail.
            scaleData<Nearest>(reduced.channelReadWrite(c), plane.channelReadOnly(c), reduced.rect(), source);
        }
    }
    QImage image;
    DataStorage2QImage(image, reduced, true);
    out = CheatScaled_FitToSize(image, maxSize);
    return true;
}

bool ThumbnailToQImage(QImage& out, const DataChannel& channel, const SizeT<int>& canvas, const PointT<int>& offset,
                       const void* fill, const QColor& colour, int maxSize)
{
    maxSize = smallest(maxSize);
    const int w = canvas.width, h = canvas.height;
    const bool reduce = std::max(w, h) > twice(maxSize) && w >= 1 && h >= 1;
    const SizeT<int> target = reduce ? ThumbnailTargetSize(w, h, maxSize) : canvas;
    DataChannel made(reduce ? SizeT<int>(2 * target.width, 2 * target.height) : canvas, channel.type());
    // The fill must come before the copy or scaling, which write the channel's samples over it;
    // done later it would wipe them out. fill has to point to an element of the channel's own
    // type.
    made.fillRect(made.rect(), fill);
    RectT<int> source;
    const bool meets = canvasInSource(canvas, SizeT<int>(channel.width(), channel.height()), offset, source);
    if (!reduce) {
        if (meets)
            made.copy(channel, channel.rect(), offset);
        // Averaging, if still needed, happens in the plain overload; a canvas within maxSize keeps
        // its own size.
        return ThumbnailToQImage(out, &made, colour, maxSize);
    }
    if (meets)
        scaleData<Nearest>(&made, &channel, made.rect(), source);
    QImage image;
    DataChannel2QImage(image, &made, colour, true);
    out = CheatScaled_FitToSize(image, maxSize);
    return true;
}

} // namespace Tavno::DataStorage
