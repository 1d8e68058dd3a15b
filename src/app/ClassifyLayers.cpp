#include "app/ClassifyLayers.h"

#include "document/RasterLayer.h"

#include <QLatin1String>

namespace {
// Exact, case-sensitive markers: projects are recognised by them.
const QLatin1String kForeground("[_TAVNO_Mattecore_Foreground_]");
const QLatin1String kBackground("[_TAVNO_Mattecore_Background_]");
const QLatin1String kOriginal("[_TAVNO_Mattecore_Original_]");
} // namespace

ClassifyLayers::ClassifyLayers() : Tavno::Document::LayerVisitor(true, true) { }

ClassifyLayers::~ClassifyLayers() = default;

void ClassifyLayers::VisitLayerGroup(const Tavno::Document::LayerGroup*) { }

void ClassifyLayers::VisitRasterLayer(const Tavno::Document::RasterLayer* layer)
{
    if (!layer)
        return;
    const QString& name = layer->Name();
    if (name == kForeground)
        foregroundId = layer->Id();
    else if (name == kBackground)
        backgroundId = layer->Id();
    else if (name == kOriginal)
        originalId = layer->Id();
}

void ClassifyLayers::UnhandledVisit(const Tavno::Document::Layer*) { }
