// The colour models of the magic brush and the sampling eraser: the effective mode of each
// chosen mode and list sizes, the factors at the values the ramps are defined by, recovery, the
// eraser's smoothstep, and the per-rectangle computations on planes made in the test.
#include "ToolTestSupport.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "tools/BrushColourModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Model = Tavno::BrushColourModel;
using Tavno::BrushMagicOptions;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

BrushMagicOptions options(int mode, const QList<QColor>& keep, const QList<QColor>& drop, int threshold = 10,
                          int transition = 90, int alphaPower = 0, int recovery = 25, int recoveryColor = 0)
{
    BrushMagicOptions o;
    Model::fillMagicOptions(o, Model::effectiveMode(mode, keep.size(), drop.size()), keep, drop, threshold, transition,
                            alphaPower, recovery, recoveryColor);
    return o;
}

float factor(const BrushMagicOptions& o, int r, int g, int b)
{
    std::vector<float> w(std::size_t(std::max(1, o.keepCount * o.dropCount)));
    float sum = 0;
    return Model::magicFactor(o, r, g, b, w.data(), sum);
}

TEST(BrushColourModel, EffectiveModeFollowsTheChosenModeAndTheListsThatAreFilled)
{
    // Rows: neither list, keep only, drop only, both; columns: modes 1, 2, 3.
    const int expected[4][3] = {{0, 0, 0}, {0, 2, 2}, {1, 0, 1}, {1, 2, 3}};
    for (int lists = 0; lists < 4; ++lists)
        for (int mode = 1; mode <= 3; ++mode) {
            const int keep = (lists & 1) ? 2 : 0, drop = (lists & 2) ? 3 : 0;
            EXPECT_EQ(Model::effectiveMode(mode, keep, drop), expected[lists][mode - 1]) << lists << " " << mode;
        }
    EXPECT_EQ(Model::effectiveMode(0, 2, 2), 0);
}

