/*
 * Arranges the shown items of one dock line along a row or column and caches the sizes it derives
 * from them. Changes to the items or resize flags mark the cache dirty; the next size query or
 * placement has setupGeom rebuild one record per shown item. setGeometry then works on a copy of
 * those records: it fits the lengths to the rectangle, separates pinned runs from a scrolled
 * middle, places the scroll bar and splitters, and sets the widgets' geometry and masks. Splitters
 * and the drag index use positions in m_Items, while the records skip empty items, so the two
 * numberings must not be mixed.
 */
#include "widgets/docking/LineDockLayout.h"

#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "widgets/docking/BaseDock.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDockLayoutItem.h"
#include "widgets/docking/LineDockScrollBar.h"
#include "widgets/docking/ToolPalette.h"

#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace Tavno::GUI {

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX; // 16777215

// Sums are built in 64 bits and cut to Qt's widget size limit here, so several items of unlimited
// maximum size cannot overflow an int.
int capped(long long v) { return int(std::min<long long>(v, kMaxSize)); }

// Adding 100 to a length already at the limit gives the limit again.
int saturatedAdd(int a, int b) { return capped((long long)a + b); }

// The value raised to `lo`, then lowered to `hi`: the maximum wins when the limits cross.
int clampUpDown(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

} // namespace

LineDockLayout::LineDockLayout(fDockArea area, QWidget* parent) : QLayout(parent), m_Area(area)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The bar is handed the dock as its parent and is never put in m_Items, so it is not counted,
    // taken or placed like a dock item.
    m_ScrollBar = new LineDockScrollBar(parentWidget());
    m_ScrollBar->setSingleStep(20);
    m_ScrollBar->setOrientation(orientation());
    Style::setTavnoShape(m_ScrollBar, Style::tavnoShapeScrollMidi);
    connect(m_ScrollBar, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    connect(m_ScrollBar, &LineDockScrollBar::showing, this, &LineDockLayout::onShowScrollBar);
    // The connection is queued because insertWidget emits the signal right after the insertion,
    // before the new item has been given a place; the slot runs once control is back in the event
    // loop.
    connect(this, &LineDockLayout::scrollToWidget, this, &LineDockLayout::onScrollToWidget, Qt::QueuedConnection);
}

LineDockLayout::~LineDockLayout()
{
    // QLayout does not delete the items of a derived class, so they are freed here.
    while (!m_Items.isEmpty())
        delete m_Items.takeFirst();
}

Qt::Orientation LineDockLayout::orientation() const
{
    // A floating line has no area and counts as a column. One left or right bit is enough as well:
    // left combined with top still gives a column.
    if (m_Area == NoDockArea || (m_Area & (LeftDockArea | RightDockArea)))
        return Qt::Vertical;
    return Qt::Horizontal;
}

// The extent along the line; thickness() is the extent across it. A size of 300 x 40 has length
// 300 and thickness 40 in a row, and the reverse in a column.
int LineDockLayout::length(const QSize& size) const
{
    return orientation() == Qt::Horizontal ? size.width() : size.height();
}

int LineDockLayout::thickness(const QSize& size) const
{
    return orientation() == Qt::Horizontal ? size.height() : size.width();
}

int LineDockLayout::splitterWidth() const
{
    QWidget* parent = parentWidget();
    const QStyle* style = parent ? parent->style() : nullptr;
    const int metric = style ? style->pixelMetric(QStyle::PM_SplitterWidth, nullptr, nullptr) : 0;
    // A splitter gap is at least as wide as the plain spacing, also when there is no parent to
    // supply a style.
    return std::max(metric, spacing());
}

// ---- items ----

void LineDockLayout::insertWidget(int index, QWidget* widget, bool show, bool scrollTo)
{
    if (!widget)
        return;
    // The kind follows the last widget inserted, and other widgets leave it as it is. It matters
    // for the size queries, which apply the side options to panel group lines alone.
    if (qobject_cast<ToolPalette*>(widget))
        m_DockType = ToolPaletteDockType;
    else if (qobject_cast<DockPanelGroup*>(widget))
        m_DockType = PanelGroupDockType;
    insertItem(index, new LineDockLayoutItem(widget), show);
    if (scrollTo)
        emit scrollToWidget(widget);
}

