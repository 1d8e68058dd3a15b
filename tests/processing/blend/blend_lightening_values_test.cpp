// Single elements of lighten, screen, colour dodge, plus and the unclipped plus against the
// values their definitions state, bit for bit, in each working type, result type and loop kind:
// where each rounding falls, the premultiplied tests of colour dodge, the order in which plus and
// colour dodge weight their blend term, the 8-bit triple products and the branch-free clamps of
// single precision.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace BlendTest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kC8 = 1.0f / 255.0f;
const float kC16 = 1.0f / 65535.0f;
constexpr bool P = false; // plain loops
constexpr bool I = true;  // inverted loops
// Opacities whose typed coefficient is 32767 and 32768 on the 16-bit scale (128 on the 8-bit).
const float kBelowHalf = 32767.0f / 65535.0f;
constexpr float kHalf = 0.5f;

double below(float v)
{
    return double(std::nextafter(v, -1.0f));
}
double above(float v)
{
    return double(std::nextafter(v, 2.0f));
}

const std::vector<Case> kPlus = {
    // 16-bit: both alphas full, the sum clipped.
    {Plus, -2, -2, -2, -2, P, 1, 20000, 65535, 30000, 65535, 50000},
    {Plus, -1, -2, -2, -2, P, 1, 20000, 65535, 30000, 65535, 195},
    {Plus, -2, -2, -2, -2, P, 1, 40000, 65535, 30000, 65535, 65535},
    {Plus, -2, -2, -2, -2, P, 1, 9, 0, 30000, 65535, 30000},
    {Plus, -2, -2, -2, -2, P, 1, 9, 0, 65535, 65535, 65535},
    {Plus, -2, -2, -2, -2, P, 1, 12345, 65535, 999, 0, 12345},
    {Plus, -2, -2, -2, -2, P, 0, 12345, 65535, 999, 65535, 12345},
    // Both alphas 0: the base straight into R; a u8 base into float by its own constant.
    {Plus, -2, -2, -2, -2, P, 1, 12345, 0, 999, 0, 12345},
    {Plus, -1, -2, -2, -2, P, 1, 12345, 0, 999, 0, 48},
    {Plus, -3, -2, -2, -2, P, 1, 12345, 0, 999, 0, double(12345.0f * kC16)},
    {Plus, -3, -1, -2, -2, P, 1, 1, 0, 999, 0, double(kC8)},
    // The quotient into float through the 16-bit constant: 257 gives one unit below 1/255.
    {Plus, -3, -2, -2, -2, P, 1, 9, 0, 257, 65535, 0.00392156839},
    // A thin top alone: the rounded premultiplied colour against U = 1.
    {Plus, -2, -2, -2, -2, P, 1, 9, 0, 30000, 1, 0},
    {Plus, -2, -2, -2, -2, P, 1, 9, 0, 40000, 1, 65535},
    {Plus, -2, -2, -2, -2, P, kBelowHalf, 100, 0, 40000, 1, 100},
    {Plus, -2, -2, -2, -2, P, 0, 40000, 1, 999, 65535, 65535},
    {Plus, -2, -2, -2, -2, P, 0, 30000, 1, 999, 65535, 0},
    {Plus, -2, -2, -2, -2, P, kHalf, 10000, 65535, 20000, 65535, 20000},
    {Plus, -2, -2, -2, -2, P, kHalf, 10000, 32768, 20000, 65535, 19999},
    {Plus, -1, -1, -1, -2, P, 1, 100, 255, 50, 65535, 150},
    // The blend term B Ab first, then As', each rounded; N above U gives full.
    {Plus, -2, -2, -2, -2, P, 1, 30000, 40000, 20000, 30000, 34823},
    {Plus, -1, -2, -2, -2, P, 1, 30000, 40000, 20000, 30000, 135},
    {Plus, -2, -2, -2, -2, P, 1, 65535, 7412, 65535, 12004, 65535},
    {Plus, -2, -2, -2, -2, P, 0, 30000, 40000, 999, 65535, 30000},
    {Plus, -1, -1, -1, -2, P, 1, 100, 255, 100, 65535, 200},
    // Inverted: the complements added and clipped, the result complemented.
    {Plus, -2, -2, -2, -2, I, 1, 40000, 65535, 30000, 65535, 4465},
    {Plus, -2, -2, -2, -2, I, 1, 20000, 65535, 30000, 65535, 0},
    {Plus, -3, -2, -2, -2, I, 1, 0, 65535, 0, 65535, 0.0},
    {Plus, -1, -2, -2, -2, P, 1, 128, 0, 999, 0, 0},
    {Plus, -1, -2, -2, -2, I, 1, 128, 0, 999, 0, 1},
    // 8-bit: triple products rounded once by (x + 32258) / 65025.
    {Plus, -1, -1, -1, -1, P, 1, 100, 255, 50, 255, 150},
    {Plus, -2, -1, -1, -1, P, 1, 100, 255, 50, 255, 38550},
    {Plus, -3, -1, -1, -1, P, 1, 100, 255, 50, 255, double(150.0f * kC8)},
    {Plus, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 255},
    {Plus, -1, -1, -1, -1, P, 1, 100, 255, 100, 255, 200},
    {Plus, -1, -1, -1, -1, P, 1, 200, 128, 100, 128, 184},
    {Plus, -2, -1, -1, -1, P, 1, 200, 128, 100, 128, 47288},
    {Plus, -3, -1, -1, -1, P, 1, 200, 128, 100, 128, double(184.0f * kC8)},
    {Plus, -1, -1, -1, -1, P, 1, 243, 2, 255, 76, 255},
    {Plus, -1, -1, -1, -1, P, 1, 10, 1, 255, 129, 255},
    {Plus, -1, -1, -1, -1, P, 1, 100, 3, 200, 0, 85},
    {Plus, -2, -1, -1, -1, P, 1, 100, 3, 200, 0, 21845},
    {Plus, -1, -1, -1, -1, P, 0, 100, 128, 200, 255, 99},
    {Plus, -1, -1, -1, -1, P, 1, 100, 255, 100, 128, 150},
    {Plus, -1, -1, -1, -1, P, 1, 100, 0, 50, 255, 50},
    {Plus, -1, -1, -1, -1, I, 1, 200, 255, 150, 255, 95},
    {Plus, -1, -1, -1, -1, I, 1, 100, 255, 50, 255, 0},
    {Plus, -1, -1, -1, -1, I, 1, 200, 255, 100, 255, 45},
    {Plus, -3, -1, -1, -1, I, 1, 200, 255, 100, 255, double(1.0f - 210.0f * kC8)},
    {Plus, -3, -1, -1, -1, I, 1, 0, 0, 9, 0, 0.0},
    {Plus, -3, -1, -1, -1, I, 1, 255, 0, 9, 0, 1.0},
    // Float: the branch-free clip of the sum and its last bits.
    {Plus, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 0.75},
    {Plus, -2, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 49151},
    {Plus, -3, -3, -3, -3, P, 1, 0.75, 1, 0.5, 1, 1.0},
    {Plus, -3, -3, -3, -3, P, 1, 0.1, 1, 0, 1, 0.100000024},
    {Plus, -2, -3, -3, -3, P, 1, 0.1, 1, 0, 1, 6554},
    {Plus, -3, -3, -3, -3, P, 1, 0, 1, 1e-8, 1, 0.0},
    {Plus, -3, -3, -3, -3, P, 1, -0.25, 1, 0.1, 1, 0.0},
    {Plus, -3, -3, -3, -3, P, 1, 0.5, 1, 0.50000012, 1, 0.99999994},
    {Plus, -1, -3, -3, -3, P, 1, 0.5, 1, 0.50000012, 1, 255},
    {Plus, -2, -3, -3, -3, P, 1, 0.5, 1, 0.50000012, 1, 65535},
    {Plus, -3, -3, -3, -3, P, 1, 0.5, 1, 0.50000036, 1, 1.0},
    {Plus, -3, -3, -3, -3, P, 1, 1, 1, 1, 1, 1.0},
    {Plus, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 0.5, 0.5},
    {Plus, -2, -3, -3, -3, P, 1, 0.25, 1, 0.5, 0.5, 32768},
    {Plus, -1, -1, -1, -3, P, 1, 100, 255, 100, 1.0, 200},
    // An 8-bit pair under a float top alpha computes in float: 185 where all-8-bit gives 184.
    {Plus, -1, -1, -1, -3, P, 1, 200, 128, 100, double(128.0f * kC8), 185},
    {Plus, -1, -1, -1, -3, P, 1, 152, 172, 255, 1.0, 255},
    // Sums beyond 2 (floats out of range) are taken as full; NaN stays NaN.
    {Plus, -3, -3, -3, -3, P, 1, 2.0, 1, 1.0000002, 1, 1.0},
    {Plus, -3, -3, -3, -3, P, 1, 33554432.0, 1, 0, 1, 1.0},
    {Plus, -3, -3, -3, -3, P, 1, kNaN, 1, 0.5, 1, kNaN},
    {Plus, -1, -3, -3, -3, P, 1, kNaN, 1, 0.5, 1, 0},
};

