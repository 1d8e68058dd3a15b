#pragma once

// What the channel scaling methods, core's and the resampling library's, share: the checks on
// their channels and the choice of the instance for the channels' element type.

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Rect.h"

#include <cstdint>

namespace Tavno::DataStorage::ns_Scaling {

// One of the element types -1 to -4.
inline bool elementType(int type)
{
    return type >= -4 && type <= -1;
}

inline bool inside(const Detail::RectT<int>& r, const DataChannel& ch)
{
    return r.left >= 0 && r.top >= 0 && r.right <= ch.width() && r.bottom <= ch.height();
}

// f(T()) for the element type T of both channels (std::uint8_t, std::uint16_t, float or
// double); false without calling f when a channel is missing, the source's type is not an
// element type or the destination's differs.
template <typename F>
bool byElementType(DataChannel* dst, const DataChannel* src, F&& f)
{
    if (!src || !dst || !elementType(src->type()) || dst->type() != src->type())
        return false;
    switch (src->type()) {
    case CT_UInt8:
        return f(std::uint8_t());
    case CT_UInt16:
        return f(std::uint16_t());
    case CT_Float:
        return f(float());
    default:
        return f(double());
    }
}

} // namespace Tavno::DataStorage::ns_Scaling