// Takes ownership of `item` and deletes it when it wraps no widget. The dock gets its area and
// orientation before it is reparented and shown.
void LineDockLayout::insertItem(int index, LineDockLayoutItem* item, bool show)
{
    QWidget* widget = item ? item->itemWidget() : nullptr;
    if (!widget) {
        delete item;
        return;
    }
    endDrag();
    if (auto* dock = qobject_cast<BaseDock*>(widget))
        dock->setAlloweedArea(m_Area);
    // The unique connection keeps a group that is inserted again from calling the slot twice per
    // tab change.
    if (auto* palette = qobject_cast<ToolPalette*>(widget))
        palette->setOrientation(orientation());
    else if (auto* group = qobject_cast<DockPanelGroup*>(widget))
        connect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (widget->parentWidget() != parentWidget())
        widget->setParent(parentWidget());
    // Reparenting hides a widget under a shown parent (and leaving a line leaves it hidden):
    // only a widget that was hidden on purpose stays hidden.
    const bool hiddenOnPurpose = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (show || !hiddenOnPurpose)
        widget->setVisible(true);
    // The cast turns a negative index into a huge unsigned number, so the minimum picks the end:
    // with three items both -1 and 7 give 3.
    const int at = int(std::min<unsigned>(unsigned(index), unsigned(m_Items.size())));
    m_Items.insert(at, item);
    invalidate();
}

void LineDockLayout::addItem(QLayoutItem* item)
{
    if (!item)
        return;
    if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(item)) {
        insertItem(-1, lineItem, true);
        return;
    }
    // Only line items wrapping a widget belong here.
    if (QWidget* widget = item->widget()) {
        // Deleting a plain widget item leaves its widget alive, so the widget can be wrapped
        // again; its pointer has to be fetched before the deletion.
        delete item;
        insertItem(-1, new LineDockLayoutItem(widget), true);
        return;
    }
    delete item;
}

QLayoutItem* LineDockLayout::takeAt(int index)
{
    // The caller owns the returned item; a bad index gives null and changes nothing.
    if (index < 0 || index >= m_Items.size())
        return nullptr;
    endDrag();
    // The item leaves m_Items before its widget is reparented. QLayout reacts to a child's removal
    // by taking and deleting the item it finds for it, and would otherwise delete the one being
    // returned.
    LineDockLayoutItem* item = m_Items.takeAt(index);
    if (QWidget* widget = item->itemWidget()) {
        if (auto* group = qobject_cast<DockPanelGroup*>(widget))
            disconnect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged);
        // Qt takes the item of a child that leaves the line by itself (reparented or
        // destroyed); that child is no longer among the parent's children then and keeps
        // whatever parent it is getting.
        QWidget* parent = parentWidget();
        if (parent && widget->parentWidget() == parent && parent->children().contains(widget))
            widget->setParent(nullptr);
    }
    invalidate();
    return item;
}

QLayoutItem* LineDockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_Items.size() ? m_Items.at(index) : nullptr;
}

int LineDockLayout::count() const { return m_Items.size(); }

int LineDockLayout::visibleCount() const
{
    // Counts what setupGeom makes records for, so zero here means there is nothing to compute.
    return int(std::count_if(m_Items.begin(), m_Items.end(), [](const QLayoutItem* i) { return !i->isEmpty(); }));
}

void LineDockLayout::endDrag()
{
    // The splitter index names an item; a change of the items ends the drag.
    if (m_Dragging) {
        m_Dragging = false;
        m_SplitterIndex = -1;
    }
}

// ---- state ----

void LineDockLayout::invalidate()
{
    // Resizing children during setGeometry can invalidate the layout again; passing that on would
    // clear the splitters while they are being filled in.
    if (m_InSetGeometry)
        return;
    m_GeomArray.clear();
    m_Splitters.clear();
    m_Dirty = true;
    QLayout::invalidate();
}

