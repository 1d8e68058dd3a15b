#include "resample/TileHalving.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/VectorRounding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Tavno::DataStorage {

namespace {

constexpr int kTile = 64;
constexpr int kHalf = kTile / 2;

#if TAVNO_RESAMPLE_AVX2
// The 16 means (sum + 2) / 4 of the 2 x 2 boxes whose top halves are the 32 bytes at a and
// whose bottom halves are the 32 bytes at b, as 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i boxMeans(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i pairsA = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), ones);
    const __m256i pairsB = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), ones);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(pairsA, pairsB), _mm256_set1_epi16(2)), 2);
}

// The quarter of a destination tile that one 64 x 64 source tile makes: its 32 rows of 32
// means, each row from one pair of source rows (64 bytes each), at a row step of 64. Each row
// pair read requests the same two lines of the tile at ahead (none when null), and every other
// one a line of the destination at aheadOut for writing (none when null): a tile's lines are
// requested while the one before is made, at the pace it is read. A source tile is a page of
// its own, where the hardware's streams stop, and the destination's lines, requested for
// writing, are not read from memory in the middle of the stores.
__attribute__((target("avx2,prfchw"))) void halveQuarterAvx2(const std::uint8_t* from, std::uint8_t* quarter,
                                                              const std::uint8_t* ahead, std::uint8_t* aheadOut)
{
    for (int r = 0; r < kHalf; ++r) {
        const std::uint8_t* a = from + 2 * kTile * r;
        if (ahead) {
            __builtin_prefetch(ahead + 2 * kTile * r, 0, 2);
            __builtin_prefetch(ahead + 2 * kTile * r + kTile, 0, 2);
        }
        if (aheadOut && (r & 1) == 0)
            __builtin_prefetch(aheadOut + kHalf * r, 1, 2);
        const __m256i low = boxMeans(a, a + kTile);
        const __m256i high = boxMeans(a + 32, a + kTile + 32);
        // packus interleaves the halves lane by lane: the permute puts the 32 means in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(quarter + kTile * r), bytes);
    }
}

// The top or bottom half of a destination tile (32 rows of 64 means) from the two source tiles
// side by side at left and right, which make its left and right quarters as halveQuarterAvx2
// does, with the requests of the same lines of the tiles at aheadLeft and aheadRight (each
// none when null) and of the two rows of the half at aheadOut that are written to the caches
// (none when null). The half's first and last rows go to the caches, where the tile's closing
// looks at its first and last rows; the others stream past them, which spares reading the
// destination's lines from memory only to replace them. Postcondition: the caller fences the
// streamed stores (_mm_sfence) before the tile is closed.
__attribute__((target("avx2,prfchw"))) void halveHalfAvx2(const std::uint8_t* left, const std::uint8_t* right,
                                                           std::uint8_t* half, const std::uint8_t* aheadLeft,
                                                           const std::uint8_t* aheadRight, std::uint8_t* aheadOut)
{
    if (aheadOut) {
        __builtin_prefetch(aheadOut, 1, 2);
        __builtin_prefetch(aheadOut + (kHalf - 1) * kTile, 1, 2);
    }
    for (int r = 0; r < kHalf; ++r) {
        if (aheadLeft) {
            __builtin_prefetch(aheadLeft + 2 * kTile * r, 0, 2);
            __builtin_prefetch(aheadLeft + 2 * kTile * r + kTile, 0, 2);
        }
        if (aheadRight) {
            __builtin_prefetch(aheadRight + 2 * kTile * r, 0, 2);
            __builtin_prefetch(aheadRight + 2 * kTile * r + kTile, 0, 2);
        }
        const std::uint8_t* a = left + 2 * kTile * r;
        const std::uint8_t* b = right + 2 * kTile * r;
        const __m256i low = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(boxMeans(a, a + kTile), boxMeans(a + 32, a + kTile + 32)), 0xD8);
        const __m256i high = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(boxMeans(b, b + kTile), boxMeans(b + 32, b + kTile + 32)), 0xD8);
        auto* row = reinterpret_cast<__m256i*>(half + kTile * r);
        if (r == 0 || r == kHalf - 1) {
            _mm256_storeu_si256(row, low);
            _mm256_storeu_si256(row + 1, high);
        } else {
            _mm256_stream_si256(row, low);
            _mm256_stream_si256(row + 1, high);
        }
    }
}

