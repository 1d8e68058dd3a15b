#pragma once

// Base of the painting tools: the pen (size, maximum, hardness) with its cursor, mouse and key
// input, the size and hardness panels, and the stroke pipeline. The GUI thread turns input
// into stroke records and queues them; the tool's job thread takes them in batches, draws
// them through DrawOne and DrawPair and reports to the GUI thread through blocking calls of
// SignalFromWorkThread: -1 a stroke begins, -4 show what was drawn, -2 the stroke ends, -3 it
// was abandoned. Working data of the subclass is written by the job thread between reports
// and read by the GUI thread only inside one. Locks: the job mutex, then nodeMutex.

#include "document/jobs/WorkJobContext.h"
#include "tools/MyAbstractTool.h"
#include "view/gpu/Decoration.h"

#include <QMutex>
#include <QPointer>

#include <atomic>
#include <vector>

class QPushButton;
#include <QWidget>
class PowerParam;
class TavnoParam;

namespace Tavno {

namespace GUI {
class ContextUiEvent;
}

class ThreadTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    // One stroke record: 1 begin, 2 continue, 3 end; the position in image coordinates.
    struct NodeInfo {
        int toolId = 0;
        int kind = 0;
        Detail::PointT<double> pos{0.0, 0.0};
        int modifiers = 0;
    };

    explicit ThreadTool(QObject* parent);
    ThreadTool(bool useSlaveViewport, QObject* parent);
    // Stops the job thread before the queues and the cursor go.
    ~ThreadTool() override;

    virtual void setPenSizes(int size, int hard);
    virtual void CreateCursor();
    virtual void MakeCursor();
    // Job thread: the begin record and the segment between two successive records.
    virtual void DrawOne(const NodeInfo& node) = 0;
    virtual void DrawPair(const NodeInfo& from, const NodeInfo& to) = 0;
    // Job thread, after an end record and after each batch of an open stroke.
    virtual void Apply(int toolId);
    // The popup, made on first call while bound; null while unbound.
    virtual QWidget* MakeContextUI() const;

    void getToolParameters(ToolParameters& params) const override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* MakePropertyUI() const override;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    // Ends an open stroke first (its end record drawn and reported), then waits for the job.
    void OnDisconnectImageWindow() override;
    void OnImageZoom(double zoom) override;
    void OnEnterEvent(const Detail::PointT<int>& pos) override;
    void OnLeaveEvent(const Detail::PointT<int>& pos) override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs,
                      const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;

    void setBrush(bool show);
    void SetCursorPos(const Detail::PointT<int>& p);

    int MaxSize() const { return maxSize.load(); }
    int PenSize() const { return penSize.load(); }
    int PenHard() const { return penHard.load(); }
    bool ShowHardness() const { return showHardness; }
    bool StrokeOpen() const { return strokeOpen.load(); }
    bool Drawing() const { return drawing; }
    // GUI thread: input of a stroke that the work space does not show as an open edit yet:
    // the button is held, or records wait for the job thread to begin them (a click not yet
    // drawn). A stroke the thread has begun holds the work space's edit open instead.
    bool StrokeUnderWay();
    int AxisLock() const { return axisLock; }
    const GPU::Decoration& Cursor() const { return cursor; }
    PowerParam* PropertySizeParam() const { return propSizeParam; }
    PowerParam* ContextSizeParam() const { return ctxSizeParam; }
    TavnoParam* PropertyHardParam() const { return propHardParam; }
    QWidget* ContextUI() const { return contextUI; }

signals:
    void drawed();
    void DefaultsClicked();

public slots:
    virtual void setMaxSize(int n);
    virtual void setPenSize(int nSize);
    virtual void setPenHard(int nHard);

protected slots:
    // userData points to a NodeInfo valid until the slot returns.
    virtual void SignalFromWorkThread(int tag, const void* userData) = 0;
    virtual void ExecContextUI();
    virtual void AcceptContextUI(bool ok);
    virtual void Retranslate();
    virtual void setDefaults();

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    // The part of the stroke that ran out of memory is not drawn; the stroke goes on.
    void JobRanOutOfMemory() override;

    // Job thread: a blocking report; the GUI's writes inside the handler are seen afterwards.
    void Report(int tag, const NodeInfo& node);
    void PostNode(int kind, const Detail::PointT<double>& pos, Qt::KeyboardModifiers modifiers);
    // GUI thread: returns once every posted record has been evaluated and reported.
    void WaitForPostedNodes();
    Detail::PointT<double> ToImage(const Detail::PointT<int>& p) const;
    bool BaseImageValid() const;
    bool PointerInsideImage() const;
    void MakePanelContent(QWidget* panel, PowerParam*& size, TavnoParam*& hard, QPushButton*& defaults) const;

    mutable QPointer<QWidget> contextUI;
    mutable QPointer<QWidget> propertyUI;
    mutable QPointer<GUI::ContextUiEvent> contextEvents;
    mutable PowerParam* ctxSizeParam = nullptr;
    mutable PowerParam* propSizeParam = nullptr;
    mutable TavnoParam* ctxHardParam = nullptr;
    mutable TavnoParam* propHardParam = nullptr;
    mutable QPushButton* ctxDefaultsButton = nullptr;
    mutable QPushButton* propDefaultsButton = nullptr;
    GPU::Decoration cursor;
    Detail::PointT<int> lastSample{0, 0};
    Detail::PointT<double> currentPos{0.0, 0.0};
    Detail::PointT<double> anchorPos{0.0, 0.0};
    bool hasLastEnd = false;
    bool drawing = false;
    int axisLock = 0;
    std::vector<NodeInfo> pendingNodes;
    std::vector<NodeInfo> workNodes;
    QMutex nodeMutex;
    NodeInfo lastNode;
    // Set and cleared by the report handler (GUI), read by the job thread.
    std::atomic<bool> strokeOpen{false};
    // Records the job thread has taken and not yet evaluated; set under nodeMutex as they
    // leave pendingNodes, so that a record is always in one of the two.
    std::atomic<bool> evaluating{false};
    std::atomic<int> maxSize{500};
    std::atomic<int> penSize{10};
    std::atomic<int> penHard{50};
    bool showHardness = false;
    int minMoveStep = 5;
    mutable int savedPenSize = 10;
    mutable int savedPenHard = 50;

private:
    void init();
    // Posts the end record at q (held to the locked axis with Shift) and leaves the stroke.
    void EndStroke(Detail::PointT<double> q, Qt::KeyboardModifiers modifiers);
    QPointer<GPU::FastViewport> cursorViewport;
};

} // namespace Tavno
