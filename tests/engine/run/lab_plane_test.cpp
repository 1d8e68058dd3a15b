// The Lab working plane: megatiles, the edge-preserving truncated average against a plain
// whole-image implementation, and the plane itself.
#include "RunTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/MegatileProcessing.h"
#include "engine/common/EngineStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <utility>

using namespace RunTest;

namespace {

// Makes an 8-bit RGB plane from a function that gives 0xRRGGBB. The function is called once per
// pixel, row by row from the top left, so it may draw from a random generator as it goes. Bits
// above the red byte are dropped.
DS::PixelPlane rgbPlane(int w, int h, const std::function<std::uint32_t(int, int)>& colour)
{
    DS::PixelPlane plane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, SizeT<int>{w, h});
    const DS::PixelFormat format(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8);
    std::vector<std::uint8_t> buffer(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* p = &buffer[(std::size_t(y) * w + x) * 3];
            p[0] = std::uint8_t(c >> 16);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c);
        }
    DS::setData(plane, plane.rect(), buffer.data(), unsigned(w * 3), format);
    return plane;
}

// Copies the colour channels out as tightly packed 8-bit pixels, in the layout truncatedAverage
// reads and returns, so the results can be compared as whole vectors.
std::vector<std::uint8_t> interleaved(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format(plane.channelSet(DS::CF_Color), DS::CT_UInt8);
    std::vector<std::uint8_t> buffer(std::size_t(plane.width()) * plane.height() * format.pixelSize());
    DS::getData(plane, plane.rect(), buffer.data(), unsigned(plane.width() * format.pixelSize()), format);
    return buffer;
}

// The truncated average over the whole image at once, written from its definition.
std::vector<std::uint8_t> truncatedAverage(const std::vector<std::uint8_t>& src, int w, int h, int n)
{
    auto at = [&](int x, int y, int c) { return int(src[(std::size_t(y) * w + x) * n + c]); };
    // The squared colour difference plus a cost of n * d * d for the offset. With three channels,
    // a grey 43 levels away costs 3 * 43 * 43 = 5547: one pixel off it totals 5550 and stays under
    // 75 * 75 = 5625, six pixels off it totals 5655 and is left out.
    auto distance = [&](int x0, int y0, int x1, int y1, int d) {
        int D = n * d * d;
        for (int c = 0; c < n; ++c)
            D += (at(x1, y1, c) - at(x0, y0, c)) * (at(x1, y1, c) - at(x0, y0, c));
        return D;
    };
    // The row pass is rounded to whole levels before the column pass reads it. Keeping fractions
    // here and rounding once at the end could give results that differ by one.
    std::vector<int> horizontal(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            std::vector<int> sum(std::size_t(n), 0);
            for (int d = -6; d <= 6; ++d) {
                // The pixel itself, at offset 0, has distance 0 and always counts, so count is at
                // least 1 and the division below is defined. Offsets beyond the image are skipped,
                // which makes the average near a border one of fewer pixels.
                if (x + d < 0 || x + d >= w || distance(x, y, x + d, y, d) >= 75 * 75)
                    continue;
                ++count;
                for (int c = 0; c < n; ++c)
                    sum[std::size_t(c)] += at(x + d, y, c);
            }
            // Adding half the count rounds to the nearest level, halves upwards: a sum of 7 over 2
            // pixels gives (7 + 1) / 2 = 4.
            for (int c = 0; c < n; ++c)
                horizontal[(std::size_t(y) * w + x) * n + c] = (sum[std::size_t(c)] + count / 2) / count;
        }
    std::vector<std::uint8_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            std::vector<int> sum(std::size_t(n), 0);
            for (int d = -6; d <= 6; ++d) {
                // Which rows count is decided on the source pixels, while the values summed are
                // those of the row pass. Measuring the distance on the row pass's output would
                // choose other neighbours near edges.
                if (y + d < 0 || y + d >= h || distance(x, y, x, y + d, d) >= 75 * 75)
                    continue;
                ++count;
                for (int c = 0; c < n; ++c)
                    sum[std::size_t(c)] += horizontal[(std::size_t(y + d) * w + x) * n + c];
            }
            for (int c = 0; c < n; ++c)
                out[(std::size_t(y) * w + x) * n + c] = std::uint8_t((sum[std::size_t(c)] + count / 2) / count);
        }
    return out;
}

