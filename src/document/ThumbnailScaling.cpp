/*
 * Passes thumbnail scaling on to the pixel-storage scaler, and hands null images back before
 * reaching it.
 */
#include "document/ThumbnailScaling.h"

#include "core/qimage/CheatScaled.h"

#include <QImage>


namespace Tavno::Document {

QImage FitThumbnailToSize(const QImage& image, int size)
{
    if (image.isNull())
        return image;
    return Tavno::DataStorage::CheatScaled_FitToSize(image, size);
}

} // namespace Tavno::Document
