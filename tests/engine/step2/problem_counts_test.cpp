// The problem preparation's counts of known and unknown pixels on a picture of more pixels than
// an int holds: uniform tiles are counted by their area, without visiting a pixel, so a picture
// of 2^31 pixels costs only its tile slots.
#include "engine/step2/Step2RunProcessors.h"

#include "core/datachannel/DataChannel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Tavno::DataStorage::CT_Float;
using Tavno::DataStorage::CT_UInt8;
using Tavno::DataStorage::DataChannel;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

TEST(ProblemCounts, every_pixel_of_a_picture_past_2_31_pixels_is_counted)
{
    // 46341 squared is 2^31 + 4633; the last row and column of tiles are partial.
    const int side = 46341;
    const std::int64_t pixels = std::int64_t(side) * side;
    ASSERT_GT(pixels, std::int64_t(INT32_MAX));
    struct Case {
        const char* name;
        std::uint8_t stroke, mask;
        std::int64_t foreground, background, unknown;
    };
    const Case cases[] = {
        {"a transition stroke everywhere", 3, 255, 0, 0, pixels},
        {"a mask of 255", 0, 255, pixels, 0, 0},
        {"a mask of 0", 0, 0, 0, pixels, 0},
        {"a mask between", 0, 128, 0, 0, pixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SizeT<int> size{side, side};
        DataChannel strokes(size, CT_UInt8);
        DataChannel mask(size, CT_UInt8);
        strokes.fillRect(strokes.rect(), &c.stroke);
        mask.fillRect(mask.rect(), &c.mask);
        DataChannel tags(size, CT_UInt8);
        DataChannel problem(size, CT_Float);
        Tavno::tilePP_InitAlg<float> init(&strokes, &mask, &tags, &problem);
        init.processRectImpl(tags.rect(), nullptr);
        EXPECT_EQ(init.foregroundCount, c.foreground);
        EXPECT_EQ(init.backgroundCount, c.background);
        EXPECT_EQ(init.unknownCount, c.unknown);
    }
}

} // namespace