void LineDockLayout::setDirty()
{
    // Unlike invalidate(), this neither tells QLayout nor holds back during a placement.
    m_GeomArray.clear();
    m_Splitters.clear();
    m_Dirty = true;
}

void LineDockLayout::setResizeType(fResizeByMouseType type)
{
    // Flags add up until the next completed placement clears them. Invalidating makes sure that
    // placement is not skipped when the rectangle is unchanged.
    m_ResizeType |= type;
    if (m_ResizeType)
        invalidate();
}

fDockArea LineDockLayout::allowedAreas() const
{
    // The result is the intersection over the non-empty items: one group limited to left and right
    // limits the whole line. A line without such items allows every area.
    fDockArea areas = AllDockAreas;
    for (const LineDockLayoutItem* item : m_Items) {
        if (item->isEmpty())
            continue;
        QWidget* w = item->itemWidget();
        if (auto* group = qobject_cast<DockPanelGroup*>(w))
            areas &= group->allowedAreas();
        else if (auto* palette = qobject_cast<ToolPalette*>(w))
            areas &= palette->allowedAreas();
    }
    return areas;
}

// ---- sizes ----

void LineDockLayout::ensureGeom() const
{
    // The size queries are const but fill the cache on demand, hence the cast.
    if (m_Dirty)
        const_cast<LineDockLayout*>(this)->setupGeom();
}

