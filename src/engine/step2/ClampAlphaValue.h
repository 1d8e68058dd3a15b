#pragma once

#include "core/cursor/ChannelCursors.h"
#include "processing/PointProcessing.h"

namespace Tavno::DataStorage {

// Limits an alpha channel to [0, 1] and applies an exponent: v <= 0 becomes 0, v >= 1 becomes
// 1, anything else becomes v ^ g (single precision) unless g is 1. Every tile is visited.
// Run: processRectImpl(rect, progress) (one step per tile, stops when cancelled).
// Tiles run in parallel. Instance for float only.
template <typename T>
class ClampAlphaValue : public SimplePointProcessingT<ClampAlphaValue<T>, ProgressOnlyStep> {
public:
    ClampAlphaValue(DataChannel* channel, float g);
    ClampAlphaValue(const ClampAlphaValue& p, BlockWorker) : ClampAlphaValue(p.cursor_.channel(), p.g_) {}
    ~ClampAlphaValue();

    // A uniform tile is settled as one value (no expansion to full data).
    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<T*>(cursor_.data());
    }
    void processPoint(unsigned i) { data_[i] = clamp(data_[i]); }

    T clamp(T v) const;

private:
    RWDataChannelPositionHolder cursor_;
    float g_;
    T* data_ = nullptr;
};

extern template class ClampAlphaValue<float>;

} // namespace Tavno::DataStorage
