#include "TestHelpers.h"
#include "document/LayerCombinerFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;
using Tavno::Detail::tRegion;

namespace {

using Range = LayerCombinerFilter::sParam;

template <typename E>
DS::DataChannel::shared_ptr_t channelOf(const std::vector<E>& values, int type)
{
    DS::DataChannel::shared_ptr_t c(new DS::DataChannel(SizeT<int>(int(values.size()), 1), type));
    DS::setData(*c, RectT<int>(0, 0, int(values.size()), 1), values.data(), unsigned(values.size() * sizeof(E)));
    return c;
}

template <typename E>
std::vector<E> valuesOf(const DS::DataChannel& c)
{
    std::vector<E> out(size_t(c.width()));
    DS::getData(c, RectT<int>(0, 0, c.width(), 1), out.data(), unsigned(out.size() * sizeof(E)));
    return out;
}

// A one-row plane of the given colour channels (each given its own values) and Alpha.
template <typename E>
DS::PixelPlane planeOf(DS::ColorSpace space, const std::vector<std::vector<E>>& channels, int type)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, true);
    const int w = int(channels.front().size());
    DS::PixelPlane plane(set, type, SizeT<int>(w, 1));
    int k = 0;
    for (int id : set) {
        if (id == DS::Alpha || k >= int(channels.size()))
            continue;
        DS::setData(*plane.channelReadWrite(id), RectT<int>(0, 0, w, 1), channels[size_t(k)].data(),
                    unsigned(w * sizeof(E)));
        ++k;
    }
    return plane;
}

LayerCombinerFilter filterOf(Range mine, Range under)
{
    LayerCombinerFilter f;
    f.rwThisLayer() = mine;
    f.rwUnderlyingLayer() = under;
    return f;
}

const Range kNeutral{0, 0, 255, 255};

} // namespace

// The 8-bit figures the filter's rules state, for a Gray layer with a full factor.
TEST(BlendIf, eight_bit_gray_range_gives_the_stated_factors)
{
    const std::vector<std::uint8_t> values = {49, 50, 75, 100, 150, 200, 225, 250, 251};
    const std::vector<std::uint8_t> expected = {0, 0, 127, 255, 255, 255, 128, 0, 0};
    auto factor = channelOf(std::vector<std::uint8_t>(values.size(), 255), DS::CT_UInt8);
    const DS::PixelPlane layer = planeOf<std::uint8_t>(DS::CS_Gray, {values}, DS::CT_UInt8);
    const LayerCombinerFilter f = filterOf({50, 100, 200, 250}, kNeutral);
    f.Apply(*factor, tRegion<int>(factor->rect()), layer, {0, 0}, layer, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*factor), expected);

    auto partial = channelOf(std::vector<std::uint8_t>{200}, DS::CT_UInt8);
    const DS::PixelPlane one = planeOf<std::uint8_t>(DS::CS_Gray, {{75}}, DS::CT_UInt8);
    f.Apply(*partial, tRegion<int>(partial->rect()), one, {0, 0}, one, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*partial)[0], 100);
}

// 16-bit ranges are the bytes times 257; the ramp products pass 2^31 near full scale, which a
// 32-bit signed product would wrap. The oracle is the stated formula in 64-bit arithmetic.
TEST(BlendIf, sixteen_bit_ranges_scale_the_bytes_and_do_not_wrap)
{
    const std::uint64_t a = 12850, b = 25700, c = 51400, d = 64250;
    std::vector<std::uint16_t> values;
    for (std::uint32_t v = 12000; v <= 65535; v += 97)
        values.push_back(std::uint16_t(v));
    values.push_back(25699);
    values.push_back(64249);
    std::vector<std::uint16_t> expected;
    for (std::uint16_t v : values) {
        const std::uint64_t f = 65535;
        std::uint64_t r = f;
        if (v < a || v > d)
            r = 0;
        else if (v <= b)
            r = ((v - a) * 65535 / (b - a) * f + 32767) / 65535;
        else if (v >= c)
            r = f - ((v - c) * 65535 / (d - c) * f + 32767) / 65535;
        expected.push_back(std::uint16_t(r));
    }
    auto factor = channelOf(std::vector<std::uint16_t>(values.size(), 65535), DS::CT_UInt16);
    const DS::PixelPlane layer = planeOf<std::uint16_t>(DS::CS_Gray, {values}, DS::CT_UInt16);
    filterOf({50, 100, 200, 250}, kNeutral).Apply(*factor, tRegion<int>(factor->rect()), layer, {0, 0}, layer, {0, 0});
    EXPECT_EQ(valuesOf<std::uint16_t>(*factor), expected);
    // Just below the upper limit the factor is small but not zero.
    EXPECT_GT(valuesOf<std::uint16_t>(*factor).back(), 0);
}