void LineDockLayout::setupGeom()
{
    if (!m_Dirty)
        return;
    QWidget* parent = parentWidget();
    // With nothing to show the dock is hidden and the layout stays dirty, so the old sizes remain
    // and the next query tries again.
    if (visibleCount() == 0) {
        if (parent)
            parent->hide();
        return;
    }
    const bool row = orientation() == Qt::Horizontal;
    const Qt::Orientation mainDirection = row ? Qt::Horizontal : Qt::Vertical;
    std::vector<LayoutStruct> records;
    long long minSum = 0, hintSum = 0;
    int maxSum = 0;
    int largestMinThick = 0, largestHintThick = 0, largestMaxThick = 0;
    int otherThick = 0;
    long long otherLength = 0;
    std::vector<const LineDockLayoutItem*> shown;
    for (const LineDockLayoutItem* item : m_Items) {
        if (item->isEmpty())
            continue;
        shown.push_back(item);
        LayoutStruct r;
        r.maxSize = item->maximumSize();
        r.minSize = item->minimumSize();
        r.hintSize = item->sizeHint();
        // An item that does not expand along the line gets neither flag and keeps its preferred
        // length when spare or missing space is handed out.
        if (item->expandingDirections() & mainDirection) {
            r.growable = length(r.hintSize) < length(r.maxSize);
            r.shrinkable = length(r.hintSize) > length(r.minSize);
        }
        QWidget* w = item->itemWidget();
        const bool palette = qobject_cast<ToolPalette*>(w) != nullptr;
        if (auto* group = qobject_cast<DockPanelGroup*>(w)) {
            auto* layout = qobject_cast<DockPanelGroupLayout*>(group->layout());
            r.pinned = layout && layout->isPinned();
        } else {
            r.pinned = palette;
        }
        minSum += length(r.minSize);
        hintSum += length(r.hintSize);
        maxSum = saturatedAdd(maxSum, length(r.maxSize));
        largestMinThick = std::max(largestMinThick, thickness(r.minSize));
        largestHintThick = std::max(largestHintThick, thickness(r.hintSize));
        largestMaxThick = std::max(largestMaxThick, std::max(thickness(r.maxSize), thickness(r.minSize)));
        // A palette turns with its line; a group keeps its shape.
        if (row) {
            // Collects the minimum size the line would have on a side of the other orientation. In
            // a row, a 200 x 30 palette would turn to 30 x 200 and a 150 x 100 group would stay as
            // it is, giving a column 150 wide and 300 high before gaps.
            otherThick = std::max(otherThick, palette ? r.minSize.height() : r.minSize.width());
            otherLength += palette ? r.minSize.width() : r.minSize.height();
        } else {
            otherThick = std::max(otherThick, palette ? r.minSize.width() : r.minSize.height());
            otherLength += palette ? r.minSize.height() : r.minSize.width();
        }
        records.push_back(r);
    }

    // Only one item keeps its flex flags: the last in a row, the last flexible one in a column.
    const int n = int(records.size());
    // In a column whose items are flexible, flexible and fixed, the second keeps its flags. In a
    // row with a fixed last item no item keeps them.
    int keep = n - 1;
    if (!row) {
        for (int k = n - 1; k >= 0; --k)
            if (records[k].growable || records[k].shrinkable) {
                keep = k;
                break;
            }
    }
    for (int k = 0; k < n; ++k)
        if (k != keep)
            records[k].growable = records[k].shrinkable = false;

    const int splitter = splitterWidth();
    for (int k = 0; k + 1 < n; ++k) {
        const LayoutStruct& r = records[k];
        const int gap = length(r.hintSize) < length(r.maxSize) ? splitter : spacing();
        minSum += gap;
        hintSum += gap;
        maxSum = saturatedAdd(maxSum, gap);
        otherLength += thickness(r.hintSize) < thickness(r.maxSize) ? splitter : spacing();
    }

    // The floating dock filters the events of the first shown item. Removing the filter from every
    // shown item first lets it move along when another item becomes the first.
    if (auto* floating = qobject_cast<FloatingDock*>(parent)) {
        for (const LineDockLayoutItem* item : shown)
            if (QWidget* w = item->itemWidget())
                w->removeEventFilter(floating);
        if (!shown.empty() && shown.front()->itemWidget())
            shown.front()->itemWidget()->installEventFilter(floating);
    }

    // Only leading and trailing runs of pinned items stay pinned.
    int first = -1, last = -1;
    // With P for pinned and U for not, P P U P U P becomes P P U U U P: a pinned item between two
    // others has to scroll with them. If all items are pinned, none changes.
    for (int k = 0; k < n; ++k)
        if (!records[k].pinned) {
            if (first < 0)
                first = k;
            last = k;
        }
    if (first >= 0 && first < last)
        for (int k = first; k < last; ++k)
            records[k].pinned = false;

    m_GeomArray = records;

    // A line with several items keeps its earlier thickness, which may come from setSizeHint, so
    // adding an item does not change it unless the limits demand it. A single item or a mouse
    // resize takes the thickness from the items instead.
    const bool keepItemThickness = n == 1 || m_ResizeType;
    const int minLen = capped(minSum);
    const int minThick = capped(largestMinThick);
    // Raising the maximum to the minimum keeps the limits from crossing, so the clamping below
    // stays within both.
    const int maxLen = std::max(capped(maxSum), minLen);
    const int maxThick = std::max(capped(largestMaxThick), minThick);
    const int hintLen = clampUpDown(capped(hintSum), minLen, maxLen);
    const int previousThick = thickness(m_HintSize);
    // Before any computation the previous thickness is -1, which the clamp lifts to the minimum.
    const int hintThick = clampUpDown(keepItemThickness ? largestHintThick : previousThick, minThick, maxThick);
    if (row) {
        m_MinSize = QSize(minLen, minThick);
        m_MaxSize = QSize(maxLen, maxThick);
        m_HintSize = QSize(hintLen, hintThick);
        m_OtherMinSize = QSize(capped(otherThick), capped(otherLength));
    } else {
        m_MinSize = QSize(minThick, minLen);
        m_MaxSize = QSize(maxThick, maxLen);
        m_HintSize = QSize(hintThick, hintLen);
        m_OtherMinSize = QSize(capped(otherLength), capped(otherThick));
    }
    m_Dirty = false;
}

