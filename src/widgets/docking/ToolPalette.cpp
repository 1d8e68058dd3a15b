#include "widgets/docking/ToolPalette.h"

#include "widgets/docking/DockStateStore.h"
#include "widgets/docking/Docking.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDock.h"
#include "widgets/docking/StyleOptionToolPalette.h"
#include "widgets/docking/TavnoMainWindow.h"
#include "widgets/docking/ToolPaletteItems.h"
#include "widgets/docking/ToolPaletteLayout.h"

#include <QAction>
#include <QActionEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidgetAction>

namespace Tavno::GUI {

ToolPalette::ToolPalette(const char* name, QWidget* parent) : QWidget(parent), m_IdString(name ? QByteArray(name) : QByteArray())
{
    m_ToggleViewAction = new QAction(this);
    m_ToggleViewAction->setCheckable(true);
    m_ToggleViewAction->setChecked(true);
    const int frame = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, nullptr);
    setContentsMargins(frame, frame, frame, frame);
    new ToolPaletteLayout(this);
    connect(m_ToggleViewAction, &QAction::triggered, this, &ToolPalette::setVisible);
}

ToolPalette::~ToolPalette() = default;

ToolPaletteLayout* ToolPalette::paletteLayout() const { return static_cast<ToolPaletteLayout*>(layout()); }

QString ToolPalette::IdString() const { return QString::fromLatin1(m_IdString.constData()); }

QString ToolPalette::windowTitle() const { return m_ToggleViewAction->text(); }

void ToolPalette::setWindowTitle(const QString& title) { m_ToggleViewAction->setText(title); }

// ---- filling ----

QAction* ToolPalette::own(QAction* action)
{
    m_OwnActions.append(action);
    return action;
}

int ToolPalette::itemIndexOf(QAction* action) const { return action ? paletteLayout()->indexOf(action) : -1; }

QAction* ToolPalette::actionOfItem(int index) const
{
    auto* item = dynamic_cast<ToolPaletteItem*>(paletteLayout()->itemAt(index));
    return item ? item->action() : nullptr;
}

void ToolPalette::addAction(QAction* action)
{
    if (!action)
        return;
    QWidget::addAction(action);
    paletteLayout()->insertAction(-1, action);
}

QAction* ToolPalette::addAction(const QString& text)
{
    auto* action = new QAction(text, this);
    addAction(action);
    return own(action);
}

QAction* ToolPalette::addAction(const QIcon& icon, const QString& text)
{
    auto* action = new QAction(icon, text, this);
    addAction(action);
    return own(action);
}

QAction* ToolPalette::addAction(const QString& text, const QObject* receiver, const char* member)
{
    auto* action = new QAction(text, this);
    QObject::connect(action, SIGNAL(triggered(bool)), receiver, member);
    addAction(action);
    return own(action);
}

QAction* ToolPalette::addAction(const QIcon& icon, const QString& text, const QObject* receiver, const char* member)
{
    auto* action = new QAction(icon, text, this);
    QObject::connect(action, SIGNAL(triggered(bool)), receiver, member);
    addAction(action);
    return own(action);
}

QAction* ToolPalette::addSeparator()
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    addAction(action);
    return own(action);
}

QAction* ToolPalette::addWidget(QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    addAction(action);
    return own(action);
}

void ToolPalette::insertAction(QAction* before, QAction* action)
{
    if (!action)
        return;
    const int i = itemIndexOf(before);
    if (i >= 0) {
        QWidget::insertAction(before, action);
        paletteLayout()->insertAction(i, action);
    } else {
        QWidget::addAction(action);
        paletteLayout()->insertAction(-1, action);
    }
}

void ToolPalette::insertAction(int index, QAction* action)
{
    if (!action)
        return;
    if (QAction* before = actionOfItem(index))
        QWidget::insertAction(before, action);
    else
        QWidget::addAction(action);
    paletteLayout()->insertAction(index, action);
}

QAction* ToolPalette::insertWidget(QAction* before, QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    insertAction(before, action);
    return own(action);
}

QAction* ToolPalette::insertWidget(int index, QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    insertAction(index, action);
    return own(action);
}

QAction* ToolPalette::insertSeparator(QAction* before)
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    insertAction(before, action);
    return own(action);
}

QAction* ToolPalette::insertSeparator(int index)
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    insertAction(index, action);
    return own(action);
}

QAction* ToolPalette::addSpacer()
{
    QAction* action = paletteLayout()->insertSpacer(-1);
    QWidget::addAction(action);
    return action;
}

QAction* ToolPalette::insertSpacer(QAction* before)
{
    const int i = itemIndexOf(before);
    if (i < 0)
        return addSpacer();
    QAction* action = paletteLayout()->insertSpacer(i);
    QWidget::insertAction(before, action);
    return action;
}

QAction* ToolPalette::insertSpacer(int index)
{
    QAction* before = actionOfItem(index);
    QAction* action = paletteLayout()->insertSpacer(index);
    if (before)
        QWidget::insertAction(before, action);
    else
        QWidget::addAction(action);
    return action;
}

void ToolPalette::clear()
{
    paletteLayout()->deleteAllItems();
    while (!m_OwnActions.isEmpty()) {
        QAction* action = m_OwnActions.takeFirst();
        removeAction(action);
        delete action;
    }
    for (QAction* action : actions())
        removeAction(action);
}

// ---- queries ----

