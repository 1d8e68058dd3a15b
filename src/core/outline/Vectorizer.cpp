#include "core/outline/Vectorizer.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tavno::DataStorage::Vectorizer {

using Detail::RectT;

namespace {

constexpr int kTile = 64;
constexpr int kOutside = -1;
constexpr int kInside = 1;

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
    if (y0 == y1)
        flags |= Horizontal;
    const RectT<int>& R = rect_;
    if (R.left > x0) {
        if (R.left >= x1)
            return;
        x0 = R.left;
    }
    if (R.top > y0) {
        if (R.top >= y1)
            return;
        y0 = R.top;
    }
    if (R.right < x1) {
        if (R.right <= x0)
            return;
        x1 = R.right;
    }
    if (R.bottom < y1) {
        if (R.bottom <= y0)
            return;
        y1 = R.bottom;
    }
    out_.push_back({x0, y0, x1, y1, flags});
}

// A boundary span ends at column x: the first end seen opens a vertical segment there, the
// second closes it.
void Maker::closeVertical(int x, int y, std::uint32_t flags)
{
    int& open = columns_[std::size_t(x - columnBase_)];
    if (open >= 0) {
        AddSegment_Clip(x, open, x, y, flags);
        open = -1;
    } else {
        open = y;
    }
}

void Maker::MakeHorizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir)
{
    std::size_t from = 0;
    horizontalSegs(a, b, y, neighbour, dir, from);
}

// The neighbour's outside runs are sorted, as are the row's inside runs: runs ending at or
// before a end before every later run of the row too and are passed for good, and the walk
// stops at the first run starting at or after b. A row of many runs otherwise met every run
// of its neighbours, quadratic in the runs of a noisy mask.
void Maker::horizontalSegs(int a, int b, int y, const std::vector<int>& neighbour, int dir, std::size_t& from)
{
    while (from + 1 < neighbour.size() && neighbour[from + 1] <= a)
        from += 2;
    for (std::size_t k = from; k + 1 < neighbour.size() && neighbour[k] < b; k += 2) {
        const int p = std::max(a, neighbour[k]);
        const int q = std::min(b, neighbour[k + 1]);
        if (p >= q)
            continue;
        closeVertical(p, y, std::uint32_t(dir));
        closeVertical(q, y, std::uint32_t(1 - dir));
        AddSegment_Clip(p, y, q, y, std::uint32_t(1 - dir));
    }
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

void Maker::Do()
{
    out_.clear();
    if (rect_.isEmpty() || channel_.type() != CT_UInt8)
        return;
    out_.reserve(1024);

    // The scan box: one element more on every side, where the channel has it.
    const RectT<int> S{std::max(rect_.left - 1, 0), std::max(rect_.top - 1, 0),
                       std::min(rect_.right + 1, channel_.width()), std::min(rect_.bottom + 1, channel_.height())};
    columnBase_ = S.left;
    columns_.assign(std::size_t(S.right - S.left + 1), -1);
    const std::size_t reserve = std::size_t(std::max(3, (S.right - S.left) / 3));
    for (int k = 0; k < kSlots; ++k) {
        rows_[k].clear();
        rows_[k].reserve(reserve);
        rows_[k].push_back(0);
        states_[k] = kOutside;
    }
    rows_[0].push_back(S.right + 1); // the row above the scan is outside everywhere

    const int firstBand = S.top / kTile;
    const int lastBand = (S.bottom - 1) / kTile;
    int firstSlot = 1;
    for (int ty = firstBand; ty <= lastBand; ++ty) {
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
        if (ty != lastBand) {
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

} // namespace

int PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& points)
{
    points.clear();
    if (segments.empty())
        return 0;
    const std::size_t n = segments.size();
    points.reserve(std::max<std::size_t>(3, n / 2));

    // Both ends of every segment, by position; flags name the end (2 x segment + 0 or 1), so
    // ends at one position stand in segment order.
    std::vector<sPolyPoint> index(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const sSegment& s = segments[i];
        index[2 * i] = {s.x0, s.y0, std::uint32_t(2 * i)};
        index[2 * i + 1] = {s.x1, s.y1, std::uint32_t(2 * i + 1)};
        s.flags &= ~std::uint32_t(Used);
    }
    sortEnds(index);
    // Where each end stands in the order: the ends met at a position are found there.
    std::vector<std::uint32_t> where(2 * n);
    for (std::size_t p = 0; p < 2 * n; ++p)
        where[index[p].flags] = std::uint32_t(p);

    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const sSegment& first = segments[i];
        if (first.flags & Used)
            continue;
        first.flags |= Used;
        const std::size_t header = points.size();
        points.push_back({kHeaderX, kHeaderX, PolylineHeader});
        points.push_back({first.x0, first.y0, first.flags});
        int cx = first.x1;
        int cy = first.y1;
        std::size_t end = 2 * i + 1;
        std::uint32_t last = first.flags;
        for (;;) {
            // The first unused segment, in segment order, with an end at the current point.
            std::size_t p = where[end];
            while (p > 0 && index[p - 1].x == cx && index[p - 1].y == cy)
                --p;
            const sSegment* next = nullptr;
            std::size_t nextIndex = 0;
            for (; p < 2 * n && index[p].x == cx && index[p].y == cy; ++p) {
                const std::size_t k = index[p].flags / 2;
                if (!(segments[k].flags & Used)) {
                    next = &segments[k];
                    nextIndex = k;
                    break;
                }
            }
            if (!next) {
                points.push_back({cx, cy, last});
                break;
            }
            next->flags |= Used;
            points.push_back({cx, cy, next->flags});
            last = next->flags;
            if (next->x0 == cx && next->y0 == cy) {
                cx = next->x1;
                cy = next->y1;
                end = 2 * nextIndex + 1;
            } else {
                cx = next->x0;
                cy = next->y0;
                end = 2 * nextIndex;
            }
        }
        // Move each segment toward the inside, so the polyline runs through the area's boundary
        // pixels instead of along pixel edges.
        for (std::size_t k = header + 1; k + 1 < points.size(); ++k) {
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
        points[header].y = std::int32_t(points.size());
        ++count;
    }
    return count;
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
