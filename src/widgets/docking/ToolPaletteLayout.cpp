/*
 * Arranges a palette's entries in one row or column behind an optional drag handle, and starts
 * tearing the palette out when that handle is dragged. updateGeomArray() measures the non-empty
 * items and caches the records and total sizes until invalidate() marks them stale; the size
 * queries and setGeometry() go through it. setGeometry() then hands out spare length, places the
 * items and brings each widget's visibility in line with its action. Property setters ignore
 * unchanged values and emit their signals on the palette, not on the layout. A mouse press on the
 * handle stores the point that later moves are measured from.
 */
#include "widgets/docking/ToolPaletteLayout.h"

#include "widgets/docking/Docking.h"
#include "widgets/docking/StyleOptionToolPalette.h"
#include "widgets/docking/ToolPalette.h"
#include "widgets/docking/ToolPaletteItems.h"

#include <QAction>
#include <QMouseEvent>
#include <QStyle>
#include <QWidgetAction>

#include <algorithm>

namespace Tavno::GUI {

namespace {
constexpr int kMaxSize = QWIDGETSIZE_MAX;
// A handle drag tears the palette out from this Manhattan length on.
constexpr int kTearOffDistance = 26;

// Lengths are summed in long long and cut to the largest widget size here, so many wide items
// cannot overflow an int.
int capped(long long v) { return int(std::min<long long>(v, kMaxSize)); }
} // namespace

ToolPaletteLayout::ToolPaletteLayout(ToolPalette* palette) : QLayout(palette)
{
    setContentsMargins(0, 0, 0, 0);
    // The palette widget takes its minimum and maximum size from this layout, so both limits
    // computed below bind it directly.
    setSizeConstraint(QLayout::SetMinAndMaxSize);
    setSpacing(2);
    const int m = palette->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, nullptr);
    m_IconSize = QSize(m, m);
}

ToolPaletteLayout::~ToolPaletteLayout()
{
    // Each item leaves the list before it is deleted, so the list never holds a dead pointer.
    while (!m_Items.isEmpty())
        delete m_Items.takeFirst();
}

// Null if the parent is no ToolPalette. That is also so once the palette's own destructor has run
// and only its QWidget part is left, so callers check the result.
ToolPalette* ToolPaletteLayout::palette() const { return qobject_cast<ToolPalette*>(parentWidget()); }

// ---- items ----

void ToolPaletteLayout::insertAction(int index, QAction* action)
{
    ToolPalette* owner = palette();
    if (!action || !owner)
        return;
    QLayoutItem* item = nullptr;
    // Widget actions are tested first, so one that is also marked as a separator still shows its
    // widget.
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
        item = new ToolPaletteWidgetItem(owner, widgetAction);
    else if (action->isSeparator())
        item = new ToolPaletteSeparatorItem(owner, action);
    else
        item = new ToolPaletteButtonItem(owner, action);
    // As unsigned, an index of -1 becomes the largest value and is cut to the list size, so
    // negative and too large indexes both append.
    m_Items.insert(int(std::min<unsigned>(unsigned(index), unsigned(m_Items.size()))), item);
}

QAction* ToolPaletteLayout::insertSpacer(int index)
{
    ToolPalette* owner = palette();
    if (!owner)
        return nullptr;
    auto* item = new ToolPaletteSpacerItem(owner);
    m_Items.insert(int(std::min<unsigned>(unsigned(index), unsigned(m_Items.size()))), item);
    return item->action();
}

// Entries come in through insertAction() and insertSpacer(), which tie each item to an action; an
// item passed here is not added.
void ToolPaletteLayout::addItem(QLayoutItem*) {}

int ToolPaletteLayout::count() const { return m_Items.size(); }

QLayoutItem* ToolPaletteLayout::itemAt(int index) const
{
    // QLayout's own loops run until they get null, so an index past the end must be answered this
    // way.
    return index >= 0 && index < m_Items.size() ? m_Items.at(index) : nullptr;
}

