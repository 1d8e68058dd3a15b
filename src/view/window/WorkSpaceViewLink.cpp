#include "view/window/WorkSpaceViewLink.h"

#include "core/pyramid/DataPyramid.h"
#include "document/workspace/WorkSpaceView.h"
#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Document::ViewScheme;
using GPU::FastViewport;

namespace {

FastViewport* viewportOf(QObject* o)
{
    return qobject_cast<FastViewport*>(o);
}

class ViewLink final : public Document::WorkSpaceView {
public:
    QObject* MasterViewport(ImageWindow* window) const override
    {
        return window ? window->MasterViewport() : nullptr;
    }
    QObject* NavigatorViewport(Navigator* navigator) const override
    {
        return navigator ? navigator->Viewport() : nullptr;
    }
    Document::ImageViewport* AsImageViewport(QObject* viewport) const override { return viewportOf(viewport); }
    void SetWindowNavigator(ImageWindow* window, Navigator* navigator) const override
    {
        if (window)
            window->SetNavigator(navigator);
    }
    void SetWindowTool(ImageWindow* window, AbstractTool* tool) const override
    {
        if (window)
            window->SetTool(tool);
    }
    void SetWindowFilter(ImageWindow* window, AbstractFilter* filter) const override
    {
        if (window)
            window->SetFilter(filter);
    }

    void Connect(QObject* viewport, const DataStorage::DataPyramid* pyramid, int effect) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->Connect(pyramid, PointT<double>(0, 0), DataView::DrawEffect(effect), 1.0f, GPU::eInsertAfter, nullptr);
    }
    void Disconnect(QObject* viewport, const DataStorage::DataPyramid* pyramid) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->Disconnect(pyramid);
    }
    bool IsConnected(QObject* viewport, const DataStorage::DataPyramid* pyramid) const override
    {
        const FastViewport* v = viewportOf(viewport);
        return v && v->IsConnected(pyramid);
    }
    bool IsVisible(QObject* viewport, const DataStorage::DataPyramid* pyramid) const override
    {
        const FastViewport* v = viewportOf(viewport);
        return v && v->IsVisible(pyramid);
    }
    void SetVisible(QObject* viewport, const DataStorage::DataPyramid* pyramid, bool visible) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->SetVisible(pyramid, visible);
    }
    int DrawEffect(QObject* viewport, const DataStorage::DataPyramid* pyramid) const override
    {
        const FastViewport* v = viewportOf(viewport);
        return v ? int(v->DrawEffect(pyramid)) : -1;
    }
    void SetDrawEffect(QObject* viewport, const DataStorage::DataPyramid* pyramid, int effect) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->SetDrawEffect(pyramid, DataView::DrawEffect(effect), false);
    }
    void SetChannelsFilter(QObject* viewport, const DataStorage::DataPyramid* pyramid,
                           const DataStorage::ChannelSet& channels) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->SetChannelsFilter(pyramid, channels, true);
    }
    double ImageZoom(QObject* viewport) const override
    {
        const FastViewport* v = viewportOf(viewport);
        return v ? v->ImageZoom() : 1.0;
    }

    QColor MaskColor(QObject* viewport) const override
    {
        const FastViewport* v = viewportOf(viewport);
        return v ? v->SchemeMaskColor() : QColor();
    }
    void SetMaskColor(QObject* viewport, const QColor& colour) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->SetSchemeMaskColor(colour);
    }
    ViewScheme TransparentScheme(QObject* viewport) const override
    {
        SpecialScheme s;
        if (const FastViewport* v = viewportOf(viewport))
            v->GetSchemeTransparent(s);
        return ViewScheme{s.first, s.second, s.size};
    }
    void SetTransparentScheme(QObject* viewport, const ViewScheme& scheme) const override
    {
        if (FastViewport* v = viewportOf(viewport)) {
            SpecialScheme s;
            s.first = scheme.first;
            s.second = scheme.second;
            s.size = scheme.size;
            v->SetSchemeTransparent(s);
        }
    }

    PointT<double> RulersDPI(ImageWindow* window) const override
    {
        return window && window->GetAssistant() ? window->GetAssistant()->GetRulersDPI() : PointT<double>(72, 72);
    }
    void SetRulersDPI(ImageWindow* window, const PointT<double>& dpi) const override
    {
        if (window && window->GetAssistantRW())
            window->GetAssistantRW()->SetRulersDPI(dpi);
    }
    bool SnapLayersEmpty(ImageWindow* window) const override
    {
        return !window || !window->GetAssistant() || window->GetAssistant()->SnapLayers().empty();
    }
    void SetSnapLayers(ImageWindow* window, const std::vector<RectT<double>>& rectangles) const override
    {
        if (window && window->GetAssistantRW())
            window->GetAssistantRW()->SetSnapLayers(rectangles);
    }

    Document::Detail::ToolAdapter* MakeToolAdapter(Document::WorkSpaceTool* tool) const override
    {
        return new Document::Detail::ProxyWorkSpaceTool(tool);
    }
    Document::Detail::FilterAdapter* MakeFilterAdapter(Document::WorkSpaceFilter* filter) const override
    {
        return new Document::Detail::ProxyWorkSpaceFilter(filter);
    }
};

} // namespace

void initWorkSpaceView()
{
    static ViewLink link;
    if (Document::WorkSpaceView::instance() != &link)
        Document::WorkSpaceView::setInstance(&link);
}

} // namespace Tavno::DataView

namespace Tavno::Document::Detail {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace DV = Tavno::DataView;

// ---- the tool -------------------------------------------------------------------------------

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

// ---- the filter -----------------------------------------------------------------------------

ProxyWorkSpaceFilter::ProxyWorkSpaceFilter(WorkSpaceFilter* owner) : FilterAdapter(owner) {}
ProxyWorkSpaceFilter::~ProxyWorkSpaceFilter() = default;

QObject* ProxyWorkSpaceFilter::NavigatorViewport() const
{
    return AbstractFilter::NavigatorViewport();
}
QObject* ProxyWorkSpaceFilter::ImageWindowViewport() const
{
    return AbstractFilter::ImageWindowViewport();
}
void ProxyWorkSpaceFilter::OnConnectImageWindow(DV::ImageWindow* window)
{
    AbstractFilter::OnConnectImageWindow(window);
    if (filter)
        filter->OnConnectImageWindow();
}
void ProxyWorkSpaceFilter::OnDisconnectImageWindow()
{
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
