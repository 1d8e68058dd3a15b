#pragma once

#include "core/geometry/Size.h"
#include "core/pixel/PixelPlane.h"
#include "document/workspace/DataCursor.h"

#include <QMimeData>
#include <QStringList>

namespace Tavno::Document {

class WorkSpace;

// Clipboard data that carries a data cursor instead of pixels: nothing is computed until
// someone reads it. Other programs get a standard image, made on the first request (reduced
// below 200 MiB) and then kept; our own readers cast the object and read the cursor.
class ClipboardMimeData : public QMimeData {
    Q_OBJECT

public:
    ClipboardMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                      const Tavno::DataStorage::ChannelSet& channels, const ActiveLayers& activeLayers);
    ~ClipboardMimeData() override;

    const DataCursor& Cursor() const { return cursor_; }
    // Forgets the work space that made the data (it went or replaced its documents).
    void ClearSource() { cursor_.workspace = nullptr; }
    // The computed data, computed on first use (empty when the cursor names nothing).
    const Tavno::DataStorage::PixelPlane& ResultPlane() const;

    QStringList formats() const override;

    // The size the standard image of data of this size and pixel size gets: unchanged up to
    // 200 MiB, else the longer side divided by the size ratio.
    static Tavno::Detail::SizeT<int> ImageSize(const Tavno::Detail::SizeT<int>& size, int bytesPerPixel);

protected:
    QVariant retrieveData(const QString& mimeType, QVariant::Type type) const override;

private:
    DataCursor cursor_;
    mutable int imageState_ = 1;
    mutable Tavno::DataStorage::PixelPlane result_;
};

// Drag-and-drop data inside the program: a data cursor only.
class DragAndDropMimeData : public QMimeData {
    Q_OBJECT

public:
    DragAndDropMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                        const Tavno::DataStorage::ChannelSet& channels, const ActiveLayers& activeLayers);
    ~DragAndDropMimeData() override;

    const DataCursor& Cursor() const { return cursor_; }
    QStringList formats() const override;

private:
    DataCursor cursor_;
};

namespace UserCommands {

// Puts what the work space shows as working (its state, active selection, working channels
// and active layers) on the clipboard; no history step.
void CopyToClipboard(WorkSpace* workspace);
// The same for the composite of the whole document.
void CopyMergedToClipboard(WorkSpace* workspace);
// Copy, then "Cut": the selected area cleared as one step. The clipboard keeps the old pixels.
void CutToClipboard(WorkSpace* workspace);

} // namespace UserCommands

} // namespace Tavno::Document
