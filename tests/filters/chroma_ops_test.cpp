// The chroma key's per-pixel steps against the formulas computed here in double precision: the
// alpha from the key distance, the nearest key, the colour correction, and the guided-filter
// steps' uniform tiles.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "filters/ChromaKeyPixelOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace DS = Tavno::DataStorage;
using namespace ns_ChromaKey;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Each component uses the full range 0 to 65535. The neutral point of a and b in the expected
// values below is 32767.5.
struct Lab {
    std::uint16_t L, a, b;
};

// A 16-bit L, a, b plane of w x h pixels, pixel i from the list (the rest the last entry).
DS::PixelPlane labPlane(int w, int h, const std::vector<Lab>& px)
{
    DS::PixelPlane plane(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt16, SizeT<int>{w, h});
    std::vector<std::uint16_t> c[3];
    for (int k = 0; k < 3; ++k)
        c[k].resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < c[0].size(); ++i) {
        // Clamping the index repeats the last entry, so a list with one entry makes a uniform
        // plane and a longer one sets the first pixels in row order. The list must not be empty,
        // because size() - 1 would wrap round.
        const Lab& p = px[std::min(i, px.size() - 1)];
        c[0][i] = p.L;
        c[1][i] = p.a;
        c[2][i] = p.b;
    }
    // Adding k to DS::L relies on L, A and B being consecutive channel numbers. The stride is in
    // bytes, two for each 16-bit value.
    for (int k = 0; k < 3; ++k)
        DS::setData(*plane.channelReadWrite(DS::L + k), plane.rect(), c[k].data(), unsigned(w) * 2u);
    return plane;
}

// T has to be the element type the channel was created with, since the byte stride is worked out
// from sizeof(T).
template <typename T>
std::vector<T> valuesOf(const DS::DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    DS::getData(c, c.rect(), v.data(), unsigned(c.width()) * unsigned(sizeof(T)));
    return v;
}

// Keys are appended at keyCount, so this relies on a new s_envCalc starting with a count of 0. An
// empty list leaves no key in use. The table, decontame and labPos keep their initial state, and
// tests that need them set them afterwards.
s_envCalc keyEnv(std::vector<Lab> keys, double threshold, double transition, bool lumen = false)
{
    s_envCalc env;
    for (const Lab& k : keys) {
        env.keyL[env.keyCount] = k.L;
        env.keyA[env.keyCount] = k.a;
        env.keyB[env.keyCount] = k.b;
        ++env.keyCount;
    }
    env.threshold = float(threshold);
    env.transition = float(transition);
    env.useLumen = lumen;
    return env;
}

// The panel's default threshold 2 and transition 20, in 16-bit Lab units.
const double kThreshold = 2.0 / 100.0 * 16383.75;
// The factor 16383.75 is a quarter of 65535, so the threshold is 327.675 and the transition
// 3276.75. The ramp between them is 2949.075 units long.
const double kTransition = 20.0 / 100.0 * 16383.75;

struct AlphaCase {
    const char* what;
    Lab pixel;
    // The value is not clamped, so -1 and 2 simply stand for anywhere below or above the ramp. The
    // test clamps it after scaling.
    double expectedT; // (d - threshold) / (transition - threshold)
};

class ChromaAlpha : public ::testing::TestWithParam<AlphaCase> {};

} // namespace

// The key at a = 30000, b = 30000; pixels at the stated distances along a (the key's offsets
// below are whole units, so the expected t is exact in double precision).
TEST_P(ChromaAlpha, EightBitAlphaIsTheRoundedLinearRamp)
{
    const AlphaCase& c = GetParam();
    // Two pixels so the tile is not uniform (the per-point path), then the uniform-tile path.
    for (bool uniform : {false, true}) {
        std::vector<Lab> px = {c.pixel};
        // The second pixel is far from the key and only makes the tile vary. Without it, labPlane
        // repeats the single entry over both pixels. Only pixel 0 is checked.
        if (!uniform)
            px.push_back(Lab{1000, 60000, 1000});
        const DS::PixelPlane lab = labPlane(2, 1, px);
        const s_envCalc env = keyEnv({Lab{20000, 30000, 30000}}, kThreshold, kTransition);
        DS::DataChannel alpha(SizeT<int>{2, 1}, DS::CT_UInt8);
        DS::DataChannel index(SizeT<int>{2, 1}, DS::CT_UInt8);
        calcAlpha_PP<unsigned short, unsigned char>(lab, alpha, index, env).processRectImpl(alpha.rect(), nullptr);
        // The case "between" is 1500 units from the key: (1500 - 327.675) / 2949.075 is about
        // 0.3975, times 255 is about 101.37, which rounds to 101.
        const double v = 255.0 * c.expectedT;
        const int expected = v <= 0 ? 0 : v >= 255 ? 255 : int(std::floor(v + 0.5));
        EXPECT_EQ(valuesOf<std::uint8_t>(alpha)[0], expected) << c.what << (uniform ? " uniform" : "");
    }
}

