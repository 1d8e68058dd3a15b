#include "document/scenegraph/ImageViewport.h"

namespace Tavno::Document {

ImageViewport::~ImageViewport() = default;

} // namespace Tavno::Document
