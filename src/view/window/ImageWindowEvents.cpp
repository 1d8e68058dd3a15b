// The image window's dispatch: the application event filter that turns the events of its
// viewports into calls of the bound tool, filter or temporary tool.
#include "view/window/ImageWindow.h"

#include "app/base/AppVars.h"
#include "app/base/ImageScale.h"
#include "app/base/MouseReleaseCatcher.h"
#include "view/gpu/FastViewport.h"
#include "view/window/AbstractFilter.h"
#include "view/window/AbstractTool.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"
#include "view/window/Tablet2MouseCache.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabletEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace Tavno::DataView {

using Detail::PointT;
using GPU::FastViewport;

namespace {

// The viewport active at the last view-switching press; the release hook hands it to the
// filter. Cleared when it dies.
QPointer<QObject> g_SwitchViewport;
// The window that asked for the release hook, so that the hook never reaches a dead one.
QPointer<ImageWindow> g_ReleaseWindow;

PointT<int> ToPoint(const QPoint& p)
{
    return {p.x(), p.y()};
}

// Qt's pop-up and tool window types.
bool IsPopup(const QObject* object)
{
    // The mask 0xd leaves out bit 2. Qt::Popup (9) and Qt::Tool (0xb) both come out as 9, while a
    // tooltip (0xd) stays 0xd and a dialog (3) becomes 1. Tooltips therefore do not count as
    // pop-ups.
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && (int(w->windowFlags()) & 0xd) == 9;
}

// Returns NoModifier, which is zero, for ordinary keys, so that the bit tests in OnKey fail for
// them without a separate check.
Qt::KeyboardModifiers ModifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

// Callback for catch_mouse_release, which is given the window as a void pointer. The pointer is
// compared with the guarded g_ReleaseWindow before it is used, because the window may have been
// destroyed between the press and the release.
void ImageWindow::mouse_release(void* window)
{
    if (!window || g_ReleaseWindow.data() != window)
        return;
    auto* w = static_cast<ImageWindow*>(window);
    // The position is a placeholder. While a held switch is under way, OnRelease acts on the
    // button alone and returns before it uses the coordinates.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0.0, 0.0), QPointF(0.0, 0.0), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    w->eventFilter(g_SwitchViewport.data(), &release);
}

// Sees the events of the whole application, so the order of the tests decides who owns an event:
// navigator, divider line, palette change, viewports, then everything else. Returning true stops
// the event before its receiver gets it; returning false lets it through.
bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_MultiViewport)
        return false;
    const QEvent::Type type = event->type();
    if (m_Navigator && watched == m_Navigator) {
        if (type == QEvent::Show) {
            // Tool and filter are asked separately whether they are connected, so that a repeated
            // show or hide does not connect or disconnect either of them twice.
            if (m_Filter && !m_Filter->ConnectedNavigator())
                m_Filter->OnConnectNavigator(m_Navigator);
            if (m_Tool && !m_Tool->ConnectedNavigator())
                m_Tool->OnConnectNavigator(m_Navigator);
        } else if (type == QEvent::Hide) {
            if (m_Tool && m_Tool->ConnectedNavigator())
                m_Tool->OnDisconnectNavigator();
            if (m_Filter && m_Filter->ConnectedNavigator())
                m_Filter->OnDisconnectNavigator();
        }
        return false;
    }
    // The null test matters because mouse_release hands in a null object once its viewport has
    // died, and that must not match a null line.
    if (watched && watched == m_WindowLayout->SplitterLine() && m_WindowLayout->SplitterCanDrag())
        return FilterSplitter(watched, event);
    if (type == QEvent::ApplicationPaletteChange && Tavno::AppVars::usingTavnoStyle) {
        const QPalette app = QApplication::palette();
        // The window's own background is the application's Light brush. Once that is set the
        // comparison fails, so the same change seen again for another receiver does not set the
        // palettes anew.
        if (palette().brush(QPalette::Window) != app.brush(QPalette::Light)) {
            m_WindowLayout->TabButton(0)->setPalette(app);
            m_WindowLayout->TabButton(1)->setPalette(app);
            QPalette own = app;
            own.setBrush(QPalette::All, QPalette::Window, app.brush(QPalette::Light));
            setPalette(own);
        }
        return false;
    }
    const eSplitIndex index = m_MultiViewport->FindIndexByObject(watched);
    if (index == SplitNoIndex)
        return FilterForeign(watched, event);
    return FilterViewport(index, watched, event);
}

