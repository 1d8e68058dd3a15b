/*
 * Paints the group's frame and title row, hands mouse input and tab calls to DockPanelGroupLayout,
 * and moves panels between groups and floating docks. The layout holds the panels; this class
 * decides what happens to a group that loses them. Panels should leave through removeDockPanel,
 * which also schedules an emptied group for deletion, while the layout's removeTab alone leaves
 * the empty group standing. detach moves this group as it is, startDrag builds a new group for one
 * panel, and both pass the mouse to a new FloatingDock. restoreState pulls the recorded panels in
 * from the groups they are in now.
 */
#include "widgets/docking/DockPanelGroup.h"

#include "app/style/Skin.h"
#include "widgets/TabBar.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/DockPanelItem.h"
#include "widgets/docking/DockStateStore.h"
#include "widgets/docking/Docking.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDock.h"

#include <QAction>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace Tavno::GUI {

DockPanelGroup::DockPanelGroup(QWidget* parent) : BaseDock(parent)
{
    // Stays hidden until showTab gives the group its first tab.
    hide();
    // Window opacity acts on top-level widgets, so this matters while the group has no parent.
    setWindowOpacity(0.0);
    setAutoFillBackground(true);
    auto* layout = new DockPanelGroupLayout(this);
    connect(layout, &DockPanelGroupLayout::currentChanged, this, &DockPanelGroup::currentChanged);
    // Leaves one pixel on each side for the border lines that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->invalidate();
}

DockPanelGroup::~DockPanelGroup()
{
    // The line has to drop the group before it is gone.
    if (auto* line = qobject_cast<LineDock*>(parentWidget()))
        line->removeWidget(this);
    if (DockPanelGroupLayout* layout = groupLayout())
        layout->releasePanels();
}

DockPanelGroupLayout* DockPanelGroup::groupLayout() const { return qobject_cast<DockPanelGroupLayout*>(layout()); }

fDockType DockPanelGroup::GetDockType() const { return PanelDockType; }

// Two numberings meet in these forwards. currentIndex, setTabText and SetCurrentTab(int) count
// shown tabs; count, indexOf, tabWidget and setTabWidget count all panels, hidden ones included.
// With panels A, B and C and A hidden, B is panel 1 but tab 0.
int DockPanelGroup::currentIndex() const { return groupLayout()->currentIndex(); }
QWidget* DockPanelGroup::currentWidget() const { return groupLayout()->currentWidget(); }
bool DockPanelGroup::isCurrentTab(const DockPanel* panel) const { return groupLayout()->isCurrentTab(panel); }
QWidget* DockPanelGroup::tabWidget(int index) const { return groupLayout()->tabWidget(index); }
bool DockPanelGroup::isPinned() const { return groupLayout()->isPinned(); }
fDockArea DockPanelGroup::allowedAreas() const { return groupLayout()->allowedAreas(); }
int DockPanelGroup::count() const { return groupLayout()->count(); }
int DockPanelGroup::indexOf(DockPanel* panel) const { return groupLayout()->indexOf(panel); }
QString DockPanelGroup::tabText(int index) const { return groupLayout()->tabText(index); }
void DockPanelGroup::setTabText(int index, const QString& text) { groupLayout()->setTabText(index, text); }
void DockPanelGroup::setTabWidget(int index, QWidget* widget) { groupLayout()->setTabWidget(index, widget); }
void DockPanelGroup::setMinimized(bool minimized) { groupLayout()->setMinimized(minimized); }
bool DockPanelGroup::isMinimized() const { return groupLayout()->isMinimized(); }
void DockPanelGroup::SetCurrentTab(int index) { groupLayout()->currentTabChanged(index); }
void DockPanelGroup::SetCurrentTab(DockPanel* panel) { groupLayout()->SetCurrentTab(panel); }
void DockPanelGroup::showDockPanel(DockPanel* panel) { groupLayout()->showTab(panel); }
void DockPanelGroup::hideDockPanel(DockPanel* panel) { groupLayout()->hideTab(panel); }

void DockPanelGroup::addDockPanel(DockPanel* panel) { insertDockPanel(-1, panel); }

void DockPanelGroup::insertDockPanel(int index, DockPanel* panel)
{
    // A panel that is already here keeps its position, whatever index is given.
    if (!panel || panel->Group() == this)
        return;
    // insertTab would also take the panel out of its old group, but without the check that deletes
    // that group when it is empty.
    if (DockPanelGroup* old = panel->Group())
        old->removeDockPanel(panel);
    groupLayout()->insertTab(index, panel);
}

void DockPanelGroup::deleteIfEmpty()
{
    // Counts hidden panels too, so a group whose panels are all hidden stays alive.
    if (count() != 0)
        return;
    if (auto* line = qobject_cast<LineDock*>(parentWidget()))
        line->removeWidget(this);
    // Deferred, because callers go on using the group after the last panel is taken:
    // addDockPanelGroup asks for its count again, and startDrag runs on the group itself.
    deleteLater();
}

void DockPanelGroup::removeDockPanel(DockPanel* panel)
{
    groupLayout()->removeTab(panel);
    deleteIfEmpty();
}

