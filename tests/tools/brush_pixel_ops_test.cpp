// The brushes' pixel operations against their rules evaluated on flat arrays: the eraser with
// and without weight (8-bit, 16-bit, float) and its uniform-tile hints, the restore processor's
// premultiplied blend and its modes, the coverage comparison and the coverage-driven blur with
// its renormalised windows.
#include "ToolTestSupport.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "processing/DataProcessing.h"
#include "tools/BrushEraseProcessing.h"
#include "tools/BrushTool.h"
#include "tools/RestoreProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// The caller must pair T with the channel type, since nothing here checks it: a vector of uint8_t
// goes with CT_UInt8. The values are packed row after row, and the stride handed to setData is in
// bytes, so 150 sixteen-bit columns give 300.
template <typename T>
DS::DataChannel channelOf(int w, int h, int type, const std::vector<T>& v)
{
    DS::DataChannel c(SizeT<int>(w, h), type);
    DS::setData(c, c.rect(), v.data(), unsigned(w * sizeof(T)));
    return c;
}

template <typename T>
std::vector<T> valuesOf(const DS::DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    DS::getData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

// Coverage values that cross tiles: a ramp, with uniform 0 and 65535 tiles.
std::vector<std::uint16_t> coverageRamp(int w, int h)
{
    std::vector<std::uint16_t> m(std::size_t(w) * h);
    // The 64-pixel limits give blocks of one value for the uniform-tile shortcuts, with ramp
    // pixels beside them for the computed path. At x = 64, y = 0 the ramp starts at 64 * 977 =
    // 62528; from x = 128 on the coverage is full on all rows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m[std::size_t(y) * w + x] = x < 64 && y < 64 ? 0 : (x >= 128 ? 65535 : std::uint16_t((x * 977 + y * 131) % 65536));
    return m;
}

// Both divisions truncate, and in this order. Coverage 30000 at strength 128 gives t = 30000 * 128
// / 255 = 15058, and an input of 200 then becomes 50477 * 200 / 65535 = 154. The results are
// compared exactly, so an implementation that rounds to nearest fails here.
TEST(BrushEraser, ScalesByTheComplementOfCoverageTimesStrengthInIntegers)
{
    const int w = 150, h = 80;
    const auto m = coverageRamp(w, h);
    std::vector<std::uint8_t> s8(m.size());
    std::vector<std::uint16_t> s16(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        s8[i] = std::uint8_t((i * 37) % 256);
        s16[i] = std::uint16_t((i * 4099) % 65536);
    }
    const DS::DataChannel cover = channelOf(w, h, DS::CT_UInt16, m);
    for (int k : {255, 128, 1, 0}) {
        SCOPED_TRACE(k);
        DS::DataChannel in8 = channelOf(w, h, DS::CT_UInt8, s8), out8(SizeT<int>(w, h), DS::CT_UInt8);
        Tavno::DataProcessing_invert_mul<-1, -2> op8;
        op8.strength = std::uint8_t(k);
        DS::DataProcessingResult r8{&out8, out8.rect()};
        DS::DataProcessing(op8, r8, {&in8, {0, 0}}, {&cover, {0, 0}});
        DS::DataChannel in16 = channelOf(w, h, DS::CT_UInt16, s16), out16(SizeT<int>(w, h), DS::CT_UInt16);
        Tavno::DataProcessing_invert_mul<-2, -2> op16;
        op16.strength = std::uint8_t(k);
        DS::DataProcessingResult r16{&out16, out16.rect()};
        DS::DataProcessing(op16, r16, {&in16, {0, 0}}, {&cover, {0, 0}});
        const auto got8 = valuesOf<std::uint8_t>(out8);
        const auto got16 = valuesOf<std::uint16_t>(out16);
        for (std::size_t i = 0; i < m.size(); ++i) {
            const std::uint64_t t = std::uint64_t(m[i]) * k / 255;
            ASSERT_EQ(got8[i], (65535 - t) * s8[i] / 65535) << i;
            ASSERT_EQ(got16[i], (65535 - t) * s16[i] / 65535) << i;
        }
    }
}

TEST(BrushEraser, StatedValuesOfStrengthAndFullCoverage)
{
    struct Case {
        int strength, mask, input, expected;
    };
    // The last case shows the truncation: t = 65535 * 128 / 255 = 32896, and 32639 * 200 / 65535 =
    // 99.6 becomes 99.
    const Case cases[] = {{255, 65535, 200, 0}, {255, 65535, 255, 0}, {255, 0, 200, 200}, {128, 65535, 200, 99}};
    for (const Case& c : cases) {
        DS::DataChannel in = channelOf(3, 2, DS::CT_UInt8, std::vector<std::uint8_t>(6, std::uint8_t(c.input)));
        DS::DataChannel cover = channelOf(3, 2, DS::CT_UInt16, std::vector<std::uint16_t>(6, std::uint16_t(c.mask)));
        // A non-uniform tile as well, so that both the hint and the computed path are seen.
        std::vector<std::uint8_t> mixed(6, std::uint8_t(c.input));
        mixed[5] = 0;
        DS::DataChannel in2 = channelOf(3, 2, DS::CT_UInt8, mixed);
        Tavno::DataProcessing_invert_mul<-1, -2> op;
        op.strength = std::uint8_t(c.strength);
        for (DS::DataChannel* input : {&in, &in2}) {
            DS::DataChannel out(SizeT<int>(3, 2), DS::CT_UInt8);
            DS::DataProcessingResult r{&out, out.rect()};
            DS::DataProcessing(op, r, {input, {0, 0}}, {&cover, {0, 0}});
            EXPECT_EQ(valuesOf<std::uint8_t>(out)[0], c.expected) << c.strength << " " << c.mask << " " << c.input;
        }
    }
}

// The arguments point at the input's and the coverage's single value, or are null where that
// operand varies within the tile. Result 1 means that the output equals the input, -1 that one
// computed value fills the tile, and 0 that the pixels must be worked out one by one.
TEST(BrushEraser, UniformTileHintsCopyTheInputOrComputeOneValue)
{
    Tavno::DataProcessing_invert_mul<-1, -2> op;
    const std::uint8_t zero8 = 0, some8 = 90;
    const std::uint16_t zero16 = 0, full16 = 65535, half16 = 30000;
    op.strength = 255;
    EXPECT_EQ(op.MonotoneHint(&zero8, nullptr), 1);
    EXPECT_EQ(op.MonotoneHint(nullptr, &zero16), 1);
    EXPECT_EQ(op.MonotoneHint(nullptr, &full16), -1);
    EXPECT_EQ(op.MonotoneHint(&some8, &half16), -1);
    EXPECT_EQ(op.MonotoneHint(nullptr, &half16), 0);
    EXPECT_EQ(op.MonotoneHint(nullptr, nullptr), 0);
    // At strength 200 full coverage gives t = 51400 and leaves 14135 / 65535 of the input, so the
    // output varies with an input that is not uniform and no hint is possible.
    op.strength = 200;
    EXPECT_EQ(op.MonotoneHint(nullptr, &full16), 0);
    Tavno::DataProcessing_invert_mul<-3, -2> opf;
    const float zerof = 0.0f;
    EXPECT_EQ(opf.MonotoneHint(&zerof, &half16), 1);
}

// The weight scales t before the complement is taken, divided by the full scale of its own type:
// 255 or 65535. Full coverage at strength 230 gives t = 59110; an 8-bit weight of 128 cuts it to
// 29670, and an input of 200 ends as 35865 * 200 / 65535 = 109.
TEST(BrushEraser, WeightedEraserMatchesItsRuleAndZeroWeightKeepsTheInput)
{
    const int w = 130, h = 70;
    const auto m = coverageRamp(w, h);
    std::vector<std::uint8_t> s8(m.size()), w8(m.size());
    std::vector<std::uint16_t> s16(m.size()), w16(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        s8[i] = std::uint8_t((i * 53) % 256);
        w8[i] = std::uint8_t((i * 7) % 256);
        s16[i] = std::uint16_t((i * 3001) % 65536);
        w16[i] = std::uint16_t((i * 911) % 65536);
    }
    const DS::DataChannel cover = channelOf(w, h, DS::CT_UInt16, m);
    Tavno::DataProcessing_invert_muls<-1, -2> op8;
    op8.strength = 230;
    DS::DataChannel out8(SizeT<int>(w, h), DS::CT_UInt8), in8 = channelOf(w, h, DS::CT_UInt8, s8),
        wt8 = channelOf(w, h, DS::CT_UInt8, w8);
    DS::DataProcessingResult r8{&out8, out8.rect()};
    DS::DataProcessing(op8, r8, {&in8, {0, 0}}, {&cover, {0, 0}}, {&wt8, {0, 0}});
    Tavno::DataProcessing_invert_muls<-2, -2> op16;
    op16.strength = 230;
    DS::DataChannel out16(SizeT<int>(w, h), DS::CT_UInt16), in16 = channelOf(w, h, DS::CT_UInt16, s16),
        wt16 = channelOf(w, h, DS::CT_UInt16, w16);
    DS::DataProcessingResult r16{&out16, out16.rect()};
    DS::DataProcessing(op16, r16, {&in16, {0, 0}}, {&cover, {0, 0}}, {&wt16, {0, 0}});
    const auto g8 = valuesOf<std::uint8_t>(out8);
    const auto g16 = valuesOf<std::uint16_t>(out16);
    for (std::size_t i = 0; i < m.size(); ++i) {
        const std::uint64_t t = std::uint64_t(m[i]) * 230 / 255;
        ASSERT_EQ(g8[i], s8[i] * (65535 - t * w8[i] / 255) / 65535) << i;
        ASSERT_EQ(g16[i], s16[i] * (65535 - t * w16[i] / 65535) / 65535) << i;
        if (w8[i] == 0)
            ASSERT_EQ(g8[i], s8[i]);
    }
}

// A weight above 1 has to act as 1, and a negative or NaN weight as 0. Scaled to an integer
// without such limits, 2.5 * 65535 would exceed the 16-bit range and could wrap in 65535 - t.
TEST(BrushEraser, FloatWeightOutsideZeroToOneNeitherWrapsNorPoisonsTheResult)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float weight;
        float expected; // input 0.8, coverage full, strength 255
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.0f, 0.8f}, {2.5f, 0.0f}, {-0.5f, 0.8f}, {nan, 0.8f}, {0.5f, 0.8f * (65535 - 32767) / 65535.0f}};
    for (const Case& c : cases) {
        DS::DataChannel in = channelOf(2, 1, DS::CT_Float, std::vector<float>{0.8f, 0.8f});
        DS::DataChannel cover = channelOf(2, 1, DS::CT_UInt16, std::vector<std::uint16_t>{65535, 65535});
        DS::DataChannel wt = channelOf(2, 1, DS::CT_Float, std::vector<float>{c.weight, c.weight});
        DS::DataChannel out(SizeT<int>(2, 1), DS::CT_Float);
        Tavno::DataProcessing_invert_muls<-3, -2> op;
        op.strength = 255;
        DS::DataProcessingResult r{&out, out.rect()};
        DS::DataProcessing(op, r, {&in, {0, 0}}, {&cover, {0, 0}}, {&wt, {0, 0}});
        const float v = valuesOf<float>(out)[0];
        EXPECT_FALSE(std::isnan(v)) << c.weight;
        EXPECT_NEAR(v, c.expected, 1e-5) << c.weight;
    }
}

