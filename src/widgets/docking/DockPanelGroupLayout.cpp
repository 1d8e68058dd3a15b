/*
 * Arranges a group's title row and current widget, and keeps the panel lists and the tab bar in
 * step. m_Items holds the panels in order and m_VisibleItems those with a tab, in the same order,
 * so a position in m_VisibleItems is also the tab's index in m_TabBar. m_CurrentIndex points into
 * m_VisibleItems and is -1 when no tab is current. Tab changes update these, then call
 * invalidate(); the setGeometry pass that follows shows the new widget and sets the buttons. The
 * tab bar reports its own changes to currentTabChanged, which ignores those already made here.
 */
#include "widgets/docking/DockPanelGroupLayout.h"

#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "widgets/TabBar.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelItem.h"
#include "widgets/docking/LineDock.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace Tavno::GUI {

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX;

// Sums are built in long long and cut here, because Qt accepts no widget size above this limit:
// 16777215 + 24 gives 16777215.
int capped(long long v) { return int(std::min<long long>(v, kMaxSize)); }

QToolButton* makeHeaderButton(DockPanelGroup* group, const char* icon)
{
    auto* button = new QToolButton(group);
    button->setAutoRaise(true);
    Style::setStyleIcon(button, icon, Style::tavnoShapeNone);
    // Clears the button's own hidden state, which the size methods read through isHidden(), even
    // while the group is not on screen.
    button->show();
    return button;
}

// Gives a widget no parent, unless it is already leaving its parent by itself (Qt takes the
// layout item of such a child while the child is on its way).
void unparent(QWidget* widget, QWidget* parent)
{
    if (widget && parent && widget->parentWidget() == parent && parent->children().contains(widget))
        widget->setParent(nullptr);
}

} // namespace

DockPanelGroupLayout::DockPanelGroupLayout(DockPanelGroup* group) : QLayout(group)
{
    // Makes Qt use maximumSize() as the group's maximum, so the limit follows the current panel.
    setSizeConstraint(QLayout::SetMaximumSize);

    m_CloseButton = makeHeaderButton(group, "Docking/close");
    m_CloseButton->setEnabled(false);
    connect(m_CloseButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonCloseClick);

    m_MinimizeButton = new QToolButton(group);
    m_MinimizeButton->setCheckable(true);
    // Checked means expanded. It is set before the connection below, so the slot does not run
    // during construction.
    m_MinimizeButton->setChecked(true);
    m_MinimizeButton->setAutoRaise(true);
    Style::setStyleIcon(m_MinimizeButton, "Docking/expander", Style::tavnoShapeNone);
    m_MinimizeButton->show();
    connect(m_MinimizeButton, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonMinimizeClick);

    m_MenuButton = makeHeaderButton(group, "Docking/menu_c");
    m_MenuButton->setEnabled(false);
    connect(m_MenuButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonMenuClick);

    m_TabBar = new TabBar(group);
    m_TabBar->setDrawBase(true);
    m_TabBar->setExpanding(false);
    m_TabBar->installEventFilter(this);
    m_TabBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // Lets presses on the bar reach the group behind it; updateTabBarState takes over from here.
    m_TabBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_TabBar->setUsesScrollButtons(false);
    m_TabBar->setElideMode(Qt::ElideRight);
    m_TabBar->show();
    QFont bold = m_TabBar->font();
    bold.setWeight(75);
    m_TabBar->setFont(bold);
    connect(m_TabBar, &QTabBar::currentChanged, this, &DockPanelGroupLayout::currentTabChanged);
    connect(m_TabBar, &QTabBar::tabMoved, this, &DockPanelGroupLayout::tabMoved);
    connect(m_TabBar, &QTabBar::tabCloseRequested, this, &DockPanelGroupLayout::onCloseTab);
}

DockPanelGroupLayout::~DockPanelGroupLayout()
{
    releasePanels();
    // The layout owns its items but not the panels. m_VisibleItems holds the same pointers, so it
    // is cleared and not deleted from.
    qDeleteAll(m_Items);
    m_Items.clear();
    m_VisibleItems.clear();
}

