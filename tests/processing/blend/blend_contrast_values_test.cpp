// Single elements of overlay, hard light and soft light against the values their definitions
// state, bit for bit, in each working type and result type: the sides and their ties, the
// signed screen term, the premultiplied tests, single-precision grouping and the conversions.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace BlendTest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kC8 = 1.0f / 255.0f;
const float kC16 = 1.0f / 65535.0f;
constexpr bool P = false;

// An 8-bit working result v as each result type stores it.
double as16(double v)
{
    return v * 257.0;
}
double asFloat(double v)
{
    return double(float(v) * kC8);
}

// 16-bit fixed point: integer inputs, at least one 16-bit.
const std::vector<Case> kSixteen = {
    {HardLight, -2, -2, -2, -2, P, 1, 20000, 50000, 50000, 40000, 37067},
    {Overlay, -2, -2, -2, -2, P, 1, 20000, 50000, 50000, 40000, 30179},
    {HardLight, -2, -2, -2, -2, P, 0.5f, 20000, 50000, 50000, 40000, 29273},
    {Overlay, -2, -2, -2, -2, P, 0.5f, 20000, 50000, 50000, 40000, 25529},
    // Ties take the multiply side (the screen side would give 46218 and 21508).
    {HardLight, -2, -2, -2, -2, P, 1, 55642, 5945, 32765, 4580, 46211},
    {Overlay, -2, -2, -2, -2, P, 1, 32765, 9294, 5489, 5943, 21503},
    // The screen term is -1 (clamped at 0 it would give 32765).
    {HardLight, -2, -2, -2, -2, P, 1, 0, 2, 32768, 32769, 32763},
    {Overlay, -2, -2, -2, -2, P, 1, 32801, 1000, 0, 66, 30706},
    // Both alphas 0: the base straight into R.
    {HardLight, -1, -2, -2, -2, P, 1, 1234, 0, 999, 0, 5},
    {Overlay, -2, -2, -2, -2, P, 1, 1234, 0, 999, 0, 1234},
    {HardLight, -3, -2, -2, -2, P, 1, 1234, 0, 999, 0, double(1234.0f * kC16)},
    {Overlay, -3, -1, -1, -2, P, 1, 200, 0, 9, 0, double(200.0f * kC8)},
    // A weight that takes a top alpha of 1 to 0 over a transparent base.
    {HardLight, -2, -2, -2, -2, P, 1.0f / 65535.0f, 4321, 0, 999, 1, 4321},
    {HardLight, -2, -2, -2, -2, P, 1, 65535, 65535, 65535, 65535, 65535},
    {Overlay, -1, -2, -2, -2, P, 1, 65535, 65535, 65535, 65535, 255},
    {HardLight, -3, -2, -2, -2, P, 1, 65535, 65535, 65535, 65535, 1.0},
    {HardLight, -2, -2, -2, -2, P, 1, 1000, 300, 999, 0, 1092},
    {Overlay, -2, -2, -2, -2, P, 1, 1000, 300, 999, 0, 1092},
    {HardLight, -2, -2, -2, -2, P, 1, 1000, 0, 40000, 30000, 40000},
    {HardLight, -2, -2, -2, -2, P, 1, 1000, 0, 65535, 30000, 65535},
    // A transparent base under a weighted alpha of 1: the top is either black or full.
    {HardLight, -2, -2, -2, -2, P, 1.0f / 65535.0f, 0, 0, 32767, 40000, 0},
    {HardLight, -2, -2, -2, -2, P, 1.0f / 65535.0f, 0, 0, 32768, 40000, 65535},
    {Overlay, -2, -2, -2, -2, P, 2.0f / 65535.0f, 0, 0, 32768, 40000, 65535},
};

