#pragma once

// What every sample adapter, the engine's and the pixel bridge's, shares: where sample i of a
// pixel sits under the layout bits, unaligned sample loads and stores, and the plain rules
// between 8-bit or float samples and the transform's 16-bit words.

#include <cstdint>
#include <cstring>

namespace Tavno::CMM::Detail {

// 1/65535 as the nearest float.
constexpr float kOneOver65535 = 1.0f / 65535.0f;

// p + 0.5 truncated within 0..65535; NaN, negatives and everything below half a step give 0,
// everything from 65534.5 up gives 65535.
inline std::uint16_t RoundFloatWord(float p)
{
    if (!(p > 0.0f))
        return 0;
    const float q = p + 0.5f;
    if (q >= 65535.0f)
        return 65535;
    return static_cast<std::uint16_t>(q);
}

inline std::uint16_t In8(std::uint8_t v) { return static_cast<std::uint16_t>(v * 257u); }
inline std::uint16_t InF(float x) { return RoundFloatWord(x * 65535.0f); }
// Truncating: (w x 65281) >> 24 is floor(w / 257) for every word.
inline std::uint8_t Out8(std::uint16_t w) { return static_cast<std::uint8_t>((w * 65281u) >> 24); }
inline float OutF(std::uint16_t w) { return static_cast<float>(w) * kOneOver65535; }

// Memory position of sample i of the standard order, for n samples and layout bits L.
template <int L>
inline int Position(int i, int n)
{
    if constexpr (L == 0)
        return i;
    else if constexpr (L == 0x400)
        return n - 1 - i;
    else if constexpr (L == 0x800)
        return i == n - 1 ? 0 : i + 1;
    else
        return i == n - 1 ? n - 1 : n - 2 - i;
}

template <class T>
inline T LoadSample(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void StoreSample(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace Tavno::CMM::Detail
