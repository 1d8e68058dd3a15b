// Two-input arithmetic, zero threshold and the union and saturating-sum element functions,
// checked against the worked values of their rules.
#include "processing/BinaryArithmetic.h"
#include "processing/ElementFunctions.h"
#include "processing/ZeroThreshold.h"

#include "OpHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Tavno::DataStorage;
using ProcessingTest::applyDo;
using ProcessingTest::sameBits;
using Ptr = Tavno::SmartPtr<BaseDataProcessing>;

namespace {

// Stays NaN when a case table widens it to double and run3 casts it back to float.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One element through an operation made by a factory; values travel as doubles and are cast
// to each side's element type.
double run3(const std::function<Ptr(int, int, int)>& make, int r, int a, int b, double x, double y)
{
    Ptr op = make(r, a, b);
    EXPECT_TRUE(op);
    // The type codes pick the element type: -1 is 8-bit unsigned, -2 is 16-bit unsigned, and
    // anything else is taken as float. The cast comes first, so 0.8 reaches the operation as the
    // float nearest 0.8.
    auto in = [](int code, double v, unsigned char* buf) {
        if (code == -1) {
            const std::uint8_t e = std::uint8_t(v);
            std::memcpy(buf, &e, 1);
        } else if (code == -2) {
            const std::uint16_t e = std::uint16_t(v);
            std::memcpy(buf, &e, 2);
        } else {
            const float e = float(v);
            std::memcpy(buf, &e, 4);
        }
    };
    // Four bytes hold the widest element, a float, and the alignment lets Do read and write the
    // raw bytes as that type.
    alignas(4) unsigned char ba[4], bb[4], out[4] = {};
    in(a, x, ba);
    in(b, y, bb);
    op->Do(out, ba, bb, Tavno::Detail::SizeT<int>(1, 1), 0);
    // The result is decoded by its own code, not by those of the inputs. A double holds each of
    // the three element types exactly, so callers can compare for equality.
    if (r == -1)
        return out[0];
    if (r == -2) {
        std::uint16_t v;
        std::memcpy(&v, out, 2);
        return v;
    }
    float f;
    std::memcpy(&f, out, 4);
    return f;
}

struct ArithCase {
    const char* what;
    std::function<Ptr(int, int, int)> make;
    // Element type codes of the result, input 1 and input 2, in the order the factories take them.
    int r, a, b;
    double x, y;
    // Compared exactly, so a float result listed here has to be a value that binary floating point
    // represents without rounding, such as 0.5.
    double want;
};

Ptr mul3codes(int r, int a, int b)
{
    return GetDataProcessing_mul(r, a, b);
}

TEST(BinaryArithmetic, worked_values)
{
    // Integers stand for fractions of their full range, and products round to nearest: 1 * 127 /
    // 255 is 0.498 and gives 0, while 1 * 128 / 255 is 0.502 and gives 1. invert_mul scales by the
    // complement of input 2: 200 * (255 - 55) / 255 = 156.9, so 157. Mixed widths meet at the
    // wider one through a factor of 257: for min, 200 becomes 51400, 1000 is smaller, and 1000 /
    // 257 = 3.9 narrows to 4. Widening the max of 3 and 7 gives 7 * 257 = 1799.
    const ArithCase cases[] = {
        {"mul 255 128", mul3codes, -1, -1, -1, 255, 128, 128},
        {"mul 1 127", mul3codes, -1, -1, -1, 1, 127, 0},
        {"mul 1 128", mul3codes, -1, -1, -1, 1, 128, 1},
        {"mul 16-bit into 8-bit", mul3codes, -1, -2, -2, 65535, 65535, 255},
        {"mul 16-bit", mul3codes, -2, -2, -2, 65535, 65535, 65535},
        {"invert_mul", GetDataProcessing_invert_mul, -1, -1, -1, 200, 55, 157},
        {"invert_mul by 0", GetDataProcessing_invert_mul, -1, -1, -1, 77, 0, 77},
        {"invert_mul by full", GetDataProcessing_invert_mul, -1, -1, -1, 77, 255, 0},
        {"add wraps", GetDataProcessing_add, -1, -1, -1, 200, 100, 44},
        {"sub wraps", GetDataProcessing_sub, -1, -1, -1, 10, 20, 246},
        {"sub_sat", GetDataProcessing_sub_sat, -1, -1, -1, 10, 20, 0},
        {"min in 16 bits narrowed", GetDataProcessing_min, -1, -1, -2, 200, 1000, 4},
        {"max widened", GetDataProcessing_max, -2, -1, -1, 3, 7, 1799},
        // Float results narrowed to integers clamp (they would wrap to 152, 254 and 205).
        {"float add above range", GetDataProcessing_add, -1, -3, -3, 0.8, 0.8, 255},
        {"float add of ones", GetDataProcessing_add, -1, -3, -3, 1.0, 1.0, 255},
        {"float add into 16-bit", GetDataProcessing_add, -2, -3, -3, 1.0, 1.0, 65535},
        {"float sub below range", GetDataProcessing_sub, -1, -3, -3, 0.2, 0.4, 0},
        {"NaN narrowed", GetDataProcessing_add, -2, -3, -3, kNaN, 0.5, 0},
        {"sub_sat float low", GetDataProcessing_sub_sat, -3, -3, -3, 0.25, 0.75, 0.0},
        {"sub_sat float mid", GetDataProcessing_sub_sat, -3, -3, -3, 0.75, 0.25, 0.5},
        {"sub_sat float high", GetDataProcessing_sub_sat, -3, -3, -3, 1.0, -1.0, 1.0},
    };
    for (const ArithCase& c : cases)
        EXPECT_EQ(run3(c.make, c.r, c.a, c.b, c.x, c.y), c.want) << c.what;
}

TEST(BinaryArithmetic, float_details_follow_the_single_precision_rules)
{
    // The branch-free clamp moves 0.3 - 0.1 (0.20000002) to 0.20000005.
    auto subSat = GetDataProcessing_sub_sat(-3, -3, -3);
    const float got = applyDo<float>(*subSat, 0.3f, 0.1f);
    EXPECT_TRUE(sameBits(got, 0.20000005f)) << got;
    EXPECT_FALSE(sameBits(got, 0.3f - 0.1f));

    auto mul = GetDataProcessing_mul(-3, -3, -3);
    // IEEE multiplication alone would give -0 here; the operation has to deliver +0. Equality
    // treats both zeros as the same, so the sign bit needs its own check.
    const float z = applyDo<float>(*mul, -0.0f, 0.5f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(std::signbit(z));

    // 8-bit to float multiplies by the float nearest 1/255: one unit above 3 / 255.
    auto mn = GetDataProcessing_min(-3, -1, -1);
    // With equal inputs min has nothing to choose, which leaves the 8-bit to float conversion of 3
    // as the only thing measured.
    const float m = applyDo<float>(*mn, std::uint8_t(3), std::uint8_t(3));
    EXPECT_TRUE(sameBits(m, 0.011764707f));
    EXPECT_FALSE(sameBits(m, float(3.0 / 255.0)));

    // A tie or a NaN gives input 1.
    auto mx = GetDataProcessing_max(-3, -3, -3);
    // Input 2 is taken only when a comparison proves it larger, and a comparison with NaN is
    // false. A NaN in input 1 therefore survives, and one in input 2 is dropped.
    EXPECT_TRUE(std::isnan(applyDo<float>(*mx, kNaN, 0.5f)));
    EXPECT_EQ(applyDo<float>(*mx, 0.25f, kNaN), 0.25f);
}

TEST(BinaryArithmetic, uniform_tile_hints)
{
    // A hint receives one element per input, or null for an input not known to be uniform. As the
    // cases below show, 1 means the result is input 1, 2 means it is input 2, -1 means it is
    // uniform but must be computed from one element, and 0 means there is no shortcut.
    const std::uint8_t zero = 0, three = 3, seven = 7, full = 255;
    const float one = 1.0f;
    auto mn = GetDataProcessing_min(-1, -1, -1);
    // Zero is the smallest 8-bit value, so it decides min even when the other input varies; 7 does
    // not, hence the 0 three lines down.
    EXPECT_EQ(mn->MonotoneHint(nullptr, &zero), 2);
    EXPECT_EQ(mn->MonotoneHint(&zero, &seven), 1);
    EXPECT_EQ(mn->MonotoneHint(&three, &seven), -1);
    EXPECT_EQ(mn->MonotoneHint(nullptr, &seven), 0);

    auto mx = GetDataProcessing_max(-1, -1, -3);
    // Each pointer must address an element of its own input's type: a float for input 2 here, an
    // 8-bit value for input 1.
    EXPECT_EQ(mx->MonotoneHint(nullptr, &one), 2);
    EXPECT_EQ(mx->MonotoneHint(&full, nullptr), 1);

    auto mul = GetDataProcessing_mul(-1, -1, -1);
    EXPECT_EQ(mul->MonotoneHint(nullptr, &zero), 2);
    EXPECT_EQ(mul->MonotoneHint(&zero, nullptr), 1);

    auto im = GetDataProcessing_invert_mul(-1, -1, -1);
    // Full input 2 has complement 0, so the result is 0 throughout. Neither input holds that value
    // for certain, so it has to be computed.
    EXPECT_EQ(im->MonotoneHint(nullptr, &full), -1);
    EXPECT_EQ(im->MonotoneHint(nullptr, &zero), 1);
    EXPECT_EQ(im->MonotoneHint(&zero, nullptr), 1);
    EXPECT_EQ(im->MonotoneHint(nullptr, &seven), 0);

    auto add = GetDataProcessing_add(-1, -1, -1);
    EXPECT_EQ(add->MonotoneHint(&zero, nullptr), 2);
    EXPECT_EQ(add->MonotoneHint(nullptr, &zero), 1);
    auto sub = GetDataProcessing_sub(-1, -1, -1);
    // Subtraction is not symmetric: 0 - b is not b, so a zero input 1 gives no shortcut, whereas a
    // zero input 2 leaves input 1 unchanged.
    EXPECT_EQ(sub->MonotoneHint(&zero, nullptr), 0);
    EXPECT_EQ(sub->MonotoneHint(nullptr, &zero), 1);
    auto subSat = GetDataProcessing_sub_sat(-1, -1, -1);
    EXPECT_EQ(subSat->MonotoneHint(&three, &seven), -1);
    EXPECT_EQ(subSat->MonotoneHint(&zero, nullptr), 0);
}

TEST(BinaryArithmetic, a_full_width_run_equals_the_same_rows_of_64)
{
    auto op = GetDataProcessing_mul(-1, -1, -2);
    std::uint8_t a[640];
    std::uint16_t b[640];
    for (int i = 0; i < 640; ++i) {
        // Both patterns wrap in their element type (7 * 37 = 259 is stored as 3), which spreads
        // the values over the range.
        a[i] = std::uint8_t(i * 37);
        b[i] = std::uint16_t(i * 4099);
    }
    std::uint8_t run[640] = {}, rows[640] = {};
    op->Do(run, a, b, Tavno::Detail::SizeT<int>(640, 1), 0);
    // Rows start 64 elements apart whatever the piece's width, so 64 x 10 covers the same 640
    // contiguous elements as the single long row, and index i means the same element in both
    // results.
    op->Do(rows, a, b, Tavno::Detail::SizeT<int>(64, 10), 0);
    for (int i = 0; i < 640; ++i)
        ASSERT_EQ(run[i], rows[i]) << i;
    // And a 3 x 2 piece writes exactly its six elements.
    std::uint8_t piece[130];
    // The marker byte exposes stray writes: with a row step of 64, a 3 x 2 piece may touch only
    // elements 0 to 2 and 64 to 66.
    std::memset(piece, 0xAB, sizeof piece);
    op->Do(piece, a, b, Tavno::Detail::SizeT<int>(3, 2), 0);
    for (int i = 0; i < 130; ++i) {
        const bool inside = i < 3 || (i >= 64 && i < 67);
        if (!inside) {
            EXPECT_EQ(piece[i], 0xAB) << i;
        }
    }
}

// ---- zero threshold -----------------------------------------------------------------------

TEST(ZeroThreshold, passes_input_one_where_input_two_is_above_the_threshold)
{
    struct Case {
        int r, a, b;
        float coeff; // < 0: threshold left at 0
        double x, y, want;
    };
    // The test is strictly greater: 0.5 becomes 128 in 8 bits, so 128 fails and 129 passes. A
    // passing value is still converted to the result type, 77 * 257 = 19789, and a NaN in input 2
    // fails the comparison and gives 0.
    const Case cases[] = {
        {-1, -1, -1, -1, 77, 0, 0},     {-1, -1, -1, -1, 77, 1, 77},
        {-1, -1, -1, 0.5f, 77, 128, 0}, {-1, -1, -1, 0.5f, 77, 129, 77},
        {-2, -1, -1, -1, 77, 5, 19789}, {-1, -3, -3, -1, 0.5, 0.1, 128},
        {-1, -3, -3, -1, 0.5, -0.1, 0}, {-1, -3, -3, -1, 0.5, kNaN, 0},
    };
    for (const Case& c : cases) {
        auto make = [&c](int r, int a, int b) {
            Ptr p = GetDataProcessing_zero_threshold(r, a, b);
            // Zero is a valid coefficient, so a negative value marks the cases that skip the call.
            if (c.coeff >= 0)
                p->SetMasterCoeff(c.coeff);
            return p;
        };
        EXPECT_EQ(run3(make, c.r, c.a, c.b, c.x, c.y), c.want) << c.x << " " << c.y;
    }
}

TEST(ZeroThreshold, coefficient_becomes_a_threshold_in_input_two_type)
{
    auto p = GetDataProcessing_zero_threshold(-2, -1, -1);
    p->SetMasterCoeff(0.5f);
    // The cast is valid only while the template arguments repeat the codes given to the factory.
    // 0.5 * 255 = 127.5 rounds up to 128, and likewise 32767.5 to 32768 for 16 bits; float keeps
    // 0.5.
    EXPECT_EQ((static_cast<DataProcessing_zero_threshold<-2, -1, -1>*>(p.get())->threshold), 128);
    // The coefficient ends up in the threshold alone; masterCoeff has to read 0 afterwards.
    EXPECT_EQ(p->masterCoeff, 0.0f);
    auto q = GetDataProcessing_zero_threshold(-1, -2, -2);
    q->SetMasterCoeff(0.5f);
    EXPECT_EQ((static_cast<DataProcessing_zero_threshold<-1, -2, -2>*>(q.get())->threshold), 32768);
    auto f = GetDataProcessing_zero_threshold(-1, -3, -3);
    f->SetMasterCoeff(0.5f);
    EXPECT_EQ((static_cast<DataProcessing_zero_threshold<-1, -3, -3>*>(f.get())->threshold), 0.5f);
}

TEST(ZeroThreshold, hints_look_at_input_two_only_and_inverted_flips_the_test)
{
    auto p = GetDataProcessing_zero_threshold(-1, -1, -1);
    const std::uint8_t zero = 0, five = 5;
    // With the threshold at 0, a uniform 0 fails everywhere and the result is uniform, while a
    // uniform 5 passes everywhere and the result is input 1, varying or not.
    EXPECT_EQ(p->MonotoneHint(nullptr, &zero), -1);
    EXPECT_EQ(p->MonotoneHint(nullptr, &five), 1);
    EXPECT_EQ(p->MonotoneHint(&five, nullptr), 0);
    // The single computed element of a failing uniform tile is 0.
    EXPECT_EQ(applyDo<std::uint8_t>(*p, five, zero), 0);

    // Inverting swaps the two outcomes, hints included: input 1 now passes where input 2 is not
    // above the threshold.
    p->inverted = true;
    EXPECT_EQ(p->MonotoneHint(nullptr, &zero), 1);
    EXPECT_EQ(p->MonotoneHint(nullptr, &five), -1);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, five, zero), 5);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, five, five), 0);
}

