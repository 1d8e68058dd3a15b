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

// The same for all lanes, converted as vectors. The sums are of bytes under weights that sum
// to one, so s + 0.5 lies well inside the int range: truncated to ints and limited there, it
// is what roundedLanes gives.
MASK_INLINE void storeRounded(Lane s, unsigned char* out)
{
    const IntLane t = __builtin_convertvector(s + 0.5f, IntLane);
    const IntLane low = t > 0 ? t : IntLane{};
    const IntLane c = low < 255 ? low : IntLane{} + 255;
    const ByteLane b = __builtin_convertvector(c, ByteLane);
    std::memcpy(out, &b, sizeof b);
}

// out[x] = the rounded sum over the taps j of k[j] * rows[j][x] (in tap order), x < n; Taps
// the number of taps, or 0 for taps. The sum starts at the first product: 0 + p is p for the
// products of non-negative samples and weights (and a zero's sign never reaches a byte).
template <int Taps>
MASK_INLINE void convolveRowsOf(const float* const* rows, const float* k, int taps, int n, unsigned char* out)
{
    if constexpr (Taps > 0)
        taps = Taps;
    int x = 0;
    // Four vectors at once: each sum is a chain of dependent additions, and four chains keep
    // the adders busy where one would wait for each addition in turn.
    for (; x + 4 * kLanes <= n; x += 4 * kLanes) {
        const float* p = rows[0] + x;
        Lane a0 = k[0] * loadLane(p), a1 = k[0] * loadLane(p + kLanes);
        Lane a2 = k[0] * loadLane(p + 2 * kLanes), a3 = k[0] * loadLane(p + 3 * kLanes);
#pragma GCC unroll 8
        for (int j = 1; j < taps; ++j) {
            const float w = k[j];
            const float* q = rows[j] + x;
            a0 += w * loadLane(q);
            a1 += w * loadLane(q + kLanes);
            a2 += w * loadLane(q + 2 * kLanes);
            a3 += w * loadLane(q + 3 * kLanes);
        }
        storeRounded(a0, out + x);
        storeRounded(a1, out + x + kLanes);
        storeRounded(a2, out + x + 2 * kLanes);
        storeRounded(a3, out + x + 3 * kLanes);
    }
    for (; x + kLanes <= n; x += kLanes) {
        Lane acc = k[0] * loadLane(rows[0] + x);
        for (int j = 1; j < taps; ++j)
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
void convolveRows(const float* const* rows, const float* k, int taps, int n, unsigned char* out)
{
    // The radii the masks are smoothed with most, their tap loops unrolled.
    switch (taps) {
    case 5:
        convolveRowsOf<5>(rows, k, taps, n, out);
        break;
    case 31:
        convolveRowsOf<31>(rows, k, taps, n, out);
        break;
    default:
        convolveRowsOf<0>(rows, k, taps, n, out);
    }
}

MASK_LANES
void toFloats(const unsigned char* in, int n, float* out)
{
    for (int x = 0; x < n; ++x)
        out[x] = float(in[x]);
}

// Whether the n (>= 1) bytes from p all equal p[0]: eight at a time, the last eight overlapping.
inline bool sameBytes(const unsigned char* p, int n)
{
    if (n < 8) {
        for (int i = 1; i < n; ++i)
            if (p[i] != p[0])
                return false;
        return true;
    }
    const std::uint64_t pattern = 0x0101010101010101ull * p[0];
    std::uint64_t differ = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        differ |= w ^ pattern;
    }
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, sizeof w);
    differ |= w ^ pattern;
    return differ == 0;
}

