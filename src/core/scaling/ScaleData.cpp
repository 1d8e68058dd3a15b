#include "core/scaling/ScaleData.h"

#include "core/datachannel/DataChannel.h"
#include "core/fill/FillBySample.h"
#include "core/scaling/ScalingDispatch.h"
#include "core/tasks/TaskScheduler.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define TAVNO_CORE_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>

namespace Tavno::DataStorage {

using Detail::RectT;
using ns_Scaling::byElementType;
using ns_Scaling::inside;

namespace {

constexpr int kTile = 64;

// ---- combine rules of the halving methods ---------------------------------------------------

// One row of 2 x 2 blocks: top and bottom point at the first block's TL and BL.
template <typename T, typename Rule>
void blockRowScalar(const T* top, const T* bottom, T* out, int blocks)
{
    for (int k = 0; k < blocks; ++k)
        out[k] = Rule::block(top[2 * k], top[2 * k + 1], bottom[2 * k], bottom[2 * k + 1]);
}

template <typename T>
struct MeanRule {
    static void blockRow(const T* top, const T* bottom, T* out, int blocks);
    static T block(T tl, T tr, T bl, T br)
    {
        if constexpr (std::is_integral_v<T>)
            return T((int(tl) + int(tr) + int(bl) + int(br)) >> 2);
        else
            return T(T(T(tl + tr) + bl) + br) / T(4);
    }
    static T pair(T a, T b)
    {
        if constexpr (std::is_integral_v<T>)
            return T((int(a) + int(b) + 1) >> 1);
        else
            return T(a + b) / T(2);
    }
};

// The low 32 bits of v truncated to a 64-bit integer; NaN and values beyond that range give
// the most negative 64-bit integer, as the conversion instruction does.
template <typename T>
std::uint32_t truncatedBits(T v)
{
    if constexpr (std::is_integral_v<T>) {
        return std::uint32_t(v);
    } else {
        const double d = double(v);
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return std::uint32_t(std::uint64_t(INT64_MIN));
        return std::uint32_t(std::uint64_t(std::int64_t(d)));
    }
}

// Keeps one element of each block. For 8/16-bit elements, and floats in [0, 65536), this is
// always TR of a block and the second element of a pair; other floats may pick another.
template <typename T>
struct SampleRule {
    static void blockRow(const T* top, const T* bottom, T* out, int blocks);
    static T block(T tl, T tr, T bl, T br)
    {
        const std::uint32_t s =
            ((truncatedBits(tl) ^ truncatedBits(tr) ^ truncatedBits(bl) ^ truncatedBits(br) ^ 0x10000u) >> 16) & 3u;
        const T v[4] = {tl, tr, bl, br};
        return v[s];
    }
    static T pair(T a, T b)
    {
        const std::uint32_t s = ((~(truncatedBits(a) ^ truncatedBits(b))) >> 16) & 1u;
        return s ? b : a;
    }
};

template <typename T>
void MeanRule<T>::blockRow(const T* top, const T* bottom, T* out, int blocks)
{
    blockRowScalar<T, MeanRule<T>>(top, bottom, out, blocks);
}

template <typename T>
void SampleRule<T>::blockRow(const T* top, const T* bottom, T* out, int blocks)
{
    blockRowScalar<T, SampleRule<T>>(top, bottom, out, blocks);
}

#if defined(__SSE2__)
// 8-bit rows 16 blocks at a time: the four elements of a block summed in 16 bits, then
// shifted, which is exactly (TL + TR + BL + BR) >> 2.
template <>
void MeanRule<std::uint8_t>::blockRow(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                                      int blocks)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    int k = 0;
    for (; k + 16 <= blocks; k += 16) {
        __m128i sums[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * k + 16 * h));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * k + 16 * h));
            const __m128i ab = _mm_add_epi16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8));
            const __m128i cd = _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8));
            sums[h] = _mm_srli_epi16(_mm_add_epi16(ab, cd), 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(sums[0], sums[1]));
    }
    blockRowScalar<std::uint8_t, MeanRule<std::uint8_t>>(top + 2 * k, bottom + 2 * k, out + k, blocks - k);
}

