// Dragging a panel group by its title row or a tab out of its tab bar, double clicks that
// minimise or expand it, and the status tips of its tabs.
#include "widgets/TabBar.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/DockPanelItem.h"
#include "widgets/docking/Docking.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolButton>

namespace Tavno::GUI {

namespace {
// A drag starts once the pointer is this far (Manhattan length) from the press.
constexpr int kTearOffDistance = 26;
} // namespace

QRect DockPanelGroupLayout::titleStrip() const
{
    return QRect(m_TabBar->pos(), QSize(group()->width(), m_TabBar->height()));
}

QRect DockPanelGroupLayout::tabBarGlobalRect() const
{
    return QRect(group()->mapToGlobal(m_TabBar->pos()), m_TabBar->size());
}

bool DockPanelGroupLayout::onMousePress(const QPoint& pos)
{
    if (!Docking::isGlobalMovable() || !titleStrip().contains(group()->mapFromGlobal(pos)))
        return false;
    m_DragStart = std::make_unique<QPoint>(pos);
    return true;
}

bool DockPanelGroupLayout::onMouseMove(const QPoint& pos)
{
    if (!m_DragStart || (pos - *m_DragStart).manhattanLength() < kTearOffDistance)
        return false;
    const QPoint start = *m_DragStart;
    m_DragStart.reset();
    group()->detach(pos, start);
    return true;
}

bool DockPanelGroupLayout::onMouseDoubleClick(const QPoint& pos)
{
    if (!titleStrip().contains(group()->mapFromGlobal(pos)))
        return false;
    m_MinimizeButton->click();
    return true;
}

void DockPanelGroupLayout::onMouseRelease() { m_DragStart.reset(); }

bool DockPanelGroupLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* bar = qobject_cast<TabBar*>(watched))
        return tabBarEvent(bar, event);
    return QLayout::eventFilter(watched, event);
}

bool DockPanelGroupLayout::tabBarEvent(TabBar* bar, QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        const int tab = bar->tabAt(static_cast<QHoverEvent*>(event)->pos());
        QString tip;
        if (tab >= 0 && tab < m_VisibleItems.size())
            if (QWidget* w = m_VisibleItems.at(tab)->widget())
                tip = w->statusTip();
        if (tip.isEmpty())
            break;
        QStatusTipEvent statusTip(event->type() == QEvent::HoverLeave ? QString() : tip);
        QApplication::sendEvent(group(), &statusTip);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (Docking::isGlobalMovable() && mouse->button() == Qt::LeftButton &&
            tabBarGlobalRect().contains(mouse->globalPos())) {
            m_DragStart = std::make_unique<QPoint>(mouse->globalPos());
            m_TabBarPressOrigin = bar->mapToGlobal(QPoint(0, 0));
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_DragStart && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_DragStart.reset();
        break;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && tabBarGlobalRect().contains(mouse->globalPos()))
            m_MinimizeButton->click();
        break;
    }
    case QEvent::MouseMove: {
        if (!m_DragStart)
            break;
        const QPoint g = static_cast<QMouseEvent*>(event)->globalPos();
        // Near the bar a drag only moves the tab along it.
        const QRect near = tabBarGlobalRect().adjusted(-25, -15, 25, 15);
        if (near.contains(g) || (g - *m_DragStart).manhattanLength() < kTearOffDistance)
            break;
        // End the bar's own handling of the press before the tab leaves.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        bar->removeEventFilter(this);
        QApplication::sendEvent(bar, &release);
        bar->installEventFilter(this);
        int index = -1;
        if (m_CurrentIndex >= 0 && m_CurrentIndex < m_VisibleItems.size())
            index = m_Items.indexOf(m_VisibleItems.at(m_CurrentIndex));
        const QPoint start = *m_DragStart + (bar->mapToGlobal(QPoint(0, 0)) - m_TabBarPressOrigin);
        m_DragStart.reset();
        group()->startDrag(g, start, index);
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace Tavno::GUI
