#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <utility>

// Qt's own file dialog as a user fills it in: the name is typed and the dialog accepted; a
// question whether to replace a file is answered, and a "No" is followed by a cancel.
class QtFileDialogUser : public QObject {
public:
    QtFileDialogUser(QString typed, QMessageBox::StandardButton answer) : typed_(std::move(typed)), answer_(answer)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~QtFileDialogUser() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList questions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            dialog_ = dialog;
            QMetaObject::invokeMethod(
                dialog,
                [this, dialog] {
                    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        edit->setText(typed_);
                    static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, as its Save button
                },
                Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            questions << box->text();
            QMetaObject::invokeMethod(
                box,
                [this, box] {
                    box->button(answer_)->click();
                    if (answer_ == QMessageBox::No && dialog_)
                        QMetaObject::invokeMethod(dialog_, [d = dialog_] { d->reject(); }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString typed_;
    QMessageBox::StandardButton answer_;
    QPointer<QFileDialog> dialog_;
};
