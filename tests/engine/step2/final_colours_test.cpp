// The final background estimate and the foreground colours solved from the compositing
// equation, with their progress pacing and cancellation.
#include "Step2TestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace Step2Test;

namespace {

class FinalColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaultValues();
        MattecoreStep2::kol_passes = 1000;
    }
    void TearDown() override { defaultValues(); }
};

// Colours of few binary digits: a mean of equal ones is exact.
const float kBg[3] = {0.3125f, 0.4375f, 0.625f};

// A W x H picture: known background left of column `band`, an unknown band of `width`
// columns, known foreground to the right. Band colours are composed from fg and alpha.
struct Scene {
    Lab image;
    Grid<std::uint8_t> tags;
    Grid<float> alpha;
    Lab truth; // foreground colours of the band
};

Scene composed(int W, int H, int band, int width, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Scene s{Lab(W, H), Grid<std::uint8_t>(W, H, 0), Grid<float>(W, H, 0.0f), Lab(W, H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (x < band) {
                s.image.set(x, y, kBg[0], kBg[1], kBg[2]);
            } else if (x < band + width) {
                const float a = 0.05f + 0.9f * u(rng);
                const float f[3] = {u(rng), u(rng), u(rng)};
                s.tags(x, y) = 1;
                s.alpha(x, y) = a;
                s.truth.set(x, y, f[0], f[1], f[2]);
                s.image.set(x, y, a * f[0] + (1 - a) * kBg[0], a * f[1] + (1 - a) * kBg[1],
                            a * f[2] + (1 - a) * kBg[2]);
            } else {
                s.alpha(x, y) = 1.0f;
                s.image.set(x, y, u(rng), u(rng), u(rng));
            }
        }
    return s;
}

struct Result {
    Lab background;
    Lab foreground;
};

Result run(const Scene& s, int unknownCount = 1)
{
    const PixelPlane image = makePlane(s.image);
    const DataChannel tags = makeChannel(s.tags);
    const DataChannel alpha = makeChannel(s.alpha);
    PixelPlane background(image), foreground;
    MattecoreStep2::TileGetEstimationBackground(image, tags, alpha, background, unknownCount);
    MattecoreStep2::TileGetEstimationForeground(image, tags, alpha, background, foreground);
    return {readPlane(background), readPlane(foreground)};
}

TEST_F(FinalColours, foreground_comes_back_with_the_true_alpha_and_a_flat_background)
{
    // The band crosses a tile border and needs several background passes.
    const Scene s = composed(90, 70, 40, 30, 3);
    const Result r = run(s);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            for (int k = 0; k < 3; ++k) {
                if (x < 40) {
                    ASSERT_EQ(r.background.c[k](x, y), kBg[k]) << x << "," << y;
                    ASSERT_EQ(r.foreground.c[k](x, y), s.image.c[k](x, y));
                } else if (x < 70) {
                    ASSERT_EQ(r.background.c[k](x, y), kBg[k]) << "estimated " << x << "," << y;
                    ASSERT_NEAR(r.foreground.c[k](x, y), s.truth.c[k](x, y), 1e-3) << x << "," << y;
                } else {
                    ASSERT_EQ(r.background.c[k](x, y), 0.5f) << x << "," << y;
                    ASSERT_EQ(r.foreground.c[k](x, y), s.image.c[k](x, y));
                }
            }
        }
}

TEST_F(FinalColours, alpha_limits_decide_which_pixels_are_solved)
{
    // One unknown pixel per alpha, next to a wide known background.
    const float below = std::nextafter(0.05f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float alpha;
        bool solved;
    } const cases[] = {{0.05f, true}, {below, false}, {0.5f, true}, {std::nextafter(1.0f, 0.0f), true},
                       {1.0f, false}, {1.5f, false},  {0.0f, false}, {-0.2f, false},
                       {nan, false}};
    const float I[3] = {0.4f, 0.55f, 0.45f};
    for (const Case& c : cases) {
        Scene s = composed(20, 20, 20, 0, 1);
        s.tags(10, 10) = 1;
        s.alpha(10, 10) = c.alpha;
        s.image.set(10, 10, I[0], I[1], I[2]);
        const Result r = run(s);
        const float* B = kBg;
        for (int k = 0; k < 3; ++k) {
            const float got = r.foreground.c[k](10, 10);
            if (!c.solved) {
                EXPECT_EQ(got, I[k]) << c.alpha;
                continue;
            }
            const double a = c.alpha, off = k ? 0.5 : 0.0;
            const double want = std::clamp(((I[k] - off) - (1 - a) * (B[k] - off)) / a + off, 0.0, 1.0);
            EXPECT_NEAR(got, want, 1e-4 / a) << c.alpha << " channel " << k;
        }
    }
}

