#include "core/outline/Vectorizer.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace Tavno::DataStorage::Vectorizer {

using Detail::RectT;

namespace {

constexpr int kTile = 64;
constexpr int kOutside = -1;
constexpr int kInside = 1;

// The tile rows of one band of the trace: a band of a photograph's width is some milliseconds of
// work, and bands of a noisy mask are many more than the threads.
constexpr int kBandTileRows = 2;

// A segment of a band that the clip left out once its start row was known.
constexpr std::uint32_t kDropped = ~0u;

// AddSegment_Clip's clip: false when nothing of the segment is left.
bool clipSegment(const RectT<int>& R, int x0, int y0, int x1, int y1, std::uint32_t flags, sSegment& s)
{
    if (y0 == y1)
        flags |= Horizontal;
    if (R.left > x0) {
        if (R.left >= x1)
            return false;
        x0 = R.left;
    }
    if (R.top > y0) {
        if (R.top >= y1)
            return false;
        y0 = R.top;
    }
    if (R.right < x1) {
        if (R.right <= x0)
            return false;
        x1 = R.right;
    }
    if (R.bottom < y1) {
        if (R.bottom <= y0)
            return false;
        y1 = R.bottom;
    }
    s = {x0, y0, x1, y1, flags};
    return true;
}

// span(p, q) for each boundary span where the inside run [a, b) of a row meets an outside run
// of its neighbour. The neighbour's outside runs are sorted, as are the row's inside runs: runs
// ending at or before a end before every later run of the row too and are passed for good (from
// is advanced past them), and the walk stops at the first run starting at or after b. A row of
// many runs otherwise met every run of its neighbours, quadratic in the runs of a noisy mask.
template <class Span>
void forEachSpan(int a, int b, const std::vector<int>& neighbour, std::size_t& from, Span&& span)
{
    while (from + 1 < neighbour.size() && neighbour[from + 1] <= a)
        from += 2;
    for (std::size_t k = from; k + 1 < neighbour.size() && neighbour[k] < b; k += 2) {
        const int p = std::max(a, neighbour[k]);
        const int q = std::min(b, neighbour[k + 1]);
        if (p < q)
            span(p, q);
    }
}

} // namespace

// ---- scanner --------------------------------------------------------------------------------

Maker::Maker(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold, std::vector<sSegment>& out)
    : channel_(channel), rect_(rect), threshold_(threshold), out_(out)
{
    if (!rect_.isEmpty())
        rect_ = RectT<int>{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, channel.width()),
                           std::min(rect.bottom, channel.height())};
}

void Maker::AddSegment_Clip(int x0, int y0, int x1, int y1, std::uint32_t flags)
{
    sSegment s;
    if (clipSegment(rect_, x0, y0, x1, y1, flags, s))
        out_.push_back(s);
}

// A boundary span ends at column x: the first end seen opens a vertical segment there, the
// second closes it.
void Maker::closeVertical(int x, int y, std::uint32_t flags)
{
    int& open = columns_[std::size_t(x - columnBase_)];
    if (open == -1) {
        open = y;
        return;
    }
    if (open == kOpenedBefore) {
        // Its start row comes from the bands above, and the clip with it; of a column outside
        // the rectangle nothing is left whatever the row.
        if (x >= rect_.left && x <= rect_.right) {
            openedBefore_.push_back(out_.size());
            out_.push_back({x, kOpenedBefore, x, y, flags});
        }
    } else {
        AddSegment_Clip(x, open, x, y, flags);
    }
    open = -1;
}

void Maker::MakeHorizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir)
{
    std::size_t from = 0;
    horizontalSegs(a, b, y, neighbour, dir, from);
}

void Maker::horizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir, std::size_t& from)
{
    forEachSpan(a, b, neighbour, from, [&](int p, int q) {
        closeVertical(p, y, std::uint32_t(dir));
        closeVertical(q, y, std::uint32_t(1 - dir));
        AddSegment_Clip(p, y, q, y, std::uint32_t(1 - dir));
    });
}

