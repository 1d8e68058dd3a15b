/*
 * Drags the ruler origin with a two-line crosshair overlaid on the master viewport. A press opens
 * snapping, moves redraw the lines at the snapped point, and a release hands the image point
 * beneath it to the assistant and gives up the guide tool. Wheel and key events act only during a
 * drag and replay the move handler, so the crosshair follows a changed snap without pointer
 * motion. m_Pressed marks the drag, and its endings collapse the lines and close snapping.
 */
#include "view/window/SetOriginTool.h"

#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"

#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;

SetOriginTool::SetOriginTool(Assistant* assistant) : m_Assistant(assistant)
{
    // The two lines are created once with zero length and the ids 1 and 2, by which the later
    // UpdateLine calls address them. The assistant is only borrowed: nothing here deletes it.
    m_Crosshair.BeginConstruct(deContrast, 1.0f, false, GPU::Decoration::ePriorityCursor);
    m_Crosshair.DrawLine(0, 0, 0, 0, true, 1);
    m_Crosshair.DrawLine(0, 0, 0, 0, true, 2);
    m_Crosshair.EndConstruct();
}

SetOriginTool::~SetOriginTool() = default;

void SetOriginTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (GPU::FastViewport* master = ImageWindowMasterViewport())
        master->Connect(&m_Crosshair, GPU::eInsertAfter, nullptr);
    UpdateCursor(CursorRefresh);
}

void SetOriginTool::OnDisconnectImageWindow()
{
    // The release and lost-button paths clear m_Pressed before they drop the tool, so a disconnect
    // that follows from them skips this block and does not end snapping twice.
    if (m_Pressed) {
        // The window went or changed tools mid-drag: the origin stays where it was.
        m_Pressed = false;
        Collapse();
        EndSnapping();
    }
    if (GPU::FastViewport* master = ImageWindowMasterViewport())
        if (master->IsConnected(&m_Crosshair))
            master->Disconnect(&m_Crosshair);
    AbstractTool::OnDisconnectImageWindow();
}

SplitIndexFlags SetOriginTool::SupportedViewports() const
{
    // The enumerators are indices, not bits, so the flags are built from a raw number: 3 is 1 << 0
    // for the master plus 1 << 1 for the slave, as SupportsIndex tests them.
    return SplitIndexFlags(QFlag(3));
}

void SetOriginTool::UpdateCursor(eCursorUpdateMode) {}

SnapModeFlags SetOriginTool::GetSnapMode() const
{
    return SnapModeFlags(QFlag(SnapImage | SnapGrid | SnapSelection | SnapGuides | SnapCentres));
}

PointT<double> SetOriginTool::Snapped(const PointT<int>& pos, Qt::KeyboardModifiers modifiers,
                                      PointT<double>& image) const
{
    return SnapDragPoint(*this, pos, modifiers, image);
}

void SetOriginTool::Collapse()
{
    // Only the coordinates change; visibility stays as the last press set it.
    m_Crosshair.BeginUpdate();
    m_Crosshair.UpdateLine(1, 0, 0, 0, 0);
    m_Crosshair.UpdateLine(2, 0, 0, 0, 0);
    m_Crosshair.EndUpdate();
}

void SetOriginTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                 bool& handled, unsigned long, const TabletInfo*)
{
    m_Pressed = true;
    handled = true;
    m_Crosshair.BeginUpdate();
    m_Crosshair.UpdateLine(1, 0, 0, 0, 0);
    m_Crosshair.UpdateLine(2, 0, 0, 0, 0);
    m_Crosshair.SetVisible(true);
    m_Crosshair.EndUpdate();
    BeginSnapping();
}

void SetOriginTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    handled = true;
    if (m_Pressed && !(buttons & Qt::LeftButton)) {
        // The release went where the view never heard of it: the origin stays where it was,
        // and the crosshair goes instead of waiting for a click to set it.
        m_Pressed = false;
        Collapse();
        EndSnapping();
        imageWindow->SetGuideTool(nullptr);
        return;
    }
    // Key events carry no pointer position, so the key handlers replay the move from this one.
    m_LastPosition = pos;
    PointT<double> image;
    const PointT<double> s = Snapped(pos, modifiers, image);
    const double w = master->width(), h = master->height();
    m_Crosshair.BeginUpdate();
    m_Crosshair.UpdateLine(1, s.x, 0, s.x, h);
    m_Crosshair.UpdateLine(2, 0, s.y, w, s.y);
    m_Crosshair.EndUpdate();
}

void SetOriginTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                   Qt::MouseButton, bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    m_Pressed = false;
    handled = true;
    PointT<double> i;
    const PointT<double> v = Snapped(pos, modifiers, i);
    // The snapped position is tested, not the raw pointer, and the far edges are excluded: a width
    // of 800 accepts x from 0 to just below 800. Outside, or without an assistant, the drag still
    // ends but no origin is set.
    if (v.x >= 0 && v.x < master->width() && v.y >= 0 && v.y < master->height() && m_Assistant)
        // SetOrigin also brings rulers and grid up to date.
        m_Assistant->SetOrigin(PointT<int>(int(std::trunc(i.x + 0.5)), int(std::trunc(i.y + 0.5))));
    Collapse();
    EndSnapping();
    imageWindow->SetGuideTool(nullptr);
}

void SetOriginTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                 int delta, Qt::Orientation, bool& handled, unsigned long timeMs)
{
    if (!m_Pressed)
        return;
    // The shift has to be in place before the replayed move, which reads the snapped point. The
    // real buttons are passed on, so a wheel turn after a lost release ends the drag too.
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    OnMouseMove(pos, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void SetOriginTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                               unsigned long timeMs)
{
    if (!m_Pressed)
        return;
    if (key == Qt::Key_Shift)
        EndSnapping();
    // The left button is supplied by hand: without it the move would take the drag for one whose
    // release was lost and drop the tool.
    OnMouseMove(m_LastPosition, Qt::LeftButton, modifiers, handled, timeMs, nullptr);
}

void SetOriginTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                                 unsigned long timeMs)
{
    if (!m_Pressed)
        return;
    if (key == Qt::Key_Shift)
        BeginSnapping();
    OnMouseMove(m_LastPosition, Qt::LeftButton, modifiers, handled, timeMs, nullptr);
}

} // namespace Tavno::DataView
