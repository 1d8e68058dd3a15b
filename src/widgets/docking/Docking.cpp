#include "widgets/docking/Docking.h"

#include "widgets/docking/LineDock.h"
#include "widgets/docking/ToolPalette.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace Tavno::GUI {

namespace Docking {

bool GlobalMovable = true;

void setGlobalMovable(bool movable) { GlobalMovable = movable; }

bool isGlobalMovable() { return GlobalMovable; }

void Replace(ToolPalette& incoming, ToolPalette& outgoing)
{
    auto* from = qobject_cast<LineDock*>(incoming.parentWidget());
    auto* to = qobject_cast<LineDock*>(outgoing.parentWidget());
    if (from && from != to)
        from->removeWidget(&incoming);
    if (to && to != from)
        to->insertWidget(to->indexOf(&outgoing), &incoming, true, false);
    outgoing.hide();
}

} // namespace Docking

namespace {
QPointer<QWidget>& grabber()
{
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

void SetMouseGrabberWidget(QWidget* widget)
{
    if (grabber() != widget)
        grabber() = widget;
}

QWidget* MouseGrabberWidget() { return grabber(); }

QRect screenGeometryAt(const QPoint& pos, bool available)
{
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    return available ? screen->availableGeometry() : screen->geometry();
}

} // namespace Tavno::GUI
