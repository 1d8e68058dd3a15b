// Black and white level estimates, the linearisation table and the linearisation step.
#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <limits>

using namespace RawTest;

namespace {

// The pairs are sparse and every other bin stays 0. Each value must be below n because the write
// is unchecked, and a value listed twice keeps its last count instead of the sum.
std::vector<unsigned int> histogramOf(std::initializer_list<std::pair<unsigned, unsigned>> counts, std::size_t n)
{
    std::vector<unsigned int> h(n, 0);
    for (auto [value, count] : counts)
        h[value] = count;
    return h;
}

} // namespace

// The second argument is the total that the share is taken of. Counts are compared as count * 256
// against it, so for 2560 the threshold sits exactly at 10 samples.
TEST(LevelEstimates, black_is_where_the_count_from_below_reaches_a_256th)
{
    // share 2560: the running count must reach 10.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{0, 10}, {5, 1000}}, 16), 2560), 0u);
    // Nine samples give 9 * 256 = 2304, one short of the share, so the walk goes on to value 5.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{0, 9}, {5, 1000}}, 16), 2560), 5u);
    // No single bin holds enough here. The running count goes 4, 9, 10 and gets there at value 6,
    // which shows that counts accumulate over the bins.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{3, 4}, {4, 5}, {6, 1}}, 16), 2560), 6u);
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{3, 4}}, 16), 2560), 0u); // never reached
    // With a total of 0 the answer is 0, although the only sample sits at value 7.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{7, 1}}, 16), 0), 0u);
}

TEST(LevelEstimates, the_count_times_256_does_not_wrap)
{
    // 2^24 + 1 samples at value 2: times 256 passes 2^32 and must still compare as larger.
    const unsigned many = (1u << 24) + 1u;
    // In 32 bits (2^24 + 1) * 256 would wrap to 256, far below this total. The share would then
    // never be reached and the results would fall back to 0 here and to the top value 7 below, so
    // 2 and 6 prove a wider product.
    EXPECT_EQ(CameraSensor::GetMinimum(histogramOf({{2, many}}, 8), 0xFFFFFFF0u), 2u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{6, many}}, 8), 0xFFFFFFF0u), 6u);
}

TEST(LevelEstimates, white_is_where_the_count_from_above_reaches_a_256th)
{
    // Value 15 is also the answer when the share is never reached, so the next case is the one
    // that proves the walk: 4 samples at 15 plus 6 at 12 make 10.
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{15, 10}}, 16), 2560), 15u);
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{15, 4}, {12, 6}, {3, 1000}}, 16), 2560), 12u);
    // Never reached: the top value; values 0 and 1 are never walked.
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{1, 1000}}, 16), 2560), 15u);
    // A histogram of two entries leaves nothing to walk, and the result is 0, not the top index 1.
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{1, 1}}, 2), 1), 0u);
    // A total of 0 gives 0 as it does for the minimum, not the top value 15.
    EXPECT_EQ(CameraSensor::GetMaximum(histogramOf({{9, 5}}, 16), 0), 0u);
}

TEST(LinearizationTable, is_the_ramp_over_white_level_plus_one_entries)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    // The wrong length and the filler value 7 make sure the build replaces an earlier table
    // completely, in size and in content.
    s.LinearizationTable.assign(9000, 7.0f);
    s.BuildLinearizationTable();
    ASSERT_EQ(s.LinearizationTable.size(), 4096u);
    // White level 4095 needs 4096 entries so that the level itself is a valid index and maps to
    // exactly 1. The comparison is exact: multiplying by a rounded reciprocal instead of dividing
    // could differ in the last bit.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(s.LinearizationTable[std::size_t(i)], float(i) / 4095.0f) << i;
    // Without a camera curve the tone curve has the same length.
    EXPECT_EQ(s.ToneCurve.size(), 4096u);
}

TEST(LinearizationTable, takes_the_tone_curve_from_a_camera_curve)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    // The white level and the last entry of the curve are both 4095, so entry 1000 must be 1000 /
    // 4095 whichever of the two is the divisor.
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
    // The last entry decides, even though the earlier ones are not zero. Comparing whole vectors
    // covers the length too: the result has the length of the ramp, not the 3 entries given here.
    withZero.CameraCurve = {5, 9, 0};
    withZero.BuildLinearizationTable();
    without.BuildLinearizationTable();
    EXPECT_EQ(withZero.ToneCurve, without.ToneCurve);
}

TEST(LinearizationTable, refuses_white_level_zero_and_oversized_camera_curves)
{
    CameraSensor s;
    // This call relies on a newly constructed CameraSensor having white level 0.
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "Damaged file!");
    s.WhiteLevel = 255;
    s.CameraCurve.assign(65537, 1);
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "Damaged file!");
    // 65536 entries, one for every 16-bit value, is the largest length accepted. The filler 1
    // keeps the last entry nonzero, so the curve is not passed over for ending in zero.
    s.CameraCurve.assign(65536, 1);
    EXPECT_EQ(formatErrorOf([&] { s.BuildLinearizationTable(); }), "no format error");
}

