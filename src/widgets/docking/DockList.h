#pragma once

#include "core/base/ISettings.h"
#include "widgets/docking/ActiveDock.h"
#include "widgets/docking/DockTypes.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <vector>

namespace Tavno::GUI {

class BaseDock;
class DockPanel;
class FloatingDock;
class TavnoMainWindow;
class ToolPalette;

// Every live dock of the process in list order, and the drop zone shown during a drag: on
// every move of a dragged floating dock it finds the zone under the cursor and shows it; on
// release it hands the floating dock to that target. The one instance is BaseDock::sDockList.
// GUI thread only.
class DockList : public QObject {
    Q_OBJECT

public:
    DockList();
    ~DockList() override;

    void addDock(BaseDock* dock);
    void removeDock(BaseDock* dock);
    // Moves the dock to the end, unless its window is a main window.
    void moveUp(BaseDock* dock);
    bool findDock(BaseDock* dock) const;
    const QList<BaseDock*>& docks() const { return m_Docks; }
    const ActiveDock& active() const { return m_Active; }

    // The zone search: later docks win, except over a dock nested in the current choice; the
    // dragged dock and the docks inside it are never targets.
    ActiveDock findDockPanel(const QPoint& cursor, const FloatingDock* dragged, fDockType type, fDockArea areas);

    // The workspace record of every top-level dock (main window, floating docks), in list order.
    void saveState(const QString& name, ISettings& store);
    void loadState(const QString& name, TavnoMainWindow* window, ISettings& store, std::vector<DockPanel*>& panels,
                   std::vector<ToolPalette*>& palettes);

    // False once the list is destroyed at exit: docks destroyed later leave it alone.
    static bool alive();

public slots:
    // The parameter names are the interface's.
    void updateDockZone(const QPoint& cusorPos, Tavno::GUI::fDockType dockType, Tavno::GUI::fDockArea areas);
    void comeToMe();

private:
    QList<BaseDock*> m_Docks;
    ActiveDock m_Active;
};

} // namespace Tavno::GUI
