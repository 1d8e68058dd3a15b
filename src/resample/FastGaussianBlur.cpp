#include "resample/FastGaussianBlur.h"

#include "core/progress/ProgressData.h"
#include "resample/ElementRounding.h"
#include "resample/ProgressStage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Tavno::DataStorage {

namespace {

// After a row or column: false when the caller should stop.
bool stepDone(ProgressData* progress, int steps = 1)
{
    if (!progress)
        return true;
    if (progress->isCancelled())
        return false;
    if (steps == 1)
        progress->incStep();
    else
        progress->addStep(steps);
    return true;
}

int roundHalfAway(float v)
{
    return int(v < 0.0f ? v - 0.5f : v + 0.5f);
}

template <typename In, typename Out, int Channels>
void copyChannel(int width, int height, const In* src, int srcStride, Out* dst, int dstStride, int c)
{
    if (static_cast<const void*>(src) == static_cast<const void*>(dst))
        return;
    for (int y = 0; y < height; ++y) {
        const In* s = reinterpret_cast<const In*>(reinterpret_cast<const std::uint8_t*>(src) + size_t(y) * srcStride);
        Out* d = reinterpret_cast<Out*>(reinterpret_cast<std::uint8_t*>(dst) + size_t(y) * dstStride);
        for (int x = 0; x < width; ++x)
            d[x * Channels + c] = Out(s[x * Channels + c]);
    }
}

template <typename In>
const In* rowOf(const In* base, int stride, int y)
{
    return reinterpret_cast<const In*>(reinterpret_cast<const std::uint8_t*>(base) + size_t(y) * stride);
}

template <typename Out>
Out* rowOf(Out* base, int stride, int y)
{
    return reinterpret_cast<Out*>(reinterpret_cast<std::uint8_t*>(base) + size_t(y) * stride);
}

// The separable frame both blurs share: per channel of the mask, row(y, c) for every row
// (into scratch), then column(x, c) for every column (out of it), a progress step after each;
// a channel outside the mask is copied. A scratch buffer of width x height floats is made
// when the caller gives none.
template <typename In, typename Out, int Channels, typename Row, typename Column>
void separablePasses(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                     const bool* channelMask, float*& scratch, ProgressData* progress, Row&& row, Column&& column)
{
    std::unique_ptr<float[]> own;
    if (!scratch) {
        own.reset(new float[size_t(width) * size_t(height)]());
        scratch = own.get();
    }
    for (int c = 0; c < Channels; ++c) {
        if (!channelMask[c]) {
            copyChannel<In, Out, Channels>(width, height, src, srcStride, dst, dstStride, c);
            if (!stepDone(progress, width + height))
                return;
            continue;
        }
        for (int y = 0; y < height; ++y) {
            row(y, c);
            if (!stepDone(progress))
                return;
        }
        for (int x = 0; x < width; ++x) {
            column(x, c);
            if (!stepDone(progress))
                return;
        }
    }
}

// The forward and backward recursions over one line of n0 inputs (already in w[0 .. n0 - 1]),
// fed past the end with E copies of the last input; the results replace w[0 .. n0 - 1].
void filterLine(double* w, int n0, const RecursiveGaussCoefficients& k)
{
    const int n = n0 + k.extension;
    const double B = k.B, S = k.S, c1 = k.c1, c2 = k.c2, c3 = k.c3, c23 = k.c23;
    for (int i = n0; i < n; ++i)
        w[i] = w[n0 - 1];
    // Forward, in place: w[i] only reads inputs at i and outputs before i.
    const double x0 = w[0];
    const double x1 = w[1];
    const double x2 = w[2];
    w[0] = x0;
    w[1] = B * x1 + S * x0;
    w[2] = c23 * x0 + (B * x2 + c1 * w[1]);
    for (int i = 3; i < n; ++i)
        w[i] = c3 * w[i - 3] + (c2 * w[i - 2] + (B * w[i] + c1 * w[i - 1]));
    // Backward, in place.
    const double last = w[n - 1];
    w[n - 2] = B * w[n - 2] + S * last;
    w[n - 3] = c23 * last + (B * w[n - 3] + c1 * w[n - 2]);
    for (int i = n - 4; i >= 0; --i)
        w[i] = c3 * w[i + 3] + ((B * w[i] + c1 * w[i + 1]) + c2 * w[i + 2]);
}

} // namespace

RecursiveGaussCoefficients RecursiveGaussCoefficients::make(float sigma)
{
    RecursiveGaussCoefficients k{};
    const double s = sigma;
    k.q = s >= 2.5 ? 0.98711 * s - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s);
    const double q = k.q, q2 = q * q, q3 = q2 * q;
    k.b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    k.b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    k.b2 = -(1.4281 * q2 + 1.26661 * q3);
    k.b3 = 0.422205 * q3;
    k.c1 = k.b1 / k.b0;
    k.c2 = k.b2 / k.b0;
    k.c3 = k.b3 / k.b0;
    k.S = (k.c1 + k.c2) + k.c3;
    k.B = 1.0 - k.S;
    k.c23 = k.c2 + k.c3;
    k.extension = roundHalfAway(3.0f * sigma);
    return k;
}

