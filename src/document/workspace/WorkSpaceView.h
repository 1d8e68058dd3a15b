#pragma once

// What the work space asks of the view it is bound to: the image window's master viewport, the
// navigator's viewport, the pyramids connected to a viewport and their display settings, the
// viewport's mask colour and transparency scheme, the window's assistant (resolution and layer
// rectangles for snapping), and putting a tool or filter adapter into the window. The work
// space lies below the view: it holds windows, navigators, viewports and adapters only as
// opaque pointers and reaches them through the one implementation that the view registers at
// start-up (and tests register before they bind). GUI thread only.

#include "core/channels/ChannelSet.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <QColor>

#include <utility>
#include <vector>

class QObject;

namespace Tavno::DataStorage {
class DataPyramid;
}

namespace Tavno::DataView {
class AbstractFilter;
class AbstractTool;
class ImageWindow;
class Navigator;
} // namespace Tavno::DataView

namespace Tavno::Document {

class ImageViewport;
class WorkSpace;
class WorkSpaceFilter;
class WorkSpaceTool;

namespace Detail {
class ToolAdapter;
class FilterAdapter;
class GuideToolAdapter;
} // namespace Detail

// Guides as they cross between the document and the view: (position, orientation), the
// orientation 1 for a horizontal guide (position a y), 2 for a vertical one (an x).
using GuideList = std::vector<std::pair<double, int>>;

// A viewport's background pattern: two colours and the cell size.
struct ViewScheme {
    QColor first;
    QColor second;
    int size = 0;

    bool operator==(const ViewScheme& o) const { return first == o.first && second == o.second && size == o.size; }
    bool operator!=(const ViewScheme& o) const { return !(*this == o); }
};

class WorkSpaceView {
public:
    virtual ~WorkSpaceView();

    // The registered implementation, or null when no view is linked.
    static WorkSpaceView* instance();
    // Registers the implementation (null clears); not owned.
    static void setInstance(WorkSpaceView* view);
    // Called by a window, navigator or viewport as its destruction begins: every work space
    // bound to it lets it go first.
    static void ObjectGoing(const void* object);

    // ---- window and navigator ----
    // The window's master viewport as a Qt object (its signals are connected by name), null
    // when it has none.
    virtual QObject* MasterViewport(DataView::ImageWindow* window) const = 0;
    virtual QObject* NavigatorViewport(DataView::Navigator* navigator) const = 0;
    // The viewport as the compositor sees it.
    virtual ImageViewport* AsImageViewport(QObject* viewport) const = 0;
    virtual void SetWindowNavigator(DataView::ImageWindow* window, DataView::Navigator* navigator) const = 0;
    virtual void SetWindowTool(DataView::ImageWindow* window, DataView::AbstractTool* tool) const = 0;
    virtual void SetWindowFilter(DataView::ImageWindow* window, DataView::AbstractFilter* filter) const = 0;

    // ---- pyramids on a viewport ----
    // Offset (0, 0), opacity 1, inserted after the others, no reference.
    virtual void Connect(QObject* viewport, const DataStorage::DataPyramid* pyramid, int effect) const = 0;
    virtual void Disconnect(QObject* viewport, const DataStorage::DataPyramid* pyramid) const = 0;
    virtual bool IsConnected(QObject* viewport, const DataStorage::DataPyramid* pyramid) const = 0;
    virtual bool IsVisible(QObject* viewport, const DataStorage::DataPyramid* pyramid) const = 0;
    virtual void SetVisible(QObject* viewport, const DataStorage::DataPyramid* pyramid, bool visible) const = 0;
    virtual int DrawEffect(QObject* viewport, const DataStorage::DataPyramid* pyramid) const = 0;
    // Without a repaint request of its own.
    virtual void SetDrawEffect(QObject* viewport, const DataStorage::DataPyramid* pyramid, int effect) const = 0;
    virtual void SetChannelsFilter(QObject* viewport, const DataStorage::DataPyramid* pyramid,
                                   const DataStorage::ChannelSet& channels) const = 0;
    virtual double ImageZoom(QObject* viewport) const = 0;

    // ---- schemes ----
    virtual QColor MaskColor(QObject* viewport) const = 0;
    virtual void SetMaskColor(QObject* viewport, const QColor& colour) const = 0;
    virtual ViewScheme TransparentScheme(QObject* viewport) const = 0;
    virtual void SetTransparentScheme(QObject* viewport, const ViewScheme& scheme) const = 0;

    // ---- the window's assistant ----
    virtual Tavno::Detail::PointT<double> RulersDPI(DataView::ImageWindow* window) const = 0;
    virtual void SetRulersDPI(DataView::ImageWindow* window, const Tavno::Detail::PointT<double>& dpi) const = 0;
    virtual bool SnapLayersEmpty(DataView::ImageWindow* window) const = 0;
    virtual void SetSnapLayers(DataView::ImageWindow* window,
                               const std::vector<Tavno::Detail::RectT<double>>& rectangles) const = 0;

    // ---- paste placement and drawing aids (the defaults: no view) ----
    // The viewport's widget rectangle mapped to image coordinates; false when there is none.
    virtual bool ViewportImageRect(QObject* viewport, Tavno::Detail::RectT<double>& out) const;
    // Whether the window's assistant holds guide lines; clearing redraws both orientations.
    virtual bool HasGuidelines(DataView::ImageWindow* window) const;
    virtual void ClearGuidelines(DataView::ImageWindow* window) const;
    // The assistant's guides replaced by the list.
    virtual void SetGuidelines(DataView::ImageWindow* window, const GuideList& guides) const;
    // The tool a ruler hands its press to; null clears.
    virtual void SetAssistantGuideTool(DataView::ImageWindow* window, DataView::AbstractTool* tool) const;
    virtual DataView::AbstractTool* AssistantGuideTool(DataView::ImageWindow* window) const;
    enum eAssistantFlag : int {
        afGuidelinesLocked = 0,
        afSnapMode = 1, // the value holds the snap-mode bits
        afSnapEnabled = 2,
        afGuidelinesEnabled = 3,
        afGridEnabled = 4,
        afRulersEnabled = 5,
    };
    virtual void SetAssistantFlag(DataView::ImageWindow* window, eAssistantFlag which, int value) const;

    // ---- tool and filter adapters ----
    virtual Detail::ToolAdapter* MakeToolAdapter(WorkSpaceTool* tool) const = 0;
    virtual Detail::FilterAdapter* MakeFilterAdapter(WorkSpaceFilter* filter) const = 0;
    // The work space's guide tool (null without a view that makes one).
    virtual Detail::GuideToolAdapter* MakeGuideTool(WorkSpace* workspace) const;
};

} // namespace Tavno::Document
