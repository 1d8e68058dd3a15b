// The free transform's editing: drag steps (pivot, move, rotate, scale, skew) with snapping on a
// trial state, programmatic changes and commands, the local commit of undo records, the pivot
// reset and the update and auto-scroll timers.
#include "view/window/XFormTransform.h"

#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Tavno::Document::XFormUtils {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// 180 / pi in single precision, widened: the free transform's own degree factor.
constexpr double kDegreesPerRadian = 57.295780181884766;
// One tolerance serves image units, scale ratios, shears and degrees alike.
constexpr double kTolerance = 1e-6;
// The tangent grows without bound towards 90 degrees, so skew angles stop short of it.
constexpr double kMaxSkewDegrees = 89.0;

bool Near(const PointT<double>& a, const PointT<double>& b)
{
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance;
}

// A NaN compares false here, so an unusable snap offset counts as none.
bool Beyond(const PointT<double>& offset)
{
    return std::fabs(offset.x) > kTolerance || std::fabs(offset.y) > kTolerance;
}

PointT<double> ToDouble(const PointT<int>& p)
{
    return {double(p.x), double(p.y)};
}

// Into [-180, 180]. By a remainder, not by steps of 360: past 2^32 degrees a step no longer
// changes a float, and the loop never ended. Only finite angles come here.
float Wrapped(float angle)
{
    // The remainder keeps its sign and lies between -360 and 360, so one correction is enough: 270
    // becomes -90, -190 becomes 170, and 540 gives 180, which stays.
    double a = std::fmod(double(angle), 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a < -180.0)
        a += 360.0;
    return float(a);
}

// Halves away from zero.
float RoundedTo(float angle, double unit)
{
    // With a unit of 5, 12.5 is 2.5 units, rounded to 3, giving 15.
    return float(std::round(double(angle) / unit) * unit);
}

// The offset of image units through the matrix's linear part.
PointT<double> ThroughLinear(const Tavno::tAffineTransform<double>& m, const PointT<double>& v)
{
    // An offset is a difference of two points, so the matrix's translation must be left out.
    return {v.x * m.m[0] + v.y * m.m[3], v.x * m.m[1] + v.y * m.m[4]};
}

PointT<double> ClampedAngles(const PointT<double>& a)
{
    return {std::clamp(a.x, -kMaxSkewDegrees, kMaxSkewDegrees), std::clamp(a.y, -kMaxSkewDegrees, kMaxSkewDegrees)};
}

// The handles a scale or skew drag snaps: a corner its own point, an edge handle also its
// two neighbours; the pivot none.
std::vector<int> SnappedHandles(int handle)
{
    if (handle < 0 || handle >= kHandleCount)
        return {};
    if (handle % 2 == 0)
        return {handle};
    // The neighbours wrap around: handle 7 gives 6, 7 and 0, the whole left edge.
    return {(handle + kHandleCount - 1) % kHandleCount, handle, (handle + 1) % kHandleCount};
}

} // namespace

// The trial's matrices must be up to date, since the handles are taken through them, and the
// indices must lie within 0 to 7; neither is checked here.
std::vector<PointT<double>> Transform::TrialHandles(const sXFromState& trial, const std::vector<int>& which) const
{
    std::vector<PointT<double>> points;
    points.reserve(which.size());
    for (int k : which)
        points.push_back(trial.ContentsToImage(handlePos[k]));
    return points;
}

PointT<double> Transform::SnapOffset(const std::vector<PointT<double>>& points)
{
    // An empty list comes from a drag without a handle of its own and must not reach the
    // assistant.
    if (points.empty() || !CanSnap())
        return {0.0, 0.0};
    return SnapToGuides(points);
}

// ---- drag steps -----------------------------------------------------------------------------

void Transform::UpdateShapeByMouse()
{
    if (imageWindow)
        UpdateShapeByMouse(imageWindow->CurrentMousePosition());
}

