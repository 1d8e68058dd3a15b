// The placement tool: its binding to the image window and the navigator, the print record it
// keeps, its handles, and the preview items that show each copy or poster page.

#include "print/PrintPlacementTool.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include <QImage>

#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr auto kItemPriority = GPU::Decoration::ePriorityTitle;
constexpr auto kHandlePriority = GPU::Decoration::ePriorityCursor;

RectT<int> level0Rect(const DataStorage::DataPyramid& pyramid)
{
    // An empty pyramid gives an empty rectangle, so items can be built before SetData and
    // refreshed after ReleaseData.
    return pyramid.levelCount() ? pyramid.level(0).rect() : RectT<int>(0, 0, 0, 0);
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundHalfAway(double v) { return int(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

RectT<double> times(const RectT<double>& r, double k) { return {r.left * k, r.top * k, r.right * k, r.bottom * k}; }

} // namespace

// ---- preview items -------------------------------------------------------------------------

PrintPlacementTool::DecorationSetItem::DecorationSetItem() = default;

PrintPlacementTool::DecorationSetItem::~DecorationSetItem()
{
    // The overlay first, then the clipper, then the page decoration (each destroyed
    // decoration leaves the viewport that shows it).
    overlayDecoration.SetClipperItem(nullptr);
    pageDecoration.SetClipperItem(nullptr);
}

// Creates the elements once, as empty placeholders under fixed ids that later updates address. On
// the page decoration 1 is the background, 2 the image and 3 to 6 the frame parts; on the overlay
// 1 is the page number and 2 the cut marks. Changing an id here means changing it in
// UpdateImagePreview, UpdateDecorationsVector and UpdateFrameForDecoration too.
void PrintPlacementTool::DecorationSetItem::Init(const DataStorage::DataPyramid& pyramid)
{
    pageDecoration.BeginConstruct(deOverlay, 1.0f, true, kItemPriority);
    pageDecoration.DrawArea(0, 0, 0, 0, true, false, 1);
    pageDecoration.DrawImage(pyramid, level0Rect(pyramid), PointT<double>(0, 0), true, 2);
    for (int id = 3; id <= 6; ++id)
        pageDecoration.DrawArea(0, 0, 0, 0, true, false, id);
    pageDecoration.EndConstruct();
    overlayDecoration.BeginConstruct(deOverlay, 1.0f, true, kItemPriority);
    overlayDecoration.DrawImage(DataStorage::PixelPlane(), RectT<int>(0, 0, 0, 0), PointT<double>(0, 0), false, 1);
    overlayDecoration.DrawLines(nullptr, 0, false, 2);
    overlayDecoration.EndConstruct();
}

// Each decoration is checked first, so repeated calls are harmless; ResizeDecorationsVector relies
// on this when it connects items that may already be shown.
void PrintPlacementTool::DecorationSetItem::Connect(GPU::FastViewport* viewport)
{
    if (!viewport)
        return;
    if (!viewport->IsConnected(&pageDecoration))
        viewport->Connect(&pageDecoration, GPU::eInsertAfter, nullptr);
    if (!viewport->IsConnected(&overlayDecoration))
        viewport->Connect(&overlayDecoration, GPU::eInsertAfter, nullptr);
}

void PrintPlacementTool::DecorationSetItem::Disconnect(GPU::FastViewport* viewport)
{
    if (!viewport)
        return;
    if (viewport->IsConnected(&overlayDecoration))
        viewport->Disconnect(&overlayDecoration);
    if (viewport->IsConnected(&pageDecoration))
        viewport->Disconnect(&pageDecoration);
}

// ---- the tool ------------------------------------------------------------------------------

PrintPlacementTool::PrintPlacementTool()
{
    for (GPU::Decoration& handle : handles) {
        handle.BeginConstruct(deOverlay, 1.0f, true, kHandlePriority);
        handle.SetLineColor(QColor(Qt::white));
        // The squares are centred on the origin, so Redraw can place a handle with a translation
        // alone. The 1.0 comes off because the far corner names the last pixel covered.
        handle.DrawArea(-2.5, -2.5, 2.5 - 1.0, 2.5 - 1.0, true, true, 0);
        handle.SetLineColor(QColor(Qt::black));
        handle.DrawArea(-3.5, -3.5, 3.5 - 1.0, 3.5 - 1.0, false, true, 0);
        handle.EndConstruct();
    }
}

PrintPlacementTool::~PrintPlacementTool()
{
    ResetDecorations(imageWindowSet);
    ResetDecorations(navigatorSet);
}

// The number of items the current mode shows: the copies on a page, or one per poster page, so 3
// by 2 pages need 6. Negative counts become 0. A set may hold more items than this.
int PrintPlacementTool::ActiveCount() const
{
    if (params.printType == tPrintParams::printPage)
        return std::max(0, params.copies);
    if (params.printType == tPrintParams::printPoster)
        return std::max(0, params.posterHor * params.posterVert);
    return 1;
}

// Copies on a page share one clipper, the printable area, while each poster page is cut to its own
// share. The answer changes with the mode, so UpdateClippers has to run after a mode change or
// when items are added.
GPU::ClipperItem* PrintPlacementTool::ClipperFor(DecorationSet& set, DecorationSetItem& item) const
{
    return params.printType == tPrintParams::printPage ? &set.clipper : &item.clipper;
}

RectT<double> PrintPlacementTool::PageRectPreview() const
{
    const double k = previewDpi.x / params.resolution;
    return times(RectT<double>(params.pageRect), k);
}

void PrintPlacementTool::SetParams(const tPrintParams& record, bool redraw, bool rebuild)
{
    params = record;
    // Rebuilding comes before redrawing, because the layout works on items that already exist.
    // Without an image window the items are still created, and OnConnectImageWindow connects them
    // later.
    if (rebuild) {
        ResizeDecorationsVector(imageWindow ? ImageWindowMasterViewport() : nullptr, imageWindowSet);
        ResizeDecorationsVector(NavigatorViewport(), navigatorSet);
    }
    if (redraw)
        Redraw(true, true);
}

void PrintPlacementTool::SetData(const DataStorage::DataPyramid& image)
{
    pyramid = image;
    // In poster mode one item is enough to skip the resize here; UpdateImagePreview adds the
    // missing pages when it draws.
    const int needed = params.printType == tPrintParams::printPage ? params.copies : 1;
    if (int(imageWindowSet.items.size()) < needed) {
        ResizeDecorationsVector(imageWindow ? ImageWindowMasterViewport() : nullptr, imageWindowSet);
        ResizeDecorationsVector(NavigatorViewport(), navigatorSet);
    }
    // Items already in the sets still show the previous image, so both sets are refreshed even if
    // nothing was added. Transforms are not touched here; they follow at the next Redraw.
    UpdateDecorationsVector(nullptr, imageWindowSet);
    UpdateDecorationsVector(nullptr, navigatorSet);
}

void PrintPlacementTool::ReleaseData()
{
    // The previews keep their items (and their viewport links) for the next opening: only
    // what they show of the image goes.
    DataStorage::DataPyramid().swap(pyramid);
    // The items were given the image as well, so each is now handed the empty pyramid with an
    // empty rectangle.
    UpdateDecorationsVector(nullptr, imageWindowSet);
    UpdateDecorationsVector(nullptr, navigatorSet);
}

void PrintPlacementTool::SetPrintMode(tPrintParams::printMode printMode)
{
    if (params.printType == printMode)
        return;
    params.printType = printMode;
    // Handles belong to page mode with a placement other than fit, where the scale is computed and
    // not set by hand. SetMode and OnConnectImageWindow apply the same condition, so the three
    // must stay in step.
    SetHandlesConnected(printMode == tPrintParams::printPage && params.moveType != tPrintParams::moveFit);
    // The record is passed as a copy because SetParams assigns its argument to this same member.
    // The rebuild is needed as the item count and the clippers depend on the mode.
    SetParams(tPrintParams(params), true, true);
}

void PrintPlacementTool::SetMode(tPrintParams::moveMode moveMode)
{
    params.moveType = moveMode;
    SetHandlesConnected(params.printType == tPrintParams::printPage && moveMode != tPrintParams::moveFit);
    SetParams(tPrintParams(params), true, true);
}

// Brings the handles to the wanted state whatever they were before. Without a viewport nothing
// happens, and OnConnectImageWindow repeats the decision once there is one.
void PrintPlacementTool::SetHandlesConnected(bool on)
{
    GPU::FastViewport* viewport = imageWindow ? ImageWindowMasterViewport() : nullptr;
    if (!viewport)
        return;
    for (GPU::Decoration& handle : handles) {
        const bool connected = viewport->IsConnected(&handle);
        if (on && !connected)
            viewport->Connect(&handle, GPU::eInsertAfter, nullptr);
        else if (!on && connected)
            viewport->Disconnect(&handle);
    }
}

void PrintPlacementTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    ConnectDecorationSet(ImageWindowMasterViewport(), imageWindowSet);
    // DisconnectDecorationSet takes the clippers off the page decorations, so they are set again
    // on every connection.
    UpdateClippers(imageWindowSet);
    Redraw(true, false);
    SetHandlesConnected(params.printType == tPrintParams::printPage && params.moveType != tPrintParams::moveFit);
}

void PrintPlacementTool::OnDisconnectImageWindow()
{
    if (imageWindow)
        if (Assistant* assistant = imageWindow->GetAssistantRW())
            assistant->SetSnapLayers({});
    SetHandlesConnected(false);
    DisconnectDecorationSet(imageWindow ? ImageWindowMasterViewport() : nullptr, imageWindowSet);
    // A drag in progress must not carry over to the next window. The base class is called last,
    // since the steps before it still use imageWindow.
    dragging = false;
    AbstractTool::OnDisconnectImageWindow();
}

void PrintPlacementTool::OnConnectNavigator(Navigator* nav)
{
    AbstractTool::OnConnectNavigator(nav);
    ConnectDecorationSet(NavigatorViewport(), navigatorSet);
    UpdateClippers(navigatorSet);
    Redraw(false, true);
}

void PrintPlacementTool::OnDisconnectNavigator()
{
    DisconnectDecorationSet(NavigatorViewport(), navigatorSet);
    AbstractTool::OnDisconnectNavigator();
}

void PrintPlacementTool::UpdateCursor(eCursorUpdateMode) {}
// Item transforms contain the mapping from preview to viewport, and handles sit at viewport
// positions, so a zoom, move or resize makes them stale. Only the view that changed is laid out
// again.
void PrintPlacementTool::OnImageZoom(double) { Redraw(true, false); }
void PrintPlacementTool::OnViewportMove(const PointT<double>&) { Redraw(true, false); }
void PrintPlacementTool::OnViewportSize(const SizeT<int>&) { Redraw(true, false); }
void PrintPlacementTool::OnNavigatorSize(const SizeT<int>&) { Redraw(false, true); }

void PrintPlacementTool::ConnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set)
{
    if (!viewport)
        return;
    // The set may hold fewer items than the record asks for, or spare ones from a larger layout;
    // the smaller number covers both cases.
    const int n = std::min(ActiveCount(), int(set.items.size()));
    for (int i = 0; i < n; ++i)
        set.items[std::size_t(i)]->Connect(viewport);
}

