/*
 * Carries the work space's requests to image windows, viewports and their assistants. Viewports
 * arrive as plain QObject pointers and enumerations as numbers, which are converted here before
 * the call is forwarded, so the document side needs none of the view's types. A missing window,
 * viewport or assistant makes a setter do nothing and a query return a neutral value. The class
 * keeps no state of its own, so the one static object that initWorkSpaceView registers serves all
 * windows.
 */
#include "view/window/WorkSpaceViewLink.h"

#include "core/pyramid/DataPyramid.h"
#include "document/workspace/WorkSpaceView.h"
#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/GuideToolWS.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "view/window/ProxyWorkSpaceFilter.h"
#include "view/window/ProxyWorkSpaceTool.h"

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Document::ViewScheme;
using GPU::FastViewport;

namespace {

// qobject_cast gives null both for a null pointer and for an object of another class, so one test
// in the callers covers both cases.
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
    // The conversion to the ImageViewport base is made here, where the full viewport type is
    // known; null stays null.
    Document::ImageViewport* AsImageViewport(QObject* viewport) const override { return viewportOf(viewport); }
    void SetWindowNavigator(ImageWindow* window, Navigator* navigator) const override
    {
        if (window)
            window->SetNavigator(navigator);
    }
    // Only the window is checked. A null tool is passed on as it is, and the same holds for the
    // navigator and the filter.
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

    // The effect is cast without a range check, so the caller must pass a value of
    // DataView::DrawEffect. The type is written with its namespace because the method DrawEffect
    // hides the plain name inside this class.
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
        // -1 reports that there is no such viewport; otherwise the number can be given back to
        // SetDrawEffect unchanged.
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
        // 1.0 stands in for a missing viewport, so a caller can multiply or divide by the result
        // without a special case.
        return v ? v->ImageZoom() : 1.0;
    }

    QColor MaskColor(QObject* viewport) const override
    {
        const FastViewport* v = viewportOf(viewport);
        // A default QColor is invalid, so isValid() tells a missing viewport from a real colour.
        return v ? v->SchemeMaskColor() : QColor();
    }
    void SetMaskColor(QObject* viewport, const QColor& colour) const override
    {
        if (FastViewport* v = viewportOf(viewport))
            v->SetSchemeMaskColor(colour);
    }
    ViewScheme TransparentScheme(QObject* viewport) const override
    {
        // Without a viewport the scheme is returned just as it was constructed. The fields are
        // copied one by one because the document and the view each have a scheme type of their
        // own.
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
        // Both the window and its assistant must exist; otherwise 72 by 72 is reported. Queries go
        // through GetAssistant and changes through GetAssistantRW.
        return window && window->GetAssistant() ? window->GetAssistant()->GetRulersDPI() : PointT<double>(72, 72);
    }
    void SetRulersDPI(ImageWindow* window, const PointT<double>& dpi) const override
    {
        if (window && window->GetAssistantRW())
            window->GetAssistantRW()->SetRulersDPI(dpi);
    }
    // Gives the part of the image plane that the viewport covers, by mapping its full pixel
    // rectangle, such as (0, 0, 800, 600), to image coordinates. On false, out is left untouched,
    // so the caller must check the result before reading it.
    bool ViewportImageRect(QObject* viewport, RectT<double>& out) const override
    {
        const FastViewport* v = viewportOf(viewport);
        if (!v)
            return false;
        out = v->Viewport2Image(RectT<double>(0, 0, v->width(), v->height()));
        return true;
    }
    bool HasGuidelines(ImageWindow* window) const override
    {
        return window && window->GetAssistant() && !window->GetAssistant()->GetGuidelines().empty();
    }
    // Clearing is setting an empty list, the state in which HasGuidelines answers false.
    void ClearGuidelines(ImageWindow* window) const override
    {
        if (window && window->GetAssistantRW())
            window->GetAssistantRW()->SetGuidelines({});
    }
    // Replaces the whole list, keeping order and duplicates. The second member of a pair is the
    // direction, numbered as in Qt::Orientation: (120, 2) becomes a vertical guide at 120, and a
    // number other than 2 gives a horizontal one.
    void SetGuidelines(ImageWindow* window, const Document::GuideList& guides) const override
    {
        Assistant* a = window ? window->GetAssistantRW() : nullptr;
        if (!a)
            return;
        std::vector<Guideline> list;
        list.reserve(guides.size());
        for (const auto& g : guides)
            list.push_back(Guideline{g.first, g.second == 2 ? Qt::Vertical : Qt::Horizontal});
        a->SetGuidelines(list);
    }
    void SetAssistantGuideTool(ImageWindow* window, AbstractTool* tool) const override
    {
        if (Assistant* a = window ? window->GetAssistantRW() : nullptr)
            a->SetGuideTool(tool);
    }
    AbstractTool* AssistantGuideTool(ImageWindow* window) const override
    {
        return window && window->GetAssistant() ? window->GetAssistant()->GuideTool() : nullptr;
    }
    // The meaning of value depends on the flag: for afSnapMode it is a mask of eSnapMode bits, for
    // example 143 = 1 + 2 + 4 + 8 + 128, while for the others zero is off and any other number is
    // on. A flag without a case changes nothing.
    void SetAssistantFlag(ImageWindow* window, eAssistantFlag which, int value) const override
    {
        Assistant* a = window ? window->GetAssistantRW() : nullptr;
        if (!a)
            return;
        switch (which) {
        case afGuidelinesLocked:
            a->SetGuidelinesLocked(value != 0);
            break;
        case afSnapMode:
            a->SetSnapMode(SnapModeFlags(value));
            break;
        case afSnapEnabled:
            a->SetSnapEnabled(value != 0);
            break;
        case afGuidelinesEnabled:
            a->SetGuidelinesEnabled(value != 0);
            break;
        case afGridEnabled:
            a->SetGridEnabled(value != 0);
            break;
        case afRulersEnabled:
            a->SetRulersEnabled(value != 0);
            break;
        }
    }
    bool SnapLayersEmpty(ImageWindow* window) const override
    {
        // A missing window or assistant counts as empty, so here the fallback is true, unlike in
        // HasGuidelines.
        return !window || !window->GetAssistant() || window->GetAssistant()->SnapLayers().empty();
    }
    void SetSnapLayers(ImageWindow* window, const std::vector<RectT<double>>& rectangles) const override
    {
        if (window && window->GetAssistantRW())
            window->GetAssistantRW()->SetSnapLayers(rectangles);
    }

    // The adapter is allocated with new, and the link neither keeps a pointer to it nor deletes
    // it. The same goes for the two factories below.
    Document::Detail::ToolAdapter* MakeToolAdapter(Document::WorkSpaceTool* tool) const override
    {
        return new Document::Detail::ProxyWorkSpaceTool(tool);
    }
    Document::Detail::FilterAdapter* MakeFilterAdapter(Document::WorkSpaceFilter* filter) const override
    {
        return new Document::Detail::ProxyWorkSpaceFilter(filter);
    }
    Document::Detail::GuideToolAdapter* MakeGuideTool(Document::WorkSpace* workspace) const override
    {
        return new Document::GuideToolWS(workspace);
    }
};

} // namespace

void initWorkSpaceView()
{
    // A function static is built on the first call and lives until the program ends, so the
    // registered pointer does not dangle while the program runs. The registered instance is
    // compared instead of a flag being kept: if another one was set in between, the call puts this
    // one back.
    static ViewLink link;
    if (Document::WorkSpaceView::instance() != &link)
        Document::WorkSpaceView::setInstance(&link);
}

} // namespace Tavno::DataView
