/*
 * Starts out hidden and emits showing() each time a show event arrives.
 */
#include "widgets/docking/LineDockScrollBar.h"

namespace Tavno::GUI {

LineDockScrollBar::LineDockScrollBar(QWidget* parent) : QScrollBar(parent) { hide(); }

void LineDockScrollBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit showing();
}

} // namespace Tavno::GUI
