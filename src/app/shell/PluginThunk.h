#pragma once

class QApplication;
class QDialog;

// Entry points for a build of the program as a plug-in of a host image editor; the program
// itself calls neither.
namespace Tavno {

namespace Thunk {

// Tells the user that the file belongs into the host editor's plug-ins folder: a critical
// message box with one OK button, on a Qt application made from the arguments for it and gone
// afterwards (the running one when there already is one).
void NotifyUser(int argc, char** argv);

} // namespace Thunk

// Shows the dialog and runs the application's event loop until the dialog finishes or the
// last window closes; returns the dialog's result.
int RunPluginDialog(QApplication* application, QDialog* dialog);

} // namespace Tavno
