#include "document/ui/PropertyPanels.h"

#include "document/ArtisticLayer.h"
#include "document/ui/ArtisticLayerUI.h"

namespace Tavno::Document {

void RegisterPropertyPanels()
{
    ArtisticLayer::SetPanelFactory(
        [](const ArtisticLayer* layer) -> QWidget* { return new ArtisticLayerUI(layer, nullptr); });
}

} // namespace Tavno::Document
