/*
 * Rewrites the colours of a plane in place, one band of rows at a time. unassociateAlpha checks
 * that the plane's layout suits the division and picks the sample type; unassociateRows then
 * copies each band out with getData, divides it pixel by pixel with straight and writes it back
 * with setData. Bands run in parallel and share only the plane and the format.
 */
#include "formats/tiff/TiffAssociatedAlpha.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Adding half of alpha before the integer division rounds to nearest: for 8 bits, colour 64 at
// alpha 128 gives (64 * 255 + 64) / 128 = 128. A colour above its alpha would pass full, so 200 at
// alpha 100 gives 510 and is cut to 255.
template <typename T>
T straight(T colour, T alpha)
{
    if constexpr (std::is_same_v<T, float>) {
        // Written as a negation so that a NaN alpha also returns the colour undivided, as zero and
        // negative ones do.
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
    const int w = plane.width(), h = plane.height();
    const unsigned stride = unsigned(std::size_t(w) * std::size_t(n) * sizeof(T));
    // One band of 64 rows per block: blocks never share a tile.
    Tavno::Tasks::parallelFor(0, (h + 63) / 64, 1, [&](std::int64_t first, std::int64_t last) {
        // A height of 130 makes three bands: rows 0 to 63, 64 to 127 and 128 to 129.
        for (std::int64_t band = first; band < last; ++band) {
            const int top = int(band) * 64, bottom = std::min(h, top + 64);
            std::vector<T> rows(std::size_t(w) * std::size_t(n) * std::size_t(bottom - top));
            const Detail::RectT<int> rect(0, top, w, bottom);
            getData(plane, rect, rows.data(), stride, format);
            for (std::size_t i = 0; i < rows.size(); i += std::size_t(n))
                for (int c = 0; c < colours; ++c)
                    rows[i + std::size_t(c)] = straight(rows[i + std::size_t(c)], rows[i + std::size_t(alphaAt)]);
            setData(plane, rect, rows.data(), stride, format);
        }
    });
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
    // unassociateRows takes entries 0 to colours - 1 of a pixel as colours and reads alpha as the
    // same type T, so any other order or a differing alpha type leaves the plane unchanged.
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
