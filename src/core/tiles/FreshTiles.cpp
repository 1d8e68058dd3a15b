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

TileRef FreshTiles::take(std::size_t more)
{
    if (next_ == count_) {
        const std::size_t n = std::min(std::max<std::size_t>(more, 1), kRun);
        TileDescriptor::createWriting(elementSize_, tiles_, n);
        next_ = 0;
        count_ = n;
    }
    return std::move(tiles_[next_++]);
}

} // namespace Tavno::DataStorage
