// The work space bound to the view: the image window's master viewport and the navigator's
// viewport get the compositor's pyramids with their draw effects, the viewport's schemes are
// overridden while an extra channel is shown, and the resolution and layer rectangles go to the
// window's assistant. The view is reached only through the registered WorkSpaceView.
#include "document/workspace/WorkSpace.h"

#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/Selection.h"
#include "document/scenegraph/ImageViewport.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/GuideToolAdapter.h"
#include "document/workspace/LayerTreeVisitors.h"
#include "document/workspace/WorkSpaceView.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Work spaces bound to a window or navigator, so that a view object that goes first can have
// itself unbound. Binding happens on the GUI thread; the mutex covers a swap elsewhere.
QMutex& boundMutex()
{
    // Built on the first call, a construction the language makes thread-safe, so it exists
    // whenever the first binding happens.
    static QMutex m;
    return m;
}

// Hands out the bare vector without locking; a caller takes boundMutex() first and holds it for as
// long as it uses the reference.
std::vector<WorkSpace*>& boundSpaces()
{
    static std::vector<WorkSpace*> v;
    return v;
}

// The extra pyramid's draw effect for an extra draw mode.
int effectOfExtraMode(int mode)
{
    // Modes 2 and 3 share effect 5 with mode 0; what sets them apart is the colour that
    // ConnectExtraDrawPyramid() puts into the viewport's schemes. A mode not listed, such as 4,
    // gets effect 3.
    switch (mode) {
    case 0:
    case 2:
    case 3:
        return 5;
    case 1:
        return 6;
    case 5:
        return 4;
    default:
        return 3;
    }
}

// Blocks a viewport's signals for the life of the guard.
class BlockSignals {
public:
    // Keeps the state that blockSignals() returns, so guards can nest: an inner one puts back
    // "blocked", not "unblocked". A null object is accepted and makes the guard do nothing.
    explicit BlockSignals(QObject* o) : o_(o), was_(o ? o->blockSignals(true) : false) {}
    ~BlockSignals()
    {
        if (o_)
            o_->blockSignals(was_);
    }

private:
    // Not owned; the object has to outlive the guard, whose destructor calls it.
    QObject* o_;
    bool was_;
};

} // namespace

int WorkSpace::EffectOfExtraDrawMode(int mode)
{
    return effectOfExtraMode(mode);
}

// Keeps the rule that a work space is listed exactly once while it has a window or a navigator,
// and not at all otherwise. Repeated calls change nothing, so it can follow every change of
// binding.
void WorkSpace::updateBoundRegistration()
{
    QMutexLocker lock(&boundMutex());
    std::vector<WorkSpace*>& v = boundSpaces();
    const auto it = std::find(v.begin(), v.end(), this);
    // Either one is enough: giving up the window while a navigator stays bound leaves the entry in
    // place.
    const bool bound = imageWindow_ || navigator_;
    if (bound && it == v.end())
        v.push_back(this);
    else if (!bound && it != v.end())
        v.erase(it);
}

// Uses the object purely as an address to compare, without calling it, because it may already be
// partly destroyed.
void WorkSpace::ViewObjectGoing(const void* object)
{
    if (!object)
        return;
    // Works on a copy taken under the lock. SetImageWindow(nullptr) and SetNavigator(nullptr) end
    // in updateBoundRegistration(), which locks the same non-recursive mutex and may erase from
    // the list; holding the lock here would deadlock, and walking the original would invalidate
    // the iteration.
    std::vector<WorkSpace*> spaces;
    {
        QMutexLocker lock(&boundMutex());
        spaces = boundSpaces();
    }
    for (WorkSpace* ws : spaces) {
        if (ws->masterViewport_ == object) {
            // The viewport is half gone: nothing may call it any more.
            ws->sceneGraph_->SetImageViewport(nullptr);
            // Cleared before SetImageWindow(nullptr), so that detachImageWindow() finds no
            // viewport and skips the disconnecting and the restoring of schemes on it.
            ws->masterViewport_ = nullptr;
            ws->SetImageWindow(nullptr);
        }
        if (ws->navigatorViewport_ == object) {
            ws->sceneGraph_->SetNavigatorViewport(nullptr);
            // Cleared first for the same reason: SetNavigator(nullptr) then has no viewport to
            // take the pyramids from.
            ws->navigatorViewport_ = nullptr;
            ws->SetNavigator(nullptr);
        }
        // Here the window or navigator itself is the object. If a branch above has already unbound
        // it, the pointer is null and cannot match, since object is not.
        if (static_cast<const void*>(ws->imageWindow_) == object)
            ws->SetImageWindow(nullptr);
        if (static_cast<const void*>(ws->navigator_) == object)
            ws->SetNavigator(nullptr);
    }
}

