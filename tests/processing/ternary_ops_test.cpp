// Three-input product and interpolation, and the five-input interpolation: worked values,
// hints and fast loops.
#include "processing/DataProcessing.h"
#include "processing/Interpolate3.h"
#include "processing/Interpolate5.h"
#include "processing/Multiply3.h"

#include "ChannelFixtures.h"
#include "OpHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;

namespace {

// ---- three-input product -------------------------------------------------------------------

TEST(Multiply3, worked_values)
{
    // The type codes give the result first and then the inputs: -1 is used with 8-bit values, -2
    // with 16-bit and -3 with float.
    auto p8 = GetDataProcessing_mul(-1, -1, -1, -1);
    struct Case8 {
        std::uint8_t a, b, c, want;
    };
    // The last row pins the rounding: 1 * 128 * 255 / 65025 is about 0.502 and still gives 0, so
    // the product is not rounded to nearest. 128 cubed over 65025 is 32.25 and gives 32.
    const Case8 c8[] = {{255, 255, 255, 255}, {128, 128, 128, 32}, {1, 128, 255, 0}};
    for (const Case8& c : c8)
        EXPECT_EQ(applyDo<std::uint8_t>(*p8, c.a, c.b, c.c), c.want) << int(c.a) << " " << int(c.b);

    auto p16 = GetDataProcessing_mul(-2, -2, -2, -2);
    EXPECT_EQ(applyDo<std::uint16_t>(*p16, std::uint16_t(65535), std::uint16_t(65535), std::uint16_t(65535)), 65535);
    EXPECT_EQ(applyDo<std::uint16_t>(*p16, std::uint16_t(32768), std::uint16_t(32768), std::uint16_t(32768)), 8192);

    // With a 16-bit third factor, 255 * 32768 / 65535 is about 127.502, and again the fraction is
    // dropped.
    auto mixed = GetDataProcessing_mul(-1, -1, -1, -2);
    EXPECT_EQ(applyDo<std::uint8_t>(*mixed, std::uint8_t(255), std::uint8_t(255), std::uint16_t(32768)), 127);
    // The product of 8-bit inputs is formed in 8 bits and then widened: 128 cubed gives 32, and 32
    // * 257 = 8224. Multiplying at 16-bit precision would give about 8289.
    auto wide = GetDataProcessing_mul(-2, -1, -1, -1);
    EXPECT_EQ(applyDo<std::uint16_t>(*wide, std::uint8_t(128), std::uint8_t(128), std::uint8_t(128)), 8224);
    auto flt = GetDataProcessing_mul(-3, -3, -3, -3);
    EXPECT_EQ(applyDo<float>(*flt, 0.5f, 0.5f, -0.5f), -0.125f);
}

TEST(Multiply3, a_uniform_zero_input_is_copied_first_in_input_order)
{
    // Three different input types make sure each hint pointer is read with the type of its own
    // input.
    auto p = GetDataProcessing_mul(-1, -2, -1, -3);
    const std::uint16_t z16 = 0, n16 = 9;
    const std::uint8_t z8 = 0, n8 = 9;
    // Negative zero compares equal to 0, so it has to count as a zero input too.
    const float zf = -0.0f, nf = 0.5f;
    EXPECT_EQ(p->MonotoneHint(&z16, &z8, &zf), 1);
    EXPECT_EQ(p->MonotoneHint(&n16, &z8, &zf), 2);
    // A null pointer stands for an input that varies over the tile. One uniform zero is enough to
    // decide the product, even when nothing is known of the other two.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, &zf), 3);
    // With no zero among them, three uniform inputs give -1, a single value for the whole tile.
    // One varying input is enough to turn that into 0, the element-by-element case.
    EXPECT_EQ(p->MonotoneHint(&n16, &n8, &nf), -1);
    EXPECT_EQ(p->MonotoneHint(&n16, nullptr, &nf), 0);
}

// ---- three-input interpolation -------------------------------------------------------------

template <int R, int A, int B, int W>
DataProcessing_ipol3<R, A, B, W>* asIpol3(const Tavno::SmartPtr<BaseDataProcessing>& p)
{
    // The cast is unchecked, so the four template arguments must repeat the codes given to the
    // factory, in the same order.
    return static_cast<DataProcessing_ipol3<R, A, B, W>*>(p.get());
}

// Runs the hint for a varying or uniform weight and then Do on one element, as a driver does.
template <typename R, typename A, typename B, typename W>
R ipol3(const BaseDataProcessing& op, A a, B b, W w, bool uniformWeight)
{
    // The hint is called for its side effect: it sets fastMode, which selects the loop in Do. Its
    // return value is dropped, so Do also runs where a driver would merely copy an input.
    op.MonotoneHint(nullptr, nullptr, uniformWeight ? &w : nullptr);
    return applyDo<R>(op, a, b, w);
}

TEST(Interpolate3, worked_values)
{
    auto all8 = GetDataProcessing_ipol3(-1, -1, -1, -1);
    EXPECT_EQ((ipol3<std::uint8_t>(*all8, std::uint8_t(0), std::uint8_t(255), std::uint8_t(128), false)), 128);
    all8->SetMasterCoeff(0.5f);
    // The coefficient scales the weight: 10 + 190 * 100 / 255 * 0.5 is about 47.25.
    EXPECT_EQ((ipol3<std::uint8_t>(*all8, std::uint8_t(10), std::uint8_t(200), std::uint8_t(100), false)), 47);

    auto all16 = GetDataProcessing_ipol3(-2, -2, -2, -2);
    EXPECT_EQ((ipol3<std::uint16_t>(*all16, std::uint16_t(1000), std::uint16_t(60000), std::uint16_t(30000), false)),
              28008);
    // Swapping the sources makes the difference negative. The step stays 27008 in size, now
    // downwards from 60000, so the subtraction must not wrap in unsigned arithmetic.
    EXPECT_EQ((ipol3<std::uint16_t>(*all16, std::uint16_t(60000), std::uint16_t(1000), std::uint16_t(30000), false)),
              32992);

    // 8-bit sources under a 16-bit weight: the fast loops reduce the weight to 8 bits first.
    auto w16 = GetDataProcessing_ipol3(-1, -1, -1, -2);
    // On the 8-bit scale 65407 is about 254.502. Taken as 254 it gives about 199.25 and so 199,
    // while 255 would give 200.
    EXPECT_EQ((ipol3<std::uint8_t>(*w16, std::uint8_t(10), std::uint8_t(200), std::uint16_t(65407), false)), 199);
    w16->SetMasterCoeff(0.5f);
    // Same inputs, different loops: the exact value is about 104.501. A uniform weight keeps its
    // 16 bits and rounds up to 105, while a varying one is reduced first and ends at 104.
    EXPECT_EQ((ipol3<std::uint8_t>(*w16, std::uint8_t(10), std::uint8_t(200), std::uint16_t(65191), true)), 105);
    EXPECT_EQ((ipol3<std::uint8_t>(*w16, std::uint8_t(10), std::uint8_t(200), std::uint16_t(65191), false)), 104);

    auto to16 = GetDataProcessing_ipol3(-2, -1, -1, -1);
    EXPECT_EQ((ipol3<std::uint16_t>(*to16, std::uint8_t(0), std::uint8_t(255), std::uint8_t(128), false)), 32896);
    auto toF = GetDataProcessing_ipol3(-3, -1, -1, -1);
    EXPECT_EQ((ipol3<float>(*toF, std::uint8_t(0), std::uint8_t(255), std::uint8_t(128), false)),
              128.0f * (1.0f / 255.0f));
}

TEST(Interpolate3, coefficient_and_hints)
{
    auto p = GetDataProcessing_ipol3(-1, -1, -1, -1);
    p->SetMasterCoeff(1.5f);
    // The typed coefficient is limited to the weight's full scale, while masterCoeff keeps the
    // value as it was set.
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->typedCoeff), 255);
    EXPECT_EQ(p->masterCoeff, 1.5f);
    EXPECT_TRUE(p->ForceMonotoneHint());
    const std::uint8_t zero = 0, full = 255, mid = 100, a = 3;
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, nullptr), 0);
    // A varying weight selects mode 1 and a uniform one mode 2, as the check after the all-uniform
    // hint shows.
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->fastMode), 1);
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, &zero), 1);
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, &full), 2);
    EXPECT_EQ(p->MonotoneHint(&a, &a, &mid), -1);
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->fastMode), 2);

    p->SetMasterCoeff(0.5f);
    EXPECT_FALSE(p->ForceMonotoneHint());
    // At half coefficient a full weight no longer means input two alone, so the copy is gone. Zero
    // weight still copies input one.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, &full), 0);
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->fastMode), 2);
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, &zero), 1);

    p->SetMasterCoeff(-0.5f);
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->typedCoeff), 0);
    // A negative coefficient is limited to 0, which decides for input one even though the weight
    // is unknown.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, nullptr), 1);

    std::uint8_t out = 7;
    asIpol3<-1, -1, -1, -1>(p)->fastMode = 2;
    // An empty area writes nothing but still resets fastMode to 0, so the mode lasts for one Do
    // call and the hint has to come before each of them.
    p->Do(&out, &a, &a, &mid, Tavno::Detail::SizeT<int>(3, 0), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ((asIpol3<-1, -1, -1, -1>(p)->fastMode), 0);
}

