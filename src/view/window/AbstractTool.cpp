/*
 * Supplies the default behaviour of interactive tools: binding, event handlers that do nothing,
 * and the snapping of a drag. Queries go through the bound window to its viewports and assistant.
 * A drag runs BeginSnapping, then SnapToGuides for each move, with CreateSnapShift for the wheel,
 * then EndSnapping. Each query of a bound tool refreshes snapAxes, and snapShift then nudges the
 * offset on the axes still snapped. The shift arithmetic sits in free functions that need no tool.
 */
#include "view/window/AbstractTool.h"

#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

AbstractTool::~AbstractTool() = default;

void AbstractTool::OnConnectImageWindow(ImageWindow* window)
{
    imageWindow = window;
    if (imageWindow)
        if (GPU::FastViewport* master = imageWindow->MasterViewport())
            master->RememberCursor();
}

void AbstractTool::OnDisconnectImageWindow()
{
    // The cursor has to be restored while the pointer is still set, as the viewport is reached
    // through it.
    if (imageWindow)
        if (GPU::FastViewport* master = imageWindow->MasterViewport())
            master->RestoreCursor();
    imageWindow = nullptr;
}

void AbstractTool::OnConnectNavigator(Navigator* n)
{
    navigator = n;
}

void AbstractTool::OnDisconnectNavigator()
{
    navigator = nullptr;
}

SplitIndexFlags AbstractTool::SupportedViewports() const
{
    return SplitIndexFlags(QFlag(1));
}

bool AbstractTool::CanInternalToolInDragging() const
{
    return false;
}

void AbstractTool::OnSplitModeChanged(eSplitMode) {}
void AbstractTool::OnSplitTabbedIndexChanged(eSplitIndex) {}
void AbstractTool::OnViewportDefferedUpdate() {}
void AbstractTool::OnImageZoom(double) {}
void AbstractTool::OnViewportMove(const PointT<double>&) {}
void AbstractTool::OnViewportSize(const SizeT<int>&) {}
void AbstractTool::OnNavigatorSize(const SizeT<int>&) {}

void AbstractTool::OnEnterEvent(const PointT<int>&)
{
    UpdateCursor(CursorRefresh);
}

void AbstractTool::OnLeaveEvent(const PointT<int>&)
{
    UpdateCursor(CursorHide);
}

// The empty handlers leave handled as the caller set it; a tool claims an event by overriding one
// and writing the flag.
void AbstractTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                                unsigned long, const TabletInfo*)
{
}

void AbstractTool::OnMouseRelease(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                                  unsigned long, const TabletInfo*)
{
}

void AbstractTool::OnMouseDblClick(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                   bool&, unsigned long, const TabletInfo*)
{
}

void AbstractTool::OnMouseMove(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, bool&, unsigned long,
                               const TabletInfo*)
{
}

void AbstractTool::OnMouseWheel(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation,
                                bool&, unsigned long)
{
}

