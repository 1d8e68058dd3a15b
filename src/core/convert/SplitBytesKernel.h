#pragma once

// The kernel behind splitBytesToTiles, written once over a set of lanes: the scalar lanes here,
// and those of each instruction set in its own file, which includes this header after the
// pragma that builds what follows for that set. Everything below has internal linkage, so that
// no copy built for one set can stand in for another's at link time.

#include "core/convert/SplitBytesToTiles.h"

#include <cstddef>
#include <cstdint>

namespace Tavno::DataStorage {

// The kernels of the instruction sets, each built for its own; call one only where the
// processor has that set.
void splitBytesSsse3(const SplitBytesBand& band);
void splitBytesAvx2(const SplitBytesBand& band);
void splitBytesVbmi(const SplitBytesBand& band);

namespace {

constexpr int kSplitTileSide = 64;

inline bool alignedTo(const unsigned char* at, std::size_t bytes)
{
    return (reinterpret_cast<std::uintptr_t>(at) & (bytes - 1)) == 0;
}

// The lanes a kernel is written over, V:
//   Vector, kWidth              a register of kWidth samples (kWidth divides a tile's side);
//   Planes<K>{}.split(p, out)   the K planes of the kWidth pixels from p (the tables it needs
//                               loaded once, when it is made);
//   splat, none, note, any      a reference in every lane; no differences; seen | (out ^ ref);
//                               whether seen holds any;
//   store, stream               kWidth samples to at, through the caches or (at aligned to
//                               kWidth) past them;
//   kMasked                     whether the lanes take a stretch's last pixels under masks
//                               (Planes<K>::splitFirst, differsFirst, storeFirst: of its
//                               first n pixels, nothing past them read or written), or else
//                               the Narrower lanes take them.

// A sample a step: the lanes any processor has, and what every wider set must write.
struct ScalarLanes {
    using Vector = unsigned char;
    static constexpr int kWidth = 1;
    static constexpr bool kMasked = false;
    using Narrower = ScalarLanes;

    template <int K>
    struct Planes {
        void split(const unsigned char* p, Vector* out) const
        {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c)
                out[c] = p[c];
        }
    };

    static Vector splat(unsigned char v) { return v; }
    static Vector none() { return 0; }
    static Vector note(Vector seen, Vector out, Vector ref) { return Vector(seen | (out ^ ref)); }
    static bool any(Vector seen) { return seen != 0; }
    static void store(unsigned char* at, Vector v) { *at = v; }
    static void stream(unsigned char* at, Vector v) { *at = v; }
};

// The band split into the planes of K samples a pixel over the lanes V, with (Stream) the
// aligned groups stored past the caches.
template <class V, int K, bool Stream>
struct SplitKernel {
    using Vector = typename V::Vector;
    using Planes = typename V::template Planes<K>;

