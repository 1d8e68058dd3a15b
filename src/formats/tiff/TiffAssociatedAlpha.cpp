#include "formats/tiff/TiffAssociatedAlpha.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

template <typename T>
T straight(T colour, T alpha)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!(alpha > 0.0f))
            return colour;
        return std::min(colour / alpha, 1.0f);
    } else {
        if (alpha == 0)
            return colour;
        constexpr std::uint64_t full = std::is_same_v<T, std::uint8_t> ? 255u : 65535u;
        const std::uint64_t v = (std::uint64_t(colour) * full + alpha / 2u) / alpha;
        return T(std::min(v, full));
    }
}

template <typename T>
void unassociateRows(PixelPlane& plane, const PixelFormat& format, int colours, int alphaAt)
{
    const int n = format.count();
    std::vector<T> row(std::size_t(plane.width()) * std::size_t(n));
    const unsigned stride = unsigned(row.size() * sizeof(T));
    for (int y = 0; y < plane.height(); ++y) {
        const Detail::RectT<int> line(0, y, plane.width(), y + 1);
        getData(plane, line, row.data(), stride, format);
        for (int x = 0; x < plane.width(); ++x) {
            T* p = &row[std::size_t(x) * std::size_t(n)];
            for (int c = 0; c < colours; ++c)
                p[c] = straight(p[c], p[alphaAt]);
        }
        setData(plane, line, row.data(), stride, format);
    }
}

} // namespace

void unassociateAlpha(PixelPlane& plane)
{
    if (!plane.hasChannel(Alpha) || plane.width() < 1 || plane.height() < 1)
        return;
    const int type = plane.colorChannelType();
    ChannelSet channels = plane.channelSet(CF_Color);
    const int colours = channels.count();
    channels.add(Alpha);
    const PixelFormat format(channels, ChannelType(type));
    // Alpha has the highest id of the set, so it comes last in the pixel.
    const int alphaAt = format.channelIndex(Alpha);
    if (colours < 1 || alphaAt < colours || plane.channelType(Alpha) != type)
        return;
    switch (type) {
    case CT_UInt8:
        return unassociateRows<std::uint8_t>(plane, format, colours, alphaAt);
    case CT_UInt16:
        return unassociateRows<std::uint16_t>(plane, format, colours, alphaAt);
    case CT_Float:
        return unassociateRows<float>(plane, format, colours, alphaAt);
    default:
        return;
    }
}

} // namespace Tavno::Document::FileFormat
