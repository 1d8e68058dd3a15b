// The mouse side of the main window's layout: drop zones at its lines, the side splitters and
// their dragging, and the split cursor.
#include "widgets/docking/LineDockLayout.h"
#include "widgets/docking/MainDockLayout.h"
#include "widgets/docking/MainWindowItem.h"
#include "widgets/docking/TavnoMainWindow.h"

#include <QStyle>
#include <QWidgetItem>

#include <climits>
#include <cstdlib>

namespace Tavno::GUI {

namespace {

// Same numbering as sideIndex() and setGeometry() use for m_DockLines and m_Splitters; changing
// one order alone would mix up the sides.
constexpr int kLeft = 0, kRight = 1, kTop = 2, kBottom = 3;
constexpr eDockArea kSides[4] = {LeftDockArea, RightDockArea, TopDockArea, BottomDockArea};
// Moves of a side splitter smaller than this change nothing.
constexpr int kDragStep = 4;

} // namespace

bool MainDockLayout::inLeftDock(const QPoint& pos, QRect& zone, int& line) { return inSide(kLeft, pos, zone, line); }
bool MainDockLayout::inRightDock(const QPoint& pos, QRect& zone, int& line) { return inSide(kRight, pos, zone, line); }
bool MainDockLayout::inTopDock(const QPoint& pos, QRect& zone, int& line) { return inSide(kTop, pos, zone, line); }
bool MainDockLayout::inBottomDock(const QPoint& pos, QRect& zone, int& line) { return inSide(kBottom, pos, zone, line); }

// Walks from the outermost line inward and returns the first zone holding the position, with the
// line number an insertion there would take. One strip covers both the inner edge of a line and
// the outer edge of the next; zone and line are left untouched on a miss.
bool MainDockLayout::inSide(int side, const QPoint& pos, QRect& zone, int& line)
{
    if (dockLineCount() == 0)
        return false;
    const QRect A = m_DockArea;
    const int space = spacing();
    const int gap = std::max(parentWidget()->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, parentWidget()), space);
    // The first zone lies along the dock area's edge; right and bottom end one pixel inside it.
    QRect pending;
    switch (side) {
    case kLeft:
        pending = QRect(QPoint(A.left(), A.top()), QPoint(A.left() + 9, A.bottom()));
        break;
    case kRight:
        pending = QRect(QPoint(A.right() - 10, A.top()), QPoint(A.right() - 1, A.bottom()));
        break;
    case kTop:
        pending = QRect(QPoint(A.left(), A.top()), QPoint(A.right(), A.top() + 9));
        break;
    default:
        pending = QRect(QPoint(A.left(), A.bottom() - 10), QPoint(A.right(), A.bottom() - 1));
        break;
    }
    int pendingLine = 0;
    const QList<QLayoutItem*>& list = m_DockLines[side];
    for (int k = 0; k < list.size(); ++k) {
        QLayoutItem* item = list.at(k);
        if (!item || item->isEmpty())
            continue;
        const QRect g = item->geometry();
        QRect outer;
        switch (side) {
        case kLeft:
            outer = QRect(QPoint(g.left(), g.top()), QPoint(g.left() + 9, g.bottom()));
            break;
        case kRight:
            outer = QRect(QPoint(g.right() - 8, g.top()), QPoint(g.right() + 1, g.bottom()));
            break;
        case kTop:
            outer = QRect(QPoint(g.left(), g.top()), QPoint(g.right(), g.top() + 9));
            break;
        default:
            outer = QRect(QPoint(g.left(), g.bottom() - 8), QPoint(g.right(), g.bottom() + 1));
            break;
        }
        const QRect candidate = pending | outer;
        if (candidate.contains(pos)) {
            zone = candidate;
            line = pendingLine;
            return true;
        }
        const int d = m_Splitters[side].count(k) ? gap : space;
        // Around the inner edge: 8 + d toward lower coordinates and 7 toward higher ones.
        switch (side) {
        case kLeft:
            pending = QRect(QPoint(g.right() - 8 - d, g.top()), QPoint(g.right() + 7, g.bottom()));
            break;
        case kRight:
            pending = QRect(QPoint(g.left() - 8 - d, g.top()), QPoint(g.left() + 7, g.bottom()));
            break;
        case kTop:
            pending = QRect(QPoint(g.left(), g.bottom() - 8 - d), QPoint(g.right(), g.bottom() + 7));
            break;
        default:
            pending = QRect(QPoint(g.left(), g.top() - 8 - d), QPoint(g.right(), g.top() + 7));
            break;
        }
        pendingLine = k + 1;
    }
    // The strip at the inner edge of the last visible line, or the area's own edge if this side
    // shows none.
    if (pending.contains(pos)) {
        zone = pending;
        line = pendingLine;
        return true;
    }
    return false;
}

