/*
 * Turns pointer and key input into a selection shape, previews it as viewport overlays and has a
 * job thread rasterise it. A press sets the anchor, moves go through UpdateShape, and the release
 * hands an image-space rectangle or outline to DoFillJobData, which stores it in the job members.
 * On the thread, PrepareJobData moves these into the eval members and EvalJob fills workChannel,
 * reporting to the GUI thread by tags: -1 opens the history step, -2 merges and commits, -3 rolls
 * back. While busy is set the press, move, release and key handlers start nothing new; Escape
 * still reaches ResetTool to cancel. CheckEnabled caches a borrowed pointer to the current
 * selection's raster, so it has to run again after a change to the selection or document.
 */
#include "tools/ShapeSelectionTool.h"

#include "app/base/OutOfMemoryNotice.h"
#include "core/base/ISettings.h"
#include "core/base/Locking.h"
#include "core/base/StoredSetting.h"
#include "core/channels/Channel.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceTypes.h"
#include "engine/DataUtils.h"
#include "tools/ShapeRasterizer.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoSlider.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QMetaClassInfo>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

// What a hand-over carries to DoFillJobData.
struct ShapeHandOver {
    // In image coordinates; read for the rectangle and the ellipse.
    RectT<double> rect;
    // Borrowed from the caller of the hand-over. DoFillJobData copies the points, so the vector
    // has to live only until FillJobData returns.
    const std::vector<PointT<double>>* points = nullptr;
};

// A change with one of these bits makes OnWorkSpaceChanges reread the selection, and drops a shape
// that is still being drawn.
constexpr int kWorkSpaceMask = Document::wscWorkingChannels | Document::wscWholeDocument |
                               Document::wscActiveLayers | Document::wscSelectionContent |
                               Document::wscIsolationGroup;
// Fails the build when a flag is renumbered or the set above is edited, so that the change is made
// on purpose.
static_assert(kWorkSpaceMask == 0x8254, "the work-space changes a shape tool follows");

// Picks the row by its stored number, not by its position or its text, which Retranslate replaces.
// A number that no row carries leaves the current row as it is.
void selectByData(QComboBox* box, int data)
{
    const int index = box->findData(data, Qt::UserRole);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

ShapeSelectionTool::ShapeSelectionTool(eShapeType type, QObject* parent) : AbstractSelectionTool(parent), shapeType(type)
{
    // A steady clock does not jump when the system time is set, so the interval measured by
    // WithinCloseGuard stays true. SetClock can replace it.
    clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    // Room for an outline of ordinary length, so that the vector seldom reallocates while the
    // pointer moves. ResetTool uses clear(), which keeps this capacity.
    if (type == Freelines || type == Polylines)
        points.reserve(2048);
    buildOverlays();
}

// Builds each overlay once with all the parts it may need; later calls only update or show parts
// by the id given here as the last argument. The ids are a contract with refreshMarker,
// UpdateShape and startDrag, so a change here has to be made there as well.
void ShapeSelectionTool::buildOverlays()
{
    using P = PointT<double>;
    // cursorMarker holds the id of the mark now visible beside the cross, 0 for none. Ids 1 to 3
    // equal the create modes, which lets int(createMode) be passed as an id; 5 is the small circle
    // that says a click would close the polygon.
    cursorMarker = int(createMode);
    cursorOverlay.BeginConstruct(DataView::deContrast, 1.0f, false, GPU::Decoration::ePriorityCursor);
    const P cross[6] = {{-8, 0}, {0, 0}, {1, 0}, {9, 0}, {0, -8}, {0, 9}};
    cursorOverlay.DrawLines(cross, 6, true, 0);
    if (shapeType == Rectangle) {
        cursorOverlay.DrawArea(6, -21, 22, -5, false, true, 0);
    } else if (shapeType == Ellipse) {
        cursorOverlay.DrawPie({14, -13}, 9, 1.0, 0.0, 2 * M_PI, false, true, 0);
    } else if (shapeType == Freelines) {
        const P lasso[] = {{9, -21},  {8, -20},  {7, -19},  {7, -17},  {8, -16},  {8, -12},  {7, -11},  {7, -8},
                           {6, -8},   {6, -6},   {8, -4},   {14, -4},  {17, -3},  {18, -4},  {20, -8},  {23, -12},
                           {23, -14}, {24, -16}, {22, -19}, {20, -19}, {17, -18}, {14, -18}, {13, -20}, {9, -21}};
        cursorOverlay.DrawPolyline(lasso, sizeof lasso / sizeof lasso[0], true, 0);
    } else {
        const P polygon[] = {{6, -21}, {10, -14}, {7, -5}, {15, -8}, {19, -4}, {23, -8}, {19, -19}, {6, -21}};
        cursorOverlay.DrawPolyline(polygon, sizeof polygon / sizeof polygon[0], true, 0);
    }
    const P plus[6] = {{3, 5}, {5, 5}, {6, 5}, {8, 5}, {5, 3}, {5, 8}};
    cursorOverlay.DrawLines(plus, 6, cursorMarker == 1, 1);
    const P minus[2] = {{3, 5}, {8, 5}};
    cursorOverlay.DrawLines(minus, 2, cursorMarker == 2, 2);
    const P times[6] = {{3, 3}, {5, 5}, {6, 6}, {8, 8}, {3, 7}, {8, 2}};
    cursorOverlay.DrawLines(times, 6, cursorMarker == 3, 3);
    cursorOverlay.DrawPie({5, 5}, 2, 1.0, 0.0, 2 * M_PI, false, false, 5);
    cursorOverlay.EndConstruct();

    // The two outline tools draw in the contrast style, the rectangle and the ellipse in the
    // selection style.
    const bool outline = shapeType == Freelines || shapeType == Polylines;
    shapeOverlay.BeginConstruct(outline ? DataView::deContrast : DataView::deSelection, 1.0f, false,
                                GPU::Decoration::ePriorityOutline);
    shapeOverlay.SetLineColor(Qt::white);
    // One empty part is made, with the id that fits the shape: 1 area, 2 pie, 3 lasso, 4 polygon.
    // UpdateShape addresses just that id, as the other three do not exist in this object.
    if (shapeType == Rectangle)
        shapeOverlay.DrawArea(0, 0, -1, -1, false, true, 1);
    else if (shapeType == Ellipse)
        shapeOverlay.DrawPie({0.0, 0.0}, 1.0, 1.0, 0.0, 2 * M_PI, false, true, 2);
    else
        shapeOverlay.DrawPolyline(nullptr, 0, true, shapeType == Freelines ? 3 : 4);
    shapeOverlay.EndConstruct();
    // Starts with an empty image under id 1; startDrag puts the picture of the selection into it.
    dragImage.BeginConstruct(DataView::deSelection, 1.0f, false, GPU::Decoration::ePriorityOutline);
    dragImage.DrawImage(DS::PixelPlane(), RectT<int>(), PointT<double>(0.0, 0.0), true, 1);
    dragImage.EndConstruct();
    rubberOverlay.BeginConstruct(DataView::deContrast, 1.0f, false, GPU::Decoration::ePriorityOutline);
    rubberOverlay.DrawPolyline(nullptr, 0, true, 1);
    rubberOverlay.EndConstruct();
}

// Swaps the visible mark. Without a selection there is nothing to combine with, so marks 1 to 3
// fall back to none: m = 2 with a null selectionRaster gives id 0. The closing circle, 5, does not
// depend on a selection.
void ShapeSelectionTool::refreshMarker(int m)
{
    const int id = (m == 5 || selectionRaster) ? m : 0;
    // Avoids an overlay update on each mouse move while the mark stays the same.
    if (id == cursorMarker)
        return;
    cursorOverlay.BeginUpdate();
    if (cursorMarker != 0)
        cursorOverlay.UpdateVisible(cursorMarker, false);
    cursorMarker = id;
    if (id != 0)
        cursorOverlay.UpdateVisible(id, true);
    cursorOverlay.EndUpdate();
}

// Moves the drawn cursor and, with checkDrag, decides whether a press here would move the
// selection or start a shape. The decision is left in overSelection for the press handler.
void ShapeSelectionTool::SetCursorPos(const PointT<int>& pos, bool checkDrag)
{
    if (!enabled)
        return;
    cursorOverlay.SetTransform(DAffineTransform::translation(pos.x, pos.y));
    // OnMouseMove passes false while the button is down. overSelection then keeps its value from
    // the press, and the release can still tell a drag from a shape after the pointer has left the
    // selection.
    if (!checkDrag)
        return;
    CheckDragSelection(pos);
    // The viewport cursor is touched only when the answer changes; moveCursorShown remembers which
    // of the two cursors is set.
    if (overSelection == moveCursorShown)
        return;
    GPU::FastViewport* v = supportViewport();
    if (overSelection) {
        moveCursorShown = true;
        if (v)
            v->SetCursor(MoveCursor());
        cursorOverlay.SetVisible(false);
    } else {
        moveCursorShown = false;
        if (v)
            v->SetBlankCursor();
        cursorOverlay.SetVisible(true);
    }
}

// The cast relies on OnConnectImageWindow storing nothing but an EvalProgressBar in progressBar.
Document::EvalProgressBar* ShapeSelectionTool::ProgressBar() const
{
    return static_cast<Document::EvalProgressBar*>(progressBar.data());
}

void ShapeSelectionTool::OnEnterEvent(const PointT<int>& pos)
{
    cursorInView = true;
    if (enabled) {
        ResetSnapShift();
        SetCursorPos(pos, true);
        // A polygon follows the pointer between clicks with no button held, so its rubber line has
        // to catch up when the pointer comes back.
        if (shapeType == Polylines)
            UpdateShape(pos);
    }
    UpdateCursor(DataView::CursorRefresh);
}

void ShapeSelectionTool::OnLeaveEvent(const PointT<int>&)
{
    // Has to come before cursorInView is cleared: UpdateCursor returns at once when the pointer is
    // not in view, and the arrow would not be restored.
    UpdateCursor(DataView::CursorHide);
    cursorInView = false;
}

void ShapeSelectionTool::showShape(bool on)
{
    shapeShown = on;
    shapeOverlay.SetVisible(on);
}

// Maps a viewport position to image coordinates through the integer overload of Viewport2Image,
// then adds the shift that SnapToGuides gives. With no viewport the position comes back unchanged.
PointT<double> ShapeSelectionTool::imagePoint(const PointT<int>& pos) const
{
    const GPU::FastViewport* v = supportViewport();
    if (!v)
        return {double(pos.x), double(pos.y)};
    const PointT<int> p = v->Viewport2Image(pos);
    PointT<double> out{double(p.x), double(p.y)};
    if (CanSnap()) {
        const PointT<double> shift = SnapToGuides(out);
        out = {out.x + shift.x, out.y + shift.y};
    }
    return out;
}

PointT<double> ShapeSelectionTool::toView(const PointT<double>& p) const
{
    const GPU::FastViewport* v = supportViewport();
    return v ? v->Image2Viewport(p) : p;
}

// The vertices are kept in image coordinates and projected anew on each call, so the drawn outline
// follows a zoom or a scroll. id is 3 for the lasso and 4 for the polygon, as built in
// buildOverlays.
void ShapeSelectionTool::updateOutlineOverlay(int id)
{
    std::vector<PointT<double>> view;
    view.reserve(points.size());
    for (const PointT<double>& p : points)
        view.push_back(toView(p));
    shapeOverlay.BeginUpdate();
    shapeOverlay.UpdatePolyline(id, view.data(), view.size());
    shapeOverlay.EndUpdate();
    showShape(true);
}

void ShapeSelectionTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractSelectionTool::OnConnectImageWindow(window);
    if (GPU::FastViewport* viewport = supportViewport()) {
        viewport->Connect(&cursorOverlay, GPU::eInsertAfter, nullptr);
        viewport->Connect(&shapeOverlay, GPU::eInsertAfter, nullptr);
        viewport->Connect(&rubberOverlay, GPU::eInsertAfter, nullptr);
        viewport->Connect(&dragImage, GPU::eInsertAfter, nullptr);
        overlayViewport = viewport;
    }
    pressed = false;
    // Comes before the cursor is placed below, which depends on enabled and on the cached
    // selection.
    CheckEnabled();
    cursorInView = false;
    if (overlayViewport) {
        const PointT<int> pointer = PointerPos();
        // The pointer may already rest over the view, so whether it is inside is worked out from
        // its position instead of waiting for OnEnterEvent.
        cursorInView = overlayViewport->rect().contains(QPoint(pointer.x, pointer.y));
        if (cursorInView && enabled) {
            ResetSnapShift();
            SetCursorPos(pointer, true);
        }
    }
    UpdateCursor(DataView::CursorRefresh);
    if (progressBar)
        progressBar->deleteLater();
    auto* bar = new Document::EvalProgressBar(&progress, window);
    // Cancel on the bar takes the same way as Escape: ResetTool sees busy and cancels the job.
    connect(bar, &Document::EvalProgressBar::Canceled, this, &ShapeSelectionTool::ResetTool);
    progressBar = bar;
    StartJobThread();
}

