// Resampling non-square pixels to square ones.
#include "DevelopmentTestSupport.h"

#include <limits>

using namespace RawTest;

TEST(AdjustToScale, sizes_by_the_rounded_single_precision_product)
{
    // Sizes are rounded to the nearest pixel: 70.71 becomes 71, where cutting off would give 70,
    // and 141.42 becomes 141.
    DS::PixelPlane plane = floatPlane(rgbIds(), 100, 100, std::vector<float>(100 * 100 * 3, 0.5f), true);
    CameraSensor::AdjustToScale(plane, 0.70710677f, 1.4142135f);
    EXPECT_EQ(plane.width(), 71);
    EXPECT_EQ(plane.height(), 141);
    // A uniform picture stays uniform.
    const std::vector<float> out = readFloats(plane, rgbIds());
    for (float v : out)
        ASSERT_NEAR(v, 0.5f, 1e-6f);
}

TEST(AdjustToScale, resamples_colour_and_alpha_and_leaves_the_rest_empty)
{
    const DS::ChannelSet ids(5, DS::Red, DS::Green, DS::Blue, DS::Alpha, DS::Mask);
    std::vector<float> values(40 * 20 * 5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            for (int k = 0; k < 5; ++k)
                values[(std::size_t(y) * 40 + x) * 5 + k] = float(x) / 39.0f;
    DS::PixelPlane plane = floatPlane(ids, 40, 20, values);
    CameraSensor::AdjustToScale(plane, 2.0f, 1.0f);
    ASSERT_EQ(plane.width(), 80);
    ASSERT_EQ(plane.height(), 20);
    const std::vector<float> out = readFloats(plane, ids);
    for (int x = 1; x < 80; ++x) {
        // A row in the middle of the picture; the loop starts at 1 because each pixel is compared
        // with its left neighbour.
        const std::size_t i = std::size_t(10 * 80 + x) * 5;
        EXPECT_GE(out[i], out[i - 5] - 1e-6f) << x; // a ramp stays a ramp
        EXPECT_EQ(out[i], out[i + 3]);              // alpha resampled like red
        EXPECT_EQ(out[i + 4], 0.0f);                // the mask is created, not filled
    }
    // The right edge keeps the end of the ramp to within less than one source step, 1 / 39 =
    // 0.026.
    EXPECT_NEAR(out[std::size_t(10 * 80 + 79) * 5], 1.0f, 0.02f);
}

TEST(AdjustToScale, refuses_scales_no_sensor_has)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in = randomValues(10 * 10 * 3, 3);
    // Zero, negative, not a number, infinite, too large and too small, with faults on either axis.
    for (const std::pair<float, float>& hv : {std::pair{0.0f, 1.0f}, {1.0f, -1.0f}, {nan, 1.0f}, {1.0f, inf},
                                              {1000.0f, 1.0f}, {0.01f, 1.0f}, {1.0f, 0.04f}}) {
        // Plain variables: the lambda below captures them (not allowed for structured bindings).
        const float h = hv.first, v = hv.second;
        DS::PixelPlane plane = floatPlane(rgbIds(), 10, 10, in);
        EXPECT_EQ(formatErrorOf([&] { CameraSensor::AdjustToScale(plane, h, v); }), "Damaged file!") << h << " " << v;
        // The refusal must come before the plane is changed: size and samples are still those of
        // the input.
        EXPECT_EQ(plane.width(), 10);
        EXPECT_EQ(readFloats(plane, rgbIds()), in);
    }
}
