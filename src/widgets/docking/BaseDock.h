#pragma once

#include "core/base/ISettings.h"
#include "widgets/docking/DockOptions.h"
#include "widgets/docking/DockTypes.h"

#include <QWidget>

#include <vector>

class QHoverEvent;

namespace Tavno::GUI {

class DockList;
class DockPanel;
class FloatingDock;
class Overlay;

// The base of every dock: the main window, line docks, floating docks and panel groups. A dock
// joins the process-wide dock list when it is made and leaves it when destroyed, carries the
// sides it may stand on and its drop-zone overlay, and answers the zone search of a drag.
// GUI thread only.
class BaseDock : public QWidget {
    Q_OBJECT

public:
    explicit BaseDock(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~BaseDock() override;

    // The one dock list of the process, from static initialisation to exit.
    static DockList sDockList;

    // The kinds of contents this dock accepts.
    virtual fDockType GetDockType() const;
    // The zone offered to `dragged` with the cursor at `cursor` (global); empty for none.
    virtual PDockOptions GetDockOptions(const QPoint& cursor, fDockArea areas, const FloatingDock* dragged);
    // Takes the contents of the dropped floating dock `source` at a zone this dock offered.
    virtual void addItem(QObject* source, PDockOptions zone) = 0;
    // Writes this dock's record at the store's current position.
    virtual void saveState(ISettings& store);

    void restoreState(ISettings& store, std::vector<DockPanel*>& panels);

    fDockArea allowedAreas() const { return m_AllowedAreas; }
    bool isAreaAllowed(fDockArea areas) const { return bool(areas & m_AllowedAreas); }
    // The spelling is the interface's.
    void setAlloweedArea(fDockArea areas) { m_AllowedAreas = areas; }

    void clearRect();
    void updateRect(QRect& zone);
    Overlay* overlay() const { return m_Overlay; }

protected:
    bool event(QEvent* event) override;
    // Hover handlers of the docks that follow the pointer (line docks, main windows): each sets
    // the event's accepted state to whether it used the event. Base: not used.
    virtual void HoverEnterEvent(QHoverEvent* event);
    virtual void HoverLeaveEvent(QHoverEvent* event);
    virtual void HoverMoveEvent(QHoverEvent* event);
    // Hands a hover event to its handler; true when it was one, with the handler's answer in `used`.
    bool dispatchHover(QEvent* event, bool& used);

private:
    fDockArea m_AllowedAreas = AllDockAreas;
    Overlay* m_Overlay = nullptr;
};

} // namespace Tavno::GUI
