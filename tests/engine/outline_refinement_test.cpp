// The outline where the texture's direction told the sides apart, refined pixel by pixel: an
// outline drawn a few pixels off returns to where the stripes meet; stroked pixels keep their
// strokes' side; where the direction says nothing, nothing changes; a transposed picture gives
// the transposed sides, on any thread count.
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/DirectionModels.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/OrientationEvidence.h"
#include "engine/step1/OutlineRefinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Step1Test;
using Sides = Tavno::MatrixDynamic<unsigned char>;

namespace {

constexpr int W = 160, H = 160;
constexpr int kRadius = 50;
constexpr unsigned char kDrop = 255, kKeep = 0;

bool inDisc(int u, int v, double radius)
{
    return (u - W / 2) * (u - W / 2) + (v - H / 2) * (v - H / 2) < radius * radius;
}

// A disc of stripes ramping between two browns (16 px, along one diagonal) on the same stripes
// along the other diagonal, or along the same one; drop strokes along the picture's edges, a
// keep stroke across the disc's middle. Transposed when asked, the strokes with it.
struct Scene {
    Scene(bool turned, bool transpose = false) : img(W, H), codes(std::size_t(W) * H, 0)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int u = transpose ? y : x, v = transpose ? x : y;
                const int along = inDisc(u, v, kRadius) || !turned ? u + v : u - v + H;
                const double phase = along / 16.0 - std::floor(along / 16.0);
                const double t = std::abs(2.0 * phase - 1.0);
                img.set(x, y,
                        (std::uint32_t(std::lround(104 + 112 * t)) << 16) | (std::uint32_t(std::lround(52 + 91 * t)) << 8) |
                            std::uint32_t(std::lround(23 + 34 * t)));
                codes[img.at(x, y)] = frameAndBarStroke(u, v, W, H);
            }
        plane = makePlane(img);
        strokes = makeChannel(W, H, codes);
        const MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
        directions = OrientationEvidence::decide(map, plane, strokes);
    }
    Rgb img;
    std::vector<std::uint8_t> codes;
    PixelPlane plane;
    DataChannel strokes;
    DirectionModels directions;
};

// The sides of a disc of the radius (drop 255 outside, keep 0 inside), the strokes' pixels on
// their strokes' sides.
Sides discSides(const Scene& scene, double radius, bool transpose = false)
{
    Sides s{SizeT<int>{W, H}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t code = scene.codes[scene.img.at(x, y)];
            s(x, y) = code == 1 ? kDrop : code == 2 ? kKeep : inDisc(transpose ? y : x, transpose ? x : y, radius) ? kKeep : kDrop;
        }
    return s;
}

std::size_t differing(const Sides& a, const Sides& b)
{
    std::size_t n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            n += a(x, y) != b(x, y);
    return n;
}

} // namespace

TEST(OutlineRefinement, an_outline_drawn_off_returns_to_where_the_stripes_meet)
{
    const Scene scene(true);
    ASSERT_TRUE(scene.directions.apart);
    const Sides truth = discSides(scene, kRadius);
    // Three pixels too far out or too far in: the whole outline's length wrong, both ways.
    for (const double radius : {kRadius + 3.0, kRadius - 3.0}) {
        Sides s = discSides(scene, radius);
        const std::size_t before = differing(s, truth);
        ASSERT_GT(before, 600u) << radius;
        OutlineRefinement::refine(s, scene.plane, scene.strokes, scene.directions);
        // Where two stripes of one colour meet, either side may take a pixel.
        EXPECT_LT(differing(s, truth), before / 20) << radius;
    }
}

TEST(OutlineRefinement, stroked_pixels_keep_their_strokes_side)
{
    Scene scene(true);
    // A keep stroke outside the disc, across the outline, and a drop stroke inside it.
    for (int y = 26; y < 34; ++y)
        for (int x = 70; x < 90; ++x)
            scene.codes[scene.img.at(x, y)] = 2;
    for (int y = 120; y < 135; ++y)
        for (int x = 76; x < 84; ++x)
            scene.codes[scene.img.at(x, y)] = 1;
    scene.strokes = makeChannel(W, H, scene.codes);
    Sides s{SizeT<int>{W, H}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            s(x, y) = inDisc(x, y, kRadius) ? kKeep : kDrop;
    OutlineRefinement::refine(s, scene.plane, scene.strokes, scene.directions);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t code = scene.codes[scene.img.at(x, y)];
            if (code == 1)
                EXPECT_EQ(s(x, y), kDrop) << x << "," << y;
            else if (code == 2)
                EXPECT_EQ(s(x, y), kKeep) << x << "," << y;
        }
}

TEST(OutlineRefinement, nothing_changes_where_the_direction_says_nothing)
{
    const Scene scene(false);
    ASSERT_FALSE(scene.directions.apart);
    const Sides drawn = discSides(scene, kRadius + 3.0);
    Sides s = drawn;
    OutlineRefinement::refine(s, scene.plane, scene.strokes, scene.directions);
    EXPECT_EQ(differing(s, drawn), 0u);
}

TEST(OutlineRefinement, a_transposed_picture_gives_the_transposed_sides_on_any_thread_count)
{
    const Scene plain(true);
    const Scene turned(true, true);
    ASSERT_TRUE(plain.directions.apart);
    ASSERT_TRUE(turned.directions.apart);
    Sides expected = discSides(plain, kRadius + 3.0);
    {
        const Tavno::Tasks::ScopedThreadCount count(1);
        OutlineRefinement::refine(expected, plain.plane, plain.strokes, plain.directions);
    }
    for (const int threads : {1, 4}) {
        const Tavno::Tasks::ScopedThreadCount count(threads);
        Sides s = discSides(plain, kRadius + 3.0);
        OutlineRefinement::refine(s, plain.plane, plain.strokes, plain.directions);
        EXPECT_EQ(differing(s, expected), 0u) << "threads " << threads;
        Sides t = discSides(turned, kRadius + 3.0, true);
        OutlineRefinement::refine(t, turned.plane, turned.strokes, turned.directions);
        std::size_t n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += t(y, x) != expected(x, y);
        EXPECT_EQ(n, 0u) << "threads " << threads;
    }
}
