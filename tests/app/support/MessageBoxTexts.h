#pragma once

// Accepts message boxes as they come up, for window tests, keeping each one's text.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace ShellTest {

class MessageBoxTexts {
public:
    MessageBoxTexts()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_Timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_Timer;
};

} // namespace ShellTest
