#include "widgets/docking/TavnoMainWindow.h"

#include "app/base/ShellServices.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDock.h"
#include "widgets/docking/MainDockLayout.h"
#include "widgets/docking/StyleOptionToolPalette.h"
#include "widgets/docking/ToolPalette.h"

#include <QHoverEvent>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>
#include <climits>

namespace Tavno::GUI {

TavnoMainWindow::Options::~Options() = default;

TavnoMainWindow::TavnoMainWindow(QWidget* parent, Qt::WindowFlags flags) : BaseDock(parent, flags | Qt::Window)
{
    auto* layout = new MainDockLayout(this);
    installEventFilter(layout);
    setAttribute(Qt::WA_Hover);
}

TavnoMainWindow::~TavnoMainWindow() = default;

MainDockLayout* TavnoMainWindow::mainLayout() const { return static_cast<MainDockLayout*>(layout()); }

fDockType TavnoMainWindow::GetDockType() const { return fDockType(PanelGroupDockType | ToolPaletteDockType); }

PDockOptions TavnoMainWindow::GetDockOptions(const QPoint& cursor, fDockArea areas, const FloatingDock* dragged)
{
    const QPoint p = mapFromGlobal(cursor);
    MainDockLayout* l = mainLayout();
    using SideTest = bool (MainDockLayout::*)(const QPoint&, QRect&, int&);
    const std::pair<eDockArea, SideTest> tests[4] = {{LeftDockArea, &MainDockLayout::inLeftDock},
                                                     {RightDockArea, &MainDockLayout::inRightDock},
                                                     {TopDockArea, &MainDockLayout::inTopDock},
                                                     {BottomDockArea, &MainDockLayout::inBottomDock}};
    for (const auto& [side, test] : tests) {
        if (!(areas & side))
            continue;
        QRect zone;
        int line = 0;
        if ((l->*test)(p, zone, line))
            return PDockOptions(new Options(zone, side, line));
    }

    // Beside the free central area.
    const QRect F = l->getFreeSpace();
    if (!F.contains(p))
        return PDockOptions();
    const int distance[4] = {
        (areas & LeftDockArea) ? p.x() - F.left() : INT_MAX,
        (areas & RightDockArea) ? F.right() - p.x() : INT_MAX,
        (areas & TopDockArea) ? p.y() - F.top() : INT_MAX,
        (areas & BottomDockArea) ? F.bottom() - p.y() : INT_MAX,
    };
    const int m = *std::min_element(distance, distance + 4);
    if (m == INT_MAX)
        return PDockOptions();
    const QSize central = l->centralMinimumSize();
    const eDockArea sides[4] = {LeftDockArea, RightDockArea, TopDockArea, BottomDockArea};
    for (int s = 0; s < 4; ++s) {
        if (distance[s] != m)
            continue;
        QRect zone;
        switch (s) {
        case 0:
            zone = QRect(QPoint(F.left(), F.top()), QPoint(F.left() + 49, F.bottom()));
            break;
        case 1:
            zone = QRect(QPoint(F.right() - 50, F.top()), QPoint(F.right() - 1, F.bottom()));
            break;
        case 2:
            zone = QRect(QPoint(F.left(), F.top()), QPoint(F.right(), F.top() + 49));
            break;
        default:
            zone = QRect(QPoint(F.left(), F.bottom() - 50), QPoint(F.right(), F.bottom() - 1));
            break;
        }
        if (!zone.contains(p))
            continue;
        const bool column = s < 2;
        const QSize D = dragged ? dragged->minSizeOriented(column ? Qt::Vertical : Qt::Horizontal) : QSize(0, 0);
        const bool room = column ? F.width() >= central.width() + D.width() &&
                                       F.height() >= std::max(central.height(), D.height())
                                 : F.height() >= central.height() + D.height() &&
                                       F.width() >= std::max(central.width(), D.width());
        if (room)
            return PDockOptions(new Options(zone, sides[s], -1));
    }
    return PDockOptions();
}

void TavnoMainWindow::addItem(QObject* source, PDockOptions zone)
{
    auto* from = qobject_cast<LineDock*>(source);
    const auto* options = dynamic_cast<const Options*>(zone.get());
    if (!from || !options)
        return;
    const int n = from->count();
    auto* line = new LineDock(options->area, parentWidget(), Qt::WindowFlags(15));
    for (int k = 0; k < n; ++k) {
        QWidget* w = from->removeWidget(0);
        if (!w)
            break;
        w->removeEventFilter(from);
        line->addWidget(w);
    }
    mainLayout()->insertLineDock(options->line, options->area, line);
    line->show();
}

// ---- filling the sides ----

void TavnoMainWindow::addToolPalette(fDockArea area, ToolPalette* palette) { mainLayout()->insertWidget(area, palette, -1, -1); }
void TavnoMainWindow::addDockPanelGroup(fDockArea area, DockPanelGroup* group) { mainLayout()->insertWidget(area, group, -1, -1); }
void TavnoMainWindow::addWidget(fDockArea area, QWidget* widget) { mainLayout()->insertWidget(area, widget, -1, -1); }

void TavnoMainWindow::insertToolPalette(fDockArea area, ToolPalette* palette, int line, int position)
{
    mainLayout()->insertWidget(area, palette, line, position);
}

void TavnoMainWindow::insertDockPanelGroup(fDockArea area, DockPanelGroup* group, int line, int position)
{
    mainLayout()->insertWidget(area, group, line, position);
}

void TavnoMainWindow::insertWidget(fDockArea area, QWidget* widget, int line, int position)
{
    mainLayout()->insertWidget(area, widget, line, position);
}

void TavnoMainWindow::addToolPaletteInNewLine(fDockArea area, ToolPalette* palette) { mainLayout()->addWidgetInNewLine(area, palette); }
void TavnoMainWindow::addDockPanelGroupInNewLine(fDockArea area, DockPanelGroup* group) { mainLayout()->addWidgetInNewLine(area, group); }
void TavnoMainWindow::addWidgetInNewLine(fDockArea area, QWidget* widget) { mainLayout()->addWidgetInNewLine(area, widget); }

void TavnoMainWindow::removeToolPalette(ToolPalette* palette) { removeWidget(palette); }
void TavnoMainWindow::removeDockPanelGroup(DockPanelGroup* group) { removeWidget(group); }

void TavnoMainWindow::removeWidget(QWidget* widget)
{
    if (!widget)
        return;
    mainLayout()->removeWidget(widget);
    widget->hide();
}

DockPanelGroup* TavnoMainWindow::groupFor(DockPanel* panel)
{
    if (DockPanelGroup* group = panel->Group())
        return group;
    auto* group = new DockPanelGroup(nullptr);
    group->addDockPanel(panel);
    return group;
}

void TavnoMainWindow::addDockPanel(fDockArea area, DockPanel* panel)
{
    if (panel)
        addDockPanelGroup(area, groupFor(panel));
}

void TavnoMainWindow::addDockPanelInNewLine(fDockArea area, DockPanel* panel)
{
    if (panel)
        addDockPanelGroupInNewLine(area, groupFor(panel));
}

void TavnoMainWindow::insertDockPanel(int position, fDockArea area, DockPanel* panel)
{
    if (panel)
        mainLayout()->insertWidget(area, groupFor(panel), -1, position);
}

void TavnoMainWindow::removeDockPanel(DockPanel* panel)
{
    if (panel && panel->Group())
        panel->Group()->removeDockPanel(panel);
}

// ---- options, central widget, bars ----

DockSideOptions& TavnoMainWindow::leftSideOptions() { return mainLayout()->sideOptions(LeftDockArea); }
DockSideOptions& TavnoMainWindow::rightSideOptions() { return mainLayout()->sideOptions(RightDockArea); }
DockSideOptions& TavnoMainWindow::topSideOptions() { return mainLayout()->sideOptions(TopDockArea); }
DockSideOptions& TavnoMainWindow::bottomSideOptions() { return mainLayout()->sideOptions(BottomDockArea); }

void TavnoMainWindow::setCentralWidgetMargins(const QMargins& margins) { mainLayout()->setCentralWidgetMargins(margins); }

const QMargins& TavnoMainWindow::centralWidgetMargins() const { return mainLayout()->centralWidgetMargins(); }

void TavnoMainWindow::setCentralWidget(QWidget* widget)
{
    QWidget* old = mainLayout()->centralWidget();
    if (old && old != widget) {
        old->hide();
        old->deleteLater();
        if (!widget)
            mainLayout()->clearCentralWidget();
    }
    if (widget && widget != old)
        mainLayout()->setCentralWidget(widget);
}

QWidget* TavnoMainWindow::centralWidget() const { return mainLayout()->centralWidget(); }

void TavnoMainWindow::setStatusBar(QStatusBar* bar) { mainLayout()->setStatusBar(bar); }

QStatusBar* TavnoMainWindow::statusBar() const { return mainLayout()->statusBar(); }

void TavnoMainWindow::setMenuBar(QMenuBar* bar) { mainLayout()->setMenuBar(bar); }

void TavnoMainWindow::getStyleOptionInfo(StyleOptionToolPalette* option, const ToolPalette* palette) const
{
    if (option)
        option->dockArea = int(mainLayout()->widgetArea(palette ? palette->parentWidget() : nullptr));
}

// ---- events ----

bool TavnoMainWindow::event(QEvent* event)
{
    event->ignore();
    switch (event->type()) {
    case QEvent::StyleChange:
        // Announced to whoever follows the style; the base class's own handling does not run.
        if (ShellServices* shell = ShellServices::instance())
            shell->announceStyleChange();
        return false;
    case QEvent::ToolBarChange:
        updateGeometry();
        return false;
    default: {
        bool used = false;
        if (dispatchHover(event, used))
            return used;
        return BaseDock::event(event);
    }
    }
}

void TavnoMainWindow::HoverEnterEvent(QHoverEvent* event)
{
    event->setAccepted(mainLayout()->onHoverEnter(mapToGlobal(event->pos())));
}

void TavnoMainWindow::HoverMoveEvent(QHoverEvent* event)
{
    event->setAccepted(mainLayout()->onHoverMove(mapToGlobal(event->pos())));
}

void TavnoMainWindow::HoverLeaveEvent(QHoverEvent* event)
{
    mainLayout()->onHoverLeave(mapToGlobal(event->pos()));
    event->ignore();
}

} // namespace Tavno::GUI