void PrintPlacementTool::DisconnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set)
{
    if (!viewport)
        return;
    // Goes through all items, spare ones included, and relies on Disconnect to skip those that are
    // not connected.
    for (const SmartPtr<DecorationSetItem>& item : set.items) {
        item->pageDecoration.SetClipperItem(nullptr);
        item->Disconnect(viewport);
    }
}

// Makes the set fit ActiveCount but never shrinks it: spare items are only taken off the viewport
// and wait for reuse. Going from 6 copies to 4 keeps items 0 to 3 connected and disconnects 4 and
// 5. With a null viewport the set can grow, but no connection changes.
void PrintPlacementTool::ResizeDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set)
{
    const int n = ActiveCount();
    if (int(set.items.size()) < n) {
        while (int(set.items.size()) < n) {
            SmartPtr<DecorationSetItem> item(new DecorationSetItem);
            item->Init(pyramid);
            set.items.push_back(item);
        }
        if (viewport)
            for (int i = 0; i < n; ++i)
                set.items[std::size_t(i)]->Connect(viewport);
    } else if (viewport) {
        for (int i = 0; i < int(set.items.size()); ++i) {
            if (i < n)
                set.items[std::size_t(i)]->Connect(viewport);
            else
                set.items[std::size_t(i)]->Disconnect(viewport);
        }
    }
    UpdateClippers(set);
}

