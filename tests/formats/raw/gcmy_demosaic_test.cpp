// The four-colour demosaic against the whole-picture reference, its edges, bands, cancelling and
// refused input.
#include "GcmyReference.h"
#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"

using namespace RawTest;

namespace {

// Rows alternate green/magenta and cyan/yellow.
QByteArray gmcy()
{
    // Eight rows of two cells, read elsewhere as (y & 7) * 2 + (x & 1). Even rows hold channels 0
    // and 2, odd rows 1 and 3, so the pair of rows repeats four times.
    QByteArray p(16, '\0');
    for (int r = 0; r < 8; ++r) {
        p[r * 2] = char((r & 1) ? 1 : 0);
        p[r * 2 + 1] = char((r & 1) ? 3 : 2);
    }
    return p;
}

// Keeps one of the four values of each pixel, the one its pattern cell names, and leaves the other
// three at zero. With gmcy(), pixel x = 1, y = 2 reads cell 2 * 2 + 1 = 5, which holds 2, so only
// its third value survives.
std::vector<float> fourColourMosaic(const std::vector<float>& picture, int w, int h, const QByteArray& pattern)
{
    std::vector<float> m(picture.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)] & 3;
            const std::size_t i = (std::size_t(y) * w + x) * 4 + c;
            m[i] = picture[i];
        }
    return m;
}

DS::PixelPlane gcmyPlane(int w, int h, const std::vector<float>& mosaic)
{
    return floatPlane(gcmyIds(), w, h, mosaic, true);
}

// Three floats per pixel come back, so row y starts at y * w * 3. Alpha is not among them.
std::vector<float> developed(DS::PixelPlane& plane)
{
    return readFloats(plane, rgbIds());
}

} // namespace

TEST(GcmyDeMosaic, matches_the_whole_picture_reference_bit_for_bit)
{
    // 2 x 2 is the least the demosaic works on. 17 x 9 and 70 x 131 end inside the eight-row
    // pattern, as 131 = 16 * 8 + 3.
    const std::pair<int, int> sizes[] = {{2, 2}, {3, 2}, {2, 5}, {17, 9}, {64, 64}, {70, 131}, {129, 200}};
    unsigned seed = 21;
    for (auto [w, h] : sizes) {
        const std::vector<float> mosaic = fourColourMosaic(randomValues(std::size_t(w) * h * 4, seed++), w, h, gmcy());
        DS::PixelPlane plane = gcmyPlane(w, h, mosaic);
        CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
        const std::vector<float> expected = GcmyReference::run(mosaic, w, h, gmcy());
        const std::vector<float> got = developed(plane);
        // Must stop the test on a mismatch, because memcmp below reads got.size() floats from both
        // buffers.
        ASSERT_EQ(got.size(), expected.size());
        // Bytes are compared, not values: 0.0f and -0.0f count as different here.
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0) << w << " x " << h;
    }
}

TEST(GcmyDeMosaic, the_result_is_float_rgb_with_alpha_and_no_profile)
{
    DS::PixelPlane plane = gcmyPlane(8, 6, fourColourMosaic(randomValues(8 * 6 * 4, 3), 8, 6, gmcy()));
    CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
    EXPECT_EQ(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_Float);
    EXPECT_FALSE(plane.profile());
}

TEST(GcmyDeMosaic, a_grey_mosaic_stays_grey_on_every_row)
{
    // 71 rows end seven rows into the ninth pattern repeat, and the odd width leaves the last
    // column without its partner. 0.625 is exact in a float, so the tolerance covers only the
    // demosaic's own arithmetic.
    const int w = 23, h = 71;
    const std::vector<float> grey(std::size_t(w) * h * 4, 0.625f);
    DS::PixelPlane plane = gcmyPlane(w, h, fourColourMosaic(grey, w, h, gmcy()));
    CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
    const std::vector<float> out = developed(plane);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.625f, 1e-6f) << "pixel " << i / 3;
}

