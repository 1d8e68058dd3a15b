// The frame every blend mode shares, one element at its edges: both alphas 0, straight and
// computed paths, clamping, signed zeros, full over full and NaN.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace BlendTest;
using namespace Tavno::DataStorage;

namespace {

// ---- one element at the frame's edges, in every mode -------------------------------------------

// Which modes a stated element holds for: every mode, those whose numerator weights each colour
// by its own alpha in the shared way (all but subtract, difference, exclusion, divide and soft
// light, which round their terms their own way), or those whose blend value is full for two full
// colours.
enum class Modes { All, SharedNumerator, FullOverFull };

bool inModes(Modes which, Mode m)
{
    switch (which) {
    case Modes::All:
        return true;
    case Modes::SharedNumerator:
        return m != Subtract && m != Difference && m != Exclusion && m != Divide && m != SoftLight;
    case Modes::FullOverFull:
        return m != Subtract && m != Difference && m != Exclusion;
    }
    return false;
}

TEST(BlendKernel, every_mode_keeps_the_frame_rules_at_its_edges)
{
    const float kC8 = 1.0f / 255.0f, kC16 = 1.0f / 65535.0f;
    const bool P = false, I = true;
    struct Row {
        Modes modes;
        Case c; // its mode is replaced by each mode in turn
    };
    const Row rows[] = {
        // Both alphas 0: the base straight from its own type into R, whatever the working type.
        {Modes::All, {Subtract, -1, -1, -1, -1, P, 1, 200, 0, 9, 0, 200}},
        {Modes::All, {Subtract, -2, -1, -1, -1, P, 1, 200, 0, 9, 0, 51400}},
        {Modes::All, {Subtract, -3, -1, -1, -1, P, 1, 200, 0, 9, 0, 0.7843138}},
        {Modes::All, {Subtract, -3, -1, -1, -2, P, 1, 200, 0, 9, 0, 0.7843138}},
        {Modes::All, {Subtract, -1, -2, -2, -2, P, 1, 51400, 0, 9, 0, 200}},
        {Modes::All, {Subtract, -2, -2, -2, -2, P, 1, 51400, 0, 9, 0, 51400}},
        {Modes::All, {Subtract, -3, -2, -2, -2, P, 1, 51400, 0, 9, 0, 0.78431374}},
        {Modes::All, {Subtract, -1, -3, -3, -3, P, 1, 0.5, 0, 0.1, 0, 128}},
        {Modes::All, {Subtract, -2, -3, -3, -3, P, 1, 0.5, 0, 0.1, 0, 32768}},
        {Modes::All, {Subtract, -3, -1, -1, -1, P, 1, 3, 0, 9, 0, double(3.0f * kC8)}},
        {Modes::All, {Subtract, -3, -2, -2, -2, P, 1, 1234, 0, 9, 0, double(1234.0f * kC16)}},
        {Modes::All, {Subtract, -1, -3, -3, -3, P, 1, 0.0019607842, 0, 0.1, 0, 1}},
        // The straight path and the computed path convert differently: 16-bit 129 into 8 bits.
        {Modes::All, {Subtract, -1, -2, -2, -3, P, 1, 129, 0, 9, 0.0, 0}},
        {Modes::All, {Subtract, -1, -2, -2, -3, P, 1, 386, 0, 9, 0.0, 1}},
        {Modes::SharedNumerator, {Subtract, -1, -2, -2, -3, P, 1, 129, 65535, 9, 0.0, 1}},
        {Modes::SharedNumerator, {Subtract, -1, -2, -2, -3, P, 1, 386, 65535, 9, 0.0, 2}},
        // Complemented around the straight conversion.
        {Modes::All, {Subtract, -1, -2, -2, -2, I, 1, 128, 0, 9, 0, 1}},
        {Modes::All, {Subtract, -3, -3, -3, -3, I, 1, 0.1, 0, 0.7, 0, 0.100000024}},
        // Out-of-range floats at U = 0 are clamped into integer results, NaN to 0.
        {Modes::All, {Subtract, -1, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 255}},
        {Modes::All, {Subtract, -2, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 65535}},
        {Modes::All, {Subtract, -3, -3, -3, -3, P, 1, 1.5, 0, 0.7, 0, 1.5}},
        {Modes::All, {Subtract, -1, -3, -3, -3, P, 1, -0.25, 0, 0.7, 0, 0}},
        {Modes::All, {Subtract, -2, -3, -3, -3, P, 1, -1.0, 0, 0.7, 0, 0}},
        {Modes::All, {Subtract, -3, -3, -3, -3, P, 1, 1.5, 2, 0.7, 2, 1.5}},
        {Modes::All, {Subtract, -1, -3, -3, -3, P, 1, std::nan(""), 0, 0.7, 0, 0}},
        // A computed zero is +0.0; the straight path copies a -0.0.
        {Modes::SharedNumerator, {Subtract, -3, -3, -3, -3, P, 1, -0.0, 0.5, 0.0, 0.5, 0.0}},
        {Modes::All, {Subtract, -3, -3, -3, -3, P, 1, -0.0, 0, 0.0, 0, -0.0}},
        // A weighted top of nothing over a partly covering base: the base through one product.
        {Modes::SharedNumerator, {Subtract, -1, -1, -1, -1, P, 1, 200, 128, 9, 0, 199}},
        {Modes::SharedNumerator, {Subtract, -1, -1, -1, -1, P, 0, 200, 128, 9, 255, 199}},
        {Modes::SharedNumerator, {Subtract, -2, -2, -2, -2, P, 1, 51400, 32896, 9, 0, 51400}},
        // Full over full saturates to full in every result type, and to 0 complemented.
        {Modes::FullOverFull, {Subtract, -1, -1, -1, -1, P, 1, 255, 255, 255, 255, 255}},
        {Modes::FullOverFull, {Subtract, -2, -2, -2, -2, P, 1, 65535, 65535, 65535, 65535, 65535}},
        {Modes::FullOverFull, {Subtract, -3, -3, -3, -3, P, 1, 1, 1, 1, 1, 1.0}},
        {Modes::FullOverFull, {Subtract, -1, -2, -1, -3, P, 1, 65535, 65535, 255, 1, 255}},
        {Modes::FullOverFull, {Subtract, -1, -1, -1, -1, I, 1, 0, 255, 0, 255, 0}},
        // NaN alphas or colours where U is not 0: NaN in float, 0 in integers.
        {Modes::SharedNumerator, {Subtract, -3, -3, -3, -3, P, 1, 0.4, 1, std::nan(""), 1, std::nan("")}},
        {Modes::SharedNumerator, {Subtract, -1, -3, -3, -3, P, 1, 0.4, 1, std::nan(""), 1, 0}},
        {Modes::All, {Subtract, -3, -3, -3, -3, P, 1, 0.4, 0.5, 0.7, std::nan(""), std::nan("")}},
        {Modes::All, {Subtract, -2, -3, -3, -3, P, 1, 0.4, 0.5, 0.7, std::nan(""), 0}},
    };
    for (const Row& row : rows)
        for (Mode m : kModes)
            if (inModes(row.modes, m)) {
                Case c = row.c;
                c.mode = m;
                check(c);
            }
}

TEST(BlendKernel, a_colour_under_an_alpha_of_zero_is_not_seen_even_when_not_finite)
{
    // A float colour kept under a base alpha of 0, or under a top of no weight, takes no part:
    // the element is the other layer's colour, as where the same values come in a uniform
    // tile, never NaN through a product with that 0.
    const double inf = std::numeric_limits<double>::infinity();
    const bool P = false, I = true;
    const std::vector<Case> cases = {
        // The top over an empty base that holds NaN or an infinity.
        {Subtract, -3, -3, -3, -3, P, 1, std::nan(""), 0, 0.5, 1, 0.5},
        {Subtract, -3, -3, -3, -3, P, 1, inf, 0, 0.5, 1, 0.5},
        {Subtract, -3, -3, -3, -3, P, 1, -inf, 0, 0.5, 0.5, 0.5},
        {Subtract, -1, -3, -3, -3, P, 1, std::nan(""), 0, 0.5, 1, 128},
        {Subtract, -3, -3, -3, -3, I, 1, std::nan(""), 0, 0.5, 1, 0.5},
        {Subtract, -3, -3, -1, -1, P, 1, std::nan(""), 0, 255, 255, 1.0},
        // The base under a top of no weight (alpha or opacity 0) that holds NaN or an infinity.
        {Subtract, -3, -3, -3, -3, P, 1, 0.25, 1, std::nan(""), 0, 0.25},
        {Subtract, -3, -3, -3, -3, P, 1, 0.25, 1, -inf, 0, 0.25},
        {Subtract, -3, -3, -3, -3, P, 0, 0.25, 1, inf, 1, 0.25},
        {Subtract, -2, -3, -3, -3, P, 1, 0.25, 1, std::nan(""), 0, 16384},
        {Subtract, -3, -1, -3, -1, P, 1, 255, 255, std::nan(""), 0, 1.0},
    };
    for (Case c : cases)
        for (Mode m : kModes) {
            c.mode = m;
            check(c);
        }
}

} // namespace
