/*
 * Replaces QToolButton's popup handling for buttons whose default action has a menu. A press
 * either starts a delay timer or goes straight on to popupTimerDone(), which picks a place on the
 * screen next to the button and runs the menu there until it closes. A button still down at that
 * point is lifted. Actions chosen in the menu are reported through the button's own triggered()
 * signal.
 */
#include "widgets/docking/ToolPaletteButton.h"

#include "widgets/docking/Docking.h"
#include "widgets/docking/ToolPalette.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimerEvent>

#include <algorithm>

namespace Tavno::GUI {

ToolPaletteButton::ToolPaletteButton(QWidget* parent) : QToolButton(parent)
{
    // Off goes the tool button's own popup handling, with every other use of pressed().
    disconnect(this, &QAbstractButton::pressed, nullptr, nullptr);
    connect(this, &QAbstractButton::pressed, this, &ToolPaletteButton::onButtonPressed);
}

bool ToolPaletteButton::hasMenu() const { return defaultAction() && defaultAction()->menu(); }

void ToolPaletteButton::setDefaultAction(QAction* action)
{
    // The old menu is let go first, or its choices would still be reported by this button. The new
    // action must already have its menu here for the menu to be connected.
    if (QAction* old = defaultAction())
        if (QMenu* menu = old->menu())
            disconnect(menu, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
    QToolButton::setDefaultAction(action);
    if (action)
        if (QMenu* menu = action->menu())
            connect(menu, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
}

void ToolPaletteButton::onButtonPressed()
{
    // In menu button mode mousePressEvent() opens the menu, so pressed() must not open it as well.
    if (!hasMenu() || popupMode() == QToolButton::MenuButtonPopup)
        return;
    const int delay = style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this);
    // A delay of 600 ms makes a delayed popup wait, a delay of 0 opens it at once. A timer already
    // running is not started again.
    if (popupMode() == QToolButton::DelayedPopup && delay > 0 && m_PopupTimerId == 0)
        m_PopupTimerId = startTimer(delay, Qt::PreciseTimer); // never early, as a coarse timer may be
    else if (delay == 0 || popupMode() == QToolButton::InstantPopup)
        popupTimerDone();
}

void ToolPaletteButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_PopupTimerId && m_PopupTimerId != 0) {
        // Qt timers repeat, so this one is stopped at its first tick. A button released before
        // then opens nothing, which leaves a short click to trigger the action.
        killTimer(m_PopupTimerId);
        m_PopupTimerId = 0;
        if (isDown())
            popupTimerDone();
        return;
    }
    QAbstractButton::timerEvent(event);
}

void ToolPaletteButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
        // The base class does not see this press, so the button is not pushed down and no click
        // follows.
        if (hasMenu())
            popupTimerDone();
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ToolPaletteButton::showMenu()
{
    if (hasMenu())
        popupTimerDone();
}

void ToolPaletteButton::onMenuTriggered(QAction* action)
{
    if (action)
        emit triggered(action);
}

void ToolPaletteButton::onUpdateButtonDown()
{
    if (isDown())
        setDown(false);
}

void ToolPaletteButton::popupTimerDone()
{
    QMenu* menu = hasMenu() ? defaultAction()->menu() : nullptr;
    if (!menu)
        return;
    auto* palette = qobject_cast<ToolPalette*>(parentWidget());
    const bool beside = palette && palette->orientation() == Qt::Vertical;
    const QRect screen = screenGeometryAt(mapToGlobal(rect().center()), true);
    const QSize m = menu->sizeHint();
    const int right = width() - 1, bottom = height() - 1;
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    QPoint p;
    // For a button ending at y 1050 and a menu 200 high on a screen ending at y 1079, 1250 exceeds
    // 1080 and the menu goes above.
    if (!beside) {
        // Below when the menu fits above the screen's bottom edge, else above (the edge, not the
        // height: a screen below another starts lower than 0).
        const bool below = mapToGlobal(QPoint(0, bottom)).y() + m.height() <= screen.bottom() + 1;
        if (ltr) {
            p = below ? mapToGlobal(QPoint(0, bottom)) : mapToGlobal(QPoint(0, -m.height()));
        } else {
            p = below ? mapToGlobal(QPoint(right, bottom)) : mapToGlobal(QPoint(right, -m.height()));
            p.rx() -= m.width();
        }
    } else if (ltr) {
        // The menu opens to the right and changes to the left if it would pass the screen's right
        // edge; the right-to-left branches mirror this.
        p = mapToGlobal(QPoint(right, 0)).x() + m.width() <= screen.right() ? mapToGlobal(QPoint(right, 0))
                                                                           : mapToGlobal(QPoint(-m.width(), 0));
    } else if (mapToGlobal(QPoint(0, 0)).x() - m.width() <= screen.left()) {
        p = mapToGlobal(QPoint(right, 0));
    } else {
        p = mapToGlobal(QPoint(0, 0));
        p.rx() -= m.width();
    }
    p.setX(std::min(std::max(p.x(), screen.left()), screen.right() - m.width()));
    // Below the button this puts the menu just under its last pixel row; above, the two overlap by
    // one row.
    p.ry() += 1;
    // exec() returns after the menu has closed. The connection lasts for this one run, so repeated
    // popups do not pile up connections.
    const auto connection = connect(menu, &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
    menu->exec(p);
    disconnect(connection);
}

} // namespace Tavno::GUI
