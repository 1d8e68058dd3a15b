#include "document/effects/ColorStroke.h"

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/LayerCombiner.h"
#include "document/effects/EffectGeometry.h"

#include <QColor>

#include <utility>

namespace Tavno::Document {

ColorStroke::StrokeCombiner::StrokeCombiner() = default;
ColorStroke::StrokeCombiner::StrokeCombiner(const StrokeCombiner& other) = default;
ColorStroke::StrokeCombiner::~StrokeCombiner() = default;

Scriptable* ColorStroke::StrokeCombiner::Clone() const
{
    return new StrokeCombiner(*this);
}

ColorStroke::EffectParams::EffectParams() : Combiner(new StrokeCombiner) {}

// The combiner is copied through Clone, so the copy keeps the source's combiner class.
ColorStroke::EffectParams::EffectParams(const EffectParams& other)
    : Combiner(static_cast<LayerCombiner*>(other.Combiner->Clone())), Color(other.Color), Size(other.Size), Spare(other.Spare), Smooth(other.Smooth), Border(other.Border), Position(other.Position)
{
}

ColorStroke::EffectParams::~EffectParams() = default;

void ColorStroke::EffectParams::swap(EffectParams& other)
{
    Combiner.swap(other.Combiner);
    Color.swap(other.Color);
    std::swap(Size, other.Size);
    std::swap(Spare, other.Spare);
    std::swap(Smooth, other.Smooth);
    std::swap(Border, other.Border);
    std::swap(Position, other.Position);
}

ColorStroke::ColorStroke() = default;

ColorStroke::ColorStroke(const ColorStroke& other) : LayerEffect(other), params_(other.params_) {}

ColorStroke::~ColorStroke() = default;

Scriptable* ColorStroke::Clone() const
{
    return new ColorStroke(*this);
}

void ColorStroke::swap(ColorStroke& other)
{
    params_.swap(other.params_);
    LayerEffect::swap(other);
}

bool ColorStroke::IsEqualParameters(const LayerEffect* other) const
{
    if (!LayerEffect::IsEqualParameters(other))
        return false;
    const ColorStroke* o = qobject_cast<const ColorStroke*>(other);
    if (!o)
        return false;
    const EffectParams& a = params_;
    const EffectParams& b = o->params_;
    if (!a.Combiner->IsEqualParameters(b.Combiner.get()))
        return false;
    if (!a.Color.IsEqual(b.Color, false))
        return false;
    return a.Size == b.Size
        && a.Spare == b.Spare
        && a.Smooth == b.Smooth
        && a.Border == b.Border
        && a.Position == b.Position;
}

void ColorStroke::RescaleParameters(float k, EffectParams& params)
{
    params.Size = EffectGeometry::RescaledLength(params.Size, k, 1, 200);
    params.Smooth = EffectGeometry::RescaledLength(params.Smooth, k, 0, 50);
}

void ColorStroke::RescaleParameters(float k)
{
    RescaleParameters(k, params_);
}

void ColorStroke::EvalLayerDirty(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
    Tavno::DataStorage::ChannelsDirty& dirty) const
{
    const Detail::tRegion<int> d = dirty.TotalDirty();
    if (d.isEmpty())
        return;
    const int size = EffectGeometry::UsableLength(params_.Size, 200);
    const float w = params_.Position == 1 ? (static_cast<float>(size) + 1.0f) * 0.5f : static_cast<float>(size);
    const int g = static_cast<int>(w) + EffectGeometry::UsableLength(params_.Smooth, 50);
    const Detail::tRegion<int> r = EffectGeometry::Grown(d, 2 * g + 2) & bounds;
    // The stroke reaches every channel, Alpha included.
    if (!r.isEmpty())
        dirty.Include(channels, r);
}

} // namespace Tavno::Document