TEST(Interpolate3, zero_coefficient_copies_input_one_without_calling_do)
{
    std::vector<std::uint8_t> fa, fb, fw;
    DataChannel a = patchyChannel<std::uint8_t>(100, 80, -1, 61, fa);
    DataChannel b = patchyChannel<std::uint8_t>(100, 80, -1, 62, fb);
    DataChannel w = patchyChannel<std::uint8_t>(100, 80, -1, 63, fw);
    DataChannel out(Size(100, 80), -2);
    // The 16-bit result over 8-bit sources means the copy must also convert: each value is
    // multiplied by 257, so 255 becomes 65535.
    auto p = GetDataProcessing_ipol3(-2, -1, -1, -1);
    p->SetMasterCoeff(0.0f);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*p, res, DataProcessingArgument{&a, {0, 0}}, DataProcessingArgument{&b, {0, 0}},
                   DataProcessingArgument{&w, {0, 0}});
    const std::vector<std::uint16_t> got = readAll<std::uint16_t>(out);
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], fa[i] * 257) << i;
}

// ---- five-input interpolation --------------------------------------------------------------

TEST(Interpolate5, worked_values)
{
    // Four codes cover the result and five inputs, because colours A and B share a type and so do
    // the two alphas. The last code is the weight.
    auto u8 = GetDataProcessing_ipol5(-1, -1, -1, -1);
    const std::uint8_t cA = 51, aA = 128, cB = 204, aB = 255;
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, aA, cB, aB, std::uint8_t(128)), 153);

    auto fw = GetDataProcessing_ipol5(-1, -1, -1, -3);
    EXPECT_EQ(applyDo<std::uint8_t>(*fw, cA, aA, cB, aB, 0.5f), 153);

    // A float result from the same 8-bit inputs: the products and the alpha are still rounded
    // in 8 bits.
    auto fr = GetDataProcessing_ipol5(-3, -1, -1, -1);
    // 51 * 128 / 255 = 25.6 is rounded to 26 and the mixed alpha 191.75 to 192, but the colour mix
    // stays at about 115.349. 115.349 / 192 gives 0.600776, where unrounded steps would give about
    // 0.6005.
    EXPECT_TRUE(sameBits(applyDo<float>(*fr, cA, aA, cB, aB, std::uint8_t(128)), 0.6007762f));

    auto f = GetDataProcessing_ipol5(-3, -3, -3, -3);
    // The exact answer is 0.45 / 0.75 = 0.6. Comparing bits pins the order of the float
    // operations, so regrouping them can break this check.
    EXPECT_TRUE(sameBits(applyDo<float>(*f, 0.2f, 0.5f, 0.8f, 1.0f, 0.5f), 0.59999996f));

    // The quotient in 16 bits (73950) is clamped.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, std::uint8_t(255), std::uint8_t(1), std::uint8_t(255), std::uint8_t(6),
                                    std::uint8_t(64)),
              255);
}

