#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>
#include <vector>

class QAction;
class QMouseEvent;

namespace Tavno::GUI {

class ToolPalette;

// The layout of a tool palette: one item per entry in one row or column with a fixed spacing,
// spare length to the expandable items, every item centred across, room for the drag handle
// of a movable palette, and the handle's press-and-drag test that tears the palette out.
// Never wraps, never scrolls. GUI thread only.
class ToolPaletteLayout : public QLayout {
    Q_OBJECT

public:
    struct LayoutStruct {
        QSize hintSize;
        QSize maxSize;
        QSize minSize;
        bool expandable = false;
    };

    explicit ToolPaletteLayout(ToolPalette* palette);
    ~ToolPaletteLayout() override;

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int indexOf(QWidget* widget) const override;
    int count() const override;
    QSize sizeHint() const override;

    void insertAction(int index, QAction* action);
    QAction* insertSpacer(int index);
    void deleteAllItems();
    int indexOf(QAction* action) const;

    Qt::Orientation orientation() const { return m_Orientation; }
    void setOrientation(Qt::Orientation orientation);
    QSize iconSize() const { return m_IconSize; }
    void setIconSize(const QSize& size);
    // The stored flag and the global switch both.
    bool isMovable() const;
    void setMovable(bool movable);

    bool onMousePress(QMouseEvent* event);
    bool onMouseMove(QMouseEvent* event);
    // A release forgets a press on the handle that did not become a drag.
    void onMouseRelease() { m_PressPoint.reset(); }
    bool hasPressPoint() const { return m_PressPoint.has_value(); }
    // The extent reserved for the handle: the style's handle extent while movable, else 0.
    int handleExtent() const;

private:
    ToolPalette* palette() const;
    void updateGeomArray() const;

    QList<QLayoutItem*> m_Items;
    Qt::Orientation m_Orientation = Qt::Horizontal;
    bool m_Movable = true;
    mutable bool m_Dirty = true;
    mutable QSize m_MinSize{-1, -1};
    mutable QSize m_HintSize{-1, -1};
    mutable QSize m_MaxSize{-1, -1};
    QSize m_IconSize;
    std::optional<QPoint> m_PressPoint;
    mutable std::vector<LayoutStruct> m_GeomArray;
};

} // namespace Tavno::GUI
