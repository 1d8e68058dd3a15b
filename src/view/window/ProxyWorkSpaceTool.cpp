#include "view/window/ProxyWorkSpaceTool.h"

#include "view/gpu/FastViewport.h"

namespace Tavno::Document::Detail {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace DV = Tavno::DataView;

ProxyWorkSpaceTool::ProxyWorkSpaceTool(WorkSpaceTool* owner) : ToolAdapter(owner) {}
ProxyWorkSpaceTool::~ProxyWorkSpaceTool() = default;

QObject* ProxyWorkSpaceTool::NavigatorViewport() const
{
    return AbstractTool::NavigatorViewport();
}
QObject* ProxyWorkSpaceTool::ImageWindowActiveViewport() const
{
    return AbstractTool::ImageWindowActiveViewport();
}
QObject* ProxyWorkSpaceTool::ImageWindowMasterViewport() const
{
    return AbstractTool::ImageWindowMasterViewport();
}
bool ProxyWorkSpaceTool::IsToolCursorVisible() const
{
    return AbstractTool::IsToolCursorVisible();
}
void ProxyWorkSpaceTool::BeginSnapping()
{
    AbstractTool::BeginSnapping();
}
void ProxyWorkSpaceTool::EndSnapping()
{
    AbstractTool::EndSnapping();
}
void ProxyWorkSpaceTool::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    AbstractTool::SetSnapPoints(points);
}
void ProxyWorkSpaceTool::CreateSnapShift(int delta, bool shift)
{
    AbstractTool::CreateSnapShift(delta, shift);
}
void ProxyWorkSpaceTool::ResetSnapShift()
{
    AbstractTool::ResetSnapShift();
}
PointT<double> ProxyWorkSpaceTool::SnapToGuides(const std::vector<PointT<double>>& p) const
{
    return AbstractTool::SnapToGuides(p);
}
PointT<double> ProxyWorkSpaceTool::SnapToGuides(const RectT<double>& r) const
{
    return AbstractTool::SnapToGuides(r);
}
PointT<double> ProxyWorkSpaceTool::SnapToGuides(const PointT<double>& p) const
{
    return AbstractTool::SnapToGuides(p);
}
bool ProxyWorkSpaceTool::CanSnap() const
{
    return AbstractTool::CanSnap();
}

void ProxyWorkSpaceTool::OnConnectImageWindow(DV::ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    tool->OnConnectImageWindow();
}
void ProxyWorkSpaceTool::OnDisconnectImageWindow()
{
    tool->OnDisconnectImageWindow();
    AbstractTool::OnDisconnectImageWindow();
}
void ProxyWorkSpaceTool::OnConnectNavigator(DV::Navigator* n)
{
    AbstractTool::OnConnectNavigator(n);
    tool->OnConnectNavigator();
}
void ProxyWorkSpaceTool::OnDisconnectNavigator()
{
    tool->OnDisconnectNavigator();
    AbstractTool::OnDisconnectNavigator();
}
DV::SplitIndexFlags ProxyWorkSpaceTool::SupportedViewports() const
{
    return DV::SplitIndexFlags(QFlag(tool ? tool->SupportedViewports() : 1));
}
bool ProxyWorkSpaceTool::CanInternalToolInDragging() const
{
    return tool && tool->CanInternalToolInDragging();
}
void ProxyWorkSpaceTool::UpdateCursor(DV::eCursorUpdateMode mode)
{
    tool->UpdateCursor(int(mode));
}
void ProxyWorkSpaceTool::OnSplitModeChanged(DV::eSplitMode mode)
{
    tool->OnSplitModeChanged(int(mode));
}
void ProxyWorkSpaceTool::OnSplitTabbedIndexChanged(DV::eSplitIndex index)
{
    tool->OnSplitTabbedIndexChanged(int(index));
}
void ProxyWorkSpaceTool::OnViewportDefferedUpdate()
{
    tool->OnViewportDefferedUpdate();
}
void ProxyWorkSpaceTool::OnImageZoom(double zoom)
{
    tool->OnImageZoom(zoom);
}
void ProxyWorkSpaceTool::OnViewportMove(const PointT<double>& imagePivot)
{
    tool->OnViewportMove(imagePivot);
}
void ProxyWorkSpaceTool::OnViewportSize(const SizeT<int>& size)
{
    tool->OnViewportSize(size);
}
void ProxyWorkSpaceTool::OnNavigatorSize(const SizeT<int>& size)
{
    tool->OnNavigatorSize(size);
}
void ProxyWorkSpaceTool::OnEnterEvent(const PointT<int>& pos)
{
    tool->OnEnterEvent(pos);
}
void ProxyWorkSpaceTool::OnLeaveEvent(const PointT<int>& pos)
{
    tool->OnLeaveEvent(pos);
}
void ProxyWorkSpaceTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                      unsigned long timeMs, const TabletInfo* tablet)
{
    tool->OnMousePress(pos, buttons, modifiers, button, handled, timeMs, tablet);
}
void ProxyWorkSpaceTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons buttons,
                                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                        unsigned long timeMs, const TabletInfo* tablet)
{
    tool->OnMouseRelease(pos, buttons, modifiers, button, handled, timeMs, tablet);
}
void ProxyWorkSpaceTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                         unsigned long timeMs, const TabletInfo* tablet)
{
    tool->OnMouseDblClick(pos, buttons, modifiers, button, handled, timeMs, tablet);
}
void ProxyWorkSpaceTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, bool& handled, unsigned long timeMs,
                                     const TabletInfo* tablet)
{
    tool->OnMouseMove(pos, buttons, modifiers, handled, timeMs, tablet);
}
void ProxyWorkSpaceTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation orientation,
                                      bool& handled, unsigned long timeMs)
{
    tool->OnMouseWheel(pos, buttons, modifiers, delta, orientation, handled, timeMs);
}
void ProxyWorkSpaceTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                    bool& handled, unsigned long timeMs)
{
    tool->OnKeyPress(key, modifiers, autoRepeat, handled, timeMs);
}
void ProxyWorkSpaceTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                      bool& handled, unsigned long timeMs)
{
    tool->OnKeyRelease(key, modifiers, autoRepeat, handled, timeMs);
}
DV::SnapModeFlags ProxyWorkSpaceTool::GetSnapMode() const
{
    return DV::SnapModeFlags(QFlag(tool ? tool->GetSnapMode() : 15));
}

} // namespace Tavno::Document::Detail
