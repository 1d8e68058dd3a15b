#include "app/shell/PluginThunk.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <memory>

namespace Tavno {

namespace Thunk {

namespace {

char g_ProgramName[] = "Mattecore";
char* g_NoArguments[] = {g_ProgramName, nullptr};

} // namespace

void NotifyUser(int argc, char** argv)
{
    // Qt allows one application object: a running one shows the box itself.
    // The count must outlive the application object, which goes before this returns.
    int count = argc;
    std::unique_ptr<QApplication> own;
    if (!QCoreApplication::instance()) {
        char** vector = argv;
        if (count < 1 || !vector || !vector[0]) {
            count = 1;
            vector = g_NoArguments;
        }
        own = std::make_unique<QApplication>(count, vector);
    }
    QMessageBox::critical(nullptr, QCoreApplication::translate("PluginErrorMessage", "Installation"),
                          QCoreApplication::translate("PluginErrorMessage",
                                                      "This file is a plug-in of your image editor. Drag it into "
                                                      "the editor's Plug-ins folder and start the editor again."),
                          QMessageBox::Ok);
}

} // namespace Thunk

int RunPluginDialog(QApplication* application, QDialog* dialog)
{
    if (!application || !dialog)
        return 0;
    dialog->show();
    // By name: the program's application object has a quit slot of its own.
    QObject::connect(dialog, SIGNAL(finished(int)), application, SLOT(quit()));
    QObject::connect(application, SIGNAL(lastWindowClosed()), application, SLOT(quit()));
    application->exec();
    return dialog->result();
}

} // namespace Tavno