void WorkSpaceView::ObjectGoing(const void* object)
{
    WorkSpace::ViewObjectGoing(object);
}

// ---- binding --------------------------------------------------------------------------------

void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    // Binding the same window again has to stop here, or the viewport's signals would be connected
    // twice and each slot would run twice.
    if (window == imageWindow_)
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    // Refused before anything changes, so an earlier binding stays as it was. A null window passes
    // even without a view, which lets unbinding work at shutdown; detachImageWindow() copes with a
    // null view.
    if (window && !view) {
        qCritical("No view is linked to bind the work space to\n");
        return;
    }
    // The old window is detached while imageWindow_ and masterViewport_ still point to it, because
    // the detaching reads both.
    if (imageWindow_)
        detachImageWindow(view);
    imageWindow_ = window;
    if (!window) {
        updateBoundRegistration();
        return;
    }
    QObject* vp = view->MasterViewport(window);
    masterViewport_ = vp;
    DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
    if (vp) {
        // The viewport is known here only as a QObject, so the connections go by signature text
        // and are resolved at run time. Renaming a signal or slot compiles without complaint and
        // breaks the link.
        connect(vp, SIGNAL(EffectSchemeChanged(int)), this, SLOT(ImageWindowEffectSchemeChanged(int)));
        connect(vp, SIGNAL(ImageZoomed(double)), this, SLOT(ImageWindowZoomed(double)));
        // The user's own mask colour and transparency scheme are noted before
        // ConnectExtraDrawPyramid() can override them; leaving the mode or the window puts these
        // values back.
        maskColor_ = view->MaskColor(vp);
        transparentScheme_ = view->TransparentScheme(vp);
        // The compositor gets the viewport and validates before the view is connected to its
        // pyramid; SetNavigator() keeps the same order.
        sceneGraph_->SetImageViewport(view->AsImageViewport(vp));
        sceneGraph_->Validate();
        view->Connect(vp, &composite, 0);
        if (document_) {
            // Passing true makes the visible channels follow the working ones, where
            // SetVisibleChannels() would keep a choice of single colour channels.
            NormalizeVisibleChannels(true);
            sceneGraph_->Validate();
            view->SetChannelsFilter(vp, &composite, visibleChannels_);
            if (sceneGraph_->DrawMode() != Detail::SGDM_Composite)
                ConnectExtraDrawPyramid();
            ConnectSelectionPyramid();
        }
    }
    // Covers a navigator that was bound before the window. SetNavigator() does the same for the
    // opposite order, so the two end up linked whichever comes first.
    view->SetWindowNavigator(window, navigator_);
    bindToolOrFilterToWindow();
    // Made at the first binding: only the GUI thread binds, and a view is linked by then.
    if (!guideTool_)
        guideTool_.reset(view->MakeGuideTool(this));
    // Tested again because MakeGuideTool() may have returned null. The adapter is kept when the
    // window goes and is handed to the next one.
    if (guideTool_)
        view->SetAssistantGuideTool(window, guideTool_->ViewTool());
    // These three return early without a bound window, so they come after imageWindow_ is set.
    DPI_ToImageWindow();
    GuidesToImageWindow();
    SnapLayersToImageWindow();
    updateBoundRegistration();
}

