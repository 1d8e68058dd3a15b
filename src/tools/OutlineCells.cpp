/*
 * Fills a closed outline without a raster of its whole box. resolve sorts the collected cells into
 * rows, cuts each row into the runs between its cells, joins touching runs with a union-find, and
 * takes whatever is not joined to the box's edge as enclosed. Outline cells therefore have to be
 * added before resolve, and get and set come after it, since resolve rewrites the window's bytes.
 */
#include "tools/OutlineCells.h"

#include <algorithm>

namespace Tavno {

using Detail::RectT;

OutlineCells::OutlineCells(int width, int height, const RectT<int>& window)
    : width_(width), window_(window & RectT<int>{0, 0, width, height})
{ }

void OutlineCells::addOutline(int x, int y)
{
    keys_.push_back(key(x, y));
}

int OutlineCells::rowIndex(int y) const
{
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), y);
    return it != rows_.end() && *it == y ? int(it - rows_.begin()) : -1;
}

int OutlineCells::find(int run)
{
    // Each step points the node at its grandparent, which shortens the chain for later searches.
    while (parent_[std::size_t(run)] != std::uint32_t(run)) {
        parent_[std::size_t(run)] = parent_[parent_[std::size_t(run)]];
        run = int(parent_[std::size_t(run)]);
    }
    return run;
}

void OutlineCells::unite(int a, int b)
{
    a = find(a);
    b = find(b);
    // The smaller root wins, so node 0, the edge, stays the root of everything joined to it.
    if (a != b)
        parent_[std::size_t(std::max(a, b))] = std::uint32_t(std::min(a, b));
}

