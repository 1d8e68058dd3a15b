// The box filter over the row cache against a brute-force mean of the square window that lies
// inside the channel, and the row cache's reuse of its strips.
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "filters/BoxFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;

namespace {

// The engine is seeded explicitly, so a failing case can be run again with the same data. All
// values lie in [0, 1), which lets the tests use negative numbers as marks for pixels that were
// not written.
std::vector<float> randomValues(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> v(std::size_t(w) * h);
    for (float& x : v)
        x = u(rng);
    return v;
}

// The last argument of setData is the row stride in bytes, hence the width times the four bytes of
// a float. The vector must hold w * h values in row order.
DS::DataChannel channelOf(const std::vector<float>& v, int w, int h)
{
    DS::DataChannel c(SizeT<int>{w, h}, DS::CT_Float);
    DS::setData(c, c.rect(), v.data(), unsigned(w) * 4u);
    return c;
}

std::vector<float> valuesOf(const DS::DataChannel& c)
{
    std::vector<float> v(std::size_t(c.width()) * c.height());
    DS::getData(c, c.rect(), v.data(), unsigned(c.width()) * 4u);
    return v;
}

// The mean of the window pixels inside the channel, in double precision.
double bruteMean(const std::vector<float>& v, int w, int h, int x, int y, int r)
{
    // Summing in double keeps the reference's rounding error far below the tolerance that the
    // float results are compared with.
    double sum = 0;
    int n = 0;
    for (int yy = y - r; yy <= y + r; ++yy)
        for (int xx = x - r; xx <= x + r; ++xx)
            if (xx >= 0 && yy >= 0 && xx < w && yy < h) {
                sum += v[std::size_t(yy) * w + xx];
                ++n;
            }
    // The divisor is the number of pixels found, not the full window area. At the corner (0, 0)
    // with radius 2, only 9 of the 25 window positions exist, so n is 9. The caller must pass a
    // pixel inside the channel, which keeps n at 1 or more.
    return sum / n;
}

// The rectangles are in channel pixels with right and bottom exclusive, as the inside check in the
// test reads them.
struct BoxCase {
    int width, height, radius;
    std::vector<RectT<int>> rects;
};

class BoxFilterAgainstBruteForce : public ::testing::TestWithParam<BoxCase> {};

} // namespace

TEST_P(BoxFilterAgainstBruteForce, MeansInsideTheRegionAndUntouchedPixelsOutside)
{
    const BoxCase& c = GetParam();
    const std::vector<float> src = randomValues(c.width, c.height, 7u + unsigned(c.radius));
    // No mean of values in [0, 1) can be -3, and -3 is exact in float, so an untouched pixel can
    // be told from a filtered one by plain equality.
    const std::vector<float> before(std::size_t(c.width) * c.height, -3.0f);
    DS::DataChannel source = channelOf(src, c.width, c.height);
    DS::DataChannel target = channelOf(before, c.width, c.height);
    tRegion<int> region;
    for (const RectT<int>& r : c.rects)
        region.Include(r);
    DS::ProgressData progress;
    DS::Box_Filter<float>(target, source, c.radius, region, &progress);
    // A depth of zero means that each progress level the filter opened was closed again before it
    // returned.
    EXPECT_EQ(progress.isolationDepth(), 0);
    const std::vector<float> out = valuesOf(target);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float got = out[std::size_t(y) * c.width + x];
            bool inside = false;
            for (const RectT<int>& r : region)
                inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            // The filter works in float and the reference in double, so they agree only to a small
            // tolerance. Pixels outside the region have had no arithmetic done on them and must
            // match exactly.
            if (inside)
                ASSERT_NEAR(got, bruteMean(src, c.width, c.height, x, y, c.radius), 2e-5) << x << "," << y;
            else
                ASSERT_EQ(got, -3.0f) << x << "," << y;
        }
}

// The later cases stress the edges. Two separate rectangles stop one short of the last column and
// row. Radius 40 gives a window 81 wide over a channel only 70 wide, so each window is cut on at
// least one side. In the 9 x 7 channel the radius 5 window at the centre covers all 63 pixels.
INSTANTIATE_TEST_SUITE_P(
    Regions, BoxFilterAgainstBruteForce,
    ::testing::Values(BoxCase{150, 140, 0, {RectT<int>(0, 0, 150, 140)}},
                      BoxCase{150, 140, 1, {RectT<int>(0, 0, 150, 140)}},
                      BoxCase{150, 140, 2, {RectT<int>(0, 0, 150, 140)}},
                      BoxCase{150, 140, 5, {RectT<int>(0, 0, 150, 140)}},
                      BoxCase{130, 200, 3, {RectT<int>(10, 5, 60, 90), RectT<int>(70, 100, 129, 199)}},
                      BoxCase{70, 300, 40, {RectT<int>(3, 50, 67, 260)}},
                      BoxCase{9, 7, 5, {RectT<int>(0, 0, 9, 7)}}));

TEST(BoxFilter, RadiusZeroCopiesTheSourceExactly)
{
    const std::vector<float> src = randomValues(100, 70, 3u);
    DS::DataChannel source = channelOf(src, 100, 70);
    DS::DataChannel target(SizeT<int>{100, 70}, DS::CT_Float);
    // With radius 0 the window is a single pixel, so no rounding is accepted and the result is
    // compared byte by byte. The null progress also covers a call without progress reporting.
    DS::Box_Filter<float>(target, source, 0, tRegion<int>(RectT<int>(0, 0, 100, 70)), nullptr);
    const std::vector<float> out = valuesOf(target);
    EXPECT_EQ(0, std::memcmp(out.data(), src.data(), src.size() * sizeof(float)));
}

