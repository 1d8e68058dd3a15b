/*
 * Implements what all layer kinds share: copying and swapping, the setters, the mask, the effect
 * list and the thumbnails, plus neutral answers for kinds that do not override a virtual method.
 * Ordinary fields are written without a lock by the thread that owns the edit. Bounds and
 * thumbnails can also be written through const calls on a shared layer, so they are touched under
 * cacheLock_. Setters that affect bounds do not recompute them but set a dirty bit, and the next
 * bounds query does the work.
 */
#include "document/Layer.h"

#include "core/base/Locking.h"
#include "core/pixel/PixelPlane.h"
#include "document/LayerCombiner.h"
#include "document/LayerVisitor.h"

#include <utility>

namespace Tavno::Document {

using Tavno::DataStorage::ChannelSet;
using Tavno::DataStorage::PixelPlane;

Layer::Layer() = default;

// The new layer gets a cache lock of its own. The state word is read under the source's lock
// together with the bounds, because its dirty bits say whether those bounds can be used, and the
// pair must match.
Layer::Layer(const Layer& other)
    : Scriptable(other), id_(other.id_), name_(other.name_), offset_(other.offset_), locks_(other.locks_),
      maskOffset_(other.maskOffset_), mask_(other.mask_), combiner_(other.combiner_),
      blendChannels_(other.blendChannels_), filter_(other.filter_), effects_(other.effects_)
{
    // Readers of a shared layer may be recomputing its caches right now.
    Tavno::RecursiveMutexLocker lock(&other.cacheLock_);
    state_.store(other.state_.load());
    bounds_ = other.bounds_;
    maskBounds_ = other.maskBounds_;
    thumbnails_ = other.thumbnails_;
    maskThumbnails_ = other.maskThumbnails_;
}

Layer::~Layer() = default;

void Layer::swap(Layer& other)
{
    if (&other == this)
        return;
    // Both locks are taken in address order. Two threads that swap the same pair from opposite
    // sides then lock in the same order and cannot deadlock.
    Layer* first = this < &other ? this : &other;
    Layer* second = this < &other ? &other : this;
    Tavno::RecursiveMutexLocker lock1(&first->cacheLock_);
    Tavno::RecursiveMutexLocker lock2(&second->cacheLock_);
    std::swap(id_, other.id_);
    name_.swap(other.name_);
    // An atomic cannot be passed to std::swap, so the values cross through a local. The bits have
    // to travel with the bounds they describe.
    const unsigned s = state_.load();
    state_.store(other.state_.load());
    other.state_.store(s);
    std::swap(locks_, other.locks_);
    std::swap(offset_, other.offset_);
    std::swap(bounds_, other.bounds_);
    std::swap(maskOffset_, other.maskOffset_);
    std::swap(maskBounds_, other.maskBounds_);
    mask_.swap(other.mask_);
    combiner_.swap(other.combiner_);
    std::swap(blendChannels_, other.blendChannels_);
    filter_.swap(other.filter_);
    effects_.swap(other.effects_);
    std::swap(thumbnails_, other.thumbnails_);
    std::swap(maskThumbnails_, other.maskThumbnails_);
}

// The new word also replaces the dirty and none bits of the bounds. The lock keeps this from
// happening in the middle of another thread's recomputation.
void Layer::SetState(LayerStates state)
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    state_.store(unsigned(state));
}

void Layer::SetCommonVisible(bool on)
{
    // Only this one bit is changed, in a single atomic step, so a dirty bit set by another thread
    // at the same moment is not lost.
    on ? setBits(LS_Visible) : clearBits(LS_Visible);
}

void Layer::SetMaskLinked(bool on)
{
    on ? setBits(LS_MaskLinked) : clearBits(LS_MaskLinked);
}

void Layer::SetAllEffectsDisabled(bool on)
{
    on ? setBits(LS_EffectsDisabled) : clearBits(LS_EffectsDisabled);
}

void Layer::SetOffset(const Detail::PointT<int>& offset)
{
    offset_ = offset;
    SetDirtyOpacityBounds();
}

void Layer::SetMaskOffset(const Detail::PointT<int>& offset)
{
    maskOffset_ = offset;
    SetDirtyMaskOpacityBounds();
}

void Layer::SetMask(const ChannelPtr& mask)
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    setBits(LS_MaskBoundsDirty);
    mask_ = mask;
    // A mask without area is dropped after the dirty bit is set, so the next MaskOpacityBounds
    // call takes the no-channel branch of updateBounds.
    if (mask_ && (mask_->width() < 1 || mask_->height() <= 0))
        mask_.reset();
}

// The mark is set before the caller writes. A bounds query made between this call and the write
// clears it again, so finish the write before asking for bounds.
Layer::ChannelPtr& Layer::rwMask()
{
    SetDirtyMaskOpacityBounds();
    return mask_;
}

