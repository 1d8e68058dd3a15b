/*
 * Scales rectangles from one tiled channel into another and compares the result, pixel by pixel
 * and exactly, with plain loops over flat images. Random images go in through toChannel, scaleData
 * runs on the channels, and fromChannel brings the pixels back to set beside what the oracle
 * wrote. Halving and nearest neighbour are first called through the template form, for several
 * element types and for hand-worked blocks. The last test picks the method at run time and also
 * covers registration, with a counter shared between it and a stub method. Generators are seeded
 * with constants, so a failing pixel fails again on the next run.
 */
#include "core/datachannel/DataChannel.h"
#include "core/scaling/ScaleData.h"
#include "core/tasks/TaskScheduler.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace PixelTest;

namespace {

} // namespace

// An empty fixture that does nothing but carry the element type. The plain TESTs further down
// share its name but derive from ::testing::Test directly, so they run once and not once per type.
template <typename T>
class Halving : public ::testing::Test {};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float, double>;
TYPED_TEST_SUITE(Halving, ElementTypes);

// Runs both halving methods on each element type and demands equality even for float and double,
// so the oracle and the tiled code have to round alike at each step.
TYPED_TEST(Halving, both_methods_match_the_flat_oracle_on_odd_and_offset_rectangles)
{
    using T = TypeParam;
    std::mt19937 rng(7);
    struct Case {
        int w, h;
        Rect S;
    };
    // The rectangles start at even coordinates and mostly end at odd ones, so the last column or
    // row has no partner to be averaged with. The 1 x 1 case is nothing but such a remainder.
    const Case cases[] = {
        {5, 3, {0, 0, 5, 3}},         {200, 131, {0, 0, 200, 131}}, {257, 190, {0, 0, 257, 190}},
        {300, 300, {64, 128, 251, 299}}, {130, 70, {2, 4, 129, 69}}, {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Image<T> src = randomImage<T>(c.w, c.h, rng);
        const DataChannel in = toChannel(src);
        // The near edges are halved and the far edges are halved rounding up, so an unpaired last
        // column still gets a pixel. For S = (64, 128)-(251, 299) this gives D = (32, 64)-(126,
        // 150): 187 source columns become 94.
        const Rect D{c.S.left / 2, c.S.top / 2, (c.S.right + 1) / 2, (c.S.bottom + 1) / 2};
        for (int method = 0; method < 2; ++method) {
            // The expected image starts as noise and the output channel is copied from it before
            // the oracle runs. In the other order the channel would already hold the answer, and a
            // call that wrote nothing would pass.
            Image<T> expected = randomImage<T>((c.w + 1) / 2, (c.h + 1) / 2, rng);
            DataChannel out = toChannel(expected); // what lies outside D must survive
            oracleHalve(expected, src, c.S, method);
            // The method is a template argument, so the loop index has to be turned into one of
            // two instantiations here.
            const bool ok = method == 0 ? scaleData<HalveMean>(&out, &in, D, c.S) : scaleData<HalveSample>(&out, &in, D, c.S);
            ASSERT_TRUE(ok);
            const Image<T> got = fromChannel<T>(out);
            for (int y = 0; y < got.h; ++y)
                for (int x = 0; x < got.w; ++x)
                    ASSERT_EQ(got.at(x, y), expected.at(x, y))
                        << "method " << method << " size " << c.w << "x" << c.h << " at " << x << "," << y;
        }
    }
}

// Whole 64 x 64 source tiles of bytes at and next to the ends of the range, where a sum of
// four or a shift could overflow or round the wrong way, against the flat oracle.
TEST(Halving, whole_8_bit_tiles_at_the_ends_of_the_range_match_the_flat_oracle)
{
    std::mt19937 rng(11);
    const std::uint8_t extremes[] = {0, 1, 2, 3, 127, 128, 252, 253, 254, 255};
    Image<std::uint8_t> src(256, 192);
    // Three bands, each one tile row high: picks from the extremes, columns alternating 255 and
    // 254, and free noise. In the middle band a block sums to 2 * 255 + 2 * 254 = 1018, far beyond
    // a byte, and 1018 >> 2 is 254.
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            src.at(x, y) = y < 64 ? extremes[rng() % 10] : (y < 128 ? std::uint8_t(255 - (x & 1)) : std::uint8_t(rng()));
    const DataChannel in = toChannel(src);
    const Rect S{0, 0, 256, 192};
    for (int method = 0; method < 2; ++method) {
        Image<std::uint8_t> expected(128, 96);
        oracleHalve(expected, src, S, method);
        DataChannel out({128, 96}, CT_UInt8);
        ASSERT_TRUE(method == 0 ? scaleData<HalveMean>(&out, &in, {0, 0, 128, 96}, S)
                                : scaleData<HalveSample>(&out, &in, {0, 0, 128, 96}, S));
        const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out);
        // The casts to int make a failure print plain numbers where a byte would be shown as a
        // character.
        for (int y = 0; y < got.h; ++y)
            for (int x = 0; x < got.w; ++x)
                ASSERT_EQ(int(got.at(x, y)), int(expected.at(x, y))) << "method " << method << " at " << x << "," << y;
    }
}