// Drives the divider drag: the press records where the line was grabbed, moves and the release
// give window coordinates. Mouse events handled here are swallowed even when they change nothing.
bool ImageWindow::FilterSplitter(QObject* watched, QEvent* event)
{
    auto* line = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The comparison is with the whole button set, so a press while another button is held
        // neither starts a drag nor opens the menu. The position stays in the line's own
        // coordinates, since it serves as the grab offset that CalcDivide subtracts later.
        if (e->buttons() == Qt::LeftButton)
            m_WindowLayout->StartDragSplitter(ToPoint(e->pos()));
        else if (e->buttons() == Qt::RightButton)
            DividerMenu(e->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Only the left's release ends a drag; another button pressed meanwhile leaves it be.
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_WindowLayout->DraggingSplitter() && e->button() == Qt::LeftButton)
            m_WindowLayout->StopDragSplitter(ToPoint(line->mapTo(this, e->pos())));
        return true;
    }
    // Qt sends the double click in place of the second press, so no drag has started by then and
    // the release that follows finds none to end.
    case QEvent::MouseButtonDblClick:
        // Another button's double click during a drag would jump the divider away from the
        // pointer until the next move.
        if (!m_WindowLayout->DraggingSplitter())
            m_WindowLayout->SetDivideFactor(0.5);
        return true;
    case QEvent::MouseMove: {
        if (!m_WindowLayout->DraggingSplitter())
            return true;
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & Qt::LeftButton))
            // The release went where the line never heard of it (a modal window took it, the
            // window was minimised): the divider stays instead of following the hover.
            m_WindowLayout->AbandonDragSplitter();
        else
            m_WindowLayout->DragSplitter(ToPoint(line->mapTo(this, e->pos())));
        return true;
    }
    default:
        return false;
    }
}

void ImageWindow::DividerMenu(const QPoint& globalPos)
{
    // The menu lives on the stack while exec runs its own event loop, so the choice is signalled
    // before the menu is destroyed.
    QMenu menu(this);
    for (int share : {25, 33, 50, 66, 75}) {
        QAction* action = menu.addAction(QCoreApplication::translate("ImageWindow", "%1%").arg(share));
        // The share travels as a whole percentage, for instance 33, apart from the translated
        // text, which may differ by language.
        action->setData(share);
    }
    connect(&menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
    menu.exec(globalPos);
}

// Watches events of objects that are not viewports and returns false throughout, so that their
// receivers still get them. It keeps the count of open pop-ups and the tool cursor that depends on
// it.
bool ImageWindow::FilterForeign(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    const QEvent::Type type = event->type();
    // Qt sends this event to the application object and not to a viewport, so it has to be caught
    // here.
    if (type == QEvent::TabletLeaveProximity)
        OnPenLeft(CurrentTimeMs());
    if ((type == QEvent::Show || type == QEvent::Hide) && IsPopup(watched)) {
        AbstractTool* eff = EffectiveTool();
        if (type == QEvent::Show) {
            // The increment stands first in the condition so that the pop-up is counted even
            // without a tool. With a menu and its submenu the count goes 0, 1, 2, 1, 0: the cursor
            // is hidden at the first show and considered again at the last hide.
            if (m_PopupCount++ == 0 && eff && IsToolCursorVisible(eff)) {
                eff->UpdateCursor(CursorHide);
                ForceRepaintCursor(ActiveViewport());
            }
        } else if (m_PopupCount > 0) {
            // A pop-up shown while this window was hidden was not counted; the test keeps its
            // later hide from taking the count below zero.
            if (--m_PopupCount <= 0) {
                m_TrackUnderPopup = false;
                FastViewport* active = ActiveViewport();
                // The cursor comes back only when the pointer is over the active viewport;
                // elsewhere there is no tool cursor to restore.
                if (eff && IsToolCursorVisible(eff) && active &&
                    active->rect().contains(active->mapFromGlobal(GlobalPointer()))) {
                    if (qobject_cast<QMenu*>(watched)) {
                        eff->UpdateCursor(CursorShow);
                        ForceRepaintCursor(active);
                    } else {
                        // For a pop-up other than a menu the repaint waits. OnPress or OnEnter
                        // does it once no pop-up is left open.
                        m_CursorRefreshPending = true;
                    }
                }
            }
        }
    }
    // An open pop-up receives the mouse moves even when the pointer is over the viewport. After
    // OnEnter has set the flag, they are passed on to the tool as well, converted from global to
    // viewport coordinates. The handled result is dropped, because the pop-up must get its move
    // too.
    if (m_TrackUnderPopup && type == QEvent::MouseMove && IsPopup(watched)) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QWidget* target = ActiveViewport();
        if (!target)
            target = this;
        const PointT<int> pos = ToPoint(target->mapFromGlobal(e->globalPos()));
        const unsigned long now = CurrentTimeMs();
        // Two clocks are in use: the tablet cache is stored to and searched by the steady time,
        // while tools receive the value of CurrentTimeMs.
        const TabletInfo* tablet = m_TabletCache->Find(e, SteadyTimeMs());
        bool handled = false;
        if (m_LocalToolActive && m_LocalTool)
            m_LocalTool->OnMouseMove(pos, e->buttons(), e->modifiers(), handled, now, tablet);
        else if (m_Tool)
            m_Tool->OnMouseMove(pos, ToolButtons(e->buttons()), ToolModifiers(e->modifiers()), handled, now, tablet);
    }
    return false;
}