QSize LineDockLayout::minimumSize() const
{
    ensureGeom();
    QSize s = m_MinSize;
    const bool row = orientation() == Qt::Horizontal;
    // A shown bar needs room beside the items, so a minimum thickness of 100 with a bar of 12
    // becomes 112.
    if (!m_ScrollBar->isHidden()) {
        const QSize bar = m_ScrollBar->sizeHint();
        if (row)
            s.rheight() += bar.height();
        else
            s.rwidth() += bar.width();
    }
    // Zero means that no limit is set. Any other value replaces the computed thickness, bar
    // included, rather than raising it.
    if (m_DockType == PanelGroupDockType && m_SideOptions.minimum() != 0) {
        if (row)
            s.setHeight(m_SideOptions.minimum());
        else
            s.setWidth(m_SideOptions.minimum());
    }
    // Before the first computation the cache holds (-1, -1): no size is smaller than none.
    return s.expandedTo(QSize(0, 0));
}

QSize LineDockLayout::maximumSize() const
{
    ensureGeom();
    QSize s = m_MaxSize;
    const bool row = orientation() == Qt::Horizontal;
    // The bar raises the maximum only where the thinnest items and the bar would not fit: maximum
    // 120, minimum 110 and bar 15 give 125, while a maximum of 200 stays.
    if (!m_ScrollBar->isHidden()) {
        const QSize bar = m_ScrollBar->sizeHint();
        if (row)
            s.setHeight(capped(std::max<long long>(s.height(), (long long)m_MinSize.height() + bar.height())));
        else
            s.setWidth(capped(std::max<long long>(s.width(), (long long)m_MinSize.width() + bar.width())));
    }
    if (m_DockType == PanelGroupDockType && m_SideOptions.maximum() != 0) {
        if (row)
            s.setHeight(m_SideOptions.maximum());
        else
            s.setWidth(m_SideOptions.maximum());
    }
    // A size that was never computed is still -1 and is reported as unlimited.
    if (s.width() < 0)
        s.setWidth(kMaxSize);
    if (s.height() < 0)
        s.setHeight(kMaxSize);
    return s;
}

QSize LineDockLayout::sizeHint() const
{
    ensureGeom();
    QSize s = m_HintSize;
    const bool row = orientation() == Qt::Horizontal;
    if (!m_ScrollBar->isHidden()) {
        const QSize bar = m_ScrollBar->sizeHint();
        if (row)
            s.setHeight(std::max(s.height(), m_MinSize.height() + bar.height()));
        else
            s.setWidth(std::max(s.width(), m_MinSize.width() + bar.width()));
    }
    // The maximum is applied last and so wins over the minimum. With limits 100 and 300 a hint of
    // 90 becomes 100 and one of 400 becomes 300.
    if (m_DockType == PanelGroupDockType) {
        int t = row ? s.height() : s.width();
        if (m_SideOptions.minimum() != 0)
            t = std::max(t, m_SideOptions.minimum());
        if (m_SideOptions.maximum() != 0)
            t = std::min(t, m_SideOptions.maximum());
        if (row)
            s.setHeight(t);
        else
            s.setWidth(t);
    }
    return s;
}

QSize LineDockLayout::minSizeOriented(Qt::Orientation o) const
{
    ensureGeom();
    // The size for the other orientation leaves out the scroll bar and the side options;
    // minimumSize() includes both.
    if (o != orientation())
        return m_OtherMinSize;
    return minimumSize();
}

// ---- placement ----

