// The free transform's object: construction, binding to the image window, the decorations of
// outline, handles and pivot, the hit test that sets the mode word, and the cursor.
#include "view/window/XFormTransform.h"

#include "core/qimage/ResourceCursor.h"
#include "document/DocumentData.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/ViewResources.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tavno::Document::XFormUtils {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::GPU::ViewMath::RoundHalfAway;

namespace {

// 180 / pi in single precision, widened: the free transform's own degree factor.
constexpr double kDegreesPerRadian = 57.295780181884766;
// Hit distances in viewport pixels.
constexpr double kHandleReach = 70.0 / 13.0;
// Tested before the handles and slightly wider than kHandleReach (about 5.38), so a pivot lying on
// a handle is the one that gets grabbed.
constexpr double kPivotReach = 5.5;
constexpr double kEdgeReach = 3.5;

// The class holds its document by reference, so a blank transform needs a pointer that outlives
// it. All blank transforms share this one object; assigning through one would be seen by the
// others.
shared_ptr<DocumentData>& EmptyDocument()
{
    static shared_ptr<DocumentData> empty;
    return empty;
}

double Distance(const PointT<double>& a, const PointT<double>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double SegmentDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The projection of p onto the line, as a fraction of the segment. For a = (0, 0), b = (10, 0)
    // and p = (13, 4) it is 1.3, clamped to 1, which gives the distance 5 to the end point. A
    // segment of no length takes 0 and measures to a.
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(p, PointT<double>(a.x + t * dx, a.y + t * dy));
}

// A zero vector stays zero instead of becoming NaN. The inside test relies on this: a side
// collapsed to a point then projects to 0 and still compares.
PointT<double> Normalised(const PointT<double>& v)
{
    const double n = std::hypot(v.x, v.y);
    return n > 0.0 ? PointT<double>(v.x / n, v.y / n) : PointT<double>(0.0, 0.0);
}

// The direction of the vector in degrees, made positive, turned into its 45-degree sector
// (22.5 degrees either side of each multiple of 45).
int Sector(double dx, double dy, double minus)
{
    // The angle minus names the direction that counts as sector 0.
    double a = std::atan2(dy, dx) * kDegreesPerRadian - minus;
    while (a < 0.0)
        a += 360.0;
    // Whole degrees are divided as integers, so the result runs from 0 to 8: 350 gives 372.5,
    // rounded to 373, and 373 / 45 is 8. Sector 8 is the same direction as 0, and callers must
    // reduce it or be indifferent to a full turn.
    return RoundHalfAway(a + 22.5) / 45;
}

sXFromLParam BlankParameters()
{
    return sXFromLParam();
}

} // namespace

// The document stays a reference to the caller's shared pointer, which must outlive the transform.
// The decorations are built here but reach a viewport only through InitContentViewport.
Transform::Transform(WorkSpace* ws, shared_ptr<DocumentData>& doc, const sXFromLParam& parameters, bool marks)
    : QObject(nullptr), workSpace(ws), document(doc), restrictMode(parameters.mode), launchValue(parameters.value),
      launchFlag1(parameters.flag1), launchNumber(parameters.number), launchFlag2(parameters.flag2),
      cutMarks(marks), pendingUndo(this)
{
    LoadCursors();
    BuildDecorations();
}

// Neither LoadCursors nor BuildDecorations runs here, so cursors and decorations stay
// default-constructed and the launch fields take the values of default parameters.
Transform::Transform(const Transform&)
    : QObject(nullptr), workSpace(nullptr), document(EmptyDocument()), restrictMode(BlankParameters().mode),
      launchValue(BlankParameters().value), launchFlag1(BlankParameters().flag1),
      launchNumber(BlankParameters().number), launchFlag2(BlankParameters().flag2), cutMarks(false),
      pendingUndo(nullptr)
{
}

Transform::~Transform() = default;