// Runs the engine's filter with the same limit of 75 as the plain implementation. The destination
// starts as a copy of the source, which the filter then writes over.
std::vector<std::uint8_t> filtered(const DS::PixelPlane& source, const RectT<int>& rect)
{
    DS::PixelPlane destination(source);
    Tavno::Transcate_PP<unsigned char, 75> filter(&source, &destination, source.channelSet(DS::CF_Color));
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(filter.process(rect, nullptr));
    return interleaved(destination);
}

// Records the megatiles it is given, from whichever thread, in the order of their places.
class MegatileRecorder : public Tavno::MegatileProcessing<unsigned char, unsigned char> {
public:
    using MegatileProcessing::MegatileProcessing;
    // Notes the rectangles and leaves the pixels alone. Returning true reports the megatile as
    // done, so the run goes on to the others.
    bool processTile(const RectT<int>& srcRect, const unsigned char*, const RectT<int>& tileRect, unsigned char*,
                     DS::ProgressData*) override
    {
        // Megatiles may arrive on several threads at once, and the vector must not grow under two
        // of them.
        const std::lock_guard<std::mutex> lock(mutex_);
        given_.emplace_back(tileRect, srcRect);
        return true;
    }
    // Orders the megatiles by row and then by column, since threads deliver them in no fixed
    // order. Call it after process has returned, because it takes no lock, and before reading
    // tiles or sources, which are empty until then.
    void sort()
    {
        std::sort(given_.begin(), given_.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a.first.top, a.first.left) < std::make_pair(b.first.top, b.first.left);
        });
        tiles.clear();
        sources.clear();
        for (const auto& g : given_) {
            tiles.push_back(g.first);
            sources.push_back(g.second);
        }
    }
    // The same index in sources and tiles means the same megatile: the part read and the part
    // written.
    std::vector<RectT<int>> sources;
    std::vector<RectT<int>> tiles;

private:
    std::mutex mutex_;
    // Tile first, source second, in order of arrival.
    std::vector<std::pair<RectT<int>, RectT<int>>> given_;
};

// A plane width and the megatile widths it must give, from left to right.
struct SplitCase {
    int width;
    std::vector<int> columns;
};

class Megatiles : public ::testing::TestWithParam<SplitCase> {};

// The plane is 20 pixels high, so there is one row of megatiles. Each must begin where the one
// before it ended, which rules out gaps and overlaps.
TEST_P(Megatiles, split_a_width_into_columns_of_at_most_1535_pixels)
{
    const SplitCase& c = GetParam();
    DS::PixelPlane source = rgbPlane(c.width, 20, [](int, int) { return 0x102030u; });
    DS::PixelPlane destination(source);
    MegatileRecorder recorder(&source, &destination, source.channelSet(DS::CF_Color));
    ASSERT_TRUE(recorder.process(source.rect(), nullptr));
    recorder.sort();
    std::vector<int> widths;
    int x = 0;
    for (std::size_t i = 0; i < recorder.tiles.size(); ++i) {
        const RectT<int>& t = recorder.tiles[i];
        EXPECT_EQ(t.left, x);
        EXPECT_EQ(t.top, 0);
        EXPECT_EQ(t.bottom, 20);
        widths.push_back(t.width());
        x = t.right;
        // The source is the tile with a margin of 6, inside the plane.
        EXPECT_EQ(recorder.sources[i],
                  (RectT<int>(t.left - 6, t.top - 6, t.right + 6, t.bottom + 6) & RectT<int>(0, 0, c.width, 20)));
    }
    EXPECT_EQ(x, c.width);
    EXPECT_EQ(widths, c.columns);
}

