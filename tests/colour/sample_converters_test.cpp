// Sample conversions and adapter layouts of the engine's pixel processor.
#include "colour/DynamicProcessor.h"
#include "colour/InternalProcessing.h"
#include "colour/SampleConverters.h"

#include "XFormTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace Tavno::CMM;
using namespace Tavno::CMM::Detail;
using namespace ColourTest;

TEST(SampleConverters, integer_and_float_rules_match_their_definitions)
{
    EXPECT_EQ(In8(0), 0);
    EXPECT_EQ(In8(255), 65535);
    EXPECT_EQ(In8(77), 0x4D4D);
    struct { float x; std::uint16_t w; } in[] = {
        {0.0f, 0}, {1.0f, 65535}, {0.5f, 32768}, {-0.25f, 0}, {7.0f, 65535}, {1e30f, 65535},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : in)
        EXPECT_EQ(InF(c.x), c.w) << c.x;
    struct { std::uint16_t w; std::uint8_t v; } out8[] = {{65535, 255}, {65534, 254}, {32767, 127}, {256, 0}, {257, 1}};
    for (const auto& c : out8)
        EXPECT_EQ(Out8(c.w), c.v) << c.w;
    // Out8 is the truncating division for every word.
    for (std::uint32_t w = 0; w < 65536; ++w)
        ASSERT_EQ(Out8(std::uint16_t(w)), w / 257) << w;
    EXPECT_EQ(OutF(65535), 1.0f);
    EXPECT_FLOAT_EQ(OutF(32768), 0.50000763f);
}

TEST(SampleConverters, float_cie_lab_is_limited_to_the_version_2_words)
{
    struct { float L; std::uint16_t w; } l[] = {{-5.0f, 0}, {0.0f, 0}, {100.0f, 0xFF00}, {120.0f, 0xFF00}, {50.0f, 32640}};
    for (const auto& c : l)
        EXPECT_EQ(InFIccLabL(c.L), c.w) << c.L;
    struct { float ab; std::uint16_t w; } ab[] = {{-200.0f, 0}, {-128.0f, 0}, {0.0f, 0x8000}, {127.99f, 65533}, {300.0f, 65535}};
    for (const auto& c : ab)
        EXPECT_EQ(InFIccLabAB(c.ab), c.w) << c.ab;
    EXPECT_EQ(OutFIccLabAB(0x8000), 0.0f);
    EXPECT_NEAR(OutFIccLabL(0xFF00), 100.0f, 1e-3f);
}

