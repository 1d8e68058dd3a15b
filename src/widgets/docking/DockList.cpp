/*
 * Tracks docks in an ordered list, picks the drop zone under a drag, and stores the top-level
 * docks as one settings array. updateDockZone leaves its result in m_Active and comeToMe uses it
 * up, so a drop lands where the last move found a zone. Both slots take the dragged dock from
 * sender(), which is null when they are called directly. List order settles overlaps, and moveUp
 * changes that order.
 */
#include "widgets/docking/DockList.h"

#include "widgets/docking/BaseDock.h"
#include "widgets/docking/DockStateStore.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/TavnoMainWindow.h"

#include <QWidget>

namespace Tavno::GUI {

namespace {

// Kept outside the object, since alive() and removeDock() must still read it after the static list
// is destroyed.
bool g_ListAlive = false;

// The dock, its parents up to and including its window.
QList<QWidget*> chainOf(QWidget* dock)
{
    QList<QWidget*> chain;
    for (QWidget* w = dock; w; w = w->parentWidget()) {
        chain.append(w);
        // Stops here because a floating dock has a parent widget too; going on would count its
        // docks as part of that parent.
        if (w->isWindow())
            break;
    }
    return chain;
}

} // namespace

DockList BaseDock::sDockList;

DockList::DockList() { g_ListAlive = true; }

DockList::~DockList() { g_ListAlive = false; }

bool DockList::alive() { return g_ListAlive; }

void DockList::addDock(BaseDock* dock) { m_Docks.append(dock); }

void DockList::removeDock(BaseDock* dock)
{
    if (!g_ListAlive)
        return;
    // A removed dock must not stay the target, or comeToMe would call addItem on it.
    if (m_Active.isSet() && m_Active.dock() == dock)
        m_Active.reset();
    m_Docks.removeOne(dock);
}

void DockList::moveUp(BaseDock* dock)
{
    if (!dock || qobject_cast<TavnoMainWindow*>(dock->window()))
        return;
    m_Docks.removeOne(dock);
    m_Docks.append(dock);
}

bool DockList::findDock(BaseDock* dock) const { return m_Docks.contains(dock); }

ActiveDock DockList::findDockPanel(const QPoint& cursor, const FloatingDock* dragged, fDockType type, fDockArea areas)
{
    ActiveDock result;
    // A zone query may not change the list, but a copy keeps the walk safe all the same.
    const QList<BaseDock*> docks = m_Docks;
    for (BaseDock* dock : docks) {
        if (!dock->isAreaAllowed(areas))
            continue;
        if (!(dock->GetDockType() & type))
            continue;
        const QList<QWidget*> chain = chainOf(dock);
        if (dragged && chain.contains(const_cast<FloatingDock*>(dragged)))
            continue;
        PDockOptions zone = dock->GetDockOptions(cursor, areas, dragged);
        if (!zone)
            continue;
        // The outer dock wins in either order: with a group inside a line, [line, group] skips the
        // group here, and [group, line] replaces the group by the line.
        if (result.isSet() && chain.contains(result.dock()))
            continue;
        result = ActiveDock(dock, zone);
    }
    return result;
}

void DockList::updateDockZone(const QPoint& cusorPos, fDockType dockType, fDockArea areas)
{
    const auto* dragged = qobject_cast<const FloatingDock*>(sender());
    m_Active.reset();
    m_Active = findDockPanel(cusorPos, dragged, dockType, areas);
    if (m_Active.isSet())
        m_Active.update();
}

void DockList::comeToMe()
{
    if (m_Active.isSet()) {
        // A copy: the hand-over may reset the list's own target.
        ActiveDock target = m_Active;
        target.dock()->addItem(sender(), target.zone());
    }
    m_Active.reset();
}

void DockList::saveState(const QString& name, ISettings& store)
{
    // Clears old elements: after saving four docks and then two, elements 2 and 3 would otherwise
    // still be found by loadState.
    store.remove(name);
    store.beginWriteArray(name, -1);
    int element = 0;
    const QList<BaseDock*> docks = m_Docks;
    for (BaseDock* dock : docks) {
        if (!dock->isWindow())
            continue;
        // Counts written docks, not list positions, so the indexes have no gaps.
        store.setArrayIndex(element++);
        dock->saveState(store);
    }
    store.endArray();
    store.sync();
}

void DockList::loadState(const QString& name, TavnoMainWindow* window, ISettings& store,
                         std::vector<DockPanel*>& panels, std::vector<ToolPalette*>& palettes)
{
    const std::vector<int> elements = DockState::presentElements(store, name);
    store.beginReadArray(name);
    for (int k : elements) {
        store.setArrayIndex(k);
        const QString kind = DockState::firstChildGroup(store);
        if (kind == QLatin1String("FloatingDock")) {
            auto* floating = new FloatingDock(window);
            floating->restoreState(store, panels, palettes);
            // Nothing was restored into it, so no empty floating dock is left behind.
            if (floating->count() == 0)
                delete floating;
        } else if (kind == QLatin1String("TavnoMainWindow") && window) {
            window->restoreState(store, panels, palettes);
        }
    }
    store.endArray();
}

} // namespace Tavno::GUI
