#pragma once

#include "core/cursor/ChannelCursors.h"
#include "processing/PointProcessing.h"

#include <limits>
#include <type_traits>

namespace Tavno::Document {

// Widens a blurred silhouette (or, with Invert, its inverse 1 - a) in place: values above the
// threshold t are stretched by the fraction f ((v - t) / (1 - f) + t, or 1 at f = 1) and
// clamped to 0..1. Tiles are independent, so runs spread over the task scheduler.
template <typename T, bool Invert>
class SilhouetteShape_PP
    : public Tavno::DataStorage::SimplePointProcessingT<SilhouetteShape_PP<T, Invert>,
                                                        Tavno::DataStorage::ProgressIsolation> {
public:
    SilhouetteShape_PP(Tavno::DataStorage::DataChannel* scratch, float f, float t = 0.01f);
    SilhouetteShape_PP(const SilhouetteShape_PP& processor, Tavno::DataStorage::BlockWorker);

    int checkTile(const Detail::PointT<int>&) { return 1; }
    void prepareForProcessing(const Detail::PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<T*>(cursor_.data());
    }
    void processPoint(unsigned i)
    {
        T v = Invert ? T(1) - data_[i] : data_[i];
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

template <typename T>
using DropShadow_PP = SilhouetteShape_PP<T, false>;
template <typename T>
using OuterGlow_PP = SilhouetteShape_PP<T, false>;
template <typename T>
using InnerShadow_PP = SilhouetteShape_PP<T, true>;
template <typename T>
using InnerGlow_PP = SilhouetteShape_PP<T, true>;

// The satin's coverage from its two moved copies: the backward channel receives |b - f|
// (invert) or max - |b - f|, the larger minus the smaller so unsigned values never wrap.
template <typename T>
class Satin_PP : public Tavno::DataStorage::SimplePointProcessingT<Satin_PP<T>, Tavno::DataStorage::ProgressIsolation> {
public:
    Satin_PP(Tavno::DataStorage::DataChannel* backward, const Tavno::DataStorage::DataChannel* forward, bool invert);
    Satin_PP(const Satin_PP& processor, Tavno::DataStorage::BlockWorker);

    int checkTile(const Detail::PointT<int>&) { return 1; }
    void prepareForProcessing(const Detail::PointT<int>& tile)
    {
        backward_.prepare(tile);
        forward_.prepare(tile);
        b_ = static_cast<T*>(backward_.data());
        f_ = static_cast<const T*>(forward_.data());
    }
    void processPoint(unsigned i)
    {
        const T b = b_[i];
        const T f = f_[i];
        const T diff = b > f ? T(b - f) : T(f - b);
        b_[i] = invert_ ? diff : T(maxValue() - diff);
    }

private:
    static constexpr T maxValue() { return std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max(); }

    Tavno::DataStorage::RWDataChannelPositionHolder backward_;
    Tavno::DataStorage::RODataChannelPositionHolder forward_;
    bool invert_;
    T* b_ = nullptr;
    const T* f_ = nullptr;
};

extern template class Satin_PP<unsigned char>;
extern template class Satin_PP<unsigned short>;
extern template class Satin_PP<float>;

extern template class SilhouetteShape_PP<float, false>;
extern template class SilhouetteShape_PP<float, true>;

} // namespace Tavno::Document
