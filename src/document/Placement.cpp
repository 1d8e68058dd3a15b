/*
 * Finds the size, origin and content position that let a channel's content keep its place in the
 * document. The content rectangle is first moved into document coordinates, then one of three
 * cases picks the new origin and size, and the origin is snapped to the grid. The output is
 * written only once the results pass the int check.
 */
#include "document/Placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Tavno::Document {

namespace {

constexpr std::int64_t kGrid = 64;

bool fitsInt(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Largest multiple of 64 not above v.
std::int64_t floorToGrid(std::int64_t v)
{
    // Division truncates toward zero, so a negative value with a remainder goes one step lower:
    // -70 gives -1, then -2, hence -128.
    std::int64_t q = v / kGrid;
    if (v % kGrid != 0 && v < 0)
        --q;
    return q * kGrid;
}

} // namespace

bool PlaceInDocument(const Detail::RectT<int>& bounds, const Detail::SizeT<int>& channelSize,
                     const Detail::PointT<int>& offset, bool clip, const Detail::SizeT<int>& documentSize,
                     sPlacement& out)
{
    const Detail::RectT<int> k = bounds.isEmpty() ? Detail::RectT<int>(0, 0, channelSize.width, channelSize.height)
                                                  : bounds;
    // 64-bit throughout: offsets and sizes may be anything a file held.
    const std::int64_t x0 = std::int64_t(k.left) + offset.x, y0 = std::int64_t(k.top) + offset.y;
    const std::int64_t x1 = std::int64_t(k.right) + offset.x, y1 = std::int64_t(k.bottom) + offset.y;
    const std::int64_t dw = documentSize.width, dh = documentSize.height;

    std::int64_t nx, ny, sw, sh, px, py;
    if (clip) {
        nx = 0, ny = 0, sw = dw, sh = dh, px = x0, py = y0;
    } else if (x1 <= x0 || y1 <= y0) {
        nx = std::min<std::int64_t>(x0, 0), ny = std::min<std::int64_t>(y0, 0);
        sw = dw, sh = dh, px = x0, py = y0;
    } else {
        nx = std::min<std::int64_t>(x0, 0), ny = std::min<std::int64_t>(y0, 0);
        sw = std::max(dw, x1) - nx, sh = std::max(dh, y1) - ny;
        px = x0 - nx, py = y0 - ny;
    }
    const std::int64_t ax = floorToGrid(nx), ay = floorToGrid(ny);
    // When the origin moves from -10 to -64, width and position both grow by 54, so the right edge
    // and the content stay put.
    sw += nx - ax, px += nx - ax;
    sh += ny - ay, py += ny - ay;
    nx = ax, ny = ay;

    // The far edges are checked too, so that offset plus size also fits in int.
    if (!fitsInt(nx) || !fitsInt(ny) || !fitsInt(sw) || !fitsInt(sh) || !fitsInt(px) || !fitsInt(py) ||
        !fitsInt(nx + sw) || !fitsInt(ny + sh) || !fitsInt(px + k.width()) || !fitsInt(py + k.height()))
        return false;
    out.size = {int(sw), int(sh)};
    out.offset = {int(nx), int(ny)};
    out.position = {int(px), int(py)};
    return true;
}

} // namespace Tavno::Document
