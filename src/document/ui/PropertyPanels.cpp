/*
 * Couples three document classes to their widgets through factory callbacks, so a panel is built
 * when a factory runs, not at registration.
 */
#include "document/ui/PropertyPanels.h"

#include "document/ArtisticLayer.h"
#include "document/LayerCombiner.h"
#include "document/ui/ArtisticLayerUI.h"
#include "document/ui/CombinerUI.h"
#include "document/ui/EffectPanels.h"

namespace Tavno::Document {

void RegisterPropertyPanels()
{
    // The panel starts without a parent, so whoever receives it must take ownership.
    ArtisticLayer::SetPanelFactory(
        [](const ArtisticLayer* layer) -> QWidget* { return new ArtisticLayerUI(layer, nullptr); });
    LayerCombiner::SetPanelFactory([](const Layer* layer) -> QWidget* { return new CombinerUI(layer, nullptr); });
    LayerEffect::SetPanelFactory(&MakeEffectPanel);
}

} // namespace Tavno::Document
