#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace Tavno::Document {

// A cached thumbnail: entry 0 is the stored master (longer side at most 256), later entries
// are rescaled copies kept for reuse; every entry carries the master's validity tag as the
// image text "Thumbnail". Not locked: its owner guards it.
class ThumbnailList {
public:
    static constexpr int kMasterSize = 256;

    // Replaces everything by the image (fitted to 256 when larger) tagged with tag.
    void Update(const QImage& image, const QString& tag);
    // False and a null image without a thumbnail. A negative size answers the master;
    // otherwise the first entry whose longer side equals size, or the master rescaled to size,
    // tagged and appended for reuse.
    bool Get(QImage& out, int size);
    // The master's tag; null without a thumbnail.
    QString Tag() const;
    // Gives every entry the tag when the master's tag is empty (thumbnails read from a file).
    void TagUntagged(const QString& tag);

    bool isEmpty() const { return images_.isEmpty(); }
    void clear() { images_.clear(); }
    const QList<QImage>& images() const { return images_; }
    void setImages(const QList<QImage>& images) { images_ = images; }

private:
    QList<QImage> images_;
};

} // namespace Tavno::Document
