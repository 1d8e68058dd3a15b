#include "document/workspace/WorkSpaceView.h"

#include <atomic>

namespace Tavno::Document {

namespace {
std::atomic<WorkSpaceView*> registered{nullptr};
} // namespace

WorkSpaceView::~WorkSpaceView()
{
    WorkSpaceView* self = this;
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

} // namespace Tavno::Document