// The distance of 327 is only 0.675 below the threshold, so it checks that the ramp does not start
// early. The triangle case has offsets of 600 in a and 800 in b, a distance of 1000, so it fails
// if the two axes are added or only one of them is used. Its expected alpha is 58.
INSTANTIATE_TEST_SUITE_P(
    Distances, ChromaAlpha,
    ::testing::Values(AlphaCase{"the key colour itself", Lab{20000, 30000, 30000}, -1.0},
                      AlphaCase{"just below the threshold", Lab{20000, 30327, 30000},
                                (327.0 - kThreshold) / (kTransition - kThreshold)},
                      AlphaCase{"far beyond the transition", Lab{20000, 40000, 30000}, 2.0},
                      AlphaCase{"between", Lab{20000, 31500, 30000},
                                (1500.0 - kThreshold) / (kTransition - kThreshold)},
                      AlphaCase{"a 3-4-5 triangle", Lab{20000, 30600, 30800},
                                (1000.0 - kThreshold) / (kTransition - kThreshold)}));

TEST(ChromaAlphaEnds, ExactlyTheTransitionIsFullAndExactlyTheThresholdIsZero)
{
    // Keys placed so the pixel lies at exactly those distances (quarters are exact in float).
    const DS::PixelPlane lab = labPlane(2, 1, {Lab{100, 30000, 30000}, Lab{100, 9000, 9000}});
    // Subtracting the distance from the pixel's a of 30000 puts the key at 26723.25 or 29672.25.
    // The 255 here only stands for full alpha and becomes 65535 in the comparison, as the alpha
    // channel is 16-bit.
    for (const auto& [keyA, expected] : {std::pair<float, int>{30000.0f - 3276.75f, 255},
                                         std::pair<float, int>{30000.0f - 327.75f, 0}}) {
        // The key is written straight into the arrays because Lab holds whole numbers and cannot
        // carry the quarters. The threshold is 327.75 rather than 327.675 for the same exactness:
        // the first distance then gives t = 2949 / 2949 = 1 and the second gives 0, with no
        // rounding.
        s_envCalc env = keyEnv({}, 327.75, 3276.75);
        env.keyCount = 1;
        env.keyL[0] = 100;
        env.keyA[0] = keyA;
        env.keyB[0] = 30000;
        DS::DataChannel alpha(SizeT<int>{2, 1}, DS::CT_UInt16);
        DS::DataChannel index(SizeT<int>{2, 1}, DS::CT_UInt8);
        calcAlpha_PP<unsigned short, unsigned short>(lab, alpha, index, env).processRectImpl(alpha.rect(), nullptr);
        EXPECT_EQ(valuesOf<std::uint16_t>(alpha)[0], expected == 255 ? 65535 : 0);
    }
}

TEST(ChromaAlphaKeys, EqualDistancesTakeTheEarlierKeyAndTheNearestWins)
{
    // Pixel 0 is 500 units from keys 1 and 2 (a below and above); pixel 1 is nearest key 3.
    const DS::PixelPlane lab = labPlane(3, 1, {Lab{0, 30000, 30000}, Lab{0, 5000, 5000}, Lab{0, 31000, 30000}});
    const s_envCalc env =
        keyEnv({Lab{0, 29500, 30000}, Lab{0, 30500, 30000}, Lab{0, 5100, 5000}}, kThreshold, kTransition);
    DS::DataChannel alpha(SizeT<int>{3, 1}, DS::CT_UInt8);
    DS::DataChannel index(SizeT<int>{3, 1}, DS::CT_UInt8);
    calcAlpha_PP<unsigned short, unsigned char>(lab, alpha, index, env).processRectImpl(alpha.rect(), nullptr);
    // The index channel counts keys from 0. Pixel 0 ties between entries 0 and 1 and must keep 0.
    // Pixel 1 is 100 units from entry 2. Pixel 2 is 500 units from entry 1 but 1500 from entry 0,
    // so it takes 1.
    EXPECT_EQ(valuesOf<std::uint8_t>(index), (std::vector<std::uint8_t>{0, 2, 1}));
}

