// The print page preview: binding the controller to the workspace image, the image window
// and the navigator, what it saves and gives back there, and the page image with its frames.

#include "print/PrintFilterCore.h"

#include "core/pixel/DataExchange.h"
#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include <QPrinter>

#include <cstdint>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

// Attaches the controller in a fixed order. The workspace comes first because OnConnectImageWindow
// reads the image size from imagePyramid, and the navigator comes last, when the page image has
// been set up.
void PrintFilterCommon::OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window,
                                  DataView::Navigator* nav)
{
    OnConnectWorkSpace(image);
    OnConnectImageWindow(window);
    if (GPU::FastViewport* v = ImageWindowViewport()) {
        // The viewport is remembered so that OnDisconnect unhooks the very one that was hooked
        // here, without asking the window again.
        boundViewport = v;
        connect(v, &GPU::FastViewport::ImageZoomed, this, &PrintFilterCommon::OnImageZoomed_Slot);
        connect(v, &GPU::FastViewport::ViewportMoved, this, &PrintFilterCommon::OnViewportMoved_Slot);
        connect(v, &GPU::FastViewport::ViewportSized, this, &PrintFilterCommon::OnViewportSized_Slot);
    }
    OnConnectNavigator(nav);
    if (GPU::FastViewport* v = NavigatorViewport()) {
        boundNavigatorViewport = v;
        connect(v, &GPU::FastViewport::ViewportSized, this, &PrintFilterCommon::OnNavigatorSized_Slot);
    }
}

// Undoes OnConnect in reverse. The viewports must let go of pagePyramid before
// OnDisconnectWorkSpace empties it, and the signals are cut before each view is taken apart, so no
// frame update runs halfway through.
void PrintFilterCommon::OnDisconnect()
{
    if (boundNavigatorViewport)
        disconnect(boundNavigatorViewport, &GPU::FastViewport::ViewportSized, this,
                   &PrintFilterCommon::OnNavigatorSized_Slot);
    boundNavigatorViewport = nullptr;
    OnDisconnectNavigator();
    if (boundViewport) {
        disconnect(boundViewport, &GPU::FastViewport::ImageZoomed, this, &PrintFilterCommon::OnImageZoomed_Slot);
        disconnect(boundViewport, &GPU::FastViewport::ViewportMoved, this, &PrintFilterCommon::OnViewportMoved_Slot);
        disconnect(boundViewport, &GPU::FastViewport::ViewportSized, this, &PrintFilterCommon::OnViewportSized_Slot);
    }
    boundViewport = nullptr;
    OnDisconnectImageWindow();
    OnDisconnectWorkSpace();
}

void PrintFilterCommon::OnImageZoomed_Slot(double zoom) { OnImageZoomed(zoom); }
void PrintFilterCommon::OnViewportMoved_Slot(DPoint pivot) { OnViewportMoved(pivot); }
void PrintFilterCommon::OnViewportSized_Slot(ISize size) { OnViewportSized(size); }
void PrintFilterCommon::OnNavigatorSized_Slot(ISize size) { OnNavigatorSized(size); }

// The frames are held in viewport coordinates, so a zoom, a pan or a resize leaves them out of
// place until they are computed again. These handlers refresh just the view that changed.
void PrintFilterCore::OnImageZoomed(double) { UpdateFrame(true, false); }
void PrintFilterCore::OnViewportMoved(DPoint) { UpdateFrame(true, false); }
void PrintFilterCore::OnViewportSized(ISize) { UpdateFrame(true, false); }
void PrintFilterCore::OnNavigatorSized(ISize) { UpdateFrame(false, true); }

void PrintFilterCore::OnConnectWorkSpace(const DataStorage::DataPyramid& image)
{
    imagePyramid = image;
    // OnDisconnectWorkSpace leaves progress cancelled, so it is reset before jobs are set up for
    // the new image.
    progress.reset();
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::LowPriority);
}

