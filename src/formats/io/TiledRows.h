#pragma once

// A plane keeps whole tiles of rows, so a short and wide image takes the memory of a whole tile
// row however few rows it has. The readers judge whether a file's data can account for its image
// by these rows.

#include "core/tiles/TileDescriptor.h"

#include <cstdint>

namespace Tavno::Document::FileFormat {

// Images of up to this many pixels, counted in whole tile rows, are read whatever data they have.
constexpr std::uint64_t kFreeTiledPixels = std::uint64_t(1) << 22;

// Images whose own rows the data could hold are read whatever their padding to whole tiles costs
// up to this many pixels so counted, as many as a picture of 4096 x 4096: a row as wide as a
// panorama's (up to 262144 pixels), which deflate shrinks far more than 64 rows could make up,
// still reads back.
constexpr std::uint64_t kFreePaddedPixels = std::uint64_t(1) << 24;

// The rows an image of `rows` rows takes in a plane: rounded up to whole tiles.
constexpr std::uint64_t TiledRows(std::uint64_t rows)
{
    constexpr std::uint64_t side = Tavno::DataStorage::TileDescriptor::kSide;
    return (rows + side - 1) / side * side;
}

// The pixels an image of width x height takes in a plane: whole tiles across as well as down, so
// a narrow, tall image takes 64 columns however few it has.
constexpr std::uint64_t TiledPixels(std::uint64_t width, std::uint64_t height)
{
    return TiledRows(width) * TiledRows(height);
}

} // namespace Tavno::Document::FileFormat
