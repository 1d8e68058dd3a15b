// The default tone table, the curve built from the exposure and tone parameters, and the step
// that applies a curve.
#include "DevelopmentTestSupport.h"

#include "formats/raw/development/DefaultToneCurve.h"
#include "formats/raw/development/ExposureFunctions.h"

#include <cmath>
#include <limits>

using namespace RawTest;
using FF::kDefaultToneTable;

TEST(DefaultToneTable, holds_1025_rising_entries_from_zero_to_one_with_the_printed_rows)
{
    // This must hold before the loops below run, because they index the table up to 1024 with
    // literal bounds.
    ASSERT_EQ(FF::kDefaultToneEntries, 1025);
    const std::pair<int, float> printed[] = {{0, 0.00000f},   {1, 0.00078f},   {2, 0.00160f},   {5, 0.00385f},
                                             {10, 0.00806f},  {64, 0.10433f},  {128, 0.25961f}, {256, 0.52069f},
                                             {384, 0.69035f}, {512, 0.80486f}, {640, 0.88453f}, {768, 0.93986f},
                                             {896, 0.97702f}, {960, 0.99009f}, {1024, 1.00000f}};
    for (auto [k, value] : printed)
        EXPECT_EQ(kDefaultToneTable[k], value) << k;
    for (int k = 0; k < 1025; ++k) {
        EXPECT_GE(kDefaultToneTable[k], 0.0f);
        EXPECT_LE(kDefaultToneTable[k], 1.0f);
        // Five decimals.
        EXPECT_NEAR(kDefaultToneTable[k] * 1e5f, std::round(kDefaultToneTable[k] * 1e5f), 1e-2f) << k;
        // Equal neighbours pass, so the check is for a table that never falls, not one that
        // strictly rises.
        if (k > 0)
            EXPECT_GE(kDefaultToneTable[k], kDefaultToneTable[k - 1]) << k;
    }
}

namespace {

// The curve as its description reads, step by step, in double with the table lookup in float.
std::vector<float> describedCurve(const CameraSensor& s)
{
    // Gain is turned into stops and taken off the baseline: baseline -0.3 with gain 2 gives E =
    // -1.3.
    const double E = s.BaselineExposure - std::log(s.ExposureGain) / std::log(2.0);
    // Only positive exposure moves the white point, so E = 1 gives 0.5. Negative exposure leaves
    // it at 1 and is handled by the compression further down.
    const double white = 1.0 / std::pow(2.0, std::max(E, 0.0));
    // The cap at 0.99 of white keeps white - black above zero, so the slope stays finite however
    // large the shadows value is.
    const double black = std::min(0.99 * white, s.Shadows * s.ShadowScale * s.ExposureGain * 0.001);
    const double slope = 1.0 / (white - black);
    // Half of black is the upper limit, so the toe starts at or above black / 2 and never reaches
    // below zero input.
    const double radius = std::min(0.0625 / slope, 0.5 * black);
    // This factor makes the toe join the ramp in value and slope: at black + radius, q * (2 *
    // radius)^2 equals slope * radius, and the derivative equals slope. With zero shadows the
    // radius is 0 and the division is skipped; the quadratic branch is then never reached.
    const double q = radius > 0 ? slope / (4 * radius) : 0.0;
    const double sE = std::pow(2.0, E);
    // The quadratic passes through (1, 1) and meets the line v * sE at v = 0.25 with the same
    // slope. For E = -1, sE is 0.5, a is 8/9, and b and c are both 1/18.
    const double a = (1 - sE) * 16 / 9, b = sE - 0.5 * a, c = (1 - a) - b;
    // Computed as int, so a white level of 65535 gives 65536 entries instead of wrapping to 0.
    const int n = s.WhiteLevel + 1;
    std::vector<float> curve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        double v;
        if (t <= black - radius)
            v = 0;
        else if (t >= black + radius)
            v = std::min(1.0, (t - black) * slope);
        else
            v = q * (t - (black - radius)) * (t - (black - radius));
        if (E < 0)
            v = v <= 0.25 ? v * sE : (a * v + b) * v + c;
        if (s.ColorimetricReference == 0) {
            const float f = float(v) * 1024.0f;
            // The upper limit of 1023 keeps k + 1 inside the table. For v = 1, k is 1023 and r is
            // 1, which yields the last entry exactly.
            const int k = std::clamp(int(f), 0, 1023);
            const float r = f - float(k);
            v = (1.0f - r) * kDefaultToneTable[k] + r * kDefaultToneTable[k + 1];
        }
        curve[std::size_t(i)] = float(std::pow(v, 1.0 / s.Gamma));
    }
    return curve;
}

} // namespace

