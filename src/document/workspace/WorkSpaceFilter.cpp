/*
 * Binds a live filter to a work space through an adapter made by the view, and supplies the
 * default behaviour of a filter. The adapter holds the current work space and reaches the window
 * objects, and the filter's accessors read both through it, so they return null when no view
 * existed at construction. A rebind first releases the old window and notifies the filter, then
 * stores the new work space, notifies again and installs the adapter in the new window. The event
 * handlers here do nothing, and the display texts are looked up from the class information of the
 * filter object.
 */
#include "document/workspace/WorkSpaceFilter.h"

#include "document/workspace/ClassTexts.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceView.h"

#include <QCoreApplication>
#include <QVariant>

namespace Tavno::Document {

using Tavno::Detail::PointT;
using Tavno::Detail::SizeT;

namespace Detail {

FilterAdapter::~FilterAdapter() = default;

void FilterAdapter::SetWorkSpace(WorkSpace* ws)
{
    // Rebinding to the same work space must not send the filter a disconnect and connect pair.
    if (ws == workspace)
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    if (workspace) {
        if (Window() && view)
            view->SetWindowFilter(Window(), nullptr);
        // Called while the old work space is still stored, so the filter can reach it through
        // WorkSpace() for its cleanup.
        filter->OnDisconnectWorkSpace();
    }
    workspace = ws;
    if (!ws)
        return;
    // The new work space is already stored here, but the window does not have the adapter yet: the
    // filter can set itself up before SetWindowFilter hands the adapter over.
    filter->OnConnectWorkSpace();
    if (ws->ImageWindow() && view)
        view->SetWindowFilter(ws->ImageWindow(), ViewFilter());
}

} // namespace Detail

// ---- WorkSpaceFilter ------------------------------------------------------------------------

WorkSpaceFilter::WorkSpaceFilter()
{
    if (WorkSpaceView* view = WorkSpaceView::instance())
        proxy = view->MakeFilterAdapter(this);
}

WorkSpaceFilter::~WorkSpaceFilter()
{
    // The filter owns its adapter. The pointer is null when there was no view at construction, and
    // deleting null does nothing.
    delete proxy;
    proxy = nullptr;
}

QString WorkSpaceFilter::IncompatibilityText(const Tavno::Document::WorkSpace* workspace) const
{
    // The null test must come first, since the transaction test dereferences the work space. An
    // empty result means that no obstacle was found.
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
// The default leaves handled as the caller set it, so it does not claim the key.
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
    const QString marked = Detail::ClassInfoText(this, "FilterName");
    // This marker stands for a name kept per object: it is read from a property of the instance,
    // and is empty if the property is not set.
    if (marked == QLatin1String("PhotoshopFilter"))
        return property("PhotoshopFilterName").toString();
    return Detail::TranslatedMarkedText(marked);
}
QString WorkSpaceFilter::Description() const
{
    const QString d = Detail::ClassInfoText(this, "FilterDescription");
    // The class text itself is the translation key, so translate returns it unchanged when no
    // translation is installed.
    return QCoreApplication::translate("DocumentFilters", d.toUtf8().constData());
}
QString WorkSpaceFilter::IconName() const
{
    return Detail::ClassInfoText(this, "FilterIcon");
}
QString WorkSpaceFilter::GroupName() const
{
    return Detail::ClassGroupName(this);
}

} // namespace Tavno::Document
