// Fills of channels and planes by value, colour and mask.
#include "RunTestSupport.h"

#include "colour/ColorExchange.h"
#include "core/pyramid/DataPyramid.h"
#include "engine/fill/FillOperations.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace RunTest;

namespace {

// Reads one element by copying a 1 x 1 rectangle out of the channel. T has to be the channel's own
// element type, because the buffer is a single T and sizeof(T) is handed over with it. The buffer
// starts at zero.
template <typename T>
T elementAt(const DS::DataChannel& c, int x, int y)
{
    T v{};
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

// One fill: the value is given on the 0 to 1 scale, the expected element on the scale of the type.
// A double holds the 8-bit, 16-bit and float elements exactly, so one field serves the four types.
struct ValueCase {
    DS::ChannelType type;
    float value;
    double expected; // the stored element
};

class FillByValue : public ::testing::TestWithParam<ValueCase> {};

// The channel ends at column 99 and row 69 while the rectangle runs on to 140 and 90. The fill
// therefore has to clip the rectangle and still reach the channel's last pixel.
TEST_P(FillByValue, stores_the_value_on_the_types_scale_inside_the_channel_only)
{
    const ValueCase& c = GetParam();
    DS::DataChannel channel(SizeT<int>{100, 70}, c.type);
    // Partly outside the channel.
    Tavno::fillByValue(channel, RectT<int>(60, 40, 140, 90), c.value);
    // Picks the element type that matches the channel and widens the result to double, which loses
    // nothing, so the comparisons below can be exact.
    auto read = [&](int x, int y) -> double {
        switch (c.type) {
        case DS::CT_UInt8:
            return elementAt<std::uint8_t>(channel, x, y);
        case DS::CT_UInt16:
            return elementAt<std::uint16_t>(channel, x, y);
        case DS::CT_Float:
            return elementAt<float>(channel, x, y);
        default:
            return elementAt<double>(channel, x, y);
        }
    };
    EXPECT_EQ(read(60, 40), c.expected);
    EXPECT_EQ(read(99, 69), c.expected);
    // The pixels just left of and just above the rectangle keep the 0 that a new channel reads as.
    EXPECT_EQ(read(59, 40), 0.0);
    EXPECT_EQ(read(60, 39), 0.0);
}

// A half rounds up: 0.5 * 255 = 127.5 is stored as 128, and 0.5 * 65535 = 32767.5 as 32768. The
// float and double values are exact in binary, so they come back unchanged. Not-a-number has to
// end as 0 in an integer channel.
INSTANTIATE_TEST_SUITE_P(
    Types, FillByValue,
    ::testing::Values(ValueCase{DS::CT_UInt8, 0.5f, 128}, ValueCase{DS::CT_UInt8, 1.0f, 255},
                      ValueCase{DS::CT_UInt8, 0.0f, 0}, ValueCase{DS::CT_UInt16, 0.5f, 32768},
                      ValueCase{DS::CT_UInt16, 1.0f, 65535}, ValueCase{DS::CT_Float, 0.25f, 0.25},
                      ValueCase{DS::CT_Double, 0.75f, 0.75},
                      // Outside 0..1 the integer types keep to their range.
                      ValueCase{DS::CT_UInt8, 1.5f, 255}, ValueCase{DS::CT_UInt8, -0.5f, 0},
                      ValueCase{DS::CT_UInt16, std::nanf(""), 0}));

// The plane starts with alpha 0, so an opaque result can only come from the fill. The rectangle
// reaches to column 200 on a plane 80 wide and is cut at column 79; its bottom, 30, is exclusive.
TEST(FillByColor, fills_the_rectangle_with_the_colour_and_makes_it_opaque)
{
    application();
    DS::PixelPlane plane = planeOf(Image(80, 80, rgba(1, 2, 3, 0)));
    Tavno::fillByColor(plane, RectT<int>(10, 10, 200, 30), DS::ColorExchange(QColor(10, 200, 30)));
    const std::uint32_t filled = rgba(10, 200, 30, 255);
    const std::uint32_t untouched = rgba(1, 2, 3, 0);
    // Packs the four channels in the same order as the expected values, so one comparison covers
    // colour and alpha together.
    auto pixel = [&](int x, int y) {
        return rgba(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Red), x, y),
                    elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Green), x, y),
                    elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Blue), x, y),
                    elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Alpha), x, y));
    };
    EXPECT_EQ(pixel(10, 10), filled);
    EXPECT_EQ(pixel(79, 29), filled);
    EXPECT_EQ(pixel(9, 10), untouched);
    EXPECT_EQ(pixel(10, 30), untouched);
}