// Routes the events of one viewport. Enter, leave, resize and tablet events are only observed,
// while mouse, wheel and key handlers decide themselves whether the event stops here.
bool ImageWindow::FilterViewport(eSplitIndex index, QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        // The pen data is put aside and the event let through. Qt follows an unaccepted tablet
        // event with a mouse event, and the mouse handlers then look up the stored data that
        // belongs to it.
        if (!m_LocalToolActive && m_Tool && SupportsActive(m_Tool))
            m_TabletCache->Store(static_cast<QTabletEvent*>(event), SteadyTimeMs());
        return false;
    case QEvent::Wheel:
        return OnWheel(static_cast<QWheelEvent*>(event), CurrentTimeMs());
    case QEvent::MouseButtonPress:
        return OnPress(index, watched, static_cast<QMouseEvent*>(event), CurrentTimeMs());
    case QEvent::MouseButtonRelease:
        return OnRelease(watched, static_cast<QMouseEvent*>(event), CurrentTimeMs());
    case QEvent::MouseButtonDblClick:
        return OnDoubleClick(static_cast<QMouseEvent*>(event), CurrentTimeMs());
    case QEvent::MouseMove:
        return OnMove(watched, static_cast<QMouseEvent*>(event), CurrentTimeMs());
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return OnKey(static_cast<QKeyEvent*>(event), CurrentTimeMs());
    case QEvent::Enter:
        OnEnter(index, watched);
        return false;
    case QEvent::Leave:
        OnLeave(watched);
        return false;
    case QEvent::Resize:
        // Only the idle state 0 moves to 1, so a resize does not disturb a deferred update that
        // has already gone further.
        if (m_DeferredState == 0 && m_MultiViewport->BaseImageExist())
            m_DeferredState = 1;
        if (QWidget* progress = m_WindowLayout->ProgressWidget())
            if (progress->isVisible())
                m_WindowLayout->RefreshProgressPosition();
        return false;
    default:
        return false;
    }
}

// ---- view switching by a held press ---------------------------------------------------------

void ImageWindow::SwitchTabbedView()
{
    // Flips between the two tabs. A held press calls this once when it begins and once at its
    // release, so a user on the master sees the slave for as long as the button is down and then
    // the master again.
    const eSplitIndex next = m_WindowLayout->TabIndex() == SplitMaster ? SplitSlave : SplitMaster;
    m_WindowLayout->SetSplitTabbedIndex(next, true);
    // In tabbed mode SetSplitTabbedIndex merely checks the button and leaves the layout's tab
    // index alone, so the switch itself is left to onTabClicked.
    if (SplitMode() == SplitTabbed)
        onTabClicked(next, true);
}