void WorkSpace::detachImageWindow(WorkSpaceView* view)
{
    unbindToolOrFilterFromWindow();
    if (guideTool_) {
        // A guide drag under way is rolled back; the rulers no longer reach this work space.
        guideTool_->UnsetTool();
        // The window's guide tool is removed only if it is still the one from this work space; a
        // tool set by someone else stays.
        if (view && imageWindow_ && view->AssistantGuideTool(imageWindow_) == guideTool_->ViewTool())
            view->SetAssistantGuideTool(imageWindow_, nullptr);
    }
    QObject* vp = masterViewport_;
    // Cuts every connection from the viewport to this work space, so the scheme changes below
    // cannot reach ImageWindowEffectSchemeChanged().
    if (vp)
        disconnect(vp, nullptr, this, nullptr);
    // Any value but 2 and 3 stops ImageWindowEffectSchemeChanged() from overriding schemes;
    // ConnectExtraDrawPyramid() sets the real mode at the next use.
    extraDrawMode_ = 4;
    if (vp && view) {
        {
            // Other listeners of the viewport are not told that the user's schemes are back.
            BlockSignals block(vp);
            view->SetMaskColor(vp, maskColor_);
            view->SetTransparentScheme(vp, transparentScheme_);
        }
        DS::DataPyramid& selection = sceneGraph_->SelectionPyramid();
        DS::DataPyramid& extra = sceneGraph_->ExtraPyramid();
        DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
        // Selection and extra pyramids are connected on demand, so each is asked about before it
        // is disconnected.
        if (view->IsConnected(vp, &selection))
            view->Disconnect(vp, &selection);
        if (view->IsConnected(vp, &extra))
            view->Disconnect(vp, &extra);
        if (view->IsConnected(vp, &composite)) {
            view->Disconnect(vp, &composite);
            // The opposite direction to the disconnect above: connections from this work space to
            // the viewport.
            disconnect(this, nullptr, vp, nullptr);
        }
    }
    sceneGraph_->SetImageViewport(nullptr);
    if (view && imageWindow_)
        view->SetWindowNavigator(imageWindow_, nullptr);
    // Cleared last, since the steps above still need both pointers.
    masterViewport_ = nullptr;
    imageWindow_ = nullptr;
}

// Swaps the navigator in two halves: the old one is released completely, then the new one is set
// up. The frozen pyramid is not emptied in between, so a frozen picture carries over to the next
// navigator.
void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    if (navigator == navigator_)
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    if (navigator && !view) {
        qCritical("No view is linked to bind the work space to\n");
        return;
    }
    DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
    if (navigator_) {
        QObject* nv = navigatorViewport_;
        if (nv && view) {
            // Both pyramids may be connected at once, as freezing adds the frozen one without
            // disconnecting the composite.
            if (view->IsConnected(nv, frozenNavigatorPyramid_.get()))
                view->Disconnect(nv, frozenNavigatorPyramid_.get());
            if (view->IsConnected(nv, &composite)) {
                view->Disconnect(nv, &composite);
                disconnect(this, nullptr, nv, nullptr);
            }
        }
        sceneGraph_->SetNavigatorViewport(nullptr);
        navigatorViewport_ = nullptr;
        navigator_ = nullptr;
        if (imageWindow_ && view)
            view->SetWindowNavigator(imageWindow_, nullptr);
    }
    navigator_ = navigator;
    if (navigator) {
        QObject* nv = view->NavigatorViewport(navigator);
        navigatorViewport_ = nv;
        if (nv) {
            sceneGraph_->SetNavigatorViewport(view->AsImageViewport(nv));
            sceneGraph_->Validate();
            view->Connect(nv, &composite, 0);
            // Having levels is what marks the navigator as frozen. The frozen pyramid is connected
            // after the composite, in the order SetFreezeNavigator() also produces.
            if (frozenNavigatorPyramid_->levelCount() > 0) {
                view->Connect(nv, frozenNavigatorPyramid_.get(), 0);
                view->SetVisible(nv, frozenNavigatorPyramid_.get(), true);
            }
        }
        if (imageWindow_)
            view->SetWindowNavigator(imageWindow_, navigator);
    }
    updateBoundRegistration();
}

