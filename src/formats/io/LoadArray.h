#pragma once

// Sample layouts: how one stored sample is found in a row (or tile) of samples as a decoder
// delivers them, and how it becomes one element of a pixel plane. The readers' decoding loops
// take a layout as a template argument:
//   Get(row, i)       the stored value of sample i, never converted or inverted (palette
//                     indices; floats decoded only);
//   Value(row, i, c)  sample i as an element of Target; c is the sample's place in its pixel
//                     (or its plane), which only the Lab layouts and the 8- and 16-bit inverted
//                     twins look at.
// kScale maps the largest value of a narrow integer sample to the largest 8-bit value (1 for
// whole bytes and 16-bit words); only the widths whose factor is whole have it.
//
// Packed samples form one bit stream, most significant bit first, restarting at every row.
// Readers of 3, 5, 6, 10, 12 and 14 bits load up to two bytes past the one that holds a
// sample's first bit: a row buffer carries kLookAhead spare bytes.
//
// Multi-byte samples are in the machine's byte order (the decoders swap them). Every
// operation is inline and free of checks: the caller keeps i inside the row.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat {

namespace LoadArrayDetail {

template <class V>
inline V load(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}

// Bits bit .. bit + width - 1 of the stream (width up to 17), the first the most significant.
inline unsigned bits(const std::uint8_t* row, std::size_t bit, unsigned width)
{
    const std::uint8_t* p = row + (bit >> 3);
    const unsigned window = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]);
    return (window >> (24u - unsigned(bit & 7) - width)) & ((1u << width) - 1u);
}

inline float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A 16-bit float widened bit for bit: exponent e + 112, no zero, denormal, infinity or NaN.
inline float half(std::uint32_t h)
{
    return fromBits(((h & 0x8000u) << 16) | ((((h >> 10) & 0x1Fu) + 112u) << 23) | ((h & 0x3FFu) << 13));
}

// A 24-bit float (sign, 7-bit exponent, 16-bit mantissa) widened the same way: exponent e + 64.
inline float float24(std::uint32_t u)
{
    return fromBits(((u & 0x800000u) << 8) | ((((u >> 16) & 0x7Fu) + 64u) << 23) | ((u & 0xFFFFu) << 7));
}

inline std::uint32_t bytes24(const std::uint8_t* row, std::size_t i)
{
    const std::uint8_t* p = row + 3 * i;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

// The odd arithmetic below (adding 0, dividing by 1 in double) is kept on purpose: it turns -0
// into +0 exactly as stored files have always been read.
inline float settle(double v)
{
    return float(v / 1.0 + 0.0);
}

} // namespace LoadArrayDetail

// Spare bytes a row buffer carries behind its last sample.
constexpr std::size_t kLoadArrayLookAhead = 8;

// A layout object that owns one row or tile of stored samples: the buffer a decoder fills and
// the two reads over it. Made from the byte size of one row or tile, all zero.
template <class Layout>
class LoadArrayBuffer {
public:
    using Element = typename Layout::Element;

    LoadArrayBuffer() = default;
    explicit LoadArrayBuffer(std::size_t bytes) : buffer_((bytes + kLoadArrayLookAhead) / sizeof(Element) + 1, Element(0)) { }

    Element* data() { return buffer_.data(); }
    const Element* data() const { return buffer_.data(); }
    auto operator[](std::size_t i) const { return Layout::Get(buffer_.data(), i); }
    auto Value(std::size_t i, unsigned c) const { return Layout::Value(buffer_.data(), i, c); }

private:
    std::vector<Element> buffer_;
};

// ---- whole bytes and words -------------------------------------------------------------------

struct LoadArray8 {
    using Element = std::uint8_t;
    using Target = std::uint8_t;
    static constexpr unsigned kBits = 8;
    static constexpr unsigned kScale = 1;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return row[i]; }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned) { return row[i]; }
};

// Inverts only the first four samples of a pixel: what follows them is passed as stored.
struct LoadArray8Inv : LoadArray8 {
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned c)
    {
        return c < 4 ? Target(255u - row[i]) : row[i];
    }
};

struct LoadArray16 {
    using Element = std::uint16_t;
    using Target = std::uint16_t;
    static constexpr unsigned kBits = 16;
    static constexpr unsigned kScale = 1;
    static unsigned Get(const std::uint16_t* row, std::size_t i) { return row[i]; }
    static Target Value(const std::uint16_t* row, std::size_t i, unsigned) { return row[i]; }
};

struct LoadArray16Inv : LoadArray16 {
    static Target Value(const std::uint16_t* row, std::size_t i, unsigned c)
    {
        return c < 4 ? Target(65535u - row[i]) : row[i];
    }
};

// CIELab: a* and b* (places 1 and 2) are two's complement and move up by half the range.
struct LoadArray8Lab : LoadArray8 {
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned c)
    {
        return (c == 1 || c == 2) ? Target(row[i] ^ 0x80u) : row[i];
    }
};

struct LoadArray16Lab : LoadArray16 {
    static Target Value(const std::uint16_t* row, std::size_t i, unsigned c)
    {
        return (c == 1 || c == 2) ? Target(row[i] ^ 0x8000u) : row[i];
    }
};

