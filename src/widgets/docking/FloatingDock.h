#pragma once

#include "widgets/docking/LineDock.h"

#include <QPoint>

#include <vector>

namespace Tavno::GUI {

// A frameless window of panel groups or tool palettes torn off a line: a line dock of all four
// areas (so a column), moved by its header (the top strip of its contents) at 75 % opacity
// while it asks the dock list for the drop zone under the cursor, resized by its edges and
// corners, and sized to its content within nine tenths of the screen height. GUI thread only.
class FloatingDock : public LineDock {
    Q_OBJECT

public:
    enum eResizeSide : int { ResizeLeft = 1, ResizeTop = 2, ResizeRight = 4, ResizeBottom = 8 };
    Q_DECLARE_FLAGS(fResizeSide, eResizeSide)

    explicit FloatingDock(QWidget* parent = nullptr);
    ~FloatingDock() override;

    void saveState(ISettings& store) override;
    void restoreState(ISettings& store, std::vector<DockPanel*>& panels, std::vector<ToolPalette*>& palettes);

    bool inHeader(const QPoint& pos) const;
    fResizeSide inSizingBorder(const QPoint& pos) const;
    bool changeCursorShape(fResizeSide sides);

    // The header drag that a press on the header starts, entered directly by the code that
    // tears an item off a line; the rest of that drag's mouse events reach this dock wherever
    // the pressed button's grab sends them.
    void startMoving(const QPoint& globalPos);
    bool isMoving() const { return m_Moving; }
    fResizeSide resizeSides() const { return m_ResizeSides; }
    fResizeSide cursorSides() const { return m_CursorSides; }
    int frameWidth() const { return m_FrameWidth; }
    // The kinds the dock carries while dragged: a single group may also join a group's tabs.
    fDockType draggedType() const;

signals:
    // The parameter names are the interface's.
    void showDockZone(const QPoint& cusorPos, Tavno::GUI::fDockType dockType, Tavno::GUI::fDockArea areas);
    void takeMe();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void HoverEnterEvent(QHoverEvent* event) override;
    void HoverLeaveEvent(QHoverEvent* event) override;
    void HoverMoveEvent(QHoverEvent* event) override;

private slots:
    void adjustSize();

private:
    class DragRelay;
    friend class DragRelay;
    void endRelay();

    fResizeSide m_ResizeSides;
    bool m_Moving = false;
    QPoint m_LastGlobalPos;
    int m_FrameWidth = 0;
    fResizeSide m_CursorSides;
    DragRelay* m_Relay = nullptr;
};

} // namespace Tavno::GUI

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::GUI::FloatingDock::fResizeSide)
