// The sample layouts on bytes, against the values the format's rules state: packed 10-, 12- and
// 14-bit streams, CIELab's signed a and b, wide integers and floats of 16, 24, 32 and 64 bits,
// packed 1 to 6 bits, and the palette index of a stored value.

#include "formats/io/LoadArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;

// A row buffer with the look-ahead a reader gives it.
std::vector<std::uint8_t> row(std::initializer_list<int> bytes)
{
    // The result is longer than the data by the look-ahead, filled with zeros, so a layout that
    // fetches several bytes at once stays inside the buffer at the last sample.
    std::vector<std::uint8_t> r(bytes.size() + FF::kLoadArrayLookAhead, 0);
    int i = 0;
    for (int b : bytes)
        r[std::size_t(i++)] = std::uint8_t(b);
    return r;
}

TEST(TiffLayouts, packed_ten_twelve_and_fourteen_bit_streams_read_most_significant_bit_first)
{
    // Samples follow each other without gaps. The bits begin 0001 0010 0011 0100 0101, so the
    // first ten are 0001001000 = 0x048 and the next ten 1101000101 = 0x345.
    const auto r = row({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
    const unsigned ten[] = {0x048, 0x345, 0x19E, 0x09A};
    const unsigned twelve[] = {0x123, 0x456, 0x789, 0xABC};
    const unsigned fourteen[] = {0x048D, 0x0567, 0x226A, 0x3CDE};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(FF::LoadArray10pixel::Get(r.data(), k), ten[k]) << k;
        // Get returns the stored bits, in an inverting twin too; only Value inverts.
        EXPECT_EQ(FF::LoadArray10pixelInv::Get(r.data(), k), ten[k]) << k;
        EXPECT_EQ(FF::LoadArray12pixel::Get(r.data(), k), twelve[k]) << k;
        EXPECT_EQ(FF::LoadArray14pixel::Get(r.data(), k), fourteen[k]) << k;
        EXPECT_EQ(FF::LoadArray14pixelInv::Get(r.data(), k), fourteen[k]) << k;
    }
}

// Stored value v of b bits placed as sample 0 of a row.
std::vector<std::uint8_t> packedRow(unsigned v, unsigned bits)
{
    // Sixteen bytes leave room for look-ahead behind the one sample. The highest bit of v goes to
    // the top of byte 0: v = 1 with 10 bits sets bit 9 of the row, giving 0x00, 0x40.
    std::vector<std::uint8_t> r(16, 0);
    for (unsigned b = 0; b < bits; ++b)
        if ((v >> (bits - 1 - b)) & 1)
            r[b / 8] |= std::uint8_t(0x80u >> (b % 8));
    return r;
}

TEST(TiffLayouts, wide_packed_samples_widen_by_truncation_and_their_twins_complement_the_result)
{
    struct Case {
        unsigned bits, v, plain, inverted;
    };
    // Plain is v * 65535 / (2^bits - 1), cut off: 512 of 10 bits gives 32799.53, so 32799.
    // Inverted is 65535 minus that result, 32736; expanding the complemented input 511 instead
    // would give 32735.
    const Case cases[] = {
        {10, 0, 0, 65535},      {10, 1, 64, 65471},      {10, 2, 128, 65407},   {10, 512, 32799, 32736},
        {10, 1022, 65470, 65},  {10, 1023, 65535, 0},    {12, 1, 16, 65519},    {12, 2, 32, 65503},
        {12, 2048, 32775, 32760}, {12, 4094, 65518, 17}, {12, 4095, 65535, 0},  {14, 1, 4, 65531},
        {14, 8192, 32769, 32766}, {14, 16382, 65530, 5}, {14, 16383, 65535, 0},
    };
    for (const Case& c : cases) {
        const auto r = packedRow(c.v, c.bits);
        unsigned plain = 0, inverted = 0;
        if (c.bits == 10) {
            plain = FF::LoadArray10pixel::Value(r.data(), 0, 0);
            // The second argument picks the sample and the third its place in the pixel. Place 5
            // shows that packed twins invert beyond the first four places, unlike the whole-byte
            // and word ones.
            inverted = FF::LoadArray10pixelInv::Value(r.data(), 0, 5);
        } else if (c.bits == 12) {
            plain = FF::LoadArray12pixel::Value(r.data(), 0, 0);
            inverted = FF::LoadArray12pixelInv::Value(r.data(), 0, 5);
        } else {
            plain = FF::LoadArray14pixel::Value(r.data(), 0, 0);
            inverted = FF::LoadArray14pixelInv::Value(r.data(), 0, 5);
        }
        EXPECT_EQ(plain, c.plain) << c.bits << " bits, " << c.v;
        EXPECT_EQ(inverted, c.inverted) << c.bits << " bits, " << c.v;
    }
}

TEST(TiffLayouts, whole_byte_and_word_twins_invert_only_the_first_four_places)
{
    const std::uint8_t bytes[] = {10, 10, 10, 10, 10, 10};
    const std::uint16_t words[] = {1000, 1000, 1000, 1000, 1000};
    for (unsigned c = 0; c < 6; ++c) {
        // 255 - 10 = 245 for places 0 to 3; from place 4 on the stored value comes back as it is.
        EXPECT_EQ(FF::LoadArray8Inv::Value(bytes, c, c), c < 4 ? 245 : 10) << c;
        EXPECT_EQ(FF::LoadArray8::Value(bytes, c, c), 10);
    }
    // 65535 - 1000 = 64535 at the last inverted place, and the next one is unchanged.
    EXPECT_EQ(FF::LoadArray16Inv::Value(words, 3, 3), 64535);
    EXPECT_EQ(FF::LoadArray16Inv::Value(words, 4, 4), 1000);
    EXPECT_EQ(FF::LoadArray16::Value(words, 0, 0), 1000);
}

TEST(TiffLayouts, lab_a_and_b_move_up_by_half_the_range_and_nothing_else_changes)
{
    struct Case8 {
        std::uint8_t stored, ab, other;
    };
    // Adding 128 modulo 256 maps signed -128..127 to 0..255: 0x80 is -128 and becomes 0, 0x00
    // becomes 128 and 0x7F becomes 255.
    for (const Case8& c : {Case8{0x80, 0, 0x80}, Case8{0xFF, 127, 0xFF}, Case8{0x00, 128, 0x00}, Case8{0x01, 129, 0x01},
                           Case8{0x7F, 255, 0x7F}}) {
        // The same byte stands in every place, so a different result can come only from the place
        // asked for: 1 and 2 move, 0 and 3 do not.
        const std::uint8_t r[5] = {c.stored, c.stored, c.stored, c.stored, c.stored};
        EXPECT_EQ(FF::LoadArray8Lab::Value(r, 0, 0), c.other);
        EXPECT_EQ(FF::LoadArray8Lab::Value(r, 1, 1), c.ab);
        EXPECT_EQ(FF::LoadArray8Lab::Value(r, 2, 2), c.ab);
        EXPECT_EQ(FF::LoadArray8Lab::Value(r, 3, 3), c.other);
    }
    struct Case16 {
        std::uint16_t stored, ab;
    };
    // The same shift with 32768 modulo 65536: 0xFFFF is -1 and becomes 32767.
    for (const Case16& c : {Case16{0x8000, 0}, Case16{0xFFFF, 32767}, Case16{0x0000, 32768}, Case16{0x0001, 32769},
                            Case16{0x7FFF, 65535}}) {
        const std::uint16_t r[4] = {c.stored, c.stored, c.stored, c.stored};
        EXPECT_EQ(FF::LoadArray16Lab::Value(r, 1, 1), c.ab);
        EXPECT_EQ(FF::LoadArray16Lab::Value(r, 2, 2), c.ab);
        EXPECT_EQ(FF::LoadArray16Lab::Value(r, 0, 0), c.stored);
        EXPECT_EQ(FF::LoadArray16Lab::Value(r, 3, 3), c.stored);
    }
}

TEST(TiffLayouts, wide_integers_are_fractions_of_their_largest_value)
{
    // Bytes come least significant first: {0x01, 0, 0} is 1 and {0, 0, 0x80} is 8388608.
    auto v24 = [](std::initializer_list<int> b, bool inv) {
        const auto r = row(b);
        return inv ? FF::LoadArray24Inv::Value(r.data(), 0, 0) : FF::LoadArray24::Value(r.data(), 0, 0);
    };
    EXPECT_EQ(v24({0xFF, 0xFF, 0xFF}, false), 1.0f);
    EXPECT_EQ(v24({0xFF, 0xFF, 0xFF}, true), 0.0f);
    // 8388608 / 16777215 lies just over halfway between 0.5 and the next float, so it rounds up to
    // 0.50000006. Dividing by 2^24 would give exactly 0.5.
    EXPECT_EQ(v24({0x00, 0x00, 0x80}, false), 0.50000006f);
    EXPECT_EQ(v24({0x01, 0x00, 0x00}, false), 1.0f / 16777215.0f);
    EXPECT_EQ(v24({0x01, 0x00, 0x00}, true), 0.99999994f);

    // The divisor is 4294967295, but float keeps only 24 bits: the first value rounds to 0.5, and
    // the last, 127 below the maximum, rounds to 1.
    const std::uint32_t w32[] = {2147483648u, 4294967295u, 4294967168u};
    EXPECT_EQ(FF::LoadArray32::Value(w32, 0, 0), 0.5f);
    EXPECT_EQ(FF::LoadArray32::Value(w32, 1, 0), 1.0f);
    EXPECT_EQ(FF::LoadArray32::Value(w32, 2, 0), 1.0f);

    const std::uint64_t w64[] = {std::uint64_t(1) << 63, ~std::uint64_t(0), 1};
    EXPECT_EQ(FF::LoadArray64::Value(w64, 0, 0), 0.5f);
    EXPECT_EQ(FF::LoadArray64::Value(w64, 1, 0), 1.0f);
    EXPECT_EQ(FF::LoadArray64::Value(w64, 2, 0), std::ldexp(1.0f, -64));
    // 1 - 2^-64 is too close to 1 for a float to tell apart.
    EXPECT_EQ(FF::LoadArray64Inv::Value(w64, 2, 0), 1.0f);
}

TEST(TiffLayouts, floats_are_clamped_and_nan_passes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values outside 0 to 1, infinity included, are limited to that range. NaN stays NaN in the
    // twin as well, so code behind the layout has to be ready for it.
    const float f[] = {2.5f, -0.25f, -0.0f, nan, inf, 0.25f, -3.0f, 0.5f};
    EXPECT_EQ(FF::LoadArrayFloat::Value(f, 0, 0), 1.0f);
    EXPECT_EQ(FF::LoadArrayFloat::Value(f, 1, 0), 0.0f);
    const float zero = FF::LoadArrayFloat::Value(f, 2, 0);
    EXPECT_EQ(zero, 0.0f);
    // -0.0f equals 0.0f in a comparison, so only the sign bit shows that negative zero became
    // positive.
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_TRUE(std::isnan(FF::LoadArrayFloat::Value(f, 3, 0)));
    EXPECT_TRUE(std::isnan(FF::LoadArrayFloatInv::Value(f, 3, 0)));
    EXPECT_EQ(FF::LoadArrayFloat::Value(f, 4, 0), 1.0f);
    EXPECT_EQ(FF::LoadArrayFloatInv::Value(f, 5, 0), 0.75f);
    // -3 counts as 0, whose inverse is 1.
    EXPECT_EQ(FF::LoadArrayFloatInv::Value(f, 6, 0), 1.0f);

    // 1e300 is far beyond the range of float and still has to end at 1, or at 0 when inverted.
    const double d[] = {0.1, 1e300, -1e300, std::nan("")};
    EXPECT_EQ(FF::LoadArrayDbl::Value(d, 0, 0), float(0.1));
    EXPECT_EQ(FF::LoadArrayDbl::Value(d, 1, 0), 1.0f);
    EXPECT_EQ(FF::LoadArrayDbl::Value(d, 2, 0), 0.0f);
    EXPECT_EQ(FF::LoadArrayDblInv::Value(d, 1, 0), 0.0f);
    EXPECT_TRUE(std::isnan(FF::LoadArrayDbl::Value(d, 3, 0)));
}

TEST(TiffLayouts, half_floats_widen_without_special_cases_and_lose_two_to_the_minus_fifteen)
{
    struct Case {
        std::uint16_t word;
        float plain, inverted;
    };
    // Exponent 0 is read as an ordinary 2^-15, so zero widens to 2^-15, and Value takes that
    // amount off again. Hence 0x3C00 gives 1 - 2^-15. Infinity and NaN patterns widen to large
    // numbers, are limited to 1 and lose the same amount; negative words end at 0.
    const Case cases[] = {
        {0x0000, 0.0f, 1.0f},
        {0x3800, 0.499969482421875f, 0.500030517578125f},
        {0x3C00, 0.999969482421875f, 0.000030517578125f},
        {0x0001, std::ldexp(1.0f, -25), 1.0f - std::ldexp(1.0f, -25)},
        {0x7C00, 0.999969482421875f, 0.000030517578125f},
        {0x7E00, 0.999969482421875f, 0.000030517578125f},
        {0x8000, 0.0f, 1.0f},
        {0xBC00, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FF::LoadArrayFloat16::Value(&c.word, 0, 0), c.plain) << std::hex << c.word;
        EXPECT_EQ(FF::LoadArrayFloat16Inv::Value(&c.word, 0, 0), c.inverted) << std::hex << c.word;
    }
    const std::uint16_t one = 0x3C00, zero = 0x0000;
    // Get shows the widened number before the subtraction and the limits.
    EXPECT_EQ(FF::LoadArrayFloat16::Get(&one, 0), 1.0f);
    EXPECT_EQ(FF::LoadArrayFloat16::Get(&zero, 0), std::ldexp(1.0f, -15));
}

TEST(TiffLayouts, floats_of_24_bits_widen_the_same_way)
{
    struct Case {
        // The list only refers to its numbers. They live as long as the array below because they
        // are written in its initializer; a Case built from a passing list would be left without
        // them.
        std::initializer_list<int> bytes;
        float plain, inverted;
    };
    // One sign bit, seven of exponent with bias 63 and sixteen of mantissa, least significant byte
    // first: 0x3F0000 is 1. Here the amount taken off is 2^-63, which vanishes next to 1 but
    // leaves 2^-79 for the smallest word.
    const Case cases[] = {
        {{0x00, 0x00, 0x3F}, 1.0f, 0.0f},  {{0x00, 0x00, 0x3E}, 0.5f, 0.5f}, {{0x00, 0x00, 0x00}, 0.0f, 1.0f},
        {{0x00, 0x00, 0x7F}, 1.0f, 0.0f},  {{0x00, 0x00, 0x80}, 0.0f, 1.0f},
        {{0x01, 0x00, 0x00}, std::ldexp(1.0f, -79), 1.0f},
    };
    for (const Case& c : cases) {
        const auto r = row(c.bytes);
        EXPECT_EQ(FF::LoadArrayFloat24::Value(r.data(), 0, 0), c.plain);
        EXPECT_EQ(FF::LoadArrayFloat24Inv::Value(r.data(), 0, 0), c.inverted);
    }
    const auto one = row({0x00, 0x00, 0x3F});
    EXPECT_EQ(FF::LoadArrayFloat24::Get(one.data(), 0), 1.0f);
}

TEST(TiffLayouts, palette_indices_are_the_low_sixteen_bits_of_the_stored_value)
{
    // The fraction is dropped first, then the low 16 bits are kept: 70000 - 65536 = 4464, and -1.5
    // becomes -1, which is 65535. NaN and numbers too large for a 64-bit integer give 0, so the
    // result is always at most 65535.
    EXPECT_EQ(FF::PaletteIndex(3.7f), 3u);
    EXPECT_EQ(FF::PaletteIndex(70000.0f), 4464u);
    EXPECT_EQ(FF::PaletteIndex(-1.5f), 65535u);
    EXPECT_EQ(FF::PaletteIndex(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(FF::PaletteIndex(1e20), 0u);
    EXPECT_EQ(FF::PaletteIndex(std::uint64_t(0x123456789ull)), 0x6789u);
    const std::uint16_t half = 0x3C00;
    // The index is taken from Get. Value would give 0.99997 for this word, and dropping the
    // fraction would turn index 1 into 0.
    EXPECT_EQ(FF::PaletteIndex(FF::LoadArrayFloat16::Get(&half, 0)), 1u);
}

// Passes k as both sample and place, so the expected lists of eight also show that packed twins
// invert in places 4 to 7.
template <class L>
std::vector<unsigned> values(const std::vector<std::uint8_t>& r, unsigned count)
{
    std::vector<unsigned> out;
    for (unsigned k = 0; k < count; ++k)
        out.push_back(L::Value(r.data(), k, k));
    return out;
}

// Stored values before expansion and inversion, to tell an error in finding the bits from one in
// scaling them.
template <class L>
std::vector<unsigned> raws(const std::vector<std::uint8_t>& r, unsigned count)
{
    std::vector<unsigned> out;
    for (unsigned k = 0; k < count; ++k)
        out.push_back(L::Get(r.data(), k));
    return out;
}

using V = std::vector<unsigned>;

TEST(TiffLayouts, packed_one_to_six_bits_expand_truncated_and_their_twins_invert_the_expansion)
{
    const auto one = row({0x80});
    EXPECT_EQ(values<FF::LoadArray1pixel>(one, 8), (V{255, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values<FF::LoadArray1pixelInv>(one, 8), (V{0, 255, 255, 255, 255, 255, 255, 255}));
    const auto bits = row({0xB0});
    EXPECT_EQ(values<FF::LoadArray1pixel>(bits, 4), (V{255, 0, 255, 255}));
    EXPECT_EQ(values<FF::LoadArray1pixelInv>(bits, 4), (V{0, 255, 0, 0}));

    // 0x1B is 00 01 10 11, one of each value; the step is 255 / 3 = 85.
    const auto two = row({0x1B});
    EXPECT_EQ(values<FF::LoadArray2pixel>(two, 4), (V{0, 85, 170, 255}));
    EXPECT_EQ(values<FF::LoadArray2pixelInv>(two, 4), (V{255, 170, 85, 0}));

    // Eight samples fill three bytes: 001 010 011 100 101 110 111 000. The third and sixth cross a
    // byte border. Scaling cuts off, 3 * 255 / 7 = 109.3 giving 109, and the twin is 255 - 109 =
    // 146.
    const auto three = row({0x29, 0xCB, 0xB8});
    EXPECT_EQ(raws<FF::LoadArray3pixel>(three, 8), (V{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(values<FF::LoadArray3pixel>(three, 8), (V{36, 72, 109, 145, 182, 218, 255, 0}));
    EXPECT_EQ(values<FF::LoadArray3pixelInv>(three, 8), (V{219, 183, 146, 110, 73, 37, 0, 255}));
    const auto ramp = row({0x05, 0x39, 0x77});
    EXPECT_EQ(values<FF::LoadArray3pixel>(ramp, 8), (V{0, 36, 72, 109, 145, 182, 218, 255}));

    // Four bits scale without remainder, by 255 / 15 = 17.
    const auto four = row({0x1F});
    EXPECT_EQ(values<FF::LoadArray4pixel>(four, 2), (V{17, 255}));
    EXPECT_EQ(values<FF::LoadArray4pixelInv>(four, 2), (V{238, 0}));
    EXPECT_EQ(raws<FF::LoadArray4pixelInv>(four, 2), (V{1, 15}));
    EXPECT_EQ(values<FF::LoadArray4pixel>(row({0x7A}), 2), (V{119, 170}));

    // Eight samples in five bytes, large and small values in turn, so a bit taken from a neighbour
    // shows at once: 11111 00000 10000 01111 and so on.
    const auto five = row({0xF8, 0x20, 0xF0, 0xF8, 0x5D});
    EXPECT_EQ(raws<FF::LoadArray5pixel>(five, 8), (V{31, 0, 16, 15, 1, 30, 2, 29}));
    EXPECT_EQ(values<FF::LoadArray5pixel>(five, 8), (V{255, 0, 131, 123, 8, 246, 16, 238}));
    EXPECT_EQ(values<FF::LoadArray5pixelInv>(five, 8), (V{0, 255, 124, 132, 247, 9, 239, 17}));

    // Four samples in three bytes: 000001 100000 111110 111111. 32 * 255 / 63 = 129.5 gives 129.
    const auto six = row({0x06, 0x0F, 0xBF});
    EXPECT_EQ(raws<FF::LoadArray6pixel>(six, 4), (V{1, 32, 62, 63}));
    EXPECT_EQ(values<FF::LoadArray6pixel>(six, 4), (V{4, 129, 250, 255}));
    EXPECT_EQ(values<FF::LoadArray6pixelInv>(six, 4), (V{251, 126, 5, 0}));
}

TEST(TiffLayouts, five_bit_expansion_follows_the_truncated_table)
{
    // Entry v is v * 255 / 31 cut off. Repeating the top bits in the low ones, a common shortcut,
    // differs: 4 would give 33 where the table has 32.
    const unsigned table[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                                131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
    for (unsigned v = 0; v < 32; ++v) {
        const auto r = packedRow(v, 5);
        EXPECT_EQ(FF::LoadArray5pixel::Value(r.data(), 0, 0), table[v]) << v;
        EXPECT_EQ(FF::LoadArray5pixelInv::Value(r.data(), 0, 0), 255 - table[v]) << v;
    }
}

TEST(TiffLayouts, an_owned_buffer_reads_like_the_layout_over_it)
{
    // The size counts bytes of data, and data() may be written directly. Three bytes hold two
    // samples of 10 bits, with 4 bits left over.
    FF::LoadArrayBuffer<FF::LoadArray10pixelInv> buffer(3);
    const std::uint8_t bytes[3] = {0x00, 0x7F, 0xF0};
    std::memcpy(buffer.data(), bytes, 3);
    // Indexing returns the stored bits like Get, without inversion, while Value inverts: 0x3FF
    // expands to 65535 and becomes 0, and 1 expands to 64 and becomes 65471.
    EXPECT_EQ(buffer[0], 0x001u);
    EXPECT_EQ(buffer[1], 0x3FFu);
    EXPECT_EQ(buffer.Value(1, 0), 0u);
    EXPECT_EQ(buffer.Value(0, 0), 65471u);
    // Even a buffer of no bytes can be read at element 0 and gives zero.
    FF::LoadArrayBuffer<FF::LoadArrayFloat> empty(0);
    EXPECT_EQ(empty[0], 0.0f);
}

} // namespace
