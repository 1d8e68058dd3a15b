/*
 * Keeps a panel's widget, visibility flag and size hint, and asks its group's layout to do what
 * the user sees, such as adding or dropping a tab. The constructor puts the panel into a new group
 * of its own; later moves change m_Group from the layout's side. Between two groups m_Group is
 * null, and then the calls that go through layoutOf change the panel's own state and nothing on
 * screen.
 */
#include "widgets/docking/DockPanel.h"

#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelGroupLayout.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace Tavno::GUI {

namespace {
DockPanelGroupLayout* layoutOf(DockPanelGroup* group)
{
    return group ? qobject_cast<DockPanelGroupLayout*>(group->layout()) : nullptr;
}
} // namespace

DockPanel::DockPanel(const char* id, QWidget* parent) : QObject(parent), m_Id(id ? QByteArray(id) : QByteArray())
{
    m_ToggleViewAction = new QAction(this);
    m_ToggleViewAction->setCheckable(true);
    m_ToggleViewAction->setChecked(true);
    // Bound to triggered, not toggled: setVisible calls setChecked, which emits toggled and would
    // call back into setVisible.
    connect(m_ToggleViewAction, &QAction::triggered, this, &DockPanel::setVisible);
    auto* group = new DockPanelGroup(parent);
    if (DockPanelGroupLayout* layout = layoutOf(group))
        layout->insertTab(-1, this);
}

DockPanel::~DockPanel()
{
    if (DockPanelGroupLayout* layout = layoutOf(m_Group))
        layout->forgetPanel(this);
    m_Group = nullptr;
}

void DockPanel::setMenu(QMenu* menu) { m_Menu = menu; }

QMenu* DockPanel::menu() const { return static_cast<QMenu*>(m_Menu.data()); }

QString DockPanel::IdString() const { return QString::fromLatin1(m_Id.constData()); }

QWidget* DockPanel::setWidget(QWidget* widget)
{
    if (widget == m_Widget)
        return nullptr;
    QWidget* previous = m_Widget;
    if (previous) {
        previous->hide();
        // Forgotten before it leaves the group widget, so the group's layout no longer knows it.
        m_Widget = nullptr;
        previous->setParent(nullptr);
        // The stored hint was measured for the old widget.
        m_SizeHint.reset();
    }
    if (!widget)
        return previous;
    widget->adjustSize();
    const QSize size = widget->size();
    widget->hide();
    if (widget->parentWidget() != m_Group)
        widget->setParent(m_Group);
    m_Widget = widget;
    // Must follow the assignment of m_Widget, whose maximum size clips the hint: 400x200 under a
    // maximum of 300x300 is stored as 300x200.
    setSizeHint(size);
    if (m_Visible)
        if (DockPanelGroupLayout* layout = layoutOf(m_Group))
            layout->showTab(this);
    return previous;
}

void DockPanel::setWindowTitle(const QString& title)
{
    // The action's text is the one store of the title; showTab reads it when a hidden panel gets
    // its tab back.
    m_ToggleViewAction->setText(title);
    if (DockPanelGroupLayout* layout = layoutOf(m_Group)) {
        const int v = layout->visibleIndexOf(this);
        if (v >= 0)
            layout->setTabText(v, title);
    }
}

QString DockPanel::windowTitle() const { return m_ToggleViewAction->text(); }

bool DockPanel::isVisible() const { return m_Widget && m_Visible; }

bool DockPanel::isActive() const
{
    DockPanelGroupLayout* layout = layoutOf(m_Group);
    return layout && layout->isCurrentTab(this);
}

void DockPanel::SetCurrentTab()
{
    if (DockPanelGroupLayout* layout = layoutOf(m_Group))
        layout->SetCurrentTab(this);
}

QRect DockPanel::geometry() const { return m_Widget ? m_Widget->geometry() : QRect(); }

void DockPanel::setGeometry(const QRect& rect)
{
    if (m_Widget)
        m_Widget->setGeometry(rect);
}

QSize DockPanel::sizeHint() const
{
    if (!m_Widget)
        return QSize(0, 0);
    // Clipped again on reading, as the widget's maximum may have shrunk since the hint was stored.
    if (m_SizeHint)
        return m_SizeHint->boundedTo(m_Widget->maximumSize());
    return m_Widget->size();
}

void DockPanel::setSizeHint(QSize size)
{
    // A negative side clears the hint, so passing QSize() makes sizeHint fall back to the widget's
    // current size.
    if (size.width() < 0 || size.height() < 0) {
        m_SizeHint.reset();
        return;
    }
    const QSize most = m_Widget ? m_Widget->maximumSize() : QSize(0, 0);
    m_SizeHint = size.boundedTo(most);
}

QSize DockPanel::minimumSize() const
{
    if (!m_Widget)
        return QSize(0, 0);
    QSize s = m_Widget->minimumSize();
    const QSize hint = m_Widget->minimumSizeHint();
    // Each side falls back by itself: a minimum of 120x0 with a hint of 80x40 gives 120x40.
    if (s.width() <= 0)
        s.setWidth(hint.width());
    if (s.height() <= 0)
        s.setHeight(hint.height());
    if (s.width() < 0 || s.height() < 0)
        return QSize(0, 0);
    return s;
}

QSize DockPanel::maximumSize() const { return m_Widget ? m_Widget->maximumSize() : QSize(0, 0); }

void DockPanel::setVisible(bool visible)
{
    // Lets a call with an unchanged flag through when the group itself is hidden or shown against
    // it, so show() can bring back a hidden group.
    const bool groupDiffers = m_Group && m_Group->isVisible() != visible;
    if (visible == m_Visible && !groupDiffers)
        return;
    m_Visible = visible;
    m_ToggleViewAction->setChecked(visible);
    DockPanelGroupLayout* layout = layoutOf(m_Group);
    if (!layout)
        return;
    if (!visible)
        layout->hideTab(this);
    else if (m_Widget)
        layout->showTab(this);
}

void DockPanel::saveState(ISettings& store)
{
    store.beginGroup(QStringLiteral("DockPanel"));
    store.setValue(QStringLiteral("IdString"), IdString());
    // Saves the flag, not isVisible(), so a panel without a widget keeps its setting.
    store.setValue(QStringLiteral("Visible"), m_Visible);
    if (m_Widget) {
        store.setValue(QStringLiteral("Width"), m_Widget->width());
        store.setValue(QStringLiteral("Height"), m_Widget->height());
    }
    if (m_SizeHint) {
        store.setValue(QStringLiteral("SavedWidth"), m_SizeHint->width());
        store.setValue(QStringLiteral("SavedHeight"), m_SizeHint->height());
    }
    store.endGroup();
}

} // namespace Tavno::GUI
