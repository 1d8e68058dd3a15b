/*
 * Gives the PNG chunk types names as 32-bit constants, so that a type can be compared or written
 * as one number.
 */
#pragma once

#include <cstdint>

namespace Tavno::Document::FileFormat {

// PNG chunk types as the big-endian value of their four bytes.
constexpr std::uint32_t kChunkIHDR = 0x49484452u;
constexpr std::uint32_t kChunkPLTE = 0x504C5445u;
constexpr std::uint32_t kChunkIDAT = 0x49444154u;
constexpr std::uint32_t kChunkIEND = 0x49454E44u;
// A lower-case first letter (0x74 here, against 0x54 for the capital) marks a chunk as ancillary
// in PNG: a decoder that does not know it may skip it.
constexpr std::uint32_t kChunktRNS = 0x74524E53u;
constexpr std::uint32_t kChunkbKGD = 0x624B4744u;
constexpr std::uint32_t kChunkpHYs = 0x70485973u;
constexpr std::uint32_t kChunktIME = 0x74494D45u;
constexpr std::uint32_t kChunkiCCP = 0x69434350u;
constexpr std::uint32_t kChunksRGB = 0x73524742u;
constexpr std::uint32_t kChunkcHRM = 0x6348524Du;
constexpr std::uint32_t kChunkgAMA = 0x67414D41u;
constexpr std::uint32_t kChunkCgBI = 0x43674249u;
constexpr std::uint32_t kChunktEXt = 0x74455874u;

} // namespace Tavno::Document::FileFormat