// The item passes to the caller, who must delete it; its widget is already released or due for
// deletion.
QLayoutItem* ToolPaletteLayout::takeAt(int index)
{
    if (index < 0 || index >= m_Items.size())
        return nullptr;
    QLayoutItem* item = m_Items.takeAt(index);
    if (auto* paletteItem = dynamic_cast<ToolPaletteItem*>(item)) {
        QWidget* w = paletteItem->itemWidget();
        // This covers spacers too, as their actions are widget actions.
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(paletteItem->action())) {
            if (w)
                widgetAction->releaseWidget(w);
        } else if (w) {
            // deleteLater() alone would leave the widget on screen until the event loop runs.
            w->hide();
            w->deleteLater();
        }
    }
    invalidate();
    return item;
}

void ToolPaletteLayout::deleteAllItems()
{
    while (!m_Items.isEmpty())
        delete m_Items.takeFirst();
    invalidate();
}

int ToolPaletteLayout::indexOf(QAction* action) const
{
    for (int i = 0; i < m_Items.size(); ++i)
        if (auto* item = dynamic_cast<ToolPaletteItem*>(m_Items.at(i)))
            if (item->action() == action)
                return i;
    return -1;
}

// The overload for actions would otherwise hide the base class's lookup by widget.
int ToolPaletteLayout::indexOf(QWidget* widget) const { return QLayout::indexOf(widget); }

// ---- properties ----

void ToolPaletteLayout::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_Orientation)
        return;
    m_Orientation = orientation;
    // Marked stale before the signal goes out, so a receiver asking for sizes gets them for the
    // new orientation.
    invalidate();
    if (ToolPalette* owner = palette())
        emit owner->orientationChanged(orientation);
}

void ToolPaletteLayout::setIconSize(const QSize& size)
{
    if (size.width() < 0 || size.height() < 0 || size == m_IconSize)
        return;
    m_IconSize = size;
    // The buttons take the new size from this signal; invalidating after it has them measured
    // again at that size.
    if (ToolPalette* owner = palette())
        emit owner->iconSizeChanged(size);
    invalidate();
}

// Both the palette's own flag and the global switch must be on. The stored flag is kept while the
// switch is off.
bool ToolPaletteLayout::isMovable() const { return m_Movable && Docking::isGlobalMovable(); }

void ToolPaletteLayout::setMovable(bool movable)
{
    if (movable == m_Movable)
        return;
    m_Movable = movable;
    invalidate();
    if (ToolPalette* owner = palette())
        emit owner->movableChanged(movable);
}

int ToolPaletteLayout::handleExtent() const
{
    QWidget* owner = parentWidget();
    // With 0 the callers also leave out the spacing after the handle, so a fixed palette starts
    // right at its margin.
    if (!isMovable() || !owner)
        return 0;
    return owner->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, nullptr);
}

// ---- sizes and placement ----

void ToolPaletteLayout::invalidate()
{
    m_Dirty = true;
    QLayout::invalidate();
}

Qt::Orientations ToolPaletteLayout::expandingDirections() const { return Qt::Orientations(m_Orientation); }

