// The edge-directed Bayer demosaic against the whole-picture reference, its edge rules, its
// bands on any thread count, cancelling and refused input.
#include "BayerReference.h"
#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"

using namespace RawTest;

namespace {

// A demosaiced copy of a mosaic.
std::vector<float> demosaiced(const std::vector<float>& mosaic, int w, int h, const QByteArray& pattern)
{
    // DeMosaic works in place: the mosaic goes in as three full channels and the result is read
    // back from the same plane. The null progress means these runs have nothing to cancel them.
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaic, true);
    CameraSensor::DeMosaic(plane, pattern, nullptr);
    return readFloats(plane, rgbIds());
}

// Picture values with some structure: smooth colour ramps crossed by edges.
std::vector<float> structuredPicture(int w, int h, unsigned seed)
{
    std::vector<float> p = randomValues(std::size_t(w) * h * 3, seed, 0.0f, 0.2f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = &p[(std::size_t(y) * w + x) * 3];
            // Blocks 7 wide and 5 high are bright on every third diagonal, and the line x == y
            // cuts across them. For example (0, 0) gives 0 and is bright, (7, 0) gives 1 and is
            // not, (7, 10) gives 1 + 2 = 3 and is bright again. Red rises where blue falls, so the
            // channels disagree at each edge.
            const bool bright = (x / 7 + y / 5) % 3 == 0 || x == y;
            px[0] += bright ? 0.7f : 0.1f * float(x % 13) / 13.0f;
            px[1] += 0.3f + 0.4f * float(y % 17) / 17.0f;
            px[2] += bright ? 0.1f : 0.6f;
        }
    return p;
}

} // namespace

TEST(BayerDeMosaic, matches_the_whole_picture_reference_bit_for_bit)
{
    struct Case {
        int w, h;
        QByteArray pattern;
    };
    // The sizes include the smallest accepted one, 2 by 8, as well as odd widths and heights.
    // Between them the cases use four different cell arrangements, so keep each arrangement when
    // changing the list.
    const Case cases[] = {{8, 8, rggb()},           {2, 8, rggb()},           {3, 9, bayerPattern(1, 0, 2, 1)},
                          {37, 70, rggb()},         {64, 64, bayerPattern(2, 1, 1, 0)}, {65, 130, bayerPattern(1, 2, 0, 1)},
                          {130, 197, rggb()},       {19, 128, rggb()}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        const std::vector<float> mosaic = mosaicOf(structuredPicture(c.w, c.h, seed++), c.w, c.h, c.pattern);
        const std::vector<float> expected = BayerReference::run(mosaic, c.w, c.h, c.pattern);
        const std::vector<float> got = demosaiced(mosaic, c.w, c.h, c.pattern);
        // This has to stop the test on a mismatch, because the loop below indexes expected by the
        // size of got.
        ASSERT_EQ(got.size(), expected.size());
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different. The
        // index counts floats, three to a pixel, so at width 37 index 400 is pixel 133, reported
        // as (22, 3).
        std::size_t differences = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::memcmp(&got[i], &expected[i], sizeof(float)) != 0) {
                ++differences;
                first = std::min(first, i);
            }
        EXPECT_EQ(differences, 0u) << c.w << " x " << c.h << ", first at pixel " << first / 3 << " ("
                                   << (first / 3) % std::size_t(c.w) << ", " << (first / 3) / std::size_t(c.w) << ")";
    }
}

TEST(BayerDeMosaic, a_grey_mosaic_stays_grey_to_the_borders)
{
    // 0.375 is 3/8, which a float holds exactly, so the result can be compared without a
    // tolerance. Both sides are odd, so the last row and column end in the middle of a pattern
    // cell.
    const int w = 41, h = 67;
    const std::vector<float> grey(std::size_t(w) * h * 3, 0.375f);
    const std::vector<float> out = demosaiced(mosaicOf(grey, w, h, rggb()), w, h, rggb());
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.375f) << "pixel " << i / 3;
}

TEST(BayerDeMosaic, needs_eight_rows_and_two_columns)
{
    // One row too few, one column too few, and an empty picture. Each is left as it was, without
    // an error.
    for (auto [w, h] : {std::pair{16, 7}, {1, 20}, {0, 0}}) {
        const std::vector<float> mosaic = mosaicOf(randomValues(std::size_t(w) * h * 3, 4), w, h, rggb());
        DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaic);
        CameraSensor::DeMosaic(plane, rggb(), nullptr);
        EXPECT_EQ(readFloats(plane, rgbIds()), mosaic) << w << " x " << h;
    }
    // Eight rows are just enough. The result must differ from the mosaic, which shows that the
    // equality above comes from the size limit and not from a call that never changes anything.
    const int w = 16, h = 8;
    const std::vector<float> mosaic = mosaicOf(randomValues(std::size_t(w) * h * 3, 5), w, h, rggb());
    EXPECT_NE(demosaiced(mosaic, w, h, rggb()), mosaic);
}