// 8-bit elements always keep TR: the odd bytes of the top row.
template <>
void SampleRule<std::uint8_t>::blockRow(const std::uint8_t* top, const std::uint8_t*, std::uint8_t* out, int blocks)
{
    int k = 0;
    for (; k + 16 <= blocks; k += 16) {
        const __m128i a0 = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * k)), 8);
        const __m128i a1 = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * k + 16)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(a0, a1));
    }
    for (; k < blocks; ++k)
        out[k] = top[2 * k + 1];
}
#endif

// ---- whole 64 x 64 source tiles --------------------------------------------------------------

#if TAVNO_CORE_AVX2

bool hasAvx2()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}

// The 32 x 32 means of an 8-bit tile into o (row stride 64), a whole tile row at a time: the
// pairs of each row summed by a multiply-add with ones, the two rows added and shifted, which
// is exactly (TL + TR + BL + BR) >> 2.
__attribute__((target("avx2"))) void meanTile8Avx2(const std::uint8_t* p, std::uint8_t* o)
{
    const __m256i ones = _mm256_set1_epi8(1);
    for (int r = 0; r < kTile / 2; ++r) {
        const std::uint8_t* top = p + 2 * kTile * r;
        const std::uint8_t* bottom = top + kTile;
        const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
        const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 32));
        const __m256i s0 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_maddubs_epi16(t0, ones), _mm256_maddubs_epi16(b0, ones)), 2);
        const __m256i s1 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_maddubs_epi16(t1, ones), _mm256_maddubs_epi16(b1, ones)), 2);
        // The pack interleaves the halves of its two inputs: the quarters are put in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(s0, s1), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + kTile * r), packed);
    }
}

// 8-bit elements keep TR: the odd bytes of each top row.
__attribute__((target("avx2"))) void sampleTile8Avx2(const std::uint8_t* p, std::uint8_t* o)
{
    for (int r = 0; r < kTile / 2; ++r) {
        const std::uint8_t* top = p + 2 * kTile * r;
        const __m256i t0 = _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)), 8);
        const __m256i t1 = _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 32)), 8);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(t0, t1), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + kTile * r), packed);
    }
}

#endif

// A whole source tile halved into o (row stride 64) by a vector routine when there is one for
// the element type, rule and processor; false otherwise, with nothing written.
template <typename T, typename Rule>
bool halveWholeTile(const T* p, T* o)
{
#if TAVNO_CORE_AVX2
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (!hasAvx2())
            return false;
        if constexpr (std::is_same_v<Rule, MeanRule<std::uint8_t>>) {
            meanTile8Avx2(p, o);
            return true;
        } else if constexpr (std::is_same_v<Rule, SampleRule<std::uint8_t>>) {
            sampleTile8Avx2(p, o);
            return true;
        }
    }
#endif
    (void)p;
    (void)o;
    return false;
}

