#include "engine/WorkingLayers.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "engine/fill/FillOperations.h"

#include <QString>

namespace Tavno {

namespace DS = DataStorage;
using Document::shared_ptr;

bool MakeWorkingLayers(shared_ptr<Document::DocumentData>& state, WorkingLayers& layers)
{
    layers = WorkingLayers();
    if (!state)
        return false;
    const unsigned loadedId = state->GetActiveLayers().SingleLayer();
    if (loadedId == 0 || !state->Get<Document::RasterLayer>(loadedId) ||
        !state->Get<Document::RasterLayer>(loadedId)->Plane())
        return false;

    state.ExclusiveData();
    shared_ptr<Document::Layer>& slot = state->rwRootGroup()->rwGetChild(loadedId);
    slot.ExclusiveData();
    auto* loaded = static_cast<Document::RasterLayer*>(slot.get());
    DS::PixelPlane* plane = loaded->rwPlane().exclusiveData();
    const DS::ChannelSet documentChannels = state->GetChannelSet();

    // The hidden, unchanged copy (tiles shared), alpha included.
    shared_ptr<Document::Layer> original(new Document::RasterLayer);
    {
        auto* layer = static_cast<Document::RasterLayer*>(original.get());
        layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(*plane)));
        layer->SetBlendChannels(documentChannels);
        layer->SetCombiner(shared_ptr<Document::LayerCombiner>(new Document::LayerCombiner));
        layer->SetCommonVisible(false);
        layer->SetName(QStringLiteral("[_TAVNO_Mattecore_Original_]"));
    }
    layers.originalId = state->internalAddLayer(original, 0, 0, Document::IM_Above);

    // The image's alpha moves into the Foreground's mask; the layer itself becomes opaque.
    Document::Layer::ChannelPtr mask(new DS::DataChannel(plane->size(), DS::CT_UInt8));
    if (hasActualAlpha(*plane)) {
        mask->copy(*plane->channelReadOnly(DS::Alpha), plane->rect(), Detail::PointT<int>(0, 0));
        fillAlphaByValue(*plane, plane->rect(), 1.0f);
    } else {
        fillByValue(*mask, mask->rect(), 1.0f);
    }
    loaded->SetMask(mask);
    loaded->SetMaskLinked(true);
    DS::ChannelSet blend = plane->channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    blend |= DS::ChannelSet(1, DS::Mask);
    loaded->SetBlendChannels(blend);
    loaded->SetName(QStringLiteral("[_TAVNO_Mattecore_Foreground_]"));
    layers.foregroundId = loadedId;

    shared_ptr<Document::Layer> background(new Document::RasterLayer);
    {
        auto* layer = static_cast<Document::RasterLayer*>(background.get());
        DS::PixelPlane::ptr_t backgroundPlane(new DS::PixelPlane(
            documentChannels, state->GetChannelType(), state->GetSize(), state->GetProfile()));
        layers.backgroundPlane = backgroundPlane.get();
        layer->SetPlane(backgroundPlane);
        layer->SetBlendChannels(documentChannels);
        layer->SetCombiner(shared_ptr<Document::LayerCombiner>(new Document::LayerCombiner));
        layer->SetCommonVisible(true);
        layer->SetName(QStringLiteral("[_TAVNO_Mattecore_Background_]"));
    }
    layers.backgroundId = state->internalAddLayer(background, 0, loadedId, Document::IM_Below);
    return true;
}

} // namespace Tavno
