// The placement tool's mouse: the hit test that picks a drag and its cursor, and the
// application of a drag, recomputed from the press at every step, with snapping, the locked
// aspect ratio and the minimum copy size.

#include "print/PrintPlacementTool.h"

#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"

#include <cmath>
#include <cstdlib>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;

namespace {

// In viewport pixels, like the guide tolerance below, so an edge or guide is equally easy to grab
// at every zoom.
constexpr int kHit = 3;
constexpr double kGuideHit = 3.0;
// One copy's image never gets narrower or lower than this, in preview pixels.
constexpr double kMinimumCopy = 10.0;

// Takes page inches to preview pixels with the preview dpi, and back with its inverse; one factor
// serves both axes.
RectT<double> times(const RectT<double>& r, double k) { return {r.left * k, r.top * k, r.right * k, r.bottom * k}; }

// Mouse positions are whole viewport pixels, so the edges are cut to integers too. The cut goes
// toward zero: 10.9 becomes 10 and -0.5 becomes 0.
RectT<int> truncatedView(const GPU::FastViewport* v, const RectT<double>& preview)
{
    const RectT<double> r = v->Image2Viewport(preview);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// The rectangle grown by the tolerance, with right and bottom exclusive: for edges at 100 and 200,
// x hits from 97 to 202.
bool hits(const RectT<int>& r, const PointT<int>& p)
{
    return p.x >= r.left - kHit && p.x < r.right + kHit && p.y >= r.top - kHit && p.y < r.bottom + kHit;
}

// Measures the distance to the edges' endless lines, not to the edges themselves, so callers must
// check hits() first or a point far above the rectangle could still count as on its left edge. On
// a rectangle too small to tell two opposite edges apart, left and top win. No flags means the
// interior, or a point off every edge line.
int edgesAt(const RectT<int>& r, const PointT<int>& p)
{
    int flags = 0;
    if (std::abs(p.x - r.left) <= kHit)
        flags |= PrintPlacementTool::edgeLeft;
    else if (std::abs(p.x - r.right) <= kHit)
        flags |= PrintPlacementTool::edgeRight;
    if (std::abs(p.y - r.top) <= kHit)
        flags |= PrintPlacementTool::edgeTop;
    else if (std::abs(p.y - r.bottom) <= kHit)
        flags |= PrintPlacementTool::edgeBottom;
    return flags;
}

// Expects at least one edge flag. One axis gives a straight arrow. Two give a diagonal one,
// falling for top-left and bottom-right, rising for the other two corners.
Qt::CursorShape cursorFor(int flags)
{
    const bool horizontal = flags & (PrintPlacementTool::edgeLeft | PrintPlacementTool::edgeRight);
    const bool vertical = flags & (PrintPlacementTool::edgeTop | PrintPlacementTool::edgeBottom);
    if (horizontal && !vertical)
        return Qt::SizeHorCursor;
    if (vertical && !horizontal)
        return Qt::SizeVerCursor;
    const bool falling = (flags & PrintPlacementTool::edgeLeft) ? (flags & PrintPlacementTool::edgeTop) != 0
                                                                : (flags & PrintPlacementTool::edgeBottom) != 0;
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

} // namespace

void setToNearest(const PointT<double>& shift, const PointT<int>& snapped, bool& heightGoverns)
{
    // With no axis snapped, the side the caller chose from the dragged edge stays in charge.
    if (!snapped.x && !snapped.y)
        return;
    // The snapped axis must govern: if the other did, restoring the aspect ratio would recompute
    // this one and pull it off the guide it has just reached.
    if (snapped.x && !snapped.y)
        heightGoverns = false;
    else if (!snapped.x && snapped.y)
        heightGoverns = true;
    else
        heightGoverns = !(shift.x < shift.y);
}

// Tries targets in a fixed order: guides, then the grid of copies, then the printable area.
// Besides the cursor, it leaves behind what the drag needs, guideIndex and guideOrientation for a
// guide or startRect for a rectangle, and so must run before ApplyMode. It also runs on plain
// hovering, when the caller drops the result.
int PrintPlacementTool::CheckMode(const PointT<int>& p)
{
    GPU::FastViewport* v = imageWindow ? ImageWindowMasterViewport() : nullptr;
    if (!v)
        return 0;
    const RectT<int> grid = truncatedView(v, times(imageRect, previewDpi.x));
    Assistant* assistant = imageWindow->GetAssistantRW();
    // Locked guides are passed over, so a press on one reaches the grid or printable area beneath
    // it.
    if (assistant && !assistant->GuidelinesLocked()) {
        guideIndex = -1;
        double best = 0.0;
        const std::vector<Guideline>& guides = assistant->GetGuidelines();
        for (int i = 0; i < int(guides.size()); ++i) {
            const Guideline& guide = guides[std::size_t(i)];
            double d;
            if (guide.orientation == Qt::Horizontal)
                d = std::abs(p.y - v->Image2Viewport(PointT<double>(0.0, guide.position)).y);
            else if (guide.orientation == Qt::Vertical)
                d = std::abs(p.x - v->Image2Viewport(PointT<double>(guide.position, 0.0)).x);
            else
                continue;
            // The first usable guide is taken whatever its distance, since best starts at 0 and
            // would otherwise beat them all. At equal distance the earlier guide stays.
            if (guideIndex < 0 || d < best) {
                guideIndex = i;
                best = d;
            }
        }
        if (guideIndex >= 0 && best < kGuideHit) {
            guideOrientation = int(guides[std::size_t(guideIndex)].orientation);
            v->SetCursor(QCursor(guideOrientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor));
            return dragGuide;
        }
        // The nearest guide was too far away, so its index must not remain as if it were held.
        guideIndex = -1;
    }
    // Outside page mode only guides can be dragged.
    if (params.printType != tPrintParams::printPage) {
        v->SetCursor(QCursor(Qt::ArrowCursor));
        return dragNone;
    }
    // With moveFit the grid cannot be taken hold of, but the search goes on, so the printable
    // area's edges still can.
    if (params.moveType != tPrintParams::moveFit && hits(grid, p)) {
        const int flags = edgesAt(grid, p);
        startRect = times(imageRect, previewDpi.x);
        if (!flags) {
            v->SetCursor(QCursor(Qt::SizeAllCursor));
            return dragMove;
        }
        v->SetCursor(QCursor(cursorFor(flags)));
        // Edges and kind share one word: the top-left corner of the grid gives 0x10 | 0x40 | 2 =
        // 0x52. Masking with 0xF gets the kind back.
        return flags | dragScale;
    }
    const RectT<double> pagePreview = PageRectPreview();
    const RectT<int> page = truncatedView(v, pagePreview);
    // Only the border of the printable area reacts; a press in its interior starts no drag.
    const int flags = hits(page, p) ? edgesAt(page, p) : 0;
    if (!flags) {
        v->SetCursor(QCursor(Qt::ArrowCursor));
        return dragNone;
    }
    v->SetCursor(QCursor(cursorFor(flags)));
    startRect = pagePreview;
    return flags | dragPage;
}

// Derived from the current drag. 0x100 is set when no left or right edge moves, 0x200 when no top
// or bottom edge does, so a corner sets neither. A horizontal guide, which moves only up and down,
// gets 0x100 like a top or bottom edge: 0x2f becomes 0x67, then 0x167.
SnapModeFlags PrintPlacementTool::GetSnapMode() const
{
    const int kind = mode & 0xF;
    int flags = kind == dragPage ? 0x0f : 0x2f;
    if (kind == dragScale || kind == dragPage) {
        if (!(mode & (edgeLeft | edgeRight)))
            flags |= 0x100;
        if (!(mode & (edgeTop | edgeBottom)))
            flags |= 0x200;
    }
    if (kind == dragGuide) {
        flags &= ~(0x8 | 0x40);
        flags |= 0x40;
        if (guideOrientation == Qt::Horizontal)
            flags |= 0x100;
        else if (guideOrientation == Qt::Vertical)
            flags |= 0x200;
    }
    return SnapModeFlags(flags);
}

// Each step starts from startRect and pressPoint, not from the previous step, so rounding and snap
// corrections never add up, and releasing Ctrl or moving back gives the same result as before.
void PrintPlacementTool::ApplyMode(const PointT<int>& pos, Qt::KeyboardModifiers modifiers)
{
    GPU::FastViewport* v = imageWindow ? ImageWindowMasterViewport() : nullptr;
    if (!v)
        return;
    PointT<double> q = v->Viewport2Image(PointT<double>(pos.x, pos.y));
    Assistant* assistant = imageWindow->GetAssistantRW();
    if (assistant)
        assistant->SetSnapLayers({PageRectPreview()});
    const bool snap = !(modifiers & Qt::ControlModifier) && CanSnap();
    const double px = previewDpi.x;
    switch (mode & 0xF) {
    case dragMove: {
        // The whole moved rectangle is offered for snapping. The correction is added to the
        // pointer position, so the translation below already includes it.
        if (snap)
            q += SnapToGuides(startRect.translated(q - pressPoint));
        // Back to inches: with 72 preview dpi, a left edge at 72 dragged by 36 pixels lands at 108
        // / 72 = 1.5 inches.
        imageRect = times(startRect.translated(q - pressPoint), 1.0 / px);
        params.offset = PointT<double>(imageRect.left, imageRect.top);
        emit UserMove(params.offset);
        break;
    }
    case dragScale: {
        const RectT<double> r = MouseScaleRect(q, true, snap);
        imageRect = times(r, 1.0 / px);
        const double W = imageRect.width();
        const double f = params.frame ? params.frameSize : 0.0;
        // Frames and gaps keep their size, so the scale comes from one copy's image alone. A grid
        // 10 inches wide with two copies, a 0.5 gap and 0.25 frames leaves (10 - 0.5) / 2 - 0.5 =
        // 4.25 inches; for an image 8.5 inches wide the scale is 0.5.
        const double w = params.printType == tPrintParams::printPage
                             ? (W - params.space * (params.copiesHor - 1)) / params.copiesHor - 2.0 * f
                             : W - 2.0 * f;
        if (params.imageSize.width > 0.0)
            params.scale = w / params.imageSize.width;
        // A resize from the left or top, or a centred one, also shifts the grid's origin, so the
        // offset is reported along with the scale.
        params.offset = PointT<double>(imageRect.left, imageRect.top);
        emit ScaleChanged(params.scale);
        emit UserMove(params.offset);
        break;
    }
    case dragPage: {
        const RectT<double> r = MouseScaleRect(q, false, snap);
        // From preview pixels to printer dots: at 600 dots and 72 preview pixels per inch, 36
        // pixels become 300 dots.
        const double k = params.resolution / px;
        RectT<int> dots(int(r.left * k), int(r.top * k), int(r.right * k), int(r.bottom * k));
        if (dots.left < dots.right && dots.top < dots.bottom) {
            dots.left = std::max(dots.left, params.paperRect.left);
            dots.top = std::max(dots.top, params.paperRect.top);
            dots.right = std::min(dots.right, params.paperRect.right);
            dots.bottom = std::min(dots.bottom, params.paperRect.bottom);
        }
        // Unlike a move or resize, this step leaves params alone: the new area is only announced.
        emit PageChanged(dots);
        break;
    }
    case dragGuide: {
        if (snap)
            q += SnapToGuides(q);
        if (assistant) {
            std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
            if (guideIndex >= 0 && guideIndex < int(guides.size())) {
                Guideline& guide = guides[std::size_t(guideIndex)];
                // A vertical guide is placed by its x, a horizontal one by its y; the pointer's
                // other coordinate is ignored.
                guide.position = guide.orientation == Qt::Vertical ? q.x : q.y;
                assistant->RefreshGuidelines();
            }
        }
        break;
    }
    default:
        break;
    }
}

// Returns startRect resized by the pointer's way since the press. sx and sy say whether a positive
// shift grows (1) or shrinks (-1) the size; ax and ay are the part of the shift the left and top
// edges take, and ax + sx and ay + sy the part of the right and bottom ones.
RectT<double> PrintPlacementTool::MouseScaleRect(const PointT<double>& mouse, bool locked, bool snap)
{
    const RectT<double> R = startRect;
    PointT<double> d = mouse - pressPoint;
    const int edges = mode & (edgeLeft | edgeRight | edgeTop | edgeBottom);
    double sx = 1, sy = 1, ax = 0, ay = 0;
    bool heightGoverns = true;
    enum { probeLeftEdge, probeRightEdge, probeTopEdge, probeBottomEdge, probeCorner } probe = probeCorner;
    switch (edges) {
    case edgeLeft:
        d.y = 0;
        // The right edge stays put (ax + sx = 0) and the height change is split around the middle.
        // For a 100 × 50 image without frame, locked, d.x = -20 makes the width 120 and the height
        // 60, so d.y = -10: the top rises by 5 and the bottom drops by 5.
        sx = -1, sy = -1, ax = 1, ay = 0.5, heightGoverns = false, probe = probeLeftEdge;
        break;
    case edgeRight:
        d.y = 0;
        sx = 1, sy = 1, ax = 0, ay = -0.5, heightGoverns = false, probe = probeRightEdge;
        break;
    case edgeTop:
        d.x = 0;
        sx = -1, sy = -1, ax = 0.5, ay = 1, probe = probeTopEdge;
        break;
    case edgeBottom:
        d.x = 0;
        sx = 1, sy = 1, ax = -0.5, ay = 0, probe = probeBottomEdge;
        break;
    // For a corner the opposite corner stays fixed, and the height governs unless a snap decides
    // otherwise.
    case edgeTop | edgeLeft: sx = -1, sy = -1, ax = 1, ay = 1; break;
    case edgeTop | edgeRight: sx = 1, sy = -1, ax = 0, ay = 1; break;
    case edgeBottom | edgeLeft: sx = -1, sy = 1, ax = 1, ay = 0; break;
    case edgeBottom | edgeRight: sx = 1, sy = 1, ax = 0, ay = 0; break;
    default: return R;
    }
    // Runs before snapping too, so that the points probed below are where the edges would really
    // land.
    d = ScaleWithAspect(R, d, sx, sy, locked, heightGoverns);
    if (snap) {
        PointT<double> shift;
        const double dx = d.x, dy = d.y;
        switch (probe) {
        case probeLeftEdge:
            // Both ends of the moving edge are probed, at their places after the centred change of
            // the other side.
            shift = SnapToGuides(std::vector<PointT<double>>{{R.left + dx, R.bottom - dy / 2}, {R.left + dx, R.top + dy / 2}});
            break;
        case probeRightEdge:
            shift = SnapToGuides(std::vector<PointT<double>>{{R.right + dx, R.bottom + dy / 2}, {R.right + dx, R.top - dy / 2}});
            break;
        case probeTopEdge:
            shift = SnapToGuides(std::vector<PointT<double>>{{R.left + dx / 2, R.top + dy}, {R.right - dx / 2, R.top + dy}});
            break;
        case probeBottomEdge:
            shift = SnapToGuides(std::vector<PointT<double>>{{R.left - dx / 2, R.bottom + dy}, {R.right + dx / 2, R.bottom + dy}});
            break;
        case probeCorner:
            shift = SnapToGuides(PointT<double>((sx < 0 ? R.left : R.right) + dx, (sy < 0 ? R.top : R.bottom) + dy));
            break;
        }
        d += shift;
        if (locked)
            setToNearest(shift, SnapAxes(), heightGoverns);
        // The snap shift may have broken the aspect ratio or gone below the minimum size, so both
        // are applied once more.
        d = ScaleWithAspect(R, d, sx, sy, locked, heightGoverns);
    }
    return {R.left + ax * d.x, R.top + ay * d.y, R.right + (ax + sx) * d.x, R.bottom + (ay + sy) * d.y};
}

// Corrects a shift so that the resized grid keeps its limits. The aspect ratio belongs to one
// copy's image, not to the grid, whose frames and gaps do not scale. The printable area's drag
// comes through here as well, unlocked, and so keeps room for the same grid of smallest copies.
PointT<double> PrintPlacementTool::ScaleWithAspect(const RectT<double>& R, PointT<double> d, double sx, double sy,
                                                   bool locked, bool heightGoverns) const
{
    const double p = previewDpi.x;
    const double F = params.frame ? params.frameSize * p : 0.0;
    const double S = params.space * p;
    const bool page = params.printType == tPrintParams::printPage;
    const int cols = page ? params.copiesHor : 1, rows = page ? params.copiesVert : 1;
    const double W = R.width(), H = R.height();
    // w and h give one copy's image size from the grid's size; X and Y are their inverses. With
    // three columns, gaps of 6 and frames of 2, an image 10 wide needs a grid of (4 + 10) * 3 + 12
    // = 54.
    auto w = [&](double X) { return (X - (cols - 1) * S) / cols - 2.0 * F; };
    auto h = [&](double Y) { return (Y - (rows - 1) * S) / rows - 2.0 * F; };
    auto X = [&](double width) { return (2.0 * F + width) * cols + (cols - 1) * S; };
    auto Y = [&](double height) { return (2.0 * F + height) * rows + (rows - 1) * S; };
    // An image without a size has no aspect ratio, so it is resized freely; this also keeps the
    // divisions below away from zero.
    if (!locked || params.imageSize.width <= 0.0 || params.imageSize.height <= 0.0) {
        if (h(H + sy * d.y) < kMinimumCopy)
            d.y = (Y(kMinimumCopy) - H) / sy;
        if (w(W + sx * d.x) < kMinimumCopy)
            d.x = (X(kMinimumCopy) - W) / sx;
        return d;
    }
    const double a = params.imageSize.width / params.imageSize.height;
    if (heightGoverns) {
        double hh = h(H + sy * d.y);
        if (hh < kMinimumCopy) {
            hh = kMinimumCopy;
            d.y = (Y(kMinimumCopy) - H) / sy;
        }
        // With aspect 1.5, two columns, gaps of 10 and frames of 5, an image height of 100 gives a
        // width of 150 and a grid width of (10 + 150) * 2 + 10 = 330.
        d.x = (X(hh * a) - W) / sx;
    } else {
        double hh = w(W + sx * d.x) / a;
        if (hh < kMinimumCopy) {
            hh = kMinimumCopy;
            d.x = (X(kMinimumCopy * a) - W) / sx;
        }
        d.y = (Y(hh) - H) / sy;
    }
    return d;
}

// ---- mouse and keys ------------------------------------------------------------------------

void PrintPlacementTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                      Qt::MouseButton button, bool&, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* v = imageWindow ? ImageWindowMasterViewport() : nullptr;
    if (!v || button != Qt::LeftButton)
        return;
    // Set even if the press takes hold of nothing: until the release, moves then neither test for
    // targets nor change the cursor.
    dragging = true;
    lastMousePos = pos;
    pressPoint = v->Viewport2Image(PointT<double>(pos.x, pos.y));
    mode = CheckMode(pos);
    // The grid's place as shown: in an anchored mode the stored offset is not where it is.
    pressOffset = PointT<double>(imageRect.left, imageRect.top);
    // Kept for CancelDrag, and so read before the first ApplyMode below can change them.
    pressScale = params.scale;
    pressPageRect = params.pageRect;
    if ((mode & 0xF) == dragGuide)
        if (Assistant* assistant = imageWindow->GetAssistantRW()) {
            const std::vector<Guideline>& guides = assistant->GetGuidelines();
            if (guideIndex >= 0 && guideIndex < int(guides.size()))
                pressGuidePosition = guides[std::size_t(guideIndex)].position;
        }
    BeginSnapping();
    // Applied without any movement yet, so a grid or guide already near a snap target can jump to
    // it on the press.
    if (mode)
        ApplyMode(pos, modifiers);
}

void PrintPlacementTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool&,
                                     unsigned long, const TabletInfo*)
{
    if (!imageWindow || !ImageWindowMasterViewport())
        return;
    if (!dragging) {
        CheckMode(pos);
        return;
    }
    // Remembered for key events, which bring no position of their own.
    lastMousePos = pos;
    if (mode)
        ApplyMode(pos, modifiers);
    Redraw(true, true);
}