// ---- mouse ----------------------------------------------------------------------------------

bool ImageWindow::OnPress(eSplitIndex index, QObject* watched, QMouseEvent* e, unsigned long now)
{
    const PointT<int> pos = ToPoint(e->pos());
    const bool autoSwitch =
        SplitMode() == SplitTabbed && m_MouseAutoSwitchTabs && e->buttons() == Qt::LeftButton;
    // The first press already switched the view, so a second one soon after is recognised by time.
    // With a switch at 10000 and an interval of 400 ms, a press up to and including 10400 counts
    // as a double click.
    const bool doubleByTabs =
        autoSwitch && SteadyTimeMs() <= m_AutoSwitchTime + (unsigned long long)QApplication::doubleClickInterval();
    // Clearing the time keeps a third quick press from being taken as another double click.
    if (doubleByTabs)
        m_AutoSwitchTime = 0;
    bool handled = false;
    if (EventSupported()) {
        // A press can arrive in a viewport for which no enter was delivered, for example after the
        // views were switched under a resting pointer. The viewport is made active and the tool
        // gets its enter first, so that it does not see a press without one.
        if (m_LastViewport != watched) {
            if (m_MultiViewport->ActiveIndex() != index)
                m_MultiViewport->SetActiveIndex(index);
            if (m_LocalToolActive && m_LocalTool) {
                m_LocalTool->OnEnterEvent(pos);
            } else if (m_Tool) {
                m_Tool->OnEnterEvent(pos);
                if (m_CursorRefreshPending && m_PopupCount == 0) {
                    ForceRepaintCursor(ActiveViewport());
                    m_CursorRefreshPending = false;
                }
            }
            m_LastViewport = watched;
        }
        const TabletInfo* tablet = m_TabletCache->Find(e, SteadyTimeMs());
        if (m_LocalToolActive && m_LocalTool) {
            if (doubleByTabs)
                m_LocalTool->OnMouseDblClick(pos, e->buttons(), e->modifiers(), e->button(), handled, now, tablet);
            else
                m_LocalTool->OnMousePress(pos, e->buttons(), e->modifiers(), e->button(), handled, now, tablet);
        } else {
            // Mirror of the masked buttons in OnRelease. The bit is dropped here, so the next
            // press of the same button reaches the tool normally.
            if (m_KeptButtons & e->button()) {
                // The tool already holds this button.
                m_KeptButtons &= ~e->button();
                return false;
            }
            if (m_Tool) {
                const Qt::MouseButtons b = ToolButtons(e->buttons());
                const Qt::KeyboardModifiers m = ToolModifiers(e->modifiers());
                if (doubleByTabs) {
                    m_Tool->OnMouseDblClick(pos, b, m, e->button(), handled, now, tablet);
                } else {
                    // The drag is marked before the tool is called, so that events dispatched from
                    // within its handler already find it. Until the release, OnLeave withholds the
                    // leave from the tool.
                    if (e->button() == Qt::LeftButton) {
                        m_LeftDragInViewport = true;
                        m_LastDragPos = e->pos();
                    }
                    m_Tool->OnMousePress(pos, b, m, e->button(), handled, now, tablet);
                }
            }
        }
        // The second press of a pair ends here even if the tool did not handle it; otherwise it
        // would start another view switch below.
        if (doubleByTabs || handled)
            return true;
    }
    if (m_NoToolCursorShown && e->button() == Qt::LeftButton && !m_LocalToolActive)
        emit PressWithoutTool();
    if (autoSwitch) {
        // A state other than 0 marks a held switch, during which OnWheel and OnRelease swallow
        // their events. It is set before the switch so that events arising from it are covered
        // too.
        m_AutoSwitchState = 1;
        m_AutoSwitchTime = SteadyTimeMs();
        SwitchTabbedView();
        // Read after the switch, since the release must be reported for the viewport now in view
        // and not for the one that was pressed.
        g_SwitchViewport = ActiveViewport();
        g_ReleaseWindow = this;
        // The press began in a viewport that may no longer be on view, so the release is also
        // awaited through the hook, which leads back into eventFilter.
        catch_mouse_release(&ImageWindow::mouse_release, this);
        return true;
    }
    return false;
}