// The worked values of the background fill on an 8-bit plane.
struct BackgroundCase {
    // The three colour values are greys: the test uses each for red, green and blue alike, so one
    // expected number holds for the three channels.
    int background;
    int colour;
    int alpha;
    int expected;
};

class FillBackgroundByColor : public ::testing::TestWithParam<BackgroundCase> {};

// The same case pixel stands in both tiles, at (5, 5) and at (64, 0), so the result computed once
// for a uniform tile must equal the one computed pixel by pixel.
TEST_P(FillBackgroundByColor, composes_the_pixels_over_the_colour_in_varying_and_uniform_tiles)
{
    application();
    const BackgroundCase& c = GetParam();
    // Tile 0 uniform (one pixel computed for the tile), tile 1 varying.
    Image image(128, 64, rgba(c.colour, c.colour, c.colour, c.alpha));
    // A checkerboard over the second tile: where x + y is odd the pixel becomes opaque 7, so (64,
    // 0) keeps the case's pixel and (65, 0) is opaque.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            if ((x + y) % 2)
                image.at(x, y) = rgba(7, 7, 7, 255);
    DS::PixelPlane plane = planeOf(image);
    Tavno::fillBackgroundByColor(plane, RectT<int>(0, 0, 128, 64),
                                 DS::ColorExchange(QColor(c.background, c.background, c.background)));
    for (int c2 : {int(DS::Red), int(DS::Green), int(DS::Blue)}) {
        EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(c2), 5, 5), c.expected);
        EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(c2), 64, 0), c.expected);
        // Opaque pixels keep their colour.
        EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(c2), 65, 0), 7);
    }
    // The result is opaque whatever alpha the case began with, 0 included.
    EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Alpha), 5, 5), 255);
    EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Alpha), 64, 0), 255);
}

// The first case is (200 * 128 + 100 * 127) / 255 = 150.2, stored as 150. The second is 255 * 127
// / 255 = 127. Alpha 255 leaves the pixel's colour, and alpha 0 leaves the background's.
INSTANTIATE_TEST_SUITE_P(Worked, FillBackgroundByColor,
                         ::testing::Values(BackgroundCase{100, 200, 128, 150}, BackgroundCase{255, 0, 128, 127},
                                           BackgroundCase{100, 200, 255, 200}, BackgroundCase{100, 200, 0, 100}));

// Holds a function instead of a plane, so the plane is built when the test runs and not while the
// cases are being registered.
struct AlphaCase {
    const char* what;
    std::function<DS::PixelPlane()> make;
    bool expected;
};

class HasActualAlpha : public ::testing::TestWithParam<AlphaCase> {};

// Asks the plane and a pyramid made from it; both overloads must give the same answer.
TEST_P(HasActualAlpha, tells_a_real_alpha_from_a_missing_or_full_one)
{
    const DS::PixelPlane plane = GetParam().make();
    EXPECT_EQ(Tavno::hasActualAlpha(plane), GetParam().expected) << GetParam().what;
    DS::DataPyramid pyramid(plane);
    EXPECT_EQ(Tavno::hasActualAlpha(pyramid), GetParam().expected) << GetParam().what;
}