// Sets overSelection when the pixel under the pointer belongs to the selection and a press may
// drag it. The flag is cleared first, so each early return means no drag.
void ShapeSelectionTool::CheckDragSelection(const PointT<int>& pos)
{
    overSelection = false;
    // Once a polygon has a vertex, a click inside the old selection has to add another one, not
    // start a drag.
    if (shapeType == Polylines && !points.empty())
        return;
    if (createMode != CreateNew || !selectionRaster || !supportViewport())
        return;
    const PointT<double> p = imagePoint(pos);
    const auto doc = dataProvider && dataProvider->workSpace ? dataProvider->workSpace->GetDocument()
                                                              : Document::shared_ptr<Document::DocumentData>();
    // Tested on the unrounded point, since int() truncates towards zero: x = -0.5 would otherwise
    // become pixel 0 and count as inside.
    if (!doc || p.x < 0 || p.y < 0 || p.x >= doc->GetSize().width || p.y >= doc->GetSize().height)
        return;
    // From image to raster coordinates: with selectionOffset.x = 100, image x 120 is raster column
    // 20. selectionBounds is in raster coordinates too.
    const int x = int(p.x) - selectionOffset.x, y = int(p.y) - selectionOffset.y;
    if (!selectionBounds.contains(x, y) || !selectionRaster->rect().contains(x, y))
        return;
    std::uint8_t v = 0;
    // v below is a single byte, so a raster of another type is not sampled.
    if (selectionRaster->type() != DS::CT_UInt8)
        return;
    DS::getData(*selectionRaster, {x, y, x + 1, y + 1}, &v, 1);
    // A pixel counts as selected from half coverage up: on a feathered edge 128 starts a drag,
    // while 127 starts a new shape.
    overSelection = v >= 128;
}

// Returns the pointer's viewport position after snapping. The box of the selection is what snaps,
// not the pointer itself. moved is false at the press, when the box still lies in its old place
// and dragStart is not yet valid.
PointT<double> ShapeSelectionTool::snapDrag(const PointT<int>& pos, bool moved) const
{
    const GPU::FastViewport* v = supportViewport();
    PointT<double> p{double(pos.x), double(pos.y)};
    if (!v)
        return p;
    if (CanSnap()) {
        const PointT<double> scale = v->ImageScale();
        // The drag so far in image pixels: 30 viewport pixels at a scale of 2 move the box by 15.
        // A scale of zero or less gives no movement instead of a division by zero.
        const double mx = moved && scale.x > 0 ? (p.x - dragStart.x) / scale.x : 0.0;
        const double my = moved && scale.y > 0 ? (p.y - dragStart.y) / scale.y : 0.0;
        const RectT<double> box{selectionBounds.left + selectionOffset.x + mx, selectionBounds.top + selectionOffset.y + my,
                                selectionBounds.right + selectionOffset.x + mx,
                                selectionBounds.bottom + selectionOffset.y + my};
        const PointT<double> shift = SnapToGuides(box);
        const PointT<double> img = v->Viewport2Image(p);
        p = v->Image2Viewport(PointT<double>{img.x + shift.x, img.y + shift.y});
    }
    // When magnified, the position is put on a whole image pixel, so the preview moves in the same
    // steps as the selection will. Image x 10.3 is shown at 10.
    if (ViewZoom() > 1.0) {
        const PointT<double> img = v->Viewport2Image(p);
        p = v->Image2Viewport(PointT<double>{std::round(img.x), std::round(img.y)});
    }
    return p;
}

// Scales the picture, which is held at image size, to the current view and then moves it so that
// its origin, the grabbed point, lies at the given viewport position.
void ShapeSelectionTool::placeDragImage(const PointT<double>& at)
{
    const GPU::FastViewport* v = supportViewport();
    const PointT<double> scale = v ? v->ImageScale() : PointT<double>{1.0, 1.0};
    DAffineTransform t;
    t.m[0] = scale.x;
    t.m[4] = scale.y;
    dragImage.SetTransform(t * DAffineTransform::translation(at.x, at.y));
}

void ShapeSelectionTool::startDrag(const PointT<int>& pos)
{
    HideExistSelection();
    // Set before the checks below. If no picture can be made, dragImage stays hidden, and endDrag
    // takes that as a reason not to move anything.
    dragging = true;
    dragStart = snapDrag(pos, false);
    const GPU::FastViewport* v = supportViewport();
    if (!v || !selectionRaster || selectionBounds.isEmpty())
        return;
    const DS::ChannelSet set(1, DS::Selection);
    // Only the part inside selectionBounds is copied, so the plane's (0, 0) is the top left corner
    // of the selection's box.
    DS::PixelPlane plane(set, selectionRaster->type(), selectionBounds.size());
    if (DS::DataChannel* c = plane.channelWriteOnly(DS::Selection))
        c->copy(*selectionRaster, selectionBounds, {0, 0});
    const PointT<double> hot = v->Viewport2Image(dragStart);
    // The grabbed point relative to that corner. With the box at image (100, 50) and the press at
    // (130, 60) it is (30, 10), which keeps the picture from jumping to the pointer.
    const PointT<double> origin{hot.x - (selectionBounds.left + selectionOffset.x),
                                hot.y - (selectionBounds.top + selectionOffset.y)};
    dragImage.BeginUpdate();
    dragImage.UpdateImage(1, plane, RectT<int>(0, 0, selectionBounds.width(), selectionBounds.height()), origin);
    dragImage.EndUpdate();
    placeDragImage(dragStart);
    dragImage.SetVisible(true);
}

