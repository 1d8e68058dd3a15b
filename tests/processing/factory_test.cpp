// The operation factories: type dispatch, refused codes with their messages, starting fields.
#include "processing/AddSaturated.h"
#include "processing/AlphaBlend.h"
#include "processing/AlphaDissolve.h"
#include "processing/BinaryArithmetic.h"
#include "processing/CopyNotZero.h"
#include "processing/Interpolate.h"
#include "processing/Interpolate3.h"
#include "processing/Interpolate5.h"
#include "processing/Invert.h"
#include "processing/Multiply3.h"
#include "processing/NormalBlend.h"
#include "processing/ZeroThreshold.h"

#include "OpHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

using namespace Tavno::DataStorage;
using ProcessingTest::MessageCapture;
using Ptr = Tavno::SmartPtr<BaseDataProcessing>;

namespace {

using Factory3 = std::function<Ptr(int, int, int)>;

// Ties a three-code factory to the masterCoeff its new instances must hold, so that one loop can
// put many operations through the same checks. The name appears in failure messages to tell which
// row broke.
struct Named3 {
    const char* name;
    Factory3 make;
    float startCoeff;
};

// The table is built on the first call and then shared by the tests for supported and refused
// triples, so a row added here gets both checks.
const std::vector<Named3>& threeCodeFactories()
{
    // GetDataProcessing_mul can also be called with four codes, so its row uses a lambda to fix
    // the three-code call. The other rows pass the function itself.
    static const std::vector<Named3> f = {
        {"zero_threshold", GetDataProcessing_zero_threshold, 0.0f},
        {"copy_not_zero", GetDataProcessing_copy_not_zero, 0.0f},
        {"sub_sat", GetDataProcessing_sub_sat, 0.0f},
        {"sub", GetDataProcessing_sub, 0.0f},
        {"add", GetDataProcessing_add, 0.0f},
        {"invert_mul", GetDataProcessing_invert_mul, 0.0f},
        {"mul", [](int r, int a, int b) { return GetDataProcessing_mul(r, a, b); }, 0.0f},
        {"max", GetDataProcessing_max, 0.0f},
        {"min", GetDataProcessing_min, 0.0f},
        {"alpha_blend", GetDataProcessing_alpha_blend, 1.0f},
        {"ipol", GetDataProcessing_ipol, 0.5f},
        {"add_sat", GetDataProcessing_add_sat, 1.0f},
    };
    return f;
}

TEST(Factories, every_supported_triple_gives_an_instance_reporting_its_codes)
{
    for (const Named3& f : threeCodeFactories()) {
        // Codes -3 to -1 in three positions give 27 triples per factory, 324 instances over the 12
        // rows.
        for (int r = -3; r <= -1; ++r)
            for (int a = -3; a <= -1; ++a)
                for (int b = -3; b <= -1; ++b) {
                    Ptr p = f.make(r, a, b);
                    // A fatal assertion is needed here because the lines below dereference the
                    // pointer.
                    ASSERT_TRUE(p) << f.name;
                    EXPECT_EQ(p->refCount(), 1);
                    EXPECT_EQ(p->ArgumentType(0), r) << f.name;
                    EXPECT_EQ(p->ArgumentType(1), a) << f.name;
                    EXPECT_EQ(p->ArgumentType(2), b) << f.name;
                    // Index 0 is the result and 1 and 2 are the inputs; an index outside that
                    // range gives 0, which is not one of the supported codes.
                    EXPECT_EQ(p->ArgumentType(3), 0) << f.name;
                    EXPECT_EQ(p->ArgumentType(-1), 0) << f.name;
                    // Exact float comparison holds because 0, 0.5 and 1 have exact binary
                    // representations.
                    EXPECT_EQ(p->masterCoeff, f.startCoeff) << f.name;
                    EXPECT_FALSE(p->inverted) << f.name;
                }
    }
}

TEST(Factories, refused_triples_log_the_three_codes_and_give_null)
{
    // The first three rows put a single bad code in each position in turn, using the values just
    // outside the range, -4 and 0. The last row has a positive code.
    const int bad[][3] = {{-4, -1, -1}, {-1, -4, -1}, {-1, -1, 0}, {1, -2, -3}};
    for (const Named3& f : threeCodeFactories()) {
        for (const auto& c : bad) {
            MessageCapture log;
            EXPECT_FALSE(f.make(c[0], c[1], c[2])) << f.name;
            // The capture is new for each call, so the count covers this call alone. The assertion
            // is fatal because the next check indexes the first message.
            ASSERT_EQ(log.all().size(), 1) << f.name;
            EXPECT_EQ(log.all()[0],
                      QString("( %1, %2, %3 ) unsupported parameters type\n").arg(c[0]).arg(c[1]).arg(c[2]));
        }
    }
}

TEST(Factories, two_code_factories_check_both_codes)
{
    struct Case {
        int r, a;
        bool ok;
    };
    // The accepted rows show that the result and input codes may differ or match; each refused row
    // has one bad code, in either position.
    const Case cases[] = {{-2, -1, true}, {-3, -3, true}, {-4, -1, false}, {-1, 0, false}, {2, -1, false}};
    for (const Case& c : cases) {
        MessageCapture log;
        Ptr inv = GetDataProcessing_invert(c.r, c.a);
        // The third argument is the seed, not a type code, so 0 does not cause a refusal.
        Ptr dis = GetDataProcessing_alpha_dissolve(c.r, c.a, 0);
        EXPECT_EQ(bool(inv), c.ok);
        EXPECT_EQ(bool(dis), c.ok);
        if (c.ok) {
            EXPECT_TRUE(log.all().isEmpty());
            EXPECT_EQ(inv->ArgumentType(0), c.r);
            EXPECT_EQ(inv->ArgumentType(1), c.a);
            EXPECT_EQ(inv->ArgumentType(2), 0);
            EXPECT_EQ(inv->masterCoeff, 0.0f);
        } else {
            // Both factories log the same text, so a refused pair such as -4, -1 must leave "( -4,
            // -1 ) unsupported parameters type" in the list twice.
            const QString msg = QString("( %1, %2 ) unsupported parameters type\n").arg(c.r).arg(c.a);
            EXPECT_EQ(log.all(), QStringList({msg, msg}));
        }
    }
}

// The expected text is written out per row because it can't show a bad fourth code: in the first
// three rows the printed triple is -1, -1, -1, although the refusal comes from the 7 or -4 that
// follows it.
TEST(Factories, four_code_factories_print_only_the_first_three_codes)
{
    struct Case {
        std::function<Ptr(int, int, int, int)> make;
        int c[4];
        const char* message;
    };
    auto mul3 = [](int r, int a, int b, int c) { return GetDataProcessing_mul(r, a, b, c); };
    const Case cases[] = {
        {GetDataProcessing_ipol3, {-1, -1, -1, 7}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {mul3, {-1, -1, -1, -4}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {GetDataProcessing_ipol5, {-1, -1, -1, -4}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {GetDataProcessing_ipol5, {-4, -1, -1, -1}, "( -4, -1, -1 ) unsupported parameters type\n"},
    };
    for (const Case& c : cases) {
        MessageCapture log;
        EXPECT_FALSE(c.make(c.c[0], c.c[1], c.c[2], c.c[3]));
        EXPECT_EQ(log.all(), QStringList({c.message}));
    }
}

TEST(Factories, four_code_instances_report_their_codes)
{
    // Neighbouring codes differ, so an instance that mixed up adjacent positions would fail.
    Ptr m = GetDataProcessing_mul(-3, -2, -1, -3);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ArgumentType(0), -3);
    EXPECT_EQ(m->ArgumentType(1), -2);
    EXPECT_EQ(m->ArgumentType(2), -1);
    EXPECT_EQ(m->ArgumentType(3), -3);
    EXPECT_EQ(m->ArgumentType(4), 0);
    EXPECT_EQ(m->masterCoeff, 0.0f);

    Ptr i3 = GetDataProcessing_ipol3(-1, -2, -3, -1);
    ASSERT_TRUE(i3);
    EXPECT_EQ(i3->ArgumentType(3), -1);
    // The starting value depends on the operation: 1 here, against 0 for the four-code mul above
    // and 0.5 for the three-code ipol.
    EXPECT_EQ(i3->masterCoeff, 1.0f);

    Ptr i5 = GetDataProcessing_ipol5(-2, -1, -3, -2);
    ASSERT_TRUE(i5);
    // Four codes describe six channels. The second code covers indices 1 and 2 and the third
    // covers 3 and 4, so -2, -1, -3, -2 reads back as -2, -1, -1, -3, -3, -2, and index 6 is past
    // the end.
    const int want[] = {-2, -1, -1, -3, -3, -2, 0};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(i5->ArgumentType(i), want[i]) << i;
    EXPECT_EQ(i5->ArgumentType(-1), 0);
    EXPECT_EQ(i5->masterCoeff, 1.0f);
}

TEST(Factories, blend_reports_its_five_codes_and_refuses_bad_ones_with_three)
{
    // The second and third codes must be equal, since the factory asserts on a mismatch; the
    // refused rows below keep them equal too, so they reach the logged refusal and not the assert.
    Ptr b = GetDataProcessing_blend(-3, -2, -2, -1, -3);
    ASSERT_TRUE(b);
    const int want[] = {-3, -2, -2, -1, -3, 0};
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(b->ArgumentType(i), want[i]) << i;
    EXPECT_EQ(b->ArgumentType(-1), 0);
    EXPECT_EQ(b->masterCoeff, 1.0f);

    struct Case {
        int c[5];
        const char* message;
    };
    // In the second row the fault is the fifth code, 0, which the message does not print.
    const Case cases[] = {
        {{-4, -1, -1, -1, -1}, "( -4, -1, -1 ) unsupported parameters type\n"},
        {{-1, -1, -1, -1, 0}, "( -1, -1, -1 ) unsupported parameters type\n"},
    };
    for (const Case& c : cases) {
        MessageCapture log;
        EXPECT_FALSE(GetDataProcessing_blend(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4]));
        EXPECT_EQ(log.all(), QStringList({c.message}));
    }
}

// Unlike an unsupported code, which logs and gives null, a mismatch between the second and third
// codes ends the process even though -1 and -2 are both supported. EXPECT_DEATH runs the call in a
// child process and matches the text against its stderr.
TEST(FactoriesDeathTest, blend_with_unequal_base_codes_is_fatal_even_when_valid)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(GetDataProcessing_blend(-1, -2, -1, -1, -1), "Assert x1 channelType same as a1 channelType");
}

// ---- starting fields by working type -------------------------------------------------------

TEST(FactoryFields, coefficients_start_in_the_working_type)
{
    {
        auto p = GetDataProcessing_alpha_blend(-3, -1, -1);
        // The static_cast has no runtime check, so the template arguments must repeat the codes
        // given to the factory. This holds for each block below.
        auto* op = static_cast<DataProcessing_alpha_blend<-3, -1, -1>*>(p.get());
        // The float result code does not decide the working type: with both inputs at -1 the
        // coefficient is 8-bit, and 1.0 becomes 255.
        static_assert(std::is_same_v<decltype(op->typedCoeff), std::uint8_t>);
        EXPECT_EQ(op->typedCoeff, 255);
        EXPECT_EQ(op->fastMode, 0);
    }
    {
        auto p = GetDataProcessing_alpha_blend(-1, -1, -2);
        auto* op = static_cast<DataProcessing_alpha_blend<-1, -1, -2>*>(p.get());
        // One input at -2 is enough to make the coefficient 16-bit, so 1.0 becomes 65535.
        static_assert(std::is_same_v<decltype(op->typedCoeff), std::uint16_t>);
        EXPECT_EQ(op->typedCoeff, 65535);
    }
    {
        auto p = GetDataProcessing_alpha_blend(-1, -3, -1);
        auto* op = static_cast<DataProcessing_alpha_blend<-1, -3, -1>*>(p.get());
        // An input at -3 makes the working type float, and the coefficient stays at 1.0 unscaled.
        static_assert(std::is_same_v<decltype(op->typedCoeff), float>);
        EXPECT_EQ(op->typedCoeff, 1.0f);
    }
    {
        auto p = GetDataProcessing_ipol(-2, -2, -2);
        auto* op = static_cast<DataProcessing_ipol<-2, -2, -2>*>(p.get());
        EXPECT_EQ(op->masterCoeff, 0.5f);
        EXPECT_EQ(op->typedCoeff, 32768); // half rounds up
    }
    {
        auto p = GetDataProcessing_ipol(-1, -1, -1);
        auto* op = static_cast<DataProcessing_ipol<-1, -1, -1>*>(p.get());
        // The 8-bit case rounds the same way: 0.5 * 255 = 127.5 becomes 128.
        EXPECT_EQ(op->typedCoeff, 128);
    }
    {
        auto p = GetDataProcessing_add_sat(-1, -2, -1);
        auto* op = static_cast<DataProcessing_add_sat<-1, -2, -1>*>(p.get());
        EXPECT_EQ(op->typedCoeff, 65535);
        EXPECT_EQ(op->fastMode, 0);
    }
    {
        auto p = GetDataProcessing_zero_threshold(-1, -1, -3);
        auto* op = static_cast<DataProcessing_zero_threshold<-1, -1, -3>*>(p.get());
        static_assert(std::is_same_v<decltype(op->threshold), float>);
        EXPECT_EQ(op->threshold, 0.0f);
    }
    {
        // The threshold takes its type from the last code: it is 8-bit here although the other two
        // codes are -3, and float in the block above where the last code alone is -3.
        auto p = GetDataProcessing_zero_threshold(-3, -3, -1);
        auto* op = static_cast<DataProcessing_zero_threshold<-3, -3, -1>*>(p.get());
        static_assert(std::is_same_v<decltype(op->threshold), std::uint8_t>);
        EXPECT_EQ(op->threshold, 0);
    }
    {
        // Only the fourth code differs from the others, here and in the next block, and it is
        // enough to move the coefficient to 16-bit or to float.
        auto p = GetDataProcessing_ipol3(-1, -1, -1, -2);
        auto* op = static_cast<DataProcessing_ipol3<-1, -1, -1, -2>*>(p.get());
        static_assert(std::is_same_v<decltype(op->typedCoeff), std::uint16_t>);
        EXPECT_EQ(op->typedCoeff, 65535);
    }
    {
        auto p = GetDataProcessing_ipol3(-2, -2, -2, -3);
        auto* op = static_cast<DataProcessing_ipol3<-2, -2, -2, -3>*>(p.get());
        static_assert(std::is_same_v<decltype(op->typedCoeff), float>);
        EXPECT_EQ(op->typedCoeff, 1.0f);
    }
    {
        auto p = GetDataProcessing_blend(-1, -1, -1, -1, -1);
        auto* op = static_cast<DataProcessing_blend<-1, -1, -1, -1, -1>*>(p.get());
        EXPECT_EQ(op->typedCoeff, 255);
        // Blend returns true here, whereas the invert operation used in the BaseInterface test
        // returns false.
        EXPECT_TRUE(op->ForceMonotoneHint());
    }
}

TEST(FactoryFields, dissolve_factory_stores_a_non_zero_seed)
{
    auto p = GetDataProcessing_alpha_dissolve(-1, -2, 5);
    ASSERT_TRUE(p);
    // The seed is reached through AlphaDissolveBase, so this cast does not need to repeat the type
    // codes.
    EXPECT_EQ(static_cast<AlphaDissolveBase*>(p.get())->seed, 5);
    auto q = GetDataProcessing_alpha_dissolve(-1, -2, 0);
    EXPECT_EQ(static_cast<AlphaDissolveBase*>(q.get())->seed, 0);
}

// A non-null pointer stands for a uniform input and null for one that is not. The hint is -1 when
// all the pointers are set and 0 as soon as one is null.
TEST(BaseInterface, default_hints_ask_for_one_element_only_when_every_input_is_uniform)
{
    auto p = GetDataProcessing_invert(-1, -1);
    const int v = 0;
    const void* x = &v;
    EXPECT_EQ(p->MonotoneHint(x), -1);
    EXPECT_EQ(p->MonotoneHint(nullptr), 0);
    struct Case {
        const void* a;
        const void* b;
        int want;
    };
    // The four rows cover every combination of set and null for two inputs.
    const Case two[] = {{x, x, -1}, {nullptr, x, 0}, {x, nullptr, 0}, {nullptr, nullptr, 0}};
    for (const Case& c : two)
        EXPECT_EQ(p->MonotoneHint(c.a, c.b), c.want);
    // The longer overloads are checked with all pointers set and then with one null, placed last
    // for three and five inputs and second for four.
    EXPECT_EQ(p->MonotoneHint(x, x, x), -1);
    EXPECT_EQ(p->MonotoneHint(x, x, nullptr), 0);
    EXPECT_EQ(p->MonotoneHint(x, x, x, x), -1);
    EXPECT_EQ(p->MonotoneHint(x, nullptr, x, x), 0);
    EXPECT_EQ(p->MonotoneHint(x, x, x, x, x), -1);
    EXPECT_EQ(p->MonotoneHint(x, x, x, x, nullptr), 0);
    EXPECT_FALSE(p->ForceMonotoneHint());
    p->SetMasterCoeff(0.25f);
    EXPECT_EQ(p->masterCoeff, 0.25f);
}

} // namespace
