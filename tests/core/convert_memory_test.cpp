/*
 * Checks the conversion, blending and interleaving routines of Tavno::DataStorage against results
 * the tests work out themselves. Negative type codes name sample formats that convert into one
 * another; positive ones are opaque elements of that many bytes, which can just be copied.
 * Destinations are often filled with a guard byte first, so that a write outside the intended
 * bytes shows in the comparison, and two tests lay samples against unreadable pages, so that a
 * stray read ends the process. The contiguous conversion is pinned by exact values and then serves
 * as the reference for the strided and block forms.
 */
#include "core/convert/ConvertMemory.h"
#include "core/convert/SplitBytesToTiles.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Tavno::DataStorage::convertMemory;
using Tavno::DataStorage::convertMemory2D;
using Tavno::DataStorage::interpolateMemory;

namespace {

// The codes have to stay consecutive from -1 down in order of size, because sizeOf() derives 1, 2,
// 4 and 8 bytes from their distance to zero.
constexpr int kU8 = -1;
constexpr int kU16 = -2;
constexpr int kF32 = -3;
constexpr int kF64 = -4;
// Fill for bytes that must not be written. Random data can contain the same value, so a guard
// comparison proves something just where the bytes were expected to stay.
constexpr unsigned char kGuard = 0xEE;

// Every interleave kernel of this processor, and the entry that checks its arguments and picks one.
struct InterleaveRoutine {
    std::string name;
    Tavno::DataStorage::InterleaveBytesKernel kernel;
    // True if the routine checks its arguments before working. The interleave test passes width 0
    // to such a routine and skips it for the bare kernels.
    bool checks;
};

// Puts the argument-checking entry after the bare kernels in the same list, so that one loop in a
// test covers them all and a failure message can give the routine's name.
std::vector<InterleaveRoutine> interleaveRoutinesAndEntry()
{
    std::vector<InterleaveRoutine> all;
    for (const auto& routine : Tavno::DataStorage::interleaveBytesRoutines())
        all.push_back({routine.name, routine.kernel, false});
    // The declared type picks the overload: interleaveBytes is also called with two more
    // arguments, for seams, further down, and its plain address would be ambiguous.
    const Tavno::DataStorage::InterleaveBytesKernel entry = &Tavno::DataStorage::interleaveBytes;
    all.push_back({"interleaveBytes", entry, true});
    return all;
}

int sizeOf(int type)
{
    // A negative code gives a power of two: -3 becomes 1 << 2 = 4 bytes and -4 becomes 1 << 3 = 8.
    // A code of zero or above is its own size, so 12 means 12 bytes.
    return type < 0 ? 1 << (-type - 1) : type;
}

// Converts a single value through the contiguous form. The codes are not derived from D and S, so
// the caller must pass codes whose sizes match the two types, or the conversion would run past the
// locals.
template <typename D, typename S>
D convertOne(int dstType, int srcType, S v)
{
    D out{};
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. If the conversion fails, the caller gets the zero that out started with, unless
    // something was written to it.
    EXPECT_TRUE(convertMemory(&out, &v, dstType, srcType, 1));
    return out;
}

// Collects Qt messages while alive.
class MessageCapture
{
public:
    struct Entry {
        QtMsgType type;
        std::string text;
    };