void PrintFilterCore::OnDisconnectWorkSpace()
{
    // The work is cancelled and the job context stopped before the pyramids below are given up.
    progress.cancel();
    StopJobContext();
    jobPending = false;
    // Swapping with a temporary empties the member and drops the old contents at the end of the
    // statement. The job slots hold pyramids of their own, so they are cleared too.
    DataStorage::DataPyramid().swap(imagePyramid);
    placementTool.ReleaseData();
    DataStorage::DataPyramid().swap(pagePyramid);
    for (JobSettings& slot : jobSlots)
        DataStorage::DataPyramid().swap(slot.pyramid);
}

// Takes over the image window for the page preview. What belongs to the window, namely its tool,
// guidelines, pivot, zoom and ruler resolution, is put aside first, and OnDisconnectImageWindow
// gives it back.
void PrintFilterCore::OnConnectImageWindow(DataView::ImageWindow* window)
{
    imageWindow = window;
    if (!window)
        return;
    previousTool = window->Tool();
    DataView::Assistant* assistant = window->GetAssistantRW();
    if (assistant)
        imageDpi = assistant->GetRulersDPI();
    params = tPrintParams();
    const int iw = imagePyramid.levelCount() ? imagePyramid.level(0).width() : 0;
    const int ih = imagePyramid.levelCount() ? imagePyramid.level(0).height() : 0;
    // Pixels divided by dots per inch give inches: 3000 pixels at 300 dpi are 10 inches. An empty
    // image gets a zero size, which the size slots and UpdatePosterPages test for.
    params.imageSize = iw > 0 ? SizeT<double>(iw / imageDpi.x, ih / imageDpi.y) : SizeT<double>(0.0, 0.0);
    GetPrinterParameters();
    params.defaultPageRect = params.pageRect;
    if (GPU::FastViewport* v = window->VisibleMasterViewport()) {
        if (assistant) {
            // The swap parks the user's guidelines in savedGuidelines; the same swap on
            // disconnecting brings them back.
            assistant->GetGuidelinesRW().swap(savedGuidelines);
            assistant->RefreshGuidelines();
        }
        // Pivot and zoom must be read before UpdatePage, which sets a new view for the page image.
        savedPivot = window->ImagePivot();
        savedZoom = window->ImageZoom();
        v->Connect(&pagePyramid, PointT<double>(0, 0), DataView::deMainPlane, 1.0f, GPU::eInsertAfter, nullptr);
        v->SetVisible(&pagePyramid, true);
        v->Connect(&imageFrame, GPU::eInsertAfter, nullptr);
        v->Connect(&imageGrid, GPU::eInsertAfter, nullptr);
        v->Connect(&animation, GPU::eInsertAfter, nullptr);
        UpdatePage(false);
        UpdateFrame(true, navigator != nullptr);
    }
    // The window now shows a page drawn at screenDpi, so the rulers must measure with that and not
    // with the image's own resolution.
    if (assistant)
        assistant->SetRulersDPI(screenDpi);
    placementTool.SetImageDpi(imageDpi);
    placementTool.SetPreviewDpi(screenDpi);
    placementTool.SetParams(params, true, false);
    if (imagePyramid.levelCount())
        placementTool.SetData(imagePyramid);
    // Compares page and image in inches, multiplied out to avoid division, since pageRect is in
    // printer dots. A page of 4800 dots at 600 dpi is 8 inches; an image of 3000 pixels at 300 dpi
    // is 10. So 4800 * 300 is less than 3000 * 600, and the image starts in fit mode.
    if ((params.pageRect.width() * imageDpi.x < double(iw) * params.resolution ||
         params.pageRect.height() * imageDpi.y < double(params.resolution) * ih) &&
        params.moveType != tPrintParams::moveFit) {
        params.moveType = tPrintParams::moveFit;
        savedScale = params.scale;
        SetUiMode(tPrintParams::moveFit);
        UpdatePosterPages(false, true);
        placementTool.SetMode(tPrintParams::moveFit);
    }
    // Without a printer the window is left with no tool, so the image cannot be placed by hand.
    window->SetTool(printer ? &placementTool : nullptr);
}

