#include "document/workspace/WorkSpaceTool.h"

#include "document/history/UndoRedo.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceView.h"

#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QMetaObject>

namespace Tavno::Document {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

QString classInfo(const QObject* o, const char* key)
{
    const QMetaObject* m = o->metaObject();
    const int i = m->indexOfClassInfo(key);
    return i >= 0 ? QString::fromUtf8(m->classInfo(i).value()) : QString();
}

// A text with translation markup, translated.
QString translatedName(const QString& marked)
{
    QString context, source;
    if (UndoRedo::ParseTranslate(marked, context, source, 0))
        return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    return marked;
}

QString groupName(const QObject* o)
{
    const QString name = QString::fromLatin1(o->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

namespace Detail {

ToolAdapter::~ToolAdapter() = default;
FilterAdapter::~FilterAdapter() = default;

void FilterAdapter::SetWorkSpace(WorkSpace* ws)
{
    if (ws == workspace)
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    if (workspace) {
        if (Window() && view)
            view->SetWindowFilter(Window(), nullptr);
        filter->OnDisconnectWorkSpace();
    }
    workspace = ws;
    if (!ws)
        return;
    filter->OnConnectWorkSpace();
    if (ws->ImageWindow() && view)
        view->SetWindowFilter(ws->ImageWindow(), ViewFilter());
}

} // namespace Detail

// ---- WorkSpaceTool --------------------------------------------------------------------------

WorkSpaceTool::WorkSpaceTool()
{
    if (WorkSpaceView* view = WorkSpaceView::instance())
        proxy = view->MakeToolAdapter(this);
}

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
bool WorkSpaceTool::CanSnap() const
{
    return proxy && proxy->CanSnap();
}
int WorkSpaceTool::GetSnapMode() const
{
    return 47;
}

const WorkSpace* WorkSpaceTool::WorkSpace() const
{
    return proxy ? proxy->workspace : nullptr;
}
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
    return translatedName(classInfo(this, "ToolName"));
}
QString WorkSpaceTool::Description() const
{
    const QString d = classInfo(this, "ToolDescription");
    return QCoreApplication::translate("DocumentTools", d.toUtf8().constData());
}
QString WorkSpaceTool::IconName() const
{
    return classInfo(this, "ToolIcon");
}
QString WorkSpaceTool::GroupName() const
{
    return groupName(this);
}

// ---- WorkSpaceFilter ------------------------------------------------------------------------

WorkSpaceFilter::WorkSpaceFilter()
{
    if (WorkSpaceView* view = WorkSpaceView::instance())
        proxy = view->MakeFilterAdapter(this);
}

WorkSpaceFilter::~WorkSpaceFilter()
{
    delete proxy;
    proxy = nullptr;
}

QString WorkSpaceFilter::IncompatibilityText(const Tavno::Document::WorkSpace* workspace) const
{
    if (!workspace)
        return QCoreApplication::translate("DocumentFilters", "Work Space not defined");
    if (workspace->InTransaction())
        return QCoreApplication::translate("DocumentFilters", "Work Space in transaction");
    return QString();
}
void WorkSpaceFilter::SaveParameters(Tavno::ISettings&) const {}
void WorkSpaceFilter::RestoreParameters(Tavno::ISettings&) {}
void WorkSpaceFilter::OnConnectWorkSpace() {}
void WorkSpaceFilter::OnDisconnectWorkSpace() {}
void WorkSpaceFilter::OnConnectImageWindow() {}
void WorkSpaceFilter::OnDisconnectImageWindow() {}
void WorkSpaceFilter::OnConnectNavigator() {}
void WorkSpaceFilter::OnDisconnectNavigator() {}
int WorkSpaceFilter::SupportedViewports() const
{
    return 1;
}
bool WorkSpaceFilter::IsNeedSplit() const
{
    return false;
}
void WorkSpaceFilter::OnSplitModeChanged(int) {}
void WorkSpaceFilter::OnSplitTabbedIndexChanged(int) {}
void WorkSpaceFilter::OnViewportDefferedUpdate() {}
void WorkSpaceFilter::OnWorkSpaceChanges(int) {}
QWidget* WorkSpaceFilter::MakePropertyUI() const
{
    return nullptr;
}
QWidget* WorkSpaceFilter::MakeShortPropertyUI() const
{
    return nullptr;
}
QWidget* WorkSpaceFilter::MakeToolPalette() const
{
    return nullptr;
}
QWidget* WorkSpaceFilter::MakePanelMenu() const
{
    return nullptr;
}
bool WorkSpaceFilter::CanDoHostMenuAction(int, const void*) const
{
    return false;
}
bool WorkSpaceFilter::DoHostMenuAction(int, const void*)
{
    return false;
}
void WorkSpaceFilter::OnImageZoom(double) {}
void WorkSpaceFilter::OnViewportMove(const PointT<double>&) {}
void WorkSpaceFilter::OnViewportSize(const SizeT<int>&) {}
void WorkSpaceFilter::OnNavigatorSize(const SizeT<int>&) {}
void WorkSpaceFilter::OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
void WorkSpaceFilter::OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}

const WorkSpace* WorkSpaceFilter::WorkSpace() const
{
    return proxy ? proxy->workspace : nullptr;
}
Tavno::Document::WorkSpace* WorkSpaceFilter::rwWorkSpace() const
{
    return proxy ? proxy->workspace : nullptr;
}
DataView::ImageWindow* WorkSpaceFilter::ImageWindow() const
{
    return proxy ? proxy->Window() : nullptr;
}
DataView::Navigator* WorkSpaceFilter::Navigator() const
{
    return proxy ? proxy->Navigator() : nullptr;
}
QObject* WorkSpaceFilter::NavigatorViewport() const
{
    return proxy ? proxy->NavigatorViewport() : nullptr;
}
QObject* WorkSpaceFilter::ImageWindowViewport() const
{
    return proxy ? proxy->ImageWindowViewport() : nullptr;
}

QString WorkSpaceFilter::Name() const
{
    const QString marked = classInfo(this, "FilterName");
    if (marked == QLatin1String("PhotoshopFilter"))
        return property("PhotoshopFilterName").toString();
    return translatedName(marked);
}
QString WorkSpaceFilter::Description() const
{
    const QString d = classInfo(this, "FilterDescription");
    return QCoreApplication::translate("DocumentFilters", d.toUtf8().constData());
}
QString WorkSpaceFilter::IconName() const
{
    return classInfo(this, "FilterIcon");
}
QString WorkSpaceFilter::GroupName() const
{
    return groupName(this);
}

} // namespace Tavno::Document
