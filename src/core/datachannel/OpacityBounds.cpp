#include "core/datachannel/OpacityBounds.h"

#include "core/datachannel/DataChannel.h"

#include <algorithm>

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
    if (ch.isTileMonotone(t)) {
        T v{};
        ch.getTileMonotoneValue(t, &v);
        return counts(v) ? part : RectT<int>{};
    }
    reader.switchTo(t);
    const T* p = static_cast<const T*>(reader.data());
    int minX = part.right, minY = part.bottom, maxX = part.left, maxY = part.top;
    for (int y = part.top; y < part.bottom; ++y) {
        const T* row = p + std::size_t(y - ty * kTile) * kTile;
        for (int x = part.left; x < part.right; ++x) {
            if (counts(row[x - tx * kTile])) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x + 1);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y + 1);
            }
        }
    }
    return minX < maxX ? RectT<int>{minX, minY, maxX, maxY} : RectT<int>{};
}

RectT<int> tileSquare(int tx, int ty)
{
    return {tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
}

} // namespace

template <typename T>
RectT<int> tOpacityBounds(const DataChannel& ch, const RectT<int>& r)
{
    DataChannel::TileReadOnly reader(&ch, -1);
    const int tx0 = r.left / kTile, tx1 = (r.right + kTile - 1) / kTile;
    const int ty0 = r.top / kTile, ty1 = (r.bottom + kTile - 1) / kTile;
    RectT<int> found{};

    // Top: the first tile row holding anything gives minY and a first minX, maxX.
    int topRow = -1;
    for (int ty = ty0; ty < ty1 && topRow < 0; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            found = found | scanPart<T>(ch, reader, tileSquare(tx, ty) & r);
            if (!found.isEmpty() && found.top == r.top && found.left == r.left && found.right == r.right)
                break;
        }
        if (!found.isEmpty())
            topRow = ty;
    }
    if (topRow < 0)
        return {r.right, r.bottom, r.left, r.top};

    // Bottom: the last tile row holding anything gives maxY.
    for (int ty = ty1 - 1; ty > topRow; --ty) {
        RectT<int> row{};
        for (int tx = tx0; tx < tx1; ++tx) {
            row = row | scanPart<T>(ch, reader, tileSquare(tx, ty) & r);
            if (!row.isEmpty() && row.bottom == r.bottom && (found | row).left == r.left &&
                (found | row).right == r.right)
                break;
        }
        if (!row.isEmpty()) {
            found = found | row;
            break;
        }
    }

    // Left: only the tile columns left of minX, over the rows found.
    for (int tx = tx0; tx * kTile < found.left && found.left > r.left; ++tx) {
        const int before = found.left;
        for (int ty = found.top / kTile; ty * kTile < found.bottom; ++ty) {
            const RectT<int> part =
                tileSquare(tx, ty) & r & RectT<int>{r.left, found.top, before, found.bottom};
            if (part.isEmpty())
                continue;
            const RectT<int> hit = scanPart<T>(ch, reader, part);
            if (!hit.isEmpty())
                found.left = std::min(found.left, hit.left);
        }
        if (found.left != before)
            break;
    }

    // Right: the same from the right for maxX.
    for (int tx = tx1 - 1; (tx + 1) * kTile > found.right && found.right < r.right; --tx) {
        const int before = found.right;
        for (int ty = found.top / kTile; ty * kTile < found.bottom; ++ty) {
            const RectT<int> part =
                tileSquare(tx, ty) & r & RectT<int>{before, found.top, r.right, found.bottom};
            if (part.isEmpty())
                continue;
            const RectT<int> hit = scanPart<T>(ch, reader, part);
            if (!hit.isEmpty())
                found.right = std::max(found.right, hit.right);
        }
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

} // namespace Tavno::DataStorage