// ---- packed 1 to 6 bits into 8-bit elements ----------------------------------------------------

// Nibbles, high one first.
struct LoadArray4pixel {
    using Element = std::uint8_t;
    using Target = std::uint8_t;
    static constexpr unsigned kBits = 4;
    static constexpr unsigned kScale = 17;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0Fu; }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned) { return Target(Get(row, i) * 17u); }
};

// Bit pairs, most significant first.
struct LoadArray2pixel {
    using Element = std::uint8_t;
    using Target = std::uint8_t;
    static constexpr unsigned kBits = 2;
    static constexpr unsigned kScale = 85;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 2] >> (6 - 2 * (i & 3))) & 0x03u; }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned) { return Target(Get(row, i) * 85u); }
};

// Bits, most significant first.
struct LoadArray1pixel {
    using Element = std::uint8_t;
    using Target = std::uint8_t;
    static constexpr unsigned kBits = 1;
    static constexpr unsigned kScale = 255;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 0x01u; }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned) { return Target(Get(row, i) * 255u); }
};

// 3, 5 and 6 bits: floor(v * 255 / (2^n - 1)), truncated.
template <unsigned N>
struct LoadArrayPackedN {
    using Element = std::uint8_t;
    using Target = std::uint8_t;
    static constexpr unsigned kBits = N;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return LoadArrayDetail::bits(row, i * N, N); }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned)
    {
        return Target(Get(row, i) * 255u / ((1u << N) - 1u));
    }
};

struct LoadArray3pixel : LoadArrayPackedN<3> { };
struct LoadArray5pixel : LoadArrayPackedN<5> { };
struct LoadArray6pixel : LoadArrayPackedN<6> { };

// The inverted twins complement the 8-bit result (not the stored value) at every place, an
// alpha sample included: an inverted 3-bit 1 is 219, not the 218 of a stored 6.
template <class Plain>
struct LoadArrayInvert8 : Plain {
    static typename Plain::Target Value(const std::uint8_t* row, std::size_t i, unsigned c)
    {
        return typename Plain::Target(255u - Plain::Value(row, i, c));
    }
};

struct LoadArray1pixelInv : LoadArrayInvert8<LoadArray1pixel> { };
struct LoadArray2pixelInv : LoadArrayInvert8<LoadArray2pixel> { };
struct LoadArray3pixelInv : LoadArrayInvert8<LoadArray3pixel> { };
struct LoadArray4pixelInv : LoadArrayInvert8<LoadArray4pixel> { };
struct LoadArray5pixelInv : LoadArrayInvert8<LoadArray5pixel> { };
struct LoadArray6pixelInv : LoadArrayInvert8<LoadArray6pixel> { };

// ---- packed 10, 12 and 14 bits into 16-bit elements ------------------------------------------

template <unsigned N>
struct LoadArrayPackedWide {
    using Element = std::uint8_t;
    using Target = std::uint16_t;
    static constexpr unsigned kBits = N;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return LoadArrayDetail::bits(row, i * N, N); }
    static Target Value(const std::uint8_t* row, std::size_t i, unsigned)
    {
        return Target(Get(row, i) * 65535u / ((1u << N) - 1u));
    }
};

struct LoadArray10pixel : LoadArrayPackedWide<10> { };
struct LoadArray12pixel : LoadArrayPackedWide<12> { };
struct LoadArray14pixel : LoadArrayPackedWide<14> { };

// The 16-bit complement of the widened value: a 10-bit 1 gives 65471.
template <class Plain>
struct LoadArrayInvert16 : Plain {
    static typename Plain::Target Value(const std::uint8_t* row, std::size_t i, unsigned c)
    {
        return typename Plain::Target(65535u - Plain::Value(row, i, c));
    }
};

struct LoadArray10pixelInv : LoadArrayInvert16<LoadArray10pixel> { };
struct LoadArray12pixelInv : LoadArrayInvert16<LoadArray12pixel> { };
struct LoadArray14pixelInv : LoadArrayInvert16<LoadArray14pixel> { };

// ---- wide integers and floating point into float elements from 0 to 1 ------------------------

struct LoadArray24 {
    using Element = std::uint8_t;
    using Target = float;
    static constexpr unsigned kBits = 24;
    static std::uint32_t Get(const std::uint8_t* row, std::size_t i) { return LoadArrayDetail::bytes24(row, i); }
    static float Value(const std::uint8_t* row, std::size_t i, unsigned)
    {
        return float(Get(row, i)) / 16777215.0f + 0.0f;
    }
};

struct LoadArray32 {
    using Element = std::uint32_t;
    using Target = float;
    static constexpr unsigned kBits = 32;
    static std::uint32_t Get(const std::uint32_t* row, std::size_t i) { return row[i]; }
    // 2^32, the float nearest to the largest value: every value from 4294967168 up gives 1.
    static float Value(const std::uint32_t* row, std::size_t i, unsigned)
    {
        return float(row[i]) / 4294967296.0f + 0.0f;
    }
};