void ShapeSelectionTool::DragSelection(const PointT<int>& pos)
{
    if (dragging)
        placeDragImage(snapDrag(pos, true));
}

// Applies the drag to the selection as a whole-pixel offset. On an early return nothing has moved,
// and the caller's ResetTool shows the old selection again and ends the drag.
void ShapeSelectionTool::endDrag(const PointT<int>& pos)
{
    const PointT<double> p = snapDrag(pos, true);
    const GPU::FastViewport* v = supportViewport();
    if (!dragging || !v || !dragImage.IsVisible() || (p.x == dragStart.x && p.y == dragStart.y))
        return;
    const PointT<double> scale = v->ImageScale();
    // From viewport to image pixels, rounded to the nearest: at a scale of 4 a drag of 1 pixel is
    // 0.25 and becomes 0, so no move is made; 10 pixels are 2.5 and become 3.
    const PointT<int> offset{int(std::round((p.x - dragStart.x) / scale.x)),
                             int(std::round((p.y - dragStart.y) / scale.y))};
    if (offset.x == 0 && offset.y == 0)
        return;
    MoveSelection(offset);
    // The move changes where the selection lies, so its cached offset, bounds and raster are read
    // again before it is shown.
    CheckEnabled();
    ShowExistSelection();
}

// The shape in progress is drawn in viewport pixels: a changed view redraws it at the pointer.
void ShapeSelectionTool::OnViewportMove(const PointT<double>&)
{
    OnImageZoom(ViewZoom());
}

void ShapeSelectionTool::OnViewportSize(const Detail::SizeT<int>&)
{
    OnImageZoom(ViewZoom());
}

void ShapeSelectionTool::OnImageZoom(double)
{
    if (!overlayViewport)
        return;
    // No mouse event comes with a zoom or a scroll, so the pointer's position is asked for.
    // UpdateShape does nothing when no shape is in progress.
    const QPoint local = overlayViewport->mapFromGlobal(DataView::ImageWindow::GlobalPointer());
    UpdateShape({local.x(), local.y()});
}

void ShapeSelectionTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                      unsigned long, const TabletInfo*)
{
    if (busy) {
        handled = true;
        return;
    }
    if (button == Qt::RightButton && buttons == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        if (CanOpenContextUI(pos)) {
            handled = true;
            // The menu opens from the event loop, after this handler has returned, so it does not
            // run inside the handling of the press.
            QTimer::singleShot(0, this, &ShapeSelectionTool::ExecContextUI);
            return;
        }
    }
    if (!enabled) {
        if (!disabledMessage.isEmpty()) {
            handled = true;
            QMessageBox::critical(imageWindow, QString(NameText()), disabledMessage, QMessageBox::Ok);
        }
        return;
    }
    if (button != Qt::LeftButton)
        return;
    handled = true;
    // Soon after a polygon was closed a press is swallowed; the second click of a double click
    // would otherwise begin a new shape.
    if (WithinCloseGuard())
        return;
    // The last drag's release never came: its shape is dropped, not continued by this one.
    if (pressed && !(shapeType == Polylines && !points.empty()))
        ResetTool();
    // Run before pressed is set, while overSelection may still be decided anew; the branch below
    // depends on it.
    SetCursorPos(pos, true);
    UpdateCursor(DataView::CursorRefresh);
    pressed = true;
    BeginSnapping();
    if (overSelection) {
        startDrag(pos);
        return;
    }
    // A later click of a polygon does its work on release; the selection was already hidden at the
    // first press.
    if (shapeType == Polylines && !points.empty())
        return;
    // The polygon takes its anchor from the release of its first click instead.
    if (shapeType != Polylines) {
        anchor = imagePoint(pos);
        if (shapeType == Freelines)
            lastPoint = anchor;
    }
    HideExistSelection();
    // A shape of fixed size needs no drag to get its extent, so it appears at the press, and a
    // plain click without a move yields a selection.
    if ((shapeType == Rectangle || shapeType == Ellipse) && boundsStyle == 2 && boundsStyleBox)
        UpdateShape(pos);
}

void ShapeSelectionTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                                     bool& handled, unsigned long, const TabletInfo*)
{
    if (pressed && !busy && !(buttons & Qt::LeftButton)) {
        // The release went where the view never heard of it (a modal window took it, the
        // window was minimised): the shape or the selection's drag is dropped as Escape does,
        // instead of following the hover. A polygon only loses the vertex of that click.
        if (shapeType == Polylines && !points.empty() && !overSelection) {
            EndSnapping();
            pressed = false;
        } else {
            ResetTool();
        }
    }
    // While a button is down the drag test is off, so overSelection stays as the press left it.
    // This comes after the lost-release check, which may just have cleared pressed.
    SetCursorPos(pos, !pressed);
    handled = true;
    if (busy)
        return;
    if (pressed && overSelection) {
        DragSelection(pos);
        return;
    }
    if (pressed || (shapeType == Polylines && !points.empty()))
        UpdateShape(pos);
}

// While a shape or a drag is held, the wheel changes the snap shift. Nothing moves by that alone,
// so the event is run again as a mouse move at the same position to redraw.
void ShapeSelectionTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation, bool& handled,
                                      unsigned long timeMs)
{
    if (!pressed || !CanSnap())
        return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    OnMouseMove(pos, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void ShapeSelectionTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                         unsigned long timeMs, const TabletInfo* tablet)
{
    if (busy) {
        handled = true;
        return;
    }
    // Only the left's double click closes a polygon: another button's would close it at the
    // next left release instead of adding that vertex.
    if (shapeType != Polylines || button != Qt::LeftButton)
        return;
    // Only a request: the press below runs as usual and the following release closes the outline.
    closeRequested = true;
    OnMousePress(pos, buttons, modifiers, button, handled, timeMs, tablet);
}

// Finishes a drag, adds a polygon vertex or hands over a shape, in that order of tests. A release
// without a press of this tool is ignored, as after a press swallowed by the close guard.
void ShapeSelectionTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                        Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (busy) {
        handled = true;
        return;
    }
    if (button != Qt::LeftButton || !pressed)
        return;
    handled = true;
    if (!enabled) {
        // The document became unusable between press and release, so the shape is dropped.
        ResetTool();
        return;
    }
    if (overSelection) {
        endDrag(pos);
        ResetTool();
        return;
    }
    const PointT<double> P = imagePoint(pos);
    if (shapeType == Polylines) {
        EndSnapping();
        refreshMarker(int(createMode));
        pressed = false;
        if (points.empty()) {
            // Clears a request left by a double click whose press was swallowed by the close
            // guard; it would otherwise close this new polygon at its second click.
            closeRequested = false;
            lastPoint = anchor = P;
            points.push_back(P);
            rubberOverlay.SetVisible(false);
            return;
        }
        PointT<double> Q = P;
        // Keeps the new edge horizontal or vertical, whichever is longer. From (10, 10), a click
        // at (50, 30) spans 40 by 20 and becomes (50, 10). Equal spans give a vertical edge.
        // UpdateShape has the same rule, so the preview and the vertex agree.
        if (constrain) {
            if (std::trunc(std::abs(P.x - lastPoint.x)) > std::trunc(std::abs(P.y - lastPoint.y)))
                Q = {P.x, lastPoint.y};
            else
                Q = {lastPoint.x, P.y};
        }
        if (closeRequested) {
            closeRequested = false;
            // The anchor is the first vertex, so the distance test below finds the outline closed
            // wherever the double click was made.
            Q = anchor;
        }
        // True from 5 viewport pixels apart. Measured in the view, so the reach of a click feels
        // the same at each zoom.
        auto far = [&](const PointT<double>& a, const PointT<double>& b) {
            const PointT<double> va = toView(a), vb = toView(b);
            const double dx = va.x - vb.x, dy = va.y - vb.y;
            return dx * dx + dy * dy >= 25.0;
        };
        // A click on the first vertex closes the polygon if it has at least 3 vertices. With fewer
        // the click is dropped and the polygon goes on.
        if (!far(Q, points.front())) {
            if (points.size() >= 3) {
                MarkOutlineClosed();
                // The points are copied and cleared before the hand-over. With points empty the
                // tool is ready for the next shape, and SetCreateMode below does not refuse the
                // change.
                const std::vector<PointT<double>> outline = points;
                points.clear();
                HandOverOutline(outline);
                rubberOverlay.SetVisible(false);
            }
            SetCreateMode(CreateModeForKeyMod(modifiers), true);
            return;
        }
        // A click almost on the last vertex adds nothing, which also keeps the first click of a
        // stationary double click from doubling a vertex.
        if (far(Q, lastPoint)) {
            points.push_back(Q);
            lastPoint = Q;
            rubberOverlay.SetVisible(false);
            updateOutlineOverlay(4);
        }
        return;
    }
    // Brings the shape to the release position. It has to run while pressed is still set, as
    // UpdateShape ignores the lasso, rectangle and ellipse otherwise.
    UpdateShape(pos);
    // The overlay being hidden means that there is no usable shape, such as a click without a
    // drag, so the old selection comes back.
    if (!shapeShown) {
        ResetTool();
        return;
    }
    EndSnapping();
    pressed = false;
    if (shapeType == Freelines) {
        const std::vector<PointT<double>> outline = points;
        points.clear();
        HandOverOutline(outline);
    } else if (supportViewport() && !shapeRect.isEmpty()) {
        // shapeRect is in viewport pixels; the job works in image coordinates.
        HandOverRect(supportViewport()->Viewport2Image(shapeRect));
    }
    // After the hand-over, which takes the mode the shape was drawn with, and after pressed is
    // cleared, since SetCreateMode refuses to act during a shape. The mode then follows the keys
    // held now.
    SetCreateMode(CreateModeForKeyMod(modifiers), true);
}