template <typename T, typename Rule>
bool halve(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    const RectT<int> expected{S.left / 2, S.top / 2, (S.right + 1) / 2, (S.bottom + 1) / 2};
    if (D != expected)
        return false;
    if (S.isEmpty())
        return true;
    if (!inside(S, *src) || !inside(D, *dst) || (S.left & 1) || (S.top & 1))
        return false;

    const int srcAcross = src->tilesAcross();
    const int dstAcross = dst->tilesAcross();
    const int tx0 = S.left / kTile;
    const int ty0 = S.top / kTile;
    const int across = (S.right + kTile - 1) / kTile - tx0;
    const int count = across * ((S.bottom + kTile - 1) / kTile - ty0);

    // Source tiles row by row, each opened one step ahead of its use with its lines fetched:
    // tiles lie apart in memory, and each would otherwise start cold after the previous one.
    DataChannel::TileReadOnly ahead[2] = {DataChannel::TileReadOnly(src, -1), DataChannel::TileReadOnly(src, -1)};
    bool uniform[2] = {false, false};
    T value[2] = {};
    auto openAhead = [&](int i) {
        if (i >= count)
            return;
        const int slot = i & 1;
        uniform[slot] = ahead[slot].switchToUnlessUniform((ty0 + i / across) * srcAcross + tx0 + i % across, &value[slot]);
        if (!uniform[slot]) {
            const auto* bytes = static_cast<const char*>(ahead[slot].data());
            for (std::size_t line = 0; line < sizeof(T) * TileDescriptor::kElements; line += 64)
                __builtin_prefetch(bytes + line, 0, 3);
        }
    };

    DataChannel::TileReadWrite out(dst, -1, DataChannel::TileReadWrite::ProbeLater);
    openAhead(0);
    for (int i = 0; i < count; ++i) {
        openAhead(i + 1);
        const int slot = i & 1;
        const int tx = tx0 + i % across;
        const int ty = ty0 + i / across;
        const int dtx = tx / 2;
        const int dty = ty / 2;
        // D exactly one whole tile (a pyramid's unit of work): its source tiles, visited one
        // after the other, write all of it.
        if (D == RectT<int>{kTile * dtx, kTile * dty, kTile * dtx + kTile, kTile * dty + kTile})
            out.switchToOverwrite(dty * dstAcross + dtx);
        else
            out.switchTo(dty * dstAcross + dtx);
        T* o = static_cast<T*>(out.data());
        const int xs0 = std::max(kTile * tx, S.left);
        const int xs1 = std::min(S.right, kTile * tx + kTile);
        const int ys0 = std::max(kTile * ty, S.top);
        const int ys1 = std::min(S.bottom, kTile * ty + kTile);
        auto at = [&](int x, int y) -> T& { return o[(y - kTile * dty) * kTile + (x - kTile * dtx)]; };

        if (uniform[slot]) {
            const int dx0 = xs0 / 2, dx1 = (xs1 + 1) / 2, dy0 = ys0 / 2, dy1 = (ys1 + 1) / 2;
            Tavno::fillBySample2D(&at(dx0, dy0), &value[slot], int(sizeof(T)), dx1 - dx0, dy1 - dy0,
                                  int(kTile * sizeof(T)));
            continue;
        }
        const T* p = static_cast<const T*>(ahead[slot].data());
        if (xs0 == kTile * tx && xs1 == kTile * tx + kTile && ys0 == kTile * ty && ys1 == kTile * ty + kTile &&
            halveWholeTile<T, Rule>(p, &at(xs0 / 2, ys0 / 2)))
            continue;
        auto s = [&](int x, int y) { return p[(y - kTile * ty) * kTile + (x - kTile * tx)]; };
        const int xe = xs1 & ~1; // below xs1 rounded down to even
        const int ye = ys1 & ~1;
        const int blocks = (xe - xs0) / 2;
        for (int r = ys0; r < ye; r += 2) {
            const T* top = &p[(r - kTile * ty) * kTile + (xs0 - kTile * tx)];
            Rule::blockRow(top, top + kTile, &at(xs0 / 2, r / 2), blocks);
            if (xs1 & 1)
                at((xs1 - 1) / 2, r / 2) = Rule::pair(s(xs1 - 1, r), s(xs1 - 1, r + 1));
        }
        if (ys1 & 1) {
            for (int c = xs0; c < xe; c += 2)
                at(c / 2, (ys1 - 1) / 2) = Rule::pair(s(c, ys1 - 1), s(c + 1, ys1 - 1));
            if (xs1 & 1)
                at((xs1 - 1) / 2, (ys1 - 1) / 2) = s(xs1 - 1, ys1 - 1);
        }
    }
    return true;
}

template <template <typename> class Rule>
bool halveByType(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    return byElementType(dst, src, [&](auto e) {
        using T = decltype(e);
        return halve<T, Rule<T>>(dst, src, D, S);
    });
}

// ---- nearest neighbour ----------------------------------------------------------------------

#if TAVNO_CORE_AVX2

bool hasVbmi()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                                       __builtin_cpu_supports("avx512bw") &&
                                                       __builtin_cpu_supports("avx512vbmi"));
    return yes;
}

