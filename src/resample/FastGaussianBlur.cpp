#include "resample/FastGaussianBlur.h"

#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// Lines filtered together: a band of rows or columns, interleaved in one buffer (one cache
// line of doubles per position).
constexpr int kBand = 8;

// The separable frame both blurs share: per channel of the mask, rows(y0, y1, c) for the
// bands of rows (into scratch), then columns(x0, x1, c) for the bands of columns (out of it),
// each band on any thread with its own lane, one progress step per row or column; a channel
// outside the mask is copied. A band's lines are all written or none, and a cancelled row pass
// leaves dst untouched. A scratch buffer of width x height floats is made when the caller
// gives none.
template <typename In, typename Out, int Channels, typename Lane, typename Rows, typename Columns>
void separablePasses(int width, int height, const In* src, int srcStride, Out* dst, int dstStride,
                     const bool* channelMask, float*& scratch, ProgressData* progress, Rows&& rows, Columns&& columns)
{
    std::unique_ptr<float[]> own;
    if (!scratch) {
        own.reset(new float[size_t(width) * size_t(height)]());
        scratch = own.get();
    }
    LanePool<Lane> lanes;
    // False when cancelled.
    auto pass = [&](int count, auto&& band) {
        Tasks::ParallelProgress steps(progress);
        std::atomic<bool> stopped{false};
        Tasks::parallelFor(0, count, kBand, [&](std::int64_t first, std::int64_t last) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (steps.cancelled()) {
                stopped = true;
                return;
            }
            const typename LanePool<Lane>::Loan lane = lanes.borrow();
            band(*lane, int(first), int(last));
            if (steps.cancelled()) {
                stopped = true;
                return;
            }
            steps.step(int(last - first));
        });
        return !stopped;
    };
    for (int c = 0; c < Channels; ++c) {
        if (!channelMask[c]) {
            copyChannel<In, Out, Channels>(width, height, src, srcStride, dst, dstStride, c);
            if (!stepDone(progress, width + height))
                return;
            continue;
        }
        if (!pass(height, [&](Lane& lane, int y0, int y1) { rows(lane, y0, y1, c); }))
            return;
        if (!pass(width, [&](Lane& lane, int x0, int x1) { columns(lane, x0, x1, c); }))
            return;
    }
}

