#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/tasks/TaskScheduler.h"
#include "core/matrix/MatrixDynamic.h"
#include "engine/step2/UniformTile.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

// The colour spreading shared by the initial estimate and the final background: 13 x 13
// windows over tile buffers of the tile grown by 6 pixels, and the commit of a pass.
namespace Tavno::Step2Estimation {

constexpr int kRadius = 6;                // window: |dx|, |dy| <= 6
constexpr int kBufferSide = 64 + 2 * kRadius; // 76 pixels
constexpr int kMinKnown = 37;             // a background estimate needs more than 36 known

// The window buffers of one call: two colour buffers (L, a, b interleaved, 228 floats a row)
// and one flag buffer, plus the running count of a flag buffer.
struct EstimationBuffers {
    EstimationBuffers();

    MatrixDynamic<float> first;
    MatrixDynamic<float> second;
    MatrixDynamic<unsigned char> flags;
    // (side + 1) squared: ones[y][x] = number of flags equal to 1 above and left of (x, y).
    MatrixDynamic<std::int32_t> ones;

    // Fills ones from flags over w x h.
    void countOnes(int w, int h);
    // Flags equal to 1 in the buffer rectangle [x0, x1] x [y0, y1] (inclusive).
    int onesIn(int x0, int y0, int x1, int y1) const
    {
        return ones(x1 + 1, y1 + 1) - ones(x0, y1 + 1) - ones(x1 + 1, y0) + ones(x0, y0);
    }
};

// The window buffers of the calling thread (each thread has its own, made on first use). Taken
// inside the block that uses them; no nested parallel loop of the engine uses them.
EstimationBuffers& threadBuffers();

// The tiles of a propagation's last pass that made new known pixels. A pixel a pass passes
// over gets the same answer in the next one unless a pixel of its window has become known
// since, so the next pass needs only the tiles next to such a tile or on it. Each pass's tiles
// mark themselves from any thread (each its own byte); the caller advances after the commit.
class PassFront {
public:
    explicit PassFront(const DataStorage::DataChannel& tags);
    // Whether the next pass visits the tile: every tile in the first pass.
    bool visits(int tx, int ty) const;
    // The tile made new known pixels in this pass.
    void mark(int tx, int ty) { next_[std::size_t(ty) * std::size_t(across_) + std::size_t(tx)] = 1; }
    // The tiles marked in this pass, in tile order.
    std::vector<Detail::PointT<int>> marked() const;
    // After the commit of the pass: its marks decide the next pass.
    void advance();

private:
    int across_;
    int down_;
    bool first_ = true;
    std::vector<std::uint8_t> last_;
    std::vector<std::uint8_t> next_;
};

// Whether the passes keep to their fronts (the default), committing only the tiles they set, or
// visit and commit every tile again; the results are the same bits either way. For tests.
// Precondition: no pass is running.
void setPassFronts(bool on);

// The tiles a pass visits, in tile order: those whose tags tile is not uniformly 0, with
// `known`, whose known tile is not uniformly non-zero, and with `front`, that the front visits.
std::vector<Detail::PointT<int>> passTiles(const DataStorage::DataChannel& tags, const DataStorage::DataChannel* known,
                                           const PassFront* front = nullptr);

// visit(tile, buffers) for every tile of the list, on the task scheduler's threads. A pass reads
// only values committed before it and writes each tile's results into that tile, so the tiles
// are independent.
template <class Visit>
void forPassTiles(const std::vector<Detail::PointT<int>>& tiles, Visit&& visit)
{
    Tasks::parallelForEach(std::int64_t(tiles.size()),
                           [&](std::int64_t k) { visit(tiles[std::size_t(k)], threadBuffers()); });
}

// The buffer rectangle of tile (tx, ty) of a W x H grid: the tile grown by 6, clipped.
Detail::RectT<int> bufferRect(int tx, int ty, int width, int height);
// Reads a plane's L, a, b over rect into a colour buffer (row stride 912 bytes).
void readColours(const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect, MatrixDynamic<float>& buffer);

// Progress pacing of the final background: a step every `every` estimates, across passes
// (counter: the estimates since the last step).
struct PassPace {
    std::int64_t every = 1;
    long long counter = 0;
};

// One background propagation pass: every unknown pixel (tags non-zero) not yet known (known
// != 1) with more than 36 known pixels in its window gets the mean of their estimate-plane
// colours in work and fresh = 1; then the pass is committed (estimate = work, known = 1,
// fresh = 0 at the new pixels). Tiles without unknown pixels or with every pixel known are
// passed over, and with a front the tiles it does not visit (the same front for every pass of
// one propagation); the others run in parallel. Returns the number of pixels estimated, or -1
// when pacing reported a cancel (nothing is committed then).
std::int64_t backgroundPass(const DataStorage::DataChannel& tags, DataStorage::PixelPlane& estimate,
                            DataStorage::DataChannel& known, DataStorage::PixelPlane& work,
                            DataStorage::DataChannel& fresh, PassPace* pace, PassFront* front = nullptr);

// The commit of a pass (estimate = work, known = 1, fresh = 0 where fresh != 0 and known = 0,
// at unknown pixels), over the whole grid or over the given tiles (every tile whose fresh
// pixels the pass set), without progress.
void commitPass(const DataStorage::PixelPlane& work, const DataStorage::DataChannel& tags,
                DataStorage::PixelPlane& estimate, DataStorage::DataChannel& known, DataStorage::DataChannel& fresh,
                const std::vector<Detail::PointT<int>>* tiles = nullptr);

} // namespace Tavno::Step2Estimation
