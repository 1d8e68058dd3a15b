// The Fujifilm developments: the staggered diagonal and EXR demosaics, the 6 x 6 demosaic and
// the 45-degree turn. Oracles: the sizes and edge values the rules fix, uniform planes, the
// same operation on one thread, and a known full-colour picture sampled on each layout against
// a plain averaging baseline.

#include "DevelopmentTestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace RawTest;

using Op = std::function<void(DS::PixelPlane&, const QByteArray&, DS::ProgressData*)>;

// Green on the even columns, rows repeating every two.
const QByteArray kDiagonalEven("\1\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0", 16);
// Green on the odd columns.
const QByteArray kDiagonalOdd("\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0\1", 16);
// Pairs of green columns alternating with red or blue pairs; rows repeating every two.
const QByteArray kExr("\1\0\2\1\1\0\2\1\1\0\2\1\1\0\2\1", 16);
// The usual 6 x 6 arrangement.
const QByteArray kSix("\1\1\0\1\1\2"
                      "\1\1\2\1\1\0"
                      "\2\0\1\0\2\1"
                      "\1\1\2\1\1\0"
                      "\1\1\0\1\1\2"
                      "\0\2\1\2\0\1",
                      36);

// Looks the pixel up in a 4 x 4 table stored row by row and repeated over the plane. With
// kDiagonalEven, pixel (5, 2) uses cell 2 * 4 + 1 = 9, which holds 0, so it is red. The result
// indexes a channel, and the cap at 2 keeps it within the pixel's three floats.
int diagonalColour(const QByteArray& p, int x, int y)
{
    return std::min(2, int(p[(y & 3) * 4 + (x & 3)]));
}
// The table has eight rows of two cells, and each cell covers two neighbouring columns, hence the
// shift before the mask. With kExr, pixel (4, 1) uses cell 1 * 2 + 0 = 2, blue, and pixel (6, 1)
// uses cell 3, green.
int exrColour(const QByteArray& p, int x, int y)
{
    return std::min(2, int(p[(y & 7) * 2 + ((x >> 1) & 1)]));
}
// A period of six is no power of two, so this needs a remainder instead of a mask, and x and y
// must not be negative. Both callers keep them inside the plane. Pixel (7, 2) uses cell 2 * 6 + 1
// = 13, red in kSix.
int sixColour(const QByteArray& p, int x, int y)
{
    return std::min(2, int(p[(y % 6) * 6 + (x % 6)]));
}

// Ties an operation to the pattern it is given and to the lookup that reads the same pattern. The
// two must agree: sample() places values by colour, while op works from the pattern bytes. Planes
// with fewer than minRows rows are expected to come back untouched.
struct Layout {
    const char* name;
    Op op;
    QByteArray pattern;
    int (*colour)(const QByteArray&, int, int);
    int minRows;
    bool staggered;
};

// The order matters: the top-left pixel test picks the green-on-odd-columns entry by its index, 1.
std::vector<Layout> layouts()
{
    return {
        {"diagonal, green even", &CameraSensor::FujiDeMosaic, kDiagonalEven, &diagonalColour, 6, true},
        {"diagonal, green odd", &CameraSensor::FujiDeMosaic, kDiagonalOdd, &diagonalColour, 6, true},
        {"EXR", &CameraSensor::FujiDeMosaicEXR, kExr, &exrColour, 6, true},
        {"6 x 6", &CameraSensor::FujiDeMosaic6x6, kSix, &sixColour, 8, false},
    };
}

// A mosaic: each pixel keeps the picture's value in the channel of its colour.
std::vector<float> sample(const Layout& l, const std::vector<float>& picture, int w, int h)
{
    // The two channels a pixel did not record stay 0, so a plane that was not developed can be
    // recognised by comparing it with the mosaic.
    std::vector<float> m(picture.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For width 12, red pixel (5, 2) of the even diagonal gives (2 * 12 + 5) * 3 + 0 = 87.
            // The same index serves the mosaic and the picture, as both hold three floats per
            // pixel.
            const std::size_t i = (std::size_t(y) * w + x) * 3 + std::size_t(l.colour(l.pattern, x, y));
            m[i] = picture[i];
        }
    return m;
}

