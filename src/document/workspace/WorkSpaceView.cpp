/*
 * Keeps the one registered view in an atomic pointer and gives the optional view calls defaults
 * that do nothing or answer false or null, so a view without guides or an assistant need not
 * override them.
 */
#include "document/workspace/WorkSpaceView.h"

#include <atomic>

namespace Tavno::Document {

namespace {
std::atomic<WorkSpaceView*> registered{nullptr};
} // namespace

WorkSpaceView::~WorkSpaceView()
{
    WorkSpaceView* self = this;
    // Unregisters only if this view is still the registered one, so destroying a replaced view
    // leaves its successor in place.
    registered.compare_exchange_strong(self, nullptr);
}

WorkSpaceView* WorkSpaceView::instance()
{
    return registered.load();
}

void WorkSpaceView::setInstance(WorkSpaceView* view)
{
    registered.store(view);
}

// The rectangle is left unwritten, so callers must test the result before they read it.
bool WorkSpaceView::ViewportImageRect(QObject* /*viewport*/, Tavno::Detail::RectT<double>& /*out*/) const
{
    return false;
}

bool WorkSpaceView::HasGuidelines(DataView::ImageWindow* /*window*/) const
{
    return false;
}

void WorkSpaceView::ClearGuidelines(DataView::ImageWindow* /*window*/) const {}

void WorkSpaceView::SetGuidelines(DataView::ImageWindow* /*window*/, const GuideList& /*guides*/) const {}

void WorkSpaceView::SetAssistantGuideTool(DataView::ImageWindow* /*window*/, DataView::AbstractTool* /*tool*/) const {}

DataView::AbstractTool* WorkSpaceView::AssistantGuideTool(DataView::ImageWindow* /*window*/) const
{
    return nullptr;
}

Detail::GuideToolAdapter* WorkSpaceView::MakeGuideTool(WorkSpace* /*workspace*/) const
{
    return nullptr;
}

void WorkSpaceView::SetAssistantFlag(DataView::ImageWindow* /*window*/, eAssistantFlag /*which*/, int /*value*/) const {}

} // namespace Tavno::Document
