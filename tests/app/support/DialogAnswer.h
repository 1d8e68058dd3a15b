#pragma once

// Answers modal dialogs as they come up, for window tests: the button whose text is given is
// clicked (an empty text rejects the dialog); each title is recorded.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace ShellTest {

class DialogAnswer {
public:
    explicit DialogAnswer(const QString& buttonText) : m_Button(buttonText)
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            titles << dialog->windowTitle();
            if (m_Button.isEmpty()) {
                dialog->reject();
                return;
            }
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == m_Button) {
                    button->click();
                    return;
                }
            dialog->reject();
        });
        m_Timer.start(20);
    }
    void answerWith(const QString& buttonText) { m_Button = buttonText; }
    QStringList titles;

private:
    QString m_Button;
    QTimer m_Timer;
};

} // namespace ShellTest
