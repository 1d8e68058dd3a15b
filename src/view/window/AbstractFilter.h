#pragma once

// The contract between the image window and a live filter: the view notifications and key
// events of a tool, without mouse events or cursor updates. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Size.h"
#include "view/window/WindowTypes.h"

#include <Qt>

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class ImageWindow;
class Navigator;

class AbstractFilter {
public:
    AbstractFilter() = default;
    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;
    virtual ~AbstractFilter();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual SplitIndexFlags SupportedViewports() const;
    virtual void OnSplitModeChanged(eSplitMode mode);
    virtual void OnSplitTabbedIndexChanged(eSplitIndex index);
    virtual void OnViewportDefferedUpdate();
    virtual void OnImageZoom(double zoom);
    virtual void OnViewportMove(const Detail::PointT<double>& imagePivot);
    virtual void OnViewportSize(const Detail::SizeT<int>& viewportSize);
    virtual void OnNavigatorSize(const Detail::SizeT<int>& viewportSize);
    virtual void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long timeMs);
    virtual void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                              unsigned long timeMs);

    // The window's master viewport; null when unbound.
    GPU::FastViewport* ImageWindowViewport() const;
    GPU::FastViewport* NavigatorViewport() const;

    ImageWindow* ConnectedImageWindow() const { return imageWindow; }
    Navigator* ConnectedNavigator() const { return navigator; }

protected:
    Navigator* navigator = nullptr;
    ImageWindow* imageWindow = nullptr;
};

} // namespace Tavno::DataView
