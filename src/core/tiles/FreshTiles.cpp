/*
 * Hands out write-locked tiles from an array that is refilled only when every tile of the last run
 * has been taken.
 */
#include "core/tiles/FreshTiles.h"

#include <algorithm>

namespace Tavno::DataStorage {

FreshTiles::~FreshTiles()
{
    for (; next_ < count_; ++next_) {
        tiles_[next_]->unlock(TileDescriptor::WriteLock);
        tiles_[next_] = nullptr;
    }
}

void FreshTiles::make(std::size_t more)
{
    if (ready())
        return;
    // At least 1 and at most kRun: more = 0 makes 1 tile, more = 100 makes 32.
    const std::size_t n = std::min(std::max<std::size_t>(more, 1), kRun);
    TileDescriptor::createWriting(elementSize_, tiles_, n);
    next_ = 0;
    count_ = n;
}

TileRef FreshTiles::take(std::size_t more)
{
    make(more);
    return next();
}

} // namespace Tavno::DataStorage