// Builds an RGBA plane with one alpha all over. The value is passed as an untyped pointer, so it
// must point to an element of the given type: a float for CT_Float, not a byte. At 70 pixels a
// side the plane reaches past the first 64-pixel tile in both directions.
DS::PixelPlane withAlpha(DS::ChannelType type, const void* value)
{
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), type, SizeT<int>{70, 70});
    plane.channelReadWrite(DS::Alpha)->fillRect(plane.rect(), value);
    return plane;
}

INSTANTIATE_TEST_SUITE_P(
    Planes, HasActualAlpha,
    ::testing::Values(
        AlphaCase{"no alpha",
                  [] { return DS::PixelPlane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, SizeT<int>{9, 9}); },
                  false},
        AlphaCase{"uniform 255", [] { const std::uint8_t v = 255; return withAlpha(DS::CT_UInt8, &v); }, false},
        AlphaCase{"uniform 254", [] { const std::uint8_t v = 254; return withAlpha(DS::CT_UInt8, &v); }, true},
        AlphaCase{"uniform 65535", [] { const std::uint16_t v = 65535; return withAlpha(DS::CT_UInt16, &v); }, false},
        AlphaCase{"uniform 1.0", [] { const float v = 1.0f; return withAlpha(DS::CT_Float, &v); }, false},
        AlphaCase{"varying",
                  [] {
                      const std::uint8_t v = 255;
                      DS::PixelPlane p = withAlpha(DS::CT_UInt8, &v);
                      const std::uint8_t hole = 0;
                      // A single pixel below full alpha, in the very last corner, is enough for a
                      // yes. A check that looked at the first tile alone would miss it.
                      p.channelReadWrite(DS::Alpha)->fillRect(RectT<int>(69, 69, 70, 70), &hole);
                      return p;
                  },
                  true}));

TEST(HasActualAlpha, a_pyramid_without_levels_has_none)
{
    EXPECT_FALSE(Tavno::hasActualAlpha(DS::DataPyramid()));
}

// A plane of one grey with a mask whose tiles are: (0,0) uniform 0, (1,0) uniform 1, (0,1)
// and (1,1) varying (0 on the left half of each tile, 1 on the right).
struct MaskScene {
    // Builds the plane and the mask together. Tile (0,0) is never written and relies on a new
    // channel being 0, while the three fills set the ones.
    MaskScene()
    {
        application();
        plane = planeOf(Image(128, 128, rgba(40, 40, 40)));
        mask = DS::DataChannel(SizeT<int>{128, 128}, DS::CT_UInt8);
        const std::uint8_t one = 1;
        mask.fillRect(RectT<int>(64, 0, 128, 64), &one);
        mask.fillRect(RectT<int>(32, 64, 64, 128), &one);
        mask.fillRect(RectT<int>(96, 64, 128, 128), &one);
    }
    int red(int x, int y) const { return elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Red), x, y); }
    // Looks at red and blue, so a fill that reached the first channel alone does not pass for
    // white.
    bool white(int x, int y) const
    {
        return red(x, y) == 255 && elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Blue), x, y) == 255;
    }
    DS::PixelPlane plane;
    DS::DataChannel mask;
};

// Compares each pixel with the rule itself. For example (20, 70) has mask 0 inside the rectangle
// and turns white, (100, 70) has mask 1 and stays 40, and (5, 30) has mask 0 but lies outside and
// stays 40.
TEST(FillZeroMaskByColor, whitens_exactly_the_zero_mask_pixels_inside_the_rectangle)
{
    MaskScene s;
    // The rectangle cuts through the uniformly 0 tile and the varying ones.
    const RectT<int> rect(10, 20, 110, 100);
    Tavno::fillZeroMaskByColor(s.plane, rect, s.mask);
    int checked = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const bool zero = elementAt<std::uint8_t>(s.mask, x, y) == 0;
            ASSERT_EQ(s.white(x, y), inside && zero) << x << "," << y;
            if (!s.white(x, y))
                ASSERT_EQ(s.red(x, y), 40) << x << "," << y;
            ++checked;
        }
    EXPECT_EQ(checked, 128 * 128);
}

