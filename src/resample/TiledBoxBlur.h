#pragma once

// The extended-box blur of tiled channels: three passes per axis (ExtendedBoxBlur.h), run as
// two vertical sweeps over strips one tile wide with a transposition between them. Areas whose
// whole neighbourhood is one uniform value are neither loaded, computed nor written element by
// element: they become uniform tiles. A source without uniform tiles and of vertical radius up
// to 16 goes by bands of 64 rows instead, both sweeps of a band in the core's cache: below the
// first 64 rows of the tile grid, the vertical sums of each such block begin afresh above it
// (pass p at radius + 1 rows above where pass p + 1 begins, its sum there summed from its
// taps), so the bands are independent of each other.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "resample/AlignedAllocator.h"
#include "resample/ExtendedBoxBlur.h"
#include "resample/LanePool.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tavno::Tasks {
class ParallelProgress;
}

namespace Tavno::DataStorage {

class DataChannel;
class ProgressData;

// Blurs rect of src into rect of dst (same size and element type T; they may be one channel)
// with standard deviations sigma.x, sigma.y in elements. Elements of dst outside rect keep
// their values; beyond the channel's edges the edge element repeats. Both deviations <= 0
// copy rect. clamp limits float results to [0, 1]; integer results are rounded half away
// from zero and always lie in range. progress may be null; a cancelled blur returns with rect
// partly written: every strip of 64 rows of rect either holds its result or its old values.
// The work runs on the task scheduler's threads with the same result on any thread count.
// Instances: unsigned char, unsigned short, float.
template <typename T>
void Bluring_CLT(const DataChannel* src, DataChannel* dst, const Detail::PointT<float>& sigma,
                 const Detail::RectT<int>& rect, ProgressData* progress, bool clamp);

namespace ns_cltBlur {

template <typename T>
using AlignedVector = std::vector<T, AlignedAllocator<T, 64>>;

// Running sums and the per-tile-row flags of the uniform-tile shortcut of one strip.
struct TB_AuxData {
    AlignedVector<float> accumulator;         // 64 floats per pass
    std::vector<std::uint8_t> monotone;       // the tile is uniform and accepted into its run
    std::vector<std::uint8_t> monotoneResult; // every tile within all passes' reach is accepted
    std::vector<std::uint8_t> monotoneIdle;   // no computed block of a pass reads this block
    std::vector<float> values;                // the uniform value of an accepted tile
};

// The buffers of one strip in flight (TiledBoxBlur.cpp): rings of float blocks for the passes,
// the flags of its tile rows and its finished destination tiles.
struct TB_Lane;

// Everything one blur call needs, shared by both sweeps and, in the plane form, all channels:
// the lanes of the strips. The strips of a sweep run in parallel, each with a lane no other
// strip uses meanwhile. The arguments (the whole-strip buffer length and the tile rectangle of
// a sequential blur) are not needed: lanes hold a few blocks per pass and are sized by the
// sweep that uses them. The lanes are the process's one pool, kept from call to call, so that
// a blur's strips find their buffers made instead of faulting in fresh pages.
template <typename T>
class TB_Cache {
public:
    TB_Cache(std::int32_t n, const Detail::RectT<int>& tiles);
    ~TB_Cache();
    TB_Cache(const TB_Cache&) = delete;
    TB_Cache& operator=(const TB_Cache&) = delete;

    LanePool<TB_Lane>& lanes() { return lanes_; }

private:
    LanePool<TB_Lane>& lanes_;
};

// The two sweeps over one channel: along y from src into the transposed float scratch
// channel, then along the scratch's y (the image's x) into rect of dst. Each sweep blurs its
// strips in parallel; a strip's result depends on its own inputs only, so the bytes are the
// same on any thread count. A cancelled sweep stores no strip it had not finished.
template <typename T>
struct Bluring_CLT {
    static void Inner(const DataChannel* src, DataChannel* dst, DataChannel* scratch, const TB_AlgData2D& alg,
                      TB_Cache<T>& cache, const Detail::RectT<int>& rect, ProgressData* progress, bool clamp);

    // The steps InnerCounted counts for channels of these bounds: one per block of every pass
    // of both sweeps.
    static std::int64_t Steps(const Detail::RectT<int>& srcBounds, const Detail::RectT<int>& dstBounds,
                              const Detail::RectT<int>& scratchBounds, const TB_AlgData2D& alg,
                              const Detail::RectT<int>& rect);
    // Inner for several channels of one size side by side, each source with its destination
    // and a scratch channel of its own, every sweep's strips of all of them in one parallel
    // loop. The steps go to the progress the caller made, whose stage is open with the
    // estimate set. keepUntilDone: sweep 2 keeps a strip's blocks until the strip is done (as
    // Inner does with a progress object), so that a cancel leaves every strip whole or as it was.
    // uniform: UniformSources of the channels' sources, where the caller has it.
    using ChannelPair = std::pair<const DataChannel*, DataChannel*>;
    static void InnerSideBySide(const std::vector<ChannelPair>& channels, const std::vector<DataChannel*>& scratches,
                                const TB_AlgData2D& alg, TB_Cache<T>& cache, const Detail::RectT<int>& rect,
                                Tasks::ParallelProgress& steps, bool keepUntilDone, bool clamp,
                                const std::vector<bool>* uniform = nullptr);
    // For each of these sources of one size (destinations of dstBounds, scratch channels of
    // scratchSize), whether InnerSideBySide leaves it to the sweeps for its uniform tiles: the
    // sources of all of them looked at in one parallel loop, for a caller that gives
    // InnerSideBySide its channels a few at a time. False for those the bands cannot take
    // anyway.
    static std::vector<bool> UniformSources(const std::vector<const DataChannel*>& sources,
                                            const Detail::RectT<int>& dstBounds,
                                            const Detail::SizeT<int>& scratchSize, const TB_AlgData2D& alg,
                                            const Detail::RectT<int>& rect);
};

// Erosion of a flag vector: out[j] is set when in[k] is set for every k within reach of j
// (positions outside [0, count) do not count against it).
void ExpandMonotone(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in, std::int32_t count,
                    std::int32_t reach);

// The buffer length callers give TB_Cache: 64 lines of the larger side rounded up to a
// multiple of 4 (at least 4), enough for a strip of either sweep in either layout.
std::int32_t stripBufferLength(int width, int height);

} // namespace ns_cltBlur

} // namespace Tavno::DataStorage