bool ImageWindow::OnRelease(QObject* watched, QMouseEvent* e, unsigned long now)
{
    const PointT<int> pos = ToPoint(e->pos());
    // Ends a held switch. Releases of other buttons are swallowed and leave it running. The state
    // returns to 0 only after the views are flipped back, so that events arriving in between are
    // still held off.
    if (m_AutoSwitchState != 0) {
        if (e->button() == Qt::LeftButton) {
            m_AutoSwitchState = 3;
            SwitchTabbedView();
            m_AutoSwitchState = 0;
        }
        return true;
    }
    if (!EventSupported())
        return false;
    const TabletInfo* tablet = m_TabletCache->Find(e, SteadyTimeMs());
    bool handled = false;
    if (m_LocalToolActive && m_LocalTool) {
        m_LocalTool->OnMouseRelease(pos, e->buttons(), e->modifiers(), e->button(), handled, now, tablet);
        return handled;
    }
    // The bit goes with this release, so that the next press and release of the button form a
    // normal pair again.
    if (m_MaskedButtons & e->button()) {
        // The tool never saw this press.
        m_MaskedButtons &= ~e->button();
        return false;
    }
    if (m_Tool)
        m_Tool->OnMouseRelease(pos, ToolButtons(e->buttons()), ToolModifiers(e->modifiers()), e->button(), handled,
                               now, tablet);
    // The tool has had its release by now. If the pointer ended outside the viewport, the leave
    // withheld during the drag is made up for, so the tool sees release and leave in that order.
    if (e->button() == Qt::LeftButton && m_LeftDragInViewport) {
        m_LeftDragInViewport = false;
        m_CursorSaved = false;
        auto* viewport = qobject_cast<FastViewport*>(watched);
        const bool inside = viewport && viewport->rect().contains(e->pos());
        if (inside && viewport->IsBlankCursor())
            viewport->SetBlankCursor();
        if (!inside && m_Tool)
            m_Tool->OnLeaveEvent(pos);
    }
    return handled;
}

bool ImageWindow::OnDoubleClick(QMouseEvent* e, unsigned long now)
{
    if (EventSupported()) {
        const PointT<int> pos = ToPoint(e->pos());
        const TabletInfo* tablet = m_TabletCache->Find(e, SteadyTimeMs());
        bool handled = false;
        if (m_LocalToolActive && m_LocalTool)
            m_LocalTool->OnMouseDblClick(pos, e->buttons(), e->modifiers(), e->button(), handled, now, tablet);
        else if (m_Tool)
            m_Tool->OnMouseDblClick(pos, e->buttons(), e->modifiers(), e->button(), handled, now, tablet);
        // A handled double click must not let the next press pass for the second one of a pair.
        if (handled) {
            m_AutoSwitchTime = 0;
            return true;
        }
    }
    // An unhandled double click stands in for a press and starts a held switch just as OnPress
    // does, unless one is already running.
    if (SplitMode() == SplitTabbed && m_MouseAutoSwitchTabs && m_AutoSwitchState == 0 &&
        e->buttons() == Qt::LeftButton) {
        m_AutoSwitchState = 1;
        m_AutoSwitchTime = SteadyTimeMs();
        SwitchTabbedView();
        g_SwitchViewport = ActiveViewport();
        g_ReleaseWindow = this;
        catch_mouse_release(&ImageWindow::mouse_release, this);
        return true;
    }
    return false;
}

