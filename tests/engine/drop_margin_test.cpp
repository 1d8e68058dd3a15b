// The part of a flat area between a drop loop and the object's outline continued: the pixels
// of a bar of the object's colour inside the loop go with the drop strokes, the object's own
// pixels and the bar past the loop do not, a turned box gives the turned answer, and a drop
// stroke that runs along no seen outline holds nothing. The distances under it are exact.
#include "engine/step1/DropMargin.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// A disc of radius 30 around (60, 60) with a bar 24 pixels high from it to the box's right
// edge, on a box of 160 x 120; a keep stroke across the disc's middle; with `loop`, a drop ring
// 3 pixels wide 12 pixels out from the disc (crossing the bar).
struct Fixture {
    static constexpr int W = 160, H = 120;
    static constexpr double cx = 60, cy = 60, r = 30;
    DropMargin::Cells area, strokes;
    explicit Fixture(bool loop) : area(std::size_t(W) * H, 0), strokes(std::size_t(W) * H, 0)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + std::size_t(x);
                const double rho = std::hypot(x - cx, y - cy);
                area[i] = rho <= r || (x >= cx && std::abs(y - cy) < 12);
                if (loop && rho >= r + 12 && rho < r + 15)
                    strokes[i] = 1;
                if (std::abs(y - cy) < 2 && std::abs(x - cx) < 15)
                    strokes[i] = 2;
            }
    }
};

constexpr int kReach = 40;

TEST(DropMargin, the_bar_inside_the_loop_goes_with_the_drop_strokes)
{
    const Fixture f(true);
    const DropMargin::Cells held = DropMargin::held(f.W, f.H, f.area, f.strokes, kReach);
    std::size_t bar = 0;
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            const std::size_t i = std::size_t(y) * f.W + std::size_t(x);
            const double rho = std::hypot(x - f.cx, y - f.cy);
            if (held[i]) {
                EXPECT_TRUE(f.area[i] && f.strokes[i] == 0) << x << "," << y;
                EXPECT_GT(rho, f.r - 1.5) << "the object's own pixel " << x << "," << y;
                EXPECT_LT(rho, f.r + 12) << "past the loop " << x << "," << y;
            } else if (f.area[i] && f.strokes[i] == 0 && rho > f.r + 1.5 && rho < f.r + 12) {
                ADD_FAILURE() << "the bar inside the loop is not held at " << x << "," << y;
            }
            bar += held[i];
        }
    EXPECT_GT(bar, 200u);
}

TEST(DropMargin, a_stroke_along_no_seen_outline_holds_nothing)
{
    Fixture f(false);
    // A drop line across the bar 60 pixels right of the disc: only the bar's edges lie near it.
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            const std::size_t i = std::size_t(y) * f.W + std::size_t(x);
            if (x >= 150 && x < 153)
                f.strokes[i] = 1;
        }
    const DropMargin::Cells held = DropMargin::held(f.W, f.H, f.area, f.strokes, kReach);
    for (std::size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(held[i], 0) << "at " << i % f.W << "," << i / f.W;
}

// Mirrored and transposed boxes give the mirrored and transposed answer, pixel for pixel.
TEST(DropMargin, a_turned_box_is_held_as_the_turned_box)
{
    const Fixture f(true);
    const DropMargin::Cells held = DropMargin::held(f.W, f.H, f.area, f.strokes, kReach);
    struct Turn {
        const char* name;
        bool transposed;
        std::function<std::pair<int, int>(int, int)> to; // (x, y) of the box to the turned box's
    };
    const int W = f.W, H = f.H;
    const Turn turns[] = {
        {"mirrored", false, [W](int x, int y) { return std::pair{W - 1 - x, y}; }},
        {"flipped", false, [H](int x, int y) { return std::pair{x, H - 1 - y}; }},
        {"transposed", true, [](int x, int y) { return std::pair{y, x}; }},
    };
    for (const Turn& t : turns) {
        const int tw = t.transposed ? H : W, th = t.transposed ? W : H;
        DropMargin::Cells area(f.area.size()), strokes(f.strokes.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto [u, v] = t.to(x, y);
                area[std::size_t(v) * tw + std::size_t(u)] = f.area[std::size_t(y) * W + std::size_t(x)];
                strokes[std::size_t(v) * tw + std::size_t(u)] = f.strokes[std::size_t(y) * W + std::size_t(x)];
            }
        const DropMargin::Cells turned = DropMargin::held(tw, th, area, strokes, kReach);
        std::size_t differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto [u, v] = t.to(x, y);
                differ += turned[std::size_t(v) * tw + std::size_t(u)] != held[std::size_t(y) * W + std::size_t(x)];
            }
        EXPECT_EQ(differ, 0u) << t.name;
    }
}

