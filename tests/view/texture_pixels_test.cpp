// Pixel work on texture buffers: format conversion, mip reduction and the uniformity test.
#include "ViewTestSupport.h"

#include "view/gpu/TexturePixels.h"

#include <QColor>

#include <cmath>

using namespace Tavno::GPU;

namespace {

std::uint32_t Word(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

TEST(ConvertTexture, every_supported_pair_gives_the_texel_its_rule_names)
{
    const std::uint8_t bytes[] = {0, 1, 127, 128, 200, 255};
    for (std::uint8_t a : bytes)
        for (std::uint8_t b : bytes) {
            struct sCase {
                eTexFormat from, to;
                std::vector<std::uint8_t> source;
                std::vector<std::uint8_t> expected;
            } cases[] = {
                {eTexFmt_A8, eTexFmt_A8R8G8B8, {a}, {255, 255, 255, a}},
                {eTexFmt_L8, eTexFmt_A8R8G8B8, {a}, {a, a, a, 255}},
                {eTexFmt_A8L8, eTexFmt_A8R8G8B8, {a, b}, {a, a, a, b}},
                {eTexFmt_X8R8G8B8, eTexFmt_A8R8G8B8, {a, b, 7, b}, {a, b, 7, 255}},
                {eTexFmt_L8, eTexFmt_A8L8, {a}, {a, 255}},
                {eTexFmt_A8, eTexFmt_A8L8, {a}, {255, a}},
            };
            for (const sCase& c : cases) {
                // Two pixels in a row, the destination with guard bytes after each row.
                const int bpp = TexPixelSize(c.to);
                std::vector<std::uint8_t> source = c.source;
                source.insert(source.end(), c.source.begin(), c.source.end());
                const int pitch = 2 * bpp + 3;
                std::vector<std::uint8_t> out(std::size_t(pitch), 0xEE);
                ConvertTexture(out.data(), c.to, pitch, source.data(), {2, 1}, c.from);
                for (int px = 0; px < 2; ++px)
                    for (int k = 0; k < bpp; ++k)
                        ASSERT_EQ(out[std::size_t(px * bpp + k)], c.expected[std::size_t(k)])
                            << c.from << " to " << c.to << " byte " << k << " of " << int(a) << "," << int(b);
                for (int k = 2 * bpp; k < pitch; ++k)
                    ASSERT_EQ(out[std::size_t(k)], 0xEE) << "past the row";
            }
        }
    // The 32-bit word of a white texel with alpha 128 is Qt's.
    std::uint8_t alpha = 128, texel[4];
    ConvertTexture(texel, eTexFmt_A8R8G8B8, 4, &alpha, {1, 1}, eTexFmt_A8);
    EXPECT_EQ(Word(texel), QColor(255, 255, 255, 128).rgba());
}

TEST(ConvertTexture, six_into_seven_in_place_touches_only_alpha)
{
    std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ConvertTexture(pixels.data(), eTexFmt_A8R8G8B8, 12, pixels.data(), {3, 1}, eTexFmt_X8R8G8B8);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255}));
}

TEST(ConvertTextureDeathTest, any_other_pair_ends_the_program)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::uint8_t in[4] = {}, out[4] = {};
    EXPECT_DEATH(ConvertTexture(out, eTexFmt_A8R8G8B8, 4, in, {1, 1}, eTexFmt_R5G6B5),
                 "Unsupported convertion texture format \\(source: 3, destination: 7\\)");
}

