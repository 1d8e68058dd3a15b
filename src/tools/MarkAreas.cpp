/*
 * Labels areas in one scan over the source tiles and repairs the provisional labels afterwards.
 * During the scan, rowBuf and colBuf carry labels across tile borders, so a tile joins the areas
 * above and to its left without reopening those tiles. Labeller holds the equivalences as links
 * from a label to a smaller one, and the record of label l sits at index l - 1. Steps 2 and 3 need
 * the finished parent table, and step 3 shrinks the records, which ends that index rule.
 */
#include "tools/MarkAreas.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"

#include <algorithm>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

// Side of a tile and also the row stride in tile memory, even for tiles cut by the right or bottom
// edge. The literal 63 in the border copies depends on it.
constexpr int kTile = 64;

// Union-find over labels. Label 0 is the background and its own parent, so root(0) gives 0. A link
// always runs from the larger of two roots to the smaller, so chains fall strictly, root() ends,
// and the smallest label of a joined area survives.
struct Labeller {
    std::vector<std::int32_t> parent{0};
    std::vector<MarkedArea>* areas = nullptr;
    std::vector<unsigned char> touched;
    bool bounds = false;
    bool tiles = false;

    std::int32_t root(std::int32_t l) const
    {
        while (parent[std::size_t(l)] != l)
            l = parent[std::size_t(l)];
        return l;
    }
    // Appends to parent, areas and touched together, which keeps label l at record l - 1. areas
    // may reallocate here, so a MarkedArea reference must be taken after this call. A tile of -1
    // records no tile yet.
    std::int32_t newArea(const RectT<int>& where, std::int32_t count, int tile)
    {
        const std::int32_t l = std::int32_t(parent.size());
        MarkedArea a;
        a.label = l;
        a.bounds = where;
        if (tile >= 0)
            a.tiles.push_back(tile);
        a.pixelCount = count;
        areas->push_back(std::move(a));
        parent.push_back(l);
        touched.push_back(1);
        return l;
    }
    MarkedArea& record(std::int32_t l) { return (*areas)[std::size_t(l - 1)]; }
};

// Keeps v ascending and free of repeats, as the merge in step 3 needs.
void insertSorted(std::vector<std::int32_t>& v, std::int32_t n)
{
    const auto it = std::lower_bound(v.begin(), v.end(), n);
    if (it == v.end() || *it != n)
        v.insert(it, n);
}

void widen(RectT<int>& r, const RectT<int>& by)
{
    r = r.isEmpty() ? by : (r | by);
}

} // namespace

