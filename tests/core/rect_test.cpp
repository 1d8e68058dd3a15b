#include "core/geometry/Rect.h"

#include <gtest/gtest.h>

#include <vector>

using Tavno::Detail::Rect;
using Tavno::Detail::RectD;
using Tavno::Detail::PointD;
using Tavno::Detail::Point;

TEST(Rect, emptiness_covers_zero_width_and_inverted_rectangles)
{
    EXPECT_TRUE((Rect{5, 5, 5, 9}).isEmpty());
    EXPECT_TRUE((Rect{3, 0, 1, 4}).isEmpty());
    EXPECT_TRUE(Rect{}.isEmpty());
    EXPECT_FALSE((Rect{0, 0, 1, 1}).isEmpty());
    EXPECT_EQ((Rect{2, 3, 7, 11}).width(), 5);
    EXPECT_EQ((Rect{2, 3, 7, 11}).height(), 8);
}

TEST(Rect, bounding_rectangle_ignores_empty_operands)
{
    struct Case { Rect a, b, expected; };
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, {}, {0, 0, 10, 10}},
        {{}, {2, 2, 4, 4}, {2, 2, 4, 4}},
        {{0, 0, 10, 10}, {5, 5, 5, 50}, {0, 0, 10, 10}},
        {{0, 0, 1, 1}, {5, 6, 7, 8}, {0, 0, 7, 8}},
        {{-5, 2, 0, 3}, {1, -1, 2, 0}, {-5, -1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a | c.b, c.expected) << c.a << " | " << c.b;
        Rect acc = c.a;
        acc |= c.b;
        EXPECT_EQ(acc, c.expected);
    }
}

TEST(Rect, intersection_keeps_an_empty_first_operand_unchanged)
{
    struct Case { Rect a, b, expected; };
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 10, 10}},
        {{7, 8, 7, 9}, {0, 0, 100, 100}, {7, 8, 7, 9}},
        {{3, 0, 1, 4}, {0, 0, 2, 2}, {3, 0, 1, 4}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {-5, 5, 5, 15}, {0, 5, 5, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a & c.b, c.expected) << c.a << " & " << c.b;
    EXPECT_TRUE(((Rect{0, 0, 10, 10}) & Rect{}).isEmpty());
}

TEST(Rect, mixed_coordinate_types_convert_the_argument)
{
    const RectD d{0.5, 0.5, 10.5, 10.5};
    EXPECT_EQ(d & (Rect{2, 2, 20, 20}), (RectD{2, 2, 10.5, 10.5}));
    EXPECT_EQ(d.translated(Point{1, 2}), (RectD{1.5, 2.5, 11.5, 12.5}));
    RectD acc{};
    acc |= Rect{1, 1, 3, 3};
    EXPECT_EQ(acc, (RectD{1, 1, 3, 3}));
    PointD p{1.5, 2.5};
    p += Point{1, 1};
    EXPECT_EQ(p, (PointD{2.5, 3.5}));
    EXPECT_EQ(p * 2, (PointD{5.0, 7.0}));
}

TEST(Rect, scaled_rounds_each_coordinate_half_away_from_zero)
{
    struct Case { Rect r; double s; Rect expected; };
    const std::vector<Case> cases = {
        {{1, 1, 3, 3}, 0.5, {1, 1, 2, 2}},
        {{-1, -1, 1, 1}, 0.5, {-1, -1, 1, 1}},
        {{-3, -5, 3, 5}, 0.5, {-2, -3, 2, 3}},
        {{10, 20, 30, 40}, 0.25, {3, 5, 8, 10}},
        {{2, 4, 6, 8}, 1.0, {2, 4, 6, 8}},
        {{1, 2, 3, 4}, 1.5, {2, 3, 5, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.r.scaled(c.s), c.expected) << c.r << " * " << c.s;
}

TEST(Rect, subtract_writes_bands_and_sides_in_order)
{
    Rect out[4];
    ASSERT_EQ((Rect{0, 0, 10, 10}).subtract({2, 2, 5, 5}, out), 4);
    EXPECT_EQ(out[0], (Rect{0, 0, 10, 2}));
    EXPECT_EQ(out[1], (Rect{0, 2, 2, 5}));
    EXPECT_EQ(out[2], (Rect{5, 2, 10, 5}));
    EXPECT_EQ(out[3], (Rect{0, 5, 10, 10}));

    ASSERT_EQ((Rect{0, 0, 10, 10}).subtract({0, 0, 10, 5}, out), 1);
    EXPECT_EQ(out[0], (Rect{0, 5, 10, 10}));

    ASSERT_EQ((Rect{0, 0, 10, 10}).subtract({20, 20, 30, 30}, out), 1);
    EXPECT_EQ(out[0], (Rect{0, 0, 10, 10}));

    ASSERT_EQ((Rect{0, 0, 10, 10}).subtract({-5, 3, 4, 20}, out), 2);
    EXPECT_EQ(out[0], (Rect{0, 0, 10, 3}));
    EXPECT_EQ(out[1], (Rect{4, 3, 10, 10}));
}

TEST(Rect, subtract_of_empty_or_equal_rectangles_writes_nothing)
{
    Rect out[4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_EQ((Rect{0, 0, 10, 10}).subtract({}, out), 0);
    EXPECT_EQ((Rect{0, 0, 10, 10}).subtract({0, 0, 10, 10}, out), 0);
    EXPECT_EQ((Rect{}).subtract({0, 0, 10, 10}, out), 0);
    EXPECT_EQ(out[0], (Rect{9, 9, 9, 9}));
}

TEST(Rect, subtract_pieces_cover_exactly_the_uncovered_part)
{
    // Every pair of rectangles from a small grid: pieces are disjoint, inside a, outside b,
    // and together with a & b they cover a.
    const int coords[] = {0, 2, 5, 8};
    std::vector<Rect> rects;
    for (int l : coords)
        for (int t : coords)
            for (int r : coords)
                for (int b : coords)
                    if (l < r && t < b)
                        rects.push_back({l, t, r, b});
    for (const Rect& a : rects) {
        for (const Rect& b : rects) {
            Rect out[4];
            const int n = a.subtract(b, out);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    int hits = 0;
                    for (int k = 0; k < n; ++k)
                        hits += out[k].contains(x, y) ? 1 : 0;
                    const bool expected = a.contains(x, y) && !b.contains(x, y) && a != b;
                    ASSERT_EQ(hits, expected ? 1 : 0) << a << " - " << b << " at " << x << "," << y;
                }
            }
        }
    }
}
