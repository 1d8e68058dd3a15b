#include "resample/TiledBoxBlur.h"

#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"

#include "BlurOracle.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

template <typename T>
double tolerance()
{
    return std::is_integral_v<T> ? 1.0 : 1e-4;
}

// Compares rect of a blurred channel with the oracle of its whole source.
template <typename T>
void expectMatchesOracle(const DataChannel& got, const Image<double>& expected, const Rect& rect, const char* what)
{
    const Image<T> g = fromChannel<T>(got);
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, g.h); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, g.w); ++x) {
            double e = expected.at(x, y);
            if constexpr (std::is_integral_v<T>)
                e = std::clamp(e, 0.0, fullScale<T>());
            ASSERT_NEAR(double(g.at(x, y)), e, tolerance<T>()) << what << " at " << x << "," << y;
        }
}

// Tile rows of one value: rows [from, to) of tile rows filled whole as a uniform value.
template <typename T>
void fillTileRows(Image<T>& img, int from, int to, T v)
{
    for (int y = from * 64; y < std::min(to * 64, img.h); ++y)
        for (int x = 0; x < img.w; ++x)
            img.at(x, y) = v;
}

} // namespace

template <typename T>
class TiledBlur : public ::testing::Test {};
using BlurTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(TiledBlur, BlurTypes);

TYPED_TEST(TiledBlur, whole_channel_equals_three_passes_per_axis)
{
    using T = TypeParam;
    std::mt19937 rng(31);
    struct Case {
        int w, h;
        float sx, sy;
    };
    for (const Case c : {Case{200, 131, 2.0f, 2.0f}, Case{37, 3, 1.0f, 0.5f}, Case{3, 70, 3.0f, 10.0f},
                         Case{150, 260, 10.0f, 0.0f}, Case{64, 64, 0.0f, 7.0f}, Case{300, 90, 25.0f, 25.0f}}) {
        const Image<T> src = noiseImage<T>(c.w, c.h, rng);
        const DataChannel in = toChannel(src);
        DataChannel out({c.w, c.h}, typeCode<T>());
        Bluring_CLT<T>(&in, &out, {c.sx, c.sy}, in.rect(), nullptr, true);
        expectMatchesOracle<T>(out, oracleBlur(src, c.sx, c.sy), in.rect(), "blur");
    }
}

// A deviation from a damaged setting (NaN or infinite) leaves its axis unblurred, as 0 does.
TYPED_TEST(TiledBlur, a_deviation_that_is_not_a_finite_number_blurs_nothing_along_its_axis)
{
    using T = TypeParam;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(41);
    struct Case {
        int w, h;
        float sx, sy;  // as given
        float ex, ey;  // the deviations they act as
    };
    for (const Case c : {Case{1, 3000, nan, nan, 0.0f, 0.0f}, Case{70, 130, nan, 2.0f, 0.0f, 2.0f},
                         Case{70, 130, 3.0f, inf, 3.0f, 0.0f}, Case{3000, 1, -inf, 1.5f, 0.0f, 1.5f},
                         Case{130, 70, inf, -inf, 0.0f, 0.0f}, Case{65, 65, nan, 0.0f, 0.0f, 0.0f}}) {
        const Image<T> src = noiseImage<T>(c.w, c.h, rng);
        const DataChannel in = toChannel(src);
        DataChannel out({c.w, c.h}, typeCode<T>());
        Bluring_CLT<T>(&in, &out, {c.sx, c.sy}, in.rect(), nullptr, true);
        expectMatchesOracle<T>(out, oracleBlur(src, c.ex, c.ey), in.rect(), "blur");
    }
}

