#pragma once

// Byte reversal of 16-, 32- and 64-bit values and of the bit patterns of floats and doubles.
// The host is little-endian, so values of a big-endian stream are reversed on both ways.

#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the format layer assumes a little-endian host");

namespace Tavno::Document::FileFormat {

inline std::uint8_t swapBytes(std::uint8_t v)
{
    return v;
}
inline std::uint16_t swapBytes(std::uint16_t v)
{
    return __builtin_bswap16(v);
}
inline std::uint32_t swapBytes(std::uint32_t v)
{
    return __builtin_bswap32(v);
}
inline std::uint64_t swapBytes(std::uint64_t v)
{
    return __builtin_bswap64(v);
}
inline float swapBytes(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    u = __builtin_bswap32(u);
    std::memcpy(&v, &u, 4);
    return v;
}
inline double swapBytes(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    u = __builtin_bswap64(u);
    std::memcpy(&v, &u, 8);
    return v;
}

// Reverses n elements in place.
template <class T>
void swapElements(T* data, long long n)
{
    for (long long i = 0; i < n; ++i)
        data[i] = swapBytes(data[i]);
}

} // namespace Tavno::Document::FileFormat