DockPanelGroup* DockPanelGroupLayout::group() const { return static_cast<DockPanelGroup*>(parentWidget()); }

DockPanelItem* DockPanelGroupLayout::itemOf(const DockPanel* panel) const
{
    for (DockPanelItem* item : m_Items)
        if (item->dockPanel() == panel)
            return item;
    return nullptr;
}

// ---- queries ----

int DockPanelGroupLayout::count() const { return m_Items.size(); }

QLayoutItem* DockPanelGroupLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so a bad index must return null.
    return index >= 0 && index < m_Items.size() ? m_Items.at(index) : nullptr;
}

DockPanel* DockPanelGroupLayout::panelAt(int index) const
{
    return index >= 0 && index < m_Items.size() ? m_Items.at(index)->dockPanel() : nullptr;
}

QWidget* DockPanelGroupLayout::currentWidget() const
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_VisibleItems.size())
        return nullptr;
    return m_VisibleItems.at(m_CurrentIndex)->widget();
}

DockPanel* DockPanelGroupLayout::currentPanel() const
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_VisibleItems.size())
        return nullptr;
    return m_VisibleItems.at(m_CurrentIndex)->dockPanel();
}

QWidget* DockPanelGroupLayout::tabWidget(int index) const
{
    DockPanel* panel = panelAt(index);
    return panel ? panel->widget() : nullptr;
}

int DockPanelGroupLayout::indexOf(const QWidget* widget) const
{
    // A null widget gives -1 and does not match a panel that has no widget yet.
    for (int i = 0; i < m_Items.size(); ++i)
        if (widget && m_Items.at(i)->dockPanel()->widget() == widget)
            return i;
    return -1;
}

int DockPanelGroupLayout::indexOf(const DockPanel* panel) const
{
    for (int i = 0; i < m_Items.size(); ++i)
        if (m_Items.at(i)->dockPanel() == panel)
            return i;
    return -1;
}

int DockPanelGroupLayout::visibleIndexOf(const DockPanel* panel) const
{
    for (int i = 0; i < m_VisibleItems.size(); ++i)
        if (m_VisibleItems.at(i)->dockPanel() == panel)
            return i;
    return -1;
}

bool DockPanelGroupLayout::isVisibleItem(DockPanelItem* item) const { return m_VisibleItems.contains(item); }

bool DockPanelGroupLayout::isCurrentTab(const DockPanel* panel) const
{
    return m_CurrentIndex >= 0 && m_CurrentIndex < m_VisibleItems.size() &&
           m_VisibleItems.at(m_CurrentIndex)->dockPanel() == panel;
}

bool DockPanelGroupLayout::isPinned() const
{
    return std::any_of(m_Items.begin(), m_Items.end(), [](DockPanelItem* i) { return i->dockPanel()->isPinned(); });
}

fDockArea DockPanelGroupLayout::allowedAreas() const
{
    // The group may dock where all of its panels may: one that allows left and right with one that
    // allows left and top leaves left. An empty group allows all sides.
    fDockArea areas = AllDockAreas;
    for (DockPanelItem* item : m_Items)
        areas &= item->dockPanel()->allowedAreas();
    return areas;
}

QString DockPanelGroupLayout::tabText(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return m_TabBar->tabText(index);
}

// A hidden expander means the group cannot be minimised, so it counts as expanded whatever its
// checked state.
bool DockPanelGroupLayout::isMinimized() const { return !m_MinimizeButton->isHidden() && !m_MinimizeButton->isChecked(); }

Qt::Orientations DockPanelGroupLayout::expandingDirections() const
{
    QWidget* w = currentWidget();
    return w ? w->sizePolicy().expandingDirections() : Qt::Orientations();
}

// ---- tabs ----

