// The image window's control of what it shows: scroll bars in hundredths of a pixel, the
// deferred update that tells when the view rests, zoom, pivot and fit through the
// multi-viewport, coordinate conversion, schemes, the progress and add-on widgets and the
// split-mode operations.
#include "view/window/ImageWindow.h"

#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"
#include "view/window/AbstractFilter.h"
#include "view/window/AbstractTool.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using GPU::FastViewport;
using GPU::ViewMath::RoundHalfAway;

namespace {

// Halves go away from zero, then towards zero: the integer forms of the conversions.
PointT<int> RoundPoint(const PointT<double>& p)
{
    return {RoundHalfAway(p.x), RoundHalfAway(p.y)};
}

// Each edge is rounded by itself, so the width can change: left 0.4 and right 2.6 become 0 and 3,
// a width of 3 where the exact one is 2.2. In return, two rectangles that share an edge still
// share it after rounding.
RectT<int> RoundRect(const RectT<double>& r)
{
    return {RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right), RoundHalfAway(r.bottom)};
}

// Hundredths of a viewport pixel, or a coarser unit when an axis that long would leave the bar's
// int range; half of it is kept free for the sums the bar makes of its range and page.
double ScrollUnits(double longest)
{
    // The switch comes at 2^30 / 100, about 10.7 million pixels. A length of 20 million would need
    // 2,000,000,000 units, so the unit drops to 2^30 / 20,000,000, about 53.7 per pixel, and the
    // whole length takes 2^30 units. A length of zero takes the first branch, so there is no
    // division by zero.
    constexpr double kRoom = double(1 << 30);
    return 100.0 * longest <= kRoom ? 100.0 : kRoom / longest;
}

// Sets a scroll bar's values without it moving the view; its former blocking state returns.
void SetScroll(QScrollBar* bar, int minimum, int maximum, int value, int page, int single)
{
    // Without the block, setting a new value would emit valueChanged just as a scroll by the user
    // does. Restoring the earlier state, rather than plainly unblocking, keeps a block that the
    // caller had already set.
    const bool blocked = bar->blockSignals(true);
    // The range has to come before the value, because setValue clamps to the range in force at
    // that moment. A maximum below the minimum is allowed: Qt then leaves the minimum as the one
    // legal value.
    bar->setRange(minimum, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(single);
    bar->setValue(value);
    bar->blockSignals(blocked);
}

} // namespace

// ---- forwarding -----------------------------------------------------------------------------

void ImageWindow::Reset()
{
    // The multi-viewport may be null throughout this section. Commands are then dropped without
    // notice, and queries return a neutral value instead.
    if (m_MultiViewport)
        m_MultiViewport->Reset();
}

void ImageWindow::FitRect2Viewport(IRect rect, bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->FitRect2Viewport(rect, test);
}

void ImageWindow::Fit2Viewport(bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->Fit2Viewport(test);
}

void ImageWindow::FitWidth2Viewport(bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->FitWidth2Viewport(test);
}

void ImageWindow::FitHeight2Viewport(bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->FitHeight2Viewport(test);
}

void ImageWindow::FitFilled2Viewport(bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->FitFilled2Viewport(test);
}

void ImageWindow::SetImagePivot(DPoint pivot, bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->SetImagePivot(pivot, test);
}

void ImageWindow::SetImageZoom(double zoom, bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->SetImageZoom(zoom, test);
}

void ImageWindow::SetImagePivotZoom(DPoint pivot, double zoom, bool test)
{
    // One zoom number is a scale with equal axes. Pivot and scale go down in a single call, so the
    // view is not asked to take the new pivot at the old scale first.
    if (m_MultiViewport)
        m_MultiViewport->SetImagePivotScale(pivot, PointT<double>(zoom, zoom), test);
}

void ImageWindow::SetImageScale(DPoint scale, bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->SetImageScale(scale, test);
}

void ImageWindow::SetImagePivotScale(DPoint pivot, DPoint scale, bool test)
{
    if (m_MultiViewport)
        m_MultiViewport->SetImagePivotScale(pivot, scale, test);
}

