#include "engine/common/MaskSmoothing.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/GaussKernel1D.h"
#include "engine/common/PassCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace Tavno {

namespace {

constexpr std::int64_t kRowsPerBlock = 16;

// Machine-specific copies of the sample loops; they do the same IEEE single-precision
// operations in the same order (no contraction), so every copy gives the same bytes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&              \
    !defined(__SANITIZE_ADDRESS__)
#define MASK_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define MASK_LANES
#endif

// Sixteen samples in the lanes of a vector register (the compiler's generic vectors:
// element-wise IEEE single precision, the same on every instruction set).
constexpr int kLanes = 16;
typedef float Lane __attribute__((vector_size(kLanes * sizeof(float))));

#define MASK_INLINE inline __attribute__((always_inline))

MASK_INLINE Lane loadLane(const float* p)
{
    Lane v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

typedef int IntLane __attribute__((vector_size(kLanes * sizeof(int))));
typedef unsigned char ByteLane __attribute__((vector_size(kLanes)));

// roundedByte of every lane, limited to 0 .. 255 as floats.
MASK_INLINE Lane roundedLanes(Lane s)
{
    const Lane v = s + 0.5f;
    const Lane top = Lane{} + 255.0f;
    const Lane c = v >= top ? top : v;
    return v > 0.0f ? c : Lane{};
}

// roundedByte of the first count lanes, stored as bytes.
MASK_INLINE void storeRounded(Lane s, unsigned char* out, int count)
{
    const Lane c = roundedLanes(s);
    for (int j = 0; j < count; ++j)
        out[j] = static_cast<unsigned char>(int(c[j]));
}

// The same for all lanes, converted as vectors (truncating values in 0 .. 255 is exact).
MASK_INLINE void storeRounded(Lane s, unsigned char* out)
{
    const ByteLane b = __builtin_convertvector(__builtin_convertvector(roundedLanes(s), IntLane), ByteLane);
    std::memcpy(out, &b, sizeof b);
}

// out[x] = the rounded sum over the taps j of k[j] * rows[j][x] (in tap order), x < n.
MASK_LANES
void convolveRows(const float* const* rows, const float* k, int taps, int n, unsigned char* out)
{
    int x = 0;
    // Four vectors at once: each sum is a chain of dependent additions, and four chains keep
    // the adders busy where one would wait for each addition in turn.
    for (; x + 4 * kLanes <= n; x += 4 * kLanes) {
        Lane a0 = Lane{}, a1 = Lane{}, a2 = Lane{}, a3 = Lane{};
        for (int j = 0; j < taps; ++j) {
            const float w = k[j];
            const float* p = rows[j] + x;
            a0 += w * loadLane(p);
            a1 += w * loadLane(p + kLanes);
            a2 += w * loadLane(p + 2 * kLanes);
            a3 += w * loadLane(p + 3 * kLanes);
        }
        storeRounded(a0, out + x);
        storeRounded(a1, out + x + kLanes);
        storeRounded(a2, out + x + 2 * kLanes);
        storeRounded(a3, out + x + 3 * kLanes);
    }
    for (; x + kLanes <= n; x += kLanes) {
        Lane acc = Lane{};
        for (int j = 0; j < taps; ++j)
            acc += k[j] * loadLane(rows[j] + x);
        storeRounded(acc, out + x);
    }
    if (x < n) {
        float tail[kLanes] = {};
        Lane acc = Lane{};
        for (int j = 0; j < taps; ++j) {
            for (int i = 0; i < n - x; ++i)
                tail[i] = rows[j][x + i];
            acc += k[j] * loadLane(tail);
        }
        storeRounded(acc, out + x, n - x);
    }
}

MASK_LANES
void toFloats(const unsigned char* in, int n, float* out)
{
    for (int x = 0; x < n; ++x)
        out[x] = float(in[x]);
}

} // namespace

bool smoothMask(MatrixDynamic<unsigned char>& m, int r, DataStorage::ProgressData* progress)
{
    const int W = m.width();
    const int H = m.height();
    if (r < 1 || W <= 0 || H <= 0)
        return true;
    const GaussKernel1D kernel(2 * r + 1, 3.0f);
    const int taps = 2 * r + 1;
    // Both passes in one sweep per block of rows, in place: each block smooths the rows its
    // columns reach (its own and r on either side) and keeps the last 2r + 1 of them as floats,
    // so the mask is read once and written once, and no second matrix is faulted in. The rows
    // of a neighbour that a block reaches are read from copies made before any block writes.
    const std::int64_t blockRows = std::max<std::int64_t>(kRowsPerBlock * 4, 8 * std::int64_t(r));
    const std::int64_t blocks = (H + blockRows - 1) / blockRows;
    const std::size_t width = std::size_t(W);
    const std::size_t haloRows = std::size_t(2 * r);
    // Block k's copies: rows b - r ... b - 1, then e ... e + r - 1 (clamped to the matrix).
    std::unique_ptr<unsigned char[]> halo(new unsigned char[std::size_t(blocks) * haloRows * width]);
    auto haloRow = [&](std::int64_t k, int i) { return halo.get() + (std::size_t(k) * haloRows + std::size_t(i)) * width; };
    Tasks::parallelFor(0, blocks, 1, [&](std::int64_t k0, std::int64_t k1) {
        for (std::int64_t k = k0; k < k1; ++k) {
            const int b = int(k * blockRows);
            const int e = int(std::min<std::int64_t>(b + blockRows, H));
            for (int i = 0; i < r; ++i) {
                std::memcpy(haloRow(k, i), m.row(std::max(b - r + i, 0)), width);
                std::memcpy(haloRow(k, r + i), m.row(std::min(e + i, H - 1)), width);
            }
        }
    });

    PassCounter passes(progress);
    Tasks::parallelFor(0, blocks, 1, [&](std::int64_t k0, std::int64_t k1) {
        std::unique_ptr<float[]> padded(new float[width + std::size_t(2 * r)]);
        std::unique_ptr<unsigned char[]> smoothedRow(new unsigned char[width]);
        // Row-pass results of rows y - r ... y + r, row t in slot t % taps.
        std::unique_ptr<float[]> ring(new float[std::size_t(taps) * width]);
        std::vector<const float*> tapRows(static_cast<std::size_t>(taps));
        std::vector<const float*> columnRows(static_cast<std::size_t>(taps));
        for (int j = 0; j < taps; ++j)
            tapRows[std::size_t(j)] = padded.get() + j;
        for (std::int64_t k = k0; k < k1 && !passes.cancelled(); ++k) {
            const int b = int(k * blockRows);
            const int e = int(std::min<std::int64_t>(b + blockRows, H));
            // The original bytes of row t (inside the matrix), from the copies outside the block.
            auto source = [&](int t) -> const unsigned char* {
                if (t < b)
                    return haloRow(k, t - (b - r));
                if (t >= e)
                    return haloRow(k, r + (t - e));
                return m.row(t);
            };
            auto slot = [&](int t) { return ring.get() + std::size_t(t % taps) * width; };
            // Row pass of row t into its slot, rounded to bytes as the two-pass smoothing leaves it.
            auto smoothRow = [&](int t) {
                const unsigned char* row = source(t);
                toFloats(row, W, padded.get() + r);
                for (int i = 0; i < r; ++i) {
                    padded[std::size_t(i)] = float(row[0]);
                    padded[width + std::size_t(r + i)] = float(row[W - 1]);
                }
                convolveRows(tapRows.data(), kernel.data(), taps, W, smoothedRow.get());
                toFloats(smoothedRow.get(), W, slot(t));
            };
            // Rows past the edges are the edge rows: only rows inside are smoothed, and the
            // column taps read the clamped ones.
            int ready = std::max(b - r, 0);
            for (int y = b; y < e; ++y) {
                for (; ready <= std::min(y + r, H - 1); ++ready)
                    smoothRow(ready);
                for (int j = 0; j < taps; ++j)
                    columnRows[std::size_t(j)] = slot(std::min(std::max(y + j - r, 0), H - 1));
                // Row y itself was smoothed into the ring before: it can be overwritten.
                convolveRows(columnRows.data(), kernel.data(), taps, W, m.row(y));
            }
            // One pass per row and per column: each block its rows and its share of the columns.
            passes.add(std::int64_t(e - b) + (std::int64_t(W) * e) / H - (std::int64_t(W) * b) / H);
        }
    });
    passes.finish();
    return !passes.cancelled();
}

bool contrastMask(MatrixDynamic<unsigned char>& m, int c, DataStorage::ProgressData* progress)
{
    unsigned char table[256];
    contrastTable(std::min(std::max(c, -100), 100), table);
    const int W = m.width();
    PassCounter passes(progress);
    Tasks::parallelFor(0, m.height(), kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::int64_t done = 0;
        for (std::int64_t y = b; y < e && !passes.cancelled(); ++y, ++done) {
            unsigned char* row = m.row(int(y));
            for (int x = 0; x < W; ++x)
                row[x] = table[row[x]];
        }
        passes.add(done);
    });
    passes.finish();
    return !passes.cancelled();
}

void contrastTable(int c, unsigned char table[256])
{
    const int h = (3 * c) / 2;
    const int d = 255 - 2 * h;
    for (int v = 0; v < 256; ++v) {
        if (v <= h)
            table[v] = 0;
        else if (v >= 255 - h)
            table[v] = 255;
        else
            table[v] = static_cast<unsigned char>((255 * (v - h) + d / 2) / d);
    }
}

} // namespace Tavno
