#pragma once

// Pixel planes of the benchmarks' source pixels.

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace BenchPlanes {

// Interleaved RGB, 8 bits an entry.
inline const Tavno::DataStorage::PixelFormat& rgb8()
{
    using namespace Tavno::DataStorage;
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8);
    return f;
}

// An RGB 8-bit plane holding interleaved pixels of the size.
inline Tavno::DataStorage::PixelPlane rgbPlane(const std::vector<std::uint8_t>& pixels, int width, int height,
                                               const Tavno::CMM::ProfilePtr& profile = {})
{
    using namespace Tavno::DataStorage;
    PixelPlane p(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, Tavno::Detail::SizeT<int>(width, height),
                 profile);
    setData(p, p.rect(), pixels.data(), unsigned(width * 3), rgb8());
    return p;
}

} // namespace BenchPlanes
