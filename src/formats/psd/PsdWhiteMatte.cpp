#include "formats/psd/PsdWhiteMatte.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

std::uint8_t MatteOverWhite(std::uint8_t c, std::uint8_t a)
{
    return std::uint8_t(255u - ((255u - c) * unsigned(a) + 127u) / 255u);
}

std::uint16_t MatteOverWhite(std::uint16_t c, std::uint16_t a)
{
    return std::uint16_t(65535u - std::uint32_t((std::uint64_t(65535u - c) * a + 32767u) / 65535u));
}

float MatteOverWhite(float c, float a)
{
    return 1.0f - (1.0f - c) * a;
}

namespace {

template <class T>
void unmatteRows(PixelPlane& plane, double max)
{
    const int w = plane.width(), h = plane.height();
    const PixelFormat format(ChannelSet::standardChannels(CS_RGB, true), ChannelType(plane.colorChannelType()));
    std::vector<T> row(std::size_t(std::max(w, 0)) * 4);
    const unsigned stride = unsigned(row.size() * sizeof(T));
    for (int y = 0; y < h; ++y) {
        const Tavno::Detail::RectT<int> rect(0, y, w, y + 1);
        getData(plane, rect, row.data(), stride, format);
        bool changed = false;
        for (std::size_t p = 0; p < row.size(); p += 4) {
            const double a = double(row[p + 3]);
            if (!(a > 0.0) || a >= max)
                continue;
            for (std::size_t c = 0; c < 3; ++c) {
                const double v = max - (max - double(row[p + c])) * max / a;
                const double clamped = std::min(max, std::max(0.0, v));
                if constexpr (std::is_floating_point_v<T>)
                    row[p + c] = T(clamped);
                else
                    row[p + c] = T(std::lround(clamped));
            }
            changed = true;
        }
        if (changed)
            setData(plane, rect, row.data(), stride, format);
    }
}

} // namespace

void UnmatteWhite(PixelPlane& plane)
{
    if (!plane.hasChannel(Alpha) || plane.channelSet(CF_Color).colorSpace() != CS_RGB)
        return;
    switch (plane.colorChannelType()) {
    case CT_UInt8:
        unmatteRows<std::uint8_t>(plane, 255.0);
        break;
    case CT_UInt16:
        unmatteRows<std::uint16_t>(plane, 65535.0);
        break;
    case CT_Float:
        unmatteRows<float>(plane, 1.0);
        break;
    default:
        break;
    }
}

} // namespace Tavno::Document::FileFormat
