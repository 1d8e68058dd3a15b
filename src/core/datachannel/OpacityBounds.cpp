#include "core/datachannel/OpacityBounds.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

constexpr int kTile = 64;

template <typename T>
bool counts(T v)
{
    return v != T(0); // NaN != 0 counts, -0.0 == 0 does not
}

// Bounding box of the counting elements of the channel inside part, which lies inside one
// tile. Uniform tiles are judged by their value without reading elements.
template <typename T>
RectT<int> scanPart(const DataChannel& ch, DataChannel::TileReadOnly& reader, const RectT<int>& part)
{
    const int tx = part.left / kTile;
    const int ty = part.top / kTile;
    const int t = ty * ch.tilesAcross() + tx;
    T v{};
    if (reader.switchToUnlessUniform(t, &v))
        return counts(v) ? part : RectT<int>{};
    const T* p = static_cast<const T*>(reader.data());
    const int x0 = part.left - tx * kTile, x1 = part.right - tx * kTile;
    int minX = x1, maxX = x0, minY = part.bottom, maxY = part.top;
    for (int y = part.top; y < part.bottom; ++y) {
        const T* row = p + std::size_t(y - ty * kTile) * kTile;
        // From the left up to the first counting element, from the right only down to the
        // right edge known so far: a row of counting elements costs two reads, not 64.
        int first = x0;
        while (first < x1 && !counts(row[first]))
            ++first;
        if (first == x1)
            continue;
        minY = std::min(minY, y);
        maxY = y + 1;
        minX = std::min(minX, first);
        int last = x1 - 1;
        while (last >= maxX && !counts(row[last]))
            --last;
        maxX = std::max(maxX, last + 1);
    }
    return minX < maxX ? RectT<int>{minX + tx * kTile, minY, maxX + tx * kTile, maxY} : RectT<int>{};
}

RectT<int> tileSquare(int tx, int ty)
{
    return {tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
}

} // namespace

namespace {

// Tile rows scanned together by the top and bottom searches: one row first (a mask usually
// has something near its edge), then bands that double up to this many rows, so that a wide
// empty margin still gives the workers enough tiles at once.
constexpr int kMaxRowsPerBand = 8;

// The bounding box of the counting elements of parts[0 .. n), each inside one tile, the tiles
// examined in parallel and their boxes joined in order (a union: the same on any thread count).
template <typename T>
RectT<int> scanParts(const DataChannel& ch, const std::vector<RectT<int>>& parts)
{
    return Tasks::orderedReduce(
        std::int64_t(0), std::int64_t(parts.size()), 1, RectT<int>{},
        [&](std::int64_t b, std::int64_t e) {
            DataChannel::TileReadOnly reader(&ch, -1);
            RectT<int> box{};
            for (std::int64_t i = b; i < e; ++i)
                box = box | scanPart<T>(ch, reader, parts[std::size_t(i)]);
            return box;
        },
        [](const RectT<int>& a, const RectT<int>& b) { return a | b; });
}

// The tile parts of the tile rows [ty0, ty1) of R, row by row.
std::vector<RectT<int>> rowParts(const RectT<int>& r, int tx0, int tx1, int ty0, int ty1)
{
    std::vector<RectT<int>> parts;
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx)
            parts.push_back(tileSquare(tx, ty) & r);
    return parts;
}

} // namespace

