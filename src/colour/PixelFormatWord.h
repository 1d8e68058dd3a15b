#pragma once

#include <cstdint>

namespace Tavno::CMM {

// The colour engine's pixel-format word: bits 0..2 element type (0 float, 1 8-bit,
// 2 16-bit), 3..6 colour count, 7..9 extra count, 10 reversed, 11 rotated, 12 planar,
// 13 flavour, 16..20 colour-space code (0 = not specified).
using CMM_PF = std::uint32_t;

namespace PF {

constexpr int kFloat = 0;
constexpr int k8Bit = 1;
constexpr int k16Bit = 2;

constexpr std::uint32_t kReversed = 0x400;
constexpr std::uint32_t kRotated = 0x800;
constexpr std::uint32_t kLayoutBits = kReversed | kRotated;
constexpr std::uint32_t kPlanar = 0x1000;
constexpr std::uint32_t kFlavour = 0x2000;

constexpr int ElementType(CMM_PF w) { return int(w & 7u); }
constexpr int Colours(CMM_PF w) { return int((w >> 3) & 15u); }
constexpr int Extras(CMM_PF w) { return int((w >> 7) & 7u); }
constexpr std::uint32_t Layout(CMM_PF w) { return w & kLayoutBits; }
constexpr int SpaceCode(CMM_PF w) { return int((w >> 16) & 31u); }

// n 16-bit colour channels without a colour space: the engine's internal words.
constexpr CMM_PF Words16(int n) { return CMM_PF(n) * 8u + 2u; }

} // namespace PF

// One 16-bit channel holding a named-colour index.
constexpr CMM_PF FMT_NAMED_COLOR_INDEX = 10;
// Words the engine uses itself.
constexpr CMM_PF kPF_LabFloat = 0x40018;
constexpr CMM_PF kPF_Lab16 = 0x4001A;
constexpr CMM_PF kPF_CMYK16 = 0x80022;

// A pixel-format word as the base of the sample converters.
class cColorFormat {
public:
    explicit cColorFormat(CMM_PF word = 0) : m_Format(word) {}
    CMM_PF Format() const { return m_Format; }
    int Colours() const { return PF::Colours(m_Format); }
    int Extras() const { return PF::Extras(m_Format); }

protected:
    CMM_PF m_Format;
};

} // namespace Tavno::CMM