void Transform::LoadCursors()
{
    DataView::InitViewResources();
    using Tavno::DataStorage::LoadResourceCursor;
    cursorMove = LoadResourceCursor("move_cursor.png", 6, 5);
    cursorMoveCut = LoadResourceCursor("move_cursor_cut.png", 6, 5);
    cursorMovePivot = LoadResourceCursor("move_pivot_cursor.png", 6, 5);
    // Shown on binding and whenever the mode word holds no operation.
    cursorDefault = cursorMove;
    // The cursors live under Resources/.
    rotatePixmap.load(QStringLiteral(":/cursors/Resources/rotate_cursor.png"));
    // The order is that of the sectors modulo 4: 0, 45, 90 and 135 degrees with y pointing down.
    // TransformModeCursor indexes both lists by it, so they must be reordered together or not at
    // all.
    const char* const size[4] = {"size_hor_cursor.png", "size_fdiag_cursor.png", "size_ver_cursor.png",
                                 "size_bdiag_cursor.png"};
    const char* const skew[4] = {"skew_hor_cursor.png", "skew_fdiag_cursor.png", "skew_ver_cursor.png",
                                 "skew_bdiag_cursor.png"};
    for (int i = 0; i < 4; ++i) {
        // (-1, -1): the hot spot at the centre.
        cursorSize[i] = LoadResourceCursor(size[i], -1, -1);
        cursorSkew[i] = LoadResourceCursor(skew[i], -1, -1);
    }
}

void Transform::BuildDecorations()
{
    frame.BeginConstruct(DataView::deContrast, 1.0f, false, GPU::Decoration::ePriorityCursor);
    // Only a placeholder with the id -1. UpdateContentRect supplies the coordinates and
    // UpdateDecorations the visibility, both through that id.
    frame.DrawArea(0, 0, -1, -1, false, true, -1);
    // The ids -2 and -3 exist only when cutMarks is set at construction. Later updates test the
    // same flag, so changing it afterwards would address parts that were never made.
    if (cutMarks) {
        frame.DrawPolyline(nullptr, 0, false, -2);
        frame.DrawPolyline(nullptr, 0, false, -3);
    }
    frame.EndConstruct();

    pivotMark.BeginConstruct(DataView::deContrast, 1.0f, false, GPU::Decoration::ePriorityCursor);
    // The mark is drawn around the origin and placed by a pure translation, so it keeps its size
    // in pixels at every zoom.
    const PointT<double> centre(0.0, 0.0);
    pivotMark.DrawDots(&centre, 1, true, 0);
    pivotMark.DrawPie(centre, 3.5, 1.0, 0.0, double(6.2831854820251465f), false, true, 0);
    pivotMark.DrawLine(-4.5, 0, -7.5, 0, true, 0);
    pivotMark.DrawLine(3.5, 0, 6.5, 0, true, 0);
    pivotMark.DrawLine(0, -4.5, 0, -7.5, true, 0);
    pivotMark.DrawLine(0, 3.5, 0, 6.5, true, 0);
    pivotMark.EndConstruct();

    for (int k = 0; k < kHandleCount; ++k) {
        GPU::Decoration& h = handles[k];
        h.BeginConstruct(DataView::deOverlay, 1.0f, false, GPU::Decoration::ePriorityCursor);
        h.SetLineColor(Qt::white);
        // A white square with a black outline around it, also drawn around the origin. Both run
        // one pixel further to the top left than to the bottom right, as do the arms of the pivot
        // mark.
        h.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, k + 1);
        h.SetLineColor(Qt::black);
        h.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        h.EndConstruct();
    }
}

// ---- binding --------------------------------------------------------------------------------

void Transform::InitContentViewport(DataView::ImageWindow* window)
{
    // Binding while already bound, even to the same window, unbinds first, so the old viewport
    // loses the event filter and the decorations before the members are overwritten.
    if (window) {
        if (imageWindow)
            InitContentViewport(nullptr);
        imageWindow = window;
        viewport = window->MasterViewport();
        // Done before the viewport is checked. Unbinding goes by imageWindow, so the keys are
        // given back even if there was no viewport.
        window->SetIgnoreKeyEvents(true);
        if (!viewport)
            return;
        viewport->Connect(&frame, GPU::eInsertAfter, nullptr);
        for (GPU::Decoration& h : handles)
            viewport->Connect(&h, GPU::eInsertAfter, nullptr);
        viewport->Connect(&pivotMark, GPU::eInsertAfter, nullptr);
        viewport->SetCursor(cursorDefault);
        // Must agree with the cursor just set: -1 is the key of the default cursor, and
        // TransformModeCursor skips a cursor whose key is already current.
        cursorKey = -1;
        viewport->installEventFilter(this);
        return;
    }
    if (!imageWindow)
        return;
    // The filter goes first, so the steps below cannot send viewport events into eventFilter.
    if (viewport)
        viewport->removeEventFilter(this);
    autoScrollTimer.stop();
    if (viewport) {
        for (const GPU::Decoration* d : {&frame, &pivotMark})
            if (viewport->IsConnected(d))
                viewport->Disconnect(d);
        for (const GPU::Decoration& h : handles)
            if (viewport->IsConnected(&h))
                viewport->Disconnect(&h);
    }
    // The pointers are cleared last because the steps above still need them. A second unbinding
    // finds imageWindow null and returns.
    imageWindow->SetIgnoreKeyEvents(false);
    viewport = nullptr;
    imageWindow = nullptr;
}

