#include "resample/TiledBoxBlur.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/FreshTiles.h"
#include "core/tiles/TileRefBatch.h"
#include "resample/ElementRounding.h"
#include "resample/BlurScratch.h"
#include "resample/VectorRounding.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>


namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;

namespace ns_cltBlur {

// One strip in flight. Its passes advance together block by block, each a fixed number of
// blocks behind the one before, so the strip's rows pass through small rings of blocks that
// stay in the core's cache instead of whole-strip buffers: ring 0 holds the loaded blocks and
// ring p + 1 the output of pass p.
struct TB_Lane {
    std::vector<AlignedVector<float>> rings;
    TB_AuxData aux;                                 // one 64-float running sum per pass
    std::vector<DataChannel::TileReadOnly> readers; // the source tiles of the strip
    std::vector<unsigned char> staged;              // finished destination tiles, until the strip is stored
    std::vector<std::uint8_t> started;              // per pass: its running sum has begun
    std::vector<const void*> blocks;                // where the first pass reads each block
    // The strip's destination tiles of the blocks in hand and the next few, open for writing
    // as one run (tiles writeFirst ...): a run takes the channel's slot locks, which every
    // thread writing the channel takes too, once for four tiles instead of once a tile. The
    // tiles stay open until the run is done, by when their streamed stores have drained
    // (releaseWrite).
    std::vector<DataChannel::TileReadWrite> writes;
    int writeFirst = 0;
    int writeCount = 0;
    std::optional<FreshTiles> fresh; // for shared destination tiles, until the strip ends
    // Ring 0 for integer sources: blocks of elements, which the first pass reads as floats.
    AlignedVector<std::uint8_t> bytes;
    AlignedVector<std::uint16_t> words;
};

namespace {

constexpr int kTile = 64;
constexpr int kBlock = kTile * kTile;

bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCancelled();
}

RectT<int> clipIfNotEmpty(const RectT<int>& r, const RectT<int>& bounds)
{
    return r.isEmpty() ? r : (r & bounds);
}

using ns_Rounding::hasAvx2;
#if TAVNO_RESAMPLE_AVX2
using ns_Rounding::storeEight;
#endif

// ---- reading a tile into a strip block --------------------------------------------------------

// The part r of one source tile (channel coordinates; r starts at the tile's corner) into the
// block at f, in the tile's layout.
template <typename In>
void loadTilePiece(const In* p, const RectT<int>& r, In* f)
{
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(f + kTile * y, p + kTile * y, sizeof(In) * size_t(r.width()));
}

// The blocks of ring 0 in the source's element type.
template <typename In>
In* ringZero(TB_Lane& lane, size_t elements)
{
    if constexpr (std::is_same_v<In, float>) {
        return lane.rings[0].data();
    } else {
        AlignedVector<In>& ring = [&]() -> AlignedVector<In>& {
            if constexpr (std::is_same_v<In, std::uint8_t>)
                return lane.bytes;
            else
                return lane.words;
        }();
        if (ring.size() < elements)
            ring.assign(elements, In(0));
        return ring.data();
    }
}

// ---- writing a block transposed ---------------------------------------------------------------

#if TAVNO_RESAMPLE_AVX2

// Stream: floats go straight to memory past the caches (tile 32-byte aligned): the scratch
// channel is read back only after every strip of the sweep, long after they would have left
// the caches, and its lines are then not first fetched only to be overwritten.
template <typename Out, bool Clamp, bool Stream>
__attribute__((target("avx2"), always_inline)) inline void putEight(Out* o, __m256 v)
{
    if constexpr (Stream && std::is_same_v<Out, float> && !Clamp)
        _mm256_stream_ps(o, v);
    else
        storeEight<Out, Clamp>(o, v);
}

// Rows x0 ... x0 + 7 of a block, columns y0 ... y0 + 7, transposed in registers: v[k] holds
// column y0 + k.
__attribute__((target("avx2"), always_inline)) inline void transposeEight(const float* b, __m256 v[8])
{
    const __m256 r0 = _mm256_loadu_ps(b), r1 = _mm256_loadu_ps(b + kTile);
    const __m256 r2 = _mm256_loadu_ps(b + 2 * kTile), r3 = _mm256_loadu_ps(b + 3 * kTile);
    const __m256 r4 = _mm256_loadu_ps(b + 4 * kTile), r5 = _mm256_loadu_ps(b + 5 * kTile);
    const __m256 r6 = _mm256_loadu_ps(b + 6 * kTile), r7 = _mm256_loadu_ps(b + 7 * kTile);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5);
    const __m256 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    v[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    v[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    v[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    v[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    v[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    v[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    v[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    v[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Sixteen block rows at a time, so that each tile row's 64-byte line of floats is written by
// two stores in a row.
template <typename Out, bool Clamp, bool Stream = false>
__attribute__((target("avx2"))) void transposeWholeAvx2(const float* block, Out* tile)
{
    for (int y0 = 0; y0 < kTile; y0 += 8)
        for (int x0 = 0; x0 < kTile; x0 += 16) {
            __m256 a[8], b[8];
            transposeEight(block + kTile * x0 + y0, a);
            transposeEight(block + kTile * (x0 + 8) + y0, b);
            Out* o = tile + kTile * y0 + x0;
            for (int k = 0; k < 8; ++k) {
                putEight<Out, Clamp, Stream>(o + kTile * k, a[k]);
                putEight<Out, Clamp, Stream>(o + kTile * k + 8, b[k]);
            }
        }
    if constexpr (Stream)
        _mm_sfence(); // the streamed stores are seen before the tile is let go
}

// GCC 12 takes the undefined vectors some AVX-512 intrinsics start from for uninitialized values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using ns_Rounding::hasAvx512;

// Sixteen results stored as storeSixteen stores them; Stream as for putEight (o 64-byte
// aligned).
template <typename Out, bool Clamp, bool Stream>
__attribute__((target("avx512f"), always_inline)) inline void putSixteen(Out* o, __m512 v)
{
    if constexpr (Stream && std::is_same_v<Out, float> && !Clamp)
        _mm512_stream_ps(o, v);
    else
        ns_Rounding::storeSixteen<Out, Clamp>(o, v);
}

// Block rows x0 ... x0 + 15, columns y0 ... y0 + 15, transposed in registers: v[k] holds
// column y0 + k.
__attribute__((target("avx512f"), always_inline)) inline void transposeSixteen(const float* b, __m512 v[16])
{
    __m512 t[16], u[16];
#pragma GCC unroll 16
    for (int k = 0; k < 8; ++k) {
        const __m512 r0 = _mm512_loadu_ps(b + kTile * (2 * k)), r1 = _mm512_loadu_ps(b + kTile * (2 * k + 1));
        t[2 * k] = _mm512_unpacklo_ps(r0, r1);
        t[2 * k + 1] = _mm512_unpackhi_ps(r0, r1);
    }
    // Within each 128-bit lane j, u[4k + q] holds column 4j + q of rows 4k ... 4k + 3.
#pragma GCC unroll 16
    for (int k = 0; k < 4; ++k) {
        u[4 * k + 0] = _mm512_shuffle_ps(t[4 * k], t[4 * k + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[4 * k + 1] = _mm512_shuffle_ps(t[4 * k], t[4 * k + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[4 * k + 2] = _mm512_shuffle_ps(t[4 * k + 1], t[4 * k + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[4 * k + 3] = _mm512_shuffle_ps(t[4 * k + 1], t[4 * k + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 16
    for (int q = 0; q < 4; ++q) {
        const __m512 a = _mm512_shuffle_f32x4(u[q], u[4 + q], 0x88), b2 = _mm512_shuffle_f32x4(u[q], u[4 + q], 0xDD);
        const __m512 c = _mm512_shuffle_f32x4(u[8 + q], u[12 + q], 0x88), d = _mm512_shuffle_f32x4(u[8 + q], u[12 + q], 0xDD);
        v[q] = _mm512_shuffle_f32x4(a, c, 0x88);
        v[8 + q] = _mm512_shuffle_f32x4(a, c, 0xDD);
        v[4 + q] = _mm512_shuffle_f32x4(b2, d, 0x88);
        v[12 + q] = _mm512_shuffle_f32x4(b2, d, 0xDD);
    }
}

// Tile rows y0 ... y0 + 15 in turn, each written left to right.
template <typename Out, bool Clamp, bool Stream = false>
__attribute__((target("avx512f"))) void transposeWholeAvx512(const float* block, Out* tile)
{
    for (int y0 = 0; y0 < kTile; y0 += 16)
        for (int x0 = 0; x0 < kTile; x0 += 16) {
            __m512 v[16];
            transposeSixteen(block + kTile * x0 + y0, v);
            Out* o = tile + kTile * y0 + x0;
#pragma GCC unroll 16
            for (int k = 0; k < 16; ++k)
                putSixteen<Out, Clamp, Stream>(o + kTile * k, v[k]);
        }
    if constexpr (Stream)
        _mm_sfence();
}

// A whole tile of T from a buffer into to (64-byte aligned) with stores past the caches, so
// that the tile's old lines are not fetched only to be overwritten. Returns whether two of its
// elements differ, compared bit for bit as the tile check compares them. Without Fence the
// caller fences the stores before the tile is let go.
template <typename T, bool Fence = true>
__attribute__((target("avx512f"))) bool streamTileAvx512(const T* from, T* to)
{
    std::uint32_t first = 0; // the first element repeated over 32 bits
    if constexpr (sizeof(T) == 1)
        first = 0x01010101u * std::uint32_t(from[0]);
    else if constexpr (sizeof(T) == 2)
        first = 0x00010001u * std::uint32_t(from[0]);
    else
        std::memcpy(&first, from, sizeof first);
    const __m512i pattern = _mm512_set1_epi32(std::int32_t(first));
    const char* f = reinterpret_cast<const char*>(from);
    char* t = reinterpret_cast<char*>(to);
    __mmask16 differ = 0;
    for (size_t i = 0; i < sizeof(T) * size_t(kBlock); i += 64) {
        const __m512i v = _mm512_loadu_si512(f + i);
        differ = __mmask16(differ | _mm512_cmpneq_epi32_mask(v, pattern));
        _mm512_stream_si512(reinterpret_cast<__m512i*>(t + i), v);
    }
    if constexpr (Fence)
        _mm_sfence();
    return differ != 0;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

#if TAVNO_RESAMPLE_AVX2

// The whole-block transpositions of one vector unit, with the stores chosen at compile time.
struct Avx512Whole {
    template <typename Out, bool Clamp, bool Stream>
    static void run(const float* block, Out* tile)
    {
        transposeWholeAvx512<Out, Clamp, Stream>(block, tile);
    }
};
struct Avx2Whole {
    template <typename Out, bool Clamp, bool Stream>
    static void run(const float* block, Out* tile)
    {
        transposeWholeAvx2<Out, Clamp, Stream>(block, tile);
    }
};

// Floats left unclamped stream into tiles aligned to the unit's stores.
template <typename Unit, typename Out>
void transposeWholeOn(const float* block, Out* tile, bool clamp, bool stream, std::uintptr_t alignment)
{
    if constexpr (std::is_same_v<Out, float>) {
        if (stream && !clamp && (reinterpret_cast<std::uintptr_t>(tile) & (alignment - 1)) == 0) {
            Unit::template run<Out, false, true>(block, tile);
            return;
        }
    }
    if (clamp)
        Unit::template run<Out, true, false>(block, tile);
    else
        Unit::template run<Out, false, false>(block, tile);
}

#endif

// The results of part (tile coordinates) of a block, converted, into a tile (row stride 64):
// tile element (x, y) is the block's row x, column y.
template <typename Out>
void transposeBlock(const float* block, Out* tile, const RectT<int>& part, bool clamp, bool stream = false)
{
#if TAVNO_RESAMPLE_AVX2
    if (part == RectT<int>{0, 0, kTile, kTile}) {
        if (hasAvx512()) {
            transposeWholeOn<Avx512Whole>(block, tile, clamp, stream, 64);
            return;
        }
        if (hasAvx2()) {
            transposeWholeOn<Avx2Whole>(block, tile, clamp, stream, 32);
            return;
        }
    } else if (hasAvx2() && !part.isEmpty()) {
        // A tile at the channel's edge: the whole block converted in registers, then only its
        // part copied, costs a fraction of converting element by element through the columns.
        // The block's rows past the part hold whatever the ring held; they are converted too,
        // never stored.
        alignas(64) Out whole[kBlock];
        transposeBlock<Out>(block, whole, RectT<int>{0, 0, kTile, kTile}, clamp);
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(tile + kTile * y + part.left, whole + kTile * y + part.left,
                        sizeof(Out) * size_t(part.width()));
        return;
    }
#endif
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            tile[kTile * y + x] = ns_Rounding::fromFloat<Out>(block[kTile * x + y], clamp);
}

// Whether the block's 4096 floats differ anywhere bit for bit, as the tile check compares them.
bool holdsTwoValues(const float* block)
{
    std::uint32_t first;
    std::memcpy(&first, block, sizeof first);
    for (int i = 1; i < kBlock; ++i) {
        std::uint32_t w;
        std::memcpy(&w, block + i, sizeof w);
        if (w != first)
            return true;
    }
    return false;
}

// A whole tile copied as streamTileAvx512 copies it, when the processor and the destination's
// alignment allow; the tile being written is then decided by the values copied, without the
// check reading the streamed lines back from memory (a uniform tile still gets its check).
// False: nothing was copied. Without Fence the caller fences the stores (releaseWrite) before
// the tile is let go.
template <typename T, bool Fence = true>
bool streamTile(const T* from, DataChannel::TileReadWrite& to)
{
#if TAVNO_RESAMPLE_AVX2
    if (hasAvx512() && (reinterpret_cast<std::uintptr_t>(to.data()) & 63) == 0) {
        if (streamTileAvx512<T, Fence>(from, static_cast<T*>(to.data())))
            to.setMonotoneStrategy(DataChannel::TileReadWrite::KnownMixed);
        return true;
    }
#endif
    (void)from;
    (void)to;
    return false;
}

// Lets go of the lane's destination tiles left open, once their streamed stores are fenced.
void releaseWrite(TB_Lane& lane)
{
    if (lane.writeCount == 0)
        return;
#if TAVNO_RESAMPLE_AVX2
    _mm_sfence();
#endif
    const int n = lane.writeCount;
    lane.writeCount = 0;
    DataChannel::TileReadWrite::doneRun(lane.writes.data(), n);
}

// Releases the lane's open destination tiles, and the new tiles it made for them and did not
// use, however the work on the strip ends.
struct ReleaseWrite {
    TB_Lane& lane;
    ~ReleaseWrite()
    {
        releaseWrite(lane);
        lane.fresh.reset();
    }
};

// Destination tiles a lane opens together; a stripe's lock is taken once for those of its run
// of four slots.
constexpr int kWriteRun = 8;

// ---- one strip ----------------------------------------------------------------------------------

// Blocks of a ring: enough for a pass to read the blocks its reach spans around the block in
// hand (tileRadius on either side and one more for the leaving row) while the pass before runs
// tileRadius blocks ahead; a power of two so that rows are found by a mask.
int ringBlocks(const TB_AlgData& alg)
{
    int q = 1;
    while (q < 2 * alg.tileRadius + 2)
        q *= 2;
    return q;
}

// The tile rectangle a sweep over srcRect walks.
RectT<int> sweepTiles(const RectT<int>& srcRect)
{
    return {srcRect.left >> 6, srcRect.top >> 6, (srcRect.right + 63) >> 6, (srcRect.bottom + 63) >> 6};
}

// Where the result of block b of strip tx goes: the destination tile and its part.
struct BlockTarget {
    int tile = -1;          // -1: the block lies outside the destination
    RectT<int> bounds;      // the tile clipped to the destination channel
    RectT<int> part;        // bounds cut to the destination rectangle, in tile coordinates
    bool whole = false;     // bounds lie inside the destination rectangle
};

// The strips of one sweep: the source rectangle's tile columns. Sweep 1 stores a strip's
// blocks in the scratch channel as they are finished; sweep 2, whose destination is the
// caller's, keeps them until the strip is done, so that a cancelled strip leaves the
// destination as it was.
template <typename In, typename Out>
class Sweep {
public:
    Sweep(const DataChannel* src, DataChannel* dst, const TB_AlgData& alg, const RectT<int>& srcRect,
          const RectT<int>& dstRect, const PointT<int>& origin, bool clamp, bool keepUntilDone, bool stream = true)
        : src_(src), srcBounds_(src ? src->rect() : srcRect), dst_(dst), alg_(alg), dstRect_(dstRect),
          origin_(origin), clamp_(clamp), keepUntilDone_(keepUntilDone), stream_(stream),
          tileRect_(sweepTiles(srcRect)),
          ring_(ringBlocks(alg)), rowMask_(kTile * ring_ - 1), pass_(TB_PickStripPass(Check_SSEAvailable())),
          firstPass_(TB_PickBlockPass<In>(Check_SSEAvailable())), rows_(TB_PickStripRows(Check_SSEAvailable())),
          firstRows_(TB_PickBlockRows<In>(Check_SSEAvailable()))
    {
    }

    const RectT<int>& tileRect() const { return tileRect_; }

    // Strip tx with the lane's buffers; false when cancelled before the strip was stored.
    bool run(int tx, TB_Lane& lane, Tasks::ParallelProgress& steps) const;

    // Strip tx fed block by block by the caller instead of read from the source channel: after
    // feed, the caller writes block b (a whole block of floats in strip layout) to
    // fedBlock(lane, b) before step s = b - tileRadius, and ends with finishFed. Every block
    // is computed as run computes it from the same floats, without the uniform-tile shortcut.
    // A ring of a few blocks is all the input it holds.
    void feed(TB_Lane& lane) const;
    float* fedBlock(TB_Lane& lane, int b) const;
    int fedSteps() const { return tileRect_.height() + (alg_.passes - 1) * alg_.tileRadius; }
    // False when cancelled.
    bool fedStep(int tx, int s, TB_Lane& lane, Tasks::ParallelProgress& steps) const;
    void finishFed(TB_Lane& lane, int tx) const { storeKept(lane, tx); }
    // Asks the caches for the records of the destination tiles strip tx writes, which lie in
    // one tile row: each opening otherwise waits for its record to come from memory.
    void requestTargets(int tx) const;

    // Block b of strip tx on its own, every pass a few rows past the block for the next one to
    // read, stored as run stores it. Below the strip's first block the passes begin their
    // running sums afresh above the block (each as far above as the next pass reads), so a
    // block depends on its source rows only and blocks can be computed in any order: the bytes
    // are the same whoever computes which. For a strip without uniform tiles. One step a pass;
    // false when cancelled.
    // open: the strip's source tiles of blocks b - 1 ... b + 1 where it has them, the reader of
    // block k at stride * (k % 4).
    // into: where the result goes, transposed as into a scratch tile, instead of the
    // destination channel (a whole block of floats).
    bool restartBlock(int tx, int b, TB_Lane& lane, const DataChannel::TileReadOnly* open, size_t stride,
                      Tasks::ParallelProgress& steps, float* into = nullptr) const;

private:
    // The lane's buffers for a strip of the sweep.
    void prepare(TB_Lane& lane) const;
    // Step s of a strip: pass p on block s - p * tileRadius; the blocks it reads are in place.
    bool step(int tx, int s, TB_Lane& lane, Tasks::ParallelProgress& steps) const;
    // The uniform-tile flags of the strip; its tiles are opened for reading.
    void openStrip(TB_Lane& lane, int tx) const;
    // Block b of the strip into ring 0 (loaded, filled with its uniform value, or neither).
    void loadBlock(TB_Lane& lane, int tx, int b) const;
    BlockTarget target(int tx, int b) const;
    // The last pass's block b, stored or kept. reach: the blocks from b on whose tiles may be
    // opened with b's (1: the block is computed on its own, the next ones perhaps elsewhere).
    void finishBlock(TB_Lane& lane, int tx, int b, const float* block, int reach = kWriteRun) const;
    // The open destination tile of block b (target t), opened with the lane's next ones.
    DataChannel::TileReadWrite& openWrite(TB_Lane& lane, int tx, int b, const BlockTarget& t, int reach) const;
    void storeKept(TB_Lane& lane, int tx) const;

    const DataChannel* src_;  // null for a sweep whose blocks are fed (its bounds are srcRect)
    RectT<int> srcBounds_;
    DataChannel* dst_;
    const TB_AlgData& alg_;
    RectT<int> dstRect_;
    PointT<int> origin_;
    bool clamp_;
    bool keepUntilDone_;
    bool stream_; // finished float blocks go past the caches
    RectT<int> tileRect_;
    int ring_;
    int rowMask_;
    TB_StripPass pass_;
    TB_BlockPass firstPass_;
    TB_StripRows rows_;
    TB_BlockRows firstRows_;
};

template <typename In, typename Out>
void Sweep<In, Out>::openStrip(TB_Lane& lane, int tx) const
{
    TB_AuxData& aux = lane.aux;
    const int count = tileRect_.height();
    // One look at the channel's tile table per tile answers both whether it is uniform and
    // where its data is; opening resolves an undecided tile as isTileMonotone does.
    std::vector<DataChannel::TileReadOnly>& readers = lane.readers;
    readers.clear();
    readers.reserve(size_t(count));
    bool any = false;
    In runValue{};
    for (int b = 0; b < count; ++b) {
        aux.monotone[size_t(b)] = 0;
        readers.emplace_back(src_, src_->tilesAcross() * (tileRect_.top + b) + tx);
        const DataChannel::TileReadOnly& in = readers.back();
        if (!in.valid() || in.descriptor()->uniformState() == 0)
            continue;
        In v;
        in.getMonotoneValue(&v);
        // A run of accepted tiles shares one value; a uniform tile of another value directly
        // below an accepted one is loaded as ordinary data.
        if (b > 0 && aux.monotone[size_t(b - 1)] && !(runValue == v))
            continue;
        aux.monotone[size_t(b)] = 1;
        aux.values[size_t(b)] = float(v);
        runValue = v;
        any = true;
    }
    if (!any) {
        std::fill(aux.monotoneResult.begin(), aux.monotoneResult.begin() + count, 0);
        std::fill(aux.monotoneIdle.begin(), aux.monotoneIdle.begin() + count, 0);
        return;
    }
    ExpandMonotone(aux.monotoneResult, aux.monotone, count, alg_.totalTileRadius);
    // At a radius that is a whole number of tiles, the first row of a computed block reads the
    // last row of the block one beyond the pass's tile reach: keep that block loaded and
    // filled too, or it would hold whatever an earlier block left in its place.
    const int idleReach = alg_.tileRadius + (alg_.radius % kTile == 0 ? 1 : 0);
    ExpandMonotone(aux.monotoneIdle, aux.monotoneResult, count, idleReach);
}

template <typename In, typename Out>
void Sweep<In, Out>::loadBlock(TB_Lane& lane, int tx, int b) const
{
    const TB_AuxData& aux = lane.aux;
    DataChannel::TileReadOnly& in = lane.readers[size_t(b)];
    const int ty = tileRect_.top + b;
    const RectT<int> r = RectT<int>{kTile * tx, kTile * ty, kTile * tx + kTile, kTile * ty + kTile} & srcBounds_;
    // The tiles kAhead blocks on are asked for now, so that their lines come in together
    // instead of one miss after another, and in time: a block ahead leaves the first pass
    // waiting on memory when the scratch is read back.
    constexpr int kAhead = 2;
    const int blocks = int(lane.readers.size());
    for (int n = b == 0 ? 0 : b + kAhead; n <= b + kAhead && n < blocks; ++n) {
        const DataChannel::TileReadOnly& ahead = lane.readers[size_t(n)];
        if (aux.monotone[size_t(n)] || !ahead.valid())
            continue;
        const char* data = static_cast<const char*>(ahead.data());
        for (size_t i = 0; i < sizeof(In) * size_t(kBlock); i += 64)
            __builtin_prefetch(data + i, 0, 2);
    }
    In* f = ringZero<In>(lane, size_t(kBlock) * size_t(ring_)) + kBlock * (b & (ring_ - 1));
    lane.blocks[size_t(b)] = f;
    if (!r.isEmpty()) {
        if (!aux.monotone[size_t(b)]) {
            // Whole rows are the block itself: the first pass reads them in the tile, which
            // stays open until the strip ends.
            if (r.width() == kTile && in.valid()) {
                lane.blocks[size_t(b)] = in.data();
                return;
            }
            loadTilePiece<In>(static_cast<const In*>(in.data()), r, f);
        } else if (!aux.monotoneIdle[size_t(b)]) {
            // The run's value, exactly as the tile holds it.
            const In v = In(aux.values[size_t(b)]);
            for (int y = 0; y < r.height(); ++y)
                std::fill(f + kTile * y, f + kTile * y + r.width(), v);
        }
    }
    in.switchTo(-1); // done with the tile
}

template <typename In, typename Out>
BlockTarget Sweep<In, Out>::target(int tx, int b) const
{
    BlockTarget t;
    // Image rows of the strip become destination columns.
    const int column = tileRect_.top + b - origin_.y / kTile;
    const int row = tx - origin_.x / kTile;
    const RectT<int> tileBounds{kTile * column, kTile * row, kTile * column + kTile, kTile * row + kTile};
    t.bounds = tileBounds & dst_->rect();
    if (t.bounds.isEmpty())
        return t;
    t.tile = row * dst_->tilesAcross() + column;
    t.part = (t.bounds & dstRect_).translated(-tileBounds.left, -tileBounds.top);
    t.whole = t.bounds.left >= dstRect_.left && t.bounds.top >= dstRect_.top && t.bounds.right <= dstRect_.right &&
              t.bounds.bottom <= dstRect_.bottom;
    return t;
}

template <typename In, typename Out>
void Sweep<In, Out>::requestTargets(int tx) const
{
    const BlockTarget first = target(tx, 0);
    const BlockTarget last = target(tx, tileRect_.height() - 1);
    if (first.tile >= 0 && last.tile >= first.tile)
        dst_->requestTiles(first.tile, last.tile + 1);
}

template <typename In, typename Out>
void Sweep<In, Out>::finishBlock(TB_Lane& lane, int tx, int b, const float* block, int reach) const
{
    const BlockTarget t = target(tx, b);
    if (t.tile < 0 || lane.aux.monotoneResult[size_t(b)] || t.part.isEmpty())
        return; // nothing to write, or a uniform result written when the strip is stored
    if (keepUntilDone_) {
        transposeBlock<Out>(block, reinterpret_cast<Out*>(lane.staged.data()) + size_t(kBlock) * size_t(b), t.part, clamp_);
        return;
    }
    // Finished with the full uniformity check, as a rectangle transfer finishes its tiles. A
    // tile the block covers whole is not first filled from the tile it replaces. Floats stored
    // unchanged are the block's bits: two different ones there answer the check without a
    // look at the streamed tile.
    int strategy = DataChannel::TileReadWrite::CheckNow;
    if constexpr (std::is_same_v<Out, float>) {
        if (!clamp_ && t.part == RectT<int>{0, 0, kTile, kTile} && holdsTwoValues(block))
            strategy = DataChannel::TileReadWrite::KnownMixed;
    }
    DataChannel::TileReadWrite& out = openWrite(lane, tx, b, t, reach);
    out.setMonotoneStrategy(strategy);
    if constexpr (!std::is_same_v<Out, float>) {
        if (t.part == RectT<int>{0, 0, kTile, kTile}) {
            // Integers are converted in a buffer the caches hold, then streamed out whole.
            alignas(64) Out converted[kBlock];
            transposeBlock<Out>(block, converted, t.part, clamp_);
            if (streamTile<Out, false>(converted, out))
                return;
        }
    }
    transposeBlock<Out>(block, static_cast<Out*>(out.data()), t.part, clamp_, stream_);
}

template <typename In, typename Out>
DataChannel::TileReadWrite& Sweep<In, Out>::openWrite(TB_Lane& lane, int tx, int b, const BlockTarget& t, int reach) const
{
    if (lane.writeCount > 0 && t.tile >= lane.writeFirst && t.tile < lane.writeFirst + lane.writeCount)
        return lane.writes[size_t(t.tile - lane.writeFirst)];
    releaseWrite(lane);
    // The tiles of this block and of the blocks after it that the strip writes next, as long
    // as they follow each other in the channel: a tile the block covers whole is not first
    // filled from the tile it replaces.
    const RectT<int> whole{0, 0, kTile, kTile};
    bool overwrite[kWriteRun];
    int n = 0;
    for (int k = b; k < tileRect_.height() && n < std::min(reach, kWriteRun); ++k) {
        const BlockTarget u = k == b ? t : target(tx, k);
        if (u.tile != t.tile + n || lane.aux.monotoneResult[size_t(k)] || u.part.isEmpty())
            break;
        overwrite[n++] = u.part == whole;
    }
    lane.writes.assign(size_t(n), DataChannel::TileReadWrite(dst_, -1, DataChannel::TileReadWrite::CheckNow));
    if (!lane.fresh || lane.fresh->elementSize() != sizeof(Out))
        lane.fresh.emplace(unsigned(sizeof(Out)));
    std::size_t more = size_t(tileRect_.height() - b);
    DataChannel::TileReadWrite::switchRun(lane.writes.data(), n, t.tile, overwrite, *lane.fresh, more);
    lane.writeFirst = t.tile;
    lane.writeCount = n;
    return lane.writes[0];
}

template <typename In, typename Out>
void Sweep<In, Out>::storeKept(TB_Lane& lane, int tx) const
{
    for (int b = 0; b < tileRect_.height(); ++b) {
        const BlockTarget t = target(tx, b);
        if (t.tile < 0)
            continue;
        if (lane.aux.monotoneResult[size_t(b)]) {
            const Out v = ns_Rounding::fromFloat<Out>(lane.aux.values[size_t(b)], clamp_);
            if (t.whole)
                dst_->tileFill(t.tile, &v);
            else
                dst_->fillRect(t.bounds & dstRect_, &v);
            continue;
        }
        if (!keepUntilDone_ || t.part.isEmpty())
            continue;
        const Out* kept = reinterpret_cast<const Out*>(lane.staged.data()) + size_t(kBlock) * size_t(b);
        DataChannel::TileReadWrite out(dst_, -1, DataChannel::TileReadWrite::CheckNow);
        if (t.part == RectT<int>{0, 0, kTile, kTile}) {
            out.switchToOverwrite(t.tile);
            if (streamTile(kept, out))
                continue;
        } else {
            out.switchTo(t.tile);
        }
        Out* o = static_cast<Out*>(out.data());
        for (int y = t.part.top; y < t.part.bottom; ++y)
            std::memcpy(o + kTile * y + t.part.left, kept + kTile * y + t.part.left, sizeof(Out) * size_t(t.part.width()));
    }
}

template <typename In, typename Out>
void Sweep<In, Out>::prepare(TB_Lane& lane) const
{
    const int blocks = tileRect_.height();
    const int passes = alg_.passes;
    const size_t ringFloats = size_t(kBlock) * size_t(ring_);
    if (lane.rings.size() < size_t(passes) + 1)
        lane.rings.resize(size_t(passes) + 1);
    for (AlignedVector<float>& r : lane.rings)
        if (r.size() < ringFloats)
            r.assign(ringFloats, 0.0f);
    TB_AuxData& aux = lane.aux;
    if (aux.accumulator.size() < size_t(kTile) * size_t(passes))
        aux.accumulator.assign(size_t(kTile) * size_t(passes), 0.0f);
    if (aux.monotone.size() < size_t(blocks)) {
        aux.monotone.resize(size_t(blocks));
        aux.monotoneResult.resize(size_t(blocks));
        aux.monotoneIdle.resize(size_t(blocks));
        aux.values.resize(size_t(blocks));
    }
    if (keepUntilDone_ && lane.staged.size() < size_t(kBlock) * sizeof(Out) * size_t(blocks))
        lane.staged.resize(size_t(kBlock) * sizeof(Out) * size_t(blocks));
    if (lane.blocks.size() < size_t(blocks))
        lane.blocks.resize(size_t(blocks));
}

template <typename In, typename Out>
bool Sweep<In, Out>::restartBlock(int tx, int b, TB_Lane& lane, const DataChannel::TileReadOnly* open,
                                  size_t stride, Tasks::ParallelProgress& steps, float* into) const
{
    const int x = kTile * tx;
    const RectT<int> strip = RectT<int>{x, kTile * tileRect_.top, x + kTile, kTile * tileRect_.bottom} & srcBounds_;
    const int count = strip.width();
    const int length = strip.height();
    if (count <= 0 || length <= 0 || kTile * b >= length)
        return true;
    const int passes = alg_.passes;
    const int R = alg_.radius;
    prepare(lane);
    // Rings of rows wide enough for all a pass writes for the block: from where it begins
    // above the block to the rows the next pass reads below it.
    int ringRows = kTile;
    while (ringRows < kTile + (passes + 1) * R + 2)
        ringRows *= 2;
    const int mask = ringRows - 1;
    for (int p = 1; p < passes; ++p)
        if (lane.rings[size_t(p)].size() < size_t(kTile) * size_t(ringRows))
            lane.rings[size_t(p)].assign(size_t(kTile) * size_t(ringRows), 0.0f);
    // No tile of the source is uniform: the block is computed and stored.
    lane.aux.monotoneResult[size_t(b)] = 0;
    const int begin = kTile * b;
    // Pass p begins R + 1 rows above the rows pass p + 1 begins at, so that pass p + 1's first
    // sum finds every row it reads; at the strip's top all begin at row 0.
    auto from = [&](int p) { return b == 0 ? 0 : std::max(begin - (passes - 1 - p) * (R + 1), 0); };
    // The source blocks the first pass reads.
    const int firstEnd = std::min(begin + kTile + (passes - 1) * R, length);
    const int lo = std::max(from(0) - R - 1, 0) / kTile;
    const int hi = std::min(firstEnd - 1 + R, length - 1) / kTile;
    In* copies = ringZero<In>(lane, size_t(kBlock) * size_t(ring_)); // tiles narrower than the strip
    for (int k = lo; k <= hi; ++k) {
        const DataChannel::TileReadOnly& in = open[stride * size_t(k & 3)];
        const int ty = tileRect_.top + k;
        const RectT<int> r = RectT<int>{kTile * tx, kTile * ty, kTile * tx + kTile, kTile * ty + kTile} & srcBounds_;
        if (r.width() == kTile && in.valid()) {
            lane.blocks[size_t(k)] = in.data();
        } else {
            In* f = copies + kBlock * (k & (ring_ - 1));
            loadTilePiece<In>(static_cast<const In*>(in.data()), r, f);
            lane.blocks[size_t(k)] = f;
        }
    }
    const void* const* table = lane.blocks.data();
    for (int p = 0; p < passes; ++p) {
        const bool last = p == passes - 1;
        const int start = from(p);
        const int end = last ? std::min(begin + kTile, length) : std::min(begin + kTile + (passes - 1 - p) * R, length);
        float* accumulator = lane.aux.accumulator.data() + kTile * p;
        const float* input = lane.rings[size_t(p)].data();
        float* output = lane.rings[size_t(p) + 1].data();
        const int outMask = last ? kTile - 1 : mask;
        if (b == 0) {
            if (p == 0)
                TB_StartAccumulatorBlocks<In>(table, accumulator, alg_, 0, length, count);
            else
                TB_StartAccumulator(input, accumulator, alg_, 0, length, count, mask);
        } else if (p == 0) {
            TB_AccumulatorAtBlocks<In>(table, accumulator, alg_, start, length, count);
        } else {
            TB_AccumulatorAt(input, accumulator, alg_, start, length, count, mask);
        }
        if (start < end) {
            if (p == 0)
                firstRows_(table, output, outMask, accumulator, alg_, start, end, length, count);
            else
                rows_(input, mask, output, outMask, accumulator, alg_, start, end, length, count);
        }
        if (last) {
            if (into) {
                transposeBlock<float>(output, into, RectT<int>{0, 0, kTile, kTile}, false);
            } else {
                finishBlock(lane, tx, b, output, 1);
                releaseWrite(lane); // a block on its own leaves no tile open in the lane
            }
        }
        if (steps.cancelled())
            return false;
        steps.step();
    }
    return true;
}

template <typename In, typename Out>
bool Sweep<In, Out>::step(int tx, int s, TB_Lane& lane, Tasks::ParallelProgress& steps) const
{
    const int x = kTile * tx;
    const RectT<int> strip = RectT<int>{x, kTile * tileRect_.top, x + kTile, kTile * tileRect_.bottom} & srcBounds_;
    const int count = strip.width();
    const int length = strip.height();
    const int blocks = tileRect_.height();
    const int passes = alg_.passes;
    const int lag = alg_.tileRadius;
    const TB_AuxData& aux = lane.aux;
    std::vector<std::uint8_t>& started = lane.started;
    for (int p = 0; p < passes; ++p) {
        const int b = s - p * lag;
        if (b < 0 || b >= blocks)
            continue;
        const float* input = lane.rings[size_t(p)].data();
        float* output = lane.rings[size_t(p) + 1].data();
        float* accumulator = lane.aux.accumulator.data() + kTile * p;
        const bool last = p == passes - 1;
        if (aux.monotoneResult[size_t(b)]) {
            if (!last && !aux.monotoneIdle[size_t(b)]) {
                const int rows = std::min(kTile, length - kTile * b);
                const float v = aux.values[size_t(b)];
                float* o = output + kBlock * (b & (ring_ - 1));
                for (int i = 0; i < rows; ++i)
                    std::fill(o + kTile * i, o + kTile * i + count, v);
            }
        } else {
            const void* const* table = lane.blocks.data();
            if (!started[size_t(p)]) {
                if (p == 0)
                    TB_StartAccumulatorBlocks<In>(table, accumulator, alg_, b, length, count);
                else
                    TB_StartAccumulator(input, accumulator, alg_, b, length, count, rowMask_);
                started[size_t(p)] = 1;
            }
            if (p == 0)
                firstPass_(table, output, accumulator, alg_, b, length, count, rowMask_);
            else
                pass_(input, output, accumulator, alg_, b, length, count, rowMask_);
            if (last)
                finishBlock(lane, tx, b, output + kBlock * (b & (ring_ - 1)));
        }
        if (steps.cancelled())
            return false;
        steps.step();
    }
    return true;
}

template <typename In, typename Out>
bool Sweep<In, Out>::run(int tx, TB_Lane& lane, Tasks::ParallelProgress& steps) const
{
    const int x = kTile * tx;
    const RectT<int> strip = RectT<int>{x, kTile * tileRect_.top, x + kTile, kTile * tileRect_.bottom} & srcBounds_;
    if (strip.width() <= 0 || strip.height() <= 0)
        return true;
    const int blocks = tileRect_.height();
    const int lag = alg_.tileRadius;
    prepare(lane);
    // The lanes outlive the call: no tile of the strip stays open in one, however it ends.
    struct CloseReaders {
        std::vector<DataChannel::TileReadOnly>& readers;
        ~CloseReaders() { readers.clear(); }
    } closeReaders{lane.readers};
    const ReleaseWrite release{lane};
    openStrip(lane, tx);
    lane.started.assign(size_t(alg_.passes), 0);
    int loaded = 0;
    // Step s: pass p works on block s - p * lag, which reads the blocks of pass p - 1 up to
    // s - (p - 1) * lag, finished at this step or before.
    for (int s = 0; s < fedSteps(); ++s) {
        for (; loaded < std::min(blocks, s + lag + 1); ++loaded)
            loadBlock(lane, tx, loaded);
        if (!step(tx, s, lane, steps))
            return false;
    }
    storeKept(lane, tx);
    return true;
}

template <typename In, typename Out>
void Sweep<In, Out>::feed(TB_Lane& lane) const
{
    prepare(lane);
    const size_t blocks = size_t(tileRect_.height());
    TB_AuxData& aux = lane.aux;
    std::fill(aux.monotone.begin(), aux.monotone.begin() + blocks, 0);
    std::fill(aux.monotoneResult.begin(), aux.monotoneResult.begin() + blocks, 0);
    std::fill(aux.monotoneIdle.begin(), aux.monotoneIdle.begin() + blocks, 0);
    lane.started.assign(size_t(alg_.passes), 0);
}

template <typename In, typename Out>
float* Sweep<In, Out>::fedBlock(TB_Lane& lane, int b) const
{
    static_assert(std::is_same_v<In, float>, "fed blocks are floats");
    float* f = lane.rings[0].data() + kBlock * (b & (ring_ - 1));
    lane.blocks[size_t(b)] = f;
    return f;
}

template <typename In, typename Out>
bool Sweep<In, Out>::fedStep(int tx, int s, TB_Lane& lane, Tasks::ParallelProgress& steps) const
{
    return step(tx, s, lane, steps);
}

// The strips of n sweeps of one geometry (one per channel) on the scheduler's threads in one
// loop, each from its own inputs with its own lane; their steps are counted in steps. With
// more than one sweep a thread done with one channel's strips takes the others', and only the
// last strip of all is waited for.
template <typename In, typename Out>
void runSweeps(const Sweep<In, Out>* sweeps, size_t n, LanePool<TB_Lane>& lanes, Tasks::ParallelProgress& steps)
{
    const RectT<int>& tileRect = sweeps[0].tileRect();
    const std::int64_t strips = tileRect.width();
    Tasks::parallelFor(0, strips * std::int64_t(n), 1, [&](std::int64_t first, std::int64_t last) {
        const TileRefBatch batch;
        for (std::int64_t i = first; i < last; ++i) {
            if (steps.cancelled())
                return;
            const LanePool<TB_Lane>::Loan lane = lanes.borrow();
            if (!sweeps[size_t(i / strips)].run(tileRect.left + int(i % strips), *lane, steps))
                return;
        }
    });
}

// One sweep: every strip of srcRect blurred along its rows by all passes, stored transposed
// into dstRect of dst (origin: where the source's aligned region starts), in a progress stage
// of its own.
template <typename In, typename Out>
void TB_VPass(const DataChannel* src, DataChannel* dst, const TB_AlgData& alg, LanePool<TB_Lane>& lanes,
              const RectT<int>& srcRect, const RectT<int>& dstRect, const PointT<int>& origin, ProgressData* progress, bool clamp,
              bool keepUntilDone)
{
    ProgressStage isolation(progress);
    const Sweep<In, Out> sweep(src, dst, alg, srcRect, dstRect, origin, clamp, keepUntilDone);
    const RectT<int>& tileRect = sweep.tileRect();
    if (cancelled(progress))
        return;
    // One step for every block of every pass.
    if (progress)
        progress->setEstimate(tileRect.isEmpty() ? 0 : tileRect.width() * tileRect.height() * alg.passes);
    Tasks::ParallelProgress steps(progress);
    runSweeps(&sweep, 1, lanes, steps);
}

// Where the two sweeps of a blur of rect work: the source region within reach of rect and the
// origin of its tile-aligned part. Empty when nothing is to be blurred.
struct SweepGeometry {
    RectT<int> region;
    PointT<int> origin;
    bool empty = true;
};

SweepGeometry sweepGeometry(const RectT<int>& srcBounds, const RectT<int>& dstBounds, const TB_AlgData2D& alg,
                            const RectT<int>& rect)
{
    SweepGeometry g;
    const RectT<int> grown{rect.left - alg.x.radius * alg.x.passes, rect.top - alg.y.radius * alg.y.passes,
                           rect.right + alg.x.radius * alg.x.passes, rect.bottom + alg.y.radius * alg.y.passes};
    g.region = clipIfNotEmpty(grown, srcBounds);
    if (g.region.isEmpty() || (rect & dstBounds).isEmpty())
        return g;
    g.origin = PointT<int>{std::max(g.region.left & ~63, 0), std::max(g.region.top & ~63, 0)};
    g.empty = false;
    return g;
}

// The two sweeps of one channel band by band: the first sweep's blocks of a band of 64
// destination rows go into a scratch channel of the band, which the second sweep's strip of
// the band reads back at once from the caches, instead of the whole transposed channel going
// out to memory and back. Every block of the first sweep begins its running sums afresh a few
// rows above it, so the bands depend on nothing but their source rows: they run in parallel,
// in any order, with the same bytes on any thread count; a band's scratch has the size and the
// tiles the whole scratch would have there. Not for a source with uniform tiles (the first
// sweep's shortcut over them needs the strip run from the top), a radius that would recompute
// many rows, or a source that is the destination, which the bands write while others still
// read it.
template <typename T>
class Banded {
public:
    static constexpr int kMaxRadius = 16;

    Banded(const DataChannel* src, DataChannel* dst, const TB_AlgData2D& alg, const SweepGeometry& g,
           const Detail::SizeT<int>& scratchSize, const RectT<int>& rect, bool clamp, bool keepUntilDone)
        : src_(src), dst_(dst), alg_(alg), g_(g), scratchSize_(scratchSize), rect_(rect), clamp_(clamp),
          keepUntilDone_(keepUntilDone), tiles1_(sweepTiles(g.region)), first_(g.origin.y / kTile - tiles1_.top),
          columns_((scratchSize.width + kTile - 1) / kTile)
    {
    }

    bool applicable() const
    {
        const Banded* self = this;
        return fits() && !anyUniform(&self, 1)[0];
    }

    // The checks of applicable() but the one for uniform tiles.
    bool fits() const
    {
        // The second sweep's strip takes one block from each of the first sweep's strips.
        return src_ != dst_ && alg_.y.radius <= kMaxRadius && columns_ > 0 && first_ >= 0 &&
               columns_ + first_ <= tiles1_.height() && (scratchSize_.height + kTile - 1) / kTile == tiles1_.width();
    }

    // Whether each blur's source (blurs of one geometry) has a uniform tile as the strips would
    // see it when opened (openStrip), the tile rows of all of them in one parallel loop: each
    // channel's tile rows alone were too few to keep every thread busy, and the channels went
    // one after another. A row's tiles are looked at as one run, a stripe's slots at once.
    static std::vector<bool> anyUniform(const Banded* const* blurs, size_t n)
    {
        std::vector<bool> result(n, false);
        if (n == 0)
            return result;
        const std::int64_t rows = blurs[0]->tiles1_.height();
        std::unique_ptr<std::atomic<bool>[]> found(new std::atomic<bool>[n]);
        for (size_t k = 0; k < n; ++k)
            found[k].store(false, std::memory_order_relaxed);
        Tasks::parallelFor(0, rows * std::int64_t(n), 1, [&](std::int64_t first, std::int64_t last) {
            const TileRefBatch batch;
            std::vector<DataChannel::TileReadOnly> run;
            std::vector<unsigned char> values;
            std::unique_ptr<bool[]> uniform;
            for (std::int64_t i = first; i < last; ++i) {
                const size_t k = size_t(i / rows);
                if (found[k].load(std::memory_order_relaxed))
                    continue;
                const Banded& b = *blurs[k];
                const int width = b.tiles1_.width();
                if (width <= 0)
                    continue;
                run.assign(size_t(width), DataChannel::TileReadOnly(b.src_, -1));
                values.resize(size_t(width) * sizeof(T));
                uniform.reset(new bool[size_t(width)]);
                const int ty = b.tiles1_.top + int(i % rows);
                DataChannel::TileReadOnly::switchRunUnlessUniform(
                    run.data(), width, b.src_->tilesAcross() * ty + b.tiles1_.left, values.data(), uniform.get());
                DataChannel::TileReadOnly::closeRun(run.data(), width);
                if (std::any_of(uniform.get(), uniform.get() + width, [](bool u) { return u; }))
                    found[k].store(true, std::memory_order_relaxed);
            }
        });
        for (size_t k = 0; k < n; ++k)
            result[k] = found[k].load();
        return result;
    }

    int bands() const { return columns_; }

    // The source tiles of the blocks a band reads: four rows of readers, one a strip, the
    // tiles of block row k in row k % 4.
    using Readers = std::vector<DataChannel::TileReadOnly>;
    Readers readers() const { return Readers(size_t(4) * size_t(tiles1_.width()), DataChannel::TileReadOnly(src_, -1)); }

    // Lets go of the readers' tiles, a chunk's run at once.
    void close(Readers& open) const
    {
        for (int r = 0; r < 4 && !open.empty(); ++r)
            DataChannel::TileReadOnly::closeRun(open.data() + size_t(r) * size_t(tiles1_.width()), tiles1_.width());
    }

    // Band c; false when cancelled. open: readers as readers() makes them, or as band c - 1
    // left them, whose tiles of blocks c - 1 and c are then still open.
    bool band(int c, LanePool<TB_Lane>& lanes, Tasks::ParallelProgress& steps, Readers& open) const
    {
        const LanePool<TB_Lane>::Loan lane = lanes.borrow();
        const LanePool<TB_Lane>::Loan across = lanes.borrow(); // the second sweep's
        const ReleaseWrite release{*across};
        // The band's part of the transposed scratch, only as the sweeps' geometry: its blocks
        // go from the first sweep straight into the second's ring, a few blocks behind, so
        // that they never leave the core's cache.
        const RectT<int> scratch{0, 0, std::min(kTile, scratchSize_.width - kTile * c), scratchSize_.height};
        const int shift = g_.origin.y + kTile * c;
        const Sweep<T, float> first(src_, nullptr, alg_.y, g_.region, scratch, PointT<int>{g_.origin.x, shift}, false,
                                    false, false);
        const Sweep<float, T> second(nullptr, dst_, alg_.x, scratch, rect_, PointT<int>{-shift, -g_.origin.x}, clamp_,
                                     keepUntilDone_);
        const int strip = second.tileRect().left;
        const int lag = alg_.x.tileRadius;
        second.feed(*across);
        // Tiles written as they are finished are opened in runs, which ask for their records
        // themselves; the ones kept until the strip is done are opened one by one.
        if (keepUntilDone_)
            second.requestTargets(strip);
        const size_t width = size_t(tiles1_.width());
        int s = 0;
        const int b = c + first_;
        for (int j = 0; j < std::min(kAhead, tiles1_.width()); ++j)
            openFor(open, j, b);
        for (int j = 0; j < tiles1_.width(); ++j) {
            if (j + kAhead < tiles1_.width())
                openFor(open, j + kAhead, b);
            // The strip kAhead on asked for. Written here, not in a function of its own: one
            // that only prefetches counts as having no effect, and its calls are dropped.
            for (int k = std::max(b - 1, 0); j + kAhead < tiles1_.width() && k <= std::min(b + 1, tiles1_.height() - 1);
                 ++k) {
                const DataChannel::TileReadOnly& in = open[size_t(k & 3) * width + size_t(j + kAhead)];
                if (!in.valid())
                    continue;
                // Of the blocks above and below, only the rows the restarted sums read: the rest
                // of the block below is asked for again as the next band's own, and asking for
                // it now only queues misses ahead of the ones the band waits for.
                const int R = alg_.y.radius;
                const int n = alg_.y.passes;
                const size_t row = sizeof(T) * size_t(kTile);
                const size_t from = k < b ? row * size_t(kTile - std::min(kTile, (n - 1) * (R + 1) + R + 1)) : 0;
                const size_t to = k > b ? row * size_t(std::min(kTile, n * R + 1)) : row * size_t(kTile);
                const char* data = static_cast<const char*>(in.data());
                for (size_t i = from; i < to; i += 64)
                    __builtin_prefetch(data + i, 0, 2);
            }
            // The second sweep's steps that the blocks before this one complete go first: a
            // destination tile they stream out then drains while this block is computed,
            // before the next strip's tile openings, whose locked steps would wait for it.
            for (; s <= j - 1 - lag; ++s)
                if (!second.fedStep(strip, s, *across, steps))
                    return false;
            if (!first.restartBlock(tiles1_.left + j, b, *lane, open.data() + size_t(j), width, steps,
                                    second.fedBlock(*across, j)))
                return false;
        }
        for (; s < second.fedSteps(); ++s)
            if (!second.fedStep(strip, s, *across, steps))
                return false;
        second.finishFed(*across, strip);
        return true;
    }

private:
    // Strips on, asked for their source tiles of the band before they are reached: every strip
    // reads tiles of its own, a miss after another otherwise.
    static constexpr int kAhead = 2;

    // Strip j's readers for blocks b - 1 ... b + 1 open (the one before closed), each with
    // the strips after it up to the end of its run of four slots, kAhead strips before the
    // strip is reached: opening the tiles a run at a time takes the channel's slot locks,
    // which every thread opening tiles of the channel takes too, once for four tiles instead
    // of once a tile (most of an opening went to moving the locks' cache lines from core to
    // core), and a tile opened just before its rows are asked for comes in sooner than one
    // opened with the whole row of the band. The bands read no uniform tile (anyUniform);
    // one found all the same is opened as an ordinary tile.
    void openFor(Readers& open, int j, int b) const
    {
        const size_t width = size_t(tiles1_.width());
        open[size_t((b + 2) & 3) * width + size_t(j)].switchTo(-1);
        for (int k = std::max(b - 1, 0); k <= std::min(b + 1, tiles1_.height() - 1); ++k) {
            DataChannel::TileReadOnly* row = open.data() + size_t(k & 3) * width;
            const int tile = src_->tilesAcross() * (tiles1_.top + k) + tiles1_.left + j;
            if (row[j].tile() == tile)
                continue;
            const int count = std::min(tiles1_.width() - j, 4 - (tile & 3));
            unsigned char values[4 * sizeof(T)];
            bool uniform[4];
            DataChannel::TileReadOnly::switchRunUnlessUniform(row + j, count, tile, values, uniform);
            for (int q = 0; q < count; ++q)
                if (uniform[q])
                    row[j + q].switchTo(tile + q);
        }
    }

    const DataChannel* src_;
    DataChannel* dst_;
    const TB_AlgData2D& alg_;
    const SweepGeometry& g_;
    Detail::SizeT<int> scratchSize_;
    RectT<int> rect_;
    bool clamp_;
    bool keepUntilDone_;
    RectT<int> tiles1_;
    int first_;   // the first sweep's block of the scratch's tile column 0
    int columns_; // the scratch's tile columns: the bands
};

// The bands of n banded blurs of one geometry (one per channel) in one parallel loop.
template <typename T>
void runBands(const Banded<T>* blurs, size_t n, LanePool<TB_Lane>& lanes, Tasks::ParallelProgress& steps)
{
    if (n == 0)
        return;
    const std::int64_t bands = blurs[0].bands();
    const std::int64_t total = bands * std::int64_t(n);
    // Runs of bands a task, so that the source tiles two neighbouring bands read are opened
    // once for both; about four tasks a thread still leave the load balanced.
    const std::int64_t tasks = 4 * std::int64_t(Tasks::threadCount());
    const std::int64_t grain = std::clamp<std::int64_t>((total + tasks / 2) / tasks, 1, 16);
    Tasks::parallelFor(0, total, grain, [&](std::int64_t first, std::int64_t last) {
        const TileRefBatch batch;
        typename Banded<T>::Readers open;
        const Banded<T>* reading = nullptr; // whose tiles open holds
        for (std::int64_t i = first; i < last; ++i) {
            if (steps.cancelled())
                break;
            const Banded<T>& blur = blurs[size_t(i / bands)];
            const bool continuing = i > first && i % bands != 0;
            if (!continuing) {
                if (reading)
                    reading->close(open);
                open = blur.readers();
                reading = &blur;
            }
            if (!blur.band(int(i % bands), lanes, steps, open))
                break;
        }
        if (reading)
            reading->close(open);
    });
}

} // namespace

void ExpandMonotone(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in, std::int32_t count,
                    std::int32_t reach)
{
    if (out.size() < size_t(std::max(count, 0)))
        out.resize(size_t(std::max(count, 0)));
    for (int j = count - 1; j >= 0; --j) {
        out[size_t(j)] = in[size_t(j)];
        if (in[size_t(j)])
            continue;
        for (int k = j + 1; k <= j + reach && k < count; ++k) {
            if (!out[size_t(k)])
                break;
            out[size_t(k)] = 0;
        }
    }
    for (int j = 0; j < count; ++j) {
        if (in[size_t(j)])
            continue;
        for (int k = j - 1; k >= j - reach && k >= 0; --k) {
            if (!out[size_t(k)])
                break;
            out[size_t(k)] = 0;
        }
    }
}

std::int32_t stripBufferLength(int width, int height)
{
    const int m = std::max(width, height);
    const int m4 = m >= 1 ? ((m - 1) & ~3) + 4 : 4;
    return kTile * m4;
}

namespace {

// Made once and never destroyed, like the tile storage the lanes' users read.
LanePool<TB_Lane>& sharedLanes()
{
    static LanePool<TB_Lane>* pool = new LanePool<TB_Lane>;
    return *pool;
}

} // namespace

template <typename T>
TB_Cache<T>::TB_Cache(std::int32_t, const RectT<int>&) : lanes_(sharedLanes())
{
}

template <typename T>
TB_Cache<T>::~TB_Cache() = default;

template <typename T>
void Bluring_CLT<T>::Inner(const DataChannel* src, DataChannel* dst, DataChannel* scratch, const TB_AlgData2D& alg,
                           TB_Cache<T>& cache, const RectT<int>& rect, ProgressData* progress, bool clamp)
{
    ProgressStage isolation(progress);
    const SweepGeometry g = sweepGeometry(src->rect(), dst->rect(), alg, rect);
    if (g.empty)
        return;
    if (cancelled(progress))
        return;
    {
        // In place the bands read a copy sharing the source's tiles, which the bands' writes
        // leave as they were: the same bytes as into another channel.
        std::unique_ptr<const DataChannel> snapshot;
        if (src == dst && alg.y.radius <= Banded<T>::kMaxRadius)
            snapshot = std::make_unique<const DataChannel>(*src);
        const Banded<T> banded(snapshot ? snapshot.get() : src, dst, alg, g, scratch->size(), rect, clamp,
                               progress != nullptr);
        if (banded.applicable()) {
            if (progress)
                progress->setEstimate(int(std::min<std::int64_t>(Steps(src->rect(), dst->rect(), scratch->rect(), alg, rect),
                                                                 std::numeric_limits<int>::max())));
            Tasks::ParallelProgress steps(progress);
            runBands(&banded, 1, cache.lanes(), steps);
            return;
        }
    }
    if (progress)
        progress->setComplexity(0.5);
    TB_VPass<T, float>(src, scratch, alg.y, cache.lanes(), g.region, scratch->rect(), g.origin, progress, false, false);
    if (cancelled(progress))
        return;
    if (progress)
        progress->setComplexity(0.5);
    // Without a progress object nothing can cancel the sweep: its blocks then go straight to
    // the destination instead of being kept until their strip is done.
    TB_VPass<float, T>(scratch, dst, alg.x, cache.lanes(), scratch->rect(), rect, PointT<int>{-g.origin.y, -g.origin.x},
                       progress, clamp, progress != nullptr);
}

template <typename T>
std::int64_t Bluring_CLT<T>::Steps(const RectT<int>& srcBounds, const RectT<int>& dstBounds,
                                   const RectT<int>& scratchBounds, const TB_AlgData2D& alg, const RectT<int>& rect)
{
    const SweepGeometry g = sweepGeometry(srcBounds, dstBounds, alg, rect);
    if (g.empty)
        return 0;
    const RectT<int> first = sweepTiles(g.region);
    const RectT<int> second = sweepTiles(scratchBounds);
    return std::int64_t(first.width()) * first.height() * alg.y.passes +
           std::int64_t(second.width()) * second.height() * alg.x.passes;
}

template <typename T>
void Bluring_CLT<T>::InnerSideBySide(const std::vector<ChannelPair>& channels, const std::vector<DataChannel*>& scratches,
                                     const TB_AlgData2D& alg, TB_Cache<T>& cache, const RectT<int>& rect,
                                     Tasks::ParallelProgress& steps, bool keepUntilDone, bool clamp,
                                     const std::vector<bool>* known)
{
    if (channels.empty() || steps.cancelled())
        return;
    const SweepGeometry g = sweepGeometry(channels.front().first->rect(), channels.front().second->rect(), alg, rect);
    if (g.empty)
        return;
    // Channels the bands can take go band by band, whatever the thread count, as Inner takes them.
    // In place, they read copies sharing the source's tiles, as in Inner.
    std::vector<Banded<T>> banded;
    std::vector<std::unique_ptr<const DataChannel>> snapshots;
    std::vector<size_t> swept;
    std::vector<size_t> bandedAt;
    banded.reserve(channels.size());
    for (size_t k = 0; k < channels.size(); ++k) {
        std::unique_ptr<const DataChannel> snapshot;
        if (channels[k].first == channels[k].second && alg.y.radius <= Banded<T>::kMaxRadius)
            snapshot = std::make_unique<const DataChannel>(*channels[k].first);
        const Banded<T> b(snapshot ? snapshot.get() : channels[k].first, channels[k].second, alg, g,
                          scratches[k]->size(), rect, clamp, keepUntilDone);
        if (!b.fits()) {
            swept.push_back(k);
            continue;
        }
        banded.push_back(b);
        snapshots.push_back(std::move(snapshot));
        bandedAt.push_back(k);
    }
    {
        // Those with uniform tiles are swept instead, in the channels' order.
        std::vector<bool> uniform;
        if (known) {
            for (size_t k : bandedAt)
                uniform.push_back((*known)[k]);
        } else {
            std::vector<const Banded<T>*> tried;
            for (const Banded<T>& b : banded)
                tried.push_back(&b);
            uniform = Banded<T>::anyUniform(tried.data(), tried.size());
        }
        std::vector<Banded<T>> kept;
        std::vector<std::unique_ptr<const DataChannel>> keptSnapshots;
        for (size_t i = 0; i < banded.size(); ++i) {
            if (uniform[i]) {
                swept.push_back(bandedAt[i]);
                continue;
            }
            kept.push_back(banded[i]);
            keptSnapshots.push_back(std::move(snapshots[i]));
        }
        banded = std::move(kept);
        snapshots = std::move(keptSnapshots);
        std::sort(swept.begin(), swept.end());
    }
    runBands(banded.data(), banded.size(), cache.lanes(), steps);
    // The copies go before the sweeps write in place, which would otherwise copy every tile.
    snapshots.clear();
    if (swept.empty() || steps.cancelled())
        return;
    std::vector<Sweep<T, float>> first;
    std::vector<Sweep<float, T>> second;
    first.reserve(swept.size());
    second.reserve(swept.size());
    for (size_t k : swept) {
        first.emplace_back(channels[k].first, scratches[k], alg.y, g.region, scratches[k]->rect(), g.origin, false, false);
        second.emplace_back(scratches[k], channels[k].second, alg.x, scratches[k]->rect(), rect,
                            PointT<int>{-g.origin.y, -g.origin.x}, clamp, keepUntilDone);
    }
    runSweeps(first.data(), first.size(), cache.lanes(), steps);
    if (steps.cancelled())
        return;
    runSweeps(second.data(), second.size(), cache.lanes(), steps);
}

template <typename T>
std::vector<bool> Bluring_CLT<T>::UniformSources(const std::vector<const DataChannel*>& sources,
                                                 const RectT<int>& dstBounds, const Detail::SizeT<int>& scratchSize,
                                                 const TB_AlgData2D& alg, const RectT<int>& rect)
{
    std::vector<bool> result(sources.size(), false);
    if (sources.empty())
        return result;
    const SweepGeometry g = sweepGeometry(sources.front()->rect(), dstBounds, alg, rect);
    if (g.empty)
        return result;
    // As InnerSideBySide tries them, an in-place source as its copy would be: the same tiles.
    std::vector<Banded<T>> banded;
    std::vector<size_t> at;
    for (size_t k = 0; k < sources.size(); ++k) {
        const Banded<T> b(sources[k], nullptr, alg, g, scratchSize, rect, false, false);
        if (!b.fits())
            continue;
        banded.push_back(b);
        at.push_back(k);
    }
    std::vector<const Banded<T>*> tried;
    for (const Banded<T>& b : banded)
        tried.push_back(&b);
    const std::vector<bool> uniform = Banded<T>::anyUniform(tried.data(), tried.size());
    for (size_t i = 0; i < at.size(); ++i)
        result[at[i]] = uniform[i];
    return result;
}

template class TB_Cache<std::uint8_t>;
template class TB_Cache<std::uint16_t>;
template class TB_Cache<float>;
template struct Bluring_CLT<std::uint8_t>;
template struct Bluring_CLT<std::uint16_t>;
template struct Bluring_CLT<float>;

} // namespace ns_cltBlur

template <typename T>
void Bluring_CLT(const DataChannel* src, DataChannel* dst, const PointT<float>& sigma, const RectT<int>& rect,
                 ProgressData* progress, bool clamp)
{
    if (sigma.x <= 0.0f && sigma.y <= 0.0f) {
        if (dst != src)
            dst->copy(*src, rect, rect.topLeft());
        return;
    }
    if ((rect & dst->rect()).isEmpty())
        return;
    const ns_cltBlur::TB_AlgData2D alg(sigma.x, sigma.y, 3);
    const RectT<int> grown{rect.left - 3 * alg.x.radius, rect.top - 3 * alg.y.radius, rect.right + 3 * alg.x.radius,
                           rect.bottom + 3 * alg.y.radius};
    const RectT<int> region = ns_cltBlur::clipIfNotEmpty(grown, src->rect());
    if (region.isEmpty())
        return;
    const RectT<int> tiles{region.left >> 6, region.top >> 6, (region.right + 63) >> 6, (region.bottom + 63) >> 6};
    const RectT<int> aligned = ns_cltBlur::clipIfNotEmpty(
        RectT<int>{region.left & ~63, region.top & ~63, (region.right + 63) & ~63, (region.bottom + 63) & ~63},
        dst->rect());
    const BlurScratch scratch({aligned.height(), aligned.width()});
    ns_cltBlur::TB_Cache<T> cache(ns_cltBlur::stripBufferLength(src->width(), src->height()), tiles);
    ns_cltBlur::Bluring_CLT<T>::Inner(src, dst, scratch.channel(), alg, cache, rect, progress, clamp);
}

template void Bluring_CLT<std::uint8_t>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                        ProgressData*, bool);
template void Bluring_CLT<std::uint16_t>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                         ProgressData*, bool);
template void Bluring_CLT<float>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                 ProgressData*, bool);

} // namespace Tavno::DataStorage