void LineDockLayout::setGeometry(const QRect& rect)
{
    if (!m_Dirty && rect == geometry())
        return;
    auto* floating = qobject_cast<FloatingDock*>(parentWidget());
    const bool row = orientation() == Qt::Horizontal;

    // The old rectangle has to be read before QLayout::setGeometry replaces it. While the bar is
    // visible, or on the first placement, the length counts as unchanged, and too long a line is
    // then scrolled rather than shrunk.
    const QRect previous = geometry();
    bool widthSame = true, heightSame = true;
    if (!m_ScrollBar->isVisible() && previous.isValid()) {
        widthSame = rect.width() == previous.width();
        heightSame = rect.height() == previous.height();
    }
    const bool lengthChanged = row ? !widthSame : !heightSame;

    if (m_Dirty)
        setupGeom();
    // Working on a copy keeps the preferred lengths in the cache, so each pass shares out space
    // from the same starting point.
    std::vector<LayoutStruct> arr = m_GeomArray;
    if (arr.empty())
        return;

    // Set after the early returns, so none of them can leave invalidate() blocked.
    m_InSetGeometry = true;
    QLayout::setGeometry(rect);

    // A height set by dragging an edge of a floating dock goes to the first or last items.
    if (!m_Dragging && (m_ResizeType & HeightResizedByMouse)) {
        // Each item takes what its limits allow and passes on the rest. With a height of 500
        // against a hint of 420, a last item of 200 with maximum 250 takes 50 and the one before
        // it is offered 30.
        int difference = rect.height() - m_HintSize.height();
        auto take = [&](LayoutStruct& r) {
            const int old = r.hintSize.height();
            const int wanted = std::max(std::min(old + difference, r.maxSize.height()), r.minSize.height());
            r.hintSize.setHeight(wanted);
            difference -= wanted - old;
            return difference == 0;
        };
        if (m_ResizeFromStart) {
            for (auto it = arr.begin(); it != arr.end(); ++it)
                if (take(*it))
                    break;
        } else {
            for (auto it = arr.rbegin(); it != arr.rend(); ++it)
                if (take(*it))
                    break;
        }
        // The cache is dropped by hand because invalidate() does nothing during a placement.
        m_GeomArray.clear();
        m_Splitters.clear();
        m_Dirty = true;
    }

    const int n = int(arr.size());
    const int splitter = splitterWidth();
    auto resizable = [&](const LayoutStruct& r) {
        return length(r.hintSize) < length(r.maxSize) || length(r.hintSize) > length(r.minSize);
    };
    auto gapAfter = [&](const LayoutStruct& r) { return resizable(r) ? splitter : spacing(); };

    long long needed = 0;
    for (int k = 0; k < n; ++k)
        needed += length(arr[k].hintSize) + (k + 1 < n ? gapAfter(arr[k]) : 0);
    // Positive when the items are too long for the rectangle, negative when space is left over.
    m_Overflow = int(std::clamp<long long>(needed - length(rect.size()), -kMaxSize, kMaxSize));

    // Flexible items take up or give back what they can.
    int adjustment = 0, flexible = 0;
    // If 500 are needed and 400 are there, the overflow is 100. An item able to shrink by 60 gives
    // an adjustment of -60, and the remaining 40 are scrolled. A floating dock skips this step and
    // asks for a new size at the end.
    if (!floating && m_Overflow != 0 && (m_Overflow < 0 || lengthChanged)) {
        long long slack = 0;
        int k = 0;
        for (int i = 0; i < m_Items.size() && k < n; ++i) {
            if (m_Items.at(i)->isEmpty())
                continue;
            LayoutStruct& r = arr[k++];
            // During a drag the items up to the splitter hold their length, so the space comes
            // from those behind it.
            if (m_Dragging && i <= m_SplitterIndex)
                r.growable = r.shrinkable = false;
            if (m_Overflow < 0 && r.growable) {
                slack += length(r.maxSize) - length(r.hintSize);
                ++flexible;
            } else if (m_Overflow > 0 && r.shrinkable) {
                slack += length(r.minSize) - length(r.hintSize);
                ++flexible;
            }
        }
        if (m_Overflow < 0)
            adjustment = int(std::min<long long>(slack, -m_Overflow));
        else
            adjustment = int(std::max<long long>(slack, -m_Overflow));
    }
    m_Overflow += adjustment;

    // Share out the adjustment, and split the line into leading, scrolled and trailing runs.
    const int barLength = length(m_ScrollBar->sizeHint());
    const int available = length(rect.size());
    bool leading = true, tooLong = false;
    long long leadSum = 0, trailSum = 0, midSum = 0;
    int remaining = adjustment;
    for (int k = 0; k < n; ++k) {
        LayoutStruct& r = arr[k];
        if (flexible != 0 && (r.growable || r.shrinkable)) {
            const int share = remaining / flexible;
            const int lo = length(r.minSize) - length(r.hintSize);
            const int hi = length(r.maxSize) - length(r.hintSize);
            const int step = std::max(lo, std::min(hi, share));
            if (row)
                r.hintSize.rwidth() += step;
            else
                r.hintSize.rheight() += step;
            remaining -= step;
            --flexible;
        }
        const int extent = length(r.hintSize) + (k + 1 < n ? gapAfter(r) : 0);
        // The middle must have room for its item and at least for the scroll bar. With 300
        // available, 280 taken by leading items and a bar of 40, it does not fit, and this item
        // and all after it scroll, pinned or not.
        if (!r.pinned && leadSum + trailSum + std::max(barLength, extent) > available)
            tooLong = true;
        if (tooLong || !r.pinned) {
            r.pinned = false;
            midSum += extent;
            leading = false;
        } else if (leading) {
            leadSum += extent;
        } else {
            trailSum += extent;
        }
    }

    bool barShown = false;
    if (!floating && m_Overflow > 0) {
        barShown = true;
        // Offsets are negative when scrolled. When the overflow falls from 80 to 50, an offset of
        // -80 is raised to -50, so no gap opens behind the last item.
        m_ScrollOffset = std::max(m_ScrollOffset, -m_Overflow);
    }
    if (m_SideOptions.SBAllwaysVisible())
        barShown = midSum > 0 && !floating;
    m_ScrollBar->setVisible(barShown);

    const QRect contents = contentsRect();
    QRect mid = contents;
    if (row) {
        mid.setLeft(mid.left() + int(leadSum));
        // Spare space is taken off the middle, so trailing pinned items follow it directly. In a
        // row 400 wide with runs of 50, 200 and 50, the overflow is -100, the middle covers 50 to
        // 249 and the trailing run starts at 250.
        if (trailSum > 0) {
            mid.setRight(mid.right() - int(trailSum));
            if (m_Overflow <= 0)
                mid.setRight(mid.right() + m_Overflow);
        }
    } else {
        mid.setTop(mid.top() + int(leadSum));
        if (trailSum > 0) {
            mid.setBottom(mid.bottom() - int(trailSum));
            if (m_Overflow <= 0)
                mid.setBottom(mid.bottom() + m_Overflow);
        }
    }

    if (barShown) {
        const QSize bar = m_ScrollBar->sizeHint();
        QRect barRect;
        if (!row) {
            m_ScrollBar->setPageStep(mid.height());
            // The bar takes the left edge in a left line and the bottom edge in a bottom line,
            // otherwise the right or top edge. The middle shrinks by its thickness so that items
            // do not lie under it.
            if (int(m_Area) == LeftDockArea) {
                barRect = QRect(mid.left(), mid.top(), bar.width(), mid.height());
                mid.setLeft(mid.left() + bar.width());
            } else {
                // QRect::right() is the last pixel inside, hence the + 1: with right at 199 and a
                // bar of 12, the bar covers 188 to 199 and the middle ends at 187.
                barRect = QRect(mid.right() - bar.width() + 1, mid.top(), bar.width(), mid.height());
                mid.setRight(mid.right() - bar.width());
            }
        } else {
            m_ScrollBar->setPageStep(mid.width());
            if (int(m_Area) == BottomDockArea) {
                barRect = QRect(mid.left(), mid.bottom() - bar.height() + 1, mid.width(), bar.height());
                mid.setBottom(mid.bottom() - bar.height());
            } else {
                barRect = QRect(mid.left(), mid.top(), mid.width(), bar.height());
                mid.setTop(mid.top() + bar.height());
            }
        }
        m_ScrollBar->setGeometry(barRect);
        // When the bar is kept on without overflow the upper bound can be negative; Qt then allows
        // 0 as the one value.
        m_ScrollBar->setRange(0, m_Overflow);
    }

    // Place the items: pinned ones at the ends over the full thickness, the others in the
    // scrolled middle part.
    const int midStart = row ? mid.left() : mid.top();
    const int midLength = row ? mid.width() : mid.height();
    int midPos = midStart + (barShown ? m_ScrollOffset : 0);
    int pinPos = row ? contents.left() : contents.top();
    enum { Leading, Middle, Trailing } phase = Leading;
    auto along = [&](int pos, int len, const QRect& across) {
        return row ? QRect(pos, across.top(), len, across.height()) : QRect(across.left(), pos, across.width(), len);
    };
    std::vector<QRect> rects(n);
    // Maps each record back to its place in m_Items, since empty items have no record.
    std::vector<int> listIndex(n);
    {
        int k = 0;
        for (int i = 0; i < m_Items.size() && k < n; ++i) {
            if (m_Items.at(i)->isEmpty())
                continue;
            const LayoutStruct& r = arr[k];
            const int len = length(r.hintSize);
            listIndex[k] = i;
            if (r.pinned) {
                // The first pinned item after the middle jumps over the visible length of the
                // middle, not over the possibly longer run scrolled inside it.
                if (phase == Middle) {
                    pinPos += midLength;
                    phase = Trailing;
                }
                rects[k] = along(pinPos, len, contents);
                pinPos += len;
                if (resizable(r)) {
                    m_Splitters[i].rect = along(pinPos, splitter, contents);
                    pinPos += splitter;
                } else {
                    pinPos += spacing();
                }
            } else {
                rects[k] = along(midPos, len, mid);
                if (phase == Leading)
                    phase = Middle;
                midPos += len;
                if (resizable(r)) {
                    // Clipped to the middle, so a splitter does not reach over pinned items or the
                    // scroll bar.
                    const QRect gap = along(midPos, splitter, mid) & mid;
                    if (!gap.isEmpty())
                        m_Splitters[i].rect = gap;
                    midPos += splitter;
                } else {
                    midPos += spacing();
                }
            }
            ++k;
        }
    }

    const fResizeByMouseType dragFlag =
        m_Dragging ? (row ? fResizeByMouseType(WidthResizedByMouse) : fResizeByMouseType(HeightResizedByMouse))
                   : fResizeByMouseType();
    // Read before the flags are cleared below: a floating dock being resized by mouse must not be
    // told to adjust its size in the same pass.
    const bool mouseResizePending = m_ResizeType && !m_Dragging;
    for (int k = 0; k < n; ++k) {
        auto* item = m_Items.at(listIndex[k]);
        QWidget* w = item->itemWidget();
        const fResizeByMouseType flags = listIndex[k] == m_SplitterIndex ? (m_ResizeType | dragFlag) : m_ResizeType;
        item->setResizeType(flags | ResizedByLineLayout);
        if (w) {
            // Middle items can stick out under the pinned ones, so they are masked to the visible
            // part and lowered. An item fully out of view gets a mask outside itself, because an
            // empty region would remove the mask.
            if (!arr[k].pinned) {
                // The mask is in the widget's own coordinates: an item from 40 to 139 in a middle
                // starting at 60 shows its pixels from 20 on.
                if (rects[k].intersects(mid))
                    w->setMask(QRegion((rects[k] & mid).translated(-rects[k].topLeft())));
                else
                    w->setMask(QRegion(QRect(-1, -1, 1, 1)));
                w->lower();
            } else {
                w->clearMask();
                w->raise();
            }
        }
        item->setGeometry(rects[k]);
        // The item carries the resize flags just for the setGeometry call above, so later resizes
        // are not taken for this one.
        item->clearResizeType();
    }
    m_ResizeType = fResizeByMouseType();

    // Emitted while invalidate() is still blocked, so a directly connected receiver cannot
    // invalidate the layout through it.
    if (floating && !mouseResizePending && contents.isValid() && contents.height() != m_HintSize.height())
        emit FloatingDockAdjustSize();
    m_InSetGeometry = false;
}

} // namespace Tavno::GUI
