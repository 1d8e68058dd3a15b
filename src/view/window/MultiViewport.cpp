/*
 * Manages a master and a slave viewport and presents them to callers as one view. Queries and view
 * changes go to the current viewport, which is the active one in tabbed mode and the master
 * otherwise. In divided mode both widgets are windows onto one larger area, and m_UnitPivot holds
 * the image point at that area's centre in master image pixels. Signals from the viewports pass
 * through SyncViewportsOnSignals, which either lets them out at once or collects them for a timer
 * that aligns the other viewport first. m_SyncSource names the viewport whose change is being
 * passed on, so that echoes from the other are dropped.
 */
#include "view/window/MultiViewport.h"

#include "app/base/ImageScale.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"
#include "view/window/ImageWindow.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using GPU::FastViewport;
using GPU::ViewMath::kEpsilon;
using GPU::ViewMath::RoundHalfAway;

namespace {

PointT<double> Centre(const RectT<double>& r)
{
    return {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
}

SizeT<int> WidgetSize(const FastViewport* v)
{
    // A missing viewport counts as 0 by 0, so it adds nothing to the size of the divided area.
    return v ? SizeT<int>(v->width(), v->height()) : SizeT<int>(0, 0);
}

bool Finite(const PointT<double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

MultiViewport::MultiViewport(QObject* parent) : QObject(parent)
{
    m_SyncTimer.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so several changes made during
    // one event end in a single synchronisation.
    m_SyncTimer.setInterval(0);
    connect(&m_SyncTimer, &QTimer::timeout, this, &MultiViewport::OnSyncSyncViewportsTimer);
}

MultiViewport::~MultiViewport()
{
    m_SyncTimer.stop();
    for (FastViewport*& v : m_Viewports) {
        if (v) {
            // Disconnecting first keeps a viewport that is still waiting for its deletion from
            // calling into this object.
            disconnect(v, nullptr, this, nullptr);
            v->deleteLater();
        }
        v = nullptr;
    }
}

// ---- viewports ------------------------------------------------------------------------------

FastViewport* MultiViewport::Viewport(eSplitIndex index) const
{
    // SplitNoIndex and other values give null instead of reaching outside the array, so callers
    // can pass an index without testing it first.
    return index == SplitMaster || index == SplitSlave ? m_Viewports[index] : nullptr;
}

eSplitIndex MultiViewport::FindIndexByObject(const QObject* object) const
{
    // Without this test a null object would match an empty slot and be taken for a viewport.
    if (!object)
        return SplitNoIndex;
    if (object == m_Viewports[0])
        return SplitMaster;
    if (object == m_Viewports[1])
        return SplitSlave;
    return SplitNoIndex;
}

// Puts a viewport into a slot and takes over its lifetime: the one it replaces is disconnected and
// scheduled for deletion. Passing null empties the slot, and passing the viewport already there
// changes nothing.
void MultiViewport::SetViewport(eSplitIndex index, FastViewport* viewport)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    FastViewport*& slot = m_Viewports[index];
    if (slot == viewport)
        return;
    if (slot) {
        disconnect(slot, nullptr, this, nullptr);
        slot->deleteLater();
    }
    slot = viewport;
    if (!viewport)
        return;
    connect(viewport, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    // The slave's effect scheme is not listened to; OnEffectSchemeChanged carries the master's
    // background over to it.
    if (index == SplitMaster)
        connect(viewport, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

// Both image sides must be above zero. The size ratios used for synchronisation divide by them, so
// callers test this before they compute a ratio.
bool MultiViewport::PositiveImage(const FastViewport* v) const
{
    if (!v)
        return false;
    const SizeT<int> b = v->BaseImageSize();
    return b.width > 0 && b.height > 0;
}

eSplitIndex MultiViewport::ActiveNotEmptyIndex() const
{
    if (PositiveImage(Viewport(m_ActiveIndex)))
        return m_ActiveIndex;
    // In tabbed mode the other viewport is not offered as a substitute for an empty active one.
    if (m_SplitMode == SplitTabbed)
        return SplitNoIndex;
    for (eSplitIndex i : {SplitMaster, SplitSlave})
        if (i != m_ActiveIndex && PositiveImage(m_Viewports[i]))
            return i;
    return SplitNoIndex;
}

// In divided mode this is the master even while the slave is active, which is why points of the
// active viewport have to be shifted by ToCurrent first.
FastViewport* MultiViewport::Current() const
{
    return m_SplitMode == SplitTabbed ? ActiveViewport() : m_Viewports[SplitMaster];
}

// ---- what the current viewport shows --------------------------------------------------------

SizeT<int> MultiViewport::BaseImageSize() const
{
    const FastViewport* c = Current();
    return c ? c->BaseImageSize() : SizeT<int>(0, 0);
}

RectT<int> MultiViewport::BaseImageRect() const
{
    const SizeT<int> b = BaseImageSize();
    return {0, 0, b.width, b.height};
}

SizeT<int> MultiViewport::size() const
{
    switch (m_SplitMode) {
    case SplitTabbed:
        return WidgetSize(ActiveViewport());
    case SplitDivided: {
        const SizeT<int> a = WidgetSize(m_Viewports[0]), b = WidgetSize(m_Viewports[1]);
        // Side by side the widths add up and the taller height counts: 400 by 600 next to 300 by
        // 600 gives 700 by 600. Stacked, the axes change roles.
        if (m_SplitDirection == SplitHorizontal)
            return {a.width + b.width, std::max(a.height, b.height)};
        return {std::max(a.width, b.width), a.height + b.height};
    }
    default:
        return WidgetSize(m_Viewports[SplitMaster]);
    }
}

PointT<double> MultiViewport::ImageScale() const
{
    const FastViewport* c = Current();
    return c ? c->ImageScale() : PointT<double>(1.0, 1.0);
}

double MultiViewport::ImageZoom() const
{
    const FastViewport* c = Current();
    if (!c)
        return 1.0;
    // The two axes can differ here: a synchronisation from a slave whose image has other
    // proportions scales each axis by its own ratio.
    if (m_SplitMode == SplitDivided && m_SplitDirection == SplitHorizontal)
        return c->ImageScale().y;
    return c->ImageScale().x;
}

PointT<double> MultiViewport::ImagePivot() const
{
    // The shared pivot belongs to the centre of the whole divided area, while the viewport's own
    // pivot belongs to the centre of its widget.
    if (m_SplitMode == SplitDivided)
        return Current() ? m_UnitPivot : PointT<double>(0.0, 0.0);
    const FastViewport* c = Current();
    return c ? c->ImagePivot() : PointT<double>(0.0, 0.0);
}

SizeT<double> MultiViewport::VirtImageSize() const
{
    const FastViewport* c = Current();
    return c ? c->VirtImageSize() : SizeT<double>(0.0, 0.0);
}

RectT<double> MultiViewport::VirtImageRect() const
{
    const SizeT<double> v = VirtImageSize();
    return {0.0, 0.0, v.width, v.height};
}

RectT<double> MultiViewport::ImageViewRect(bool clip) const
{
    const FastViewport* c = Current();
    if (!c)
        return {};
    if (m_SplitMode != SplitDivided)
        return c->ImageViewRect(nullptr, clip);
    // The whole divided area is mapped, including the part covered by the other widget, so the
    // result is what both viewports show together.
    RectT<double> r = c->Viewport2Image(vmrect(FindIndexByObject(c)), nullptr);
    if (clip && !r.isEmpty()) {
        const SizeT<int> b = c->BaseImageSize();
        r = {std::max(r.left, 0.0), std::max(r.top, 0.0), std::min(r.right, double(b.width)),
             std::min(r.bottom, double(b.height))};
    }
    return r;
}

bool MultiViewport::hasMouseTracking() const
{
    return m_Viewports[SplitMaster] && m_Viewports[SplitMaster]->hasMouseTracking();
}

void MultiViewport::setMouseTracking(bool enable)
{
    for (FastViewport* v : m_Viewports)
        if (v)
            v->setMouseTracking(enable);
}

void MultiViewport::RefreshDefferedImageTransform()
{
    for (FastViewport* v : m_Viewports)
        if (v && v->HasDefferedTransform())
            v->RefreshImageTransform();
}

void MultiViewport::UpdateGPU()
{
    // Hidden viewports are skipped.
    for (FastViewport* v : m_Viewports)
        if (v && v->isVisible())
            v->UpdateGPU();
}

// ---- the divided area -----------------------------------------------------------------------

RectT<double> MultiViewport::vmrect(eSplitIndex i, const SizeT<int>& viewportSize, const SizeT<int>& areaSize) const
{
    // The viewport right of (below) the other: the master unless swapped.
    const eSplitIndex second = m_SplitSwapped ? SplitSlave : SplitMaster;
    double left = 0.0, top = 0.0;
    if (i == second) {
        if (m_SplitDirection == SplitHorizontal)
            left = double(viewportSize.width - areaSize.width);
        else
            top = double(viewportSize.height - areaSize.height);
    }
    return {left, top, left + areaSize.width, top + areaSize.height};
}

RectT<double> MultiViewport::vmrect(eSplitIndex i) const
{
    return vmrect(i, WidgetSize(Viewport(i)), size());
}

// Tells how far the area's centre lies from the centre of viewport i, in halves of the area's
// extent, with DivideFactor() taken as the master's share. At 0.6 and not swapped, the master gets
// -0.4 because the area extends to its left or top, and the slave gets 0.6. Swapping turns both
// signs round.
PointT<double> MultiViewport::CalcUnitSplitFactor(eSplitIndex i) const
{
    const double t = m_SplitSwapped ? 1.0 : -1.0;
    const double s = i == SplitMaster ? 1.0 : -1.0;
    const double otherShare = i == SplitMaster ? 1.0 - DivideFactor() : DivideFactor();
    const double f = s * t * otherShare;
    return m_SplitDirection == SplitHorizontal ? PointT<double>(f, 0.0) : PointT<double>(0.0, f);
}

// Moves a pivot from the centre of the widget to the centre of the divided area, turning the
// screen distance between the two into image pixels. With a 300 wide widget, a rectangle from -400
// to 300 and scale 2, the shift is (-50 - 150) / 2 = -100, so a local pivot of 500 becomes 400.
PointT<double> MultiViewport::LocalPivot2Unit(const SizeT<int>& viewportSize, const RectT<double>& rect,
                                              const PointT<double>& localPivot, const PointT<double>& scale) const
{
    const PointT<double> c = Centre(rect);
    return {localPivot.x + (c.x - viewportSize.width / 2.0) / scale.x,
            localPivot.y + (c.y - viewportSize.height / 2.0) / scale.y};
}

PointT<double> MultiViewport::LocalPivot2Unit(eSplitIndex i, const PointT<double>& localPivot,
                                              const PointT<double>& scale) const
{
    return LocalPivot2Unit(WidgetSize(Viewport(i)), vmrect(i), localPivot, scale);
}

// Reverses LocalPivot2Unit after limiting the pivot to the image. The limits come from the
// master's image, so pivot and scale must be in master pixels for the slave too; its callers
// convert the result afterwards. A pivot outside the limits does not survive a round trip.
PointT<double> MultiViewport::UnitPivot2Local(const SizeT<int>& viewportSize, const RectT<double>& rect,
                                              const PointT<double>& unitPivot, const PointT<double>& scale) const
{
    const SizeT<int> image = m_Viewports[SplitMaster] ? m_Viewports[SplitMaster]->BaseImageSize() : SizeT<int>(0, 0);
    auto clampAxis = [](double v, double extent, double rectExtent, double s) {
        if (GPU::FastViewport::UseOuterBounds)
            return std::clamp(v, 0.0, std::max(extent, 0.0));
        // Holds the area inside the image. An image 1000 wide in an area 700 wide at scale 2 shows
        // 350 pixels, so the pivot stays within 175 and 825. When the image is smaller than the
        // area both limits meet at its middle, which centres it.
        const double e = std::min(extent, rectExtent / s);
        const double lo = e / 2.0, hi = extent - e / 2.0;
        // std::clamp requires its lower limit not to exceed the upper one, hence the test.
        return lo <= hi ? std::clamp(v, lo, hi) : lo;
    };
    const PointT<double> clamped(clampAxis(unitPivot.x, image.width, rect.width(), scale.x),
                                 clampAxis(unitPivot.y, image.height, rect.height(), scale.y));
    const PointT<double> c = Centre(rect);
    return {clamped.x - (c.x - viewportSize.width / 2.0) / scale.x,
            clamped.y - (c.y - viewportSize.height / 2.0) / scale.y};
}

PointT<double> MultiViewport::UnitPivot2Local(eSplitIndex i, const PointT<double>& unitPivot,
                                              const PointT<double>& scale) const
{
    return UnitPivot2Local(WidgetSize(Viewport(i)), vmrect(i), unitPivot, scale);
}

// Makes the pivot of viewport i the shared one. A slave pivot is converted to master pixels by the
// ratio of the image sizes: 100 in an image 500 wide becomes 200 for a master 1000 wide.
void MultiViewport::SetUnitPivot(eSplitIndex i)
{
    const FastViewport* v = Viewport(i);
    if (!v)
        return;
    m_UnitPivot = v->ImagePivot();
    const FastViewport* master = m_Viewports[SplitMaster];
    if (i == SplitSlave && PositiveImage(v) && PositiveImage(master)) {
        const SizeT<int> s = v->BaseImageSize(), m = master->BaseImageSize();
        m_UnitPivot = {m_UnitPivot.x / (double(s.width) / m.width), m_UnitPivot.y / (double(s.height) / m.height)};
    }
}

// Gives both viewports the shared pivot as their own, without the offsets of the divided area. The
// values are set as deferred ones, which RefreshDefferedImageTransform applies.
void MultiViewport::ResetUnitPivot()
{
    for (FastViewport* v : m_Viewports)
        if (v)
            v->SetSpecialPivot(0);
    FastViewport* master = m_Viewports[SplitMaster];
    FastViewport* slave = m_Viewports[SplitSlave];
    if (master)
        master->SetDefferedImagePivot(m_UnitPivot);
    if (slave && PositiveImage(slave) && PositiveImage(master)) {
        const SizeT<int> m = master->BaseImageSize(), s = slave->BaseImageSize();
        // With a master 1000 wide and a slave 500 wide the ratio is 2: pivot 200 becomes 100 and
        // scale 1 becomes 2, so both images are equally wide on screen.
        const PointT<double> r(double(m.width) / s.width, double(m.height) / s.height);
        const PointT<double> scale = master->ImageScale();
        slave->SetDefferedImagePivotScale({m_UnitPivot.x / r.x, m_UnitPivot.y / r.y}, {scale.x * r.x, scale.y * r.y});
    }
}

// Prepares viewport i for a layout that is still to come. The widget size and area rectangle are
// passed in because the widget's present size would give the offset of the old layout.
void MultiViewport::RefreshFutureUnitPivot(eSplitIndex i, const SizeT<int>& newSize, const RectT<double>& newRect)
{
    FastViewport* v = Viewport(i);
    if (!v)
        return;
    FastViewport* master = m_Viewports[SplitMaster];
    if (i == SplitSlave && PositiveImage(v) && PositiveImage(master)) {
        // The limits and the offset are worked out in master pixels at the master's scale, and the
        // result is then converted to the slave's image.
        const PointT<double> ms = master->DefferedImageScale();
        const PointT<double> local = UnitPivot2Local(newSize, newRect, m_UnitPivot, ms);
        const SizeT<int> m = master->BaseImageSize(), s = v->BaseImageSize();
        const PointT<double> r(double(m.width) / s.width, double(m.height) / s.height);
        v->SetDefferedImagePivotScale({local.x / r.x, local.y / r.y}, {ms.x * r.x, ms.y * r.y});
        return;
    }
    v->SetDefferedImagePivot(UnitPivot2Local(newSize, newRect, m_UnitPivot, v->DefferedImageScale()));
}

// ---- coordinates ----------------------------------------------------------------------------

PointT<double> MultiViewport::Viewport2Active(const PointT<double>& p, eSplitIndex i) const
{
    if (m_SplitMode != SplitDivided || i == m_ActiveIndex)
        return p;
    if (!Viewport(i))
        return {0.0, 0.0};
    // Both rectangles describe the same area, each in its own viewport's coordinates, so their
    // corners link the two systems. With a slave starting at 0 and a master at -400, the slave's x
    // of 350 is the master's -50.
    const RectT<double> from = vmrect(i);
    const RectT<double> to = ActiveViewport() ? vmrect(m_ActiveIndex) : RectT<double>();
    return {p.x - from.left + to.left, p.y - from.top + to.top};
}

PointT<double> MultiViewport::Active2Viewport(const PointT<double>& p, eSplitIndex i) const
{
    if (m_SplitMode != SplitDivided || i == m_ActiveIndex)
        return p;
    if (!Viewport(i))
        return {0.0, 0.0};
    const RectT<double> to = vmrect(i);
    const RectT<double> from = ActiveViewport() ? vmrect(m_ActiveIndex) : RectT<double>();
    return {p.x - from.left + to.left, p.y - from.top + to.top};
}

// Returns the shift to add to a point to bring it into the current viewport's coordinates. Without
// the active flag, points count from the corner of the divided area: with the master's rectangle
// starting at -400, area x 450 is master x 50. When the active viewport is itself the current one,
// the shift is zero.
PointT<double> MultiViewport::ToCurrent(bool active) const
{
    if (m_SplitMode != SplitDivided)
        return {0.0, 0.0};
    const FastViewport* c = Current();
    const RectT<double> cur = vmrect(FindIndexByObject(c));
    PointT<double> shift(cur.left, cur.top);
    // A point of the active viewport goes through the divided area into the current one.
    if (active && ActiveViewport()) {
        const RectT<double> a = vmrect(m_ActiveIndex);
        shift = {shift.x - a.left, shift.y - a.top};
    }
    return shift;
}

PointT<double> MultiViewport::Viewport2Image(const PointT<double>& p, bool active) const
{
    const FastViewport* c = Current();
    if (!c)
        return {0.0, 0.0};
    const PointT<double> s = ToCurrent(active);
    return c->Viewport2Image(PointT<double>(p.x + s.x, p.y + s.y), nullptr);
}

RectT<double> MultiViewport::Viewport2Image(const RectT<double>& r, bool active) const
{
    const FastViewport* c = Current();
    if (!c)
        return {};
    const PointT<double> s = ToCurrent(active);
    return c->Viewport2Image(r.translated(s), nullptr);
}

PointT<double> MultiViewport::Image2Viewport(const PointT<double>& p, bool active) const
{
    const FastViewport* c = Current();
    if (!c)
        return {0.0, 0.0};
    const PointT<double> s = ToCurrent(active);
    const PointT<double> v = c->Image2Viewport(p, nullptr);
    // The shift is subtracted here because the way leads out of the current viewport, the opposite
    // of Viewport2Image.
    return {v.x - s.x, v.y - s.y};
}

RectT<double> MultiViewport::Image2Viewport(const RectT<double>& r, bool active) const
{
    const FastViewport* c = Current();
    if (!c)
        return {};
    const PointT<double> s = ToCurrent(active);
    return c->Image2Viewport(r, nullptr).translated(-s.x, -s.y);
}

// ---- zoom, pivot and fit --------------------------------------------------------------------

void MultiViewport::SetImagePivotScale(DPoint pivot, DPoint scale, bool test)
{
    FastViewport* c = Current();
    // While a change is being passed on, further view changes are refused, so a listener reacting
    // in the middle cannot start a second one.
    if (!c || m_SyncSource != SplitNoIndex)
        return;
    const eSplitIndex index = FindIndexByObject(c);
    // Signals the current viewport sends during the call are accepted as coming from the source,
    // while those of the other viewport are dropped as echoes.
    m_SyncSource = index;
    m_UnitPivot = pivot;
    // The shared pivot keeps the value the caller gave; the limits apply to the local pivot
    // derived from it.
    const PointT<double> local = m_SplitMode == SplitDivided ? UnitPivot2Local(index, m_UnitPivot, scale) : pivot;
    c->SetImagePivotScale(local, scale, test);
    m_SyncSource = SplitNoIndex;
}

void MultiViewport::SetImagePivot(DPoint pivot, bool test)
{
    FastViewport* c = Current();
    if (!c || m_SyncSource != SplitNoIndex)
        return;
    const eSplitIndex index = FindIndexByObject(c);
    m_SyncSource = index;
    m_UnitPivot = pivot;
    // The scale does not change, so the offset between the area's centre and the widget's centre
    // is computed with the present one.
    const PointT<double> local =
        m_SplitMode == SplitDivided ? UnitPivot2Local(index, m_UnitPivot, c->ImageScale()) : pivot;
    c->SetImagePivot(local, test);
    m_SyncSource = SplitNoIndex;
}

void MultiViewport::SetImagePivotZoom(DPoint pivot, double zoom, bool test)
{
    SetImagePivotScale(pivot, PointT<double>(zoom, zoom), test);
}

void MultiViewport::SetImageScale(DPoint scale, bool test)
{
    const FastViewport* c = Current();
    if (!c)
        return;
    // Scaling keeps the centre of the view in place. In divided mode that is the centre of the
    // whole area, so the current viewport's own pivot would be the wrong point.
    SetImagePivotScale(m_SplitMode == SplitDivided ? m_UnitPivot : c->ImagePivot(), scale, test);
}

void MultiViewport::SetImageZoom(double zoom, bool test)
{
    SetImageScale(PointT<double>(zoom, zoom), test);
}

// Shows the image at scale 1 with its middle in the centre; when no usable image is found the
// pivot goes to the origin.
void MultiViewport::Reset()
{
    const FastViewport* c = Current();
    if (!c)
        return;
    PointT<double> pivot(0.0, 0.0);
    if (ActiveNotEmptyIndex() != SplitNoIndex) {
        const SizeT<int> b = c->BaseImageSize();
        pivot = {b.width / 2.0, b.height / 2.0};
    }
    SetImagePivotScale(pivot, PointT<double>(1.0, 1.0), false);
}

// Tidies a computed zoom. With test it is held between the zoom limits and rounded to three
// decimals, so 2/3 becomes 0.667. Without test there are no limits and the value is cut to six
// decimals, 0.666666, so that a positive zoom never ends up above the exact fit.
double MultiViewport::FitZoom(double zoom, bool test)
{
    if (test) {
        const double lo = ImageScale::MaxZoomOut().value();
        const double hi = ImageScale::MaxZoomIn().value();
        if (lo > zoom)
            return lo;
        if (zoom > hi)
            return hi;
        return double(RoundHalfAway(zoom * 1000.0)) / 1000.0;
    }
    return std::trunc(zoom * 1000000.0) / 1000000.0;
}

void MultiViewport::FitRect2Viewport(IRect rect, bool test)
{
    if (!Current())
        return;
    const SizeT<int> s = size();
    const double w = rect.width(), h = rect.height();
    if (std::fabs(double(s.width)) <= kEpsilon && std::fabs(double(s.height)) <= kEpsilon)
        return;
    if (std::fabs(w) <= kEpsilon && std::fabs(h) <= kEpsilon)
        return;
    // A reversed rectangle would give a negative zoom.
    if (w < 0.0 || h < 0.0)
        return;
    // A side of zero length puts no bound on the zoom, so it counts as infinite and the other side
    // decides. Both cannot be zero here. An 800 by 600 view and a 400 by 200 rectangle give 2 and
    // 3, and the smaller value keeps the whole rectangle visible.
    const double zx = std::fabs(w) <= kEpsilon ? HUGE_VAL : s.width / w;
    const double zy = std::fabs(h) <= kEpsilon ? HUGE_VAL : s.height / h;
    const double zoom = FitZoom(std::min(zx, zy), test);
    if (!std::isfinite(zoom))
        return;
    SetImagePivotScale(PointT<double>((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0),
                       PointT<double>(zoom, zoom), false);
}

void MultiViewport::Fit2Viewport(bool test)
{
    FitRect2Viewport(BaseImageRect(), test);
}

void MultiViewport::FitWidth2Viewport(bool test)
{
    if (!Current())
        return;
    const SizeT<int> s = size(), b = BaseImageSize();
    if (std::fabs(double(s.width)) <= kEpsilon || std::fabs(double(b.width)) <= kEpsilon)
        return;
    // The height is not considered, so a tall image can reach beyond the view at the top and
    // bottom.
    const double zoom = FitZoom(double(s.width) / b.width, test);
    SetImagePivotScale(PointT<double>(b.width / 2.0, b.height / 2.0), PointT<double>(zoom, zoom), false);
}

void MultiViewport::FitHeight2Viewport(bool test)
{
    if (!Current())
        return;
    const SizeT<int> s = size(), b = BaseImageSize();
    if (std::fabs(double(s.height)) <= kEpsilon || std::fabs(double(b.height)) <= kEpsilon)
        return;
    const double zoom = FitZoom(double(s.height) / b.height, test);
    SetImagePivotScale(PointT<double>(b.width / 2.0, b.height / 2.0), PointT<double>(zoom, zoom), false);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const SizeT<int> s = size(), b = BaseImageSize();
    // An image larger than the view on both axes is shrunk until it just covers it; one that is
    // not is shown at scale 1 through Reset.
    if (b.width > s.width && b.height > s.height) {
        // Compares the two fitting zooms without dividing, in double so that the products cannot
        // overflow an int. For an 800 by 600 view and a 4000 by 2000 image the width would need
        // 0.2 and the height 0.3; the larger one is taken, which leaves no empty border.
        if (double(s.height) * b.width <= double(s.width) * b.height)
            FitWidth2Viewport(false);
        else
            FitHeight2Viewport(false);
        return;
    }
    Reset();
}

void MultiViewport::EmitDefferedUpdate(bool clickOperation)
{
    FastViewport* master = m_Viewports[SplitMaster];
    // The update is announced by the image window that is the master's parent; without a master or
    // such a parent nothing happens.
    if (auto* window = master ? qobject_cast<ImageWindow*>(master->parentWidget()) : nullptr)
        window->EmitDefferedUpdate(clickOperation);
}

void MultiViewport::Repaint(int deferMS)
{
    for (FastViewport* v : m_Viewports)
        if (v)
            v->Repaint(deferMS);
}

void MultiViewport::Repaint()
{
    Repaint(0);
}

void MultiViewport::emitSetBaseImage()
{
    emit SetBaseImage();
}

void MultiViewport::emitViewportMoved()
{
    emit ViewportMoved(ImagePivot());
}

// ---- synchronisation ------------------------------------------------------------------------

void MultiViewport::OnSetBaseImage()
{
    // A positive lock count swallows the viewport signals at the start of their handlers, before
    // any state is touched.
    if (m_SignalLock > 0)
        return;
    const eSplitIndex sender = FindIndexByObject(QObject::sender());
    if (m_SplitMode == SplitDivided) {
        // The slave first takes on the master's view. The synchronisation further down reads the
        // scale from the sender, so otherwise the scale the slave had with its new image would be
        // forced on the master.
        if (sender != SplitMaster) {
            m_PendingSource = SplitNoIndex;
            m_PendingSignals = {};
            const eSplitIndex previous = m_SyncSource;
            m_SyncSource = SplitMaster;
            InternalSyncViewports(SplitMaster, SplitNoIndex, false);
            m_SyncSource = previous;
        } else if (FastViewport* master = m_Viewports[SplitMaster]) {
            // Applies the shared pivot again, so that its local counterpart is limited by the size
            // of the new image.
            SetImagePivotScale(m_UnitPivot, master->ImageScale(), true);
        }
    }
    if (SyncViewportsOnSignals(sender, SyncBaseImage))
        emit SetBaseImage();
}

void MultiViewport::OnImageZoomed(double zoom)
{
    if (m_SignalLock > 0)
        return;
    if (SyncViewportsOnSignals(FindIndexByObject(QObject::sender()), SyncZoom))
        emit ImageZoomed(zoom);
}

void MultiViewport::OnViewportMoved(DPoint pivot)
{
    if (m_SignalLock > 0)
        return;
    if (SyncViewportsOnSignals(FindIndexByObject(QObject::sender()), SyncMove))
        emit ViewportMoved(pivot);
}

void MultiViewport::OnViewportSized(ISize size)
{
    if (m_SignalLock > 0)
        return;
    if (SyncViewportsOnSignals(FindIndexByObject(QObject::sender()), SyncSize))
        emit ViewportSized(size);
}

void MultiViewport::OnEffectSchemeChanged(int effect)
{
    // The colour is copied before the signal goes out, so listeners find both viewports alike.
    if (effect == 0)
        if (FastViewport* slave = m_Viewports[SplitSlave])
            if (const FastViewport* master = m_Viewports[SplitMaster])
                slave->SetBgrColor(master->BgrColor());
    emit EffectSchemeChanged(effect);
}

// Decides what happens to a viewport's signal. True tells the handler to emit its own signal now;
// false means that the change was an echo or that the timer will emit it after synchronising.
bool MultiViewport::SyncViewportsOnSignals(eSplitIndex sender, eSyncVpSignals flags)
{
    // A change made while another viewport's change is passed on is its echo.
    if (m_SyncSource != SplitNoIndex && sender != m_SyncSource)
        return false;
    if (m_SplitMode == SplitNone || m_SplitMode == SplitTabbed)
        return true;
    // A new image is passed on at once. What was pending is dropped, since this synchronisation
    // already carries the sender's present state.
    if (flags == SyncBaseImage) {
        m_PendingSource = SplitNoIndex;
        m_PendingSignals = {};
        const eSplitIndex previous = m_SyncSource;
        m_SyncSource = sender;
        InternalSyncViewports(sender, SplitNoIndex, false);
        m_SyncSource = previous;
        return true;
    }
    // The master keeps precedence over the slave.
    if (m_PendingSource != SplitMaster)
        m_PendingSource = sender;
    // A kind of change not yet pending restarts the timer, while a repeated one leaves it running.
    // If the slave moves and the master then zooms before the timer fires, one pass from the
    // master follows, and then one zoom signal and one move signal.
    if (!(m_PendingSignals & flags))
        m_SyncTimer.stop();
    m_PendingSignals |= flags;
    if (!m_SyncTimer.isActive())
        m_SyncTimer.start();
    return false;
}

void MultiViewport::OnSyncSyncViewportsTimer()
{
    if (m_PendingSource == SplitNoIndex)
        return;
    // The pending state is copied and cleared before the work, so changes reported during the
    // synchronisation are collected for a new round and not lost.
    const eSplitIndex source = m_PendingSource;
    const eSyncVpSignals pending = m_PendingSignals;
    m_PendingSource = SplitNoIndex;
    m_PendingSignals = {};
    const eSplitIndex previous = m_SyncSource;
    m_SyncSource = source;
    InternalSyncViewports(source, SplitNoIndex, false);
    // Restored before the signals go out, because a listener that sets the pivot or scale would be
    // refused while a source is still marked.
    m_SyncSource = previous;
    const FastViewport* v = Viewport(source);
    if (!v)
        return;
    if (pending & SyncZoom)
        emit ImageZoomed(v->ImageZoom());
    if (pending & SyncMove)
        emit ViewportMoved(v->ImagePivot());
    if (pending & SyncSize)
        emit ViewportSized(ISize(v->width(), v->height()));
}

// Carries out a waiting synchronisation immediately, for callers that cannot wait for the event
// loop; with nothing pending it does nothing.
void MultiViewport::OnSyncSyncViewportsManual()
{
    if (m_PendingSource == SplitNoIndex && !m_PendingSignals)
        return;
    m_SyncTimer.stop();
    OnSyncSyncViewportsTimer();
}

void MultiViewport::SyncViewports(eSplitIndex i)
{
    // The timer may still be running, but it finds no pending source and returns without emitting
    // anything.
    m_PendingSource = SplitNoIndex;
    m_PendingSignals = {};
    const eSplitIndex previous = m_SyncSource;
    m_SyncSource = i;
    InternalSyncViewports(i, SplitNoIndex, false);
    m_SyncSource = previous;
}

// Works on the deferred pivots and scales for both reading and writing, so a view that has been
// prepared but not yet applied can be handed to the other viewport.
void MultiViewport::DefferedSyncViewports(eSplitIndex from, eSplitIndex to)
{
    InternalSyncViewports(from, to, true);
}

// Aligns the other viewport with the source so that both images cover the same area on screen. A
// `to` of SplitNoIndex means whichever viewport is not the source. Viewports without a usable
// image are left out on both sides.
void MultiViewport::InternalSyncViewports(eSplitIndex from, eSplitIndex to, bool deferred)
{
    if (from == to)
        return;
    FastViewport* source = Viewport(from);
    if (!PositiveImage(source))
        return;
    const PointT<double> sourcePivot = deferred ? source->DefferedImagePivot() : source->ImagePivot();
    const PointT<double> sourceScale = deferred ? source->DefferedImageScale() : source->ImageScale();
    const SizeT<int> sourceImage = source->BaseImageSize();
    FastViewport* master = m_Viewports[SplitMaster];
    for (eSplitIndex t : {SplitMaster, SplitSlave}) {
        if (t == from || (to != SplitNoIndex && t != to))
            continue;
        FastViewport* target = m_Viewports[t];
        if (!PositiveImage(target))
            continue;
        const SizeT<int> targetImage = target->BaseImageSize();
        // With a source 2000 wide at scale 0.5 and pivot 800, and a target 1000 wide, the ratio is
        // 2: the target gets scale 1 and pivot 400, and both images measure 1000 pixels on screen.
        const PointT<double> r(double(sourceImage.width) / targetImage.width,
                               double(sourceImage.height) / targetImage.height);
        PointT<double> scale(sourceScale.x * r.x, sourceScale.y * r.y);
        PointT<double> pivot;
        // In divided mode the pivot comes from the shared one and not from the source's own,
        // because the two widgets show different parts of the same area.
        if (m_SplitMode == SplitDivided && t == SplitMaster) {
            pivot = UnitPivot2Local(SplitMaster, m_UnitPivot, scale);
        } else if (m_SplitMode == SplitDivided && PositiveImage(master)) {
            const PointT<double> ms = deferred ? master->DefferedImageScale() : master->ImageScale();
            const SizeT<int> mi = master->BaseImageSize();
            const PointT<double> r2(double(mi.width) / targetImage.width, double(mi.height) / targetImage.height);
            // The slave's position is worked out in master pixels with the master's scale, where
            // the limits of UnitPivot2Local hold, and then converted by the image ratio.
            const PointT<double> local = UnitPivot2Local(SplitSlave, m_UnitPivot, ms);
            pivot = {local.x / r2.x, local.y / r2.y};
            scale = {ms.x * r2.x, ms.y * r2.y};
        } else {
            pivot = {sourcePivot.x / r.x, sourcePivot.y / r.y};
        }
        // A scale of zero makes the divisions above give infinity or NaN; the target then keeps
        // its present view.
        if (!Finite(pivot) || !Finite(scale))
            continue;
        if (deferred)
            target->SetDefferedImagePivotScale(pivot, scale);
        else
            target->SetImagePivotScale(pivot, scale, false);
    }
}

} // namespace Tavno::DataView
