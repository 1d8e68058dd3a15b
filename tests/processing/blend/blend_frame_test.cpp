// What every blend mode shares: the factories over every code, their refusals, the coefficient
// on each working scale, the uniform-tile hints (through the driver, counting the kernel's
// calls), and the kernel's contract on a piece (extent, long rows, in place, tile number).
#include "BlendTestSupport.h"

#include "../ChannelFixtures.h"
#include "../OpHarness.h"

#include "core/tasks/TaskScheduler.h"
#include "processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

using namespace BlendTest;
using namespace Tavno::DataStorage;
using ProcessingTest::MessageCapture;
using ProcessingTest::readAll;
using ProcessingTest::Rect;
using ProcessingTest::Size;
using ProcessingTest::writeAll;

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

template <template <int, int, int, int, int> class Op, std::size_t... I>
void checkEveryInstance(Mode m, std::index_sequence<I...>)
{
    const bool made[] = {[&] {
        constexpr int r = kCodes[I / 27], c = kCodes[I / 9 % 3], s = kCodes[I / 3 % 3], a = kCodes[I % 3];
        OpPtr p = factoryOf(m)(r, c, c, s, a);
        if (!p)
            return false;
        EXPECT_EQ(p->refCount(), 1) << modeName(m) << " " << I;
        EXPECT_EQ(p->masterCoeff, 1.0f);
        EXPECT_FALSE(p->inverted);
        const int codes[] = {r, c, c, s, a};
        for (int pos = 0; pos <= 4; ++pos)
            EXPECT_EQ(p->ArgumentType(pos), codes[pos]) << modeName(m) << " " << I;
        EXPECT_EQ(p->ArgumentType(5), 0);
        EXPECT_EQ(p->ArgumentType(-1), 0);
        // The working scale shows in the coefficient: 0.001 is 0 only on the 8-bit scale, 1e-6
        // is 0 on both integer scales and not in float.
        const int w = workingType(c, s, a);
        p->SetMasterCoeff(0.001f);
        EXPECT_EQ(p->ForceMonotoneHint(), w == -1) << modeName(m) << " " << I;
        p->SetMasterCoeff(1e-6f);
        EXPECT_EQ(p->ForceMonotoneHint(), w != -3) << modeName(m) << " " << I;
        p->SetMasterCoeff(0.00196f);
        EXPECT_EQ(p->ForceMonotoneHint(), w == -1) << modeName(m) << " " << I;
        return isInstance<Op, I>(p.get());
    }()...};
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

// ---- hints -------------------------------------------------------------------------------

TEST(BlendHints, answers_follow_strength_coverage_and_uniformity)
{
    const std::uint8_t c = 40, zero = 0, half = 128, full = 255;
    struct Case {
        float k;
        const std::uint8_t *cb, *ab, *cs, *as;
        int hint;
    };
    const Case cases[] = {
        {0.0f, &c, &half, &c, &half, 1},          {-0.3f, nullptr, nullptr, nullptr, nullptr, 1},
        {1.0f, nullptr, nullptr, nullptr, &zero, 1}, {0.5f, &c, &half, &c, &zero, 1},
        {1.0f, &c, &half, &c, &half, -1},         {0.3f, &c, &zero, &c, &full, -1},
        {1.0f, &c, &half, nullptr, &half, 0},     {1.0f, &c, &half, &c, nullptr, 0},
        {1.0f, &c, nullptr, &c, &half, 0},        {1.0f, nullptr, &half, &c, &half, 0},
        {1.0f, nullptr, nullptr, nullptr, nullptr, 0}, {1.0f, nullptr, nullptr, nullptr, &full, 0},
        {1.0f, nullptr, &zero, nullptr, nullptr, 0},   {1.0f, &c, &zero, nullptr, nullptr, 0},
    };
    for (Mode m : kModes)
        for (bool inverted : {false, true})
            for (const Case& k : cases) {
                OpPtr p = makeOp(m, -1, -1, -1, -1, inverted, k.k);
                EXPECT_EQ(p->ForceMonotoneHint(), k.k <= 0.0f) << modeName(m) << " " << &k - cases;
                EXPECT_EQ(p->MonotoneHint(k.cb, k.ab, k.cs, k.as), k.hint) << modeName(m) << " " << &k - cases;
            }
    // A float top alpha of -0.0 is none; a NaN one is not.
    OpPtr f = makeOp(Subtract, -3, -3, -3, -3);
    const float v = 0.5f, negZero = -0.0f, nan = kNaN;
    EXPECT_EQ(f->MonotoneHint(&v, &v, &v, &negZero), 1);
    EXPECT_EQ(f->MonotoneHint(&v, &v, &v, &nan), -1);
    EXPECT_EQ(f->MonotoneHint(nullptr, nullptr, nullptr, &nan), 0);
}

TEST(BlendHints, the_top_alpha_is_read_in_its_own_type_and_the_strength_on_the_working_scale)
{
    const float fNone = 0.0f, fTiny = std::numeric_limits<float>::denorm_min(), fHalf = 0.5f;
    const std::uint16_t wNone = 0, wOne = 1, w256 = 256, wHalf = 30000;
    // An 8-bit zero followed by other bytes is still zero: only its own byte is read.
    const std::uint8_t bZeroThenMore[2] = {0, 7}, bOne = 1, bHalf = 100;
    for (Mode m : kModes) {
        // (R u16, Cb = Ab u8, Cs f32, As u16) computes in float.
        OpPtr mixed = makeOp(m, -2, -1, -3, -2);
        const int want[] = {-2, -1, -1, -3, -2};
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(mixed->ArgumentType(i), want[i]) << modeName(m);
        EXPECT_EQ(mixed->ArgumentType(100), 0);
        mixed->SetMasterCoeff(1e-6f);
        EXPECT_FALSE(mixed->ForceMonotoneHint()) << modeName(m);
        // A u16 top alpha of 256 has a low byte of 0 and is not zero.
        EXPECT_EQ(mixed->MonotoneHint(&bHalf, &bHalf, &fHalf, &w256), -1) << modeName(m);
        EXPECT_EQ(mixed->MonotoneHint(nullptr, nullptr, nullptr, &w256), 0) << modeName(m);
        EXPECT_EQ(mixed->MonotoneHint(nullptr, nullptr, nullptr, &wNone), 1) << modeName(m);
        OpPtr bytes = makeOp(m, -1, -2, -2, -1);
        EXPECT_EQ(bytes->MonotoneHint(&wHalf, &wHalf, &wHalf, bZeroThenMore), 1) << modeName(m);
        // The smallest strength of each scale is not zero: a covering top is computed once, a
        // top of no alpha leaves the base.
        struct Strength {
            int r, cb, cs, as;
            float k;
            const void *none, *some;
        };
        const Strength strengths[] = {{-1, -1, -1, -1, 0.002f, bZeroThenMore, &bOne},
                                      {-1, -2, -2, -2, 1.0f / 65535.0f, &wNone, &wOne},
                                      {-1, -3, -3, -3, 1e-30f, &fNone, &fTiny}};
        for (const Strength& st : strengths) {
            OpPtr op = makeOp(m, st.r, st.cb, st.cs, st.as, false, st.k);
            const void* c = st.cb == -1 ? static_cast<const void*>(&bHalf)
                                        : st.cb == -2 ? static_cast<const void*>(&wHalf) : &fHalf;
            EXPECT_FALSE(op->ForceMonotoneHint()) << modeName(m) << " " << st.cb;
            EXPECT_EQ(op->MonotoneHint(c, c, c, st.none), 1) << modeName(m) << " " << st.cb;
            EXPECT_EQ(op->MonotoneHint(c, c, c, st.some), -1) << modeName(m) << " " << st.cb;
            // Inverting the colours changes no answer.
            op->inverted = true;
            EXPECT_EQ(op->MonotoneHint(c, c, c, st.none), 1) << modeName(m) << " " << st.cb;
            EXPECT_EQ(op->MonotoneHint(c, c, c, st.some), -1) << modeName(m) << " " << st.cb;
            EXPECT_FALSE(op->ForceMonotoneHint()) << modeName(m) << " " << st.cb;
        }
    }
    // A float strength holding NaN (only set directly: the opacity never gives one) is not zero.
    DataProcessing_plus<-3, -3, -3, -3, -3> nan;
    nan.typedCoeff = kNaN;
    EXPECT_FALSE(nan.ForceMonotoneHint());
    EXPECT_EQ(nan.MonotoneHint(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(nan.MonotoneHint(&fHalf, &fHalf, &fHalf, &fHalf), -1);
    EXPECT_EQ(nan.MonotoneHint(&fHalf, &fHalf, &fHalf, &fNone), 1);
}

// Forwards to a blend operation and counts the kernel calls a driver makes.
class CountingOp : public BaseDataProcessing {
public:
    explicit CountingOp(OpPtr inner) : inner_(std::move(inner)) {}
    int ArgumentType(int i) const override { return inner_->ArgumentType(i); }
    bool ForceMonotoneHint() const override { return inner_->ForceMonotoneHint(); }
    int MonotoneHint(const void* a, const void* b, const void* c, const void* d) const override
    {
        return inner_->MonotoneHint(a, b, c, d);
    }
    void Do(void* dst, const void* a, const void* b, const void* c, const void* d, const Size& size,
            int tile) const override
    {
        ++calls;
        if (size.width == 1 && size.height == 1)
            ++singles;
        inner_->Do(dst, a, b, c, d, size, tile);
    }
    mutable std::atomic<int> calls{0};
    mutable std::atomic<int> singles{0};

private:
    OpPtr inner_;
};

struct Layer {
    DataChannel cb, ab, cs, as;
};

DataChannel uniformChannel(int type, double v)
{
    DataChannel c(Size(128, 128), type);
    unsigned char value[4];
    Buffer one(type, 1);
    one.set(0, v);
    std::memcpy(value, one.data(), sizeOf(type));
    c.fillRect(c.rect(), value);
    return c;
}

DataChannel varyingChannel(int type, unsigned seed)
{
    DataChannel c(Size(128, 128), type);
    Buffer all(type, 128 * 128);
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < all.count(); ++i)
        all.set(i, type == -3 ? (rng() % 1000) / 999.0 : double(rng() % (type == -1 ? 256 : 65536)));
    Tavno::DataStorage::setData(c, c.rect(), all.data(), unsigned(128 * sizeOf(type)));
    return c;
}

std::vector<unsigned char> bytesOf(const DataChannel& c)
{
    std::vector<unsigned char> v(std::size_t(c.width()) * std::size_t(c.height()) * c.elementSize());
    Tavno::DataStorage::getData(c, c.rect(), v.data(), unsigned(std::size_t(c.width()) * c.elementSize()));
    return v;
}

// Runs op into result over the whole 128 x 128 area; returns the kernel calls.
std::pair<int, int> drive(const OpPtr& op, DataChannel& result, const Layer& l)
{
    CountingOp counting(op);
    Tavno::Tasks::ScopedThreadCount one(1);
    DataProcessingResult res;
    res.channel = &result;
    res.region = result.rect();
    DataProcessing(counting, res, DataProcessingArgument{&l.cb, {0, 0}}, DataProcessingArgument{&l.ab, {0, 0}},
                   DataProcessingArgument{&l.cs, {0, 0}}, DataProcessingArgument{&l.as, {0, 0}});
    return {counting.calls.load(), counting.singles.load()};
}

TEST(BlendHints, no_strength_leaves_the_base_converted_without_the_kernel)
{
    const Layer l{varyingChannel(-1, 1), varyingChannel(-1, 2), varyingChannel(-2, 3), varyingChannel(-2, 4)};
    // The base converted to the float result: 8-bit values times the float nearest 1/255.
    DataChannel expected(Size(128, 128), -3);
    const std::vector<std::uint8_t> base = readAll<std::uint8_t>(l.cb);
    std::vector<float> f(base.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = float(base[i]) * (1.0f / 255.0f);
    writeAll(expected, f);
    for (Mode m : kModes)
        for (float k : {0.0f, -0.3f}) {
            OpPtr op = makeOp(m, -3, -1, -2, -2, true, k);
            DataChannel out(Size(128, 128), -3);
            EXPECT_EQ(drive(op, out, l).first, 0) << modeName(m) << " k " << k;
            EXPECT_EQ(bytesOf(out), bytesOf(expected)) << modeName(m) << " k " << k;
        }
}

TEST(BlendHints, a_uniform_top_alpha_of_zero_leaves_the_base_without_the_kernel)
{
    for (Mode m : kModes)
        for (double none : {0.0, -0.0}) {
            const Layer l{varyingChannel(-3, 5), varyingChannel(-3, 6), varyingChannel(-3, 7),
                          uniformChannel(-3, none)};
            DataChannel base = l.cb;
            OpPtr op = makeOp(m, -3, -3, -3, -3, true, 0.8f);
            EXPECT_EQ(drive(op, base, l).first, 0) << modeName(m);
            EXPECT_EQ(bytesOf(base), bytesOf(l.cb)) << modeName(m);
        }
    // A NaN top alpha is not "none": the kernel runs.
    const Layer nan{varyingChannel(-3, 5), varyingChannel(-3, 6), varyingChannel(-3, 7), uniformChannel(-3, kNaN)};
    DataChannel out(Size(128, 128), -3);
    EXPECT_EQ(drive(makeOp(Divide, -3, -3, -3, -3), out, nan).first, 4);
}

TEST(BlendHints, four_uniform_inputs_cost_one_element_per_tile)
{
    for (Mode m : kModes)
        for (bool inverted : {false, true}) {
            const Layer l{uniformChannel(-2, 40000), uniformChannel(-2, 30000), uniformChannel(-1, 77),
                          uniformChannel(-1, 200)};
            OpPtr op = makeOp(m, -1, -2, -1, -1, inverted, 0.9f);
            DataChannel out(Size(128, 128), -1);
            const auto [calls, singles] = drive(op, out, l);
            EXPECT_EQ(calls, 4) << modeName(m);
            EXPECT_EQ(singles, 4) << modeName(m);
            // Every element is the kernel's value of the one element, and every tile uniform.
            Buffer one(-1, 1), cb(-2, 1), ab(-2, 1), cs(-1, 1), as(-1, 1);
            cb.set(0, 40000);
            ab.set(0, 30000);
            cs.set(0, 77);
            as.set(0, 200);
            runDo(*op, one, cb, ab, cs, as, 1, 1);
            for (std::uint8_t v : readAll<std::uint8_t>(out))
                ASSERT_EQ(v, one.get(0)) << modeName(m);
            for (int t = 0; t < 4; ++t)
                EXPECT_TRUE(out.isTileMonotone(t)) << modeName(m) << " tile " << t;
        }
}

TEST(BlendHints, a_uniform_base_under_a_varying_top_is_computed_element_by_element)
{
    const Layer l{uniformChannel(-1, 90), uniformChannel(-1, 255), varyingChannel(-1, 8), varyingChannel(-1, 9)};
    for (Mode m : kModes) {
        OpPtr op = makeOp(m, -1, -1, -1, -1);
        DataChannel out(Size(128, 128), -1);
        const auto [calls, singles] = drive(op, out, l);
        EXPECT_EQ(calls, 4) << modeName(m);
        EXPECT_EQ(singles, 0) << modeName(m);
    }
}

TEST(BlendHints, one_configured_operation_serves_drivers_on_several_threads_at_once)
{
    // Nothing of a piece is kept in the object: drivers on four threads, each spreading its
    // tiles over the scheduler, give the bytes of one driver on one thread.
    const Layer l{varyingChannel(-1, 21), varyingChannel(-1, 22), varyingChannel(-2, 23), varyingChannel(-1, 24)};
    for (Mode m : kModes) {
        OpPtr op = makeOp(m, -1, -1, -2, -1, true, 0.75f);
        DataChannel want = l.cb;
        drive(op, want, l);
        Tavno::Tasks::ScopedThreadCount many(16);
        std::vector<DataChannel> results(4, l.cb);
        std::vector<std::thread> threads;
        for (DataChannel& r : results)
            threads.emplace_back([&] {
                DataProcessingResult res;
                res.channel = &r;
                res.region = r.rect();
                DataProcessing(*op, res, DataProcessingArgument{&r, {0, 0}}, DataProcessingArgument{&l.ab, {0, 0}},
                               DataProcessingArgument{&l.cs, {0, 0}}, DataProcessingArgument{&l.as, {0, 0}});
            });
        for (std::thread& t : threads)
            t.join();
        for (const DataChannel& r : results)
            EXPECT_EQ(bytesOf(r), bytesOf(want)) << modeName(m);
    }
}

// ---- the kernel on a piece ------------------------------------------------------------------

// A tile-sized buffer of random stored values for the code.
Buffer randomTile(int code, std::mt19937& rng, bool alpha)
{
    Buffer b(code, 4096);
    for (std::size_t i = 0; i < b.count(); ++i) {
        if (code == -3)
            b.set(i, double((rng() % 1001) / 1000.0f));
        else
            b.set(i, double(rng() % (code == -1 ? 256u : 65536u)));
        if (alpha && i % 7 == 0)
            b.set(i, 0);
    }
    return b;
}

struct Piece {
    Buffer cb, ab, cs, as;
};

Piece randomPiece(int cb, int cs, int as, unsigned seed)
{
    std::mt19937 rng(seed);
    return {randomTile(cb, rng, false), randomTile(cb, rng, true), randomTile(cs, rng, false),
            randomTile(as, rng, true)};
}

TEST(BlendKernel, an_empty_size_writes_nothing_and_a_narrow_piece_only_its_columns)
{
    for (Mode m : kModes)
        for (int r : kCodes)
            for (int w : {-1, -2, -3}) {
                const Piece p = randomPiece(w, -1, -1, 11);
                OpPtr op = makeOp(m, r, w, -1, -1, true, 0.7f);
                Buffer filler(r, 4096);
                for (std::size_t i = 0; i < filler.count(); ++i)
                    filler.set(i, r == -3 ? 0.25 : 9);
                for (auto [width, height] : {std::pair{0, 3}, {3, 0}, {-1, 5}, {5, -1}, {0, 0}}) {
                    Buffer out = filler;
                    runDo(*op, out, p.cb, p.ab, p.cs, p.as, width, height);
                    EXPECT_EQ(out.bytes(), filler.bytes()) << modeName(m) << " " << width << " x " << height;
                }
                Buffer narrow = filler;
                runDo(*op, narrow, p.cb, p.ab, p.cs, p.as, 3, 5);
                Buffer whole(r, 4096);
                runDo(*op, whole, p.cb, p.ab, p.cs, p.as, 64, 64);
                for (std::size_t i = 0; i < 4096; ++i) {
                    const bool inside = i % 64 < 3 && i / 64 < 5;
                    const double want = inside ? whole.get(i) : filler.get(i);
                    ASSERT_TRUE(narrow.get(i) == want || (std::isnan(want) && std::isnan(narrow.get(i))))
                        << modeName(m) << " element " << i;
                }
            }
}

TEST(BlendKernel, a_long_row_a_tile_of_rows_in_place_and_any_tile_number_agree)
{
    for (Mode m : kModes)
        for (int cb : kCodes)
            for (int cs : kCodes)
                for (bool inverted : {false, true}) {
                    const Piece p = randomPiece(cb, cs, -1, 12);
                    OpPtr op = makeOp(m, cb, cb, cs, -1, inverted, 0.6f);
                    Buffer rows(cb, 4096), line(cb, 4096);
                    runDo(*op, rows, p.cb, p.ab, p.cs, p.as, 64, 64);
                    op->Do(line.data(), p.cb.data(), p.ab.data(), p.cs.data(), p.as.data(), Size(4096, 1), 12345);
                    EXPECT_EQ(line.bytes(), rows.bytes()) << modeName(m);
                    // The result over the base colour itself, as the layer combiner runs it.
                    Buffer inPlace = p.cb;
                    runDo(*op, inPlace, inPlace, p.ab, p.cs, p.as, 64, 64);
                    EXPECT_EQ(inPlace.bytes(), rows.bytes()) << modeName(m);
                }
}

TEST(BlendKernel, a_weight_one_step_below_full_is_not_taken_for_full)
{
    for (Mode m : kModes)
        for (int w : kCodes) {
            const Piece p = randomPiece(w, w, w, 13);
            OpPtr full = makeOp(m, w, w, w, w, false, 1.0f);
            OpPtr below = makeOp(m, w, w, w, w, false, w == -1 ? 254.0f / 255.0f : w == -2 ? 65534.0f / 65535.0f
                                                                                           : std::nextafter(1.0f, 0.0f));
            Buffer a(w, 4096), b(w, 4096);
            runDo(*full, a, p.cb, p.ab, p.cs, p.as, 64, 64);
            runDo(*below, b, p.cb, p.ab, p.cs, p.as, 64, 64);
            EXPECT_NE(a.bytes(), b.bytes()) << modeName(m) << " " << w;
        }
}

TEST(BlendKernel, non_finite_colours_and_alphas_never_wrap_integer_results)
{
    // Whatever reaches the result conversion, an integer result is the float result clamped:
    // NaN to 0, beyond either end to the end.
    const double specials[] = {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               1.5, -0.5, 3.0e38};
    for (Mode m : kModes)
        for (int at = 0; at < 4; ++at) {
                Piece p = randomPiece(-3, -3, -3, 14);
                for (std::size_t i = 0; i < 4096; ++i)
                    (at == 0 ? p.cb : at == 1 ? p.ab : at == 2 ? p.cs : p.as).set(i, specials[i % 6]);
                OpPtr f = makeOp(m, -3, -3, -3, -3, false, 1.0f);
                OpPtr e = makeOp(m, -1, -3, -3, -3, false, 1.0f);
                OpPtr s = makeOp(m, -2, -3, -3, -3, false, 1.0f);
                Buffer rf(-3, 4096), r8(-1, 4096), r16(-2, 4096);
                runDo(*f, rf, p.cb, p.ab, p.cs, p.as, 4096, 1);
                runDo(*e, r8, p.cb, p.ab, p.cs, p.as, 4096, 1);
                runDo(*s, r16, p.cb, p.ab, p.cs, p.as, 4096, 1);
                for (std::size_t i = 0; i < 4096; ++i) {
                    const float v = rf.getFloat(i);
                    auto clamped = [&](float full) {
                        const float z = v * full + 0.5f;
                        return !(z > 0.0f) ? 0.0 : z < full ? double(std::int32_t(z)) : double(full);
                    };
                    ASSERT_EQ(r8.get(i), clamped(255.0f)) << modeName(m) << " input " << at << " element " << i;
                    ASSERT_EQ(r16.get(i), clamped(65535.0f)) << modeName(m) << " input " << at << " element " << i;
                }
            }
}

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

} // namespace