// Develops a fresh plane in place, so the caller's mosaic stays available for comparison. The size
// checks hold for planes left untouched too, as a demosaic fills in channels and never resizes.
std::vector<float> run(const Layout& l, const std::vector<float>& mosaic, int w, int h)
{
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, mosaic);
    l.op(plane, l.pattern, nullptr);
    EXPECT_EQ(plane.width(), w);
    EXPECT_EQ(plane.height(), h);
    return readFloats(plane, rgbIds());
}

TEST(FujiDemosaic, planes_below_the_minimum_height_or_width_stay_and_the_minimum_is_developed)
{
    for (const Layout& l : layouts()) {
        // Tries the last height that must be left alone and the first that must be developed, 5
        // and 6 rows or 7 and 8. The width of 12 is enough for every layout, so height alone
        // decides.
        for (int h : {l.minRows - 1, l.minRows}) {
            const int w = 12;
            const std::vector<float> picture = randomValues(std::size_t(w) * h * 3, unsigned(h), 0.1f, 0.9f);
            const std::vector<float> mosaic = sample(l, picture, w, h);
            const std::vector<float> out = run(l, mosaic, w, h);
            if (h < l.minRows)
                EXPECT_EQ(out, mosaic) << l.name << " " << h;
            else
                EXPECT_NE(out, mosaic) << l.name << " " << h;
        }
        // Too narrow for the edge columns.
        const int narrow = l.minRows == 8 ? 5 : 3;
        // Ten rows exceed each layout's minimum height, so an unchanged plane here can only be due
        // to its width.
        const std::vector<float> mosaic = sample(l, randomValues(std::size_t(narrow) * 10 * 3, 3), narrow, 10);
        EXPECT_EQ(run(l, mosaic, narrow, 10), mosaic) << l.name;
    }
}

// Any average whose weights sum to one returns v, so a wrong weight or a zero picked up from an
// unrecorded channel shows as a deviation. The value 2.5 also shows that nothing is clipped at 1.
TEST(FujiDemosaic, a_uniform_mosaic_develops_to_uniform_grey_borders_included)
{
    for (const Layout& l : layouts())
        for (float v : {0.37f, 2.5f}) {
            // Neither side is a multiple of its pattern's period, so the right and bottom borders
            // cut through a repeat.
            const int w = 26, h = 19;
            const std::vector<float> picture(std::size_t(w) * h * 3, v);
            const std::vector<float> out = run(l, sample(l, picture, w, h), w, h);
            // The tolerance scales with v and amounts to about ten float steps. The message turns
            // i back into a position: i = 100 at width 26 is pixel 33, so column 7, row 1, channel
            // 1.
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], v, v * 1e-6f) << l.name << " at " << i / 3 % w << "," << i / 3 / w << " channel " << i % 3;
        }
}

TEST(FujiDemosaic, the_top_left_pixel_with_green_on_odd_columns_takes_its_green_from_column_one)
{
    const Layout l = layouts()[1];
    const int w = 16, h = 10;
    const std::vector<float> picture = randomValues(std::size_t(w) * h * 3, 21, 0.1f, 0.9f);
    const std::vector<float> out = run(l, sample(l, picture, w, h), w, h);
    // The greens at (-1, 0) (repeating column 1) and (1, 0): their mean is column 1's value.
    EXPECT_FLOAT_EQ(out[1], picture[1 * 3 + 1]);
    // The pattern starts with red, so this value was recorded and has to pass through unchanged.
    EXPECT_FLOAT_EQ(out[0], picture[0]); // its own red
}

TEST(FujiDemosaic, staggered_results_are_never_negative_and_values_above_one_pass)
{
    for (const Layout& l : layouts()) {
        if (!l.staggered)
            continue;
        const int w = 20, h = 14;
        // Hard edges: values jump between 0 and 3.
        std::vector<float> picture(std::size_t(w) * h * 3);
        // All three channels of a pixel get the same value, so the picture is grey. Width 20 is a
        // multiple of 5, so the first term is the column modulo 5: pixel (3, 0) gives 3 + 0, odd,
        // hence 3.0, and pixel (3, 1) gives 3 + 1, even, hence 0.
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] = ((i / 3 % 5) + (i / 3 / w % 3)) % 2 ? 3.0f : 0.0f;
        const std::vector<float> out = run(l, sample(l, picture, w, h), w, h);
        // The starting values cannot satisfy the second check by themselves: hi has to be raised
        // above 1 by a real result, while a single negative result pulls lo below 0.
        float lo = 1.0f, hi = 0.0f;
        for (float v : out) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_GE(lo, 0.0f) << l.name;
        EXPECT_GT(hi, 1.0f) << l.name;
    }
}