void Transform::UpdateShapeByMouse(const PointT<int>& p)
{
    // The drag steps convert through both the current state and the one at the press, so both need
    // their viewport.
    if (!viewport || !state.viewport || !startState.viewport)
        return;
    // Tested before the operation because the pivot's mode word also carries xfmMove and would
    // otherwise move the contents.
    if (modeWord & xfbPivot) {
        DragPivot(p);
        return;
    }
    bool changed = false;
    switch (modeWord & kOperationMask) {
    case xfmNone:
        return;
    case xfmMove:
        changed = DragMove(p);
        break;
    case xfmRotate:
        changed = DragRotate(p);
        break;
    case xfmScale:
        changed = DragScale(p);
        break;
    case xfmSkew:
        changed = DragSkew(p);
        break;
    default:
        UpdateDecorations();
        return;
    }
    if (!changed)
        return;
    // The drag steps write only a field of the state. The matrices must follow before
    // UpdateDecorations, which places everything through state.forward.
    state.UpdateMatrices();
    UpdateDecorations();
}

void Transform::DragPivot(const PointT<int>& p)
{
    PointT<double> contents;
    if (CanSnap()) {
        // Guides lie in image coordinates, so the pointer is snapped there and only then taken
        // back into contents.
        PointT<double> image = viewport->Viewport2Image(ToDouble(p));
        const PointT<double> offset = SnapToGuides(image);
        image = {image.x + offset.x, image.y + offset.y};
        contents = state.ImageToContents(image);
    } else {
        contents = state.ScreenToContents(ToDouble(p));
    }
    if (contents != pivotPos) {
        pivotPos = contents;
        // Stored relative to the centre, the form from which UpdateContentRect rebuilds the pivot
        // when the contents change size.
        pivotOffset = {contents.x - (contentRect.left + contentRect.right) / 2,
                       contents.y - (contentRect.top + contentRect.bottom) / 2};
        // Added to the flags already pending, so other changes waiting in the record are kept.
        pendingUndo.changed |= XFormUndoItem::kPivotChanged;
    }
    // The state's pivot moves only with the content rectangle or a reset.
    UpdatePivotDecorations();
}

bool Transform::DragMove(const PointT<int>& p)
{
    // Every step measures from the press and the start state, not from the previous step, so
    // rounding does not add up. Press (10, 10), pointer (15, 12) and a start translation of (100,
    // 0) give (105, 2).
    const PointT<double> a = viewport->Viewport2Image(ToDouble(pressPos));
    PointT<double> b = viewport->Viewport2Image(ToDouble(p));
    auto translationFor = [&](const PointT<double>& to) {
        return PointT<double>(to.x - a.x + startState.translation.x, to.y - a.y + startState.translation.y);
    };
    PointT<double> t = translationFor(b);
    if (CanSnap()) {
        // Snapping is tried on a copy, so the state is untouched if the step turns out to change
        // nothing.
        sXFromState trial = state;
        trial.translation = t;
        trial.UpdateMatrices();
        // All eight handles are offered, so any corner or edge centre of the moved contents can
        // catch a guide.
        const PointT<double> offset = SnapOffset(TrialHandles(trial, {0, 1, 2, 3, 4, 5, 6, 7}));
        if (Beyond(offset)) {
            b = {b.x + offset.x, b.y + offset.y};
            t = translationFor(b);
        }
    }
    if (Near(t, state.translation))
        return false;
    state.translation = t;
    return true;
}

bool Transform::DragRotate(const PointT<int>& p)
{
    // The pivot's place on the screen is taken through the start state, so the centre of rotation
    // does not drift during the drag.
    const PointT<double> c = startState.ContentsToScreen(state.pivot);
    const double turned = (std::atan2(p.y - c.y, p.x - c.x) - std::atan2(pressPos.y - c.y, pressPos.x - c.x)) *
                          kDegreesPerRadian;
    // The difference of two atan2 results jumps at 180 degrees: from 170 to -170 it is -340.
    // Wrapping turns that into the intended 20.
    float angle = Wrapped(startState.angle + float(turned));
    angle = rotateBySteps ? RoundedTo(angle, 5.0) : RoundedTo(angle, 0.01);
    // Compared after rounding, so small pointer movements that do not alter the angle cause no
    // redraw.
    if (std::fabs(double(angle) - double(state.angle)) <= 0.01)
        return false;
    state.angle = angle;
    return true;
}