// ---- restore ----

struct RestoreFixture {
    static constexpr int W = 100, H = 70;
    // Only Red, Green and Blue of these planes are filled. The blend takes its alphas from the
    // separate channels declared below, which run passes alongside the planes.
    DS::PixelPlane base{DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8, SizeT<int>(W, H)};
    DS::PixelPlane target{DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8, SizeT<int>(W, H)};
    DS::PixelPlane result{DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8, SizeT<int>(W, H)};
    DS::DataChannel baseAlpha, targetAlpha, resultAlpha, mask;
    std::vector<std::uint8_t> a0, a1, sentinel;
    std::vector<std::uint16_t> m;

    // Zero selects the patterned mask, so a fixture with coverage 0 everywhere cannot be asked
    // for; a nonzero value covers all pixels evenly.
    explicit RestoreFixture(std::uint16_t fullMask = 0)
    {
        const std::size_t n = std::size_t(W) * H;
        // Result alpha and colours start at 77, which lets the tests tell a pixel that was skipped
        // from one that was written.
        a0.resize(n), a1.resize(n), m.resize(n), sentinel.assign(n, 77);
        for (std::size_t i = 0; i < n; ++i) {
            a0[i] = std::uint8_t((i * 13) % 256);
            a1[i] = std::uint8_t((i * 29 + 5) % 256);
            if (i % 11 == 0)
                a1[i] = a0[i];
            // Two zero alphas blend to zero whatever the coverage, which reaches the case where
            // the colours have no alpha to be divided by.
            if (i % 17 == 0)
                a0[i] = a1[i] = 0;
            const int x = int(i % W), y = int(i / W);
            m[i] = fullMask ? fullMask : (x < 64 && y < 64 ? 0 : std::uint16_t((i * 7919) % 65536));
        }
        baseAlpha = channelOf(W, H, DS::CT_UInt8, a0);
        targetAlpha = channelOf(W, H, DS::CT_UInt8, a1);
        resultAlpha = channelOf(W, H, DS::CT_UInt8, sentinel);
        mask = channelOf(W, H, DS::CT_UInt16, m);
        for (int c = DS::Red; c <= DS::Blue; ++c) {
            std::vector<std::uint8_t> b(n), t(n);
            for (std::size_t i = 0; i < n; ++i) {
                b[i] = std::uint8_t((i * (c + 3)) % 256);
                t[i] = std::uint8_t((i * (c + 11) + 40) % 256);
            }
            DS::setData(*base.channelReadWrite(c), base.rect(), b.data(), W);
            DS::setData(*target.channelReadWrite(c), target.rect(), t.data(), W);
            DS::setData(*result.channelReadWrite(c), result.rect(), sentinel.data(), W);
        }
    }
    void run(int mode)
    {
        // The operation works directly on the fixture's own channels, so the results land in
        // resultAlpha and result. Calling processRectImpl here handles the whole rectangle in one
        // call.
        Tavno::restoreProcessing<std::uint16_t, std::uint8_t, std::uint8_t> op(&mask, &baseAlpha, &targetAlpha,
                                                                                &resultAlpha, base, target, result, mode);
        op.processRectImpl(RectT<int>(0, 0, W, H), nullptr);
    }
    std::uint8_t colour(const DS::PixelPlane& p, int c, std::size_t i) const
    {
        return valuesOf<std::uint8_t>(*p.channelReadOnly(c))[i];
    }
};

