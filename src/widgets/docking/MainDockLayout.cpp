/*
 * Arranges a main window as nested rings. Insertions go through place(), which keeps the four
 * per-side lists equally long, so one index means the same ring on each side and null marks an
 * empty place. setGeometry() then cuts the rings off the window's contents from the outside in,
 * records the splitters, and gives the rest to the central widget, while minimumSize() adds the
 * same rings up from the inside out. The event filter feeds mouse events to the drag methods, and
 * a drag makes setGeometry() keep the dragged side's current sizes instead of its hints.
 */
#include "widgets/docking/MainDockLayout.h"

#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/LineDock.h"
#include "widgets/docking/MainWindowItem.h"
#include "widgets/docking/TavnoMainWindow.h"
#include "widgets/docking/ToolPalette.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QWidgetItem>

#include <algorithm>

namespace Tavno::GUI {

namespace {

constexpr int kLeft = 0, kRight = 1, kTop = 2, kBottom = 3;
constexpr eDockArea kSides[4] = {LeftDockArea, RightDockArea, TopDockArea, BottomDockArea};

// Works because each pair differs only in the lowest bit: 0 and 1 are left and right, 2 and 3 top
// and bottom.
int opposite(int side) { return side ^ 1; }

// The two sides across `side`: top and bottom for left and right, and the other way round.
std::pair<int, int> across(int side) { return side < kTop ? std::make_pair(kTop, kBottom) : std::make_pair(kLeft, kRight); }

bool usable(const QLayoutItem* item) { return item && !item->isEmpty(); }

} // namespace

MainDockLayout::MainDockLayout(TavnoMainWindow* window) : QLayout(window)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

MainDockLayout::~MainDockLayout()
{
    // QLayout does not delete the items of a subclass, so they are deleted here; the widgets of
    // the QWidgetItems stay with their parent.
    for (auto& list : m_DockLines) {
        qDeleteAll(list);
        list.clear();
    }
    for (auto& list : m_WidgetLines) {
        qDeleteAll(list);
        list.clear();
    }
    delete m_Central;
    m_Central = nullptr;
    delete m_StatusBar;
    m_StatusBar = nullptr;
}

TavnoMainWindow* MainDockLayout::window() const { return static_cast<TavnoMainWindow*>(parentWidget()); }

int MainDockLayout::sideIndex(fDockArea side)
{
    // Matches exact values only: a combination of sides, or none, gives -1.
    switch (int(side)) {
    case LeftDockArea:
        return kLeft;
    case RightDockArea:
        return kRight;
    case TopDockArea:
        return kTop;
    case BottomDockArea:
        return kBottom;
    default:
        return -1;
    }
}

DockSideOptions& MainDockLayout::sideOptions(fDockArea side)
{
    const int s = sideIndex(side);
    // A reference has to be returned, so an area that is not a single side gets the left side's
    // options.
    return m_SideOptions[s < 0 ? 0 : s];
}

const std::map<int, MainDockLayout::Splitter>& MainDockLayout::splitters(fDockArea side) const
{
    static const std::map<int, Splitter> none;
    const int s = sideIndex(side);
    return s < 0 ? none : m_Splitters[s];
}

QLayoutItem* MainDockLayout::dockLineItem(int line, fDockArea side) const
{
    const int s = sideIndex(side);
    return s >= 0 && line >= 0 && line < m_DockLines[s].size() ? m_DockLines[s].at(line) : nullptr;
}

QLayoutItem* MainDockLayout::widgetLineItem(int line, fDockArea side) const
{
    const int s = sideIndex(side);
    return s >= 0 && line >= 0 && line < m_WidgetLines[s].size() ? m_WidgetLines[s].at(line) : nullptr;
}

// ---- central widget, status bar ----

void MainDockLayout::setCentralWidget(QWidget* widget)
{
    if (!widget || (m_Central && m_Central->widget() == widget))
        return;
    delete m_Central;
    m_Central = new QWidgetItem(widget);
    addItem(m_Central);
}

void MainDockLayout::clearCentralWidget()
{
    delete m_Central;
    m_Central = nullptr;
    invalidate();
}

QWidget* MainDockLayout::centralWidget() const { return m_Central ? m_Central->widget() : nullptr; }

void MainDockLayout::setStatusBar(QStatusBar* bar)
{
    if (!bar || (m_StatusBar && m_StatusBar->widget() == bar))
        return;
    delete m_StatusBar;
    m_StatusBar = new QWidgetItem(bar);
    addItem(m_StatusBar);
}

QStatusBar* MainDockLayout::statusBar() const
{
    return m_StatusBar ? qobject_cast<QStatusBar*>(m_StatusBar->widget()) : nullptr;
}

void MainDockLayout::setCentralWidgetMargins(const QMargins& margins)
{
    m_CentralMargins = margins;
    QLayout::update();
}

QSize MainDockLayout::centralMinimumSize() const
{
    if (!m_Central)
        return QSize(-1, -1);
    const QSize s = m_Central->minimumSize();
    return QSize(s.width() + m_CentralMargins.left() + m_CentralMargins.right(),
                 s.height() + m_CentralMargins.top() + m_CentralMargins.bottom());
}

void MainDockLayout::addItem(QLayoutItem* item)
{
    // Only makes the widget a child of the window; the caller keeps the item, as m_Central or
    // m_StatusBar.
    if (QWidget* w = item ? item->widget() : nullptr)
        addChildWidget(w);
}

void MainDockLayout::forgetChild(QObject* child)
{
    // Items Qt does not reach through itemAt(): a child that leaves the window takes them along.
    if (m_Central && m_Central->widget() == child) {
        delete m_Central;
        m_Central = nullptr;
    }
    if (m_StatusBar && m_StatusBar->widget() == child) {
        delete m_StatusBar;
        m_StatusBar = nullptr;
    }
    for (auto& list : m_WidgetLines)
        for (auto& item : list)
            if (item && item->widget() == child) {
                // The entry becomes null instead of being removed, which keeps the four lists
                // equally long and the line numbers unchanged.
                delete item;
                item = nullptr;
            }
}

// ---- placing ----

template <typename List>
void MainDockLayout::place(std::array<List, 4>& lists, int line, fDockArea area, typename List::value_type item)
{
    // The area must be a single side, since -1 would index outside the arrays; the insert methods
    // check that first. S is the side itself, P and Q the two sides crossing it.
    const int s = sideIndex(area);
    const auto [p, q] = across(s);
    List& S = lists[s];
    List& P = lists[p];
    List& Q = lists[q];
    const int n = S.size();
    // A negative line turns into a huge unsigned number and so falls through to the appending
    // part.
    if (unsigned(line) < unsigned(n)) {
        if (!S.at(line) && !P.at(line) && !Q.at(line)) {
            S[line] = item;
        } else {
            for (int k = 0; k < 4; ++k)
                lists[k].insert(line, k == s ? item : nullptr);
        }
        return;
    }
    // When appending, the last ring is used if this side and both crossing sides are free there,
    // so the result need not be a new ring.
    if (n > 0 && !S.at(n - 1) && !P.at(n - 1) && !Q.at(n - 1)) {
        S[n - 1] = item;
        return;
    }
    for (int k = 0; k < 4; ++k)
        lists[k].append(k == s ? item : nullptr);
}

void MainDockLayout::insertLineDock(int line, fDockArea area, LineDock* dock)
{
    if (!dock)
        return;
    // The one-argument reparenting clears the window type the line was made with.
    addChildWidget(dock);
    if (!isSingleDockArea(area))
        return;
    dock->setDockSideOptions(sideOptions(area));
    place(m_DockLines, line, area, static_cast<QLayoutItem*>(new MainWindowItem(dock)));
}

void MainDockLayout::insertWidget(int line, fDockArea area, QWidget* widget)
{
    if (!widget)
        return;
    addChildWidget(widget);
    if (!isSingleDockArea(area))
        return;
    place(m_WidgetLines, line, area, static_cast<QWidgetItem*>(new MainWindowItem(widget)));
}

void MainDockLayout::insertWidget(fDockArea area, QWidget* widget, int line, int position)
{
    if (!widget)
        return;
    if (auto* owner = qobject_cast<LineDock*>(widget->parent()))
        owner->removeWidget(widget);
    if (!qobject_cast<DockPanelGroup*>(widget) && !qobject_cast<ToolPalette*>(widget)) {
        insertWidget(line, area, widget);
        widget->show();
        return;
    }
    LineDock* target = nullptr;
    QWidget* last = nullptr;
    const int s = sideIndex(area);
    if (s >= 0) {
        int counted = 0;
        for (QLayoutItem* item : m_DockLines[s]) {
            if (!item)
                continue;
            last = item->widget();
            if (counted == line) {
                target = qobject_cast<LineDock*>(last);
                break;
            }
            ++counted;
        }
    }
    // A line that is negative or past the end falls back to the innermost entry of this side.
    if (!target)
        target = qobject_cast<LineDock*>(last);
    if (target) {
        target->insertWidget(position, widget, false, false);
        return;
    }
    // Reached when the side has no line dock to take the widget; the new one is filled before it
    // is given its place.
    auto* dock = new LineDock(area, nullptr, Qt::WindowFlags(15));
    dock->insertWidget(position, widget, false, false);
    insertLineDock(line, area, dock);
}

void MainDockLayout::addWidgetInNewLine(fDockArea area, QWidget* widget)
{
    if (!widget)
        return;
    if (auto* owner = qobject_cast<LineDock*>(widget->parent()))
        owner->removeWidget(widget);
    if (qobject_cast<DockPanelGroup*>(widget) || qobject_cast<ToolPalette*>(widget)) {
        auto* dock = new LineDock(area, nullptr, Qt::WindowFlags(15));
        dock->insertWidget(-1, widget, false, false);
        // With -1, place() appends, so the dock becomes the innermost one of its side.
        insertLineDock(-1, area, dock);
        return;
    }
    insertWidget(-1, area, widget);
}

void MainDockLayout::removeWidget(QWidget* widget)
{
    auto* owner = widget ? qobject_cast<LineDock*>(widget->parent()) : nullptr;
    if (!owner)
        return;
    for (const auto& list : m_DockLines)
        for (QLayoutItem* item : list)
            if (item && item->widget() == owner) {
                owner->removeWidget(widget);
                return;
            }
}

void MainDockLayout::removeLineDock(LineDock* dock)
{
    for (int s = 0; s < 4; ++s) {
        QList<QLayoutItem*>& list = m_DockLines[s];
        for (int k = 0; k < list.size(); ++k) {
            if (!list.at(k) || list.at(k)->widget() != dock)
                continue;
            delete list.at(k);
            list[k] = nullptr;
            // Once the opposite side is empty as well the whole ring is, because crossing sides
            // are never filled with it. It is removed from all four lists together so that the
            // indexes stay matched, and rings further in move down by one.
            if (!m_DockLines[opposite(s)].at(k))
                for (auto& l : m_DockLines)
                    l.removeAt(k);
            // The splitters are keyed by ring number, which may just have shifted; invalidating
            // drops them until the next pass.
            invalidate();
            return;
        }
    }
}

fDockArea MainDockLayout::widgetArea(const QWidget* widget) const
{
    // Searches dock lines only, so a plain widget in a widget line gives NoDockArea.
    for (int s = 0; s < 4; ++s)
        for (QLayoutItem* item : m_DockLines[s])
            if (item && widget && item->widget() == widget)
                return kSides[s];
    return NoDockArea;
}

// ---- QLayout ----

int MainDockLayout::count() const
{
    int n = 0;
    for (const auto& list : m_DockLines)
        n += int(std::count_if(list.begin(), list.end(), [](const QLayoutItem* i) { return i != nullptr; }));
    return n;
}

namespace {
// Within a line: top, left, right, bottom.
constexpr int kItemOrder[4] = {kTop, kLeft, kRight, kBottom};
} // namespace

QLayoutItem* MainDockLayout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    // Counts down over filled entries, ring by ring. If ring 0 has top and bottom and ring 1 has
    // left, indexes 0, 1 and 2 are top, bottom and left.
    for (int k = 0; k < dockLineCount(); ++k)
        for (int s : kItemOrder)
            if (QLayoutItem* item = m_DockLines[s].at(k))
                if (index-- == 0)
                    return item;
    return nullptr;
}