PointT<double> Transform::DragContents(const PointT<int>& p) const
{
    // The start state's matrices do not change during a drag, so the same pointer position gives
    // the same value however often the state was updated in between.
    const PointT<double> c = startState.ImageToContents(startState.ScreenToImage(ToDouble(p)));
    return {c.x - state.pivot.x, c.y - state.pivot.y};
}

// Shared by scaling and skewing, which differ in valueFor and the field written. The state is
// written only at the end, so a refusal on either call leaves it as it was.
bool Transform::EdgeDrag(int handle, PointT<double> b, const DragValue& valueFor, PointT<double> sDocXForm::*field)
{
    PointT<double> value;
    if (!valueFor(b, value))
        return false;
    if (CanSnap()) {
        sXFromState trial = state;
        trial.*field = value;
        trial.UpdateMatrices();
        // The handles are placed as the unsnapped value would put them, and their distance to a
        // guide corrects the pointer.
        const PointT<double> offset = SnapOffset(TrialHandles(trial, SnappedHandles(handle)));
        if (Beyond(offset)) {
            // Image units into the contents units of b.
            const PointT<double> d = ThroughLinear(startState.inverse, offset);
            b = {b.x + d.x, b.y + d.y};
            // The value is computed anew from the corrected point but not snapped a second time.
            if (!valueFor(b, value))
                return false;
        }
    }
    if (Near(value, state.*field))
        return false;
    state.*field = value;
    return true;
}

bool Transform::DragScale(const PointT<int>& p)
{
    const int handle = HandleOfMode(modeWord);
    const bool topBottom = handle == 1 || handle == 5, leftRight = handle == 3 || handle == 7;
    const bool middleRow = (kHandleBits[handle] & xfbMiddle) != 0;
    const PointT<double> a = DragContents(pressPos);
    auto scaleFor = [&](const PointT<double>& b, PointT<double>& out) {
        // The ratio of the two distances from the pivot: pressed at 50 and now at 75 gives 1.5,
        // and a start scale of 2 becomes 3.
        PointT<double> ratio(b.x / a.x, b.y / a.y);
        // A press on the pivot's row or column gives no ratio on that axis: it stays.
        if (!std::isfinite(ratio.x))
            ratio.x = 1.0;
        if (!std::isfinite(ratio.y))
            ratio.y = 1.0;
        if (!keepProportions) {
            // An edge handle drives a single axis; a corner keeps both ratios.
            if (topBottom)
                ratio.x = 1.0;
            if (leftRight)
                ratio.y = 1.0;
        } else if (!middleRow) {
            // With kept proportions the vertical ratio rules, except on the middle row. An edge
            // handle passes on only its size: dragging handle 1 across the pivot to -0.5 mirrors
            // vertically and leaves x at 0.5, while a corner mirrors both axes.
            ratio.x = topBottom ? std::fabs(ratio.y) : ratio.y;
        } else {
            ratio.y = leftRight ? std::fabs(ratio.x) : ratio.x;
        }
        // A ratio of 0 would make the contents singular.
        if (std::fabs(ratio.x) <= kTolerance || std::fabs(ratio.y) <= kTolerance)
            return false;
        // Multiplied onto the scale at the press, not the current one, or the factor would
        // compound with every step.
        out = {ratio.x * startState.scale.x, ratio.y * startState.scale.y};
        return true;
    };
    return EdgeDrag(handle, DragContents(p), scaleFor, &sDocXForm::scale);
}

