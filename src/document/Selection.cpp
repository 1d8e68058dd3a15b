/*
 * Keeps a raster placed at a document offset, with its opacity bounds and thumbnails cached beside
 * it. Changing the raster or the offset only marks the bounds out of date; the next call of
 * OpacityBounds recomputes them. The bounds are in raster coordinates, and adding offset_ turns
 * them into document coordinates, which is how IntersectClipping and InitValidation use them. The
 * cache can change in const methods, so cacheLock_ guards the bounds and thumbnails.
 */
#include "document/Selection.h"

#include "core/base/Locking.h"
#include "core/channels/Channel.h"
#include "core/datachannel/OpacityBounds.h"
#include "document/DocumentData.h"
#include "document/Placement.h"

#include <utility>

namespace Tavno::Document {

using Detail::PointT;
using Detail::RectT;
using Tavno::DataStorage::DataChannel;

Selection::Selection()
{
    setObjectName(QStringLiteral("Selection"));
}

Selection::Selection(const Selection& other)
    : Scriptable(other), id_(other.id_), name_(other.name_), offset_(other.offset_), raster_(other.raster_)
{
    // Flags and bounds are read under one lock, so the copy does not pair a valid flag with
    // outdated bounds.
    Tavno::RecursiveMutexLocker lock(&other.cacheLock_);
    flags_.store(other.flags_.load());
    bounds_ = other.bounds_;
    thumbnails_ = other.thumbnails_;
}

Selection::~Selection() = default;

Scriptable* Selection::Clone() const
{
    return new Selection(*this);
}

void Selection::swap(Selection& other)
{
    if (&other == this)
        return;
    // Both locks are taken in address order, so two threads swapping the same pair from opposite
    // sides cannot each hold one lock and wait for the other.
    Selection* first = this < &other ? this : &other;
    Selection* second = this < &other ? &other : this;
    Tavno::RecursiveMutexLocker lock1(&first->cacheLock_);
    Tavno::RecursiveMutexLocker lock2(&second->cacheLock_);
    std::swap(id_, other.id_);
    name_.swap(other.name_);
    const unsigned f = flags_.load();
    flags_.store(other.flags_.load());
    other.flags_.store(f);
    std::swap(offset_, other.offset_);
    std::swap(bounds_, other.bounds_);
    raster_.swap(other.raster_);
    std::swap(thumbnails_, other.thumbnails_);
}

void Selection::SetLocked(bool locked)
{
    // Atomic bit operations change this one bit and keep bounds bits that another thread may be
    // setting at the same moment.
    if (locked)
        flags_.fetch_or(SF_Locked);
    else
        flags_.fetch_and(~unsigned(SF_Locked));
}

void Selection::SetOffset(const PointT<int>& offset)
{
    offset_ = offset;
    SetDirtyOpacityBounds();
}

void Selection::SetRaster(const ChannelPtr& raster)
{
    SetDirtyOpacityBounds();
    raster_ = raster;
    if (raster_ && (raster_->width() < 1 || raster_->height() <= 0))
        raster_.reset();
}

Selection::ChannelPtr& Selection::rwRaster()
{
    SetDirtyOpacityBounds();
    return raster_;
}

void Selection::SetDirtyOpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    flags_.fetch_or(SF_BoundsDirty);
}

void Selection::SetOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    bounds_ = bounds;
    // With valid false the rectangle is stored but the flags stay, so bounds already marked out of
    // date are still recomputed on the next read.
    if (valid)
        flags_.fetch_and(~unsigned(SF_BoundsNone | SF_BoundsDirty));
}