// The columns share the width rounded up, and the last takes what is left: 2560 / 3 = 853.3 gives
// 854, 854 and 852. Note that 2560 goes into three columns although two of 1280 would also be
// under the limit.
INSTANTIATE_TEST_SUITE_P(Widths, Megatiles,
                         ::testing::Values(SplitCase{1535, {1535}}, SplitCase{1536, {768, 768}},
                                           SplitCase{2560, {854, 854, 852}}, SplitCase{7, {7}}));

// Smooth areas, noise and hard edges: cells of cellW x cellH alternately bright and dark, a
// green ramp of the given period, every channel with noise of up to 30 from the seed.
DS::PixelPlane noisyBlocks(int w, int h, unsigned seed, int cellW, int cellH, int bright, int dark, int ramp)
{
    // The seed fixes the pixels for a given standard library. The expected averages are computed
    // from the finished plane, so another library's noise does not upset the tests.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-30, 30);
    return rgbPlane(w, h, [&](int x, int y) {
        const int base = (x / cellW + y / cellH) % 2 ? bright : dark;
        // Clamps before the channels are packed. A dark green of 20 with noise of -30 would be
        // -10, and its high bits would spill into the red channel.
        auto ch = [&](int v) { return std::uint32_t(std::min(255, std::max(0, v + noise(random)))); };
        return (ch(base) << 16) | (ch(base / 2 + x % ramp) << 8) | ch(255 - base);
    });
}

// With no colour difference the offset's cost is at most 3 * 36 = 108, so the whole reach counts
// and the average is the colour itself.
TEST(TruncatedAverage, leaves_a_uniform_plane_unchanged)
{
    const DS::PixelPlane source = rgbPlane(200, 90, [](int, int) { return 0x7F3AC2u; });
    EXPECT_EQ(filtered(source, source.rect()), interleaved(source));
}

TEST(TruncatedAverage, agrees_with_the_whole_image_average_across_megatile_borders_on_any_thread_count)
{
    // Two megatile columns; smooth areas, noise and hard edges; rows on one thread and on many.
    const int w = 1600;
    const int h = 40;
    const DS::PixelPlane source = noisyBlocks(w, h, 7, 37, 11, 200, 40, 50);
    const std::vector<std::uint8_t> src = interleaved(source);
    // One reference serves both thread counts: the results must match to the last bit, also at the
    // border between the two columns, where a megatile depends on pixels of its neighbour.
    const std::vector<std::uint8_t> want = truncatedAverage(src, w, h, 3);
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        EXPECT_EQ(filtered(source, source.rect()), want) << threads;
    }
}

TEST(Megatiles, cover_a_plane_of_several_rows_and_columns_once_each_on_many_threads)
{
    // 3100 x 1600: three columns of 1034 (the last 1032), two rows of 800.
    DS::PixelPlane source = rgbPlane(3100, 1600, [](int, int) { return 0x102030u; });
    DS::PixelPlane destination(source);
    Tavno::Tasks::ScopedThreadCount count(16);
    MegatileRecorder recorder(&source, &destination, source.channelSet(DS::CF_Color));
    DS::ProgressData progress;
    ASSERT_TRUE(recorder.process(source.rect(), &progress));
    // Whatever the run nested on the progress object has been closed again by the time it returns.
    EXPECT_EQ(progress.isolationDepth(), 0);
    // The index arithmetic below, i % 3 for the column and i / 3 for the row, holds only for
    // sorted megatiles.
    recorder.sort();
    ASSERT_EQ(recorder.tiles.size(), 6u);
    long long area = 0;
    for (std::size_t i = 0; i < recorder.tiles.size(); ++i) {
        const RectT<int>& t = recorder.tiles[i];
        EXPECT_EQ(t.left, int(i % 3) * 1034);
        EXPECT_EQ(t.top, int(i / 3) * 800);
        EXPECT_EQ(t.height(), 800);
        area += (long long)t.width() * t.height();
        // The margin of 6 is the reach of the average, so a megatile finds in its source rectangle
        // the neighbours its border pixels need. At the plane's edge the margin is cut off.
        EXPECT_EQ(recorder.sources[i], (RectT<int>(t.left - 6, t.top - 6, t.right + 6, t.bottom + 6) &
                                        RectT<int>(0, 0, 3100, 1600)));
    }
    // The widths are not checked one by one. Their areas must add up to the plane's 4,960,000
    // pixels, which together with the fixed left and top edges shows the plane is covered.
    EXPECT_EQ(area, 3100ll * 1600);
}