namespace {

// A 16-bit plane of the three colour channels (and alpha) with random samples up to top.
DS::PixelPlane rawPlane(int w, int h, unsigned seed, unsigned top, std::vector<unsigned short>& samples)
{
    // Samples are interleaved, three per pixel, and handed back so that a test can compare results
    // by index, with i % 3 as the channel. The upper bound top is inclusive. Only the colour
    // channels are written to the plane; alpha gets no samples.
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
    // Three different black levels expose a mix-up of channels, and samples up to 20000 go past
    // the white level, so the clamp to the last table entry is exercised as well.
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
        // Black is divided by the white level first and then subtracted. Working out (v - black) /
        // white in one go can round differently, and the comparison below is exact.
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
    // Only the first two pixels are checked: 16383, 512, 100 and then 65535, 511, 513. They cover
    // white, black, below black, above white, and one step to either side of black.
    write(plane, rgbIds(), DS::CT_UInt16, std::vector<unsigned short>{16383, 512, 100, 65535, 511, 513, 0, 0, 0});
    s.Linearize(plane, nullptr);
    const std::vector<float> out = readFloats(plane, rgbIds());
    // The range is not stretched again after black is taken off, so white ends near 0.96875 and
    // not at 1.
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
    // The table has 65536 entries, a length that does not fit in 16 bits although the last index
    // does. Samples 65534 and 65535 would also turn negative if handled as signed 16-bit values.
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
        // The sensor is spoiled only after a successful build, so the error must come from
        // Linearize. In the white level case the table is still full length, which means that the
        // level is checked on its own.
        c.spoil(s);
        DS::PixelPlane plane(original);
        EXPECT_EQ(formatErrorOf([&] { s.Linearize(plane, nullptr); }), "Damaged file!") << c.what;
        // A refused call must leave both the channel type and the samples as they were, so the
        // checks have to come before the plane is replaced.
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
        // The block limits how long the thread count applies, so the two settings do not overlap.
        // An output sample depends only on its own input, the table and the black level, which is
        // why the results can be compared exactly.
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
    // Cancelling before the call means no tile is processed. The plane is still exchanged for a
    // float one whose samples are all 0, so a float channel type alone does not show that
    // linearisation was completed.
    progress.cancel();
    s.Linearize(plane, &progress);
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_Float);
    const std::vector<float> out = readFloats(plane, rgbIds());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

// The tone curve maps a float sample v to entry floor(v * (n - 1)) of the curve (NaN and what
// lies below 0 to entry 0, what lies above 1 to the last), the entry times 65535 truncated to
// 16 bits (NaN and negative entries to 0, entries above 1 to 65535). Samples k / 4096 have the
// exact product k - k / 4096, so entry k - 1; whole tiles, cut tiles and a row's last samples.
TEST(ToneCurve, each_sample_takes_its_entry_and_out_of_range_values_are_clamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> curve(4096);
    // The largest square, 4095 * 4095 = 16769025, is below 2^24 and so exact in a float. From
    // about entry 128 upwards neighbouring entries give different 16-bit words, so picking an
    // entry one off shows up.
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = float(i * i) / (4095.0f * 4095.0f);
    // Entries 7, 8 and 9 are reached by the fixed probes 8, 9 and 10 over 4096; for example 8 /
    // 4096 * 4095 is about 7.998, which is entry 7.
    curve[7] = nan;
    curve[8] = -0.5f;
    curve[9] = 1.5f;
    const auto wordOf = [&](std::size_t entry) -> unsigned short {
        const float v = curve[entry] * 65535.0f;
        // NaN fails the first comparison and becomes 0. Both bounds are tested before the cast
        // because converting an out-of-range float to an integer is undefined; entry 9 gives
        // 98302.5 and so 65535.
        return v > 0.0f ? (v < 65535.0f ? static_cast<unsigned short>(v) : 65535) : 0;
    };
    struct Probe {
        float sample;
        std::size_t entry;
    };
    std::vector<Probe> probes = {{nan, 0},        {-std::numeric_limits<float>::infinity(), 0},
                                 {-0.5f, 0},      {-0.0f, 0},
                                 {0.0f, 0},       {1e-9f, 0},
                                 {4095.0f / 4096.0f, 4094}, {1.0f, 4095},
                                 {1.5f, 4095},  {3.0f, 4095},
                                 {8.0f / 4096.0f, 7}, {9.0f / 4096.0f, 8},
                                 {10.0f / 4096.0f, 9}};
    std::mt19937 rng(29);
    while (probes.size() < 5000) {
        // k is unsigned, so k - 1 would wrap at k = 0; that case takes entry 0 instead.
        const unsigned k = unsigned(rng() % 4096);
        probes.push_back({float(k) / 4096.0f, k == 0 ? 0 : k - 1});
    }
    for (const Tavno::Detail::SizeT<int>& size :
         {Tavno::Detail::SizeT<int>(133, 3), Tavno::Detail::SizeT<int>(64, 64), Tavno::Detail::SizeT<int>(70, 71)}) {
        DS::PixelPlane plane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_Float, size);
        const std::size_t n = std::size_t(size.width) * size.height;
        // Only red carries probes. Green and blue hold a constant 0.5 and are not checked.
        std::vector<float> samples(n * 3, 0.5f);
        for (std::size_t i = 0; i < n; ++i)
            samples[i * 3] = probes[i % probes.size()].sample;
        // The row stride is in bytes: three interleaved floats make 12 per pixel. The read back
        // below takes a single 16-bit channel, hence 2.
        DS::setData(plane, plane.rect(), samples.data(), unsigned(size.width * 12),
                    DS::PixelFormat(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_Float));
        CameraSensor::SetToneCurve(plane, curve, nullptr);
        ASSERT_EQ(plane.channelType(DS::Red), DS::CT_UInt16);
        std::vector<unsigned short> red(n);
        DS::getData(*plane.channelReadOnly(DS::Red), plane.rect(), red.data(), unsigned(size.width * 2));
        // All three sizes hold fewer than 5000 pixels, so no probe repeats within a plane. The
        // fixed probes come first in the list and thus fall in the first row of every size.
        for (std::size_t i = 0; i < n; ++i) {
            const Probe& p = probes[i % probes.size()];
            ASSERT_EQ(red[i], wordOf(p.entry)) << "sample " << p.sample << " at " << i << " of " << size.width << " x "
                                               << size.height;
        }
    }
}
