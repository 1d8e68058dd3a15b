/*
 * Sets up the rulers, grid, guides and snap highlight of an image window and keeps them current.
 * The constructor builds the decorations without lines and connects them to the master viewport,
 * and to the slave if there is one; otherwise SetSplitMode connects the slave later. The setters
 * store a value, then redraw the parts concerned, with grid and guides done for both viewports.
 * Switching the rulers on or off instead goes through the window's layout and SetRulersGeometry.
 */
#include "view/window/Assistant.h"

#include "view/gpu/FastViewport.h"
#include "view/window/CornerWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/Ruler.h"

#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;

// The physical units scale by dpi over the number of units in an inch. With zoom 2 and 72 dpi an
// inch covers 144 pixels, a pica 12, a point 2 and a centimetre about 56.7. An unknown unit gives
// 1.
double GetZoom(double zoom, int units, double dpi, double extent)
{
    switch (units) {
    case Ruler::Pixels:
        return zoom;
    case Ruler::Inches:
        return zoom * dpi;
    case Ruler::Centimeters:
        return zoom * dpi / 2.54;
    case Ruler::Millimeters:
        return zoom * dpi / 25.4;
    case Ruler::Points:
        return zoom * dpi / 72.0;
    case Ruler::Picas:
        return zoom * dpi / 6.0;
    // Percent ignores zoom, so extent must already be in the pixels wanted: 800 gives 8. A
    // near-zero extent gives 1, which keeps the scale from collapsing to 0.
    case Ruler::Percent:
        // Single-precision constants widened, as the stored rulers and grids expect.
        if (std::fabs(extent) <= double(1e-6f))
            return 1.0;
        return extent * double(0.01f);
    default:
        return 1.0;
    }
}

Assistant::Assistant(ImageWindow* window) : m_ImageWindow(window)
{
    m_VertRuler = new Ruler(Qt::Vertical, this, window);
    m_HorzRuler = new Ruler(Qt::Horizontal, this, window);
    m_Corner = new CornerWidget(this, window);
    m_VertRuler->SetImageWindow(window);
    m_HorzRuler->SetImageWindow(window);
    m_Corner->SetImageWindow(window);

    // Each opacity is set before the lines it applies to, so the major lines come out stronger
    // than the minor ones.
    for (GPU::Decoration& grid : m_Grid) {
        grid.BeginConstruct(deOverlay, 1.0f, true, GPU::Decoration::ePriorityGuides);
        grid.SetOpacity(0.8f);
        grid.DrawLines(nullptr, 0, true, 1); // major lines
        grid.SetOpacity(0.4f);
        grid.DrawLines(nullptr, 0, true, 2); // minor lines
        grid.EndConstruct();
    }
    for (GPU::Decoration& guides : m_GuidesDeco) {
        guides.BeginConstruct(deOverlay, 1.0f, true, GPU::Decoration::ePriorityGuides);
        guides.DrawLines(nullptr, 0, true, 1);
        guides.EndConstruct();
    }
    m_Highlight.BeginConstruct(deOverlay, 1.0f, false, GPU::Decoration::ePriorityGuides);
    m_Highlight.DrawLines(nullptr, 0, true, 1);
    m_Highlight.EndConstruct();

    if (GPU::FastViewport* master = ViewportOf(SplitMaster)) {
        master->Connect(&m_Grid[0], GPU::eInsertAfter, nullptr);
        master->Connect(&m_GuidesDeco[0], GPU::eInsertAfter, nullptr);
        master->Connect(&m_Highlight, GPU::eInsertAfter, nullptr);
    }
    // The slave viewport may not exist yet. The flag records that its decorations are connected,
    // so SetSplitMode does not connect them twice.
    if (GPU::FastViewport* slave = ViewportOf(SplitSlave)) {
        slave->Connect(&m_Grid[1], GPU::eInsertAfter, nullptr);
        slave->Connect(&m_GuidesDeco[1], GPU::eInsertAfter, nullptr);
        m_SecondConnected = true;
    }
}

Assistant::~Assistant()
{
    // The decorations are members and die with this object, so the viewports must let go of them
    // first. The rulers and corner are not deleted here, being children of the window.
    if (GPU::FastViewport* master = ViewportOf(SplitMaster)) {
        for (const GPU::Decoration* d : {static_cast<const GPU::Decoration*>(&m_Grid[0]), static_cast<const GPU::Decoration*>(&m_GuidesDeco[0]), static_cast<const GPU::Decoration*>(&m_Highlight)})
            if (master->IsConnected(d))
                master->Disconnect(d);
    }
    if (GPU::FastViewport* slave = ViewportOf(SplitSlave)) {
        for (const GPU::Decoration* d : {static_cast<const GPU::Decoration*>(&m_Grid[1]), static_cast<const GPU::Decoration*>(&m_GuidesDeco[1])})
            if (slave->IsConnected(d))
                slave->Disconnect(d);
    }
}