// Megatiles in both directions, run side by side, each filtered in strips whose last is
// narrower than a sixteen-pixel step: the same as the whole-image average on any thread count.
TEST(TruncatedAverage, agrees_with_the_whole_image_average_over_megatile_rows_and_columns_on_any_thread_count)
{
    std::mt19937 random(19);
    std::uniform_int_distribution<int> noise(-30, 30);
    // 1540 x 1560: two columns of 770 (twelve strips of 64 and one of 2), two rows of 780.
    const int w = 1540;
    const int h = 1560;
    const DS::PixelPlane source = rgbPlane(w, h, [&](int x, int y) {
        const int base = (x / 23 + y / 17) % 2 ? 190 : 50;
        auto ch = [&](int v) { return std::uint32_t(std::min(255, std::max(0, v + noise(random)))); };
        // The green ramp runs down the rows here, unlike in noisyBlocks, so the column pass meets
        // a slope across the border between the two megatile rows.
        return (ch(base) << 16) | (ch(base / 2 + y % 40) << 8) | ch(255 - base);
    });
    const std::vector<std::uint8_t> want = truncatedAverage(interleaved(source), w, h, 3);
    for (const int threads : {1, 4, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        EXPECT_EQ(filtered(source, source.rect()), want) << threads;
    }
}

// Each run writes a fresh copy of the source, so the megatiles' first writes meet while the
// copy gets channels of its own: every run on sixteen threads gives the whole-image average,
// and the source keeps its pixels.
TEST(TruncatedAverage, every_run_into_a_fresh_copy_on_many_threads_is_the_whole_image_average)
{
    // 3100 x 70: three megatiles of 1034 (the last 1032) side by side, each written in two
    // bands, the tiles across 1034 and 2068 shared by two.
    const int w = 3100;
    const int h = 70;
    const DS::PixelPlane source = noisyBlocks(w, h, 23, 29, 13, 180, 60, 30);
    const std::vector<std::uint8_t> src = interleaved(source);
    const std::vector<std::uint8_t> want = truncatedAverage(src, w, h, 3);
#ifdef TAVNO_SLOW_SANITIZER
    const int kRuns = 40;
#else
    // The number of runs decides only how often the first writes get a chance to meet; the
    // expected result is the same for each run.
    const int kRuns = 300;
#endif
    Tavno::Tasks::ScopedThreadCount count(16);
    int wrong = 0;
    // Stops as soon as the source has changed, because the reference would no longer belong to it;
    // the last check then reports the change. Wrong runs are counted, so a failure prints a number
    // and not the vectors.
    for (int run = 0; run < kRuns && interleaved(source) == src; ++run)
        wrong += filtered(source, source.rect()) != want;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(interleaved(source), src);
}

// The channel count takes that many entries from the test's list of red, green, blue and alpha, so
// it must lie between 1 and 4.
struct PlaneCase {
    int w, h, channels;
};

void PrintTo(const PlaneCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << ", " << c.channels << " channels";
}

class TruncatedAverageSizes : public ::testing::TestWithParam<PlaneCase> {};

// Three channels are averaged sixteen pixels at a time, the first and last six of a row one by
// one, other channel counts pixel by pixel: widths around those counts, heights shorter than
// the reach, noise strong enough that neighbours fall on either side of the threshold.
TEST_P(TruncatedAverageSizes, agree_with_the_whole_image_average_on_one_and_many_threads)
{
    const PlaneCase& c = GetParam();
    static const int ids[] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    DS::ChannelSet channels;
    for (int k = 0; k < c.channels; ++k)
        channels |= DS::ChannelSet(1, ids[k]);
    DS::PixelPlane source(channels, DS::CT_UInt8, SizeT<int>{c.w, c.h});
    const DS::PixelFormat format(channels, DS::CT_UInt8);
    // The seed is made from the case's sizes, so each case repeats its own noise.
    std::mt19937 random(std::uint32_t(c.w * 131 + c.h * 7 + c.channels));
    // Blocks of two levels, with noise that puts neighbours in a block on either side of the
    // threshold.
    std::uniform_int_distribution<int> noise(-25, 25);
    std::vector<std::uint8_t> src(std::size_t(c.w) * std::size_t(c.h) * std::size_t(c.channels));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Blocks of the other level never count: 200 and 60 with noise of 25 still differ by
            // 90, and 90 * 90 = 8100 is over 5625 in one channel alone. Within a level three
            // channels can differ by 50 each, 7500 in all, so there the noise decides.
            const int base = (x / 5 + y / 3) % 2 ? 200 : 60;
            for (int k = 0; k < c.channels; ++k)
                src[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * std::size_t(c.channels) + std::size_t(k)] =
                    std::uint8_t(std::clamp(base + noise(random), 0, 255));
        }
    DS::setData(source, source.rect(), src.data(), unsigned(c.w * c.channels), format);
    const std::vector<std::uint8_t> want = truncatedAverage(src, c.w, c.h, c.channels);
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        DS::PixelPlane destination(source);
        // Gets the full channel set, so that with four channels alpha is averaged and weighed like
        // the others, as the plain implementation does.
        Tavno::Transcate_PP<unsigned char, 75> filter(&source, &destination, channels);
        ASSERT_TRUE(filter.process(source.rect(), nullptr));
        std::vector<std::uint8_t> got(src.size());
        DS::getData(destination, destination.rect(), got.data(), unsigned(c.w * c.channels), format);
        EXPECT_EQ(got, want) << threads << " threads";
    }
}