TEST(BrushRestore, BlendsAlphaAndPremultipliedColoursByCoverageWithinTheModeRule)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        RestoreFixture f;
        f.run(mode);
        const auto alpha = valuesOf<std::uint8_t>(f.resultAlpha);
        std::vector<std::vector<std::uint8_t>> base(5), target(5), result(5);
        for (int c = DS::Red; c <= DS::Blue; ++c) {
            base[c] = valuesOf<std::uint8_t>(*f.base.channelReadOnly(c));
            target[c] = valuesOf<std::uint8_t>(*f.target.channelReadOnly(c));
            result[c] = valuesOf<std::uint8_t>(*f.result.channelReadOnly(c));
        }
        for (std::size_t i = 0; i < f.m.size(); ++i) {
            // Mode 1 writes only where the target alpha is lower than the base, mode 2 only where
            // it is higher, and mode 3 wherever there is coverage. With base 100 and target 40,
            // mode 1 writes and mode 2 leaves 77.
            const bool skip = f.m[i] == 0 || (mode == 1 && f.a1[i] >= f.a0[i]) || (mode == 2 && f.a1[i] <= f.a0[i]);
            if (skip) {
                ASSERT_EQ(alpha[i], 77) << i;
                for (int c = DS::Red; c <= DS::Blue; ++c)
                    ASSERT_EQ(result[c][i], 77) << i;
                continue;
            }
            const double al0 = f.a0[i] / 255.0, al1 = f.a1[i] / 255.0, m = f.m[i] / 65535.0;
            const double al = al0 + (al1 - al0) * m;
            ASSERT_NEAR(alpha[i], al * 255.0, 0.5001) << i;
            for (int c = DS::Red; c <= DS::Blue; ++c) {
                // The alpha is written as 0 here, but a blended alpha of 0 leaves the colours
                // undefined, so they must keep their old values.
                if (al == 0.0) {
                    ASSERT_EQ(result[c][i], 77) << i;
                    continue;
                }
                // Colours are weighted by their alpha before the blend and divided by the blended
                // alpha after it. Base colour 200 at alpha 1, target 100 at alpha 0.2 and half
                // coverage give 110 / 0.6 = 183.3, where mixing the plain colours would give 150
                // and let a nearly transparent target weigh too much.
                const double c0 = base[c][i] * al0, c1 = target[c][i] * al1;
                const double expected = std::min(255.0, (c0 + (c1 - c0) * m) / al);
                ASSERT_NEAR(result[c][i], expected, 0.51) << "pixel " << i << " channel " << c;
            }
        }
    }
}

