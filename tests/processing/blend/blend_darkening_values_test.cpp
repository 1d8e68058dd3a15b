// Single elements of darken, colour burn and multiply against the values their definitions
// state, bit for bit, in each working type and result type: where each rounding happens, the
// premultiplied tests of colour burn, darken's own 8-bit numerator and the float groupings.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace BlendTest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kC8 = 1.0f / 255.0f;
constexpr bool P = false;

const std::vector<Case> kMultiply = {
    {Multiply, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 78},
    {Multiply, -2, -1, -1, -1, P, 1, 200, 255, 100, 255, 20046},
    {Multiply, -3, -1, -1, -1, P, 1, 200, 255, 100, 255, 0.30588236},
    {Multiply, -1, -1, -1, -1, P, 0.5f, 200, 255, 100, 255, 139},
    {Multiply, -1, -1, -1, -1, P, 1, 200, 128, 100, 128, 126},
    // The blend term rounds on its own: one rounding of the whole numerator would give 3.
    {Multiply, -1, -1, -1, -1, P, 1, 5, 255, 5, 128, 2},
    {Multiply, -1, -1, -1, -1, P, 0.5f, 5, 255, 5, 255, 2},
    {Multiply, -1, -1, -1, -1, P, 1, 77, 255, 255, 255, 77},
    {Multiply, -1, -1, -1, -1, P, 1, 77, 255, 0, 255, 0},
    {Multiply, -1, -1, -1, -1, P, 1, 255, 255, 255, 255, 255},
    {Multiply, -3, -1, -1, -1, P, 1, 255, 255, 255, 255, 1.0},
    {Multiply, -1, -1, -1, -1, P, 1, 100, 3, 200, 0, 85},
    {Multiply, -1, -1, -1, -1, P, 1, 9, 0, 127, 1, 0},
    {Multiply, -1, -1, -1, -1, P, 1, 9, 0, 128, 1, 255},
    {Multiply, -2, -2, -2, -2, P, 1, 51400, 65535, 25700, 65535, 20157},
    {Multiply, -2, -2, -2, -2, P, 0.5f, 51400, 65535, 25700, 65535, 35778},
    {Multiply, -2, -2, -2, -2, P, 1, 256, 65535, 256, 32768, 129},
    {Multiply, -2, -2, -2, -2, P, 0.5f, 256, 65535, 256, 65535, 129},
    {Multiply, -2, -2, -2, -2, P, 1, 256, 65535, 256, 65535, 1},
    {Multiply, -1, -1, -1, -2, P, 1, 200, 255, 100, 65535, 78},
    {Multiply, -1, -1, -1, -2, P, 1, 200, 255, 100, 32768, 139},
    {Multiply, -2, -1, -1, -2, P, 0.5f, 200, 255, 100, 65535, 35778},
    // 8-bit colours on the 16-bit scale: the narrowed 16-bit product, not the 8-bit one.
    {Multiply, -1, -1, -1, -2, P, 1, 1, 255, 128, 65535, 0},
    {Multiply, -1, -1, -1, -1, P, 1, 1, 255, 128, 255, 1},
    {Multiply, -3, -3, -3, -3, P, 1, 0.8, 1, 0.4, 1, 0.32000002},
    {Multiply, -2, -3, -3, -3, P, 1, 0.8, 1, 0.4, 1, 20971},
    {Multiply, -3, -3, -3, -3, P, 1, 0.8, 0.5, 0.4, 0.5, 0.50666672},
    {Multiply, -3, -3, -3, -3, P, 1, 0.5, 1, 0.5, 1, 0.25},
    {Multiply, -3, -1, -1, -3, P, 1, 200, 255, 100, 1, 0.30757406},
    {Multiply, -3, -3, -3, -3, P, 1, 0.9, 1, 1.2, 1, 1.0},
};