TEST(GcmyDeMosaic, rows_growing_brighter_keep_their_order)
{
    const int w = 12, h = 20;
    std::vector<float> picture(std::size_t(w) * h * 4);
    // All four channels of row y hold 0.04 * (y + 1), from 0.04 in row 0 to 0.8 in row 19, so a
    // swapped or repeated row breaks the order.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4; ++i)
            picture[std::size_t(y) * w * 4 + i] = 0.04f * float(y + 1);
    DS::PixelPlane plane = gcmyPlane(w, h, fourColourMosaic(picture, w, h, gmcy()));
    CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
    const std::vector<float> out = developed(plane);
    // A plain sum of the row's red, green and blue; only the order of the sums matters, so no
    // weights are needed.
    auto luma = [&](int y) {
        float s = 0;
        for (int i = 0; i < w * 3; ++i)
            s += out[std::size_t(y) * w * 3 + i];
        return s;
    };
    for (int y = 1; y < h; ++y)
        EXPECT_GT(luma(y), luma(y - 1)) << "row " << y;
}

TEST(GcmyDeMosaic, negative_results_are_raised_to_zero)
{
    const int w = 16, h = 16;
    std::vector<float> picture(std::size_t(w) * h * 4, 0.0f);
    // Only channel 1 is filled, in blocks of 2 x 2 pixels: x = 2, y = 0 gives 1, and x = 2, y = 2
    // gives 0 again.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[(std::size_t(y) * w + x) * 4 + 1] = (x / 2 + y / 2) % 2 ? 1.0f : 0.0f; // cyan checks
    DS::PixelPlane plane = gcmyPlane(w, h, fourColourMosaic(picture, w, h, gmcy()));
    CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
    const std::vector<float> out = developed(plane);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v >= 0.0f; }));
    // A raised value is exactly zero, so at least one must turn up.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(GcmyDeMosaic, needs_two_rows_and_two_columns)
{
    for (auto [w, h] : {std::pair{1, 9}, {9, 1}}) {
        // All four channels are random, not a mosaic, so clearing even an unused channel would
        // show in the comparison.
        const std::vector<float> mosaic = randomValues(std::size_t(w) * h * 4, 8);
        DS::PixelPlane plane = gcmyPlane(w, h, mosaic);
        CameraSensor::GCMYDeMosaic(plane, gmcy(), nullptr);
        EXPECT_EQ(readFloats(plane, gcmyIds()), mosaic) << w << " x " << h;
    }
}

TEST(GcmyDeMosaic, gives_the_same_bytes_on_one_thread_and_many)
{
    const int w = 257, h = 300;
    const std::vector<float> mosaic = fourColourMosaic(randomValues(std::size_t(w) * h * 4, 9), w, h, gmcy());
    // Two planes, because the demosaic replaces the channels of the plane it is given.
    DS::PixelPlane one = gcmyPlane(w, h, mosaic), many = gcmyPlane(w, h, mosaic);
    {
        // The block ends this thread count before the next one is set.
        Tavno::Tasks::ScopedThreadCount single(1);
        CameraSensor::GCMYDeMosaic(one, gmcy(), nullptr);
    }
    {
        Tavno::Tasks::ScopedThreadCount eight(8);
        CameraSensor::GCMYDeMosaic(many, gmcy(), nullptr);
    }
    EXPECT_EQ(developed(one), developed(many));
}

TEST(GcmyDeMosaic, a_cancel_leaves_the_mosaic_as_it_was)
{
    const int w = 40, h = 140;
    const std::vector<float> mosaic = fourColourMosaic(randomValues(std::size_t(w) * h * 4, 10), w, h, gmcy());
    DS::PixelPlane plane = gcmyPlane(w, h, mosaic);
    CancelAfter progress(30);
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::GCMYDeMosaic(plane, gmcy(), &progress); }), "Canceled by user");
    // The source channels must stay untouched until the demosaic can no longer be cancelled.
    EXPECT_EQ(readFloats(plane, gcmyIds()), mosaic);
    EXPECT_FALSE(plane.hasChannel(DS::Red));
    // Isolation entered during the work has to be left on the way out through the exception too.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(GcmyDeMosaic, refuses_a_short_pattern_or_missing_channels)
{
    const int w = 8, h = 8;
    const std::vector<float> mosaic = randomValues(std::size_t(w) * h * 4, 12);
    DS::PixelPlane plane = gcmyPlane(w, h, mosaic);
    // Ten cells cover only rows 0 to 4 of the eight, so the pattern is refused before the plane is
    // changed.
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::GCMYDeMosaic(plane, gmcy().left(10), nullptr); }), "Damaged file!");
    EXPECT_EQ(readFloats(plane, gcmyIds()), mosaic);
    DS::PixelPlane rgb(rgbIds(), DS::CT_Float, SizeT<int>{w, h});
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::GCMYDeMosaic(rgb, gmcy(), nullptr); }), "Damaged file!");
}