TEST(BrushColourModel, DistanceRampsOfTheSingleListModes)
{
    const QColor grey(100, 100, 100);
    const BrushMagicOptions clean = options(1, {}, {grey});
    EXPECT_FLOAT_EQ(clean.t0, 90.0f);
    EXPECT_FLOAT_EQ(clean.t1, 10.0f);
    const BrushMagicOptions repair = options(2, {grey}, {});
    struct Case {
        int dr;              // distance along red
        float clean, repair; // factors
    };
    const Case cases[] = {{0, 0.0f, 1.0f}, {10, 0.0f, 1.0f}, {50, 0.5f, 0.5f}, {30, 0.25f, 0.75f}, {90, 1.0f, 0.0f}, {120, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(factor(clean, 100 + c.dr, 100, 100), c.clean, 1e-6) << c.dr;
        EXPECT_NEAR(factor(repair, 100 + c.dr, 100, 100), c.repair, 1e-6) << c.dr;
    }
    // The nearest colour of the list counts.
    const BrushMagicOptions two = options(1, {}, {grey, QColor(200, 100, 100)});
    EXPECT_NEAR(factor(two, 150, 100, 100), 0.5f, 1e-6);
}

TEST(BrushColourModel, SensitivityBendsTheRampByItsPower)
{
    const BrushMagicOptions o = options(1, {}, {QColor(0, 0, 0)}, 10, 90, 50);
    EXPECT_FLOAT_EQ(o.power, 0.5f);
    // Distance 30 lies a quarter up the ramp: 0.25 ^ 0.5.
    EXPECT_NEAR(factor(o, 30, 0, 0), 0.5f, 1e-6);
    const BrushMagicOptions steep = options(1, {}, {QColor(0, 0, 0)}, 10, 90, -50);
    EXPECT_NEAR(factor(steep, 30, 0, 0), std::pow(0.25f, 1.5f), 1e-6);
}

TEST(BrushColourModel, KeepAndDropModePlacesThePixelOnTheLineBetweenThePair)
{
    const QColor keep(200, 40, 40), drop(40, 40, 200);
    const BrushMagicOptions o = options(3, {keep}, {drop});
    ASSERT_EQ(o.mode, 3);
    EXPECT_NEAR(factor(o, 200, 40, 40), 1.0f, 1e-6);
    EXPECT_NEAR(factor(o, 40, 40, 200), 0.0f, 1e-6);
    EXPECT_NEAR(factor(o, 120, 40, 120), 0.5f, 1e-6);
    // Beyond either end the weight is saturated.
    EXPECT_NEAR(factor(o, 255, 40, 0), 1.0f, 1e-6);
    EXPECT_NEAR(factor(o, 0, 40, 255), 0.0f, 1e-6);
}

TEST(BrushColourModel, EqualLevelsStepInTheOrderTheTestsAreMade)
{
    const BrushMagicOptions clean = options(1, {}, {QColor(0, 0, 0)}, 40, 40);
    EXPECT_EQ(factor(clean, 60, 0, 0), 0.0f);  // exactly at the level
    EXPECT_EQ(factor(clean, 59, 0, 0), 0.0f);
    EXPECT_EQ(factor(clean, 61, 0, 0), 1.0f);
    const BrushMagicOptions repair = options(2, {QColor(0, 0, 0)}, {}, 40, 40);
    EXPECT_EQ(factor(repair, 40, 0, 0), 0.0f);
    EXPECT_EQ(factor(repair, 39, 0, 0), 1.0f);
    // Mode 3: x = (1 - p) 100 exactly at the level gives 1.
    const BrushMagicOptions both = options(3, {QColor(100, 0, 0)}, {QColor(0, 0, 0)}, 40, 40);
    EXPECT_EQ(factor(both, 60, 0, 0), 1.0f);
    EXPECT_EQ(factor(both, 59, 0, 0), 0.0f);
}

TEST(BrushColourModel, AColourInBothListsGivesNoPairAndNeverANaN)
{
    const QColor same(10, 200, 30), other(200, 10, 30);
    // The drop colour equals the only keep colour: that drop colour takes no part.
    const BrushMagicOptions lone = options(3, {same}, {same});
    ASSERT_EQ(lone.mode, 3);
    for (int v : {0, 30, 128, 255}) {
        const float f = factor(lone, v, v, v);
        EXPECT_FALSE(std::isnan(f));
        EXPECT_EQ(f, 1.0f);
    }
    // With another drop colour, only its pair decides.
    const BrushMagicOptions mixed = options(3, {same}, {same, other});
    const BrushMagicOptions clean = options(3, {same}, {other});
    for (int v : {0, 64, 128, 200}) {
        EXPECT_FALSE(std::isnan(factor(mixed, v, 100, 30)));
        EXPECT_EQ(factor(mixed, v, 100, 30), factor(clean, v, 100, 30)) << v;
    }
}

TEST(BrushColourModel, RecoveryTowardsAColourOrTowardsTheKeepColours)
{
    const QColor keep(200, 40, 40), drop(40, 40, 200);
    // An opaque recovery colour at full strength and f = 0 gives that colour exactly.
    const BrushMagicOptions coloured = options(3, {keep}, {drop}, 10, 90, 0, 100, int(0xFF336699u));
    std::vector<float> w(1);
    float sum = 0;
    std::uint16_t rgb[3] = {40 * 257, 40 * 257, 200 * 257};
    const float f = Model::magicFactor(coloured, 40, 40, 200, w.data(), sum);
    ASSERT_EQ(f, 0.0f);
    ASSERT_TRUE(Model::recoverColour(coloured, f, w.data(), sum, rgb));
    EXPECT_EQ(rgb[0], 0x33 * 257);
    EXPECT_EQ(rgb[1], 0x66 * 257);
    EXPECT_EQ(rgb[2], 0x99 * 257);
    // Without a colour the pixel moves along the mean keep - drop difference by m = 1 - f (1 - r / 4).
    const BrushMagicOptions plain = options(3, {keep}, {drop}, 10, 90, 0, 100, 0);
    std::uint16_t mid[3] = {120 * 257, 40 * 257, 120 * 257};
    const float fm = Model::magicFactor(plain, 120, 40, 120, w.data(), sum);
    ASSERT_NEAR(fm, 0.5f, 1e-6);
    ASSERT_TRUE(Model::recoverColour(plain, fm, w.data(), sum, mid));
    const double m = 1.0 - 0.5 * (1.0 - 1.0 / 4.0);
    EXPECT_NEAR(mid[0], std::min(65535.0, (120 + 160 * m) * 257), 1.0);
    EXPECT_EQ(mid[1], 40 * 257);
    EXPECT_NEAR(mid[2], std::max(0.0, (120 - 160 * m) * 257), 1.0);
}

TEST(BrushColourModel, EraserSimilarityIsASmoothstepBetweenAFifthOfTheToleranceAndIt)
{
    Tavno::BrushEraseOptions o;
    o.tolerance = 20;
    EXPECT_EQ(Model::eraseFactor(o, 0.0f), 1.0f);
    EXPECT_EQ(Model::eraseFactor(o, 0.04f), 1.0f);
    EXPECT_NEAR(Model::eraseFactor(o, 0.12f), 0.5f, 1e-5);
    EXPECT_EQ(Model::eraseFactor(o, 0.2f), 0.0f);
    EXPECT_EQ(Model::eraseFactor(o, 1.0f), 0.0f);
}

DS::PixelPlane rgbaPlane(int w, int h, int type, const std::vector<std::uint32_t>& argb)
{
    DS::PixelPlane p(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), type, SizeT<int>(w, h));
    const int order[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    const int shift[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c) {
        std::vector<float> v(argb.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = float((argb[i] >> shift[c]) & 0xFFu) / 255.0f;
        DS::DataChannel f(SizeT<int>(w, h), DS::CT_Float);
        DS::setData(f, f.rect(), v.data(), unsigned(w) * 4u);
        *p.channelReadWrite(order[c]) = DS::DataChannel(f, type);
    }
    return p;
}

TEST(BrushColourModel, MagicDataTurnsSourceAlphaIntoTargetAlphaPerPixel)
{
    ToolTest::application();
    const QColor keep(200, 40, 40), drop(40, 40, 200);
    const int w = 70, h = 20;
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = x * 160 / (w - 1);
            px[std::size_t(y) * w + x] = (std::uint32_t(y == 3 ? 0 : 255) << 24) | (std::uint32_t(40 + t) << 16) |
                                         (40u << 8) | std::uint32_t(200 - t);
        }
    for (int type : {int(DS::CT_UInt8), int(DS::CT_UInt16), int(DS::CT_Float)}) {
        SCOPED_TRACE(type);
        DS::PixelPlane plane = rgbaPlane(w, h, type, px);
        DS::DataChannel alpha(*plane.channelReadOnly(DS::Alpha), DS::CT_UInt8);
        BrushMagicOptions o = options(3, {keep}, {drop});
        Model::updateConversions(o, plane.pixelFormat(DS::CF_Color), plane.profile());
        std::atomic<bool> decont{false};
        Tavno::BrushScratch scratch;
        const RectT<int> rect(5, 2, 66, 18);
        Model::magicMakeData(rect, o, alpha, plane, decont, scratch);
        std::vector<std::uint8_t> a(std::size_t(w) * h);
        DS::getData(alpha, alpha.rect(), a.data(), unsigned(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = px[std::size_t(y) * w + x];
                const int srcA = int(p >> 24);
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                if (!inside || srcA == 0) {
                    ASSERT_EQ(a[std::size_t(y) * w + x], srcA) << x << "," << y;
                    continue;
                }
                // The factor of the pixel's 8-bit colour, on the line from drop to keep.
                const int r = int((p >> 16) & 0xFF), b = int(p & 0xFF);
                const double pos = double(160 * (r - 40) - 160 * (b - 200)) / (2.0 * 160 * 160);
                const double xx = (1 - pos) * 100;
                const double f = pos >= 1 ? 1 : pos <= 0 ? 0 : xx <= 10 ? 1 : xx >= 90 ? 0 : (xx - 90) / (10 - 90.0);
                ASSERT_NEAR(a[std::size_t(y) * w + x], f * 255.0, 0.51 + 255.0 * 0.0001) << x << "," << y;
            }
    }
}

TEST(BrushColourModel, RecoveredColoursReachOnlyPixelsBelowFullAlphaThroughTheConversionBack)
{
    ToolTest::application();
    const QColor keep(200, 40, 40), drop(40, 40, 200);
    const int w = 8, h = 1;
    // Pixel 0 is the drop colour (alpha falls to 0), pixel 1 the keep colour (stays opaque).
    std::vector<std::uint32_t> px = {0xFF2828C8u, 0xFFC82828u, 0xFF787878u, 0xFF2828C8u,
                                     0xFFC82828u, 0xFF2828C8u, 0xFFC82828u, 0xFF787878u};
    DS::PixelPlane plane = rgbaPlane(w, h, DS::CT_UInt16, px);
    // A distinctive colour in an opaque pixel shows whether it went through the conversion.
    const std::uint16_t odd[3] = {51401, 10283, 10281};
    DS::setData(*plane.channelReadWrite(DS::Red), RectT<int>(1, 0, 2, 1), &odd[0], 2);
    DS::setData(*plane.channelReadWrite(DS::Green), RectT<int>(1, 0, 2, 1), &odd[1], 2);
    DS::setData(*plane.channelReadWrite(DS::Blue), RectT<int>(1, 0, 2, 1), &odd[2], 2);
    BrushMagicOptions o = options(3, {keep}, {drop}, 10, 90, 0, 100, int(0xFF00FF00u));
    // A conversion back that marks what went through it (the lowest bit of every component
    // flipped) stands in for the one a profiled plane needs.
    struct Marking : Tavno::CMM::cProcessing {
        void Do(const void* s, void* d, int n) const override
        {
            const auto* in = static_cast<const std::uint16_t*>(s);
            auto* out = static_cast<std::uint16_t*>(d);
            for (int i = 0; i < n * 3; ++i)
                out[i] = std::uint16_t(in[i] ^ 1u);
        }
        std::uint32_t inputFormat() const override { return 0; }
        std::uint32_t outputFormat() const override { return 0; }
    };
    o.rgbFormat = DS::PixelFormat(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    o.layerFormat = plane.pixelFormat(DS::CF_Color);
    o.fromRgb = Tavno::SmartPtr<Tavno::CMM::cProcessing>(new Marking);
    DS::DataChannel alpha(*plane.channelReadOnly(DS::Alpha), DS::CT_UInt8);
    std::atomic<bool> decont{true};
    Tavno::BrushScratch scratch;
    Model::magicMakeData(RectT<int>(0, 0, w, h), o, alpha, plane, decont, scratch);
    std::uint16_t r[8], g[8];
    DS::getData(*plane.channelReadOnly(DS::Red), plane.rect(), r, 16);
    DS::getData(*plane.channelReadOnly(DS::Green), plane.rect(), g, 16);
    std::uint8_t a[8];
    DS::getData(alpha, alpha.rect(), a, 8);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 255);
    // The opaque pixel keeps its exact 16-bit colour; the cleared one took the recovery colour.
    EXPECT_EQ(r[1], 51401);
    EXPECT_EQ(g[1], 10283);
    EXPECT_EQ(g[0], 65535 ^ 1);
    EXPECT_EQ(r[0], 0 ^ 1);
}

} // namespace