void Transform::Cleanup(bool) {}

bool Transform::CanCutMode(const PointT<int>&) const
{
    // Without an override the hit test never sets xfbCut, and the cut cursor is never chosen.
    return false;
}

void Transform::ChangeRestrictMode(eXFormMode mode)
{
    if (mode == restrictMode)
        return;
    restrictMode = mode;
    // The mode word and cursor were worked out under the old restriction. Without this refresh
    // they would stay stale until the next hit test.
    if (imageWindow)
        UpdateTransformModeByMouse(imageWindow->CurrentMousePosition());
    else
        modeWord = 0;
}

void Transform::UpdateTransformModeByMouse()
{
    if (imageWindow)
        UpdateTransformModeByMouse(imageWindow->CurrentMousePosition());
}

// ---- contents, handles and decorations ------------------------------------------------------

void Transform::UpdateContentRect(const RectT<double>& r)
{
    // An equal rectangle skips everything below, including the pivot, so a change of pivotOffset
    // alone is not carried into the state by calling this.
    if (r == contentRect)
        return;
    contentRect = r;
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    // Clockwise from the top left: even indices are corners, odd ones edge centres. For (0, 0,
    // 100, 50) handle 3 is (100, 25) and handle 7 is (0, 25). The hit test, SnappedHandles and the
    // cursor choice all count on this order.
    const PointT<double> points[kHandleCount] = {{l, t},  {(l + rr) / 2, t},  {rr, t}, {rr, (t + b) / 2},
                                                 {rr, b}, {(l + rr) / 2, b}, {l, b},  {l, (t + b) / 2}};
    std::copy(std::begin(points), std::end(points), handlePos);
    // The offset is kept relative to the centre, so a pivot the user moved follows the contents.
    // The rectangle (0, 0, 100, 50) with the offset (10, 0) puts it at (60, 25). All this happens
    // before the viewport check, so handles and pivot are valid unbound too.
    state.ChangePivot(PointT<double>((l + rr) / 2 + pivotOffset.x, (t + b) / 2 + pivotOffset.y));
    pivotPos = state.pivot;
    if (!viewport)
        return;
    frame.BeginUpdate();
    // Contents coordinates: the frame's transform brings them to the screen, so a drag changes
    // only that transform and not this geometry.
    frame.UpdateArea(-1, l, t, rr - 1, b - 1, false);
    if (cutMarks) {
        // Each arm is a quarter of its side, at most 40 across and 25 down: contents of 100 x 80
        // get 25 and 20. When an arm would be shorter than 1 both marks are emptied, so none
        // remain from a larger rectangle.
        const double w4 = std::min((rr - l) / 4, 40.0), h4 = std::min((b - t) / 4, 25.0);
        if (std::min(w4, h4) >= 1) {
            const PointT<double> topLeft[3] = {{l, t + h4}, {l, t}, {l + w4, t}};
            const PointT<double> bottomRight[3] = {{rr, b - h4}, {rr, b}, {rr - w4, b}};
            frame.UpdatePolyline(-2, topLeft, 3);
            frame.UpdatePolyline(-3, bottomRight, 3);
        } else {
            frame.UpdatePolyline(-2, nullptr, 0);
            frame.UpdatePolyline(-3, nullptr, 0);
        }
    }
    frame.EndUpdate();
    UpdateDecorations();
}

Tavno::tAffineTransform<double> Transform::FrameTransform() const
{
    // Contents to image first, then image to viewport; the order matters. Unbound, the result
    // stops at image coordinates.
    return viewport ? state.forward * viewport->Image2Viewport(nullptr) : state.forward;
}