TEST_F(FinalColours, solved_colours_are_clamped_to_the_unit_range)
{
    Scene s = composed(20, 20, 20, 0, 1);
    s.tags(10, 10) = s.tags(11, 10) = 1;
    s.alpha(10, 10) = s.alpha(11, 10) = 0.5f;
    // Against the background (0.3125, 0.4375, 0.625): far below and far above.
    s.image.set(10, 10, 0.05f, 0.05f, 0.1f);
    s.image.set(11, 10, 0.95f, 0.99f, 0.99f);
    const Result r = run(s);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.foreground.c[k](10, 10), 0.0f) << k;
        EXPECT_EQ(r.foreground.c[k](11, 10), 1.0f) << k;
    }
}

TEST_F(FinalColours, known_pixels_keep_their_colour_whatever_their_alpha)
{
    Scene s = composed(30, 12, 10, 5, 2);
    const float odd[] = {0.5f, 0.06f, 2.0f, -1.0f};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            if (!s.tags(x, y) && x % 3 == 0)
                s.alpha(x, y) = odd[(x + y) % 4];
    const Result r = run(s);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            if (!s.tags(x, y))
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(r.foreground.c[k](x, y), s.image.c[k](x, y)) << x << "," << y;
}

TEST_F(FinalColours, without_unknown_pixels_background_is_the_known_background_and_grey)
{
    Scene s = composed(70, 66, 30, 0, 5);
    const Result r = run(s, 0);
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 70; ++x)
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(r.background.c[k](x, y), x < 30 ? kBg[k] : 0.5f);
                ASSERT_EQ(r.foreground.c[k](x, y), s.image.c[k](x, y));
            }
}

TEST_F(FinalColours, unreached_pixels_are_solved_against_grey)
{
    // One row: no window ever holds 37 known pixels.
    Scene s = composed(20, 1, 10, 3, 6);
    const Result r = run(s);
    for (int x = 10; x < 13; ++x)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.background.c[k](x, 0), 0.5f);
            const double a = s.alpha(x, 0), I = s.image.c[k](x, 0);
            const double want = std::clamp((I - 0.5 * (k ? 1 : 0) - (1 - a) * (0.5 - 0.5 * (k ? 1 : 0))) / a +
                                               0.5 * (k ? 1 : 0),
                                           0.0, 1.0);
            EXPECT_NEAR(r.foreground.c[k](x, 0), want, 1e-4) << x << " channel " << k;
        }
}

// The pixels that the first background pass estimates: more than 36 known background pixels
// in the 13 x 13 window.
Grid<std::uint8_t> firstPass(const Scene& s)
{
    Grid<std::uint8_t> hit(s.tags.width, s.tags.height, 0);
    for (int y = 0; y < s.tags.height; ++y)
        for (int x = 0; x < s.tags.width; ++x) {
            if (!s.tags(x, y))
                continue;
            int n = 0;
            for (int v = y - 6; v <= y + 6; ++v)
                for (int u = x - 6; u <= x + 6; ++u)
                    if (s.tags.inside(u, v) && !s.tags(u, v) && s.alpha(u, v) == 0.0f)
                        ++n;
            hit(x, y) = n > 36;
        }
    return hit;
}

TEST_F(FinalColours, a_cancel_inside_a_background_pass_commits_nothing_of_it)
{
    const Scene s = composed(40, 30, 10, 20, 8);
    const Grid<std::uint8_t> first = firstPass(s);
    int m1 = 0;
    for (std::uint8_t v : first.v)
        m1 += v;
    ASSERT_GT(m1, 0);
    // With one step per estimated pixel: cancelled at the first estimate of pass one, and at
    // the first estimate of pass two.
    for (const int cancelAt : {1, m1 + 1}) {
        FakeThread thread;
        thread.progress.cancelAt = cancelAt;
        RunningThread bind(&thread);
        const PixelPlane image = makePlane(s.image);
        PixelPlane background(image);
        MattecoreStep2::TileGetEstimationBackground(image, makeChannel(s.tags), makeChannel(s.alpha), background, 1);
        EXPECT_EQ(thread.progress.steps, cancelAt);
        const Lab b = readPlane(background);
        for (int y = 0; y < 30; ++y)
            for (int x = 10; x < 30; ++x) {
                const bool committed = cancelAt > 1 && first(x, y);
                ASSERT_EQ(b.c[0](x, y), committed ? kBg[0] : 0.5f) << cancelAt << " at " << x << "," << y;
            }
    }
}

