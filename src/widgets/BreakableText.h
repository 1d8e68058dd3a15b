#pragma once

#include <QString>

namespace Tavno::GUI {

// `text` (a file name or path put into a message box's sentence) with a zero-width space
// wherever a stretch without a line break opportunity would grow wider than a message box
// always gives its text; the box then wraps a long name instead of cutting it at its edge.
// Text that has room is returned as it is.
QString breakableText(const QString& text);

} // namespace Tavno::GUI