PointT<double> Transform::HandleOnScreen(int handle) const
{
    // Any index outside 0 to 7 yields the pivot, not only kPivotHandle.
    const PointT<double>& c = handle >= 0 && handle < kHandleCount ? handlePos[handle] : pivotPos;
    const Tavno::tAffineTransform<double> f = FrameTransform();
    return {f.mapX(c.x, c.y), f.mapY(c.x, c.y)};
}

void Transform::UpdateDecorations()
{
    if (!viewport)
        return;
    const bool handlesShown = showHandles || pivotEnabled;
    const RectT<double>& r = contentRect;
    // The corner marks and the handles exclude each other: marks appear only while neither
    // showHandles nor pivotEnabled is set.
    const bool marksShown =
        !handlesShown &&
        std::min(std::min((r.bottom - r.top + 2) / 4, 25.0), std::min((r.right - r.left + 2) / 4, 40.0)) >= 1;
    frame.BeginUpdate();
    frame.UpdateVisible(-1, handlesShown);
    if (cutMarks) {
        frame.UpdateVisible(-2, marksShown);
        frame.UpdateVisible(-3, marksShown);
    }
    frame.SetTransform(FrameTransform());
    frame.EndUpdate();
    frame.SetVisible(handlesShown || marksShown);
    for (int k = 0; k < kHandleCount; ++k) {
        if (handlesShown) {
            const PointT<double> at = HandleOnScreen(k);
            // Only the position is taken from the transform, rounded to whole pixels. Zoom, scale
            // and rotation of the contents do not deform the squares.
            handles[k].SetTransform(
                Tavno::tAffineTransform<double>::translation(RoundHalfAway(at.x), RoundHalfAway(at.y)));
        }
        handles[k].SetVisible(handlesShown);
    }
    UpdatePivotDecorations();
}

void Transform::UpdatePivotDecorations()
{
    // Hiding needs no viewport, so it comes before that check; only placing the mark does.
    if (!pivotEnabled) {
        pivotMark.SetVisible(false);
        return;
    }
    if (!viewport)
        return;
    const PointT<double> at = HandleOnScreen(kPivotHandle);
    pivotMark.BeginUpdate();
    pivotMark.SetTransform(Tavno::tAffineTransform<double>::translation(RoundHalfAway(at.x), RoundHalfAway(at.y)));
    pivotMark.EndUpdate();
    pivotMark.SetVisible(true);
}

// ---- hit test and cursor --------------------------------------------------------------------

void Transform::UpdateTransformModeByMouse(const PointT<int>& pos)
{
    if (!viewport) {
        modeWord = 0;
        return;
    }
    const PointT<double> p(pos.x, pos.y);
    PointT<double> h[kHandleCount];
    int nearest = 0;
    // With infinity as the start the first handle with a real distance is taken. If the contents
    // collapse to one point all eight tie, and handle 7 remains.
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int k = 0; k < kHandleCount; ++k) {
        h[k] = HandleOnScreen(k);
        // A later handle wins a tie.
        const double d = Distance(p, h[k]);
        if (d <= nearestDistance) {
            nearestDistance = d;
            nearest = k;
        }
    }
    int mode = 0;
    if (pivotEnabled && Distance(p, HandleOnScreen(kPivotHandle)) <= kPivotReach) {
        mode = xfbPivot | xfmMove;
    } else if (nearestDistance <= kHandleReach) {
        // The handle's bits say what is gripped, the lower part what is done with it: the restrict
        // mode if there is one, else scaling.
        mode = kHandleBits[nearest] | (restrictMode != xfmNone ? restrictMode : xfmScale);
    } else {
        // The pointer's offset from the frame's centre is projected onto the top and right edge
        // directions and compared with half their lengths, which also follows a rotated frame. For
        // a screen frame of 100 x 50 at the origin, (90, 40) gives 40 <= 50 and 15 <= 25, so it is
        // inside.
        const PointT<double> e1 = h[2] - h[0], e2 = h[4] - h[2];
        const PointT<double> n1 = Normalised(e1), n2 = Normalised(e2);
        const PointT<double> d(p.x - (h[0].x + h[4].x) / 2, p.y - (h[0].y + h[4].y) / 2);
        const bool inside = std::fabs(d.x * n1.x + d.y * n1.y) <= std::hypot(e1.x, e1.y) / 2 &&
                            std::fabs(d.x * n2.x + d.y * n2.y) <= std::hypot(e2.x, e2.y) / 2;
        // Without the pivot the interior offers no operation, and UpdateShapeByMouse then ignores
        // a drag from there.
        if (inside && !pivotEnabled) {
            mode = 0;
        } else {
            // The edges 0-2, 2-4, 4-6, 6-0 and their centre handles.
            int edge = -1;
            // Starting at the limit means an edge must be strictly nearer than 3.5 to count, and
            // of two equally near edges the first is kept.
            double edgeDistance = kEdgeReach;
            for (int k = 0; k < 4; ++k) {
                // The remainder closes the outline: for k = 3 the edge runs from handle 6 to
                // handle 0, and its centre handle is 7.
                const double e = SegmentDistance(p, h[2 * k], h[(2 * k + 2) % kHandleCount]);
                if (e < edgeDistance) {
                    edgeDistance = e;
                    edge = 2 * k + 1;
                }
            }
            // Under a restriction the interior moves and everywhere outside performs the allowed
            // operation, on the edge hit or else the nearest handle at any distance. Without one,
            // and with the pivot shown, edges skew, the interior moves and the outside rotates.
            if (restrictMode != xfmNone)
                mode = inside ? int(xfmMove) : restrictMode | kHandleBits[edge >= 0 ? edge : nearest];
            else if (pivotEnabled)
                mode = edge >= 0 ? kHandleBits[edge] | xfmSkew
                                 : inside ? int(xfmMove) : kHandleBits[nearest] | xfmRotate;
            else
                mode = edge >= 0 ? kHandleBits[edge] | xfmScale : int(xfmMove);
        }
    }
    // CanCutMode is asked last and only about real operations on the contents; moving the pivot
    // never cuts.
    if (mode != 0 && !(mode & xfbPivot) && CanCutMode(pos))
        mode |= xfbCut;
    // Stored before the cursor is chosen, because TransformModeCursor reads modeWord.
    modeWord = mode;
    TransformModeCursor(pos);
}