void PrintPlacementTool::UpdateDecorationsVector(GPU::FastViewport*, DecorationSet& set)
{
    // Spare items are updated too, so one that is connected again later does not show an old
    // image.
    for (const SmartPtr<DecorationSetItem>& item : set.items) {
        item->pageDecoration.BeginUpdate();
        item->pageDecoration.UpdateImage(2, pyramid, level0Rect(pyramid), PointT<double>(0, 0));
        item->pageDecoration.EndUpdate();
    }
}

void PrintPlacementTool::ResetDecorations(DecorationSet& set)
{
    set.items.clear();
}

void PrintPlacementTool::UpdateClippers(DecorationSet& set)
{
    // Only the page decoration is clipped. Cut marks and page numbers lie around the image and may
    // reach past the page's share, where this clipper would cut them off.
    for (const SmartPtr<DecorationSetItem>& item : set.items)
        item->pageDecoration.SetClipperItem(ClipperFor(set, *item));
}

// Computes the layout once in inches and hands the same offset, copy size and scale to both views,
// so they agree. It needs the image window's viewport even when only the navigator is to be drawn.
void PrintPlacementTool::Redraw(bool imageWindowToo, bool navigatorToo)
{
    GPU::FastViewport* master = imageWindow ? ImageWindowMasterViewport() : nullptr;
    // The resolution is a divisor further down, and an empty page or sheet leaves nothing to lay
    // out; the previous preview then stays.
    if (!master || params.pageRect.isEmpty() || params.paperRect.isEmpty() || params.resolution == 0)
        return;
    const double s = GetActualScale(params);
    const SizeT<double> c(params.imageSize.width * s, params.imageSize.height * s);
    const SizeT<double> g = GetTotalPrintGridSize(params, c);
    const double k = 1.0 / params.resolution;
    const RectT<double> a = times(RectT<double>(params.pageRect), k);
    const PointT<double> o = CalculateOffset(params, a, g);
    if (imageWindowToo) {
        UpdateImagePreview(master, imageWindowSet, o, c, s);
        if (params.printType == tPrintParams::printPage) {
            // The whole grid in inches, with frames and gaps. Poster mode leaves this rectangle
            // and the handles as they were.
            imageRect = RectT<double>(o.x, o.y, o.x + g.width, o.y + g.height);
            const RectT<double> v = master->Image2Viewport(times(imageRect, previewDpi.x));
            const double xm = (v.left + v.right) / 2.0, ym = (v.top + v.bottom) / 2.0;
            const PointT<double> points[8] = {{v.left, v.top},    {xm, v.top},    {v.right, v.top},
                                              {v.left, ym},       {v.right, ym},  {v.left, v.bottom},
                                              {xm, v.bottom},     {v.right, v.bottom}};
            std::vector<PointT<double>> snapPoints;
            for (int i = 0; i < 8; ++i) {
                // Handles are placed in viewport pixels, so they keep their size at any zoom. The
                // snap points are the same eight positions converted back to image coordinates.
                handles[i].SetTransform(tAffineTransform<double>::translation(points[i].x, points[i].y));
                snapPoints.push_back(master->Viewport2Image(points[i]));
            }
            if (Assistant* assistant = imageWindow->GetAssistantRW())
                assistant->SetSnapPoints(snapPoints);
        }
    }
    if (navigatorToo)
        if (GPU::FastViewport* nav = NavigatorViewport())
            UpdateImagePreview(nav, navigatorSet, o, c, s);
}

