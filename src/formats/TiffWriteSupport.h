#pragma once

// What the TIFF writer's files share: the checked field setter and the sample rules of the
// pixel writer. Included by the writer's .cpp files only (it brings in libtiff).

#include "formats/TiffFileStruct.h"

#include <cstdint>
#include <tiffio.h>

namespace Tavno::Document::FileFormat {

// Sample rules of the writer: c is the sample's place in its pixel (or its plane).
struct SaveArray8 {
    static std::uint8_t Convert(std::uint8_t v, unsigned) { return v; }
};
// a and b are stored two's complement: their top bit flips.
struct SaveArray8Lab {
    static std::uint8_t Convert(std::uint8_t v, unsigned c) { return (c == 1 || c == 2) ? std::uint8_t(v ^ 0x80u) : v; }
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
// Clamped to 0..1; NaN is written as NaN.
struct SaveArrayFloat {
    static float Convert(float v, unsigned) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};

template <class... A>
void TiffFileStruct::setField(unsigned int tag, A... values)
{
    errorRaised_ = false;
    if (TIFFSetField(tiff_, tag, values...) != 1)
        throwWriteError();
}

} // namespace Tavno::Document::FileFormat