void WorkSpace::SetFreezeNavigator(bool freeze)
{
    // There is no separate flag: the frozen pyramid has levels while frozen and none otherwise, so
    // a request for the present state ends here.
    if ((frozenNavigatorPyramid_->levelCount() > 0) == freeze)
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
    QObject* nv = navigatorViewport_;
    if (freeze) {
        // Validated first, so the copy taken below is of an up-to-date picture.
        sceneGraph_->Validate();
        // With a viewport, one level is enough, because its scale is known. Without one the whole
        // composite is copied, as a navigator bound later may draw at any scale.
        if (nv && view) {
            // The level the navigator draws: that of its screen's pixels.
            const ImageViewport* shown = view->AsImageViewport(nv);
            // LevelZoom() is preferred; the view's image zoom stands in when the viewport has no
            // ImageViewport side.
            double scale = shown ? shown->LevelZoom() : view->ImageZoom(nv);
            const int level = composite.GetLevelForScale(scale);
            if (level >= 0 && level < composite.levelCount())
                *frozenNavigatorPyramid_ = composite.level(level);
            view->Connect(nv, frozenNavigatorPyramid_.get(), 0);
            view->SetVisible(nv, frozenNavigatorPyramid_.get(), true);
        } else {
            *frozenNavigatorPyramid_ = composite;
        }
        return;
    }
    // Unfreezing brings the composite back before the frozen pyramid is taken away, so the
    // navigator is not left without a picture in between.
    if (nv && view) {
        if (!view->IsConnected(nv, &composite))
            view->Connect(nv, &composite, 0);
        else
            view->SetVisible(nv, &composite, true);
        if (view->IsConnected(nv, frozenNavigatorPyramid_.get()))
            view->Disconnect(nv, frozenNavigatorPyramid_.get());
    }
    // Replaced only after the view has let go of the old pyramid, which is destroyed here. The new
    // one has no levels, which reads as not frozen.
    frozenNavigatorPyramid_ = std::make_unique<DS::DataPyramid>();
}

// ---- what the image viewport shows ----------------------------------------------------------

void WorkSpace::SetVisibleChannels(const DS::ChannelSet& channels)
{
    // Stored and normalized even without a window, so that SetImageWindow() and
    // InitDrawModeFromWorkingChannels() find the choice later.
    visibleChannels_ = channels;
    NormalizeVisibleChannels(false);
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!imageWindow_ || !masterViewport_ || !view)
        return;
    // If view work is already waiting, the filter is left to it: InitDrawModeFromWorkingChannels()
    // applies visibleChannels_ itself in the composite mode.
    if ((pendingChanges_ & (wscWorkingChannels | wscSelectionDisplay)) || (deferredViewWork_ & 3u))
        return;
    sceneGraph_->Validate();
    view->SetChannelsFilter(masterViewport_, &sceneGraph_->CompositePyramid(), visibleChannels_);
    DS::DataPyramid& extra = sceneGraph_->ExtraPyramid();
    if (sceneGraph_->DrawMode() != Detail::SGDM_Composite && view->IsConnected(masterViewport_, &extra))
        view->SetVisible(masterViewport_, &extra, visibleChannels_.filter(DS::CF_AlphaMask).count() == 1);
}