bool Transform::DragSkew(const PointT<int>& p)
{
    // The comparison below is written as a negated >= so that a NaN size is refused too.
    const double w = std::trunc(contentRect.width()), h = std::trunc(contentRect.height());
    // Contents under a pixel have no shear angles (their conversion divides zero by zero).
    if (!(w >= 1.0 && h >= 1.0) || startState.contents.width() < 1 || startState.contents.height() < 1)
        return false;
    const int handle = HandleOfMode(modeWord);
    const int bits = kHandleBits[handle];
    const double sx0 = startState.scale.x, sy0 = startState.scale.y;
    const PointT<double> a = DragContents(pressPos);
    const PointT<double> start = startState.ShearToAngles();
    // The pointer's travel along the edge divided by the extent across it is the tangent of the
    // added angle. At height 100 and scale 1, moving the bottom edge by 100 gives u = 1 and so 45
    // degrees.
    auto shearFor = [&](const PointT<double>& b, PointT<double>& out) {
        double u = 0.0, v = 0.0;
        if (!(bits & (xfbTop | xfbBottom))) {
            v = (b.y - a.y) / (w * sx0 / std::fabs(sy0));
            // Opposite edges shear opposite ways for the same travel, and a mirrored axis swaps
            // them. The sign is turned so that the gripped edge follows the pointer.
            if (((bits & xfbLeft) && sy0 > 0) || ((bits & xfbRight) && sy0 < 0))
                v = -v;
        } else {
            u = (b.x - a.x) / (h * sy0 / std::fabs(sx0));
            if (((bits & xfbTop) && sx0 > 0) || ((bits & xfbBottom) && sx0 < 0))
                u = -u;
        }
        // The change is added to the starting skew as an angle, not as a shear, so the limit
        // applies to the total.
        const PointT<double> angles = ClampedAngles(
            PointT<double>(start.x + std::atan(u) * kDegreesPerRadian, start.y + std::atan(v) * kDegreesPerRadian));
        out = startState.AnglesToShear(angles);
        return std::isfinite(out.x) && std::isfinite(out.y);
    };
    return EdgeDrag(handle, DragContents(p), shearFor, &sDocXForm::shear);
}

// ---- programmatic changes -------------------------------------------------------------------

void Transform::UpdateShape(const PointT<double>& v)
{
    // Unlike a drag, the amount is relative to the current state, so repeated calls add up. Its
    // meaning depends on the operation: a distance, degrees in x, two factors or two angles.
    const int operation = modeWord & kOperationMask;
    if (operation == xfmNone || (modeWord & xfbPivot))
        return;
    switch (operation) {
    case xfmMove:
        state.translation = {state.translation.x + v.x, state.translation.y + v.y};
        break;
    case xfmRotate: {
        // A turn that is not a finite float would leave the contents without a matrix.
        const float turned = state.angle + float(v.x);
        if (!std::isfinite(turned))
            return;
        // From 170, a turn of 20 gives 190 and is stored as -170.
        state.angle = RoundedTo(Wrapped(turned), 0.01);
        break;
    }
    case xfmScale:
        // A zero factor mirrors; a NaN counts as non-zero.
        if (v.x != 0.0 && v.y != 0.0) {
            state.scale = {state.scale.x * v.x, state.scale.y * v.y};
        } else {
            // Reached when either factor is zero: (-1, 0) passes true, while (0, -1) and every
            // other such pair pass false.
            state.Flip(v.x == -1.0);
        }
        break;
    case xfmSkew: {
        if (std::fabs(v.x) <= kTolerance && std::fabs(v.y) <= kTolerance)
            return;
        // Contents under a pixel have no shear angles.
        if (state.contents.width() < 1 || state.contents.height() < 1)
            return;
        const PointT<double> a = state.ShearToAngles();
        // The limit holds for the sum: 80 degrees plus 20 ends at 89.
        const PointT<double> shear = state.AnglesToShear(ClampedAngles(PointT<double>(a.x + v.x, a.y + v.y)));
        if (!std::isfinite(shear.x) || !std::isfinite(shear.y))
            return;
        state.shear = shear;
        break;
    }
    default:
        if (imageWindow)
            UpdateDecorations();
        return;
    }
    // Reached only after a field was written. The matrices are renewed even when unbound, since
    // ApplyTransform may follow without a window.
    state.UpdateMatrices();
    if (imageWindow)
        UpdateDecorations();
}

void Transform::RunCommand(const sXFromLParam& parameters, bool)
{
    commandRunning = true;
    // UpdateShape takes its operation from the mode word, so the command borrows it; it is worked
    // out anew at the end.
    modeWord = parameters.mode;
    // Comes before the change, while the state is still the one the command starts from.
    PrepareCommand(false);
    UpdateShape(parameters.value);
    commandRunning = false;
    ApplyTransform(true);
    if (imageWindow) {
        // UpdateShape does not mark the pending record, so this hands one over only if
        // pendingUndo.changed was set elsewhere by now.
        LocalCommit();
        UpdateDecorations();
        UpdateTransformModeByMouse(imageWindow->CurrentMousePosition());
    } else {
        modeWord = 0;
    }
}