void AbstractTool::OnKeyPress(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
void AbstractTool::OnKeyRelease(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}

// Passes the tool's own mode without SnapQueryMode, and asks about the master viewport even when
// another one is active.
bool AbstractTool::CanSnap() const
{
    if (!imageWindow)
        return false;
    return imageWindow->GetAssistant()->CanSnap(GetSnapMode(), imageWindow->MasterViewport());
}

SnapModeFlags AbstractTool::GetSnapMode() const
{
    return SnapModeFlags(QFlag(SnapImage | SnapGrid | SnapSelection | SnapGuides));
}

bool AbstractTool::IsToolCursorVisible() const
{
    return imageWindow && imageWindow->IsToolCursorVisible(this);
}

GPU::FastViewport* AbstractTool::ImageWindowActiveViewport() const
{
    return imageWindow ? imageWindow->ActiveViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowMasterViewport() const
{
    return imageWindow ? imageWindow->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

// ---- snapping -------------------------------------------------------------------------------

void AbstractTool::ResetSnapShift()
{
    snapShift = {0.0, 0.0};
    snapAxes = {0, 0};
}

// With both axes at 0, CreateSnapShift has no effect until a query reports a snapped axis, so
// wheel steps cannot pile up beforehand.
void AbstractTool::BeginSnapping()
{
    ResetSnapShift();
}

void AbstractTool::CreateSnapShift(int delta, bool shift)
{
    AddSnapShift(snapShift, snapAxes, delta, shift);
}

// Writes the mutable snapShift although const: an axis that comes loose loses its shift, and
// snapping again starts from 0.
PointT<double> AbstractTool::ApplySnapShift(const PointT<double>& offset) const
{
    return ShiftSnapOffset(snapShift, snapAxes, offset);
}

void AddSnapShift(PointT<double>& snapShift, const PointT<int>& snapAxes, int delta, bool shift)
{
    // One wheel notch is one image unit.
    const double step = delta / 120.0;
    const bool x = snapAxes.x != 0, y = snapAxes.y != 0;
    // At most one axis moves. With both snapped, a delta of 120 adds 1 to y, or to x with Shift;
    // with x alone snapped it goes to x either way. A delta of 60 adds 0.5, and 240 on a shift of
    // 4.5 stops at 5.
    if (y && (!shift || !x))
        snapShift.y = std::clamp(snapShift.y + step, -5.0, 5.0);
    if (x && (shift || !y))
        snapShift.x = std::clamp(snapShift.x + step, -5.0, 5.0);
}

PointT<double> ShiftSnapOffset(PointT<double>& snapShift, const PointT<int>& snapAxes, const PointT<double>& offset)
{
    // The axes act as factors, so they must be 0 or 1. A shift of (3, 2) with axes (1, 0) becomes
    // (3, 0), and an offset of (4, 0) then gives (1, 0).
    snapShift.x *= snapAxes.x;
    snapShift.y *= snapAxes.y;
    return {offset.x - snapShift.x, offset.y - snapShift.y};
}

SnapModeFlags SnapQueryMode(SnapModeFlags assistant, SnapModeFlags requested)
{
    // The OR lets these three flags past the assistant's mode, but the AND still drops those not
    // requested. Guides alone, asked for guides, grid and SnapNoX, yields guides and SnapNoX.
    return (assistant | SnapCentres | SnapNoX | SnapNoY) & requested;
}

PointT<double> AbstractTool::SnapToGuides(const PointT<double>& point) const
{
    if (!imageWindow)
        return {0.0, 0.0};
    const Assistant& a = *imageWindow->GetAssistant();
    // The assistant's call is the argument, so it has updated snapAxes before ApplySnapShift uses
    // them to drop or keep the shift.
    return ApplySnapShift(a.SnapToGuides(point, snapAxes, SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

PointT<double> AbstractTool::SnapToGuides(const RectT<double>& rect) const
{
    if (!imageWindow)
        return {0.0, 0.0};
    const Assistant& a = *imageWindow->GetAssistant();
    return ApplySnapShift(a.SnapToGuides(rect, snapAxes, SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

PointT<double> AbstractTool::SnapToGuides(const std::vector<PointT<double>>& points) const
{
    if (!imageWindow)
        return {0.0, 0.0};
    const Assistant& a = *imageWindow->GetAssistant();
    return ApplySnapShift(a.SnapToGuides(points, snapAxes, SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

// Only the highlight goes; snapShift and snapAxes keep their values until the next reset or query.
void AbstractTool::EndSnapping()
{
    if (imageWindow)
        imageWindow->GetAssistant()->HideSnapHighlight();
}

void AbstractTool::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    if (imageWindow)
        imageWindow->GetAssistantRW()->SetSnapPoints(points);
}

PointT<double> SnapDragPoint(const AbstractTool& tool, const PointT<int>& pos, Qt::KeyboardModifiers modifiers,
                             PointT<double>& image)
{
    const PointT<double> p(pos.x, pos.y);
    const GPU::FastViewport* master = tool.ImageWindowMasterViewport();
    if (!master) {
        image = p;
        return p;
    }
    image = master->Viewport2Image(p);
    // Shift is tested first, so it wins over Control. An image point of (47.9, -27) becomes (40,
    // -20).
    if (modifiers & Qt::ShiftModifier) {
        // + 0.0: -3.5 gives 0, not -0 (which a stored guide would keep as "-0").
        image = {std::trunc(image.x / 10.0) * 10.0 + 0.0, std::trunc(image.y / 10.0) * 10.0 + 0.0};
        return master->Image2Viewport(image);
    }
    if (modifiers & Qt::ControlModifier)
        return p;
    if (!tool.CanSnap())
        return p;
    // The offset is in image units, with the wheel's shift already taken off, so it is added
    // before mapping back to the viewport.
    const PointT<double> offset = tool.SnapToGuides(image);
    image = {image.x + offset.x, image.y + offset.y};
    return master->Image2Viewport(image);
}

} // namespace Tavno::DataView