// Stretches of kStretch columns: a stretch whose samples in a pass's reach all hold one value
// v is that pass's result of v everywhere, looked up instead of summed (the same sum in the
// same order, so the same byte).
constexpr int kStretch = 64;
// Column sums: rows at a time, and columns of them before the next.
constexpr int kBatch = 8;
constexpr int kChunk = 128;
constexpr short kMixed = -1;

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

    // The pass's result of a sample value v at every tap: the byte the sum gives there.
    unsigned char uniform[256];
    for (int v = 0; v < 256; ++v) {
        float acc = 0.0f;
        for (int j = 0; j < taps; ++j)
            acc = acc + kernel.data()[j] * float(v);
        uniform[v] = roundedByte(acc);
    }
    const int stretches = (W + kStretch - 1) / kStretch;
    PassCounter passes(progress);
    Tasks::parallelFor(0, blocks, 1, [&](std::int64_t k0, std::int64_t k1) {
        std::unique_ptr<float[]> padded(new float[width + std::size_t(2 * r)]);
        // Row-pass results of the rows a batch of column sums reads, row t in slot t % slots:
        // its bytes, and as floats the stretches a column sum has needed so far.
        const int slots = taps + kBatch - 1;
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[std::size_t(slots) * width]);
        std::unique_ptr<float[]> ring(new float[std::size_t(slots) * width]);
        std::unique_ptr<bool[]> converted(new bool[std::size_t(slots) * std::size_t(stretches)]);
        // Per stretch, over the rows smoothed so far in the block: the one value of the last
        // row's row-pass bytes there (or kMixed) and for how many rows up to it it held.
        std::unique_ptr<short[]> runValue(new short[std::size_t(stretches)]);
        std::unique_ptr<int[]> runRows(new int[std::size_t(stretches)]);
        std::vector<const float*> tapRows(static_cast<std::size_t>(taps));
        std::vector<const float*> stretchRows(static_cast<std::size_t>(taps));
        std::vector<const float*> batchRows(std::size_t(kBatch) * std::size_t(taps));
        for (std::int64_t k = k0; k < k1 && !passes.cancelled(); ++k) {
            const int b = int(k * blockRows);
            const int e = int(std::min<std::int64_t>(b + blockRows, H));
            std::fill(runValue.get(), runValue.get() + stretches, kMixed);
            std::fill(runRows.get(), runRows.get() + stretches, 0);
            // The stretch's value in the row just smoothed.
            auto joinRun = [&](int s, short v) {
                if (v != kMixed && v == runValue[s]) {
                    ++runRows[s];
                } else {
                    runValue[s] = v;
                    runRows[s] = 1;
                }
            };
            // The original bytes of row t (inside the matrix), from the copies outside the block.
            auto source = [&](int t) -> const unsigned char* {
                if (t < b)
                    return haloRow(k, t - (b - r));
                if (t >= e)
                    return haloRow(k, r + (t - e));
                return m.row(t);
            };
            // Row pass of row t into its slot, rounded to bytes as the two-pass smoothing leaves it.
            auto smoothRow = [&](int t) {
                const unsigned char* row = source(t);
                const std::size_t slot = std::size_t(t % slots);
                unsigned char* smoothed = bytes.get() + slot * width;
                std::fill(converted.get() + slot * std::size_t(stretches),
                          converted.get() + (slot + 1) * std::size_t(stretches), false);
                // The row as floats with r edge samples on either side, element i for sample
                // i - r clamped, made as far as the stretches summed so far reach.
                int made = 0;
                auto makePadded = [&](int from, int to) {
                    int i = std::max(made, from);
                    for (; i < std::min(to, r); ++i)
                        padded[std::size_t(i)] = float(row[0]);
                    const int middle = std::min(to, W + r);
                    if (i < middle) {
                        toFloats(row + (i - r), middle - i, padded.get() + i);
                        i = middle;
                    }
                    for (; i < to; ++i)
                        padded[std::size_t(i)] = float(row[W - 1]);
                    made = std::max(made, to);
                };
                // The stretch's samples in reach of its sums all one value (clamped taps repeat
                // the edge ones).
                auto oneValue = [&](int s) {
                    const int x0 = s * kStretch;
                    const int from = std::max(x0 - r, 0), to = std::min(x0 + kStretch + r, W);
                    return sameBytes(row + from, to - from);
                };
                for (int s = 0; s < stretches;) {
                    const int x0 = s * kStretch;
                    if (oneValue(s)) {
                        const unsigned char v = uniform[row[std::max(x0 - r, 0)]];
                        std::memset(smoothed + x0, v, std::size_t(std::min(kStretch, W - x0)));
                        joinRun(s, v);
                        ++s;
                        continue;
                    }
                    // A run of stretches to sum, in one call.
                    int end = s + 1;
                    while (end < stretches && !oneValue(end))
                        ++end;
                    const int n = std::min(end * kStretch, W) - x0;
                    makePadded(x0, x0 + n + 2 * r);
                    for (int j = 0; j < taps; ++j)
                        tapRows[std::size_t(j)] = padded.get() + j + x0;
                    convolveRows(tapRows.data(), kernel.data(), taps, n, smoothed + x0);
                    for (; s < end; ++s) {
                        const unsigned char* out = smoothed + s * kStretch;
                        joinRun(s, sameBytes(out, std::min(kStretch, W - s * kStretch)) ? short(out[0]) : kMixed);
                    }
                }
            };
            // Rows past the edges are the edge rows: only rows inside are smoothed, and the
            // column taps read the clamped ones. The column sums go kBatch rows at a time,
            // kChunk columns of all of them before the next: the rows they read then come from
            // the first-level cache for all but the first.
            int ready = std::max(b - r, 0);
            for (int y0 = b; y0 < e; y0 += kBatch) {
                const int y1 = std::min(y0 + kBatch, e);
                for (; ready <= std::min(y1 - 1 + r, H - 1); ++ready)
                    smoothRow(ready);
                // Rows y0 ... y1 - 1 were smoothed into the ring before: they can be
                // overwritten. Their column sums reach the rows from max(y0 - r, 0) to the
                // last one smoothed: a stretch whose run covers those is one value in all.
                const int reach = ready - std::max(y0 - r, 0);
                // The ring rows each column sum of the batch reads, tap by tap.
                for (int y = y0; y < y1; ++y)
                    for (int j = 0; j < taps; ++j) {
                        const int t = std::min(std::max(y + j - r, 0), H - 1);
                        batchRows[std::size_t(y - y0) * std::size_t(taps) + std::size_t(j)] =
                            ring.get() + std::size_t(t % slots) * width;
                    }
                auto oneValue = [&](int s) { return runRows[s] >= reach && runValue[s] != kMixed; };
                for (int s = 0; s < stretches;) {
                    const int x0 = s * kStretch;
                    if (oneValue(s)) {
                        for (int y = y0; y < y1; ++y)
                            std::memset(m.row(y) + x0, uniform[runValue[s]], std::size_t(std::min(kStretch, W - x0)));
                        ++s;
                        continue;
                    }
                    // A run of stretches to sum, their rows made floats where they are not yet.
                    int end = s + 1;
                    while (end < stretches && !oneValue(end))
                        ++end;
                    const int n = std::min(end * kStretch, W) - x0;
                    for (int t = std::max(y0 - r, 0); t < ready; ++t) {
                        const std::size_t slot = std::size_t(t % slots);
                        bool* done = converted.get() + slot * std::size_t(stretches);
                        for (int q = s; q < end;) {
                            if (done[q]) {
                                ++q;
                                continue;
                            }
                            int qEnd = q + 1;
                            while (qEnd < end && !done[qEnd])
                                ++qEnd;
                            const std::size_t a = std::size_t(q) * kStretch;
                            toFloats(bytes.get() + slot * width + a, std::min(qEnd * kStretch, W) - q * kStretch,
                                     ring.get() + slot * width + a);
                            std::fill(done + q, done + qEnd, true);
                            q = qEnd;
                        }
                    }
                    for (int c = x0; c < x0 + n; c += kChunk) {
                        const int count = std::min(kChunk, x0 + n - c);
                        for (int y = y0; y < y1; ++y) {
                            const float* const* rows = batchRows.data() + std::size_t(y - y0) * std::size_t(taps);
                            for (int j = 0; j < taps; ++j)
                                stretchRows[std::size_t(j)] = rows[j] + c;
                            convolveRows(stretchRows.data(), kernel.data(), taps, count, m.row(y) + c);
                        }
                    }
                    s = end;
                }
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