// ---- element functions ---------------------------------------------------------------------

TEST(ElementFunctions, union_of_coverages)
{
    using namespace Tavno::DataStorage::Elements;
    struct Case {
        std::uint8_t a, b, want;
    };
    // The union is a + b - a * b in fractions: for 128 and 128, the product 64.25 rounds to 64,
    // and 256 - 64 = 192.
    const Case cases[] = {{0, 0, 0}, {255, 0, 255}, {255, 255, 255}, {128, 128, 192}};
    for (const Case& c : cases)
        EXPECT_EQ((unionElement<-1, -1, -1>(c.a, c.b)), c.want) << int(c.a) << " " << int(c.b);
    EXPECT_EQ((unionElement<-3, -3, -3>(0.5f, 0.5f)), 0.75f);
    const float z = unionElement<-3, -3, -3>(-0.0f, 0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(std::signbit(z));
}

TEST(ElementFunctions, saturating_sum)
{
    using namespace Tavno::DataStorage::Elements;
    EXPECT_EQ((saturatingSum<-1, -1, -1>(200, 100)), 255);
    EXPECT_EQ((saturatingSum<-1, -1, -1>(100, 100)), 200);
    // The sum saturates before it is narrowed: 80000 is held at 65535, which becomes 255. Wrapping
    // at 16 bits would leave 14464, or 56 in 8 bits.
    EXPECT_EQ((saturatingSum<-1, -2, -2>(40000, 40000)), 255);
    EXPECT_EQ((saturatingSum<-3, -3, -3>(0.75f, 0.5f)), 1.0f);
    // Float sums are held at both ends, so -0.25 becomes 0 just as 1.25 becomes 1 above.
    EXPECT_EQ((saturatingSum<-3, -3, -3>(-0.5f, 0.25f)), 0.0f);
}

} // namespace
