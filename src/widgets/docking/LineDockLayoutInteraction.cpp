// The interactive side of a line's layout: splitter hit tests, the split cursor, dragging a
// splitter, and the line's scroll bar.
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/LineDockLayout.h"
#include "widgets/docking/LineDockLayoutItem.h"
#include "widgets/docking/LineDockScrollBar.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace Tavno::GUI {

namespace {
// Moves smaller than this along the line are gathered until they reach it.
constexpr int kDragStep = 4;
} // namespace

// Maps the global position into the parent widget and stores the key of the splitter it hits in
// m_SplitterIndex, which onMouseMove() later passes to itemAt(). During a drag it answers true
// without testing, so the index stays on the pressed splitter even when the pointer runs ahead of
// it.
bool LineDockLayout::inSplitter(const QPoint& pos)
{
    if (m_Dragging)
        return true;
    QWidget* parent = parentWidget();
    if (!parent)
        return false;
    const QPoint p = parent->mapFromGlobal(pos);
    for (const auto& entry : m_Splitters)
        if (entry.second.rect.contains(p)) {
            m_SplitterIndex = entry.first;
            return true;
        }
    return false;
}

bool LineDockLayout::onMousePress(const QPoint& pos)
{
    m_LastMousePos = pos;
    if (inSplitter(pos)) {
        m_Dragging = true;
        return true;
    }
    return false;
}

bool LineDockLayout::onMouseMove(const QPoint& pos)
{
    if (!m_Dragging)
        return false;
    const QPoint delta = pos - m_LastMousePos;
    if (delta.isNull())
        return false;
    const bool row = orientation() == Qt::Horizontal;
    const int along = row ? delta.x() : delta.y();
    // Returns without moving m_LastMousePos, so small moves add up: two moves of 2 pixels give 4
    // on the second and pass.
    if (std::abs(along) < kDragStep)
        return false;
    QLayoutItem* item = itemAt(m_SplitterIndex);
    if (!item || item->isEmpty())
        return false;
    const QRect g = item->geometry();
    const int current = length(g.size());
    const int wanted = current + along;
    // With a current length of 100, a move of -30 and a minimum of 80, wanted is 70 and clamped
    // 80. The maximum is applied last, so it wins should the two limits cross.
    const int clamped = std::min(std::max(wanted, length(item->minimumSize())), length(item->maximumSize()));
    QPoint used = pos;
    if (clamped != wanted) {
        // The pointer goes back to where the clamped edge is.
        if (row)
            used.rx() += clamped - wanted;
        else
            used.ry() += clamped - wanted;
        QCursor::setPos(used);
    }
    if (clamped == current)
        return false;
    const QRect resized = row ? QRect(g.left(), g.top(), clamped, g.height()) : QRect(g.left(), g.top(), g.width(), clamped);
    if (QWidget* w = item->widget())
        if (auto* groupLayout = qobject_cast<DockPanelGroupLayout*>(w->layout()))
            groupLayout->setResizeType(row ? WidthResizedByMouse : HeightResizedByMouse);
    item->setGeometry(resized);
    // The corrected position, not the raw one, is the base of the next delta; otherwise the
    // distance taken off by clamping would be counted again.
    m_LastMousePos = used;
    invalidate();
    return true;
}

bool LineDockLayout::onMouseRelease()
{
    m_Dragging = false;
    m_SplitterIndex = -1;
    // Invalidating forgets the layout's rectangle: the pass runs in the one it had, or in the
    // line's own when a drag step's invalidation has not been laid out yet.
    QRect rect = geometry();
    if (!rect.isValid() && parentWidget())
        rect = parentWidget()->contentsRect();
    invalidate();
    setGeometry(rect);
    return false;
}

// Touches the cursor only when the pointer enters or leaves a splitter, with m_SplitterCursor as
// the memory between calls; true is returned on entry alone. inSplitter() stays true during a
// drag, so this method does not drop the cursor then.
bool LineDockLayout::onHover(const QPoint& pos)
{
    const bool wasSet = m_SplitterCursor;
    const bool onSplitter = inSplitter(pos);
    QWidget* parent = parentWidget();
    if (wasSet && !onSplitter) {
        if (parent)
            parent->unsetCursor();
        m_SplitterCursor = false;
        return false;
    }
    if (!wasSet && onSplitter) {
        m_SplitterCursor = true;
        if (parent)
            parent->setCursor(orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
        return true;
    }
    return false;
}

bool LineDockLayout::onHoverEnter(const QPoint& pos) { return onHover(pos); }

bool LineDockLayout::onHoverMove(const QPoint& pos) { return onHover(pos); }

bool LineDockLayout::onHoverLeave(const QPoint&)
{
    if (m_SplitterCursor) {
        if (QWidget* parent = parentWidget())
            parent->unsetCursor();
        m_SplitterCursor = false;
    }
    return false;
}

void LineDockLayout::onValueChanged(int value)
{
    m_ScrollOffset = -value;
    invalidate();
}

void LineDockLayout::onShowScrollBar() { invalidate(); }

void LineDockLayout::onScrollToWidget(const QWidget* widget)
{
    // Queued: the widget may have left the line, or be gone, since.
    const bool inLine = std::any_of(m_Items.begin(), m_Items.end(),
                                    [widget](const LineDockLayoutItem* i) { return i->itemWidget() == widget; });
    // Until here the pointer has only been compared by address; it is dereferenced only below,
    // once an item of the line is known to hold it.
    if (!widget || !inLine)
        return;
    const bool row = orientation() == Qt::Horizontal;
    const int value = m_ScrollBar->value();
    const int page = m_ScrollBar->pageStep();
    const QPoint barPos = m_ScrollBar->pos();
    // Position within the whole scrolled content: the visible distance from the bar's origin plus
    // what is already scrolled away. At value 100 a widget 50 pixels past the bar's origin starts
    // at 150.
    const int start = (row ? widget->x() - barPos.x() : widget->y() - barPos.y()) + value;
    const int widgetLength = row ? widget->width() : widget->height();
    const int end = start + widgetLength;
    if (start >= value && end <= value + page)
        return;
    // A widget longer than the page shows its beginning. Otherwise the bar moves just far enough:
    // with value 100 and page 300, a widget from 350 to 450 gives 150.
    if (widgetLength > page)
        m_ScrollBar->setValue(start);
    else if (start < value)
        m_ScrollBar->setValue(start);
    else
        m_ScrollBar->setValue(end - page);
}

void LineDockLayout::onChildGroupTabChanged(int)
{
    if (auto* widget = qobject_cast<QWidget*>(sender()))
        onScrollToWidget(widget);
}

} // namespace Tavno::GUI