    // Clears the shared list before installing the handler, so each capture starts empty. Captures
    // must not be nested: the inner one would wipe what the outer one had collected.
    MessageCapture()
    {
        entries().clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    // Puts the earlier handler back even when a fatal assertion leaves the test early, because
    // that is an ordinary return which runs destructors.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    // The list is static because Qt takes a plain function as its handler, with no way to hand it
    // an object. It therefore outlives the capture and is shared by all of them.
    static std::vector<Entry>& entries()
    {
        static std::vector<Entry> e;
        return e;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        // The message is recorded and not passed on to the previous handler, so expected errors
        // stay out of the test output.
        entries().push_back({type, msg.toStdString()});
    }

    QtMessageHandler m_previous;
};

// A buffer of n guard bytes. Tests also build a second one to compare with, as the picture of a
// destination that nothing was written to.
std::vector<unsigned char> guarded(size_t n)
{
    return std::vector<unsigned char>(n, kGuard);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Integer <-> integer

TEST(ConvertMemory, eight_bit_widens_to_sixteen_by_257)
{
    std::vector<std::uint8_t> src(256);
    for (int v = 0; v < 256; ++v)
        src[size_t(v)] = std::uint8_t(v);
    // Multiplying by 257 repeats the byte in both halves, so the ends of the ranges meet exactly:
    // 255 * 257 = 65535.
    std::vector<std::uint16_t> dst(256);
    ASSERT_TRUE(convertMemory(dst.data(), src.data(), kU16, kU8, 256));
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(dst[size_t(v)], v * 257) << v;
}

TEST(ConvertMemory, sixteen_bit_narrows_with_127_added_before_dividing_by_257)
{
    struct Case {
        std::uint16_t in;
        std::uint8_t out;
    };
    // The cases sit on both sides of the steps: (386 + 127) / 257 = 513 / 257 gives 1, while (387
    // + 127) / 257 = 514 / 257 gives 2. For 65535 the sum is 65662, which no longer fits 16 bits;
    // cut to 16 bits it would be 126 and give 0 instead of 255.
    const Case cases[] = {
        {0, 0}, {128, 0}, {129, 0}, {130, 1}, {257, 1}, {385, 1}, {386, 1}, {387, 2},
        {32896, 128}, {65278, 254}, {65407, 254}, {65408, 255}, {65535, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ((convertOne<std::uint8_t, std::uint16_t>(kU8, kU16, c.in)), c.out) << c.in;

    // Whole range, by remainder: v = 257k + r stays at k up to r = 129 and goes to k + 1 above.
    std::vector<std::uint16_t> src(65536);
    // The 65536 inputs cover the whole 16-bit range, so vectorised and single-sample paths alike
    // have to agree with the integer formula at each remainder.
    for (int v = 0; v < 65536; ++v)
        src[size_t(v)] = std::uint16_t(v);
    std::vector<std::uint8_t> dst(65536);
    ASSERT_TRUE(convertMemory(dst.data(), src.data(), kU8, kU16, 65536));
    for (int v = 0; v < 65536; ++v) {
        const int k = v / 257;
        const int expected = v % 257 <= 129 ? k : k + 1;
        ASSERT_EQ(dst[size_t(v)], expected) << v;
    }
}

// ---------------------------------------------------------------------------------------------
// Integer -> float

TEST(ConvertMemory, reciprocal_constants_are_the_nearest_values)
{
    // Nearest in each precision, checked in extended precision against both neighbours.
    const long double q255 = 1.0L / 255.0L;
    const long double q65535 = 1.0L / 65535.0L;
    // Converting the integer 1 gives 1 * c, which is c itself, so the reciprocal used inside the
    // conversion can be read from outside.
    std::uint8_t one8 = 1;
    std::uint16_t one16 = 1;
    const float c8f = convertOne<float, std::uint8_t>(kF32, kU8, one8);
    const float c16f = convertOne<float, std::uint16_t>(kF32, kU16, one16);
    const double c8d = convertOne<double, std::uint8_t>(kF64, kU8, one8);
    const double c16d = convertOne<double, std::uint16_t>(kF64, kU16, one16);
    // Takes c as nearest if neither adjacent float lies closer to q. As c is between 0 and 1,
    // nextafter towards 1 gives the neighbour above and towards 0 the one below.
    auto nearestF = [](float c, long double q) {
        const long double e = std::fabs((long double)c - q);
        return e <= std::fabs((long double)std::nextafter(c, 1.0f) - q)
            && e <= std::fabs((long double)std::nextafter(c, 0.0f) - q);
    };
    auto nearestD = [](double c, long double q) {
        const long double e = std::fabs((long double)c - q);
        return e <= std::fabs((long double)std::nextafter(c, 1.0) - q)
            && e <= std::fabs((long double)std::nextafter(c, 0.0) - q);
    };
    EXPECT_TRUE(nearestF(c8f, q255));
    EXPECT_TRUE(nearestF(c16f, q65535));
    EXPECT_TRUE(nearestD(c8d, q255));
    EXPECT_TRUE(nearestD(c16d, q65535));
    EXPECT_NEAR(c8f, 0.0039215689f, 1e-10f);
    EXPECT_NEAR(c16f, 0.000015259022f, 1e-13f);
}

// Product and quotient can differ in the last bit, because the reciprocal has already been rounded
// once. The comparisons are exact, so replacing the multiplication by a division in the conversion
// makes this test fail.
TEST(ConvertMemory, integer_to_float_multiplies_by_the_reciprocal_not_divides)
{
    // Each reciprocal is computed in the precision of its destination. A double constant used for
    // the float results would round differently.
    const float c8f = 1.0f / 255.0f;
    const float c16f = 1.0f / 65535.0f;
    const double c8d = 1.0 / 255.0;
    const double c16d = 1.0 / 65535.0;

    std::vector<std::uint8_t> s8(256);
    for (int v = 0; v < 256; ++v)
        s8[size_t(v)] = std::uint8_t(v);
    std::vector<std::uint16_t> s16(65536);
    for (int v = 0; v < 65536; ++v)
        s16[size_t(v)] = std::uint16_t(v);

    std::vector<float> f8(256), f16(65536);
    std::vector<double> d8(256), d16(65536);
    ASSERT_TRUE(convertMemory(f8.data(), s8.data(), kF32, kU8, 256));
    ASSERT_TRUE(convertMemory(d8.data(), s8.data(), kF64, kU8, 256));
    ASSERT_TRUE(convertMemory(f16.data(), s16.data(), kF32, kU16, 65536));
    ASSERT_TRUE(convertMemory(d16.data(), s16.data(), kF64, kU16, 65536));

    // Count the samples for which dividing would have given another float. Both must end above
    // zero, otherwise the exact comparisons would hold for either method.
    int differsFromDivision8 = 0, differsFromDivision16 = 0;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(f8[size_t(v)], float(v) * c8f) << v;
        EXPECT_EQ(d8[size_t(v)], double(v) * c8d) << v;
        differsFromDivision8 += f8[size_t(v)] != float(v) / 255.0f;
    }
    for (int v = 0; v < 65536; ++v) {
        ASSERT_EQ(f16[size_t(v)], float(v) * c16f) << v;
        ASSERT_EQ(d16[size_t(v)], double(v) * c16d) << v;
        differsFromDivision16 += f16[size_t(v)] != float(v) / 65535.0f;
    }
    // The table above would not tell multiplication from division otherwise.
    EXPECT_GT(differsFromDivision8, 0);
    EXPECT_GT(differsFromDivision16, 0);
    // Full scale has to come out as exactly 1, even though the reciprocal is rounded: code that
    // tests for 1.0 must recognise a saturated sample.
    EXPECT_EQ(f8[255], 1.0f);
    EXPECT_EQ(d8[255], 1.0);
    EXPECT_EQ(f16[65535], 1.0f);
    EXPECT_EQ(d16[65535], 1.0);
}

// ---------------------------------------------------------------------------------------------
// Float -> integer

TEST(ConvertMemory, float_rounds_half_up_and_clamps_to_the_integer_range)
{
    // Infinities and NaN are among the inputs because converting them straight to an integer is
    // undefined in C++. The clamp has to come before the cast, and NaN, which fails ordinary
    // comparisons, must still end at 0.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        double in;
        int u8;
        int u16;
    };
    // The value is scaled by 255 or 65535, then rounded with halves going up: 0.5 gives 127.5 and
    // so 128, and 32767.5 and so 32768. For 1.5 the rounded products are 383 and 98303, which
    // would wrap to 127 and 32767 if the range were not limited first.
    const Case cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {0.5, 128, 32768},
        {1.0, 255, 65535},
        {-0.001, 0, 0},
        {0.25, 64, 16384}, // 63.75 and 16383.75
        {0.75, 191, 49151}, // 191.25 and 49151.25
        // Out of range saturates instead of wrapping.
        {1.5, 255, 65535},
        {1.0001, 255, 65535},
        {-3.0, 0, 0},
        {-0.5, 0, 0},
        {1e30, 255, 65535},
        {-1e30, 0, 0},
        {double(inf), 255, 65535},
        {double(-inf), 0, 0},
        {double(nan), 0, 0},
    };
    for (const Case& c : cases) {
        // The same input goes in as float and as double, so both source widths are held to the
        // same table.
        const float f = float(c.in);
        const double d = c.in;
        EXPECT_EQ((convertOne<std::uint8_t, float>(kU8, kF32, f)), c.u8) << c.in;
        EXPECT_EQ((convertOne<std::uint16_t, float>(kU16, kF32, f)), c.u16) << c.in;
        EXPECT_EQ((convertOne<std::uint8_t, double>(kU8, kF64, d)), c.u8) << c.in;
        EXPECT_EQ((convertOne<std::uint16_t, double>(kU16, kF64, d)), c.u16) << c.in;
    }
}

TEST(ConvertMemory, float_to_integer_is_the_nearest_step_within_range)
{
    // A fixed seed repeats the same engine sequence on each run, so a failing sample can be found
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    const int n = 20000;
    std::vector<float> f(n);
    std::vector<double> d(n);
    for (int i = 0; i < n; ++i) {
        d[size_t(i)] = dist(rng);
        // The float is judged later against its own value, not against the double it came from, so
        // this rounding doesn't count as a conversion error.
        f[size_t(i)] = float(d[size_t(i)]);
    }
    std::vector<std::uint8_t> f8(n), d8(n);
    std::vector<std::uint16_t> f16(n), d16(n);
    ASSERT_TRUE(convertMemory(f8.data(), f.data(), kU8, kF32, n));
    ASSERT_TRUE(convertMemory(f16.data(), f.data(), kU16, kF32, n));
    ASSERT_TRUE(convertMemory(d8.data(), d.data(), kU8, kF64, n));
    ASSERT_TRUE(convertMemory(d16.data(), d.data(), kU16, kF64, n));
    // Exact products in long double; a margin for the source-precision product.
    for (int i = 0; i < n; ++i) {
        // The margin beyond half a step covers rounding of the product in the source precision.
        // Floats just below 65536 are 1/256, about 0.004, apart, hence 1e-2 for 16 bits; just
        // below 256 they are about 0.000015 apart, hence 1e-4 for 8 bits. Doubles are far finer
        // and get much smaller margins.
        const size_t k = size_t(i);
        EXPECT_LE(std::fabs((long double)f[k] * 255 - f8[k]), 0.5L + 1e-4L) << f[k];
        EXPECT_LE(std::fabs((long double)f[k] * 65535 - f16[k]), 0.5L + 1e-2L) << f[k];
        EXPECT_LE(std::fabs((long double)d[k] * 255 - d8[k]), 0.5L + 1e-12L) << d[k];
        EXPECT_LE(std::fabs((long double)d[k] * 65535 - d16[k]), 0.5L + 1e-9L) << d[k];
    }
}

// Rounding to nearest is what makes the trip lossless: v times a rounded reciprocal times full
// scale misses v by a tiny amount in either direction. Plain truncation would turn a result just
// below v into v - 1.
TEST(ConvertMemory, every_integer_sample_survives_a_trip_through_float_and_double)
{
    std::vector<std::uint8_t> s8(256), back8(256, 0);
    for (int v = 0; v < 256; ++v)
        s8[size_t(v)] = std::uint8_t(v);
    std::vector<std::uint16_t> s16(65536), back16(65536, 0);
    for (int v = 0; v < 65536; ++v)
        s16[size_t(v)] = std::uint16_t(v);

    std::vector<float> f(65536);
    std::vector<double> d(65536);
    ASSERT_TRUE(convertMemory(f.data(), s8.data(), kF32, kU8, 256));
    ASSERT_TRUE(convertMemory(back8.data(), f.data(), kU8, kF32, 256));
    EXPECT_EQ(back8, s8);
    // Wiped between the trips, so that the second comparison can't pass on what the first trip
    // left behind.
    std::fill(back8.begin(), back8.end(), 0);
    ASSERT_TRUE(convertMemory(d.data(), s8.data(), kF64, kU8, 256));
    ASSERT_TRUE(convertMemory(back8.data(), d.data(), kU8, kF64, 256));
    EXPECT_EQ(back8, s8);

    ASSERT_TRUE(convertMemory(f.data(), s16.data(), kF32, kU16, 65536));
    ASSERT_TRUE(convertMemory(back16.data(), f.data(), kU16, kF32, 65536));
    EXPECT_EQ(back16, s16);
    std::fill(back16.begin(), back16.end(), 0);
    ASSERT_TRUE(convertMemory(d.data(), s16.data(), kF64, kU16, 65536));
    ASSERT_TRUE(convertMemory(back16.data(), d.data(), kU16, kF64, 65536));
    EXPECT_EQ(back16, s16);

    // 8 -> 16 -> 8 as well.
    std::vector<std::uint16_t> wide(256);
    // Widening gives 257k, and (257k + 127) / 257 is k again, so the trip through 16 bits loses
    // nothing either.
    ASSERT_TRUE(convertMemory(wide.data(), s8.data(), kU16, kU8, 256));
    std::fill(back8.begin(), back8.end(), 0);
    ASSERT_TRUE(convertMemory(back8.data(), wide.data(), kU8, kU16, 256));
    EXPECT_EQ(back8, s8);
}

// Between the two floating types nothing is clamped or scaled, hence the -2.5 and 3e38 among the
// values. 1e-40 is below the smallest normal float and checks that tiny values are not flushed to
// zero.
TEST(ConvertMemory, float_and_double_convert_by_widening_and_nearest_rounding)
{
    const double values[] = {0.0, 1.0, 0.1, 1.0 / 3.0, -2.5, 1e-40, 3e38};
    for (double v : values) {
        EXPECT_EQ((convertOne<float, double>(kF32, kF64, v)), static_cast<float>(v)) << v;
        const float f = static_cast<float>(v);
        EXPECT_EQ((convertOne<double, float>(kF64, kF32, f)), static_cast<double>(f)) << v;
    }
    // A double halfway-ish value rounds to the nearer float.
    const double between = 1.0 + std::ldexp(1.0, -24) + std::ldexp(1.0, -40);
    EXPECT_EQ((convertOne<float, double>(kF32, kF64, between)), 1.0f + std::ldexp(1.0f, -23));
}

// ---------------------------------------------------------------------------------------------
// Failures and copies

TEST(ConvertMemory, unsupported_pairs_log_source_first_and_write_nothing)
{
    struct Case {
        int dst;
        int src;
    };
    const Case cases[] = {
        {3, kU8},   {1, kU8},   {0, kU16},  {-5, kF32}, {8, kF64}, // sample source, other destination
        {kU8, 3},   {kF32, 4},  {5, 4},                             // opaque source, differing destination
        {0, 0},     {-5, -5},   {-7, -7},   {kU8, -5},  {-5, kU8},  // codes 0 and below -4
    };
    for (const Case& c : cases) {
        // The three forms are the contiguous run, the run with steps and the block. The refusal
        // must be the same in each, with one message per call and not one per row.
        for (int form = 0; form < 3; ++form) {
            // A new capture for each form empties the list, which is what lets the size be
            // compared with exactly 1.
            MessageCapture capture;
            auto dst = guarded(64);
            std::vector<unsigned char> src(64, 0x11);
            bool ok = true;
            if (form == 0)
                ok = convertMemory(dst.data(), src.data(), c.dst, c.src, 4);
            else if (form == 1)
                ok = convertMemory(dst.data(), src.data(), c.dst, c.src, 4, 8, 8);
            else
                ok = convertMemory2D(dst.data(), src.data(), c.dst, c.src, 2, 2, 8, 8, 16, 16);
            EXPECT_FALSE(ok) << c.dst << " " << c.src << " form " << form;
            EXPECT_EQ(dst, guarded(64)) << c.dst << " " << c.src << " form " << form;
            const auto& log = MessageCapture::entries();
            // Fatal, because log[0] is read next and must exist.
            ASSERT_EQ(log.size(), 1u) << c.dst << " " << c.src << " form " << form;
            EXPECT_EQ(log[0].type, QtCriticalMsg);
            // The source code comes first in the text although the destination comes first in the
            // call. The newline at the end is part of the message.
            EXPECT_EQ(log[0].text, "can't convert memory for src type: " + std::to_string(c.src)
                                       + ", dst type: " + std::to_string(c.dst) + "\n");
        }
    }
}

TEST(ConvertMemory, nothing_to_convert_returns_true_and_writes_nothing)
{
    MessageCapture capture;
    auto dst = guarded(32);
    const std::vector<unsigned char> src(32, 0x42);
    // Zero and negative counts both mean that there is nothing to do, which is a success and logs
    // nothing. In the block form either dimension alone is enough, so n takes the place of the
    // width and then of the height.
    for (int n : {0, -1}) {
        EXPECT_TRUE(convertMemory(dst.data(), src.data(), kF32, kU8, n));
        EXPECT_TRUE(convertMemory(dst.data(), src.data(), kU8, kU8, n, 1, 1));
        EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), kU16, kU8, n, 3, 2, 1, 8, 4));
        EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), kU16, kU8, 3, n, 2, 1, 8, 4));
    }
    EXPECT_EQ(dst, guarded(32));
    EXPECT_TRUE(MessageCapture::entries().empty());
}