bool ImageWindow::OnMove(QObject* watched, QMouseEvent* e, unsigned long now)
{
    if (m_LeftDragInViewport && !(ToolButtons(e->buttons()) & Qt::LeftButton)) {
        // The drag's release went elsewhere (a modal window took it): leaves reach the tool
        // again instead of waiting for a release that will not come.
        m_LeftDragInViewport = false;
        m_CursorSaved = false;
    }
    if (m_LeftDragInViewport) {
        if (auto* viewport = qobject_cast<FastViewport*>(watched)) {
            // The pointer comes back into the viewport during the drag: its cursor returns.
            if (m_CursorSaved && !viewport->rect().contains(m_LastDragPos) && viewport->rect().contains(e->pos()))
                viewport->setCursor(m_SavedCursor);
        }
        // Updated after the test above, which needs the previous position. With the last x at -3
        // and the new one at 2, the pointer has just come back over the left edge and the saved
        // cursor is restored.
        m_LastDragPos = e->pos();
    }
    // Key events go to the focused widget, so the viewport under the pointer takes the focus to
    // let the tool receive them.
    if (FastViewport* active = ActiveViewport())
        active->setFocus(Qt::MouseFocusReason);
    if (m_Assistant)
        m_Assistant->SetMouse(ToPoint(e->globalPos()));
    if (!EventSupported())
        return false;
    const PointT<int> pos = ToPoint(e->pos());
    const TabletInfo* tablet = m_TabletCache->Find(e, SteadyTimeMs());
    bool handled = false;
    if (m_LocalToolActive && m_LocalTool)
        m_LocalTool->OnMouseMove(pos, e->buttons(), e->modifiers(), handled, now, tablet);
    else if (m_Tool)
        m_Tool->OnMouseMove(pos, ToolButtons(e->buttons()), ToolModifiers(e->modifiers()), handled, now, tablet);
    return handled;
}

void ImageWindow::OnPenLeft(unsigned long now)
{
    // The cache tells which buttons the pen held. Without the left among them, without a drag, or
    // with a temporary tool at work, there is no drag of the bound tool to end.
    const Qt::MouseButtons held = m_TabletCache->PenLeft();
    if (!(held & Qt::LeftButton) || !m_LeftDragInViewport || m_LocalToolActive)
        return;
    // The pen went out of reach with its tip down: the platform keeps the button down and
    // tells the release, or a press, wherever the pen comes back. The drag ends here as after
    // a release taken elsewhere, where it was drawn last.
    m_LeftDragInViewport = false;
    m_CursorSaved = false;
    if (!SupportsActive(m_Tool))
        return;
    bool handled = false;
    // Qt may still report the pen's button as down, so it is masked out: the tool gets a move
    // without it, at the last drag position, and can finish as after a lost release.
    m_Tool->OnMouseMove(ToPoint(m_LastDragPos), ToolButtons(QApplication::mouseButtons()) & ~held,
                        ToolModifiers(QApplication::keyboardModifiers()), handled, now, nullptr);
}