// rows destination rows of count 8-bit elements, 64 apart from dst: row r from row
// sourceRows[r] % 64 of the source tile, element i from its element index[i] (below 64), one
// byte permutation a row.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void pickBytesVbmi(std::uint8_t* dst,
                                                                          const std::uint8_t* tile,
                                                                          const int* sourceRows, int rows,
                                                                          const std::uint8_t* index, int count)
{
    const __mmask64 keep = count >= 64 ? ~__mmask64(0) : (__mmask64(1) << count) - 1;
    const __m512i picks = _mm512_maskz_loadu_epi8(keep, index);
    for (int r = 0; r < rows; ++r) {
        const __m512i from = _mm512_loadu_si512(tile + (sourceRows[r] % kTile) * kTile);
        _mm512_mask_storeu_epi8(dst + std::ptrdiff_t(r) * kTile, keep,
                                _mm512_maskz_permutexvar_epi8(keep, picks, from));
    }
}

#endif

} // namespace

int nearestSource(int start, int d, float ratio)
{
    const float v = (float(d) + 0.5f) * ratio - 0.5f;
    float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
    // Far outside any channel: keep the conversion defined, the caller's clip test drops it.
    if (!(r > -1073741824.0f))
        r = -1073741824.0f;
    if (r > 1073741824.0f)
        r = 1073741824.0f;
    return start + int(r);
}

