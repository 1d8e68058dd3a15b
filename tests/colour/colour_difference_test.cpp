/*
 * Checks the colour difference formulas of sCIELab against LittleCMS and then against numbers
 * worked out by hand. A table pairs each formula with its reference, and one test runs random
 * pairs of valid colours through both. The other tests cover what such pairs do not show: the
 * value given outside the valid range, the chroma weights of CIE94 and the lopsided nature of CMC.
 */
#include "colour/ColourValues.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <functional>

using namespace Tavno::CMM;
using ColourTest::Random;

namespace {

// Both functions must get the same pair in the same order, since some formulas change when the
// colours are swapped.
struct Formula {
    const char* name;
    std::function<float(const sCIELab&, const sCIELab&)> ours;
    std::function<double(const cmsCIELab*, const cmsCIELab*)> reference;
};

// The weights have to match on both sides of a row. The 2000w row uses unequal ones, so that
// swapped or ignored weights show up.
const Formula kFormulas[] = {
    {"76", [](const sCIELab& a, const sCIELab& b) { return a.DeltaE(b); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsDeltaE(a, b); }},
    {"94", [](const sCIELab& a, const sCIELab& b) { return a.CIE94DeltaE(b); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsCIE94DeltaE(a, b); }},
    {"CMC", [](const sCIELab& a, const sCIELab& b) { return a.CMCdeltaE(b); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsCMCdeltaE(a, b, 1.0, 1.0); }},
    {"2000", [](const sCIELab& a, const sCIELab& b) { return a.CIE2000DeltaE(b, 1.0f, 1.0f, 1.0f); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsCIE2000DeltaE(a, b, 1.0, 1.0, 1.0); }},
    {"2000w", [](const sCIELab& a, const sCIELab& b) { return a.CIE2000DeltaE(b, 2.0f, 1.0f, 0.5f); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsCIE2000DeltaE(a, b, 2.0, 1.0, 0.5); }},
    {"BFD", [](const sCIELab& a, const sCIELab& b) { return a.BFDdeltaE(b); }, [](const cmsCIELab* a, const cmsCIELab* b) { return cmsBFDdeltaE(a, b); }},
};

} // namespace

TEST(ColourDifference, every_formula_agrees_with_littlecms_on_valid_colours)
{
    // The fixed seed makes failures repeatable. One generator serves all the formulas, so a new
    // row in the table changes the pairs of the rows after it.
    Random rnd(42);
    for (const Formula& f : kFormulas) {
        for (int i = 0; i < 4000; ++i) {
            const sCIELab a{float(rnd.Uniform(1, 100)), float(rnd.Uniform(-110, 110)), float(rnd.Uniform(-110, 110))};
            // Near pairs and far pairs.
            const double spread = (i % 2) ? 3.0 : 60.0;
            // Chroma is taken of a and b limited to the encodable range: stay inside it.
            const sCIELab b{float(std::clamp(a.L + rnd.Uniform(-spread, spread), 1.0, 100.0)),
                            float(std::clamp(a.a + rnd.Uniform(-spread, spread), -127.0, 127.0)),
                            float(std::clamp(a.b + rnd.Uniform(-spread, spread), -127.0, 127.0))};
            const cmsCIELab ca{a.L, a.a, a.b}, cb{b.L, b.a, b.b};
            const double ref = f.reference(&ca, &cb);
            // The tolerance is absolute up to a difference of 1 and relative above it: a reference
            // of 50 allows 0.01.
            ASSERT_NEAR(f.ours(a, b), ref, 2e-4 * std::max(1.0, ref)) << f.name << " " << i;
        }
    }
}

// A colour out of range gives 65536 in place of a distance, whichever side it is on. An a of 250,
// a b of -201 and an L of -0.5 are outside, while 200 is still inside.
TEST(ColourDifference, cie76_marks_values_outside_its_domain)
{
    struct Case {
        sCIELab a, b;
        float expected;
    } cases[] = {
        {{50, 250, 0}, {50, 0, 0}, 65536.0f},
        {{50, 0, 0}, {-0.5f, 0, 0}, 65536.0f},
        {{50, 0, -201}, {50, 0, 0}, 65536.0f},
        {{50, 10, 0}, {50, 0, 0}, 10.0f},
        {{50, 200, 0}, {50, 190, 0}, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.a.DeltaE(c.b), c.expected);
}

TEST(ColourDifference, cie94_carries_the_out_of_domain_value)
{
    // Delta L 51, no chroma: the hue term takes the rest of 65536^2.
    const sCIELab dark{-1, 0, 0}, mid{50, 0, 0};
    EXPECT_NEAR(dark.CIE94DeltaE(mid), 65536.0, 1.0);
}

TEST(ColourDifference, cie94_uses_geometric_mean_chroma_weights)
{
    // Independent evaluation of the weighting with C1 = 30, C2 = 40 (same hue).
    const sCIELab a{50, 30, 0}, b{55, 40, 0};
    // The geometric mean is 34.64, so the chroma weight is 2.663 and the result about 6.25.
    const double cg = std::sqrt(30.0 * 40.0);
    const double expected = std::sqrt(25.0 + std::pow(10.0 / (1.0 + 0.048 * cg), 2.0));
    EXPECT_NEAR(a.CIE94DeltaE(b), expected, 1e-5);
}

// The weights come from the object the method is called on, so callers must keep reference and
// sample in order.
TEST(ColourDifference, cmc_takes_this_value_as_the_reference)
{
    const sCIELab a{30, 60, 10}, b{60, 5, -20};
    EXPECT_GT(std::fabs(a.CMCdeltaE(b) - b.CMCdeltaE(a)), 0.5f);
}
