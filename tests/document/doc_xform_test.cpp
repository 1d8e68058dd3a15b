/*
 * Checks how sDocXForm maps points between contents and image coordinates, and how its operations
 * change the parameters behind that mapping. A transform carries its parameters (pivot, scale,
 * shear, angle, translation) next to two matrices, and the mappings are compared with a
 * calculation made from the parameters alone. general() supplies the rotated, sheared and mirrored
 * transform that several tests share. After a direct write to a parameter the tests call
 * UpdateMatrices or ContentsResize before they map a point, because a plain assignment leaves the
 * matrices as they were.
 */
#include "document/DocXForm.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tavno::Document;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

const double kPi = 3.14159265358979323846;

// The mapping written out as the parameters describe it, independent of the matrices.
PointT<double> mapByHand(const sDocXForm& x, double px, double py)
{
    // The order is part of the contract: pivot to the origin, scale, shear, rotate, translate. For
    // general(), whose pivot is (50, 25), the point (0, 0) gives u = -75 and v = 18.75.
    const double u = (px - x.pivot.x) * x.scale.x;
    const double v = (py - x.pivot.y) * x.scale.y;
    // Both sheared values come from the unsheared u and v; feeding u2 into v2 would describe
    // another matrix. Continuing the example, u2 = -71.25 and v2 = 26.25.
    const double u2 = u + v * x.shear.x;
    const double v2 = u * x.shear.y + v;
    const double a = double(x.angle) * kPi / 180;
    return {u2 * std::cos(a) - v2 * std::sin(a) + x.translation.x, u2 * std::sin(a) + v2 * std::cos(a) + x.translation.y};
}

sDocXForm general()
{
    sDocXForm x;
    // ContentsResize goes first because it sets the pivot, which the later lines keep; the
    // translation it works out is replaced by (40, 70).
    x.ContentsResize({10, 20}, {100, 50});
    x.angle = 30;
    x.scale = {1.5, -0.75};
    x.shear = {0.2, -0.1};
    x.translation = {40, 70};
    x.UpdateMatrices();
    return x;
}

bool isIdentity(const Tavno::tAffineTransform<double>& m)
{
    // The identity is symmetric, so this table fits m whether it is stored by rows or by columns.
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        if (m.m[i] != id[i])
            return false;
    return true;
}

} // namespace

TEST(DocXForm, default_transform_is_empty_with_identity_matrices)
{
    sDocXForm x;
    EXPECT_TRUE(x.IsEmpty());
    EXPECT_EQ(x.contents, RectT<int>(0, 0, -1, -1));
    EXPECT_EQ(x.PivotInImage(), PointT<double>(0, 0));
    EXPECT_TRUE(isIdentity(x.forward));
    EXPECT_TRUE(isIdentity(x.inverse));
    sDocXForm y = x;
    y.Inverse();
    EXPECT_TRUE(y == x);
    EXPECT_EQ(y.scale, x.scale);
}

TEST(DocXForm, emptiness_needs_no_area_and_a_negative_edge)
{
    // Both conditions must hold: (5, 5, 5, 5) has no area but no negative edge, and (-10, -10, -5,
    // -5) has negative edges but covers 5 by 5, so neither is empty.
    const struct {
        RectT<int> r;
        bool empty;
    } cases[] = {
        {{0, 0, -1, -1}, true}, {{5, 5, 5, 5}, false}, {{0, 0, 10, 10}, false},
        {{-10, -10, -5, -5}, false}, {{3, 3, -1, 3}, true}, {{0, 4, 10, -2}, true},
    };
    for (const auto& c : cases) {
        sDocXForm x;
        x.contents = c.r;
        EXPECT_EQ(x.IsEmpty(), c.empty) << c.r;
    }
}

