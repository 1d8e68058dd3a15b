#pragma once

#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "formats/FileFormatBase.h"

namespace Tavno::Document {
class RasterLayer;
}

namespace Tavno::Document::FileFormat {

// A document holding the plane as its one raster layer, active, named "Background" when the
// plane is opaque and "Layer 1" otherwise, with the mask when there is one: what a one-image
// file is as a document. layerOut, when given, receives that layer.
Tavno::Document::shared_ptr<Tavno::Document::DocumentData>
SingleLayerDocument(const Tavno::DataStorage::PixelPlane::ptr_t& plane, const Tavno::CMM::ProfilePtr& profile,
                    const MetaDataRef& metaData,
                    const Tavno::DataStorage::DataChannel::shared_ptr_t& mask = Tavno::DataStorage::DataChannel::shared_ptr_t(),
                    Tavno::Document::RasterLayer** layerOut = nullptr);

} // namespace Tavno::Document::FileFormat
