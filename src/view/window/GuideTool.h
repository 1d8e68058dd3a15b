#pragma once

// The tool that places a new guide: the window runs it as its temporary tool while a guide is
// pulled out of a ruler (horizontal from the top one, vertical from the left one). A line
// follows the snapped pointer across the master viewport; a release inside the viewport adds
// the guide unless an equal one exists. Shift cuts the position to whole tens, Control turns
// snapping off, Escape cancels. Every press calls BeginTransaction once and every way out of
// the drag exactly one of Commit or Rollback: hooks this class leaves empty, which the work
// space's guide tool binds to its transactions. GUI thread only.

#include "core/geometry/Point.h"
#include "view/gpu/Decoration.h"
#include "view/window/AbstractTool.h"
#include "view/window/AssistantTypes.h"

namespace Tavno::DataView {

class GuideTool : public AbstractTool {
public:
    GuideTool();
    ~GuideTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    // A drag still under way is rolled back first.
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
    // 199 (image, grid, selection, points, centres; not the guides themselves), plus no
    // snapping across the guide: 455 for a horizontal guide, 711 for a vertical one.
    SnapModeFlags GetSnapMode() const override;

    // Appends the guide to the assistant's list.
    virtual void SaveGuideline(const Guideline& guide);
    virtual void BeginTransaction();
    virtual void Commit();
    virtual void Rollback();

    // When bound: collapses the line and ends the window's guide tool.
    void UnsetTool();
    bool Dragging() const { return m_Dragging; }
    // Line 1, in master viewport pixels.
    const GPU::Decoration& Line() const { return m_Line; }

private:
    void Collapse();
    // Ends the local tool when still bound.
    void Finish();

    GPU::Decoration m_Line;
    Detail::PointT<int> m_LastPosition{0, 0};
    bool m_Dragging = false;
};

} // namespace Tavno::DataView
