#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "processing/PointProcessing.h"

#include <cstdint>

// The tile walk of the step-1 stages that look at the drop (1) and keep (2) stroke pixels only:
// tiles uniformly without them are skipped, tiles uniformly of one are visited whole, others
// pixel by pixel. P adds processPoint(i), with the pixel's value at data_[i] and its place at
// x(i), y(i).
template <class P>
class StrokedPixelsT
    : public Tavno::DataStorage::SimplePointProcessingT<P, Tavno::DataStorage::ProgressOnlyStep> {
public:
    explicit StrokedPixelsT(const Tavno::DataStorage::DataChannel& strokes) : strokes_(strokes), cursor_(&strokes) {}

    int checkTile(const Tavno::Detail::PointT<int>& tile)
    {
        const int t = tile.y * strokes_.tilesAcross() + tile.x;
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            // Values other than 1 and 2 change nothing.
            return v == 1 || v == 2 ? 1 : 0;
        }
        return 2;
    }
    void prepareForProcessing(const Tavno::Detail::PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<const std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    bool checkPoint(unsigned i) { return data_[i] == 1 || data_[i] == 2; }

protected:
    int x(unsigned i) const { return originX_ + int(i & 63); }
    int y(unsigned i) const { return originY_ + int(i >> 6); }

    const Tavno::DataStorage::DataChannel& strokes_;
    Tavno::DataStorage::RODataChannelPositionHolder cursor_;
    const std::uint8_t* data_ = nullptr;

private:
    int originX_ = 0;
    int originY_ = 0;
};
