#pragma once

// Counts the widgets of a kind (menus, dialogs) the program shows while it lives and ends each
// at once through a queued call, so that the widget's own event loop returns instead of waiting
// for a user.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>

namespace TestSupport {

template <class Widget, void (*End)(Widget&)>
class ShownAndEnded : public QObject {
public:
    ShownAndEnded() { qApp->installEventFilter(this); }
    ~ShownAndEnded() override { qApp->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (Widget* shown = qobject_cast<Widget*>(watched)) {
                ++count;
                QMetaObject::invokeMethod(
                    shown,
                    [guard = QPointer<Widget>(shown)] {
                        if (guard)
                            End(*guard);
                    },
                    Qt::QueuedConnection);
            }
        return false;
    }
};

inline void closeMenu(QMenu& menu)
{
    menu.close();
}

inline void rejectDialog(QDialog& dialog)
{
    dialog.reject();
}

using MenusOpened = ShownAndEnded<QMenu, &closeMenu>;
using DialogsShown = ShownAndEnded<QDialog, &rejectDialog>;

} // namespace TestSupport