TEST(BlendIf, float_ranges_are_the_bytes_over_255)
{
    const std::vector<float> values = {0.1f, 75.0f / 255, 150.0f / 255, 225.0f / 255, 0.99f};
    auto factor = channelOf(std::vector<float>(values.size(), 0.5f), DS::CT_Float);
    const DS::PixelPlane layer = planeOf<float>(DS::CS_Gray, {values}, DS::CT_Float);
    filterOf({50, 100, 200, 250}, kNeutral).Apply(*factor, tRegion<int>(factor->rect()), layer, {0, 0}, layer, {0, 0});
    const std::vector<float> got = valuesOf<float>(*factor);
    EXPECT_FLOAT_EQ(got[0], 0.0f);
    EXPECT_NEAR(got[1], 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(got[2], 0.5f);
    EXPECT_NEAR(got[3], 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(got[4], 0.0f);
}

// A float plane may hold values beyond 0 and 1 (HDR images): they count as the end of the
// scale they pass, so a range open at that end lets them through as it lets the end itself.
TEST(BlendIf, float_values_beyond_the_scale_count_as_its_ends)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        Range range;
        float end;                  // 0 or 1
        std::vector<float> beyond;  // values past that end
        float factor;               // of a factor 0.5 at the end, by the stated formula
    };
    const Row rows[] = {
        {{50, 100, 255, 255}, 1.0f, {std::nextafter(1.0f, 2.0f), 1.5f, 1e30f, inf}, 0.5f},
        {{0, 0, 128, 200}, 0.0f, {-0.25f, -1e30f, -inf}, 0.5f},
        {{0, 0, 200, 200}, 1.0f, {1.5f, inf}, 0.0f},
        {{60, 60, 255, 255}, 0.0f, {-0.25f, -inf}, 0.0f},
        {{0, 0, 100, 255}, 1.0f, {3.0f}, 0.0f},
    };
    for (const Row& row : rows)
        for (DS::ColorSpace space : {DS::CS_Gray, DS::CS_RGB}) {
            std::vector<float> values{row.end};
            values.insert(values.end(), row.beyond.begin(), row.beyond.end());
            auto factor = channelOf(std::vector<float>(values.size(), 0.5f), DS::CT_Float);
            const std::vector<std::vector<float>> channels(space == DS::CS_RGB ? 3 : 1, values);
            const DS::PixelPlane layer = planeOf<float>(space, channels, DS::CT_Float);
            filterOf(row.range, kNeutral)
                .Apply(*factor, tRegion<int>(factor->rect()), layer, {0, 0}, layer, {0, 0});
            const std::vector<float> got = valuesOf<float>(*factor);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], row.factor) << "space " << space << " range " << int(row.range.a) << ","
                                              << int(row.range.b) << "," << int(row.range.c) << ","
                                              << int(row.range.d) << " value " << values[i];
        }
}

// RGB brightness is the truncated mean; CMYK brightness is K minus the mean of C, M, Y.
TEST(BlendIf, colour_spaces_take_their_stated_brightness)
{
    // (255, 255, 0) has the brightness 170: a hard range {170, 170, 170, 170} keeps exactly it.
    auto factor = channelOf(std::vector<std::uint8_t>{255, 255}, DS::CT_UInt8);
    const DS::PixelPlane rgb =
        planeOf<std::uint8_t>(DS::CS_RGB, {{255, 255}, {255, 255}, {0, 3}}, DS::CT_UInt8);
    filterOf({170, 170, 170, 170}, kNeutral).Apply(*factor, tRegion<int>(factor->rect()), rgb, {0, 0}, rgb, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*factor), (std::vector<std::uint8_t>{255, 0}));

    // CMY full, K 0 -> 0; CMY 0, K 255 -> 255; CMY full, K 255 -> 0 (never negative).
    const DS::PixelPlane cmyk = planeOf<std::uint8_t>(
        DS::CS_CMYK, {{255, 0, 255}, {255, 0, 255}, {255, 0, 255}, {0, 255, 100}}, DS::CT_UInt8);
    auto low = channelOf(std::vector<std::uint8_t>{255, 255, 255}, DS::CT_UInt8);
    filterOf({0, 0, 0, 0}, kNeutral).Apply(*low, tRegion<int>(low->rect()), cmyk, {0, 0}, cmyk, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*low), (std::vector<std::uint8_t>{255, 0, 255}));
    auto high = channelOf(std::vector<std::uint8_t>{255, 255, 255}, DS::CT_UInt8);
    filterOf({255, 255, 255, 255}, kNeutral).Apply(*high, tRegion<int>(high->rect()), cmyk, {0, 0}, cmyk, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*high), (std::vector<std::uint8_t>{0, 255, 0}));
}