void Transform::TransformModeCursor(const PointT<int>& pos)
{
    if (!viewport)
        return;
    const int operation = modeWord & kOperationMask;
    int key = -1;
    const QCursor* cursor = &cursorDefault;
    if (operation == xfmNone) {
        key = -1;
    } else if (operation == xfmMove) {
        cursor = (modeWord & xfbPivot) ? &cursorMovePivot : (modeWord & xfbCut) ? &cursorMoveCut : &cursorMove;
        key = modeWord;
    } else if (operation == xfmRotate) {
        const PointT<double> c = state.ContentsToScreen(pivotPos);
        const int sector = Sector(pos.x - c.x, pos.y - c.y, 0.0);
        // The pixmap is turned again only when the pointer enters another sector, not on every
        // mouse move.
        if (sector != rotateSector) {
            rotateSector = sector;
            QTransform turn;
            // Sector 0, the pointer to the right of the pivot, turns the picture by 90 degrees;
            // sector 2, below it, by 180.
            turn.rotate(sector * 45 + 90);
            cursorRotate = QCursor(rotatePixmap.transformed(turn, Qt::SmoothTransformation));
        }
        cursor = &cursorRotate;
        key = sector * 16 + 2;
    } else {
        const bool scale = operation == xfmScale;
        const int handle = HandleOfMode(modeWord);
        const int bits = kHandleBits[handle];
        const bool middleRow = (bits & xfbMiddle) != 0;
        // The right edge for scale off the middle row and for skew on it, else the top edge.
        const bool rightEdge = scale ? !middleRow : middleRow;
        // The direction of a transformed frame edge tells how far the contents are turned. The
        // right edge runs downwards, so 90 is subtracted and an unrotated frame yields sector 0 by
        // either edge.
        const PointT<double> from = state.ContentsToImage(handlePos[rightEdge ? 2 : 0]);
        const PointT<double> to = state.ContentsToImage(handlePos[rightEdge ? 4 : 2]);
        const int s = Sector(to.x - from.x, to.y - from.y, rightEdge ? 90.0 : 0.0);
        // The cursor's offset from horizontal in steps of 45 degrees, before the frame's own turn
        // is added.
        int o = 0;
        if (scale) {
            if (middleRow || handle == kPivotHandle)
                o = 0;
            else if (bits & xfbCentre)
                o = 2;
            else if (handle == 0 || handle == 4)
                o = 1;
            else
                o = 3;
        } else {
            o = (handle == 3 || handle == 7) ? 2 : 0;
        }
        // Mirroring one axis swaps the diagonals: 1 becomes -1, which modulo 4 is 3. Offsets 0 and
        // 2 are unaffected, and mirroring both axes cancels out.
        if ((state.scale.x < 0) != (state.scale.y < 0))
            o = -o;
        // The 8 keeps the sum positive for a negative offset. A frame turned by 45 degrees has s =
        // 1; its corner 4 has o = 1, and 10 % 4 = 2 picks the vertical cursor.
        const int i = (s + 8 + o) % 4;
        cursor = scale ? &cursorSize[i] : &cursorSkew[i];
        key = i * 16 + (scale ? int(xfmScale) : operation);
    }
    // Avoids setting the same cursor again on every mouse move.
    if (key == cursorKey)
        return;
    cursorKey = key;
    viewport->SetCursor(*cursor);
}