void Maker::scanBand(const RectT<int>& S, int ty, int firstSlot, int py0, int py1)
{
    const int across = channel_.tilesAcross();
    DataChannel::TileReadOnly in(&channel_, -1);
    for (int tx = S.left / kTile; tx < (S.right + kTile - 1) / kTile; ++tx) {
        const int x0 = std::max(S.left, tx * kTile);
        const int x1 = std::min(S.right, tx * kTile + kTile);
        const int tile = ty * across + tx;
        if (channel_.isTileMonotone(tile)) {
            unsigned char v = 0;
            channel_.getTileMonotoneValue(tile, &v);
            const int state = v > threshold_ ? kInside : kOutside;
            for (int y = py0; y <= py1; ++y) {
                const int slot = firstSlot + (y - py0);
                if (states_[slot] != state) {
                    states_[slot] = state;
                    rows_[slot].push_back(x0);
                }
            }
            continue;
        }
        in.switchTo(tile);
        const auto* data = static_cast<const unsigned char*>(in.data());
        for (int y = py0; y <= py1; ++y) {
            const int slot = firstSlot + (y - py0);
            const unsigned char* row = data + (y - ty * kTile) * kTile; // column x at row[x - 64 tx]
            int& st = states_[slot];
            std::vector<int>& list = rows_[slot];
            for (int x = x0; x < x1; ++x) {
                const int state = row[x - tx * kTile] > threshold_ ? kInside : kOutside;
                if (state != st) {
                    st = state;
                    list.push_back(x);
                }
            }
        }
    }
    for (int y = py0; y <= py1; ++y) {
        const int slot = firstSlot + (y - py0);
        if (states_[slot] == kInside) {
            rows_[slot].push_back(S.right);
            states_[slot] = kOutside;
        }
        rows_[slot].push_back(S.right + 1);
    }
}

// Slot 0 holds row r - 1 and slot 1 row r, the first row a band traces: marks the columns whose
// vertical segment the scan above left open. Every point of the pixel grid has an even number
// of boundary edges, so the segment ends met in a column above row r - 1 are odd in number just
// where the state changes along that row; the ends of the bottom edges of row r - 1, met before
// row r, turn the column once more each.
void Maker::openColumnsAbove()
{
    auto turn = [&](int x) {
        int& c = columns_[std::size_t(x - columnBase_)];
        c = c == -1 ? kOpenedBefore : -1;
    };
    const std::vector<int>& above = rows_[0];
    for (std::size_t i = 1; i + 1 < above.size(); ++i)
        turn(above[i]);
    std::size_t from = 0;
    for (std::size_t i = 1; i + 1 < above.size(); i += 2)
        forEachSpan(above[i], above[i + 1], rows_[1], from, [&](int p, int q) {
            turn(p);
            turn(q);
        });
}

