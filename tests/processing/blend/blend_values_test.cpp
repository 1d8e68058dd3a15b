// Single elements of the subtract, difference, exclusion and divide modes against the values
// their definitions state, bit for bit, in each arithmetic, result type, loop kind and edge of
// the frame.
#include "BlendTestSupport.h"

#include "processing/blend/BlendArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace BlendTest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const float kC8 = 1.0f / 255.0f;
const float kC16 = 1.0f / 65535.0f;

constexpr bool P = false; // plain loops
constexpr bool I = true;  // inverted loops

// 16-bit fixed point: every input integer, at least one 16-bit.
const std::vector<Case> kSixteen = {
    {Exclusion, -2, -2, -2, -2, P, 1, 52428, 65535, 52428, 65535, 20972},
    {Exclusion, -2, -2, -2, -2, P, 1, 32768, 65535, 32768, 65535, 32768},
    {Exclusion, -2, -2, -2, -2, I, 1, 32768, 65535, 32768, 65535, 32767},
    {Exclusion, -1, -1, -2, -2, P, 1, 255, 255, 65535, 65535, 0},
    {Exclusion, -2, -2, -2, -2, P, 1, 65535, 65535, 65535, 65535, 0},
    {Exclusion, -2, -2, -2, -2, P, 1, 46341, 65535, 46341, 65535, 27145},
    {Exclusion, -2, -2, -2, -2, P, 1, 46340, 65535, 46340, 65535, 27146},
    {Exclusion, -2, -2, -2, -2, P, 1, 0, 65535, 50000, 65535, 50000},
    {Exclusion, -2, -2, -2, -2, P, 1, 25700, 32896, 9, 0, 25699},
    {Divide, -2, -2, -2, -2, P, 1, 10000, 65535, 40000, 65535, 16383},
    {Divide, -2, -2, -2, -2, P, 1, 10000, 65535, 40000, 32768, 13192},
    {Divide, -1, -1, -2, -2, P, 1, 100, 255, 0, 65535, 255},
    {Divide, -1, -1, -2, -2, I, 1, 100, 255, 0, 65535, 100},
    {Divide, -1, -1, -2, -2, P, 1, 200, 0, 40000, 65535, 156},
    {Divide, -2, -2, -2, -2, P, 1, 25700, 65535, 51400, 65535, 32767},
    // A top of no alpha over an opaque base gives the base, in either mode.
    {Divide, -1, -1, -2, -2, P, 1, 200, 255, 40000, 0, 200},
    {Exclusion, -2, -1, -2, -2, P, 1, 200, 255, 40000, 0, 51400},
    // Opacity 0 computed anyway (the hint would not let the kernel run).
    {Exclusion, -1, -1, -2, -2, P, 0, 200, 255, 40000, 65535, 200},
    {Divide, -1, -1, -2, -2, P, 0, 200, 3, 40000, 65535, 200},
    {Subtract, -2, -2, -2, -2, P, 1, 50000, 65535, 20000, 65535, 30000},
    // The blend term rounds twice: r16(r16(57467 * 49424) * 49519) = 32747, where one rounding of
    // the triple product would give 32748 and the result 46861.
    {Subtract, -2, -2, -2, -2, P, 1, 59375, 49424, 1908, 49519, 46860},
    {Subtract, -1, -2, -2, -2, P, 1, 50000, 65535, 20000, 65535, 117},
    {Subtract, -3, -2, -2, -2, P, 1, 50000, 65535, 20000, 65535, double(30000.0f * kC16)},
    {Subtract, -2, -2, -2, -2, I, 1, 20000, 65535, 50000, 65535, 35535},
    {Subtract, -2, -2, -2, -2, I, 1, 50000, 65535, 20000, 65535, 65535},
    {Subtract, -2, -2, -2, -2, P, 1, 65535, 65535, 0, 65535, 65535},
    {Subtract, -1, -2, -2, -2, P, 1, 65535, 65535, 0, 65535, 255},
    {Subtract, -3, -2, -2, -2, P, 1, 65535, 65535, 0, 65535, 1.0},
    {Subtract, -2, -2, -2, -2, I, 1, 0, 65535, 65535, 65535, 0},
    {Subtract, -1, -2, -2, -2, P, 1, 129, 65535, 0, 65535, 0},
    {Subtract, -1, -2, -2, -2, P, 1, 130, 65535, 0, 65535, 1},
    // Both alphas 0: the base straight into R, complemented around the conversion when inverted.
    {Subtract, -1, -2, -2, -2, P, 1, 128, 0, 999, 0, 0},
    {Subtract, -1, -2, -2, -2, I, 1, 128, 0, 999, 0, 1},
    {Subtract, -2, -1, -2, -2, P, 1, 100, 0, 999, 0, 25700},
    {Subtract, -3, -1, -2, -2, P, 1, 200, 0, 999, 0, double(200.0f * kC8)},
    {Subtract, -3, -1, -2, -2, P, 1, 255, 0, 999, 0, 1.0},
    {Subtract, -3, -2, -1, -1, P, 1, 65535, 0, 9, 0, 1.0},
    {Subtract, -3, -1, -2, -2, I, 1, 0, 0, 999, 0, 0.0},
    // Opacity 0 with a base alpha: the base through premultiplication.
    {Subtract, -2, -2, -2, -2, P, 0, 25700, 32896, 9, 65535, 25699},
    // Transparent base: the top through premultiplication.
    {Subtract, -2, -2, -2, -2, P, 1, 9, 0, 40000, 65535, 40000},
    {Subtract, -2, -2, -2, -2, P, 1, 9, 0, 40000, 32768, 39999},
    {Difference, -2, -2, -2, -2, P, 1, 50000, 65535, 10000, 65535, 40000},
    {Difference, -2, -2, -2, -2, P, 1, 32768, 65535, 32768, 65535, 0},
    {Difference, -2, -2, -2, -2, P, 1, 65535, 65535, 0, 65535, 65535},
    {Difference, -2, -2, -2, -2, I, 1, 50000, 65535, 10000, 65535, 25535},
    {Difference, -2, -2, -2, -2, I, 1, 32768, 65535, 32768, 65535, 65535},
    {Difference, -2, -2, -2, -2, P, 1, 49152, 32768, 49152, 32768, 32767},
    {Difference, -2, -2, -2, -2, I, 1, 49152, 32768, 49152, 32768, 54613},
    {Difference, -2, -2, -2, -2, P, 1, 25700, 32896, 9, 0, 25699},
    {Difference, -2, -2, -2, -2, I, 1, 25700, 32896, 9, 0, 25700},
};

