#include "document/ThumbnailScaling.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Tavno::Document {

QImage FitThumbnailToSize(const QImage& image, int size)
{
    if (image.isNull())
        return image;
    const int w = image.width(), h = image.height();
    if (std::max(w, h) == size)
        return image.copy();
    // Scale by the longer side (the height only when the image is taller than wide), each
    // side rounded half away from zero.
    const double f = h > w ? double(size) / h : double(size) / w;
    const int tw = std::max(1, int(std::lround(w * f)));
    const int th = std::max(1, int(std::lround(h * f)));
    return image.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace Tavno::Document
