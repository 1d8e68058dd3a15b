#include "widgets/FlowLayout.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_HSpacing(hSpacing), m_VSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing) : m_HSpacing(hSpacing), m_VSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_Items.append(item); }

int FlowLayout::count() const { return m_Items.size(); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_Items.size() ? m_Items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_Items.size() ? m_Items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), true).height(); }

int FlowLayout::horizontalSpacing() const
{
    return m_HSpacing >= 0 ? m_HSpacing : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_VSpacing >= 0 ? m_VSpacing : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(pm, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

int FlowLayout::itemSpacing(QLayoutItem* item, int spacing, Qt::Orientation orientation) const
{
    if (spacing != -1)
        return spacing;
    // The style's spacing between two push buttons; an item without a widget asks the
    // parent's style, else the application's.
    const QWidget* widget = item->widget();
    if (!widget)
        widget = parentWidget();
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}

QSize FlowLayout::sizeHint() const { return maximumSize(); }

QSize FlowLayout::minimumSize() const
{
    int width = -1, height = -1;
    for (const QLayoutItem* item : m_Items) {
        const QSize size = item->minimumSize();
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::maximumSize() const
{
    int width = 0, height = 0;
    for (const QLayoutItem* item : m_Items) {
        const QSize size = item->minimumSize();
        if (size.width() >= 0 && size.height() >= 0) {
            width += size.width();
            height = std::max(height, size.height());
        }
    }
    const int spacing = horizontalSpacing();
    if (spacing > 0)
        width += m_Items.size() * spacing;
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QSize block = doLayout(rect, true);
    QRect area = rect;
    const int freeWidth = rect.width() - block.width();
    if (blockAlignment & Qt::AlignLeft) {
        area.setWidth(block.width());
    } else if (blockAlignment & Qt::AlignRight) {
        area.setLeft(rect.right() + 1 - block.width());
    } else if (blockAlignment & Qt::AlignHCenter) {
        area.setLeft(area.left() + freeWidth / 2);
        area.setRight(area.right() - freeWidth / 2);
    }
    const int freeHeight = rect.height() - block.height();
    if (blockAlignment & Qt::AlignTop) {
        area.setHeight(block.height());
    } else if (blockAlignment & Qt::AlignBottom) {
        area.setTop(rect.bottom() + 1 - block.height());
    } else if (blockAlignment & Qt::AlignVCenter) {
        area.setTop(area.top() + freeHeight / 2);
        area.setBottom(area.bottom() - freeHeight / 2);
    }
    doLayout(area, false);
}

QSize FlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const int x0 = rect.left() + m.left();
    const int limit = rect.left() + rect.width() - m.right();
    int x = x0;
    int y = rect.top() + m.top();
    int rowHeight = 0;
    int rightEnd = 0;
    const int hSpacing = horizontalSpacing();
    const int vSpacing = verticalSpacing();
    for (QLayoutItem* item : m_Items) {
        const QSize size = item->sizeHint();
        const int sx = itemSpacing(item, hSpacing, Qt::Horizontal);
        const int sy = itemSpacing(item, vSpacing, Qt::Vertical);
        int end = x + size.width();
        // The first item of a row never wraps, however wide it is.
        if (end > limit && rowHeight > 0) {
            x = x0;
            y = y + rowHeight + sy;
            end = x0 + size.width();
            rowHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), size));
        rightEnd = std::max(rightEnd, end);
        rowHeight = std::max(rowHeight, size.height());
        x = end + sx;
    }
    return QSize(rightEnd - rect.left() + m.right(), y + rowHeight - rect.top() + m.bottom());
}
