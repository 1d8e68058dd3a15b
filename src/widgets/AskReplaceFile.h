#pragma once

#include <QString>

class QWidget;

namespace Tavno::GUI {

// Asks whether the file at `path` may be replaced, in the words of the file window's own
// question. For a name that was corrected after a dialog asked about it as typed ("report."
// written as "report.pdf"). True on Yes; No is the default, and closing the box is No too.
// GUI thread only; runs a modal loop.
bool askReplaceFile(QWidget* parent, const QString& title, const QString& path);

} // namespace Tavno::GUI
