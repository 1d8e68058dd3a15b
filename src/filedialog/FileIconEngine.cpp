#include "filedialog/FileIconEngine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

namespace {

// Light grey and white squares of 2 × 2 pixels, behind the transparent parts of thumbnails.
const QBrush& checkerboard()
{
    static const char* const xpm[] = {"4 4 2 1", "  c #C0C0C0", ". c #FFFFFF", "  ..", "  ..", "..  ", "..  "};
    static const QBrush brush{QPixmap(xpm)};
    return brush;
}

// Thumbnails (and their frame) only from this size on.
constexpr int kSmallestThumbnail = 96;

} // namespace

FileIconEngine::FileIconEngine(PIconPropertyes record) : record_(std::move(record))
{ }

FileIconEngine::~FileIconEngine() = default;

void FileIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const int w = rect.width();
    const int h = rect.height();
    const int s = std::max(w, h);
    if (s < kSmallestThumbnail) {
        painter->drawPixmap(rect, record_.Icon().pixmap(QSize(w, h), mode, state));
        return;
    }
    // Chosen by the pixels the painter's device has for the rect: on a scaled screen a thumbnail
    // of the rect's own size would be enlarged.
    const qreal ratio = painter->device() ? std::max(qreal(1), painter->device()->devicePixelRatioF()) : 1.0;
    const int wanted = int(std::lround(s * ratio));
    QPixmap candidate;
    bool found = false;
    for (const auto& [size, pixmap] : record_->pixmaps) {
        if (pixmap.isNull())
            continue;
        candidate = pixmap;
        found = true;
        if (size > wanted) {
            candidate = pixmap.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            break;
        }
        if (size == wanted)
            break;
    }
    if (!found) {
        const QPixmap base = record_.Icon().pixmap(QSize(w, h), mode, state);
        if (!base.isNull()) {
            const QSize own = base.size() / base.devicePixelRatio();
            painter->drawPixmap(rect.left() + (w - own.width()) / 2, rect.top() + (h - own.height()) / 2, base);
        }
    } else {
        // Up to the rect's size on screen; a smaller one keeps its own size, as unscaled.
        const int m = std::max(candidate.width(), candidate.height());
        const qreal shown = std::clamp(qreal(m) / s, qreal(1), ratio);
        const QSize own = candidate.size() / shown;
        const QRect target(rect.left() + (w - own.width()) / 2, rect.top() + (h - own.height()) / 2, own.width(),
                           own.height());
        painter->fillRect(target, checkerboard());
        painter->drawPixmap(target, candidate);
    }
    painter->save();
    painter->setPen(QPen(QColor(Qt::lightGray), 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QPixmap FileIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return record_.Icon().pixmap(size, mode, state);
}

QIconEngine* FileIconEngine::clone() const
{
    return new FileIconEngine(record_);
}

QString FileIconEngine::key() const
{
    return QStringLiteral("FileIconEngine");
}

} // namespace Tavno::Document::FileFormat
