#include "core/qimage/Thumbnails.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/CheatScaled.h"
#include "core/qimage/QImageBridge.h"
#include "core/scaling/ScaleData.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;

SizeT<int> ThumbnailTargetSize(int width, int height, int maxSize)
{
    const double a = double(width) / height;
    if (a >= 1.0)
        return {maxSize, std::max(1, int(std::lround(maxSize / a)))};
    return {std::max(1, int(std::lround(maxSize * a))), maxSize};
}

bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int maxSize)
{
    const ChannelSet set = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    if (set.count() == 1)
        return ThumbnailToQImage(out, plane.channelReadOnly(set.first()), QColor(Qt::white), maxSize);
    const int w = plane.width(), h = plane.height();
    if (std::max(w, h) <= maxSize || w < 1 || h < 1)
        return DataStorage2QImage(out, plane, true);
    const SizeT<int> target = ThumbnailTargetSize(w, h, maxSize);
    QImage image;
    if (std::max(w, h) <= 2 * maxSize) {
        DataStorage2QImage(image, plane, true);
    } else {
        PixelPlane reduced(set, plane.channelType(set.first()), SizeT<int>(2 * target.width, 2 * target.height),
                           plane.profile());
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
    if (!channel || std::max(channel->width(), channel->height()) <= maxSize || channel->width() < 1 ||
        channel->height() < 1) {
        DataChannel2QImage(out, channel, colour, true);
        return true;
    }
    const SizeT<int> target = ThumbnailTargetSize(channel->width(), channel->height(), maxSize);
    QImage image;
    if (std::max(channel->width(), channel->height()) > 2 * maxSize) {
        DataChannel reduced(SizeT<int>(2 * target.width, 2 * target.height), channel->type());
        scaleData<Nearest>(&reduced, channel, reduced.rect(), channel->rect());
        DataChannel2QImage(image, &reduced, colour, true);
    } else {
        DataChannel2QImage(image, channel, colour, true);
    }
    out = CheatScaled_FitToSize(image, maxSize);
    return true;
}

} // namespace Tavno::DataStorage