QWidget* ToolPalette::widgetForAction(QAction* action) const
{
    const int i = itemIndexOf(action);
    auto* item = i >= 0 ? dynamic_cast<ToolPaletteItem*>(paletteLayout()->itemAt(i)) : nullptr;
    return item ? item->itemWidget() : nullptr;
}

QAction* ToolPalette::actionAt(const QPoint& pos) const
{
    QWidget* child = childAt(pos);
    if (!child)
        return nullptr;
    ToolPaletteLayout* l = paletteLayout();
    for (int i = 0; i < l->count(); ++i)
        if (auto* item = dynamic_cast<ToolPaletteItem*>(l->itemAt(i)))
            if (item->itemWidget() == child)
                return item->action();
    return nullptr;
}

// ---- properties ----

Qt::Orientation ToolPalette::orientation() const { return paletteLayout()->orientation(); }

void ToolPalette::setOrientation(Qt::Orientation orientation) { paletteLayout()->setOrientation(orientation); }

QSize ToolPalette::iconSize() const { return paletteLayout()->iconSize(); }

void ToolPalette::setIconSize(const QSize& size) { paletteLayout()->setIconSize(size); }

bool ToolPalette::isMovable() const { return paletteLayout()->isMovable(); }

void ToolPalette::setMovable(bool movable) { paletteLayout()->setMovable(movable); }

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    if (style == m_ToolButtonStyle)
        return;
    m_ToolButtonStyle = style;
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(style);
}

void ToolPalette::setAllowedAreas(fDockArea areas)
{
    areas &= AllDockAreas;
    if (areas == m_AllowedAreas)
        return;
    m_AllowedAreas = areas;
    emit allowedAreasChanged(areas);
}

void ToolPalette::setVisible(bool visible)
{
    m_ToggleViewAction->setChecked(visible);
    QWidget::setVisible(visible);
}

// ---- tearing out ----

void ToolPalette::detach(const QPoint& globalPos, const QPoint& pressPoint)
{
    auto* line = qobject_cast<LineDock*>(parentWidget());
    if (!line)
        return;
    QRect r = QRect(line->mapToGlobal(pos()), size()).translated(globalPos - pressPoint);
    if (orientation() == Qt::Horizontal) {
        // A quarter turn clockwise about the pointer.
        const int gx = globalPos.x(), gy = globalPos.y();
        r = QRect(gx + gy - r.bottom(), gy + r.left() - gx, r.height(), r.width());
    }
    const int frame = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, nullptr);
    r.adjust(-frame, -frame, frame, frame);
    QWidget* host = line->parentWidget();
    line->removeWidget(this);
    setOrientation(Qt::Vertical);
    auto* floating = new FloatingDock(host);
    floating->addWidget(this);
    SetMouseGrabberWidget(floating);
    floating->startMoving(globalPos);
    floating->setWindowOpacity(0.75);
    floating->setGeometry(r);
    floating->raise();
    floating->show();
}

// ---- painting and events ----

void ToolPalette::initStyleOption(StyleOptionToolPalette* option) const
{
    if (!option)
        return;
    option->initFrom(this);
    if (orientation() == Qt::Horizontal)
        option->state |= QStyle::State_Horizontal;
    option->movable = isMovable();
    option->spacing = paletteLayout()->spacing();
    option->dockArea = 0;
    if (QWidget* line = parentWidget())
        if (auto* window = qobject_cast<TavnoMainWindow*>(line->parentWidget()))
            window->getStyleOptionInfo(option, this);
}

void ToolPalette::paintEvent(QPaintEvent*)
{
    StyleOptionToolPalette option;
    initStyleOption(&option);
    QPainter painter(this);
    style()->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 1), &option, &painter, this);
    if (option.movable) {
        option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (option.rect.isValid())
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
    }
}

void ToolPalette::mousePressEvent(QMouseEvent* event) { event->setAccepted(paletteLayout()->onMousePress(event)); }

void ToolPalette::mouseMoveEvent(QMouseEvent* event) { event->setAccepted(paletteLayout()->onMouseMove(event)); }

void ToolPalette::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        paletteLayout()->onMouseRelease();
    event->ignore();
}

void ToolPalette::actionEvent(QActionEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionRemoved: {
        const int i = itemIndexOf(event->action());
        if (i >= 0)
            delete paletteLayout()->takeAt(i);
        break;
    }
    case QEvent::ActionChanged:
        paletteLayout()->invalidate();
        break;
    default:
        break;
    }
}

bool ToolPalette::event(QEvent* event)
{
    if (event->type() == QEvent::HideToParent)
        updateGeometry();
    else if (event->type() == QEvent::ShowToParent) {
        if (auto* line = qobject_cast<LineDock*>(parentWidget()))
            line->showIfPlaced();
        else if (QWidget* parent = parentWidget())
            parent->setVisible(true);
    }
    return QWidget::event(event);
}

// ---- saved state ----

void ToolPalette::saveState(ISettings& store)
{
    store.beginWriteArray(QStringLiteral("ToolPalette"), -1);
    store.setValue(QStringLiteral("IdString"), IdString());
    store.setValue(QStringLiteral("Visible"), m_ToggleViewAction->isChecked());
    store.endArray();
}

void ToolPalette::restoreState(ISettings& store)
{
    store.beginReadArray(QStringLiteral("ToolPalette"));
    const bool visible = DockState::readBool(store, QStringLiteral("Visible"), true);
    setVisible(visible);
    store.endArray();
}

} // namespace Tavno::GUI