// The requests of halveQuarterAvx2 alone, for a quarter made without it.
__attribute__((target("prfchw"))) void requestQuarter(const std::uint8_t* ahead, std::uint8_t* aheadOut)
{
    for (int r = 0; r < kHalf; ++r) {
        if (ahead) {
            __builtin_prefetch(ahead + 2 * kTile * r, 0, 2);
            __builtin_prefetch(ahead + 2 * kTile * r + kTile, 0, 2);
        }
        if (aheadOut && (r & 1) == 0)
            __builtin_prefetch(aheadOut + kHalf * r, 1, 2);
    }
}
#endif

// How a quarter of a destination tile is made: not at all (no destination pixel of it has a
// source pixel), from a uniform source tile's value, by the kernel straight into the tile
// (every box whole), or by the kernel into scratch and the cut boxes one by one.
enum class Quarter : std::uint8_t { Skip, Fill, Whole, Part };

// A destination tile with what makes its quarters, open from its opening to the run's end.
struct Halving {
    Halving(const DataChannel* src, DataChannel* dst)
        : in{{src, -1}, {src, -1}, {src, -1}, {src, -1}}, out(dst, -1, DataChannel::TileReadWrite::ProbeLater)
    {
    }
    DataChannel::TileReadOnly in[4];
    DataChannel::TileReadWrite out;
    std::uint8_t value[4] = {};
    Quarter how[4] = {};
    int x0 = 0, y0 = 0; // the tile's first destination pixel
};

// A run's tiles, none open yet: make(i) for each.
template <typename Make, size_t... I>
std::array<Halving, sizeof...(I)> closedRun(const Make& make, std::index_sequence<I...>)
{
    return {make(I)...};
}

#if TAVNO_RESAMPLE_AVX2
// Orders the stores streamed past the caches before whatever follows on this thread (a tile's
// closing, which other threads' openings then see).
struct StreamFence {
    StreamFence() = default;
    StreamFence(const StreamFence&) = delete;
    StreamFence& operator=(const StreamFence&) = delete;
    ~StreamFence() { _mm_sfence(); }
};
#endif

// Destination pixels x < reachX have a source pixel in their box, x < wholeX a whole box
// (likewise for rows).
struct Reach {
    int sw, sh, reachX, reachY, wholeX, wholeY;

    Reach(int sourceWidth, int sourceHeight, int dw, int dh)
        : sw(sourceWidth), sh(sourceHeight), reachX(std::min(dw, (sourceWidth + 1) / 2)),
          reachY(std::min(dh, (sourceHeight + 1) / 2)), wholeX(std::min(dw, sourceWidth / 2)),
          wholeY(std::min(dh, sourceHeight / 2))
    {
    }
};

#if TAVNO_RESAMPLE_AVX2
// Quarter q of h from its source tile at from, whose first pixel is (2 qx, 2 qy) for the
// quarter's first destination pixel (qx, qy): the whole boxes by the kernel through scratch,
// the boxes cut by the source's edges each as (sum + n / 2) / n of its n pixels, as the boxed
// reduction rounds.
void halvePart(const Reach& r, const std::uint8_t* from, std::uint8_t* o, int qx, int qy, int x0, int y0)
{
    alignas(32) std::uint8_t means[kHalf * kTile];
    // Beyond the source's edge the tile holds stale bytes: their means are not used.
    halveQuarterAvx2(from, means, nullptr, nullptr);
    const int x1 = std::min(qx + kHalf, r.reachX), y1 = std::min(qy + kHalf, r.reachY);
    const int wx = std::min(x1, r.wholeX), wy = std::min(y1, r.wholeY);
    for (int y = qy; y < wy; ++y)
        if (wx > qx)
            std::memcpy(o + (y - y0) * kTile + (qx - x0), means + (y - qy) * kTile, size_t(wx - qx));
    for (int y = qy; y < y1; ++y)
        for (int x = y < wy ? std::max(qx, wx) : qx; x < x1; ++x) {
            const int c1 = std::min(2 * x + 2, r.sw), r1 = std::min(2 * y + 2, r.sh);
            unsigned sum = 0;
            for (int row = 2 * y; row < r1; ++row)
                for (int c = 2 * x; c < c1; ++c)
                    sum += from[(row - 2 * qy) * kTile + (c - 2 * qx)];
            const unsigned n = unsigned((r1 - 2 * y) * (c1 - 2 * x));
            o[(y - y0) * kTile + (x - x0)] = std::uint8_t((sum + n / 2) / n);
        }
}
#endif

} // namespace

