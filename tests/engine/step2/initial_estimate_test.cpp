// The initial alpha of the coarsest level: background and foreground colours spread inward
// from the known pixels, then the alpha from the distances to the nearest of them.
#include "Step2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Step2Test;

namespace {

class InitialEstimate : public ::testing::Test {
protected:
    void SetUp() override { defaultValues(); }
    void TearDown() override { defaultValues(); }
};

Grid<float> estimate(const Lab& img, const Grid<std::uint8_t>& tags, const Grid<float>& alpha)
{
    DataChannel problem = makeChannel(alpha);
    MattecoreStep2::TileGetEstimationsForForeAndBackground(makePlane(img), makeChannel(tags), problem);
    return readChannel<float>(problem);
}

TEST_F(InitialEstimate, a_background_estimate_needs_thirty_seven_known_neighbours)
{
    // 13 x 13, the unknown pixel in the middle sees every pixel. n of the others are known
    // background, the rest known foreground, so no later pass adds known background. Colours
    // are sums of few binary digits: the mean of n background colours is the colour itself.
    const float bg[3] = {0.25f, 0.5f, 0.75f};
    const float fg[3] = {0.3f, 0.5f, 0.75f};
    for (const int n : {35, 36, 37, 38}) {
        Lab img(13, 13);
        Grid<std::uint8_t> t(13, 13, 0);
        Grid<float> a(13, 13, 1.0f);
        int placed = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                if (x == 6 && y == 6) {
                    t(x, y) = 1;
                    img.set(x, y, bg[0], bg[1], bg[2]);
                } else if (placed < n) {
                    ++placed;
                    a(x, y) = 0.0f;
                    img.set(x, y, bg[0], bg[1], bg[2]);
                } else {
                    img.set(x, y, fg[0], fg[1], fg[2]);
                }
            }
        const float alpha = estimate(img, t, a)(6, 6);
        if (n >= 37)
            EXPECT_EQ(alpha, 0.0f) << n << ": its background equals its colour";
        else
            EXPECT_GT(alpha, 0.0f) << n << ": no background estimate, the grey stays";
    }
}

// The foreground weight of a known-foreground neighbour q of p, as the system defines it.
float foregroundWeight(const float p[3], const float fq[3], const float bq[3], int dist2)
{
    float d[3], e[3];
    for (int c = 0; c < 3; ++c) {
        d[c] = 100.0f * (p[c] - fq[c]);
        e[c] = 100.0f * (p[c] - bq[c]);
    }
    const float EF = ((d[0] * d[0] + 0.1f * float(dist2)) + d[1] * d[1]) + d[2] * d[2];
    const float EB = (e[0] * e[0] + e[1] * e[1]) + e[2] * e[2];
    return (1.0f - std::exp(-0.01f * EB)) * std::exp(-0.01f * EF);
}

TEST_F(InitialEstimate, a_foreground_weight_sum_of_exactly_eight_hundredths_does_not_estimate)
{
    // 3 x 1: p unknown and black; two known-foreground neighbours (with the grey background
    // they carry). The first weighs just under 0.08, the second (farther, L2) tops the sum up
    // in float steps. Search L2 for the sum whose hundredfold is exactly 8.
    const float p[3] = {0.0f, 0.0f, 0.0f};
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    const float q1[3] = {0.1589f, 0.0f, 0.0f};
    const float w1 = foregroundWeight(p, q1, grey, 1);
    ASSERT_LT(w1 * 100.0f, 8.0f);
    auto product = [&](float l2) {
        const float q2[3] = {l2, 0.0f, 0.0f};
        return (w1 + foregroundWeight(p, q2, grey, 4)) * 100.0f;
    };
    // The product falls as L2 grows: bisect for the last L2 above 8.
    float lo = 0.2f, hi = 0.6f;
    ASSERT_GT(product(lo), 8.0f);
    ASSERT_LT(product(hi), 8.0f);
    while (std::nextafter(lo, hi) != hi) {
        const float mid = lo + (hi - lo) / 2.0f;
        (product(mid) > 8.0f ? lo : hi) = mid;
    }
    ASSERT_EQ(product(hi), 8.0f) << "the fixture needs a sum of exactly 8 hundredths";

    for (const float l2 : {hi, lo}) {
        Lab img(3, 1);
        img.set(0, 0, p[0], p[1], p[2]);
        img.set(1, 0, q1[0], q1[1], q1[2]);
        img.set(2, 0, l2, 0.0f, 0.0f);
        Grid<std::uint8_t> t(3, 1, 0);
        t(0, 0) = 1;
        const float alpha = estimate(img, t, Grid<float>(3, 1, 1.0f))(0, 0);
        if (l2 == hi)
            EXPECT_EQ(alpha, 1.0f) << "not estimated: its black foreground equals its colour";
        else
            EXPECT_LT(alpha, 1.0f) << "estimated just above the threshold";
    }
}