TEST(ConvertMemory, equal_codes_copy_bytes_unchanged)
{
    std::mt19937 rng(3);
    // Covers the sample formats and opaque sizes, including 3, 5, 7 and 12, which are not powers
    // of two and so fit no single machine type.
    for (int code : {kU8, kU16, kF32, kF64, 1, 2, 3, 4, 5, 7, 8, 12}) {
        const int size = sizeOf(code);
        const int count = 9;
        std::vector<unsigned char> src(size_t(size * count));
        for (auto& b : src)
            b = static_cast<unsigned char>(rng());
        if (code == kF32) // a signalling NaN keeps its bits
            std::memcpy(src.data(), "\x01\x00\x80\x7f", 4);
        // Five spare guard bytes behind the data reveal a copy that rounds its length up to a
        // whole word or vector.
        auto dst = guarded(src.size() + 5);
        ASSERT_TRUE(convertMemory(dst.data(), src.data(), code, code, count)) << code;
        // Bytes are compared and not values, since a NaN never equals itself and a change in its
        // bits would go unnoticed in a floating-point comparison.
        EXPECT_EQ(std::memcmp(dst.data(), src.data(), src.size()), 0) << code;
        for (size_t k = src.size(); k < dst.size(); ++k)
            EXPECT_EQ(dst[k], kGuard) << code;
    }
}

