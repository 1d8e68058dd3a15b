// The refine edge's tone table against the values the design states, its tile handling, and
// the colour step against the desaturation formula.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "filters/RefineEdgeThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace DS = Tavno::DataStorage;
using namespace ns_RefineEdge;
using Tavno::Detail::SizeT;

namespace {

// Shift and contrast are in percent and are divided by 100 for the table; in and out are 8-bit
// levels.
struct ToneCase {
    int shift, contrast, in, out;
};

class ToneTable : public ::testing::TestWithParam<ToneCase> {};

// T must be the channel's own sample type: the rows are read tightly packed, with a stride of
// width times sizeof(T) bytes.
template <typename T>
std::vector<T> valuesOf(const DS::DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    DS::getData(c, c.rect(), v.data(), unsigned(c.width()) * unsigned(sizeof(T)));
    return v;
}

} // namespace

TEST_P(ToneTable, MapsTheStatedValues)
{
    const ToneCase& c = GetParam();
    // A single pixel is enough, as the constructor builds the table and no pixels are processed.
    DS::DataChannel mask(SizeT<int>{1, 1}, DS::CT_UInt8);
    const ShiftContrast_PP<unsigned char> pp(&mask, c.shift / 100.0f, c.contrast / 100.0f);
    EXPECT_EQ(int(pp.lut[c.in]), c.out) << "shift " << c.shift << " contrast " << c.contrast << " v " << c.in;
}

// Shift 50 doubles the distance from 2.55: (128 - 2.55) * 2 + 2.55 = 253.45, so 253. Shift -50
// doubles it from 252.45: 252.45 - 124.45 * 2 = 3.55, so 4. Contrast is symmetric about the
// middle: 127 and 128 go to 124 and 131, which add up to 255. With both at zero a level maps to
// itself.
INSTANTIATE_TEST_SUITE_P(
    Stated, ToneTable,
    ::testing::Values(ToneCase{50, 0, 128, 253}, ToneCase{-50, 0, 128, 4}, ToneCase{0, 50, 100, 18},
                      ToneCase{0, 50, 127, 124}, ToneCase{0, 50, 128, 131}, ToneCase{0, 50, 150, 228},
                      ToneCase{0, 100, 127, 115}, ToneCase{0, 100, 128, 140}, ToneCase{0, 0, 77, 77}));

TEST(ToneTableEnds, FullShiftsAreStepsAndContrastKeepsTheEnds)
{
    DS::DataChannel mask(SizeT<int>{1, 1}, DS::CT_UInt8);
    const ShiftContrast_PP<unsigned char> up(&mask, 1.0f, 0.0f);
    const ShiftContrast_PP<unsigned char> down(&mask, -1.0f, 0.0f);
    for (int v = 0; v < 256; ++v) {
        // The step lies at 2.55, so 2 keeps its value and 3 already becomes 255.
        EXPECT_EQ(int(up.lut[v]), v <= 2 ? v : 255) << v;
        // Mirrored at 252.45: 253 stays and 252 falls to 0.
        EXPECT_EQ(int(down.lut[v]), v >= 253 ? v : 0) << v;
    }
    for (int k : {1, 20, 50, 77, 100}) {
        const ShiftContrast_PP<unsigned char> pp(&mask, 0.0f, k / 100.0f);
        EXPECT_EQ(pp.lut[0], 0) << k;
        EXPECT_EQ(pp.lut[255], 255) << k;
    }
}

// A uniform tile must take the new value and keep its uniform mark, while the tile holding the
// patch is mapped pixel by pixel. At contrast 50 the grey 100 becomes 18 and the patch's 150
// becomes 228.
TEST(ToneTableTiles, UniformTilesStayUniformAndVaryingTilesGoThroughTheTable)
{
    DS::DataChannel mask(SizeT<int>{200, 100}, DS::CT_UInt8);
    const std::uint8_t grey = 100;
    mask.fillRect(mask.rect(), &grey);
    const std::uint8_t bright = 150;
    mask.fillRect(Tavno::Detail::RectT<int>(70, 10, 90, 20), &bright); // inside tile 1 only
    ShiftContrast_PP<unsigned char> pp(&mask, 0.0f, 0.5f);
    pp.processRectImpl(mask.rect(), nullptr);
    EXPECT_TRUE(mask.isTileMonotone(0));
    EXPECT_FALSE(mask.isTileMonotone(1));
    const std::vector<std::uint8_t> v = valuesOf<std::uint8_t>(mask);
    EXPECT_EQ(v[0], 18);
    EXPECT_EQ(v[15 * 200 + 75], 228);
    // Same row as the patch but to the right of its edge at x = 90, so still the mapped grey.
    EXPECT_EQ(v[15 * 200 + 95], 18);
}