void DockPanelGroupLayout::updateTabBarState()
{
    const int n = m_VisibleItems.size();
    // With a single tab the group paints the title itself and must get the mouse there.
    m_TabBar->setAttribute(Qt::WA_TransparentForMouseEvents, n == 1);
    m_TabBar->setVisible(n > 1);
}

int DockPanelGroupLayout::insertTab(int index, DockPanel* panel)
{
    if (!panel)
        return -1;
    // A panel is in one group's tabs: left in another's, it would stay there after it is gone.
    if (DockPanelGroup* old = panel->Group())
        if (DockPanelGroupLayout* from = old->groupLayout())
            from->removeTab(panel);
    if (QWidget* w = panel->widget()) {
        // Stays hidden until setGeometry shows it as the current tab, so it does not cover the
        // widget in use.
        w->hide();
        if (w->parentWidget() != group())
            w->setParent(group());
    }
    // An index of -1 is huge when read unsigned, so it means the end; 9 with three items gives 3.
    // The count is taken after the removal above, which matters when the panel was already in this
    // group.
    const int at = int(std::min<unsigned>(unsigned(index), unsigned(m_Items.size())));
    m_Items.insert(at, new DockPanelItem(panel));
    panel->setGroup(group());
    // Without a widget, or with its flag off, the panel is in the group but has no tab until
    // showTab is called.
    if (panel->widget() && panel->visibleFlag())
        showTab(panel);
    return at;
}

void DockPanelGroupLayout::showTab(DockPanel* panel)
{
    if (!panel || !panel->widget())
        return;
    QList<DockPanelItem*> shown;
    int k = 0;
    // Rebuilds the shown list in item order, with k as the tab position reached. With items A, B,
    // C, tabs A and C, and C current at 1, showing B inserts tab 1 and moves the current index to
    // 2, which is still C.
    for (DockPanelItem* item : m_Items) {
        if (m_VisibleItems.contains(item)) {
            shown.append(item);
            ++k;
        } else if (item->dockPanel() == panel) {
            // SetCurrentTab can show a panel whose flag is off, so the flag is brought in line
            // here.
            panel->setVisibleFlag(true);
            shown.append(item);
            // The bar makes its first tab current and reports it at once. m_VisibleItems is still
            // empty then, so currentTabChanged returns and the index is set by hand below.
            m_TabBar->insertTab(k, panel->icon(), panel->toggleViewAction()->text());
            m_TabBar->setTabUsesCloseButton(k, panel->isCloseButtonVisible());
            // -1 read unsigned is at least k: a group without a current tab gets tab 0.
            if (unsigned(m_CurrentIndex) >= unsigned(k))
                ++m_CurrentIndex;
            ++k;
        }
    }
    m_VisibleItems = shown;
    updateTabBarState();
    // Runs for an already shown panel too; DockPanel::setVisible relies on this to bring back a
    // hidden group.
    group()->setVisible(!m_VisibleItems.isEmpty());
    invalidate();
    if (auto* line = qobject_cast<LineDock*>(group()->parentWidget()))
        line->showIfPlaced();
}

void DockPanelGroupLayout::hideTab(DockPanel* panel)
{
    // Leaves the panel's visible flag alone, so a panel taken out of one group is shown again by
    // insertTab in the next.
    const int v = visibleIndexOf(panel);
    if (v >= 0)
        hideTab(v);
}

void DockPanelGroupLayout::hideTab(int v)
{
    if (v < 0 || v >= m_VisibleItems.size())
        return;
    // The index is put right before the bar reacts. With A, B, C and C current at 2, hiding A
    // makes it 1, and the bar's report of tab 1 finds the same widget and changes nothing. If the
    // current tab itself goes, -1 lets the report select a new one.
    if (v == m_CurrentIndex) {
        if (QWidget* w = m_VisibleItems.at(v)->widget())
            w->hide();
        m_CurrentIndex = -1;
    } else if (m_CurrentIndex > v) {
        --m_CurrentIndex;
    }
    m_VisibleItems.removeAt(v);
    // The tab bar picks a new current tab by its own rule and reports it; the lists are ready.
    m_TabBar->removeTab(v);
    updateTabBarState();
    if (m_VisibleItems.isEmpty())
        group()->hide();
    invalidate();
}

