/*
 * Falls back to the plain zoom unless a viewport overrides it.
 */
#include "document/scenegraph/ImageViewport.h"

namespace Tavno::Document {

ImageViewport::~ImageViewport() = default;

double ImageViewport::LevelZoom() const
{
    return ImageZoom();
}

} // namespace Tavno::Document
