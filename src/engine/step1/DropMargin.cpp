#include "engine/step1/DropMargin.h"

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Columns a block of the sweeps down and up the box, a row of the block at a time: a few cache
// lines of a row each, and an area's box a thousand columns wide still gives every thread work.
constexpr std::int64_t kColumnsPerBlock = 64;
constexpr std::int64_t kRowsPerBlock = 16;
constexpr std::int64_t kCellsPerBlock = 1 << 14;

// The marked cells of a box, found by blocks of rows and put together in the order of one scan.
template <class Mark>
std::vector<std::size_t> cellsWhere(int W, int H, Mark mark)
{
    const std::int64_t blocks = (H + kRowsPerBlock - 1) / kRowsPerBlock;
    std::vector<std::vector<std::size_t>> found{std::size_t(blocks)};
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        const int y1 = std::min<int>(H, int((k + 1) * kRowsPerBlock));
        for (int y = int(k * kRowsPerBlock); y < y1; ++y)
            for (int x = 0; x < W; ++x)
                if (mark(x, y))
                    found[std::size_t(k)].push_back(std::size_t(y) * std::size_t(W) + std::size_t(x));
    });
    std::vector<std::size_t> cells;
    for (const std::vector<std::size_t>& f : found)
        cells.insert(cells.end(), f.begin(), f.end());
    return cells;
}

} // namespace

DropMargin::Distances DropMargin::squaredDistances(int W, int H, const Cells& from, int reach)
{
    const std::size_t n = std::size_t(W) * std::size_t(H);
    // Distances at and past the limit only say "far": clamped there, the ones below stay exact.
    const double limit = double(reach + 1) * double(reach + 1);
    const float far = float(limit);
    Distances d(n);
    // Columns, then rows, are independent: fixed blocks of them run in parallel, each pixel's
    // distance the same on any thread count.
    // Down each column, the nearest marked pixel above or below: the block's columns swept
    // together down the box and up again, a row at a time, as the box lies in memory.
    // A step past the reach is at the limit: (reach + 1)^2 or more. Before any mark, the last
    // one is taken as lying that far off.
    Tavno::Tasks::parallelFor(0, W, kColumnsPerBlock, [&](std::int64_t x0, std::int64_t x1) {
        const std::size_t w = std::size_t(x1 - x0);
        std::vector<std::int64_t> last(w, -std::int64_t(reach) - 1);
        for (int y = 0; y < H; ++y) {
            const std::uint8_t* marks = from.data() + std::size_t(y) * std::size_t(W) + std::size_t(x0);
            float* row = d.data() + std::size_t(y) * std::size_t(W) + std::size_t(x0);
            for (std::size_t k = 0; k < w; ++k) {
                last[k] = marks[k] == 1 ? y : last[k];
                const std::int64_t step = y - last[k];
                row[k] = step > reach ? far : float(step * step);
            }
        }
        std::fill(last.begin(), last.end(), std::int64_t(H) + reach);
        for (int y = H - 1; y >= 0; --y) {
            const std::uint8_t* marks = from.data() + std::size_t(y) * std::size_t(W) + std::size_t(x0);
            float* row = d.data() + std::size_t(y) * std::size_t(W) + std::size_t(x0);
            for (std::size_t k = 0; k < w; ++k) {
                last[k] = marks[k] == 1 ? y : last[k];
                const std::int64_t step = last[k] - y;
                row[k] = std::min(row[k], step > reach ? far : float(step * step));
            }
        }
    });
    // Along each row, the lower envelope of the columns' parabolas. A column at the limit comes
    // nowhere below it: only the others' parabolas are taken, and a row without any stays at
    // the limit (most rows of a box far from its drop strokes).
    Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t y0, std::int64_t y1) {
        std::vector<double> f(static_cast<std::size_t>(W)), z(static_cast<std::size_t>(W) + 1);
        std::vector<int> v(static_cast<std::size_t>(W));
        for (int y = int(y0); y < int(y1); ++y) {
            float* row = d.data() + std::size_t(y) * std::size_t(W);
            int k = -1;
            for (int q = 0; q < W; ++q) {
                if (row[q] >= far)
                    continue;
                f[std::size_t(q)] = row[q];
                if (k < 0) {
                    k = 0;
                    v[0] = q;
                    z[0] = -1e300;
                    z[1] = 1e300;
                    continue;
                }
                auto cross = [&](int p) {
                    return ((f[std::size_t(q)] + double(q) * q) - (f[std::size_t(p)] + double(p) * p)) / (2.0 * (q - p));
                };
                double s = cross(v[std::size_t(k)]);
                while (s <= z[std::size_t(k)]) {
                    --k;
                    s = cross(v[std::size_t(k)]);
                }
                ++k;
                v[std::size_t(k)] = q;
                z[std::size_t(k)] = s;
                z[std::size_t(k) + 1] = 1e300;
            }
            if (k < 0)
                continue;
            k = 0;
            for (int x = 0; x < W; ++x) {
                while (z[std::size_t(k) + 1] < double(x))
                    ++k;
                const int p = v[std::size_t(k)];
                row[x] = float(std::min(limit, double(x - p) * double(x - p) + f[std::size_t(p)]));
            }
        }
    });
    return d;
}