void DockPanelGroupLayout::currentTabChanged(int v)
{
    if (m_VisibleItems.isEmpty())
        return;
    QWidget* old = currentWidget();
    if (v < 0 || v >= m_VisibleItems.size())
        return;
    QWidget* w = m_VisibleItems.at(v)->widget();
    // Returning for the same widget ends repeated reports; a panel without a widget cannot become
    // current.
    if (!w || w == old)
        return;
    if (old) {
        old->clearFocus();
        old->hide();
    }
    m_CurrentIndex = v;
    {
        // Keeps the bar from reporting the change back to this slot.
        const QSignalBlocker blocker(m_TabBar);
        m_TabBar->setCurrentIndex(v);
    }
    // Selecting another tab opens a minimised group, so a caller that wants it minimised must do
    // that afterwards.
    m_MinimizeButton->setChecked(true);
    // The new widget is still hidden here; the next setGeometry shows and places it.
    invalidate();
    emit currentChanged(v);
}

void DockPanelGroupLayout::SetCurrentTab(DockPanel* panel)
{
    DockPanelItem* item = itemOf(panel);
    if (!item)
        return;
    if (!m_VisibleItems.contains(item))
        showTab(panel);
    // If showTab refused a panel without a widget, indexOf gives -1 and the call has no effect.
    currentTabChanged(m_VisibleItems.indexOf(item));
}

void DockPanelGroupLayout::tabMoved(int from, int to)
{
    auto panelIndex = [this](int v) {
        return v >= 0 && v < m_VisibleItems.size() ? m_Items.indexOf(m_VisibleItems.at(v)) : -1;
    };
    // Tab positions skip hidden panels, so they are turned into item positions first. With items
    // A, H, B, C and H hidden, moving tab 0 to 1 moves item 0 to 2 and gives H, B, A, C, which
    // shows as B, A, C.
    const int a = panelIndex(from), b = panelIndex(to);
    if (a < 0 || b < 0)
        return;
    m_Items.move(a, b);
    QList<DockPanelItem*> shown;
    for (DockPanelItem* item : m_Items)
        if (m_VisibleItems.contains(item))
            shown.append(item);
    m_VisibleItems = shown;
    // The current index goes the other way: during a drag `to` is the dragged (current) tab.
    if (m_CurrentIndex == to)
        m_CurrentIndex = from;
}

void DockPanelGroupLayout::detachItem(DockPanelItem* item, bool reparentWidget)
{
    DockPanel* panel = item->dockPanel();
    // Hiding comes first, while the lists still hold the item; it also picks the next current tab.
    if (m_VisibleItems.contains(item))
        hideTab(panel);
    // Must come before the widget loses its parent. Qt takes the item of a child that leaves, and
    // one still listed would be taken a second time. The item itself is not freed here: removeTab
    // and forgetPanel delete it, takeAt hands it on.
    m_Items.removeOne(item);
    panel->setGroup(nullptr);
    if (reparentWidget)
        unparent(panel->widget(), group());
}

void DockPanelGroupLayout::removeTab(DockPanel* panel)
{
    DockPanelItem* item = itemOf(panel);
    if (!item)
        return;
    detachItem(item, true);
    delete item;
}

DockPanel* DockPanelGroupLayout::removeTab(int index)
{
    DockPanel* panel = panelAt(index);
    if (panel)
        removeTab(panel);
    return panel;
}

QLayoutItem* DockPanelGroupLayout::takeAt(int index)
{
    if (index < 0 || index >= m_Items.size())
        return nullptr;
    DockPanelItem* item = m_Items.at(index);
    detachItem(item, true);
    // As in other Qt layouts, the caller now owns the item.
    return item;
}