PointT<double> ImageWindow::ImagePivot() const
{
    return m_MultiViewport ? m_MultiViewport->ImagePivot() : PointT<double>(0.0, 0.0);
}

double ImageWindow::ImageZoom() const
{
    // The fallback is 1 and not 0, here and in ImageScale, so a caller may divide by the result
    // even with no multi-viewport.
    return m_MultiViewport ? m_MultiViewport->ImageZoom() : 1.0;
}

PointT<double> ImageWindow::ImageScale() const
{
    return m_MultiViewport ? m_MultiViewport->ImageScale() : PointT<double>(1.0, 1.0);
}

SizeT<double> ImageWindow::VirtImageSize() const
{
    return m_MultiViewport ? m_MultiViewport->VirtImageSize() : SizeT<double>(0.0, 0.0);
}

RectT<double> ImageWindow::VirtImageRect() const
{
    return m_MultiViewport ? m_MultiViewport->VirtImageRect() : RectT<double>();
}

bool ImageWindow::BaseImageExist() const
{
    return m_MultiViewport && m_MultiViewport->BaseImageExist();
}

SizeT<int> ImageWindow::BaseImageSize() const
{
    return m_MultiViewport ? m_MultiViewport->BaseImageSize() : SizeT<int>(0, 0);
}

RectT<int> ImageWindow::BaseImageRect() const
{
    return m_MultiViewport ? m_MultiViewport->BaseImageRect() : RectT<int>();
}

RectT<double> ImageWindow::ImageViewRect(bool clip) const
{
    return m_MultiViewport ? m_MultiViewport->ImageViewRect(clip) : RectT<double>();
}

bool ImageWindow::ImageLargerViewport() const
{
    if (!m_MultiViewport)
        return false;
    // The size in image pixels is compared with the viewport's size and the zoom plays no part: an
    // image 1000 wide counts as larger than an 800-wide viewport even when shown at zoom 0.5. One
    // longer axis is enough, and equal sizes do not count.
    const SizeT<int> b = m_MultiViewport->BaseImageSize(), s = m_MultiViewport->size();
    return b.width > s.width || b.height > s.height;
}

eSplitMode ImageWindow::SplitMode() const
{
    return m_MultiViewport ? m_MultiViewport->SplitMode() : SplitNone;
}

eSplitDirection ImageWindow::SplitDirection() const
{
    return m_MultiViewport ? m_MultiViewport->SplitDirection() : SplitHorizontal;
}

bool ImageWindow::SplitSwapped() const
{
    return m_MultiViewport && m_MultiViewport->SplitSwapped();
}

FastViewport* ImageWindow::ActiveViewport() const
{
    return m_MultiViewport ? m_MultiViewport->ActiveViewport() : nullptr;
}

eSplitIndex ImageWindow::ActiveViewportIndex() const
{
    // With no multi-viewport this is SplitNoIndex, so test the result before using it to pick a
    // viewport.
    return m_MultiViewport ? m_MultiViewport->ActiveIndex() : SplitNoIndex;
}

FastViewport* ImageWindow::MasterViewport() const
{
    return m_MultiViewport ? m_MultiViewport->Viewport(SplitMaster) : nullptr;
}

FastViewport* ImageWindow::SlaveViewport() const
{
    return m_MultiViewport ? m_MultiViewport->Viewport(SplitSlave) : nullptr;
}

FastViewport* ImageWindow::VisibleMasterViewport() const
{
    // The index is asked for on each call instead of being fixed to SplitMaster, so the result
    // need not be the viewport that MasterViewport returns.
    return m_MultiViewport ? m_MultiViewport->Viewport(m_MultiViewport->VisibleMasterIndex()) : nullptr;
}

PointT<double> ImageWindow::Viewport2Active(const PointT<double>& p, eSplitIndex i) const
{
    return m_MultiViewport ? m_MultiViewport->Viewport2Active(p, i) : PointT<double>(0.0, 0.0);
}

