/*
 * Supplies the default behaviour of workspace tools and their link to the view. On construction a
 * tool asks the current view for an adapter, and later calls for the workspace, the windows and
 * snapping are passed on to it. Each of these calls checks the adapter first, so a tool made
 * without a view gets null, false or a zero point. Most event handlers do nothing, but entering
 * and leaving the viewport update the cursor. The displayed name, description, icon and group are
 * looked up from the class of the tool.
 */
#include "document/workspace/WorkSpaceTool.h"

#include "document/workspace/ClassTexts.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceView.h"

#include <QCoreApplication>

namespace Tavno::Document {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace Detail {

ToolAdapter::~ToolAdapter() = default;

} // namespace Detail

// ---- WorkSpaceTool --------------------------------------------------------------------------

WorkSpaceTool::WorkSpaceTool()
{
    // The adapter receives this while only the base part of the tool exists. Virtual calls made
    // from MakeToolAdapter would therefore reach the versions of this class and not those of a
    // derived tool.
    if (WorkSpaceView* view = WorkSpaceView::instance())
        proxy = view->MakeToolAdapter(this);
}

// The tool owns its adapter. By the time it is deleted here, the derived part of the tool has
// already been destroyed, so the adapter's destructor must not rely on it.
WorkSpaceTool::~WorkSpaceTool()
{
    delete proxy;
    proxy = nullptr;
}

void WorkSpaceTool::SaveParameters(Tavno::ISettings&) const {}
void WorkSpaceTool::RestoreParameters(Tavno::ISettings&) {}
void WorkSpaceTool::OnConnectImageWindow() {}
void WorkSpaceTool::OnDisconnectImageWindow() {}
void WorkSpaceTool::OnConnectNavigator() {}
void WorkSpaceTool::OnDisconnectNavigator() {}
int WorkSpaceTool::SupportedViewports() const
{
    return 1;
}
bool WorkSpaceTool::CanInternalToolInDragging() const
{
    return false;
}
bool WorkSpaceTool::WorkOnlyWithSingleLayer() const
{
    return true;
}
void WorkSpaceTool::OnWorkSpaceChanges(int) {}
QWidget* WorkSpaceTool::MakePropertyUI() const
{
    return nullptr;
}
QWidget* WorkSpaceTool::MakeShortPropertyUI() const
{
    return nullptr;
}
bool WorkSpaceTool::NeedsExtraModeInToolParams() const
{
    return false;
}
void WorkSpaceTool::OnSplitModeChanged(int) {}
void WorkSpaceTool::OnSplitTabbedIndexChanged(int) {}
void WorkSpaceTool::OnViewportDefferedUpdate() {}
void WorkSpaceTool::OnImageZoom(double) {}
void WorkSpaceTool::OnViewportMove(const PointT<double>&) {}
void WorkSpaceTool::OnViewportSize(const SizeT<int>&) {}
void WorkSpaceTool::OnNavigatorSize(const SizeT<int>&) {}
void WorkSpaceTool::OnEnterEvent(const PointT<int>&)
{
    UpdateCursor(0);
}
void WorkSpaceTool::OnLeaveEvent(const PointT<int>&)
{
    UpdateCursor(2);
}
// The default mouse and key handlers leave the bool reference as the caller set it.
void WorkSpaceTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                                 unsigned long, const Tavno::TabletInfo*)
{
}
void WorkSpaceTool::OnMouseRelease(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                   bool&, unsigned long, const Tavno::TabletInfo*)
{
}
void WorkSpaceTool::OnMouseDblClick(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                    bool&, unsigned long, const Tavno::TabletInfo*)
{
}
void WorkSpaceTool::OnMouseMove(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, bool&, unsigned long,
                                const Tavno::TabletInfo*)
{
}
void WorkSpaceTool::OnMouseWheel(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation,
                                 bool&, unsigned long)
{
}
void WorkSpaceTool::OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
void WorkSpaceTool::OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
// Needs both an adapter and its consent, so a tool without a view does not snap.
bool WorkSpaceTool::CanSnap() const
{
    return proxy && proxy->CanSnap();
}
int WorkSpaceTool::GetSnapMode() const
{
    return 47;
}

