// The automatic white levels and the white-balance step.
#include "DevelopmentTestSupport.h"
#include "core/tasks/TaskScheduler.h"

using namespace RawTest;

namespace {

// A histogram of 65536 bins whose samples all sit at one value.
std::vector<unsigned int> spike(unsigned value, unsigned count = 1000)
{
    // One bin for each 16-bit value. The index is not checked, so a value must stay below 65536.
    std::vector<unsigned int> h(65536, 0);
    h[value] = count;
    return h;
}

} // namespace

TEST(AutoWhiteBalance, gives_levels_above_black_relative_to_the_largest)
{
    // Black is subtracted first: 3100 - 100 = 3000, 4200 - 200 = 4000 and 2300 - 300 = 2000.
    // Divided by the largest, 4000, these give 0.75, 1 and 0.5, which floating point holds
    // exactly, so plain equality will do.
    const std::vector<double> n =
        CameraSensor::GetAutoWhiteBalance({spike(3100), spike(4200), spike(2300)}, {100, 200, 300});
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0], 0.75);
    EXPECT_EQ(n[1], 1.0);
    EXPECT_EQ(n[2], 0.5);
}

TEST(AutoWhiteBalance, equal_largest_levels_both_get_one)
{
    const std::vector<double> n = CameraSensor::GetAutoWhiteBalance({spike(500), spike(500), spike(250)}, {0, 0, 0});
    EXPECT_EQ(n, (std::vector<double>{1.0, 1.0, 0.5}));
}

TEST(AutoWhiteBalance, the_level_is_where_all_but_a_256th_lie_below)
{
    // 10 000 samples: the top 39 do not count, the 40th does.
    std::vector<unsigned int> h(65536, 0);
    // 9960 + 1 + 39 makes 10 000 samples, and 10 000 / 256 is a little over 39. Counting from the
    // top, the 39 at 4000 are passed over and the single sample at 3000 sets the level.
    h[1000] = 9961 - 1;
    h[3000] = 1;
    h[4000] = 39;
    // The spike at 3000 is the yardstick. A level taken one sample too early would be 4000 and
    // push the second result down to 0.75; one taken too late would be 1000 and pull the first
    // down to a third.
    const std::vector<double> n = CameraSensor::GetAutoWhiteBalance({h, spike(3000)}, {0, 0});
    EXPECT_EQ(n, (std::vector<double>{1.0, 1.0}));
}

TEST(AutoWhiteBalance, a_maximum_under_black_counts_as_level_zero)
{
    // The empty histogram and the spike at 100 under a black of 500 would both come out negative.
    // They are held at 0, while 2000 - 1000 = 1000 is the largest and becomes 1.
    const std::vector<double> n =
        CameraSensor::GetAutoWhiteBalance({std::vector<unsigned int>(65536, 0), spike(2000), spike(100)}, {50, 1000, 500});
    EXPECT_EQ(n, (std::vector<double>{0.0, 1.0, 0.0}));
}

TEST(AutoWhiteBalance, all_levels_at_black_give_no_estimate)
{
    // 64 - 64 leaves 0 in all three channels, so there is no largest level to divide by and the
    // result is an empty vector rather than zeros.
    EXPECT_TRUE(CameraSensor::GetAutoWhiteBalance({spike(64), spike(64), spike(64)}, {64, 64, 64}).empty());
    EXPECT_TRUE(CameraSensor::GetAutoWhiteBalance({std::vector<unsigned int>(2, 5)}, {0}).empty());
}

TEST(AutoWhiteBalance, refuses_fewer_black_levels_than_histograms)
{
    EXPECT_EQ(formatErrorOf([] { CameraSensor::GetAutoWhiteBalance({spike(10), spike(20), spike(30)}, {0, 0}); }),
              "Damaged file!");
}