// With three effects, index 1 inserts and returns 1, while -1 or 3 appends and returns 3, the old
// count being the new last position.
int Layer::AddEffect(const shared_ptr<LayerEffect>& effect, int index)
{
    const int count = int(effects_.size());
    if (index >= 0 && index < count) {
        effects_.insert(effects_.begin() + index, effect);
        return index;
    }
    effects_.push_back(effect);
    return count;
}

int Layer::IndexOfEffect(const shared_ptr<LayerEffect>& effect) const
{
    // Pointers are compared, not contents, so an equal copy of a listed effect is not found.
    for (std::size_t i = 0; i < effects_.size(); ++i)
        if (effects_[i].data() == effect.data())
            return int(i);
    return -1;
}

int Layer::EffectsCount(LayerEffect::ePriority priority) const
{
    if (priority == LayerEffect::PR_All)
        return int(effects_.size());
    int n = 0;
    // Null entries are skipped here but counted by PR_All, so the classes can add up to less than
    // the total.
    for (const shared_ptr<LayerEffect>& e : effects_)
        if (e && e->Priority() == priority)
            ++n;
    return n;
}

void Layer::Rasterize(PixelPlane& plane, Detail::PointT<int>& at) const
{
    // The caller gets no sign that nothing was written, so it should test the capability first or
    // preset both outputs.
    if (!(LayerCaps() & LC_Rasterizable))
        return;
    plane = RasterPlane();
    at = offset_;
}

void Layer::Validation(const DocumentData* document) const
{
    InitValidation(document);
}

void Layer::UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    (mask ? maskThumbnails_ : thumbnails_).Update(image, tag);
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    // SetMask leaves maskThumbnails_ alone, so old images can outlive the mask. This test keeps
    // them from being handed out.
    if (mask && !mask_) {
        out = QImage();
        return false;
    }
    return (mask ? maskThumbnails_ : thumbnails_).Get(out, size);
}

QString Layer::GetThumbnailTag(bool mask) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    return (mask ? maskThumbnails_ : thumbnails_).Tag();
}

QList<QImage> Layer::GetThumbnails(bool mask) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    // The list is returned by value, and that copy is finished before the lock is released.
    return (mask ? maskThumbnails_ : thumbnails_).images();
}

void Layer::SetThumbnails(const QList<QImage>& images, bool mask)
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    (mask ? maskThumbnails_ : thumbnails_).setImages(images);
}

// A layer with no blend channels counts as invisible even with its bit set. IsCommonVisible
// reports the bit alone.
bool Layer::IsVisible() const
{
    return (state_.load() & LS_Visible) && !blendChannels_.isEmpty();
}

void Layer::Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>&, XFormStrategies)
{
    // Cached bounds are in the plane's own coordinates, so a move leaves them valid and no dirty
    // bit is needed.
    offset_ += delta;
}

sDocXForm Layer::GetXForm(bool withOffset) const
{
    sDocXForm x;
    // The bounds only decide whether there is anything to transform. This query may scan the
    // pixels when the cache is marked.
    if (OpacityBounds().isEmpty())
        return x;
    x.ContentsResize(withOffset ? offset_ : Detail::PointT<int>(0, 0), RasterPlane().size());
    return x;
}

void Layer::Transform(const Layer*, const sDocXForm&, const Detail::SizeT<int>&, XFormStrategies,
                      Tavno::DataStorage::ProgressData*)
{
}

const PixelPlane& Layer::RasterPlane() const
{
    return emptyPlane();
}

sDocXForm Layer::GetMaskXForm(bool withOffset) const
{
    sDocXForm x;
    if (!mask_ || MaskOpacityBounds().isEmpty())
        return x;
    x.ContentsResize(withOffset ? maskOffset_ : Detail::PointT<int>(0, 0), mask_->size());
    return x;
}

void Layer::ApplyMask() {}

void Layer::SetCombiner(const shared_ptr<LayerCombiner>& combiner)
{
    combiner_ = combiner;
}

void Layer::SetBlendChannels(const ChannelSet& channels)
{
    blendChannels_ = channels;
}

void Layer::SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter)
{
    filter_ = filter;
}

const shared_ptr<Layer>& Layer::GetChild(unsigned) const
{
    return emptyChild();
}

shared_ptr<Layer>& Layer::rwGetChild(unsigned)
{
    return emptyChild();
}

// Kinds that do not override Accept arrive at the visitor's general handler.
void Layer::Accept(LayerVisitor* visitor) const
{
    visitor->UnhandledVisit(this);
}

// The pointer is shared by all layers, so storing a layer in it would make failed lookups
// everywhere seem to succeed.
shared_ptr<Layer>& Layer::emptyChild()
{
    static shared_ptr<Layer> empty;
    return empty;
}

const PixelPlane& Layer::emptyPlane()
{
    static const PixelPlane empty;
    return empty;
}

} // namespace Tavno::Document