PointT<double> ImageWindow::Active2Viewport(const PointT<double>& p, eSplitIndex i) const
{
    return m_MultiViewport ? m_MultiViewport->Active2Viewport(p, i) : PointT<double>(0.0, 0.0);
}

PointT<double> ImageWindow::Viewport2Image(const PointT<double>& p) const
{
    return m_MultiViewport ? m_MultiViewport->Viewport2Image(p, true) : PointT<double>(0.0, 0.0);
}

PointT<double> ImageWindow::Image2Viewport(const PointT<double>& p) const
{
    return m_MultiViewport ? m_MultiViewport->Image2Viewport(p, true) : PointT<double>(0.0, 0.0);
}

PointT<int> ImageWindow::Viewport2Image(const PointT<int>& p) const
{
    // Widens to double, uses the overload above and rounds once at the end. The way back need not
    // return the same point: with the image origin at 0 and zoom 4, viewport 9 gives 2.25, rounded
    // to 2, which maps back to 8.
    return RoundPoint(Viewport2Image(PointT<double>(p.x, p.y)));
}

PointT<int> ImageWindow::Image2Viewport(const PointT<int>& p) const
{
    return RoundPoint(Image2Viewport(PointT<double>(p.x, p.y)));
}

RectT<double> ImageWindow::Viewport2Image(const RectT<double>& r) const
{
    return m_MultiViewport ? m_MultiViewport->Viewport2Image(r, true) : RectT<double>();
}

RectT<double> ImageWindow::Image2Viewport(const RectT<double>& r) const
{
    return m_MultiViewport ? m_MultiViewport->Image2Viewport(r, true) : RectT<double>();
}

RectT<int> ImageWindow::Viewport2Image(const RectT<int>& r) const
{
    return RoundRect(Viewport2Image(RectT<double>(r)));
}

RectT<int> ImageWindow::Image2Viewport(const RectT<int>& r) const
{
    // A small rectangle can collapse when zoomed out: with the image origin at 0 and zoom 0.1,
    // edges 1 and 3 become 0.1 and 0.3, and both round to 0.
    return RoundRect(Image2Viewport(RectT<double>(r)));
}

// ---- scroll bars ----------------------------------------------------------------------------

void ImageWindow::UpdateScrolls()
{
    QScrollBar* h = m_WindowLayout->HorzScroll();
    QScrollBar* v = m_WindowLayout->VertScroll();
    // With no image both bars get the empty range 0 to 0, which leaves nothing to scroll. Their
    // page and single steps are handed back unchanged, and m_ScrollUnits keeps its last value.
    if (!m_MultiViewport || !m_MultiViewport->BaseImageExist()) {
        SetScroll(h, 0, 0, 0, h->pageStep(), h->singleStep());
        SetScroll(v, 0, 0, 0, v->pageStep(), v->singleStep());
        return;
    }
    const SizeT<int> s = m_MultiViewport->size();
    const SizeT<double> virt = m_MultiViewport->VirtImageSize();
    // The viewport position of the image's top left corner. The bar value is its negative: a
    // corner 30 pixels left of the viewport's edge gives o.x = -30 and, at 100 units per pixel, a
    // value of 3000.
    const PointT<double> o = m_MultiViewport->Image2Viewport(PointT<double>(0.0, 0.0), false);
    const PointT<double> c = m_MultiViewport->ImageScale();
    // The length passed in must cover the range, the page and the value together, hence the larger
    // of image size and offset plus two viewport sizes. Each axis has its own unit, so a very wide
    // image coarsens the horizontal bar alone. The units are stored because UpdateViewport divides
    // by them; they must always match the values now in the bars.
    m_ScrollUnits = {ScrollUnits(std::max(virt.width, std::fabs(o.x)) + 2.0 * s.width),
                     ScrollUnits(std::max(virt.height, std::fabs(o.y)) + 2.0 * s.height)};
    const double ux = m_ScrollUnits.x, uy = m_ScrollUnits.y;
    const int W = RoundHalfAway(ux * s.width), H = RoundHalfAway(uy * s.height);
    const int IW = RoundHalfAway(ux * virt.width), IH = RoundHalfAway(uy * virt.height);
    const int x = RoundHalfAway(-ux * o.x), y = RoundHalfAway(-uy * o.y);
    // A single step moves by one image pixel at the current scale: 200 units at scale 2. At scale
    // 0.001 the product 0.1 rounds to 0, which would make the arrows do nothing, so the step is at
    // least 1.
    const int stepX = std::max(1, RoundHalfAway(ux * c.x)), stepY = std::max(1, RoundHalfAway(uy * c.y));
    int mH = 0, mV = 0;
    // Outer bounds let an image edge be scrolled to the middle of the viewport, but only on an
    // axis where the image is longer than the viewport. For a viewport of 800 and an image of 2000
    // pixels at 100 units, W is 80000, IW is 200000 and mH is 40000. The range is then -40000 to
    // 160000, and at either end an image edge lies at viewport pixel 400.
    if (FastViewport::UseOuterBounds) {
        mH = W < IW ? W / 2 : 0;
        mV = H < IH ? H / 2 : 0;
    }
    if (m_Assistant)
        m_Assistant->Update(true, true, true);
    // Where the image is shorter than the viewport, IW - W is negative and the margin is 0, so the
    // range shrinks to the single value 0 and the bar cannot move.
    SetScroll(h, -mH, IW - W + mH, x, W, stepX);
    SetScroll(v, -mV, IH - H + mV, y, H, stepY);
}

