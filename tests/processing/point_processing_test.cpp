// The point-processing drivers with test processors: visiting order and pieces, tile codes,
// point and tile edge flags, progress policies and cancellation, and a processor on the
// channel cursors.
#include "processing/PointProcessing.h"

#include "ChannelFixtures.h"

#include "core/cursor/ChannelCursors.h"
#include "core/progress/ProgressData.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;
using Point = Tavno::Detail::PointT<int>;

namespace {

struct Visit {
    int x, y;
    unsigned flags;
    bool edge;
    bool operator==(const Visit& o) const
    {
        return x == o.x && y == o.y && flags == o.flags && edge == o.edge;
    }
};

// Counts steps so that policies can be told apart; may cancel at a given step.
class CountingProgress : public ProgressData {
public:
    void incStep() override
    {
        ProgressData::incStep();
        ++steps;
        if (steps == cancelAt)
            cancel();
    }
    int steps = 0;
    int cancelAt = -1;
};

// Records every hook call. checkTile answers code(tile); checkPoint passes(x, y).
template <class Policy>
class RecordingSimple : public SimplePointProcessingT<RecordingSimple<Policy>, Policy> {
public:
    int checkTile(const Point& t)
    {
        tilesChecked.push_back(t);
        return code ? code(t) : 1;
    }
    void prepareForProcessing(const Point& t) { prepared.push_back(t); }
    bool checkPoint(unsigned i)
    {
        ++pointChecks;
        return passes ? passes(x(i), y(i)) : true;
    }
    void processPoint(unsigned i) { visits.push_back({x(i), y(i), 0, false}); }

    int x(unsigned i) const { return this->currentTile().x * 64 + int(i & 63); }
    int y(unsigned i) const { return this->currentTile().y * 64 + int(i >> 6); }

    std::function<int(const Point&)> code;
    std::function<bool(int, int)> passes;
    std::vector<Point> tilesChecked, prepared;
    std::vector<Visit> visits;
    int pointChecks = 0;
};

class RecordingNeighbours : public PointProcessingWithNeighborsT<RecordingNeighbours, ProgressNoOp> {
public:
    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags flags)
    {
        visits.push_back({currentTile().x * 64 + int(i & 63), currentTile().y * 64 + int(i >> 6), flags.bits(), Edge});
        tileFlags[{currentTile().x, currentTile().y}] = tileBorder().bits();
    }
    bool checkPoint(unsigned i) { return passes ? passes(i) : true; }

    std::function<bool(unsigned)> passes;
    std::vector<Visit> visits;
    std::map<std::pair<int, int>, unsigned> tileFlags;
};

// Every point of rect once, tile by tile (rows of tiles, then tiles left to right), inside a
// tile row by row.
std::vector<std::pair<int, int>> expectedOrder(const Rect& r)
{
    std::vector<std::pair<int, int>> v;
    if (r.isEmpty())
        return v;
    for (int ty = r.top / 64; ty < (r.bottom + 63) / 64; ++ty)
        for (int tx = r.left / 64; tx < (r.right + 63) / 64; ++tx)
            for (int y = std::max(r.top, ty * 64); y < std::min(r.bottom, ty * 64 + 64); ++y)
                for (int x = std::max(r.left, tx * 64); x < std::min(r.right, tx * 64 + 64); ++x)
                    v.emplace_back(x, y);
    return v;
}

template <class P>
std::vector<std::pair<int, int>> positions(const P& p)
{
    std::vector<std::pair<int, int>> v;
    for (const Visit& q : p.visits)
        v.emplace_back(q.x, q.y);
    return v;
}

TEST(SimplePointProcessing, visits_every_point_of_the_rectangle_once_in_tile_order)
{
    const Rect rects[] = {{0, 0, 0, 0}, {5, 6, 5, 40}, {10, 20, 30, 25}, {3, 5, 200, 140}, {64, 0, 128, 64},
                          {60, 60, 70, 70}};
    for (const Rect& r : rects) {
        RecordingSimple<ProgressNoOp> p;
        p.processRectImpl(r, nullptr);
        EXPECT_EQ(positions(p), expectedOrder(r)) << r;
        EXPECT_EQ(p.processedRect(), r);
        EXPECT_EQ(p.pointChecks, 0);
    }
}

TEST(SimplePointProcessing, a_rectangle_inside_one_tile_visits_only_that_tile)
{
    RecordingSimple<ProgressIsolation> p;
    CountingProgress progress;
    p.processRectImpl(Rect{70, 130, 90, 140}, &progress);
    EXPECT_EQ(p.tilesChecked, std::vector<Point>({{1, 2}}));
    EXPECT_EQ(progress.steps, 1);
}