// The blocks of rows and columns that run in parallel give the bytes of one thread: boxes
// taller and wider than several blocks, with the area's outline and the strokes crossing the
// blocks' borders, and one whose height and width are no multiple of a block.
TEST(DropMargin, held_is_the_same_on_any_thread_count)
{
    struct Case {
        int w, h;
        double cx, cy, r;
    };
    const Case cases[] = {{160, 120, 60, 60, 30}, {333, 77, 101, 37, 25}, {45, 261, 22, 130, 15}};
    for (const Case& c : cases) {
        DropMargin::Cells area(std::size_t(c.w) * c.h, 0), strokes(area.size(), 0);
        std::size_t bar = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::size_t i = std::size_t(y) * c.w + std::size_t(x);
                const double rho = std::hypot(x - c.cx, y - c.cy);
                area[i] = rho <= c.r || (x >= c.cx && std::abs(y - c.cy) < c.r * 0.4);
                if (rho >= c.r + 10 && rho < c.r + 13)
                    strokes[i] = 1;
                if (std::abs(y - c.cy) < 2 && std::abs(x - c.cx) < c.r / 2)
                    strokes[i] = 2;
            }
        DropMargin::Cells one;
        {
            const Tavno::Tasks::ScopedThreadCount count(1);
            one = DropMargin::held(c.w, c.h, area, strokes, kReach);
        }
        for (const std::uint8_t v : one)
            bar += v;
        EXPECT_GT(bar, 0u) << c.w << "x" << c.h << ": nothing held, the case shows no fault";
        for (const int threads : {2, 5, 16}) {
            const Tavno::Tasks::ScopedThreadCount count(threads);
            for (int round = 0; round < 3; ++round)
                ASSERT_EQ(DropMargin::held(c.w, c.h, area, strokes, kReach), one)
                    << c.w << "x" << c.h << " on " << threads << " threads";
        }
    }
}

// Against the least squared distance to every marked pixel, on scattered marks and on none; a
// box wider and taller than the blocks of columns and rows that run in parallel, on one thread
// and on several, and boxes mostly beyond the reach of every mark.
TEST(DropMargin, squared_distances_are_exact_below_the_reach)
{
    struct Case {
        int w, h, marks, reach, threads;
    };
    const Case cases[] = {{37, 23, 5, 12, 1}, {64, 64, 1, 100, 1}, {50, 9, 20, 3, 1}, {17, 40, 0, 8, 1},
                          {203, 71, 9, 60, 1}, {203, 71, 9, 60, 4}, {130, 150, 3, 200, 4},
                          // Several blocks of columns; most rows and columns beyond the reach of any mark.
                          {300, 180, 4, 10, 1}, {300, 180, 4, 10, 4}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const Tavno::Tasks::ScopedThreadCount count(c.threads);
        DropMargin::Cells from(std::size_t(c.w) * c.h, 0);
        std::vector<std::pair<int, int>> at;
        for (int k = 0; k < c.marks; ++k) {
            const int x = int(random() % unsigned(c.w)), y = int(random() % unsigned(c.h));
            from[std::size_t(y) * c.w + std::size_t(x)] = 1;
            at.push_back({x, y});
        }
        const DropMargin::Distances d = DropMargin::squaredDistances(c.w, c.h, from, c.reach);
        const double limit = double(c.reach + 1) * (c.reach + 1);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                double best = 1e300;
                for (const auto& [px, py] : at)
                    best = std::min(best, double(x - px) * (x - px) + double(y - py) * (y - py));
                const double got = d[std::size_t(y) * c.w + std::size_t(x)];
                if (best < limit)
                    ASSERT_EQ(got, best) << c.w << "x" << c.h << " at " << x << "," << y;
                else
                    ASSERT_GE(got, limit) << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

} // namespace