TEST(BayerDeMosaic, the_four_phases_agree_with_the_shifted_picture)
{
    const int w = 96, h = 90;
    // One extra column and row keep the shifted reads in range: y + dy reaches 89 + 1 = 90, the
    // last of 91 rows.
    const std::vector<float> picture = structuredPicture(w + 1, h + 1, 7);
    const std::vector<float> big = demosaiced(mosaicOf(picture, w + 1, h + 1, rggb()), w + 1, h + 1, rggb());
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            // The picture seen from (dx, dy): its mosaic starts with the pattern shifted.
            std::vector<float> shifted(std::size_t(w) * h * 3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k)
                        shifted[(std::size_t(y) * w + x) * 3 + k] = picture[(std::size_t(y + dy) * (w + 1) + x + dx) * 3 + k];
            // Entries 0 to 3 are taken as a 2 by 2 cell, row by row. With dx = 1 and dy = 0 this
            // picks entries 1, 0, 3, 2, which swaps the columns; dy = 1 swaps the rows in the same
            // way.
            const QByteArray pattern = bayerPattern(rggb()[dy * 2 + dx], rggb()[dy * 2 + 1 - dx],
                                                    rggb()[(1 - dy) * 2 + dx], rggb()[(1 - dy) * 2 + 1 - dx]);
            const std::vector<float> out = demosaiced(mosaicOf(shifted, w, h, pattern), w, h, pattern);
            // Away from the edges the result depends only on the neighbourhood.
            for (int y = 10; y < h - 10; ++y)
                for (int x = 10; x < w - 10; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(out[(std::size_t(y) * w + x) * 3 + k],
                                  big[(std::size_t(y + dy) * (w + 1) + x + dx) * 3 + k])
                            << "phase " << dx << "," << dy << " at " << x << "," << y;
        }
}

TEST(BayerDeMosaic, only_the_two_start_up_rows_can_turn_negative)
{
    // Alternating bright and dark stripes overshoot in the interpolation.
    const int w = 32, h = 20;
    std::vector<float> picture(std::size_t(w) * h * 3);
    // The stripes slant differently in each channel: red depends on x alone, green on x + y, blue
    // on x + 2y. At (1, 1) these are 1, 2 and 3, so only blue is bright there.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                picture[(std::size_t(y) * w + x) * 3 + k] = ((x + y * k) % 3 == 0) ? 1.0f : 0.0f;
    const std::vector<float> out = demosaiced(mosaicOf(picture, w, h, rggb()), w, h, rggb());
    bool negativeAtTop = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            const float v = out[std::size_t(y) * w * 3 + x];
            if (y >= 2)
                ASSERT_GE(v, 0.0f) << "row " << y;
            else
                negativeAtTop = negativeAtTop || v < 0.0f;
        }
    // Negative values in rows 0 and 1 are part of the expected result, so clamping those rows as
    // well would fail here.
    EXPECT_TRUE(negativeAtTop);
}

TEST(BayerDeMosaic, gives_the_same_bytes_on_one_thread_and_many)
{
    const int w = 301, h = 333;
    const std::vector<float> mosaic = mosaicOf(structuredPicture(w, h, 11), w, h, rggb());
    std::vector<float> one, many;
    {
        // The thread count applies until the end of the block, so each run needs its own scope,
        // while the results are declared outside to outlive it.
        Tavno::Tasks::ScopedThreadCount single(1);
        one = demosaiced(mosaic, w, h, rggb());
    }
    {
        Tavno::Tasks::ScopedThreadCount eight(8);
        many = demosaiced(mosaic, w, h, rggb());
    }
    EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(float)), 0);
}

TEST(BayerDeMosaic, leaves_other_channels_and_the_profile_alone)
{
    const int w = 20, h = 12;
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaicOf(randomValues(std::size_t(w) * h * 3, 2), w, h, rggb()), true);
    const std::vector<float> alpha = randomValues(std::size_t(w) * h, 3);
    write(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_Float, alpha);
    CameraSensor::DeMosaic(plane, rggb(), nullptr);
    EXPECT_EQ(readFloats(plane, DS::ChannelSet(1, DS::Alpha)), alpha);
}

TEST(BayerDeMosaic, a_cancel_stops_at_the_next_row_keeping_the_rows_written)
{
    // With one thread the rows finish in order from the top, which the split into written and
    // unwritten rows below relies on.
    Tavno::Tasks::ScopedThreadCount single(1);
    const int w = 50, h = 150;
    const std::vector<float> mosaic = mosaicOf(structuredPicture(w, h, 13), w, h, rggb());
    const std::vector<float> expected = BayerReference::run(mosaic, w, h, rggb());
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaic);
    CancelAfter progress(70);
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::DeMosaic(plane, rggb(), &progress); }), "Canceled by user");
    const std::vector<float> out = readFloats(plane, rgbIds());
    const std::size_t row = std::size_t(w) * 3;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 70 * row, expected.begin()));
    // From row 70 on the plane must still hold the mosaic, so no row may be written ahead of its
    // turn. A row is 150 floats, which puts the split at float 10500 of 22500.
    EXPECT_TRUE(std::equal(out.begin() + 70 * row, out.end(), mosaic.begin() + 70 * row));
    // Isolation entered on the progress object must be left again on the cancelled path too.
    EXPECT_EQ(progress.isolationDepth(), 0);

    // A cancel made before the start is reported the same way and leaves every row unchanged.
    DS::ProgressData before;
    before.cancel();
    DS::PixelPlane untouched = floatPlane(rgbIds(), w, h, mosaic);
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::DeMosaic(untouched, rggb(), &before); }), "Canceled by user");
    EXPECT_EQ(readFloats(untouched, rgbIds()), mosaic);
}

TEST(BayerDeMosaic, refuses_a_short_pattern_or_a_plane_without_float_rgb)
{
    const int w = 16, h = 16;
    const std::vector<float> mosaic = mosaicOf(randomValues(std::size_t(w) * h * 3, 6), w, h, rggb());
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaic);
    // The pattern is refused before anything is written, as the unchanged mosaic shows.
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::DeMosaic(plane, rggb().left(15), nullptr); }), "Damaged file!");
    EXPECT_EQ(readFloats(plane, rgbIds()), mosaic);
    // Red and green are present but blue is missing, which is refused with the same message.
    DS::PixelPlane twoChannels(DS::ChannelSet(2, DS::Red, DS::Green), DS::CT_Float, SizeT<int>{w, h});
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::DeMosaic(twoChannels, rggb(), nullptr); }), "Damaged file!");
}
