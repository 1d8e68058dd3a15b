#include "widgets/docking/LineDock.h"

#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockStateStore.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDockLayout.h"
#include "widgets/docking/MainDockLayout.h"
#include "widgets/docking/TavnoMainWindow.h"
#include "widgets/docking/ToolPalette.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>

#include <algorithm>

namespace Tavno::GUI {

LineDock::Options::~Options() = default;

LineDock::LineDock(fDockArea area, QWidget* parent, Qt::WindowFlags flags) : BaseDock(parent, flags)
{
    setAutoFillBackground(false);
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_Hover);
    setAlloweedArea(area);
    new LineDockLayout(area, this);
}

LineDockLayout* LineDock::lineLayout() const { return static_cast<LineDockLayout*>(layout()); }

int LineDock::count() const { return lineLayout()->count(); }

int LineDock::indexOf(QWidget* widget) const { return lineLayout()->indexOf(widget); }

QWidget* LineDock::widgetAt(int index) const
{
    QLayoutItem* item = lineLayout()->itemAt(index);
    return item ? item->widget() : nullptr;
}

Qt::Orientation LineDock::orientation() const { return lineLayout()->orientation(); }

fDockType LineDock::GetDockType() const { return lineLayout()->myDockType(); }

fDockArea LineDock::allowedAreas() const { return lineLayout()->allowedAreas(); }

QSize LineDock::minSizeOriented(Qt::Orientation o) const { return lineLayout()->minSizeOriented(o); }

void LineDock::setSizeHint(QSize size) { lineLayout()->setSizeHint(size); }

void LineDock::setDockSideOptions(DockSideOptions& options) { lineLayout()->setDockSideOptions(options); }

int LineDock::insertWidget(int index, QWidget* widget, bool show, bool scrollTo)
{
    lineLayout()->insertWidget(index, widget, show, scrollTo);
    return indexOf(widget);
}

void LineDock::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    lineLayout()->insertWidget(-1, widget, !widget->isHidden(), false);
}

void LineDock::removeWidget(QWidget* widget)
{
    const int index = widget ? indexOf(widget) : -1;
    if (index >= 0)
        delete lineLayout()->takeAt(index);
    removeIfEmpty();
}

QWidget* LineDock::removeWidget(int index)
{
    QLayoutItem* item = lineLayout()->takeAt(index);
    if (!item)
        return nullptr;
    QWidget* widget = item->widget();
    delete item;
    removeIfEmpty();
    return widget;
}

void LineDock::removeIfEmpty()
{
    if (count() != 0)
        return;
    if (auto* window = qobject_cast<TavnoMainWindow*>(parent()))
        window->mainLayout()->removeLineDock(this);
    setVisible(false);
    deleteLater();
}

PDockOptions LineDock::GetDockOptions(const QPoint& cursor, fDockArea, const FloatingDock*)
{
    const QPoint p = mapFromGlobal(cursor);
    if (!rect().contains(p))
        return PDockOptions();
    const bool vertical = orientation() == Qt::Vertical;
    QRect previous;
    QRect result;
    bool hit = false;
    int index = 0;
    LineDockLayout* layout = lineLayout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QWidget* w = item->widget();
        if (!w || !w->isVisible())
            continue;
        const QRect g = item->geometry();
        const QPoint t = w->parentWidget() ? w->parentWidget()->mapTo(this, g.topLeft()) : g.topLeft();
        const int width = g.width(), height = g.height();
        // A 12-pixel strip inside the item's leading edge, joined to the trailing strip of the
        // visible item before it.
        const QRect lead = vertical ? QRect(QPoint(t.x(), t.y()), QPoint(t.x() + width - 1, t.y() + 11))
                                    : QRect(QPoint(t.x(), t.y()), QPoint(t.x() + 11, t.y() + height - 1));
        const QRect zone = previous.isNull() ? lead : lead.united(previous);
        if (zone.contains(p)) {
            result = zone;
            index = i;
            hit = true;
        }
        previous = vertical
                       ? QRect(QPoint(t.x(), t.y() + height - 10), QPoint(t.x() + width - 1, t.y() + height + 1))
                       : QRect(QPoint(t.x() + width - 10, t.y()), QPoint(t.x() + width + 1, t.y() + height - 1));
    }
    if (!previous.isNull() && previous.contains(p)) {
        result = previous;
        index = -1;
        hit = true;
    }
    if (!hit)
        return PDockOptions();
    return PDockOptions(new Options(result, layout->myDockArea(), index));
}

void LineDock::addItem(QObject* source, PDockOptions zone)
{
    auto* from = qobject_cast<LineDock*>(source);
    if (!from)
        return;
    const auto* options = dynamic_cast<const Options*>(zone.get());
    int index = options ? options->index : -1;
    const int n = from->count();
    for (int k = 0; k < n; ++k) {
        QLayoutItem* item = from->lineLayout()->takeAt(0);
        if (!item)
            break;
        if (QWidget* w = item->widget()) {
            w->removeEventFilter(from);
            const int at = insertWidget(index, w, true, true);
            index = at + 1;
        }
        delete item;
    }
    from->deleteLater();
}