TEST(FujiDemosaic, six_by_six_needs_thirty_six_cells)
{
    const int w = 12, h = 12;
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, std::vector<float>(std::size_t(w) * h * 3, 0.5f));
    // The plane is large enough to be developed, so the error comes from the pattern being one
    // cell short.
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::FujiDeMosaic6x6(plane, kSix.left(35), nullptr); }), "Damaged file!");
}

// A smooth full-colour picture at fractional positions.
float smooth(float x, float y, int c)
{
    // Values stay between 0.15 and 0.75, clear of 0 and 1. The channel number shifts the sine and
    // changes the frequency of the cosine, so no channel is a copy of another.
    return 0.45f + 0.3f * std::sin(0.11f * x + 0.07f * y + float(c)) * std::cos(0.05f * y - 0.03f * x * float(c + 1));
}

// Each missing colour as the mean of the nearest pixels of that colour: those in the smallest
// square window (3 x 3, 5 x 5, ...) that holds any.
std::vector<float> averaged(const Layout& l, const std::vector<float>& mosaic, int w, int h)
{
    std::vector<float> out(mosaic.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                if (l.colour(l.pattern, x, y) == c) {
                    out[(std::size_t(y) * w + x) * 3 + c] = mosaic[(std::size_t(y) * w + x) * 3 + c];
                    continue;
                }
                double sum = 0;
                int n = 0;
                // The window grows only while nothing was found, and n is tested between sizes, so
                // a window is always summed completely. For red at green pixel (2, 2) of the even
                // diagonal, the 3 x 3 window holds (3, 1), (1, 2) and (3, 3), and their plain mean
                // is taken. The half-row stagger is ignored.
                for (int r = 1; n == 0 && r < 6; ++r)
                    for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j)
                        for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i)
                            if (l.colour(l.pattern, i, j) == c) {
                                sum += mosaic[(std::size_t(j) * w + i) * 3 + c];
                                ++n;
                            }
                out[(std::size_t(y) * w + x) * 3 + c] = n ? float(sum / n) : 0.0f;
            }
    return out;
}

// Peak signal-to-noise ratio for a peak of 1.0: a mean squared error of 0.001 gives 30 dB. The
// margin keeps border pixels out of the score and must leave at least one pixel, or n is zero.
double psnr(const std::vector<float>& a, const std::vector<float>& b, int w, int h, int margin)
{
    double se = 0;
    std::size_t n = 0;
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(a[(std::size_t(y) * w + x) * 3 + c]) - b[(std::size_t(y) * w + x) * 3 + c];
                se += d * d;
                ++n;
            }
    return 10.0 * std::log10(1.0 / (se / double(n)));
}

TEST(FujiDemosaic, a_known_picture_is_recovered_better_than_by_averaging)
{
    for (const Layout& l : layouts()) {
        const int w = 96, h = 80;
        std::vector<float> picture(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    // Staggered pixels stand half a row lower in every other column.
                    picture[(std::size_t(y) * w + x) * 3 + c] =
                        smooth(float(x), float(y) + (l.staggered && (x & 1) ? 0.5f : 0.0f), c);
        const std::vector<float> mosaic = sample(l, picture, w, h);
        const double ours = psnr(run(l, mosaic, w, h), picture, w, h, 4);
        const double baseline = psnr(averaged(l, mosaic, w, h), picture, w, h, 4);
        // One decibel more means a mean squared error about a fifth lower than the baseline's. The
        // fixed 30 dB floor below catches a result that is poor even though the baseline is worse.
        EXPECT_GT(ours, baseline + 1.0) << l.name << ": " << ours << " dB, nearest-pixel averaging " << baseline;
        EXPECT_GT(ours, 30.0) << l.name;
    }
}

TEST(FujiDemosaic, results_are_the_same_on_one_and_sixteen_threads)
{
    for (const Layout& l : layouts()) {
        const int w = 50, h = 203;
        const std::vector<float> mosaic = sample(l, randomValues(std::size_t(w) * h * 3, 5, 0.0f, 1.0f), w, h);
        std::vector<float> results[2];
        int k = 0;
        for (int threads : {1, 16}) {
            // The guard has to live until the run below is finished, so it is declared inside the
            // loop body.
            Tavno::Tasks::ScopedThreadCount guard(threads);
            results[k++] = run(l, mosaic, w, h);
        }
        // The comparison is exact, without tolerance, so results may not depend on how rows are
        // shared out among threads.
        EXPECT_EQ(results[0], results[1]) << l.name;
    }
    // The turn takes no pattern and changes the plane's size, so it cannot go through run() and
    // gets its own loop.
    const int w = 60, h = 150;
    const std::vector<float> values = randomValues(std::size_t(w) * h * 3, 9, 0.0f, 1.0f);
    std::vector<float> turned[2];
    int k = 0;
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        DS::PixelPlane plane = floatPlane(rgbIds(), w, h, values);
        CameraSensor::Turn45(plane, nullptr);
        turned[k++] = readFloats(plane, rgbIds());
    }
    EXPECT_EQ(turned[0], turned[1]);
}