void PrintPlacementTool::UpdateImagePreview(GPU::FastViewport* viewport, DecorationSet& set, DPoint o,
                                            const SizeT<double>& c, double s)
{
    const double px = previewDpi.x, py = previewDpi.y, ix = imageDpi.x, iy = imageDpi.y;
    const double f = params.frame ? params.frameSize : 0.0;
    const bool poster = params.printType == tPrintParams::printPoster;
    // A poster with more pages than items: grow the set first.
    if (poster && int(set.items.size()) < ActiveCount())
        ResizeDecorationsVector(viewport, set);

    RectT<double> clip;
    if (poster) {
        const SizeT<double> sheets = CalculatePosterSize(params, true);
        clip = RectT<double>(0.0, 0.0, sheets.width * px, sheets.height * px);
    } else {
        clip = PageRectPreview();
    }
    clip = viewport->Image2Viewport(clip);
    set.clipper.BeginConstruct(true);
    set.clipper.SetArea(clip.left, clip.top, clip.right, clip.bottom);
    set.clipper.EndConstruct();

    // Preview pixels per image pixel. An image of 300 dots per inch at scale 1 on a preview of 100
    // gives 1/3, so 1200 pixels become 400, which is 4 inches. Scale 0 gives a zero transform.
    const double kx = s > 0.0 ? px * s / ix : 0.0, ky = s > 0.0 ? py * s / iy : 0.0;
    const tAffineTransform<double> toViewport = viewport->Image2Viewport(static_cast<const DataStorage::DataPyramid*>(nullptr));
    tAffineTransform<double> scaling;
    scaling.m[0] = kx;
    scaling.m[4] = ky;
    const RectT<int> whole = level0Rect(pyramid);
    // Image pixels per printed inch, used to draw the frame in the image's own coordinates. At 300
    // dots per inch and scale 0.5 it is 600, so a 0.2 inch frame is 120 pixels wide before the
    // transform shrinks it together with the image.
    const double pixelsPerInch = s > 0.0 ? ix / s : 0.0;
    // Filtering is switched off once an image pixel covers two or more viewport pixels, so single
    // pixels keep hard edges.
    const bool magnify = kx * viewport->ImageScale().x < 2.0;
    auto layOut = [&](DecorationSetItem& item, double tx, double ty) {
        // The steps apply from left to right: image pixels to preview pixels, then the shift in
        // preview pixels, then the viewport mapping.
        item.pageDecoration.SetTransform(scaling * tAffineTransform<double>::translation(tx, ty) * toViewport);
        item.pageDecoration.SetMagnificationFiltering(magnify);
        UpdateFrameForDecoration(item.pageDecoration, params, pixelsPerInch, SizeT<int>(whole.width(), whole.height()));
    };

    if (!poster) {
        for (std::size_t i = 0; i < set.items.size(); ++i) {
            DecorationSetItem& item = *set.items[i];
            // Copies fill the grid row by row: with 3 across, item 4 lands in column 1, row 1. The
            // lower limit of 1 prevents a division by zero.
            const int column = int(i) % std::max(1, params.copiesHor), row = int(i) / std::max(1, params.copiesHor);
            layOut(item, (o.x + f + column * (c.width + params.space + 2.0 * f)) * px,
                   (o.y + f + row * (c.height + params.space + 2.0 * f)) * py);
            // Items are reused between modes, so marks and numbers left from a poster have to be
            // hidden.
            item.overlayDecoration.BeginUpdate();
            item.overlayDecoration.UpdateVisible(1, false);
            item.overlayDecoration.UpdateVisible(2, false);
            item.overlayDecoration.EndUpdate();
        }
        return;
    }

    const SizeT<double> P0 = GetPosterPageSize(params, false), S = GetPosterPageSize(params, true);
    const double paperW = params.paperRect.width() / double(params.resolution);
    const double paperH = params.paperRect.height() / double(params.resolution);
    const PointT<double> scale = viewport->ImageScale();
    const int pages = std::min(ActiveCount(), int(set.items.size()));
    for (int i = 0; i < pages; ++i) {
        DecorationSetItem& item = *set.items[std::size_t(i)];
        // posterHor cannot be 0 here, because ActiveCount would then be 0 and the loop would not
        // run.
        const int column = i % params.posterHor, row = i / params.posterHor;
        const tPosterData d = GetPosterData(params, column, row, P0, S, c, o, false);
        const RectT<double> area = viewport->Image2Viewport(times(d.pageArea, px));
        item.clipper.BeginConstruct(true);
        item.clipper.SetArea(area.left, area.top, area.right, area.bottom);
        item.clipper.EndConstruct();
        // Every page draws the whole image, shifted so that its own share falls inside its
        // clipper. The shift must match the one in GetPosterData: with paper 8.5 wide and a step
        // of 7.5, each column moves the image 1 inch further right.
        layOut(item, (o.x + f + column * (paperW - S.width)) * px, (o.y + f + row * (paperH - S.height)) * py);

        RectT<double> fa = viewport->Image2Viewport(times(d.frameArea, px));
        // From here the right and bottom of fa name the last pixel covered, while ca keeps its
        // exclusive edges. The free room below is therefore ca.bottom - fa.bottom - 1: a last row
        // of 499 and an edge at 520 leave 20 rows.
        fa.right -= 1.0;
        fa.bottom -= 1.0;
        const RectT<double> ca = viewport->Image2Viewport(times(d.cutArea, px));
        const PointT<double> gap(0.03 * px * scale.x, 0.03 * py * scale.y);
        GPU::Decoration& overlay = item.overlayDecoration;
        overlay.BeginUpdate();
        if (params.cutLines) {
            std::vector<PointT<double>> lines;
            GetCutLines(lines, fa, ca, gap);
            overlay.UpdateLines(2, lines.data(), lines.size());
            overlay.UpdateOpacity(2, 0.5f);
            overlay.UpdateVisible(2, true);
        } else {
            overlay.UpdateVisible(2, false);
        }
        bool label = false;
        if (params.pageNumbers) {
            const double t = 0.2 * py * viewport->ImageZoom();
            const int hb = roundHalfAway(std::min(t, ca.bottom - fa.bottom - 1.0));
            const int ha = roundHalfAway(std::min(t, fa.top - ca.top - 1.0));
            // The number goes where there is more room, and below on a tie. With a wanted height
            // of 20, room for 8 below and 15 above, it is 15 high and sits above. If neither side
            // has a pixel to spare, ConstructPageNumberImage refuses and no number is shown.
            const int height = ha > hb ? ha : hb;
            const PointT<double> at = ha > hb ? PointT<double>(fa.left - 1.0, fa.top - ha - gap.y)
                                              : PointT<double>(fa.left + 1.0, fa.bottom + 1.0);
            const QString text = QStringLiteral(" (%1; %2)").arg(column + 1).arg(row + 1);
            QImage image;
            if (ConstructPageNumberImage(image, height, text, RectT<double>(0, 0, viewport->width(), viewport->height()),
                                         at)) {
                DataStorage::PixelPlane plane;
                DataStorage::QImage2DataStorage(plane, image, false, true);
                overlay.UpdateImage(1, plane, RectT<int>(0, 0, plane.width(), plane.height()), PointT<double>(-at.x, -at.y));
                overlay.UpdateVisible(1, true);
                label = true;
            }
        }
        // Covers both numbers being switched off and a label that could not be made, so one from
        // an earlier redraw does not linger.
        if (!label)
            overlay.UpdateVisible(1, false);
        overlay.EndUpdate();
    }
}