TEST(BuildToneCurve, follows_the_exposure_ramp_compression_table_and_gamma)
{
    struct Case {
        double baseline, gain, shadows;
        unsigned short white, reference;
        double gamma;
    };
    // Between them the cases cover zero, positive and negative exposure, gain on both sides of 1,
    // the table on and off, and a zero shadows value that leaves no toe.
    const Case cases[] = {{0, 1, 5, 4095, 0, 2.22},  {0, 1, 5, 65535, 0, 2.22}, {1, 1, 5, 16383, 0, 2.22},
                          {-1, 1, 5, 4095, 0, 2.22}, {-0.3, 2, 8, 4095, 1, 1.8}, {0.5, 0.5, 2, 1023, 0, 1.0},
                          {-2, 1, 0, 255, 1, 2.4}};
    for (const Case& c : cases) {
        CameraSensor s;
        s.BaselineExposure = c.baseline;
        s.ExposureGain = c.gain;
        s.Shadows = c.shadows;
        s.WhiteLevel = c.white;
        s.ColorimetricReference = c.reference;
        s.Gamma = c.gamma;
        std::vector<float> curve;
        s.BuildToneCurve(curve);
        const std::vector<float> expected = describedCurve(s);
        ASSERT_EQ(curve.size(), expected.size());
        // The comparison is exact, so BuildToneCurve must round as describedCurve does. Changing
        // the order of operations or moving a float cast in either one can break it.
        for (std::size_t i = 0; i < curve.size(); ++i)
            ASSERT_EQ(curve[i], expected[i]) << "baseline " << c.baseline << " entry " << i;
    }
}

TEST(BuildToneCurve, by_default_clips_the_darkest_half_percent_softly)
{
    // Output-referred, linear: the ramp alone. black 0.005, radius 0.0025.
    CameraSensor s;
    // Shadows, ShadowScale and ExposureGain are left alone, so the black of 0.005 depends on their
    // defaults as well.
    s.WhiteLevel = 65535;
    s.ColorimetricReference = 1;
    s.Gamma = 1.0;
    std::vector<float> curve;
    s.BuildToneCurve(curve);
    const double slope = 1.0 / 0.995;
    auto t = [](int i) { return i / 65535.0; };
    EXPECT_EQ(curve[0], 0.0f);
    EXPECT_EQ(curve[163], 0.0f); // below black - radius = 0.0025
    for (int i : {492, 1000, 32768, 65000})  // above black + radius = 0.0075
        EXPECT_NEAR(curve[std::size_t(i)], (t(i) - 0.005) * slope, 1e-7) << i;
    EXPECT_EQ(curve.back(), 1.0f);
    // Inside the toe the curve is the quadratic that meets the ramp.
    const double u = t(330) - 0.0025;
    // The divisor 0.01 is 4 * radius. Entry 330 lies at t = 0.005036, where the quadratic gives
    // about 0.00065 while the straight ramp would give only about 0.00004.
    EXPECT_NEAR(curve[330], slope / 0.01 * u * u, 1e-7);
}

TEST(BuildToneCurve, exposure_moves_the_white_point_and_compresses_below_zero)
{
    CameraSensor brighter;
    brighter.WhiteLevel = 4095;
    brighter.BaselineExposure = 1.0;
    std::vector<float> curve;
    brighter.BuildToneCurve(curve);
    // One stop up puts white at 0.5, and 2048 / 4095 is just above it, so the upper half is
    // clipped. Entry 2000, at 0.488, is still on the ramp.
    for (int i = 2048; i < 4096; ++i)
        ASSERT_EQ(curve[std::size_t(i)], 1.0f) << i;
    EXPECT_LT(curve[2000], 1.0f);

    CameraSensor darker;
    darker.WhiteLevel = 4095;
    darker.BaselineExposure = -1.0;
    darker.ColorimetricReference = 1;
    darker.Gamma = 1.0;
    darker.BuildToneCurve(curve);
    CameraSensor plain;
    plain.WhiteLevel = 4095;
    plain.ColorimetricReference = 1;
    plain.Gamma = 1.0;
    std::vector<float> ramp;
    plain.BuildToneCurve(ramp);
    // Exposure of -1 changes neither white nor black, so both curves share one ramp and differ
    // only by the compression. Up to 0.25 that is a plain halving; above it the quadratic bends
    // back up to reach 1 at the end.
    for (int i = 0; i < 4096; ++i)
        if (ramp[std::size_t(i)] <= 0.25f)
            ASSERT_FLOAT_EQ(curve[std::size_t(i)], ramp[std::size_t(i)] * 0.5f) << i;
    EXPECT_EQ(curve.back(), 1.0f);
}

TEST(BuildToneCurve, refuses_white_level_zero)
{
    CameraSensor s;
    std::vector<float> curve;
    EXPECT_EQ(formatErrorOf([&] { s.BuildToneCurve(curve); }), "Damaged file!");
    EXPECT_TRUE(curve.empty());
}