void ImageWindow::UpdateViewport()
{
    if (!m_MultiViewport || !m_MultiViewport->BaseImageExist())
        return;
    const SizeT<int> s = m_MultiViewport->size();
    const PointT<double> c = m_MultiViewport->ImageScale();
    const double h = m_WindowLayout->HorzScroll()->value(), v = m_WindowLayout->VertScroll()->value();
    // The reverse of UpdateScrolls: bar value to viewport pixels, plus half the viewport to reach
    // its centre, divided by the scale to get image coordinates. With value 30000, 100 units,
    // width 800 and scale 2 this is (300 + 400) / 2 = 350.
    const PointT<double> pivot((h / m_ScrollUnits.x + s.width / 2.0) / c.x,
                               (v / m_ScrollUnits.y + s.height / 2.0) / c.y);
    m_MultiViewport->SetImagePivot(pivot, true);
    // While a scroll bar is dragged no update is requested from here; EndDragScrolls asks for one
    // when the drag is over.
    if (!m_DraggingScrolls)
        RequestDeferredUpdate(100);
}

void ImageWindow::BeginDragScrolls()
{
    m_DraggingScrolls = true;
}

void ImageWindow::EndDragScrolls()
{
    m_DraggingScrolls = false;
    RequestDeferredUpdate(30);
}

// ---- deferred update ------------------------------------------------------------------------

void ImageWindow::RequestDeferredUpdate(int ms)
{
    // A pending timer is not restarted, so a steady stream of requests cannot push the update off
    // for ever. State 2 marks the long wait that ViewportSized starts; it is replaced by the
    // shorter one asked for here.
    if (m_DeferredTimerId) {
        // A pending update comes soon enough; only the wait after a resize is cut short.
        if (m_DeferredState != 2)
            return;
        m_DeferredState = 0;
        killTimer(m_DeferredTimerId);
        m_DeferredTimerId = 0;
    }
    m_DeferredTimerId = startTimer(ms);
}

void ImageWindow::EmitDefferedUpdate(bool clickOperation)
{
    // Nothing is emitted at this point. The signal comes from timerEvent, and only if the view
    // differs from the last one reported.
    RequestDeferredUpdate(clickOperation ? 100 : 30);
}

bool ImageWindow::HasDefferedUpdate() const
{
    FastViewport* active = ActiveViewport();
    if (!m_DeferredTimerId || !active)
        return false;
    // A running timer alone is not enough. This is the same comparison that timerEvent makes, so
    // the answer tells whether the timer would notify anyone if it fired now. Keep the two in
    // step.
    return active != m_LastUpdateViewport || active->ImageScale() != m_LastUpdateScale ||
           active->ImageViewRect(nullptr, true) != m_LastUpdateRect;
}