const std::vector<Case> kColorDodge = {
    // 16-bit, both alphas full.
    {ColorDodge, -2, -2, -2, -2, P, 1, 10000, 65535, 40000, 65535, 25665},
    {ColorDodge, -1, -2, -2, -2, P, 1, 10000, 65535, 40000, 65535, 100},
    {ColorDodge, -3, -2, -2, -2, P, 1, 10000, 65535, 40000, 65535, double(25665.0f * kC16)},
    {ColorDodge, -2, -2, -2, -2, P, 1, 12345, 65535, 0, 65535, 12345},
    {ColorDodge, -2, -2, -2, -2, P, 1, 0, 65535, 1000, 65535, 0},
    {ColorDodge, -2, -2, -2, -2, P, 1, 0, 65535, 65535, 65535, 0},
    {ColorDodge, -2, -2, -2, -2, P, 1, 1, 65535, 65535, 65535, 65535},
    {ColorDodge, -3, -2, -2, -2, P, 1, 1, 65535, 65535, 65535, 1.0},
    {ColorDodge, -2, -2, -2, -2, P, 1, 32768, 65535, 32768, 65535, 65535},
    // The quotient (65535 + 32767) / 65534 truncates to 1 (plus gives 2 here).
    {ColorDodge, -2, -2, -2, -2, P, 1, 1, 65535, 1, 65535, 1},
    {Plus, -2, -2, -2, -2, P, 1, 1, 65535, 1, 65535, 2},
    // The base counts as black when its premultiplied value rounds to 0.
    {ColorDodge, -2, -2, -2, -2, P, 1, 1, 32767, 65535, 65535, 32768},
    {ColorDodge, -2, -2, -2, -2, P, 1, 1, 32768, 65535, 65535, 65535},
    // The top counts as full when its premultiplied value rounds to its alpha.
    {ColorDodge, -2, -2, -2, -2, P, 1, 5000, 65535, 65534, 32767, 35267},
    {ColorDodge, -2, -2, -2, -2, P, 1, 5000, 65535, 65534, 32768, 35268},
    {ColorDodge, -2, -2, -2, -2, P, 1, 10000, 65535, 40000, 32768, 17833},
    {ColorDodge, -2, -2, -2, -2, P, 1, 10000, 32768, 40000, 32768, 25220},
    {ColorDodge, -2, -2, -2, -2, P, kHalf, 10000, 65535, 40000, 65535, 17833},
    // The blend term weighted in one rounding by the rounded alpha product.
    {ColorDodge, -2, -2, -2, -2, P, 1, 10000, 10000, 30000, 25000, 24621},
    {ColorDodge, -2, -2, -2, -2, P, 0, 30000, 40000, 999, 65535, 30000},
    {ColorDodge, -2, -2, -2, -2, P, 0, 30000, 0, 999, 65535, 30000},
    {ColorDodge, -2, -2, -2, -2, P, kBelowHalf, 100, 0, 40000, 1, 100},
    {ColorDodge, -2, -2, -2, -2, P, kHalf, 100, 0, 40000, 1, 65535},
    {ColorDodge, -1, -2, -2, -2, P, 1, 12345, 0, 999, 0, 48},
    {ColorDodge, -3, -1, -2, -2, P, 1, 1, 0, 999, 0, double(kC8)},
    {ColorDodge, -1, -1, -1, -2, P, 1, 50, 255, 100, 65535, 82},
    {ColorDodge, -2, -2, -2, -2, P, 1, 25700, 65535, 25700, 65535, 42281},
    // 8-bit: rounded premultiplied tests, the quotient rounded half up, the triple product.
    {ColorDodge, -1, -1, -1, -1, P, 1, 100, 0, 9, 0, 100},
    {ColorDodge, -2, -1, -1, -1, P, 1, 100, 0, 9, 0, 25700},
    {ColorDodge, -1, -1, -1, -1, P, 1, 0, 255, 255, 255, 0},
    {ColorDodge, -1, -1, -1, -1, P, 1, 1, 255, 255, 255, 255},
    {ColorDodge, -1, -1, -1, -1, P, 1, 1, 100, 255, 255, 155},
    {ColorDodge, -1, -1, -1, -1, P, 1, 100, 3, 200, 0, 85},
    {ColorDodge, -1, -1, -1, -1, P, 1, 100, 255, 100, 255, 165},
    {ColorDodge, -1, -1, -1, -1, P, kHalf, 200, 255, 128, 255, 228},
    {ColorDodge, -1, -1, -1, -1, P, 1, 100, 255, 200, 255, 255},
    {ColorDodge, -3, -1, -1, -1, P, 1, 100, 255, 200, 255, 1.0},
    {ColorDodge, -1, -1, -1, -1, P, 1, 100, 0, 200, 255, 200},
    // Float.
    {ColorDodge, -3, -3, -3, -3, P, 1, 0.4, 1, 0.4, 1, 0.6666666},
    {ColorDodge, -3, -3, -3, -3, P, 1, 0, 0, 1, 1, 1.0},
    {ColorDodge, -3, -3, -3, -3, P, 1, 0, 1, 1, 1, 0.0},
    {ColorDodge, -3, -3, -3, -3, P, 1, 0.25, 1, 1, 1, 1.0},
};