TEST(ConvertMemory, stepped_copies_of_opaque_elements_leave_the_gaps)
{
    for (int code : {1, 2, 3, 4, 5, 8, 9}) {
        const int count = 5;
        // The two steps differ from each other and from the element size, so mixing them up shows.
        // For code 3, element 1 is read from bytes 5 to 7 and written to bytes 6 to 8, and bytes 9
        // to 11 keep the guard.
        const int srcStep = code + 2;
        const int dstStep = code + 3;
        std::vector<unsigned char> src(size_t(srcStep * count));
        // Values run from 1 to at most 55, the size of the largest source, so no source byte
        // equals the guard and a gap byte copied by mistake can't hide.
        for (size_t k = 0; k < src.size(); ++k)
            src[k] = static_cast<unsigned char>(k + 1);
        auto dst = guarded(size_t(dstStep * count));
        ASSERT_TRUE(convertMemory(dst.data(), src.data(), code, code, count, dstStep, srcStep)) << code;
        for (int e = 0; e < count; ++e) {
            for (int b = 0; b < dstStep; ++b) {
                const unsigned char want = b < code ? src[size_t(e * srcStep + b)] : kGuard;
                EXPECT_EQ(dst[size_t(e * dstStep + b)], want) << code << " element " << e << " byte " << b;
            }
        }
    }
}

TEST(ConvertMemory, block_copy_with_wider_destination_rows_leaves_the_gaps)
{
    for (int code : {kU8, kU16, kF32, kF64, 3, 8}) {
        const int size = sizeOf(code);
        const int width = 5, height = 4, pad = 3;
        // The source rows touch while the destination rows are 3 bytes apart, so the block can't
        // be copied in one piece. For 1-byte elements, 5 bytes are taken per row and the
        // destination advances by 8.
        const int srcStride = width * size;
        const int dstStride = width * size + pad;
        std::vector<unsigned char> src(size_t(srcStride * height));
        for (size_t k = 0; k < src.size(); ++k)
            src[k] = static_cast<unsigned char>(k * 7 + 1);
        auto dst = guarded(size_t(dstStride * height));
        ASSERT_TRUE(convertMemory2D(dst.data(), src.data(), code, code, width, height, size, size, dstStride,
                                    srcStride));
        for (int r = 0; r < height; ++r)
            for (int b = 0; b < dstStride; ++b) {
                // Bytes from srcStride up to dstStride are the padding of the destination row,
                // which must keep the guard; this includes the padding behind the last row.
                const unsigned char want = b < srcStride ? src[size_t(r * srcStride + b)] : kGuard;
                ASSERT_EQ(dst[size_t(r * dstStride + b)], want) << code << " row " << r << " byte " << b;
            }

        // Touching rows on both sides: the whole block, nothing beyond it.
        auto packed = guarded(src.size() + 4);
        ASSERT_TRUE(convertMemory2D(packed.data(), src.data(), code, code, width, height, size, size, srcStride,
                                    srcStride));
        EXPECT_EQ(std::memcmp(packed.data(), src.data(), src.size()), 0) << code;
        for (size_t k = src.size(); k < packed.size(); ++k)
            EXPECT_EQ(packed[k], kGuard) << code;
    }
}

// ---------------------------------------------------------------------------------------------
// Strided forms agree with the contiguous one