void OutlineCells::resolve()
{
    // The row sits in the key's upper half, so plain integer order is row by row, then by column.
    // This holds for non-negative coordinates.
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    rows_.clear();
    rowBegin_.clear();
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const int y = int(keys_[k] >> 32);
        if (rows_.empty() || rows_.back() != y) {
            rows_.push_back(y);
            rowBegin_.push_back(k);
        }
    }
    rowBegin_.push_back(keys_.size());

    const std::size_t rows = rows_.size();
    // A row with n cells has n + 1 runs. With width 10 and cells at 2, 3 and 7 they are [0,2), the
    // empty [3,3), [4,7) and [8,10).
    const std::size_t runs = keys_.size() + rows;
    // The last node stands for everything the box's edge reaches; union by the lower index
    // would make a run its root, so the edge gets index 0 and runs start at 1.
    parent_.resize(runs + 1);
    for (std::size_t i = 0; i < parent_.size(); ++i)
        parent_[i] = std::uint32_t(i);
    const int edge = 0;
    auto cellX = [&](std::size_t k) { return int(std::uint32_t(keys_[k])); };
    auto count = [&](std::size_t i) { return rowBegin_[i + 1] - rowBegin_[i]; };
    // Each earlier row adds one run more than it has cells, hence the + i; the + 1 skips the edge.
    // If row 0 has 3 cells, its nodes are 1 to 4 and row 1 starts at 3 + 1 + 0 + 1 = 5.
    auto node = [&](std::size_t i, std::size_t p) { return int(rowBegin_[i] + i + p) + 1; };
    auto start = [&](std::size_t i, std::size_t p) { return p == 0 ? 0 : cellX(rowBegin_[i] + p - 1) + 1; };
    auto end = [&](std::size_t i, std::size_t p) { return p == count(i) ? width_ : cellX(rowBegin_[i] + p); };

    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t n = count(i);
        // The first and last runs reach the box's side columns, which the outline never takes.
        unite(node(i, 0), edge);
        unite(node(i, n), edge);
        const bool prevCrossed = i > 0 && rows_[i - 1] == rows_[i] - 1;
        const bool nextCrossed = i + 1 < rows && rows_[i + 1] == rows_[i] + 1;
        if (!prevCrossed || !nextCrossed) {
            // A row the outline does not cross is all outside, and touches every run here.
            for (std::size_t p = 0; p <= n; ++p)
                if (start(i, p) < end(i, p))
                    unite(node(i, p), edge);
        }
        if (!prevCrossed)
            continue;
        // Runs of neighbouring rows meet where their columns overlap.
        const std::size_t j = i - 1, m = count(j);
        std::size_t a = 0, b = 0;
        // Both rows are walked together, and the run that ends first is left behind, since the
        // other may still overlap the next one. Runs [0,3) and [3,6) touch only at a corner and
        // are not joined.
        while (a <= m && b <= n) {
            const int sa = start(j, a), ea = end(j, a), sb = start(i, b), eb = end(i, b);
            if (sa < ea && sb < eb && sa < eb && sb < ea)
                unite(node(j, a), node(i, b));
            if (ea < eb)
                ++a;
            else
                ++b;
        }
    }
    enclosed_.assign(runs + 1, 0);
    const int outside = find(edge);
    // An empty run between adjacent cells may be flagged enclosed as well; it holds no cell, so
    // neither the fill below nor resolved ever reads it for one.
    for (std::size_t r = 1; r <= runs; ++r)
        enclosed_[r] = find(int(r)) != outside ? 1 : 0;

    const int ww = window_.width(), wh = window_.height();
    bytes_.assign(std::size_t(ww) * std::size_t(std::max(wh, 0)), 0);
    for (int y = window_.top; y < window_.bottom; ++y) {
        const int i = rowIndex(y);
        if (i < 0)
            continue;
        std::uint8_t* row = bytes_.data() + std::size_t(y - window_.top) * std::size_t(ww);
        const std::size_t n = count(std::size_t(i));
        for (std::size_t p = 0; p <= n; ++p) {
            // The run before cell p, then cell p itself.
            const int s = std::max(start(std::size_t(i), p), window_.left);
            const int e = std::min(end(std::size_t(i), p), window_.right);
            if (s < e && enclosed_[std::size_t(node(std::size_t(i), p))])
                std::fill(row + (s - window_.left), row + (e - window_.left), std::uint8_t(255));
            if (p < n) {
                const int x = cellX(rowBegin_[std::size_t(i)] + p);
                if (x >= window_.left && x < window_.right)
                    row[x - window_.left] = 255;
            }
        }
    }
}

std::uint8_t OutlineCells::resolved(int x, int y) const
{
    const int i = rowIndex(y);
    if (i < 0)
        return 0;
    const auto first = keys_.begin() + std::ptrdiff_t(rowBegin_[std::size_t(i)]);
    const auto last = keys_.begin() + std::ptrdiff_t(rowBegin_[std::size_t(i) + 1]);
    const auto it = std::lower_bound(first, last, key(x, y));
    if (it != last && *it == key(x, y))
        return 255;
    // The number of outline cells left of x is the run's place in its row. With cells at 2, 3 and
    // 7, x = 5 has two on its left and falls in run 2, [4,7).
    const std::size_t run = rowBegin_[std::size_t(i)] + std::size_t(i) + std::size_t(it - first) + 1;
    return enclosed_[run] ? 255 : 0;
}

std::uint8_t OutlineCells::get(int x, int y) const
{
    if (inWindow(x, y))
        return bytes_[std::size_t(y - window_.top) * std::size_t(window_.width()) + std::size_t(x - window_.left)];
    // A value written outside the window overrides what the outline says about that cell.
    const auto it = written_.find(key(x, y));
    return it != written_.end() ? it->second : resolved(x, y);
}

void OutlineCells::set(int x, int y, std::uint8_t value)
{
    if (inWindow(x, y))
        bytes_[std::size_t(y - window_.top) * std::size_t(window_.width()) + std::size_t(x - window_.left)] = value;
    else
        written_[key(x, y)] = value;
}

} // namespace Tavno
