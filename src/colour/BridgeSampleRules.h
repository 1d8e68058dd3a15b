#pragma once

// The rules by which the pixel bridge's processors turn samples into the transform's 16-bit
// words and back. Products are formed in single precision. Lab samples: 8-bit ICC Lab
// (x 256), 16-bit ICC version 4 Lab (the words are version 2: 0x8080 is 0x8000, 0xFFFF is
// 0xFF00), float L* = 100 x, a* = 255 x - 128. Every extra channel, also of a Lab pixel,
// takes the plain rule of its element type.

#include "colour/SampleWords.h"

#include <cstdint>

namespace Tavno::DataStorage::Detail {

namespace Rule {

// The plain 8-bit and float rules are the engine's.
using Tavno::CMM::Detail::In8;
using Tavno::CMM::Detail::InF;
using Tavno::CMM::Detail::Out8;
using Tavno::CMM::Detail::OutF;
using Tavno::CMM::Detail::RoundFloatWord;

// 1/65280 as the nearest float.
constexpr float kOneOver65280 = 1.0f / 65280.0f;

inline std::uint16_t In8Lab(std::uint8_t v) { return static_cast<std::uint16_t>(v << 8); }
inline std::uint16_t In16(std::uint16_t v) { return v; }
inline std::uint16_t In16Lab(std::uint16_t v) { return static_cast<std::uint16_t>((v * 256u + 128u) / 257u); }
// Limited like InF, not wrapped: a sample above 65535/65280 gives 65535, a negative one 0.
inline std::uint16_t InFLab(float x) { return RoundFloatWord(x * 65280.0f); }

inline std::uint8_t Out8Lab(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
inline std::uint16_t Out16(std::uint16_t w) { return w; }
inline std::uint16_t Out16Lab(std::uint16_t w)
{
    return w > 65280 ? std::uint16_t(65535) : static_cast<std::uint16_t>((w * 257u + 128u) / 256u);
}
inline float OutFLab(std::uint16_t w) { return w >= 65281 ? 1.0f : static_cast<float>(w) * kOneOver65280; }

// The plain and Lab rules by sample type.
template <class T>
struct tRules;

template <>
struct tRules<std::uint8_t> {
    static std::uint16_t In(std::uint8_t v) { return In8(v); }
    static std::uint16_t InLab(std::uint8_t v) { return In8Lab(v); }
    static std::uint8_t Out(std::uint16_t w) { return Out8(w); }
    static std::uint8_t OutLab(std::uint16_t w) { return Out8Lab(w); }
};

template <>
struct tRules<std::uint16_t> {
    static std::uint16_t In(std::uint16_t v) { return In16(v); }
    static std::uint16_t InLab(std::uint16_t v) { return In16Lab(v); }
    static std::uint16_t Out(std::uint16_t w) { return Out16(w); }
    static std::uint16_t OutLab(std::uint16_t w) { return Out16Lab(w); }
};

template <>
struct tRules<float> {
    static std::uint16_t In(float v) { return InF(v); }
    static std::uint16_t InLab(float v) { return InFLab(v); }
    static float Out(std::uint16_t w) { return OutF(w); }
    static float OutLab(std::uint16_t w) { return OutFLab(w); }
};

} // namespace Rule

} // namespace Tavno::DataStorage::Detail
