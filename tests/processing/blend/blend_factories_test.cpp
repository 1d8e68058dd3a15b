// What the factories of every blend mode share: a class for each code combination, their
// refusals, and the opacity coefficient on each working scale.
#include "BlendTestSupport.h"

#include "../OpHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

using namespace BlendTest;
using namespace Tavno::DataStorage;
using ProcessingTest::MessageCapture;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- factories ---------------------------------------------------------------------------

// For index I of the 81 codes (R, Cb = Ab, Cs, As): whether p is an object of Op for them.
template <template <int, int, int, int, int> class Op, std::size_t I>
bool isInstance(BaseDataProcessing* p)
{
    constexpr int r = kCodes[I / 27], c = kCodes[I / 9 % 3], s = kCodes[I / 3 % 3], a = kCodes[I % 3];
    return dynamic_cast<Op<r, c, c, s, a>*>(p) != nullptr;
}

// What every made operation shares, whatever its class: one owner, full strength, not
// inverted, its argument codes, and the working scale of its coefficient. Kept out of the
// per-combination template so that 1215 instances do not each expand these checks.
void checkMadeOperation(Mode m, std::size_t i, const OpPtr& p, const int (&codes)[5])
{
    EXPECT_EQ(p->refCount(), 1) << modeName(m) << " " << i;
    EXPECT_EQ(p->masterCoeff, 1.0f);
    EXPECT_FALSE(p->inverted);
    for (int pos = 0; pos <= 4; ++pos)
        EXPECT_EQ(p->ArgumentType(pos), codes[pos]) << modeName(m) << " " << i;
    EXPECT_EQ(p->ArgumentType(5), 0);
    EXPECT_EQ(p->ArgumentType(-1), 0);
    // The working scale shows in the coefficient: 0.001 is 0 only on the 8-bit scale, 1e-6
    // is 0 on both integer scales and not in float.
    const int w = workingType(codes[1], codes[3], codes[4]);
    p->SetMasterCoeff(0.001f);
    EXPECT_EQ(p->ForceMonotoneHint(), w == -1) << modeName(m) << " " << i;
    p->SetMasterCoeff(1e-6f);
    EXPECT_EQ(p->ForceMonotoneHint(), w != -3) << modeName(m) << " " << i;
    p->SetMasterCoeff(0.00196f);
    EXPECT_EQ(p->ForceMonotoneHint(), w == -1) << modeName(m) << " " << i;
}

// Whether the factory makes an operation for combination I and it is Op's class for it.
template <template <int, int, int, int, int> class Op, std::size_t I>
bool makesInstance(Mode m)
{
    constexpr int r = kCodes[I / 27], c = kCodes[I / 9 % 3], s = kCodes[I / 3 % 3], a = kCodes[I % 3];
    OpPtr p = factoryOf(m)(r, c, c, s, a);
    if (!p)
        return false;
    checkMadeOperation(m, I, p, {r, c, c, s, a});
    return isInstance<Op, I>(p.get());
}

template <template <int, int, int, int, int> class Op, std::size_t... I>
void checkEveryInstance(Mode m, std::index_sequence<I...>)
{
    const bool made[] = {makesInstance<Op, I>(m)...};
    for (std::size_t i = 0; i < sizeof...(I); ++i)
        EXPECT_TRUE(made[i]) << modeName(m) << " instance " << i;
}

