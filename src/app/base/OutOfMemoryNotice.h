#pragma once

class QWidget;

namespace Tavno {

// Tells the user that what was asked could not be finished for want of memory: a box shown
// from the event loop after the current event (a box shown inside a failed handler would run
// more of it), one at a time, so that a run of failing events says it once.
// Any thread; `parent`, when given, is a widget of the GUI thread and may be gone by then.
void SayOutOfMemoryLater(QWidget* parent = nullptr);

} // namespace Tavno
