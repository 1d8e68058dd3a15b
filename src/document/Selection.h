#pragma once

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/DocXForm.h"
#include "document/LayerTypes.h"
#include "document/Scriptable.h"
#include "document/ThumbnailList.h"

#include <QImage>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>

namespace Tavno::Document {

class DocumentData;
}
namespace Tavno::DataStorage {
class ProgressData;
}
namespace Tavno::Document {

// A named, document-positioned mask: one 8-bit raster (0 unselected, 255 fully selected) whose
// top-left element lies at the offset. Caches the bounds of its non-zero elements and a
// thumbnail.
//
// Threads: changed only while no other state shares it. Shared selections are read by several
// threads; the bounds (with their flags) and the thumbnails are caches written through const
// operations, guarded by the selection's own cache lock.
class Selection : public Scriptable {
    Q_OBJECT

public:
    using ChannelPtr = Tavno::DataStorage::DataChannel::shared_ptr_t;

    enum eFlags : unsigned {
        SF_Locked = 1,
        SF_BoundsNone = 2,  // no raster, or never computed
        SF_BoundsDirty = 4,
    };

    Selection();
    // Copies everything; raster and thumbnails are shared.
    Selection(const Selection& other);
    ~Selection() override;

    Scriptable* Clone() const override;
    void swap(Selection& other);

    unsigned Id() const { return id_; }
    const QString& Name() const { return name_; }
    const Detail::PointT<int>& Offset() const { return offset_; }
    bool IsLocked() const { return flags_.load() & SF_Locked; }
    unsigned Flags() const { return flags_.load(); }
    const ChannelPtr& Raster() const { return raster_; }

    void SetId(unsigned id) { id_ = id; }
    void SetName(const QString& name) { name_ = name; }
    void SetLocked(bool locked);
    void SetOffset(const Detail::PointT<int>& offset);
    // A channel without area is not kept: the selection then has no raster.
    void SetRaster(const ChannelPtr& raster);
    // The raster pointer for writing; the caller makes the channel exclusive.
    ChannelPtr& rwRaster();

    void SetDirtyOpacityBounds() const;
    void SetOpacityBounds(const Detail::RectT<int>& bounds, bool valid) const;
    Detail::RectT<int> OpacityBounds() const;
    // r in document coordinates. 1: nothing of r is selected (r unchanged); 0: r lies within
    // the selected bounds (unchanged); 2: r was cut down to them.
    int IntersectClipping(Detail::RectT<int>& r) const;

    // Default transform; with non-empty bounds resized to the raster at the offset (or at
    // (0, 0)).
    virtual sDocXForm GetXForm(bool withOffset) const;
    // As a layer's mask: the fast strategy moves only the offset, otherwise the raster is
    // re-placed on the document grid.
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy);
    void Transform(const Selection* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress);

    // Re-places a raster that no other state shares so that it covers the document canvas
    // and its content, on the 64-pixel grid, the content keeping its document position.
    void InitValidation(const DocumentData* document) const;

    void UpdateThumbnail(const QImage& image, const QString& tag) const;
    bool GetThumbnail(QImage& out, int size) const;
    QString GetThumbnailTag() const;
    QList<QImage> GetThumbnails() const;
    void SetThumbnails(const QList<QImage>& images);

private:
    // Precondition: the cache lock is held.
    void updateBounds() const;

    unsigned id_ = 0;
    QString name_;
    mutable std::atomic<unsigned> flags_{SF_BoundsNone};
    Detail::PointT<int> offset_;
    ChannelPtr raster_;

    // Guarded by cacheLock_.
    mutable Detail::RectT<int> bounds_;
    mutable ThumbnailList thumbnails_;
    mutable QRecursiveMutex cacheLock_;
};

} // namespace Tavno::Document
