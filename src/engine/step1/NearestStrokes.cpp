#include "engine/step1/NearestStrokes.h"

#include "core/datachannel/DataChannel.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Node = MattecoreStep1::SegmentNode;
using Regions = MattecoreStep1::RegionList::iterator;
using Tavno::Detail::RectT;

namespace {

constexpr std::int64_t kRowsPerBlock = 16;
constexpr std::int64_t kCarryColumns = 256;
// Pixels ahead along a row whose region is asked for early.
constexpr int kAhead = 48;

// The strokes' values of the rows [y0, y1) into rows of W bytes (every byte written): 1 drop,
// 2 keep, any other value neither. Read afresh from the channel's tiles for each band where it
// is walked: a map of the whole picture, written where the strokes lie, faulted its pages in on
// a few threads while the others waited.
void bandOfStrokes(const DataChannel& strokes, int W, int y0, int y1, std::uint8_t* out)
{
    const RectT<int> band{0, y0, W, y1};
    if ((strokes.rect() & band) != band)
        std::fill(out, out + std::size_t(y1 - y0) * std::size_t(W), std::uint8_t(0));
    Tavno::DataStorage::getData(strokes, band, out, unsigned(W));
}

void clearMarks(const RegionBlocks& blocks)
{
    blocks.run([](std::size_t, Regions it, Regions end) {
        for (; it != end; ++it)
            it->holeMark = 0;
    });
}

// Lowers the least that *at holds complemented to value; regions span tiles of several threads,
// and the least is the same in any order. Complemented, a zeroed entry is "none" and the arrays
// need no fill on one thread before the rows are walked.
void lower(std::uint32_t* at, std::uint32_t value)
{
    const std::uint32_t raised = ~value;
    std::uint32_t seen = __atomic_load_n(at, __ATOMIC_RELAXED);
    while (raised > seen && !__atomic_compare_exchange_n(at, &seen, raised, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
}

// Squared distances along a row from the columns' distances (past kReach: none there), the lower
// envelope of their parabolas clamped at the limit; a row without any stays at the limit. Whole
// numbers throughout: the crossings are compared as fractions, so the envelope is exact at any
// width.
class RowEnvelope {
public:
    explicit RowEnvelope(int W) : f_(std::size_t(W)), v_(std::size_t(W)) {}

    void squared(const std::uint16_t* column, int W, std::uint32_t limit, std::uint32_t* out)
    {
        // The parabola of column q is (x - q)^2 + f(q); q's comes below p's (p < q) from
        // ((f(q) + q^2) - (f(p) + p^2)) / (2 (q - p)) on.
        const auto top = [&](int q) { return f_[std::size_t(q)] + std::int64_t(q) * q; };
        int k = -1;
        for (int q = 0; q < W; ++q) {
            if (column[q] > NearestStrokes::kReach)
                continue;
            f_[std::size_t(q)] = std::int64_t(column[q]) * column[q];
            // The last parabola goes while q's comes below it no later than it came below the
            // one before it.
            while (k > 0) {
                const int p = v_[std::size_t(k)], o = v_[std::size_t(k) - 1];
                if (__int128(top(q) - top(p)) * (p - o) > __int128(top(p) - top(o)) * (q - p))
                    break;
                --k;
            }
            v_[std::size_t(++k)] = q;
        }
        if (k < 0) {
            std::fill(out, out + W, limit);
            return;
        }
        // Each parabola of the envelope from the first whole x where it is lowest to the next's.
        int x = 0;
        for (int j = 0; j <= k && x < W; ++j) {
            int end = W;
            if (j < k) {
                const int p = v_[std::size_t(j)], q = v_[std::size_t(j) + 1];
                const std::int64_t num = top(q) - top(p), den = 2 * std::int64_t(q - p);
                // The least whole x at or past num / den.
                const std::int64_t from = num >= 0 ? (num + den - 1) / den : -((-num) / den);
                end = int(std::clamp<std::int64_t>(from, 0, W));
            }
            const int p = v_[std::size_t(j)];
            const std::int64_t f = f_[std::size_t(p)];
            for (; x < end; ++x) {
                const std::int64_t dx = x - p;
                const std::int64_t d = dx * dx + f;
                out[x] = d < std::int64_t(limit) ? std::uint32_t(d) : limit;
            }
        }
    }

private:
    std::vector<std::int64_t> f_;
    std::vector<int> v_;
};

} // namespace

NearestStrokes::Sides NearestStrokes::of(const RegionBlocks& blocks, const MattecoreStep1::RegionMap& regionMap,
                                         const DataChannel& strokes, Tavno::FunctionRef<bool(const Node&)> asked,
                                         Squared* leastSquared)
{
    const std::size_t count = blocks.count() * RegionBlocks::kRegionsPerBlock;
    const int W = regionMap.width(), H = regionMap.height();
    if (count == 0 || W <= 0 || H <= 0 || count > std::size_t(std::numeric_limits<std::int32_t>::max()))
        return {};
    // Without room for the maps the run ends as at any other stage: a rule that changed with the
    // memory free would give another mask for the same strokes. The regions' marks are put back
    // first.
    try {
        // Regions not asked are passed over (-1).
        std::vector<std::size_t> askedIn(blocks.count(), 0);
        blocks.run([&](std::size_t b, Regions it, Regions end) {
            for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end; ++it, ++k) {
                const bool ask = asked(*it);
                it->holeMark = ask ? std::int32_t(k) : -1;
                askedIn[b] += ask;
            }
        });
        if (std::all_of(askedIn.begin(), askedIn.end(), [](std::size_t a) { return a == 0; })) {
            clearMarks(blocks);
            return {};
        }
        // Comes zeroed (none is 0): only the regions' answers are written, on their blocks.
        static_assert(static_cast<int>(Side::None) == 0, "an unwritten answer is none");
        Sides nearest(count);
        using Least = std::vector<std::uint32_t, Tavno::ZeroedAllocator<std::uint32_t>>;
        Least least[2] = {Least(count), Least(count)};
        // The distance of each pixel to the nearest pixel of each kind in its column (past
        // kReach: none), by bands of rows as the map lies in memory: first what each band holds
        // at its edges, carried across the bands, then each band's own sweeps down and up,
        // small enough to stay in the cache while its rows are walked.
        constexpr int kFar = kReach + 1;
        const std::size_t bands = std::size_t((H + kRowsPerBlock - 1) / kRowsPerBlock);
        const auto rowsOf = [&](std::size_t band) {
            return int(std::min<std::int64_t>(kRowsPerBlock, H - std::int64_t(band) * kRowsPerBlock));
        };
        // Per band and kind, first the steps from its last row up to its nearest mark ([0]) and
        // from its first row down to its nearest ([1]); carried, then, the steps from the row
        // above the band up to the nearest mark above it ([0]) and from the row below down ([1]).
        // Every entry is written by its band first: nothing is cleared on this thread beforehand.
        const std::size_t perPlane = bands * std::size_t(W);
        const std::unique_ptr<std::uint16_t[]> edgeSteps(new std::uint16_t[4 * perPlane]);
        const auto edges = [&](int c, int k) { return edgeSteps.get() + std::size_t(2 * c + k) * perPlane; };
        // A band's strokes are read twice: the second time on the thread that read them first.
        Tavno::Tasks::LoopAffinity sameBands;
        Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, sameBands, [&](std::int64_t y0, std::int64_t y1) {
            const std::size_t at = std::size_t(y0 / kRowsPerBlock) * std::size_t(W);
            const std::unique_ptr<std::uint8_t[]> kinds(new std::uint8_t[std::size_t(y1 - y0) * std::size_t(W)]);
            bandOfStrokes(strokes, W, int(y0), int(y1), kinds.get());
            for (int c = 0; c < 2; ++c) {
                const std::uint8_t mark = std::uint8_t(c + 1);
                std::uint16_t* fromLast = edges(c, 0) + at;
                std::uint16_t* fromFirst = edges(c, 1) + at;
                std::fill(fromLast, fromLast + W, std::uint16_t(kFar));
                std::fill(fromFirst, fromFirst + W, std::uint16_t(kFar));
                for (int y = int(y0); y < int(y1); ++y) {
                    const std::uint8_t* marks = kinds.get() + std::size_t(y - y0) * std::size_t(W);
                    const std::uint16_t up = std::uint16_t(y1 - 1 - y), down = std::uint16_t(y - y0);
                    for (int x = 0; x < W; ++x) {
                        const bool here = marks[x] == mark;
                        fromLast[x] = here ? up : fromLast[x];
                        fromFirst[x] = here && fromFirst[x] == kFar ? down : fromFirst[x];
                    }
                }
            }
        });
        // Carried over the bands in turn, columns in parallel: a band's steps at its last row
        // are its own where it holds a mark, else those coming into it plus its rows; the same
        // upwards. In place: each band's entry then holds what comes into it.
        // A block's columns go through the bands side by side, a row of a band at a time: column
        // by column, every step was a miss a band's row apart, and blocks of many columns left
        // most threads without one.
        Tavno::Tasks::parallelFor(0, W, kCarryColumns, [&](std::int64_t x0, std::int64_t x1) {
            const std::size_t columns = std::size_t(x1 - x0);
            std::uint16_t in[kCarryColumns];
            const auto carry = [&](std::uint16_t* row, int rows) {
                for (std::size_t x = 0; x < columns; ++x) {
                    const std::uint16_t out = std::uint16_t(std::min<int>({int(row[x]), int(in[x]) + rows, kFar}));
                    row[x] = in[x];
                    in[x] = out;
                }
            };
            for (int c = 0; c < 2; ++c) {
                std::uint16_t* down = edges(c, 0) + x0;
                std::uint16_t* up = edges(c, 1) + x0;
                std::fill(in, in + columns, std::uint16_t(kFar));
                for (std::size_t b = 0; b < bands; ++b)
                    carry(down + b * std::size_t(W), rowsOf(b));
                std::fill(in, in + columns, std::uint16_t(kFar));
                for (std::size_t b = bands; b-- > 0;)
                    carry(up + b * std::size_t(W), rowsOf(b));
            }
        });
        // Along each row, both kinds' squared distances, each run of a region's pixels lowering
        // the region's least; a band's distances are held only while it is walked.
        const std::uint32_t limit = std::uint32_t(kFar) * std::uint32_t(kFar);
        Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, sameBands, [&](std::int64_t y0, std::int64_t y1) {
            const std::size_t band = std::size_t(y0 / kRowsPerBlock);
            const int rows = int(y1 - y0);
            RowEnvelope envelope(W);
            std::vector<std::uint16_t> steps[2] = {std::vector<std::uint16_t>(std::size_t(rows) * std::size_t(W)),
                                                   std::vector<std::uint16_t>(std::size_t(rows) * std::size_t(W))};
            std::vector<std::uint32_t> dist[2] = {std::vector<std::uint32_t>(std::size_t(W)),
                                                  std::vector<std::uint32_t>(std::size_t(W))};
            const std::unique_ptr<std::uint8_t[]> kinds(new std::uint8_t[std::size_t(rows) * std::size_t(W)]);
            bandOfStrokes(strokes, W, int(y0), int(y1), kinds.get());
            // The band's sweeps, starting from what comes into it from above and below.
            const auto next = [](std::uint16_t s) { return std::uint16_t(s < kFar ? s + 1 : kFar); };
            for (int c = 0; c < 2; ++c) {
                const std::uint8_t mark = std::uint8_t(c + 1);
                const std::uint16_t* in = edges(c, 0) + band * std::size_t(W);
                for (int r = 0; r < rows; ++r) {
                    const std::uint8_t* marks = kinds.get() + std::size_t(r) * std::size_t(W);
                    const std::uint16_t* above = r == 0 ? in : steps[c].data() + std::size_t(r - 1) * std::size_t(W);
                    std::uint16_t* out = steps[c].data() + std::size_t(r) * std::size_t(W);
                    for (int x = 0; x < W; ++x)
                        out[x] = marks[x] == mark ? std::uint16_t(0) : next(above[x]);
                }
                in = edges(c, 1) + band * std::size_t(W);
                for (int r = rows - 1; r >= 0; --r) {
                    const std::uint16_t* below = r == rows - 1 ? in : steps[c].data() + std::size_t(r + 1) * std::size_t(W);
                    std::uint16_t* out = steps[c].data() + std::size_t(r) * std::size_t(W);
                    for (int x = 0; x < W; ++x)
                        out[x] = std::min(out[x], next(below[x]));
                }
            }
            for (int y = int(y0); y < int(y1); ++y) {
                for (int c = 0; c < 2; ++c)
                    envelope.squared(steps[c].data() + std::size_t(y - y0) * std::size_t(W), W, limit, dist[c].data());
                Node* const* row = regionMap.row(y);
                for (int x = 0; x < W;) {
                    const Node* node = row[x];
                    // The regions a little ahead are asked for now: each run's region is a miss
                    // the run's own walk would wait for.
                    if (x + kAhead < W)
                        if (const Node* ahead = row[x + kAhead])
                            __builtin_prefetch(&ahead->holeMark);
                    std::uint32_t m0 = dist[0][std::size_t(x)], m1 = dist[1][std::size_t(x)];
                    for (++x; x < W && row[x] == node; ++x) {
                        m0 = std::min(m0, dist[0][std::size_t(x)]);
                        m1 = std::min(m1, dist[1][std::size_t(x)]);
                    }
                    if (node && node->holeMark >= 0 && std::size_t(node->holeMark) < count) {
                        lower(least[0].data() + node->holeMark, m0);
                        lower(least[1].data() + node->holeMark, m1);
                    }
                }
            }
        });
        // Every place is written by its block (those past its last region too), on the blocks'
        // threads: the array needs no fill on one thread first.
        if (leastSquared) {
            leastSquared->clear();
            leastSquared->resize(count);
        }
        blocks.run([&](std::size_t b, Regions it, Regions end) {
            std::size_t k = b * RegionBlocks::kRegionsPerBlock;
            for (; it != end; ++it, ++k) {
                it->holeMark = 0;
                const std::uint32_t drop = ~least[0][k], keep = ~least[1][k];
                if (leastSquared)
                    (*leastSquared)[k] = std::min({drop, keep, limit});
                nearest[k] = std::uint8_t(valueOf(drop < keep ? Side::Drop : keep < drop ? Side::Keep : Side::None));
            }
            if (leastSquared)
                std::fill(leastSquared->begin() + std::ptrdiff_t(k),
                          leastSquared->begin() + std::ptrdiff_t((b + 1) * RegionBlocks::kRegionsPerBlock), limit);
        });
        return nearest;
    } catch (const std::bad_alloc&) {
        clearMarks(blocks);
        throw;
    }
}
