// What the effects that work on the whole plane keep as scratch, measured by the heap requests
// of a first drawing beyond those of a second one that finds its scratch made.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/ProjectedShadow.h"

#include "LargestAllocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

TEST(EffectScratchMemory, a_perspective_shadow_keeps_two_float_planes_and_one_of_the_element_type)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    struct Case {
        DS::ChannelType type;
        std::size_t elementBytes;
        int w, h;
    };
    const Case cases[] = {{DS::CT_UInt8, 1, 640, 480}, {DS::CT_Float, 4, 640, 480}, {DS::CT_UInt16, 2, 300, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h);
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        DS::PixelPlane layer(rgba, c.type, Size(c.w, c.h));
        const float one = 1.0f;
        const std::uint16_t full16 = 0xffff;
        const std::uint8_t full8 = 0xff;
        const void* full = c.type == DS::CT_Float ? static_cast<const void*>(&one)
                           : c.type == DS::CT_UInt16 ? static_cast<const void*>(&full16)
                                                     : static_cast<const void*>(&full8);
        layer.channelReadWrite(DS::Alpha)->fillRect(Rect(c.w / 4, c.h / 4, c.w / 2, c.h - 10), full);
        PerspectiveShadow shadow;
        Rect bounds(c.w / 4, c.h / 4, c.w / 2, c.h - 10);
        LayerEffect::BufferMgr buffers;
        volatile bool stop = false;
        const auto draw = [&] {
            DS::PixelPlane out(rgba, c.type, Size(c.w, c.h));
            return LargestAllocation::costOf([&] { shadow.Apply(DS::ChannelsDirty(), layer, 1.0f, out, bounds, stop, buffers); })
                .requestedBytes;
        };
        const std::size_t first = draw();
        const std::size_t again = draw();
        ASSERT_GT(first, again);
        // The alpha in its element type, its projection (blurred in place) and the blur's
        // row pass; a column's worth more, and a little for the manager's own records.
        const std::size_t n = std::size_t(c.w) * std::size_t(c.h);
        const std::size_t allowed = n * (c.elementBytes + 8) + std::size_t(std::max(c.w, c.h)) * 4 + 64 * 1024;
        EXPECT_LE(first - again, allowed) << "scratch of " << first - again << " bytes";
    }
}