TEST_F(InitialEstimate, unreached_pixels_compare_their_colour_with_grey_and_black)
{
    // Nothing is known: no pass reaches anything, B stays grey and F black.
    Lab img(20, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            img.set(x, y, 0.05f * float(x % 11), 0.3f, 0.6f);
    img.set(4, 4, 0.5f, 0.5f, 0.5f);
    img.set(9, 9, 0.0f, 0.0f, 0.0f);
    const Grid<float> a = estimate(img, Grid<std::uint8_t>(20, 15, 1), Grid<float>(20, 15, 0.25f));
    EXPECT_EQ(a(4, 4), 0.0f);
    EXPECT_EQ(a(9, 9), 1.0f);
    for (float v : a.v)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST_F(InitialEstimate, known_pixels_keep_their_alpha_bit_for_bit)
{
    const Lab img = randomLab(150, 70, 4);
    Grid<std::uint8_t> t(150, 70, 0);
    Grid<float> a(150, 70);
    const float odd[] = {0.0f, -0.0f, 1.0f, 0.3f, 2.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f};
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 150; ++x) {
            a(x, y) = odd[(x * 7 + y) % 8];
            if (std::abs(x - 75 - (y % 9)) < 6 || (x + y) % 23 == 0)
                t(x, y) = 1;
        }
    const Grid<float> out = estimate(img, t, a);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 150; ++x) {
            if (t(x, y))
                ASSERT_TRUE(out(x, y) >= 0.0f && out(x, y) <= 1.0f) << x << "," << y;
            else
                ASSERT_EQ(std::memcmp(&out(x, y), &a(x, y), sizeof(float)), 0) << x << "," << y;
        }
}

TEST_F(InitialEstimate, without_unknown_pixels_or_pixels_nothing_changes)
{
    const Lab img = randomLab(70, 9, 2);
    Grid<float> a(70, 9);
    for (std::size_t i = 0; i < a.v.size(); ++i)
        a.v[i] = float(i % 5) * 0.25f;
    EXPECT_EQ(estimate(img, Grid<std::uint8_t>(70, 9, 0), a).v, a.v);
    DataChannel empty(SizeT<int>{0, 0}, Tavno::DataStorage::CT_Float);
    MattecoreStep2::TileGetEstimationsForForeAndBackground(makePlane(Lab(0, 0)),
                                                           DataChannel(SizeT<int>{0, 0}, -1), empty);
    EXPECT_EQ(empty.size(), (SizeT<int>{0, 0}));
}

