#include "document/effects/ColorOverlay.h"

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/LayerCombiner.h"
#include "document/effects/EffectGeometry.h"

#include <QColor>

#include <utility>

namespace Tavno::Document {

ColorOverlay::EffectParams::EffectParams() : Combiner(new LayerCombiner), Color(QColor(Qt::red)) {}

// The combiner is copied through Clone, so the copy keeps the source's combiner class.
ColorOverlay::EffectParams::EffectParams(const EffectParams& other)
    : Combiner(static_cast<LayerCombiner*>(other.Combiner->Clone())), Color(other.Color)
{
}

ColorOverlay::EffectParams::~EffectParams() = default;

void ColorOverlay::EffectParams::swap(EffectParams& other)
{
    Combiner.swap(other.Combiner);
    Color.swap(other.Color);
}

ColorOverlay::ColorOverlay() = default;

ColorOverlay::ColorOverlay(const ColorOverlay& other) : LayerEffect(other), params_(other.params_) {}

ColorOverlay::~ColorOverlay() = default;

Scriptable* ColorOverlay::Clone() const
{
    return new ColorOverlay(*this);
}

void ColorOverlay::swap(ColorOverlay& other)
{
    params_.swap(other.params_);
    LayerEffect::swap(other);
}

bool ColorOverlay::IsEqualParameters(const LayerEffect* other) const
{
    if (!LayerEffect::IsEqualParameters(other))
        return false;
    const ColorOverlay* o = qobject_cast<const ColorOverlay*>(other);
    if (!o)
        return false;
    const EffectParams& a = params_;
    const EffectParams& b = o->params_;
    if (!a.Combiner->IsEqualParameters(b.Combiner.get()))
        return false;
    if (!a.Color.IsEqual(b.Color, false))
        return false;
    return true;
}

void ColorOverlay::RescaleParameters(float) {}

// The overlay draws only where the layer changed, which is dirty already.
void ColorOverlay::EvalLayerDirty(const Detail::RectT<int>&, const Tavno::DataStorage::ChannelSet&,
    Tavno::DataStorage::ChannelsDirty&) const
{
}

} // namespace Tavno::Document