GPU::FastViewport* Assistant::ViewportOf(int index) const
{
    if (!m_ImageWindow)
        return nullptr;
    // Any index other than SplitMaster means the slave viewport.
    return index == SplitMaster ? m_ImageWindow->MasterViewport() : m_ImageWindow->SlaveViewport();
}

// ---- layout ---------------------------------------------------------------------------------

void Assistant::SetRulersGeometry(RectT<int>& r)
{
    if (!m_RulersEnabled) {
        m_Corner->hide();
        m_HorzRuler->hide();
        m_VertRuler->hide();
        return;
    }
    // Inclusive ranges: the corner 12 x 12, the bands 13 thick.
    m_Corner->setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.left + 11, r.top + 11)));
    // The bands are placed from the original rectangle, so r shrinks only afterwards. For (0, 0)
    // to (400, 300) the horizontal ruler spans x 13 to 398, the vertical one y 12 to 298, and r
    // then starts at (13, 13).
    m_HorzRuler->setGeometry(QRect(QPoint(r.left + 13, r.top), QPoint(r.right - 2, r.top + 12)));
    m_VertRuler->setGeometry(QRect(QPoint(r.left, r.top + 12), QPoint(r.left + 12, r.bottom - 2)));
    r.top += RulerSize();
    r.left += RulerSize();
    m_Corner->show();
    m_HorzRuler->show();
    m_VertRuler->show();
    Update(true, true, true);
}

void Assistant::SetSplitMode(eSplitMode)
{
    // The mode itself is not used: what counts is whether a slave viewport exists by now. Its
    // decorations are connected once, and later calls only redraw.
    if (!m_SecondConnected)
        if (GPU::FastViewport* slave = ViewportOf(SplitSlave)) {
            slave->Connect(&m_Grid[1], GPU::eInsertAfter, nullptr);
            slave->Connect(&m_GuidesDeco[1], GPU::eInsertAfter, nullptr);
            m_SecondConnected = true;
        }
    Update(true, true, true);
}

void Assistant::Update(bool rulers, bool grid, bool guides)
{
    if (rulers) {
        m_Corner->update();
        m_HorzRuler->UpdateRuler(true);
        m_VertRuler->UpdateRuler(true);
    }
    if (grid) {
        RedrawGrid(SplitMaster);
        RedrawGrid(SplitSlave);
    }
    if (guides) {
        RedrawGuides(SplitMaster);
        RedrawGuides(SplitSlave);
    }
}

void Assistant::RefreshGuidelines()
{
    RedrawGuides(SplitMaster);
    RedrawGuides(SplitSlave);
}

void Assistant::RetranslateActions()
{
    m_HorzRuler->RetranslateActions();
    m_VertRuler->RetranslateActions();
}

void Assistant::SetMouse(const PointT<int>& globalPos)
{
    m_HorzRuler->SetMouse(globalPos);
    m_VertRuler->SetMouse(globalPos);
}

// ---- settings -------------------------------------------------------------------------------

void Assistant::SetRulersEnabled(bool enabled)
{
    if (enabled == m_RulersEnabled)
        return;
    // No widget is shown or hidden here. The flag is acted on in SetRulersGeometry, so the layout
    // is invalidated instead.
    m_RulersEnabled = enabled;
    if (m_ImageWindow && m_ImageWindow->WindowLayout())
        m_ImageWindow->WindowLayout()->invalidate();
}

void Assistant::SetRulersUnits(Ruler::eRulerUnits units)
{
    m_RulersScheme.units = units;
    Update(true, false, false);
}

void Assistant::SetRulersDPI(const PointT<double>& dpi)
{
    m_Resolution = dpi;
    Update(true, false, false);
}

void Assistant::SetOrigin(const PointT<int>& origin)
{
    m_Origin = origin;
    Update(true, true, false);
}

void Assistant::SetGridEnabled(bool enabled)
{
    if (enabled == m_GridEnabled)
        return;
    m_GridEnabled = enabled;
    RedrawGrid(SplitMaster);
    RedrawGrid(SplitSlave);
}

void Assistant::SetSlicesEnabled(bool enabled)
{
    if (enabled == m_SlicesEnabled)
        return;
    // Slices have no decoration of their own, so a change redraws the grid.
    m_SlicesEnabled = enabled;
    RedrawGrid(SplitMaster);
    RedrawGrid(SplitSlave);
}

void Assistant::SetGuidelinesEnabled(bool enabled)
{
    if (enabled == m_GuidesEnabled)
        return;
    m_GuidesEnabled = enabled;
    RedrawGuides(SplitMaster);
    RedrawGuides(SplitSlave);
}

void Assistant::SetGuidelines(const std::vector<Guideline>& guides)
{
    // The list is replaced and redrawn without a comparison, even while guides are disabled.
    m_Guides = guides;
    RedrawGuides(SplitMaster);
    RedrawGuides(SplitSlave);
}

void Assistant::SetSnapEnabled(bool enabled)
{
    if (enabled == m_SnapEnabled)
        return;
    m_SnapEnabled = enabled;
    // Runs on both changes, so a line left by an earlier query does not stay on screen once
    // snapping is off.
    HideSnapHighlight();
}

} // namespace Tavno::DataView