// Averaging four equal values has to give that value back bit for bit, and the result has to be
// uniform over the whole output.
TYPED_TEST(Halving, a_uniform_source_tile_yields_exactly_its_value)
{
    using T = TypeParam;
    // 0.1 has no exact binary form, so an inexact sum or division would show in the comparison; a
    // value such as 0.5 would hide it.
    const T value = std::is_floating_point_v<T> ? T(0.1) : T(77);
    DataChannel in({128, 64}, typeCode<T>());
    in.fillRect(in.rect(), &value);
    DataChannel out({64, 32}, typeCode<T>());
    ASSERT_TRUE(scaleData<HalveMean>(&out, &in, {0, 0, 64, 32}, {0, 0, 128, 64}));
    T v{};
    // isMonotone also hands back the common value through its argument. Since v starts at zero,
    // the next check fails if nothing was reported.
    EXPECT_TRUE(out.isMonotone(&v));
    EXPECT_EQ(v, value);
}

// Pins the rounding by hand-worked blocks, independent of the oracle: a full block of integers
// rounds down, a lone pair rounds a half up, and floats are not rounded to integers.
TEST(Halving, spec_blocks_round_as_stated)
{
    const std::uint8_t block[] = {1, 2, 2, 2};
    DataChannel in({2, 2}, CT_UInt8);
    // The last argument is the length of a row in bytes: 2 for two bytes here, 8 for the two
    // floats of a row further down.
    setData(in, {0, 0, 2, 2}, block, 2);
    DataChannel out({1, 1}, CT_UInt8);
    ASSERT_TRUE(scaleData<HalveMean>(&out, &in, {0, 0, 1, 1}, {0, 0, 2, 2}));
    std::uint8_t v = 0;
    getData(out, {0, 0, 1, 1}, &v, 1);
    EXPECT_EQ(v, 1); // 7 >> 2

    // With a source one pixel wide the block has two pixels, not four, so the divisor changes as
    // well as the rounding.
    const std::uint8_t column[] = {1, 2}; // one column: 1 over 2
    DataChannel colIn({1, 2}, CT_UInt8);
    setData(colIn, {0, 0, 1, 2}, column, 1);
    ASSERT_TRUE(scaleData<HalveMean>(&out, &colIn, {0, 0, 1, 1}, {0, 0, 1, 2}));
    getData(out, {0, 0, 1, 1}, &v, 1);
    EXPECT_EQ(v, 2); // (1 + 2 + 1) >> 1

    const float fblock[] = {1.0f, 0.0f, 0.0f, 0.0f};
    DataChannel fin({2, 2}, CT_Float);
    setData(fin, {0, 0, 2, 2}, fblock, 8);
    DataChannel fout({1, 1}, CT_Float);
    ASSERT_TRUE(scaleData<HalveMean>(&fout, &fin, {0, 0, 1, 1}, {0, 0, 2, 2}));
    float f = 0;
    getData(fout, {0, 0, 1, 1}, &f, 4);
    EXPECT_EQ(f, 0.25f);
}