// Recomputes the preview for a pointer position, in the way of the shape type. For the rectangle
// and the ellipse it also leaves the result in shapeRect, and showShape tells the release handler
// whether that result may be used. It may be called without a new mouse event, after a zoom or a
// scroll.
void ShapeSelectionTool::UpdateShape(const PointT<int>& pos)
{
    const GPU::FastViewport* v = supportViewport();
    if (!v)
        return;
    const PointT<double> P = imagePoint(pos);
    if (shapeType == Freelines) {
        if (!pressed)
            return;
        // A cap on the outline's length: from here on the lasso takes no more points, and what has
        // been drawn stays and can still be released.
        if (points.size() >= 10241) {
            rubberOverlay.SetVisible(false);
            return;
        }
        const double dx = P.x - lastPoint.x, dy = P.y - lastPoint.y;
        if (dx * dx + dy * dy < 25.0) {
            if (dx == 0 && dy == 0) {
                rubberOverlay.SetVisible(false);
            } else {
                const PointT<double> seg[2] = {toView(lastPoint), toView(P)};
                rubberOverlay.BeginUpdate();
                rubberOverlay.UpdatePolyline(1, seg, 2);
                rubberOverlay.EndUpdate();
                rubberOverlay.SetVisible(true);
            }
        }
        // The press only stored the anchor; it becomes the first point once the pointer has moved
        // on.
        if (points.empty())
            points.push_back(anchor);
        points.push_back(P);
        lastPoint = P;
        updateOutlineOverlay(3);
        return;
    }
    if (shapeType == Polylines) {
        if (points.empty() || points.size() > 10240) {
            rubberOverlay.SetVisible(false);
            return;
        }
        PointT<double> Q = P;
        if (constrain) {
            if (std::trunc(std::abs(P.x - lastPoint.x)) > std::trunc(std::abs(P.y - lastPoint.y)))
                Q = {P.x, lastPoint.y};
            else
                Q = {lastPoint.x, P.y};
        }
        // A rubber line of zero length is hidden, not drawn.
        if (Q.x == lastPoint.x && Q.y == lastPoint.y) {
            rubberOverlay.SetVisible(false);
        } else {
            const PointT<double> seg[2] = {toView(lastPoint), toView(Q)};
            rubberOverlay.BeginUpdate();
            rubberOverlay.UpdatePolyline(1, seg, 2);
            rubberOverlay.EndUpdate();
            rubberOverlay.SetVisible(true);
        }
        // One vertex makes no edge, so only the rubber line is shown until the second is set.
        if (points.size() >= 2)
            updateOutlineOverlay(4);
        else
            showShape(false);
        int marker = int(createMode);
        if (points.size() >= 3) {
            const PointT<double> a = toView(Q), b = toView(points.front());
            // The same reach of 5 viewport pixels as at the release, so the circle appears just
            // where a click would close the outline.
            if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < 25.0)
                marker = 5;
        }
        refreshMarker(marker);
        return;
    }
    // Rectangle and ellipse.
    if (!pressed)
        return;
    // The pointer has not left the anchor. A fixed size needs no movement, so it goes on unless
    // Shift is held.
    if (P.x == anchor.x && P.y == anchor.y && boundsStyle != 2 && !constrain) {
        showShape(false);
        return;
    }
    RectT<double> r;
    // The fixed size follows the pointer, not the anchor, so the drag places the shape. It is
    // given in image pixels and converted to the view. Shift overrides it and draws a square from
    // the anchor.
    if (boundsStyle == 2 && !constrain) {
        PointT<double> t = v->Image2Viewport(P);
        const Detail::SizeT<double> size = v->Image2Viewport(Detail::SizeT<double>{double(fixedSizeX), double(fixedSizeY)});
        if (fromCenter) {
            // Integer halves: a width of 65 puts the left edge 32 image pixels before the pointer
            // and the right edge 33 after it.
            const Detail::SizeT<double> half =
                v->Image2Viewport(Detail::SizeT<double>{double(fixedSizeX / 2), double(fixedSizeY / 2)});
            t = {t.x - half.width, t.y - half.height};
        }
        r = {t.x, t.y, t.x + size.width, t.y + size.height};
    } else {
        const bool ratioRule = constrain || boundsStyle == 1;
        double ratio = 1.0;
        // Width divided by height. Shift forces 1, and so does a zero on either side, which would
        // otherwise divide by zero or collapse the shape.
        if (!constrain && boundsStyle == 1 && fixedRatioX != fixedRatioY && fixedRatioX != 0 && fixedRatioY != 0)
            ratio = double(fixedRatioX) / double(fixedRatioY);
        const double zoom = ViewZoom();
        PointT<double> A = anchor, Pi = P;
        // When magnified, both corners are put on whole image pixels first, so the edges follow
        // the pixel grid.
        if (zoom > 1.0) {
            A = {std::round(A.x), std::round(A.y)};
            Pi = {std::round(Pi.x), std::round(Pi.y)};
        }
        const PointT<double> a = v->Image2Viewport(A), p = v->Image2Viewport(Pi);
        const double dx = p.x - a.x, dy = p.y - a.y;
        const bool square = std::abs(ratio - 1.0) <= 1e-6 || std::abs(ratio) <= 1e-6;
        if (fromCenter) {
            double hx = std::abs(dx), hy = std::abs(dy);
            if (ratioRule) {
                // The longer half extent decides and the other follows from the ratio. With ratio
                // 2, half extents of 40 and 10 become 40 and 20; with ratio 0.5 they become 20 and
                // 40.
                const double m = std::max(hx, hy);
                if (square)
                    hx = hy = m;
                else if (ratio < 1)
                    hx = ratio * m, hy = m;
                else
                    hx = m, hy = m / ratio;
            }
            r = {a.x - hx, a.y - hy, a.x + hx, a.y + hy};
        } else {
            PointT<double> c = p;
            if (ratioRule) {
                // Here the longer side of the drag leads, and the sign of each axis is put back
                // afterwards. With ratio 2, a drag of (-100, 30) gives w = 100 and h = 50, so the
                // corner lies at (-100, 50) from the anchor.
                const double m = std::trunc(std::max(std::abs(dx), std::abs(dy)));
                double w = m, h = m;
                if (!square) {
                    if (ratio < 1)
                        w = std::trunc(m * ratio);
                    else
                        h = std::trunc(m / ratio);
                }
                c = {a.x + (dx < 0 ? -w : w), a.y + (dy < 0 ? -h : h)};
            }
            // The drag may go in any direction, so the corners are sorted into left, top, right
            // and bottom.
            r = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
        }
        // Rounds outwards to whole image pixels, since scaling by a ratio can leave fractions:
        // 10.3 to 20.2 becomes 10 to 21.
        if (zoom > 1.0) {
            const PointT<double> tl = v->Viewport2Image(PointT<double>{r.left, r.top});
            const PointT<double> br = v->Viewport2Image(PointT<double>{r.right, r.bottom});
            const PointT<double> vtl = v->Image2Viewport(PointT<double>{std::floor(tl.x), std::floor(tl.y)});
            const PointT<double> vbr = v->Image2Viewport(PointT<double>{std::ceil(br.x), std::ceil(br.y)});
            r = {vtl.x, vtl.y, vbr.x, vbr.y};
        }
        // Under 3 viewport pixels either way it counts as a click, not a shape. The fixed size
        // skips this test, as a small size may be meant even when zoomed out.
        if (r.right - r.left < 3 || r.bottom - r.top < 3) {
            showShape(false);
            return;
        }
    }
    if (r.isEmpty()) {
        showShape(false);
        return;
    }
    // Kept in viewport pixels for the overlay; OnMouseRelease converts it.
    shapeRect = r;
    shapeOverlay.BeginUpdate();
    if (shapeType == Rectangle)
        shapeOverlay.UpdateArea(1, r.left, r.top, r.right - 1, r.bottom - 1, false);
    else
        shapeOverlay.UpdatePie(2, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, (r.right - r.left) / 2,
                               (r.bottom - r.top) / (r.right - r.left), 0.0, 2 * M_PI, false);
    shapeOverlay.EndUpdate();
    showShape(true);
}

