/*
 * Builds a cursor from Qt's resource system, trying a second folder only when the first load
 * fails, so a missing name costs a message and the custom shape, nothing more.
 */
#include "core/qimage/ResourceCursor.h"

#include <QPixmap>
#include <QString>

namespace Tavno::DataStorage {

QCursor LoadResourceCursor(const char* name, int hotX, int hotY)
{
    const QString file = QString::fromLatin1(name);
    QPixmap pixmap;
    if (!pixmap.load(QStringLiteral(":/cursors/") + file) && !pixmap.load(QStringLiteral(":/cursors/Resources/") + file)) {
        qCritical("Resource %s not found (searched: :/cursors and :/cursors/Resources)\n", name);
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace Tavno::DataStorage