// 8-bit fixed point: all inputs 8-bit.
const std::vector<Case> kEight = {
    {Subtract, -1, -1, -1, -1, I, 1, 50, 255, 200, 255, 105},
    // The blend term is one triple product rounded with the addend 32258: r8t(128 * 255 * 1) =
    // r8t(32640) = 0 (half of 65025 as the addend would give 1, and the result 128).
    {Subtract, -1, -1, -1, -1, P, 1, 128, 255, 0, 1, 127},
    {Subtract, -1, -1, -1, -1, I, 1, 200, 255, 50, 255, 255},
    {Subtract, -1, -1, -1, -1, I, 1, 90, 255, 90, 255, 255},
    {Subtract, -1, -1, -1, -1, P, 1, 200, 255, 50, 255, 150},
    {Subtract, -2, -1, -1, -1, P, 1, 200, 255, 50, 255, 38550},
    {Subtract, -3, -1, -1, -1, P, 1, 200, 255, 50, 255, 0.5882353186607361},
    {Subtract, -1, -1, -1, -1, P, 1, 50, 255, 200, 255, 0},
    {Subtract, -1, -1, -1, -1, P, 1, 90, 255, 90, 255, 0},
    {Subtract, -1, -1, -1, -1, P, 1, 90, 255, 0, 255, 90},
    {Subtract, -1, -1, -1, -1, P, 1, 90, 255, 255, 255, 0},
    {Divide, -1, -1, -1, -1, P, 1, 50, 255, 200, 255, 63},
    {Divide, -1, -1, -1, -1, P, 1, 80, 255, 160, 255, 127},
    {Divide, -1, -1, -1, -1, P, 1, 100, 255, 200, 255, 127},
    {Divide, -1, -1, -1, -1, P, 1, 200, 255, 100, 255, 255},
    {Divide, -1, -1, -1, -1, P, 1, 90, 255, 90, 255, 255},
    {Divide, -1, -1, -1, -1, P, 1, 0, 255, 0, 255, 255},
    {Divide, -2, -1, -1, -1, P, 1, 0, 255, 0, 255, 65535},
    {Divide, -3, -1, -1, -1, P, 1, 0, 255, 0, 255, 1.0},
    {Divide, -1, -1, -1, -1, P, 1, 0, 255, 50, 255, 0},
    {Divide, -1, -1, -1, -1, P, 1, 77, 255, 0, 255, 255},
    {Divide, -1, -1, -1, -1, I, 1, 200, 255, 50, 255, 187},
    {Divide, -1, -1, -1, -1, I, 1, 50, 255, 200, 255, 0},
    {Divide, -1, -1, -1, -1, I, 1, 128, 255, 128, 255, 0},
    {Divide, -1, -1, -1, -1, I, 1, 200, 255, 100, 255, 165},
    {Divide, -1, -1, -1, -1, I, 1, 77, 255, 0, 255, 77},
    {Divide, -1, -1, -1, -1, I, 1, 10, 255, 255, 255, 0},
    {Divide, -1, -1, -1, -1, P, 1, 128, 255, 204, 128, 144},
    // A weighted top alpha of 0 over a thin base: the base returns through one product.
    {Subtract, -1, -1, -1, -1, P, 1, 100, 3, 77, 0, 85},
    {Difference, -1, -1, -1, -1, P, 1, 100, 3, 77, 0, 85},
    {Exclusion, -1, -1, -1, -1, P, 1, 100, 3, 77, 0, 85},
    {Divide, -1, -1, -1, -1, P, 1, 100, 3, 77, 0, 85},
    {Subtract, -2, -1, -1, -1, P, 1, 100, 3, 77, 0, 21845},
    {Subtract, -3, -1, -1, -1, P, 1, 100, 3, 77, 0, 0.3333333432674408},
    {Subtract, -1, -1, -1, -1, I, 1, 155, 3, 77, 0, 170},
    {Subtract, -1, -1, -1, -1, P, 1, 100, 128, 77, 0, 99},
    {Subtract, -1, -1, -1, -1, P, 1, 200, 1, 77, 0, 255},
    // A transparent base: the top through the scaling, also under a weight.
    {Subtract, -1, -1, -1, -1, P, 1, 9, 0, 100, 200, 99},
    {Divide, -1, -1, -1, -1, P, 254.0f / 255.0f, 9, 0, 100, 200, 99},
    {Subtract, -1, -1, -1, -1, P, 254.0f / 255.0f, 9, 0, 100, 127, 100},
    // Both alphas 0 (As 1 weighted by 100 is 0 too).
    {Subtract, -1, -1, -1, -1, P, 1, 127, 0, 9, 0, 127},
    {Subtract, -2, -1, -1, -1, P, 1, 127, 0, 9, 0, 32639},
    {Subtract, -3, -1, -1, -1, P, 1, 127, 0, 9, 0, 0.49803924560546875},
    {Subtract, -1, -1, -1, -1, I, 1, 127, 0, 9, 0, 127},
    {Subtract, -2, -1, -1, -1, I, 1, 127, 0, 9, 0, 32639},
    {Subtract, -3, -1, -1, -1, I, 1, 127, 0, 9, 0, 0.498039186000823974609375},
    {Divide, -1, -1, -1, -1, P, 100.0f / 255.0f, 127, 0, 9, 1, 127},
    {Exclusion, -1, -1, -1, -1, P, 1, 100, 0, 9, 0, 100},
    {Exclusion, -1, -1, -1, -1, I, 1, 128, 255, 128, 255, 127},
    {Exclusion, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 128},
    {Exclusion, -1, -1, -1, -1, P, 1, 64, 255, 192, 255, 160},
    {Exclusion, -1, -1, -1, -1, P, 1, 255, 255, 255, 255, 0},
    {Exclusion, -1, -1, -1, -1, P, 1, 0, 255, 200, 255, 200},
    {Exclusion, -1, -1, -1, -1, P, 1, 255, 255, 0, 255, 255},
    {Exclusion, -1, -1, -1, -1, I, 1, 0, 255, 200, 255, 55},
    {Exclusion, -1, -1, -1, -1, I, 1, 255, 255, 255, 255, 255},
    {Exclusion, -1, -1, -1, -1, P, 1, 100, 128, 9, 0, 99},
    {Exclusion, -1, -1, -1, -1, P, 1, 9, 0, 100, 200, 99},
    {Difference, -1, -1, -1, -1, P, 1, 192, 128, 192, 128, 127},
    {Difference, -1, -1, -1, -1, I, 1, 192, 128, 192, 128, 213},
    {Difference, -1, -1, -1, -1, P, 1, 200, 255, 50, 255, 150},
    {Difference, -1, -1, -1, -1, P, 1, 128, 255, 128, 255, 0},
    {Difference, -1, -1, -1, -1, P, 1, 255, 255, 0, 255, 255},
    {Difference, -1, -1, -1, -1, P, 1, 0, 255, 200, 255, 200},
    {Difference, -1, -1, -1, -1, I, 1, 200, 255, 50, 255, 105},
    {Difference, -1, -1, -1, -1, I, 1, 128, 255, 128, 255, 255},
    {Difference, -1, -1, -1, -1, I, 1, 255, 255, 0, 255, 0},
    {Difference, -1, -1, -1, -1, I, 1, 0, 255, 200, 255, 55},
    {Difference, -1, -1, -1, -1, P, 1, 100, 128, 9, 0, 99},
    {Difference, -1, -1, -1, -1, I, 1, 100, 128, 9, 0, 100},
    {Difference, -1, -1, -1, -1, P, 1, 9, 0, 100, 200, 99},
    {Difference, -1, -1, -1, -1, I, 1, 9, 0, 100, 200, 100},
};