void PrintFilterCore::OnDisconnectImageWindow()
{
    DataView::ImageWindow* window = imageWindow;
    if (!window)
        return;
    if (GPU::FastViewport* v = window->VisibleMasterViewport()) {
        // The placement tool is taken off before the page image and decorations are disconnected.
        window->SetTool(nullptr);
        if (v->IsConnected(&pagePyramid)) {
            v->SetVisible(&pagePyramid, false);
            v->Disconnect(&pagePyramid);
        }
        v->Disconnect(&imageFrame);
        v->Disconnect(&imageGrid);
        v->Disconnect(&animation);
    }
    DataView::Assistant* assistant = window->GetAssistantRW();
    if (assistant) {
        assistant->GetGuidelinesRW().swap(savedGuidelines);
        assistant->RefreshGuidelines();
        assistant->SetRulersDPI(imageDpi);
    }
    window->SetTool(previousTool);
    // The saved view refers to the user's image, so it is restored after the page image has gone
    // from the viewport.
    window->SetImagePivotZoom(savedPivot, savedZoom, true);
    imageWindow = nullptr;
}

void PrintFilterCore::OnConnectNavigator(DataView::Navigator* nav)
{
    navigator = nav;
    if (GPU::FastViewport* v = NavigatorViewport()) {
        v->Connect(&pagePyramid, PointT<double>(0, 0), DataView::deMainPlane, 1.0f, GPU::eInsertAfter, nullptr);
        v->SetVisible(&pagePyramid, true);
        v->Connect(&navigatorFrame, GPU::eInsertAfter, nullptr);
        v->Connect(&navigatorGrid, GPU::eInsertAfter, nullptr);
        UpdateFrame(false, true);
        placementTool.OnNavigatorSize(SizeT<int>(0, 0));
    }
}

// The viewport is fetched through the navigator, so the pointer is cleared after everything has
// been detached.
void PrintFilterCore::OnDisconnectNavigator()
{
    if (GPU::FastViewport* v = NavigatorViewport()) {
        v->SetVisible(&pagePyramid, false);
        v->Disconnect(&pagePyramid);
        v->Disconnect(&navigatorFrame);
        v->Disconnect(&navigatorGrid);
    }
    navigator = nullptr;
}

// Makes the blank white page that the preview draws on, with a size that follows the paper or the
// whole poster. The pyramid is rebuilt only when that size in pixels changes; either way the
// placement tool gets the current params.
void PrintFilterCore::UpdatePage(bool keepZoom)
{
    SizeT<int> size;
    if (params.printType == tPrintParams::printPage) {
        // Turns printer dots into preview pixels. Paper 4800 dots wide at 600 dpi, with a
        // screenDpi of 75, gives k = 0.125 and 600 pixels; fractions are cut off.
        const double k = screenDpi.x / params.resolution;
        size = SizeT<int>(int(params.paperRect.width() * k), int(params.paperRect.height() * k));
    } else {
        const SizeT<double> poster = CalculatePosterSize(params, true);
        // The horizontal resolution serves both directions, as in the page branch, so the page
        // keeps its proportions.
        size = SizeT<int>(int(poster.width * screenDpi.x), int(poster.height * screenDpi.x));
    }
    // With an unchanged size the view is not touched, so the zoom stays even when keepZoom is
    // false.
    if (pagePyramid.levelCount() && pagePyramid.level(0).size() == size) {
        placementTool.SetParams(params, true, true);
        return;
    }
    GPU::FastViewport* v = ImageWindowViewport();
    GPU::FastViewport* nv = NavigatorViewport();
    double zoom = 1.0;
    // Both viewports are connected by the address of pagePyramid, so they are detached before its
    // contents are swapped. The zoom is read first, while the old page is still shown.
    if (v && v->IsConnected(&pagePyramid)) {
        zoom = imageWindow->ImageZoom();
        v->SetVisible(&pagePyramid, false);
        v->Disconnect(&pagePyramid);
    }
    if (nv && nv->IsConnected(&pagePyramid)) {
        nv->SetVisible(&pagePyramid, false);
        nv->Disconnect(&pagePyramid);
    }
    {
        using namespace DataStorage;
        DataPyramid fresh(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8, size);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        const PixelFormat format(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt8);
        fill(fresh, RectT<int>(0, 0, size.width, size.height), white, format);
        fresh.NotifyChanges();
        pagePyramid.swap(fresh);
    }
    if (nv) {
        nv->Connect(&pagePyramid, PointT<double>(0, 0), DataView::deMainPlane, 1.0f, GPU::eInsertAfter, nullptr);
        nv->SetVisible(&pagePyramid, true);
    }
    if (v) {
        v->Connect(&pagePyramid, PointT<double>(0, 0), DataView::deMainPlane, 1.0f, GPU::eInsertAfter, nullptr);
        v->SetVisible(&pagePyramid, true);
        // If the zoom is not to be kept, a page smaller than the viewport in both directions gets
        // the window's reset view, and a larger one is fitted in.
        if (keepZoom)
            imageWindow->SetImageZoom(zoom, true);
        else if (size.width < v->width() && size.height < v->height())
            imageWindow->Reset();
        else
            imageWindow->Fit2Viewport(false);
    }
    placementTool.SetParams(params, true, true);
}