void Maker::traceRows(const RectT<int>& S, int firstTy, int lastTy)
{
    out_.reserve(1024);
    columnBase_ = S.left;
    columns_.assign(std::size_t(S.right - S.left + 1), -1);
    const std::size_t reserve = std::size_t(std::max(3, (S.right - S.left) / 3));
    for (int k = 0; k < kSlots; ++k) {
        rows_[k].clear();
        rows_[k].reserve(reserve);
        rows_[k].push_back(0);
        states_[k] = kOutside;
    }
    const int firstBand = S.top / kTile;
    const int lastBand = (S.bottom - 1) / kTile;
    int firstSlot = 1;
    if (firstTy == firstBand) {
        rows_[0].push_back(S.right + 1); // the row above the scan is outside everywhere
    } else {
        // The last row of the tile row above is traced here, below the one above it: the two
        // rows the scan would carry into this band.
        const int r = kTile * firstTy - 1;
        if (r - 1 >= S.top)
            scanBand(S, (r - 1) / kTile, 0, r - 1, r - 1);
        else
            rows_[0].push_back(S.right + 1);
        scanBand(S, r / kTile, 1, r, r);
        openColumnsAbove();
        firstSlot = 2;
    }

    for (int ty = firstTy; ty <= lastTy; ++ty) {
        const int py0 = std::max(S.top, kTile * ty);
        const int py1 = std::min(S.bottom, kTile * ty + kTile) - 1;
        scanBand(S, ty, firstSlot, py0, py1);
        int lastFilled = firstSlot + (py1 - py0);
        if (ty == lastBand) {
            // The row below the scan: outside everywhere.
            ++lastFilled;
            rows_[lastFilled].assign({0, S.right + 1});
        }
        for (int k = 1; k < lastFilled; ++k) {
            const int y = py0 + k - firstSlot;
            const std::vector<int>& row = rows_[k];
            std::size_t above = 0, below = 0;
            // Inside runs are the pairs (1, 2), (3, 4), ...
            for (std::size_t i = 1; i + 1 < row.size(); i += 2) {
                const int a = row[i];
                const int b = row[i + 1];
                horizontalSegs(a, b, y, rows_[k - 1], 1, above);
                horizontalSegs(a, b, y + 1, rows_[k + 1], 0, below);
            }
        }
        if (ty != lastTy) {
            // Carry the band's last two rows: the last one is processed with the next band.
            rows_[0].swap(rows_[lastFilled - 1]);
            rows_[1].swap(rows_[lastFilled]);
            for (int k = 2; k < kSlots; ++k)
                rows_[k].assign(1, 0);
            for (int& s : states_)
                s = kOutside;
            firstSlot = 2;
        }
    }
}

void Maker::Do()
{
    out_.clear();
    if (rect_.isEmpty() || channel_.type() != CT_UInt8)
        return;

    // The scan box: one element more on every side, where the channel has it.
    const RectT<int> S{std::max(rect_.left - 1, 0), std::max(rect_.top - 1, 0),
                       std::min(rect_.right + 1, channel_.width()), std::min(rect_.bottom + 1, channel_.height())};
    const int firstBand = S.top / kTile;
    const int lastBand = (S.bottom - 1) / kTile;
    const int bands = (lastBand - firstBand) / kBandTileRows + 1;
    if (bands == 1) {
        traceRows(S, firstBand, lastBand);
        return;
    }

    // Bands of tile rows traced side by side, each into a list of its own, and put together in
    // the order of the one scan over all rows, which the join's polylines depend on.
    struct Band {
        std::vector<sSegment> segments;
        std::vector<int> columns;
        std::vector<std::size_t> openedBefore;
    };
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    Tasks::parallelForEach(bands, [&](std::int64_t k) {
        Band& part = parts[std::size_t(k)];
        Maker band(channel_, rect_, threshold_, part.segments);
        const int firstTy = firstBand + int(k) * kBandTileRows;
        band.traceRows(S, firstTy, std::min(lastBand, firstTy + kBandTileRows - 1));
        part.columns.swap(band.columns_);
        part.openedBefore.swap(band.openedBefore_);
    });
    // Top down, the column table as the scan leaves it above each band gives the start rows of
    // the band's segments opened before it.
    std::vector<int> open = std::move(parts[0].columns);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        Band& part = parts[k];
        bool dropped = false;
        for (const std::size_t i : part.openedBefore) {
            sSegment& s = part.segments[i];
            if (!clipSegment(rect_, s.x0, open[std::size_t(s.x0 - S.left)], s.x1, s.y1, s.flags, s)) {
                s.flags = kDropped;
                dropped = true;
            }
        }
        if (dropped)
            part.segments.erase(std::remove_if(part.segments.begin(), part.segments.end(),
                                               [](const sSegment& s) { return s.flags == kDropped; }),
                                part.segments.end());
        for (std::size_t x = 0; x < open.size(); ++x)
            if (part.columns[x] != kOpenedBefore)
                open[x] = part.columns[x];
    }
    std::vector<std::size_t> at(parts.size() + 1, 0);
    for (std::size_t k = 0; k < parts.size(); ++k)
        at[k + 1] = at[k] + parts[k].segments.size();
    out_.resize(at.back());
    Tasks::parallelForEach(bands, [&](std::int64_t k) {
        std::vector<sSegment>& from = parts[std::size_t(k)].segments;
        std::copy(from.begin(), from.end(), out_.begin() + std::ptrdiff_t(at[std::size_t(k)]));
        from = {};
    });
}

