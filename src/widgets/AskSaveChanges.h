#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace Tavno::GUI {

// Asks whether to save the changes to one document (name empty: no name in the question).
// Returns QMessageBox::Save, QMessageBox::Discard or QMessageBox::Cancel (also when the dialog
// is closed another way, such as Escape). GUI thread only; runs a modal loop.
int askSaveChanges(QWidget* parent, const QString& name);

// Asks about several documents, each a display name and a pointer only the caller interprets,
// listed sorted by name with a check box each. Fewer than two entries ask as above and leave
// the list alone. On Save the list holds only the checked entries, in the order shown.
int askSaveChanges(QWidget* parent, std::vector<std::pair<QString, const void*>>& documents);

} // namespace Tavno::GUI