// A 5 x 1 picture where nothing reaches 37 known pixels: backgrounds stay as initialised, one
// foreground estimate may come from the two known-foreground neighbours. The alpha against a
// direct evaluation of the distances in double.
TEST_F(InitialEstimate, alpha_follows_the_nearest_background_and_foreground_distances)
{
    const float c[5][3] = {{0.2f, 0.4f, 0.6f}, {0.7f, 0.45f, 0.5f}, {0.5f, 0.44f, 0.55f},
                           {0.72f, 0.47f, 0.52f}, {0.18f, 0.41f, 0.58f}};
    const bool background[5] = {true, false, false, false, true};
    Lab img(5, 1);
    Grid<std::uint8_t> t(5, 1, 0);
    Grid<float> a(5, 1, 1.0f);
    for (int x = 0; x < 5; ++x) {
        img.set(x, 0, c[x][0], c[x][1], c[x][2]);
        if (background[x])
            a(x, 0) = 0.0f;
    }
    t(2, 0) = 1;
    const double grey[3] = {0.5, 0.5, 0.5};
    // Known background: B = I, F grey; known foreground: F = I, B grey; p: B grey.
    double B[5][3], F[5][3];
    for (int x = 0; x < 5; ++x)
        for (int k = 0; k < 3; ++k) {
            B[x][k] = background[x] ? c[x][k] : grey[k];
            F[x][k] = background[x] ? grey[k] : c[x][k];
        }
    // p's foreground: weighted mean of the known-foreground colours, when the weights add up
    // to more than 0.08; black otherwise.
    double ws = 0.0, fs[3] = {0, 0, 0};
    for (int x : {1, 3}) {
        double ef = 0.0, eb = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = 100.0 * (c[2][k] - F[x][k]);
            const double e = 100.0 * (c[2][k] - B[x][k]);
            ef += d * d;
            eb += e * e;
        }
        ef += 0.1 * (x - 2) * (x - 2);
        const double w = (1.0 - std::exp(-0.01 * eb)) * std::exp(-0.01 * ef);
        ws += w;
        for (int k = 0; k < 3; ++k)
            fs[k] += w * F[x][k];
    }
    for (int k = 0; k < 3; ++k)
        F[2][k] = ws > 0.08 ? fs[k] / ws : 0.0;
    const double kw[3] = {1.0, 4.6, 4.6};
    double dB = 1e7, dF = 1e7;
    for (int x = 0; x < 5; ++x) {
        double sb = 0.0, sf = 0.0;
        for (int k = 0; k < 3; ++k) {
            sb += kw[k] * std::pow(100.0 * (c[2][k] - B[x][k]), 2);
            sf += kw[k] * std::pow(100.0 * (c[2][k] - F[x][k]), 2);
        }
        const double s = 0.1 * (x - 2) * (x - 2);
        dB = std::min(dB, std::sqrt(sb + s));
        dF = std::min(dF, std::sqrt(sf + s));
    }
    const double want = std::exp(-0.75 * dF / dB);
    ASSERT_GT(want, 0.01);
    ASSERT_LT(want, 0.99);
    EXPECT_NEAR(estimate(img, t, a)(2, 0), want, 1e-4);
}

// A picture given in coordinates of its own, placed at an offset: a small unknown square amid
// known foreground and background of varied colours.
struct Scene {
    Lab img;
    Grid<std::uint8_t> tags;
    Grid<float> alpha;
};

Scene placedScene(int width, int height, int ox, int oy)
{
    Scene s{Lab(width, height), Grid<std::uint8_t>(width, height, 0), Grid<float>(width, height, 1.0f)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int u = x - ox, v = y - oy;
            const unsigned h = (unsigned(u) * 73856093u) ^ (unsigned(v) * 19349663u);
            s.img.set(x, y, 0.2f + float(h % 61) / 100.0f, 0.4f + float((h >> 8) % 23) / 100.0f,
                      0.4f + float((h >> 16) % 19) / 100.0f);
            if (u >= 0 && u < 8 && v >= 0 && v < 8)
                s.tags(x, y) = 1;
            else if (((u + 2 * v) % 5 + 5) % 5 < 3)
                s.alpha(x, y) = 0.0f;
        }
    return s;
}

TEST_F(InitialEstimate, an_unknown_square_at_a_tile_corner_reads_the_tiles_around_it)
{
    // At (64, 64) the square's windows reach into three tiles without an unknown pixel; at
    // (100, 100) they stay in its own tile. The same surroundings give the same bits.
    const Scene corner = placedScene(256, 192, 64, 64);
    const Scene inside = placedScene(256, 192, 100, 100);
    const Grid<float> a = estimate(corner.img, corner.tags, corner.alpha);
    const Grid<float> b = estimate(inside.img, inside.tags, inside.alpha);
    bool varied = false;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            EXPECT_EQ(a(64 + u, 64 + v), b(100 + u, 100 + v)) << u << ", " << v;
            varied = varied || a(64 + u, 64 + v) != a(64, 64);
        }
    EXPECT_TRUE(varied); // the estimates follow the colours around them
}

} // namespace
