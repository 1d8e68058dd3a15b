#pragma once

// The magnifier: a click zooms in one step around the clicked point (out while Alt, the Option
// key, is held); a drag draws a marching-ants rectangle whose part over the image is fitted
// into the viewport at the release; while Control (Command) is held it pans like the hand. The
// rectangle's corners snap to guides when the assistant can snap. It changes only the view.
// GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "view/gpu/Decoration.h"
#include "view/window/AbstractTool.h"

#include <QCursor>
#include <QPointer>

namespace Tavno::DataView {

class ZoomTool : public AbstractTool {
public:
    ZoomTool();
    // Takes the rectangle out of the viewport it was shown in: a viewport must never keep a
    // decoration that is gone.
    ~ZoomTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    // Both viewports.
    SplitIndexFlags SupportedViewports() const override;
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const Detail::PointT<double>& imagePivot) override;
    void OnViewportSize(const Detail::SizeT<int>& viewportSize) override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseDblClick(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long timeMs,
                         const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseWheel(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long timeMs) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;

    // One zoom step around the viewport position (as the hand does).
    void DoZoomIn(const Detail::PointT<int>& pos, bool slowUpdate);
    void DoZoomOut(const Detail::PointT<int>& pos, bool slowUpdate);

    bool Dragging() const { return dragging; }
    bool ZoomOutMode() const { return zoomOutMode; }
    bool CommandHeld() const { return commandHeld; }
    bool HandDrag() const { return handDrag; }
    const GPU::Decoration& Frame() const { return frame; }
    GPU::FastViewport* FrameViewport() const { return frameViewport; }
    const QCursor& CursorZoomNone() const { return cursorZoomNone; }
    const QCursor& CursorZoomIn() const { return cursorZoomIn; }
    const QCursor& CursorZoomOut() const { return cursorZoomOut; }
    const QCursor& CursorHandOpen() const { return cursorHandOpen; }
    const QCursor& CursorHandClosed() const { return cursorHandClosed; }

private:
    Detail::RectT<int> TruncatedViewRect() const;
    // The viewport position, snapped to guides when the assistant can snap.
    Detail::PointT<double> Snapped(const Detail::PointT<int>& pos) const;
    void DisconnectFrame();
    // Ends a drag without zooming: no rectangle, no pan left running.
    void AbandonDrag();

    bool dragging = false;
    bool zoomOutMode = false;
    bool commandHeld = false;
    bool handDrag = false;
    Detail::PointT<int> lastPos{0, 0};
    Detail::RectT<int> pressViewRect{0, 0, 0, 0};
    Detail::PointT<double> anchor{0.0, 0.0};
    GPU::Decoration frame;
    // Guarded: the viewport may go before the tool.
    QPointer<GPU::FastViewport> frameViewport;
    QCursor cursorZoomNone;
    QCursor cursorZoomIn;
    QCursor cursorZoomOut;
    QCursor cursorHandOpen;
    QCursor cursorHandClosed;
};

} // namespace Tavno::DataView