TEST(ToneTableTypes, SixteenBitAndFloatMasksFollowTheSameCurveOnTheirScale)
{
    DS::DataChannel m16(SizeT<int>{2, 1}, DS::CT_UInt16);
    // 257 is 65535 / 255, so this is exactly level 128 on the 16-bit scale.
    const std::uint16_t v16[2] = {std::uint16_t(128 * 257), 0};
    DS::setData(m16, m16.rect(), v16, 4);
    ShiftContrast_PP<unsigned short>(&m16, 0.5f, 0.0f).processRectImpl(m16.rect(), nullptr);
    // (128 - 2.55) * 2 + 2.55 = 253.45 of 255.
    EXPECT_NEAR(valuesOf<std::uint16_t>(m16)[0], 253.45 / 255.0 * 65535.0, 1.0);
    DS::DataChannel mf(SizeT<int>{2, 1}, DS::CT_Float);
    const float vf[2] = {128.0f / 255.0f, 1.0f};
    DS::setData(mf, mf.rect(), vf, 8);
    ShiftContrast_PP<float>(&mf, -0.5f, 0.0f).processRectImpl(mf.rect(), nullptr);
    // 3.55 of 255, about 0.0139: the float result is not rounded to a level.
    EXPECT_NEAR(valuesOf<float>(mf)[0], (252.45 - (252.45 - 128.0) * 2.0) / 255.0, 1e-5);
    // 1.0 lies above the upper bound of 252.45 / 255 = 0.99, so the downward shift leaves it
    // alone.
    EXPECT_EQ(valuesOf<float>(mf)[1], 1.0f);
}

// Three pixels of one colour differ just in their mask, so any difference in the output comes from
// the mask value.
TEST(RefineColour, OnlyPartialPixelsAreDesaturatedWithTheTruncatedLightness)
{
    const SizeT<int> size{3, 1};
    DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt16, size);
    const std::uint16_t L[3] = {1000, 1000, 1000}, a[3] = {50000, 50000, 50000}, b[3] = {9000, 9000, 9000};
    DS::setData(*lab.channelReadWrite(DS::L), lab.rect(), L, 6);
    DS::setData(*lab.channelReadWrite(DS::A), lab.rect(), a, 6);
    DS::setData(*lab.channelReadWrite(DS::B), lab.rect(), b, 6);
    // The output starts as a copy of the input, so pixels the step skips hold their source values.
    DS::PixelPlane out(lab);
    DS::DataChannel mask(size, DS::CT_UInt8);
    const std::uint8_t m[3] = {0, 128, 255};
    DS::setData(mask, mask.rect(), m, 3);
    s_envCalc env;
    env.gamma = 30 / 100.0f * 5 + 1; // 2.5
    env.table.resize(1000);
    for (int i = 0; i < 1000; ++i)
        env.table[std::size_t(i)] = std::pow(i / 1000.0f, env.gamma);
    calcColor_PP<unsigned short, unsigned char, unsigned short>(lab, mask, out, env).processRectImpl(mask.rect(), nullptr);
    const std::vector<std::uint16_t> ra = valuesOf<std::uint16_t>(*out.channelReadOnly(DS::A));
    const std::vector<std::uint16_t> rb = valuesOf<std::uint16_t>(*out.channelReadOnly(DS::B));
    EXPECT_EQ(ra[0], 50000);
    EXPECT_EQ(ra[2], 50000);
    EXPECT_EQ(rb[2], 9000);
    // 32767.5 is the neutral middle of A and B, and k is the share of the distance from it that
    // remains. Here k is about 0.1785, so A goes from 50000 to 35844 and B from 9000 to 28525.
    const double k = std::pow(128.0 / 255.0, 2.5);
    EXPECT_NEAR(ra[1], std::floor((50000 - 32767.5) * k + 32767.5 + 0.5), 1.0);
    EXPECT_NEAR(rb[1], std::floor((9000 - 32767.5) * k + 32767.5 + 0.5), 1.0);
    EXPECT_EQ(valuesOf<std::uint16_t>(*out.channelReadOnly(DS::L))[1], 1000);
}