TYPED_TEST(TiledBlur, runs_of_uniform_tiles_of_two_values_are_blurred_exactly)
{
    using T = TypeParam;
    std::mt19937 rng(32);
    const T a = std::is_floating_point_v<T> ? T(0.25) : T(fullScale<T>() / 5);
    const T b = std::is_floating_point_v<T> ? T(0.75) : T(fullScale<T>() * 4 / 5);
    // Tile rows: 0-1 noise, 2-8 value a, 9-15 value b, 16 noise; across, the same pattern by
    // columns in a second channel.
    Image<T> src = noiseImage<T>(3 * 64 + 17, 17 * 64 - 5, rng);
    fillTileRows(src, 2, 9, a);
    fillTileRows(src, 9, 16, b);
    for (float sigma : {2.0f, 10.0f}) {
        const DataChannel in = toChannel(src);
        ASSERT_TRUE(in.isTileMonotone(4 * in.tilesAcross()));
        DataChannel out({src.w, src.h}, typeCode<T>());
        Bluring_CLT<T>(&in, &out, {sigma, sigma}, in.rect(), nullptr, true);
        expectMatchesOracle<T>(out, oracleBlur(src, sigma, sigma), in.rect(), "rows");
        // Tiles whose whole reach holds one value come out as uniform tiles of that value.
        if (sigma == 2.0f) {
            EXPECT_TRUE(tilesUniform(out, 0, 4, 3, 7));
            EXPECT_EQ(channelAt<T>(out, 70, 5 * 64), a);
            EXPECT_TRUE(tilesUniform(out, 0, 11, 3, 14));
            EXPECT_EQ(channelAt<T>(out, 70, 12 * 64), b);
        }
    }
}

TYPED_TEST(TiledBlur, sigma_64_after_a_long_uniform_run_next_to_noise)
{
    using T = TypeParam;
    std::mt19937 rng(33);
    // Tile column 0 is noise; column 1 holds a uniform run of 11 tiles, then noise. The strip of
    // column 1 follows the noise strip, whose data stays in the buffers it reuses.
    Image<T> src = noiseImage<T>(128, 14 * 64, rng);
    const T v = std::is_floating_point_v<T> ? T(0.5) : T(fullScale<T>() / 2);
    for (int y = 0; y < 11 * 64; ++y)
        for (int x = 64; x < 128; ++x)
            src.at(x, y) = v;
    const DataChannel in = toChannel(src);
    DataChannel out({src.w, src.h}, typeCode<T>());
    Bluring_CLT<T>(&in, &out, {64.0f, 64.0f}, in.rect(), nullptr, true);
    expectMatchesOracle<T>(out, oracleBlur(src, 64.0f, 64.0f), in.rect(), "sigma 64");
}

TYPED_TEST(TiledBlur, a_rect_inside_changes_nothing_outside_and_matches_the_whole_blur)
{
    using T = TypeParam;
    std::mt19937 rng(34);
    const Image<T> src = noiseImage<T>(400, 300, rng);
    const Image<T> before = noiseImage<T>(400, 300, rng);
    const Rect rect{130, 70, 251, 190};
    const DataChannel in = toChannel(src);
    DataChannel out = toChannel(before);
    Bluring_CLT<T>(&in, &out, {4.0f, 6.0f}, rect, nullptr, true);
    expectMatchesOracle<T>(out, oracleBlur(src, 4.0f, 6.0f), rect, "inside");
    const Image<T> got = fromChannel<T>(out);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (!rect.contains(x, y))
                ASSERT_EQ(got.at(x, y), before.at(x, y)) << x << "," << y;
}