TEST(SimplePointProcessing, tile_codes_decide_the_points)
{
    RecordingSimple<ProgressNoOp> p;
    // Tile (0, 0): skip; (1, 0): every point; (0, 1): tested; (1, 1): an unknown code skips.
    p.code = [](const Point& t) { return t.x == 0 && t.y == 0 ? 0 : t.x == 1 && t.y == 0 ? 1 : t.x == 0 ? 2 : 7; };
    p.passes = [](int x, int y) { return (x + y) % 3 == 0; };
    const Rect r{0, 0, 128, 128};
    p.processRectImpl(r, nullptr);
    std::vector<std::pair<int, int>> want;
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            want.emplace_back(x, y);
    for (int y = 64; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 3 == 0)
                want.emplace_back(x, y);
    EXPECT_EQ(positions(p), want);
    EXPECT_EQ(p.pointChecks, 64 * 64); // only the tile of code 2 tests its points
    EXPECT_EQ(p.prepared, std::vector<Point>({{1, 0}, {0, 1}}));
    EXPECT_EQ(p.tilesChecked.size(), 4u);
}

struct PolicyCase {
    const char* name;
    std::function<void(Rect, ProgressData*)> run;
    bool steps;
    bool isolation;
};

TEST(SimplePointProcessing, progress_policies)
{
    const Rect r{10, 10, 200, 100}; // tiles 0..3 x 0..1: 8 tiles
    auto isolation = [](Rect q, ProgressData* pd) {
        RecordingSimple<ProgressIsolation> p;
        p.processRectImpl(q, pd);
    };
    auto onlyStep = [](Rect q, ProgressData* pd) {
        RecordingSimple<ProgressOnlyStep> p;
        p.processRectImpl(q, pd);
    };
    auto noOp = [](Rect q, ProgressData* pd) {
        RecordingSimple<ProgressNoOp> p;
        p.processRectImpl(q, pd);
    };
    const PolicyCase cases[] = {
        {"isolation", isolation, true, true},
        {"only step", onlyStep, true, false},
        {"no op", noOp, false, false},
    };
    for (const PolicyCase& c : cases) {
        // An isolation shows as a nested stage while the run is under way; its estimate is
        // the number of tiles of the range.
        struct Watch : CountingProgress {
            void incStep() override
            {
                CountingProgress::incStep();
                depth = isolationDepth();
                seenEstimate = estimate();
            }
            int depth = -1;
            int seenEstimate = -1;
        } progress;
        progress.setEstimate(50);
        c.run(r, &progress);
        EXPECT_EQ(progress.steps, c.steps ? 8 : 0) << c.name;
        EXPECT_EQ(progress.isolationDepth(), 0) << c.name;
        if (c.isolation) {
            EXPECT_EQ(progress.depth, 1) << c.name;
            EXPECT_EQ(progress.seenEstimate, 8) << c.name;
            EXPECT_EQ(progress.estimate(), 50) << c.name; // restored by the end of the isolation
        } else if (c.steps) {
            EXPECT_EQ(progress.depth, 0) << c.name;
            EXPECT_EQ(progress.seenEstimate, 50) << c.name;
        } else {
            EXPECT_EQ(progress.estimate(), 50) << c.name;
        }
    }
}

TEST(SimplePointProcessing, cancel_ends_the_run_after_the_current_tile_under_every_policy)
{
    const Rect r{0, 0, 256, 64}; // four tiles in a row
    {
        RecordingSimple<ProgressIsolation> p;
        CountingProgress progress;
        progress.cancelAt = 2;
        p.processRectImpl(r, &progress);
        EXPECT_EQ(p.tilesChecked.size(), 2u);
        EXPECT_EQ(p.visits.size(), 2u * 4096u);
        EXPECT_EQ(progress.isolationDepth(), 0);
    }
    {
        RecordingSimple<ProgressOnlyStep> p;
        CountingProgress progress;
        progress.cancelAt = 3;
        p.processRectImpl(r, &progress);
        EXPECT_EQ(p.tilesChecked.size(), 3u);
    }
    {
        // No steps are counted, but a cancel set while a tile runs still ends the run.
        RecordingSimple<ProgressNoOp> p;
        CountingProgress progress;
        p.code = [&progress](const Point& t) {
            if (t.x == 1)
                progress.cancel();
            return 1;
        };
        p.processRectImpl(r, &progress);
        EXPECT_EQ(p.tilesChecked.size(), 2u);
        EXPECT_EQ(progress.steps, 0);
    }
    {
        RecordingSimple<ProgressIsolation> p;
        p.processRectImpl(r, nullptr);
        EXPECT_EQ(p.tilesChecked.size(), 4u);
    }
}

// ---- neighbour flags ------------------------------------------------------------------------