void Make(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold, std::vector<sSegment>& out)
{
    Maker maker(channel, rect, threshold, out);
    maker.Do();
}

// ---- joining --------------------------------------------------------------------------------

namespace {

// Sorts in fixed blocks on the task scheduler, then merges neighbouring runs level by level.
// The keys are all different (each names its own segment end), so the result is the one
// order whatever the thread count.
void sortEnds(std::vector<sPolyPoint>& index)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 15;
    const std::int64_t n = std::int64_t(index.size());
    const fnPolyPointLess less;
    Tasks::parallelFor(0, n, kBlock, [&](std::int64_t b, std::int64_t e) {
        std::sort(index.begin() + b, index.begin() + e, less);
    });
    for (std::int64_t run = kBlock; run < n; run *= 2) {
        const std::int64_t pairs = (n + 2 * run - 1) / (2 * run);
        Tasks::parallelForEach(pairs, [&](std::int64_t k) {
            const std::int64_t b = k * 2 * run, m = std::min(b + run, n), e = std::min(b + 2 * run, n);
            if (m < e)
                std::inplace_merge(index.begin() + b, index.begin() + m, index.begin() + e, less);
        });
    }
}

constexpr std::int64_t kEndBlock = std::int64_t(1) << 16;

// One segment end of the join's index. The ends at one point stand together, in the order of
// their end numbers (2 x segment + 0 for its start, 1 for its end). The walk reads only these:
// the segment's other end is where the used mark is set, so a step touches one place of memory
// far from the last instead of four.
struct sEnd {
    static constexpr std::uint32_t kFirst = 1u << 30; // first end at its point
    static constexpr std::uint32_t kLast = 1u << 31;  // last end at its point
    static constexpr std::uint32_t kUsed = 1u << 31;
    static constexpr std::uint32_t kMask = kFirst - 1;
    std::uint32_t end;   // end number, kFirst, kLast
    std::uint32_t other; // position of the segment's other end, kUsed
};

// Ends up to this count fit the index.
constexpr std::size_t kMaxEnds = sEnd::kMask;

// The index, left unfilled where it is made: every entry is written before it is read.
struct EndIndex {
    std::unique_ptr<sEnd[]> ends;
    std::unique_ptr<std::uint32_t[]> where; // position of each end number
};

// Squares of points of this side, square row by square row: the walk along an outline meets
// the ends of its neighbourhood in a few pages.
constexpr int kSquareShift = 5;

