/*
 * Replaces a window's flags; the other helpers do nothing or return an empty list.
 */
#include "widgets/WindowHelpers.h"

#include <QWidget>

namespace Tavno::GUI {

void fixWindowFlags(QWidget* widget)
{
    if (!widget)
        return;
    // Changing the flags hides a visible widget, so it must be shown again.
    widget->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint);
}

void fixWindowIcon(QWidget*) {}

QStringList printerNames() { return {}; }

void dumpResourcesNames() {}

} // namespace Tavno::GUI
