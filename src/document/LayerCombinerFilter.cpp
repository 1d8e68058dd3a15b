/*
 * Turns a layer's two brightness ranges into a factor on its alpha. Apply takes the colour space
 * from the layer's plane, checks that each plane has fitting channels, and runs up to two passes,
 * first over the layer's own pixels, then over what lies beneath. A pass picks its operation by
 * colour space and element type and multiplies the factor in place, so the second works on what
 * the first left.
 */
#include "document/LayerCombinerFilter.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/BlendIfProcessing.h"
#include "processing/DataProcessing.h"

#include <cstring>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

const std::uint8_t kDefaultRanges[LayerCombinerFilter::kRangeBytes] = {0, 0, 255, 255, 0, 0, 255, 255};

template <int T>
void runPass(const LayerCombinerFilter::sParam& range, DS::ColorSpace space, DS::DataChannel& factor,
             const Tavno::Detail::tRegion<int>& region, const DS::PixelPlane& plane,
             const Tavno::Detail::PointT<int>& offset)
{
    DS::DataProcessingResult result;
    result.channel = &factor;
    result.region = region;
    // The factor is both first argument and result. As the passes multiply, an element that the
    // first brings to 0 stays 0 whatever the second range allows.
    const DS::DataProcessingArgument f{&factor, {0, 0}};
    auto arg = [&](int id) { return DS::DataProcessingArgument{plane.channelReadOnly(id), offset}; };
    // Gray and Lab are judged by a single channel, Gray or L, and share one operation; RGB and
    // CMYK need all their channels to get a brightness.
    switch (space) {
    case DS::CS_Gray: {
        Detail::DP_BlendIf<T> op(range);
        DS::DataProcessing(op, result, f, arg(DS::Gray));
        break;
    }
    case DS::CS_Lab: {
        Detail::DP_BlendIf<T> op(range);
        DS::DataProcessing(op, result, f, arg(DS::L));
        break;
    }
    case DS::CS_RGB: {
        Detail::DP_BlendIf_RGB<T> op(range);
        DS::DataProcessing(op, result, f, arg(DS::Red), arg(DS::Green), arg(DS::Blue));
        break;
    }
    case DS::CS_CMYK: {
        Detail::DP_BlendIf_CMYK<T> op(range);
        DS::DataProcessing(op, result, f, arg(DS::Cyan), arg(DS::Magenta), arg(DS::Yellow), arg(DS::Black));
        break;
    }
    default:
        break;
    }
}

} // namespace

LayerCombinerFilter::LayerCombinerFilter() = default;

// A QObject cannot be copied, so that base is built anew: connections and dynamic properties of
// other do not carry over, only the ranges.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(nullptr), Tavno::RefCounted<Tavno::MultiThreadedLocks>(), ranges_{other.ranges_[0], other.ranges_[1]}
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

// ranges must point to eight readable bytes. They are taken as they come, with no check that a to
// d ascend.
void LayerCombinerFilter::SetRanges(const std::uint8_t* ranges)
{
    ranges_[0] = sParam{ranges[0], ranges[1], ranges[2], ranges[3]};
    ranges_[1] = sParam{ranges[4], ranges[5], ranges[6], ranges[7]};
}

bool LayerCombinerFilter::IsDefault() const
{
    return ranges_[0].IsNeutral() && ranges_[1].IsNeutral();
}

const std::uint8_t* LayerCombinerFilter::DefaultRanges()
{
    return kDefaultRanges;
}

bool LayerCombinerFilter::IsEqualParameters(const LayerCombinerFilter* other) const
{
    return ranges_[0] == other->ranges_[0] && ranges_[1] == other->ranges_[1];
}

void LayerCombinerFilter::swap(LayerCombinerFilter& other)
{
    std::swap(ranges_[0], other.ranges_[0]);
    std::swap(ranges_[1], other.ranges_[1]);
}

void LayerCombinerFilter::Apply(DS::DataChannel& factor, const Tavno::Detail::tRegion<int>& region,
                                const DS::PixelPlane& layerPlane, const Tavno::Detail::PointT<int>& layerOffset,
                                const DS::PixelPlane& underlyingPlane,
                                const Tavno::Detail::PointT<int>& underlyingOffset) const
{
    // The layer's plane decides the space for both passes; the underlying plane is then measured
    // against it.
    const DS::ColorSpace space = layerPlane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User).colorSpace();
    if (space != DS::CS_Gray && space != DS::CS_RGB && space != DS::CS_CMYK && space != DS::CS_Lab)
        return;
    const int type = factor.type();
    // The value channels must exist in both planes with the factor's type; a plane that lacks
    // them (a caller's slip) is passed over rather than read through a null channel.
    auto usable = [&](const DS::PixelPlane& plane) {
        // The walk from lo to hi relies on the ids of a colour space being consecutive. For Lab
        // only L is checked, since a and b are not read.
        const int lo = space == DS::CS_Gray ? DS::Gray : space == DS::CS_Lab ? DS::L
                     : space == DS::CS_RGB  ? DS::Red
                                            : DS::Cyan;
        const int hi = space == DS::CS_Gray ? DS::Gray : space == DS::CS_Lab ? DS::L
                     : space == DS::CS_RGB  ? DS::Blue
                                            : DS::Black;
        for (int id = lo; id <= hi; ++id)
            if (plane.channelType(id) != type)
                return false;
        return true;
    };
    const struct {
        const sParam& range;
        const DS::PixelPlane& plane;
        const Tavno::Detail::PointT<int>& offset;
    } passes[2] = {{ranges_[0], layerPlane, layerOffset}, {ranges_[1], underlyingPlane, underlyingOffset}};
    // Each pass is skipped on its own: with an RGB layer over a Gray plane the underlying pass
    // drops out for want of Red, while the layer's still runs. A neutral range would multiply by
    // 1, so it is skipped as well.
    for (const auto& pass : passes) {
        if (pass.range.IsNeutral() || !usable(pass.plane))
            continue;
        // Turns the runtime type into a template argument; any other type leaves the factor as it
        // was.
        switch (type) {
        case DS::CT_UInt8:
            runPass<DS::CT_UInt8>(pass.range, space, factor, region, pass.plane, pass.offset);
            break;
        case DS::CT_UInt16:
            runPass<DS::CT_UInt16>(pass.range, space, factor, region, pass.plane, pass.offset);
            break;
        case DS::CT_Float:
            runPass<DS::CT_Float>(pass.range, space, factor, region, pass.plane, pass.offset);
            break;
        default:
            break;
        }
    }
}

} // namespace Tavno::Document
