// The viewport's transform: mappings between image and viewport pixels, the pivot and scale
// with their clamping, snapping and announcements, fitting, the deferred transform and the
// choice of the base image.
#include "view/gpu/FastViewport.h"

#include "app/base/ImageScale.h"
#include "core/pyramid/DataPyramid.h"
#include "view/gpu/DrawItemGPU.h"
#include "view/gpu/SelectionDI.h"
#include "view/gpu/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using Detail::LineT;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using ViewMath::kEpsilon;
using ViewMath::RoundHalfAway;

namespace {

// Conversion to int drops the fraction toward zero, so 2.9 gives 2 and -0.5 gives 0. The integer
// Viewport2Image overloads thus put a point just left of or above the image on pixel 0.
int Truncate(double v)
{
    return static_cast<int>(v);
}

bool Finite(const PointT<double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The tolerance is absolute and includes the limit itself. A NaN on either side yields false, so
// NaN never counts as unchanged.
bool Near(double a, double b)
{
    return std::fabs(a - b) <= kEpsilon;
}

// Snapped: limited to the zoom ladder's ends and rounded to three decimals; otherwise
// truncated to six.
double SnapScale(double z, bool snap)
{
    if (snap) {
        const double lo = Tavno::ImageScale::MaxZoomOut().value();
        const double hi = Tavno::ImageScale::MaxZoomIn().value();
        if (z < lo)
            return lo;
        if (z > hi)
            return hi;
        // The limits are tested before rounding. Inside them, 0.33333 becomes 333.33, then 333,
        // then 0.333.
        return double(RoundHalfAway(z * 1000.0)) / 1000.0;
    }
    // 1/3 becomes 0.333333. A scale under one millionth becomes 0 here, which ApplyScale later
    // lifts to kEpsilon.
    return std::trunc(z * 1000000.0) / 1000000.0;
}

// What the image scale takes of a snapped value: at least epsilon, and exactly 1 near 1.
double ApplyScale(double z)
{
    // Zero and negative scales end here too. The Viewport2Image mappings divide by the stored
    // scale, so it must not reach zero.
    if (z < kEpsilon)
        return kEpsilon;
    // The float constant widens to about 0.999998987, slightly below 0.999999, so a scale
    // truncated to 0.999999 still becomes exactly 1.
    if (z >= double(0.999999f) && z <= 1.000001)
        return 1.0;
    return z;
}

} // namespace

// ---- mapping --------------------------------------------------------------------------------

PointT<double> FastViewport::OffsetOf(const DataPyramid* s) const
{
    const DrawItemWO* item = SourceOf(s);
    // A pyramid without an item, or one drawn as the main plane, counts as lying at the image
    // origin. Other items are shifted by their own offset, measured in base image pixels.
    if (!item || item->DrawEffect() == DataView::deMainPlane)
        return {0.0, 0.0};
    return item->BaseOffset();
}

// The offset is scaled with the point, while the translation is already in viewport pixels. With
// scale 2, translation 100 and offset 10, image x 50 maps to 100 - 100 + 20 = 20. Any change here
// has to be mirrored in Viewport2Image.
PointT<double> FastViewport::Image2Viewport(const PointT<double>& p, const DataPyramid* s) const
{
    const PointT<double> o = OffsetOf(s);
    const PointT<double>& sc = m_ImageScale;
    const PointT<double>& t = m_ViewTranslation;
    return {p.x * sc.x - t.x + o.x * sc.x, p.y * sc.y - t.y + o.y * sc.y};
}

PointT<int> FastViewport::Image2Viewport(const PointT<int>& p, const DataPyramid* s) const
{
    const PointT<double> v = Image2Viewport(PointT<double>(p.x, p.y), s);
    return {RoundHalfAway(v.x), RoundHalfAway(v.y)};
}

RectT<double> FastViewport::Image2Viewport(const RectT<double>& r, const DataPyramid* s) const
{
    const PointT<double> a = Image2Viewport(PointT<double>(r.left, r.top), s);
    const PointT<double> b = Image2Viewport(PointT<double>(r.right, r.bottom), s);
    return {a.x, a.y, b.x, b.y};
}

// The corners are rounded separately instead of rounding the width, so touching rectangles still
// touch. At scale 1.5 without translation, 0..1 and 1..2 become 0..2 and 2..3.
RectT<int> FastViewport::Image2Viewport(const RectT<int>& r, const DataPyramid* s) const
{
    const PointT<int> a = Image2Viewport(PointT<int>(r.left, r.top), s);
    const PointT<int> b = Image2Viewport(PointT<int>(r.right, r.bottom), s);
    return {a.x, a.y, b.x, b.y};
}

LineT<double> FastViewport::Image2Viewport(const LineT<double>& l, const DataPyramid* s) const
{
    return {Image2Viewport(l.p1(), s), Image2Viewport(l.p2(), s)};
}

LineT<int> FastViewport::Image2Viewport(const LineT<int>& l, const DataPyramid* s) const
{
    return {Image2Viewport(l.p1(), s), Image2Viewport(l.p2(), s)};
}

// A size has no position, so neither the translation nor the item offset takes part and no pyramid
// is needed.
SizeT<double> FastViewport::Image2Viewport(const SizeT<double>& size) const
{
    return {size.width * m_ImageScale.x, size.height * m_ImageScale.y};
}

SizeT<int> FastViewport::Image2Viewport(const SizeT<int>& size) const
{
    return {RoundHalfAway(size.width * m_ImageScale.x), RoundHalfAway(size.height * m_ImageScale.y)};
}

// Scale goes on the diagonal and the mapped image origin into elements 6 and 7, so the matrix
// agrees with the point overload. The remaining elements keep what the default constructor gives
// them.
Tavno::tAffineTransform<double> FastViewport::Image2Viewport(const DataPyramid* s) const
{
    const PointT<double> origin = Image2Viewport(PointT<double>(0.0, 0.0), s);
    Tavno::tAffineTransform<double> m;
    m.m[0] = m_ImageScale.x;
    m.m[4] = m_ImageScale.y;
    m.m[6] = origin.x;
    m.m[7] = origin.y;
    return m;
}

// Exact inverse of the point mapping: with scale 2, translation 100 and offset 10, viewport x 20
// gives 120 / 2 - 10 = 50.
PointT<double> FastViewport::Viewport2Image(const PointT<double>& v, const DataPyramid* s) const
{
    const PointT<double> o = OffsetOf(s);
    return {(v.x + m_ViewTranslation.x) / m_ImageScale.x - o.x, (v.y + m_ViewTranslation.y) / m_ImageScale.y - o.y};
}

// Truncates where the forward mapping rounds, so viewport pixels 0 and 1 at scale 2 both fall on
// image pixel 0.
PointT<int> FastViewport::Viewport2Image(const PointT<int>& v, const DataPyramid* s) const
{
    const PointT<double> p = Viewport2Image(PointT<double>(v.x, v.y), s);
    return {Truncate(p.x), Truncate(p.y)};
}

RectT<double> FastViewport::Viewport2Image(const RectT<double>& r, const DataPyramid* s) const
{
    const PointT<double> a = Viewport2Image(PointT<double>(r.left, r.top), s);
    const PointT<double> b = Viewport2Image(PointT<double>(r.right, r.bottom), s);
    return {a.x, a.y, b.x, b.y};
}

RectT<int> FastViewport::Viewport2Image(const RectT<int>& r, const DataPyramid* s) const
{
    const PointT<int> a = Viewport2Image(PointT<int>(r.left, r.top), s);
    const PointT<int> b = Viewport2Image(PointT<int>(r.right, r.bottom), s);
    return {a.x, a.y, b.x, b.y};
}

LineT<double> FastViewport::Viewport2Image(const LineT<double>& l, const DataPyramid* s) const
{
    return {Viewport2Image(l.p1(), s), Viewport2Image(l.p2(), s)};
}

LineT<int> FastViewport::Viewport2Image(const LineT<int>& l, const DataPyramid* s) const
{
    return {Viewport2Image(l.p1(), s), Viewport2Image(l.p2(), s)};
}

SizeT<double> FastViewport::Viewport2Image(const SizeT<double>& size) const
{
    return {size.width / m_ImageScale.x, size.height / m_ImageScale.y};
}

// Sizes round while points truncate: 5 viewport pixels at scale 2 give a size of 3, but coordinate
// 5 gives pixel 2.
SizeT<int> FastViewport::Viewport2Image(const SizeT<int>& size) const
{
    return {RoundHalfAway(size.width / m_ImageScale.x), RoundHalfAway(size.height / m_ImageScale.y)};
}

Tavno::tAffineTransform<double> FastViewport::Viewport2Image(const DataPyramid* s) const
{
    // The constant part of the inverse is translation / scale - offset, which is just where
    // viewport point 0,0 lands in the image.
    const PointT<double> origin = Viewport2Image(PointT<double>(0.0, 0.0), s);
    Tavno::tAffineTransform<double> m;
    m.m[0] = 1.0 / m_ImageScale.x;
    m.m[4] = 1.0 / m_ImageScale.y;
    m.m[6] = origin.x;
    m.m[7] = origin.y;
    return m;
}

// ---- base image and view rectangle ----------------------------------------------------------

DrawItemWO* FastViewport::VisibleBaseImage() const
{
    // A negative index means that no base is visible. Callers have to expect null.
    const int i = FirstVisibleBase();
    return i < 0 ? nullptr : m_Sources[std::size_t(i)];
}

double FastViewport::LevelZoom() const
{
    // Uses the horizontal scale only, and a device pixel ratio below 1 counts as 1. Scale 0.5 on a
    // screen with ratio 2 gives 1.0.
    return m_ImageScale.x * std::max(1.0, devicePixelRatioF());
}

SizeT<int> FastViewport::BaseImageSize() const
{
    const DrawItemWO* base = VisibleBaseImage();
    const auto* pyramid = base ? qobject_cast<const DataPyramid*>(base->Object()) : nullptr;
    // No visible base, an object of another type and a pyramid without levels all give 0 by 0,
    // which the pivot, fitting and EmitBaseImage code treats as having no image.
    if (!pyramid || pyramid->levelCount() == 0)
        return {0, 0};
    return pyramid->size();
}

SizeT<double> FastViewport::VirtImageSize() const
{
    const SizeT<int> b = BaseImageSize();
    return {b.width * m_ImageScale.x, b.height * m_ImageScale.y};
}

RectT<double> FastViewport::ImageViewRect(const DataPyramid* pyramid, bool clip) const
{
    const PointT<double> a = Viewport2Image(PointT<double>(0.0, 0.0), pyramid);
    const PointT<double> b = Viewport2Image(PointT<double>(double(width()), double(height())), pyramid);
    RectT<double> r(a.x, a.y, b.x, b.y);
    if (clip && !r.isEmpty()) {
        SizeT<int> size = BaseImageSize();
        // The corners are in the given pyramid's own pixels, so its size has to replace that of
        // the base as the clipping limit.
        if (pyramid)
            size = pyramid->levelCount() > 0 ? pyramid->size() : SizeT<int>(0, 0);
        r = {std::max(r.left, 0.0), std::max(r.top, 0.0), std::min(r.right, double(size.width)),
             std::min(r.bottom, double(size.height))};
    }
    return r;
}

RectT<double> FastViewport::AntsBounds() const
{
    RectT<double> out;
    for (const DrawItemWO* item : m_Sources) {
        if (item->DrawEffect() != DataView::deSelection || !item->IsVisible())
            continue;
        const auto* selection = dynamic_cast<const SelectionDI*>(item);
        if (!selection)
            continue;
        // Each selection reports bounds relative to itself. Adding its offset brings them into
        // base image pixels, where they can be united and then clipped to the base.
        out |= selection->LocalBounds().translated(item->BaseOffset());
    }
    if (out.isEmpty())
        return {0.0, 0.0, 0.0, 0.0};
    const SizeT<int> base = BaseImageSize();
    out = out & RectT<double>(0.0, 0.0, base.width, base.height);
    return out.isEmpty() ? RectT<double>(0.0, 0.0, 0.0, 0.0) : out;
}

// ---- pivot and scale ------------------------------------------------------------------------

void FastViewport::SetImagePivot(const PointT<int>& pivot, bool checkSame)
{
    SetImagePivot(PointT<double>(pivot.x, pivot.y), checkSame);
}

void FastViewport::SetImagePivot(const PointT<double>& p, bool checkSame)
{
    // A non-finite pivot would reach integer rounding: it changes nothing.
    if (!Finite(p))
        return;
    const SizeT<int> base = BaseImageSize();
    const double W = double(width()), H = double(height());
    // Share of the view that the scaled image must exceed before it can be scrolled: with outer
    // bounds, more than half of the view is enough.
    const double f = UseOuterBounds ? 0.5 : 1.0;
    auto axis = [&](double extent, double scale, double view, double pivot, bool free) {
        const double v = extent * scale;
        // Without an image the extent is 0, so the translation settles at 0.
        if (std::fabs(v) <= kEpsilon)
            return 0.0;
        double t;
        // A free axis centres the pivot without any limit. A positive m_SpecialPivot frees x and a
        // negative one frees y.
        if (free) {
            t = scale * pivot - view / 2.0;
        } else if (f * view >= v) {
            // Centres a small image and ignores the pivot. An image 400 wide in a view of 1000
            // gets -300, which puts its left edge at viewport x 300.
            t = v / 2.0 - view / 2.0;
        } else {
            // Outer bounds let an image edge travel to the middle of the view. For a view of 800
            // and a scaled image of 2000 the range is 0..1200 without them and -400..1600 with
            // them.
            const double m = UseOuterBounds ? view / 2.0 : 0.0;
            const double u = scale * pivot - view / 2.0;
            t = u < -m ? -m : std::min(u, v - view + m);
        }
        // Whole-pixel translations keep the image from landing between viewport pixels.
        return double(RoundHalfAway(t));
    };
    const double tx = axis(base.width, m_ImageScale.x, W, p.x, m_SpecialPivot >= 1);
    const double ty = axis(base.height, m_ImageScale.y, H, p.y, m_SpecialPivot < 0);
    // This leaves before the pivot is stored, so a move that the clamping cancels causes no signal
    // and no repaint.
    if (checkSame && Near(tx, m_ViewTranslation.x) && Near(ty, m_ViewTranslation.y))
        return;
    // Must be stored before ImageViewRect is called below, because that maps through this member.
    m_ViewTranslation = {tx, ty};
    PointT<double> pivot = p;
    // Without an image nothing is shown: the pivot is kept as given.
    if (m_SpecialPivot == 0 && base.width > 0 && base.height > 0) {
        // Clamping may have kept the requested pivot off centre, so the pivot becomes the centre
        // really shown. At scale 2 in a view of 800, a pivot of 100 clamps to translation 0, shows
        // 0..400 and is stored as 200.
        const RectT<double> shown = ImageViewRect(nullptr, false);
        pivot = {(shown.left + shown.right) / 2.0, (shown.top + shown.bottom) / 2.0};
    }
    m_ImagePivot = pivot;
    // Setting both pivots together leaves no deferred pivot pending.
    m_DeferredPivot = pivot;
    if (m_BaseImageState == 1) {
        if (!(Near(pivot.x, m_LastEmittedPivot.x) && Near(pivot.y, m_LastEmittedPivot.y))) {
            // Recorded before the signal, so a slot that calls back into the setter does not get
            // the same pivot announced again.
            m_LastEmittedPivot = pivot;
            emit ViewportMoved(pivot);
        }
        Repaint(1);
    }
}

void FastViewport::SetImagePivotScale(const PointT<int>& pivot, const PointT<double>& scale, bool snap)
{
    SetImagePivotScale(PointT<double>(pivot.x, pivot.y), scale, snap);
}

void FastViewport::SetImagePivotScale(const PointT<double>& p, const PointT<double>& scale, bool snap)
{
    // A NaN scale passes every comparison of the snap: non-finite input changes nothing.
    if (!Finite(p) || !Finite(scale))
        return;
    // Compares the requested scale before snapping. An unchanged scale is reduced to a pivot move,
    // without ImageZoomed.
    if (Near(scale.x, m_ImageScale.x) && Near(scale.y, m_ImageScale.y)) {
        SetImagePivot(p, true);
        return;
    }
    const PointT<double> z(SnapScale(scale.x, snap), SnapScale(scale.y, snap));
    // Keeps the snapped value, while the image scale takes it through ApplyScale. The scale must
    // be in place before SetImagePivot, whose clamping depends on it.
    m_DeferredScale = z;
    m_ImageScale = {ApplyScale(z.x), ApplyScale(z.y)};
    // The shown centre moves with the scale even where the clamped translation stays.
    SetImagePivot(p, false);
    if (m_BaseImageState == 1) {
        // Comes after any ViewportMoved from the pivot step, when scale and translation already
        // agree. Only the horizontal scale is announced.
        emit ImageZoomed(m_ImageScale.x);
        Repaint(1);
    }
}

void FastViewport::SetImageScale(const PointT<double>& scale, bool snap)
{
    // The pivot goes along as a reference to the member that SetImagePivot overwrites. That works
    // because SetImagePivot copies it to a local before assigning.
    SetImagePivotScale(m_ImagePivot, scale, snap);
}

void FastViewport::SetImagePivotZoom(const PointT<double>& pivot, double zoom, bool snap)
{
    SetImagePivotScale(pivot, PointT<double>(zoom, zoom), snap);
}

void FastViewport::SetImagePivotZoom(const PointT<int>& pivot, double zoom, bool snap)
{
    SetImagePivotScale(PointT<double>(pivot.x, pivot.y), PointT<double>(zoom, zoom), snap);
}

void FastViewport::SetImageZoom(double zoom, bool snap)
{
    SetImagePivotScale(m_ImagePivot, PointT<double>(zoom, zoom), snap);
}

// ---- fitting --------------------------------------------------------------------------------

void FastViewport::FitRect2Viewport(const RectT<int>& rect, bool snap)
{
    const double W = width(), H = height();
    const double w = rect.width(), h = rect.height();
    // Stops only if both sides are zero. A single zero side of the rectangle is handled below by
    // letting the other side decide.
    if (std::fabs(W) <= kEpsilon && std::fabs(H) <= kEpsilon)
        return;
    if (std::fabs(w) <= kEpsilon && std::fabs(h) <= kEpsilon)
        return;
    // A reversed rectangle would give a negative zoom.
    if (w < 0.0 || h < 0.0)
        return;
    // An infinite zoom always loses the minimum. For a view of 800 by 600, a 400 by 200 rectangle
    // gives 2 and 3, so 2 is taken and all of it fits.
    const double zx = std::fabs(w) <= kEpsilon ? HUGE_VAL : W / w;
    const double zy = std::fabs(h) <= kEpsilon ? HUGE_VAL : H / h;
    // Snapping happens here, so the call below passes false and does not snap again.
    const double z = SnapScale(std::min(zx, zy), snap);
    const PointT<double> centre((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    SetImagePivotScale(centre, PointT<double>(z, z), false);
}

void FastViewport::Fit2Viewport(bool snap)
{
    const SizeT<int> b = BaseImageSize();
    // Without a base image the rectangle is 0 by 0 and FitRect2Viewport returns without changes.
    FitRect2Viewport(RectT<int>(0, 0, b.width, b.height), snap);
}

void FastViewport::FitWidth2Viewport(bool snap)
{
    const SizeT<int> b = BaseImageSize();
    // Here either zero is enough to stop, since only the width determines the zoom.
    if (std::fabs(double(width())) <= kEpsilon || std::fabs(double(b.width)) <= kEpsilon)
        return;
    const double z = SnapScale(double(width()) / b.width, snap);
    SetImagePivotScale(PointT<double>(b.width / 2.0, b.height / 2.0), PointT<double>(z, z), false);
}

void FastViewport::FitHeight2Viewport(bool snap)
{
    const SizeT<int> b = BaseImageSize();
    if (std::fabs(double(height())) <= kEpsilon || std::fabs(double(b.height)) <= kEpsilon)
        return;
    // A view 600 high and an image 1200 high give 0.5. The width plays no part and may extend past
    // the view.
    const double z = SnapScale(double(height()) / b.height, snap);
    SetImagePivotScale(PointT<double>(b.width / 2.0, b.height / 2.0), PointT<double>(z, z), false);
}

void FastViewport::Reset()
{
    const SizeT<int> b = BaseImageSize();
    SetImagePivotScale(PointT<double>(b.width / 2.0, b.height / 2.0), PointT<double>(1.0, 1.0), false);
}

// ---- deferred transform ---------------------------------------------------------------------

void FastViewport::SetDefferedImagePivot(const PointT<double>& pivot)
{
    // Only remembered: nothing moves until RefreshImageTransform applies it.
    if (Finite(pivot))
        m_DeferredPivot = pivot;
}

void FastViewport::SetDefferedImageScale(const PointT<double>& scale)
{
    if (Finite(scale))
        m_DeferredScale = scale;
}

void FastViewport::SetDefferedImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale)
{
    // Pivot and scale are checked separately, so a non-finite pivot is dropped while a finite
    // scale is still taken.
    SetDefferedImagePivot(pivot);
    SetDefferedImageScale(scale);
}

bool FastViewport::HasDefferedTransform() const
{
    return !Near(m_DeferredScale.x, m_ImageScale.x) || !Near(m_DeferredScale.y, m_ImageScale.y) ||
           !Near(m_DeferredPivot.x, m_ImagePivot.x) || !Near(m_DeferredPivot.y, m_ImagePivot.y);
}

void FastViewport::RefreshImageTransform()
{
    // A copy, because the setters below write m_DeferredPivot while still working with the pivot
    // they were given.
    const PointT<double> pivot = m_DeferredPivot;
    if (Near(m_DeferredScale.x, m_ImageScale.x) && Near(m_DeferredScale.y, m_ImageScale.y))
        SetImagePivot(pivot, true);
    else
        SetImagePivotScale(pivot, m_DeferredScale, false);
}

void FastViewport::EmitBaseImage()
{
    const SizeT<int> b = BaseImageSize();
    if (b.width > 0 && b.height > 0) {
        if (!isVisible()) {
            // A hidden widget moves from 0 to -1 and sends no signal. A state that is already 1
            // stays.
            if (m_BaseImageState == 0)
                m_BaseImageState = -1;
            return;
        }
        // Has to precede RefreshImageTransform, since the setters emit and repaint only in state
        // 1.
        m_BaseImageState = 1;
        RefreshImageTransform();
        emit SetBaseImage();
        return;
    }
    m_ImageScale = {1.0, 1.0};
    m_ViewTranslation = {0.0, 0.0};
    m_ImagePivot = {0.0, 0.0};
    // Differs from the pivot 0,0 reset above, so a later pivot of 0,0 is still announced.
    m_LastEmittedPivot = {-1.0, -1.0};
    emit SetBaseImage();
}

} // namespace Tavno::GPU