TEST(GenMipMap, each_level_is_the_average_of_the_one_above)
{
    ViewTest::Random r(3);
    struct sCase {
        int w, h;
        eTexFormat format;
    } cases[] = {{8, 4, eTexFmt_A8R8G8B8}, {4, 4, eTexFmt_A8L8}, {1, 8, eTexFmt_L8}, {8, 1, eTexFmt_A8R8G8B8}};
    for (const sCase& c : cases) {
        const int bpp = TexPixelSize(c.format);
        std::vector<std::uint8_t> src(std::size_t(c.w * c.h * bpp));
        for (auto& b : src)
            b = r.Byte();
        const int nw = c.w > 1 ? c.w / 2 : 1, nh = c.h > 1 ? c.h / 2 : 1;
        const int pitch = nw * bpp + 5;
        std::vector<std::uint8_t> out(std::size_t(pitch * nh), 0xEE);
        GenMipMap(out.data(), pitch, src.data(), {c.w, c.h}, c.format);
        auto at = [&](int x, int y, int k) { return double(src[std::size_t((y * c.w + x) * bpp + k)]); };
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int k = 0; k < bpp; ++k) {
                    double expected;
                    if (c.w > 1 && c.h > 1)
                        expected = std::floor((at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                                               at(2 * x + 1, 2 * y + 1, k)) / 4);
                    else if (c.w == 1)
                        expected = std::ceil((at(0, 2 * y, k) + at(0, 2 * y + 1, k)) / 2);
                    else
                        expected = std::ceil((at(2 * x, 0, k) + at(2 * x + 1, 0, k)) / 2);
                    ASSERT_EQ(out[std::size_t(y * pitch + x * bpp + k)], std::uint8_t(expected)) << c.w << "x" << c.h;
                }
        EXPECT_EQ(out[std::size_t(nw * bpp)], 0xEE) << "the pitch gap stays";
    }
}

TEST(CheckMonotone, the_result_and_key_follow_the_kind_of_uniformity)
{
    struct sCase {
        const char* what;
        eTexFormat format;
        std::vector<std::uint8_t> first;
        std::vector<std::uint8_t> rest;
        int result;
        std::uint32_t key;
    } cases[] = {
        {"opaque 32-bit", eTexFmt_A8R8G8B8, {0x99, 0x66, 0x33, 0xFF}, {0x99, 0x66, 0x33, 0xFF}, 1, QColor(0x33, 0x66, 0x99).rgba()},
        {"half transparent 32-bit", eTexFmt_A8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 4}, 1, qRgba(3, 2, 1, 4)},
        {"one differing pixel", eTexFmt_A8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 5}, 0, 0},
        {"transparent, one colour", eTexFmt_A8R8G8B8, {1, 2, 3, 0}, {1, 2, 3, 0}, -1, qRgba(3, 2, 1, 0)},
        {"transparent, colours differ", eTexFmt_A8R8G8B8, {1, 2, 3, 0}, {9, 9, 9, 0}, -2, 0x00FFFFFFu},
        {"transparent first, visible later", eTexFmt_A8R8G8B8, {1, 2, 3, 0}, {1, 2, 3, 1}, 0, 0},
        {"32-bit without alpha", eTexFmt_X8R8G8B8, {5, 6, 7, 255}, {5, 6, 7, 255}, 1, qRgb(7, 6, 5)},
        {"alpha", eTexFmt_A8, {77}, {77}, 1, 77u << 24},
        {"alpha zero", eTexFmt_A8, {0}, {0}, -1, 0},
        {"luminance", eTexFmt_L8, {90}, {90}, 1, qRgb(90, 90, 90)},
        {"luminance differing", eTexFmt_L8, {90}, {91}, 0, 0},
        {"luminance and alpha", eTexFmt_A8L8, {40, 200}, {40, 200}, 1, qRgba(40, 40, 40, 200)},
        {"luminance, transparent, one grey", eTexFmt_A8L8, {40, 0}, {40, 0}, -1, qRgba(40, 40, 40, 0)},
        {"luminance, transparent, greys differ", eTexFmt_A8L8, {40, 0}, {50, 0}, -2, qRgba(50, 50, 40, 0)},
        {"565 is never uniform", eTexFmt_R5G6B5, {1, 2}, {1, 2}, 0, 0},
        {"1555 is never uniform", eTexFmt_A1R5G5B5, {1, 2}, {1, 2}, 0, 0},
        {"4444 is never uniform", eTexFmt_A4R4G4B4, {1, 2}, {1, 2}, 0, 0},
    };
    for (const sCase& c : cases) {
        std::vector<std::uint8_t> pixels = c.first;
        for (int i = 1; i < 4 * 3; ++i)
            pixels.insert(pixels.end(), c.rest.begin(), c.rest.end());
        std::uint32_t key = 0xDEADBEEF;
        EXPECT_EQ(CheckMonotone(key, pixels.data(), {4, 3}, c.format), c.result) << c.what;
        if (c.result != 0)
            EXPECT_EQ(key, c.key) << c.what;
    }
}