struct LoadArray64 {
    using Element = std::uint64_t;
    using Target = float;
    static constexpr unsigned kBits = 64;
    static std::uint64_t Get(const std::uint64_t* row, std::size_t i) { return row[i]; }
    static float Value(const std::uint64_t* row, std::size_t i, unsigned)
    {
        return float(row[i]) / 18446744073709551616.0f + 0.0f;
    }
};

// Clamped to 0..1; NaN passes unchanged.
struct LoadArrayFloat {
    using Element = float;
    using Target = float;
    static constexpr unsigned kBits = 32;
    static float Get(const float* row, std::size_t i) { return row[i]; }
    static float Value(const float* row, std::size_t i, unsigned)
    {
        double v = row[i];
        if (v < 0.0)
            v = 0.0;
        if (v > 1.0)
            v = 1.0;
        return LoadArrayDetail::settle(v);
    }
};

struct LoadArrayDbl {
    using Element = double;
    using Target = float;
    static constexpr unsigned kBits = 64;
    static double Get(const double* row, std::size_t i) { return row[i]; }
    static double Clamped(const double* row, std::size_t i)
    {
        const double d = row[i];
        if (d < 0.0)
            return 0.0;
        return d > 1.0 ? 1.0 : d;
    }
    static float Value(const double* row, std::size_t i, unsigned) { return LoadArrayDetail::settle(Clamped(row, i)); }
};

// Decoded words are clamped by their encoding (negative to 0x0000, above one to 0x3C00) and
// lowered by 2^-15, what 0x0000 decodes to: 0 gives 0, 1.0 gives 1 - 2^-15.
struct LoadArrayFloat16 {
    using Element = std::uint16_t;
    using Target = float;
    static constexpr unsigned kBits = 16;
    static float Get(const std::uint16_t* row, std::size_t i) { return LoadArrayDetail::half(row[i]); }
    static float Value(const std::uint16_t* row, std::size_t i, unsigned)
    {
        std::uint32_t word = row[i];
        const float x = LoadArrayDetail::half(word);
        if (x < 0.0f)
            word = 0x0000u;
        else if (x > 1.0f)
            word = 0x3C00u;
        return LoadArrayDetail::settle(LoadArrayDetail::half(word) - 3.0517578125e-05f);
    }
};

// The same over 24-bit floats: 0x3F0000 is 1.0, 2^-63 is subtracted.
struct LoadArrayFloat24 {
    using Element = std::uint8_t;
    using Target = float;
    static constexpr unsigned kBits = 24;
    static float Get(const std::uint8_t* row, std::size_t i)
    {
        return LoadArrayDetail::float24(LoadArrayDetail::bytes24(row, i));
    }
    static float Value(const std::uint8_t* row, std::size_t i, unsigned)
    {
        std::uint32_t u = LoadArrayDetail::bytes24(row, i);
        const float x = LoadArrayDetail::float24(u);
        if (x < 0.0f)
            u = 0u;
        else if (x > 1.0f)
            u = 0x3F0000u;
        return LoadArrayDetail::settle(LoadArrayDetail::float24(u) - 1.0842021724855044e-19f);
    }
};

// 1 - v at every place, in single precision.
template <class Plain>
struct LoadArrayInvertFloat : Plain {
    static float Value(const typename Plain::Element* row, std::size_t i, unsigned c)
    {
        return (1.0f - Plain::Value(row, i, c)) + 0.0f;
    }
};

struct LoadArray24Inv : LoadArrayInvertFloat<LoadArray24> { };
struct LoadArray32Inv : LoadArrayInvertFloat<LoadArray32> { };
struct LoadArray64Inv : LoadArrayInvertFloat<LoadArray64> { };
struct LoadArrayFloatInv : LoadArrayInvertFloat<LoadArrayFloat> { };
struct LoadArrayFloat16Inv : LoadArrayInvertFloat<LoadArrayFloat16> { };
struct LoadArrayFloat24Inv : LoadArrayInvertFloat<LoadArrayFloat24> { };

// Doubles are inverted in double precision and rounded once.
struct LoadArrayDblInv : LoadArrayDbl {
    static float Value(const double* row, std::size_t i, unsigned)
    {
        return float((1.0 - Clamped(row, i)) + 0.0);
    }
};

// ---- palette indices -------------------------------------------------------------------------

// The low 16 bits of a stored value; a floating-point value is first truncated toward zero to
// a 32-bit integer, NaN and values beyond that range giving 0.
inline unsigned PaletteIndex(std::uint64_t raw)
{
    return unsigned(raw & 0xFFFFu);
}
inline unsigned PaletteIndex(double raw)
{
    if (!(raw > -2147483649.0 && raw < 2147483648.0))
        return 0;
    return unsigned(std::int32_t(raw)) & 0xFFFFu;
}
inline unsigned PaletteIndex(float raw)
{
    return PaletteIndex(double(raw));
}
inline unsigned PaletteIndex(unsigned raw)
{
    return raw & 0xFFFFu;
}

} // namespace Tavno::Document::FileFormat