// With six pixels at each end taken singly, a width of 28 leaves exactly one step of sixteen, 27
// falls one short and 29 has one over; 12 leaves nothing between the ends. One and four channels
// take the pixel-by-pixel way.
INSTANTIATE_TEST_SUITE_P(Sizes, TruncatedAverageSizes,
                         ::testing::Values(PlaneCase{1, 1, 3}, PlaneCase{5, 3, 3}, PlaneCase{12, 13, 3},
                                           PlaneCase{13, 2, 3}, PlaneCase{27, 14, 3}, PlaneCase{28, 9, 3},
                                           PlaneCase{29, 40, 3}, PlaneCase{45, 7, 3}, PlaneCase{61, 30, 3},
                                           PlaneCase{40, 20, 1}, PlaneCase{33, 17, 4}));

// A neighbour one pixel away whose distance plus its offset's cost is exactly the limit
// (3 + 74^2 + 11^2 + 5^2 = 75^2) does not count: the pixels beside a line of that colour keep
// their own, in both directions.
TEST(TruncatedAverage, a_neighbour_exactly_at_the_threshold_does_not_count)
{
    const std::uint32_t background = 0x646464u, line = 0xAE6F69u; // (100, 100, 100), (174, 111, 105)
    // A vertical line puts the threshold to the row pass, a horizontal one to the column pass.
    for (const bool vertical : {true, false}) {
        const DS::PixelPlane source = rgbPlane(48, 40, [&](int x, int y) {
            return (vertical ? x == 20 : y == 20) ? line : background;
        });
        const std::vector<std::uint8_t> out = filtered(source, source.rect());
        EXPECT_EQ(out, truncatedAverage(interleaved(source), 48, 40, 3));
        // The pixels on both sides, at offsets of +1 and -1 from the line. If the limit itself
        // counted, red at 19 would average twelve times 100 and once 174, which rounds to 106.
        for (const int at : {19, 21}) {
            const std::size_t i = (vertical ? std::size_t(10) * 48 + std::size_t(at) : std::size_t(at) * 48 + 10) * 3;
            EXPECT_EQ(out[i], 100);
            EXPECT_EQ(out[i + 1], 100);
            EXPECT_EQ(out[i + 2], 100);
        }
    }
}

