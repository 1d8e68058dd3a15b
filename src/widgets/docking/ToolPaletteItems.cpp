/*
 * Builds the widget behind each kind of palette entry and disposes of it when the item is
 * destroyed. Buttons, separators and spacers start with the palette's current settings and follow
 * later changes through its signals, without help from their items. Whether an item counts as
 * empty follows its action, which is how the layout skips hidden entries. Items keep a plain
 * pointer to the action, so it must outlive them.
 */
#include "widgets/docking/ToolPaletteItems.h"

#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "widgets/docking/ToolPalette.h"
#include "widgets/docking/ToolPaletteButton.h"
#include "widgets/docking/ToolPaletteLayout.h"
#include "widgets/docking/ToolPaletteSeparator.h"
#include "widgets/docking/ToolPaletteSpacer.h"

#include <QAction>
#include <QStyle>
#include <QWidgetAction>

namespace Tavno::GUI {

namespace {

QWidget* makeButton(ToolPalette* palette, QAction* action)
{
    auto* button = new ToolPaletteButton(palette);
    button->setAutoRaise(true);
    // A click on the button leaves the keyboard focus where the user was working.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(palette->iconSize());
    button->setToolButtonStyle(palette->toolButtonStyle());
    QObject::connect(palette, &ToolPalette::iconSizeChanged, button, &QAbstractButton::setIconSize);
    QObject::connect(palette, &ToolPalette::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    button->setDefaultAction(action);
    Style::setTavnoShape(button, Style::tavnoShapeTool);
    // Also carries the choices from the button's menu, since the button emits triggered() for
    // those too.
    QObject::connect(button, &QToolButton::triggered, palette, &ToolPalette::actionTriggered);
    return button;
}

QWidget* requestWidget(ToolPalette* palette, QWidgetAction* action)
{
    // A widget action may supply no widget; the item then stays in the list but counts as empty.
    QWidget* widget = action ? action->requestWidget(palette) : nullptr;
    if (widget)
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    return widget;
}

QWidget* makeSeparator(ToolPalette* palette)
{
    auto* separator = new ToolPaletteSeparator(palette);
    separator->setOrientation(palette->orientation());
    QObject::connect(palette, &ToolPalette::orientationChanged, separator, &ToolPaletteSeparator::setOrientation);
    return separator;
}

QWidgetAction* makeSpacerAction(ToolPalette* palette)
{
    auto* action = new QWidgetAction(palette);
    auto* spacer = new ToolPaletteSpacer(palette);
    spacer->setOrientation(palette->orientation());
    action->setDefaultWidget(spacer);
    QObject::connect(palette, &ToolPalette::orientationChanged, spacer, &ToolPaletteSpacer::setOrientation);
    return action;
}

} // namespace

// Unlike QWidgetItem, this ignores whether the widget itself is hidden. A new, still hidden widget
// with a visible action therefore gets a place, and the layout shows it.
bool ToolPaletteItem::isEmpty() const { return !m_Action || !m_Action->isVisible() || !wid; }

ToolPaletteButtonItem::ToolPaletteButtonItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(makeButton(palette, action), action)
{
}

ToolPaletteButtonItem::~ToolPaletteButtonItem()
{
    // The button may still be handling the click that led to its removal, so it lives on until the
    // event loop deletes it.
    if (QWidget* w = itemWidget())
        w->deleteLater();
}

ToolPaletteWidgetItem::ToolPaletteWidgetItem(ToolPalette* palette, QWidgetAction* action)
    : ToolPaletteItem(requestWidget(palette, action), action)
{
}

ToolPaletteWidgetItem::~ToolPaletteWidgetItem()
{
    auto* action = qobject_cast<QWidgetAction*>(this->action());
    // The widget action decides what happens next: its default widget is kept for reuse, a widget
    // created on request is deleted.
    if (action && itemWidget())
        action->releaseWidget(itemWidget());
}

// Delegates because the base needs the action and its widget together, so the action must exist
// before the base is constructed.
ToolPaletteSpacerItem::ToolPaletteSpacerItem(ToolPalette* palette)
    : ToolPaletteSpacerItem(palette, makeSpacerAction(palette))
{
}

ToolPaletteSpacerItem::ToolPaletteSpacerItem(ToolPalette* palette, QWidgetAction* action)
    : ToolPaletteItem(action->requestWidget(palette), action)
{
}

ToolPaletteSpacerItem::~ToolPaletteSpacerItem()
{
    if (QAction* a = action())
        a->deleteLater();
}

ToolPaletteSeparatorItem::ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(makeSeparator(palette), action)
{
}

ToolPaletteSeparatorItem::~ToolPaletteSeparatorItem() { delete itemWidget(); }

bool ToolPaletteSeparatorItem::horizontal() const
{
    auto* separator = qobject_cast<ToolPaletteSeparator*>(itemWidget());
    return !separator || separator->orientation() == Qt::Horizontal;
}

int ToolPaletteSeparatorItem::extent() const
{
    QWidget* w = itemWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, nullptr) : 0;
}

QSize ToolPaletteSeparatorItem::minimumSize() const { return horizontal() ? QSize(extent(), 0) : QSize(0, extent()); }

// The -1 across the palette means no preference: the layout's setGeometry() then uses the full
// thickness. With an extent of 6, a horizontal palette gets 6 by -1.
QSize ToolPaletteSeparatorItem::sizeHint() const { return horizontal() ? QSize(extent(), -1) : QSize(-1, extent()); }

QSize ToolPaletteSeparatorItem::maximumSize() const
{
    return horizontal() ? QSize(extent(), QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, extent());
}

Qt::Orientations ToolPaletteSeparatorItem::expandingDirections() const
{
    // Growing only across the palette keeps separators from taking a share of the spare length.
    return horizontal() ? Qt::Vertical : Qt::Horizontal;
}

} // namespace Tavno::GUI
