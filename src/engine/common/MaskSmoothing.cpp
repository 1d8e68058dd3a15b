#include "engine/common/MaskSmoothing.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/GaussKernel1D.h"
#include "engine/common/PassCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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

// roundedByte of every lane, stored as bytes.
MASK_INLINE void storeRounded(Lane s, unsigned char* out, int count)
{
    const Lane v = s + 0.5f;
    const Lane top = Lane{} + 255.0f;
    Lane c = v >= top ? top : v;
    c = v > 0.0f ? c : Lane{};
    for (int j = 0; j < count; ++j)
        out[j] = static_cast<unsigned char>(int(c[j]));
}

// out[x] = the rounded sum over the taps j of k[j] * rows[j][x] (in tap order), x < n.
MASK_LANES
void convolveRows(const float* const* rows, const float* k, int taps, int n, unsigned char* out)
{
    int x = 0;
    for (; x + kLanes <= n; x += kLanes) {
        Lane acc = Lane{};
        for (int j = 0; j < taps; ++j)
            acc += k[j] * loadLane(rows[j] + x);
        storeRounded(acc, out + x, kLanes);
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

    // Rows: each row as floats padded with its edge values, then the taps over the whole row.
    {
        PassCounter passes(progress);
        Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
            std::vector<float> padded(std::size_t(W) + std::size_t(2 * r));
            std::vector<const float*> tapRows(static_cast<std::size_t>(taps));
            for (int j = 0; j < taps; ++j)
                tapRows[std::size_t(j)] = padded.data() + j;
            std::int64_t done = 0;
            for (std::int64_t y = b; y < e && !passes.cancelled(); ++y, ++done) {
                unsigned char* row = m.row(int(y));
                toFloats(row, W, padded.data() + r);
                for (int i = 0; i < r; ++i) {
                    padded[std::size_t(i)] = float(row[0]);
                    padded[std::size_t(W + r + i)] = float(row[W - 1]);
                }
                convolveRows(tapRows.data(), kernel.data(), taps, W, row);
            }
            passes.add(done);
        });
        passes.finish();
        if (passes.cancelled())
            return false;
    }

    // Columns, written into a second matrix row by row (every output row reads its clamped
    // neighbour rows of the row pass's result): blocks of rows in parallel, each with its input
    // rows as floats.
    MatrixDynamic<unsigned char> out(Detail::SizeT<int>{W, H});
    PassCounter passes(progress);
    Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        if (passes.cancelled())
            return;
        const int first = std::max(int(b) - r, 0);
        const int last = std::min(int(e) - 1 + r, H - 1);
        std::vector<float> window(std::size_t(last - first + 1) * std::size_t(W));
        for (int y = first; y <= last; ++y)
            toFloats(m.row(y), W, window.data() + std::size_t(y - first) * std::size_t(W));
        std::vector<const float*> rows(static_cast<std::size_t>(taps));
        for (std::int64_t y = b; y < e; ++y) {
            for (int j = 0; j < taps; ++j) {
                const int at = std::min(std::max(int(y) + j - r, 0), H - 1);
                rows[std::size_t(j)] = window.data() + std::size_t(at - first) * std::size_t(W);
            }
            convolveRows(rows.data(), kernel.data(), taps, W, out.row(int(y)));
        }
        // The pass counts one step per column: each block its share of them.
        passes.add((std::int64_t(W) * e) / H - (std::int64_t(W) * b) / H);
    });
    passes.finish();
    if (passes.cancelled())
        return false;
    m.swap(out);
    return true;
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