TEST(BrushRestore, FullCoverageInModeThreeCopiesTheTarget)
{
    RestoreFixture f(65535);
    f.run(3);
    const auto alpha = valuesOf<std::uint8_t>(f.resultAlpha);
    EXPECT_EQ(alpha, f.a1);
    for (int c = DS::Red; c <= DS::Blue; ++c) {
        const auto target = valuesOf<std::uint8_t>(*f.target.channelReadOnly(c));
        const auto result = valuesOf<std::uint8_t>(*f.result.channelReadOnly(c));
        // Where the target is fully transparent the colours stay at 77, although the alpha above
        // matches exactly; elsewhere dividing out the alpha may cost one unit.
        for (std::size_t i = 0; i < alpha.size(); ++i)
            if (f.a1[i] != 0)
                ASSERT_NEAR(result[i], target[i], 1) << i;
            else
                ASSERT_EQ(result[i], 77) << i;
    }
}

TEST(BrushRestore, MaskCompareMarksDifferencesInsideItsRectangleOnly)
{
    const int W = 90, H = 70;
    std::vector<std::uint16_t> a(std::size_t(W) * H, 5), b(a);
    // A difference of one unit at (70, 10) and a drop to zero at (20, 65) must both be reported as
    // 1: the output says that values differ, not by how much.
    b[std::size_t(10) * W + 70] = 6;
    b[std::size_t(65) * W + 20] = 0;
    b[std::size_t(2) * W + 2] = 9; // outside the compared rectangle
    const DS::DataChannel ca = channelOf(W, H, DS::CT_UInt16, a), cb = channelOf(W, H, DS::CT_UInt16, b);
    const RectT<int> rect(10, 5, 80, 68);
    // The buffer holds the rectangle alone, packed at its width of 70: pixel (70, 10) lands at 60
    // + 5 * 70 = 410. Starting from 7 shows that equal pixels are written as 0 too.
    std::vector<std::uint8_t> out(std::size_t(rect.width()) * rect.height(), 7);
    Tavno::maskCompare<std::uint16_t>(&ca, &cb, rect, out.data()).processRectImpl(rect, nullptr);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            ASSERT_EQ(out[std::size_t(x - rect.left) + std::size_t(y - rect.top) * rect.width()], a[i] != b[i] ? 1 : 0);
        }
}