TYPED_TEST(TiledBlur, in_place_equals_a_separate_destination)
{
    using T = TypeParam;
    std::mt19937 rng(35);
    const Image<T> src = noiseImage<T>(190, 140, rng);
    const DataChannel in = toChannel(src);
    DataChannel separate({190, 140}, typeCode<T>());
    DataChannel same = toChannel(src);
    const Rect rect{-20, 10, 150, 500}; // reaches beyond the channel
    Bluring_CLT<T>(&in, &separate, {3.0f, 3.0f}, rect, nullptr, true);
    Bluring_CLT<T>(&same, &same, {3.0f, 3.0f}, rect, nullptr, true);
    const Image<T> a = fromChannel<T>(separate), b = fromChannel<T>(same);
    for (int y = 10; y < 140; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
}

TYPED_TEST(TiledBlur, a_uniform_channel_stays_its_value_in_uniform_tiles)
{
    using T = TypeParam;
    const T v = std::is_floating_point_v<T> ? T(0.3) : T(99);
    DataChannel in({300, 200}, typeCode<T>());
    in.fillRect(in.rect(), &v);
    DataChannel out({300, 200}, typeCode<T>());
    // Without clamping: the limiting formula may move a float in its last place.
    Bluring_CLT<T>(&in, &out, {12.0f, 12.0f}, out.rect(), nullptr, false);
    T got{};
    ASSERT_TRUE(out.isMonotone(&got));
    EXPECT_EQ(got, v);
    EXPECT_TRUE(tilesUniform(out, 0, 0, out.tilesAcross(), out.tilesDown()));
}

// A blur of small vertical radius goes by bands of rows, in parallel on many threads: the
// bytes and the tiles stored as one value are those of one thread. Sizes off the tile grid, strips narrower than a tile,
// rects inside, the largest radius of the bands and one past it, with a progress object and
// without, and a source with uniform tiles (which goes the other way).
TYPED_TEST(TiledBlur, one_thread_by_bands_gives_the_bytes_and_uniform_tiles_of_sixteen)
{
    using T = TypeParam;
    struct Case {
        int w, h;
        float sx, sy;
        Rect rect;
        bool progress;
        bool uniformRows; // source tile rows 2 to 5 of one value: the shortcut takes rows 3 and 4
    };
    const Case cases[] = {
        {200, 131, 2.0f, 2.0f, {0, 0, 200, 131}, false, false},   {37, 300, 1.0f, 3.0f, {0, 0, 37, 300}, true, false},
        {300, 190, 10.0f, 10.0f, {7, 70, 251, 183}, false, false}, {129, 257, 4.0f, 16.0f, {0, 0, 129, 257}, false, false},
        {150, 200, 3.0f, 17.0f, {0, 0, 150, 200}, false, false},   {70, 64, 0.0f, 5.0f, {0, 0, 70, 64}, true, false},
        {140, 450, 2.0f, 2.0f, {0, 0, 140, 450}, false, true},
    };
    std::mt19937 rng(41);
    for (const Case& c : cases) {
        Image<T> src = noiseImage<T>(c.w, c.h, rng);
        if (c.uniformRows)
            fillTileRows<T>(src, 2, 6, std::is_floating_point_v<T> ? T(0.3) : T(3));
        const DataChannel in = toChannel(src);
        Image<T> before = noiseImage<T>(c.w, c.h, rng);
        // A few tiles of the destination uniform beforehand: the bands replace them as the
        // sweeps do.
        fillTileRows<T>(before, 1, 2, T(1));
        std::vector<DataChannel> outs;
        for (int threads : {1, 16}) {
            const Tavno::Tasks::ScopedThreadCount scoped(threads);
            outs.push_back(toChannel(before));
            ProgressData progress;
            Bluring_CLT<T>(&in, &outs.back(), {c.sx, c.sy}, c.rect, c.progress ? &progress : nullptr, true);
        }
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " sigma " + std::to_string(c.sx) +
                                 "," + std::to_string(c.sy);
        ASSERT_TRUE(fromChannel<T>(outs[0]).px == fromChannel<T>(outs[1]).px) << what;
        for (int t = 0; t < outs[0].tilesAcross() * outs[0].tilesDown(); ++t)
            ASSERT_EQ(outs[0].isTileMonotone(t), outs[1].isTileMonotone(t)) << what << " tile " << t;
    }
}

// A destination sharing its tiles with another channel (a copy of it) gets tiles of its own
// as the blur writes them: the other channel keeps its bytes, and the result is that of an
// unshared destination. Whole tiles and edge tiles, a uniform tile row, one and many threads.
TYPED_TEST(TiledBlur, a_destination_sharing_its_tiles_leaves_the_other_channel_as_it_was)
{
    using T = TypeParam;
    std::mt19937 rng(43);
    const Image<T> src = noiseImage<T>(300, 200, rng);
    Image<T> before = noiseImage<T>(300, 200, rng);
    fillTileRows<T>(before, 1, 2, T(1));
    const DataChannel in = toChannel(src);
    for (int threads : {1, 16}) {
        const Tavno::Tasks::ScopedThreadCount scoped(threads);
        DataChannel separate = toChannel(before);
        Bluring_CLT<T>(&in, &separate, {2.0f, 2.0f}, separate.rect(), nullptr, true);
        const DataChannel other = toChannel(before);
        DataChannel shared(other);
        Bluring_CLT<T>(&in, &shared, {2.0f, 2.0f}, shared.rect(), nullptr, true);
        ASSERT_TRUE(fromChannel<T>(other).px == before.px) << threads << " threads";
        ASSERT_TRUE(fromChannel<T>(shared).px == fromChannel<T>(separate).px) << threads << " threads";
    }
}

TEST(TiledBlurCases, zero_deviations_copy_and_in_place_do_nothing)
{
    std::mt19937 rng(36);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(100, 80, rng);
    const DataChannel in = toChannel(src);
    Image<std::uint8_t> before(100, 80, 7);
    DataChannel out = toChannel(before);
    const Rect rect{10, 20, 60, 70};
    Bluring_CLT<std::uint8_t>(&in, &out, {0.0f, -1.0f}, rect, nullptr, true);
    const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(got.at(x, y), rect.contains(x, y) ? src.at(x, y) : 7) << x << "," << y;
    DataChannel same = toChannel(src);
    Bluring_CLT<std::uint8_t>(&same, &same, {0.0f, 0.0f}, same.rect(), nullptr, true);
    EXPECT_EQ(fromChannel<std::uint8_t>(same).px, src.px);
}

TEST(TiledBlurCases, clamp_limits_float_results_and_its_absence_keeps_them)
{
    std::mt19937 rng(37);
    const Image<float> src = noiseImage<float>(90, 90, rng, 0.5, 3.0);
    const DataChannel in = toChannel(src);
    DataChannel clamped({90, 90}, CT_Float), free({90, 90}, CT_Float);
    Bluring_CLT<float>(&in, &clamped, {2.0f, 2.0f}, in.rect(), nullptr, true);
    Bluring_CLT<float>(&in, &free, {2.0f, 2.0f}, in.rect(), nullptr, false);
    const Image<double> expected = oracleBlur(src, 2.0f, 2.0f);
    const Image<float> c = fromChannel<float>(clamped), f = fromChannel<float>(free);
    for (size_t i = 0; i < c.px.size(); ++i) {
        ASSERT_NEAR(c.px[i], std::min(expected.px[i], 1.0), 1e-4) << i;
        ASSERT_NEAR(f.px[i], expected.px[i], 1e-4) << i;
    }
}

TEST(TiledBlurCases, a_cancelled_blur_stops_and_progress_runs_to_the_end_otherwise)
{
    std::mt19937 rng(38);
    const Image<std::uint16_t> src = noiseImage<std::uint16_t>(300, 200, rng);
    const DataChannel in = toChannel(src);
    const Image<std::uint16_t> before(300, 200, 5);
    {
        DataChannel out = toChannel(before);
        ProgressData progress;
        progress.cancel();
        Bluring_CLT<std::uint16_t>(&in, &out, {5.0f, 5.0f}, out.rect(), &progress, true);
        EXPECT_EQ(fromChannel<std::uint16_t>(out).px, before.px);
        EXPECT_EQ(progress.isolationDepth(), 0);
    }
    {
        DataChannel out = toChannel(before);
        ProgressData progress;
        Bluring_CLT<std::uint16_t>(&in, &out, {5.0f, 5.0f}, out.rect(), &progress, true);
        EXPECT_EQ(progress.isolationDepth(), 0);
        EXPECT_NEAR(progress.done(), 1.0, 1e-6);
        expectMatchesOracle<std::uint16_t>(out, oracleBlur(src, 5.0f, 5.0f), out.rect(), "with progress");
    }
}

TEST(TiledBlurFlags, erosion_clears_every_flag_within_reach_of_a_clear_one)
{
    std::mt19937 rng(39);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + int(rng() % 40), reach = 1 + int(rng() % 6);
        std::vector<std::uint8_t> in(size_t(count) + 3, 0), out(size_t(count) + 3, 9);
        for (int j = 0; j < count; ++j)
            in[size_t(j)] = (rng() % 5) != 0;
        ns_cltBlur::ExpandMonotone(out, in, count, reach);
        for (int j = 0; j < count; ++j) {
            bool all = true;
            for (int k = std::max(0, j - reach); k <= std::min(count - 1, j + reach); ++k)
                all = all && in[size_t(k)];
            ASSERT_EQ(bool(out[size_t(j)]), all) << "count " << count << " reach " << reach << " at " << j;
        }
    }
}