TEST(Interpolate5, decided_elements)
{
    auto u8 = GetDataProcessing_ipol5(-1, -1, -1, -1);
    const std::uint8_t cA = 51, aA = 128, cB = 204, aB = 255;
    // Weight 0: colour A whatever the alphas, also with alpha A 0.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, std::uint8_t(0), cB, aB, std::uint8_t(0)), cA);
    // Full weight with coefficient 1: colour B, also where alpha B is 0.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, aA, cB, std::uint8_t(0), std::uint8_t(255)), cB);
    // Alpha B 0 gives colour A, alpha A 0 colour B.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, aA, cB, std::uint8_t(0), std::uint8_t(100)), cA);
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, std::uint8_t(0), cB, aB, std::uint8_t(100)), cB);
    // A coefficient that converts below full (65534) computes the element: with alpha A 255
    // and alpha B 1 the mix of the premultiplied colours gives 255, not colour B.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, std::uint8_t(255), cB, std::uint8_t(1), std::uint8_t(255)), cB);
    u8->SetMasterCoeff(0.99999f);
    // Colour B premultiplied is 204 * 1 / 255 = 0.8, rounded to 1, and the mixed alpha also comes
    // to 1. Their quotient is full scale.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, std::uint8_t(255), cB, std::uint8_t(1), std::uint8_t(255)), 255);
    u8->SetMasterCoeff(0.5f);
    // The alpha halfway between 128 and 255 is 191.5, and the result depends on which way it goes:
    // 115 * 255 / 191 is about 153.5 and gives 154, while 192 would give 153.
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, aA, cB, aB, std::uint8_t(255)), 154);
    // Above 1 the coefficient is limited to full (it would wrap to 32767 and give 154).
    u8->SetMasterCoeff(1.5f);
    EXPECT_EQ(applyDo<std::uint8_t>(*u8, cA, aA, cB, aB, std::uint8_t(255)), cB);

    // Float colours taken directly into an 8-bit result clamp (1.5 would wrap to 127).
    auto fr = GetDataProcessing_ipol5(-1, -3, -3, -3);
    EXPECT_EQ(applyDo<std::uint8_t>(*fr, 1.5f, 0.5f, 0.2f, 1.0f, 0.0f), 255);
    EXPECT_EQ(applyDo<std::uint8_t>(*fr, -0.2f, 0.5f, 0.2f, 1.0f, 0.0f), 0);
    // NaN fails every ordered comparison and its conversion to an integer is undefined in C++, so
    // the clamp has to turn it into 0 explicitly.
    EXPECT_EQ(applyDo<std::uint8_t>(*fr, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.2f, 1.0f, 0.0f), 0);
}

