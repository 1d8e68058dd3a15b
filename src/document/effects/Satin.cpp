#include "document/effects/Satin.h"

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
#include "resample/PlaneBoxBlur.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tavno::Document {

namespace {

namespace DS = Tavno::DataStorage;

// The two moved copies live in channels 10 and 11 of a full-size scratch plane of the
// source's element type, in plane coordinates.
template <typename T>
void shapeSatin(DS::PixelPlane& scratch, const Detail::tRegion<int>& target, float sigma, bool invert,
                const volatile bool& stop, bool& stopped)
{
    const Detail::RectT<int> box = target.BoundsBox();
    if (!box.isEmpty())
        DS::Bluring_CLT<T, DS::PixelPlane, DS::PixelPlane>(&scratch, &scratch, Detail::PointT<float>(sigma, sigma), box,
                                                           DS::ChannelSet(2, DS::A, DS::B), nullptr, true);
    if (stop) {
        stopped = true;
        return;
    }
    Satin_PP<T> shape(scratch.channelReadWrite(DS::A), scratch.channelReadOnly(DS::B), invert);
    for (const Detail::RectT<int>& r : target.rects())
        shape.processRectImpl(r, nullptr);
}

} // namespace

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

void Satin::Apply(const Tavno::DataStorage::ChannelsDirty& dirty, const Tavno::DataStorage::PixelPlane& source, float scale,
                  Tavno::DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const volatile bool& stop,
                  BufferMgr& buffers) const
{
    using Region = Detail::tRegion<int>;
    using Point = Detail::PointT<int>;
    // Stored lengths stay within the kind's range at full size too.
    int distance = EffectGeometry::UsableLength(params_.Distance, 300);
    int size = EffectGeometry::UsableLength(params_.Size, 300);
    if (scale != 1.0f) {
        distance = EffectGeometry::RescaledLength(params_.Distance, scale, 0, 300);
        size = EffectGeometry::RescaledLength(params_.Size, scale, 0, 300);
    }
    const Point d = EffectGeometry::Offset(distance, params_.Angle);
    const Point back(-d.x, -d.y);
    const Detail::RectT<int> plane = source.rect();
    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    if (!srcAlpha)
        return;
    const int type = source.channelType(DS::Alpha);

    const Region e = dirty.TotalDirty() & bounds;
    const Region target = EffectGeometry::Grown((e | e.translated(back)) | e.translated(d), size) & plane;
    const Region sb = EffectGeometry::Grown(target.translated(d), size) & plane;
    const Region sf = EffectGeometry::Grown(target.translated(back), size) & plane;

    DS::PixelPlane* scratch = buffers.Get(QStringLiteral("tmp_pp"), type, source.size(), DS::ChannelSet(2, DS::A, DS::B));
    const std::uint64_t zero[2] = {0, 0};
    DS::DataChannel* forward = scratch->channelReadWrite(DS::B);
    forward->fillRect(forward->rect(), zero);
    DS::copy(*scratch, *srcAlpha, DS::B, sf, d);
    if (stop)
        return;
    DS::DataChannel* backward = scratch->channelReadWrite(DS::A);
    backward->fillRect(backward->rect(), zero);
    DS::copy(*scratch, *srcAlpha, DS::A, sb, back);
    if (stop)
        return;

    const float sigma = static_cast<float>(size) / 3.0f;
    bool stopped = false;
    switch (type) {
    case DS::CT_UInt8:
        shapeSatin<unsigned char>(*scratch, target, sigma, params_.Invert, stop, stopped);
        break;
    case DS::CT_UInt16:
        shapeSatin<unsigned short>(*scratch, target, sigma, params_.Invert, stop, stopped);
        break;
    case DS::CT_Float:
        shapeSatin<float>(*scratch, target, sigma, params_.Invert, stop, stopped);
        break;
    default:
        return;
    }
    if (stopped || stop || target.isEmpty())
        return;

    DS::PixelFormat colourFormat = source.pixelFormat(7);
    colourFormat.removeChannel(DS::Alpha);
    std::vector<std::uint8_t> pixel(static_cast<std::size_t>(std::max(colourFormat.pixelSize(), 1)) + 16, 0);
    params_.Color.ConvertTo(colourFormat, Tavno::CMM::cProfile::fromBase(source.profile()), pixel.data());
    DS::fill(output, target, pixel.data(), colourFormat);
    if (stop)
        return;
    if (output.channelReadWrite(DS::Alpha))
        DS::copy(output, *scratch->channelReadOnly(DS::A), DS::Alpha, target, Point(0, 0));
}

} // namespace Tavno::Document
