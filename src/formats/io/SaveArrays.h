#pragma once

// Sample rules of the writers that store samples as they are kept, inverted or clamped: c is
// the sample's place in its pixel (or its plane among the channels written).

#include <cstdint>

namespace Tavno::Document::FileFormat {

struct SaveArray8 {
    static std::uint8_t Convert(std::uint8_t v, unsigned) { return v; }
};
// a and b are stored two's complement: their top bit flips.
struct SaveArray8Lab {
    static std::uint8_t Convert(std::uint8_t v, unsigned c) { return (c == 1 || c == 2) ? std::uint8_t(v ^ 0x80u) : v; }
};
// Ink amounts stored as the paper's share: the four inks inverted, what follows them not.
struct SaveArray8Inv {
    static std::uint8_t Convert(std::uint8_t v, unsigned c) { return c < 4 ? std::uint8_t(255u - v) : v; }
};
struct SaveArray16 {
    static std::uint16_t Convert(std::uint16_t v, unsigned) { return v; }
};
struct SaveArray16Lab {
    static std::uint16_t Convert(std::uint16_t v, unsigned c)
    {
        return (c == 1 || c == 2) ? std::uint16_t(v ^ 0x8000u) : v;
    }
};
struct SaveArray16Inv {
    static std::uint16_t Convert(std::uint16_t v, unsigned c) { return c < 4 ? std::uint16_t(65535u - v) : v; }
};
// Clamped to 0..1; NaN is written as NaN.
struct SaveArrayFloat {
    static float Convert(float v, unsigned) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};

} // namespace Tavno::Document::FileFormat