void PrintPlacementTool::CancelDrag()
{
    switch (mode & 0xF) {
    case dragMove:
    case dragScale:
        params.scale = pressScale;
        params.offset = pressOffset;
        // A move never touched the scale, so only a resize reports it.
        if ((mode & 0xF) == dragScale)
            emit ScaleChanged(params.scale);
        emit UserMove(params.offset);
        break;
    case dragPage:
        // The drag only announced areas, so announcing the one from the press undoes it.
        emit PageChanged(pressPageRect);
        break;
    case dragGuide:
        if (Assistant* assistant = imageWindow->GetAssistantRW()) {
            std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
            // The list belongs to the assistant and may have changed since the press, so the index
            // is checked before use.
            if (guideIndex >= 0 && guideIndex < int(guides.size())) {
                guides[std::size_t(guideIndex)].position = pressGuidePosition;
                assistant->RefreshGuidelines();
            }
        }
        break;
    default:
        break;
    }
    // The release that follows ends nothing: a guide is not dropped where the pointer is then.
    dragging = false;
    mode = dragNone;
    EndSnapping();
    Redraw(true, true);
}

void PrintPlacementTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                    unsigned long)
{
    if (!dragging || !imageWindow || !ImageWindowMasterViewport())
        return;
    // The drag's Escape, not the page's: the page stays open. A press that took hold of nothing
    // leaves Escape to the page.
    if (key == unsigned(Qt::Key_Escape) && mode != dragNone) {
        handled = true;
        // An Escape held down since before the drag arrives as a repeat: it is kept from the page
        // but cancels nothing.
        if (!autoRepeat)
            CancelDrag();
        return;
    }
    // Pressing Ctrl in mid-drag thus turns snapping off at once, without waiting for the mouse to
    // move.
    if (mode)
        ApplyMode(lastMousePos, modifiers);
    Redraw(true, true);
}

void PrintPlacementTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                      unsigned long timeMs)
{
    // A release re-applies the drag under the modifiers now held; Escape acts on its press only.
    if (key == unsigned(Qt::Key_Escape))
        return;
    OnKeyPress(key, modifiers, autoRepeat, handled, timeMs);
}

// Applies no last step: the result is that of the latest move or key.
void PrintPlacementTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                        Qt::MouseButton button, bool&, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* v = imageWindow ? ImageWindowMasterViewport() : nullptr;
    if (!v || button != Qt::LeftButton)
        return;
    dragging = false;
    // A guide dropped outside the viewport is deleted. In a view 800 wide, x = 799 keeps it and x
    // = 800 removes it.
    if ((mode & 0xF) == dragGuide &&
        (pos.x < 0 || pos.y < 0 || pos.x >= v->width() || pos.y >= v->height())) {
        if (Assistant* assistant = imageWindow->GetAssistantRW()) {
            std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
            if (guideIndex >= 0 && guideIndex < int(guides.size())) {
                guides.erase(guides.begin() + guideIndex);
                assistant->RefreshGuidelines();
            }
        }
    }
    EndSnapping();
}

} // namespace Tavno::DataView