// Fills the cache on demand. For a horizontal palette with a handle of 8, spacing 2, no margins
// and hints of 24, 6 and 24, the items give 24+2+6+2+24 = 58, the handle and its spacing add 10,
// and the width hint is 68.
void ToolPaletteLayout::updateGeomArray() const
{
    if (!m_Dirty)
        return;
    const bool horizontal = m_Orientation == Qt::Horizontal;
    QMargins m = contentsMargins();
    const int h = handleExtent();
    if (h != 0) {
        if (horizontal)
            m.setLeft(m.left() + spacing() + h);
        else
            m.setTop(m.top() + spacing() + h);
    }
    auto along = [horizontal](const QSize& s) { return horizontal ? s.width() : s.height(); };
    auto across = [horizontal](const QSize& s) { return horizontal ? s.height() : s.width(); };
    long long sumMin = 0, sumHint = 0;
    int crossMin = 0, crossHint = 0;
    std::vector<LayoutStruct> records;
    for (int i = 0; i < m_Items.size(); ++i) {
        QLayoutItem* item = m_Items.at(i);
        // Empty items get no record, so setGeometry() has to skip the same ones to keep records
        // and items in step.
        if (item->isEmpty())
            continue;
        LayoutStruct r;
        r.minSize = item->minimumSize();
        r.hintSize = item->sizeHint();
        r.maxSize = item->maximumSize();
        sumMin += along(r.minSize);
        sumHint += along(r.hintSize);
        crossMin = std::max(crossMin, across(r.minSize));
        crossHint = std::max(crossHint, across(r.hintSize));
        // An item qualifies if it wants to grow along the palette and its hint is not pinned there
        // by equal minimum and maximum.
        r.expandable = (item->expandingDirections() & m_Orientation) &&
                       (along(r.hintSize) < along(r.maxSize) || along(r.hintSize) > along(r.minSize));
        // Every item but the list's last (shown or not) is followed by one spacing.
        if (i + 1 < m_Items.size()) {
            sumMin += spacing();
            sumHint += spacing();
        }
        records.push_back(r);
    }
    const int lr = m.left() + m.right(), tb = m.top() + m.bottom();
    QSize least = horizontal ? QSize(capped(sumMin + lr), crossMin + tb) : QSize(crossMin + lr, capped(sumMin + tb));
    QSize hint = horizontal ? QSize(capped(sumHint + lr), crossHint + tb) : QSize(crossHint + lr, capped(sumHint + tb));
    // Length is unlimited, but the thickness starts at the margins alone and is raised to the
    // minimum on the next line. The palette is thus as thick as its thickest minimum: with minimum
    // 24 and no margins, a thickness hint of 28 is cut to 24.
    QSize most = horizontal ? QSize(capped((long long)kMaxSize + lr), tb) : QSize(lr, capped((long long)kMaxSize + tb));
    most = QSize(std::max(std::min(most.width(), kMaxSize), least.width()),
                 std::max(std::min(most.height(), kMaxSize), least.height()));
    hint = QSize(std::min(std::max(hint.width(), least.width()), most.width()),
                 std::min(std::max(hint.height(), least.height()), most.height()));
    m_GeomArray = records;
    m_MinSize = least;
    m_HintSize = hint;
    m_MaxSize = most;
    m_Dirty = false;
}

QSize ToolPaletteLayout::minimumSize() const
{
    updateGeomArray();
    return m_MinSize;
}

QSize ToolPaletteLayout::sizeHint() const
{
    updateGeomArray();
    return m_HintSize;
}

QSize ToolPaletteLayout::maximumSize() const
{
    updateGeomArray();
    return m_MaxSize;
}

