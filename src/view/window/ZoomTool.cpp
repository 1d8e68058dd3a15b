/*
 * Turns mouse and key events into zoom steps, rectangle fits and pans of the connected image
 * window. A press starts a drag and fixes its kind: a pan if handDrag is set, otherwise a possible
 * rectangle measured from the anchor. Moves then pan or resize the frame, and the release settles
 * the outcome, treating a drag that never showed the frame as a click. Key handlers set the mode
 * flags, from which UpdateCursor picks the cursor, so code that changes a flag calls it
 * afterwards. AbandonDrag is the way out of a drag without a zoom.
 */
#include "view/window/ZoomTool.h"

#include "app/base/ImageScale.h"
#include "core/qimage/ResourceCursor.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/MoveTool.h"
#include "view/window/ViewResources.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {
// The rectangle shows once the pointer is this far from the anchor along one axis.
constexpr double kShowDistance = 20.0;
// The constructor adds the area under this id and OnMouseMove resizes it by the same id, so the
// two must agree.
constexpr int kFrameId = 1;
} // namespace

ZoomTool::ZoomTool()
{
    InitViewResources();
    cursorZoomNone = Tavno::DataStorage::LoadResourceCursor("ZoomNone.png", 6, 6);
    cursorZoomIn = Tavno::DataStorage::LoadResourceCursor("ZoomIn.png", 6, 6);
    cursorZoomOut = Tavno::DataStorage::LoadResourceCursor("ZoomOut.png", 6, 6);
    // (-1, -1) puts the hot spot at the pixmap's centre.
    cursorHandOpen = Tavno::DataStorage::LoadResourceCursor("HandOpen.png", -1, -1);
    cursorHandClosed = Tavno::DataStorage::LoadResourceCursor("HandClose.png", -1, -1);

    frame.BeginConstruct(deSelection, 1.0f, false, GPU::Decoration::ePriorityCursor);
    frame.SetLineColor(QColor(Qt::white));
    // A placeholder without extent: the edges are inclusive, so 0 to -1 is zero pixels wide. The
    // first visible drag supplies the real corners.
    frame.DrawArea(0, 0, -1, -1, false, true, kFrameId);
    frame.EndConstruct();
}

ZoomTool::~ZoomTool()
{
    DisconnectFrame();
}

void ZoomTool::DisconnectFrame()
{
    // The guarded pointer is null if the viewport has already gone. Clearing it below makes the
    // next rectangle drag connect the frame afresh.
    if (frameViewport && frameViewport->IsConnected(&frame))
        frameViewport->Disconnect(&frame);
    frameViewport = nullptr;
}

void ZoomTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (ImageWindowActiveViewport())
        UpdateCursor(CursorRefresh);
}

void ZoomTool::OnDisconnectImageWindow()
{
    handDrag = false;
    commandHeld = false;
    zoomOutMode = false;
    DisconnectFrame();
    AbstractTool::OnDisconnectImageWindow();
}

SplitIndexFlags ZoomTool::SupportedViewports() const
{
    return SplitIndexFlags(QFlag(3));
}

void ZoomTool::UpdateCursor(eCursorUpdateMode mode)
{
    // A refresh must not bring the tool's cursor back while it is hidden; the other modes pass
    // this test.
    if (mode == CursorRefresh && !IsToolCursorVisible())
        return;
    GPU::FastViewport* viewport = ImageWindowActiveViewport();
    if (!viewport)
        return;
    if (mode == CursorHide) {
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
        return;
    }
    const double zoom = imageWindow->ImageZoom();
    // The hand outranks both magnifiers. Below it, the plain magnifier replaces the one for the
    // current direction once the zoom has reached that direction's limit.
    if (handDrag || commandHeld)
        viewport->SetCursor(dragging ? cursorHandClosed : cursorHandOpen);
    else if (zoomOutMode)
        viewport->SetCursor(Tavno::ImageScale::MaxZoomOut().value() >= zoom ? cursorZoomNone : cursorZoomOut);
    else
        viewport->SetCursor(zoom >= Tavno::ImageScale::MaxZoomIn().value() ? cursorZoomNone : cursorZoomIn);
}

void ZoomTool::OnImageZoom(double)
{
    // The new zoom may have reached or left a limit, which changes the cursor.
    UpdateCursor(CursorRefresh);
}

void ZoomTool::OnViewportMove(const PointT<double>&) {}

void ZoomTool::OnViewportSize(const SizeT<int>&) {}

