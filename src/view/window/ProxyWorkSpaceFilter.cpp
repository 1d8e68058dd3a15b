/*
 * Passes the image window's and navigator's calls on to the work space filter, and drops them when
 * there is none. Connecting runs the base class first and the filter second; disconnecting runs in
 * the reverse order, so the filter's handlers run between the two base calls. Size, zoom, move and
 * key calls go straight to the filter without involving the base.
 */
#include "view/window/ProxyWorkSpaceFilter.h"

#include "view/gpu/FastViewport.h"

namespace Tavno::Document::Detail {

using Tavno::Detail::PointT;
using Tavno::Detail::SizeT;
namespace DV = Tavno::DataView;

ProxyWorkSpaceFilter::ProxyWorkSpaceFilter(WorkSpaceFilter* owner) : FilterAdapter(owner) {}
ProxyWorkSpaceFilter::~ProxyWorkSpaceFilter() = default;

QObject* ProxyWorkSpaceFilter::NavigatorViewport() const
{
    // The qualifier is needed: an unqualified call would resolve to this override and recurse
    // without end.
    return AbstractFilter::NavigatorViewport();
}
QObject* ProxyWorkSpaceFilter::ImageWindowViewport() const
{
    return AbstractFilter::ImageWindowViewport();
}
void ProxyWorkSpaceFilter::OnConnectImageWindow(DV::ImageWindow* window)
{
    AbstractFilter::OnConnectImageWindow(window);
    // The filter's handler gets no window argument, so a filter that needs the window has to ask
    // for it, for instance through Window().
    if (filter)
        filter->OnConnectImageWindow();
}
void ProxyWorkSpaceFilter::OnDisconnectImageWindow()
{
    // The filter is told before the base class disconnects, so it must finish its work with the
    // window here.
    if (filter)
        filter->OnDisconnectImageWindow();
    AbstractFilter::OnDisconnectImageWindow();
}
void ProxyWorkSpaceFilter::OnConnectNavigator(DV::Navigator* n)
{
    AbstractFilter::OnConnectNavigator(n);
    if (filter)
        filter->OnConnectNavigator();
}
void ProxyWorkSpaceFilter::OnDisconnectNavigator()
{
    if (filter)
        filter->OnDisconnectNavigator();
    AbstractFilter::OnDisconnectNavigator();
}
DV::SplitIndexFlags ProxyWorkSpaceFilter::SupportedViewports() const
{
    // With no filter the result is the flag value 1, not an empty set.
    return DV::SplitIndexFlags(QFlag(filter ? filter->SupportedViewports() : 1));
}
void ProxyWorkSpaceFilter::OnSplitModeChanged(DV::eSplitMode mode)
{
    if (filter)
        filter->OnSplitModeChanged(int(mode));
}
void ProxyWorkSpaceFilter::OnSplitTabbedIndexChanged(DV::eSplitIndex index)
{
    if (filter)
        filter->OnSplitTabbedIndexChanged(int(index));
}
void ProxyWorkSpaceFilter::OnViewportDefferedUpdate()
{
    if (filter)
        filter->OnViewportDefferedUpdate();
}
void ProxyWorkSpaceFilter::OnImageZoom(double zoom)
{
    if (filter)
        filter->OnImageZoom(zoom);
}
void ProxyWorkSpaceFilter::OnViewportMove(const PointT<double>& imagePivot)
{
    if (filter)
        filter->OnViewportMove(imagePivot);
}
void ProxyWorkSpaceFilter::OnViewportSize(const SizeT<int>& size)
{
    if (filter)
        filter->OnViewportSize(size);
}
void ProxyWorkSpaceFilter::OnNavigatorSize(const SizeT<int>& size)
{
    if (filter)
        filter->OnNavigatorSize(size);
}
void ProxyWorkSpaceFilter::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                      bool& handled, unsigned long timeMs)
{
    // Without a filter, handled keeps the value the caller gave it.
    if (filter)
        filter->OnKeyPress(key, modifiers, autoRepeat, handled, timeMs);
}
void ProxyWorkSpaceFilter::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                        bool& handled, unsigned long timeMs)
{
    if (filter)
        filter->OnKeyRelease(key, modifiers, autoRepeat, handled, timeMs);
}

} // namespace Tavno::Document::Detail
