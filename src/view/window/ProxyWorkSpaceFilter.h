#pragma once

// The adapter through which a work space filter receives the image window's calls. GUI
// thread only.

#include "document/workspace/WorkSpaceFilter.h"
#include "view/window/AbstractFilter.h"

namespace Tavno::Document::Detail {

// A work space filter as the image window sees it: every call goes to the filter when it exists.
class ProxyWorkSpaceFilter : public DataView::AbstractFilter, public FilterAdapter {
public:
    explicit ProxyWorkSpaceFilter(WorkSpaceFilter* owner);
    ~ProxyWorkSpaceFilter() override;

    DataView::AbstractFilter* ViewFilter() override { return this; }
    DataView::ImageWindow* Window() const override { return imageWindow; }
    DataView::Navigator* Navigator() const override { return navigator; }
    QObject* NavigatorViewport() const override;
    QObject* ImageWindowViewport() const override;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* n) override;
    void OnDisconnectNavigator() override;
    DataView::SplitIndexFlags SupportedViewports() const override;
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const Tavno::Detail::PointT<double>& imagePivot) override;
    void OnViewportSize(const Tavno::Detail::SizeT<int>& size) override;
    void OnNavigatorSize(const Tavno::Detail::SizeT<int>& size) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;
};

} // namespace Tavno::Document::Detail
