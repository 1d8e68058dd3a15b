#include "filedialog/FileIconEngine.h"

#include <QPainter>

#include <algorithm>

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
    QPixmap candidate;
    bool found = false;
    for (const auto& [size, pixmap] : record_->pixmaps) {
        if (pixmap.isNull())
            continue;
        candidate = pixmap;
        found = true;
        if (size > s) {
            candidate = pixmap.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            break;
        }
        if (size == s)
            break;
    }
    if (!found) {
        const QPixmap base = record_.Icon().pixmap(QSize(w, h), mode, state);
        if (!base.isNull()) {
            const QSize own = base.size() / base.devicePixelRatio();
            painter->drawPixmap(rect.left() + (w - own.width()) / 2, rect.top() + (h - own.height()) / 2, base);
        }
    } else {
        const QSize own = candidate.size() / candidate.devicePixelRatio();
        const QRect target(rect.left() + (w - own.width()) / 2, rect.top() + (h - own.height()) / 2, own.width(),
                           own.height());
        painter->fillRect(target, checkerboard());
        painter->drawPixmap(target.topLeft(), candidate);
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
