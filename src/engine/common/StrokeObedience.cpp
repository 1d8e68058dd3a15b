#include "engine/common/StrokeObedience.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace Tavno {

void obeyStrokes(DS::DataChannel& mask, const DS::DataChannel& strokes, std::uint8_t dropMost, std::uint8_t keepLeast)
{
    if (mask.type() != DS::CT_UInt8 || strokes.type() != DS::CT_UInt8)
        return;
    const RectT<int> rect = mask.rect() & strokes.rect();
    if (rect.isEmpty())
        return;
    constexpr int kTile = 64;
    auto held = [dropMost, keepLeast](std::uint8_t c, std::uint8_t v) {
        return c == 1 ? std::min(v, dropMost) : c == 2 ? std::max(v, keepLeast) : v;
    };
    // Tile by tile, rows of tiles side by side, so that no two threads write one tile: most
    // stroke tiles hold no stroke (one value, read without their pixels), and only a mask tile
    // that changes is written.
    const int first = rect.top / kTile, last = (rect.bottom - 1) / kTile;
    Tavno::Tasks::parallelFor(first, last + 1, 1, [&](std::int64_t b, std::int64_t e) {
        DS::DataChannel::TileReadOnly code(&strokes, -1);
        DS::DataChannel::TileReadOnly value(&mask, -1);
        for (std::int64_t ty = b; ty < e; ++ty) {
            const int y0 = std::max(rect.top, int(ty) * kTile), y1 = std::min(rect.bottom, int(ty + 1) * kTile);
            for (int tx = rect.left / kTile; tx * kTile < rect.right; ++tx) {
                const int x0 = std::max(rect.left, tx * kTile), x1 = std::min(rect.right, (tx + 1) * kTile);
                std::uint8_t uniformCode = 0;
                const bool oneCode = code.switchToUnlessUniform(int(ty) * strokes.tilesAcross() + tx, &uniformCode);
                if (oneCode && uniformCode != 1 && uniformCode != 2)
                    continue;
                const std::uint8_t* codes = oneCode ? nullptr : static_cast<const std::uint8_t*>(code.data());
                auto codeAt = [&](int i) { return codes ? codes[i] : uniformCode; };
                const int tile = int(ty) * mask.tilesAcross() + tx;
                std::uint8_t uniformValue = 0;
                const bool oneValue = value.switchToUnlessUniform(tile, &uniformValue);
                const std::uint8_t* values = oneValue ? nullptr : static_cast<const std::uint8_t*>(value.data());
                bool changes = false;
                for (int y = y0; y < y1 && !changes; ++y)
                    for (int x = x0, i = (y % kTile) * kTile + x0 % kTile; x < x1; ++x, ++i) {
                        const std::uint8_t v = values ? values[i] : uniformValue;
                        if (held(codeAt(i), v) != v) {
                            changes = true;
                            break;
                        }
                    }
                value.switchTo(-1);
                if (!changes)
                    continue;
                DS::DataChannel::TileReadWrite out(&mask, tile, DS::DataChannel::TileReadWrite::CheckNow);
                std::uint8_t* data = static_cast<std::uint8_t*>(out.data());
                for (int y = y0; y < y1; ++y)
                    for (int x = x0, i = (y % kTile) * kTile + x0 % kTile; x < x1; ++x, ++i)
                        data[i] = held(codeAt(i), data[i]);
            }
        }
    });
}

} // namespace Tavno