bool LineDock::event(QEvent* event)
{
    bool used = false;
    if (dispatchHover(event, used))
        return used;
    return BaseDock::event(event);
}

void LineDock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && lineLayout()->onMousePress(event->globalPos())) {
        activateWindow();
        event->accept();
        return;
    }
    event->ignore();
}

void LineDock::mouseMoveEvent(QMouseEvent* event) { event->setAccepted(lineLayout()->onMouseMove(event->globalPos())); }

void LineDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        lineLayout()->onMouseRelease();
    // Always passed on to the parent.
    event->ignore();
}

void LineDock::HoverEnterEvent(QHoverEvent* event)
{
    event->setAccepted(lineLayout()->onHoverEnter(mapToGlobal(event->pos())));
}

void LineDock::HoverMoveEvent(QHoverEvent* event)
{
    event->setAccepted(lineLayout()->onHoverMove(mapToGlobal(event->pos())));
}

void LineDock::HoverLeaveEvent(QHoverEvent* event)
{
    if (lineLayout()->splitterCursor()) {
        unsetCursor();
        lineLayout()->clearSplitterCursor();
    }
    event->ignore();
}

// ---- saved state ----

void LineDock::saveState(ISettings& store) { saveLine(store, QStringLiteral("LineDock"), false); }

void LineDock::saveLine(ISettings& store, const QString& arrayName, bool withGeometry)
{
    store.beginWriteArray(arrayName, -1);
    const QSize hint = lineLayout()->storedSizeHint();
    store.setValue(QStringLiteral("SavedWidth"), hint.width());
    store.setValue(QStringLiteral("SavedHeight"), hint.height());
    if (withGeometry)
        store.setValue(QStringLiteral("Geometry"), saveGeometry());
    for (int i = 0; i < count(); ++i) {
        QWidget* w = widgetAt(i);
        if (auto* group = qobject_cast<DockPanelGroup*>(w)) {
            store.setArrayIndex(i);
            group->saveState(store);
        } else if (auto* palette = qobject_cast<ToolPalette*>(w)) {
            store.setArrayIndex(i);
            palette->saveState(store);
        }
    }
    store.endArray();
}

void LineDock::restoreState(ISettings& store, std::vector<DockPanel*>& panels, std::vector<ToolPalette*>& palettes)
{
    const std::vector<int> elements = DockState::presentElements(store, QStringLiteral("LineDock"));
    store.beginReadArray(QStringLiteral("LineDock"));
    const int width = DockState::readInt(store, QStringLiteral("SavedWidth"), 0, 0, DockState::kMaxStoredExtent);
    const int height = DockState::readInt(store, QStringLiteral("SavedHeight"), 0, 0, DockState::kMaxStoredExtent);
    if (width != 0 || height != 0)
        setSizeHint(DockState::boundedSize(width, height));
    setUpdatesEnabled(false);
    restoreItems(store, elements, panels, palettes, false);
    store.endArray();
    // A line not yet placed in a window is shown by whoever places it (hasShownItems()).
    if (!isWindow())
        setVisible(hasShownItems());
    setUpdatesEnabled(true);
}

void LineDock::showIfPlaced()
{
    if (!isWindow() || qobject_cast<FloatingDock*>(this))
        show();
}

bool LineDock::hasShownItems() const { return lineLayout()->visibleCount() > 0; }

void LineDock::restoreItems(ISettings& store, const std::vector<int>& elements, std::vector<DockPanel*>& panels,
                            std::vector<ToolPalette*>& palettes, bool floating)
{
    for (int k : elements) {
        store.setArrayIndex(k);
        const QString kind = DockState::firstChildGroup(store);
        if (kind == QLatin1String("DockPanelGroup")) {
            // Made inside this line, so that it shows nowhere else before it is added.
            auto* group = new DockPanelGroup(this);
            group->restoreState(store, panels);
            if (group->count() >= 1)
                addWidget(group);
            else
                group->deleteLater();
        } else if (kind == QLatin1String("ToolPalette")) {
            store.beginGroup(QStringLiteral("ToolPalette"));
            const QString id = DockState::readText(store, QStringLiteral("IdString"));
            store.endGroup();
            auto found = std::find_if(palettes.begin(), palettes.end(),
                                      [&id](const ToolPalette* p) { return p && p->IdString() == id; });
            if (found == palettes.end())
                continue;
            ToolPalette* palette = *found;
            palettes.erase(found);
            if (!floating)
                palette->restoreState(store);
            // Out of its old line first, so that no two lines hold it.
            auto* line = qobject_cast<LineDock*>(palette->parentWidget());
            if (line == this)
                continue;
            if (line)
                line->removeWidget(palette);
            addWidget(palette);
        }
    }
}

} // namespace Tavno::GUI
