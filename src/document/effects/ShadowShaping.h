#pragma once

#include "core/cursor/ChannelCursors.h"
#include "processing/PointProcessing.h"

namespace Tavno::Document {

// Widens a blurred silhouette in place: values above the threshold t are stretched by the
// spread fraction f ((v - t) / (1 - f) + t, or 1 at f = 1) and clamped to 0..1. Tiles are
// independent, so runs spread over the task scheduler.
template <typename T>
class DropShadow_PP
    : public Tavno::DataStorage::SimplePointProcessingT<DropShadow_PP<T>, Tavno::DataStorage::ProgressIsolation> {
public:
    DropShadow_PP(Tavno::DataStorage::DataChannel* scratch, float f, float t = 0.01f);
    DropShadow_PP(const DropShadow_PP& processor, Tavno::DataStorage::BlockWorker);

    int checkTile(const Detail::PointT<int>&) { return 1; }
    void prepareForProcessing(const Detail::PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<T*>(cursor_.data());
    }
    void processPoint(unsigned i)
    {
        T v = data_[i];
        if (v > t_)
            v = f_ == 1.0f ? T(1) : (v - t_) / (T(1) - f_) + t_;
        data_[i] = v < T(0) ? T(0) : (v > T(1) ? T(1) : v);
    }

private:
    Tavno::DataStorage::RWDataChannelPositionHolder cursor_;
    T* data_ = nullptr;
    float f_;
    float t_;
};

extern template class DropShadow_PP<float>;

} // namespace Tavno::Document