TEST(Halving, sample_method_selects_by_integer_bits_for_large_floats)
{
    // sel4 = ((t(TL) ^ t(TR) ^ t(BL) ^ t(BR) ^ 0x10000) >> 16) & 3: with TL = 65536 and the
    // rest 0 the word is 0, so TL is kept; with TL = 1 it is 0x10001, so TR is kept.
    struct Case {
        float tl, tr, bl, br, kept;
    };
    // In the third case the low bits of 3, 4 and 5 leave 2, and 131072 ^ 0x10000 sets both bits
    // above them: the word is 0x30002, the selector 3, and BR is kept.
    const Case cases[] = {{65536.0f, 0, 0, 0, 65536.0f}, {1.0f, 0.5f, 0, 0, 0.5f}, {131072.0f, 3, 4, 5, 5}};
    for (const Case& c : cases) {
        const float block[] = {c.tl, c.tr, c.bl, c.br};
        DataChannel in({2, 2}, CT_Float);
        setData(in, {0, 0, 2, 2}, block, 8);
        DataChannel out({1, 1}, CT_Float);
        ASSERT_TRUE(scaleData<HalveSample>(&out, &in, {0, 0, 1, 1}, {0, 0, 2, 2}));
        // No case expects -1, so a value that was never read back cannot pass.
        float v = -1;
        getData(out, {0, 0, 1, 1}, &v, 4);
        EXPECT_EQ(v, c.kept) << c.tl;
    }
}

// A refused call must answer false and leave the destination as it was, which the marker value
// shows.
TEST(Halving, refuses_rectangles_out_of_relation_and_foreign_types)
{
    DataChannel in({5, 3}, CT_UInt8);
    DataChannel out({3, 2}, CT_UInt8);
    const std::uint8_t marker = 9;
    out.fillRect(out.rect(), &marker);
    // A 5 x 3 source needs a 3 x 2 destination. This call is one column short and the next one row
    // short, so width and height are each tested alone.
    EXPECT_FALSE(scaleData<HalveMean>(&out, &in, {0, 0, 2, 2}, {0, 0, 5, 3}));
    EXPECT_FALSE(scaleData<HalveSample>(&out, &in, {0, 0, 3, 1}, {0, 0, 5, 3}));
    std::uint8_t v = 0;
    EXPECT_TRUE(out.isMonotone(&v));
    EXPECT_EQ(v, 9);
    // The matching rectangle comes last because it overwrites the marker. It shows that the two
    // refusals came from the rectangles and not from the channels.
    EXPECT_TRUE(scaleData<HalveMean>(&out, &in, {0, 0, 3, 2}, {0, 0, 5, 3}));

    // These rectangles are in the right 2:1 relation, so the element type is what is left to cause
    // the refusal, for nearest neighbour as well.
    DataChannel raw({4, 4}, 3);
    DataChannel rawOut({2, 2}, 3);
    EXPECT_FALSE(scaleData<HalveMean>(&rawOut, &raw, {0, 0, 2, 2}, {0, 0, 4, 4}));
    EXPECT_FALSE(scaleData<HalveSample>(&rawOut, &raw, {0, 0, 2, 2}, {0, 0, 4, 4}));
    EXPECT_FALSE(scaleData<Nearest>(&rawOut, &raw, {0, 0, 2, 2}, {0, 0, 4, 4}));
}