namespace {

// Packed samples of one format with no particular alignment needed, as each value is copied in by
// bytes. The caller's generator is advanced, so successive calls give different data.
std::vector<unsigned char> randomSamples(int type, int count, std::mt19937& rng)
{
    std::vector<unsigned char> out(size_t(sizeOf(type) * count));
    // The range goes a quarter beyond 0 and 1 on both sides, so that conversions to integers also
    // meet values they have to clamp.
    std::uniform_real_distribution<double> unit(-0.25, 1.25);
    for (int i = 0; i < count; ++i) {
        unsigned char* p = out.data() + size_t(i) * size_t(sizeOf(type));
        switch (type) {
        case kU8: {
            const std::uint8_t v = std::uint8_t(rng());
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case kU16: {
            const std::uint16_t v = std::uint16_t(rng());
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case kF32: {
            float v = float(unit(rng));
            // NaNs are sprinkled in at a period of 17, which shares no factor with power-of-two
            // vector widths, so they move through the lanes. The doubles below do the same with
            // minus infinity at a period of 19.
            if (i % 17 == 3)
                v = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(p, &v, sizeof v);
            break;
        }
        // Stands for kF64; the callers pass no codes beyond the four sample formats.
        default: {
            double v = unit(rng);
            if (i % 19 == 5)
                v = -std::numeric_limits<double>::infinity();
            std::memcpy(p, &v, sizeof v);
            break;
        }
        }
    }
    return out;
}

// Spreads count elements of size bytes with the given step (negative: from the end), the rest
// of the buffer filled with fill. Returns the buffer and the offset of element 0.
std::vector<unsigned char> scatter(const std::vector<unsigned char>& packed, int size, int count, int step,
                                   unsigned char fill, size_t& origin)
{
    // From the first byte of the lowest element to the last byte of the highest. The count must be
    // at least 1, because count - 1 becomes unsigned here and zero would wrap to a huge number.
    const size_t span = size_t(std::abs(step)) * size_t(count - 1) + size_t(size);
    std::vector<unsigned char> out(span + 8, fill);
    // Four spare bytes precede the lowest element and four follow the highest. With a negative
    // step element 0 is the highest one: for size 2, count 3 and step -5 the span is 12, the
    // origin is 4 + 10 = 14, and the elements lie at 14, 9 and 4.
    origin = 4 + (step < 0 ? size_t(-step) * size_t(count - 1) : 0);
    // The offset is computed in signed arithmetic, because the product with a negative step has to
    // move back from the origin.
    for (int i = 0; i < count; ++i)
        std::memcpy(out.data() + ptrdiff_t(origin) + ptrdiff_t(i) * step, packed.data() + size_t(i * size),
                    size_t(size));
    return out;
}

} // namespace

// A conversion may take another path for touching elements than for spread or backward ones. The
// results have to be identical to the byte, so that a sample doesn't depend on the layout it was
// stored in.
TEST(ConvertMemory, strided_runs_match_contiguous_runs_for_every_pair)
{
    std::mt19937 rng(11);
    const int types[] = {kU8, kU16, kF32, kF64};
    const int count = 203; // long enough for vector loops, odd for their tails
    for (int srcType : types) {
        for (int dstType : types) {
            const int ss = sizeOf(srcType), ds = sizeOf(dstType);
            const auto src = randomSamples(srcType, count, rng);
            std::vector<unsigned char> reference(size_t(ds * count));
            // The contiguous result is the reference for both the stepped runs and the blocks
            // below.
            ASSERT_TRUE(convertMemory(reference.data(), src.data(), dstType, srcType, count));

            // Each side contiguous, spread or walked backwards.
            for (int srcStep : {ss, ss + 3, -ss, -(ss + 5)}) {
                for (int dstStep : {ds, ds + 1, -ds, -(ds + 2)}) {
                    size_t srcOrigin = 0, dstOrigin = 0;
                    const auto srcBuf = scatter(src, ss, count, srcStep, 0x5A, srcOrigin);
                    // Scattering guard bytes into a guard-filled buffer gives a plain guarded
                    // buffer. What is wanted from the call is its size and the origin that fits
                    // dstStep.
                    const auto before = scatter(std::vector<unsigned char>(size_t(ds * count), kGuard), ds, count,
                                                dstStep, kGuard, dstOrigin);
                    auto dstBuf = before;
                    ASSERT_TRUE(convertMemory(dstBuf.data() + dstOrigin, srcBuf.data() + srcOrigin, dstType, srcType,
                                              count, dstStep, srcStep));
                    // Collects the elements back in logical order, so a mismatch here means wrong
                    // values or wrong places, while the comparison of the whole buffer below also
                    // catches writes into gaps.
                    std::vector<unsigned char> gathered(reference.size());
                    for (int i = 0; i < count; ++i)
                        std::memcpy(gathered.data() + size_t(i * ds),
                                    dstBuf.data() + ptrdiff_t(dstOrigin) + ptrdiff_t(i) * dstStep, size_t(ds));
                    EXPECT_EQ(gathered, reference) << "dst " << dstType << " src " << srcType << " steps " << dstStep
                                                   << "/" << srcStep;
                    // Bytes outside the elements are untouched.
                    auto expectedBuf = before;
                    for (int i = 0; i < count; ++i)
                        std::memcpy(expectedBuf.data() + ptrdiff_t(dstOrigin) + ptrdiff_t(i) * dstStep,
                                    reference.data() + size_t(i * ds), size_t(ds));
                    EXPECT_EQ(dstBuf, expectedBuf) << "dst " << dstType << " src " << srcType;
                }
            }

            // The block form: rows of an interleaved buffer into padded rows, and packed rows.
            const int width = 29, height = count / width;
            // The packed round has touching elements and rows, which permits treating the block as
            // one run. The other takes every third source element, writes every second destination
            // element and pads the rows.
            for (bool packed : {false, true}) {
                const int srcStep = packed ? ss : ss * 3;
                const int dstStep = packed ? ds : ds * 2;
                // The odd padding makes rows start at odd addresses. With 4-byte source samples
                // the step is 12 and the stride 29 * 12 + 5 = 353, so row 1 is misaligned for the
                // type and has to be read without assuming alignment.
                const int srcStride = packed ? width * ss : width * srcStep + 5;
                const int dstStride = packed ? width * ds : width * dstStep + 7;
                // The gaps hold 0x33 and not zero, so taking a gap for a sample gives a visibly
                // wrong result.
                std::vector<unsigned char> srcBlock(size_t(srcStride * height), 0x33);
                for (int r = 0; r < height; ++r)
                    for (int c = 0; c < width; ++c)
                        std::memcpy(srcBlock.data() + r * srcStride + c * srcStep,
                                    src.data() + size_t((r * width + c) * ss), size_t(ss));
                auto dstBlock = guarded(size_t(dstStride * height));
                ASSERT_TRUE(convertMemory2D(dstBlock.data(), srcBlock.data(), dstType, srcType, width, height,
                                            dstStep, srcStep, dstStride, srcStride));
                for (int r = 0; r < height; ++r)
                    for (int c = 0; c < width; ++c) {
                        const unsigned char* got = dstBlock.data() + r * dstStride + c * dstStep;
                        ASSERT_EQ(std::memcmp(got, reference.data() + size_t((r * width + c) * ds), size_t(ds)), 0)
                            << "dst " << dstType << " src " << srcType << " r " << r << " c " << c;
                        // Checks the gap between one element and the next in the row. In the
                        // packed round dstStep equals ds, so there is nothing to visit.
                        for (int b = ds; b < (c + 1 < width ? dstStep : 0); ++b)
                            ASSERT_EQ(got[b], kGuard);
                    }
                if (!packed) {
                    for (int r = 0; r < height; ++r)
                        for (int b = width * dstStep; b < dstStride; ++b)
                            ASSERT_EQ(dstBlock[size_t(r * dstStride + b)], kGuard);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Blends

TEST(InterpolateMemory, eight_bit_half_weight_truncates_toward_zero)
{
    struct Case {
        std::uint8_t d, s, out;
    };
    // The results agree with a weight of 128/255 applied to s - d, with the quotient cut towards
    // zero. From 0 to 255 the change is 255 * 128 / 255 = 128; from 255 to 0 it is -128, leaving
    // 127. A difference of 1 gives 128 / 255, which is cut to 0, so the destination stays in both
    // directions.
    const Case cases[] = {{0, 255, 128}, {255, 0, 127}, {10, 10, 10}, {0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        std::uint8_t d = c.d;
        ASSERT_TRUE(interpolateMemory(&d, &c.s, kU8, kU8, 0.5f, 1));
        EXPECT_EQ(d, c.out) << int(c.d) << " " << int(c.s);
    }
}

// The destination is both input and output of a blend. At weight 1 nothing of its old value may
// remain, even for the largest differences, 0 to 65535 and back.
TEST(InterpolateMemory, full_weight_gives_the_source_exactly)
{
    std::vector<std::uint16_t> d = {0, 65535, 12345, 1};
    const std::vector<std::uint16_t> s = {65535, 0, 54321, 65534};
    ASSERT_TRUE(interpolateMemory(d.data(), s.data(), kU16, kU16, 1.0f, 4));
    EXPECT_EQ(d, s);

    std::vector<std::uint8_t> d8 = {0, 255, 17, 200};
    const std::vector<std::uint8_t> s8 = {255, 0, 240, 3};
    ASSERT_TRUE(interpolateMemory(d8.data(), s8.data(), kU8, kU8, 1.0f, 4));
    EXPECT_EQ(d8, s8);
}

// Floating samples follow d + (s - d) * w with no clamping: 0.75 + (0.25 - 0.75) * 0.25 = 0.625,
// and weight 2 carries 0.25 past 0.75 to 1.25. The inputs are sums of powers of two, so the
// results are exact and can be compared for equality.
TEST(InterpolateMemory, floating_blends_follow_the_weight_and_extrapolate)
{
    struct Case {
        double d, s;
        float w;
        double out;
    };
    const Case cases[] = {{0.25, 0.75, 0.5f, 0.5}, {0.75, 0.25, 0.25f, 0.625}, {0.25, 0.75, 2.0f, 1.25},
                          {1.0, 0.0, 1.0f, 0.0}};
    for (const Case& c : cases) {
        float f = float(c.d);
        const float fs = float(c.s);
        ASSERT_TRUE(interpolateMemory(&f, &fs, kF32, kF32, c.w, 1));
        EXPECT_EQ(f, float(c.out));
        double d = c.d;
        ASSERT_TRUE(interpolateMemory(&d, &c.s, kF64, kF64, c.w, 1));
        EXPECT_EQ(d, c.out);
    }
}

TEST(InterpolateMemory, mask_scales_the_weight_per_sample)
{
    // With weight 1, from 0 towards full scale, the mask value itself comes out.
    std::vector<std::uint8_t> m8(256), d8(256, 0), s8(256, 255);
    for (int v = 0; v < 256; ++v)
        m8[size_t(v)] = std::uint8_t(v);
    // The mask has the format of the samples and counts as a fraction of full scale. From 0
    // towards 255, a mask value v gives 255 * v / 255 = v, so one wrong rounding anywhere in the
    // range shows up.
    ASSERT_TRUE(interpolateMemory(d8.data(), s8.data(), m8.data(), kU8, kU8, 1.0f, 256));
    EXPECT_EQ(d8, m8);

    std::vector<std::uint16_t> m16(65536), d16(65536, 0), s16(65536, 65535);
    for (int v = 0; v < 65536; ++v)
        m16[size_t(v)] = std::uint16_t(v);
    ASSERT_TRUE(interpolateMemory(d16.data(), s16.data(), m16.data(), kU16, kU16, 1.0f, 65536));
    EXPECT_EQ(d16, m16);

    // Mask 0 keeps the destination; a half mask at half weight is a quarter.
    std::uint8_t d = 40;
    const std::uint8_t s = 240, zero = 0;
    ASSERT_TRUE(interpolateMemory(&d, &s, &zero, kU8, kU8, 1.0f, 1));
    EXPECT_EQ(d, 40);

    // A floating mask is used as it stands: the effective weight is 0.5 * 0.5 = 0.25, which moves
    // 0 up to 0.25 and, for the doubles below, 1 down to 0.75.
    float fd = 0.0f;
    const float fs = 1.0f, fm = 0.5f;
    ASSERT_TRUE(interpolateMemory(&fd, &fs, &fm, kF32, kF32, 0.5f, 1));
    EXPECT_EQ(fd, 0.25f);
    double dd = 1.0;
    const double ds = 0.0, dm = 0.5;
    ASSERT_TRUE(interpolateMemory(&dd, &ds, &dm, kF64, kF64, 0.5f, 1));
    EXPECT_EQ(dd, 0.75);
}

// An integer blend may extrapolate, but its result must stay within the type. Very large and
// infinite weights are included because a floating value outside an integer's range can't be cast
// to it with a defined result, so the limit has to be applied before the cast.
TEST(InterpolateMemory, integer_weights_above_one_saturate_instead_of_wrapping)
{
    struct Case {
        int d, s;
        float w;
        int out8, out16; // 16-bit runs with d and s scaled by 257
    };
    // 100 + 50 * 2 = 200 still fits, 100 + 100 * 2 = 300 is limited to 255, and 200 - 100 * 2
    // lands exactly on 0. In 16 bits the first case gives 200 * 257 = 51400.
    const Case cases[] = {
        {100, 150, 2.0f, 200, 200 * 257}, // within range: plain extrapolation
        {100, 200, 2.0f, 255, 65535},
        {200, 100, 2.0f, 0, 0},
        {0, 255, 1e20f, 255, 65535},
        {255, 0, std::numeric_limits<float>::infinity(), 0, 0},
    };
    for (const Case& c : cases) {
        std::uint8_t d8 = std::uint8_t(c.d);
        const std::uint8_t s8 = std::uint8_t(c.s);
        ASSERT_TRUE(interpolateMemory(&d8, &s8, kU8, kU8, c.w, 1));
        EXPECT_EQ(d8, c.out8) << c.d << " " << c.s << " " << c.w;
        std::uint8_t dm8 = std::uint8_t(c.d);
        // A full mask must leave the weight as it is, so the masked form is expected to give the
        // same results as the plain one, saturation included.
        const std::uint8_t full8 = 255;
        ASSERT_TRUE(interpolateMemory(&dm8, &s8, &full8, kU8, kU8, c.w, 1));
        EXPECT_EQ(dm8, c.out8) << c.d << " " << c.s << " " << c.w;

        std::uint16_t d16 = std::uint16_t(c.d * 257);
        const std::uint16_t s16 = std::uint16_t(c.s * 257);
        ASSERT_TRUE(interpolateMemory(&d16, &s16, kU16, kU16, c.w, 1));
        EXPECT_EQ(d16, c.out16) << c.d << " " << c.s << " " << c.w;
        std::uint16_t dm16 = std::uint16_t(c.d * 257);
        const std::uint16_t full16 = 65535;
        ASSERT_TRUE(interpolateMemory(&dm16, &s16, &full16, kU16, kU16, c.w, 1));
        EXPECT_EQ(dm16, c.out16) << c.d << " " << c.s << " " << c.w;
    }
}

// Unlike convertMemory, a refused blend returns false without logging anything, so the caller has
// to look at the result.
TEST(InterpolateMemory, zero_weight_or_unsupported_types_leave_the_destination_alone)
{
    MessageCapture capture;
    struct Case {
        int dst, src;
        float w;
        bool result;
    };
    // A weight of zero or less succeeds before the types are looked at: even the pair 3 and 5
    // returns true. With a positive weight the types must be equal and be one of the sample
    // formats.
    const Case cases[] = {
        {kU8, kF32, 0.0f, true}, {kU8, kF32, -1.0f, true}, {kF64, kF64, 0.0f, true}, {3, 5, 0.0f, true},
        {kU8, kU16, 0.5f, false}, {kF32, kF64, 1.0f, false}, {3, 3, 0.5f, false}, {-5, -5, 0.5f, false},
        {0, 0, 0.5f, false},
    };
    for (const Case& c : cases) {
        auto dst = guarded(32);
        const std::vector<unsigned char> src(32, 0x10), mask(32, 0xFF);
        EXPECT_EQ(interpolateMemory(dst.data(), src.data(), c.dst, c.src, c.w, 4), c.result) << c.dst << " " << c.src;
        EXPECT_EQ(interpolateMemory(dst.data(), src.data(), mask.data(), c.dst, c.src, c.w, 4), c.result)
            << c.dst << " " << c.src;
        EXPECT_EQ(dst, guarded(32)) << c.dst << " " << c.src;
    }
    EXPECT_TRUE(MessageCapture::entries().empty());
}

// One component of interleaved pixels of 2, 3 and 4 elements taken into a run and put back
// (the layouts of storing and fetching pixels), for 1, 2 and 4-byte elements and lengths that
// end mid-vector: exactly the component's bytes move, every other byte stays.
TEST(ConvertMemory, components_of_interleaved_pixels_move_to_and_from_runs)
{
    std::mt19937 rng(11);
    // Sizes 1, 2 and 4 appear once as sample formats and once as opaque codes, since both kinds
    // have to copy the bytes unchanged.
    for (int code : {kU8, kU16, kF32, 1, 2, 4}) {
        const int size = sizeOf(code);
        for (int k : {2, 3, 4}) {
            for (int count : {1, 7, 64, 133}) {
                const int pixel = k * size;
                std::vector<unsigned char> interleaved(size_t(pixel * count));
                for (auto& b : interleaved)
                    b = static_cast<unsigned char>(rng());
                // Gather the component at offset c into a run.
                for (int c = 0; c < k; ++c) {
                    // The three extra bytes catch a vector store that runs past the last element
                    // of the run.
                    auto run = guarded(size_t(size * count) + 3);
                    ASSERT_TRUE(convertMemory(run.data(), interleaved.data() + c * size, code, code, count, size, pixel));
                    for (int e = 0; e < count; ++e)
                        ASSERT_EQ(std::memcmp(run.data() + e * size, interleaved.data() + e * pixel + c * size, size_t(size)), 0)
                            << code << " k " << k << " count " << count << " element " << e;
                    for (size_t b = size_t(size * count); b < run.size(); ++b)
                        ASSERT_EQ(run[b], kGuard);
                }
                // Scatter a run into component 1 of a guarded pixel buffer, in two rows (2D).
                std::vector<unsigned char> run(size_t(size * count * 2));
                for (auto& b : run)
                    b = static_cast<unsigned char>(rng());
                auto pixels = guarded(size_t(pixel * count * 2));
                // The destination starts one element into the first pixel and advances by whole
                // pixels, so just component 1 is hit. With 2-byte elements and three components, a
                // pixel has 6 bytes and bytes 2 and 3 are the ones written.
                ASSERT_TRUE(convertMemory2D(pixels.data() + size, run.data(), code, code, count, 2, pixel, size,
                                            pixel * count, size * count));
                for (int r = 0; r < 2; ++r)
                    for (int e = 0; e < count; ++e)
                        for (int b = 0; b < pixel; ++b) {
                            const size_t at = size_t((r * count + e) * pixel + b);
                            const bool mine = b >= size && b < 2 * size;
                            // Pixel r * count + e takes the run's element of the same index; b -
                            // size is the byte's place within that element.
                            const unsigned char want = mine ? run[size_t((r * count + e) * size + b - size)] : kGuard;
                            ASSERT_EQ(pixels[at], want) << code << " k " << k << " count " << count << " row " << r;
                        }
            }
        }
    }
}

// One channel of 8-bit RGB (every third byte) into a run, for every count up to past five
// blocks of sixteen, the samples ending at the last byte before a page the process may not
// read or starting at the first byte after one: the gather takes exactly its samples and reads
// nothing outside them.
TEST(ConvertMemory, every_third_byte_is_gathered_without_reading_outside_the_samples)
{
    // Protection works on whole pages, so the page size is taken from the system and not assumed.
    const long page = sysconf(_SC_PAGESIZE);
    auto* area = static_cast<unsigned char*>(
        mmap(nullptr, size_t(3 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    // The outer two of the three pages are made unreadable. An access there raises a signal and
    // ends the process, which is how a read outside the samples is noticed even though it wouldn't
    // change the result.
    ASSERT_EQ(mprotect(area, size_t(page), PROT_NONE), 0);
    ASSERT_EQ(mprotect(area + 2 * page, size_t(page), PROT_NONE), 0);
    unsigned char* data = area + page;
    std::mt19937 rng(5);
    for (long i = 0; i < page; ++i)
        data[i] = static_cast<unsigned char>(rng());
    for (int count = 1; count <= 100; ++count)
        for (bool atEnd : {true, false}) {
            // At the end, the last sample is the page's last byte: for a count of 2 the samples
            // lie 4 bytes and 1 byte before the boundary. The two bytes that would complete the
            // last triple are then unreadable, so reading whole triples would fault.
            const unsigned char* src = atEnd ? data + page - 1 - 3 * (count - 1) : data;
            auto run = guarded(size_t(count) + 16);
            ASSERT_TRUE(convertMemory(run.data(), src, kU8, kU8, count, 1, 3));
            for (int e = 0; e < count; ++e)
                ASSERT_EQ(run[size_t(e)], src[3 * e]) << "count " << count << " element " << e;
            for (size_t b = size_t(count); b < run.size(); ++b)
                ASSERT_EQ(run[b], kGuard) << "count " << count;
            // Rows of a block (tile rows of 64 among them), 3 * count + 5 bytes apart.
            const int rows = 3;
            const int stride = 3 * count + 5;
            // Steps back by two more strides, so that the last row's last sample meets the
            // boundary. At a count of 100 the block reaches back 2 * 305 + 297 = 907 bytes from
            // its last sample, which stays inside one page even at 4096 bytes.
            const unsigned char* first = atEnd ? data + page - 1 - 3 * (count - 1) - (rows - 1) * stride : data;
            auto block = guarded(size_t(count * rows));
            ASSERT_TRUE(convertMemory2D(block.data(), first, kU8, kU8, count, rows, 1, 3, count, stride));
            for (int r = 0; r < rows; ++r)
                for (int e = 0; e < count; ++e)
                    ASSERT_EQ(block[size_t(r * count + e)], first[r * stride + 3 * e]) << "count " << count;
        }
    munmap(area, size_t(3 * page));
}

// One to four 8-bit planes into interleaved pixels, for widths on both sides of every block of
// sixteen, in rows with gaps between them, one plane repeating a single row (stride 0), the
// last plane's rows ending at the last byte before a page the process may not read and the
// first one's starting at the first byte after one: every pixel takes its planes' samples in
// order, the gaps keep their bytes, and nothing outside a plane's row is read.
TEST(ConvertMemory, the_interleave_list_runs_anywhere_at_its_end)
{
    const auto routines = Tavno::DataStorage::interleaveBytesRoutines();
    // Fatal, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(routines.empty());
    EXPECT_EQ(std::string(routines.back().name), "scalar");
}

TEST(ConvertMemory, planes_interleave_into_whole_pixels_and_leave_the_row_gaps)
{
    const long page = sysconf(_SC_PAGESIZE);
    // The readable page comes first here and the forbidden one second, for a plane that ends at
    // the boundary. The second mapping, front, has them the other way round, for a plane that
    // begins at it.
    auto* area = static_cast<unsigned char*>(
        mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, size_t(page), PROT_NONE), 0);
    std::mt19937 rng(9);
    for (long i = 0; i < page; ++i)
        area[i] = static_cast<unsigned char>(rng());
    std::vector<unsigned char> others(4096);
    for (auto& b : others)
        b = static_cast<unsigned char>(rng());
    auto* front = static_cast<unsigned char*>(
        mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(front, MAP_FAILED);
    ASSERT_EQ(mprotect(front, size_t(page), PROT_NONE), 0);
    for (long i = page; i < 2 * page; ++i)
        front[i] = static_cast<unsigned char>(rng());
    const int rows = 3;
    for (const InterleaveRoutine& routine : interleaveRoutinesAndEntry())
    for (int count = 1; count <= 4; ++count)
        for (int width : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 70, 100, 127, 128, 129, 200}) {
            // Kernels are called directly with a width of at least 1; handling an empty row is
            // left to the entry that checks its arguments.
            if (width == 0 && !routine.checks)
                continue;
            const unsigned char* planes[4];
            std::ptrdiff_t strides[4];
            for (int c = 0; c < count; ++c) {
                // The strides differ from plane to plane, so using one plane's stride for another
                // gives wrong samples. The zero stride makes plane 1 deliver the same row for each
                // y.
                strides[c] = c == 1 ? 0 : width + 3 * c + 1;
                planes[c] = others.data() + 700 * c;
            }
            // The last plane's last row ends at the unreadable page.
            const int last = count - 1;
            // Steps back by one row's width and by the strides of the rows before it. For three
            // planes of width 16 the stride is 23, so the plane starts 16 + 46 = 62 bytes before
            // the boundary and its last row ends right at it. With two planes the last one has
            // stride 0, and a single row is enough.
            planes[last] = area + page - width - (last == 1 ? 0 : (rows - 1) * strides[last]);
            // With a single plane, plane 0 is also the last one and has to keep its place at the
            // end of the other mapping.
            if (count > 1)
                planes[0] = front + page;
            // Five bytes of gap follow each row, including the last one, so a kernel that stores
            // whole vectors at the end of a row is caught.
            const std::ptrdiff_t stride = std::ptrdiff_t(count) * width + 5;
            auto out = guarded(size_t(stride * rows));
            routine.kernel(out.data(), stride, planes, strides, count, width, rows, nullptr, false);
            for (int y = 0; y < rows; ++y)
                for (std::ptrdiff_t b = 0; b < stride; ++b) {
                    const unsigned char got = out[size_t(y * stride + b)];
                    // Past the pixels of the row comes the gap. Before it, byte b belongs to pixel
                    // b / count and plane b % count: with three planes, byte 7 is plane 1 of pixel
                    // 2.
                    if (b >= std::ptrdiff_t(count) * width) {
                        ASSERT_EQ(got, kGuard) << routine.name << " planes " << count << " width " << width << " row " << y;
                        continue;
                    }
                    const int x = int(b / count);
                    const int c = int(b % count);
                    ASSERT_EQ(got, planes[c][y * strides[c] + x])
                        << routine.name << " planes " << count << " width " << width << " row " << y << " pixel " << x;
                }
        }
    munmap(area, size_t(2 * page));
    munmap(front, size_t(2 * page));
}

// The same interleaving for a reader going from tile to tile: rows stored past the caches
// (their whole lines streamed, the cut lines at both ends through the caches), at every
// alignment of the destination to a line, with the blocks to be read next requested (some
// named, some not): every pixel takes its planes' samples, the gaps between rows keep their
// bytes, and nothing of a block named ahead changes.
TEST(ConvertMemory, streamed_rows_and_requested_blocks_give_every_pixel_its_planes_samples)
{
    std::mt19937 rng(23);
    std::vector<unsigned char> source(4 * 4096);
    for (auto& b : source)
        b = static_cast<unsigned char>(rng());
    std::vector<unsigned char> next(4 * 4096);
    for (auto& b : next)
        b = static_cast<unsigned char>(rng());
    // Requesting a block ahead is a hint and may not change it, so the copy is compared once after
    // all the runs.
    const std::vector<unsigned char> nextBefore = next;
    const int rows = 5;
    for (const InterleaveRoutine& routine : interleaveRoutinesAndEntry())
    for (int count = 1; count <= 4; ++count)
        for (int width : {1, 15, 16, 17, 21, 32, 48, 63, 64, 65, 128, 150})
            for (int offset : {0, 1, 16, 32, 48, 63})
                for (bool stream : {false, true})
                    for (bool ahead : {false, true}) {
                        const unsigned char* planes[4];
                        std::ptrdiff_t strides[4];
                        const unsigned char* blocks[4] = {};
                        for (int c = 0; c < count; ++c) {
                            // The extra c bytes give each plane another alignment, so a kernel
                            // can't rely on aligned sources.
                            planes[c] = source.data() + 4096 * c + c;
                            // With widths above 64 the rows of a plane overlap in the source. That
                            // is fine, because planes are only read and the expected bytes use the
                            // same addresses.
                            strides[c] = c == 2 ? 0 : 64;
                            blocks[c] = c == 1 ? nullptr : next.data() + 4096 * c;
                        }
                        // Rows a line and a bit apart, so that each row starts at another place in its line.
                        const std::ptrdiff_t stride = std::ptrdiff_t(count) * width + 80;
                        // The 128 spare bytes hold the largest offset, 63, and still leave guard
                        // bytes behind the last row.
                        const std::size_t bytes = std::size_t(stride) * rows + 128;
                        // The 64-byte alignment makes offset the true distance from a line's
                        // start. The size is rounded up to a multiple of 64, as aligned_alloc
                        // traditionally demands.
                        auto* area = static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
                        std::memset(area, kGuard, bytes);
                        auto expected = guarded(bytes);
                        for (int y = 0; y < rows; ++y)
                            for (int x = 0; x < width; ++x)
                                for (int c = 0; c < count; ++c)
                                    expected[std::size_t(offset + y * stride + x * count + c)] =
                                        planes[c][y * strides[c] + x];
                        routine.kernel(area + offset, stride, planes, strides, count, width, rows,
                                       ahead ? blocks : nullptr, stream);
                        // Called after the rows are stored and before they are read back, also for
                        // runs that did not ask for streaming.
                        Tavno::DataStorage::finishStreaming();
                        for (std::size_t b = 0; b < bytes; ++b)
                            ASSERT_EQ(area[b], expected[b]) << routine.name << " planes " << count << " width " << width << " offset "
                                                            << offset << " stream " << stream << " byte " << b;
                        std::free(area);
                    }
    EXPECT_EQ(next, nextBefore);
}

// Pieces side by side interleaved left to right with the seams between them kept and taken, at
// every alignment of the destination to a line: the bytes are those of the pieces interleaved
// one by one, the line two pieces share gets both halves, a piece narrower than a line passes on
// the bytes of the one before it, and nothing outside the rows changes.
TEST(ConvertMemory, pieces_side_by_side_share_the_lines_where_they_meet)
{
    struct Case {
        int rows;
        std::vector<int> widths;
        int pad; // bytes after each row
    };
    // The pieces include some far narrower than a 64-byte line. In the third case, with one plane
    // and offset 0, the first row's bytes 64 to 127 come from four pieces: the ones of widths 64,
    // 3 and 2, and the start of the last one. The row counts go up to 64.
    const Case cases[] = {
        {5, {64, 64, 21, 64, 7}, 80},
        {59, {27, 64, 64, 64, 34}, 3},
        {64, {5, 9, 64, 3, 2, 64}, 1},
    };
    std::mt19937 rng(41);
    // Room for one 64-byte line for each row of the tallest case; raising the row count above 64
    // means enlarging it. It isn't cleared between runs, so bytes left over from an earlier run
    // must not show up in a later result.
    alignas(64) static unsigned char lines[64 * 64];
    for (const Case& t : cases) {
        const int pieces = int(t.widths.size());
        std::vector<unsigned char> source(std::size_t(pieces) * 4 * 64 * std::size_t(t.rows));
        for (auto& b : source)
            b = static_cast<unsigned char>(rng());
        int width = 0;
        for (int w : t.widths)
            width += w;
        for (int count = 1; count <= 4; ++count)
            for (int offset : {0, 1, 16, 33, 48, 63})
                for (bool stream : {false, true}) {
                    const std::ptrdiff_t stride = std::ptrdiff_t(count) * width + t.pad;
                    const std::size_t bytes = std::size_t(stride) * std::size_t(t.rows) + 128;
                    auto* area = static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
                    std::memset(area, kGuard, bytes);
                    auto expected = guarded(bytes);
                    // One seam object per image, handed to its pieces from left to right, since
                    // what one piece leaves behind is taken up by the next. A new image starts
                    // with a fresh object.
                    Tavno::DataStorage::InterleaveSeams seams;
                    seams.lines = lines;
                    int x0 = 0;
                    for (int j = 0; j < pieces; ++j) {
                        const unsigned char* planes[4];
                        std::ptrdiff_t strides[4];
                        for (int c = 0; c < count; ++c) {
                            // Each piece has its own 64-byte-wide area for each of four planes,
                            // whatever the count, so samples taken from a neighbouring piece or
                            // plane don't match.
                            planes[c] = source.data() + (std::size_t(j) * 4 + std::size_t(c)) * 64 * std::size_t(t.rows);
                            strides[c] = c == 2 ? 0 : 64;
                        }
                        for (int y = 0; y < t.rows; ++y)
                            for (int x = 0; x < t.widths[std::size_t(j)]; ++x)
                                for (int c = 0; c < count; ++c)
                                    expected[std::size_t(offset + y * stride + (x0 + x) * count + c)] =
                                        planes[c][y * strides[c] + x];
                        // The last argument tells whether another piece follows on the right. It
                        // has to be false for the final piece, so that nothing is kept back
                        // waiting for a neighbour that never comes.
                        Tavno::DataStorage::interleaveBytes(area + offset + std::ptrdiff_t(x0) * count, stride, planes,
                                                            strides, count, t.widths[std::size_t(j)], t.rows, nullptr,
                                                            stream, &seams, j + 1 < pieces);
                        x0 += t.widths[std::size_t(j)];
                    }
                    // After the last piece no bytes may still be held, otherwise the end of some
                    // row would be absent from the destination.
                    EXPECT_FALSE(seams.held);
                    Tavno::DataStorage::finishStreaming();
                    for (std::size_t b = 0; b < bytes; ++b)
                        ASSERT_EQ(area[b], expected[b]) << "rows " << t.rows << " planes " << count << " offset "
                                                        << offset << " stream " << stream << " byte " << b;
                    std::free(area);
                }
    }
}
