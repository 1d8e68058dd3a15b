#pragma once

// The work space's guide tool as the document sees it. The view makes it (the view's guide
// tool bound to this work space); the work space holds it, hands its view tool to the bound
// window's assistant and unsets it when the window is released. The transaction hooks and the
// store in the document are the document's part and live here. GUI thread only.

namespace Tavno::DataView {
class AbstractTool;
}

namespace Tavno::Document {

class WorkSpace;

namespace Detail {

class GuideToolAdapter {
public:
    explicit GuideToolAdapter(WorkSpace* owner) : workspace(owner) {}
    GuideToolAdapter(const GuideToolAdapter&) = delete;
    GuideToolAdapter& operator=(const GuideToolAdapter&) = delete;
    virtual ~GuideToolAdapter();

    virtual DataView::AbstractTool* ViewTool() = 0;
    // Ends a drag under way (rolled back) and the window's guide tool.
    virtual void UnsetTool() = 0;

    // The press of a guide drag: "New Guidelines" (busy mode 5) unless a transaction is open
    // already, which the drag then joins and leaves open.
    void BeginGuideTransaction();
    void CommitGuideTransaction();
    void RollbackGuideTransaction();
    // Appends the position to the stored guides of its orientation (2 vertical, else
    // horizontal). The program ends outside a transaction.
    void StoreGuideline(double position, int orientation);

    WorkSpace* workspace;
    bool joinedTransaction = false;
};

} // namespace Detail

} // namespace Tavno::Document