TEST(DocXForm, set_with_position_and_size_maps_contents_by_the_position)
{
    sDocXForm x;
    x.Set(PointT<int>(10, 20), SizeT<int>(100, 50));
    // The pivot is half the size and the translation is position plus pivot: 10 + 50 and 20 + 25.
    // The pivot cancels in the mapping, so contents (0, 0) lands on the position itself.
    EXPECT_EQ(x.pivot, PointT<double>(50, 25));
    EXPECT_EQ(x.translation, PointT<double>(60, 45));
    EXPECT_EQ(x.ContentsToImage(PointT<double>(0, 0)), PointT<double>(10, 20));
    EXPECT_EQ(x.ContentsToImage(PointT<int>(99, 49)), PointT<int>(109, 69));
}

TEST(DocXForm, matrices_follow_the_parameters)
{
    const sDocXForm x = general();
    const double pts[][2] = {{0, 0}, {100, 0}, {37.5, 12.25}, {-3, 80}};
    for (const auto& p : pts) {
        const PointT<double> want = mapByHand(x, p[0], p[1]);
        const PointT<double> got = x.ContentsToImage(PointT<double>(p[0], p[1]));
        // The match with the hand calculation is allowed 1e-5, while the round trip below must
        // close to 1e-9: the two matrices have to undo each other more tightly than they follow
        // the formula.
        EXPECT_NEAR(got.x, want.x, 1e-5);
        EXPECT_NEAR(got.y, want.y, 1e-5);
        const PointT<double> back = x.ImageToContents(got);
        EXPECT_NEAR(back.x, p[0], 1e-9);
        EXPECT_NEAR(back.y, p[1], 1e-9);
    }
}

TEST(DocXForm, contents_resize_of_a_rotated_transform_puts_the_rotated_box_at_the_position)
{
    sDocXForm x;
    x.angle = 90;
    x.ContentsResize({10, 20}, {100, 50});
    EXPECT_EQ(x.angle, 90.0f);
    EXPECT_EQ(x.pivot, PointT<double>(50, 25));
    // Turned by 90 degrees about its pivot, the box reaches 25 to either side and 50 up and down.
    // For its corner to sit at (10, 20), the pivot has to land at (35, 70).
    const RectT<double> box = x.ContentsToImage(RectT<double>(0, 0, 100, 50));
    EXPECT_NEAR(box.left, 10, 1e-4);
    EXPECT_NEAR(box.top, 20, 1e-4);
    EXPECT_NEAR(box.width(), 50, 1e-4);
    EXPECT_NEAR(box.height(), 100, 1e-4);
    const PointT<double> lt = x.InImageOffsetLT();
    EXPECT_NEAR(lt.x, 10, 1e-4);
    EXPECT_NEAR(lt.y, 20, 1e-4);
}

