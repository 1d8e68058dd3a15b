/*
 * Sizes and places one widget for its line, and passes mouse-resize flags on when that widget's
 * layout is a DockPanelGroupLayout; for other widgets the flag calls do nothing.
 */
#include "widgets/docking/LineDockLayoutItem.h"

#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/ToolPalette.h"

namespace Tavno::GUI {

QSize LineDockLayoutItem::sizeHint() const
{
    QWidget* w = itemWidget();
    if (!w || qobject_cast<DockPanelGroup*>(w) || qobject_cast<ToolPalette*>(w))
        return QWidgetItem::sizeHint();
    return w->geometry().size();
}

void LineDockLayoutItem::setGeometry(const QRect& rect)
{
    // An empty item, usually one whose widget is hidden, keeps its old geometry.
    if (isEmpty())
        return;
    const QSize size = rect.size().boundedTo(maximumSize());
    wid->setGeometry(rect.x(), rect.y(), size.width(), size.height());
}

void LineDockLayoutItem::setResizeType(fResizeByMouseType type)
{
    if (QWidget* w = widget())
        if (auto* layout = qobject_cast<DockPanelGroupLayout*>(w->layout()))
            layout->setResizeType(type);
}

void LineDockLayoutItem::clearResizeType()
{
    if (QWidget* w = widget())
        if (auto* layout = qobject_cast<DockPanelGroupLayout*>(w->layout()))
            layout->clearResizeType();
}

} // namespace Tavno::GUI
