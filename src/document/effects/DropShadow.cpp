#include "document/effects/DropShadow.h"

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/LayerCombiner.h"
#include "colour/Profile.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/effects/EffectGeometry.h"
#include "document/effects/ShadowShaping.h"
#include "resample/TiledBoxBlur.h"

#include <QColor>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <utility>

namespace Tavno::Document {

DropShadow::EffectParams::EffectParams() : Combiner(new LayerCombiner) {}

// The combiner is copied through Clone, so the copy keeps the source's combiner class.
DropShadow::EffectParams::EffectParams(const EffectParams& other)
    : Combiner(static_cast<LayerCombiner*>(other.Combiner->Clone())), Color(other.Color), Distance(other.Distance), Angle(other.Angle), Spread(other.Spread), Size(other.Size)
{
}

DropShadow::EffectParams::~EffectParams() = default;

void DropShadow::EffectParams::swap(EffectParams& other)
{
    Combiner.swap(other.Combiner);
    Color.swap(other.Color);
    std::swap(Distance, other.Distance);
    std::swap(Angle, other.Angle);
    std::swap(Spread, other.Spread);
    std::swap(Size, other.Size);
}

DropShadow::DropShadow() = default;

DropShadow::DropShadow(const DropShadow& other) : LayerEffect(other), params_(other.params_) {}

DropShadow::~DropShadow() = default;

Scriptable* DropShadow::Clone() const
{
    return new DropShadow(*this);
}

void DropShadow::swap(DropShadow& other)
{
    params_.swap(other.params_);
    LayerEffect::swap(other);
}

bool DropShadow::IsEqualParameters(const LayerEffect* other) const
{
    if (!LayerEffect::IsEqualParameters(other))
        return false;
    const DropShadow* o = qobject_cast<const DropShadow*>(other);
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
        && a.Spread == b.Spread
        && a.Size == b.Size;
}

void DropShadow::RescaleParameters(float k, EffectParams& params)
{
    params.Distance = EffectGeometry::RescaledLength(params.Distance, k, 0, 300);
    params.Size = EffectGeometry::RescaledLength(params.Size, k, 0, 300);
}

void DropShadow::RescaleParameters(float k)
{
    RescaleParameters(k, params_);
}

void DropShadow::EvalLayerDirty(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
    Tavno::DataStorage::ChannelsDirty& dirty) const
{
    const Detail::tRegion<int> d = dirty.TotalDirty();
    if (d.isEmpty())
        return;
    const Detail::PointT<int> o = EffectGeometry::Offset(EffectGeometry::UsableLength(params_.Distance, 300), params_.Angle);
    const Detail::tRegion<int> r = EffectGeometry::Grown(d.translated(o), EffectGeometry::UsableLength(params_.Size, 300)) & bounds;
    EffectGeometry::IncludeColour(channels, r, dirty);
}

void DropShadow::Apply(const Tavno::DataStorage::ChannelsDirty& dirty, const Tavno::DataStorage::PixelPlane& source,
                       float scale, Tavno::DataStorage::PixelPlane& output, Detail::RectT<int>& bounds,
                       const volatile bool& stop, BufferMgr& buffers) const
{
    namespace DS = Tavno::DataStorage;
    using Region = Detail::tRegion<int>;
    using Rect = Detail::RectT<int>;
    if (dirty.channels().isEmpty())
        return;

    // Level lengths; stored lengths are kept within the kind's range at full size too.
    int distance = EffectGeometry::UsableLength(params_.Distance, 300);
    int size = EffectGeometry::UsableLength(params_.Size, 300);
    if (scale != 1.0f) {
        distance = EffectGeometry::RescaledLength(params_.Distance, scale, 0, 300);
        size = EffectGeometry::RescaledLength(params_.Size, scale, 0, 300);
    }
    const Detail::PointT<int> d = EffectGeometry::Offset(distance, params_.Angle);
    const Rect plane = source.rect();

    const Region e = dirty.TotalDirty();
    const Region reach = EffectGeometry::Grown(e.translated(d), size);
    const Rect shadowBounds(bounds.left + d.x - size, bounds.top + d.y - size, bounds.right + d.x + size,
                            bounds.bottom + d.y + size);
    const Region target = (reach & shadowBounds) & plane;

    const DS::PixelFormat alphaFloat(DS::ChannelSet(1, DS::Alpha), DS::CT_Float);
    const float zeroFloat = 0.0f;

    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    DS::PixelPlane* scratch = nullptr;
    Rect box;
    Region tb;
    if (!target.isEmpty() && srcAlpha) {
        const Region src = EffectGeometry::Grown(target.translated(Detail::PointT<int>(-d.x, -d.y)), size);
        box = src.BoundsBox();
        tb = target.translated(Detail::PointT<int>(-(box.left + d.x), -(box.top + d.y)));
        scratch = buffers.Get(QStringLiteral("tmp_pp"), DS::CT_Float, box.size(), DS::ChannelSet(1, DS::Alpha));
        DS::DataChannel* a = scratch->channelReadWrite(DS::Alpha);
        const Region inPlane = src & plane;
        // Box pixels the silhouette copy does not overwrite read as transparent.
        const Region outside = Region(box) ^ inPlane;
        DS::fill(*scratch, outside.translated(Detail::PointT<int>(-box.left, -box.top)), &zeroFloat, alphaFloat);
        if (stop)
            return;
        DS::copy(*scratch, *srcAlpha, DS::Alpha, inPlane, Detail::PointT<int>(-box.left, -box.top));
        const float sigma = static_cast<float>(size) / 3.0f;
        Tavno::DataStorage::Bluring_CLT<float>(a, a, Detail::PointT<float>(sigma, sigma), tb.BoundsBox(), nullptr,
                                               true);
        if (stop)
            return;
        DropShadow_PP<float> shape(a, static_cast<float>(params_.Spread) * 0.01f);
        for (const Rect& r : tb.rects())
            shape.processRectImpl(r, nullptr);
        if (stop)
            return;
    } else if (stop) {
        return;
    }

    // Where the change reached but the shadow is now absent, Alpha goes to 0; a change of the
    // whole plane clears everything, also the strip the offset leaves bare.
    Region cleared = (reach & plane) ^ target;
    if (e.rects().size() == 1 && e.rects().front() == plane)
        cleared = e;
    const int type = source.channelType(DS::Alpha) ? source.channelType(DS::Alpha) : source.dataType();
    const DS::PixelFormat alphaOut(DS::ChannelSet(1, DS::Alpha), static_cast<DS::ChannelType>(type));
    const std::uint64_t zero[2] = {0, 0};
    DS::fill(output, cleared, zero, alphaOut);
    if (stop || !scratch)
        return;

    DS::PixelFormat colourFormat = source.pixelFormat(7);
    colourFormat.removeChannel(DS::Alpha);
    std::vector<std::uint8_t> pixel(static_cast<std::size_t>(std::max(colourFormat.pixelSize(), 1)) + 16, 0);
    params_.Color.ConvertTo(colourFormat, Tavno::CMM::cProfile::fromBase(source.profile()), pixel.data());
    DS::fill(output, target, pixel.data(), colourFormat);
    if (stop)
        return;
    DS::DataChannel* outAlpha = output.channelReadWrite(DS::Alpha);
    if (outAlpha)
        DS::copy(output, *scratch->channelReadOnly(DS::Alpha), DS::Alpha, tb,
                 Detail::PointT<int>(box.left + d.x, box.top + d.y));
}

} // namespace Tavno::Document