// The exact bounding box, found by visiting as few tiles as the four searches need: tile rows
// from the top and from the bottom in bands until one holds an element, then only the tile
// columns outside the bounds found. The tiles of a band or column are read in parallel.
template <typename T>
RectT<int> tOpacityBounds(const DataChannel& ch, const RectT<int>& r)
{
    const int tx0 = r.left / kTile, tx1 = (r.right + kTile - 1) / kTile;
    const int ty0 = r.top / kTile, ty1 = (r.bottom + kTile - 1) / kTile;
    RectT<int> found{};

    // Top: the first band holding anything gives minY and a first minX, maxX.
    int topRow = -1;
    for (int ty = ty0, band = 1; ty < ty1 && topRow < 0; ty += band, band = std::min(2 * band, kMaxRowsPerBand)) {
        const int end = std::min(ty1, ty + band);
        found = scanParts<T>(ch, rowParts(r, tx0, tx1, ty, end));
        if (!found.isEmpty())
            topRow = end - 1;
    }
    if (topRow < 0)
        return {r.right, r.bottom, r.left, r.top};

    // Bottom: the last band below the top band holding anything gives maxY.
    for (int ty = ty1, band = 1; ty > topRow + 1; ty -= band, band = std::min(2 * band, kMaxRowsPerBand)) {
        const int begin = std::max(topRow + 1, ty - band);
        const RectT<int> box = scanParts<T>(ch, rowParts(r, tx0, tx1, begin, ty));
        if (!box.isEmpty()) {
            found = found | box;
            break;
        }
    }

    // Left: only the tile columns left of minX, over the rows found.
    for (int tx = tx0; tx * kTile < found.left && found.left > r.left; ++tx) {
        const int before = found.left;
        std::vector<RectT<int>> parts;
        for (int ty = found.top / kTile; ty * kTile < found.bottom; ++ty) {
            const RectT<int> part = tileSquare(tx, ty) & r & RectT<int>{r.left, found.top, before, found.bottom};
            if (!part.isEmpty())
                parts.push_back(part);
        }
        const RectT<int> hit = scanParts<T>(ch, parts);
        if (!hit.isEmpty())
            found.left = std::min(found.left, hit.left);
        if (found.left != before)
            break;
    }

    // Right: the same from the right for maxX.
    for (int tx = tx1 - 1; (tx + 1) * kTile > found.right && found.right < r.right; --tx) {
        const int before = found.right;
        std::vector<RectT<int>> parts;
        for (int ty = found.top / kTile; ty * kTile < found.bottom; ++ty) {
            const RectT<int> part = tileSquare(tx, ty) & r & RectT<int>{before, found.top, r.right, found.bottom};
            if (!part.isEmpty())
                parts.push_back(part);
        }
        const RectT<int> hit = scanParts<T>(ch, parts);
        if (!hit.isEmpty())
            found.right = std::max(found.right, hit.right);
        if (found.right != before)
            break;
    }
    return found;
}

RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect)
{
    RectT<int> r = rect;
    if (!r.isEmpty())
        r = r & channel.rect();
    if (r.isEmpty())
        return {0, 0, 0, 0};
    switch (channel.type()) {
    case -1:
        return tOpacityBounds<unsigned char>(channel, r);
    case -2:
        return tOpacityBounds<unsigned short>(channel, r);
    case -3:
        return tOpacityBounds<float>(channel, r);
    case -4:
        return tOpacityBounds<double>(channel, r);
    default:
        return {0, 0, 0, 0};
    }
}

template RectT<int> tOpacityBounds<unsigned char>(const DataChannel&, const RectT<int>&);
template RectT<int> tOpacityBounds<unsigned short>(const DataChannel&, const RectT<int>&);
template RectT<int> tOpacityBounds<float>(const DataChannel&, const RectT<int>&);
template RectT<int> tOpacityBounds<double>(const DataChannel&, const RectT<int>&);

bool uniformOpacity(const DataChannel& channel, double& opacity)
{
    union {
        std::uint8_t u8;
        std::uint16_t u16;
        float f;
        double d;
    } value{};
    if (!channel.isMonotone(&value))
        return false;
    switch (channel.type()) {
    case CT_UInt8:
        opacity = value.u8 / 255.0;
        return true;
    case CT_UInt16:
        opacity = value.u16 / 65535.0;
        return true;
    case CT_Float:
        opacity = value.f;
        return true;
    case CT_Double:
        opacity = value.d;
        return true;
    default:
        return false;
    }
}

} // namespace Tavno::DataStorage