TEST(ChromaAlphaKeys, WithLuminanceALightnessDifferenceCountsPointEightFourTimesPointFour)
{
    const double dL = 10000.0;
    // The first pixel and the key have equal a and b, so lightness is the only difference between
    // them. The second pixel just keeps the tile from being uniform.
    const DS::PixelPlane lab = labPlane(2, 1, {Lab{30000, 32768, 32768}, Lab{0, 0, 0}});
    const double transition = 13440.0; // t = 0.84 * 0.4 * dL / transition = 0.25
    const s_envCalc env = keyEnv({Lab{20000, 32768, 32768}}, 0.0, transition, true);
    DS::DataChannel alpha(SizeT<int>{2, 1}, DS::CT_Float);
    DS::DataChannel index(SizeT<int>{2, 1}, DS::CT_UInt8);
    calcAlpha_PP<unsigned short, float>(lab, alpha, index, env).processRectImpl(alpha.rect(), nullptr);
    // With a threshold of 0, alpha is the distance divided by the transition, so multiplying back
    // recovers the distance: 0.84 * 0.4 * 10000 = 3360, or 0.25 of 13440.
    EXPECT_NEAR(valuesOf<float>(alpha)[0] * transition, 0.84 * 0.4 * dL, 0.01);
    // Without luminance the same pixels are at distance 0.
    const s_envCalc flat = keyEnv({Lab{20000, 32768, 32768}}, 0.0, transition, false);
    calcAlpha_PP<unsigned short, float>(lab, alpha, index, flat).processRectImpl(alpha.rect(), nullptr);
    EXPECT_EQ(valuesOf<float>(alpha)[0], 0.0f);
}

TEST(ChromaAlphaKeys, NoKeyInUseGivesFullAlphaAndAUniformTileStaysUniform)
{
    const DS::PixelPlane lab = labPlane(130, 70, {Lab{1, 2, 3}});
    // With no keys there is no distance to measure, so the Lab values and both limits must have no
    // influence on the result.
    const s_envCalc env = keyEnv({}, kThreshold, kTransition);
    DS::DataChannel alpha(SizeT<int>{130, 70}, DS::CT_UInt8);
    DS::DataChannel index(SizeT<int>{130, 70}, DS::CT_UInt8);
    calcAlpha_PP<unsigned short, unsigned char>(lab, alpha, index, env).processRectImpl(alpha.rect(), nullptr);
    for (std::uint8_t v : valuesOf<std::uint8_t>(alpha))
        ASSERT_EQ(v, 255);
    // Equal pixel values are not enough here. The output tiles must also be marked uniform,
    // because later steps can then settle a whole tile at once.
    for (int t = 0; t < alpha.tileCount(); ++t)
        EXPECT_TRUE(alpha.isTileMonotone(t)) << t;
}

namespace {

// A colour plane that is the Lab plane itself (no conversion): L, a, b 16-bit.
struct ColourRun {
    DS::PixelPlane lab;
    DS::PixelPlane out;
    DS::DataChannel index;
};

// Both lists repeat their last entry over the remaining pixels and must not be empty. The
// environment is taken by reference because labPos is filled in here, so the caller's object
// changes.
template <typename A>
ColourRun runColour(const std::vector<Lab>& px, const std::vector<A>& alphaValues, s_envCalc& env, int w, int h)
{
    const int type = std::is_same_v<A, float> ? DS::CT_Float : std::is_same_v<A, std::uint16_t> ? DS::CT_UInt16
                                                                                                 : DS::CT_UInt8;
    // The colour plane is an L, a, b plane of the alpha's type (float holds value / 65535).
    ColourRun r{labPlane(w, h, px), DS::PixelPlane(), DS::DataChannel(SizeT<int>{w, h}, DS::CT_UInt8)};
    r.out = DS::PixelPlane(DS::ChannelSet(3, DS::L, DS::A, DS::B), type, SizeT<int>{w, h});
    // The output starts as the Lab colours converted to its own type. A pixel that the step leaves
    // alone therefore reads back as its source colour, which the tests for unchanged colours
    // depend on.
    for (int k = 0; k < 3; ++k)
        *r.out.channelReadWrite(DS::L + k) = DS::DataChannel(*r.lab.channelReadOnly(DS::L + k), type);
    DS::DataChannel alpha(SizeT<int>{w, h}, type);
    std::vector<A> all(std::size_t(w) * h);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = alphaValues[std::min(i, alphaValues.size() - 1)];
    DS::setData(alpha, alpha.rect(), all.data(), unsigned(w) * unsigned(sizeof(A)));
    // The output plane has its channels in the order L, a, b, so the positions are simply 0, 1, 2.
    env.labPos[0] = 0;
    env.labPos[1] = 1;
    env.labPos[2] = 2;
    // The choice is made at compile time, so only the template instance that fits the alpha type
    // is built for each A.
    if constexpr (std::is_same_v<A, float>)
        calcColor_PP<unsigned short, float, float>(r.lab, alpha, r.index, r.out, env).processRectImpl(alpha.rect(), nullptr);
    else if constexpr (std::is_same_v<A, std::uint16_t>)
        calcColor_PP<unsigned short, unsigned short, unsigned short>(r.lab, alpha, r.index, r.out, env)
            .processRectImpl(alpha.rect(), nullptr);
    return r;
}

// The amount runs from 0 to 100 and maps to a gamma from 1 to 6; 40 gives 3. Entry j holds (j /
// 1000) to the power of gamma, so the last entry is for 0.999 and stays a little below 1.
void desaturation(s_envCalc& env, int desaturate)
{
    env.gamma = 1.0f + 5.0f * float(desaturate) / 100.0f;
    env.tableSize = 1000;
    env.table.resize(1000);
    for (int j = 0; j < 1000; ++j)
        env.table[std::size_t(j)] = std::pow(float(j) / 1000.0f, env.gamma);
}

} // namespace