// Single precision: at least one float input.
const std::vector<Case> kFloat = {
    {Subtract, -1, -3, -3, -3, P, 1, 0.75, 1, 0.25, 1, 128},
    {Subtract, -2, -3, -3, -3, P, 1, 0.75, 1, 0.25, 1, 32768},
    {Subtract, -3, -3, -3, -3, P, 1, 0.75, 1, 0.25, 1, 0.5},
    {Subtract, -1, -3, -3, -3, I, 1, 0.75, 1, 0.25, 1, 255},
    {Subtract, -2, -3, -3, -3, I, 1, 0.75, 1, 0.25, 1, 65535},
    {Subtract, -3, -3, -3, -3, I, 1, 0.75, 1, 0.25, 1, 1.0},
    {Subtract, -1, -1, -1, -3, P, 1, 200, 255, 50, 1, 150},
    {Subtract, -1, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 255},
    {Subtract, -2, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 65535},
    {Subtract, -3, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 1.0},
    {Subtract, -3, -3, -3, -3, P, 1, 1.5, 1, 0.25, 1, 1.0},
    {Subtract, -3, -3, -3, -3, P, 1, -0.5, 1, -1.0, 1, 0.5},
    {Subtract, -3, -3, -3, -3, P, 1, -0.5, 1, 0.0, 0.5, -0.25},
    // The divided path adds 0 to the quotient: never -0.
    {Subtract, -3, -3, -3, -3, P, 1, 0.0, 1, 0.5, 1, 0.0},
    // A top of no alpha: (Cb Ab) / Ab can move the last bit.
    {Subtract, -3, -3, -3, -3, P, 1, 0.9, 0.7, 0.2, 0, double(std::nextafter(0.9f, 1.0f))},
    {Difference, -3, -3, -3, -3, I, 1, 0.9, 1, 0.1, 1, 0.20000005},
    {Difference, -3, -3, -3, -3, P, 1, 0.9, 1, 0.1, 1, double(0.8f)},
    {Difference, -3, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 0.5},
    {Difference, -3, -3, -3, -3, P, 1, 0.75, 1, 0.25, 1, 0.5},
    {Difference, -3, -3, -3, -3, P, 1, 0.6, 1, 0.6, 1, 0.0},
    {Difference, -3, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 1.0},
    {Difference, -3, -3, -3, -3, P, 1, 0.0, 1, 0.7, 1, double(0.7f)},
    {Difference, -3, -3, -3, -3, I, 1, 0.25, 1, 0.75, 1, 0.5},
    {Difference, -3, -3, -3, -3, I, 1, 0.6, 1, 0.6, 1, 1.0},
    {Difference, -1, -1, -1, -3, P, 1, 200, 255, 50, 1, 150},
    {Difference, -1, -1, -1, -3, P, 1, 50, 255, 200, 1, 150},
    {Difference, -1, -1, -1, -3, P, 1, 128, 255, 128, 1, 0},
    {Difference, -2, -1, -1, -3, P, 1, 200, 255, 50, 1, 38550},
    {Difference, -2, -1, -1, -3, I, 1, 200, 255, 50, 1, 26985},
    {Difference, -3, -3, -3, -3, P, 1, 0.75, 0.5, 0.75, 0.5, 0.5},
    {Difference, -3, -3, -3, -3, I, 1, 0.75, 0.5, 0.75, 0.5, double(float(5.0 / 6.0))},
    {Difference, -3, -3, -3, -3, P, 1, 0.3, 0.5, 0.9, 0, double(0.3f)},
    {Difference, -1, -1, -1, -3, P, 1, 100, 128, 9, 0, 100},
    {Difference, -3, -3, -3, -3, P, 1, 0.9, 0, 0.7, 0.5, double(0.7f)},
    {Difference, -3, -3, -3, -3, P, 1, -0.5, 1, 0.0, 1, 0.5},
    {Difference, -3, -3, -3, -3, P, 1, 1.5, 1, 1.25, 1, 0.25},
    {Difference, -3, -3, -3, -3, P, 1, 2.0, 1, 0.5, 1, 1.0},
    {Difference, -3, -3, -3, -3, I, 1, 2.0, 1, 0.5, 1, 0.0},
    {Difference, -3, -3, -3, -3, P, 1, 0.0, 0.4, 0.1, 1.0, double(0.1f)},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.0, 0.1, 0.1, 0.9, 0.098901086},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.0, 1, 0.3, 1, double(0.3f)},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.3, 1, 0.0, 1, double(0.3f)},
    {Exclusion, -3, -3, -3, -3, P, 1, 1.0, 1, 1.0, 1, 0.0},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.5, 1, 0.5, 1, 0.5},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.25, 1, 0.75, 1, 0.625},
    {Exclusion, -3, -3, -3, -3, P, 1, 1.0, 1, 0.0, 1, 1.0},
    {Exclusion, -3, -3, -3, -3, I, 1, 0.25, 1, 0.75, 1, 0.375},
    {Exclusion, -3, -3, -3, -3, P, 1, 0.3, 0.5, 0.9, 0, double(0.3f)},
    {Divide, -1, -1, -1, -3, P, 1, 100, 255, 200, 1, 128},
    {Divide, -2, -2, -2, -3, P, 1, 25700, 65535, 51400, 1, 32768},
    {Divide, -3, -3, -3, -3, P, 1, 0.25, 1, 0.5, 1, 0.5},
    {Divide, -1, -1, -1, -3, I, 1, 200, 255, 100, 1, 165},
    {Divide, -1, -3, -3, -3, P, 1, 0.5, 1, 0.8, 0.5, 143},
    {Divide, -3, -3, -3, -3, P, 1, -0.5, 1, -0.25, 1, 1.0},
    {Divide, -3, -3, -3, -3, P, 1, 0.0, 1, 0.0, 1, 1.0},
    // The blend term is (B Ab) As', in that grouping: B (Ab As') gives 0.10109888762235641 and
    // 0.29682543873786926 (each value worked through the single-precision steps by hand).
    {Subtract, -3, -3, -3, -3, P, 1, 0.2, 0.1, 0.1, 0.9, 0.10109889507293701},
    {Divide, -3, -3, -3, -3, P, 1, 0.1, 0.2, 0.3, 0.8, 0.2968254089355469},
    // Both alphas 0 in the float arithmetic: integer bases convert without the float path.
    {Subtract, -1, -2, -2, -3, P, 1, 128, 0, 9, 0, 0},
    {Subtract, -1, -2, -2, -3, I, 1, 128, 0, 9, 0, 1},
    {Subtract, -1, -2, -2, -3, P, 1, 129, 0, 9, 0, 0},
    {Subtract, -1, -2, -2, -3, I, 1, 129, 0, 9, 0, 1},
    {Subtract, -1, -2, -2, -3, P, 1, 130, 0, 9, 0, 1},
    {Subtract, -1, -2, -2, -3, I, 1, 130, 0, 9, 0, 1},
    {Subtract, -1, -3, -3, -3, P, 1, 0.5, 0, 0.1, 0, 128},
    {Subtract, -1, -3, -3, -3, I, 1, 0.5, 0, 0.1, 0, 127},
    {Subtract, -1, -3, -3, -3, P, 1, 0.3, 0, 0.1, 0, 77},
    {Subtract, -1, -3, -3, -3, I, 1, 0.3, 0, 0.1, 0, 76},
    {Subtract, -3, -1, -1, -3, P, 1, 1, 0, 9, 0, double(kC8)},
    {Subtract, -3, -1, -1, -3, I, 1, 1, 0, 9, 0, 0.003921509},
    {Subtract, -3, -1, -1, -3, P, 1, 255, 0, 9, 0, 1.0},
    {Subtract, -3, -1, -1, -3, I, 1, 255, 0, 9, 0, 1.0},
    {Subtract, -3, -1, -1, -3, I, 1, 0, 0, 9, 0, 0.0},
    {Subtract, -3, -3, -3, -3, P, 1, -0.0, 0, 0.1, 0, -0.0},
    {Subtract, -3, -3, -3, -3, I, 1, -0.0, 0, 0.1, 0, 0.0},
    {Subtract, -3, -3, -3, -3, P, 1, 1.0e-8, 0, 0.1, 0, double(1.0e-8f)},
    {Subtract, -3, -3, -3, -3, I, 1, 1.0e-8, 0, 0.1, 0, 0.0},
    {Subtract, -3, -3, -3, -3, P, 1, 0.5, -0.0, 0.1, 0, 0.5},
    // The rounding to an integer is one single-precision addition of 0.5: 0.49999997 + 0.5 is 1.
    {Subtract, -1, -3, -3, -3, P, 1, 0.0019607842, 0, 0.1, 0, 1},
    {Subtract, -1, -3, -3, -3, I, 1, 0.0019607842, 0, 0.1, 0, 0},
    // Out-of-range and not-a-number colours are clamped into integer results, never wrapped
    // (the complement of the inverted loops then acts on the clamped value).
    {Subtract, -1, -3, -3, -3, P, 1, 1.5, 0, 0.1, 0, 255},
    {Subtract, -2, -3, -3, -3, P, 1, 1.5, 0, 0.1, 0, 65535},
    {Subtract, -1, -3, -3, -3, I, 1, 1.5, 0, 0.1, 0, 255},
    {Subtract, -1, -3, -3, -3, P, 1, -0.5, 0, 0.1, 0, 0},
    {Subtract, -1, -3, -3, -3, I, 1, -0.5, 0, 0.1, 0, 0},
    {Subtract, -1, -3, -3, -3, P, 1, 2.0, 0, 0.1, 0, 255},
    {Subtract, -2, -3, -3, -3, P, 1, -1.0, 0, 0.1, 0, 0},
    {Subtract, -1, -3, -3, -3, P, 1, -0.0019607842, 0, 0.1, 0, 0},
    {Subtract, -1, -3, -3, -3, P, 1, kNaN, 0, 0.1, 0, 0},
    {Subtract, -1, -3, -3, -3, I, 1, kNaN, 0, 0.1, 0, 255},
    {Subtract, -2, -3, -3, -3, I, 1, kNaN, 0, 0.1, 0, 65535},
    {Subtract, -1, -3, -3, -3, P, 1, kInf, 0, 0.1, 0, 255},
    {Subtract, -1, -3, -3, -3, P, 1, -kInf, 0, 0.1, 0, 0},
    {Divide, -1, -3, -3, -3, P, 1, -0.5, 1, 0.0, 1, 0},
    // A NaN alpha makes U NaN: the quotient is NaN.
    {Subtract, -3, -3, -3, -3, P, 1, 0.5, kNaN, 0.1, 1, kNaN},
    {Subtract, -3, -3, -3, -3, I, 1, 0.5, kNaN, 0.1, 1, kNaN},
    {Difference, -1, -3, -3, -3, P, 1, 0.5, 1, 0.1, kNaN, 0},
    {Exclusion, -1, -3, -3, -3, I, 1, 0.5, kNaN, 0.1, 1, 255},
    {Divide, -2, -3, -3, -3, P, 1, 0.5, kNaN, 0.1, 1, 0},
    {Divide, -2, -3, -3, -3, I, 1, 0.5, kNaN, 0.1, 1, 65535},
};

