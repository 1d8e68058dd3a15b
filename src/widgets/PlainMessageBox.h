#pragma once

#include <QMessageBox>
#include <QString>

namespace Tavno::GUI {

// QMessageBox's static functions with the text shown as plain text: a user's file name in the
// sentence that looks like markup ("<b>draft.png", "a&lt;b.png") is shown as it is instead
// of being rendered. Returns the button pressed (Cancel when the box was closed otherwise).
QMessageBox::StandardButton plainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace Tavno::GUI