TEST(WhiteBalance, multiplies_each_colour_channel_by_its_gain_and_clips_at_one)
{
    const std::vector<float> values = {0.6f, 0.6f, 0.25f, 0.25f, 0.8f, 0.5f, -0.5f, 0.3f, 0.7f};
    DS::PixelPlane plane = floatPlane(rgbIds(), 3, 1, values);
    // An RGB plane has no fourth channel, so the 9 must not show up in any result.
    const float gains[4] = {2.0f, 1.0f, 1.5f, 9.0f};
    CameraSensor::SetWhiteBalance(plane, gains, nullptr);
    const std::vector<float> out = readFloats(plane, rgbIds());
    // The floats come back pixel by pixel, so i % 3 is the channel. The last blue, 0.7 * 1.5 =
    // 1.05, is clipped as well.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(out[i], std::min(values[i] * gains[i % 3], 1.0f)) << i;
    EXPECT_EQ(out[0], 1.0f);  // 0.6 doubled
    EXPECT_EQ(out[3], 0.5f);  // 0.25 doubled
    EXPECT_EQ(out[6], -1.0f); // negative values are not raised
}

TEST(WhiteBalance, planes_without_colour_or_with_five_colours_stay)
{
    const float gains[4] = {2, 2, 2, 2};
    // Doubling 0.4 would give 0.8, well below the clip, so a gain applied by mistake could not go
    // unnoticed.
    DS::PixelPlane alphaOnly = floatPlane(DS::ChannelSet(1, DS::Alpha), 2, 2, {0.4f, 0.4f, 0.4f, 0.4f});
    CameraSensor::SetWhiteBalance(alphaOnly, gains, nullptr);
    EXPECT_EQ(readFloats(alphaOnly, DS::ChannelSet(1, DS::Alpha)), std::vector<float>(4, 0.4f));
    const DS::ChannelSet five(5, DS::Gray, DS::Red, DS::Green, DS::Blue, DS::Cyan);
    DS::PixelPlane many = floatPlane(five, 1, 1, {0.1f, 0.2f, 0.3f, 0.4f, 0.45f});
    CameraSensor::SetWhiteBalance(many, gains, nullptr);
    EXPECT_EQ(readFloats(many, five), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.45f}));
}

TEST(WhiteBalance, four_colour_planes_use_all_four_gains)
{
    DS::PixelPlane plane = floatPlane(gcmyIds(), 1, 1, {0.1f, 0.1f, 0.1f, 0.1f});
    const float gains[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    CameraSensor::SetWhiteBalance(plane, gains, nullptr);
    const std::vector<float> out = readFloats(plane, gcmyIds());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[std::size_t(k)], 0.1f * gains[k]);
}

TEST(WhiteBalance, a_cancel_stops_between_tiles_and_later_channels_keep_their_values)
{
    constexpr int w = 256, h = 256; // 16 tiles per channel
    // The largest value times the largest gain is 0.4 * 2.5 = 1, so clipping does not blur the
    // comparison with value * gain.
    const std::vector<float> values = randomValues(std::size_t(w) * h * 3, 7, 0.0f, 0.4f);
    const float gains[4] = {2.0f, 1.5f, 2.5f, 1.0f};

    DS::PixelPlane untouched = floatPlane(rgbIds(), w, h, values);
    DS::ProgressData cancelled;
    cancelled.cancel();
    CameraSensor::SetWhiteBalance(untouched, gains, &cancelled);
    EXPECT_EQ(readFloats(untouched, rgbIds()), values);

    // Cancelled during red: blue never starts, so it keeps its unbalanced values. On one
    // thread the tiles run in order and the cancel is seen after the first; on many, every
    // tile of the channel may have started before the caller passes the first step on.
    DS::PixelPlane partial = floatPlane(rgbIds(), w, h, values);
    CancelAfter progress(1);
    {
        Tavno::Tasks::ScopedThreadCount oneThread(1);
        CameraSensor::SetWhiteBalance(partial, gains, &progress);
    }
    const std::vector<float> out = readFloats(partial, rgbIds());
    std::size_t redBalanced = 0;
    for (std::size_t i = 0; i < values.size(); i += 3) {
        EXPECT_EQ(out[i + 2], values[i + 2]) << i;
        // Zero is left out because it equals its own product and would count as balanced even in a
        // tile that was never reached.
        redBalanced += out[i] == values[i] * gains[0] && values[i] != 0.0f;
    }
    // More than none shows that red was begun; fewer than 256 * 256 = 65536 shows that it was not
    // finished.
    EXPECT_GT(redBalanced, 0u);
    EXPECT_LT(redBalanced, std::size_t(w) * h);
}
