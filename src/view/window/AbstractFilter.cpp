/*
 * Holds the window and navigator a filter is connected to and gives its event hooks empty
 * defaults. Connecting a window also remembers the cursor of its master viewport and disconnecting
 * restores it, so the two calls belong in pairs.
 */
#include "view/window/AbstractFilter.h"

#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

namespace Tavno::DataView {

using Detail::PointT;
using Detail::SizeT;

AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::OnConnectImageWindow(ImageWindow* window)
{
    // A null window is accepted and just clears the pointer. The cursor of a window held before is
    // not restored here, so that one has to be disconnected first.
    imageWindow = window;
    if (imageWindow)
        if (GPU::FastViewport* master = imageWindow->MasterViewport())
            master->RememberCursor();
}

void AbstractFilter::OnDisconnectImageWindow()
{
    // The cursor goes back before the pointer is cleared, since the viewport is reached through
    // it.
    if (imageWindow)
        if (GPU::FastViewport* master = imageWindow->MasterViewport())
            master->RestoreCursor();
    imageWindow = nullptr;
}

void AbstractFilter::OnConnectNavigator(Navigator* n)
{
    navigator = n;
}

void AbstractFilter::OnDisconnectNavigator()
{
    navigator = nullptr;
}

SplitIndexFlags AbstractFilter::SupportedViewports() const
{
    return SplitIndexFlags(QFlag(1));
}

void AbstractFilter::OnSplitModeChanged(eSplitMode) {}
void AbstractFilter::OnSplitTabbedIndexChanged(eSplitIndex) {}
void AbstractFilter::OnViewportDefferedUpdate() {}
void AbstractFilter::OnImageZoom(double) {}
void AbstractFilter::OnViewportMove(const PointT<double>&) {}
void AbstractFilter::OnViewportSize(const SizeT<int>&) {}
void AbstractFilter::OnNavigatorSize(const SizeT<int>&) {}
// The bool reference is left as the caller set it.
void AbstractFilter::OnKeyPress(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
void AbstractFilter::OnKeyRelease(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}

GPU::FastViewport* AbstractFilter::ImageWindowViewport() const
{
    // Looked up on each call, not cached; callers must expect null.
    return imageWindow ? imageWindow->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractFilter::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

} // namespace Tavno::DataView
