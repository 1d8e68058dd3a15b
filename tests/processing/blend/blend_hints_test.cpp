// What the uniform-tile hints of every blend mode share, through the driver, counting the
// kernel's calls.
#include "BlendTestSupport.h"

#include "../ChannelFixtures.h"
#include "../OpHarness.h"

#include "core/tasks/TaskScheduler.h"
#include "processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using namespace BlendTest;
using namespace Tavno::DataStorage;
using ProcessingTest::readAll;
using ProcessingTest::Size;
using ProcessingTest::writeAll;

namespace {

// Checks what a blend operation answers before any element is computed, and what the driver then
// does with the answer. The first tests ask ForceMonotoneHint and MonotoneHint directly, passing a
// pointer to one value for a uniform input and null for a varying one. An answer of 1 leaves the
// base, -1 computes one element for the whole tile, and 0 computes the tile in full. The later
// tests build 128 x 128 channels, which the driver takes as four tiles, and run them through
// drive, where CountingOp shows which path was taken.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- hints -------------------------------------------------------------------------------

TEST(BlendHints, answers_follow_strength_coverage_and_uniformity)
{
    const std::uint8_t c = 40, zero = 0, half = 128, full = 255;
    struct Case {
        float k;
        const std::uint8_t *cb, *ab, *cs, *as;
        int hint;
    };
    // Zero strength or a uniform zero top alpha gives 1 even when other inputs vary. Otherwise one
    // null among the four is enough for 0. A zero base alpha has no such effect: {0.3f, &c, &zero,
    // &c, &full} still gives -1.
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
                // The forced hint sees no inputs, so strength alone decides it, and a negative
                // strength counts as none. The printed pointer difference is the index of the
                // failing row in cases.
                EXPECT_EQ(p->ForceMonotoneHint(), k.k <= 0.0f) << modeName(m) << " " << &k - cases;
                EXPECT_EQ(p->MonotoneHint(k.cb, k.ab, k.cs, k.as), k.hint) << modeName(m) << " " << &k - cases;
            }
    // A float top alpha of -0.0 is none; a NaN one is not.
    OpPtr f = makeOp(Subtract, -3, -3, -3, -3);
    const float v = 0.5f, negZero = -0.0f, nan = kNaN;
    // -0.0 compares equal to 0 although its sign bit is set, so the test has to be on the value
    // and not on the bytes. NaN compares equal to nothing and falls through to the uniformity
    // rule.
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
        // Index 0 is the result and 1 to 4 are Cb, Ab, Cs and As. The base alpha has no code of
        // its own in makeOp and shares that of the base colour, hence -1 twice.
        const int want[] = {-2, -1, -1, -3, -2};
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(mixed->ArgumentType(i), want[i]) << modeName(m);
        EXPECT_EQ(mixed->ArgumentType(100), 0);
        // Only a float working scale keeps this strength: 1e-6 times 65535 is about 0.066, which
        // would round to 0 on the 16-bit scale and force the hint.
        mixed->SetMasterCoeff(1e-6f);
        EXPECT_FALSE(mixed->ForceMonotoneHint()) << modeName(m);
        // A u16 top alpha of 256 has a low byte of 0 and is not zero.
        EXPECT_EQ(mixed->MonotoneHint(&bHalf, &bHalf, &fHalf, &w256), -1) << modeName(m);
        EXPECT_EQ(mixed->MonotoneHint(nullptr, nullptr, nullptr, &w256), 0) << modeName(m);
        EXPECT_EQ(mixed->MonotoneHint(nullptr, nullptr, nullptr, &wNone), 1) << modeName(m);
        OpPtr bytes = makeOp(m, -1, -2, -2, -1);
        // The working type is 16-bit here but the top alpha is a byte. Reading it as 16 bits would
        // take in the 7 as well and miss the zero.
        EXPECT_EQ(bytes->MonotoneHint(&wHalf, &wHalf, &wHalf, bZeroThenMore), 1) << modeName(m);
        // The smallest strength of each scale is not zero: a covering top is computed once, a
        // top of no alpha leaves the base.
        struct Strength {
            int r, cb, cs, as;
            float k;
            const void *none, *some;
        };
        // Every row has an 8-bit result, so a strength scaled by the result type would vanish in
        // the last two: 255 / 65535 is about 0.004. On the 8-bit scale 0.002 is 0.51, which rounds
        // to 1.
        const Strength strengths[] = {{-1, -1, -1, -1, 0.002f, bZeroThenMore, &bOne},
                                      {-1, -2, -2, -2, 1.0f / 65535.0f, &wNone, &wOne},
                                      {-1, -3, -3, -3, 1e-30f, &fNone, &fTiny}};
        for (const Strength& st : strengths) {
            OpPtr op = makeOp(m, st.r, st.cb, st.cs, st.as, false, st.k);
            // One nonzero sample stands for Cb, Ab and Cs, which works because cb and cs hold the
            // same code in each row. Its type must match that code, since the hint receives
            // untyped pointers.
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
    // A NaN strength neither forces the hint nor overrides the other rules: varying inputs give 0,
    // four uniform ones -1, and a zero top alpha still gives 1.
    EXPECT_EQ(nan.MonotoneHint(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(nan.MonotoneHint(&fHalf, &fHalf, &fHalf, &fHalf), -1);
    EXPECT_EQ(nan.MonotoneHint(&fHalf, &fHalf, &fHalf, &fNone), 1);
}

// Forwards to a blend operation and counts the kernel calls a driver makes.
class CountingOp : public BaseDataProcessing {
public:
    // Shares the operation with the caller through the copied pointer, so a test can go on using
    // it after the driver has run.
    explicit CountingOp(OpPtr inner) : inner_(std::move(inner)) {}
    // The types and both hints pass through unchanged, so the driver takes the same path as it
    // would with the wrapped operation itself.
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
        // A 1 x 1 piece is how the driver computes a uniform tile, so singles tells that path from
        // a full tile, which counts in calls alone.
        if (size.width == 1 && size.height == 1)
            ++singles;
        inner_->Do(dst, a, b, c, d, size, tile);
    }
    // Do is const, hence mutable. The counters are atomic because a driver may call Do from
    // several scheduler threads.
    mutable std::atomic<int> calls{0};
    mutable std::atomic<int> singles{0};

private:
    OpPtr inner_;
};

struct Layer {
    DataChannel cb, ab, cs, as;
};

// Fills the whole channel from one stored element, so every tile is uniform. The value is on the
// type's own scale, such as 200 for 8-bit or 0.5 for float.
DataChannel uniformChannel(int type, double v)
{
    DataChannel c(Size(128, 128), type);
    // Four bytes hold the widest element used, a float. Going through Buffer puts the value into
    // the channel's type before its raw bytes are copied.
    unsigned char value[4];
    Buffer one(type, 1);
    one.set(0, v);
    std::memcpy(value, one.data(), sizeOf(type));
    c.fillRect(c.rect(), value);
    return c;
}

// Fills the channel with random values that depend only on the type and the seed, so a failure
// repeats. Float values run from 0 to 1 with both ends possible, as the remainder 999 gives
// exactly 1.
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

// Copies the channel into tightly packed rows. Comparing these bytes is stricter than comparing
// values: it tells -0.0 from 0.0 and lets equal NaN patterns match.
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
    // The guard must stay a named object, because it holds the count at one thread until the
    // driver has returned.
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
    // The base is 8-bit while the top is 16-bit and the result float, so leaving the base still
    // means converting it, and the driver has to do that without Do.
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
            // The operation is inverted, yet the base must arrive as it is: with no strength there
            // is no kernel run in which colours could be complemented.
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
            // The result starts as a copy of the base in the same type, so the byte comparison
            // shows that nothing was altered.
            DataChannel base = l.cb;
            OpPtr op = makeOp(m, -3, -3, -3, -3, true, 0.8f);
            EXPECT_EQ(drive(op, base, l).first, 0) << modeName(m);
            EXPECT_EQ(bytesOf(base), bytesOf(l.cb)) << modeName(m);
        }
    // A NaN top alpha is not "none": the kernel runs.
    const Layer nan{varyingChannel(-3, 5), varyingChannel(-3, 6), varyingChannel(-3, 7), uniformChannel(-3, kNaN)};
    DataChannel out(Size(128, 128), -3);
    // The three other inputs vary, so the answer is 0 and each of the four tiles costs one full
    // kernel call.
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
            // All four calls must be 1 x 1. The total alone would not show this, since four full
            // tiles also make four calls.
            EXPECT_EQ(singles, 4) << modeName(m);
            // Every element is the kernel's value of the one element, and every tile uniform.
            Buffer one(-1, 1), cb(-2, 1), ab(-2, 1), cs(-1, 1), as(-1, 1);
            cb.set(0, 40000);
            ab.set(0, 30000);
            cs.set(0, 77);
            as.set(0, 200);
            // Calls the kernel directly on one element with the same inputs, bypassing the driver,
            // to get the expected value.
            runDo(*op, one, cb, ab, cs, as, 1, 1);
            for (std::uint8_t v : readAll<std::uint8_t>(out))
                ASSERT_EQ(v, one.get(0)) << modeName(m);
            // Equal elements alone would satisfy the loop above. The tiles must also be marked
            // uniform, so that a later operation can take the short path on them.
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
        // Uniformity of only some inputs does not shrink the work: the two base inputs are
        // uniform, but each tile still gets one call over its full area.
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
        // The reference comes from drive, which reads the base from l.cb and writes to want. The
        // threads below instead use one channel as both base and result, so the comparison covers
        // running in place too.
        DataChannel want = l.cb;
        drive(op, want, l);
        Tavno::Tasks::ScopedThreadCount many(16);
        // Sized before any thread starts and not resized after, because each thread holds a
        // reference to its own element.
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
        // All threads are joined before the results are read. A thread still joinable at its
        // destruction would end the program, and the lambdas refer to locals of this loop.
        for (std::thread& t : threads)
            t.join();
        for (const DataChannel& r : results)
            EXPECT_EQ(bytesOf(r), bytesOf(want)) << modeName(m);
    }
}

} // namespace
