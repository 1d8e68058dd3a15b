#pragma once

// The quick-selection brush's colour flood: a seed-wave condition over the colour channels of
// the tool's 8-bit Lab copy. A pixel is similar to the run's reference colour (the colour at
// the run's start pixel) when its weighted distance is below the threshold t:
//   D(p, q) = sum over the colour channels i of floor((p_i - q_i)^2 / w_i),
// w = 13 for the L channel (id 9) and 1 for the others, integer arithmetic throughout.

#include "core/datachannel/DataChannel.h"
#include "tools/SeedWave.h"

#include <vector>

namespace Tavno {

namespace DataStorage {
class PixelPlane;
}

// The distance above over n channels.
inline int weightedColourDistance(const int* a, const int* b, const int* weights, int n)
{
    int d = 0;
    for (int i = 0; i < n; ++i) {
        const int diff = a[i] - b[i];
        d += (diff * diff) / weights[i];
    }
    return d;
}

template <typename T>
class cByColorPotting : public DataStorage::cSeedWave {
public:
    // The flood map, the Lab copy (its colour channels, of the map's size and element type T)
    // and the threshold t. The plane must outlive the object.
    cByColorPotting(DataStorage::DataChannel* map, const DataStorage::PixelPlane& plane, int threshold);
    ~cByColorPotting() override;

    int threshold() const { return threshold_; }
    int channelCount() const { return channelCount_; }
    const std::vector<int>& referenceColour() const { return reference_; }
    const std::vector<int>& weights() const { return weights_; }

protected:
    bool isCondition(const Detail::PointT<int>& pixel) const override;
    bool isTileMonotone(int tile) const override;
    bool isTileCondition(int tile) const override;
    void prepareTile(int tile) override;
    void prepareSeed(const Detail::PointT<int>& seed) override;

private:
    int threshold_;
    int channelCount_ = 0;
    std::vector<int> reference_;
    std::vector<DataStorage::DataChannel::TileReadOnly> readers_;
    std::vector<const T*> tileData_;
    std::vector<int> weights_;
    std::vector<const DataStorage::DataChannel*> channels_;
};

extern template class cByColorPotting<unsigned char>;

} // namespace Tavno