// In the row pass a pixel has only itself, so that pass changes nothing. Along the length the ramp
// is even and inner pixels keep their value; the ends change, which is what the last check rests
// on: the first pixel averages 0, 3 and so on to 18, giving 9.
TEST(TruncatedAverage, averages_a_one_pixel_wide_image_along_its_length_only)
{
    const DS::PixelPlane source = rgbPlane(1, 60, [](int, int y) { return std::uint32_t(y * 3) * 0x010101u; });
    EXPECT_EQ(filtered(source, source.rect()), truncatedAverage(interleaved(source), 1, 60, 3));
    EXPECT_NE(filtered(source, source.rect()), interleaved(source));
}

// White against black is 3 * 255 * 255 = 195075, far over the limit, so the white pixel averages
// itself alone and its neighbours leave it out.
TEST(TruncatedAverage, keeps_a_pixel_that_differs_from_all_its_neighbours)
{
    const DS::PixelPlane source = rgbPlane(30, 30, [](int x, int y) { return x == 15 && y == 15 ? 0xFFFFFFu : 0u; });
    const std::vector<std::uint8_t> out = filtered(source, source.rect());
    EXPECT_EQ(out, interleaved(source));
}

// The cancel is set before the run begins. The filter must report it by its return value and still
// leave the progress object's nesting closed.
TEST(TruncatedAverage, a_cancel_stops_with_false)
{
    const DS::PixelPlane source = rgbPlane(100, 100, [](int x, int) { return std::uint32_t(x); });
    DS::PixelPlane destination(source);
    Tavno::Transcate_PP<unsigned char, 75> filter(&source, &destination, source.channelSet(DS::CF_Color));
    DS::ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(filter.process(source.rect(), &progress));
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(LabWorkingPlane, is_the_filtered_source_in_eight_bit_lab_without_profile)
{
    application();
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    // Blocks of 10 pixels in red and blue. The top left block is the blue 0x2040C0, on which the
    // last check of this test depends.
    const DS::PixelPlane source = rgbPlane(90, 70, [](int x, int y) { return (x / 10 + y / 10) % 2 ? 0xC04020u : 0x2040C0u; });
    DS::ProgressData progress;
    ASSERT_TRUE(du.makeSrcLab(source, &progress));
    EXPECT_EQ(progress.isolationDepth(), 0);
    EXPECT_EQ(du.srcLab.size(), source.size());
    // Asking for the alpha and mask channels as well shows that the plane has L, A and B and
    // nothing more.
    EXPECT_EQ(du.srcLab.channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::ChannelSet(3, DS::L, DS::A, DS::B));
    EXPECT_EQ(du.srcLab.dataType(), DS::CT_UInt8);
    EXPECT_EQ(du.srcLab.profile().get(), nullptr);

    // The same as converting the filtered RGB pixels.
    const std::vector<std::uint8_t> average = truncatedAverage(interleaved(source), 90, 70, 3);
    // Repeats the two steps in the same order, average in RGB first and then convert. Averaging
    // Lab values would measure other distances and give other pixels.
    DS::PixelPlane averaged(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, source.size());
    DS::setData(averaged, averaged.rect(), average.data(), 90 * 3,
                DS::PixelFormat(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8));
    DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8, source.size());
    // The two planes differ in their channel sets, so this copy is the conversion from RGB to Lab.
    DS::copy(lab, averaged, averaged.rect(), PointT<int>(0, 0));
    for (int c : {int(DS::L), int(DS::A), int(DS::B)})
        EXPECT_EQ(bytesOf(*du.srcLab.channelReadOnly(c)), bytesOf(*lab.channelReadOnly(c)));
    // Lab, not RGB: a saturated blue has low lightness and negative b.
    EXPECT_LT(bytesOf(*du.srcLab.channelReadOnly(DS::B))[0], 128);
}