const std::vector<Case> kScreen = {
    {Screen, -1, -1, -1, -1, P, 1, 100, 255, 100, 255, 161},
    {Screen, -1, -1, -1, -1, P, 1, 0, 255, 77, 255, 77},
    {Screen, -1, -1, -1, -1, P, 1, 255, 255, 77, 255, 255},
    {Screen, -1, -1, -1, -1, P, 1, 255, 255, 77, 3, 255},
    {Screen, -1, -1, -1, -1, P, 0.3f, 255, 255, 77, 200, 255},
    {Screen, -1, -1, -1, -1, P, 1, 200, 128, 100, 128, 172},
    {Screen, -2, -1, -1, -1, P, 1, 200, 128, 100, 128, 44204},
    {Screen, -3, -1, -1, -1, P, 1, 200, 128, 100, 128, double(172.0f * kC8)},
    {Screen, -1, -1, -1, -1, P, 1, 100, 3, 200, 0, 85},
    {Screen, -2, -2, -2, -2, P, 1, 30000, 3, 999, 0, 21845},
    {Screen, -1, -2, -2, -2, P, 1, 30000, 3, 999, 0, 85},
    {Screen, -1, -1, -1, -1, P, 0, 100, 128, 200, 255, 99},
    {Screen, -1, -1, -1, -2, P, 1, 100, 255, 100, 65535, 161},
    {Screen, -1, -2, -2, -2, P, 1, 25572, 65535, 0, 65535, 99},
    {Screen, -2, -2, -2, -2, P, 1, 65535, 65535, 1234, 4321, 65535},
    {Screen, -3, -3, -3, -3, P, 1, 0.5, 1, 0.5, 1, 0.75},
    // (1 + Y) - Y is one unit below 1 for the 8-bit 96 in float.
    {Screen, -3, -3, -3, -3, P, 1, 1, 1, 0.5, 1, 1.0},
    {Screen, -3, -3, -1, -3, P, 1, 1, 1, 96, 1, 0.99999994},
    {Screen, -2, -3, -1, -3, P, 1, 1, 1, 96, 1, 65535},
    {Screen, -1, -3, -1, -3, P, 1, 1, 1, 96, 1, 255},
    {Screen, -3, -3, -3, -3, P, 0, 1, 0.5, 0.3, 1, 1.0},
};