// Records the line in m_SplitterLine for the drag. On a miss that field keeps its former value, so
// it means something only together with a returned side.
fDockArea MainDockLayout::inSplitter(const QPoint& pos)
{
    const QPoint p = parentWidget()->mapFromGlobal(pos);
    for (int s = 0; s < 4; ++s)
        for (const auto& entry : m_Splitters[s])
            if (entry.second.rect.contains(p)) {
                m_SplitterLine = entry.first;
                return kSides[s];
            }
    return NoDockArea;
}

bool MainDockLayout::onMousePress(const QPoint& pos)
{
    m_PressPos = pos;
    // m_HitSide and m_Pressed also steer setGeometry(), which keeps current sizes on the pressed
    // side until the release.
    m_HitSide = inSplitter(pos);
    if (m_HitSide) {
        m_Pressed = true;
        parentWidget()->activateWindow();
        return true;
    }
    return false;
}

bool MainDockLayout::onMouseRelease()
{
    m_Pressed = false;
    return false;
}

bool MainDockLayout::onMouseMove(const QPoint& pos)
{
    if (!m_Pressed || pos == m_PressPos)
        return false;
    const int dx = pos.x() - m_PressPos.x(), dy = pos.y() - m_PressPos.y();
    // Without a central widget there is nothing to keep room for.
    int spareW = INT_MAX / 4, spareH = INT_MAX / 4;
    if (m_Central) {
        const QSize least = centralMinimumSize();
        // What the central widget can give up before it reaches its minimum; the large default is
        // a quarter of INT_MAX so that adding it to a width does not overflow.
        spareW = m_Central->geometry().width() - least.width();
        spareH = m_Central->geometry().height() - least.height();
    }
    const int s = sideIndex(m_HitSide);
    if (s < 0)
        return false;
    const bool horizontal = s == kLeft || s == kRight;
    if (std::abs(horizontal ? dx : dy) < kDragStep)
        return false;
    // Lines may have been removed since the press, so the stored number is checked again.
    if (m_SplitterLine < 0 || m_SplitterLine >= m_DockLines[s].size())
        return false;
    auto* item = dynamic_cast<MainWindowItem*>(m_DockLines[s].at(m_SplitterLine));
    if (!item || item->isEmpty())
        return false;
    const QRect g = item->geometry();
    int wanted = 0, allowed = 0;
    if (horizontal) {
        wanted = g.width() + (s == kLeft ? dx : -dx);
        // The spare room has the last word, even over the minimum. At width 300 with 20 to spare
        // and a large maximum, wanted 350 gives 320, and the step is refused.
        allowed = std::min({std::max(wanted, item->minimumSize().width()), item->maximumSize().width(),
                            g.width() + spareW});
    } else {
        wanted = g.height() + (s == kTop ? dy : -dy);
        allowed = std::min({std::max(wanted, item->minimumSize().height()), item->maximumSize().height(),
                            g.height() + spareH});
    }
    // Not clamped: the press position stays, so the offset grows until a wanted size fits.
    if (allowed != wanted)
        return false;
    item->setResizeType(horizontal ? WidthResizedByMouse : HeightResizedByMouse);
    // Right and bottom entries keep their top-left corner for the moment; the next setGeometry()
    // keeps this size and moves them back against their edge.
    item->setGeometry(horizontal ? QRect(g.left(), g.top(), wanted, g.height())
                                 : QRect(g.left(), g.top(), g.width(), wanted));
    m_PressPos = pos;
    invalidate();
    return true;
}

bool MainDockLayout::onHover(const QPoint& pos)
{
    // The cursor is set and cleared once per crossing, tracked by m_CursorSet; true is returned
    // only when it has just been set.
    const fDockArea side = inSplitter(pos);
    QWidget* w = parentWidget();
    if (!m_CursorSet) {
        if (!side)
            return false;
        w->setCursor((side & (TopDockArea | BottomDockArea)) ? Qt::SplitVCursor : Qt::SplitHCursor);
        m_CursorSet = true;
        return true;
    }
    if (!side) {
        w->unsetCursor();
        m_CursorSet = false;
    }
    return false;
}

bool MainDockLayout::onHoverEnter(const QPoint& pos) { return onHover(pos); }

bool MainDockLayout::onHoverMove(const QPoint& pos) { return onHover(pos); }

bool MainDockLayout::onHoverLeave(const QPoint&)
{
    if (m_CursorSet) {
        parentWidget()->unsetCursor();
        m_CursorSet = false;
    }
    return false;
}

} // namespace Tavno::GUI
