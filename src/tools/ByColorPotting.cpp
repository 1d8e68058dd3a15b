/*
 * Supplies the colour test that a seed-wave fill asks for, either pixel by pixel or for a whole
 * single-valued tile. prepareSeed fixes the reference colour and prepareTile points the tile data
 * at the current tile; isCondition reads both, so both must have run before it. Tiles are 64 by 64
 * samples, stored row by row.
 */
#include "tools/ByColorPotting.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;

namespace {
constexpr int kMaxChannels = 16;
}

template <typename T>
cByColorPotting<T>::cByColorPotting(DS::DataChannel* map, const DS::PixelPlane& plane, int threshold)
    : DS::cSeedWave(map), threshold_(threshold)
{
    for (int id : plane.channelSet(DS::CF_Color)) {
        // isTileCondition copies one value per channel into an array of this size, so further
        // colour channels are ignored.
        if (channels_.size() == std::size_t(kMaxChannels))
            break;
        channels_.push_back(plane.channelReadOnly(id));
        weights_.push_back(id == DS::L ? 13 : 1);
    }
    channelCount_ = int(channels_.size());
    reference_.assign(channels_.size(), 0);
    tileData_.assign(channels_.size(), nullptr);
    for (const DS::DataChannel* c : channels_)
        readers_.emplace_back(c, -1);
}

template <typename T>
cByColorPotting<T>::~cByColorPotting() = default;

template <typename T>
bool cByColorPotting<T>::isCondition(const PointT<int>& p) const
{
    // Masking with 63 gives the place inside the tile: p = (70, 3) gives 3 * 64 + 6 = 198.
    const unsigned o = unsigned((p.y & 63) * 64 + (p.x & 63));
    int d = 0;
    for (int i = 0; i < channelCount_; ++i) {
        const int diff = int(tileData_[std::size_t(i)][o]) - reference_[std::size_t(i)];
        d += (diff * diff) / weights_[std::size_t(i)];
    }
    return d < threshold_;
}

template <typename T>
bool cByColorPotting<T>::isTileMonotone(int tile) const
{
    for (const DS::DataChannel* c : channels_)
        if (!c->isTileMonotone(tile))
            return false;
    return true;
}

// Meaningful for a tile that isTileMonotone accepts, since one value then stands for the whole
// channel.
template <typename T>
bool cByColorPotting<T>::isTileCondition(int tile) const
{
    int v[kMaxChannels];
    for (int i = 0; i < channelCount_; ++i) {
        T e{};
        channels_[std::size_t(i)]->getTileMonotoneValue(tile, &e);
        v[i] = int(e);
    }
    return weightedColourDistance(v, reference_.data(), weights_.data(), channelCount_) < threshold_;
}

template <typename T>
void cByColorPotting<T>::prepareTile(int tile)
{
    for (std::size_t i = 0; i < readers_.size(); ++i) {
        readers_[i].switchTo(tile);
        tileData_[i] = static_cast<const T*>(readers_[i].data());
    }
}

template <typename T>
void cByColorPotting<T>::prepareSeed(const PointT<int>& seed)
{
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const DS::DataChannel* c = channels_[i];
        // Seed (130, 70) lies in tile row 1, column 2, at offset 6 * 64 + 2 = 386.
        const int tile = (seed.y >> 6) * c->tilesAcross() + (seed.x >> 6);
        DS::DataChannel::TileReadOnly reader(c, tile);
        reference_[i] = int(static_cast<const T*>(reader.data())[(seed.y & 63) * 64 + (seed.x & 63)]);
    }
}

template class cByColorPotting<unsigned char>;

} // namespace Tavno
