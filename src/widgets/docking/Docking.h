#pragma once

class QPoint;
class QRect;
class QWidget;

namespace Tavno::GUI {

class ToolPalette;

// Process-wide docking settings and operations. GUI thread only.
namespace Docking {

// Whether panel groups and tool palettes may be dragged out of their places at all; true at
// start.
extern bool GlobalMovable;
void setGlobalMovable(bool movable);
bool isGlobalMovable();

// Puts `incoming` where `outgoing` stands in a line dock and hides `outgoing`.
void Replace(ToolPalette& incoming, ToolPalette& outgoing);

} // namespace Docking

// Records the widget that runs the current mouse drag of the docking framework (a guarded
// pointer: it becomes null with its widget). Setting the widget it holds does nothing.
void SetMouseGrabberWidget(QWidget* widget);
QWidget* MouseGrabberWidget();

// The geometry (or the available geometry) of the screen that holds `pos` (global), else of the
// primary screen; a null rectangle without screens.
QRect screenGeometryAt(const QPoint& pos, bool available);

} // namespace Tavno::GUI
