#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pieces of smoothing a byte mask that the hard mask of step 1 and the result mask of
// step 2 share: the separable Gaussian pass over one line and the contrast table.
namespace Tavno {

class GaussKernel1D;

// A smoothed sum as a mask byte: trunc(s + 0.5) limited to 0 .. 255; a negative sum or NaN
// gives 0. Inline: the blocked column pass calls it once a pixel.
inline std::uint8_t roundedByte(float s)
{
    const float v = s + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(int(v));
}

// One line of the separable smoothing: n samples stride apart, edges clamped. The kernel has
// 2r + 1 taps; buffer holds at least n floats.
void smoothLine(unsigned char* line, std::ptrdiff_t stride, int n, const GaussKernel1D& k, int r,
                std::vector<float>& buffer);

// The contrast table of a smoothed mask; c in -100 .. 100.
void contrastTable(int c, unsigned char table[256]);

} // namespace Tavno