void ImageWindow::timerEvent(QTimerEvent* e)
{
    // Timers of the base class arrive here too and must be passed on.
    if (e->timerId() != m_DeferredTimerId || m_DeferredTimerId == 0) {
        QFrame::timerEvent(e);
        return;
    }
    if (m_DeferredState == 2)
        m_DeferredState = 0;
    // Qt timers repeat until killed, so this makes the timer fire once. The id is cleared before
    // the listeners run; otherwise a request made by one of them would be taken for a pending one
    // and dropped.
    killTimer(m_DeferredTimerId);
    m_DeferredTimerId = 0;
    FastViewport* active = ActiveViewport();
    if (!active) {
        // Forgetting the viewport makes the next active one count as changed, even if its scale
        // and rectangle equal the stored ones.
        m_LastUpdateViewport = nullptr;
        return;
    }
    const PointT<double> scale = active->ImageScale();
    const RectT<double> rect = active->ImageViewRect(nullptr, true);
    if (active == m_LastUpdateViewport && scale == m_LastUpdateScale && rect == m_LastUpdateRect)
        return;
    // Stored before anyone is notified, so a listener that calls HasDefferedUpdate is compared
    // with the view it is being told about.
    m_LastUpdateViewport = active;
    m_LastUpdateScale = scale;
    m_LastUpdateRect = rect;
    // The multi-viewport needs no null test here, since the active viewport was obtained through
    // it. Local tool, tool and filter are told in that order, each only if it supports the active
    // index, and the signal comes last.
    const int index = m_MultiViewport->ActiveIndex();
    if (m_LocalToolActive && m_LocalTool && SupportsIndex(m_LocalTool->SupportedViewports(), index))
        m_LocalTool->OnViewportDefferedUpdate();
    if (m_Tool && SupportsIndex(m_Tool->SupportedViewports(), index))
        m_Tool->OnViewportDefferedUpdate();
    if (m_Filter && SupportsIndex(m_Filter->SupportedViewports(), index))
        m_Filter->OnViewportDefferedUpdate();
    emit DefferedUpdate();
}

// ---- view notifications ---------------------------------------------------------------------

void ImageWindow::ViewportSized(ISize size)
{
    // The bars are brought up to date first, so tools that read them see the new size. The tests
    // below ask for support of some viewport, not of the active one as timerEvent does.
    UpdateScrolls();
    if (m_LocalToolActive && m_LocalTool && m_LocalTool->SupportedViewports())
        m_LocalTool->OnViewportSize(size);
    if (m_Tool && m_Tool->SupportedViewports())
        m_Tool->OnViewportSize(size);
    if (m_Filter && m_Filter->SupportedViewports())
        m_Filter->OnViewportSize(size);
    // State 1 is used up here and becomes 2, so further size changes do not restart the wait
    // unless the state is set to 1 again. A resize at 0 ms is reported at 500 ms; a 30 ms request
    // arriving at 200 ms brings that forward to about 230 ms.
    if (m_DeferredState == 1) {
        // After a resize the update waits half a second; any later request cuts it short.
        if (m_DeferredTimerId)
            killTimer(m_DeferredTimerId);
        m_DeferredTimerId = startTimer(500);
        m_DeferredState = 2;
    }
}

void ImageWindow::ViewportMoved(DPoint pivot)
{
    UpdateScrolls();
    if (m_LocalToolActive && m_LocalTool && m_LocalTool->SupportedViewports())
        m_LocalTool->OnViewportMove(pivot);
    if (m_Tool && m_Tool->SupportedViewports())
        m_Tool->OnViewportMove(pivot);
    if (m_Filter && m_Filter->SupportedViewports())
        m_Filter->OnViewportMove(pivot);
}