void WorkSpace::InitDrawModeFromWorkingChannels()
{
    // Bits 1 and 2 are both cleared, because this method also ends in ConnectSelectionPyramid().
    // That happens before the early returns, so without a window the work is dropped;
    // SetImageWindow() sets up the viewport afresh.
    deferredViewWork_ &= ~3u;
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!view)
        return;
    DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
    if (sceneGraph_->DrawMode() == Detail::SGDM_Composite) {
        // A frozen navigator is left alone, otherwise the live composite would be switched on
        // while the frozen picture is shown.
        if (navigator_ && navigatorViewport_ && frozenNavigatorPyramid_->levelCount() == 0 &&
            view->IsConnected(navigatorViewport_, &composite))
            view->SetVisible(navigatorViewport_, &composite, true);
        if (!imageWindow_ || !masterViewport_)
            return;
        QObject* vp = masterViewport_;
        if (view->IsConnected(vp, &composite)) {
            {
                // Undoes the black or white that modes 2 and 3 may have put into the schemes, with
                // signals blocked so that it does not count as a change by the user.
                BlockSignals block(vp);
                view->SetMaskColor(vp, maskColor_);
                view->SetTransparentScheme(vp, transparentScheme_);
            }
            view->SetVisible(vp, &composite, true);
        }
        view->SetChannelsFilter(vp, &composite, visibleChannels_);
        DS::DataPyramid& extra = sceneGraph_->ExtraPyramid();
        // Hidden but left connected; the next extra mode then needs just a new draw effect.
        if (view->IsConnected(vp, &extra))
            view->SetVisible(vp, &extra, false);
        ConnectSelectionPyramid();
        return;
    }
    if (!imageWindow_ || !masterViewport_)
        return;
    ConnectExtraDrawPyramid();
    ConnectSelectionPyramid();
}

void WorkSpace::ConnectSelectionPyramid()
{
    // Clears its own bit 2 and leaves bit 1, which stands for the larger job in
    // InitDrawModeFromWorkingChannels().
    deferredViewWork_ &= ~2u;
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!view || !imageWindow_ || !masterViewport_)
        return;
    QObject* vp = masterViewport_;
    DS::DataPyramid& selection = sceneGraph_->SelectionPyramid();
    // Needs a non-zero id that the document can also resolve; an id without a selection behind it
    // counts as none.
    const bool has = document_ && activeSelection_ != 0 && document_->GetSelection(activeSelection_, false);
    if (has && sceneGraph_->DrawMode() != Detail::SGDM_Selection) {
        // Connected at the first need and from then on merely shown or hidden, until
        // detachImageWindow() disconnects it.
        if (!view->IsConnected(vp, &selection))
            view->Connect(vp, &selection, 8);
        view->SetVisible(vp, &selection, true);
    } else if (view->IsConnected(vp, &selection)) {
        view->SetVisible(vp, &selection, false);
    }
}

void WorkSpace::ConnectExtraDrawPyramid()
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!view || !masterViewport_)
        return;
    QObject* vp = masterViewport_;
    DS::DataPyramid& extra = sceneGraph_->ExtraPyramid();
    const int mode = int(sceneGraph_->DrawExtraMode());
    const int effect = effectOfExtraMode(mode);
    // The first connection carries the effect; later calls just exchange it. Going from mode 0 to
    // mode 1, for instance, turns effect 5 into 6 on the existing connection.
    if (!view->IsConnected(vp, &extra))
        view->Connect(vp, &extra, effect);
    else
        view->SetDrawEffect(vp, &extra, effect);
    // Remembered for ImageWindowEffectSchemeChanged(), which has to know whether an override is in
    // force.
    extraDrawMode_ = mode;
    bool visible = true;
    {
        // Without the block the viewport would report the override through EffectSchemeChanged,
        // and the slot would store black or white as the user's own scheme.
        BlockSignals block(vp);
        if (mode == 2 || mode == 3) {
            // Mode 2 gives 0, black; mode 3 gives 255, white.
            const int grey = mode == 2 ? 0 : 255;
            if (sceneGraph_->WorkingChannels().contains(DS::Selection)) {
                view->SetMaskColor(vp, QColor(grey, grey, grey, 255));
            } else {
                // Both colours of the scheme get the same grey. The extra pyramid is then hidden,
                // so the composite is seen against that flat colour.
                view->SetTransparentScheme(vp, ViewScheme{QColor(grey, grey, grey, 255), QColor(grey, grey, grey, 255), 64});
                visible = false;
            }
        } else {
            // Needed when coming from mode 2 or 3: the schemes would otherwise keep the black or
            // white.
            view->SetMaskColor(vp, maskColor_);
            view->SetTransparentScheme(vp, transparentScheme_);
        }
    }
    view->SetVisible(vp, &extra, visible);
}

