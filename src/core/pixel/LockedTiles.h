#pragma once

// Opening the tiles of every channel of a pixel format at one tile position: the list the
// conversion forms of data exchange work through, and through which the image view reads
// the tiles of pyramid levels.
//
// accessors is the caller's array of 16 tile accessors; slot i serves the i-th entry of the
// format whose
// channel is not None. rect is the piece worked on, in container coordinates, and tileNo the
// tile that holds it. A slot's new tile is open before its previous one is let go; the caller
// releases the accessors when done. The format names channels the container holds.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

class DataPyramid;
class PixelFormat;
class PixelPlane;
class PyramidLevel;

// Read accessors (a level or pyramid brings the rectangle up to date first). Returns the
// number of the format's entries whose tile is uniform, None entries included.
int getRLockedTiles(DataChannel::TileReadOnly* accessors, const PixelPlane& src, const PixelFormat& format,
                    const Detail::RectT<int>& rect, int tileNo);
int getRLockedTiles(DataChannel::TileReadOnly* accessors, const PyramidLevel& src, const PixelFormat& format,
                    const Detail::RectT<int>& rect, int tileNo);
int getRLockedTiles(DataChannel::TileReadOnly* accessors, const DataPyramid& src, const PixelFormat& format,
                    const Detail::RectT<int>& rect, int tileNo);

// Write accessors with the given uniform-test strategy; each channel is taken for writing the
// rectangle (write-only when it is the whole plane). A tile shared with other channels gets a
// private copy. The accessor a slot gives up is finished and released.
void getWLockedTiles(DataChannel::TileReadWrite* accessors, PixelPlane& dst, const PixelFormat& format,
                     const Detail::RectT<int>& rect, int tileNo, DataChannel::TileReadWrite::MonotoneStrategy strategy);

} // namespace Tavno::DataStorage