// Gives out the same pointer as rwWorkSpace, but for reading only. Callers have to expect null.
const WorkSpace* WorkSpaceTool::WorkSpace() const
{
    return proxy ? proxy->workspace : nullptr;
}
// The return type is written out in full because the class also has a method named WorkSpace. The
// method is const since it does not change the tool, yet the workspace it returns can be modified.
Tavno::Document::WorkSpace* WorkSpaceTool::rwWorkSpace() const
{
    return proxy ? proxy->workspace : nullptr;
}
DataView::ImageWindow* WorkSpaceTool::ImageWindow() const
{
    return proxy ? proxy->Window() : nullptr;
}
DataView::Navigator* WorkSpaceTool::Navigator() const
{
    return proxy ? proxy->Navigator() : nullptr;
}
QObject* WorkSpaceTool::NavigatorViewport() const
{
    return proxy ? proxy->NavigatorViewport() : nullptr;
}
QObject* WorkSpaceTool::ImageWindowActiveViewport() const
{
    return proxy ? proxy->ImageWindowActiveViewport() : nullptr;
}
QObject* WorkSpaceTool::ImageWindowMasterViewport() const
{
    return proxy ? proxy->ImageWindowMasterViewport() : nullptr;
}
bool WorkSpaceTool::IsToolCursorVisible() const
{
    return proxy && proxy->IsToolCursorVisible();
}
// The tool keeps no snapping state in these methods. Points and shift go straight to the adapter,
// and without one the calls have no effect.
void WorkSpaceTool::BeginSnapping()
{
    if (proxy)
        proxy->BeginSnapping();
}
void WorkSpaceTool::EndSnapping()
{
    if (proxy)
        proxy->EndSnapping();
}
void WorkSpaceTool::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    if (proxy)
        proxy->SetSnapPoints(points);
}
void WorkSpaceTool::CreateSnapShift(int delta, bool shift)
{
    if (proxy)
        proxy->CreateSnapShift(delta, shift);
}
void WorkSpaceTool::ResetSnapShift()
{
    if (proxy)
        proxy->ResetSnapShift();
}
// Without an adapter the three overloads return (0, 0) whatever they are given: the point (12, 7)
// does not come back as (12, 7). Callers that need to tell this from a real result must check for
// a view themselves.
PointT<double> WorkSpaceTool::SnapToGuides(const std::vector<PointT<double>>& points) const
{
    return proxy ? proxy->SnapToGuides(points) : PointT<double>(0, 0);
}
PointT<double> WorkSpaceTool::SnapToGuides(const RectT<double>& rect) const
{
    return proxy ? proxy->SnapToGuides(rect) : PointT<double>(0, 0);
}
PointT<double> WorkSpaceTool::SnapToGuides(const PointT<double>& point) const
{
    return proxy ? proxy->SnapToGuides(point) : PointT<double>(0, 0);
}

QString WorkSpaceTool::Name() const
{
    return Detail::TranslatedMarkedText(Detail::ClassInfoText(this, "ToolName"));
}
// The class info text itself serves as the lookup key in the "DocumentTools" context, and Qt
// returns it unchanged if no translation is found. The temporary UTF-8 buffer lives until the call
// has finished, so the raw pointer stays valid.
QString WorkSpaceTool::Description() const
{
    const QString d = Detail::ClassInfoText(this, "ToolDescription");
    return QCoreApplication::translate("DocumentTools", d.toUtf8().constData());
}
// Returned as stored, without translation, because it names a resource and is not shown as text.
QString WorkSpaceTool::IconName() const
{
    return Detail::ClassInfoText(this, "ToolIcon");
}
QString WorkSpaceTool::GroupName() const
{
    return Detail::ClassGroupName(this);
}

} // namespace Tavno::Document
