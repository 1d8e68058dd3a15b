#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Region.h"
#include "document/Scriptable.h"

#include <QMetaType>
#include <QString>

class QComboBox;

namespace Tavno::DataStorage {
class ChannelSet;
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

class Layer;

// How a layer is laid over what lies beneath it: blend mode, opacity and the combine function
// the mode selects. Layers hold one by a shared pointer, copied by sharing; a writer takes an
// exclusive copy first, so a combiner that others can see is never changed and Apply (const,
// keeping nothing between calls) may run on several threads at once.
class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    // The numbers are stored in documents: keep them.
    enum eMode : int {
        PassThrough = 1,
        Normal = 2,
        Dissolve = 3,
        Darken = 10,
        Multiply = 11,
        ColorBurn = 12,
        Lighten = 20,
        Screen = 21,
        ColorDodge = 22,
        LinearDodge = 23,
        Overlay = 30,
        SoftLight = 31,
        HardLight = 32,
        Difference = 40,
        Exclusion = 41,
        Subtract = 42,
        Divide = 43,
    };

    // Lays source over destination inside region (destination coordinates); k is the opacity.
    using CombineFunction = void (*)(Tavno::DataStorage::PixelPlane& destination,
                                     const Detail::tRegion<int>& region, const Tavno::DataStorage::PixelPlane& source,
                                     const Detail::PointT<int>& offset, const Tavno::DataStorage::ChannelSet& channels,
                                     const Tavno::DataStorage::DataChannel* topAlpha, bool topAlphaAtSourceOffset,
                                     float k);

    // Opacity 1, Normal.
    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);
    ~LayerCombiner() override;

    Scriptable* Clone() const override;
    // Exchanges opacity, mode and combine function; the Qt parts stay.
    void swap(LayerCombiner& other);

    // Nothing happens for the current mode. A number outside the table is kept but combines
    // like Normal.
    void SetMode(eMode mode);
    // Clamped to 0..1.
    void SetOpacityCoeff(float k);
    // Mode and opacity equal (the opacity compared exactly). other must not be null.
    bool IsEqualParameters(const LayerCombiner* other) const;
    eMode Mode() const { return mode_; }
    float OpacityCoeff() const { return opacity_; }

    // Lays source (its origin at offset in destination coordinates) over destination inside
    // region. topAlpha is the top layer's alpha as the caller prepared it, read at offset
    // when topAlphaAtSourceOffset, else at (0, 0). Written: the colour channels of channels
    // that both planes hold, then Alpha when channels holds it; nothing else. Elements
    // outside the source or the top alpha keep their values. A destination without Alpha, a
    // null top alpha or element types the operations refuse leave the destination as it was.
    virtual void Apply(Tavno::DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                       const Tavno::DataStorage::PixelPlane& source, const Detail::PointT<int>& offset,
                       const Tavno::DataStorage::ChannelSet& channels, const Tavno::DataStorage::DataChannel* topAlpha,
                       bool topAlphaAtSourceOffset) const;

    // Apply in the Normal mode at opacity k (clamped to 0..1), without a combiner object.
    static void ApplyNormal(Tavno::DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                            const Tavno::DataStorage::PixelPlane& source, const Detail::PointT<int>& offset,
                            const Tavno::DataStorage::ChannelSet& channels,
                            const Tavno::DataStorage::DataChannel* topAlpha, bool topAlphaAtSourceOffset, float k);

    // Fills (or adapts) a combo box with the modes, each item's user data its number, and
    // selects mode (the first item when it is not listed). The box remembers the variant in
    // its property "typeTag", so a refill only adds or removes Pass Through.
    static void ModesToComboBox(QComboBox* box, bool passThrough, bool noDissolve, eMode mode);
    static void ModesToComboBox(QComboBox* box, bool passThrough, eMode mode);
    // Every item's text becomes the translated name of the mode in its user data (empty for
    // separators and unknown numbers).
    static void Retranslate(QComboBox* box);
    // The mode's name translated in the context "Combiners"; null for a number not in the
    // table.
    static QString ModeName(eMode mode);

    // The blend panel of the layer passed as context (a const Layer*), made by the factory the
    // panels' library registers; null until then.
    QWidget* MakePropertyUI(const void* context) const override;
    using PanelFactory = QWidget* (*)(const Layer* layer);
    static void SetPanelFactory(PanelFactory factory);

protected:
    // Apply's blending with the opacity k instead of the combiner's; nothing for Pass Through.
    void CombineAt(Tavno::DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                   const Tavno::DataStorage::PixelPlane& source, const Detail::PointT<int>& offset,
                   const Tavno::DataStorage::ChannelSet& channels, const Tavno::DataStorage::DataChannel* topAlpha,
                   bool topAlphaAtSourceOffset, float k) const;

private:
    float opacity_ = 1.0f;
    eMode mode_ = Normal;
    CombineFunction combine_;
};

} // namespace Tavno::Document

// Combiners travel by value (copied) in variants and queued signals; the work space registers
// the type under the name "Tavno::Document::LayerCombiner".
Q_DECLARE_METATYPE(Tavno::Document::LayerCombiner)
