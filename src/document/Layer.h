#pragma once

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "document/DocXForm.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerEffect.h"
#include "document/LayerTypes.h"
#include "document/Scriptable.h"
#include "document/ScriptablePtr.h"
#include "document/ThumbnailList.h"

#include <QImage>
#include <QList>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

class DocumentData;
class LayerCombiner;
class LayerVisitor;

// Abstract base of every node of a layer tree. Holds what all kinds share: identity, name,
// state and lock bits, the document offset of its pixels, an optional mask at its own offset,
// the blend settings, the effects, and caches of the opaque bounds of the layer and of its
// mask and of their thumbnails. Offsets are document coordinates (also inside groups); cached
// bounds are in the plane's (mask's) own coordinates; rectangles exclude right and bottom.
//
// Threads: a layer is changed only while no other document state shares it, by the thread
// that owns the edit. Shared layers are read by several threads at once; their caches
// (bounds with their state bits, thumbnail lists) are then written through const operations
// and are guarded by the layer's own cache lock, so that two readers never recompute or
// append at once. The cache lock is held only while one layer's cache is touched.
class Layer : public Scriptable {
    Q_OBJECT

public:
    using ChannelPtr = Tavno::DataStorage::DataChannel::shared_ptr_t;
    using EffectList = std::vector<shared_ptr<LayerEffect>>;

    Layer();
    // Copies every field; mask, combiner, filter and effects are shared, nothing is
    // duplicated. The source's caches are read under its cache lock.
    Layer(const Layer& other);
    ~Layer() override;

    // Exchanges every field with other; Qt identity and reference counts stay.
    void swap(Layer& other);

    // Identity and bits.
    unsigned Id() const { return id_; }
    const QString& Name() const { return name_; }
    LayerStates State() const { return LayerStates(QFlag(state_.load())); }
    LayerLocks Locks() const { return locks_; }
    void SetId(unsigned id) { id_ = id; }
    void SetName(const QString& name) { name_ = name; }
    // Replaces the whole word (readers restore it as stored).
    void SetState(LayerStates state);
    void SetLayerLocks(LayerLocks locks) { locks_ = locks; }
    void SetCommonVisible(bool on);
    void SetMaskLinked(bool on);
    void SetAllEffectsDisabled(bool on);
    bool IsCommonVisible() const { return state_.load() & LS_Visible; }
    bool IsMaskLinked() const { return state_.load() & LS_MaskLinked; }
    bool IsAllEffectsDisabled() const { return state_.load() & LS_EffectsDisabled; }

    // Placement and mask.
    const Detail::PointT<int>& Offset() const { return offset_; }
    void SetOffset(const Detail::PointT<int>& offset);
    const Detail::PointT<int>& MaskOffset() const { return maskOffset_; }
    void SetMaskOffset(const Detail::PointT<int>& offset);
    const ChannelPtr& Mask() const { return mask_; }
    // A channel without area is dropped: an empty mask is no mask.
    void SetMask(const ChannelPtr& mask);
    // The mask pointer for writing; the caller makes the channel exclusive before changing it.
    ChannelPtr& rwMask();

    // Blend settings.
    const shared_ptr<LayerCombiner>& Combiner() const { return combiner_; }
    const Tavno::DataStorage::ChannelSet& BlendChannels() const { return blendChannels_; }
    const LayerCombinerFilter::ptr_t& CombinerFilter() const { return filter_; }
    // The pointers for writing; the caller makes the object exclusive before changing it.
    shared_ptr<LayerCombiner>& rwCombiner() { return combiner_; }
    LayerCombinerFilter::ptr_t& rwCombinerFilter() { return filter_; }

    // Effects.
    const EffectList& Effects() const { return effects_; }
    // Inserts before index when 0 <= index < count, else appends; returns the position.
    int AddEffect(const shared_ptr<LayerEffect>& effect, int index);
    // The list for writing; the caller makes an effect exclusive before changing it.
    EffectList& rwEffects() { return effects_; }
    // Position of that very object, or -1.
    int IndexOfEffect(const shared_ptr<LayerEffect>& effect) const;
    // Effects of one priority class; PR_All counts all.
    int EffectsCount(LayerEffect::ePriority priority) const;

    // Cached bounds, recomputed when marked.
    Detail::RectT<int> OpacityBounds() const;
    Detail::RectT<int> MaskOpacityBounds() const;
    void SetDirtyOpacityBounds() const;
    void SetDirtyMaskOpacityBounds() const;
    // For writers that already know the result; computed clears the marks.
    void SetOpacityBounds(const Detail::RectT<int>& bounds, bool computed) const;
    void SetMaskOpacityBounds(const Detail::RectT<int>& bounds, bool computed) const;
    void DoMaskOpacityBounds(const Detail::RectT<int>* changed) const;