// ---- blur ----

class BlurTool : public Tavno::BrushTool {
public:
    BlurTool() : BrushTool(nullptr) {}
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
};

// Reference for one pixel: the level's one-dimensional kernel is applied in both directions as a
// full square window. Positions outside the source are left out and the sum is divided by the
// weight that remains, so a flat area of 100 stays 100 at a corner where about a quarter of the
// window is inside.
template <typename T>
double bruteBlur(const BlurTool& tool, const RectT<int>& src, const std::vector<T>& s, int x, int y, unsigned L)
{
    const std::vector<float>& K = tool.blurKernel(int(L));
    // Needs an odd kernel length: the window spans 2 * h + 1 positions, and the last index, 2 * h,
    // must stay inside K.
    const int h = int(K.size()) / 2;
    double W = 0, S = 0;
    for (int v = y - h; v <= y + h; ++v)
        for (int u = x - h; u <= x + h; ++u) {
            if (u < src.left || v < src.top || u >= src.right || v >= src.bottom)
                continue;
            const double w = double(K[std::size_t(v - y + h)]) * K[std::size_t(u - x + h)];
            W += w;
            S += w * double(s[std::size_t(v - src.top) * src.width() + (u - src.left)]);
        }
    return W > 0 ? S / W : S;
}

TEST(BrushBlur, ChangedPixelsTakeTheWindowAverageOfTheirLevelRenormalisedAtEdges)
{
    ToolTest::application();
    BlurTool tool;
    tool.buildBlurKernels(6.0);
    const RectT<int> src(0, 0, 40, 30);
    std::vector<std::uint8_t> s8(40 * 30);
    std::vector<float> sf(40 * 30);
    for (std::size_t i = 0; i < s8.size(); ++i) {
        s8[i] = std::uint8_t((i * 97) % 256);
        sf[i] = float(s8[i]) / 255.0f;
    }
    // The destination is the whole source: its corners have quarter windows.
    const RectT<int> dst = src;
    std::vector<std::uint16_t> cover(s8.size());
    std::vector<std::uint8_t> changed(s8.size(), 1);
    for (std::size_t i = 0; i < cover.size(); ++i)
        cover[i] = std::uint16_t((i * 4513) % 65536);
    // The level is coverage * 255 / 65535 cut to an integer: 256 gives 65280 / 65535 = 0 and 257
    // gives exactly 1, so 257 is the lowest coverage that blurs.
    cover[0] = 256;  // level 0
    cover[1] = 257;  // level 1
    cover[39] = 65535;
    // Its coverage of 22565 is level 87, so the flag alone keeps this pixel from being written.
    changed[5] = 0;
    std::vector<std::uint8_t> d8(s8.size(), 3);
    std::vector<float> df(sf.size(), -1.0f);
    tool.maskBluring<std::uint8_t>(src, s8.data(), d8.data(), dst, cover.data(), changed.data());
    tool.maskBluring<float>(src, sf.data(), df.data(), dst, cover.data(), changed.data());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::size_t k = std::size_t(y) * 40 + x;
            const unsigned L = unsigned(cover[k]) * 255u / 65535u;
            if (!changed[k] || L == 0) {
                ASSERT_EQ(d8[k], 3) << k;
                ASSERT_EQ(df[k], -1.0f) << k;
                continue;
            }
            ASSERT_NEAR(d8[k], bruteBlur(tool, src, s8, x, y, L), 0.51) << x << "," << y;
            ASSERT_NEAR(df[k], bruteBlur(tool, src, sf, x, y, L), 1e-4) << x << "," << y;
        }
    EXPECT_EQ(d8[0], 3);
    EXPECT_NE(d8[1], 3);
}

} // namespace