QLayoutItem* MainDockLayout::takeAt(int index)
{
    if (index < 0)
        return nullptr;
    for (int k = 0; k < dockLineCount(); ++k)
        for (int s : kItemOrder)
            if (QLayoutItem* item = m_DockLines[s].at(k))
                if (index-- == 0) {
                    // Ownership of the item passes to the caller; the emptied ring is dropped by
                    // the same rule as in removeLineDock().
                    m_DockLines[s][k] = nullptr;
                    if (!m_DockLines[opposite(s)].at(k))
                        for (auto& l : m_DockLines)
                            l.removeAt(k);
                    return item;
                }
    return nullptr;
}

QSize MainDockLayout::sizeHint() const { return QSize(1, 1); }

void MainDockLayout::invalidate()
{
    // Between this and the next setGeometry() no splitter can be hit.
    for (auto& map : m_Splitters)
        map.clear();
    QLayout::invalidate();
}

QSize MainDockLayout::minimumSize() const
{
    int w = 0, h = 0;
    if (m_Central) {
        const QSize c = centralMinimumSize();
        w = c.width();
        h = c.height();
    }
    auto min = [](const QLayoutItem* item) { return item ? item->minimumSize() : QSize(0, 0); };
    auto grow = [&](auto& lists) {
        // From the innermost ring outward. A center of 200 x 100 inside a ring with a left entry
        // of 50 x 150 needs 250 x 150; a top entry of 300 x 20 around that needs 300 x 170.
        for (int k = lists[0].size() - 1; k >= 0; --k) {
            const QSize l = min(lists[kLeft].at(k)), r = min(lists[kRight].at(k));
            const QSize t = min(lists[kTop].at(k)), b = min(lists[kBottom].at(k));
            const int wide = std::max({w, t.width(), b.width()});
            const int high = std::max({h, l.height(), r.height()});
            w = l.width() + r.width() + wide;
            h = t.height() + b.height() + high;
        }
    };
    // Dock lines first, because they lie inside the widget lines.
    grow(m_DockLines);
    grow(m_WidgetLines);
    if (m_StatusBar)
        h += m_StatusBar->geometry().height();
    return QSize(w, h);
}