TEST(PointProcessingWithNeighbours, point_flags_are_the_edges_of_the_piece)
{
    const Rect rects[] = {{10, 20, 150, 90}, {5, 5, 6, 9}, {0, 0, 64, 64}, {63, 63, 65, 65}, {7, 3, 100, 4}};
    for (const Rect& r : rects) {
        RecordingNeighbours p;
        p.processRectImpl(r, nullptr);
        ASSERT_EQ(positions(p), expectedOrder(r)) << r;
        const int tx0 = r.left / 64, ty0 = r.top / 64, tx1 = (r.right + 63) / 64 - 1, ty1 = (r.bottom + 63) / 64 - 1;
        for (const Visit& v : p.visits) {
            const int tx = v.x / 64, ty = v.y / 64;
            const int left = std::max(r.left, tx * 64), right = std::min(r.right, tx * 64 + 64) - 1;
            const int top = std::max(r.top, ty * 64), bottom = std::min(r.bottom, ty * 64 + 64) - 1;
            unsigned want = 0;
            if (v.y == top)
                want |= 1;
            if (v.y == bottom)
                want |= 2;
            if (v.x == left)
                want |= 4;
            if (v.x == right)
                want |= 8;
            ASSERT_EQ(v.flags, want) << v.x << "," << v.y << " in " << r;
            ASSERT_EQ(v.edge, want != 0);
            unsigned tileWant = 0;
            if (ty == ty0)
                tileWant |= 1;
            if (ty == ty1)
                tileWant |= 2;
            if (tx == tx0)
                tileWant |= 4;
            if (tx == tx1)
                tileWant |= 8;
            ASSERT_EQ((p.tileFlags[{tx, ty}]), tileWant) << tx << "," << ty;
            // On the rectangle's own edges point and tile flags share the direction.
            if (v.x == r.left) {
                ASSERT_TRUE(v.flags & tileWant & 4);
            }
            if (v.y == r.bottom - 1) {
                ASSERT_TRUE(v.flags & tileWant & 2);
            }
        }
    }
}

// Code 2 on every tile; even indices pass the point test.
struct EvenPoints : PointProcessingWithNeighborsT<EvenPoints, ProgressNoOp> {
    int checkTile(const Point&) { return 2; }
    bool checkPoint(unsigned i) { return i % 2 == 0; }
    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags)
    {
        seen.insert(i);
        edges += Edge;
    }
    std::set<unsigned> seen;
    int edges = 0;
};

TEST(PointProcessingWithNeighbours, checked_tiles_test_edge_and_inner_points)
{
    EvenPoints p;
    p.processRectImpl(Rect{0, 0, 64, 64}, nullptr);
    EXPECT_EQ(p.seen.size(), 2048u);
    for (unsigned i : p.seen)
        ASSERT_EQ(i % 2, 0u);
    // Even indices on the border: 32 in row 0 and in row 63, column 0 of rows 1 to 62 (column 63
    // is odd).
    EXPECT_EQ(p.edges, 32 + 32 + 62);
}

// ---- a processor over channel cursors ---------------------------------------------------------

// Writes 255 - source into the destination, skipping uniform source tiles that it settles
// with one fill.
class InvertByCursors : public SimplePointProcessingT<InvertByCursors, ProgressIsolation> {
public:
    InvertByCursors(const DataChannel* source, DataChannel* destination)
        : src_(source), dst_(destination), source_(source), destination_(destination)
    {
    }

    int checkTile(const Point& t)
    {
        src_.prepare(t);
        if (src_.isMonotone()) {
            std::uint8_t v = 0;
            src_.getMonotoneValue(&v);
            const std::uint8_t inv = std::uint8_t(255 - v);
            const Rect piece = Rect{t.x * 64, t.y * 64, t.x * 64 + 64, t.y * 64 + 64} & processedRect();
            destination_->fillRect(piece, &inv);
            return 0;
        }
        return 1;
    }
    void prepareForProcessing(const Point& t) { dst_.prepare(t); }
    void processPoint(unsigned i)
    {
        static_cast<std::uint8_t*>(dst_.data())[i] = std::uint8_t(255 - static_cast<const std::uint8_t*>(src_.data())[i]);
    }

private:
    RODataChannelPositionHolder src_;
    RWDataChannelPositionHolder dst_;
    const DataChannel* source_;
    DataChannel* destination_;
};

TEST(PointProcessingCursors, a_cursor_processor_inverts_a_rectangle)
{
    std::vector<std::uint8_t> f;
    DataChannel src = patchyChannel<std::uint8_t>(200, 150, -1, 91, f);
    DataChannel dst(Size(200, 150), -1);
    const std::uint8_t seven = 7;
    dst.fillRect(dst.rect(), &seven);
    const Rect r{20, 10, 190, 140};
    {
        InvertByCursors p(&src, &dst);
        ProgressData progress;
        p.processRectImpl(r, &progress);
    }
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(dst);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::size_t i = std::size_t(y * 200 + x);
            ASSERT_EQ(got[i], r.contains(x, y) ? 255 - f[i] : 7) << x << "," << y;
        }
}

} // namespace