// Sets background and frame of one page decoration in image pixels, where k is the number of image
// pixels per printed inch. The image occupies 0, 0 to the given size, so the frame lies at
// negative coordinates and beyond the far edges.
void UpdateFrameForDecoration(GPU::Decoration& page, const tPrintParams& params, double k, const SizeT<int>& size)
{
    const double w = size.width, h = size.height;
    page.BeginUpdate();
    if (params.bgColor != QColor(Qt::white) && params.printType == tPrintParams::printPoster) {
        page.UpdateLineColor(1, params.bgColor);
        page.UpdateArea(1, 0.0, 0.0, w - 1.0, h - 1.0, true);
        page.UpdateVisible(1, true);
    } else {
        page.UpdateVisible(1, false);
    }
    const double b = params.frameSize * k;
    int shown = 0;
    if (params.frame && b > 0.0) {
        // The frame is the enlarged rectangle with the image cut out, so it does not cover the
        // image. For 1200 by 900 pixels and b = 120 the outer one runs from -120, -120 to 1320,
        // 1020. The region's rectangles fill elements 3 to 6, at most four.
        Detail::tRegion<double> ring;
        ring.Include(RectT<double>(-b, -b, w + b, h + b));
        ring.Exclude(RectT<double>(0.0, 0.0, w, h));
        const std::vector<RectT<double>>& parts = ring.rects();
        for (; shown < 4 && shown < int(parts.size()); ++shown) {
            const RectT<double>& r = parts[std::size_t(shown)];
            page.UpdateLineColor(3 + shown, params.frameColor);
            page.UpdateArea(3 + shown, r.left, r.top, r.right - 1.0, r.bottom - 1.0, true);
            page.UpdateVisible(3 + shown, true);
        }
    }
    // Elements not used this time are hidden, as they may still show parts of an earlier frame;
    // without a frame that is all four.
    for (int id = 3 + shown; id <= 6; ++id)
        page.UpdateVisible(id, false);
    page.EndUpdate();
}

} // namespace Tavno::DataView
