#pragma once

// The tool that moves the zero point of the rulers and the grid. The corner widget owns one and
// makes it the window's temporary tool while the origin is dragged out of the corner: a
// crosshair follows the snapped pointer across the master viewport, and a release inside the
// viewport sets the assistant's origin. Shift cuts the point to whole tens, Control turns
// snapping off. GUI thread only.

#include "core/geometry/Point.h"
#include "view/gpu/Decoration.h"
#include "view/window/AbstractTool.h"

namespace Tavno::DataView {

class Assistant;

class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(Assistant* assistant);
    ~SetOriginTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    // Ends a drag still under way.
    void OnDisconnectImageWindow() override;
    // Master and slave.
    SplitIndexFlags SupportedViewports() const override;
    // The window keeps the cursor it had.
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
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
    // 143: image edges, grid, selection bounds, guides and centre lines.
    SnapModeFlags GetSnapMode() const override;

    bool Pressed() const { return m_Pressed; }
    // Line 1 vertical, line 2 horizontal, in master viewport pixels.
    const GPU::Decoration& Crosshair() const { return m_Crosshair; }

private:
    // The pointer position snapped by the modifiers (viewport pixels) and its image point.
    Detail::PointT<double> Snapped(const Detail::PointT<int>& pos, Qt::KeyboardModifiers modifiers,
                                   Detail::PointT<double>& image) const;
    void Collapse();

    GPU::Decoration m_Crosshair;
    Assistant* m_Assistant;
    Detail::PointT<int> m_LastPosition{0, 0};
    bool m_Pressed = false;
};

} // namespace Tavno::DataView
