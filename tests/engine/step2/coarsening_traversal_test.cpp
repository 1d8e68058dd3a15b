// The halving traversal of the point-processing driver: which points it visits, in which
// order, with which edge flags, and its progress steps and cancellation.
#include "processing/PointProcessing.h"

#include "core/progress/ProgressData.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Tavno::DataStorage;
using Point = Tavno::Detail::PointT<int>;
using Rect = Tavno::Detail::RectT<int>;

namespace {

struct Visit {
    int x, y;
    unsigned flags;
    bool edge;
    bool operator==(const Visit& o) const { return std::tie(x, y, flags, edge) == std::tie(o.x, o.y, o.flags, o.edge); }
};

class Recorder : public PointProcessingWithNeighborsT<Recorder, ProgressOnlyStep> {
public:
    explicit Recorder(ProgressData* progress) { progress_ = progress; }
    void prepareForProcessing(const Point& t) { prepared.push_back(t); }
    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags f)
    {
        visits.push_back({currentTile().x * 64 + int(i & 63), currentTile().y * 64 + int(i >> 6), f.bits(), Edge});
    }
    std::vector<Point> prepared;
    std::vector<Visit> visits;
};

class CancelAt : public ProgressData {
public:
    void incStep() override
    {
        ProgressData::incStep();
        if (++steps == at)
            cancel();
    }
    int steps = 0;
    int at = -1;
};

// The visits a halving traversal of (0, 0, w, h) must make: tiles in order, inside a tile the
// odd rows and columns; flags for a right or lower neighbour outside the tile's piece.
std::vector<Visit> expected(int w, int h)
{
    std::vector<Visit> v;
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx) {
            const int right = std::min(tx * 64 + 64, w) - 1;
            const int bottom = std::min(ty * 64 + 64, h) - 1;
            for (int y = ty * 64 + 1; y <= bottom; y += 2)
                for (int x = tx * 64 + 1; x <= right; x += 2) {
                    unsigned f = 0;
                    if (x == right)
                        f |= PositionRightColumn;
                    if (y == bottom)
                        f |= PositionBottomRow;
                    v.push_back({x, y, f, f != 0});
                }
        }
    return v;
}

TEST(CoarseningTraversal, visits_odd_points_tile_by_tile_with_their_edge_flags)
{
    const std::pair<int, int> sizes[] = {{10, 7}, {9, 12}, {130, 66}, {129, 131}, {65, 3}, {1, 9}, {2, 2}};
    for (const auto& [w, h] : sizes) {
        Recorder r(nullptr);
        r.iterateCoarsening(Rect{0, 0, w, h});
        EXPECT_EQ(r.visits, expected(w, h)) << w << "x" << h;
    }
}

TEST(CoarseningTraversal, passes_over_tiles_without_odd_points_without_a_step)
{
    // 65 x 130: tile column 1 holds only x = 64; tile row 2 only y = 128 and 129.
    CancelAt progress;
    Recorder r(&progress);
    r.iterateCoarsening(Rect{0, 0, 65, 130});
    const std::vector<Point> tiles{{0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(r.prepared, tiles);
    EXPECT_EQ(progress.steps, 3);
}

TEST(CoarseningTraversal, stops_after_the_tile_in_which_it_was_cancelled)
{
    CancelAt progress;
    progress.at = 2;
    Recorder r(&progress);
    r.iterateCoarsening(Rect{0, 0, 200, 70});
    const std::vector<Point> tiles{{0, 0}, {1, 0}};
    EXPECT_EQ(r.prepared, tiles);
    EXPECT_EQ(progress.steps, 2);
    ASSERT_FALSE(r.visits.empty());
    EXPECT_LT(r.visits.back().x, 128);
}

} // namespace
