#include "core/qimage/ScreenCursor.h"

#include <QCache>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>

#include <cmath>

namespace Tavno::DataStorage {

namespace {

// Tools turn and swap their cursors on every move: the enlarged ones are made once each.
constexpr int kKeptCursors = 64;

QCache<QString, QCursor>& keptCursors()
{
    static QCache<QString, QCursor> cache(kKeptCursors);
    return cache;
}

} // namespace

QCursor ScreenCursor(const QCursor& cursor, qreal ratio)
{
    if (cursor.shape() != Qt::BitmapCursor || !(ratio > 1.0) || !std::isfinite(ratio))
        return cursor;
    // The xcb platform hands a cursor's pixels and hot spot to the X server as they are.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return cursor;
    const QPixmap source = cursor.pixmap();
    if (source.isNull())
        return cursor;
    const qreal own = source.devicePixelRatioF();
    if (own >= ratio)
        return cursor;
    const QPoint hot = cursor.hotSpot();
    const QString key =
        QStringLiteral("%1:%2,%3@%4").arg(source.cacheKey()).arg(hot.x()).arg(hot.y()).arg(ratio);
    if (const QCursor* kept = keptCursors().object(key))
        return *kept;
    const qreal k = ratio / own;
    const QSize size(int(std::lround(source.width() * k)), int(std::lround(source.height() * k)));
    // Far beyond any cursor a server shows: left as it is rather than made.
    if (size.isEmpty() || size.width() > 1024 || size.height() > 1024)
        return cursor;
    // Whole ratios keep the drawn pixels sharp; others are smoothed rather than uneven.
    const bool whole = k == std::floor(k);
    QPixmap enlarged =
        source.scaled(size, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    enlarged.setDevicePixelRatio(ratio);
    auto* made = new QCursor(enlarged, int(std::lround(hot.x() * k)), int(std::lround(hot.y() * k)));
    const QCursor out = *made;
    keptCursors().insert(key, made);
    return out;
}

} // namespace Tavno::DataStorage