const std::vector<Case> kLighten = {
    // 8-bit: triple products rounded once by (x + 32258) / 65025.
    {Lighten, -1, -1, -1, -1, P, 1, 77, 255, 200, 255, 200},
    {Lighten, -1, -1, -1, -1, P, 1, 200, 255, 77, 255, 200},
    {Lighten, -1, -1, -1, -1, P, 1, 100, 255, 180, 255, 180},
    {Lighten, -1, -1, -1, -1, P, 1, 180, 255, 100, 255, 180},
    {Lighten, -1, -1, -1, -1, P, 1, 200, 128, 100, 128, 166},
    {Lighten, -2, -1, -1, -1, P, 1, 200, 128, 100, 128, 42662},
    {Lighten, -3, -1, -1, -1, P, 1, 200, 128, 100, 128, double(166.0f * kC8)},
    {Lighten, -1, -1, -1, -1, P, 1, 37, 255, 200, 0, 37},
    {Lighten, -1, -1, -1, -1, P, 1, 200, 0, 37, 255, 37},
    {Lighten, -1, -1, -1, -1, P, 1, 255, 128, 255, 128, 253},
    {Lighten, -1, -1, -1, -1, P, 1, 128, 1, 77, 0, 0},
    {Lighten, -1, -1, -1, -1, P, 1, 1, 128, 77, 0, 0},
    {Lighten, -1, -1, -1, -1, P, 1, 255, 128, 1, 1, 253},
    {Lighten, -2, -1, -1, -1, P, 1, 255, 128, 1, 1, 65021},
    {Lighten, -1, -1, -1, -1, P, 1, 255, 127, 128, 128, 212},
    {Lighten, -2, -1, -1, -1, P, 1, 255, 127, 128, 128, 54484},
    {Lighten, -1, -1, -1, -1, P, 1, 64, 1, 255, 129, 255},
    {Lighten, -1, -1, -1, -1, P, 0, 100, 128, 200, 255, 99},
    {Lighten, -1, -1, -1, -1, P, kHalf, 100, 255, 200, 255, 150},
    {Lighten, -1, -1, -1, -1, P, 1, 100, 0, 50, 255, 50},
    {Lighten, -1, -1, -1, -1, P, 1, 100, 3, 200, 0, 85},
    // 16-bit: every product of two values rounded.
    {Lighten, -2, -2, -2, -2, P, 1, 1234, 65535, 54321, 65535, 54321},
    {Lighten, -2, -2, -2, -2, P, 1, 54321, 65535, 1234, 65535, 54321},
    {Lighten, -2, -2, -2, -2, P, 1, 16384, 65535, 32768, 32768, 24576},
    {Lighten, -1, -2, -2, -2, P, 1, 16384, 65535, 32768, 32768, 96},
    {Lighten, -2, -1, -2, -2, P, 1, 64, 255, 32768, 32768, 24608},
    // Equal colours whose weighted products round apart: the larger is taken.
    {Lighten, -2, -2, -2, -2, P, 1, 40000, 1000, 40000, 8000, 40001},
    {Lighten, -2, -2, -2, -2, P, 1, 65535, 128, 65535, 128, 65279},
    {Lighten, -1, -2, -2, -2, P, 1, 65535, 128, 65535, 128, 254},
    {Lighten, -2, -2, -2, -2, P, 1, 65535, 32768, 65535, 32768, 65533},
    {Lighten, -1, -2, -2, -2, P, 1, 65535, 32768, 65535, 32768, 255},
    {Lighten, -2, -2, -2, -2, P, 1, 0, 0, 50000, 40000, 49999},
    {Lighten, -1, -2, -2, -2, P, 1, 0, 0, 50000, 40000, 195},
    {Lighten, -2, -2, -2, -2, P, 1, 65535, 28676, 65535, 60241, 65535},
    // Float.
    {Lighten, -1, -3, -3, -3, P, 1, 0.5, 1, 0.25, 1, 128},
    {Lighten, -1, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 128},
    {Lighten, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 0.5, 0.375},
    {Lighten, -2, -3, -3, -3, P, 1, 0.25, 1, 0.5, 0.5, 24576},
    {Lighten, -1, -3, -3, -3, P, 1, 0.25, 1, 0.5, 0.5, 96},
    {Lighten, -3, -3, -3, -3, P, 1, double(0.35f), double(0.52f), double(0.35f), double(0.78f), double(0.35f)},
    {Lighten, -3, -3, -3, -3, P, 1, 0.7, 1, 0.2, 1, double(0.7f)},
    {Lighten, -3, -3, -3, -3, P, 1, 1.5, 1, 0.2, 1, 1.0},
};