TEST(Interpolate5, hints)
{
    auto p = GetDataProcessing_ipol5(-1, -1, -1, -1);
    const std::uint8_t zero = 0, full = 255, c = 40, d = 41, a = 100;
    // Null marks a varying input. The expected value 1 means copy colour A, 3 copy colour B (the
    // third input), -1 one computed value for the tile, and 0 element by element.
    struct Case {
        const std::uint8_t *cA, *aA, *cB, *aB, *w;
        int want;
    };
    // Equal uniform colours decide the tile without alphas or weight, but equal alphas alone do
    // not: the last row stays at 0 until the weight is uniform as well.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, &full, 3},
        {nullptr, nullptr, nullptr, nullptr, &zero, 1},
        {nullptr, nullptr, nullptr, &zero, nullptr, 1},
        {nullptr, &zero, nullptr, nullptr, nullptr, 3},
        {&c, nullptr, &c, nullptr, nullptr, 1},
        {&c, nullptr, &d, nullptr, nullptr, 0},
        {&c, &a, &d, &a, &a, -1},
        {&c, &a, &d, &a, nullptr, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(p->MonotoneHint(k.cA, k.aA, k.cB, k.aB, k.w), k.want);
    // With another coefficient a full weight falls through to the other rules.
    p->SetMasterCoeff(0.5f);
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, nullptr, nullptr, &full), 0);
    EXPECT_EQ(p->MonotoneHint(&c, &a, &d, &a, &full), -1);
    // Zero alpha B still selects colour A here, since that rule does not depend on the
    // coefficient.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr, nullptr, &zero, &full), 1);
}

TEST(Interpolate5, uniform_zero_alpha_b_tile_copies_colour_a_even_where_the_weight_is_full)
{
    // The tile rule overrides the element rule (which would give colour B at full weight).
    DataChannel cA(Size(64, 64), -1), aA(Size(64, 64), -1), cB(Size(64, 64), -1), aB(Size(64, 64), -1),
        w(Size(64, 64), -1);
    std::vector<std::uint8_t> va(4096), vw(4096);
    // The period 251 does not divide the row length of 64, so neighbouring rows differ and a
    // shifted copy would show. Every second weight is full, where the element rule would give
    // colour B.
    for (int i = 0; i < 4096; ++i) {
        va[std::size_t(i)] = std::uint8_t(i % 251);
        vw[std::size_t(i)] = std::uint8_t(i % 2 ? 255 : 100);
    }
    writeAll(cA, va);
    writeAll(w, vw);
    const std::uint8_t v200 = 200, v90 = 90;
    // Alpha B is deliberately left unfilled: the test relies on a new channel reading as uniform
    // zero. Writing to it, even partly, could lose the hint under test.
    aA.fillRect(aA.rect(), &v200);
    cB.fillRect(cB.rect(), &v90);
    DataChannel out(Size(64, 64), -1);
    auto p = GetDataProcessing_ipol5(-1, -1, -1, -1);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*p, res, DataProcessingArgument{&cA, {0, 0}}, DataProcessingArgument{&aA, {0, 0}},
                   DataProcessingArgument{&cB, {0, 0}}, DataProcessingArgument{&aB, {0, 0}},
                   DataProcessingArgument{&w, {0, 0}});
    EXPECT_EQ(readAll<std::uint8_t>(out), va);
}

} // namespace
