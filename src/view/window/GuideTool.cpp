/*
 * Lets the user pull a new guide into the image with the left button, showing a preview line on
 * the master viewport until the release. A press opens the drag, moves place the line at the
 * snapped position, and the release stores the guide if it lies inside the viewport and is not
 * there already. Escape, a lost release or a disconnect cancels the pull. The dragging flag ties
 * these paths together: each one clears it before it closes the transaction and the snapping that
 * the press opened.
 */
#include "view/window/GuideTool.h"

#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"

#include <algorithm>

namespace Tavno::DataView {

using Detail::PointT;

GuideTool::GuideTool()
{
    // The line is built once with id 1 and no length; everything later only updates that id.
    m_Line.BeginConstruct(deOverlay, 1.0f, true, GPU::Decoration::ePriorityCursor);
    m_Line.DrawLine(0, 0, 0, 0, true, 1);
    m_Line.EndConstruct();
}

GuideTool::~GuideTool() = default;

void GuideTool::OnConnectImageWindow(ImageWindow* window)
{
    // The base call comes first because the code below uses imageWindow and looks up the master
    // viewport. The scheme is read once per connection, so a change of colour or style shows from
    // the next connection on.
    AbstractTool::OnConnectImageWindow(window);
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    master->Connect(&m_Line, GPU::eInsertAfter, nullptr);
    const GuidelinesScheme scheme = imageWindow->GetAssistant()->GetSchemeGuidelines();
    m_Line.BeginUpdate();
    m_Line.UpdateLineColor(1, scheme.colour);
    m_Line.UpdateLineStyle(1, scheme.style);
    m_Line.EndUpdate();
}

void GuideTool::OnDisconnectImageWindow()
{
    if (m_Dragging) {
        // A window that goes or changes tools mid-drag still closes what the press opened.
        m_Dragging = false;
        Rollback();
        EndSnapping();
        Collapse();
    }
    // The line may not be connected, as connecting stops early without a master viewport. The base
    // call comes last, after the viewport has been used.
    if (GPU::FastViewport* master = ImageWindowMasterViewport())
        if (master->IsConnected(&m_Line))
            master->Disconnect(&m_Line);
    AbstractTool::OnDisconnectImageWindow();
}

SplitIndexFlags GuideTool::SupportedViewports() const
{
    return SplitIndexFlags(QFlag(3));
}

void GuideTool::UpdateCursor(eCursorUpdateMode) {}

SnapModeFlags GuideTool::GetSnapMode() const
{
    // Existing guides are not among the targets. A horizontal guide has only a y, so snapping in x
    // is ruled out for it, and the reverse for a vertical one; without a window both axes stay
    // open.
    int mode = SnapImage | SnapGrid | SnapSelection | SnapPoints | SnapCentres;
    if (imageWindow) {
        const Qt::Orientation o = imageWindow->GetAssistant()->GetGuideOrient();
        if (o == Qt::Horizontal)
            mode |= SnapNoX;
        else if (o == Qt::Vertical)
            mode |= SnapNoY;
    }
    return SnapModeFlags(QFlag(mode));
}

void GuideTool::SaveGuideline(const Guideline& guide)
{
    if (!imageWindow)
        return;
    // Works on a copy of the list and hands it back whole. Duplicates are not checked here;
    // OnMouseRelease does that before it calls.
    std::vector<Guideline> guides = imageWindow->GetAssistant()->GetGuidelines();
    guides.push_back(guide);
    imageWindow->GetAssistantRW()->SetGuidelines(guides);
}

// The drag calls these in pairs: a begin at the press, then one commit or rollback at its end. In
// this class they do nothing.
void GuideTool::BeginTransaction() {}
void GuideTool::Commit() {}
void GuideTool::Rollback() {}

// Shrinks the preview to a point at the corner, so that no line from an earlier pull shows before
// the first move.
void GuideTool::Collapse()
{
    m_Line.BeginUpdate();
    m_Line.UpdateLine(1, 0, 0, 0, 0);
    m_Line.EndUpdate();
}

// Gives the tool back to the window, so callers do it last and do not touch imageWindow
// afterwards. They have cleared the dragging flag by then, so a disconnect that follows does not
// roll back a second time.
void GuideTool::Finish()
{
    if (!imageWindow)
        return;
    Collapse();
    imageWindow->SetGuideTool(nullptr);
}

void GuideTool::UnsetTool()
{
    Finish();
}

void GuideTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                             bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    if (m_Dragging) {
        // The last pull's release never came: what its press opened closes before this one
        // opens its own, which would otherwise join it and never be closed.
        Rollback();
        EndSnapping();
    }
    m_Dragging = true;
    handled = true;
    Collapse();
    BeginTransaction();
    BeginSnapping();
}

void GuideTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master || !m_Dragging)
        return;
    handled = true;
    if (!(buttons & Qt::LeftButton)) {
        // The release went where the view never heard of it (a modal window took it, the
        // window was minimised): the pull is cancelled as Escape does, instead of the line
        // following the hover with the document's edit left open.
        m_Dragging = false;
        Rollback();
        EndSnapping();
        Finish();
        return;
    }
    // Kept for the key handlers, which get no position of their own and replay the move from here.
    m_LastPosition = pos;
    PointT<double> image;
    const PointT<double> p = SnapDragPoint(*this, pos, modifiers, image);
    const double w = master->rect().width(), h = master->rect().height();
    const Qt::Orientation o = imageWindow->GetAssistant()->GetGuideOrient();
    if (o == Qt::Horizontal) {
        m_Line.BeginUpdate();
        // The line crosses the whole viewport and sits one pixel before the position, as
        // RedrawGuides draws the stored guides, so it does not jump when the pull ends.
        m_Line.UpdateLine(1, 0, p.y - 1, w, p.y - 1);
        m_Line.EndUpdate();
    } else if (o == Qt::Vertical) {
        m_Line.BeginUpdate();
        m_Line.UpdateLine(1, p.x - 1, 0, p.x - 1, h);
        m_Line.EndUpdate();
    }
}

void GuideTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master || button != Qt::LeftButton || !m_Dragging)
        return;
    m_Dragging = false;
    handled = true;
    PointT<double> i;
    const PointT<double> p = SnapDragPoint(*this, pos, modifiers, i);
    const Assistant& assistant = *imageWindow->GetAssistant();
    const Qt::Orientation o = assistant.GetGuideOrient();
    // The guide is stored in image coordinates, while the inside test below uses the snapped
    // position in viewport pixels.
    const Guideline guide{o == Qt::Vertical ? i.x : i.y, o};
    const std::vector<Guideline>& guides = assistant.GetGuidelines();
    const bool inside = p.x >= 0 && p.x < master->rect().width() && p.y >= 0 && p.y < master->rect().height();
    // A guide counts as present only if orientation and position are exactly equal: 100.0 and
    // 100.2 are both kept. Releasing outside the viewport discards the pull.
    if (inside && std::find(guides.begin(), guides.end(), guide) == guides.end()) {
        SaveGuideline(guide);
        Commit();
    } else {
        Rollback();
    }
    EndSnapping();
    Finish();
}

void GuideTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             int delta, Qt::Orientation, bool& handled, unsigned long timeMs)
{
    if (!m_Dragging || !CanSnap())
        return;
    // The wheel changes the snap shift, and the replayed move shows its effect at once. As in any
    // move, a missing left button ends the pull.
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    OnMouseMove(pos, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void GuideTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                           unsigned long timeMs)
{
    handled = true;
    if (m_Dragging && key == Qt::Key_Escape) {
        m_Dragging = false;
        Rollback();
        EndSnapping();
        Finish();
        return;
    }
    // Holding Shift or Control suspends snapping, and OnKeyRelease resumes it. The replayed move
    // passes the left button explicitly, as without it OnMouseMove would take the drag for a lost
    // release and cancel it. When no pull is under way, it returns at once.
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        EndSnapping();
        OnMouseMove(m_LastPosition, Qt::LeftButton, modifiers, handled, timeMs, nullptr);
    }
}

void GuideTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                             unsigned long timeMs)
{
    handled = true;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        BeginSnapping();
        OnMouseMove(m_LastPosition, Qt::LeftButton, modifiers, handled, timeMs, nullptr);
    }
}

} // namespace Tavno::DataView