void ImageWindow::ImageZoomed(double zoom)
{
    UpdateScrolls();
    if (m_LocalToolActive && m_LocalTool && m_LocalTool->SupportedViewports())
        m_LocalTool->OnImageZoom(zoom);
    if (m_Tool && m_Tool->SupportedViewports())
        m_Tool->OnImageZoom(zoom);
    if (m_Filter && m_Filter->SupportedViewports())
        m_Filter->OnImageZoom(zoom);
}

void ImageWindow::NavigatorSized(ISize size)
{
    // EventSupported governs the two tools only. The filter has its own test below, and its
    // pointer goes in unchecked, so SupportsActive has to answer false for null.
    if (EventSupported()) {
        if (m_LocalToolActive && m_LocalTool)
            m_LocalTool->OnNavigatorSize(size);
        if (m_Tool)
            m_Tool->OnNavigatorSize(size);
    }
    if (SupportsActive(m_Filter))
        m_Filter->OnNavigatorSize(size);
}

// ---- split ----------------------------------------------------------------------------------

void ImageWindow::SetSplitMode(eSplitMode mode, eSplitDirection dir)
{
    // A running local tool freezes the split layout: the request is dropped and no signal is sent,
    // so a caller that shows the mode should read it back.
    if (m_LocalToolActive || !m_MultiViewport)
        return;
    // With the mode unchanged only the direction is applied. In the other case SplitModeChanged
    // alone is emitted, even if the direction is new, so its listeners must query the direction
    // themselves.
    if (mode == m_MultiViewport->SplitMode()) {
        m_WindowLayout->SetSplitDirection(dir);
        emit SplitDirectionChanged(dir);
        return;
    }
    m_WindowLayout->SetSplitMode(mode, dir);
    // The line over the tabs is painted by the window itself, so it needs a repaint besides the
    // new placement.
    if (mode == SplitTabbed)
        update();
    // Tool and filter hear of the mode after the layout has applied it and before outside
    // listeners do, so they can already query the new state.
    if (m_Tool)
        m_Tool->OnSplitModeChanged(mode);
    if (m_Filter)
        m_Filter->OnSplitModeChanged(mode);
    emit SplitModeChanged(mode);
}

void ImageWindow::SetSplitDirection(eSplitDirection dir)
{
    if (m_LocalToolActive)
        return;
    m_WindowLayout->SetSplitDirection(dir);
    emit SplitDirectionChanged(dir);
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    m_WindowLayout->SetSplitSwapped(swapped);
}

void ImageWindow::SetSplitTitles(eSplitIndex index, const QString& title)
{
    m_WindowLayout->SetSplitTitles(index, title);
}

eSplitIndex ImageWindow::SplitTabbedIndex() const
{
    return m_WindowLayout->TabIndex();
}

void ImageWindow::SetSplitTabbedIndex(eSplitIndex index, bool emitSignal)
{
    if (m_WindowLayout->TabIndex() == index)
        return;
    m_WindowLayout->SetSplitTabbedIndex(index, emitSignal);
    if (SplitMode() == SplitTabbed)
        onTabClicked(index, emitSignal);
}

void ImageWindow::onTabClicked(int index)
{
    // This form always notifies; the two-argument form lets a caller switch tabs quietly.
    onTabClicked(index, true);
}

void ImageWindow::onTabClicked(int index, bool emitSignal)
{
    // The click may already have changed which button is checked, while the layout's index has not
    // moved, so the button is set back from that index.
    if (m_LocalToolActive) {
        // Refused: the present tab's button is checked again.
        m_WindowLayout->TabButton(m_WindowLayout->TabIndex())->setChecked(true);
        return;
    }
    // The index comes in as a plain int, and this test is what makes the cast to eSplitIndex below
    // valid.
    if (index != SplitMaster && index != SplitSlave)
        return;
    if (index == m_WindowLayout->TabIndex())
        return;
    m_WindowLayout->OnTabClicked(eSplitIndex(index));
    // A quiet switch leaves out the tool and the filter as well as the signal.
    if (!emitSignal)
        return;
    // Read back from the layout, so listeners get the tab it actually holds and not the one
    // requested.
    const eSplitIndex n = m_WindowLayout->TabIndex();
    if (SupportsActive(m_Tool))
        m_Tool->OnSplitTabbedIndexChanged(n);
    if (SupportsActive(m_Filter))
        m_Filter->OnSplitTabbedIndexChanged(n);
    emit SplitTabbedIndexChanged(n);
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    if (!action || !m_WindowLayout->SplitterCanDrag())
        return;
    // The action carries whole percent: 25 becomes 0.25. The divisor must stay a double, as
    // integer division would turn every value from 0 to 99 into 0.
    m_WindowLayout->SetDivideFactor(action->data().toInt() / 100.0);
}