// A device link whose table copies its channels: the processor's layouts are all there
// is to see.
class Layouts : public ::testing::Test {
protected:
    cProfile::ptr_t rgb = CopyingLink(icSigRgbData, 3);
    cProfile::ptr_t gray = CopyingLink(icSigGrayData, 1);
    cXForm Copy(const cProfile::ptr_t& p, CMM_PF in, CMM_PF out)
    {
        return cXForm(p.get(), in, nullptr, out, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    }
};

TEST_F(Layouts, rgb_with_alpha_in_every_layout_reads_its_samples_from_their_places)
{
    // Memory orders of R, G, B, A = 10, 20, 30, 40 for the four layouts.
    struct { std::uint32_t bits; std::uint8_t memory[4]; } cases[] = {
        {0x000, {10, 20, 30, 40}}, {0x800, {40, 10, 20, 30}}, {0x400, {40, 30, 20, 10}}, {0xC00, {30, 20, 10, 40}},
    };
    for (const auto& c : cases) {
        const cXForm xf = Copy(rgb, 0x60099 | c.bits, 0x60099);
        ASSERT_TRUE(xf.IsValid());
        std::uint8_t out[4] = {};
        cInternalProcessing(xf).Do(c.memory, out, 1);
        const std::uint8_t standard[4] = {10, 20, 30, 40};
        EXPECT_EQ(std::memcmp(out, standard, 4), 0) << std::hex << c.bits << " got " << int(out[0]) << ' '
                                                     << int(out[1]) << ' ' << int(out[2]) << ' ' << int(out[3]);
        // And back: packing into the layout puts every sample where it was read from.
        const cXForm back = Copy(rgb, 0x60099, 0x60099 | c.bits);
        std::uint8_t again[4] = {};
        cInternalProcessing(back).Do(standard, again, 1);
        EXPECT_EQ(std::memcmp(again, c.memory, 4), 0) << std::hex << c.bits;
    }
}

TEST_F(Layouts, extra_channels_are_carried_dropped_or_filled)
{
    const std::uint8_t argb[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t bgra[8] = {};
    cInternalProcessing(Copy(rgb, 0x60899, 0x60C99)).Do(argb, bgra, 2);
    const std::uint8_t expected[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(bgra, expected, 8), 0);

    std::uint8_t three[6] = {};
    const std::uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    cInternalProcessing(Copy(rgb, 0x60099, 0x60019)).Do(rgba, three, 2);
    const std::uint8_t dropped[6] = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(std::memcmp(three, dropped, 6), 0);

    std::uint8_t filled[8] = {};
    cInternalProcessing(Copy(rgb, 0x60019, 0x60099)).Do(dropped, filled, 2);
    const std::uint8_t withAlpha[8] = {1, 2, 3, 255, 5, 6, 7, 255};
    EXPECT_EQ(std::memcmp(filled, withAlpha, 8), 0);

    // One extra in, two out: the input's extra, then full scale.
    std::uint8_t two[10] = {};
    cInternalProcessing(Copy(rgb, 0x60099, 0x60119)).Do(rgba, two, 2);
    const std::uint8_t carried[10] = {1, 2, 3, 4, 255, 5, 6, 7, 8, 255};
    EXPECT_EQ(std::memcmp(two, carried, 10), 0);
}

TEST_F(Layouts, gray_reaches_the_routine_as_three_equal_words_and_leaves_from_word_0)
{
    const cXForm xf = Copy(gray, 0x50089, 0x50089);
    ASSERT_TRUE(xf.IsValid());
    // The one-colour input adapter repeats the gray; the routine sees it in words 0..2.
    const sInputConv in(0x50089);
    std::uint16_t words[8] = {};
    const std::uint8_t px[2] = {77, 200};
    in.Unpack(px, words, 2);
    EXPECT_EQ(words[0], 0x4D4D);
    EXPECT_EQ(words[1], 0x4D4D);
    EXPECT_EQ(words[2], 0x4D4D);
    EXPECT_EQ(words[3], 200 * 257);
    std::uint8_t out[2] = {};
    cInternalProcessing(xf).Do(px, out, 1);
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(out[1], 200);
}

TEST_F(Layouts, counts_of_zero_or_less_write_nothing_and_unknown_elements_convert_nothing)
{
    const cXForm xf = Copy(rgb, 0x60019, 0x60019);
    const std::uint8_t in[3] = {1, 2, 3};
    std::uint8_t out[3] = {9, 9, 9};
    cInternalProcessing p(xf);
    p.Do(in, out, 0);
    p.Do(in, out, -4);
    EXPECT_EQ(out[0], 9);
    MessageLog log;
    const cXForm odd = Copy(rgb, 0x6001B, 0x60019);
    cInternalProcessing(odd).Do(in, out, 1);
    EXPECT_TRUE(log.Has(QStringLiteral("Unsupported bytes size: 3\n")));
    EXPECT_EQ(out[0], 9);
}

TEST_F(Layouts, float_lab_words_use_cie_values)
{
    cProfile::ptr_t lab = LabD50();
    const cXForm xf(lab.get(), kPF_LabFloat, lab.get(), kPF_Lab16, icRelativeColorimetric,
                    XFormFlags(eXForm_NoPrecalculation), nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsValid());
    const float in[6] = {100.0f, 0.0f, 0.0f, 50.0f, -20.0f, 40.0f};
    std::uint16_t out[6] = {};
    cInternalProcessing(xf).Do(in, out, 2);
    const std::uint16_t expected[6] = {0xFF00, 0x8000, 0x8000, 32640, 108 * 256, 168 * 256};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}