const std::vector<Case> kPlusNoclip = {
    // 8-bit.
    {PlusNoclip, -1, -1, -1, -1, P, 1, 77, 0, 9, 0, 77},
    {PlusNoclip, -2, -1, -1, -1, P, 1, 77, 0, 9, 0, 19789},
    {PlusNoclip, -3, -1, -1, -1, P, 1, 77, 0, 9, 0, double(77.0f * kC8)},
    {PlusNoclip, -1, -2, -2, -1, P, 1, 32896, 0, 9, 0, 128},
    {PlusNoclip, -1, -1, -1, -1, P, 0, 77, 0, 9, 200, 77},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 100, 50, 9, 0, 102},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 104, 50, 9, 0, 102},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 127, 1, 9, 0, 0},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 128, 1, 9, 0, 255},
    {PlusNoclip, -2, -2, -2, -2, P, 1, 32767, 1, 9, 0, 0},
    {PlusNoclip, -2, -2, -2, -2, P, 1, 32768, 1, 9, 0, 65535},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 100, 255, 50, 255, 150},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 255},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 100, 128, 100, 128, 132},
    {PlusNoclip, -1, -1, -1, -1, P, 1, 200, 128, 200, 128, 255},
    {PlusNoclip, -1, -1, -1, -1, P, kHalf, 100, 128, 100, 255, 132},
    {PlusNoclip, -1, -1, -1, -1, P, 0, 100, 50, 9, 255, 102},
    {PlusNoclip, -1, -1, -1, -1, I, 1, 100, 255, 50, 255, 0},
    {PlusNoclip, -1, -1, -1, -1, I, 1, 200, 255, 220, 255, 165},
    // 16-bit: u8 alphas widened by 257.
    {PlusNoclip, -2, -2, -2, -1, P, 1, 30000, 0, 20000, 255, 20000},
    {PlusNoclip, -2, -2, -2, -1, P, 1, 9, 0, 40000, 1, 40035},
    // Float: the branch-free clamp of the weighted sum, kept for every value.
    {PlusNoclip, -3, -3, -3, -3, P, 1, -0.25, 0, 9, 0, -0.25},
    {PlusNoclip, -3, -3, -3, -3, P, 1, -0.0, 0, 9, 0, -0.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, kNaN, 0, 9, 0, kNaN},
    {PlusNoclip, -3, -1, -1, -3, P, 1, 77, 0, 9, 0, double(77.0f * kC8)},
    {PlusNoclip, -3, -3, -3, -3, P, 0, 0.3, 0, 0.7, 0.8, 0.3},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.5, 1, 9, 0, 0.5},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 1.0, 1, 9, 0, 1.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.3, 1, 9, 0, below(0.3f)},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 9, 0, 0.7, 1, above(0.7f)},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 0.75},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.75, 1, 0.5, 1, 1.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 1.0, 1, 0.50000012, 1, 0.99999994},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.4, 0.5, 0.4, 0.5, 0.5333333},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.5, 0.000000059604645, 9, 0, 0.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.5, 0.00000011920929, 9, 0, 0.25},
    {PlusNoclip, -3, -3, -3, -3, P, kHalf, 0.5, 0, 0.6, 1, below(0.6f)},
    {PlusNoclip, -3, -3, -3, -3, P, 1, -1, 1, 0.5, 1, 0.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.2, -1, 0.3, -1, 1.0},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.5, 2, 9, 0, 0.5},
    {PlusNoclip, -3, -3, -3, -3, P, 1, 0.5, kNaN, 0.5, 1, kNaN},
    {PlusNoclip, -3, -3, -3, -3, P, 1, kNaN, 1, 0.5, 1, kNaN},
    {PlusNoclip, -1, -3, -3, -3, P, 1, 0.75, 1, 0.5, 1, 255},
    {PlusNoclip, -2, -3, -3, -3, P, 1, 1.0, 1, 0.50000012, 1, 65535},
    // Sums far beyond 1 (floats out of range) keep the formula: 2^25 gives 0.
    {PlusNoclip, -3, -3, -3, -3, P, 1, 33554432.0, 1, 0, 1, 0.0},
};