// ---- snapping -------------------------------------------------------------------------------

bool Transform::CanSnap() const
{
    if (!imageWindow)
        return false;
    return imageWindow->GetAssistant()->CanSnap(GetSnapMode(), imageWindow->MasterViewport());
}

DataView::SnapModeFlags Transform::GetSnapMode() const
{
    using namespace Tavno::DataView;
    return SnapModeFlags(QFlag(SnapImage | SnapGrid | SnapGuides | SnapLayers));
}

void Transform::ResetSnapShift()
{
    snapShift = {0.0, 0.0};
    snapAxes = {0, 0};
}

void Transform::BeginSnapping()
{
    // A shift left from an earlier drag must not carry over into the new one.
    ResetSnapShift();
}

void Transform::CreateSnapShift(int delta, bool shift)
{
    DataView::AddSnapShift(snapShift, snapAxes, delta, shift);
}

PointT<double> Transform::SnapToGuides(const PointT<double>& point)
{
    // A zero offset means no snapping, so callers can add the result without a check.
    if (!imageWindow)
        return {0.0, 0.0};
    const DataView::Assistant& a = *imageWindow->GetAssistant();
    // The assistant searches with its own mode and the transform's combined; its answer then
    // passes through the shift collected by CreateSnapShift.
    return DataView::ShiftSnapOffset(
        snapShift, snapAxes, a.SnapToGuides(point, snapAxes, DataView::SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

PointT<double> Transform::SnapToGuides(const RectT<double>& rect)
{
    if (!imageWindow)
        return {0.0, 0.0};
    const DataView::Assistant& a = *imageWindow->GetAssistant();
    return DataView::ShiftSnapOffset(
        snapShift, snapAxes, a.SnapToGuides(rect, snapAxes, DataView::SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

PointT<double> Transform::SnapToGuides(const std::vector<PointT<double>>& points)
{
    if (!imageWindow)
        return {0.0, 0.0};
    const DataView::Assistant& a = *imageWindow->GetAssistant();
    return DataView::ShiftSnapOffset(
        snapShift, snapAxes,
        a.SnapToGuides(points, snapAxes, DataView::SnapQueryMode(a.GetSnapMode(), GetSnapMode())));
}

void Transform::EndSnapping()
{
    // Only the highlight goes; the shift stays until the next reset.
    if (imageWindow)
        imageWindow->GetAssistant()->HideSnapHighlight();
}

void Transform::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    if (imageWindow)
        imageWindow->GetAssistantRW()->SetSnapPoints(points);
}

void Transform::HandlesToSnapPoints()
{
    if (!imageWindow)
        return;
    std::vector<PointT<double>> points;
    // An empty or inverted rectangle has no usable handles, so the assistant is given an empty
    // list.
    if (contentRect.left < contentRect.right && contentRect.top < contentRect.bottom)
        for (const PointT<double>& h : handlePos)
            points.push_back(state.ContentsToImage(h));
    imageWindow->GetAssistantRW()->SetSnapPoints(points);
}

void Transform::ForceRefreshPressPos()
{
    if (!state.viewport)
        return;
    // The viewport position of the contents' origin shows how far things moved since originPos was
    // taken. If it went from (100, 50) to (90, 50), a press at (200, 80) becomes (190, 80).
    // Storing the new origin keeps the next call from adding the same movement again.
    const PointT<int> q = state.ContentsToScreen(PointT<int>(0, 0));
    pressPos = PointT<int>(pressPos.x + q.x - originPos.x, pressPos.y + q.y - originPos.y);
    originPos = q;
}

} // namespace Tavno::Document::XFormUtils