DropMargin::Cells DropMargin::held(int W, int H, const Cells& area, const Cells& strokes, int reach)
{
    const std::size_t n = std::size_t(W) * std::size_t(H);
    Cells out(n);
    // The area's pixels a keep stroke reaches without crossing a drop stroke, and the distances
    // to the drop strokes: neither needs the other, so the fill (one thread's) runs beside the
    // distances' blocks.
    Cells inside(n);
    std::vector<std::size_t> open = cellsWhere(W, H, [&](int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(W) + std::size_t(x);
        return area[i] && strokes[i] == 2;
    });
    if (open.empty() || std::find(strokes.begin(), strokes.end(), std::uint8_t(1)) == strokes.end())
        return out;
    // A fill by runs along the rows: a backdrop's area is tens of millions of pixels, and its
    // rows are walked as they lie in memory. `inside` is 1 for the area's pixels off the drop
    // strokes until the fill reaches them (2), then 1 for the reached ones alone. The tables are
    // written only where the area lies: a stripe's box is most of the picture.
    const auto fill = [&] {
        Tavno::Tasks::parallelFor(0, std::int64_t(n), kCellsPerBlock, [&](std::int64_t i0, std::int64_t i1) {
            for (std::size_t i = std::size_t(i0); i < std::size_t(i1); ++i)
                if (area[i] && strokes[i] != 1)
                    inside[i] = 1;
        });
        while (!open.empty()) {
            const std::size_t i = open.back();
            open.pop_back();
            if (inside[i] != 1)
                continue;
            const std::size_t row = i - i % std::size_t(W);
            std::uint8_t* cells = inside.data() + row;
            std::size_t left = i - row, right = left;
            while (left > 0 && cells[left - 1] == 1)
                --left;
            while (right + 1 < std::size_t(W) && cells[right + 1] == 1)
                ++right;
            std::fill(cells + left, cells + right + 1, std::uint8_t(2));
            // The first pixel of every open run beside this one, above and below.
            for (const bool above : {true, false}) {
                if (above ? row == 0 : row + std::size_t(W) >= n)
                    continue;
                const std::uint8_t* beside = above ? cells - W : cells + W;
                for (std::size_t x = left; x <= right; ++x)
                    if (beside[x] == 1 && (x == left || beside[x - 1] != 1))
                        open.push_back(std::size_t(beside - inside.data()) + x);
            }
        }
        Tavno::Tasks::parallelFor(0, std::int64_t(n), kCellsPerBlock, [&](std::int64_t i0, std::int64_t i1) {
            for (std::size_t i = std::size_t(i0); i < std::size_t(i1); ++i)
                if (inside[i])
                    inside[i] = inside[i] == 2;
        });
    };
    // The strokes mark the drop pixels with 1, as the distances take them.
    Distances dist;
    Tavno::Tasks::parallelForEach(2, [&](std::int64_t part) {
        if (part == 0)
            fill();
        else
            dist = squaredDistances(W, H, strokes, reach);
    });
    // The seen outline: pixels inside beside a pixel of other colours (off the area, not a drop
    // stroke); the box's own border is the picture's edge or lies beyond the reach.
    const std::vector<std::size_t> seen = cellsWhere(W, H, [&](int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(W) + std::size_t(x);
        if (!inside[i])
            return false;
        const std::size_t next[4] = {i - std::size_t(W), i - 1, i + 1, i + std::size_t(W)};
        const bool ok[4] = {y > 0, x > 0, x + 1 < W, y + 1 < H};
        for (int d = 0; d < 4; ++d)
            if (ok[d] && !area[next[d]] && strokes[next[d]] != 1)
                return true;
        return false;
    });
    std::vector<float> outline(seen.size());
    for (std::size_t k = 0; k < seen.size(); ++k)
        outline[k] = dist[seen[k]];
    if (outline.empty())
        return out;
    const float limit = float(double(reach + 1) * double(reach + 1));
    const std::size_t near = std::size_t(std::count_if(outline.begin(), outline.end(), [limit](float v) { return v < limit; }));
    if (2 * near < outline.size())
        return out;
    const std::size_t mid = outline.size() / 2;
    std::nth_element(outline.begin(), outline.begin() + std::ptrdiff_t(mid), outline.end());
    const float margin = outline[mid];
    Tavno::Tasks::parallelFor(0, std::int64_t(n), kCellsPerBlock, [&](std::int64_t i0, std::int64_t i1) {
        for (std::size_t i = std::size_t(i0); i < std::size_t(i1); ++i)
            if (inside[i] && strokes[i] == 0 && dist[i] < margin)
                out[i] = 1;
    });
    return out;
}
