/*
 * Gives docks their common behaviour: membership of the shared dock list, a drop-zone overlay and
 * default handlers. During a drag, GetDockOptions offers a zone, updateRect shows it and clearRect
 * hides it again.
 */
#include "widgets/docking/BaseDock.h"

#include "widgets/docking/DockList.h"
#include "widgets/docking/Overlay.h"

#include <QEvent>
#include <QHoverEvent>

namespace Tavno::GUI {

BaseDock::BaseDock(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Created before the dock joins the list, so a listed dock has its overlay. As a child widget
    // it is deleted by Qt.
    m_Overlay = new Overlay(this);
    sDockList.addDock(this);
}

BaseDock::~BaseDock() { sDockList.removeDock(this); }

fDockType BaseDock::GetDockType() const { return NoDockType; }

PDockOptions BaseDock::GetDockOptions(const QPoint& cursor, fDockArea, const FloatingDock*)
{
    const QPoint p = mapFromGlobal(cursor);
    // The default zone is the whole dock, in its own coordinates; the areas and the dragged dock
    // are ignored.
    if (isVisible() && rect().contains(p))
        return PDockOptions(new DockOptions(rect()));
    return PDockOptions();
}

void BaseDock::saveState(ISettings&) {}

void BaseDock::restoreState(ISettings&, std::vector<DockPanel*>&) {}

void BaseDock::clearRect()
{
    m_Overlay->setGeometry(QRect());
    m_Overlay->hide();
    m_Overlay->update();
}

void BaseDock::updateRect(QRect& zone)
{
    m_Overlay->setGeometry(zone);
    // The overlay's geometry is in dock coordinates, but its rectangle is in its own, hence the
    // origin at 0, 0.
    m_Overlay->setRectangle(QRect(0, 0, zone.width(), zone.height()));
    if (zone.isValid()) {
        m_Overlay->show();
        // Lifts the overlay above sibling widgets that would cover it.
        m_Overlay->raise();
        m_Overlay->update();
    }
}

void BaseDock::HoverEnterEvent(QHoverEvent* event) { event->ignore(); }

void BaseDock::HoverLeaveEvent(QHoverEvent* event) { event->ignore(); }

void BaseDock::HoverMoveEvent(QHoverEvent* event) { event->ignore(); }

bool BaseDock::dispatchHover(QEvent* event, bool& used)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        HoverEnterEvent(static_cast<QHoverEvent*>(event));
        break;
    case QEvent::HoverLeave:
        HoverLeaveEvent(static_cast<QHoverEvent*>(event));
        break;
    case QEvent::HoverMove:
        HoverMoveEvent(static_cast<QHoverEvent*>(event));
        break;
    default:
        // For other events `used` is left as the caller set it.
        return false;
    }
    used = event->isAccepted();
    return true;
}

bool BaseDock::event(QEvent* event)
{
    // Activation only updates the list; the event still goes to QWidget.
    if (event->type() == QEvent::WindowActivate)
        sDockList.moveUp(this);
    return QWidget::event(event);
}

} // namespace Tavno::GUI
