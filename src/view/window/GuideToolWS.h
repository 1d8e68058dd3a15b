#pragma once

// The work space's guide tool: the view's guide tool whose transaction hooks are the work
// space's transactions ("New Guidelines", or joined when another edit holds one open) and whose
// store also writes the guide into the document, so that undo, redo and saved files carry it.
// Made by the view's link for each work space at its first binding. GUI thread only.

#include "document/workspace/GuideToolAdapter.h"
#include "view/window/GuideTool.h"

namespace Tavno::Document {

class GuideToolWS : public DataView::GuideTool, public Detail::GuideToolAdapter {
public:
    explicit GuideToolWS(WorkSpace* owner);
    ~GuideToolWS() override;

    DataView::AbstractTool* ViewTool() override { return this; }
    void UnsetTool() override { GuideTool::UnsetTool(); }

    // The view tool's mode with the work space's layer rectangles (and the unused bit 16).
    DataView::SnapModeFlags GetSnapMode() const override;
    void SaveGuideline(const DataView::Guideline& guide) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;
};

} // namespace Tavno::Document
