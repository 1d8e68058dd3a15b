#pragma once

// Counts the menus the program opens while it lives and closes each at once, so that a menu's
// own event loop returns instead of waiting for a user.

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaObject>

namespace TestSupport {

class MenusOpened : public QObject {
public:
    MenusOpened() { qApp->installEventFilter(this); }
    ~MenusOpened() override { qApp->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
            ++count;
            QMetaObject::invokeMethod(static_cast<QMenu*>(watched), &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace TestSupport