void Transform::LocalCommit()
{
    if (pendingUndo.changed == 0)
        return;
    // A copy, because the pending record is a member that goes on being used while the receiver
    // owns what it gets.
    auto* item = new XFormUndoItem(pendingUndo);
    TakeUndoItem(item);
    // Cleared only after the hand-over and before the signal, so a slot that commits again finds
    // nothing pending.
    pendingUndo.changed = 0;
    emit MenuActionStateChanged(1);
}

void Transform::ResetPivot()
{
    if (std::fabs(pivotOffset.x) <= kTolerance && std::fabs(pivotOffset.y) <= kTolerance)
        return;
    // Assigned, not added: the reset becomes a record of its own. The old offset has to be saved
    // before it is cleared below.
    pendingUndo.changed = XFormUndoItem::kPivotChanged;
    pendingUndo.pivotOffset = pivotOffset;
    pivotOffset = {0.0, 0.0};
    state.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2,
                                     (contentRect.top + contentRect.bottom) / 2));
    // Read back from the state, so the drawn pivot and the one used for the matrices agree.
    pivotPos = state.pivot;
    if (imageWindow)
        UpdatePivotDecorations();
    LocalCommit();
}

// ---- timers ---------------------------------------------------------------------------------

void Transform::SetUpdateXFormTimer(bool on)
{
    // A running timer is left alone; starting it again would push back the tick that is due.
    if (on && !updateTimer.isActive()) {
        updateInterval = 150;
        updateTimer.start(updateInterval, this);
    } else if (!on && updateTimer.isActive()) {
        updateTimer.stop();
    }
}

void Transform::RestartUpdateXFormTimer()
{
    // Starting an active timer begins its interval afresh, so the next preview comes a full
    // interval from now. A stopped timer stays stopped.
    if (updateTimer.isActive())
        updateTimer.start(updateInterval, this);
}

void Transform::SetAutoScrollTimer(bool on)
{
    if (on && !autoScrollTimer.isActive())
        autoScrollTimer.start(150, this);
    else if (!on && autoScrollTimer.isActive())
        autoScrollTimer.stop();
}

void Transform::timerEvent(QTimerEvent* event)
{
    // Both timers arrive here and are told apart only by their ids.
    if (event->timerId() == updateTimer.timerId()) {
        // A preview only of what changed since the last one.
        if (appliedState == state)
            return;
        // Remembered before the preview runs, so a change of state made during it is noticed at
        // the next tick.
        appliedState = state;
        ApplyTransform(false);
        return;
    }
    if (event->timerId() == autoScrollTimer.timerId()) {
        // With no step the timer keeps running idle, ready for the drag to lean on an edge again.
        if (std::fabs(autoScrollStep.x) <= kTolerance && std::fabs(autoScrollStep.y) <= kTolerance)
            return;
        if (!imageWindow)
            return;
        const PointT<double> pivot = imageWindow->ImagePivot();
        imageWindow->SetImagePivot(PointT<double>(pivot.x + autoScrollStep.x, pivot.y + autoScrollStep.y), true);
        // The grip is an image point. Its new place in the viewport becomes the press position, so
        // the drag goes on measuring from the same spot of the image.
        const PointT<int> q = imageWindow->Image2Viewport(autoScrollGrip);
        if (q == pressPos) {
            // The view has reached its limit.
            autoScrollStep = {0.0, 0.0};
            autoScrollTimer.stop();
            return;
        }
        pressPos = q;
        // A resting pointer sends no events, so the drag step is repeated at its last position to
        // keep the contents moving with the view.
        UpdateShapeByMouse(autoScrollPos);
        // The rotate cursor depends on the direction from pivot to pointer, which scrolling
        // changes although the pointer rests.
        if ((modeWord & kOperationMask) & xfmRotate)
            TransformModeCursor(autoScrollPos);
        return;
    }
    QObject::timerEvent(event);
}

} // namespace Tavno::Document::XFormUtils