TEST(BoxFilter, CornerWithRadiusTwoIsTheMeanOfNinePixels)
{
    std::vector<float> src(20 * 20, 0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src[std::size_t(y) * 20 + x] = float(1 + x + 3 * y); // 1..9, sum 45
    // This pixel is at x = 3, one column past the window of columns 0 to 2. A window one pixel too
    // large in both directions would give 145 / 16, about 9.06, instead of 5, and dividing by the
    // full 25 positions would give 1.8.
    src[3] = 100.0f; // just outside the corner's window
    DS::DataChannel source = channelOf(src, 20, 20);
    DS::DataChannel target(SizeT<int>{20, 20}, DS::CT_Float);
    // The region is one pixel, so only element 0 of the target is read afterwards.
    DS::Box_Filter<float>(target, source, 2, tRegion<int>(RectT<int>(0, 0, 1, 1)), nullptr);
    EXPECT_NEAR(valuesOf(target)[0], 45.0f / 9.0f, 1e-5f);
}

TEST(BoxFilter, EmptyRegionWritesNothingAndBalancesTheProgress)
{
    DS::DataChannel source = channelOf(randomValues(64, 64, 1u), 64, 64);
    DS::DataChannel target = channelOf(std::vector<float>(64 * 64, 0.25f), 64, 64);
    DS::ProgressData progress;
    DS::Box_Filter<float>(target, source, 3, tRegion<int>(), &progress);
    EXPECT_EQ(progress.isolationDepth(), 0);
    for (float v : valuesOf(target))
        ASSERT_EQ(v, 0.25f);
}

TEST(BoxFilter, CancelledFilterStopsEarlyAndKeepsTheRest)
{
    DS::DataChannel source = channelOf(randomValues(64, 64, 1u), 64, 64);
    DS::DataChannel target = channelOf(std::vector<float>(64 * 64, 0.25f), 64, 64);
    DS::ProgressData progress;
    // Cancelling before the call means that no part of the target may be written, while the
    // progress levels must still be closed on this early exit.
    progress.cancel();
    DS::Box_Filter<float>(target, source, 1, tRegion<int>(RectT<int>(0, 0, 64, 64)), &progress);
    EXPECT_EQ(progress.isolationDepth(), 0);
    for (float v : valuesOf(target))
        ASSERT_EQ(v, 0.25f);
}

TEST(VirtualArrayRows, MovingDownReusesTheLowestStripAndMovingUpTheHighest)
{
    const std::vector<float> src = randomValues(10, 64 * 5, 5u);
    DS::DataChannel source = channelOf(src, 10, 64 * 5);
    // The strips are 64 rows high, so row 64 is the first of strip 1 and row 130 lies in strip 2.
    // heldRows gives strip numbers, not pixel rows.
    DS::VirtualArray<float> rows(source.size(), 3, &source); // two strips
    EXPECT_EQ(rows.get(4, 0), src[4]);
    EXPECT_EQ(rows.get(4, 64), src[64 * 10 + 4]);
    EXPECT_EQ(rows.heldRows(), (std::vector<int>{0, 1}));
    // Strip 2 is not held, so it takes the place of strip 0, the lowest number. Strip 1 stays,
    // which suits a scan moving down.
    EXPECT_EQ(rows.get(2, 130), src[130 * 10 + 2]);
    EXPECT_EQ(rows.heldRows(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rows.forward());
    // Going back to row 10 needs strip 0 again. This time strip 2, the highest, gives way and the
    // direction turns to backward.
    EXPECT_EQ(rows.get(1, 10), src[10 * 10 + 1]);
    EXPECT_EQ(rows.heldRows(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(rows.forward());
    // Outside the array reads 0 and writes are dropped.
    EXPECT_EQ(rows.get(-1, 5), 0.0f);
    EXPECT_EQ(rows.get(10, 5), 0.0f);
    EXPECT_EQ(rows.get(0, 64 * 5), 0.0f);
}

TEST(BoxFilterBands, SameBytesOnAnyThreadCountAndTheBruteForceMean)
{
    const int w = 90, h = 700, r = 4;
    const std::vector<float> src = randomValues(w, h, 11u);
    DS::DataChannel source = channelOf(src, w, h);
    // The rectangle leaves margins on all four sides, so a band that writes past its limits
    // overwrites a -1 and is caught below.
    const RectT<int> rect(5, 30, 85, 650);
    std::vector<std::vector<float>> results;
    for (int threads : {1, 3, 8}) {
        // The guard lives until the end of the loop body, so it is in force during the filter
        // call.
        Tavno::Tasks::ScopedThreadCount guard(threads);
        DS::DataChannel target = channelOf(std::vector<float>(std::size_t(w) * h, -1.0f), w, h);
        DS::ProgressData progress;
        DS::Box_FilterBands<float>(target, source, r, rect, &progress);
        EXPECT_EQ(progress.isolationDepth(), 0);
        results.push_back(valuesOf(target));
    }
    // Float addition depends on its order, so bands that accumulated differently for each thread
    // count would differ in the low bits. Equal bytes rule that out, and they also make it enough
    // to compare only the first result with the brute-force mean.
    EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(results[0].data(), results[2].data(), results[0].size() * sizeof(float)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float got = results[0][std::size_t(y) * w + x];
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                ASSERT_NEAR(got, bruteMean(src, w, h, x, y, r), 2e-5) << x << "," << y;
            else
                ASSERT_EQ(got, -1.0f) << x << "," << y;
        }
}