bool canHalveChannels()
{
    return ns_Rounding::hasAvx2();
}

bool halveChannels(const std::vector<const DataChannel*>& srcs, const std::vector<DataChannel*>& dsts,
                   Tasks::ParallelProgress& steps)
{
#if TAVNO_RESAMPLE_AVX2
    const int dw = dsts[0]->width(), dh = dsts[0]->height();
    const Reach reach(srcs[0]->width(), srcs[0]->height(), dw, dh);
    const int tilesX = (dw + kTile - 1) / kTile, tilesY = (dh + kTile - 1) / kTile;
    const std::int64_t perChannel = std::int64_t(tilesX) * tilesY;
    const std::int64_t total = perChannel * std::int64_t(srcs.size());
    auto channelOf = [&](std::int64_t k) { return size_t(std::min(k, total - 1) / perChannel); };

    auto open = [&](Halving& h, std::int64_t k) {
        const DataChannel* src = srcs[channelOf(k)];
        DataChannel* dst = dsts[channelOf(k)];
        const std::int64_t t = k % perChannel;
        const int tx = int(t % tilesX), ty = int(t / tilesX);
        h.x0 = tx * kTile;
        h.y0 = ty * kTile;
        for (int q = 0; q < 4; ++q) {
            const int qx = h.x0 + (q & 1) * kHalf, qy = h.y0 + (q >> 1) * kHalf;
            h.how[q] = Quarter::Skip;
            if (qx >= reach.reachX || qy >= reach.reachY)
                continue;
            // Its pixels have source pixels: the source tile is in the grid.
            if (h.in[q].switchToUnlessUniform((2 * ty + (q >> 1)) * src->tilesAcross() + 2 * tx + (q & 1), &h.value[q]))
                h.how[q] = Quarter::Fill;
            else if (qx + kHalf <= reach.wholeX && qy + kHalf <= reach.wholeY)
                h.how[q] = Quarter::Whole;
            else
                h.how[q] = Quarter::Part;
        }
        h.out.switchTo(ty * dst->tilesAcross() + tx);
    };
    // The records of tiles [first, last), a row of one channel at a time: their openings then
    // wait for memory once, not once a tile.
    auto requestRun = [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t k = first; k < last;) {
            const std::int64_t t = k % perChannel;
            const std::int64_t end = std::min({last, k + (tilesX - t % tilesX), (k / perChannel + 1) * perChannel});
            const DataChannel* src = srcs[channelOf(k)];
            const DataChannel* dst = dsts[channelOf(k)];
            const int tx0 = int(t % tilesX), tx1 = tx0 + int(end - k), ty = int(t / tilesX);
            const int across = src->tilesAcross();
            for (int r = 2 * ty; r < 2 * ty + 2; ++r)
                src->requestTiles(r * across + 2 * tx0, r * across + std::min(2 * tx1, across));
            dst->requestTiles(ty * dst->tilesAcross() + tx0, ty * dst->tilesAcross() + tx1);
            k = end;
        }
    };
    // next: the tile made after h, if any, whose lines are requested meanwhile.
    auto make = [&](Halving& h, const Halving* next) {
        auto* o = static_cast<std::uint8_t*>(h.out.data());
        auto* soonOut = next ? static_cast<std::uint8_t*>(next->out.data()) : nullptr;
        auto soonRead = [&](int q) {
            const bool read = next && (next->how[q] == Quarter::Whole || next->how[q] == Quarter::Part);
            return read ? static_cast<const std::uint8_t*>(next->in[q].data()) : nullptr;
        };
        // Tiles lie at page boundaries in their chunks; the streamed stores need 32.
        const bool aligned = (reinterpret_cast<std::uintptr_t>(o) & 31) == 0;
        for (int half = 0; half < 2; ++half) {
            const int q0 = 2 * half;
            if (aligned && h.how[q0] == Quarter::Whole && h.how[q0 + 1] == Quarter::Whole) {
                // The tile's 64-byte rows written whole.
                halveHalfAvx2(static_cast<const std::uint8_t*>(h.in[q0].data()),
                              static_cast<const std::uint8_t*>(h.in[q0 + 1].data()), o + half * kHalf * kTile,
                              soonRead(q0), soonRead(q0 + 1), soonOut ? soonOut + half * kHalf * kTile : nullptr);
                continue;
            }
            for (int q = q0; q < q0 + 2; ++q) {
                const int qx = h.x0 + (q & 1) * kHalf, qy = h.y0 + (q >> 1) * kHalf;
                const auto* from = static_cast<const std::uint8_t*>(h.in[q].data());
                const std::uint8_t* soon = soonRead(q);
                std::uint8_t* soonQuarter = soonOut ? soonOut + q * (kTile / 4) * kTile : nullptr;
                switch (h.how[q]) {
                case Quarter::Whole:
                    halveQuarterAvx2(from, o + (qy - h.y0) * kTile + (qx - h.x0), soon, soonQuarter);
                    break;
                case Quarter::Part:
                    requestQuarter(soon, soonQuarter);
                    halvePart(reach, from, o, qx, qy, h.x0, h.y0);
                    break;
                case Quarter::Fill: {
                    requestQuarter(soon, soonQuarter);
                    const int x1 = std::min(qx + kHalf, reach.reachX), y1 = std::min(qy + kHalf, reach.reachY);
                    for (int y = qy; y < y1; ++y)
                        std::memset(o + (y - h.y0) * kTile + (qx - h.x0), h.value[q], size_t(x1 - qx));
                    break;
                }
                case Quarter::Skip:
                    requestQuarter(soon, soonQuarter);
                    break;
                }
            }
        }
    };
    // Runs of consecutive tiles over every channel (no channel waits for the slowest tile of
    // the one before). A run's tiles are all opened first and closed after the last is made:
    // each opening and closing is a few atomic steps, and each of those waits for the reads and
    // writes in flight, so that between them the tiles stream through undisturbed.
    constexpr std::int64_t kRun = 8;
    return Tasks::parallelForEachWhile((total + kRun - 1) / kRun, [&](std::int64_t run) {
        const std::int64_t first = run * kRun, last = std::min(total, first + kRun);
        // Each tile's accessors on its own channels, so that opening them locks nothing twice.
        std::array<Halving, kRun> tiles = closedRun(
            [&](size_t i) {
                const size_t c = channelOf(first + std::int64_t(i));
                return Halving(srcs[c], dsts[c]);
            },
            std::make_index_sequence<kRun>());
        requestRun(first, last);
        // Declared after the tiles, so that the streamed stores are fenced before any closes.
        const StreamFence fence;
        for (std::int64_t k = first; k < last; ++k)
            open(tiles[size_t(k - first)], k);
        for (std::int64_t k = first; k < last; ++k) {
            make(tiles[size_t(k - first)], k + 1 < last ? &tiles[size_t(k + 1 - first)] : nullptr);
            // The tile stays written either way.
            if (steps.cancelled())
                return false;
            steps.step();
        }
        return true;
    });
#else
    (void)srcs;
    (void)dsts;
    (void)steps;
    return true;
#endif
}

} // namespace Tavno::DataStorage
