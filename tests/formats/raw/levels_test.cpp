// Black and white level estimates, the linearisation table and the linearisation step.
#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"

using namespace RawTest;

namespace {

std::vector<unsigned int> histogramOf(std::initializer_list<std::pair<unsigned, unsigned>> counts, std::size_t n)
{
    std::vector<unsigned int> h(n, 0);
    for (auto [value, count] : counts)
        h[value] = count;
    return h;
}

} // namespace

TEST(LevelEstimates, black_is_where_the_count_from_below_reaches_a_256th)
{
    // share 2560: the running count must reach 10.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{0, 10}, {5, 1000}}, 16), 2560), 0u);
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{0, 9}, {5, 1000}}, 16), 2560), 5u);
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{3, 4}, {4, 5}, {6, 1}}, 16), 2560), 6u);
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{3, 4}}, 16), 2560), 0u); // never reached
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{7, 1}}, 16), 0), 0u);
}

TEST(LevelEstimates, the_count_times_256_does_not_wrap)
{
    // 2^24 + 1 samples at value 2: times 256 passes 2^32 and must still compare as larger.
    const unsigned many = (1u << 24) + 1u;
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{2, many}}, 8), 0xFFFFFFF0u), 2u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{6, many}}, 8), 0xFFFFFFF0u), 6u);
}

TEST(LevelEstimates, white_is_where_the_count_from_above_reaches_a_256th)
{
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{15, 10}}, 16), 2560), 15u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{15, 4}, {12, 6}, {3, 1000}}, 16), 2560), 12u);
    // Never reached: the top value; values 0 and 1 are never walked.
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{1, 1000}}, 16), 2560), 15u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{1, 1}}, 2), 1), 0u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{9, 5}}, 16), 0), 0u);
}

TEST(LinearizationTable, is_the_ramp_over_white_level_plus_one_entries)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    s.LinearizationTable.assign(9000, 7.0f);
    s.BuildLinearizationTable();
    ASSERT_EQ(s.LinearizationTable.size(), 4096u);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(s.LinearizationTable[std::size_t(i)], float(i) / 4095.0f) << i;
    // Without a camera curve the tone curve has the same length.
    EXPECT_EQ(s.ToneCurve.size(), 4096u);
}

TEST(LinearizationTable, takes_the_tone_curve_from_a_camera_curve)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    s.CameraCurve.resize(4096);
    for (int i = 0; i < 4096; ++i)
        s.CameraCurve[std::size_t(i)] = static_cast<unsigned short>(i);
    s.BuildLinearizationTable();
    ASSERT_EQ(s.ToneCurve.size(), 4096u);
    EXPECT_EQ(s.ToneCurve.back(), 1.0f);
    EXPECT_EQ(s.ToneCurve[1000], float(1000.0 / 4095.0));
}

TEST(LinearizationTable, a_camera_curve_ending_in_zero_is_ignored)
{
    CameraSensor withZero, without;
    withZero.WhiteLevel = without.WhiteLevel = 1023;
    withZero.CameraCurve = {5, 9, 0};
    withZero.BuildLinearizationTable();
    without.BuildLinearizationTable();
    EXPECT_EQ(withZero.ToneCurve, without.ToneCurve);
}

TEST(LinearizationTable, refuses_white_level_zero_and_oversized_camera_curves)
{
    CameraSensor s;
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "Damaged file!");
    s.WhiteLevel = 255;
    s.CameraCurve.assign(65537, 1);
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "Damaged file!");
    s.CameraCurve.assign(65536, 1);
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "no format error");
}

namespace {

// A 16-bit plane of the three colour channels (and alpha) with random samples up to top.
DS::PixelPlane rawPlane(int w, int h, unsigned seed, unsigned top, std::vector<unsigned short>& samples)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> value(0, top);
    samples.resize(std::size_t(w) * h * 3);
    for (auto& v : samples)
        v = static_cast<unsigned short>(value(rng));
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16, SizeT<int>{w, h});
    write(plane, rgbIds(), DS::CT_UInt16, samples);
    return plane;
}

} // namespace