// 8-bit fixed point: all four inputs 8-bit.
const std::vector<Case> kEight = {
    {HardLight, -1, -1, -1, -1, P, 0.5f, 100, 255, 200, 255, 144},
    {Overlay, -1, -1, -1, -1, P, 0.5f, 100, 255, 200, 255, 128},
    {HardLight, -1, -1, -1, -1, P, 1, 100, 100, 77, 0, 99},
    {Overlay, -1, -1, -1, -1, P, 1, 100, 100, 200, 0, 99},
    {HardLight, -1, -1, -1, -1, P, 1, 200, 0, 9, 0, 200},
    {Overlay, -2, -1, -1, -1, P, 1, 200, 0, 9, 0, as16(200)},
    // The side moves with the alpha: 2 CsAs against As', not Cs against 128.
    {HardLight, -1, -1, -1, -1, P, 1, 100, 255, 127, 255, 100},
    {HardLight, -1, -1, -1, -1, P, 1, 100, 255, 128, 255, 101},
    {Overlay, -1, -1, -1, -1, P, 1, 100, 255, 127, 255, 100},
    {Overlay, -1, -1, -1, -1, P, 1, 100, 255, 128, 255, 100},
    {HardLight, -1, -1, -1, -1, P, 1, 100, 255, 191, 2, 99},
    {HardLight, -1, -1, -1, -1, P, 1, 100, 255, 192, 2, 101},
    // The screen term -1 held in an unsigned byte would give 255.
    {HardLight, -1, -1, -1, -1, P, 1, 0, 2, 128, 129, 123},
    {Overlay, -1, -1, -1, -1, P, 1, 128, 129, 0, 2, 123},
    {HardLight, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 129},
    {Overlay, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 129},
    {HardLight, -1, -1, -1, -1, P, 1, 127, 255, 127, 255, 126},
    {Overlay, -3, -1, -1, -1, P, 1, 127, 255, 127, 255, asFloat(126)},
    {Overlay, -2, -1, -1, -1, P, 1, 127, 255, 127, 255, as16(126)},
    {HardLight, -1, -1, -1, -1, P, 1, 255, 255, 255, 255, 255},
    {Overlay, -3, -1, -1, -1, P, 1, 255, 255, 255, 255, 1.0},
    {HardLight, -1, -1, -1, -1, P, 1, 0, 255, 0, 255, 0},
};