void DockPanelGroupLayout::addItem(QLayoutItem* item)
{
    // QLayoutItem is no QObject, so qobject_cast cannot be used.
    auto* panelItem = dynamic_cast<DockPanelItem*>(item);
    if (!panelItem) {
        // Only panel items belong to a group; anything else is dropped.
        delete item;
        return;
    }
    if (QWidget* w = panelItem->widget())
        if (w->parentWidget() != group())
            w->setParent(group());
    // Adds the item alone; making the tab and setting the panel's group is the work of insertTab.
    m_Items.append(panelItem);
}

void DockPanelGroupLayout::forgetPanel(DockPanel* panel)
{
    DockPanelItem* item = itemOf(panel);
    if (!item)
        return;
    // The panel is being destroyed, so its widget is left as a child of the group.
    detachItem(item, false);
    delete item;
}

void DockPanelGroupLayout::releasePanels()
{
    for (DockPanelItem* item : m_Items)
        item->dockPanel()->setGroup(nullptr);
}

// Changes the tab alone. The title is kept in the panel's toggle action, and showTab takes it from
// there the next time the panel is shown.
void DockPanelGroupLayout::setTabText(int visibleIndex, const QString& text) { m_TabBar->setTabText(visibleIndex, text); }

void DockPanelGroupLayout::setTabWidget(int index, QWidget* widget)
{
    DockPanel* panel = panelAt(index);
    if (!panel)
        return;
    QWidget* old = panel->widget();
    if (old) {
        old->hide();
        // Forgotten before it loses its parent: Qt takes the layout item of a leaving child, and
        // the panel would lose its place in the group.
        panel->forgetWidget();
        unparent(old, group());
    }
    panel->setWidgetPointer(widget);
    if (widget && widget->parentWidget() != group())
        widget->setParent(group());
    if (widget != old)
        showTab(panel);
}

void DockPanelGroupLayout::setMinimized(bool minimized)
{
    // The button's checked state is the one record of being minimised; changing it runs
    // buttonMinimizeClick. While the button is hidden the request is ignored.
    if (!m_MinimizeButton->isHidden() && !m_MinimizeButton->isChecked() != minimized)
        m_MinimizeButton->setChecked(!minimized);
}

// ---- buttons ----

void DockPanelGroupLayout::buttonCloseClick()
{
    // setGeometry shows this button when there is one tab, so index 0 is the panel meant. Closing
    // hides the panel, and its toggle action can bring it back.
    if (m_CurrentIndex == 0 && !m_VisibleItems.isEmpty())
        m_VisibleItems.at(0)->dockPanel()->setVisible(false);
}

void DockPanelGroupLayout::onCloseTab(int v)
{
    if (v >= 0 && v < m_VisibleItems.size())
        m_VisibleItems.at(v)->dockPanel()->setVisible(false);
}

void DockPanelGroupLayout::buttonMinimizeClick(bool)
{
    // The limit leaves out the widget's height while minimised: a title row of 24 with margins of
    // 1 gives a maximum height of 26, so the group folds up to its title.
    if (m_CurrentIndex >= 0)
        group()->setMaximumSize(maximumSize());
}

void DockPanelGroupLayout::buttonMenuClick()
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_VisibleItems.size())
        return;
    QMenu* menu = m_VisibleItems.at(m_CurrentIndex)->dockPanel()->menu();
    if (!menu)
        return;
    const QSize s = menu->sizeHint();
    const QPoint q = group()->mapToGlobal(QPoint(m_MenuButton->x(), m_MenuButton->y() + m_MenuButton->height()));
    QRect rect(q, s);
    // The screen the button is on: with a second screen, the primary one's edges would throw
    // the menu across the desktop.
    QScreen* screen = QGuiApplication::screenAt(q);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Shifts the menu back onto the screen: with a right edge at 1919, a menu 200 wide at x 1850
    // is moved to 1720.
    if (rect.right() > available.right())
        rect.moveRight(available.right());
    if (rect.bottom() > available.bottom())
        rect.moveBottom(available.bottom());
    menu->setGeometry(rect);
    menu->popup(rect.topLeft());
}