    // With capability 4 the plane takes the layer's plane (sharing its channels) and at its
    // offset; otherwise both stay as they were.
    void Rasterize(Tavno::DataStorage::PixelPlane& plane, Detail::PointT<int>& at) const;
    void Validation(const DocumentData* document) const;

    // Thumbnails of the layer (mask false) or of its mask; the tag is the image text
    // "Thumbnail".
    void UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const;
    bool GetThumbnail(QImage& out, bool mask, int size) const;
    QString GetThumbnailTag(bool mask) const;
    QList<QImage> GetThumbnails(bool mask) const;
    void SetThumbnails(const QList<QImage>& images, bool mask);

    virtual eLayerType LayerType() const = 0;
    virtual unsigned LayerCaps() const = 0;
    // The visible bit and a non-empty blend channel set.
    virtual bool IsVisible() const;
    // Moves the offset by delta (the kinds with pixels of their own re-place them).
    virtual void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                           XFormStrategies strategy);
    // Default transform when the bounds are empty, else resized to the whole raster plane at
    // the offset (or at (0, 0)).
    virtual sDocXForm GetXForm(bool withOffset) const;
    // Does nothing here.
    virtual void Transform(const Layer* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                           XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress);
    // Moves the mask: only its offset with the fast strategy, else re-placed on the document
    // grid. Nothing without a mask.
    virtual void TranslateMask(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                               XFormStrategies strategy);
    // Resamples the source layer's mask through xform into this layer's mask.
    virtual void TransformMask(const Layer* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                               XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress);
    // Recomputes the cached layer bounds (changed: the area that changed, or null for all).
    virtual void DoOpacityBounds(const Detail::RectT<int>* changed) const = 0;
    // A shared empty plane here.
    virtual const Tavno::DataStorage::PixelPlane& RasterPlane() const;
    virtual sDocXForm GetMaskXForm(bool withOffset) const;
    virtual void ApplyMask();
    virtual void SetCombiner(const shared_ptr<LayerCombiner>& combiner);
    virtual void SetBlendChannels(const Tavno::DataStorage::ChannelSet& channels);
    virtual void SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter);
    // Groups search their subtree; other kinds answer the shared empty pointer, which
    // callers only test and never assign through.
    virtual const shared_ptr<Layer>& GetChild(unsigned id) const;
    virtual shared_ptr<Layer>& rwGetChild(unsigned id);
    virtual void Accept(LayerVisitor* visitor) const;
    // Brings a layer that no other state shares into line with its document: profile, mask
    // placement, blend channels, thumbnail tags. Acts only when the count is at most 1.
    virtual void InitValidation(const DocumentData* document) const;

protected:
    // The shared empty layer pointer and plane.
    static shared_ptr<Layer>& emptyChild();
    static const Tavno::DataStorage::PixelPlane& emptyPlane();

    // The cache update the kinds' DoOpacityBounds call with their alpha channel (either
    // pointer may be null).
    void DoOpacityBounds(const Tavno::DataStorage::DataChannel* channel, const Detail::RectT<int>* changed) const;

    unsigned id_ = 0;
    QString name_;
    Detail::PointT<int> offset_;

private:
    // Precondition: the cache lock is held.
    void updateBounds(const Tavno::DataStorage::DataChannel* channel, const Detail::RectT<int>* changed,
                      Detail::RectT<int>& cache, unsigned noneBit, unsigned dirtyBit) const;
    void setBits(unsigned bits) const { state_.fetch_or(bits); }
    void clearBits(unsigned bits) const { state_.fetch_and(~bits); }
    void validateMask(const DocumentData* document) const;
    void validateBlendChannels(const DocumentData* document) const;

    mutable std::atomic<unsigned> state_{LS_Default};
    LayerLocks locks_;
    Detail::PointT<int> maskOffset_;
    ChannelPtr mask_;
    shared_ptr<LayerCombiner> combiner_;
    Tavno::DataStorage::ChannelSet blendChannels_;
    LayerCombinerFilter::ptr_t filter_;
    EffectList effects_;

    // Guarded by cacheLock_.
    mutable Detail::RectT<int> bounds_;
    mutable Detail::RectT<int> maskBounds_;
    mutable ThumbnailList thumbnails_;
    mutable ThumbnailList maskThumbnails_;
    mutable QRecursiveMutex cacheLock_;
};

} // namespace Tavno::Document