ShapeSelectionTool::~ShapeSelectionTool()
{
    ShowExistSelection();
    // The job reads the members below: it ends before they go.
    StopJobContext();
}

// A value that does not convert reads as 0, which is the mode that makes a new selection; 7
// becomes 3.
int ShapeSelectionTool::clampMode(const QVariant& v) const
{
    return std::clamp(v.toInt(), 0, 3);
}

// Writes only the keys that the shape type has, under the same conditions as setToolParameters
// reads them.
void ShapeSelectionTool::getToolParameters(ToolParameters& params) const
{
    params[QStringLiteral("CreateMode")] = int(createMode);
    params[QStringLiteral("Feather")] = feather;
    if (shapeType != Rectangle)
        params[QStringLiteral("Antialias")] = antialias;
    if (shapeType == Rectangle || shapeType == Ellipse) {
        params[QStringLiteral("FromCenter")] = fromCenter;
        params[QStringLiteral("BoundsStyle")] = boundsStyle;
        params[QStringLiteral("FixedRatioX")] = fixedRatioX;
        params[QStringLiteral("FixedRatioY")] = fixedRatioY;
        params[QStringLiteral("FixedSizeX")] = fixedSizeX;
        params[QStringLiteral("FixedSizeY")] = fixedSizeY;
    }
}

// Takes the values into the members first and then, if the panel exists, into its controls. A
// missing or unreadable key leaves its member as it was, so a partial map changes only what it
// names.
void ShapeSelectionTool::setToolParameters(const ToolParameters& params)
{
    // A key applies only with a value of its type (an int read from text must parse).
    auto intOf = [&](const char* key, int& out) {
        const auto it = params.find(QLatin1String(key));
        if (it == params.end() || !it->second.isValid())
            return false;
        bool ok = false;
        const int v = it->second.toInt(&ok);
        if (!ok)
            return false;
        out = v;
        return true;
    };
    auto boolOf = [&](const char* key, bool& out) {
        const auto it = params.find(QLatin1String(key));
        if (it == params.end() || !it->second.isValid() || !it->second.canConvert<bool>())
            return;
        out = it->second.toBool();
    };
    int mode = 0;
    if (intOf("CreateMode", mode)) {
        mode = std::clamp(mode, 0, 3);
        // Without a panel both the current and the chosen mode are written directly. With one, the
        // change goes through SetCreateMode, which refuses it while a shape is in progress.
        if (!propertyUI) {
            createMode = chosenCreateMode = eCreateMode(mode);
            refreshMarker(mode);
        } else {
            SetCreateMode(eCreateMode(mode), false);
        }
    }
    // Within what the controls offer, as RestoreParameters reads them: the maps come from
    // settings and project files.
    auto rangedOf = [&](const char* key, int& out, int lowest, int highest) {
        int v = 0;
        if (intOf(key, v))
            out = std::clamp(v, lowest, highest);
    };
    rangedOf("Feather", feather, 0, 250);
    if (shapeType != Rectangle)
        boolOf("Antialias", antialias);
    if (shapeType == Rectangle || shapeType == Ellipse) {
        boolOf("FromCenter", fromCenter);
        rangedOf("BoundsStyle", boundsStyle, 0, 2);
        rangedOf("FixedRatioX", fixedRatioX, 1, 10000);
        rangedOf("FixedRatioY", fixedRatioY, 1, 10000);
        rangedOf("FixedSizeX", fixedSizeX, 1, 10000);
        rangedOf("FixedSizeY", fixedSizeY, 1, 10000);
    }
    if (!propertyUI)
        return;
    {
        // Blocked here and below: PropertyUpdated reads all the controls back into the members, so
        // a signal after the first one would overwrite the new values with what the other controls
        // still show.
        const QSignalBlocker b(featherControl);
        featherControl->setIntValue(feather);
    }
    if (antialiasBox) {
        const QSignalBlocker b(antialiasBox);
        antialiasBox->setChecked(antialias);
    }
    if (fromCenterBox) {
        const QSignalBlocker b(fromCenterBox);
        fromCenterBox->setChecked(fromCenter);
    }
    if (boundsStyleBox) {
        {
            const QSignalBlocker b(boundsStyleBox);
            selectByData(boundsStyleBox, boundsStyle);
        }
        // The width and height controls serve two pairs of numbers, so they are refilled for the
        // style now in force.
        applyStyleToControls(boundsStyle);
    }
}

// Loads the shared width and height controls with the ratio for style 1, the size for style 2, or
// a disabled 0 for style 0. The lower limit drops to 0 just for that last case. Signals are
// blocked, so PropertyUpdated does not take these numbers for user input.
void ShapeSelectionTool::applyStyleToControls(int style)
{
    if (!widthControl || !heightControl)
        return;
    const int low = style != 0 ? 1 : 0;
    const int w = style == 1 ? fixedRatioX : style == 2 ? fixedSizeX : 0;
    const int h = style == 1 ? fixedRatioY : style == 2 ? fixedSizeY : 0;
    for (auto [control, value] : {std::pair{widthControl, w}, std::pair{heightControl, h}}) {
        const QSignalBlocker b(control);
        control->setEnabled(style != 0);
        // Set before the value, so that the new number is judged by the new limits.
        control->setIntRange(low, 10000);
        control->setIntValue(value);
    }
}

void ShapeSelectionTool::SaveParameters(ISettings& settings) const
{
    settings.setValue(QStringLiteral("CreateMode"), int(createMode));
    settings.setValue(QStringLiteral("Feather"), feather);
    // These controls exist only once the panel has been built and only for the shape types that
    // have them; otherwise the stored keys are left alone.
    if (antialiasBox)
        settings.setValue(QStringLiteral("Antialias"), antialias);
    if (fromCenterBox)
        settings.setValue(QStringLiteral("FromCenter"), fromCenter);
    if (boundsStyleBox) {
        settings.setValue(QStringLiteral("BoundsStyle"), boundsStyle);
        settings.setValue(QStringLiteral("FixedRatioX"), fixedRatioX);
        settings.setValue(QStringLiteral("FixedRatioY"), fixedRatioY);
        settings.setValue(QStringLiteral("FixedSizeX"), fixedSizeX);
        settings.setValue(QStringLiteral("FixedSizeY"), fixedSizeY);
    }
}

// Goes the opposite way to setToolParameters: the stored values are put into the controls with
// signals blocked, and a single PropertyUpdated at the end reads them into the members. It
// therefore needs the panel and builds it.
void ShapeSelectionTool::RestoreParameters(ISettings& settings)
{
    if (!MakePropertyUI())
        return;
    // Each value within what its control offers.
    auto readInt = [&](const char* key, int fallback, int lowest, int highest) {
        return StoredSetting::integer(settings, QLatin1String(key), fallback, lowest, highest);
    };
    SetCreateMode(eCreateMode(readInt("CreateMode", 0, 0, 3)), false);
    {
        const QSignalBlocker b(featherControl);
        featherControl->setIntValue(readInt("Feather", 0, 0, 250));
    }
    if (antialiasBox) {
        const QSignalBlocker b(antialiasBox);
        antialiasBox->setChecked(StoredSetting::boolean(settings, QStringLiteral("Antialias"), false));
    }
    if (fromCenterBox) {
        const QSignalBlocker b(fromCenterBox);
        fromCenterBox->setChecked(StoredSetting::boolean(settings, QStringLiteral("FromCenter"), false));
    }
    if (boundsStyleBox) {
        // No row has the value 3, so PropertyUpdated is sure to see a changed style and fills the
        // width and height controls from the fixed values read below. If the style seemed
        // unchanged, it would read the controls instead: a stored size of 300 by 200 would be lost
        // to the numbers still shown.
        boundsStyle = 3;
        {
            const QSignalBlocker b(boundsStyleBox);
            selectByData(boundsStyleBox, readInt("BoundsStyle", 0, 0, 2));
        }
        fixedRatioX = readInt("FixedRatioX", 1, 1, 10000);
        fixedRatioY = readInt("FixedRatioY", 1, 1, 10000);
        fixedSizeX = readInt("FixedSizeX", 64, 1, 10000);
        fixedSizeY = readInt("FixedSizeY", 64, 1, 10000);
    }
    PropertyUpdated();
}

