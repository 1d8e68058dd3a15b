/*
 * Pans and zooms an image window from mouse and key events. A left press sets m_Dragging, moves
 * shift the image pivot, and the release ends the gesture, either with a deferred update after a
 * pan or with one zoom step. m_ZoomMode, set by the Control and Alt keys, decides which of the two
 * a press means. The state changes here are followed by UpdateCursor, which picks the cursor from
 * m_ZoomMode, m_Dragging and the current zoom.
 */
#include "view/window/MoveTool.h"

#include "app/base/ImageScale.h"
#include "core/qimage/ResourceCursor.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ViewResources.h"

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;

MoveTool::MoveTool()
{
    InitViewResources();
    // (-1, -1) puts the hot spot at the pixmap's centre.
    m_CursorHandOpen = Tavno::DataStorage::LoadResourceCursor("HandOpen.png", -1, -1);
    m_CursorHandClosed = Tavno::DataStorage::LoadResourceCursor("HandClose.png", -1, -1);
    m_CursorZoomNone = Tavno::DataStorage::LoadResourceCursor("ZoomNone.png", 6, 6);
    m_CursorZoomIn = Tavno::DataStorage::LoadResourceCursor("ZoomIn.png", 6, 6);
    m_CursorZoomOut = Tavno::DataStorage::LoadResourceCursor("ZoomOut.png", 6, 6);
}

MoveTool::~MoveTool() = default;

void MoveTool::OnConnectImageWindow(ImageWindow* window)
{
    // The base class goes first, since UpdateCursor works on the connected window and its active
    // viewport.
    AbstractTool::OnConnectImageWindow(window);
    UpdateCursor(CursorRefresh);
}

void MoveTool::OnDisconnectImageWindow()
{
    // A drag or a held key must not outlive the window, or the next window would start in the
    // middle of a gesture.
    m_Dragging = false;
    m_ZoomMode = 0;
    AbstractTool::OnDisconnectImageWindow();
}

SplitIndexFlags MoveTool::SupportedViewports() const
{
    return SplitIndexFlags(QFlag(3));
}

void MoveTool::UpdateCursor(eCursorUpdateMode mode)
{
    if (mode == CursorRefresh && !IsToolCursorVisible())
        return;
    GPU::FastViewport* viewport = ImageWindowActiveViewport();
    if (!viewport)
        return;
    // Hiding is not subject to the visibility test above, so the arrow is set even while the tool
    // cursor is not shown.
    if (mode == CursorHide) {
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
        return;
    }
    // At a zoom limit the "none" cursor tells the user that a click in that direction would do
    // nothing.
    const double zoom = imageWindow->ImageZoom();
    if (m_ZoomMode == 0)
        viewport->SetCursor(m_Dragging ? m_CursorHandClosed : m_CursorHandOpen);
    else if (m_ZoomMode < 0)
        viewport->SetCursor(Tavno::ImageScale::MaxZoomOut().value() >= zoom ? m_CursorZoomNone : m_CursorZoomOut);
    else
        viewport->SetCursor(zoom >= Tavno::ImageScale::MaxZoomIn().value() ? m_CursorZoomNone : m_CursorZoomIn);
}

void MoveTool::OnImageZoom(double)
{
    // The hand cursors do not depend on the zoom, so pan mode needs no refresh.
    if (m_ZoomMode != 0)
        UpdateCursor(CursorRefresh);
}

RectT<int> MoveTool::TruncatedViewRect() const
{
    const RectT<double> r = imageWindow ? imageWindow->ImageViewRect(true) : RectT<double>();
    // Fractions are cut off, so a shift that stays within the same whole image pixels compares as
    // no movement: 10.2 and 10.9 both give 10.
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

void MoveTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                            bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageWindow || !imageWindow->BaseImageExist() || button != Qt::LeftButton)
        return;
    // Set for a zoom click as well, because OnMouseRelease ignores a release that has no press
    // recorded here.
    m_Dragging = true;
    handled = true;
    if (m_ZoomMode != 0)
        return; // the zoom comes at the release
    m_LastPos = pos;
    m_PressViewRect = TruncatedViewRect();
    UpdateCursor(CursorRefresh);
}

void MoveTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet)
{
    // Qt delivers the second press of a double click as a double-click event. Treating it as a
    // press lets quick clicks zoom once each.
    OnMousePress(pos, buttons, modifiers, button, handled, timeMs, tablet);
}

void MoveTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool& handled,
                           unsigned long, const TabletInfo*)
{
    if (m_Dragging && !(buttons & Qt::LeftButton)) {
        // The release went where the view never heard of it (the window was minimised, a
        // modal window took it): the pan stops where the last move put it instead of
        // following the hover, and a zoom click that never ended zooms nothing.
        handled = true;
        m_Dragging = false;
        if (m_ZoomMode == 0 && imageWindow && TruncatedViewRect() != m_PressViewRect) {
            imageWindow->EmitDefferedUpdate(false);
            m_PressViewRect = {0, 0, 0, 0};
        }
        UpdateCursor(CursorRefresh);
        return;
    }
    if (!m_Dragging || m_ZoomMode != 0 || !imageWindow)
        return;
    handled = true;
    // Pointer distances are in viewport pixels and the pivot is in image pixels, hence the
    // division by the scale. At scale 2, moving 10 pixels to the right lowers the pivot's x by 5.
    const PointT<double> s = imageWindow->ImageScale();
    const PointT<double> c = imageWindow->ImagePivot();
    // The image follows the pointer.
    imageWindow->SetImagePivot(PointT<double>(c.x + (m_LastPos.x - pos.x) / s.x, c.y + (m_LastPos.y - pos.y) / s.y),
                               true);
    m_LastPos = pos;
}

void MoveTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet)
{
    if (button != Qt::LeftButton || !m_Dragging)
        return;
    bool moved = false;
    // Applies the last stretch of the pan. The left button is passed by hand because a release
    // event no longer lists it, and without it OnMouseMove would take the branch for a lost
    // release.
    OnMouseMove(pos, Qt::LeftButton, modifiers, moved, timeMs, tablet);
    m_Dragging = false;
    handled = true;
    if (m_ZoomMode < 0) {
        DoZoomOut(pos, false);
        return;
    }
    if (m_ZoomMode > 0) {
        DoZoomIn(pos, false);
        return;
    }
    // A click that did not shift the view by a whole image pixel causes no update.
    if (imageWindow && TruncatedViewRect() != m_PressViewRect) {
        imageWindow->EmitDefferedUpdate(false);
        m_PressViewRect = {0, 0, 0, 0};
    }
    UpdateCursor(CursorRefresh);
}

void MoveTool::OnMouseWheel(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation,
                            bool& handled, unsigned long)
{
    if (m_Dragging)
        handled = true;
}

void MoveTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    if (key == unsigned(Qt::Key_Escape)) {
        // A pan in progress stops where the last move put it.
        handled = true;
        m_ZoomMode = 0;
        m_Dragging = false;
        UpdateCursor(CursorRefresh);
        return;
    }
    // A zoom mode cannot be entered during a drag, so a pan does not end as a zoom click.
    if (m_Dragging)
        return;
    if (key == unsigned(Qt::Key_Control) || key == unsigned(Qt::Key_Alt)) {
        handled = true;
        m_ZoomMode = key == unsigned(Qt::Key_Control) ? 1 : -1;
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    if (key == unsigned(Qt::Key_Escape)) {
        handled = true;
        return;
    }
    // Either key ends either zoom mode.
    if ((key == unsigned(Qt::Key_Control) || key == unsigned(Qt::Key_Alt)) && m_ZoomMode != 0) {
        handled = true;
        m_ZoomMode = 0;
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::DoZoomIn(const PointT<int>& pos, bool slowUpdate)
{
    DoZoom(pos, true, slowUpdate);
}

void MoveTool::DoZoomOut(const PointT<int>& pos, bool slowUpdate)
{
    DoZoom(pos, false, slowUpdate);
}

bool MoveTool::ZoomStep(ImageWindow* window, const PointT<int>& pos, bool in, bool slowUpdate)
{
    if (!window)
        return false;
    const double z = window->ImageZoom();
    const Tavno::ImageScale current(z);
    // A step that leaves the zoom unchanged returns false, and then neither the view nor the
    // cursor is touched.
    const double zoomed = current.Step(in).value();
    if (zoomed == z)
        return false;
    // The image point under the pointer stays under the pointer.
    const PointT<double> p = window->Viewport2Image(PointT<double>(pos.x, pos.y));
    const PointT<double> c = window->ImagePivot();
    // The distance from pivot to pointer shrinks as the zoom grows, which keeps it constant on
    // screen. From zoom 1 to 2 with the pointer at 100 and the pivot at 60, the new pivot is 80:
    // 40 screen pixels before and after.
    const double f = z / zoomed;
    window->SetImagePivotZoom(PointT<double>(p.x + (c.x - p.x) * f, p.y + (c.y - p.y) * f), zoomed, true);
    window->EmitDefferedUpdate(slowUpdate);
    return true;
}

void MoveTool::DoZoom(const PointT<int>& pos, bool in, bool slowUpdate)
{
    if (ZoomStep(imageWindow, pos, in, slowUpdate))
        UpdateCursor(CursorRefresh);
}

} // namespace Tavno::DataView