bool ImageWindow::OnWheel(QWheelEvent* e, unsigned long now)
{
    if (m_AutoSwitchState != 0)
        return true;
    FastViewport* active = ActiveViewport();
    if (!active)
        return false;
    const PointT<int> pos = ToPoint(e->position().toPoint());
    // X11 reports Alt+wheel along the other axis: the larger component is the wheel's turn.
    const QPoint angle = e->angleDelta();
    // With Alt held, a turn reported as (120, 0) gives a delta of 120 and a horizontal
    // orientation. Equal components count as vertical.
    const bool horizontal = std::abs(angle.x()) > std::abs(angle.y());
    const int delta = horizontal ? angle.x() : angle.y();
    const Qt::Orientation orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
    const bool local = m_LocalToolActive && m_LocalTool;
    const Qt::MouseButtons buttons = local ? e->buttons() : ToolButtons(e->buttons());
    const Qt::KeyboardModifiers modifiers = local ? e->modifiers() : ToolModifiers(e->modifiers());
    if (EventSupported()) {
        bool handled = false;
        if (local)
            m_LocalTool->OnMouseWheel(pos, buttons, modifiers, delta, orientation, handled, now);
        else if (m_Tool)
            m_Tool->OnMouseWheel(pos, buttons, modifiers, delta, orientation, handled, now);
        if (handled)
            return true;
    }
    // Without a base image there is nothing to zoom or scroll, and the event ends here.
    const Detail::SizeT<int> base = active->BaseImageSize();
    if (base.width <= 0 || base.height <= 0)
        return true;
    if (modifiers & Qt::AltModifier) {
        // One step for each notch the small deltas of a touchpad add up to, never more than one
        // for an event, none for the empty begin and end of a touchpad's scroll.
        const int notches = m_WheelZoom.add(delta);
        if (notches == 0)
            return false;
        const double z = active->ImageZoom();
        const Tavno::ImageScale current(z);
        const double zoomed = current.Step(notches > 0).value();
        // A step that leaves the zoom unchanged needs neither a new pivot nor an update.
        if (zoomed == z)
            return false;
        // The image point under the pointer stays in place.
        const PointT<double> p = m_MultiViewport->Viewport2Image(PointT<double>(pos.x, pos.y), true);
        const PointT<double> c = m_MultiViewport->ImagePivot();
        // The pivot's distance from the pointer shrinks as the zoom grows. From zoom 1 to 2, with
        // the pointer at 100 and the pivot at 200, the factor is 0.5 and the pivot becomes 150:
        // the distance is 100 screen pixels before and after.
        const double f = z / zoomed;
        m_MultiViewport->SetImagePivotZoom(PointT<double>(p.x + (c.x - p.x) * f, p.y + (c.y - p.y) * f), zoomed,
                                           true);
    } else {
        // 20 pixels a notch, at most a notch's for an event; a smaller delta moves its share in
        // whole pixels (the view shows whole pixels), the rest waits for the next.
        // X11 turns the wheel sideways only under Alt: without it a sideways delta is a tilted
        // wheel or a sideways swipe and scrolls sideways, as Control turns the wheel to.
        const bool control = modifiers & Qt::ControlModifier;
        // With Control the dominant component goes sideways and the vertical part gets 0. What the
        // clamp cuts off is dropped rather than carried into the next event.
        const int across = std::clamp(m_WheelScrollAcross.add(control ? delta : angle.x()), -20, 20);
        const int down = std::clamp(m_WheelScroll.add(control ? 0 : angle.y()), -20, 20);
        if (across == 0 && down == 0)
            return false;
        const PointT<double> s = m_MultiViewport->ImageScale();
        const PointT<double> c = m_MultiViewport->ImagePivot();
        // Screen pixels are divided by the scale to give image units: 20 pixels at a scale of 2
        // move the pivot by 10. A positive delta lowers the pivot, so the image moves down or to
        // the right on the screen.
        m_MultiViewport->SetImagePivot(PointT<double>(c.x - across / s.x, c.y - down / s.y), true);
    }
    RequestDeferredUpdate(100);
    return false;
}

// ---- keys -----------------------------------------------------------------------------------

bool ImageWindow::OnKey(QKeyEvent* e, unsigned long now)
{
    if (m_IgnoreKeyEvents)
        return false;
    const bool press = e->type() == QEvent::KeyPress;
    const int key = e->key();
    // The space bar lends the hand tool for as long as it is held. Once a temporary tool is
    // active, further presses and repeats are passed on untouched.
    if (key == Qt::Key_Space && press) {
        if (m_LocalToolActive)
            return false;
        // Some tools do not allow being interrupted in the middle of a left drag; their drag goes
        // on and the key is passed on.
        if (m_Tool && !m_Tool->CanInternalToolInDragging() && (QApplication::mouseButtons() & Qt::LeftButton))
            return false;
        const eSplitIndex index = m_MultiViewport->ActiveIndex();
        if (index != SplitMaster && index != SplitSlave)
            return false;
        // A repeat arriving here belongs to a key held since before, so it is swallowed without
        // starting the hand.
        if (e->isAutoRepeat())
            return true;
        SetLocalTool(1);
        if (m_KeptButtons & Qt::LeftButton) {
            // The space bar came during a drag: the hand takes it over at once.
            bool handled = false;
            // The press that began the drag went to the bound tool, so the hand gets one of its
            // own, at the recorded start position, and with no pen data.
            m_Hand.OnMousePress(m_LocalStartPos, m_KeptButtons, m_KeptModifiers, Qt::LeftButton, handled, now,
                                nullptr);
        }
        return true;
    }
    if (key == Qt::Key_Space) {
        // The key's release ends the hand alone; a different temporary tool stays active.
        if (!m_LocalToolActive || m_LocalTool != &m_Hand)
            return false;
        // Key repeat can produce releases while the key is still down. Only the real one puts the
        // bound tool back.
        if (e->isAutoRepeat())
            return true;
        SetLocalTool(-1);
        return true;
    }
    bool handled = false;
    // A temporary tool takes the keys entirely: they do not go on to the bound tool or the filter,
    // even when unhandled.
    if (m_LocalToolActive && m_LocalTool) {
        if (SupportsActive(m_LocalTool)) {
            if (press)
                m_LocalTool->OnKeyPress(unsigned(key), e->modifiers(), e->isAutoRepeat(), handled, now);
            else
                m_LocalTool->OnKeyRelease(unsigned(key), e->modifiers(), e->isAutoRepeat(), handled, now);
        }
        return handled;
    }
    // Modifiers are paired up like the buttons. A press of one the tool already believes held is
    // kept from it, and so is the release of one whose press it did not see; the bit is cleared so
    // that the next pair passes.
    const Qt::KeyboardModifiers bit = ModifierOfKey(key);
    if (press && (bit & m_KeptModifiers)) {
        m_KeptModifiers &= ~bit;
        return false;
    }
    if (!press && (bit & m_MaskedModifiers)) {
        m_MaskedModifiers &= ~bit;
        return false;
    }
    const Qt::KeyboardModifiers m = ToolModifiers(e->modifiers());
    if (SupportsActive(m_Tool)) {
        if (press)
            m_Tool->OnKeyPress(unsigned(key), m, e->isAutoRepeat(), handled, now);
        else
            m_Tool->OnKeyRelease(unsigned(key), m, e->isAutoRepeat(), handled, now);
    }
    // The filter comes second and gets just the keys the tool left unhandled.
    if (!handled && SupportsActive(m_Filter)) {
        if (press)
            m_Filter->OnKeyPress(unsigned(key), m, e->isAutoRepeat(), handled, now);
        else
            m_Filter->OnKeyRelease(unsigned(key), m, e->isAutoRepeat(), handled, now);
    }
    return handled;
}

