#pragma once

// The translation between pixel formats and the colour engine's pixel-format words. Pixel
// storage needs it to learn the layouts a conversion reads and writes; the colour library
// builds its conversions on it. Pure functions, callable from any thread.
//
// Word, bit by bit: 0..2 element type (0 float, 1 8-bit, 2 16-bit), 3..6 colour count,
// 7..9 extra count, 10 reversed, 11 rotated (the last sample of the standard order first),
// 12 planar, 13 flavour, 16..20 colour space (4 Lab, 5 Gray, 6 RGB, 8 CMYK). The standard
// order is the colours in ascending channel id, then the extras; 0 is no word.

#include "core/channels/Channel.h"

#include <cstdint>

namespace Tavno::DataStorage {

class PixelFormat;

namespace PixelWord {
constexpr std::uint32_t kReversed = 0x400;
constexpr std::uint32_t kRotated = 0x800;
constexpr std::uint32_t kPlanar = 0x1000;
constexpr std::uint32_t kFlavour = 0x2000;

constexpr int elementCode(std::uint32_t w) { return int(w & 7u); }
constexpr int colours(std::uint32_t w) { return int((w >> 3) & 15u); }
constexpr int extras(std::uint32_t w) { return int((w >> 7) & 7u); }
constexpr int spaceCode(std::uint32_t w) { return int((w >> 16) & 31u); }
// Bytes of one sample: the element code, 4 for float.
constexpr int sampleSize(std::uint32_t w) { return elementCode(w) == 0 ? 4 : elementCode(w); }
constexpr int pixelSize(std::uint32_t w) { return (colours(w) + extras(w)) * sampleSize(w); }
} // namespace PixelWord

// The word of a format; 0 when its layout has none: mixed element types (logged), no single
// complete colour space, colours out of order, extras between the colours or on both sides,
// two or more extras before the colours, more than seven extras.
std::uint32_t PixelFormat2CMM_PF(const PixelFormat& format);
// The standard channels of the word's colour space in its memory order, with Alpha when it
// has exactly one extra; empty for an element code above 2 and for the flavour bit (logged).
PixelFormat CMM_PF2PixelFormat(std::uint32_t word);
// The word of a colour space in the standard order without extras; 0 unless Gray, RGB, CMYK
// or Lab in 8-bit, 16-bit or float.
std::uint32_t ColorSpace2CMM_PF(ColorSpace space, ChannelType type);
ColorSpace CMM_PF2ColorSpace(std::uint32_t word);
// The colour space of an ICC colour-space signature ('GRAY', 'RGB ', 'CMYK', 'Lab ').
ColorSpace ColorSpaceCMM2Tavno(std::uint32_t iccColorSpaceSignature);

} // namespace Tavno::DataStorage
