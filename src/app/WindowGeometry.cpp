/*
 * Checks stored geometry bytes before applying them, then puts the window frame back at its exact
 * saved corner if that corner is still on a screen.
 */
#include "app/WindowGeometry.h"

#include "app/base/SavedState.h"

#include <QByteArray>
#include <QDataStream>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace Tavno {

namespace {

// The frame rectangle saveGeometry wrote (magic number, version, frame geometry, ...).
bool storedFrame(const QByteArray& stored, QRect& frame)
{
    QDataStream stream(stored);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    if (magic != 0x1D9D0CB || major < 1)
        return false;
    stream >> frame;
    // Truncated data fails the status check.
    return stream.status() == QDataStream::Ok && frame.isValid();
}

} // namespace

bool restoreWindowGeometry(QWidget* window, const QByteArray& stored)
{
    if (!window->restoreGeometry(stored))
        return false;
    QRect frame;
    if (window->isMaximized() || window->isFullScreen() || !storedFrame(stored, frame))
        return true;
    // With a single 1920 pixel wide screen at the origin, a saved corner at x = 2000 matches
    // nothing, and the position chosen by restoreGeometry stays.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(frame.topLeft())) {
            window->move(frame.topLeft());
            break;
        }
    return true;
}

bool restoreStoredGeometry(QWidget* window, QSettings& store, const QString& key)
{
    if (!store.contains(key))
        return false;
    const QByteArray stored = store.value(key).toByteArray();
    if (!SavedState::isWidgetGeometry(stored)) {
        // Removed so that the next start does not meet the same bad value.
        store.remove(key);
        const QString group = store.group();
        // Reports the full path: group "ui" and key "main" give "ui/main".
        SavedState::reportDropped(QStringLiteral("window geometry"), group.isEmpty() ? key : group + QLatin1Char('/') + key);
        return false;
    }
    return restoreWindowGeometry(window, stored);
}

} // namespace Tavno