TEST(ExposureFunctions, ramp_and_tone_evaluate_as_described)
{
    const FF::FunctionExposureRamp ramp(1.0, 0.005, 0.005);
    // With black 0.005 the toe has a radius of 0.0025, so this input is exactly where it begins.
    EXPECT_EQ(ramp.Evaluate(0.0025), 0.0);
    EXPECT_DOUBLE_EQ(ramp.Evaluate(0.5), 0.495 / 0.995);
    EXPECT_EQ(ramp.Evaluate(2.0), 1.0);
    // A second argument of 1 bypasses the default table, and 0 applies it, matching the
    // ColorimetricReference test in describedCurve.
    const FF::FunctionExposureTone none(0.0, 1);
    EXPECT_EQ(none.Evaluate(0.3), 0.3);
    const FF::FunctionExposureTone half(-1.0, 1);
    EXPECT_EQ(half.Evaluate(0.2), 0.1);
    EXPECT_DOUBLE_EQ(half.Evaluate(1.0), 1.0);
    const FF::FunctionExposureTone table(0.0, 0);
    // 0.5 * 1024 falls exactly on entry 512, so the interpolation weight is 0 and the table value
    // comes back unchanged.
    EXPECT_FLOAT_EQ(float(table.Evaluate(0.5)), kDefaultToneTable[512]);
}

namespace {

DS::PixelPlane tonePlane(const std::vector<float>& values, bool alpha = true)
{
    // The plane is a single row with three values to a pixel, so twelve inputs make four pixels.
    return floatPlane(rgbIds(), int(values.size() / 3), 1, values, alpha);
}

} // namespace

TEST(SetToneCurve, looks_inputs_up_without_interpolation_and_limits_them)
{
    const std::vector<float> curve = {0.0f, 0.25f, 0.5f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> in = {-1.0f, 0.0f, 0.32f, 0.34f, 0.66f, 0.67f, 0.99f, 1.0f, 7.0f, nan, 0.5f, 0.2f};
    DS::PixelPlane plane = tonePlane(in);
    CameraSensor::SetToneCurve(plane, curve, nullptr);
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_UInt16);
    const std::vector<unsigned short> out = readWords(plane, rgbIds());
    // Four entries scale the input by 3 and the index is truncated: 0.66 gives 1.98 and entry 1,
    // 0.67 gives 2.01 and entry 2. The output is truncated too, so 0.25 * 65535 = 16383.75 becomes
    // 16383. Inputs outside 0 to 1 are limited to the ends, and NaN takes the first entry.
    const std::vector<unsigned short> expected = {0, 0, 0, 16383, 16383, 32767, 32767, 65535, 65535, 0, 16383, 0};
    EXPECT_EQ(out, expected);
}

TEST(SetToneCurve, a_full_curve_indexes_by_the_input_times_65535)
{
    std::vector<float> curve(65536);
    for (int i = 0; i < 65536; ++i)
        curve[std::size_t(i)] = float(i) / 65535.0f;
    std::vector<float> in;
    for (int j = 0; j <= 1024; ++j)
        in.push_back(float(j) / 1024.0f);
    in.push_back(0.0f);
    in.push_back(0.0f);
    DS::PixelPlane plane = tonePlane(in, false);
    CameraSensor::SetToneCurve(plane, curve, nullptr);
    const std::vector<unsigned short> out = readWords(plane, rgbIds());
    for (int j = 0; j <= 1024; ++j) {
        // The product is formed in float and truncated, so j = 512 gives 32767.5 and index 32767.
        // The expected word is then computed from the curve entry, since scaling it back by 65535
        // in float need not return the index itself.
        const unsigned index = unsigned(float(j) / 1024.0f * 65535.0f);
        EXPECT_EQ(out[std::size_t(j)], static_cast<unsigned short>(curve[index] * 65535.0f)) << j;
    }
}

TEST(SetToneCurve, fills_alpha_opaque_and_drops_the_profile)
{
    DS::PixelPlane plane = tonePlane({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    // Both alpha values start below 1, so reading back 65535 shows that alpha is overwritten and
    // not converted or passed through the curve.
    write(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_Float, std::vector<float>{0.25f, 0.0f});
    CameraSensor::SetToneCurve(plane, {0.0f, 1.0f}, nullptr);
    EXPECT_EQ(readWords(plane, DS::ChannelSet(1, DS::Alpha)), (std::vector<unsigned short>{65535, 65535}));
    EXPECT_EQ(plane.channelType(DS::Alpha), DS::CT_UInt16);
    EXPECT_FALSE(plane.profile());
}

TEST(SetToneCurve, refuses_an_empty_curve_and_keeps_the_plane)
{
    const std::vector<float> in = {0.1f, 0.2f, 0.3f};
    DS::PixelPlane plane = tonePlane(in);
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::SetToneCurve(plane, {}, nullptr); }), "Damaged file!");
    // Reading the same floats back shows that the refusal comes before the plane is changed.
    EXPECT_EQ(readFloats(plane, rgbIds()), in);
}

TEST(SetToneCurve, a_cancel_stops_between_tiles_but_the_plane_is_replaced)
{
    DS::PixelPlane plane = floatPlane(rgbIds(), 200, 200, std::vector<float>(200 * 200 * 3, 1.0f), true);
    DS::ProgressData progress;
    // Cancelled before the call starts. Even so the plane must end up as 16-bit words with opaque
    // alpha; the colour values are deliberately left unchecked here.
    progress.cancel();
    CameraSensor::SetToneCurve(plane, {0.0f, 1.0f}, &progress);
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_UInt16);
    EXPECT_EQ(readWords(plane, DS::ChannelSet(1, DS::Alpha)), std::vector<unsigned short>(200 * 200, 65535));
}
