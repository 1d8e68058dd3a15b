#include "widgets/AskReplaceFile.h"

#include "widgets/PlainMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Tavno::GUI {

bool askReplaceFile(QWidget* parent, const QString& title, const QString& path)
{
    // The file window's context: one sentence, translated once, whichever dialog asks.
    const QString question = QCoreApplication::translate("FileFormat", "%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(path).fileName());
    return plainMessageBox(parent, QMessageBox::Warning, title, question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) == QMessageBox::Yes;
}

} // namespace Tavno::GUI