TEST(BlendValues, sixteen_bit_fixed_point_elements_have_their_stated_values)
{
    for (const Case& c : kSixteen)
        check(c);
}

TEST(BlendValues, eight_bit_fixed_point_elements_have_their_stated_values)
{
    for (const Case& c : kEight)
        check(c);
}

TEST(BlendValues, single_precision_elements_have_their_stated_values)
{
    for (const Case& c : kFloat)
        check(c);
}

TEST(BlendValues, the_eight_bit_quotient_by_multiplier_equals_the_division_over_its_whole_domain)
{
    for (std::uint32_t d = 1; d < 256; ++d)
        for (std::uint32_t x = 0; x < 65536; ++x)
            ASSERT_EQ(Tavno::DataStorage::Blend::divide8(x, d), x / d) << x << " / " << d;
}

TEST(BlendValues, sixteen_bit_base_over_its_eight_bit_value_divides_to_full_in_float)
{
    // The two colours meet as floats that may differ in the last bits (B just below 1); the
    // stored result is still full.
    for (int v = 0; v < 256; ++v) {
        check({Divide, -2, -2, -1, -3, P, 1, double(257 * v), 65535, double(v), 1, 65535});
        check({Divide, -1, -2, -1, -3, P, 1, double(257 * v), 65535, double(v), 1, 255});
        check({Divide, -2, -1, -2, -3, P, 1, double(v), 255, double(257 * v), 1, 65535});
    }
}

