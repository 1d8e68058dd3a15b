#pragma once

#include "core/cursor/ChannelCursors.h"
#include "processing/PointProcessing.h"

namespace Tavno {

// Sets a target element to the fill value wherever the mask element is at or below the
// threshold (a NaN mask is not). A mask tile that is uniform at or below the threshold fills
// the target's part of the rectangle at once (the whole tile becomes uniform when the rectangle
// covers it). Target and mask have the same origin; the rectangle lies inside both.
// Instances (target, mask): (u16, u16), (float, float), (u8, u8), (u16, u8), (float, u8).
template <typename T, typename M>
class cPP_FillByMaskValue
    : public DataStorage::SimplePointProcessingT<cPP_FillByMaskValue<T, M>, DataStorage::ProgressIsolation> {
public:
    cPP_FillByMaskValue(DataStorage::DataChannel* target, const DataStorage::DataChannel* mask, T value, M threshold);
    ~cPP_FillByMaskValue();

    // 0 when the tile is settled (skipped or filled whole), 2 to test every element.
    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile)
    {
        target_.prepare(tile);
        mask_.prepare(tile);
        targetData_ = static_cast<T*>(target_.data());
        maskData_ = static_cast<const M*>(mask_.data());
    }
    bool checkPoint(unsigned i) const { return maskData_[i] <= threshold_; }
    void processPoint(unsigned i) { targetData_[i] = value_; }

private:
    DataStorage::RWDataChannelPositionHolder target_;
    DataStorage::RODataChannelPositionHolder mask_;
    T value_;
    M threshold_;
    T* targetData_ = nullptr;
    const M* maskData_ = nullptr;
};

extern template class cPP_FillByMaskValue<unsigned short, unsigned short>;
extern template class cPP_FillByMaskValue<float, float>;
extern template class cPP_FillByMaskValue<unsigned char, unsigned char>;
extern template class cPP_FillByMaskValue<unsigned short, unsigned char>;
extern template class cPP_FillByMaskValue<float, unsigned char>;

} // namespace Tavno
