#pragma once

// A document state as a loader leaves it, for the tests and the command-line tools of the
// masking workflow.

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/workspace/DefaultProfile.h"

#include <QString>

namespace TestSupport {

// The plane as the one active raster layer (id 1), with the document's channel set and type
// taken from the plane, a default profile of its colour space and an empty metadata tree.
inline Tavno::Document::shared_ptr<Tavno::Document::DocumentData>
loadedState(const Tavno::DataStorage::PixelPlane& plane, const QString& layerName = QStringLiteral("photo"))
{
    namespace DS = Tavno::DataStorage;
    namespace Doc = Tavno::Document;
    Doc::shared_ptr<Doc::DocumentData> state(new Doc::DocumentData);
    const DS::ChannelSet channels = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
    state->SetChannelSet(channels);
    state->SetChannelType(plane.dataType());
    state->SetSize(plane.size());
    state->SetProfile(Doc::DefaultDocumentProfile(channels.colorSpace()));
    state->SetMetaData(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
    raster->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(plane)));
    raster->SetBlendChannels(channels);
    raster->SetName(layerName);
    const unsigned id = state->internalAddLayer(layer, 0, 0, Doc::IM_Above);
    state->rwActiveLayers().SetSingleActiveLayer(id);
    return state;
}

} // namespace TestSupport