QRect MainDockLayout::contentsRect() const
{
    QRect r = parentWidget()->contentsRect();
    if (QWidget* bar = menuBar()) {
        const int h = bar->height();
        bar->setGeometry(r.left(), r.top(), r.width(), h);
        r.setTop(r.top() + h);
    }
    if (m_StatusBar) {
        QWidget* bar = m_StatusBar->widget();
        const int h = bar ? bar->height() : 0;
        // QRect's bottom is the last row inside, hence the + 1: with bottom 599 and height 20 the
        // bar covers 580 to 599, and the rest ends at 579.
        m_StatusBar->setGeometry(QRect(r.left(), r.bottom() - h + 1, r.width(), h));
        r.setBottom(r.bottom() - h);
    }
    const QMargins m = contentsMargins();
    return r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
}

void MainDockLayout::setGeometry(const QRect&)
{
    // The passed rectangle is not used; the area comes from the parent's contents, less the two
    // bars and the margins.
    const QRect r = contentsRect();
    // All four are inclusive edges that move inward as entries are placed, so the remaining width
    // is R - L + 1.
    int L = r.left(), R = r.right(), T = r.top(), B = r.bottom();
    const int space = spacing();
    const int gap = std::max(parentWidget()->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, parentWidget()), space);

    for (int k = 0; k < widgetLineCount(); ++k) {
        for (int s = 0; s < 4; ++s) {
            QWidgetItem* item = m_WidgetLines[s].at(k);
            if (!usable(item))
                continue;
            const QSize most = item->maximumSize();
            const QRect current = item->geometry();
            if (s == kLeft || s == kRight) {
                const int w = current.width();
                const int h = std::min(most.height(), B - T + 1);
                if (s == kLeft) {
                    item->setGeometry(QRect(L, T, w, h));
                    L += w + space;
                } else {
                    item->setGeometry(QRect(R - w + 1, T, w, h));
                    R -= w + space;
                }
            } else {
                const int h = current.height();
                const int w = std::min(most.width(), R - L + 1);
                if (s == kTop) {
                    item->setGeometry(QRect(L, T, w, h));
                    T += h + space;
                } else {
                    item->setGeometry(QRect(L, B - h + 1, w, h));
                    B -= h + space;
                }
            }
        }
    }
    // Taken between the two loops: inSide() needs the area that the dock lines start from.
    m_DockArea = QRect(QPoint(L, T), QPoint(R, B));

    for (int k = 0; k < dockLineCount(); ++k) {
        for (int s = 0; s < 4; ++s) {
            QLayoutItem* item = m_DockLines[s].at(k);
            if (!usable(item))
                continue;
            // During a drag all lines on the dragged side keep the size they have, otherwise the
            // size hint could undo the size onMouseMove() has just set.
            const bool keepCurrent = m_Pressed && (m_HitSide & kSides[s]);
            const QSize hint = item->sizeHint(), most = item->maximumSize(), least = item->minimumSize();
            const QRect current = item->geometry();
            if (s == kLeft || s == kRight) {
                const int w = keepCurrent ? current.width() : hint.width();
                const int h = std::min(most.height(), B - T + 1);
                // An entry that can neither grow nor shrink gets spacing instead of a splitter.
                // inSide() relies on this by looking up whether the map has the line.
                const bool resizable = most.width() > w || least.width() < w;
                if (s == kLeft) {
                    const QRect g(L, T, w, h);
                    item->setGeometry(g);
                    L += w;
                    if (resizable) {
                        // For an entry 200 wide that began at 0, with a gap of 5, the splitter
                        // covers 200 to 204 and the next ring starts at 205.
                        m_Splitters[s][k].rect = QRect(QPoint(L, T), QPoint(L + gap - 1, g.bottom()));
                        L += gap;
                    } else {
                        L += space;
                    }
                } else {
                    const QRect g(R - w + 1, T, w, h);
                    item->setGeometry(g);
                    R -= w;
                    if (resizable) {
                        R -= gap;
                        m_Splitters[s][k].rect = QRect(QPoint(R, T), QPoint(R + gap - 1, g.bottom()));
                    } else {
                        R -= space;
                    }
                }
            } else {
                const int h = keepCurrent ? current.height() : hint.height();
                const int w = std::min(most.width(), R - L + 1);
                const bool resizable = most.height() > h || least.height() < h;
                if (s == kTop) {
                    const QRect g(L, T, w, h);
                    item->setGeometry(g);
                    T += h;
                    if (resizable) {
                        m_Splitters[s][k].rect = QRect(QPoint(L, T), QPoint(g.right(), T + gap - 1));
                        T += gap;
                    } else {
                        T += space;
                    }
                } else {
                    const QRect g(L, B - h + 1, w, h);
                    item->setGeometry(g);
                    B -= h;
                    if (resizable) {
                        B -= gap;
                        m_Splitters[s][k].rect = QRect(QPoint(L, B), QPoint(g.right(), B + gap - 1));
                    } else {
                        B -= space;
                    }
                }
            }
        }
    }
    m_FreeSpace = QRect(QPoint(L, T), QPoint(R, B));
    if (m_Central)
        m_Central->setGeometry(m_FreeSpace.adjusted(m_CentralMargins.left(), m_CentralMargins.top(),
                                                    -m_CentralMargins.right(), -m_CentralMargins.bottom()));
}

bool MainDockLayout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // True, and the event goes no further, only when the drag actually changed a size.
        return onMouseMove(static_cast<QMouseEvent*>(event)->globalPos());
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            onMouseRelease();
            return false;
        }
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return onMousePress(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::ChildRemoved:
        // Handled for the window alone; by then the child may be half destroyed, so forgetChild()
        // only compares its address.
        if (watched == parentWidget())
            forgetChild(static_cast<QChildEvent*>(event)->child());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tavno::GUI