TEST(BlendFactories, every_code_combination_makes_the_mode_class_for_those_codes)
{
    checkEveryInstance<DataProcessing_subtract>(Subtract, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_difference>(Difference, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_exclusion>(Exclusion, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_divide>(Divide, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_overlay>(Overlay, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_hard_light>(HardLight, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_soft_light>(SoftLight, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_darken>(Darken, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_color_burn>(ColorBurn, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_multiply>(Multiply, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_lighten>(Lighten, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_screen>(Screen, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_color_dodge>(ColorDodge, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_plus>(Plus, std::make_index_sequence<81>());
    checkEveryInstance<DataProcessing_plus_noclip>(PlusNoclip, std::make_index_sequence<81>());
}

TEST(BlendFactories, a_second_owner_keeps_the_operation_until_both_let_go)
{
    OpPtr first = makeOp(Divide, -1, -1, -1, -1);
    OpPtr second = first;
    EXPECT_EQ(first->refCount(), 2);
    second.reset();
    EXPECT_EQ(first->refCount(), 1);
}

TEST(BlendFactories, unsupported_codes_are_reported_and_give_nothing)
{
    struct Case {
        int c[5];
        const char* message;
    };
    const Case cases[] = {
        {{-4, -1, -1, -1, -1}, "( -4, -1, -1 ) unsupported parameters type\n"},
        {{-1, -1, -1, -1, 0}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {{-1, -1, -1, -4, -1}, "( -1, -1, -4 ) unsupported parameters type\n"},
        {{-2, 0, 0, -1, -1}, "( -2, 0, -1 ) unsupported parameters type\n"},
        {{-1, -4, -4, -1, -1}, "( -1, -4, -1 ) unsupported parameters type\n"},
        {{-2, -1, -1, -3, 0}, "( -2, -1, -3 ) unsupported parameters type\n"},
        // The refused code need not be among those printed.
        {{-1, -1, -1, -1, -4}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {{-1, -4, -4, -2, -1}, "( -1, -4, -2 ) unsupported parameters type\n"},
    };
    for (Mode m : kModes)
        for (const Case& c : cases) {
            MessageCapture log;
            EXPECT_FALSE(factoryOf(m)(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4])) << modeName(m);
            EXPECT_EQ(log.all().join(QChar('|')).toStdString(), c.message) << modeName(m);
        }
}

TEST(BlendFactoriesDeathTest, unequal_base_colour_and_alpha_codes_are_fatal_before_any_other_test)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (Mode m : kModes) {
        EXPECT_DEATH(factoryOf(m)(-2, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType") << modeName(m);
        EXPECT_DEATH(factoryOf(m)(-4, -1, -3, 7, 7), "Assert x1 channelType same as a1 channelType") << modeName(m);
        EXPECT_DEATH(factoryOf(m)(-4, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType") << modeName(m);
        EXPECT_DEATH(factoryOf(m)(5, -1, -2, 7, 7), "Assert x1 channelType same as a1 channelType") << modeName(m);
    }
}

// ---- coefficient -------------------------------------------------------------------------

template <int R, int C, int S, int A>
auto coefficientOf(float k)
{
    DataProcessing_exclusion<R, C, C, S, A> op;
    op.SetMasterCoeff(k);
    EXPECT_TRUE(k != k ? op.masterCoeff != op.masterCoeff : op.masterCoeff == k) << "kept as given";
    return op.typedCoeff;
}

TEST(BlendCoefficient, opacity_is_clamped_and_scaled_to_the_working_type_not_the_result)
{
    struct Case {
        float k;
        int k8;
        int k16;
        float kf;
    };
    const Case cases[] = {{0.5f, 128, 32768, 0.5f},      {0.001f, 0, 66, 0.001f},       {1.0f, 255, 65535, 1.0f},
                          {1.7f, 255, 65535, 1.0f},      {-0.2f, 0, 0, 0.0f},           {kNaN, 0, 0, 0.0f},
                          {0.0f, 0, 0, 0.0f},            {-0.0f, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        // A float result does not make the 8-bit scale float; one float input does.
        const auto k8 = coefficientOf<-3, -1, -1, -1>(c.k);
        const auto k16 = coefficientOf<-1, -1, -2, -1>(c.k);
        const auto kf = coefficientOf<-1, -1, -1, -3>(c.k);
        static_assert(std::is_same_v<decltype(k8), const std::uint8_t>);
        static_assert(std::is_same_v<decltype(k16), const std::uint16_t>);
        static_assert(std::is_same_v<decltype(kf), const float>);
        EXPECT_EQ(k8, c.k8) << c.k;
        EXPECT_EQ(k16, c.k16) << c.k;
        EXPECT_TRUE(ProcessingTest::sameBits(kf, c.kf)) << c.k << " gave " << kf;
    }
    // Single-precision steps decide the boundaries: 0.00196 is nothing only on the 8-bit scale,
    // the float nearest 1/510 is 1 there, and the float nearest 128.5 / 255 gives 129 (a
    // double-precision evaluation gives 128).
    EXPECT_EQ((coefficientOf<-1, -1, -1, -1>(0.00196f)), 0);
    EXPECT_EQ((coefficientOf<-1, -2, -1, -1>(0.00196f)), 128);
    EXPECT_EQ((coefficientOf<-1, -1, -1, -1>(1.0f / 510.0f)), 1);
    EXPECT_EQ((coefficientOf<-1, -1, -1, -1>(128.5f / 255.0f)), 129);
    // Before any call: full strength.
    EXPECT_EQ((DataProcessing_subtract<-3, -1, -1, -1, -1>().typedCoeff), 255);
    EXPECT_EQ((DataProcessing_subtract<-1, -2, -2, -1, -1>().typedCoeff), 65535);
    EXPECT_EQ((DataProcessing_subtract<-1, -1, -1, -1, -3>().typedCoeff), 1.0f);
}

} // namespace