TEST(ChromaColour, FullAlphaInAVaryingTileIsDesaturatedByTheLastTableEntry)
{
    // No key is set, so the change in colour comes from the desaturation table alone.
    s_envCalc env;
    desaturation(env, 40); // gamma 3
    // The 16-bit Lab plane as colour plane: float output holds value / 65535.
    const std::vector<Lab> px = {Lab{40000, 50000, 20000}, Lab{40000, 50000, 20000}};
    const ColourRun r = runColour<float>(px, {1.0f, 0.5f}, env, 2, 1);
    // Full alpha uses entry 999, a weight of about 0.997 rather than 1. So a moves from 50000 to
    // 49948 and b from 20000 to 20038, both slightly towards neutral.
    const double w1 = std::pow(0.999, 3.0);
    const double a1 = (50000 - 32767.5) * w1 + 32767.5;
    const double b1 = (20000 - 32767.5) * w1 + 32767.5;
    // The float plane stores the 16-bit Lab value over 65535; compare in 16-bit units.
    EXPECT_NEAR(valuesOf<float>(*r.out.channelReadOnly(DS::A))[0] * 65535.0, std::floor(a1 + 0.5), 0.02);
    EXPECT_NEAR(valuesOf<float>(*r.out.channelReadOnly(DS::B))[0] * 65535.0, std::floor(b1 + 0.5), 0.02);
    // Lightness has no part in desaturation and must come back as it went in.
    EXPECT_NEAR(valuesOf<float>(*r.out.channelReadOnly(DS::L))[0] * 65535.0, 40000.0, 0.02);
    // Alpha 0.5 uses entry 500, a weight of 0.125, which takes a from 50000 down to 34922.
    const double w5 = std::pow(0.5, 3.0);
    EXPECT_NEAR(valuesOf<float>(*r.out.channelReadOnly(DS::A))[1] * 65535.0,
                std::floor((50000 - 32767.5) * w5 + 32767.5 + 0.5), 0.02);
}

TEST(ChromaColour, UniformTilesOfZeroOrFullAlphaKeepTheirColours)
{
    // Decontamination and the strongest desaturation are both switched on, so unchanged colours
    // can only come from the handling of uniform tiles. In a varying tile, full alpha would still
    // scale by 0.999 to the sixth power and move a from 54321 to about 54192.
    for (float a : {0.0f, 1.0f}) {
        s_envCalc env = keyEnv({Lab{0, 1000, 1000}}, kThreshold, kTransition);
        env.decontame = 0.7f;
        desaturation(env, 100);
        std::vector<Lab> px = {Lab{12345, 54321, 11111}};
        const ColourRun r = runColour<float>(px, {a}, env, 70, 10);
        for (float v : valuesOf<float>(*r.out.channelReadOnly(DS::A)))
            ASSERT_EQ(v, 54321.0f / 65535.0f) << a;
    }
}