TEST(DocXForm, change_pivot_keeps_every_image_position)
{
    sDocXForm x = general();
    const sDocXForm same = x;
    x.ChangePivot(PointT<double>(x.pivot.x + 5e-7, x.pivot.y));
    EXPECT_EQ(x.pivot, same.pivot);
    EXPECT_EQ(x.translation, same.translation);

    // The pivot's image position is the translation itself, so to keep every point in place the
    // translation must become the old image of (3, 44), about (-19.92, 27.09).
    x.ChangePivot(PointT<double>(3, 44));
    EXPECT_EQ(x.pivot, PointT<double>(3, 44));
    const double pts[][2] = {{0, 0}, {100, 50}, {20, 30}};
    for (const auto& p : pts) {
        const PointT<double> a = same.ContentsToImage(PointT<double>(p[0], p[1]));
        const PointT<double> b = x.ContentsToImage(PointT<double>(p[0], p[1]));
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST(DocXForm, comparison_ignores_matrices_and_allows_one_millionth)
{
    const sDocXForm a = general();
    sDocXForm b = a;
    b.forward.m[6] += 100;
    b.inverse.m[0] = 42;
    EXPECT_TRUE(a == b);
    sDocXForm c = a;
    // 2e-6 lies just beyond the tolerance; the 5e-7 used for the next copy lies within it.
    c.translation.x += 2e-6;
    EXPECT_FALSE(a == c);
    sDocXForm d = a;
    d.translation.y += 5e-7;
    EXPECT_TRUE(a == d);
}

TEST(DocXForm, horizontal_flip_mirrors_about_the_pivot_and_twice_restores)
{
    const sDocXForm a = general();
    sDocXForm f = a;
    f.Flip(true);
    const PointT<double> centre = a.translation; // the pivot's image position
    const double pts[][2] = {{0, 0}, {100, 50}, {20, 30}};
    for (const auto& p : pts) {
        const PointT<double> before = a.ContentsToImage(PointT<double>(p[0], p[1]));
        const PointT<double> after = f.ContentsToImage(PointT<double>(p[0], p[1]));
        EXPECT_NEAR(after.x, 2 * centre.x - before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
    }
    // The parameters themselves must come back, not merely an equivalent mapping reached through
    // another angle and scale.
    f.Flip(true);
    EXPECT_EQ(f.angle, a.angle);
    EXPECT_EQ(f.scale, a.scale);
    EXPECT_EQ(f.shear, a.shear);
    EXPECT_EQ(f.translation, a.translation);
}

TEST(DocXForm, inverse_and_combine_of_pure_translations)
{
    sDocXForm a;
    a.Set(PointT<int>(10, 20), SizeT<int>(4, 4));
    sDocXForm b;
    b.Set(PointT<int>(0, 0), SizeT<int>(4, 4));
    b.translation = {7, -3};
    a.Combine(b);
    // In pure translations the pivots add as well: a moves x by 12 - 2 = 10, b by 7 - 2 = 5, and
    // the result by 19 - 4 = 15. The inverse negates both, and -19 + 4 = -15 undoes it.
    EXPECT_EQ(a.translation, PointT<double>(12 + 7, 22 - 3));
    EXPECT_EQ(a.pivot, PointT<double>(4, 4));
    EXPECT_EQ(a.scale, PointT<double>(1, 1));
    a.Inverse();
    EXPECT_EQ(a.translation, PointT<double>(-19, -19));
    EXPECT_EQ(a.pivot, PointT<double>(-4, -4));
}

TEST(DocXForm, shear_angles_round_trip_and_guard_empty_sizes)
{
    sDocXForm x = general();
    const PointT<double> angles = x.ShearToAngles();
    const PointT<double> shear = x.AnglesToShear(angles);
    EXPECT_NEAR(shear.x, x.shear.x, 1e-12);
    EXPECT_NEAR(shear.y, x.shear.y, 1e-12);
    // scale (1.5, -0.75): shear.x 0.2 seen through |sy / sx| = 0.5.
    EXPECT_NEAR(angles.x, std::atan(0.1) * 180 / kPi, 1e-9);

    sDocXForm empty;
    EXPECT_EQ(empty.ShearToAngles(), PointT<double>(0, 0));
    // A width of 0 gives zero angles on both axes instead of a division by zero.
    EXPECT_EQ(ShearSidesToAngles(PointT<double>(5, 5), SizeT<int>(0, 10)), PointT<double>(0, 0));
    const PointT<double> sides = ShearAnglesToSides(PointT<double>(45, -30), SizeT<int>(80, 40));
    // Each side is measured over the other dimension: x is height 40 times tan 45, y is width 80
    // times tan -30.
    EXPECT_NEAR(sides.x, 40, 1e-9);
    EXPECT_NEAR(sides.y, -80 * std::tan(kPi / 6), 1e-9);
    const PointT<double> back = ShearSidesToAngles(sides, SizeT<int>(80, 40));
    EXPECT_NEAR(back.x, 45, 1e-9);
    EXPECT_NEAR(back.y, -30, 1e-9);
}

TEST(DocXForm, integer_mappings_truncate_toward_zero)
{
    sDocXForm x;
    x.Set(PointT<int>(0, 0), SizeT<int>(10, 10));
    x.translation = {x.pivot.x - 0.7, x.pivot.y + 2.9};
    x.UpdateMatrices();
    // The exact image point is (-0.7, 2.9). Rounding down would give x = -1 and rounding to
    // nearest would give (-1, 3); the way back passes (0.7, -2.9).
    EXPECT_EQ(x.ContentsToImage(PointT<int>(0, 0)), PointT<int>(0, 2));
    EXPECT_EQ(x.ImageToContents(PointT<int>(0, 0)), PointT<int>(0, -2));
}