namespace {

// One destination channel, one source channel of its own: every destination tile of the clip
// is its own block, and within a tile each source tile is opened once for the block of rows and
// columns it serves (opening a tile takes locks; a large reduction crosses a source tile every
// few pixels). Each element is the one the row by row walk below would give.
template <typename T>
void nearestByTiles(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S,
                    const RectT<int>& dClip, const RectT<int>& sClip, float rx, float ry)
{
    std::vector<int> sx(std::size_t(dClip.width())), sy(std::size_t(dClip.height()));
    for (int x = dClip.left; x < dClip.right; ++x)
        sx[std::size_t(x - dClip.left)] = nearestSource(S.left, x - D.left, rx);
    for (int y = dClip.top; y < dClip.bottom; ++y)
        sy[std::size_t(y - dClip.top)] = nearestSource(S.top, y - D.top, ry);
    const auto inX = [&](int x) {
        const int c = sx[std::size_t(x - dClip.left)];
        return c >= sClip.left && c < sClip.right;
    };
    const auto inY = [&](int y) {
        const int r = sy[std::size_t(y - dClip.top)];
        return r >= sClip.top && r < sClip.bottom;
    };
    const int srcAcross = src->tilesAcross();
    const int dstAcross = dst->tilesAcross();
    const int tx0 = dClip.left / kTile, ty0 = dClip.top / kTile;
    const int across = (dClip.right + kTile - 1) / kTile - tx0;
    const std::int64_t tiles = std::int64_t(across) * ((dClip.bottom + kTile - 1) / kTile - ty0);
    Tasks::parallelForEach(tiles, [&](std::int64_t k) {
        const int tx = tx0 + int(k % across), ty = ty0 + int(k / across);
        const RectT<int> part = RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & dClip;
        if (part.isEmpty())
            return;
        // A tile that no element of the source reaches keeps what it holds: it is not opened
        // (a small source on a large destination, as a layer's thumbnail on its document,
        // would otherwise open every tile of the destination, each under the channel's lock).
        bool reached = false;
        for (int y = part.top; y < part.bottom && !reached; ++y)
            reached = inY(y);
        if (reached) {
            reached = false;
            for (int x = part.left; x < part.right && !reached; ++x)
                reached = inX(x);
        }
        if (!reached)
            return;
        // A tile each of whose elements comes from the source is written whole: a new tile is
        // then not filled with its old value first.
        bool whole = part.width() == kTile && part.height() == kTile;
        for (int i = 0; i < kTile && whole; ++i)
            whole = inX(part.left + i) && inY(part.top + i);
        DataChannel::TileReadWrite out(dst, whole ? -1 : ty * dstAcross + tx, DataChannel::TileReadWrite::CheckNow);
        if (whole)
            out.switchToOverwrite(ty * dstAcross + tx);
        T* o = static_cast<T*>(out.data());
        // The tile's rows are written an element at a time: their lines requested at once.
        for (int y = part.top; y < part.bottom; ++y)
            __builtin_prefetch(o + (y - ty * kTile) * kTile + (part.left - tx * kTile), 1);
        // The runs of a band of rows, each within one source tile; the tiles of all of them are
        // opened and the lines the runs read requested before the first is picked, so that the
        // band waits on memory once and not once a run (a large reduction reads a line or two
        // of every source tile it crosses: the reads alone are nothing beside the waits).
        struct Run {
            int x, xEnd;
        };
        Run runs[kTile];
        std::vector<DataChannel::TileReadOnly> ins(std::size_t(kTile), DataChannel::TileReadOnly(src, -1));
        for (int y = part.top; y < part.bottom;) {
            if (!inY(y)) {
                ++y;
                continue;
            }
            // The rows [y, yEnd) read one row of source tiles.
            const int band = sy[std::size_t(y - dClip.top)] / kTile;
            int yEnd = y + 1;
            while (yEnd < part.bottom && inY(yEnd) && sy[std::size_t(yEnd - dClip.top)] / kTile == band)
                ++yEnd;
            int count = 0;
            for (int x = part.left; x < part.right;) {
                if (!inX(x)) {
                    ++x;
                    continue;
                }
                // The columns [x, xEnd) read one source tile.
                const int column = sx[std::size_t(x - dClip.left)] / kTile;
                int xEnd = x + 1;
                while (xEnd < part.right && inX(xEnd) && sx[std::size_t(xEnd - dClip.left)] / kTile == column)
                    ++xEnd;
                DataChannel::TileReadOnly& in = ins[std::size_t(count)];
                in.switchTo(band * srcAcross + column);
                const auto* bytes = static_cast<const unsigned char*>(in.data());
                constexpr std::ptrdiff_t kSize = std::ptrdiff_t(sizeof(T));
                const std::ptrdiff_t first = std::ptrdiff_t(sx[std::size_t(x - dClip.left)] % kTile) * kSize;
                const std::ptrdiff_t last = std::ptrdiff_t(sx[std::size_t(xEnd - 1 - dClip.left)] % kTile) * kSize;
                for (int r = y; r < yEnd; ++r) {
                    const unsigned char* row =
                        bytes + std::ptrdiff_t(sy[std::size_t(r - dClip.top)] % kTile) * kTile * kSize;
                    for (std::ptrdiff_t b = first & ~std::ptrdiff_t(63); b <= last; b += 64)
                        __builtin_prefetch(row + b);
                }
                runs[count++] = {x, xEnd};
                x = xEnd;
            }
            for (int j = 0; j < count; ++j) {
                const int x = runs[j].x, xEnd = runs[j].xEnd;
                const T* p = static_cast<const T*>(ins[std::size_t(j)].data());
                // The run's source columns within the tile, taken once for its rows, in a
                // local array: stores of 8-bit elements could alias the shared one, which the
                // compiler would then read again for every element.
                int within[kTile];
                const int n = xEnd - x;
                for (int i = 0; i < n; ++i)
                    within[i] = sx[std::size_t(x + i - dClip.left)] % kTile;
#if TAVNO_CORE_AVX2
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    if (hasVbmi()) {
                        std::uint8_t index[kTile];
                        for (int i = 0; i < n; ++i)
                            index[i] = std::uint8_t(within[i]);
                        pickBytesVbmi(o + (y - ty * kTile) * kTile + (x - tx * kTile), p,
                                      &sy[std::size_t(y - dClip.top)], yEnd - y, index, n);
                        continue;
                    }
                }
#endif
                for (int r = y; r < yEnd; ++r) {
                    T* __restrict row = o + (r - ty * kTile) * kTile + (x - tx * kTile);
                    const T* __restrict from = p + (sy[std::size_t(r - dClip.top)] % kTile) * kTile;
                    for (int i = 0; i < n; ++i)
                        row[i] = from[within[i]];
                }
            }
            y = yEnd;
        }
    });
}

