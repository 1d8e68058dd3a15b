#include "widgets/docking/MainWindowItem.h"

#include "widgets/docking/LineDockLayout.h"

#include <QLayout>
#include <QWidget>

namespace Tavno::GUI {

QLayout* MainWindowItem::itemLayout() const { return wid ? wid->layout() : nullptr; }

QSize MainWindowItem::sizeHint() const
{
    const QLayout* l = itemLayout();
    return l ? l->sizeHint() : QWidgetItem::sizeHint();
}

QSize MainWindowItem::minimumSize() const
{
    const QLayout* l = itemLayout();
    return l ? l->minimumSize() : QWidgetItem::minimumSize();
}

QSize MainWindowItem::maximumSize() const
{
    const QLayout* l = itemLayout();
    return l ? l->maximumSize() : QWidgetItem::maximumSize();
}

void MainWindowItem::setResizeType(fResizeByMouseType type)
{
    if (auto* line = qobject_cast<LineDockLayout*>(itemLayout()))
        line->setResizeType(type);
}

} // namespace Tavno::GUI