// The forward and backward recursions over `lanes` interleaved lines of n0 inputs each (input
// i of line j at w[i * lanes + j]), fed past the end with E copies of the last input; the
// results replace the inputs. Every line gets the operations of a line filtered alone.
void filterLines(double* w, int n0, int lanes, const RecursiveGaussCoefficients& k)
{
    const int n = n0 + k.extension;
    const double B = k.B, S = k.S, c1 = k.c1, c2 = k.c2, c3 = k.c3, c23 = k.c23;
    auto at = [&](int i) { return w + size_t(i) * size_t(lanes); };
    for (int i = n0; i < n; ++i)
        for (int j = 0; j < lanes; ++j)
            at(i)[j] = at(n0 - 1)[j];
    // Forward, in place: w[i] only reads inputs at i and outputs before i.
    for (int j = 0; j < lanes; ++j) {
        const double x0 = at(0)[j];
        const double x1 = at(1)[j];
        const double x2 = at(2)[j];
        at(0)[j] = x0;
        at(1)[j] = B * x1 + S * x0;
        at(2)[j] = c23 * x0 + (B * x2 + c1 * at(1)[j]);
    }
    for (int i = 3; i < n; ++i) {
        double* p = at(i);
        const double* p1 = at(i - 1);
        const double* p2 = at(i - 2);
        const double* p3 = at(i - 3);
        for (int j = 0; j < lanes; ++j)
            p[j] = c3 * p3[j] + (c2 * p2[j] + (B * p[j] + c1 * p1[j]));
    }
    // Backward, in place.
    for (int j = 0; j < lanes; ++j) {
        const double last = at(n - 1)[j];
        at(n - 2)[j] = B * at(n - 2)[j] + S * last;
        at(n - 3)[j] = c23 * last + (B * at(n - 3)[j] + c1 * at(n - 2)[j]);
    }
    for (int i = n - 4; i >= 0; --i) {
        double* p = at(i);
        const double* p1 = at(i + 1);
        const double* p2 = at(i + 2);
        const double* p3 = at(i + 3);
        for (int j = 0; j < lanes; ++j)
            p[j] = c3 * p3[j] + ((B * p[j] + c1 * p1[j]) + c2 * p2[j]);
    }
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
    // 6 sigma past maxSize is not rounded: it may lie beyond int.
    const float six = 6.0f * sigma;
    const int r = six < float(maxSize) ? roundHalfAway(six) : maxSize;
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
    struct NoLane {};
    separablePasses<In, Out, Channels, NoLane>(
        width, height, src, srcStride, dst, dstStride, channelMask, scratch, progress,
        [&](NoLane&, int y0, int y1, int c) {
            for (int y = y0; y < y1; ++y) {
                const In* row = rowOf(src, srcStride, y);
                for (int x = 0; x < width; ++x) {
                    float a = 0.0f, s = 0.0f;
                    for (int j = std::max(x - h, 0); j <= std::min(x + h, width - 1); ++j) {
                        a = a + float(row[j * Channels + c]) * k[j - x + h];
                        s = s + k[j - x + h];
                    }
                    scratch[size_t(y) * width + x] = a / s;
                }
            }
        },
        [&](NoLane&, int x0, int x1, int c) {
            // Row by row across the band: each element still sums its taps in order.
            for (int y = 0; y < height; ++y) {
                Out* out = rowOf(dst, dstStride, y);
                for (int x = x0; x < x1; ++x) {
                    float a = 0.0f, s = 0.0f;
                    for (int j = std::max(y - h, 0); j <= std::min(y + h, height - 1); ++j) {
                        a = a + scratch[size_t(j) * width + x] * k[j - y + h];
                        s = s + k[j - y + h];
                    }
                    // The weighted mean of 8-bit values stays within 0 ... 255.
                    out[x * Channels + c] = Out(roundHalfAway(a / s));
                }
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
    // An infinite deviation (a damaged setting) blurs nothing, as NaN and 0 do: its filter
    // would have no finite coefficients and an extension past int.
    if (!(sigma > 0.0f) || std::isinf(sigma)) {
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
    // Held where the extension, 3 sigma, still converts to int.
    const RecursiveGaussCoefficients k = RecursiveGaussCoefficients::make(std::min(sigma, 5.0e8f));
    // A lane: the interleaved lines of one band.
    const size_t lineLength = size_t(std::max(width, height) + k.extension) * size_t(kBand);
    using Lines = std::vector<double>;
    separablePasses<In, Out, Channels, Lines>(
        width, height, src, srcStride, dst, dstStride, channelMask, scratch, progress,
        [&](Lines& line, int y0, int y1, int c) {
            const int lanes = y1 - y0;
            line.resize(lineLength);
            for (int j = 0; j < lanes; ++j) {
                const In* row = rowOf(src, srcStride, y0 + j);
                for (int x = 0; x < width; ++x)
                    line[size_t(x) * lanes + j] = double(row[x * Channels + c]);
            }
            filterLines(line.data(), width, lanes, k);
            for (int j = 0; j < lanes; ++j)
                for (int x = 0; x < width; ++x)
                    scratch[size_t(y0 + j) * width + x] = float(line[size_t(x) * lanes + j]);
        },
        [&](Lines& line, int x0, int x1, int c) {
            const int lanes = x1 - x0;
            line.resize(lineLength);
            for (int y = 0; y < height; ++y)
                for (int j = 0; j < lanes; ++j)
                    line[size_t(y) * lanes + j] = double(scratch[size_t(y) * width + x0 + j]);
            filterLines(line.data(), height, lanes, k);
            for (int y = 0; y < height; ++y) {
                Out* out = rowOf(dst, dstStride, y);
                for (int j = 0; j < lanes; ++j) {
                    const double v = line[size_t(y) * lanes + j];
                    const double r = v < 0.0 ? v - 0.5 : v + 0.5;
                    out[(x0 + j) * Channels + c] = Out(!(r >= 1.0) ? 0 : (r >= 255.0 ? 255 : int(r)));
                }
            }
        });
}

template void Bluring_fast<std::uint8_t, std::uint8_t, 1>(int, int, const std::uint8_t*, int, std::uint8_t*, int,
                                                          const bool*, float*, float, ProgressData*, bool);

} // namespace Tavno::DataStorage
