/*
 * Binds the hooks of the view's guide tool to the adapter: SaveGuideline first appends the guide
 * to the assistant's list, then hands its position and orientation to the adapter, between
 * BeginTransaction and the closing Commit or Rollback.
 */
#include "view/window/GuideToolWS.h"

namespace Tavno::Document {

GuideToolWS::GuideToolWS(WorkSpace* owner) : GuideToolAdapter(owner) {}

GuideToolWS::~GuideToolWS() = default;

DataView::SnapModeFlags GuideToolWS::GetSnapMode() const
{
    return GuideTool::GetSnapMode() | DataView::SnapModeFlags(QFlag(DataView::SnapUnused | DataView::SnapLayers));
}

void GuideToolWS::SaveGuideline(const DataView::Guideline& guide)
{
    GuideTool::SaveGuideline(guide);
    StoreGuideline(guide.position, int(guide.orientation));
}

void GuideToolWS::BeginTransaction()
{
    BeginGuideTransaction();
}

void GuideToolWS::Commit()
{
    CommitGuideTransaction();
}

void GuideToolWS::Rollback()
{
    RollbackGuideTransaction();
}

} // namespace Tavno::Document
