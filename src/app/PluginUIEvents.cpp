// Events that concern the window as a whole (file-open requests, hints, style changes, a double
// click on the empty image area, the recent-files menus over the open buttons) and the
// application-wide filter: colour picking, the floating background-colour button and two
// button shortcuts.

#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "app/shell/TavnoApplication.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/colorButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool within(const QWidget* area, const QWidget* widget)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

} // namespace

bool PluginUI::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::StyleChange:
        // Panels that paint with skin colours follow the application's signal.
        if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance()))
            application->emitStyleChanged();
        return e->isAccepted();
    case QEvent::FileOpen: {
        const QString name = static_cast<QFileOpenEvent*>(e)->file();
        if (!name.isEmpty()) {
            loadImage(name, false);
            return true;
        }
        break;
    }
    case QEvent::StatusTip: {
        QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        // An empty tip (the pointer left a control) keeps the last hint on screen.
        if (!tip.isEmpty())
            showHint(tip);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The empty image area and navigator stand for "open a file".
        if (!workSpace.GetDocument()) {
            const QWidget* child = childAt(static_cast<QMouseEvent*>(e)->pos());
            if (within(mainView, child) || within(mainNavigator, child)) {
                loadImage(QString(), false);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void PluginUI::contextMenuEvent(QContextMenuEvent* e)
{
    const QWidget* child = serviceTopPanel->childAt(serviceTopPanel->mapFromGlobal(e->globalPos()));
    QMenu* menu = nullptr;
    if (child == btnFileLoad && btnFileLoad->isEnabled())
        menu = recentFilesMenu(false);
    else if (child == btnTavnoLoad && btnTavnoLoad->isEnabled())
        menu = recentFilesMenu(true);
    else
        return;
    if (menu && !menu->isEmpty())
        menu->popup(e->globalPos());
    e->accept();
}

bool PluginUI::pickingFilter(QObject* watched, QEvent* e)
{
    QWidget* brushPanel = brushTool.ContextUI();
    if (brushPanel && watched == brushPanel && mainView->Tool() == &eyeDropperTool) {
        // The brush panel is a popup that grabs the pointer: what it receives while the
        // eyedropper picks is meant for the image.
        QWidget* viewport = mainView->ActiveViewport();
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (viewport) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), 1);
                QCoreApplication::sendEvent(viewport, &copy);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            if (viewport) {
                QMouseEvent copy(mouse->type(), viewport->mapFromGlobal(mouse->globalPos()), mouse->screenPos(),
                                 mouse->button(), mouse->buttons(), mouse->modifiers());
                QCoreApplication::sendEvent(viewport, &copy);
            }
            return true;
        }
        default:
            return false;
        }
    }

    auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (isModifierKey(key))
            return false;
        pickerReset();
        return key == Qt::Key_Escape;
    }
    case QEvent::MouseButtonPress: {
        // The press lands on the window's native window first; only widgets count.
        if (!widget)
            return false;
        const bool keeps = widget == mainView->ActiveViewport() || widget == mainView ||
                           widget == mainNavigator->Viewport() || widget == mainNavigator || widget == btnEyeKeep ||
                           widget == btnEyeDrop || qobject_cast<colorButton*>(widget);
        if (!keeps)
            pickerReset();
        return false;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::ActivationChange:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        pickerReset();
        return false;
    default:
        return false;
    }
}

void PluginUI::hideBackColorPopup()
{
    if (btnPopupColor->isVisible()) {
        btnPopupColor->hide();
        activateWindow();
    }
}

bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    if (pickerButton && watched != pickerButton && pickingFilter(watched, e))
        return true;

    switch (e->type()) {
    case QEvent::Enter: {
        // Only here is the object looked at: other events come also for objects still being
        // made (a child added to a parent under construction), whose type is not yet theirs.
        QWidget* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (!widget)
            break;
        if (widget == viewModeButtons[1]) {
            if (btnPopupColor->isHidden()) {
                // Its first showing would size it; the placement needs that size now.
                if (!btnPopupColor->testAttribute(Qt::WA_Resized))
                    btnPopupColor->adjustSize();
                // Left of the colour-mode button, centred on it.
                const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
                btnPopupColor->move(corner.x() - btnPopupColor->width() - 4,
                                    corner.y() - (btnPopupColor->height() - widget->height()) / 2);
                btnPopupColor->show();
                btnPopupColor->raise();
            }
        } else if (widget != btnPopupColor && widget != mainView && widget != mainView->ActiveViewport() &&
                   widget != this && widget != Ui_PluginUIClass::centralWidget) {
            hideBackColorPopup();
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // Once per key, when it has come up to the window: no widget inside took it for itself.
        if (watched == this) {
            explainGreyedKey(*static_cast<QKeyEvent*>(e));
        } else if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
                   altGrTextForField(watched, *static_cast<QKeyEvent*>(e))) {
            // Claimed for the field, which then takes the key press as text.
            e->accept();
            return true;
        }
        break;
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            hideBackColorPopup();
        break;
    case QEvent::MouseButtonPress:
        if (refusedInHistory(watched))
            return true;
        if (watched == viewModeButton && static_cast<QMouseEvent*>(e)->buttons() == Qt::RightButton) {
            viewModeButton->click();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (refusedInHistory(watched))
            return true;
        if (watched == btnHandTool) {
            QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
            return true;
        }
        if (watched == btnZoomTool) {
            QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        if (refusedInHistory(watched))
            return true;
        break;
    default:
        break;
    }
    return false;
}

bool PluginUI::refusedInHistory(QObject* watched)
{
    // The history panel moves in the history itself. A stroke or a shape handed to its tool's
    // thread but not begun there yet holds no edit open, which is all the panel looks at: the
    // move would come first and the tool's step would be drawn on the state moved to.
    if (!historyComponent || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != historyComponent && !historyComponent->isAncestorOf(widget))
        return false;
    // Refused as undo is, with its reason; otherwise the panel goes on as it did.
    return toolEditOpen() && !admitCommand(DocumentJobState::UndoRedo);
}