TEST(BlendValues, a_top_of_no_ink_or_full_ink_on_inks)
{
    // Inverted opaque layers on ink values: subtract keeps the base under a top of full ink and
    // gives full ink where the top carries no more than the base; divide keeps the base under a
    // top without ink and clears it under full ink; equal inks differ by nothing, full ink.
    for (int cb = 0; cb < 256; cb += 17) {
        check({Subtract, -1, -1, -1, -1, I, 1, double(cb), 255, 255, 255, double(cb)});
        check({Subtract, -1, -1, -1, -1, I, 1, double(cb), 255, double(cb), 255, 255});
        check({Divide, -1, -1, -1, -1, I, 1, double(cb), 255, 0, 255, double(cb)});
        check({Divide, -1, -1, -1, -1, I, 1, double(cb), 255, 255, 255, 0});
        check({Difference, -1, -1, -1, -1, I, 1, double(cb), 255, double(cb), 255, 255});
    }
}

} // namespace

namespace {

// A negative float base over a top of 0 divides to an infinity; where the top has no weight
// (its alpha or the opacity 0) or the base no alpha, that quotient must not reach the
// composite as NaN: the element is the base colour (or the top colour over an empty base),
// as a uniform tile of the same values gives.
const std::vector<Case> kZeroWeightedDivide = {
    {Divide, -3, -3, -3, -3, P, 1, -0.5, 1, 0.0, 0, -0.5},
    {Divide, -3, -3, -3, -3, P, 1, -0.5, 0.5, 0.0, 0, -0.5},
    {Divide, -3, -3, -3, -3, P, 0, -0.5, 1, 0.0, 1, -0.5},
    {Divide, -3, -3, -3, -3, P, 1, -2.0, 1, -0.0, 0, -2.0},
    {Divide, -3, -3, -3, -3, P, 1, -0.5, 0, 0.0, 0.5, 0.0},
    {Divide, -3, -3, -1, -1, P, 1, -0.5, 1, 0, 0, -0.5},
    // Inks: a base beyond full ink over a top of full ink.
    {Divide, -3, -3, -3, -3, I, 1, 1.5, 1, 1.0, 0, 1.5},
    {Divide, -3, -3, -3, -3, I, 0, 1.5, 1, 1.0, 1, 1.5},
    // With weight on both sides the infinity stays, as the mode defines it.
    {Divide, -3, -3, -3, -3, P, 1, -0.5, 1, 0.0, 1, -kInf},
};

} // namespace

TEST(BlendValues, a_zero_weighted_infinite_divide_quotient_keeps_the_base_not_nan)
{
    for (const Case& c : kZeroWeightedDivide)
        check(c);
}