// The ends by a table of every point of their box, counted by rows and then by their place in
// the squares of each band of rows: both steps keep the order of the end numbers. For ends that
// crowd their box, as the outline of a noisy mask does, where sorting them cost most of the join.
void orderByTable(const std::vector<sSegment>& segments, std::int64_t x0, std::int64_t y0, std::int64_t width,
                  std::int64_t height, sEnd* ends)
{
    const std::int64_t n = std::int64_t(segments.size());
    // Blocks of at least eight ends a row keep the per-block row counts below the ends.
    const std::int64_t grain = std::max(kEndBlock, 8 * height);
    const std::int64_t blocks = (n + grain - 1) / grain;
    std::vector<std::uint32_t> counts(std::size_t(blocks * height), 0);
    Tasks::parallelFor(0, n, grain, [&](std::int64_t b, std::int64_t e) {
        std::uint32_t* c = counts.data() + (b / grain) * height;
        for (std::int64_t i = b; i < e; ++i) {
            const sSegment& s = segments[std::size_t(i)];
            ++c[s.y0 - y0];
            ++c[s.y1 - y0];
        }
    });
    std::vector<std::uint32_t> rows(std::size_t(height + 1));
    std::uint32_t total = 0;
    for (std::int64_t y = 0; y < height; ++y) {
        rows[std::size_t(y)] = total;
        for (std::int64_t k = 0; k < blocks; ++k) {
            std::uint32_t& c = counts[std::size_t(k * height + y)];
            const std::uint32_t here = c;
            c = total;
            total += here;
        }
    }
    rows[std::size_t(height)] = total;
    std::unique_ptr<std::uint32_t[]> byRow(new std::uint32_t[std::size_t(2 * n)]);
    Tasks::parallelFor(0, n, grain, [&](std::int64_t b, std::int64_t e) {
        std::uint32_t* c = counts.data() + (b / grain) * height;
        for (std::int64_t i = b; i < e; ++i) {
            const sSegment& s = segments[std::size_t(i)];
            byRow[c[s.y0 - y0]++] = std::uint32_t(2 * i);
            byRow[c[s.y1 - y0]++] = std::uint32_t(2 * i + 1);
        }
    });
    counts = {};
    const std::int64_t side = std::int64_t(1) << kSquareShift;
    const std::int64_t squares = (width + side - 1) >> kSquareShift;
    // A point's place in its band of r rows: its square, its row there, its column there.
    auto key = [&](std::uint32_t end, std::int64_t r) {
        const sSegment& s = segments[end / 2];
        const std::int64_t x = std::int64_t(end & 1 ? s.x1 : s.x0) - x0;
        const std::int64_t y = std::int64_t(end & 1 ? s.y1 : s.y0) - y0;
        return std::size_t(((x >> kSquareShift) * r + (y & (side - 1))) * side + (x & (side - 1)));
    };
    const std::int64_t bands = (height + side - 1) >> kSquareShift;
    Tasks::parallelFor(0, bands, 1, [&](std::int64_t band, std::int64_t) {
        const std::int64_t r = std::min(side, height - band * side);
        const std::uint32_t begin = rows[std::size_t(band * side)];
        const std::uint32_t end = rows[std::size_t(band * side + r)];
        std::vector<std::uint32_t> next(std::size_t(squares * r * side), 0);
        for (std::uint32_t p = begin; p < end; ++p)
            ++next[key(byRow[p], r)];
        std::uint32_t at = begin;
        for (std::uint32_t& c : next) {
            const std::uint32_t here = c;
            c = at;
            at += here;
        }
        for (std::uint32_t p = begin; p < end; ++p)
            ends[next[key(byRow[p], r)]++].end = byRow[p];
        // Each point's ends now end where the next point's start.
        std::uint32_t from = begin;
        for (const std::uint32_t to : next) {
            if (to > from) {
                ends[from].end |= sEnd::kFirst;
                ends[to - 1].end |= sEnd::kLast;
            }
            from = to;
        }
    });
}

void orderBySort(const std::vector<sSegment>& segments, sEnd* ends)
{
    const std::size_t n = segments.size();
    std::vector<sPolyPoint> index(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const sSegment& s = segments[i];
        index[2 * i] = {s.x0, s.y0, std::uint32_t(2 * i)};
        index[2 * i + 1] = {s.x1, s.y1, std::uint32_t(2 * i + 1)};
    }
    sortEnds(index);
    auto same = [&](std::size_t a, std::size_t b) { return index[a].x == index[b].x && index[a].y == index[b].y; };
    for (std::size_t p = 0; p < 2 * n; ++p) {
        std::uint32_t bits = index[p].flags;
        if (p == 0 || !same(p - 1, p))
            bits |= sEnd::kFirst;
        if (p + 1 == 2 * n || !same(p, p + 1))
            bits |= sEnd::kLast;
        ends[p].end = bits;
    }
}

