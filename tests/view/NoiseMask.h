#pragma once

// A mask of one-pixel noise: every element set with chance one half, as a colour-range
// selection of a noisy photograph gives; the same pattern on every run.
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Rect.h"

#include <cstdint>

namespace ViewTest {

inline Tavno::DataStorage::DataChannel NoiseMask(int w, int h)
{
    Tavno::DataStorage::DataChannel c({w, h}, Tavno::DataStorage::CT_UInt8);
    const std::uint8_t on = 255;
    std::uint32_t s = 2463534242u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            if (s >> 31)
                c.fillRect(Tavno::Detail::RectT<int>(x, y, x + 1, y + 1), &on);
        }
    return c;
}

} // namespace ViewTest
