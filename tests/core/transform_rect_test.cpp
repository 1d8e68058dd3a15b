// The integer box of a transformed rectangle, and line segments.
#include "core/geometry/Line.h"
#include "core/geometry/TransformRect2AABB.h"

#include <gtest/gtest.h>

using Tavno::TransformRect2AABB;
using Tavno::tAffineTransform;
using Tavno::Detail::LineT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

TEST(TransformRect2AABB, mapped_corners_round_half_away_from_zero_before_the_box_is_taken)
{
    tAffineTransform<double> t;
    // Entries 0 and 4 scale x and y; 6 and 7 are added afterwards, so x = 1 gives 1 x 0.5 - 0.25 =
    // 0.25.
    t.m[0] = 0.5;
    t.m[4] = 0.5;
    t.m[6] = -0.25;
    t.m[7] = 0.25;
    // Corners (1, 1) -> (0.25, 0.75), (4, 6) -> (1.75, 3.25): rounded (0, 1) and (2, 3).
    EXPECT_EQ(TransformRect2AABB(t, RectT<int>(1, 1, 4, 6)), RectT<int>(0, 1, 2, 3));
    // Negative halves go away from zero: (-3, -5) x 0.5 = (-1.5, -2.5) -> (-2, -3).
    t.m[6] = t.m[7] = 0.0;
    // The far corner goes the other way, (1.5, 2.5) -> (2, 3), so the box stays symmetric.
    // Rounding halves upwards would give -1 and -2 on the near side.
    EXPECT_EQ(TransformRect2AABB(t, RectT<double>(-3, -5, 3, 5)), RectT<int>(-2, -3, 2, 3));
}

TEST(TransformRect2AABB, a_rotation_takes_the_extremes_of_all_four_corners)
{
    // A quarter turn: (x, y) -> (-y, x), then moved by (100, 10).
    tAffineTransform<double> t;
    // Here x' = m[3] * y + m[6] and y' = m[1] * x + m[7]. The rectangle's top-left corner lands on
    // the box's right side, so its edges can't be carried over in order.
    t.m[0] = 0.0;
    t.m[1] = 1.0;
    t.m[3] = -1.0;
    t.m[4] = 0.0;
    t.m[6] = 100.0;
    t.m[7] = 10.0;
    // Corners (10, 20), (30, 20), (30, 50), (10, 50) -> (80, 20), (80, 40), (50, 40), (50, 20).
    EXPECT_EQ(TransformRect2AABB(t, RectT<int>(10, 20, 30, 50)), RectT<int>(50, 20, 80, 40));
    // Fractions survive until after the mapping: y' = 10.4 + 10 = 20.4 -> 20 and x' = 100 - 49.6 =
    // 50.4 -> 50.
    EXPECT_EQ(TransformRect2AABB(t, RectT<double>(10.4, 20.0, 30.0, 49.6)), RectT<int>(50, 20, 80, 40));
}

TEST(LineT, a_line_converts_and_compares_by_its_end_points)
{
    const LineT<double> d(1.5, -2.5, 3.0, 4.0);
    EXPECT_EQ(d.p1(), PointT<double>(1.5, -2.5));
    EXPECT_EQ(d.p2(), PointT<double>(3.0, 4.0));
    EXPECT_EQ(d.dx(), 1.5);
    // A cast drops the fraction, so -2.5 becomes -2, where the box above would round it to -3.
    EXPECT_EQ(LineT<int>(d), LineT<int>(1, -2, 3, 4)) << "converted per coordinate like a cast";
    EXPECT_NE(LineT<int>(PointT<int>(1, 2), PointT<int>(3, 4)), LineT<int>(1, 2, 3, 5));
}