TEST(LabWorkingPlane, a_cancelled_build_keeps_the_previous_plane)
{
    application();
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    const DS::PixelPlane source = rgbPlane(40, 30, [](int, int) { return 0x808080u; });
    ASSERT_TRUE(du.makeSrcLab(source, nullptr));
    // The channel's address is kept, not its pixels: finding the same address afterwards shows
    // that the old channel is still in place and was not replaced by an equal one.
    const DS::DataChannel* before = du.srcLab.channelReadOnly(DS::L);
    DS::ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(du.makeSrcLab(rgbPlane(50, 50, [](int, int) { return 0u; }), &progress));
    EXPECT_EQ(du.srcLab.channelReadOnly(DS::L), before);
    EXPECT_EQ(du.srcLab.size(), (SizeT<int>{40, 30}));
    EXPECT_EQ(progress.isolationDepth(), 0);
}

// A cancel or a failure in the last stage, after the new plane is made, still leaves the
// plane the open document uses.
class LabStageAction : public Tavno::IEngineStageObserver {
public:
    // Registers itself in the body, once both members are ready, since a stage may be announced
    // from then on. The observer is set for the whole engine, so the object should live only
    // around the call under test.
    LabStageAction(const char* stage, std::function<void()> act) : stage_(stage), act_(std::move(act))
    {
        Tavno::SetEngineStageObserver(this);
    }
    // Sets the observer to none and does not restore an earlier one. Two of these must therefore
    // not overlap: the inner one's end would silence the outer.
    ~LabStageAction() override { Tavno::SetEngineStageObserver(nullptr); }
    // Compares the text of the name, not the pointer. An exception thrown by the action leaves
    // through this call into the engine, which is how the tests make a chosen stage fail.
    void stageBegins(const char* name) override
    {
        if (stage_ == name)
            act_();
    }

private:
    std::string stage_;
    std::function<void()> act_;
};

TEST(LabWorkingPlane, a_late_cancel_or_a_failure_keeps_the_previous_plane)
{
    application();
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    ASSERT_TRUE(du.makeSrcLab(rgbPlane(40, 30, [](int, int) { return 0x808080u; }), nullptr));
    const DS::DataChannel* before = du.srcLab.channelReadOnly(DS::L);
    DS::ProgressData progress;
    {
        // The progress object is still uncancelled through the earlier stages, so the cancel takes
        // effect only when the last one begins.
        const LabStageAction cancelLate("lab.end", [&progress] { progress.cancel(); });
        EXPECT_FALSE(du.makeSrcLab(rgbPlane(50, 50, [](int, int) { return 0u; }), &progress));
    }
    EXPECT_EQ(du.srcLab.channelReadOnly(DS::L), before);
    EXPECT_EQ(du.srcLab.size(), (SizeT<int>{40, 30}));
    for (const char* stage : {"lab.convert", "lab.end"}) {
        SCOPED_TRACE(stage);
        // A new progress object for each stage: the one above is already cancelled and could end
        // the build before the stage that is to throw.
        DS::ProgressData fresh;
        const LabStageAction fail(stage, [] { throw std::bad_alloc(); });
        // The exception must reach the caller and not be turned into a false result. The checks
        // after it show that the old plane and the progress nesting survive the unwinding.
        EXPECT_THROW(du.makeSrcLab(rgbPlane(50, 50, [](int, int) { return 0u; }), &fresh), std::bad_alloc);
        EXPECT_EQ(du.srcLab.channelReadOnly(DS::L), before);
        EXPECT_EQ(du.srcLab.size(), (SizeT<int>{40, 30}));
        EXPECT_EQ(fresh.isolationDepth(), 0);
    }
}

// An empty source is a success and not a failure: the call returns true and the plane is 0 x 0.
TEST(LabWorkingPlane, of_an_empty_source_is_empty)
{
    application();
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    EXPECT_TRUE(du.makeSrcLab(nullptr));
    EXPECT_EQ(du.srcLab.size(), (SizeT<int>{0, 0}));
}

} // namespace
