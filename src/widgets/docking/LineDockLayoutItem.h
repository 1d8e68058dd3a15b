#pragma once

#include "widgets/docking/DockTypes.h"

#include <QWidgetItem>

namespace Tavno::GUI {

// The item of one widget of a line: panel groups and tool palettes answer their own size
// hint, any other widget keeps its current size. Hands the line's mouse-resize flags to a
// panel group's layout.
class LineDockLayoutItem : public QWidgetItem {
public:
    explicit LineDockLayoutItem(QWidget* widget) : QWidgetItem(widget) {}

    QSize sizeHint() const override;
    // Placed as given, within its maximum size: a scrolled line puts items at negative
    // positions, which the plain widget item would cut off.
    void setGeometry(const QRect& rect) override;
    // The item's widget (QWidgetItem's is not const).
    QWidget* itemWidget() const { return wid; }

    void setResizeType(fResizeByMouseType type);
    void clearResizeType();
};

} // namespace Tavno::GUI
