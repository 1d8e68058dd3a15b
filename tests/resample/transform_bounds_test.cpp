/*
 * Maps integer rectangles through affine transforms and compares the integer bounds from
 * transformRectBounds with a table of expected rectangles.
 */
#include "resample/TransformBounds.h"

#include "AffineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Tavno::DataStorage::transformRectBounds;
using Tavno::Detail::Rect;
using ResampleTest::affine;

TEST(TransformBounds, truncate_toward_zero_and_take_in_all_corners)
{
    // Cosine and sine of 45 degrees: 64 * c is 45.25, so the turned square spans x -45.25 to
    // 45.25.
    const double c = std::sqrt(0.5);
    struct Case {
        Rect in;
        Tavno::tAffineTransform<double> xf;
        Rect expected;
    };
    // Expected right and bottom are the largest corner truncated, plus one: in the last row 4 -
    // 2.5 = 1.5 gives 2, while left -2.5 gives -2, not the floor -3.
    const Case cases[] = {
        {{0, 0, 10, 10}, affine(0.5, 0, 0, 0.5, 0, 0), {0, 0, 6, 6}},
        {{0, 0, 10, 10}, affine(1, 0, 0, 1, -0.7, 0), {0, 0, 10, 11}}, // -0.7 truncates to 0
        {{3, 4, 70, 80}, affine(1, 0, 0, 1, 0, 0), {3, 4, 71, 81}},
        {{0, 0, 64, 64}, affine(c, c, -c, c, 0, 0), {-45, 0, 46, 91}}, // corners on one vertical line
        {{0, 0, 20, 10}, affine(-1, 0, 0, 1, 30, 0), {10, 0, 31, 11}}, // a flip keeps its bounds
        {{0, 0, 4, 4}, affine(1, 0, 0, 1, -2.5, -3.5), {-2, -3, 2, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(transformRectBounds(k.in, k.xf), k.expected) << k.in;
}
