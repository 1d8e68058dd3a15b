#pragma once

// Switching the interface language in a window test: the program's own texts follow the switch
// at once, Qt's own widgets by the language-change events posted to the application and then
// to each window.

#include "WaitFor.h"
#include "app/shell/TavnoApplication.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

namespace ShellTest {

// Switches to the language and waits until the window has had its language change too.
inline bool switchLanguageAndWait(TavnoApplication& app, QWidget& window, const QString& code)
{
    struct Seen : QObject {
        bool changed = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            changed = changed || e->type() == QEvent::LanguageChange;
            return false;
        }
    } seen;
    window.installEventFilter(&seen);
    const QString before = app.language();
    app.switchLanguage(code);
    const bool reached = app.language() == before || TestSupport::waitUntil([&] { return seen.changed; });
    window.removeEventFilter(&seen);
    return reached && app.language() == code;
}

} // namespace ShellTest
