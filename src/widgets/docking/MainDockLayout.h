#pragma once

#include "widgets/docking/DockSideOptions.h"
#include "widgets/docking/DockTypes.h"

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <array>
#include <map>

class QStatusBar;
class QWidgetItem;

namespace Tavno::GUI {

class LineDock;
class TavnoMainWindow;

// The layout of a dock main window: menu bar on top, status bar at the bottom, numbered lines
// on the four sides, the central widget in what remains. Line 0 is the outermost ring. Widget
// lines (any widget, its current size) come first, then dock lines (line docks, their size
// hints, each resizable one followed by a splitter the user drags). A line holds a left and a
// right, or a top and a bottom entry, never both kinds. GUI thread only.
class MainDockLayout : public QLayout {
    Q_OBJECT

public:
    struct Splitter {
        QRect rect;
    };

    explicit MainDockLayout(TavnoMainWindow* window);
    ~MainDockLayout() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

    void setCentralWidget(QWidget* widget);
    // Forgets the central widget (its item goes; the widget is not touched).
    void clearCentralWidget();
    QWidget* centralWidget() const;
    void setStatusBar(QStatusBar* bar);
    QStatusBar* statusBar() const;
    void setCentralWidgetMargins(const QMargins& margins);
    const QMargins& centralWidgetMargins() const { return m_CentralMargins; }
    QSize centralMinimumSize() const;
    QRect getFreeSpace() const { return m_FreeSpace; }
    QRect dockArea() const { return m_DockArea; }
    // Places the menu bar and the status bar, and returns what is left for the lines.
    QRect contentsRect() const;

    void insertLineDock(int line, fDockArea area, LineDock* dock);
    void insertWidget(int line, fDockArea area, QWidget* widget);
    void insertWidget(fDockArea area, QWidget* widget, int line, int position);
    void addWidgetInNewLine(fDockArea area, QWidget* widget);
    void removeWidget(QWidget* widget);
    void removeLineDock(LineDock* dock);
    fDockArea widgetArea(const QWidget* widget) const;
    DockSideOptions& sideOptions(fDockArea side);

    int dockLineCount() const { return m_DockLines[0].size(); }
    int widgetLineCount() const { return m_WidgetLines[0].size(); }
    // The entry of a side in a dock line or a widget line; null when empty.
    QLayoutItem* dockLineItem(int line, fDockArea side) const;
    QLayoutItem* widgetLineItem(int line, fDockArea side) const;
    const std::map<int, Splitter>& splitters(fDockArea side) const;

    // Drop zones at the existing lines; `pos` in the window's coordinates.
    bool inLeftDock(const QPoint& pos, QRect& zone, int& line);
    bool inTopDock(const QPoint& pos, QRect& zone, int& line);
    bool inRightDock(const QPoint& pos, QRect& zone, int& line);
    bool inBottomDock(const QPoint& pos, QRect& zone, int& line);
    // The side of the splitter under a global position, 0 for none.
    fDockArea inSplitter(const QPoint& pos);
    bool onMousePress(const QPoint& pos);
    bool onMouseMove(const QPoint& pos);
    bool onMouseRelease();
    bool onHoverEnter(const QPoint& pos);
    bool onHoverMove(const QPoint& pos);
    bool onHoverLeave(const QPoint& pos);
    bool isPressed() const { return m_Pressed; }
    bool cursorSet() const { return m_CursorSet; }
    int splitterLine() const { return m_SplitterLine; }

private:
    static int sideIndex(fDockArea side);
    template <typename List>
    void place(std::array<List, 4>& lists, int line, fDockArea area, typename List::value_type item);
    bool inSide(int side, const QPoint& pos, QRect& zone, int& line);
    bool onHover(const QPoint& pos);
    void forgetChild(QObject* child);
    TavnoMainWindow* window() const;

    QWidgetItem* m_Central = nullptr;
    QWidgetItem* m_StatusBar = nullptr;
    std::array<QList<QWidgetItem*>, 4> m_WidgetLines;
    std::array<QList<QLayoutItem*>, 4> m_DockLines;
    std::array<std::map<int, Splitter>, 4> m_Splitters;
    bool m_Pressed = false;
    int m_SplitterLine = -1;
    fDockArea m_HitSide;
    QPoint m_PressPos;
    bool m_CursorSet = false;
    QRect m_FreeSpace;
    QRect m_DockArea;
    std::array<DockSideOptions, 4> m_SideOptions;
    QMargins m_CentralMargins;
};

} // namespace Tavno::GUI