template <typename T>
bool nearest(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    if (D.isEmpty() || S.isEmpty())
        return true;
    const RectT<int> dClip = D & dst->rect();
    const RectT<int> sClip = S & src->rect();
    if (dClip.isEmpty() || sClip.isEmpty())
        return true;
    const float rx = float(S.width()) / float(D.width());
    const float ry = float(S.height()) / float(D.height());
    if (dst != src) {
        nearestByTiles<T>(dst, src, D, S, dClip, sClip, rx, ry);
        return true;
    }
    const int srcAcross = src->tilesAcross();
    const int dstAcross = dst->tilesAcross();

    DataChannel::TileReadWrite out(dst, -1, DataChannel::TileReadWrite::CheckNow);
    DataChannel::TileReadOnly in(src, -1);
    int sx[kTile];
    for (int ty = dClip.top / kTile; ty < (dClip.bottom + kTile - 1) / kTile; ++ty) {
        for (int tx = dClip.left / kTile; tx < (dClip.right + kTile - 1) / kTile; ++tx) {
            const RectT<int> part =
                RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & dClip;
            if (part.isEmpty())
                continue;
            out.switchTo(ty * dstAcross + tx);
            T* o = static_cast<T*>(out.data());
            for (int x = part.left; x < part.right; ++x)
                sx[x - part.left] = nearestSource(S.left, x - D.left, rx);
            // The source and destination may be one channel: re-open the source tile fresh.
            in.switchTo(-1);
            const int first = sx[0];
            const int last = sx[part.width() - 1];
            const bool simple = first >= sClip.left && first < sClip.right && last >= sClip.left &&
                                last < sClip.right && first / kTile == last / kTile;
            for (int y = part.top; y < part.bottom; ++y) {
                const int sy = nearestSource(S.top, y - D.top, ry);
                if (sy < sClip.top || sy >= sClip.bottom)
                    continue;
                T* row = o + (y - ty * kTile) * kTile; // element x is row[x - tx * 64]
                const int srow = (sy % kTile) * kTile;
                if (simple) {
                    in.switchTo((sy / kTile) * srcAcross + first / kTile);
                    const T* p = static_cast<const T*>(in.data()) + srow;
                    for (int x = part.left; x < part.right; ++x)
                        row[x - tx * kTile] = p[sx[x - part.left] % kTile];
                    continue;
                }
                for (int x = part.left; x < part.right; ++x) {
                    const int c = sx[x - part.left];
                    if (c < sClip.left || c >= sClip.right)
                        continue;
                    in.switchTo((sy / kTile) * srcAcross + c / kTile);
                    row[x - tx * kTile] = static_cast<const T*>(in.data())[srow + c % kTile];
                }
            }
        }
    }
    return true;
}

std::atomic<ScalingMethodFn> g_methods[6] = {};

} // namespace

template <>
bool scaleData<HalveMean>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                          const RectT<int>& srcRect)
{
    return halveByType<MeanRule>(dst, src, dstRect, srcRect);
}

template <>
bool scaleData<HalveSample>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                            const RectT<int>& srcRect)
{
    return halveByType<SampleRule>(dst, src, dstRect, srcRect);
}

template <>
bool scaleData<Nearest>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                        const RectT<int>& srcRect)
{
    return byElementType(dst, src, [&](auto e) { return nearest<decltype(e)>(dst, src, dstRect, srcRect); });
}

void registerScalingMethod(ScalingMethod method, ScalingMethodFn fn)
{
    if (method < HalveMean || method > Boxed)
        return;
    g_methods[method].store(fn, std::memory_order_release);
}

bool scaleData(ScalingMethod method, DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
               const RectT<int>& srcRect)
{
    if (srcRect.isEmpty() || !src || (srcRect & src->rect()).isEmpty())
        return true;
    if (dstRect.isEmpty() || !dst || (dstRect & dst->rect()).isEmpty())
        return true;
    if (dst == src && std::min(dstRect.right, srcRect.right) > std::max(dstRect.left, srcRect.left) &&
        std::min(dstRect.bottom, srcRect.bottom) > std::max(dstRect.top, srcRect.top))
        return false;
    switch (method) {
    case HalveMean:
        return scaleData<HalveMean>(dst, src, dstRect, srcRect);
    case HalveSample:
        return scaleData<HalveSample>(dst, src, dstRect, srcRect);
    case Nearest:
        return scaleData<Nearest>(dst, src, dstRect, srcRect);
    case Bilinear:
    case Bicubic:
    case Boxed: {
        const ScalingMethodFn fn = g_methods[method].load(std::memory_order_acquire);
        return fn ? fn(dst, src, dstRect, srcRect) : false;
    }
    default:
        throw std::logic_error("Unexpected ScalingMethod");
    }
}

} // namespace Tavno::DataStorage
