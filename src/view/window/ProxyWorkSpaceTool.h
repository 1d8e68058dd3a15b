#pragma once

// The adapter through which a work space tool receives the image window's calls. GUI thread
// only.

#include "document/workspace/WorkSpaceTool.h"
#include "view/window/AbstractTool.h"

namespace Tavno::Document::Detail {

// A work space tool as the image window sees it: every call goes to the tool unchanged.
class ProxyWorkSpaceTool : public DataView::AbstractTool, public ToolAdapter {
public:
    explicit ProxyWorkSpaceTool(WorkSpaceTool* owner);
    ~ProxyWorkSpaceTool() override;

    // ---- the document's view of it ----
    DataView::AbstractTool* ViewTool() override { return this; }
    DataView::ImageWindow* Window() const override { return imageWindow; }
    DataView::Navigator* Navigator() const override { return navigator; }
    QObject* NavigatorViewport() const override;
    QObject* ImageWindowActiveViewport() const override;
    QObject* ImageWindowMasterViewport() const override;
    bool IsToolCursorVisible() const override;
    void BeginSnapping() override;
    void EndSnapping() override;
    void SetSnapPoints(const std::vector<Tavno::Detail::PointT<double>>& points) override;
    void CreateSnapShift(int delta, bool shift) override;
    void ResetSnapShift() override;
    Tavno::Detail::PointT<double> SnapToGuides(const std::vector<Tavno::Detail::PointT<double>>& p) const override;
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::RectT<double>& r) const override;
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::PointT<double>& p) const override;
    bool CanSnap() const override;

    // ---- the window's calls ----
    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* n) override;
    void OnDisconnectNavigator() override;
    DataView::SplitIndexFlags SupportedViewports() const override;
    bool CanInternalToolInDragging() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const Tavno::Detail::PointT<double>& imagePivot) override;
    void OnViewportSize(const Tavno::Detail::SizeT<int>& size) override;
    void OnNavigatorSize(const Tavno::Detail::SizeT<int>& size) override;
    void OnEnterEvent(const Tavno::Detail::PointT<int>& pos) override;
    void OnLeaveEvent(const Tavno::Detail::PointT<int>& pos) override;
    void OnMousePress(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseRelease(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseDblClick(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled, unsigned long timeMs,
                         const TabletInfo* tablet) override;
    void OnMouseMove(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseWheel(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long timeMs) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;
    DataView::SnapModeFlags GetSnapMode() const override;
};

} // namespace Tavno::Document::Detail