// Builds the panel on the first call and returns the same one afterwards. The controls a shape
// type lacks stay null, and the rest of the class tests for that.
QWidget* ShapeSelectionTool::MakePropertyUI() const
{
    if (propertyUI)
        return propertyUI;
    QWidget* panel = AbstractSelectionTool::MakePropertyUI();
    auto* layout = panel->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));
    // The method is const, but the slots to be connected change the object.
    auto* self = const_cast<ShapeSelectionTool*>(this);
    auto param = [&](const char* caption, const char* name) {
        auto* p = new TavnoParam(panel);
        p->setText(QLatin1String(caption));
        p->setObjectName(QLatin1String(name));
        if (p->spinBox())
            p->spinBox()->setMinimumWidth(45);
        connect(p, qOverload<int>(&TavnoParam::valueChanged), self, &ShapeSelectionTool::PropertyUpdated);
        propertyWidgets.push_back(p);
        return p;
    };
    featherControl = param("Feather", "ui_chFeather");
    featherControl->setIntRange(0, 250);
    featherControl->setIntValue(0);
    layout->addWidget(featherControl);
    auto check = [&](const char* text, const char* name, bool on) {
        auto* c = new QCheckBox(QLatin1String(text), panel);
        c->setObjectName(QLatin1String(name));
        // Set before the connection is made, so the initial state does not raise PropertyUpdated.
        // The style box below keeps the same order.
        c->setChecked(on);
        connect(c, &QCheckBox::stateChanged, self, &ShapeSelectionTool::PropertyUpdated);
        propertyWidgets.push_back(c);
        layout->addWidget(c);
        return c;
    };
    if (shapeType != Rectangle)
        antialiasBox = check("Antialias", "ui_chAntialias", antialias);
    if (shapeType == Rectangle || shapeType == Ellipse) {
        fromCenterBox = check("From center", "chFromCenter", fromCenter);
        auto* row = new QHBoxLayout();
        row->setSpacing(5);
        boundsStyleLabel = new QLabel(panel);
        boundsStyleLabel->setObjectName(QStringLiteral("lBoundsStyle"));
        boundsStyleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        boundsStyleBox = new QComboBox(panel);
        boundsStyleBox->setObjectName(QStringLiteral("cbBoundsStyle"));
        boundsStyleBox->setIconSize(QSize(0, 0));
        boundsStyleBox->setEditable(false);
        boundsStyleBox->addItem(QStringLiteral("Normal"), 0);
        boundsStyleBox->addItem(QStringLiteral("Fixed ratio"), 1);
        boundsStyleBox->addItem(QStringLiteral("Fixed size"), 2);
        selectByData(boundsStyleBox, boundsStyle);
        connect(boundsStyleBox, qOverload<int>(&QComboBox::currentIndexChanged), self,
                &ShapeSelectionTool::PropertyUpdated);
        propertyWidgets.push_back(boundsStyleBox);
        row->addWidget(boundsStyleLabel);
        row->addWidget(boundsStyleBox);
        layout->addLayout(row);
        auto* sizes = new QHBoxLayout();
        sizes->setSpacing(5);
        widthControl = param("Width", "ui_vFixedWidth");
        heightControl = param("Height", "ui_vFixedHeight");
        const int style = boundsStyle;
        for (auto [c, value] : {std::pair{widthControl, style == 1 ? fixedRatioX : style == 2 ? fixedSizeX : 0},
                                std::pair{heightControl, style == 1 ? fixedRatioY : style == 2 ? fixedSizeY : 0}}) {
            // PropertyUpdated must not hear of the width while the height control is still
            // unfilled; it would read both into the fixed ratio or size.
            const QSignalBlocker b(c);
            c->setIntRange(style != 0 ? 1 : 0, 10000);
            c->setIntValue(value);
            c->setEnabled(false);
            if (c->sliderBox())
                c->sliderBox()->hide();
            sizes->addWidget(c);
        }
        sizes->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addLayout(sizes);
    }
    // Replaces the literal captions above with translated ones and adds the hints.
    self->Retranslate();
    return panel;
}

// Reads the controls into the members. The slot of each control leads here, and RestoreParameters
// and SetDefaults call it directly to take over what they have set.
void ShapeSelectionTool::PropertyUpdated()
{
    if (!propertyUI)
        return;
    feather = featherControl->intValue();
    if (antialiasBox)
        antialias = antialiasBox->isChecked();
    if (fromCenterBox)
        fromCenter = fromCenterBox->isChecked();
    if (boundsStyleBox) {
        const int s = boundsStyleBox->currentData(Qt::UserRole).toInt();
        if (s != boundsStyle) {
            boundsStyle = s;
            // On a change of style the two number controls still show the old style's pair, so
            // they are refilled, not read. Going from a ratio of 16 to 9 to a fixed size would
            // otherwise make the size 16 by 9.
            applyStyleToControls(s);
        } else if (s == 2) {
            fixedSizeX = widthControl->intValue();
            fixedSizeY = heightControl->intValue();
        } else if (s == 1) {
            fixedRatioX = widthControl->intValue();
            fixedRatioY = heightControl->intValue();
        }
    }
    AbstractSelectionTool::PropertyUpdated();
}

void ShapeSelectionTool::SetDefaults()
{
    if (!propertyUI)
        return;
    AbstractSelectionTool::SetDefaults();
    {
        const QSignalBlocker b(featherControl);
        featherControl->setIntValue(0);
    }
    // Either box may be null: the rectangle has no antialiasing, and the outline tools have no
    // centre option.
    for (QCheckBox* c : {antialiasBox, fromCenterBox})
        if (c) {
            const QSignalBlocker b(c);
            c->setChecked(false);
        }
    if (boundsStyleBox) {
        if (boundsStyle != 0) {
            // The same device as in RestoreParameters: 3 makes PropertyUpdated see a changed style
            // and reload the number controls. With style 0 already set they show a disabled 0, and
            // there is nothing to reload.
            boundsStyle = 3;
            const QSignalBlocker b(boundsStyleBox);
            selectByData(boundsStyleBox, 0);
        }
        fixedRatioX = fixedRatioY = 1;
        fixedSizeX = fixedSizeY = 64;
    }
    PropertyUpdated();
}

void ShapeSelectionTool::Retranslate()
{
    if (!propertyUI)
        return;
    AbstractSelectionTool::Retranslate();
    featherControl->setText(QCoreApplication::translate("Brushes", "Feather", "SelectionTool"));
    featherControl->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Feather", "SelectionTool"));
    if (antialiasBox) {
        antialiasBox->setText(QCoreApplication::translate("Brushes", "Antialias", "SelectionTool"));
        antialiasBox->setStatusTip(QCoreApplication::translate("Brushes", "Antialias_HINT", "SelectionTool"));
    }
    if (fromCenterBox) {
        fromCenterBox->setText(QCoreApplication::translate("Brushes", "From center", "SelectionTool"));
        fromCenterBox->setStatusTip(QCoreApplication::translate("Brushes", "From center_HINT", "SelectionTool"));
    }
    if (boundsStyleBox) {
        boundsStyleLabel->setText(QCoreApplication::translate("Brushes", "Style", "SelectionTool") + QLatin1Char(':'));
        boundsStyleLabel->setStatusTip(QCoreApplication::translate("Brushes", "StyleBounds_HINT", "SelectionTool"));
        boundsStyleBox->setWindowTitle(boundsStyleLabel->text());
        boundsStyleBox->setStatusTip(boundsStyleLabel->statusTip());
        const QString items[3] = {QCoreApplication::translate("Brushes", "Normal", "SelectionTool"), QCoreApplication::translate("Brushes", "Fixed ratio", "SelectionTool"),
                                  QCoreApplication::translate("Brushes", "Fixed size", "SelectionTool")};
        for (int d = 0; d < 3; ++d) {
            // Rows are found by their stored number, so the order in the box may change without
            // mixing up the captions.
            const int index = boundsStyleBox->findData(d, Qt::UserRole);
            if (index >= 0)
                boundsStyleBox->setItemText(index, items[d]);
        }
        widthControl->setText(QCoreApplication::translate("Brushes", "Width", "SelectionTool"));
        widthControl->setStatusTip(QCoreApplication::translate("Brushes", "Width_HINT", "SelectionTool"));
        heightControl->setText(QCoreApplication::translate("Brushes", "Height", "SelectionTool"));
        heightControl->setStatusTip(QCoreApplication::translate("Brushes", "Height_HINT", "SelectionTool"));
    }
}

void ShapeSelectionTool::SetCreateMode(eCreateMode mode, bool temporary)
{
    // A modifier pressed in the middle of a shape does not change that shape's mode.
    if (busy || pressed || !points.empty())
        return;
    AbstractSelectionTool::SetCreateMode(mode, temporary);
    refreshMarker(int(mode));
}

// Reads the document's state into enabled, disabledMessage and the cached selection. With no
// document or an empty one the tool is disabled, and the message is what a press then shows.
void ShapeSelectionTool::CheckEnabled()
{
    // Cleared first, so that no path below can leave a pointer to a raster that is gone.
    selectionRaster = nullptr;
    const Document::WorkSpace* ws = dataProvider ? dataProvider->workSpace : nullptr;
    const auto doc = ws ? ws->GetDocument() : Document::shared_ptr<Document::DocumentData>();
    if (doc && doc->GetSize().width >= 1 && doc->GetSize().height >= 1) {
        disabledMessage.clear();
        enabled = true;
        overSelection = false;
        const unsigned id = ws->ActiveSelection();
        if (const auto& sel = id ? doc->GetSelection(id, true) : doc->GetSelection(0, true)) {
            selectionOffset = sel->Offset();
            selectionBounds = sel->OpacityBounds();
            // A bare pointer that does not keep the raster alive. Commit, rollback, a finished
            // drag and OnWorkSpaceChanges therefore come back here to fetch it again.
            selectionRaster = sel->Raster().get();
            CheckDragSelection(PointerPos());
        }
        if (createMode != CreateNew)
            refreshMarker(int(createMode));
        return;
    }
    disabledMessage = QCoreApplication::translate("Brushes", "Empty layer data inadmissible");
    enabled = false;
}