void indexEnds(const std::vector<sSegment>& segments, EndIndex& index)
{
    const std::int64_t n = std::int64_t(segments.size());
    struct Box {
        std::int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    };
    std::vector<Box> boxes(std::size_t((n + kEndBlock - 1) / kEndBlock));
    Tasks::parallelFor(0, n, kEndBlock, [&](std::int64_t b, std::int64_t e) {
        Box& box = boxes[std::size_t(b / kEndBlock)];
        for (std::int64_t i = b; i < e; ++i) {
            const sSegment& s = segments[std::size_t(i)];
            box.x0 = std::min<std::int64_t>(box.x0, std::min(s.x0, s.x1));
            box.x1 = std::max<std::int64_t>(box.x1, std::max(s.x0, s.x1));
            box.y0 = std::min<std::int64_t>(box.y0, std::min(s.y0, s.y1));
            box.y1 = std::max<std::int64_t>(box.y1, std::max(s.y0, s.y1));
        }
    });
    Box all;
    for (const Box& box : boxes)
        all = {std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1), std::max(all.y1, box.y1)};
    const std::int64_t width = all.x1 - all.x0 + 1, height = all.y1 - all.y0 + 1;
    index.ends.reset(new sEnd[std::size_t(2 * n)]);
    sEnd* ends = index.ends.get();
    // A table that would be mostly empty is not worth its memory: the ends are sorted then.
    const std::int64_t most = 4 * n + 4096;
    if (width <= most / height)
        orderByTable(segments, all.x0, all.y0, width, height, ends);
    else
        orderBySort(segments, ends);

    index.where.reset(new std::uint32_t[std::size_t(2 * n)]);
    std::uint32_t* where = index.where.get();
    Tasks::parallelFor(0, 2 * n, kEndBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t p = b; p < e; ++p)
            where[ends[p].end & sEnd::kMask] = std::uint32_t(p);
    });
    Tasks::parallelFor(0, 2 * n, kEndBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t p = b; p < e; ++p)
            ends[p].other = where[(ends[p].end & sEnd::kMask) ^ 1u];
    });
}

} // namespace

int PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& points)
{
    points.clear();
    if (segments.empty())
        return 0;
    const std::size_t n = segments.size();
    // Beyond what the index holds: no outline rather than a wrong one.
    if (2 * n > kMaxEnds)
        return 0;

    EndIndex index;
    indexEnds(segments, index);
    sEnd* ends = index.ends.get();
    const std::uint32_t* where = index.where.get();

    // The walk only chooses the segments: per polyline the end number of its first segment's
    // start, then of each segment taken, the end at the point where it was taken. The points
    // are made from these afterwards on all threads, so the walk reads the index alone.
    std::vector<std::uint32_t> taken;
    taken.reserve(n);
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t q = where[2 * i];
        if (ends[q].other & sEnd::kUsed)
            continue;
        starts.push_back(std::uint32_t(taken.size()));
        taken.push_back(std::uint32_t(2 * i));
        ends[q].other |= sEnd::kUsed;
        q = ends[q].other & sEnd::kMask;
        ends[q].other |= sEnd::kUsed;
        for (;;) {
            // The first unused segment, in segment order, with an end at the current point.
            while (!(ends[q].end & sEnd::kFirst))
                --q;
            while (ends[q].other & sEnd::kUsed && !(ends[q].end & sEnd::kLast))
                ++q;
            if (ends[q].other & sEnd::kUsed)
                break;
            taken.push_back(ends[q].end & sEnd::kMask);
            ends[q].other |= sEnd::kUsed;
            q = ends[q].other & sEnd::kMask;
            ends[q].other |= sEnd::kUsed;
        }
    }
    index = {};
    const std::size_t count = starts.size();
    starts.push_back(std::uint32_t(n));

    // Per polyline a header, a point per segment taken (where it was taken, with its flags as
    // joined, the used mark among them) and the last segment's other end.
    points.resize(n + 2 * count);
    auto at = [&](std::uint32_t end) {
        const sSegment& s = segments[end / 2];
        return end & 1 ? sPolyPoint{s.x1, s.y1, s.flags | Used} : sPolyPoint{s.x0, s.y0, s.flags | Used};
    };
    Tasks::parallelFor(0, std::int64_t(count), 1024, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t) {
            const std::size_t first = starts[std::size_t(t)], last = starts[std::size_t(t) + 1];
            const std::size_t header = first + 2 * std::size_t(t);
            const std::size_t next = last + 2 * std::size_t(t) + 2;
            points[header] = {kHeaderX, std::int32_t(next), PolylineHeader};
            for (std::size_t j = first; j < last; ++j)
                points[header + 1 + (j - first)] = at(taken[j]);
            const sPolyPoint end = at(taken[last - 1] ^ 1u);
            points[next - 1] = {end.x, end.y, points[next - 2].flags};
            // Move each segment toward the inside, so the polyline runs through the area's
            // boundary pixels instead of along pixel edges.
            for (std::size_t k = header + 1; k + 1 < next; ++k) {
                if (!(points[k].flags & InsideLeftOrAbove))
                    continue;
                if (points[k].flags & Horizontal) {
                    --points[k].y;
                    --points[k + 1].y;
                } else {
                    --points[k].x;
                    --points[k + 1].x;
                }
            }
        }
    });
    Tasks::parallelFor(0, std::int64_t(n), kEndBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i)
            segments[std::size_t(i)].flags |= Used;
    });
    return int(count);
}

