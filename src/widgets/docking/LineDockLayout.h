#pragma once

#include "widgets/docking/DockSideOptions.h"
#include "widgets/docking/DockTypes.h"

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <map>
#include <vector>

namespace Tavno::GUI {

class LineDockLayoutItem;
class LineDockScrollBar;

// The layout of one line dock: panel groups and tool palettes one after another in a column
// (left and right sides, floating docks) or a row (top and bottom), with a draggable splitter
// gap after every item that can change its length, pinned items kept at the ends, and a
// scroll bar of its own when a docked line does not fit. Sizes are cached until invalidated.
// GUI thread only.
class LineDockLayout : public QLayout {
    Q_OBJECT

public:
    struct Splitter {
        QRect rect;
    };
    struct LayoutStruct {
        QSize hintSize{-1, -1};
        QSize maxSize{-1, -1};
        QSize minSize{-1, -1};
        bool pinned = false;
        bool growable = false;
        bool shrinkable = false;
    };

    LineDockLayout(fDockArea area, QWidget* parent);
    ~LineDockLayout() override;

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

    // Puts `widget` in at `index` (negative or past the end: appended) and returns nothing;
    // the position it took is indexOf(widget).
    void insertWidget(int index, QWidget* widget, bool show, bool scrollTo);
    void insertItem(int index, LineDockLayoutItem* item, bool show);
    int visibleCount() const;

    fDockArea myDockArea() const { return m_Area; }
    fDockType myDockType() const { return m_DockType; }
    Qt::Orientation orientation() const;
    fDockArea allowedAreas() const;
    QSize minSizeOriented(Qt::Orientation orientation) const;

    void setDirty();
    void setSizeHint(QSize size) { m_HintSize = size; }
    // The stored preferred size (what setSizeHint set, as placement passes keep it).
    QSize storedSizeHint() const { return m_HintSize; }
    void setDockSideOptions(DockSideOptions& options) { m_SideOptions = options; }
    DockSideOptions sideOptions() const { return m_SideOptions; }
    void setResizeType(fResizeByMouseType type);
    void setResizeFromStart(bool on) { m_ResizeFromStart = on; }
    bool resizeFromStart() const { return m_ResizeFromStart; }

    // The splitter dragging and the split cursor; positions are global.
    bool inSplitter(const QPoint& pos);
    bool onMousePress(const QPoint& pos);
    bool onMouseMove(const QPoint& pos);
    bool onMouseRelease();
    bool onHoverEnter(const QPoint& pos);
    bool onHoverMove(const QPoint& pos);
    bool onHoverLeave(const QPoint& pos);

    // State the line dock and the tests read.
    bool splitterCursor() const { return m_SplitterCursor; }
    void clearSplitterCursor() { m_SplitterCursor = false; }
    bool isDragging() const { return m_Dragging; }
    int splitterIndex() const { return m_SplitterIndex; }
    int overflow() const { return m_Overflow; }
    int scrollOffset() const { return m_ScrollOffset; }
    LineDockScrollBar* scrollBar() const { return m_ScrollBar; }
    const std::map<int, Splitter>& splitters() const { return m_Splitters; }
    int splitterWidth() const;

signals:
    void FloatingDockAdjustSize();
    void scrollToWidget(const QWidget* widget);

private slots:
    void onValueChanged(int value);
    void onChildGroupTabChanged(int);
    void onScrollToWidget(const QWidget* widget);
    void onShowScrollBar();

private:
    void setupGeom();
    void ensureGeom() const;
    bool onHover(const QPoint& pos);
    void endDrag();
    int length(const QSize& size) const;
    int thickness(const QSize& size) const;

    QList<LineDockLayoutItem*> m_Items;
    std::map<int, Splitter> m_Splitters;
    fDockArea m_Area;
    fDockType m_DockType = fDockType(PanelGroupDockType | ToolPaletteDockType);
    LineDockScrollBar* m_ScrollBar = nullptr;
    bool m_Dirty = true;
    int m_Overflow = 0;
    int m_ScrollOffset = 0;
    bool m_Dragging = false;
    int m_SplitterIndex = -1;
    QPoint m_LastMousePos;
    std::vector<LayoutStruct> m_GeomArray;
    QSize m_HintSize{-1, -1};
    QSize m_MinSize{-1, -1};
    QSize m_MaxSize{-1, -1};
    QSize m_OtherMinSize{-1, -1};
    fResizeByMouseType m_ResizeType;
    bool m_SplitterCursor = false;
    bool m_InSetGeometry = false;
    DockSideOptions m_SideOptions;
    bool m_ResizeFromStart = false;
};

} // namespace Tavno::GUI