void ShapeSelectionTool::OnWorkSpaceChanges(int flags)
{
    if (!(flags & kWorkSpaceMask))
        return;
    // A running job does not count as a shape being drawn, so a change during it only refreshes
    // the cache and does not cancel the job.
    if (!pressed && points.empty()) {
        CheckEnabled();
        return;
    }
    // The shape was begun against the old state of the document, so it is dropped before the new
    // state is read.
    ResetTool();
    CheckEnabled();
}

void ShapeSelectionTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                    unsigned long timeMs)
{
    if (busy) {
        handled = true;
        return;
    }
    AbstractSelectionTool::OnKeyPress(key, modifiers, autoRepeat, handled, timeMs);
    if (handled)
        return;
    if (!pressed) {
        // Before a press, Shift and Alt choose how the next shape combines with the selection. The
        // cursor is then checked again, because dragging the selection is offered only in the mode
        // that makes a new one.
        if (key == Qt::Key_Shift || key == Qt::Key_Alt) {
            SetCreateMode(CreateModeForKeyMod(modifiers), true);
            SetCursorPos(PointerPos(), true);
        }
        MoveWithKeys(key, modifiers);
    }
    if (key == Qt::Key_Shift && shapeType != Freelines) {
        handled = true;
        // Takes effect when UpdateShape or the release next runs; setting it draws nothing by
        // itself.
        constrain = true;
    }
}

void ShapeSelectionTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                      bool& handled, unsigned long)
{
    // Tested before busy, since Escape has to be able to cancel a running job. The repeats of a
    // held key are swallowed without another reset.
    if (key == Qt::Key_Escape) {
        handled = true;
        if (!autoRepeat)
            ResetTool();
        return;
    }
    if (busy) {
        handled = true;
        return;
    }
    if (handled)
        return;
    if (!pressed && (key == Qt::Key_Shift || key == Qt::Key_Alt)) {
        SetCreateMode(CreateModeForKeyMod(modifiers), true);
        SetCursorPos(PointerPos(), true);
    }
    if (key == Qt::Key_Shift && constrain) {
        handled = true;
        constrain = false;
    }
}

void ShapeSelectionTool::OnDisconnectImageWindow()
{
    // A shape handed over becomes its step on the document it was drawn on before the tool
    // goes, as a stroke does: stopped now, its job would be dropped, or taken up by the next
    // binding on whatever document is open then. Once the thread has opened the step (busy)
    // the shape is no longer queued, but it is still the user's.
    if (busy || ShapeUnderWay()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Each change on the way (the step opened, then ended) comes as a report the thread
        // posts to this thread.
        while ((busy || ShapeUnderWay()) && IsEnabledJobContext() && JobThread() && JobThread()->isRunning()) {
            // Taken here first: called from a queued call, with a report queued before that
            // call was taken, the loop below would not count the report as waiting and sleep.
            DeliverQueuedReports();
            if (!(busy || ShapeUnderWay()))
                break;
            // User input is held back, so no further shape can be started while this waits. The
            // loop also ends when the job thread stops, as no more reports would come then.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        }
        QApplication::restoreOverrideCursor();
    }
    ResetTool();
    StopJobContext();
    // Nothing handed over outlives the binding.
    {
        // The hand-over members are shared with the job thread, so they are touched under the
        // lock.
        JobLock lock(*this);
        jobRect = RectT<double>();
        jobPoints.clear();
    }
    // A job the stopped thread had taken but not begun is not evaluated.
    evaluating.store(false);
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    if (progressBar)
        progressBar->deleteLater();
    progressBar = nullptr;
    // The viewport was given pointers to overlays that are members of this object, so they are
    // taken out before the binding ends.
    if (overlayViewport) {
        overlayViewport->Disconnect(&dragImage);
        overlayViewport->Disconnect(&rubberOverlay);
        overlayViewport->Disconnect(&shapeOverlay);
        overlayViewport->Disconnect(&cursorOverlay);
        overlayViewport = nullptr;
    }
    AbstractSelectionTool::OnDisconnectImageWindow();
}

void ShapeSelectionTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    // A refresh must not show the tool's cursor while the window has it hidden; a hide still goes
    // through.
    if (mode == DataView::CursorRefresh && imageWindow && !IsToolCursorVisible())
        return;
    GPU::FastViewport* v = supportViewport();
    if (!v || !cursorInView)
        return;
    if (mode == DataView::CursorHide) {
        v->SetCursor(QCursor(Qt::ArrowCursor));
        cursorOverlay.SetVisible(false);
    } else if (enabled && overSelection) {
        return; // the move cursor stays
    } else if (enabled) {
        v->SetBlankCursor();
        cursorOverlay.SetVisible(true);
    } else {
        v->SetCursor(DisabledCursor());
        cursorOverlay.SetVisible(false);
    }
    // Reached when another cursor has been set. The next SetCursorPos over the selection then sees
    // a change and sets the move cursor again.
    moveCursorShown = false;
}

void ShapeSelectionTool::StartJobThread()
{
    // The slot is named by a string and looked up at run time: renaming it or changing its
    // arguments still compiles, but the reports would no longer arrive.
    InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), true, QThread::LowPriority);
}

// True for 500 ms after a polygon was closed: closed at 10000, a press at 10499 is swallowed and
// one at 10500 counts. A negative lastCloseMs means that none has been closed yet.
bool ShapeSelectionTool::WithinCloseGuard() const
{
    return lastCloseMs >= 0 && clock() - lastCloseMs < 500;
}

void ShapeSelectionTool::MarkOutlineClosed()
{
    lastCloseMs = clock();
}

// The new clock has to count milliseconds and not run backwards. lastCloseMs is not converted, so
// a change after a close compares two different time scales.
void ShapeSelectionTool::SetClock(Clock c)
{
    clock = std::move(c);
}

void ShapeSelectionTool::HandOverRect(const RectT<double>& imageRect)
{
    ShapeHandOver h;
    h.rect = imageRect;
    FillJobData(&h);
}

// Returns false, with nothing handed over, when the outline is too short to enclose an area. The
// count is taken before DoFillJobData adds the closing point.
bool ShapeSelectionTool::HandOverOutline(const std::vector<PointT<double>>& outline)
{
    // A polygon needs 3 vertices; a lasso more than 3 samples, its anchor included.
    if (outline.size() < (shapeType == Polylines ? 3u : 4u))
        return false;
    ShapeHandOver h;
    h.points = &outline;
    FillJobData(&h);
    return true;
}

// Copies the shape together with the mode, the feather and the antialiasing as they are now, so
// later changes in the panel do not reach this job. The job members hold one shape; a newer
// hand-over replaces one not yet taken.
void ShapeSelectionTool::DoFillJobData(const void* data)
{
    const auto* h = static_cast<const ShapeHandOver*>(data);
    if (!h)
        return;
    jobCreateMode = int(createMode);
    jobFeather = feather;
    jobAntialias = antialias;
    if (shapeType == Freelines || shapeType == Polylines) {
        if (!h->points)
            return;
        jobPoints = *h->points;
        // FillPolylines expects the last point to equal the first, so A, B, C becomes A, B, C, A.
        // An outline that is already closed is left as it is.
        if (!jobPoints.empty() &&
            (jobPoints.back().x != jobPoints.front().x || jobPoints.back().y != jobPoints.front().y))
            jobPoints.push_back(jobPoints.front());
    } else {
        jobRect = h->rect;
    }
}

// Moves the waiting shape into the eval members and empties the job members, so a new shape can be
// handed over during the fill. Returns false when nothing is waiting.
bool ShapeSelectionTool::PrepareJobData()
{
    const bool outline = shapeType == Freelines || shapeType == Polylines;
    if (outline ? jobPoints.empty() : jobRect.isEmpty())
        return false;
    evalRect = jobRect;
    // The swap takes the points over without copying them; the old contents of evalPoints that
    // land in jobPoints are cleared below.
    evalPoints.swap(jobPoints);
    evalCreateMode = jobCreateMode;
    evalFeather = jobFeather;
    evalAntialias = jobAntialias;
    jobRect = RectT<double>();
    jobPoints.clear();
    // Takes over from the job members just emptied: ShapeUnderWay looks at both, so the shape does
    // not seem to be gone before the step is opened.
    evaluating.store(true);
    return true;
}