    // Each plane's reference in every lane and the differences from it seen so far.
    struct Marks {
        Vector ref[K];
        Vector seen[K];
        explicit Marks(const unsigned char* reference)
        {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                ref[c] = V::splat(reference[c]);
                seen[c] = V::none();
            }
        }
        void report(unsigned char* differs) const
        {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c)
                if (V::any(seen[c]))
                    differs[c] = 1;
        }
    };

    // kWidth pixels from s into at[0 .. K) + x.
    static void step(const Planes& planes, unsigned char* const* at, int x, const unsigned char* s, Marks& marks,
                     bool stream)
    {
        Vector out[K];
        planes.split(s + std::ptrdiff_t(x) * K, out);
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            marks.seen[c] = V::note(marks.seen[c], out[c], marks.ref[c]);
            if (stream)
                V::stream(at[c] + x, out[c]);
            else
                V::store(at[c] + x, out[c]);
        }
    }

    // n pixels of a row (fewer than a tile's width) into at[0 .. K): whole groups, then the
    // rest under masks or through the narrower lanes.
    static void stretch(const Planes& planes, unsigned char* const* at, const unsigned char* s, int n,
                        const unsigned char* reference, unsigned char* differs)
    {
        Marks marks(reference);
        int x = 0;
        for (; x + V::kWidth <= n; x += V::kWidth) {
            bool stream = Stream;
#pragma GCC unroll 4
            for (int c = 0; c < K && stream; ++c)
                stream = alignedTo(at[c] + x, sizeof(Vector));
            step(planes, at, x, s, marks, stream);
        }
        if constexpr (V::kMasked) {
            if (x < n) {
                Vector out[K];
                planes.splitFirst(s + std::ptrdiff_t(x) * K, n - x, out);
#pragma GCC unroll 4
                for (int c = 0; c < K; ++c) {
                    if (V::differsFirst(out[c], marks.ref[c], n - x))
                        differs[c] = 1;
                    V::storeFirst(at[c] + x, out[c], n - x);
                }
            }
        }
        marks.report(differs);
        if constexpr (!V::kMasked && V::kWidth > 1) {
            if (x < n) {
                using Narrow = SplitKernel<typename V::Narrower, K, Stream>;
                unsigned char* rest[K];
#pragma GCC unroll 4
                for (int c = 0; c < K; ++c)
                    rest[c] = at[c] + x;
                Narrow::stretch(typename Narrow::Planes(), rest, s + std::ptrdiff_t(x) * K, n - x, reference, differs);
            }
        }
    }

    // The rows of a tile they fill whole, tile[c] its plane c at row 0: a row is one line of
    // each plane; references and the differences seen are held down the rows. Each row asks in
    // advance for its bytes [aheadFrom, aheadFrom + aheadBytes), a later tile's part of it: the
    // band's rows are more streams than the processor follows, so that otherwise each of their
    // lines is waited for (on one thread that doubles the time of a band that is not in the
    // caches). The next tile's part asked for a tile's time ahead still comes late: a row asks
    // for the one after it, the first whole tile of a band for both.
    static void wholeTile(const Planes& planes, unsigned char* const* tile, int firstRow, int rows,
                          const unsigned char* s, std::ptrdiff_t stride, const unsigned char* reference,
                          unsigned char* differs, int aheadFrom, int aheadBytes)
    {
        Marks marks(reference);
        bool stream = Stream;
#pragma GCC unroll 4
        for (int c = 0; c < K && stream; ++c)
            stream = alignedTo(tile[c], sizeof(Vector));
        unsigned char* at[K];
        for (int r = firstRow; r < firstRow + rows; ++r, s += stride) {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c)
                at[c] = tile[c] + std::ptrdiff_t(r) * kSplitTileSide;
            for (int o = 0; o < aheadBytes; o += 64)
                __builtin_prefetch(s + aheadFrom + o, 0, 3);
#pragma GCC unroll 4
            for (int x = 0; x < kSplitTileSide; x += V::kWidth)
                step(planes, at, x, s, marks, stream);
        }
        marks.report(differs);
    }

    // Tile after tile, all the rows of each, so that the rows fill a tile's planes line after
    // line; the first and last tiles may be partial and go row by row.
    static void run(const SplitBytesBand& b)
    {
        const Planes planes;
        const int tiles = (b.firstColumn + b.width + kSplitTileSide - 1) / kSplitTileSide;
        unsigned char* tile[K];
        unsigned char* at[K];
        bool firstWhole = true;
        for (int j = 0; j < tiles; ++j) {
            const int x = j == 0 ? 0 : j * kSplitTileSide - b.firstColumn;
            const int end = (j + 1) * kSplitTileSide - b.firstColumn;
            const int n = (b.width < end ? b.width : end) - x;
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c)
                tile[c] = b.tileStarts[j * K + c];
            const unsigned char* from = b.source + std::ptrdiff_t(x) * K;
            const unsigned char* reference = b.references + j * K;
            unsigned char* differs = b.differs + j * K;
            if (n == kSplitTileSide) {
                const int next = b.width - x - kSplitTileSide; // pixels past this tile
                const int skip = firstWhole ? 0 : kSplitTileSide; // pixels asked for already
                const int span = firstWhole ? 2 * kSplitTileSide : kSplitTileSide;
                const int ahead = next - skip < span ? next - skip : span;
                wholeTile(planes, tile, b.firstRow, b.rows, from, b.sourceStride, reference, differs,
                          (kSplitTileSide + skip) * K, ahead > 0 ? ahead * K : 0);
                firstWhole = false;
                continue;
            }
            for (int r = 0; r < b.rows; ++r) {
#pragma GCC unroll 4
                for (int c = 0; c < K; ++c)
                    at[c] = tile[c] + std::ptrdiff_t(b.firstRow + r) * kSplitTileSide;
                stretch(planes, at, from + std::ptrdiff_t(r) * b.sourceStride, n, reference, differs);
            }
        }
    }
};

// The band (already checked) over the lanes V.
template <class V>
void splitBand(const SplitBytesBand& b)
{
    switch (b.planeCount * 2 + (b.stream ? 1 : 0)) {
    case 2: SplitKernel<V, 1, false>::run(b); return;
    case 3: SplitKernel<V, 1, true>::run(b); return;
    case 4: SplitKernel<V, 2, false>::run(b); return;
    case 5: SplitKernel<V, 2, true>::run(b); return;
    case 6: SplitKernel<V, 3, false>::run(b); return;
    case 7: SplitKernel<V, 3, true>::run(b); return;
    case 8: SplitKernel<V, 4, false>::run(b); return;
    case 9: SplitKernel<V, 4, true>::run(b); return;
    default: return;
    }
}

} // namespace

} // namespace Tavno::DataStorage
