#pragma once

// The contract between the image window and an interactive tool: binding, cursor and view
// notifications, and mouse, wheel, key, enter and leave events with a handled flag. Positions
// are pixels of the viewport that received the event (origin top left, y down); a tool that
// needs image coordinates converts them through the window. Times are wall-clock
// milliseconds. A tool that is also a Qt object derives from QObject first. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "view/window/WindowTypes.h"

#include <Qt>

#include <vector>

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class ImageWindow;
class Navigator;

class AbstractTool {
public:
    AbstractTool() = default;
    AbstractTool(const AbstractTool&) = delete;
    AbstractTool& operator=(const AbstractTool&) = delete;
    virtual ~AbstractTool();

    // Stores the window and remembers the master viewport's cursor.
    virtual void OnConnectImageWindow(ImageWindow* window);
    // Restores the remembered cursor, then forgets the window.
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator);
    virtual void OnDisconnectNavigator();
    // 1: the master viewport only.
    virtual SplitIndexFlags SupportedViewports() const;
    // Whether the space bar may start the temporary hand while the left button is down.
    virtual bool CanInternalToolInDragging() const;
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void OnSplitModeChanged(eSplitMode mode);
    virtual void OnSplitTabbedIndexChanged(eSplitIndex index);
    virtual void OnViewportDefferedUpdate();
    virtual void OnImageZoom(double zoom);
    virtual void OnViewportMove(const Detail::PointT<double>& imagePivot);
    virtual void OnViewportSize(const Detail::SizeT<int>& viewportSize);
    virtual void OnNavigatorSize(const Detail::SizeT<int>& viewportSize);
    // UpdateCursor(CursorRefresh).
    virtual void OnEnterEvent(const Detail::PointT<int>& pos);
    // UpdateCursor(CursorHide).
    virtual void OnLeaveEvent(const Detail::PointT<int>& pos);
    virtual void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet);
    virtual void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                unsigned long timeMs, const TabletInfo* tablet);
    virtual void OnMouseDblClick(const Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                 unsigned long timeMs, const TabletInfo* tablet);
    virtual void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             bool& handled, unsigned long timeMs, const TabletInfo* tablet);
    virtual void OnMouseWheel(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                              int delta, Qt::Orientation orientation, bool& handled, unsigned long timeMs);
    virtual void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long timeMs);
    virtual void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                              unsigned long timeMs);
    // False when unbound; otherwise whether the window's assistant offers a target.
    virtual bool CanSnap() const;
    // 15: image edges, grid, selection bounds and guides.
    virtual SnapModeFlags GetSnapMode() const;

    // The window's answer for this tool; false when unbound.
    bool IsToolCursorVisible() const;
    GPU::FastViewport* ImageWindowActiveViewport() const;
    GPU::FastViewport* ImageWindowMasterViewport() const;
    GPU::FastViewport* NavigatorViewport() const;

    // Snapping during a drag (see the assistant). SnapToGuides is const but keeps the drag's
    // shift and snapped axes up to date.
    void ResetSnapShift();
    void BeginSnapping();
    void CreateSnapShift(int delta, bool shift);
    Detail::PointT<double> SnapToGuides(const Detail::PointT<double>& point) const;
    Detail::PointT<double> SnapToGuides(const Detail::RectT<double>& rect) const;
    Detail::PointT<double> SnapToGuides(const std::vector<Detail::PointT<double>>& points) const;
    void EndSnapping();
    void SetSnapPoints(const std::vector<Detail::PointT<double>>& points);

    ImageWindow* ConnectedImageWindow() const { return imageWindow; }
    Navigator* ConnectedNavigator() const { return navigator; }
    const Detail::PointT<double>& SnapShift() const { return snapShift; }
    const Detail::PointT<int>& SnapAxes() const { return snapAxes; }

protected:
    // The result of a snap query: the shift survives only on axes that stay snapped.
    Detail::PointT<double> ApplySnapShift(const Detail::PointT<double>& offset) const;

    Navigator* navigator = nullptr;
    ImageWindow* imageWindow = nullptr;
    // Per axis within [-5, 5] image units.
    mutable Detail::PointT<double> snapShift{0.0, 0.0};
    mutable Detail::PointT<int> snapAxes{0, 0};
};

// The rules of the snap shift, shared by the tools and the free transform. A wheel notch (120)
// moves a snapped axis one image unit within [-5, 5]: y unless Shift picks x while both are
// snapped. The shift survives only on axes that stay snapped; the result is the assistant's
// offset minus the shift.
void AddSnapShift(Detail::PointT<double>& snapShift, const Detail::PointT<int>& snapAxes, int delta, bool shift);
Detail::PointT<double> ShiftSnapOffset(Detail::PointT<double>& snapShift, const Detail::PointT<int>& snapAxes,
                                       const Detail::PointT<double>& offset);
// The targets of a snap query: those both the assistant's and the requested mode ask for; the
// centre lines and the suppression of an axis are the requester's own choice.
SnapModeFlags SnapQueryMode(SnapModeFlags assistant, SnapModeFlags requested);

// The point a guide or origin drag stands on: the master viewport's image point of the pointer,
// cut to whole tens (toward zero) with Shift, left alone with Control, else moved by the tool's
// snapping when it can snap. Returns that point mapped back into the viewport, or the pointer
// itself when nothing applied; image receives the image point.
Detail::PointT<double> SnapDragPoint(const AbstractTool& tool, const Detail::PointT<int>& pos,
                                     Qt::KeyboardModifiers modifiers, Detail::PointT<double>& image);

} // namespace Tavno::DataView