TEST(Linearize, matches_the_table_less_black_per_sample)
{
    CameraSensor s;
    s.WhiteLevel = 16383;
    s.BlackLevel = {512, 600, 1000};
    s.BuildLinearizationTable();
    std::vector<unsigned short> samples;
    DS::PixelPlane plane = rawPlane(150, 70, 3, 20000, samples);
    s.Linearize(plane, nullptr);
    ASSERT_EQ(plane.channelType(DS::Red), DS::CT_Float);
    ASSERT_TRUE(plane.hasChannel(DS::Alpha));
    EXPECT_EQ(plane.channelType(DS::Alpha), DS::CT_Float);
    const std::vector<float> out = readFloats(plane, rgbIds());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const unsigned v = std::min<unsigned>(samples[i], 16383);
        const float black = float(s.BlackLevel[i % 3]) / 16383.0f;
        const float expected = std::max(0.0f, float(v) / 16383.0f - black);
        ASSERT_EQ(out[i], expected) << i;
    }
    // Alpha is created, not written.
    const std::vector<float> alpha = readFloats(plane, DS::ChannelSet(1, DS::Alpha));
    EXPECT_TRUE(std::all_of(alpha.begin(), alpha.end(), [](float a) { return a == 0.0f; }));
}

TEST(Linearize, full_scale_is_one_less_black_and_black_is_zero)
{
    CameraSensor s;
    s.WhiteLevel = 16383;
    s.BlackLevel = {512, 512, 512};
    s.BuildLinearizationTable();
    DS::PixelPlane plane(rgbIds(), DS::CT_UInt16, SizeT<int>{3, 1});
    write(plane, rgbIds(), DS::CT_UInt16, std::vector<unsigned short>{16383, 512, 100, 65535, 511, 513, 0, 0, 0});
    s.Linearize(plane, nullptr);
    const std::vector<float> out = readFloats(plane, rgbIds());
    EXPECT_FLOAT_EQ(out[0], 1.0f - 512.0f / 16383.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f - 512.0f / 16383.0f); // above white: the last entry
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_GT(out[5], 0.0f);
}

TEST(Linearize, a_full_sixteen_bit_table_reaches_its_last_entry)
{
    CameraSensor s;
    s.WhiteLevel = 65535;
    s.BlackLevel = {0, 0, 0};
    s.BuildLinearizationTable();
    DS::PixelPlane plane(rgbIds(), DS::CT_UInt16, SizeT<int>{1, 1});
    write(plane, rgbIds(), DS::CT_UInt16, std::vector<unsigned short>{65535, 65534, 1});
    s.Linearize(plane, nullptr);
    const std::vector<float> out = readFloats(plane, rgbIds());
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 65534.0f / 65535.0f);
    EXPECT_EQ(out[2], 1.0f / 65535.0f);
}

TEST(Linearize, refuses_missing_levels_and_tables_before_touching_the_plane)
{
    std::vector<unsigned short> samples;
    const DS::PixelPlane original = rawPlane(40, 30, 5, 4095, samples);
    struct Case {
        const char* what;
        std::function<void(CameraSensor&)> spoil;
    };
    const Case cases[] = {
        {"white level 0", [](CameraSensor& s) { s.WhiteLevel = 0; }},
        {"two black levels for three channels", [](CameraSensor& s) { s.BlackLevel = {1, 2}; }},
        {"no black levels", [](CameraSensor& s) { s.BlackLevel.clear(); }},
        {"empty table", [](CameraSensor& s) { s.LinearizationTable.clear(); }},
    };
    for (const Case& c : cases) {
        CameraSensor s;
        s.WhiteLevel = 4095;
        s.BlackLevel = {0, 0, 0};
        s.BuildLinearizationTable();
        c.spoil(s);
        DS::PixelPlane plane(original);
        EXPECT_EQ(formatErrorOf([&] { s.Linearize(plane, nullptr); }), "Damaged file!") << c.what;
        EXPECT_EQ(plane.channelType(DS::Red), DS::CT_UInt16) << c.what;
        EXPECT_EQ(readWords(plane, rgbIds()), samples) << c.what;
    }
}

TEST(Linearize, is_the_same_on_one_thread_and_many)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    s.BlackLevel = {64, 64, 64};
    s.BuildLinearizationTable();
    std::vector<unsigned short> samples;
    const DS::PixelPlane original = rawPlane(300, 200, 8, 4095, samples);
    DS::PixelPlane one(original), many(original);
    {
        Tavno::Tasks::ScopedThreadCount single(1);
        s.Linearize(one, nullptr);
    }
    {
        Tavno::Tasks::ScopedThreadCount eight(8);
        s.Linearize(many, nullptr);
    }
    EXPECT_EQ(readFloats(one, rgbIds()), readFloats(many, rgbIds()));
}

TEST(Linearize, a_cancel_stops_between_tiles_and_the_new_plane_still_comes)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    s.BlackLevel = {0, 0, 0};
    s.BuildLinearizationTable();
    std::vector<unsigned short> samples;
    DS::PixelPlane plane = rawPlane(256, 256, 9, 4095, samples);
    DS::ProgressData progress;
    progress.cancel();
    s.Linearize(plane, &progress);
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_Float);
    const std::vector<float> out = readFloats(plane, rgbIds());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}