TEST(FujiDemosaic, cancelling_stops_with_the_cancel_message)
{
    for (const Layout& l : layouts()) {
        const int w = 40, h = 300;
        DS::PixelPlane plane = floatPlane(rgbIds(), w, h, sample(l, randomValues(std::size_t(w) * h * 3, 2), w, h));
        // The plane is tall so that work is still going on when the cancel arrives. Only the
        // message is checked here, not what the plane holds afterwards.
        CancelAfter cancel(10);
        EXPECT_EQ(formatErrorOf([&] { l.op(plane, l.pattern, &cancel); }), "Canceled by user") << l.name;
    }
}

// ---------------------------------------------------------------- the 45-degree turn

TEST(Turn45, sizes_follow_the_single_precision_rule_and_short_planes_stay)
{
    // The expected sizes match width / sqrt(2) and height * sqrt(2), rounded to nearest: 100 x 50
    // gives 70.71 and 70.71, so 71 x 71, and 12 x 8 gives 8.49 and 11.31, so 8 x 11. Five rows or
    // three columns are too few, and those planes keep their size.
    const struct {
        int w, h, w1, h1;
    } cases[] = {{100, 50, 71, 71}, {12, 8, 8, 11}, {12, 6, 8, 8}, {12, 5, 12, 5}, {3, 20, 3, 20}};
    for (const auto& c : cases) {
        DS::PixelPlane plane = floatPlane(rgbIds(), c.w, c.h, randomValues(std::size_t(c.w) * c.h * 3, 4));
        CameraSensor::Turn45(plane, nullptr);
        EXPECT_EQ(plane.width(), c.w1) << c.w << "x" << c.h;
        EXPECT_EQ(plane.height(), c.h1) << c.w << "x" << c.h;
    }
}

TEST(Turn45, first_row_is_the_within_row_midpoints_of_row_zero_at_both_ends)
{
    const int w = 30, h = 20;
    const std::vector<float> in = randomValues(std::size_t(w) * h * 3, 8, 0.1f, 0.9f);
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, in);
    CameraSensor::Turn45(plane, nullptr);
    // Read after the turn, because the end of the first output row lies at the new width, not at
    // w.
    const int w1 = plane.width();
    const std::vector<float> out = readFloats(plane, rgbIds());
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(out[std::size_t(c)], (in[std::size_t(c)] + in[3 + std::size_t(c)]) * 0.5f) << c;
        // The last output pixel of the row is the mean of input columns 28 and 29, mirroring the
        // start, which uses columns 0 and 1.
        EXPECT_FLOAT_EQ(out[std::size_t(w1 - 1) * 3 + c],
                        (in[std::size_t(w - 2) * 3 + c] + in[std::size_t(w - 1) * 3 + c]) * 0.5f)
            << c;
    }
    // Alpha stays 0 and no result is negative.
    const std::vector<float> alpha = read<float>(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_Float);
    for (float a : alpha)
        ASSERT_EQ(a, 0.0f);
    for (float v : out)
        ASSERT_GE(v, 0.0f);
}

TEST(Turn45, a_cancelled_turn_leaves_the_plane_as_it_was)
{
    const int w = 40, h = 200;
    const std::vector<float> in = randomValues(std::size_t(w) * h * 3, 6);
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, in);
    CancelAfter cancel(5);
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::Turn45(plane, &cancel); }), "Canceled by user");
    // A completed turn would have made the plane 28 wide. The height needs no check of its own:
    // with the width fixed, the comparison of all values below also fails if the number of rows
    // differs.
    EXPECT_EQ(plane.width(), w);
    EXPECT_EQ(readFloats(plane, rgbIds()), in);
}

} // namespace
