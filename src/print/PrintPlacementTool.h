#pragma once

// The print page's tool in the image window. It keeps its own copy of the print record and
// shows, as decorations over the sheet, every copy of the image with its frame (page mode)
// or every poster page with its share of the image, background, frame, page number and cut
// marks (poster mode), in the image window and in the navigator. In page mode it draws eight
// handles around the grid of copies; dragging moves or resizes the grid, moves the edges of
// the printable area or a guide. Changes go to the panel through its signals only.
// Coordinates: page inches, preview pixels (page inches × preview dpi, origin at the first
// sheet's top-left) and viewport pixels. GUI thread only.

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/pyramid/DataPyramid.h"
#include "print/PrintParams.h"
#include "view/gpu/ClipperItem.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/ViewportTypes.h"
#include "view/window/AbstractTool.h"
#include "view/window/WindowTypes.h"

#include <QObject>

#include <vector>

namespace Tavno::DataView {

// Which side governs a resize with locked aspect after a snap moved the axes `snapped`.
void setToNearest(const Detail::PointT<double>& shift, const Detail::PointT<int>& snapped, bool& heightGoverns);

// Background (poster pages only) and frame of one preview item, in image pixels.
void UpdateFrameForDecoration(GPU::Decoration& page, const tPrintParams& params, double pixelsPerInch,
                              const Detail::SizeT<int>& imageSize);

class PrintPlacementTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    // The drag mode word: the kind in the low four bits, the moving edges above.
    enum eDragKind : int { dragNone = 0, dragMove = 1, dragScale = 2, dragPage = 3, dragGuide = 4 };
    enum eEdge : int { edgeLeft = 0x10, edgeRight = 0x20, edgeTop = 0x40, edgeBottom = 0x80 };

    // One copy or poster page of the preview.
    class DecorationSetItem : public RefCounted<SingleThreadedLocks> {
    public:
        DecorationSetItem();
        ~DecorationSetItem() override;
        void Init(const DataStorage::DataPyramid& pyramid);
        void Connect(GPU::FastViewport* viewport);
        void Disconnect(GPU::FastViewport* viewport);

        // Background 1, image 2, frame 3 to 6, in image pixels under the item's transform.
        GPU::Decoration pageDecoration;
        // In poster mode the printable area of the item's page.
        GPU::ClipperItem clipper;
        // Page-number label 1 and cut marks 2, in viewport pixels.
        GPU::Decoration overlayDecoration;
    };

    struct DecorationSet {
        std::vector<SmartPtr<DecorationSetItem>> items;
        // The printable area, clipping every page decoration in page mode.
        GPU::ClipperItem clipper;
    };

    PrintPlacementTool();
    ~PrintPlacementTool() override;

    void SetImageDpi(DPoint dpi) { imageDpi = dpi; }
    void SetPreviewDpi(DPoint dpi) { previewDpi = dpi; }
    void SetParams(const tPrintParams& record, bool redraw, bool rebuild);
    void SetData(const DataStorage::DataPyramid& image);
    // Drops the image and the previews' shares of it, when the page lets its document go.
    void ReleaseData();
    void SetPrintMode(tPrintParams::printMode mode);
    void SetMode(tPrintParams::moveMode mode);
    void SetHandlesConnected(bool on);

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const Detail::PointT<double>& imagePivot) override;
    void OnViewportSize(const Detail::SizeT<int>& viewportSize) override;
    void OnNavigatorSize(const Detail::SizeT<int>& viewportSize) override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;
    SnapModeFlags GetSnapMode() const override;

    // Hit test at a viewport position: the drag a press there would start; sets the cursor.
    int CheckMode(const Detail::PointT<int>& pos);
    // One step of the current drag at a viewport position.
    void ApplyMode(const Detail::PointT<int>& pos, Qt::KeyboardModifiers modifiers);
    Detail::RectT<double> MouseScaleRect(const Detail::PointT<double>& mouse, bool aspectLocked, bool snap);
    Detail::PointT<double> ScaleWithAspect(const Detail::RectT<double>& rect, Detail::PointT<double> delta, double sx,
                                           double sy, bool aspectLocked, bool heightGoverns) const;
    // Lays the preview out again in the chosen viewports.
    void Redraw(bool imageWindowToo, bool navigatorToo);

    // Read access for the panel and for checks.
    const tPrintParams& Params() const { return params; }
    const Detail::RectT<double>& ImageRect() const { return imageRect; }
    int Mode() const { return mode; }
    int GuideIndex() const { return guideIndex; }
    const DecorationSet& ImageWindowSet() const { return imageWindowSet; }
    const DecorationSet& NavigatorSet() const { return navigatorSet; }
    const GPU::Decoration& Handle(int i) const { return handles[i]; }

signals:
    void UserMove(const DPoint& offset);
    void ScaleChanged(double scale);
    void PageChanged(const IRect& pageRect);

private:
    void ConnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set);
    void DisconnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set);
    void ResizeDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set);
    void UpdateDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set);
    void ResetDecorations(DecorationSet& set);
    void UpdateClippers(DecorationSet& set);
    void UpdateImagePreview(GPU::FastViewport* viewport, DecorationSet& set, DPoint offset,
                            const Detail::SizeT<double>& copySize, double scale);
    int ActiveCount() const;
    GPU::ClipperItem* ClipperFor(DecorationSet& set, DecorationSetItem& item) const;
    Detail::RectT<double> PageRectPreview() const;
    // Escape during a drag: what the drag changed goes back to where it was at the press.
    void CancelDrag();

    tPrintParams params;
    Detail::RectT<double> imageRect{0.0, 0.0, 0.0, 0.0};
    bool dragging = false;
    Detail::PointT<double> pressPoint{0.0, 0.0};
    Detail::PointT<int> lastMousePos{0, 0};
    Detail::RectT<double> startRect{0.0, 0.0, 0.0, 0.0};
    // At the press: the grid's place and scale, the printable area and the dragged guide's place.
    DPoint pressOffset{0.0, 0.0};
    double pressScale = 1.0;
    IRect pressPageRect{0, 0, 0, 0};
    double pressGuidePosition = 0.0;
    int mode = 0;
    int guideIndex = -1;
    int guideOrientation = 0;
    DataStorage::DataPyramid pyramid;
    DPoint imageDpi{72.0, 72.0};
    DPoint previewDpi{72.0, 72.0};
    GPU::Decoration handles[8];
    DecorationSet imageWindowSet;
    DecorationSet navigatorSet;
};

} // namespace Tavno::DataView