// The sets differ in desaturation alone, which counts as a difference once useMask is on.
// Desaturation is then made equal, so the last check rests on contrast.
TEST(RefineParams, DesaturationCountsOnlyForTheMask)
{
    sParams a, b;
    a.feather = b.feather = 35;
    a.desaturate = 10;
    b.desaturate = 60;
    EXPECT_TRUE(a.sameParameters(b));
    a.useMask = b.useMask = true;
    EXPECT_FALSE(a.sameParameters(b));
    b.desaturate = 10;
    b.contrast = 1;
    EXPECT_FALSE(a.sameParameters(b));
}

// Float masks read from files may hold any float: far above 1 and infinite values weigh as
// opaque (the last table entry), NaN and far negative ones as transparent (the first).
TEST(RefineColour, FloatMaskValuesBeyondTheIntRangeTakeTheTableEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each mask value comes with the table index it must use. Converting such floats to int
    // directly is undefined beyond the int range, so the limits have to be applied first.
    const std::vector<std::pair<float, int>> cases = {
        {2.0f, 999}, {1e7f, 999}, {3e9f, 999}, {1e30f, 999}, {inf, 999},
        {-2.0f, 0},  {-1e7f, 0},  {-3e9f, 0},  {-inf, 0},   {nan, 0},
    };
    const SizeT<int> size{int(cases.size()), 1};
    DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt16, size);
    const std::vector<std::uint16_t> L(cases.size(), 20000), a(cases.size(), 50000), b(cases.size(), 9000);
    const unsigned stride = unsigned(cases.size() * 2);
    DS::setData(*lab.channelReadWrite(DS::L), lab.rect(), L.data(), stride);
    DS::setData(*lab.channelReadWrite(DS::A), lab.rect(), a.data(), stride);
    DS::setData(*lab.channelReadWrite(DS::B), lab.rect(), b.data(), stride);
    DS::PixelPlane out(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_Float, size);
    DS::DataChannel mask(size, DS::CT_Float);
    std::vector<float> m;
    for (const auto& c : cases)
        m.push_back(c.first);
    DS::setData(mask, mask.rect(), m.data(), unsigned(m.size() * 4));
    s_envCalc env;
    // Gamma is 5, so the last entry is 0.999 to the fifth, about 0.995, and not 1. A goes from
    // 50000 to 49914 there, which tells a table lookup from a pixel left alone. The first entry is
    // 0 and gives 32768.
    env.gamma = 80 / 100.0f * 5 + 1;
    env.table.resize(1000);
    for (int i = 0; i < 1000; ++i)
        env.table[std::size_t(i)] = std::pow(i / 1000.0f, env.gamma);
    calcColor_PP<unsigned short, float, float>(lab, mask, out, env).processRectImpl(mask.rect(), nullptr);
    const std::vector<float> ra = valuesOf<float>(*out.channelReadOnly(DS::A));
    const std::vector<float> rb = valuesOf<float>(*out.channelReadOnly(DS::B));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const double k = env.table[std::size_t(cases[i].second)];
        // The output plane is float, so it is scaled back by 65535. The narrow tolerance requires
        // a result already rounded to a whole 16-bit level.
        EXPECT_NEAR(ra[i] * 65535.0, std::floor((50000 - 32767.5) * k + 32767.5 + 0.5), 0.01) << "mask " << cases[i].first;
        EXPECT_NEAR(rb[i] * 65535.0, std::floor((9000 - 32767.5) * k + 32767.5 + 0.5), 0.01) << "mask " << cases[i].first;
    }
}
