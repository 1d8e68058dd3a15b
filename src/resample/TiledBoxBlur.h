#pragma once

// The extended-box blur of tiled channels: three passes per axis (ExtendedBoxBlur.h), run as
// two vertical sweeps over strips one tile wide with a transposition between them. Areas whose
// whole neighbourhood is one uniform value are neither loaded, computed nor written element by
// element: they become uniform tiles.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "resample/AlignedAllocator.h"
#include "resample/ExtendedBoxBlur.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class ProgressData;

// Blurs rect of src into rect of dst (same size and element type T; they may be one channel)
// with standard deviations sigma.x, sigma.y in elements. Elements of dst outside rect keep
// their values; beyond the channel's edges the edge element repeats. Both deviations <= 0
// copy rect. clamp limits float results to [0, 1]; integer results are rounded half away
// from zero and always lie in range. progress may be null; a cancelled blur returns with rect
// partly written. Instances: unsigned char, unsigned short, float.
template <typename T>
void Bluring_CLT(const DataChannel* src, DataChannel* dst, const Detail::PointT<float>& sigma,
                 const Detail::RectT<int>& rect, ProgressData* progress, bool clamp);

namespace ns_cltBlur {

template <typename T>
using AlignedVector = std::vector<T, AlignedAllocator<T, 16>>;

// The pair of strip buffers: input (strip layout) and output (strip or transposed layout).
template <typename T>
struct TB_IOData {
    AlignedVector<T> buffer0;
    AlignedVector<T> buffer1;
};

// Running sums and the per-tile-row flags of the uniform-tile shortcut of one strip.
struct TB_AuxData {
    AlignedVector<float> accumulator;
    std::vector<std::uint8_t> monotone;       // the tile is uniform and accepted into its run
    std::vector<std::uint8_t> monotoneResult; // every tile within all passes' reach is accepted
    std::vector<std::uint8_t> monotoneIdle;   // no computed block of a pass reads this block
    std::vector<float> values;                // the uniform value of an accepted tile
};

// Everything one blur call needs, shared by both sweeps and, in the plane form, all channels:
// strip buffers of n floats (and of n elements of T unless T is float), and flags for the
// larger side of the tile rectangle.
template <typename T>
struct TB_Cache {
    TB_IOData<float> work;
    TB_IOData<T> io;
    TB_AuxData aux;

    TB_Cache(std::int32_t n, const Detail::RectT<int>& tiles);
};

// The two sweeps over one channel: along y from src into the transposed float scratch
// channel, then along the scratch's y (the image's x) into rect of dst.
template <typename T>
struct Bluring_CLT {
    static void Inner(const DataChannel* src, DataChannel* dst, DataChannel* scratch, const TB_AlgData2D& alg,
                      TB_Cache<T>& cache, const Detail::RectT<int>& rect, ProgressData* progress, bool clamp);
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
