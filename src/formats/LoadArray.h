#pragma once

// Sample accessors over one row of packed samples, handed as template arguments to the
// readers' decoding loops: Get(row, i) is sample i of the row, kScale maps the largest value
// of the sample's width to the largest 8-bit value (1 for whole bytes and 16-bit words).

#include <cstddef>
#include <cstdint>

namespace Tavno::Document::FileFormat {

struct LoadArray16 {
    using Element = std::uint16_t;
    static constexpr unsigned kBits = 16;
    static constexpr unsigned kScale = 1;
    static unsigned Get(const std::uint16_t* row, std::size_t i) { return row[i]; }
};

struct LoadArray8 {
    using Element = std::uint8_t;
    static constexpr unsigned kBits = 8;
    static constexpr unsigned kScale = 1;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return row[i]; }
};

// Nibbles, high one first.
struct LoadArray4pixel {
    using Element = std::uint8_t;
    static constexpr unsigned kBits = 4;
    static constexpr unsigned kScale = 17;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0Fu; }
};

// Bit pairs, most significant first.
struct LoadArray2pixel {
    using Element = std::uint8_t;
    static constexpr unsigned kBits = 2;
    static constexpr unsigned kScale = 85;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 2] >> (6 - 2 * (i & 3))) & 0x03u; }
};

// Bits, most significant first.
struct LoadArray1pixel {
    using Element = std::uint8_t;
    static constexpr unsigned kBits = 1;
    static constexpr unsigned kScale = 255;
    static unsigned Get(const std::uint8_t* row, std::size_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 0x01u; }
};

} // namespace Tavno::Document::FileFormat
