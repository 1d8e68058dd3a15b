/*
 * File name edit that lets QLineEdit handle each key first and then decides whether the dialog may
 * see it.
 */
#include "filedialog/FileDialogLineEdit.h"

#include "filedialog/TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace Tavno::Document::FileFormat {

FileDialogLineEdit::FileDialogLineEdit(QWidget* parent) : QLineEdit(parent)
{ }

FileDialogLineEdit::~FileDialogLineEdit() = default;

void FileDialogLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    QLineEdit::keyPressEvent(event);
    // QLineEdit may leave a key ignored, and Qt would then pass it on to the parent widget.
    if (key != Qt::Key_Escape)
        event->accept();
    if (hideOnEsc_ && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        hide();
        if (dialog_ && dialog_->currentView())
            dialog_->currentView()->setFocus(Qt::ShortcutFocusReason);
    }
}

} // namespace Tavno::Document::FileFormat