TEST(BlendLighteningValues, plus_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kPlus)
        check(c);
}

TEST(BlendLighteningValues, color_dodge_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kColorDodge)
        check(c);
}

TEST(BlendLighteningValues, screen_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kScreen)
        check(c);
}

TEST(BlendLighteningValues, lighten_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kLighten)
        check(c);
}

TEST(BlendLighteningValues, the_unclipped_plus_has_its_stated_values_on_every_scale)
{
    for (const Case& c : kPlusNoclip)
        check(c);
}

TEST(BlendLighteningValues, opaque_eight_bit_pairs_give_the_plain_blend_values)
{
    // Both alphas full leave the blend value alone: max, the clipped sum and its inverted
    // form max(0, Cb + Cs - 255), Cb + Cs - round(Cb Cs / 255), and colour dodge's
    // round(255 Cb / (255 - Cs)) with halves up, limited to 255 (0 for a black base under a full
    // top, 255 under any other).
    for (int cb = 0; cb < 256; ++cb)
        for (int cs = 0; cs < 256; ++cs) {
            const double b = cb, s = cs;
            check({Lighten, -1, -1, -1, -1, P, 1, b, 255, s, 255, std::max(b, s)});
            check({Plus, -1, -1, -1, -1, P, 1, b, 255, s, 255, std::min(255.0, b + s)});
            check({Plus, -1, -1, -1, -1, I, 1, b, 255, s, 255, std::max(0.0, b + s - 255)});
            check({PlusNoclip, -1, -1, -1, -1, P, 1, b, 255, s, 255, std::min(255.0, b + s)});
            check({Screen, -1, -1, -1, -1, P, 1, b, 255, s, 255, b + s - std::floor((b * s + 127) / 255)});
            const double dodge = cs == 255 ? (cb == 0 ? 0 : 255)
                                           : std::min(255.0, std::floor((255 * b + std::floor((255 - s) / 2)) /
                                                                        (255 - s)));
            check({ColorDodge, -1, -1, -1, -1, P, 1, b, 255, s, 255, dodge});
        }
}

} // namespace
