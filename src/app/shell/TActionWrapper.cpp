/*
 * Keeps an action's enabled and visible flags in two ints until they are restored or dropped.
 * Restoring calls the QAction setters directly. The setters here hide those non-virtual ones, so a
 * call through a QAction pointer leaves the saved state in place.
 */
#include "app/shell/TActionWrapper.h"

#include <QToolButton>

TActionWrapper::TActionWrapper(const QString& text, QObject* parent) : QAction(text, parent) {}

void TActionWrapper::saveState()
{
    // A second save overwrites the first. A hidden action is stored as 1, which restoreState()
    // turns back into visible = false.
    m_SavedHidden = isVisible() ? 0 : 1;
    m_SavedEnabled = isEnabled() ? 0 : 1;
}

void TActionWrapper::restore()
{
    restoreState(false);
}

void TActionWrapper::restoreState(bool onlyChangedVisibility)
{
    if (m_SavedEnabled != kNothingSaved) {
        const bool enabled = m_SavedEnabled == 0;
        m_SavedEnabled = kNothingSaved;
        QAction::setEnabled(enabled);
    }
    if (m_SavedHidden != kNothingSaved) {
        const bool visible = m_SavedHidden == 0;
        m_SavedHidden = kNothingSaved;
        if (!onlyChangedVisibility || isVisible() != visible)
            QAction::setVisible(visible);
    }
}

void TActionWrapper::setEnabled(bool enabled)
{
    m_SavedEnabled = kNothingSaved;
    QAction::setEnabled(enabled);
}

void TActionWrapper::setVisible(bool visible)
{
    m_SavedHidden = kNothingSaved;
    QAction::setVisible(visible);
}

void TActionWrapper::becomeDefaultFor(QToolButton* button) { takeOverButton(button, nullptr, nullptr); }

void TActionWrapper::connect(QToolButton* button, QObject* receiver, const char* slot)
{
    takeOverButton(button, receiver, slot);
}

void TActionWrapper::takeOverButton(QToolButton* button, QObject* receiver, const char* slot)
{
    // Read before setDefaultAction(), which replaces the button's icon and tips with the action's;
    // setting them on the action afterwards brings them back to the button.
    const QIcon icon = button->icon();
    const QString toolTip = button->toolTip();
    const QString statusTip = button->statusTip();
    button->setDefaultAction(this);
    if (receiver && slot)
        QObject::connect(this, SIGNAL(triggered()), receiver, slot);
    setIcon(icon);
    setToolTip(toolTip);
    setStatusTip(statusTip);
}
