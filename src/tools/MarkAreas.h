#pragma once

// Labelling of the 4-connected areas of an 8-bit channel: pixels that equal a value (or differ
// from it) and are joined by steps left, right, up or down form one area. One scan over the
// source tiles with a table of label equivalences (uniform tiles handled whole), one pass that
// rewrites the labels to their roots, one pass that folds the records of joined pieces.

#include "core/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;

struct MarkedArea {
    enum ValueMode { Equal = 0, NotEqual = 1 };
    // Bit flags; the pixel count is always kept.
    enum StatMode { StatCount = 0, StatBounds = 1, StatTiles = 2 };

    // At least 1; the value the area's pixels carry in the label channel.
    std::int32_t label = 0;
    // Smallest rectangle holding the area (right, bottom exclusive); kept under StatBounds.
    Detail::RectT<int> bounds;
    // Numbers of the 64 x 64 tiles holding a pixel of the area, ascending; under StatTiles.
    std::vector<std::int32_t> tiles;
    std::int32_t pixelCount = 0;
};

// Writes into labels a new channel of the source's size with 32-bit labels (element code 4):
// 0 outside every area, else the area's label, which is the label made at the area's first
// pixel in scan order (tiles row by row, pixels row by row inside a tile). areas is emptied and
// receives one record per area, ascending by label. A value outside 0..255 equals no element.
// Returns false, and leaves labels alone, when the source is null or not an 8-bit channel.
// On an allocation failure labels keeps its previous content.
bool markAreas(DataChannel& labels, std::vector<MarkedArea>& areas, const DataChannel* source, int value,
               MarkedArea::ValueMode valueMode, MarkedArea::StatMode statMode);

} // namespace Tavno::DataStorage