void PrintFilterCore::UpdateFrame(bool imageWindowToo, bool navigatorToo)
{
    if (imageWindowToo)
        if (GPU::FastViewport* v = ImageWindowViewport())
            SetFrameDecoration(v, imageFrame, imageGrid);
    if (navigatorToo)
        if (GPU::FastViewport* v = NavigatorViewport())
            SetFrameDecoration(v, navigatorFrame, navigatorGrid);
    SetUnits(units);
    OnNextAnimationFrame();
}

// Places the outlines over the page in one view. A poster gets the lines between its sheets, a
// single page gets its printable area. The record is in printer dots, so values go to preview
// pixels by k and then to the viewport by Image2Viewport.
void PrintFilterCore::SetFrameDecoration(GPU::FastViewport* v, GPU::Decoration& frame, GPU::Decoration& grid)
{
    if (!v)
        return;
    const double k = screenDpi.x / params.resolution;
    const RectT<double> page(params.pageRect.left * k, params.pageRect.top * k, params.pageRect.right * k,
                             params.pageRect.bottom * k);
    const RectT<double> r = v->Image2Viewport(page);
    const bool poster = params.printType == tPrintParams::printPoster;
    if (poster) {
        const double w = params.paperRect.width() * k, h = params.paperRect.height() * k;
        std::vector<PointT<double>> lines;
        // Points are added in pairs, the two ends of a line. Counting from 1 leaves out the outer
        // edges: 3 columns by 2 rows give two vertical lines and one horizontal, six points in
        // all. A single sheet gives an empty list, which is still passed on to replace the former
        // lines.
        for (int i = 1; i < params.posterHor; ++i) {
            lines.push_back(v->Image2Viewport(PointT<double>(i * w, 0.0)));
            lines.push_back(v->Image2Viewport(PointT<double>(i * w, params.posterVert * h)));
        }
        for (int j = 1; j < params.posterVert; ++j) {
            lines.push_back(v->Image2Viewport(PointT<double>(0.0, j * h)));
            lines.push_back(v->Image2Viewport(PointT<double>(params.posterHor * w, j * h)));
        }
        grid.BeginUpdate();
        grid.UpdateLines(3, lines.data(), lines.size());
        grid.EndUpdate();
    } else {
        frame.BeginUpdate();
        // The page image is already white, so the filled area is shown just for other colours.
        if (params.bgColor != QColor(Qt::white)) {
            frame.UpdateLineColor(1, params.bgColor);
            frame.UpdateVisible(1, true);
            frame.UpdateArea(1, r.left, r.top, r.right - 1, r.bottom - 1, true);
        } else {
            frame.UpdateVisible(1, false);
        }
        frame.UpdateArea(2, r.left, r.top, r.right - 1, r.bottom - 1, false);
        frame.EndUpdate();
    }
    // One of the two decorations is visible at a time. The hidden one keeps its old coordinates,
    // which are renewed when its print type comes back.
    grid.SetVisible(poster);
    frame.SetVisible(!poster);
}

} // namespace Tavno