void ToolPaletteLayout::setGeometry(const QRect& r)
{
    // Unchanged geometry is skipped only while the cache is valid; after a change of items the
    // same rectangle must be laid out again.
    if (!m_Dirty && r == geometry())
        return;
    QLayout::setGeometry(r);
    updateGeomArray();
    const bool horizontal = m_Orientation == Qt::Horizontal;
    const QRect c = contentsRect();
    const int h = handleExtent();
    // Only length beyond the total hint is handed out. In a shorter rectangle this is 0 and items
    // keep their hint lengths.
    int spare = std::max(0, (horizontal ? c.width() - m_HintSize.width() : c.height() - m_HintSize.height()));
    int expandable = 0;
    if (spare != 0)
        expandable = int(std::count_if(m_GeomArray.begin(), m_GeomArray.end(),
                                       [](const LayoutStruct& s) { return s.expandable; }));
    int pos = horizontal ? c.left() : c.top();
    if (h != 0)
        pos += h + spacing();
    const int crossAvailable = horizontal ? c.height() : c.width();
    std::vector<QRect> rects;
    rects.reserve(m_GeomArray.size());
    for (const LayoutStruct& s : m_GeomArray) {
        int main = horizontal ? s.hintSize.width() : s.hintSize.height();
        int cross = horizontal ? s.hintSize.height() : s.hintSize.width();
        // Separators give -1 here and so span the whole thickness.
        if (cross < 0)
            cross = crossAvailable;
        if (spare > 0 && s.expandable && expandable > 0) {
            // The share is recomputed for each item, so what one cannot take goes to those after
            // it. With 100 spare and three items, the first able to grow by just 10, the shares
            // are 33, 45 and 45 and the additions 10, 45 and 45. Rounding remainders also move on,
            // so nothing is lost while later items have room.
            const int share = spare / expandable;
            const int lo = (horizontal ? s.minSize.width() : s.minSize.height()) - main;
            const int hi = (horizontal ? s.maxSize.width() : s.maxSize.height()) - main;
            const int add = std::max(lo, std::min(hi, share));
            main += add;
            spare -= add;
            --expandable;
        }
        // Thinner items are centred: 24 in 30 gives an offset of 3. Thicker ones start at the edge
        // rather than at a negative offset.
        const int offset = crossAvailable - cross > 0 ? (crossAvailable - cross) / 2 : 0;
        rects.push_back(horizontal ? QRect(pos, c.top() + offset, main, cross)
                                   : QRect(c.left() + offset, pos, cross, main));
        pos += main + spacing();
    }
    // setVisible() sends events at once, and their handlers may reach this layout, so visibility
    // changes wait until the loop over the items is done. Widgets also have their place before
    // they appear.
    QList<QWidget*> toShow, toHide;
    size_t k = 0;
    for (QLayoutItem* item : m_Items) {
        QWidget* w = item->widget();
        if (item->isEmpty()) {
            if (w && !w->isHidden())
                toHide.append(w);
            continue;
        }
        if (k < rects.size())
            item->setGeometry(rects[k++]);
        // isHidden() looks at the widget's own state, so widgets in a palette that is itself not
        // shown are not taken for hidden ones.
        if (w && w->isHidden())
            toShow.append(w);
    }
    for (QWidget* w : toShow)
        w->setVisible(true);
    for (QWidget* w : toHide)
        w->setVisible(false);
}

// ---- handle ----

bool ToolPaletteLayout::onMousePress(QMouseEvent* event)
{
    ToolPalette* owner = palette();
    if (!owner || !m_Movable || !Docking::isGlobalMovable() || event->button() != Qt::LeftButton)
        return false;
    StyleOptionToolPalette option;
    owner->initStyleOption(&option);
    // The style decides where the handle is, so the area that reacts matches the one it defines
    // for drawing. The rectangle and event->pos() are both in palette coordinates.
    const QRect handle = owner->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, owner);
    if (!handle.contains(event->pos()))
        return false;
    // Kept in global coordinates, which stay valid for the comparison even if the palette moves
    // during the drag.
    m_PressPoint = event->globalPos();
    return true;
}

bool ToolPaletteLayout::onMouseMove(QMouseEvent* event)
{
    if (!m_PressPoint || !(event->buttons() & Qt::LeftButton))
        return false;
    // Manhattan length adds both axes: 15 across and 11 down make 26 and tear the palette out, 15
    // and 10 do not.
    if ((event->globalPos() - *m_PressPoint).manhattanLength() < kTearOffDistance)
        return false;
    ToolPalette* owner = palette();
    if (!owner)
        return false;
    const QPoint press = *m_PressPoint;
    // Cleared before detach(), so mouse moves delivered during or after it cannot tear the palette
    // out a second time from the same press.
    m_PressPoint.reset();
    owner->detach(event->globalPos(), press);
    return true;
}

} // namespace Tavno::GUI