// ---- simplification -------------------------------------------------------------------------

namespace {

// Keeps the first point of each piece whose inner points lie within about a pixel of its chord;
// splits at the middle index otherwise. The caller adds the polyline's last point.
void simplifyRange(const std::vector<sPolyPoint>& in, int first, int last, std::vector<sPolyPoint>& out)
{
    for (;;) {
        if (last - first < 2)
            break;
        const sPolyPoint& P = in[std::size_t(first)];
        const sPolyPoint& Q = in[std::size_t(last)];
        const std::int64_t dx = std::int64_t(Q.x) - P.x;
        const std::int64_t dy = std::int64_t(Q.y) - P.y;
        bool near = true;
        if (dx != 0 || dy != 0) {
            const std::int64_t tol = std::llround(std::sqrt(double(dx * dx + dy * dy)));
            for (int k = first + 1; k < last && near; ++k) {
                const sPolyPoint& K = in[std::size_t(k)];
                near = std::llabs((std::int64_t(P.y) - K.y) * dx - (std::int64_t(P.x) - K.x) * dy) <= tol;
            }
        } else {
            for (int k = first + 1; k < last && near; ++k) {
                const sPolyPoint& K = in[std::size_t(k)];
                const std::int64_t ex = std::int64_t(K.x) - P.x;
                const std::int64_t ey = std::int64_t(K.y) - P.y;
                near = ex * ex + ey * ey < 2;
            }
        }
        if (near)
            break;
        const int mid = (first + last) / 2;
        simplifyRange(in, first, mid, out);
        first = mid;
    }
    out.push_back(in[std::size_t(first)]);
}

} // namespace

int Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count)
{
    const int size = int(in.size());
    // A list whose header links do not move forward inside it ends the walk.
    auto nextHeader = [&](int h) {
        const int next = in[std::size_t(h)].y;
        return in[std::size_t(h)].x == kHeaderX && next > h && next <= size ? next : -1;
    };
    if (count <= 0) {
        count = 0;
        for (int h = 0; h < size;) {
            const int next = nextHeader(h);
            if (next < 0)
                break;
            ++count;
            h = next;
        }
    }
    out.reserve(out.size() + std::size_t(size) * 2 / 3);
    int walked = 0;
    for (int h = 0; walked < count && h < size; ++walked) {
        const int next = nextHeader(h);
        if (next < 0)
            break;
        const int n = next - h - 1;
        if (n >= 2) {
            const std::size_t header = out.size();
            out.push_back({kHeaderX, kHeaderX, PolylineHeader});
            simplifyRange(in, h + 1, h + n, out);
            out.push_back(in[std::size_t(h + n)]);
            out[header].y = std::int32_t(out.size());
        }
        h = next;
    }
    return walked;
}

} // namespace Tavno::DataStorage::Vectorizer