const std::vector<Case> kColorBurn = {
    {ColorBurn, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 115},
    {ColorBurn, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 2},
    {ColorBurn, -1, -1, -1, -1, P, 1, 200, 128, 100, 128, 138},
    {ColorBurn, -1, -1, -1, -1, P, 0.5f, 200, 255, 100, 255, 158},
    {ColorBurn, -1, -1, -1, -1, P, 1, 100, 255, 155, 255, 0},
    {ColorBurn, -1, -1, -1, -1, P, 1, 100, 255, 156, 255, 2},
    {ColorBurn, -1, -1, -1, -1, P, 1, 255, 255, 1, 255, 255},
    {ColorBurn, -1, -1, -1, -1, P, 1, 255, 255, 0, 255, 255},
    {ColorBurn, -2, -2, -2, -2, P, 1, 65535, 65535, 0, 65535, 65535},
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 255, 0, 255, 0},
    {ColorBurn, -2, -2, -2, -2, P, 1, 65534, 65535, 0, 65535, 0},
    // A base whose product with a thin alpha rounds to that alpha counts as white.
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 127, 0, 255, 127},
    {ColorBurn, -1, -1, -1, -1, P, 1, 255, 127, 0, 255, 127},
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 127, 0, 238, 131},
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 128, 0, 255, 0},
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 100, 0, 255, 100},
    {ColorBurn, -1, -1, -1, -1, P, 1, 254, 100, 1, 255, 1},
    // A top whose product with a thin alpha rounds to 0 counts as black.
    {ColorBurn, -1, -1, -1, -1, P, 1, 50, 255, 100, 1, 50},
    {ColorBurn, -1, -1, -1, -1, P, 1, 77, 255, 200, 0, 77},
    {ColorBurn, -1, -1, -1, -1, P, 1, 77, 3, 200, 0, 85},
    {ColorBurn, -1, -1, -1, -1, P, 1, 77, 0, 0, 255, 0},
    {ColorBurn, -1, -1, -1, -1, P, 1, 77, 0, 77, 255, 77},
    {ColorBurn, -1, -1, -1, -1, P, 1, 77, 0, 200, 0, 77},
    {ColorBurn, -1, -1, -1, -1, P, 1, 255, 254, 100, 100, 255},
    {ColorBurn, -1, -1, -1, -1, P, 1, 50, 255, 30, 255, 0},
    {ColorBurn, -2, -2, -2, -2, P, 1, 51400, 65535, 25700, 65535, 29491},
    {ColorBurn, -1, -2, -2, -2, P, 1, 51400, 65535, 25700, 65535, 115},
    {ColorBurn, -3, -1, -1, -3, P, 1, 200, 255, 100, 1, 0.45000023},
    {ColorBurn, -1, -1, -1, -3, P, 1, 200, 255, 100, 1, 115},
    {ColorBurn, -2, -1, -1, -3, P, 1, 200, 255, 100, 1, 29491},
    {ColorBurn, -3, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 1.0},
    {ColorBurn, -3, -3, -3, -3, P, 1, 0.999, 1, 0.0, 1, 0.0},
    {ColorBurn, -3, -3, -3, -3, P, 1, 0.75, 1, 0.5, 1, 0.5},
    {ColorBurn, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 0.0},
    {ColorBurn, -3, -3, -3, -3, P, 1, 0.25, 1, kNaN, 1, kNaN},
};