// The viewport is touched only if the compositor's setter returns true and a window is bound;
// without one the mode is still stored in the compositor and used at the next binding. The mask
// and alpha setters work alike.
void WorkSpace::SetDrawExtraMode_Selection(eDrawExtraMode mode)
{
    if (sceneGraph_->SetDrawExtraMode_Selection(mode) && imageWindow_)
        ConnectExtraDrawPyramid();
}

void WorkSpace::SetDrawExtraMode_Mask(eDrawExtraMode mode)
{
    if (sceneGraph_->SetDrawExtraMode_Mask(mode) && imageWindow_)
        ConnectExtraDrawPyramid();
}

void WorkSpace::SetDrawExtraMode_Alpha(eDrawExtraMode mode)
{
    if (sceneGraph_->SetDrawExtraMode_Alpha(mode) && imageWindow_)
        ConnectExtraDrawPyramid();
}

eDrawExtraMode WorkSpace::DrawExtraMode_Selection() const
{
    return sceneGraph_->DrawExtraMode_Selection();
}

eDrawExtraMode WorkSpace::DrawExtraMode_Mask() const
{
    return sceneGraph_->DrawExtraMode_Mask();
}

eDrawExtraMode WorkSpace::DrawExtraMode_Alpha() const
{
    return sceneGraph_->DrawExtraMode_Alpha();
}

// Takes a scheme change made in the viewport as the user's new choice, then puts the override back
// if mode 2 or 3 is active. If the user picks red as mask colour in mode 2 while the selection is
// a working channel, maskColor_ becomes red but the viewport returns to black; red appears once
// the mode is left.
void WorkSpace::ImageWindowEffectSchemeChanged(int effect)
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!imageWindow_ || !masterViewport_ || !view)
        return;
    QObject* vp = masterViewport_;
    if (effect == 1)
        transparentScheme_ = view->TransparentScheme(vp);
    else if (effect == 3)
        maskColor_ = view->MaskColor(vp);
    if (extraDrawMode_ != 2 && extraDrawMode_ != 3)
        return;
    const int grey = extraDrawMode_ == 2 ? 0 : 255;
    const DS::ChannelSet working = sceneGraph_->WorkingChannels();
    // Setting the scheme from within its own change signal would call this slot again and store
    // the grey as the user's choice.
    BlockSignals block(vp);
    if (working.contains(DS::Selection)) {
        if (effect == 3)
            view->SetMaskColor(vp, QColor(grey, grey, grey, 255));
    } else if (effect == 1 && working.filter(DS::CF_Color).count() == 1) {
        // Reapplied just when a single colour channel is being worked on; otherwise the user's new
        // scheme stays visible.
        view->SetTransparentScheme(vp, ViewScheme{QColor(grey, grey, grey, 255), QColor(grey, grey, grey, 255), 64});
    }
}

void WorkSpace::ImageWindowZoomed(double imageZoom)
{
    sceneGraph_->ViewportZoomed(imageZoom);
}

// ---- the assistant --------------------------------------------------------------------------

void WorkSpace::DPI_ToImageWindow()
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!document_ || !imageWindow_ || !view)
        return;
    const Detail::PointT<double> dpi = document_->MetaData_GetDPI();
    const Detail::PointT<double> rulers = view->RulersDPI(imageWindow_);
    // A single-precision threshold, kept exactly.
    const double eps = double(1e-6f);
    // Equal values are not sent again. Rulers at 300.0000005 for a document at 300 differ by less
    // than the threshold and are left as they are.
    if (std::fabs(dpi.x - rulers.x) > eps || std::fabs(dpi.y - rulers.y) > eps)
        view->SetRulersDPI(imageWindow_, dpi);
}

