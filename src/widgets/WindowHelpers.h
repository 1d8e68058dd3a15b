#pragma once

#include <QStringList>

class QWidget;

namespace Tavno::GUI {

// A customised title bar with system menu, minimise and maximise buttons, and no window type.
void fixWindowFlags(QWidget* widget);
// A platform hook for a window's icon; nothing on this platform.
void fixWindowIcon(QWidget* widget);
// Empty on this platform.
QStringList printerNames();
// Nothing on this platform.
void dumpResourcesNames();

} // namespace Tavno::GUI