// Single precision: at least one float input.
const std::vector<Case> kFloat = {
    {HardLight, -3, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 0.625},
    {HardLight, -1, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 159},
    {HardLight, -2, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 40959},
    {Overlay, -3, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 0.375},
    {Overlay, -1, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 96},
    {Overlay, -2, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 24576},
    {HardLight, -3, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 0.4375},
    {HardLight, -1, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 112},
    {HardLight, -2, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 28672},
    {Overlay, -3, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 0.3125},
    {Overlay, -1, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 80},
    {Overlay, -2, -3, -3, -3, P, 0.5f, 0.25, 1, 0.75, 1, 20480},
    {HardLight, -3, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 0.395555586},
    {HardLight, -1, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 101},
    {HardLight, -2, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 25923},
    {Overlay, -3, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 0.360000014},
    {Overlay, -1, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 92},
    {Overlay, -2, -3, -3, -3, P, 1, 0.3, 0.8, 0.6, 0.5, 23593},
    {HardLight, -3, -3, -3, -3, P, 0.5f, 0.3, 0.8, 0.6, 0.5, 0.350588262},
    {HardLight, -1, -3, -3, -3, P, 0.5f, 0.3, 0.8, 0.6, 0.5, 89},
    {Overlay, -3, -3, -3, -3, P, 0.5f, 0.3, 0.8, 0.6, 0.5, 0.331764728},
    {Overlay, -1, -3, -3, -3, P, 0.5f, 0.3, 0.8, 0.6, 0.5, 85},
    {HardLight, -1, -1, -1, -3, P, 1, 200, 255, 64, 0.5, 150},
    {Overlay, -1, -1, -1, -3, P, 1, 200, 255, 64, 0.5, 186},
    // The 8-bit inputs become floats by the float nearest 1/255: a division by 255 would give 46.
    {Overlay, -1, -1, -1, -3, P, 1, 30, 255, 221, 0.75, 47},
    {HardLight, -1, -1, -1, -3, P, 1, 30, 255, 221, 0.75, 154},
    {HardLight, -3, -1, -3, -1, P, 1, 200, 255, 0.25, 255, 0.392156899},
    {Overlay, -3, -1, -3, -1, P, 1, 200, 255, 0.25, 255, 0.676470697},
    {HardLight, -3, -1, -3, -1, P, 1, 200, 255, 0.75, 255, 0.892156899},
    {Overlay, -3, -1, -3, -1, P, 1, 200, 255, 0.75, 255, 0.892156899},
    {HardLight, -3, -2, -2, -3, P, 1, 20000, 50000, 50000, 0.6, 0.561903954},
    {Overlay, -3, -2, -2, -3, P, 1, 20000, 50000, 50000, 0.6, 0.458275169},
    {HardLight, -2, -3, -2, -1, P, 1, 0.3, 0.8, 40000, 128, 26444},
    {Overlay, -2, -3, -2, -1, P, 1, 0.3, 0.8, 40000, 128, 23864},
    {HardLight, -2, -3, -2, -1, P, 0.5f, 0.3, 0.8, 40000, 128, 23253},
    {Overlay, -2, -3, -2, -1, P, 0.5f, 0.3, 0.8, 40000, 128, 21886},
    // Both alphas 0: the base straight into R.
    {HardLight, -1, -3, -3, -3, P, 1, 0.5, 0, 0.1, 0, 128},
    {Overlay, -2, -3, -3, -3, P, 1, 0.5, 0, 0.1, 0, 32768},
    {HardLight, -2, -3, -3, -3, P, 1, 0.3, 0, 0.1, 0, 19661},
    {Overlay, -1, -2, -2, -3, P, 1, 1234, 0, 9, 0, 5},
    {HardLight, -3, -2, -2, -3, P, 1, 1234, 0, 9, 0, double(1234.0f * kC16)},
    {Overlay, -2, -1, -1, -3, P, 1, 200, 0, 9, 0, 51400},
    {HardLight, -3, -1, -1, -3, P, 1, 200, 0, 9, 0, 0.784313798},
    {Overlay, -3, -3, -3, -3, P, 1, 1, 1, 1, 1, 1.0},
    {HardLight, -1, -3, -3, -3, P, 1, 1, 1, 1, 1, 255},
    {HardLight, -3, -3, -3, -3, P, 1, 0.3, 0, 0.7, 0.5, 0.699999988},
    {HardLight, -2, -3, -3, -3, P, 1, 0.3, 0, 0.7, 0.5, 45875},
    // Ties take the multiply side (the screen side would give 0.452879608 and 0.149350643).
    {HardLight, -3, -3, -3, -3, P, 1, 0.05, 0.05, 0.5, 0.45, 0.452879548},
    {Overlay, -3, -3, -3, -3, P, 1, 0.5, 0.05, 0.05, 0.15, 0.149350658},
    // Out of range: a negative quotient stays negative in float and is clamped to 0 in integers
    // (not wrapped to 205 and 52429); at U = 0 a base of 1.5 is clamped to full, one of -0.25 to
    // 0 (not 127, 32767 and 192, 49152).
    {HardLight, -3, -3, -3, -3, P, 1, 0.2, 1, -0.5, 1, -0.2},
    {Overlay, -3, -3, -3, -3, P, 1, 0.2, 1, -0.5, 1, -0.2},
    {HardLight, -1, -3, -3, -3, P, 1, 0.2, 1, -0.5, 1, 0},
    {Overlay, -2, -3, -3, -3, P, 1, 0.2, 1, -0.5, 1, 0},
    {HardLight, -3, -3, -3, -3, P, 1, 0.2, 1, 3.0, 1, 1.0},
    {Overlay, -1, -3, -3, -3, P, 1, 0.2, 1, 3.0, 1, 255},
    {HardLight, -3, -3, -3, -3, P, 1, 0.2, 2, 0.7, 2, 0.2},
    {Overlay, -3, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 1.5},
    {HardLight, -2, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 65535},
    {Overlay, -1, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 255},
    {HardLight, -3, -3, -3, -3, P, 1, -0.25, 0, 0.7, 0, -0.25},
    {Overlay, -2, -3, -3, -3, P, 1, -0.25, 0, 0.7, 0, 0},
    {HardLight, -1, -3, -3, -3, P, 1, -0.25, 0, 0.7, 0, 0},
    {HardLight, -1, -3, -3, -3, P, 1, kNaN, 1, 0.7, 1, 0},
    {Overlay, -2, -3, -3, -3, P, 1, 0.4, 1, kNaN, 1, 0},
    {HardLight, -3, -3, -3, -3, P, 1, 0.4, kNaN, 0.7, 1, kNaN},
    {Overlay, -3, -3, -3, -3, P, 1, kNaN, 0, 0.7, 0, kNaN},
    {HardLight, -1, -3, -3, -3, P, 1, 0.5, 0, kNaN, 0, 128},
};

