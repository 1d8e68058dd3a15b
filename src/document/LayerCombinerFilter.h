#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"
#include "core/geometry/Point.h"
#include "core/geometry/Region.h"

#include <QObject>

#include <cstdint>

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

// The Blend If ranges of a layer, held by a copy-on-write pointer (copied through the copy
// constructor, not Clone): one brightness range for this layer's own pixels, one for the
// composite beneath. Apply turns them into a factor on the layer's alpha.
class LayerCombinerFilter : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SharedPtr<LayerCombinerFilter, Tavno::CloneViaCopyConstructor<LayerCombinerFilter>>;
    static constexpr int kRangeBytes = 8;

    // One brightness range on a 0..255 scale: below a and above d the factor is 0, from a to b
    // it ramps up, from c to d down. {0, 0, 255, 255} lets everything through.
    struct sParam {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        std::uint8_t c = 255;
        std::uint8_t d = 255;

        bool IsNeutral() const { return a == 0 && b == 0 && c == 255 && d == 255; }
        bool operator==(const sParam& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
        bool operator!=(const sParam& o) const { return !(*this == o); }
    };

    // Both ranges neutral.
    LayerCombinerFilter();
    // A new object without parent and with count 0, holding the same ranges.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    LayerCombinerFilter& operator=(const LayerCombinerFilter&) = delete;
    ~LayerCombinerFilter() override;

    const sParam& ThisLayer() const { return ranges_[0]; }
    const sParam& UnderlyingLayer() const { return ranges_[1]; }
    sParam& rwThisLayer() { return ranges_[0]; }
    sParam& rwUnderlyingLayer() { return ranges_[1]; }

    // The eight bytes as stored: this layer's a, b, c, d, then the underlying layer's.
    const std::uint8_t* Ranges() const { return reinterpret_cast<const std::uint8_t*>(ranges_); }
    // Copies kRangeBytes bytes.
    void SetRanges(const std::uint8_t* ranges);
    // Whether both ranges are neutral.
    bool IsDefault() const;
    static const std::uint8_t* DefaultRanges();

    // other must not be null.
    bool IsEqualParameters(const LayerCombinerFilter* other) const;
    void swap(LayerCombinerFilter& other);

    // Multiplies the factor (types -1, -2, -3) inside the region by this layer's range over the
    // layer plane's brightness, then by the underlying range over the underlying plane's.
    // The offsets place each plane's origin in the factor's coordinates. A plane whose colour
    // channels are not one complete Gray, RGB, CMYK or Lab set leaves the factor alone.
    void Apply(Tavno::DataStorage::DataChannel& factor, const Tavno::Detail::tRegion<int>& region,
               const Tavno::DataStorage::PixelPlane& layerPlane, const Tavno::Detail::PointT<int>& layerOffset,
               const Tavno::DataStorage::PixelPlane& underlyingPlane,
               const Tavno::Detail::PointT<int>& underlyingOffset) const;

private:
    // This layer's range, then the underlying layer's: one array, so Ranges() reads its
    // eight bytes as one object's.
    sParam ranges_[2];
};
static_assert(sizeof(LayerCombinerFilter::sParam) == 4, "a range is four bytes");

} // namespace Tavno::Document
