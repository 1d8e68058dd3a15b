#pragma once

class QWidget;

namespace Tavno {

// Shows a tool's popup at the pointer (its corner 2 pixels up and left of it), moved left and
// up only as far as needed to end at least one pixel inside the available area of the screen
// under that corner. Nothing for null. GUI thread only.
void ExecContextUIPopup(QWidget* popup);

} // namespace Tavno