const std::vector<Case> kDarken = {
    // The 8-bit triple products round with the addend 32258 (32512 would give 128 and 191).
    {Darken, -1, -1, -1, -1, P, 0.5f, 255, 255, 1, 255, 127},
    {Darken, -1, -1, -1, -1, P, 1, 255, 255, 1, 128, 127},
    {Darken, -1, -1, -1, -1, P, 1, 127, 128, 254, 255, 190},
    {Darken, -1, -1, -1, -1, P, 1, 1, 128, 9, 0, 0},
    {Darken, -1, -1, -1, -1, P, 0, 1, 128, 9, 200, 0},
    {Darken, -1, -1, -1, -1, P, 1, 200, 128, 9, 0, 199},
    {Darken, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 100},
    {Darken, -1, -1, -1, -1, P, 1, 100, 255, 200, 255, 100},
    {Darken, -1, -1, -1, -1, P, 0.5f, 200, 255, 100, 255, 150},
    {Darken, -1, -1, -1, -1, P, 1, 200, 128, 100, 255, 100},
    {Darken, -1, -1, -1, -1, P, 1, 0, 0, 255, 255, 255},
    {Darken, -2, -1, -1, -1, P, 1, 200, 255, 100, 255, 25700},
    {Darken, -3, -1, -1, -1, P, 1, 0, 0, 255, 255, 1.0},
    // X and Y differ by one unit on equal colours: the smaller is taken.
    {Darken, -2, -2, -2, -2, P, 1, 15596, 38840, 15596, 35667, 15595},
    {Darken, -2, -2, -2, -2, P, 1, 40000, 65535, 20000, 65535, 20000},
    {Darken, -2, -2, -2, -2, P, 1, 20000, 65535, 40000, 65535, 20000},
    {Darken, -2, -2, -2, -2, P, 0.5f, 40000, 65535, 20000, 65535, 30000},
    {Darken, -2, -2, -2, -2, P, 1, 40000, 0, 20000, 65535, 20000},
    {Darken, -2, -2, -2, -2, P, 0.5f, 40000, 0, 20000, 65535, 19999},
    {Darken, -2, -2, -2, -2, P, 1, 40000, 65535, 20000, 0, 40000},
    {Darken, -1, -1, -1, -2, P, 1, 200, 255, 100, 65535, 100},
    {Darken, -1, -1, -1, -2, P, 1, 200, 255, 100, 32768, 150},
    {Darken, -1, -1, -1, -3, P, 1, 200, 255, 100, 1.0, 100},
    {Darken, -1, -1, -1, -3, P, 1, 200, 255, 100, 0.5, 150},
    {Darken, -1, -1, -1, -3, P, 1, 200, 128, 100, 0.5, 133},
    // Single precision decides: the same steps in double precision give 13.
    {Darken, -1, -1, -1, -3, P, 1, 11, 210, 23, double(2.0f / 3.0f), 12},
    {Darken, -3, -3, -3, -3, P, 1, 0.8, 1, 0.4, 1, double(0.4f)},
    {Darken, -3, -3, -3, -3, P, 1, 0.8, 0.5, 0.4, 0.5, 0.53333336},
};

TEST(BlendDarkeningValues, multiply_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kMultiply)
        check(c);
}

TEST(BlendDarkeningValues, color_burn_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kColorBurn)
        check(c);
}

TEST(BlendDarkeningValues, darken_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kDarken)
        check(c);
}

TEST(BlendDarkeningValues, eight_bit_darken_forms_its_own_numerator_where_the_others_share_one)
{
    // A weighted top of nothing over a thin base of 1: darken's triple products give 0, the
    // shared Porter-Duff part of rounded premultiplied colours gives 1.
    for (Mode m : {Darken, Multiply, ColorBurn, Overlay, HardLight})
        check({m, -1, -1, -1, -1, P, 1, 1, 128, 77, 0, m == Darken ? 0.0 : 1.0});
}

TEST(BlendDarkeningValues, opaque_colour_burn_is_full_less_the_rounded_quotient)
{
    // Both alphas full: M - min(M, round(M (M - Cb) / Cs)) for Cs > 0, with halves rounded up;
    // a top of 0 gives full over a full base and 0 under it.
    for (int cb = 0; cb < 256; ++cb)
        for (int cs = 0; cs < 256; ++cs) {
            double want;
            if (cs == 0)
                want = cb == 255 ? 255 : 0;
            else
                want = 255 - std::min(255.0, std::floor((255.0 * (255 - cb) + cs / 2) / cs));
            check({ColorBurn, -1, -1, -1, -1, P, 1, double(cb), 255, double(cs), 255, want});
        }
}

} // namespace
