#pragma once

// Gaussian blur of plain interleaved buffers with row strides (not tiled channels): a
// third-order recursive filter run forward and backward (cost independent of sigma) for
// sigma >= 0.5 on buffers of at least 4 x 4, a sampled normalised kernel otherwise.

#include <vector>

namespace Tavno::DataStorage {

class ProgressData;

namespace ns_FastBlur {

// Replaces kernel with a normalised Gaussian of the deviation: odd size
// min(max(round(6 sigma) + 1, 3), maxSize), made odd by adding one (maxSize >= 1).
void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxSize);

// The kernel path. Taps outside the buffer are left out and the rest renormalised. scratch
// (width * height floats) may be null. Rows, then columns; the cancel flag is polled after
// each. Instance <unsigned char, unsigned char, 1>.
template <typename In, typename Out, int Channels>
void Bluring_classic(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                     const bool* channelMask, float* scratch, const std::vector<float>& kernel, ProgressData* progress);

} // namespace ns_FastBlur

// Blurs src into dst (strides in bytes; the two may be the same buffer). channelMask selects
// the channels blurred; the others are copied. sigma <= 0, NaN or infinite copies; above 5e8
// it acts as 5e8. scratch (width * height
// floats) may be null: one is then allocated for the call. flag has no effect here.
// Instance <unsigned char, unsigned char, 1>.
template <typename In, typename Out, int Channels>
void Bluring_fast(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                  const bool* channelMask, float* scratch, float sigma, ProgressData* progress, bool flag);

// Coefficients of the recursive filter for a deviation (exposed for their worked values).
struct RecursiveGaussCoefficients {
    double q, b0, b1, b2, b3;
    double c1, c2, c3, S, B, c23;
    int extension; // E: copies of the last input fed past the end of a line
    static RecursiveGaussCoefficients make(float sigma);
};

} // namespace Tavno::DataStorage
