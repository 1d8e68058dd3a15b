/*
 * Keeps one thumbnail in several sizes, with the first list entry as the master from which the
 * others are scaled on demand. Update drops the old copies, so Get cannot return sizes made from
 * an earlier image. Get appends what it scales, so a repeated request for a size is answered from
 * the list.
 */
#include "document/ThumbnailList.h"

#include "document/ThumbnailScaling.h"

#include <algorithm>

namespace Tavno::Document {

namespace {

const QString kTagKey = QStringLiteral("Thumbnail");

int longerSide(const QImage& image)
{
    return std::max(image.width(), image.height());
}

} // namespace

void ThumbnailList::Update(const QImage& image, const QString& tag)
{
    images_.clear();
    QImage master = longerSide(image) > kMasterSize ? FitThumbnailToSize(image, kMasterSize) : image;
    master.setText(kTagKey, tag);
    images_.append(master);
}

bool ThumbnailList::Get(QImage& out, int size)
{
    if (images_.isEmpty()) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = images_.first();
        return true;
    }
    for (const QImage& image : qAsConst(images_)) {
        if (longerSide(image) == size) {
            out = image;
            return true;
        }
    }
    const QImage& master = images_.first();
    // A stored null image still counts as an entry: the caller gets true with a null image and
    // nothing is appended.
    if (master.isNull()) {
        out = master;
        return true;
    }
    // With a 256 × 128 master, a request for 64 scales once, and the next one finds the copy.
    QImage scaled = FitThumbnailToSize(master, size);
    scaled.setText(kTagKey, master.text(kTagKey));
    images_.append(scaled);
    out = scaled;
    return true;
}

QString ThumbnailList::Tag() const
{
    if (images_.isEmpty())
        return QString();
    return images_.first().text(kTagKey);
}

void ThumbnailList::TagUntagged(const QString& tag)
{
    if (images_.isEmpty() || !images_.first().text(kTagKey).isEmpty())
        return;
    for (QImage& image : images_)
        image.setText(kTagKey, tag);
}

} // namespace Tavno::Document