// ---- progress and add-on --------------------------------------------------------------------

void ImageWindow::SetProgressWidget(QWidget* w, int delayMs)
{
    // Setting the same widget again does not start a second delay.
    if (w == m_WindowLayout->ProgressWidget())
        return;
    m_WindowLayout->SetProgressWidget(w);
    // Passing null only removes the widget and starts no timer. A negative delay counts as 0,
    // which still shows the widget from the event loop and not within this call. With the window
    // as context object, the shot is dropped if the window is destroyed first.
    if (m_WindowLayout->ProgressWidget())
        QTimer::singleShot(std::max(0, delayMs), this, &ImageWindow::ShowProgressWidget);
}

void ImageWindow::ShowProgressWidget()
{
    m_WindowLayout->ShowProgressWidget();
}

QWidget* ImageWindow::ProgressWidget() const
{
    return m_WindowLayout->ProgressWidget();
}

QWidget* ImageWindow::AddonWidget() const
{
    return m_WindowLayout->AddonWidget();
}

void ImageWindow::SetAddonWidget(QWidget* w)
{
    if (w != m_WindowLayout->AddonWidget())
        m_WindowLayout->SetAddonWidget(w);
}

QHBoxLayout* ImageWindow::InfoBarLayout() const
{
    return m_WindowLayout->InfoBarLayout();
}

// ---- schemes --------------------------------------------------------------------------------

void ImageWindow::SetSchemeTransparent(const SpecialScheme& scheme)
{
    // Both viewports get the same scheme, and one that does not exist is skipped. That is why the
    // getters below can read the master alone.
    for (FastViewport* v : {MasterViewport(), SlaveViewport()})
        if (v)
            v->SetSchemeTransparent(scheme);
}

void ImageWindow::SetSchemeProtect(const SpecialScheme& scheme)
{
    for (FastViewport* v : {MasterViewport(), SlaveViewport()})
        if (v)
            v->SetSchemeProtect(scheme);
}

void ImageWindow::SetSchemeAnts(const SpecialScheme& scheme)
{
    for (FastViewport* v : {MasterViewport(), SlaveViewport()})
        if (v)
            v->SetSchemeAnts(scheme);
}

void ImageWindow::SetSchemeMaskColor(const QColor& colour)
{
    for (FastViewport* v : {MasterViewport(), SlaveViewport()})
        if (v)
            v->SetSchemeMaskColor(colour);
}

void ImageWindow::SetBgrColor(const QColor& colour)
{
    for (FastViewport* v : {MasterViewport(), SlaveViewport()})
        if (v)
            v->SetBgrColor(colour);
}

void ImageWindow::GetSchemeTransparent(SpecialScheme& scheme) const
{
    // Without a master the argument is left as it was, so the caller should fill in a default
    // first.
    if (const FastViewport* m = MasterViewport())
        m->GetSchemeTransparent(scheme);
}

void ImageWindow::GetSchemeProtect(SpecialScheme& scheme) const
{
    if (const FastViewport* m = MasterViewport())
        m->GetSchemeProtect(scheme);
}

void ImageWindow::GetSchemeAnts(SpecialScheme& scheme) const
{
    if (const FastViewport* m = MasterViewport())
        m->GetSchemeAnts(scheme);
}

QColor ImageWindow::BgrColor() const
{
    const FastViewport* m = MasterViewport();
    // White stands in when there is no master viewport to ask.
    return m ? m->BgrColor() : QColor(Qt::white);
}

} // namespace Tavno::DataView