RectT<int> ZoomTool::TruncatedViewRect() const
{
    // Dropping the fractions lets two views be compared by whole units: a left edge moving from
    // 10.2 to 10.9 counts as unmoved.
    const RectT<double> r = imageWindow ? imageWindow->ImageViewRect(true) : RectT<double>();
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

PointT<double> ZoomTool::Snapped(const PointT<int>& pos) const
{
    PointT<double> p(pos.x, pos.y);
    if (CanSnap()) {
        // The snap shift is worked out in image coordinates, so the point goes to the image, is
        // shifted there and comes back to the viewport.
        PointT<double> q = imageWindow->Viewport2Image(p);
        const PointT<double> shift = SnapToGuides(q);
        q = PointT<double>(q.x + shift.x, q.y + shift.y);
        p = imageWindow->Image2Viewport(q);
    }
    return p;
}

void ZoomTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                            bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageWindow || !imageWindow->BaseImageExist() || button != Qt::LeftButton)
        return;
    if (dragging)
        AbandonDrag(); // the last drag's release never came
    dragging = true;
    handled = true;
    // The release of a pan clears handDrag even if Control is still down; taking it from
    // commandHeld here lets the next press pan again.
    if (!handDrag)
        handDrag = commandHeld;
    if (handDrag) {
        lastPos = pos;
        pressViewRect = TruncatedViewRect();
    } else {
        BeginSnapping();
        const PointT<double> p = Snapped(pos);
        // The anchor sits on a whole viewport pixel: a snapped 57.8 becomes 57.
        anchor = PointT<double>(std::trunc(p.x), std::trunc(p.y));
    }
    UpdateCursor(CursorRefresh);
}

void ZoomTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet)
{
    // Qt reports the second press of a quick pair as a double click, so forwarding it lets rapid
    // clicks zoom one step each.
    OnMousePress(pos, buttons, modifiers, button, handled, timeMs, tablet);
}

void ZoomTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool& handled,
                           unsigned long, const TabletInfo*)
{
    if (dragging && !(buttons & Qt::LeftButton)) {
        // The release went where the view never heard of it (the window was minimised, a
        // modal window took it): the drag is abandoned as Escape does, so that neither the
        // rectangle stays nor the next click fits it.
        handled = true;
        AbandonDrag();
        return;
    }
    // Another button held along with the left one pauses the drag, and with zoomOutMode set no
    // rectangle is ever drawn.
    if (buttons != Qt::MouseButtons(Qt::LeftButton) || !dragging || zoomOutMode || !imageWindow)
        return;
    handled = true;
    if (handDrag) {
        // The pivot moves against the pointer so that the image follows it. At scale 2, a pointer
        // going from x 100 to 110 moves the pivot by (100 - 110) / 2 = -5.
        const PointT<double> s = imageWindow->ImageScale();
        const PointT<double> c = imageWindow->ImagePivot();
        imageWindow->SetImagePivot(
            PointT<double>(c.x + (lastPos.x - pos.x) / s.x, c.y + (lastPos.y - pos.y) / s.y), true);
        lastPos = pos;
        return;
    }
    const PointT<double> p = Snapped(pos);
    const double w = std::fabs(anchor.x - p.x);
    const double h = std::fabs(anchor.y - p.y);
    // The distance matters only until the frame appears; after that it also follows the pointer
    // back close to the anchor.
    if (!frame.IsVisible() && w < kShowDistance && h < kShowDistance)
        return;
    GPU::FastViewport* v = ImageWindowActiveViewport();
    // The frame is connected when first needed and moves along if another viewport has become the
    // active one.
    if (v != frameViewport.data()) {
        DisconnectFrame();
        frameViewport = v;
        if (v)
            v->Connect(&frame, GPU::eInsertAfter, nullptr);
    }
    const double left = std::min(p.x, anchor.x);
    const double top = std::min(p.y, anchor.y);
    frame.BeginUpdate();
    // The last pixel is inclusive: an anchor at 10 and a pointer at 40 give a width of 30 and an
    // area from 10 to 39.
    frame.UpdateArea(kFrameId, left, top, left + w - 1, top + h - 1, false);
    frame.SetVisible(true);
    frame.EndUpdate();
}

void ZoomTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet)
{
    if (button != Qt::LeftButton || !dragging)
        return;
    bool moved = false;
    // Brings the pan or rectangle up to the release position. The left button is passed explicitly
    // because the release's own buttons no longer contain it, which OnMouseMove would take for a
    // lost release. For the same reason dragging is cleared only afterwards.
    OnMouseMove(pos, Qt::LeftButton, modifiers, moved, timeMs, tablet);
    dragging = false;
    handled = true;
    if (handDrag) {
        handDrag = false;
        // A pan that ends on the same truncated view as it began asks for no deferred update.
        if (imageWindow && TruncatedViewRect() != pressViewRect) {
            imageWindow->EmitDefferedUpdate(false);
            pressViewRect = {0, 0, 0, 0};
        }
        UpdateCursor(CursorRefresh);
        EndSnapping();
        return;
    }
    if (frame.IsVisible()) {
        const RectT<double> b = frame.ScreenBounds();
        if (imageWindow && b.left < b.right && b.top < b.bottom) {
            // The frame is cut to the image in viewport coordinates: a frame from 50 to 300 over
            // an image from 100 to 250 leaves 100 to 250.
            const RectT<int> i = imageWindow->Image2Viewport(imageWindow->BaseImageRect());
            const RectT<double> r(std::max(b.left, double(i.left)), std::max(b.top, double(i.top)),
                                  std::min(b.right, double(i.right)), std::min(b.bottom, double(i.bottom)));
            // A rectangle wholly beside the image has no part to fit.
            if (r.left < r.right && r.top < r.bottom) {
                // Rounding outwards keeps partly covered pixels: 10.4 to 39.2 becomes 10 to 40.
                const RectT<int> ri(int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)),
                                    int(std::ceil(r.bottom)));
                imageWindow->FitRect2Viewport(imageWindow->Viewport2Image(ri), true);
                imageWindow->EmitDefferedUpdate(false);
            }
        }
        // Once a rectangle was shown the release ends here, even if nothing was fitted, so it
        // never adds a click's zoom step.
        frame.SetVisible(false);
        EndSnapping();
        return;
    }
    EndSnapping();
    if (zoomOutMode)
        DoZoomOut(pos, false);
    else
        DoZoomIn(pos, false);
}

void ZoomTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            int delta, Qt::Orientation, bool& handled, unsigned long timeMs)
{
    if (!dragging || handDrag || !CanSnap())
        return;
    // While a rectangle is being dragged the wheel changes the snap shift, and the move is
    // repeated at the same position so that the rectangle takes it up.
    CreateSnapShift(delta, modifiers.testFlag(Qt::ShiftModifier));
    bool moved = false;
    OnMouseMove(pos, buttons, modifiers, moved, timeMs, nullptr);
    handled = true;
}

void ZoomTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    // During a drag Escape is the only key acted on, so pressing Alt or Control cannot change the
    // drag's kind midway.
    if (dragging) {
        if (key != unsigned(Qt::Key_Escape))
            return;
        handled = true;
        AbandonDrag();
        // AbandonDrag leaves handDrag on while Control is held; clearing the flags here means the
        // key must be pressed anew. The cursor is refreshed again because the flags changed after
        // AbandonDrag's own refresh.
        handDrag = commandHeld = zoomOutMode = false;
        UpdateCursor(CursorRefresh);
        return;
    }
    // Alt and Control exclude each other: whichever is pressed first keeps its mode until it is
    // released.
    if (key == unsigned(Qt::Key_Alt) && !handDrag && !commandHeld) {
        handled = true;
        zoomOutMode = true;
        UpdateCursor(CursorRefresh);
    } else if (key == unsigned(Qt::Key_Control) && !zoomOutMode) {
        handled = true;
        commandHeld = handDrag = true;
        UpdateCursor(CursorRefresh);
    }
}

void ZoomTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    if (key == unsigned(Qt::Key_Alt) && zoomOutMode) {
        handled = true;
        zoomOutMode = false;
        UpdateCursor(CursorRefresh);
    } else if (key == unsigned(Qt::Key_Control) && (commandHeld || handDrag)) {
        handled = true;
        commandHeld = false;
        // A pan begun with Control goes on until the button is released.
        if (!dragging)
            handDrag = false;
        UpdateCursor(CursorRefresh);
    }
}

void ZoomTool::AbandonDrag()
{
    EndSnapping();
    // The frame is only hidden and stays connected, ready for the next drag in the same viewport.
    frame.SetVisible(false);
    // A pan begun with Control ends with its drag; Control held now still pans.
    handDrag = commandHeld;
    dragging = false;
    UpdateCursor(CursorRefresh);
}

void ZoomTool::DoZoomIn(const PointT<int>& pos, bool slowUpdate)
{
    // The step is shared with MoveTool; the cursor is refreshed afterwards because the step may
    // have reached the zoom limit.
    MoveTool::ZoomStep(imageWindow, pos, true, slowUpdate);
    UpdateCursor(CursorRefresh);
}

void ZoomTool::DoZoomOut(const PointT<int>& pos, bool slowUpdate)
{
    MoveTool::ZoomStep(imageWindow, pos, false, slowUpdate);
    UpdateCursor(CursorRefresh);
}

} // namespace Tavno::DataView