void WorkSpace::SnapLayersToImageWindow()
{
    // An empty ActiveLayers leaves no layer out.
    SnapLayersToImageWindow(ActiveLayers());
}

void WorkSpace::SnapLayersToImageWindow(const ActiveLayers& leftOut)
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!document_ || !imageWindow_ || !view || !document_->GetRootGroup())
        return;
    LayersBounds visitor(false, true, leftOut);
    document_->GetRootGroup()->Accept(&visitor);
    std::vector<Detail::RectT<double>>& rects = visitor.bounds;
    // A lone layer that covers the document adds no edges beyond the document's own, so it is
    // dropped: in an 800 by 600 document that is the rectangle 0, 0, 800, 600. The casts cut off
    // fractions, so a right edge of 800.4 matches too. With two or more rectangles all are kept.
    if (rects.size() == 1) {
        const Detail::RectT<double>& r = rects.front();
        const Detail::SizeT<int> size = document_->GetSize();
        if (int(r.left) == 0 && int(r.top) == 0 && int(r.right) == size.width && int(r.bottom) == size.height)
            rects.clear();
    }
    // An empty list is still sent if the window holds old rectangles, since that is what clears
    // them.
    if (rects.empty() && view->SnapLayersEmpty(imageWindow_))
        return;
    view->SetSnapLayers(imageWindow_, rects);
}

// ---- the compositor's pyramids, validated -----------------------------------------------------

DS::DataPyramid& WorkSpace::SG_DataPyramid()
{
    // Validation comes before the reference is handed out, so the caller reads current pixels. The
    // pyramid stays the compositor's, and later invalidations affect it; the next three accessors
    // follow the same pattern.
    sceneGraph_->Validate(false);
    return sceneGraph_->CompositePyramid();
}

DS::DataPyramid& WorkSpace::SG_SelectionPyramid()
{
    sceneGraph_->Validate(false);
    return sceneGraph_->SelectionPyramid();
}

DS::DataPyramid& WorkSpace::SG_ExtraPyramid()
{
    sceneGraph_->Validate(false);
    return sceneGraph_->ExtraPyramid();
}

DS::DataPyramid& WorkSpace::SG_ActivePyramid()
{
    sceneGraph_->Validate(false);
    return sceneGraph_->DrawMode() == Detail::SGDM_Composite ? sceneGraph_->CompositePyramid()
                                                              : sceneGraph_->ExtraPyramid();
}

// ---- forwards -------------------------------------------------------------------------------

void WorkSpace::PlaceVirtualLayer(unsigned layerId, const RasterLayer* layer)
{
    sceneGraph_->PlaceVirtualLayer(layerId, layer);
}

void WorkSpace::ClearVirtualLayer(const RasterLayer* layer)
{
    sceneGraph_->ClearVirtualLayer(layer);
}

void WorkSpace::UpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced,
                                const shared_ptr<DocumentData>& document, int hint)
{
    sceneGraph_->UpdateLayersPtr(layerId, layer, replaced, document, hint);
}

void WorkSpace::RequestRemove_NIG_Filter()
{
    // Runs from the event loop after the caller has returned, so a filter can ask for its own
    // removal while its code is still on the stack. With this as context, the call is dropped if
    // the work space is destroyed first.
    if (filter_)
        QTimer::singleShot(0, this, &WorkSpace::EmitRemove_NIG_Filter);
}

void WorkSpace::EmitRemove_NIG_Filter()
{
    // Checked again, because the filter may have gone between the request and this call.
    if (filter_)
        emit WorkSpaceChanges(int(wscRemoveFilter));
}

} // namespace Tavno::Document