TEST(Nearest, integer_ratios_take_the_expected_columns)
{
    // Each pixel holds its own column number, so a value read from the output names the source
    // column it came from.
    std::vector<std::uint8_t> row(64);
    for (int x = 0; x < 64; ++x)
        row[size_t(x)] = std::uint8_t(x);
    DataChannel in({64, 1}, CT_UInt8);
    setData(in, {0, 0, 64, 1}, row.data(), 64);

    struct Case {
        int sw, dw;
        std::vector<int> columns; // the first few destination columns' sources
    };
    // Pixel centres are mapped: for 64 to 32, column 0 goes to 0.5 * 2 - 0.5 = 0.5, which rounds
    // up to 1, hence the odd columns. For 32 to 64, column 1 goes to 0.25 and takes 0, column 2
    // goes to 0.75 and takes 1.
    const Case cases[] = {
        {64, 32, {1, 3, 5, 7, 9}},
        {32, 64, {0, 0, 1, 1, 2, 2}},
        {64, 64, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        DataChannel out({c.dw, 1}, CT_UInt8);
        ASSERT_TRUE(scaleData<Nearest>(&out, &in, {0, 0, c.dw, 1}, {0, 0, c.sw, 1}));
        std::vector<std::uint8_t> got(size_t(c.dw));
        getData(out, {0, 0, c.dw, 1}, got.data(), unsigned(c.dw));
        for (size_t k = 0; k < c.columns.size(); ++k)
            EXPECT_EQ(got[k], c.columns[k]) << c.sw << "->" << c.dw << " column " << k;
    }
}

// Doubling must repeat each source pixel as a 2 x 2 block. Both images are wider than 64 pixels,
// so the blocks have to continue across tile borders.
TEST(Nearest, enlargement_across_tiles_matches_block_replication)
{
    std::mt19937 rng(3);
    const Image<std::uint16_t> src = randomImage<std::uint16_t>(70, 45, rng);
    const DataChannel in = toChannel(src);
    DataChannel out({140, 90}, CT_UInt16);
    ASSERT_TRUE(scaleData<Nearest>(&out, &in, {0, 0, 140, 90}, {0, 0, 70, 45}));
    const Image<std::uint16_t> got = fromChannel<std::uint16_t>(out);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ(got.at(x, y), src.at(x / 2, y / 2)) << x << "," << y;
}

// Column x reads source column 5 + x, which exists up to x = 4. The call still returns true, and
// the pixels without a source keep their 7 and are not filled from the nearest edge.
TEST(Nearest, destination_parts_whose_source_lies_outside_stay_unchanged)
{
    DataChannel in({10, 10}, CT_UInt8);
    const std::uint8_t one = 1, seven = 7;
    in.fillRect(in.rect(), &one);
    DataChannel out({20, 20}, CT_UInt8);
    out.fillRect(out.rect(), &seven);
    // Source rectangle (5, 5)-(15, 15) reaches past the 10 x 10 channel: copy 1:1 to (0, 0).
    ASSERT_TRUE(scaleData<Nearest>(&out, &in, {0, 0, 10, 10}, {5, 5, 15, 15}));
    std::vector<std::uint8_t> got(400);
    getData(out, out.rect(), got.data(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(got[size_t(y) * 20 + x], (x < 5 && y < 5) ? 1 : 7) << x << "," << y;
}

namespace {

// Nearest neighbour from its definition, on flat images: pixel centres mapped in single
// precision, halves rounded away from zero; destination pixels whose source lies outside the
// source image keep what they held.
template <typename T>
void oracleNearest(Image<T>& dst, const Image<T>& src, const Rect& D, const Rect& S)
{
    const float rx = float(S.width()) / float(D.width()), ry = float(S.height()) / float(D.height());
    // The cast cuts toward zero, so the half is added or subtracted by sign to round halves away
    // from zero. At d = 0 and ratio 0.5, v is -0.25, and -0.75 is cut to 0, so enlarging does not
    // step before start.
    const auto map = [](int start, int d, float ratio) {
        const float v = (float(d) + 0.5f) * ratio - 0.5f;
        return start + int(v >= 0.0f ? v + 0.5f : v - 0.5f);
    };
    // Clipping moves the first pixel visited but not the mapping, as d is still counted from
    // D.left. With D.left = -20 the first visible column has d = 20.
    for (int y = std::max(D.top, 0); y < std::min(D.bottom, dst.h); ++y)
        for (int x = std::max(D.left, 0); x < std::min(D.right, dst.w); ++x) {
            const int sx = map(S.left, x - D.left, rx), sy = map(S.top, y - D.top, ry);
            // A source pixel has to lie in both the rectangle and the image. A miss is skipped,
            // never clamped to the edge.
            if (sx >= std::max(S.left, 0) && sx < std::min(S.right, src.w) && sy >= std::max(S.top, 0) &&
                sy < std::min(S.bottom, src.h))
                dst.at(x, y) = src.at(sx, sy);
        }
}

} // namespace

template <typename T>
class NearestTyped : public ::testing::Test {};
TYPED_TEST_SUITE(NearestTyped, ElementTypes);

// Strong reductions (a source tile every few destination pixels), odd sizes, partial edge tiles,
// offset rectangles reaching past either channel, and uniform source tiles; the same on one
// thread and on many.
TYPED_TEST(NearestTyped, matches_the_flat_oracle_on_any_thread_count)
{
    using T = TypeParam;
    std::mt19937 rng(11);
    struct Case {
        int sw, sh, dw, dh;
        Rect D, S;
    };
    // Shrinking 3000 columns to 70 steps about 43 columns at a time, so a 64-wide tile feeds one
    // or two destination pixels. The third case has both rectangles reaching past their images on
    // all sides.
    const Case cases[] = {
        {1000, 731, 97, 61, {0, 0, 97, 61}, {0, 0, 1000, 731}},
        {777, 333, 130, 70, {3, 5, 129, 69}, {10, 7, 760, 333}},
        {640, 480, 200, 150, {-20, 10, 180, 170}, {-40, -30, 700, 500}},
        {129, 65, 300, 140, {0, 0, 300, 140}, {0, 0, 129, 65}},
        {3000, 5, 70, 3, {0, 0, 70, 3}, {0, 0, 3000, 5}},
    };
    for (const Case& c : cases) {
        Image<T> src = randomImage<T>(c.sw, c.sh, rng);
        // One whole source tile of one value, read through the uniform tile's path.
        const T v = src.at(0, 0);
        // The bounds keep the fill inside small images: 129 x 65 gets a single row of it, and 3000
        // x 5 has no row 64 and stays random. It must come before toChannel and the oracle so that
        // both see it.
        for (int y = 64; y < std::min(128, c.sh); ++y)
            for (int x = 64; x < std::min(128, c.sw); ++x)
                src.at(x, y) = v;
        const DataChannel in = toChannel(src);
        Image<T> expected = randomImage<T>(c.dw, c.dh, rng);
        // Kept so that each thread count starts from the same untouched content, while the
        // oracle's answer is worked out just once.
        const Image<T> before = expected;
        oracleNearest(expected, src, c.D, c.S);
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount guard(threads);
            DataChannel out = toChannel(before);
            ASSERT_TRUE(scaleData<Nearest>(&out, &in, c.D, c.S));
            const Image<T> got = fromChannel<T>(out);
            for (int y = 0; y < got.h; ++y)
                for (int x = 0; x < got.w; ++x)
                    ASSERT_EQ(got.at(x, y), expected.at(x, y)) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh
                                                               << " on " << threads << " at " << x << "," << y;
        }
    }
}

namespace {
// The method's signature has no room for a context argument, so the count is kept outside the
// function.
int g_calls = 0;
// Touches neither channel; the raised count is the one sign that the dispatcher called it.
bool countingMethod(DataChannel*, const DataChannel*, const Rect&, const Rect&)
{
    ++g_calls;
    return true;
}
} // namespace

TEST(ScaleDispatcher, checks_then_forwards)
{
    DataChannel a({128, 128}, CT_UInt8);
    DataChannel b({64, 64}, CT_UInt8);
    // A try block is used because the message is checked as well as the type. The rectangles are
    // valid, so the method number alone has to cause the exception.
    try {
        scaleData(ScalingMethod(6), &b, &a, {0, 0, 64, 64}, {0, 0, 128, 128});
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unexpected ScalingMethod");
    }
    // An empty source rectangle leaves nothing to do and counts as success, although 64 x 64 is
    // not half of it. A direct call to the halving method refuses such a mismatch, as tested
    // above.
    EXPECT_TRUE(scaleData(HalveMean, &b, &a, {0, 0, 64, 64}, {0, 0, 0, 0}));
    EXPECT_TRUE(scaleData(HalveMean, &b, &a, {0, 0, 64, 64}, {200, 200, 300, 300})); // misses the channel
    EXPECT_FALSE(scaleData(Nearest, &a, &a, {0, 0, 64, 64}, {32, 32, 96, 96}));     // overlap in one channel

    // One channel, disjoint rectangles: the top-left tile reduced into the quarter at (64, 64)
    // (halving by nearest neighbour takes the odd columns and rows).
    std::mt19937 rng(5);
    const Image<std::uint8_t> img = randomImage<std::uint8_t>(128, 128, rng);
    DataChannel c = toChannel(img);
    ASSERT_TRUE(scaleData(Nearest, &c, &c, {64, 64, 96, 96}, {0, 0, 64, 64}));
    const Image<std::uint8_t> got = fromChannel<std::uint8_t>(c);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Pixel (64, 64) comes from (1, 1) and (95, 95) from (63, 63). Everything else, the
            // source tile included, must equal the image as it was before the call.
            const bool written = x >= 64 && x < 96 && y >= 64 && y < 96;
            ASSERT_EQ(got.at(x, y), written ? img.at(2 * (x - 64) + 1, 2 * (y - 64) + 1) : img.at(x, y)) << x << "," << y;
        }

    // Methods of the resampling library answer false until it registers them.
    EXPECT_FALSE(scaleData(Bilinear, &b, &a, {0, 0, 64, 64}, {0, 0, 128, 128}));
    registerScalingMethod(Bicubic, &countingMethod);
    EXPECT_TRUE(scaleData(Bicubic, &b, &a, {0, 0, 64, 64}, {0, 0, 128, 128}));
    EXPECT_EQ(g_calls, 1);
    // The registration outlasts this test, so the counter is taken out again before other tests
    // can reach it.
    registerScalingMethod(Bicubic, nullptr);
}