// Soft light: N in single precision on every scale.
const std::vector<Case> kSoft = {
    {SoftLight, -3, -3, -3, -3, P, 1, 0.1, 1, 0.9, 1, 0.25679997},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.6, 1, 0.8, 1, 0.70475805},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.3, 1, 0.5, 1, double(0.3f)},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.25, 1, 1, 1, 0.5},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 0.375},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.25, 0.5, 1, 1, 0.75},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.01, 0.05, 0.7, 0, 0.010000001},
    {SoftLight, -3, -3, -3, -3, P, 1, -0.5, 0, 0.9, 0.3, double(0.9f)},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.4, 0, kNaN, 0, double(0.4f)},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.4, 1, kNaN, 1, kNaN},
    {SoftLight, -3, -3, -3, -3, P, 1, 0.4, kNaN, 0.7, 1, kNaN},
    {SoftLight, -3, -3, -3, -3, P, 1, 0, 3, 0, 2, 1.0},
    // The 8-bit scale: the base's side switches at 1/4 of its alpha (63 and 64 of 255).
    {SoftLight, -1, -1, -1, -1, P, 1, 63, 255, 255, 255, 127},
    {SoftLight, -1, -1, -1, -1, P, 1, 64, 255, 255, 255, 128},
    {SoftLight, -2, -1, -1, -1, P, 1, 64, 255, 255, 255, as16(128)},
    {SoftLight, -3, -1, -1, -1, P, 1, 64, 255, 255, 255, asFloat(128)},
    {SoftLight, -1, -1, -1, -1, P, 1, 0, 255, 200, 255, 0},
    {SoftLight, -1, -1, -1, -1, P, 1, 200, 100, 0, 0, 198},
    {SoftLight, -1, -1, -1, -1, P, 1, 200, 100, 255, 0, 198},
    {SoftLight, -1, -1, -1, -1, P, 1, 7, 0, 200, 100, 198},
    {SoftLight, -1, -1, -1, -1, P, 1, 100, 255, 255, 255, 160},
    {SoftLight, -1, -1, -1, -1, P, 1, 100, 255, 0, 255, 39},
    {SoftLight, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 128},
    {SoftLight, -1, -1, -1, -1, P, 1, 255, 255, 255, 255, 255},
    {SoftLight, -1, -1, -1, -1, P, 1, 90, 0, 200, 0, 90},
};

TEST(BlendContrastValues, sixteen_bit_overlay_and_hard_light_have_their_stated_values)
{
    for (const Case& c : kSixteen)
        check(c);
}

TEST(BlendContrastValues, eight_bit_overlay_and_hard_light_have_their_stated_values)
{
    for (const Case& c : kEight)
        check(c);
}

TEST(BlendContrastValues, single_precision_overlay_and_hard_light_have_their_stated_values)
{
    for (const Case& c : kFloat)
        check(c);
}

TEST(BlendContrastValues, soft_light_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kSoft)
        check(c);
}

} // namespace
