// Binding of one work space tool or filter: a tool and a filter are never bound together, each
// is bound to at most one work space, and its adapter sits in the bound image window.
#include "document/workspace/WorkSpace.h"

#include "document/workspace/WorkSpaceFilter.h"
#include "document/workspace/WorkSpaceTool.h"
#include "document/workspace/WorkSpaceView.h"

namespace Tavno::Document {

WorkSpaceTool* WorkSpace::Tool() const
{
    return tool_.get();
}

WorkSpaceFilter* WorkSpace::Filter() const
{
    return filter_.get();
}

// Passes null to the view when the tool or its adapter is null. Without a registered view or a
// window nothing happens.
void WorkSpace::SetToolToImageWindow(WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!view || !window)
        return;
    view->SetWindowTool(window, tool && tool->Adapter() ? tool->Adapter()->ViewTool() : nullptr);
}

void WorkSpace::SetFilterToImageWindow(WorkSpaceFilter* filter, DataView::ImageWindow* window)
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!view || !window)
        return;
    view->SetWindowFilter(window, filter && filter->Adapter() ? filter->Adapter()->ViewFilter() : nullptr);
}

void WorkSpace::SetTool(WorkSpaceTool* t)
{
    if (t == tool_.get())
        return;
    // An adapter whose workspace is null is already unbound, so no window is touched for it.
    if (tool_ && tool_->Adapter() && tool_->Adapter()->workspace) {
        Detail::ToolAdapter* a = tool_->Adapter();
        if (a->Window())
            SetToolToImageWindow(nullptr, a->Window());
        a->workspace = nullptr;
    }
    // Kept alive until the end of the call even when this held the last reference.
    const WorkSpaceTool::ptr_t keep = tool_;
    // Taken before the tool is pulled from another work space: SetTool(nullptr) there drops that
    // side's reference, and this one keeps t alive.
    tool_ = t;
    if (!t || !t->Adapter())
        return;
    Detail::ToolAdapter* a = t->Adapter();
    // The other work space clears a->workspace in this call, so the next test sees null and goes
    // on to bind the tool here.
    if (a->workspace && a->workspace != this)
        a->workspace->SetTool(nullptr);
    if (a->workspace != this) {
        if (a->Window())
            SetToolToImageWindow(nullptr, a->Window());
        a->workspace = this;
        if (imageWindow_)
            SetToolToImageWindow(t, imageWindow_);
    }
}

void WorkSpace::SetFilter(WorkSpaceFilter* f)
{
    if (f == filter_.get())
        return;
    if (filter_ && filter_->Adapter())
        filter_->Adapter()->SetWorkSpace(nullptr);
    // A filter displaces the tool, which does not come back when the filter is later cleared.
    if (tool_)
        SetTool(nullptr);
    const WorkSpaceFilter::ptr_t keep = filter_;
    filter_ = f;
    if (!f || !f->Adapter())
        return;
    Detail::FilterAdapter* a = f->Adapter();
    if (a->workspace && a->workspace != this)
        a->workspace->SetFilter(nullptr);
    a->SetWorkSpace(this);
}

void WorkSpace::bindToolOrFilterToWindow()
{
    if (filter_)
        SetFilterToImageWindow(filter_.get(), imageWindow_);
    else if (tool_)
        SetToolToImageWindow(tool_.get(), imageWindow_);
}

// Leaves filter_ and tool_ set, so bindToolOrFilterToWindow can put the same one into a window
// again. imageWindow_ must still name the old window here, since both setters return early on
// null.
void WorkSpace::unbindToolOrFilterFromWindow()
{
    if (filter_)
        SetFilterToImageWindow(nullptr, imageWindow_);
    else if (tool_)
        SetToolToImageWindow(nullptr, imageWindow_);
}

void WorkSpace::forwardChangesToToolAndFilter(unsigned combined)
{
    if (tool_) {
        const bool connected = tool_->Adapter() && tool_->Adapter()->Window();
        // A tool outside a window hears only of wscIsolationGroup. The single-layer mask leaves
        // out wscLayerProperties, wscSelectionAdded and 0x800: from combined 0x7FF1 such a tool
        // gets 0x36D0, another connected tool 0x3FF0. wscHistory (0x4000) is in no mask.
        const unsigned mask = !connected ? 0x8000u : (tool_->WorkOnlyWithSingleLayer() ? 0x20B6D4u : 0x20BFF4u);
        if (combined & mask)
            tool_->OnWorkSpaceChanges(int(combined & mask));
    }
    if (filter_) {
        const bool connected = filter_->Adapter() && filter_->Adapter()->Window();
        // From the same 0x7FF1 a connected filter gets only wscWholeDocument (0x10).
        const unsigned mask = connected ? 0x208010u : 0x8000u;
        if (combined & mask)
            filter_->OnWorkSpaceChanges(int(combined & mask));
    }
}

} // namespace Tavno::Document