TEST(ChromaColour, DecontaminationTakesTheKeyOutInProportionToTransparency)
{
    s_envCalc env = keyEnv({Lab{10000, 20000, 40000}}, kThreshold, kTransition);
    env.decontame = 0.6f;
    const std::vector<Lab> px = {Lab{30000, 30000, 30000}, Lab{30000, 30000, 30000}, Lab{30000, 30000, 30000}};
    // Three different alphas make the tile vary, so the opaque and the fully transparent pixel are
    // handled one by one and not as a uniform tile.
    const ColourRun r = runColour<std::uint16_t>(px, {std::uint16_t(65535), std::uint16_t(32768), std::uint16_t(0)}, env, 3, 1);
    const double alpha = 32768.0 / 65535.0;
    const double key[3] = {10000, 20000, 40000};
    for (int c = 0; c < 3; ++c) {
        const std::vector<std::uint16_t> v = valuesOf<std::uint16_t>(*r.out.channelReadOnly(DS::L + c));
        EXPECT_EQ(v[0], 30000) << "alpha 1 leaves the colour";
        // This undoes the mix pixel = alpha * colour + (1 - alpha) * key and then goes 0.6 of the
        // way to the recovered colour. For a, (30000 - 0.5 * 20000) / 0.5 is about 40000, so the
        // result is about 36000. L comes to about 42000 and b to about 24000.
        const double expected = 30000 + ((30000 - (1 - alpha) * key[c]) / alpha - 30000) * 0.6;
        EXPECT_NEAR(v[1], std::min(std::max(std::floor(expected + 0.5), 0.0), 65535.0), 1.0) << c;
        // The division by alpha has no result at 0, so a fully transparent pixel must keep its
        // colour.
        EXPECT_EQ(v[2], 30000) << "alpha 0 is not decontaminated";
    }
}

TEST(GuidedFilterSteps, UniformInputsSettleWholeTilesWithTheFormula)
{
    const SizeT<int> size{130, 65};
    auto uniform = [&](float v) {
        DS::DataChannel c(size, DS::CT_Float);
        c.fillRect(c.rect(), &v);
        return c;
    };
    DS::DataChannel meanP = uniform(0.6f), meanI = uniform(0.3f), meanIP = uniform(0.25f), meanII = uniform(0.2f);
    DS::DataChannel variance(size, DS::CT_Float), a(size, DS::CT_Float), b(size, DS::CT_Float);
    // The variance has to be computed first because the next step divides by it. It is 0.2 - 0.3 *
    // 0.3 = 0.11, held at 0 or above, plus the regularising 0.01, which gives 0.12 and keeps the
    // divisor positive.
    MakeVariation_PP(meanII, meanI, variance, 0.01f).processRectImpl(variance.rect(), nullptr);
    MakeTemps_PP(meanP, meanI, meanIP, variance, a, b).processRectImpl(a.rect(), nullptr);
    const double var = std::max(0.2 - 0.09, 0.0) + 0.01;
    // With these inputs the slope a is 0.07 / 0.12, about 0.5833, and the offset b is 0.6 - 0.175
    // = 0.425.
    const double ea = (0.25 - 0.6 * 0.3) / var;
    const double eb = 0.6 - ea * 0.3;
    // The two samples lie far apart, in row 3 for a and row 61 for b, so values filled in only
    // near the start would not pass.
    EXPECT_NEAR(valuesOf<float>(a)[500], ea, 1e-5);
    EXPECT_NEAR(valuesOf<float>(b)[8000], eb, 1e-5);
    // Both channels have the same size and so the same tiles, which is why one count serves for
    // both.
    for (int t = 0; t < a.tileCount(); ++t)
        EXPECT_TRUE(a.isTileMonotone(t) && b.isTileMonotone(t));
    DS::DataChannel result(size, DS::CT_UInt8);
    DS::DataChannel guide = uniform(0.5f);
    MakeResult_PP<unsigned char>(a, b, guide, result).processRectImpl(result.rect(), nullptr);
    // The guide of 0.5 gives 0.5833 * 0.5 + 0.425, about 0.7167. Times 255 that is 182.75, stored
    // as 183.
    EXPECT_EQ(valuesOf<std::uint8_t>(result)[77], int(std::floor(255.0 * (ea * 0.5 + eb) + 0.5)));
}

TEST(GuidedFilterSteps, ResultIsClampedToTheUnitRange)
{
    EXPECT_EQ(MakeResult_PP<unsigned char>::store(-0.2f), 0);
    EXPECT_EQ(MakeResult_PP<unsigned char>::store(1.3f), 255);
    // Half of 65535 is 32767.5, and the half rounds up.
    EXPECT_EQ(MakeResult_PP<unsigned short>::store(0.5f), 32768);
    EXPECT_EQ(MakeResult_PP<float>::store(2.0f), 1.0f);
    // The float output is clamped as well, and a NaN must become 0. NaN compares false with every
    // number, so the order of the comparisons in a clamp decides whether it gets through.
    EXPECT_EQ(MakeResult_PP<float>::store(std::nanf("")), 0.0f);
}