// True from the hand-over until the GUI thread has opened the step. It is false while busy, so a
// caller that wants the whole span asks for both, as OnDisconnectImageWindow does.
bool ShapeSelectionTool::ShapeUnderWay()
{
    if (busy)
        return false;
    JobLock lock(*this);
    return !jobRect.isEmpty() || !jobPoints.empty() || evaluating.load();
}

// Runs on the job thread. The report of -1 has to return before the fill starts, because its
// handler prepares workChannel at the document's size and opens the step. One closing report
// follows, and its handler clears busy.
void ShapeSelectionTool::EvalJob()
{
    if (IsEnabledJobContext())
        report(-1);
    filledRect = RectT<int>();
    // With a feather the fill is half of the job and the blur the other half.
    if (evalFeather > 0)
        progress.setComplexity(0.5);
    ShapeRasterizer fill(&workChannel);
    fill.feather = evalFeather;
    fill.antialias = evalAntialias;
    fill.progress = &progress;
    switch (shapeType) {
    case Ellipse:
        fill.FillEllipse(evalRect);
        break;
    case Freelines:
    case Polylines:
        // An outline whose box cannot be held writes nothing: the step is rolled back.
        fill.FillPolylines(evalPoints);
        break;
    default:
        fill.FillRect(evalRect);
        break;
    }
    evalRect = RectT<double>();
    evalPoints.clear();
    // Nothing is blurred when the feather is 0 or the fill wrote nothing, as for a shape wholly
    // outside the image.
    if (IsEnabledJobContext() && evalFeather > 0 && !fill.filledRect.isEmpty()) {
        progress.setComplexity(0.5);
        fill.Feather();
    }
    // Stored before the last report, since TransactionCommit reads it on the GUI thread.
    filledRect = fill.filledRect;
    // The step is open by now (busy), or there is none to open.
    evaluating.store(false);
    // Commits only a result that was neither cancelled nor empty; in the other cases the opened
    // step is rolled back and leaves the old selection.
    report(IsEnabledJobContext() && !filledRect.isEmpty() && !progress.isCancelled() ? -2 : -3);
}

void ShapeSelectionTool::JobRanOutOfMemory()
{
    // The fill's step goes, as a cancelled fill's does, and the user is told.
    filledRect = RectT<int>();
    evalRect = RectT<double>();
    evalPoints.clear();
    evaluating.store(false);
    report(-3);
    SayOutOfMemoryLater();
}

void ShapeSelectionTool::report(int tag)
{
#ifdef TAVNO_TSAN
    // Qt's receiver reads the emission's arguments from this thread's stack after a hand-over
    // the sanitizer cannot see; emitting below the frames the fill used keeps those bytes free
    // of earlier writes.
    volatile char below[32768];
    below[0] = 0;
#endif
    // The token's address goes along as the signal's pointer argument, so both threads name the
    // same object when they mark the hand-over for the sanitizer.
    SendSignalToGUI(tag, &reportToken);
    // The handler's writes (the cleared mask, busy) happened before it returned.
    tsanAcquire(&reportToken);
}

void ShapeSelectionTool::SignalFromWorkThread(int tag, const void* usedData)
{
    tsanAcquire(usedData);
    // A destructor does the release, so it comes after the handler's writes on each way out of the
    // slot.
    struct ReleaseOnReturn {
        const void* p;
        ~ReleaseOnReturn() { tsanRelease(p); }
    } release{usedData};
    switch (tag) {
    case -1: TransactionBegin(); break;
    case -2: TransactionCommit(); break;
    case -3: TransactionRollback(); break;
    default: break;
    }
}

bool ShapeSelectionTool::TransactionBegin()
{
    // Set first: from here on the input handlers turn events away and ShapeUnderWay leaves the
    // shape to busy.
    busy = true;
    Document::WorkSpace* ws = dataProvider ? dataProvider->workSpace : nullptr;
    const auto doc = ws ? ws->GetDocument() : Document::shared_ptr<Document::DocumentData>();
    const Detail::SizeT<int> size = doc ? doc->GetSize() : Detail::SizeT<int>{0, 0};
    // A mask that still fits is kept and zeroed, since the fill needs a zero mask and writes only
    // its own part. With no document the size is 0 by 0, and the fill has nothing to write into.
    if (workChannel.size() == size && workChannel.type() == DS::CT_UInt8) {
        const std::uint8_t zero = 0;
        workChannel.fillRect(workChannel.rect(), &zero);
    } else {
        workChannel = DS::DataChannel(size, DS::CT_UInt8);
    }
    if (ws && doc) {
        // Looked up through the virtual metaObject(), so the history step carries the name of the
        // actual tool class.
        const int index = metaObject()->indexOfClassInfo("ToolName");
        const QString name = index >= 0 ? QString::fromLatin1(metaObject()->classInfo(index).value()) : QString();
        QString icon = IconName();
        if (icon.isEmpty()) {
            const int i = metaObject()->indexOfClassInfo("ToolIcon");
            if (i >= 0)
                icon = QString::fromLatin1(metaObject()->classInfo(i).value());
        }
        ws->BeginTransaction(name, icon, Document::bmToolEdit);
    }
    return true;
}

// Merges the mask into the selection inside the step opened by TransactionBegin and closes the
// step. If no step is open, just the tool's own state is cleaned up.
void ShapeSelectionTool::TransactionCommit()
{
    Document::WorkSpace* ws = dataProvider ? dataProvider->workSpace : nullptr;
    if (ws && ws->InTransaction() && ws->GetDocument()) {
        const auto doc = ws->GetDocument();
        const unsigned active = ws->ActiveSelection();
        const Document::shared_ptr<Document::Selection> S =
            active ? doc->GetSelection(active, true) : Document::shared_ptr<Document::Selection>();
        // Without an active selection there is nothing to combine with, and the shape becomes the
        // selection whatever the mode.
        bool combine = evalCreateMode != 0 && S;
        RectT<int> E;
        if (combine && (evalCreateMode == 2 || evalCreateMode == 3)) {
            RectT<int> clipped = filledRect;
            if (S->IntersectClipping(clipped) == 1) {
                if (evalCreateMode == 2) {
                    // Ends the step without a history entry. The rollback also clears busy and the
                    // overlays, so the rest of this method is skipped.
                    TransactionRollback();
                    return;
                }
                combine = false;
            } else {
                filledRect = clipped;
                E = S->OpacityBounds();
            }
        }
        Document::shared_ptr<Document::Selection> sel;
        DS::DataChannel* raster = ws->CreateSelectionRaster(sel, true, combine);
        if (raster && sel && !filledRect.isEmpty()) {
            // The mask lies at the image origin and the raster at its own offset, so both
            // positions are passed. With an old value and a mask value of one half, mode 1 gives
            // 0.75 and mode 2 gives 0.25.
            ShapeRasterizer::Merge(*raster, sel->Offset(), workChannel, filledRect, evalCreateMode, combine, E);
            ws->InvalidateSelection(sel->Id(), true);
            ws->SendWorkSpaceChanges(Document::wscSelectionContent);
        }
        ws->SG_SelectionPyramid();
        ws->Commit();
        // The step may have put another raster in place, so the cached pointer is fetched again.
        CheckEnabled();
    }
    // Cleared after the commit, so that whoever waits for busy to end finds the step complete. The
    // drawn shape stays visible until here and covers the time of the job.
    busy = false;
    showShape(false);
    rubberOverlay.SetVisible(false);
    ShowExistSelection();
}

// Drops the step and brings the old selection back. The tool's state is reset even when no step is
// open, so a failed start cannot leave the tool busy.
void ShapeSelectionTool::TransactionRollback()
{
    busy = false;
    showShape(false);
    rubberOverlay.SetVisible(false);
    ShowExistSelection();
    Document::WorkSpace* ws = dataProvider ? dataProvider->workSpace : nullptr;
    if (ws && ws->InTransaction()) {
        ws->Rollback();
        CheckEnabled();
    }
}

// Returns the tool to idle from any state: a shape in progress, a drag of the selection or a
// running job. The mode and the panel's settings stay as they are.
void ShapeSelectionTool::ResetTool()
{
    EndSnapping();
    // Replaces the closing circle, if shown, with the mark of the current mode.
    refreshMarker(int(createMode));
    ShowExistSelection();
    if (busy) {
        // Only asks the job to stop; busy stays set. The flag turns the job's last report into -3,
        // and TransactionRollback then closes the step and clears busy.
        progress.setCancelled(true);
        SetEnableJobContext(false);
        // The waiting shape is removed between the two switches of the job context, so it is not
        // picked up after the cancelled one.
        jobRect = RectT<double>();
        jobPoints.clear();
        SetEnableJobContext(true);
    }
    closeRequested = false;
    constrain = false;
    pressed = false;
    dragging = false;
    dragStart = PointT<double>(0.0, 0.0);
    dragImage.SetVisible(false);
    showShape(false);
    rubberOverlay.SetVisible(false);
    lastPoint = anchor = PointT<double>(0.0, 0.0);
    // Last of the polygon's state to go: an empty list is what tells the handlers that no polygon
    // is under way.
    points.clear();
}

} // namespace Tavno