TEST_F(FinalColours, background_progress_comes_once_every_k_estimates)
{
    // Every unknown pixel of this band is estimated in some pass.
    const Scene s = composed(40, 30, 15, 10, 9);
    const int estimated = 300;
    struct Case {
        int passes, unknown, steps;
    } const cases[] = {
        {1000, 300, estimated},     // k = max(1, 0) = 1
        {10, 25, estimated / 2},    // k = 2
        {0, 3, estimated / 3},      // P = 0 counts as 1: k = 3
        {7, 300, estimated / 42},   // k = 42
    };
    for (const Case& c : cases) {
        MattecoreStep2::kol_passes = c.passes;
        FakeThread thread;
        RunningThread bind(&thread);
        const PixelPlane image = makePlane(s.image);
        PixelPlane background(image);
        MattecoreStep2::TileGetEstimationBackground(image, makeChannel(s.tags), makeChannel(s.alpha), background,
                                                    c.unknown);
        EXPECT_EQ(thread.progress.steps, c.steps) << c.passes << " " << c.unknown;
        EXPECT_EQ(readPlane(background).c[2](24, 29), kBg[2]);
    }
}

TEST_F(FinalColours, background_progress_counts_the_estimates_of_every_tile_and_pass_together)
{
    // 140 x 70: the unknown band x 50 to 79 crosses a tile column and a tile row, so no tile's
    // count of a pass is a multiple of k; the steps are those of one count over the whole run,
    // on one thread or many.
    const Scene s = composed(140, 70, 50, 30, 11);
    const int estimated = 30 * 70;
    for (const int threads : {1, 16})
        for (const int k : {42, 97, 1000}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            MattecoreStep2::kol_passes = 1;
            FakeThread thread;
            RunningThread bind(&thread);
            const PixelPlane image = makePlane(s.image);
            PixelPlane background(image);
            MattecoreStep2::TileGetEstimationBackground(image, makeChannel(s.tags), makeChannel(s.alpha), background,
                                                        k);
            EXPECT_EQ(thread.progress.steps, estimated / k) << k << " on " << threads << " threads";
            EXPECT_EQ(readPlane(background).c[2](79, 69), kBg[2]);
        }
}

TEST_F(FinalColours, a_cancel_inside_the_foreground_leaves_later_tiles_as_the_image)
{
    // 140 x 70, the unknown band crosses all three tile columns; tiles in order on one thread.
    Tavno::Tasks::ScopedThreadCount one(1);
    Scene s = composed(140, 70, 0, 140, 10);
    FakeThread thread;
    thread.progress.cancelAt = 1;
    RunningThread bind(&thread);
    const PixelPlane image = makePlane(s.image);
    PixelPlane foreground;
    const PixelPlane background = makePlane(Lab(140, 70));
    MattecoreStep2::TileGetEstimationForeground(image, makeChannel(s.tags), makeChannel(s.alpha), background,
                                                foreground);
    EXPECT_EQ(thread.progress.steps, 1);
    const Lab f = readPlane(foreground);
    EXPECT_NE(f.c[0](5, 5), s.image.c[0](5, 5)); // the first tile was solved
    for (int y = 0; y < 70; ++y)
        for (int x = 64; x < 140; ++x)
            ASSERT_EQ(f.c[0](x, y), s.image.c[0](x, y)) << x << "," << y;
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(f.c[0](x, 66), s.image.c[0](x, 66)) << x;
}

TEST_F(FinalColours, foreground_tiles_on_many_threads_match_one_and_a_cancel_leaves_tiles_whole)
{
    // 1300 x 700: 21 x 11 tiles, the band crossing all of them.
    Scene s = composed(1300, 700, 0, 1300, 10);
    const PixelPlane image = makePlane(s.image);
    const DataChannel tags = makeChannel(s.tags), alpha = makeChannel(s.alpha);
    const PixelPlane background = makePlane(Lab(1300, 700));
    auto solve = [&](int threads, FakeThread* thread) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        RunningThread bind(thread);
        PixelPlane foreground;
        MattecoreStep2::TileGetEstimationForeground(image, tags, alpha, background, foreground);
        return readPlane(foreground);
    };
    FakeThread quiet1, quiet16;
    const Lab one = solve(1, &quiet1);
    const Lab many = solve(16, &quiet16);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(one.c[c].v, many.c[c].v) << c;
    EXPECT_EQ(quiet16.progress.steps, 21 * 11);

    // The cancel comes with the caller's steps; on a busy machine the other threads may solve
    // every tile before the caller counts one, so the run is repeated until a tile is left.
    int untouched = 0;
    for (int attempt = 0; attempt < 8 && untouched == 0; ++attempt) {
        FakeThread cancelling;
        cancelling.progress.cancelAt = 3;
        const Lab part = solve(16, &cancelling);
        for (int ty = 0; ty < 11; ++ty)
            for (int tx = 0; tx < 21; ++tx) {
                bool solved = true, left = true;
                for (int y = ty * 64; y < std::min(700, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(1300, tx * 64 + 64); ++x) {
                        solved = solved && part.c[0](x, y) == one.c[0](x, y);
                        left = left && part.c[0](x, y) == s.image.c[0](x, y);
                    }
                EXPECT_TRUE(solved || left) << tx << "," << ty;
                untouched += left && !solved;
            }
    }
    EXPECT_GT(untouched, 0);
}

} // namespace