bool markAreas(DataChannel& labels, std::vector<MarkedArea>& areas, const DataChannel* source, int value,
               MarkedArea::ValueMode valueMode, MarkedArea::StatMode statMode)
{
    areas.clear();
    areas.reserve(8);
    if (!source || source->type() != CT_UInt8)
        return false;
    const bool notEqual = valueMode == MarkedArea::NotEqual;
    auto in = [&](unsigned v) { return (int(v) == value) != notEqual; };

    const int W = source->width(), H = source->height();
    DataChannel result(source->size(), 4);
    Labeller lab;
    lab.areas = &areas;
    lab.bounds = (statMode & MarkedArea::StatBounds) != 0;
    lab.tiles = (statMode & MarkedArea::StatTiles) != 0;
    // Labels of the pixel row above, by x, and of the pixel column to the left, by y; the initial
    // zeros stand for the outside of the channel. Later joins can outdate entries, so they go
    // through root() before use.
    std::vector<std::int32_t> rowBuf(std::size_t(W), 0), colBuf(std::size_t(H), 0);
    const int across = source->tilesAcross(), down = source->tilesDown();

    // Step 1: scan.
    DataChannel::TileReadOnly src(source, -1);
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const int n = ty * across + tx;
            const int x0 = tx * kTile, y0 = ty * kTile;
            const int x1 = std::min(x0 + kTile, W), y1 = std::min(y0 + kTile, H);
            unsigned char uv = 0;
            if (src.switchToUnlessUniform(n, &uv)) {
                if (!in(uv)) {
                    // The borders must be cleared, or a later tile would join labels of an older
                    // neighbour. The result tile is not written here and has to read as 0 from its
                    // creation.
                    std::fill(rowBuf.begin() + x0, rowBuf.begin() + x1, 0);
                    std::fill(colBuf.begin() + y0, colBuf.begin() + y1, 0);
                    continue;
                }
                std::int32_t M = 0;
                // Gathers the smallest root along both borders in M and links the others to it.
                // Border roots 5, 3, 7 give M = 5, then parent[5] = 3 with M = 3, then parent[7] =
                // 3.
                auto join = [&](std::int32_t e) {
                    const std::int32_t R = lab.root(e);
                    if (R == 0)
                        return;
                    if (M == 0)
                        M = R;
                    else if (M < R)
                        lab.parent[std::size_t(R)] = M;
                    else if (M > R) {
                        lab.parent[std::size_t(M)] = R;
                        M = R;
                    }
                };
                for (int x = x0; x < x1; ++x)
                    join(rowBuf[std::size_t(x)]);
                for (int y = y0; y < y1; ++y)
                    join(colBuf[std::size_t(y)]);
                const RectT<int> tileRect(x0, y0, x1, y1);
                const std::int32_t count = (x1 - x0) * (y1 - y0);
                if (M == 0) {
                    M = lab.newArea(tileRect, count, lab.tiles ? n : -1);
                } else {
                    MarkedArea& a = lab.record(M);
                    if (lab.tiles)
                        insertSorted(a.tiles, n);
                    if (lab.bounds)
                        widen(a.bounds, tileRect);
                    a.pixelCount += count;
                }
                result.tileFill(n, &M);
                std::fill(rowBuf.begin() + x0, rowBuf.begin() + x1, M);
                std::fill(colBuf.begin() + y0, colBuf.begin() + y1, M);
                continue;
            }
            // Mixed tile.
            std::fill(lab.touched.begin(), lab.touched.end(), 0);
            const auto* s = static_cast<const unsigned char*>(src.data());
            DataChannel::TileReadWrite out(&result, n);
            auto* o = static_cast<std::int32_t*>(out.data());
            for (int y = y0; y < y1; ++y) {
                const int r = (y - y0) * kTile;
                for (int x = x0; x < x1; ++x) {
                    const int i = r + (x - x0);
                    if (!in(s[i])) {
                        o[i] = 0;
                        continue;
                    }
                    const std::int32_t left = x > x0 ? o[i - 1] : colBuf[std::size_t(y)];
                    const std::int32_t up = y > y0 ? o[i - kTile] : rowBuf[std::size_t(x)];
                    const std::int32_t A = left ? lab.root(left) : 0;
                    const std::int32_t B = up ? lab.root(up) : 0;
                    std::int32_t L;
                    // Two areas may meet here. In a U shape the arms start as 1 and 2; where the
                    // bottom stroke reaches the right arm, left is 1 and up is 2, so parent[2] = 1
                    // and the pixel takes 1. Pixels already labelled 2 are rewritten in step 2.
                    if (A && B) {
                        if (A == B) {
                            L = B;
                        } else if (B < A) {
                            lab.parent[std::size_t(A)] = B;
                            L = B;
                        } else {
                            lab.parent[std::size_t(B)] = A;
                            L = A;
                        }
                    } else if (B) {
                        L = B;
                    } else if (A) {
                        L = A;
                    } else {
                        // Count 0 and tile -1, because the lines below add this pixel and the
                        // touched loop adds the tile.
                        L = lab.newArea(RectT<int>(x, y, x + 1, y + 1), 0, -1);
                    }
                    o[i] = L;
                    MarkedArea& a = lab.record(L);
                    if (lab.bounds)
                        widen(a.bounds, RectT<int>(x, y, x + 1, y + 1));
                    lab.touched[std::size_t(L - 1)] = 1;
                    a.pixelCount += 1;
                }
            }
            // The bottom row and right column in memory (row and column 63) for the tiles below
            // and to the right; cut tiles have none.
            if (y1 - y0 == kTile)
                for (int x = x0; x < x1; ++x)
                    rowBuf[std::size_t(x)] = o[63 * kTile + (x - x0)];
            if (x1 - x0 == kTile)
                for (int y = y0; y < y1; ++y)
                    colBuf[std::size_t(y)] = o[(y - y0) * kTile + 63];
            if (lab.tiles)
                for (std::size_t k = 0; k < lab.touched.size(); ++k)
                    if (lab.touched[k])
                        insertSorted(areas[k].tiles, n);
            out.done();
            src.switchTo(-1);
        }
    }
    src.switchTo(-1);

    // Step 2: every label to its root.
    for (int n = 0; n < across * down; ++n) {
        if (result.isTileMonotone(n)) {
            std::int32_t v = 0;
            result.getTileMonotoneValue(n, &v);
            if (v != 0 && lab.parent[std::size_t(v)] != v) {
                const std::int32_t r = lab.root(v);
                result.tileFill(n, &r);
            }
            continue;
        }
        const RectT<int> tr = result.tileRect(n);
        // Looks for an outdated label with read access first, so a tile that needs no change is
        // not opened for writing.
        bool needs = false;
        {
            DataChannel::TileReadOnly probe(&result, n);
            const auto* p = static_cast<const std::int32_t*>(probe.data());
            for (int y = 0; y < tr.height() && !needs; ++y)
                for (int x = 0; x < tr.width(); ++x) {
                    const std::int32_t l = p[y * kTile + x];
                    if (l != 0 && lab.parent[std::size_t(l)] != l) {
                        needs = true;
                        break;
                    }
                }
        }
        if (!needs)
            continue;
        DataChannel::TileReadWrite out(&result, n);
        auto* p = static_cast<std::int32_t*>(out.data());
        for (int y = 0; y < tr.height(); ++y)
            for (int x = 0; x < tr.width(); ++x) {
                std::int32_t& l = p[y * kTile + x];
                if (l != 0 && lab.parent[std::size_t(l)] != l)
                    l = lab.root(l);
            }
        out.done();
    }

    // Step 3: fold the records of joined pieces into their roots, last to second.
    for (std::size_t k = areas.size(); k-- > 1;) {
        // A root is smaller than its piece, and erasing index k moves only records above k, so
        // going down keeps areas[R - 1] at label R. Label 1 is always a root, hence the stop at
        // index 1. With 2 joined to 1, records 1, 2, 3 become 1, 3; the gap in the labels stays.
        const std::int32_t L = areas[k].label;
        const std::int32_t R = lab.root(L);
        if (R == L)
            continue;
        MarkedArea& root = areas[std::size_t(R - 1)];
        MarkedArea& piece = areas[k];
        root.pixelCount += piece.pixelCount;
        if (lab.bounds && !piece.bounds.isEmpty())
            widen(root.bounds, piece.bounds);
        if (lab.tiles && !piece.tiles.empty()) {
            // Both lists are ascending, so a merge suffices; a tile holding pixels of both pieces
            // appears twice until unique drops one.
            const auto mid = root.tiles.size();
            root.tiles.insert(root.tiles.end(), piece.tiles.begin(), piece.tiles.end());
            std::inplace_merge(root.tiles.begin(), root.tiles.begin() + std::ptrdiff_t(mid), root.tiles.end());
            root.tiles.erase(std::unique(root.tiles.begin(), root.tiles.end()), root.tiles.end());
        }
        areas.erase(areas.begin() + std::ptrdiff_t(k));
    }

    labels.swap(result);
    return true;
}

} // namespace Tavno::DataStorage