// The rectangle lies wholly in the uniformly 0 tile. Right and bottom are exclusive: (59, 49) is
// the last white pixel and (60, 49) keeps its grey.
TEST(FillZeroMaskByColor, a_mask_zero_all_over_the_rectangle_whitens_the_rectangle)
{
    MaskScene s;
    const RectT<int> rect(3, 5, 60, 50);
    Tavno::fillZeroMaskByColor(s.plane, rect, s.mask);
    EXPECT_TRUE(s.white(3, 5));
    EXPECT_TRUE(s.white(59, 49));
    EXPECT_FALSE(s.white(2, 5));
    EXPECT_FALSE(s.white(60, 49));
}

// Both pixels read here have mask 0, one in the uniform tile and one in a varying tile. The same
// mask in 8 bits would whiten them.
TEST(FillZeroMaskByColor, a_varying_sixteen_bit_mask_on_an_eight_bit_plane_changes_nothing)
{
    MaskScene s;
    DS::DataChannel mask16(s.mask, DS::CT_UInt16);
    Tavno::fillZeroMaskByColor(s.plane, s.plane.rect(), mask16);
    EXPECT_EQ(s.red(0, 0), 40);
    EXPECT_EQ(s.red(0, 70), 40);
}

// White is 1.0 on a float plane. The pixels read are mask 0 in a varying tile, mask 1 in a varying
// tile, and the uniformly 1 tile.
TEST(FillZeroMaskByColor, an_eight_bit_mask_whitens_a_float_plane)
{
    MaskScene s;
    DS::PixelPlane floats = planeOf(Image(128, 128, rgba(40, 40, 40)), DS::CT_Float);
    Tavno::fillZeroMaskByColor(floats, floats.rect(), s.mask);
    EXPECT_EQ(elementAt<float>(*floats.channelReadOnly(DS::Green), 0, 70), 1.0f);
    EXPECT_EQ(elementAt<float>(*floats.channelReadOnly(DS::Green), 40, 70), 40.0f / 255.0f);
    EXPECT_EQ(elementAt<float>(*floats.channelReadOnly(DS::Green), 70, 10), 40.0f / 255.0f);
}

// The cells of 7 x 5 pixels do not line up with the 64-pixel tiles. Pixel (7, 0) has alpha 0 and
// is whitened; (91, 0) has alpha 0 too, but lies right of the rectangle and keeps its green of 50.
TEST(FillZeroAlphaByColor, whitens_where_the_alpha_is_zero)
{
    application();
    Image image(100, 80, rgba(40, 50, 60, 255));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x / 7 + y / 5) % 2)
                image.at(x, y) = rgba(40, 50, 60, 0);
    DS::PixelPlane plane = planeOf(image);
    Tavno::fillZeroAlphaByColor(plane, RectT<int>(0, 0, 90, 80));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // Takes the alpha from the image the plane was made from, so the expectation does not
            // depend on anything the fill did to the plane.
            const bool whiten = x < 90 && (image.at(x, y) >> 24) == 0;
            ASSERT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Green), x, y), whiten ? 255 : 50)
                << x << "," << y;
        }
}

// The value is on the 0 to 1 scale, so 1.0 turns the alpha from 4 into 255 while red keeps its 1.
TEST(FillAlphaByValue, fills_the_alpha_only)
{
    DS::PixelPlane plane = planeOf(Image(10, 10, rgba(1, 2, 3, 4)));
    Tavno::fillAlphaByValue(plane, plane.rect(), 1.0f);
    EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Alpha), 9, 9), 255);
    EXPECT_EQ(elementAt<std::uint8_t>(*plane.channelReadOnly(DS::Red), 9, 9), 1);
}

} // namespace
