#include "document/effects/Satin.h"

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/LayerCombiner.h"
#include "document/effects/EffectGeometry.h"

#include <QColor>

#include <utility>

namespace Tavno::Document {

Satin::EffectParams::EffectParams() : Combiner(new LayerCombiner) {}

// The combiner is copied through Clone, so the copy keeps the source's combiner class.
Satin::EffectParams::EffectParams(const EffectParams& other)
    : Combiner(static_cast<LayerCombiner*>(other.Combiner->Clone())), Color(other.Color), Distance(other.Distance), Angle(other.Angle), Size(other.Size), Invert(other.Invert)
{
}

Satin::EffectParams::~EffectParams() = default;

void Satin::EffectParams::swap(EffectParams& other)
{
    Combiner.swap(other.Combiner);
    Color.swap(other.Color);
    std::swap(Distance, other.Distance);
    std::swap(Angle, other.Angle);
    std::swap(Size, other.Size);
    std::swap(Invert, other.Invert);
}

Satin::Satin() = default;

Satin::Satin(const Satin& other) : LayerEffect(other), params_(other.params_) {}

Satin::~Satin() = default;

Scriptable* Satin::Clone() const
{
    return new Satin(*this);
}

void Satin::swap(Satin& other)
{
    params_.swap(other.params_);
    LayerEffect::swap(other);
}

bool Satin::IsEqualParameters(const LayerEffect* other) const
{
    if (!LayerEffect::IsEqualParameters(other))
        return false;
    const Satin* o = qobject_cast<const Satin*>(other);
    if (!o)
        return false;
    const EffectParams& a = params_;
    const EffectParams& b = o->params_;
    if (!a.Combiner->IsEqualParameters(b.Combiner.get()))
        return false;
    if (!a.Color.IsEqual(b.Color, false))
        return false;
    return a.Distance == b.Distance
        && a.Angle == b.Angle
        && a.Size == b.Size
        && a.Invert == b.Invert;
}

void Satin::RescaleParameters(float k, EffectParams& params)
{
    params.Distance = EffectGeometry::RescaledLength(params.Distance, k, 0, 300);
    params.Size = EffectGeometry::RescaledLength(params.Size, k, 0, 300);
}

void Satin::RescaleParameters(float k)
{
    RescaleParameters(k, params_);
}

void Satin::EvalLayerDirty(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
    Tavno::DataStorage::ChannelsDirty& dirty) const
{
    const Detail::tRegion<int> d = dirty.TotalDirty();
    if (d.isEmpty())
        return;
    const Detail::PointT<int> o = EffectGeometry::Offset(EffectGeometry::UsableLength(params_.Distance, 300), params_.Angle);
    const Detail::tRegion<int> moved = d | d.translated(o) | d.translated(Detail::PointT<int>(-o.x, -o.y));
    const Detail::tRegion<int> r = EffectGeometry::Grown(moved, EffectGeometry::UsableLength(params_.Size, 300)) & bounds;
    EffectGeometry::IncludeColour(channels, r, dirty);
}

} // namespace Tavno::Document