DockPanel* DockPanelGroup::removeDockPanel(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    DockPanel* panel = groupLayout()->removeTab(index);
    deleteIfEmpty();
    return panel;
}

void DockPanelGroup::addDockPanelGroup(DockPanelGroup* other)
{
    if (!other || other == this)
        return;
    // An empty group takes over the size of the one it absorbs.
    if (count() == 0)
        resize(other->size());
    DockPanelGroupLayout* from = other->groupLayout();
    // Read before the move, since each removed tab can change which panel is current.
    DockPanel* currentPanel = from->currentPanel();
    while (other->count() > 0) {
        // Taking panel 0 each time and appending it keeps the order: A, B, C arrive as A, B, C.
        // The last removal schedules `other` for deletion, so callers must not keep it.
        DockPanel* panel = other->removeDockPanel(0);
        if (!panel)
            break;
        groupLayout()->insertTab(-1, panel);
        if (panel == currentPanel)
            groupLayout()->SetCurrentTab(panel);
    }
}

void DockPanelGroup::addItem(QObject* source, PDockOptions)
{
    // DockList::comeToMe passes the dragged dock as the source; anything but a floating dock is
    // ignored. The zone is not needed, as the panels join the tabs wherever the drop was.
    auto* floating = qobject_cast<FloatingDock*>(source);
    if (!floating)
        return;
    QWidget* w = floating->removeWidget(0);
    if (auto* group = qobject_cast<DockPanelGroup*>(w))
        addDockPanelGroup(group);
}

void DockPanelGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPen entry = painter.pen();
    const int w = width(), h = height();
    // The title row is as high as the tab bar wants to be, even while the bar is hidden.
    const int t = groupLayout()->tabBar()->sizeHint().height();
    const QPalette& pal = palette();

    painter.setPen(pal.color(QPalette::Active, QPalette::Light));
    painter.drawLine(0, h - 1, 0, 0);
    painter.drawLine(0, 0, w - 1, 0);

    const QColor window = pal.color(QPalette::Active, QPalette::Window);
    QLinearGradient gradient(0, 0, 0, t - 2);
    gradient.setColorAt(0, window.lighter(105));
    gradient.setColorAt(1, window.darker(110));
    painter.fillRect(QRect(1, 1, w - 2, t - 2), gradient);

    painter.setPen(Style::Skin::getColor(Style::Skin::TabLineHighlight, pal.color(QPalette::Dark)));
    painter.drawLine(1, t - 1, w - 1, t - 1);

    painter.setPen(pal.color(QPalette::Active, QPalette::Dark));
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, w - 1, 0);

    // updateTabBarState hides the bar for a single tab, so its title is drawn by hand. The bar
    // holds shown panels alone, so tab 0 is the right one even if hidden panels come before it.
    if (groupLayout()->visibleCount() == 1) {
        QFont font = painter.font();
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(pal.color(QPalette::WindowText));
        const QString title = count() > 0 ? groupLayout()->tabBar()->tabText(0) : QString();
        painter.drawText(QRect(11, 1, w - 22, t - 2), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    painter.setPen(entry);
}

// ---- mouse ----

void DockPanelGroup::mousePressEvent(QMouseEvent* event)
{
    // When the layout does not want the press, the event stays unaccepted and Qt offers it to the
    // parent widget.
    if (event->button() == Qt::LeftButton)
        event->setAccepted(groupLayout()->onMousePress(event->globalPos()));
    else
        event->ignore();
}

void DockPanelGroup::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no single button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        event->setAccepted(groupLayout()->onMouseMove(event->globalPos()));
    else
        event->setAccepted(false);
}

void DockPanelGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        groupLayout()->onMouseRelease();
}

void DockPanelGroup::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->setAccepted(groupLayout()->onMouseDoubleClick(event->globalPos()));
    else
        event->setAccepted(false);
}

namespace {

QRect grownByFrame(const QWidget* w, QRect r)
{
    // With a frame width of 4, a 200x150 rectangle at (100, 100) becomes 208x158 at (96, 96).
    const int f = w->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, nullptr);
    return r.adjusted(-f, -f, f, f);
}

} // namespace

void DockPanelGroup::detach(const QPoint& pos, const QPoint& pressPos)
{
    auto* line = qobject_cast<LineDock*>(parentWidget());
    if (!line)
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int w = width();
    const QSize hint = sizeHint();
    int x = topLeft.x();
    // A group wider than its hint shrinks when it floats, and must still lie under the pointer.
    // With left edge 100, width 400, hint 200 and a press at 300, the share is 0.5 and x becomes
    // 300 - 100 = 200, so the pointer is again in the middle.
    if (w > hint.width()) {
        // The grabbed point keeps its share of the (narrower) width.
        const float share = float(pressPos.x() - topLeft.x()) / float(w);
        x = int(float(pressPos.x()) - float(hint.width()) * share);
    }
    // The pointer's travel since the press is added, so the dock does not lag behind the drag.
    const QRect rect = grownByFrame(this, QRect(QPoint(x + pos.x() - pressPos.x(), topLeft.y() + pos.y() - pressPos.y()), hint));
    // Fetched while the group is still in the line; the line is not used again after the removal.
    QWidget* host = line->parentWidget();
    line->removeWidget(this);
    auto* floating = new FloatingDock(host);
    floating->addWidget(this);
    SetMouseGrabberWidget(floating);
    floating->startMoving(pos);
    floating->setWindowOpacity(0.75);
    floating->setGeometry(rect);
    floating->raise();
    floating->show();
}