// ---- enter and leave ------------------------------------------------------------------------

void ImageWindow::OnEnter(eSplitIndex index, QObject* watched)
{
    if (m_MultiViewport->ActiveIndex() != index)
        m_MultiViewport->SetActiveIndex(index);
    // The pointer entered beneath an open pop-up, so FilterForeign has to forward the moves the
    // pop-up receives.
    if (m_PopupCount != 0)
        m_TrackUnderPopup = true;
    if (FastViewport* active = ActiveViewport())
        active->setFocus(Qt::MouseFocusReason);
    // OnPress may already have delivered the enter for this viewport; a second one is not sent.
    if (m_LastViewport == watched)
        return;
    const PointT<int> p = CurrentMousePosition();
    if (m_LocalToolActive && m_LocalTool) {
        // Counts enters against leaves while the temporary tool is active. This branch leaves
        // m_LastViewport as it was.
        ++m_LocalEnterBalance;
        if (SupportsActive(m_LocalTool))
            m_LocalTool->OnEnterEvent(p);
        return;
    }
    // During a left drag the leave was withheld from the tool, so the enter is withheld as well
    // and the two stay paired.
    if (SupportsActive(m_Tool) && !m_LeftDragInViewport)
        m_Tool->OnEnterEvent(p);
    if (m_Tool && m_CursorRefreshPending && m_PopupCount == 0)
        ForceRepaintCursor(ActiveViewport());
    m_CursorRefreshPending = false;
    m_LastViewport = watched;
}

void ImageWindow::OnLeave(QObject* watched)
{
    if (m_Assistant)
        m_Assistant->SetMouse(PointT<int>(0, 0));
    if (m_PopupCount != 0)
        m_TrackUnderPopup = false;
    const PointT<int> p = CurrentMousePosition();
    if (m_LocalToolActive && m_LocalTool) {
        --m_LocalEnterBalance;
        if (SupportsActive(m_LocalTool))
            m_LocalTool->OnLeaveEvent(p);
        return;
    }
    if (SupportsActive(m_Tool)) {
        if (!m_LeftDragInViewport) {
            m_Tool->OnLeaveEvent(p);
        } else if (auto* viewport = qobject_cast<FastViewport*>(watched)) {
            // During a left drag the leave waits for the release.
            m_SavedCursor = viewport->cursor();
            // OnMove gives the saved cursor back when the drag returns into the viewport; the
            // release discards it.
            m_CursorSaved = true;
        }
    }
    // Forgetting the viewport makes the next enter or press there deliver an enter to the tool
    // again.
    m_LastViewport = nullptr;
}

} // namespace Tavno::DataView