namespace ns_FastBlur {

void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxSize)
{
    const int r = roundHalfAway(6.0f * sigma);
    int size = std::min(std::max(r + 1, 3), maxSize);
    if (size % 2 == 0)
        ++size;
    kernel.assign(size_t(size), 0.0f);
    const int h = size / 2;
    kernel[size_t(h)] = 1.0f;
    const float d = 1.0f / ((sigma * sigma) * -2.0f);
    float sum = 1.0f;
    for (int i = 1; i <= h; ++i) {
        const float v = std::exp(float(i * i) * d);
        kernel[size_t(h - i)] = kernel[size_t(h + i)] = v;
        sum = (v + v) + sum;
    }
    for (float& k : kernel)
        k = k / sum;
}

template <typename In, typename Out, int Channels>
void Bluring_classic(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                     const bool* channelMask, float* scratch, const std::vector<float>& kernel, ProgressData* progress)
{
    ProgressStage stage(progress, width + height);
    const int h = int(kernel.size()) / 2;
    const float* k = kernel.data();
    separablePasses<In, Out, Channels>(
        width, height, src, srcStride, dst, dstStride, channelMask, scratch, progress,
        [&](int y, int c) {
            const In* row = rowOf(src, srcStride, y);
            for (int x = 0; x < width; ++x) {
                float a = 0.0f, s = 0.0f;
                for (int j = std::max(x - h, 0); j <= std::min(x + h, width - 1); ++j) {
                    a = a + float(row[j * Channels + c]) * k[j - x + h];
                    s = s + k[j - x + h];
                }
                scratch[size_t(y) * width + x] = a / s;
            }
        },
        [&](int x, int c) {
            for (int y = 0; y < height; ++y) {
                float a = 0.0f, s = 0.0f;
                for (int j = std::max(y - h, 0); j <= std::min(y + h, height - 1); ++j) {
                    a = a + scratch[size_t(j) * width + x] * k[j - y + h];
                    s = s + k[j - y + h];
                }
                // The weighted mean of 8-bit values stays within 0 ... 255.
                rowOf(dst, dstStride, y)[x * Channels + c] = Out(roundHalfAway(a / s));
            }
        });
}

template void Bluring_classic<std::uint8_t, std::uint8_t, 1>(int, int, const std::uint8_t*, int, std::uint8_t*, int,
                                                             const bool*, float*, const std::vector<float>&,
                                                             ProgressData*);

} // namespace ns_FastBlur

template <typename In, typename Out, int Channels>
void Bluring_fast(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                  const bool* channelMask, float* scratch, float sigma, ProgressData* progress, bool)
{
    if (!(sigma > 0.0f)) {
        for (int c = 0; c < Channels; ++c)
            copyChannel<In, Out, Channels>(width, height, src, srcStride, dst, dstStride, c);
        return;
    }
    if (sigma < 0.5f || width < 4 || height < 4) {
        std::vector<float> kernel;
        ns_FastBlur::BuildGaussKernel1D(kernel, sigma, 255);
        ns_FastBlur::Bluring_classic<In, Out, Channels>(width, height, src, srcStride, dst, dstStride, channelMask,
                                                         scratch, kernel, progress);
        return;
    }

    ProgressStage stage(progress, height + width);
    const RecursiveGaussCoefficients k = RecursiveGaussCoefficients::make(sigma);
    std::vector<double> line(size_t(std::max(width, height) + k.extension));
    separablePasses<In, Out, Channels>(
        width, height, src, srcStride, dst, dstStride, channelMask, scratch, progress,
        [&](int y, int c) {
            const In* row = rowOf(src, srcStride, y);
            for (int x = 0; x < width; ++x)
                line[size_t(x)] = double(row[x * Channels + c]);
            filterLine(line.data(), width, k);
            for (int x = 0; x < width; ++x)
                scratch[size_t(y) * width + x] = float(line[size_t(x)]);
        },
        [&](int x, int c) {
            for (int y = 0; y < height; ++y)
                line[size_t(y)] = double(scratch[size_t(y) * width + x]);
            filterLine(line.data(), height, k);
            for (int y = 0; y < height; ++y) {
                const double v = line[size_t(y)];
                const double r = v < 0.0 ? v - 0.5 : v + 0.5;
                rowOf(dst, dstStride, y)[x * Channels + c] = Out(!(r >= 1.0) ? 0 : (r >= 255.0 ? 255 : int(r)));
            }
        });
}

template void Bluring_fast<std::uint8_t, std::uint8_t, 1>(int, int, const std::uint8_t*, int, std::uint8_t*, int,
                                                          const bool*, float*, float, ProgressData*, bool);

} // namespace Tavno::DataStorage