void DockPanelGroup::startDrag(const QPoint& pos, const QPoint& pressPos, int index)
{
    auto* dock = qobject_cast<BaseDock*>(parentWidget());
    if (!dock)
        return;
    // The panel and the sizes are read before the removal, which changes this group's size hint
    // and may schedule the group for deletion.
    DockPanel* panel = groupLayout()->panelAt(index);
    if (!panel)
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QSize hint = sizeHint();
    const QRect rect = grownByFrame(this, QRect(QPoint(topLeft.x() + pos.x() - pressPos.x(), topLeft.y() + pos.y() - pressPos.y()), hint));
    QWidget* top = dock;
    // Climbs past window borders, so a panel dragged out of a floating dock gets the outermost
    // widget as its parent and not that floating dock.
    while (top->parentWidget())
        top = top->parentWidget();
    auto* group = new DockPanelGroup(nullptr);
    removeDockPanel(index);
    group->addDockPanel(panel);
    auto* floating = new FloatingDock(top);
    floating->addWidget(group);
    SetMouseGrabberWidget(floating);
    floating->startMoving(pos);
    floating->setWindowOpacity(0.75);
    floating->raise();
    floating->show();
    floating->setGeometry(rect);
}

// ---- saved state ----

void DockPanelGroup::saveState(ISettings& store)
{
    DockPanelGroupLayout* layout = groupLayout();
    store.beginWriteArray(QStringLiteral("DockPanelGroup"), -1);
    // Written before the first setArrayIndex, so these two values belong to the group and not to a
    // panel. restoreState reads them at the same point. ActiveTab counts shown tabs.
    store.setValue(QStringLiteral("ActiveTab"), layout->currentIndex());
    store.setValue(QStringLiteral("Minimized"), layout->isMinimized());
    for (int i = 0; i < layout->count(); ++i) {
        store.setArrayIndex(i);
        layout->panelAt(i)->saveState(store);
    }
    store.endArray();
}

void DockPanelGroup::restoreState(ISettings& store, std::vector<DockPanel*>& panels)
{
    DockPanelGroupLayout* layout = groupLayout();
    const std::vector<int> elements = DockState::presentElements(store, QStringLiteral("DockPanelGroup"));
    store.beginReadArray(QStringLiteral("DockPanelGroup"));
    // A missing value gives -1, which currentTabChanged ignores.
    const int active = DockState::readInt(store, QStringLiteral("ActiveTab"), -1);
    const bool minimized = DockState::readBool(store, QStringLiteral("Minimized"), false);
    for (int k : elements) {
        store.setArrayIndex(k);
        store.beginGroup(QStringLiteral("DockPanel"));
        const QString id = DockState::readText(store, QStringLiteral("IdString"));
        const bool visible = DockState::readBool(store, QStringLiteral("Visible"), false);
        constexpr int most = DockState::kMaxStoredExtent;
        const QSize size = DockState::boundedSize(DockState::readInt(store, QStringLiteral("Width"), 0, 0, most),
                                                  DockState::readInt(store, QStringLiteral("Height"), 0, 0, most));
        const int savedWidth = DockState::readInt(store, QStringLiteral("SavedWidth"), 0, 0, most);
        const int savedHeight = DockState::readInt(store, QStringLiteral("SavedHeight"), 0, 0, most);
        store.endGroup();
        auto found = std::find_if(panels.begin(), panels.end(),
                                  [&id](const DockPanel* p) { return p && p->IdString() == id; });
        // A record whose id matches no panel on offer is skipped.
        if (found == panels.end())
            continue;
        DockPanel* panel = *found;
        // Taken off the list, so a later record with the same id cannot claim this panel again.
        panels.erase(found);
        if (panel->widget() && size.width() >= 1 && size.height() >= 1)
            panel->widget()->resize(size);
        // A panel already in this group keeps its place among the tabs. Any other leaves through
        // removeDockPanel, so the group it empties goes away.
        if (panel->Group() != this) {
            if (DockPanelGroup* old = panel->Group())
                old->removeDockPanel(panel);
            layout->insertTab(-1, panel);
        }
        panel->setVisible(visible);
        // Zero for both means that no hint was stored, and the panel keeps the one it has.
        if (savedWidth != 0 || savedHeight != 0)
            panel->setSizeHint(DockState::boundedSize(savedWidth, savedHeight));
    }
    store.endArray();
    // Has to wait for all panels, because the index counts shown tabs. Minimising comes last:
    // selecting a tab checks the expander button and would open the group again.
    layout->currentTabChanged(active);
    setMinimized(minimized);
}

} // namespace Tavno::GUI