void Selection::updateBounds() const
{
    // The caller holds cacheLock_. With neither flag set the cached rectangle stands.
    // SF_BoundsNone records that there was no raster to measure, so repeated calls without one
    // change nothing, while a raster set later is measured because either flag leads past this
    // test.
    if (!(flags_.load() & (SF_BoundsNone | SF_BoundsDirty)))
        return;
    if (raster_ && raster_->width() > 0 && raster_->height() > 0) {
        bounds_ = Tavno::DataStorage::opacityBounds(*raster_, raster_->rect());
        flags_.fetch_and(~unsigned(SF_BoundsNone | SF_BoundsDirty));
    } else if (!(flags_.load() & SF_BoundsNone)) {
        flags_.fetch_or(SF_BoundsNone);
        flags_.fetch_and(~unsigned(SF_BoundsDirty));
        bounds_ = RectT<int>(0, 0, 0, 0);
    }
}

RectT<int> Selection::OpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    updateBounds();
    return bounds_;
}

int Selection::IntersectClipping(RectT<int>& r) const
{
    const RectT<int> b = OpacityBounds();
    if (b.isEmpty() || r.isEmpty())
        return 1;
    // Compared in raster coordinates, where edges that merely touch do not overlap. With offset x
    // 10 and bounds 0 to 20, r from 0 to 15 becomes -10 to 5, is cut to 0 to 5 and returns as 10
    // to 15 with result 2. Results 0 (wholly inside) and 1 (nothing in common) leave r as it was.
    const RectT<int> s = r.translated(-offset_.x, -offset_.y);
    const bool overlap = s.right > b.left && s.left < b.right && s.bottom > b.top && s.top < b.bottom;
    if (!overlap)
        return 1;
    if (s.left >= b.left && s.right <= b.right && s.top >= b.top && s.bottom <= b.bottom)
        return 0;
    r = (s & b).translated(offset_);
    return 2;
}

sDocXForm Selection::GetXForm(bool withOffset) const
{
    sDocXForm x;
    if (OpacityBounds().isEmpty() || !raster_)
        return x;
    x.ContentsResize(withOffset ? offset_ : PointT<int>(0, 0), raster_->size());
    return x;
}

void Selection::InitValidation(const DocumentData* document) const
{
    // A selection with two or more owners is left alone, because the change below is made in place
    // and would show in every document state sharing it.
    if (!document || refCount() >= 2 || !raster_)
        return;
    const RectT<int> b = OpacityBounds();
    const PointT<int> t = b.isEmpty() ? PointT<int>(0, 0) : b.topLeft();
    const Detail::SizeT<int> docSize = document->GetSize();
    if (docSize.isEmpty())
        return;
    sPlacement p;
    if (!PlaceInDocument(b, raster_->size(), offset_, false, docSize, p))
        return;
    // Nothing is rebuilt when the placement is already right. Otherwise, a fully covered 100 by
    // 100 raster at (10, 10) in a 200 by 200 document becomes a 200 by 200 raster at (0, 0) with
    // its content at (10, 10).
    if (p.size == raster_->size() && p.offset == offset_ && p.position == t)
        return;
    Selection* self = const_cast<Selection*>(this);
    ChannelPtr placed(new DataChannel(p.size, Tavno::DataStorage::CT_UInt8));
    if (!b.isEmpty())
        placed->copy(*raster_, b, p.position);
    self->SetRaster(placed);
    self->SetOffset(p.offset);
    // Comes last because both setters above mark the bounds out of date; the content's new
    // rectangle is already known, so no new scan is needed.
    SetOpacityBounds(RectT<int>(p.position, b.size()), true);
}

void Selection::UpdateThumbnail(const QImage& image, const QString& tag) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    thumbnails_.Update(image, tag);
}

bool Selection::GetThumbnail(QImage& out, int size) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    return thumbnails_.Get(out, size);
}

QString Selection::GetThumbnailTag() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    return thumbnails_.Tag();
}

QList<QImage> Selection::GetThumbnails() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    return thumbnails_.images();
}

void Selection::SetThumbnails(const QList<QImage>& images)
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    thumbnails_.setImages(images);
}

} // namespace Tavno::Document
