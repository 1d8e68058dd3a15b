#include "widgets/ContextUiEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace Tavno::GUI {

void ContextUiEvent::decide(bool apply)
{
    done = true;
    emit accept(apply);
}

bool ContextUiEvent::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Period) {
            decide(false);
            return true;
        }
        if (modifiers != Qt::NoModifier && !((modifiers & Qt::KeypadModifier) && key->key() == Qt::Key_Enter))
            return false;
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            decide(key->key() != Qt::Key_Escape);
            return true;
        }
        return false;
    }
    case QEvent::Hide:
        if (!done)
            decide(true);
        return false;
    case QEvent::WindowDeactivate: {
        // A panel that is being hidden loses activation on the way out: that is not a
        // decision of its own after a key has decided.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isVisible() && !widget->isHidden()) {
            const QWidget* popup = QApplication::activePopupWidget();
            if (!popup || popup->nativeParentWidget() != widget)
                decide(true);
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (movable && mouse->button() == Qt::LeftButton) {
            m_Dragging = true;
            m_Last = mouse->globalPos();
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (movable && mouse->button() == Qt::LeftButton)
            m_Dragging = false;
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (movable && m_Dragging) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                widget->move(widget->pos() + (mouse->globalPos() - m_Last));
            m_Last = mouse->globalPos();
        }
        return false;
    }
    case QEvent::Paint: {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            QPainter painter(widget);
            QStyleOptionFrame option;
            option.initFrom(widget);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, widget);
        }
        return false;
    }
    case QEvent::StatusTip: {
        // Shown in the status bar of the window behind the panel. A parent that is the panel
        // itself, or that sends the tip back, must not loop.
        auto* target = qobject_cast<QWidget*>(parent());
        if (target && target != watched && !m_Forwarding) {
            m_Forwarding = true;
            QCoreApplication::sendEvent(target, event);
            m_Forwarding = false;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace Tavno::GUI