// ---- placement and sizes ----

void DockPanelGroupLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    if (r.right() < r.left() || r.bottom() < r.top()) {
        // The resize type holds for one pass, so each way out of this method clears it; left set,
        // it would make a later pass act like a resize.
        clearResizeType();
        return;
    }
    const QMargins m = contentsMargins();
    const int x0 = r.left() + m.left(), y0 = r.top() + m.top(), yb = r.bottom() - m.bottom();
    int right = r.right() - m.right() - 3;
    int rowHeight = m_TabBar->sizeHint().height();
    const int n = m_VisibleItems.size();
    const bool current = m_CurrentIndex >= 0 && m_CurrentIndex < n;

    // With more than one tab, each tab carries its own close button instead.
    const bool close = n == 1 && m_VisibleItems.at(0)->dockPanel()->isCloseButtonVisible();
    // Visibility is settled before place() runs, since place() gives a hidden button no room.
    m_CloseButton->setVisible(close);
    m_CloseButton->setEnabled(close);
    auto place = [&](QToolButton* button) {
        if (button->isHidden())
            return;
        const QSize h = button->sizeHint();
        // The row grows with the tallest button so far, and each button is centred in it: a bar of
        // 20 and a button of 24 make a row of 24.
        rowHeight = std::max(rowHeight, h.height());
        const int x = right - h.width() + 1;
        button->setGeometry(x, y0 + (rowHeight - h.height()) / 2, h.width(), h.height());
        // Buttons are set from right to left with 3 free pixels between them, the same 3 that the
        // size methods add for each button. With right at 196 and a width of 16, x is 181 and the
        // next button ends at 177.
        right = x - 4;
    };
    place(m_CloseButton);
    m_MinimizeButton->setVisible(std::any_of(m_VisibleItems.begin(), m_VisibleItems.end(), [](DockPanelItem* i) {
        return i->dockPanel()->isMinimizingEnabled();
    }));
    place(m_MinimizeButton);
    if (current) {
        DockPanel* panel = m_VisibleItems.at(m_CurrentIndex)->dockPanel();
        m_MenuButton->setVisible(panel->isMenuButtonVisible() && panel->menu());
        m_MenuButton->setEnabled(panel->menu() != nullptr);
    }
    place(m_MenuButton);

    const QSize bar = m_TabBar->sizeHint();
    // The bar gets the width it wants or what the buttons leave over, whichever is smaller.
    m_TabBar->setGeometry(x0, y0, std::min(bar.width(), right - x0 - 19), bar.height());
    rowHeight = std::max(rowHeight, bar.height());

    if (!current) {
        clearResizeType();
        return;
    }
    DockPanelItem* item = m_VisibleItems.at(m_CurrentIndex);
    const int top = y0 + rowHeight;
    const int xr = r.right() - m.right();
    QWidget* w = item->widget();
    if (!w) {
        clearResizeType();
        return;
    }
    if (isMinimized()) {
        w->hide();
        clearResizeType();
        return;
    }
    if (w->isHidden()) {
        // Placed by the pass that showing it asks for.
        w->show();
        invalidate();
        clearResizeType();
        return;
    }
    const QSize most = item->maximumSize();
    const int width = std::min(most.width(), xr - x0 + 1);
    int height = w->height();
    // On screen, a widget keeps its height unless a resize is under way. Otherwise it fills the
    // room below the title row, up to its maximum: a top of 25 and a bottom of 224 give 200. With
    // no room left, the old height stands.
    if (!w->isVisible() || m_ResizeType) {
        const int room = std::min(most.height(), yb - top + 1);
        if (room > 0)
            height = room;
    }
    item->setGeometry(QRect(x0, top, width, height));
    // A size set with the mouse becomes the panel's stored hint, which its saveState writes. Other
    // kinds of resize leave the hint alone.
    if (m_ResizeType & (WidthResizedByMouse | HeightResizedByMouse)) {
        DockPanel* panel = item->dockPanel();
        QSize hint = panel->sizeHint();
        if (m_ResizeType & WidthResizedByMouse)
            hint.setWidth(std::min(most.width(), xr - x0 + 1));
        if (m_ResizeType & HeightResizedByMouse)
            hint.setHeight(std::min(most.height(), yb - top + 1));
        panel->setSizeHint(hint);
    }
    clearResizeType();
}

