#pragma once

// The hand: dragging with the left button pans the image window's view; while Control
// (Command) or Alt (Option) is held, a click zooms in or out by one step around the clicked
// point. The image window embeds one as its temporary tool for the space bar. It changes only
// the view, never the document, and does not snap. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "view/window/AbstractTool.h"

#include <QCursor>

namespace Tavno::DataView {

class MoveTool : public AbstractTool {
public:
    MoveTool();
    ~MoveTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    // Both viewports.
    SplitIndexFlags SupportedViewports() const override;
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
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
    // Swallowed during a pan, so that the window neither scrolls nor zooms.
    void OnMouseWheel(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long timeMs) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;

    // One zoom step around the viewport position; the image point there stays in place.
    void DoZoomIn(const Detail::PointT<int>& pos, bool slowUpdate);
    void DoZoomOut(const Detail::PointT<int>& pos, bool slowUpdate);

    // One zoom step of the window around the viewport position, keeping the image point there
    // in place, then the deferred update; false when the step changes nothing. Shared by the
    // view's zooming tools.
    static bool ZoomStep(ImageWindow* window, const Detail::PointT<int>& pos, bool in, bool slowUpdate);

    // 0 pan, 1 zoom in, -1 zoom out.
    int ZoomMode() const { return m_ZoomMode; }
    bool Dragging() const { return m_Dragging; }
    const QCursor& CursorHandOpen() const { return m_CursorHandOpen; }
    const QCursor& CursorHandClosed() const { return m_CursorHandClosed; }
    const QCursor& CursorZoomNone() const { return m_CursorZoomNone; }
    const QCursor& CursorZoomIn() const { return m_CursorZoomIn; }
    const QCursor& CursorZoomOut() const { return m_CursorZoomOut; }

private:
    void DoZoom(const Detail::PointT<int>& pos, bool in, bool slowUpdate);
    Detail::RectT<int> TruncatedViewRect() const;

    int m_ZoomMode = 0;
    bool m_Dragging = false;
    Detail::PointT<int> m_LastPos{0, 0};
    Detail::RectT<int> m_PressViewRect{0, 0, 0, 0};
    QCursor m_CursorHandOpen;
    QCursor m_CursorHandClosed;
    QCursor m_CursorZoomNone;
    QCursor m_CursorZoomIn;
    QCursor m_CursorZoomOut;
};

} // namespace Tavno::DataView