// Pass 2 multiplies pass 1's result; an Indexed or mixed plane leaves the factor alone.
TEST(BlendIf, the_underlying_pass_multiplies_and_unusable_planes_change_nothing)
{
    // Both values sit half way up a lower ramp {0, 254, 255, 255}: 127 -> t = 127.
    auto factor = channelOf(std::vector<std::uint8_t>{255}, DS::CT_UInt8);
    const DS::PixelPlane mine = planeOf<std::uint8_t>(DS::CS_Gray, {{127}}, DS::CT_UInt8);
    const DS::PixelPlane under = planeOf<std::uint8_t>(DS::CS_Gray, {{127}}, DS::CT_UInt8);
    filterOf({0, 254, 255, 255}, {0, 254, 255, 255})
        .Apply(*factor, tRegion<int>(factor->rect()), mine, {0, 0}, under, {0, 0});
    const int half = (127 * 255 + 127) / 255;
    EXPECT_EQ(valuesOf<std::uint8_t>(*factor)[0], (127 * half + 127) / 255); // about a quarter

    // Underlying {0, 0, 128, 128}: kept up to 128, zero above.
    auto under128 = channelOf(std::vector<std::uint8_t>{200, 200, 200}, DS::CT_UInt8);
    const DS::PixelPlane u = planeOf<std::uint8_t>(DS::CS_Gray, {{100, 128, 129}}, DS::CT_UInt8);
    filterOf(kNeutral, {0, 0, 128, 128}).Apply(*under128, tRegion<int>(under128->rect()), u, {0, 0}, u, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*under128), (std::vector<std::uint8_t>{200, 200, 0}));

    DS::PixelPlane mixed(DS::ChannelSet(3, DS::Gray, DS::Red, DS::Alpha), DS::CT_UInt8, SizeT<int>(1, 1));
    auto untouched = channelOf(std::vector<std::uint8_t>{255}, DS::CT_UInt8);
    filterOf({50, 60, 70, 80}, {50, 60, 70, 80})
        .Apply(*untouched, tRegion<int>(untouched->rect()), mixed, {0, 0}, mixed, {0, 0});
    EXPECT_EQ(valuesOf<std::uint8_t>(*untouched)[0], 255);
}

// Across whole tiles: uniform zero factor tiles stay zero, uniform inputs are filled with the
// one computed value, and everything matches a flat per-element reference.
TEST(BlendIf, tiled_channels_match_a_flat_reference)
{
    const int w = 200, h = 150;
    DS::DataChannel factor(SizeT<int>(w, h), DS::CT_UInt8);
    DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_Gray, true), DS::CT_UInt8, SizeT<int>(w, h));
    std::vector<std::uint8_t> f(size_t(w * h)), v(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            f[size_t(y * w + x)] = x < 64 ? 0 : std::uint8_t((x * 7 + y) & 255);
            v[size_t(y * w + x)] = y >= 128 ? 90 : std::uint8_t((x + y * 3) & 255);
        }
    DS::setData(factor, factor.rect(), f.data(), unsigned(w));
    DS::setData(*layer.channelReadWrite(DS::Gray), layer.rect(), v.data(), unsigned(w));
    const Range r{30, 120, 160, 240};
    auto ref = [&](int fv, int vv) {
        if (vv < r.a || vv > r.d)
            return 0;
        if (vv <= r.b)
            return ((vv - r.a) * 255 / (r.b - r.a) * fv + 127) / 255;
        if (vv >= r.c)
            return ((255 - (vv - r.c) * 255 / (r.d - r.c)) * fv + 127) / 255;
        return fv;
    };
    filterOf(r, kNeutral).Apply(factor, tRegion<int>(factor.rect()), layer, {0, 0}, layer, {0, 0});
    std::vector<std::uint8_t> got(size_t(w * h));
    DS::getData(factor, factor.rect(), got.data(), unsigned(w));
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(got[size_t(i)], ref(f[size_t(i)], v[size_t(i)])) << "at " << i % w << ", " << i / w;
}

TEST(BlendIf, copies_compare_and_swap_all_eight_bytes)
{
    LayerCombinerFilter a = filterOf({1, 2, 3, 4}, {5, 6, 7, 8});
    LayerCombinerFilter b(a);
    EXPECT_TRUE(a.IsEqualParameters(&b));
    b.rwUnderlyingLayer().d = 9;
    EXPECT_FALSE(a.IsEqualParameters(&b));
    a.swap(b);
    EXPECT_EQ(a.UnderlyingLayer().d, 9);
    EXPECT_EQ(b.UnderlyingLayer().d, 8);
    const std::uint8_t stored[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    EXPECT_EQ(std::memcmp(a.Ranges(), stored, 8), 0);
    EXPECT_TRUE(LayerCombinerFilter().IsDefault());
}