QSize DockPanelGroupLayout::titleRowFromHints(bool cap) const
{
    long long width = 23, height = 0;
    for (QToolButton* b : {m_CloseButton, m_MinimizeButton, m_MenuButton})
        if (!b->isHidden()) {
            const QSize h = b->sizeHint();
            width += h.width() + 3;
            height = std::max<long long>(height, h.height());
        }
    // Counted even while the bar is hidden, because a single panel's title is painted in the same
    // row. Two buttons 16 wide and a bar of 100x20 give 23 + 2 * 19 + 100 = 161 by 20.
    const QSize bar = m_TabBar->sizeHint();
    width += bar.width();
    height = std::max<long long>(height, bar.height());
    if (cap)
        return QSize(capped(width), capped(height));
    return QSize(int(width), int(height));
}

QSize DockPanelGroupLayout::sizeHint() const
{
    QSize row = titleRowFromHints(false);
    // Title row and widget are stacked, so widths take the larger and heights add up: a row of
    // 161x20 over a 300x200 widget gives 300x220, and margins of 1 make it 302x222. Minimised, the
    // row alone counts.
    if (!isMinimized() && m_CurrentIndex >= 0 && m_CurrentIndex < m_VisibleItems.size()) {
        const QSize s = m_VisibleItems.at(m_CurrentIndex)->sizeHint();
        row.setWidth(std::max(row.width(), s.width()));
        row.rheight() += s.height();
    }
    const QMargins m = contentsMargins();
    return QSize(row.width() + m.left() + m.right(), row.height() + m.top() + m.bottom());
}

QSize DockPanelGroupLayout::minimumSize() const
{
    // Starts from the bar's wanted height, so the title row stays readable, while the widths below
    // use explicit minimums and let the row be squeezed.
    long long width = 23, height = m_TabBar->sizeHint().height();
    for (QToolButton* b : {m_CloseButton, m_MinimizeButton, m_MenuButton})
        if (!b->isHidden()) {
            const QSize s = b->minimumSize();
            width += s.width() + 3;
            height = std::max<long long>(height, s.height());
        }
    const QSize bar = m_TabBar->minimumSize();
    width += bar.width();
    height = std::max<long long>(height, bar.height());
    if (!isMinimized() && m_CurrentIndex >= 0 && m_CurrentIndex < m_VisibleItems.size()) {
        const QSize s = m_VisibleItems.at(m_CurrentIndex)->minimumSize();
        width = std::max<long long>(width, s.width());
        height += s.height();
    }
    const QMargins m = contentsMargins();
    return QSize(capped(width + m.left() + m.right()), capped(height + m.top() + m.bottom()));
}

QSize DockPanelGroupLayout::maximumSize() const
{
    const QSize row = titleRowFromHints(true);
    long long width = row.width(), height = row.height();
    if (m_CurrentIndex >= 0 && m_CurrentIndex < m_VisibleItems.size()) {
        const QSize s = m_VisibleItems.at(m_CurrentIndex)->maximumSize();
        // The widget's width counts even when minimised, so folding the group changes its height
        // limit alone. The row is the lower bound: a widget at most 100 wide under a row of 161
        // gives 161.
        width = std::max<long long>(width, s.width());
        if (!isMinimized())
            height += s.height();
    }
    const QMargins m = contentsMargins();
    // Capped after adding, since a widget without a limit of its own already stands at Qt's
    // maximum before the row and margins are added.
    return QSize(capped(width + m.left() + m.right()), capped(height + m.top() + m.bottom()));
}

} // namespace Tavno::GUI
