/*
 * Turns mouse and key events into strokes that a job thread draws. On the GUI thread the handlers
 * post node records, which DoFillJobData queues under nodeMutex before enabling the job; there
 * PrepareJobData moves them to workNodes and EvalJob walks them in pairs, calling the subclass's
 * DrawOne, DrawPair and Apply. Report hands the results back to SignalFromWorkThread and waits for
 * it; the strokeOpen flag set there tells EvalJob whether to go on drawing. Pen size and hardness
 * are atomics read by both sides, and their setters keep the cursor rings and the two panels in
 * step.
 */
#include "tools/ThreadTool.h"

#include "app/base/OutOfMemoryNotice.h"
#include "app/base/ShellServices.h"
#include "core/base/Locking.h"
#include "tools/ContextPopup.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/TavnoParam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Tavno {

using Detail::PointT;

namespace {

constexpr double kTwoPi = 6.283185307179586;

int roundHalfAway(double v)
{
    return int(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Size controls are linear up to 100 and compressed above for large maxima.
int middleFor(int maxSize)
{
    // A maximum of 200 still gives 0; from 201 on the middle of the control stands for 100.
    return maxSize < 201 ? 0 : 100;
}

} // namespace

ThreadTool::ThreadTool(QObject* parent) : MyAbstractTool(parent)
{
    init();
}

ThreadTool::ThreadTool(bool slave, QObject* parent) : MyAbstractTool(slave, parent)
{
    init();
}

void ThreadTool::init()
{
    CreateCursor();
    // Retranslate is virtual, so a language change reaches the subclass's labels as well.
    if (ShellServices* shell = ShellServices::instance())
        connect(shell, &ShellServices::languageChanged, this, &ThreadTool::Retranslate);
}

// A subclass whose drawing uses its own members must stop the job in its own destructor, as
// StrokeTool does: those members are already gone when this one runs.
ThreadTool::~ThreadTool()
{
    if (ShellServices* shell = ShellServices::instance())
        disconnect(shell, nullptr, this, nullptr);
    // A panel that was given a parent belongs to that parent; the tool deletes just the ones left
    // without one.
    if (contextUI && !contextUI->parent())
        contextUI->deleteLater();
    if (propertyUI && !propertyUI->parent())
        propertyUI->deleteLater();
    // The job must not run into the subclass's parts or the queues while they go.
    StopJobContext();
    // The viewport refers to the cursor member, so it has to let go before that member is
    // destroyed.
    if (cursorViewport)
        cursorViewport->Disconnect(&cursor);
}

// ---- pen ----

void ThreadTool::setPenSizes(int size, int hard)
{
    // With a maximum of 50 a request for 80 stores 50, and 0 stores 1. The values are stored
    // before the panels are updated, because the controls' valueChanged signals lead back to the
    // setters and should find the new values in force.
    penSize.store(std::max(1, std::min(size, maxSize.load())));
    penHard.store(std::max(0, std::min(hard, 100)));
    MakeCursor();
    for (PowerParam* p : {ctxSizeParam, propSizeParam})
        if (p)
            p->setValue(penSize.load());
    for (TavnoParam* p : {ctxHardParam, propHardParam})
        if (p)
            p->setIntValue(penHard.load());
}

void ThreadTool::setMaxSize(int n)
{
    // Stored first, as setPenSize clamps against it: a pen of 80 shrinks to 50 when the maximum
    // drops to 50.
    maxSize.store(n);
    for (PowerParam* p : {ctxSizeParam, propSizeParam})
        if (p)
            p->setRange(1, n, middleFor(n));
    if (penSize.load() > n)
        setPenSize(n);
}

void ThreadTool::setPenSize(int nSize)
{
    penSize.store(std::max(1, std::min(nSize, maxSize.load())));
    MakeCursor();
    for (PowerParam* p : {ctxSizeParam, propSizeParam})
        if (p)
            p->setValue(penSize.load());
}

void ThreadTool::setPenHard(int nHard)
{
    penHard.store(std::max(0, std::min(nHard, 100)));
    MakeCursor();
    for (TavnoParam* p : {ctxHardParam, propHardParam})
        if (p)
            p->setIntValue(penHard.load());
}

void ThreadTool::getToolParameters(ToolParameters& params) const
{
    // Empties the map, so an override that adds its own keys must call this first.
    params.clear();
    params["maxSize"] = maxSize.load();
    params["penSize"] = penSize.load();
    if (showHardness)
        params["brushHard"] = penHard.load();
}

void ThreadTool::setToolParameters(const ToolParameters& params)
{
    MyAbstractTool::setToolParameters(params);
    // A key that is absent, invalid or not a number leaves the current setting as it is.
    auto apply = [&params](const char* key, auto&& setter) {
        const auto it = params.find(QString::fromLatin1(key));
        if (it == params.end() || !it->second.isValid())
            return;
        bool ok = false;
        const int value = it->second.toInt(&ok);
        if (ok)
            setter(value);
    };
    // The maximum goes before the size. Restoring maximum 300 and size 250 over a current maximum
    // of 100 would otherwise cut the size to 100.
    apply("maxSize", [this](int v) { setMaxSize(v); });
    apply("penSize", [this](int v) { setPenSize(v); });
    if (showHardness)
        apply("brushHard", [this](int v) { setPenHard(v); });
}

void ThreadTool::setBrush(bool show)
{
    if (show == showHardness)
        return;
    showHardness = show;
    MakeCursor();
    // The hardness control exists even while hidden, because MakePanelContent creates it either
    // way; here it is just moved into or out of the layout. Index 1 puts it between the size
    // control and the defaults button.
    auto place = [show](QWidget* panel, TavnoParam* hard) {
        if (!panel || !hard)
            return;
        auto* box = qobject_cast<QVBoxLayout*>(panel->layout());
        if (!box)
            return;
        if (show) {
            box->insertWidget(1, hard);
            hard->show();
        } else {
            box->removeWidget(hard);
            hard->hide();
        }
    };
    place(propertyUI, propHardParam);
    place(contextUI, ctxHardParam);
}

// ---- cursor ----

void ThreadTool::CreateCursor()
{
    // Kept and put back at the end, so the rebuilt cursor stays where the pointer is.
    const DAffineTransform placement = cursor.Transform();
    cursor.BeginConstruct(DataView::deContrast, 1.0f, false, GPU::Decoration::ePriorityCursor);
    const PointT<double> cross[6] = {{-4, 0}, {0, 0}, {1, 0}, {5, 0}, {0, -4}, {0, 5}};
    // The last argument is the id by which MakeCursor finds the part again: 1 is the cross, 2 the
    // hardness ring, 3 the size ring. The two must agree.
    cursor.DrawLines(cross, 6, true, 1);
    // Sizes here ignore the zoom; MakeCursor replaces them once a viewport is connected.
    const double size = penSize.load();
    cursor.DrawPie({0.0, 0.0}, size * 0.5 * penHard.load() * 0.01, 1.0, 0.0, kTwoPi, false, false, 2);
    cursor.DrawPie({0.0, 0.0}, size * 0.5, 1.0, 0.0, kTwoPi, false, false, 3);
    cursor.EndConstruct();
    cursor.SetTransform(placement);
}

// Fits the cursor to the pen as seen on screen. Size 40 at zoom 0.5 and hardness 50 gives d = 20
// and h = 10: both rings show and the cross is hidden, since the inner ring is not wider than 32.
void ThreadTool::MakeCursor()
{
    GPU::FastViewport* viewport = supportViewport();
    if (!viewport)
        return;
    const double zoom = viewport->ImageZoom();
    const int d = roundHalfAway(penSize.load() * zoom);
    cursor.BeginUpdate();
    // A ring this small could not be told from a dot, so the cross stands in for it.
    if (d <= 5) {
        cursor.UpdateVisible(1, true);
        cursor.UpdateVisible(2, false);
        cursor.UpdateVisible(3, false);
    } else {
        cursor.UpdatePie(3, {0.0, 0.0}, d * 0.5, 1.0, 0.0, kTwoPi, false);
        cursor.UpdateVisible(3, true);
        if (showHardness) {
            // Stays at least 4 pixels below the outer ring so that the two remain apart: d = 20 at
            // hardness 100 gives 16, not 20.
            const int h = std::min(d - 4, roundHalfAway(penSize.load() * zoom * penHard.load() * 0.01));
            if (h > 5) {
                cursor.UpdatePie(2, {0.0, 0.0}, h * 0.5, 1.0, 0.0, kTwoPi, false);
                cursor.UpdateVisible(2, true);
                cursor.UpdateVisible(1, h > 32);
            } else {
                cursor.UpdateVisible(2, false);
                cursor.UpdateVisible(1, true);
            }
        } else {
            cursor.UpdateVisible(2, false);
            cursor.UpdateVisible(1, d > 32);
        }
    }
    cursor.EndUpdate();
}

void ThreadTool::SetCursorPos(const PointT<int>& p)
{
    cursor.SetTransform(DAffineTransform::translation(p.x, p.y));
}

// ---- binding ----

void ThreadTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    MyAbstractTool::OnConnectImageWindow(window);
    if (GPU::FastViewport* viewport = supportViewport()) {
        viewport->SetBlankCursor();
        // The support viewport may differ from the one used before, and the cursor must not stay
        // connected to both.
        if (cursorViewport && cursorViewport != viewport)
            cursorViewport->Disconnect(&cursor);
        viewport->Connect(&cursor, GPU::eInsertAfter, nullptr);
        cursorViewport = viewport;
        MakeCursor();
        // The pointer may already rest over the view, in which case no enter event has to follow;
        // its position is therefore asked for directly.
        const QPoint local = viewport->mapFromGlobal(QCursor::pos());
        if (viewport->rect().contains(local)) {
            SetCursorPos({local.x(), local.y()});
            cursor.SetVisible(true);
        } else {
            cursor.SetVisible(false);
        }
    }
    // SLOT passes the handler as text, so the compiler does not notice when the slot's name or
    // arguments change.
    InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority);
}

void ThreadTool::OnDisconnectImageWindow()
{
    // A stroke left open would keep its edit open until some later press: end it here.
    if (drawing) {
        // Ends at the last known position, without the Shift alignment that EndStroke applies; the
        // fields below are set as there, so a later Shift click can continue from this end.
        PostNode(3, currentPos, Qt::NoModifier);
        axisLock = 0;
        hasLastEnd = true;
    }
    drawing = false;
    // Covers both stages: records the job is working on and records it has not taken yet.
    const bool busy = JobInProcessing() || [this] {
        MutexLocker lock(&nodeMutex);
        return !pendingNodes.empty();
    }();
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Comes before the cursor and the base class are disconnected, so the stroke's last
        // reports arrive while the tool is still bound to its window.
        WaitForPostedNodes();
        QApplication::restoreOverrideCursor();
    }
    if (cursorViewport) {
        cursorViewport->Disconnect(&cursor);
        cursorViewport->SetCursor(QCursor(Qt::ArrowCursor));
        cursorViewport = nullptr;
    }
    MyAbstractTool::OnDisconnectImageWindow();
}

bool ThreadTool::StrokeUnderWay()
{
    if (drawing)
        return true;
    if (strokeOpen.load())
        return false;
    // PrepareJobData moves the records and sets evaluating under this same lock. Without it,
    // records on their way to the job could be seen in neither place.
    MutexLocker lock(&nodeMutex);
    return !pendingNodes.empty() || evaluating.load();
}

void ThreadTool::WaitForPostedNodes()
{
    // The reports have to be handled on the tool's own thread; another thread waiting here could
    // not deliver them.
    if (QThread::currentThread() != thread())
        return;
    for (;;) {
        bool pending;
        {
            MutexLocker lock(&nodeMutex);
            pending = !pendingNodes.empty();
        }
        // Taken records are evaluated before the worker sleeps again.
        if (!pending && !JobInProcessing())
            break;
        // A disabled job takes no more records, so the loop would not end.
        if (!IsEnabledJobContext())
            break;
        // The job may be blocked in Report until its handler has run on this thread. Waiting
        // without delivering would leave both sides waiting for each other.
        DeliverQueuedReports();
        // User input is held back so that no new press adds records while the queue drains.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
}

void ThreadTool::OnImageZoom(double)
{
    // The rings are measured in screen pixels, so each zoom change needs new ones.
    MakeCursor();
}

void ThreadTool::OnEnterEvent(const PointT<int>& pos)
{
    if (GPU::FastViewport* viewport = supportViewport())
        viewport->SetBlankCursor();
    SetCursorPos(pos);
    cursor.SetVisible(true);
}

void ThreadTool::OnLeaveEvent(const PointT<int>&)
{
    cursor.SetVisible(false);
    if (GPU::FastViewport* viewport = supportViewport())
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
}

void ThreadTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    GPU::FastViewport* viewport = supportViewport();
    if (!viewport)
        return;
    if (mode == DataView::CursorHide) {
        cursor.SetVisible(false);
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
    } else if (mode == DataView::CursorShow) {
        viewport->SetBlankCursor();
        cursor.SetVisible(true);
    } else {
        // The remaining modes refresh the shape without touching its visibility.
        viewport->SetBlankCursor();
        MakeCursor();
    }
}

// ---- input ----

PointT<double> ThreadTool::ToImage(const PointT<int>& p) const
{
    GPU::FastViewport* viewport = supportViewport();
    if (!viewport)
        return {double(p.x), double(p.y)};
    // The result is not clamped: a stroke may start or run outside the image, and the drawing
    // methods do the clipping.
    return viewport->Viewport2Image(PointT<double>(p.x, p.y));
}

bool ThreadTool::BaseImageValid() const
{
    GPU::FastViewport* viewport = supportViewport();
    if (!viewport)
        return false;
    const Detail::SizeT<int> size = viewport->BaseImageSize();
    return size.width > 0 && size.height > 0;
}

bool ThreadTool::PointerInsideImage() const
{
    GPU::FastViewport* viewport = supportViewport();
    if (!viewport)
        return false;
    // Key events carry no position, so the pointer is asked for its own.
    const QPoint local = viewport->mapFromGlobal(QCursor::pos());
    const PointT<double> q = ToImage({local.x(), local.y()});
    const Detail::SizeT<int> size = viewport->BaseImageSize();
    return q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height;
}

// Kinds as EvalJob reads them: 1 starts a stroke, 2 draws from the previous record to this one, 3
// does the same and ends the stroke. The tool id travels in the record, so switching tools later
// does not alter strokes already queued.
void ThreadTool::PostNode(int kind, const PointT<double>& pos, Qt::KeyboardModifiers modifiers)
{
    NodeInfo node;
    node.toolId = toolId;
    node.kind = kind;
    node.pos = pos;
    node.modifiers = int(modifiers);
    FillJobData(&node);
}

void ThreadTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!BaseImageValid())
        return;
    if (button == Qt::LeftButton) {
        handled = true;
        lastSample = pos;
        const PointT<double> q = ToImage(pos);
        // A Shift click joins on to the last stroke: a start at the old end and a move to the
        // click draw one straight line. It needs an earlier end, hence hasLastEnd.
        if ((modifiers & Qt::ShiftModifier) && hasLastEnd) {
            PostNode(1, currentPos, modifiers);
            PostNode(2, q, modifiers);
        } else {
            PostNode(1, q, modifiers);
        }
        // Must follow the posts above, which still need the previous currentPos. The anchor is the
        // point the axis lock measures from and holds to.
        currentPos = anchorPos = q;
        drawing = true;
        emit drawed();
        return;
    }
    if (buttons == Qt::RightButton && button == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        const PointT<double> q = ToImage(pos);
        // The viewport cannot be null here, since BaseImageValid has just returned true.
        const Detail::SizeT<int> size = supportViewport()->BaseImageSize();
        if (q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height) {
            handled = true;
            // Queued, so the popup opens after this press handler has returned and not inside it.
            QMetaObject::invokeMethod(this, "ExecContextUI", Qt::QueuedConnection);
        }
    }
}

void ThreadTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             bool& handled, unsigned long, const TabletInfo*)
{
    SetCursorPos(pos);
    if (!drawing)
        return;
    if (!(buttons & Qt::LeftButton)) {
        // The button went up where the view never heard of it (a modal window took the
        // release): the stroke ends where it was drawn last instead of following the hover.
        handled = true;
        EndStroke(currentPos, modifiers);
        return;
    }
    // Measured from the last accepted sample, not the last event, so a slow drag adds up until it
    // passes the step. If minMoveStep were 3, a move by (2, 2) would give 8 <= 9 and be dropped.
    const long dx = long(pos.x) - lastSample.x;
    const long dy = long(pos.y) - lastSample.y;
    if (dx * dx + dy * dy <= long(minMoveStep) * minMoveStep)
        return;
    handled = true;
    lastSample = pos;
    currentPos = ToImage(pos);
    // Fixed by the first accepted move and kept until the stroke ends, even without Shift, so that
    // a later Shift knows its axis. From (100, 100) to (110, 104) gives 1 and y stays at 100;
    // equal distances give 2.
    if (axisLock == 0)
        axisLock = std::abs(anchorPos.x - currentPos.x) > std::abs(anchorPos.y - currentPos.y) ? 1 : 2;
    // The alignment changes just the posted copy. currentPos keeps the free position, which
    // OnKeyRelease returns to.
    PointT<double> q = currentPos;
    if (modifiers & Qt::ShiftModifier) {
        if (axisLock == 1)
            q.y = anchorPos.y;
        else
            q.x = anchorPos.x;
    }
    PostNode(2, q, modifiers);
}

void ThreadTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    // A stroke that OnMouseMove has already ended, because it saw the button up, is not ended
    // twice.
    if (button != Qt::LeftButton || !drawing)
        return;
    handled = true;
    EndStroke(ToImage(pos), modifiers);
}

void ThreadTool::EndStroke(PointT<double> q, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        if (axisLock == 1)
            q.y = anchorPos.y;
        else
            q.x = anchorPos.x;
    }
    PostNode(3, q, modifiers);
    axisLock = 0;
    // Takes the aligned point, so a following Shift click starts where the line was really drawn
    // to.
    currentPos = q;
    hasLastEnd = true;
    drawing = false;
}

void ThreadTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        if (PointerInsideImage()) {
            handled = true;
            QMetaObject::invokeMethod(this, "ExecContextUI", Qt::QueuedConnection);
        }
        return;
    }
    // Pressing Shift in the middle of a stroke draws to the aligned point at once, without waiting
    // for the next move. While axisLock is 0 there is no direction to align to yet.
    if (key == Qt::Key_Shift && drawing && axisLock != 0) {
        PointT<double> q = currentPos;
        if (axisLock == 1)
            q.y = anchorPos.y;
        else
            q.x = anchorPos.x;
        PostNode(2, q, modifiers);
    }
}

void ThreadTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long)
{
    // Letting go of Shift draws back to the free pointer position.
    if (key == Qt::Key_Shift && drawing && axisLock != 0)
        PostNode(2, currentPos, modifiers);
}

// ---- pipeline ----

void ThreadTool::DoFillJobData(const void* data)
{
    if (!data)
        return;
    {
        // The lock covers the push alone; it is released before the job is enabled, so
        // PrepareJobData does not have to wait for it.
        MutexLocker lock(&nodeMutex);
        pendingNodes.push_back(*static_cast<const NodeInfo*>(data));
    }
    SetEnableJobContext(true);
}

bool ThreadTool::PrepareJobData()
{
    MutexLocker lock(&nodeMutex);
    if (pendingNodes.empty())
        return false;
    // Appends, which keeps the order of the records and anything still in workNodes.
    workNodes.insert(workNodes.end(), pendingNodes.begin(), pendingNodes.end());
    // Set before the queue is emptied and under the lock, so StrokeUnderWay sees the records
    // either as pending or as being evaluated.
    evaluating.store(true);
    pendingNodes.clear();
    return true;
}

void ThreadTool::Report(int tag, const NodeInfo& node)
{
#ifdef TAVNO_TSAN
    // Qt's receiver reads the emission's arguments from this thread's stack, after a hand-over
    // the sanitizer cannot see. Emitting below the frames that the drawing used keeps those
    // bytes free of earlier drawing writes, so only the emission's own writes remain (and
    // those are known).
    volatile char below[32768];
    below[0] = 0;
#endif
    // Returns after the handler has run. That is why a pointer to the caller's record is enough
    // and why EvalJob can test strokeOpen right afterwards.
    SendSignalToGUI(tag, &node);
    // The handler's writes (working data, strokeOpen) happened before it returned.
    tsanAcquire(&node);
}

void ThreadTool::JobRanOutOfMemory()
{
    // Does the clean-up found at the end of EvalJob. Records left behind would be drawn again with
    // the next batch, and a flag left set would make the tool look busy.
    workNodes.clear();
    evaluating.store(false);
    SayOutOfMemoryLater();
}

void ThreadTool::EvalJob()
{
    // Puts the last record of the previous batch in front, so the first new one has a predecessor.
    // If one batch ends with a move to P2 and the next holds a move to P3, DrawPair(P2, P3) closes
    // the gap between them. The loop starts at 1 because entry 0 has been drawn already.
    workNodes.insert(workNodes.begin(), lastNode);
    std::size_t last = 0;
    for (std::size_t i = 1; i < workNodes.size(); ++i) {
        if (!IsEnabledJobContext())
            break;
        const NodeInfo& prev = workNodes[i - 1];
        const NodeInfo& cur = workNodes[i];
        // Marks how far the batch got, so that after an early break lastNode is the last record
        // really handled.
        last = i;
        switch (cur.kind) {
        case 1:
            // A press that arrives while a stroke is still open first closes that one; two strokes
            // must not share a transaction.
            if (strokeOpen.load())
                Report(-2, prev);
            // Must precede DrawOne: the handler fills the working data that the drawing writes to
            // and sets strokeOpen.
            Report(-1, cur);
            DrawOne(cur);
            break;
        case 2:
            // Moves are dropped when no stroke is open, for instance after a start that the
            // handler refused or a stroke that was rolled back.
            if (strokeOpen.load())
                DrawPair(prev, cur);
            break;
        case 3:
            if (strokeOpen.load()) {
                // The order matters: the last segment is drawn, Apply finishes the working data,
                // -4 copies it to the document, and -2 then decides by the copied area whether to
                // commit.
                DrawPair(prev, cur);
                Apply(cur.toolId);
                Report(-4, cur);
                Report(-2, cur);
            }
            break;
        default:
            break;
        }
    }
    // Copied out before the clear below destroys the records.
    lastNode = workNodes[last];
    workNodes.clear();
    // The stroke goes on beyond this batch, so what has been drawn so far is published now and
    // appears while the pen still moves. If the job was disabled in the meantime, -3 gives the
    // stroke up instead.
    if (strokeOpen.load()) {
        Apply(lastNode.toolId);
        Report(IsEnabledJobContext() ? -4 : -3, lastNode);
    }
    // Cleared last, after the final report, so the tool counts as busy until the document has the
    // result.
    evaluating.store(false);
}

// A hook for tools that must finish their working data before it is copied out. StrokeTool paints
// final values directly and leaves it empty.
void ThreadTool::Apply(int) {}

// ---- panels ----

void ThreadTool::MakePanelContent(QWidget* panel, PowerParam*& size, TavnoParam*& hard, QPushButton*& defaults) const
{
    // Callers must have given the panel a QVBoxLayout; the cast does not check.
    auto* box = static_cast<QVBoxLayout*>(panel->layout());
    size = new PowerParam(panel);
    size->setRange(1, maxSize.load(), middleFor(maxSize.load()));
    size->setRepeatTime(500);
    // Set before the connect below, so filling the control does not call back into setPenSize.
    size->setValue(penSize.load());
    connect(size, &PowerParam::valueChanged, this, &ThreadTool::setPenSize);
    box->addWidget(size);
    hard = new TavnoParam(panel);
    hard->setIntRange(0, 100);
    hard->setIntValue(penHard.load());
    connect(hard, qOverload<int>(&TavnoParam::valueChanged), this, &ThreadTool::setPenHard);
    if (showHardness)
        box->addWidget(hard);
    else
        hard->hide();
    defaults = new QPushButton(panel);
    // Calls the virtual method, so a subclass's defaults are applied too. The const_cast is needed
    // because panels are built from const methods.
    connect(defaults, &QPushButton::clicked, this, [this] { const_cast<ThreadTool*>(this)->setDefaults(); });
    box->addWidget(defaults);
}

QWidget* ThreadTool::MakePropertyUI() const
{
    // Built once and then handed out again. It has no parent at first; whoever shows it may take
    // it over, otherwise the destructor deletes it.
    if (!propertyUI) {
        auto* panel = new QWidget(nullptr);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(2);
        MakePanelContent(panel, propSizeParam, propHardParam, propDefaultsButton);
        propertyUI = panel;
    }
    return propertyUI;
}

QWidget* ThreadTool::MakeContextUI() const
{
    if (!imageWindow)
        return nullptr;
    if (!contextUI) {
        // A child of the image window, so it is destroyed along with that window.
        auto* popup = new QWidget(imageWindow, Qt::Popup | Qt::FramelessWindowHint);
        popup->setMinimumWidth(200);
        auto* box = new QVBoxLayout(popup);
        box->setContentsMargins(6, 6, 6, 6);
        box->setSpacing(2);
        MakePanelContent(popup, ctxSizeParam, ctxHardParam, ctxDefaultsButton);
        if (!contextEvents) {
            contextEvents = new GUI::ContextUiEvent(imageWindow);
            contextEvents->movable = false;
        }
        popup->installEventFilter(contextEvents);
        // The event object may already exist from an earlier popup. The unique connection keeps
        // AcceptContextUI from being called twice for one signal.
        connect(contextEvents, &GUI::ContextUiEvent::accept, this, &ThreadTool::AcceptContextUI,
                Qt::UniqueConnection);
        contextUI = popup;
    }
    if (contextEvents)
        contextEvents->done = false;
    // Taken at each opening, not just at creation, so that cancelling returns to the values from
    // before this opening.
    savedPenSize = penSize.load();
    savedPenHard = penHard.load();
    return contextUI;
}

void ThreadTool::ExecContextUI()
{
    QWidget* w = MakeContextUI();
    if (!w)
        return;
    if (contextEvents)
        contextEvents->done = false;
    ExecContextUIPopup(w);
}

void ThreadTool::AcceptContextUI(bool ok)
{
    // Changes made in the popup take effect at once, so accepting needs no work and cancelling
    // must undo them: size 20 at opening, dragged to 35 and cancelled, is 20 again.
    if (!ok)
        setPenSizes(savedPenSize, savedPenHard);
    if (contextUI)
        contextUI->hide();
}

void ThreadTool::Retranslate()
{
    // Either panel may not have been built yet, hence the null tests. The base class does not call
    // this when it creates a panel; subclasses do, once their own parts exist.
    for (PowerParam* p : {propSizeParam, ctxSizeParam})
        if (p) {
            p->setText(QCoreApplication::translate("Tools", "Brush size"));
            p->setStatusTip(QCoreApplication::translate("Tools", "PEN_SIZE_PARAM_HINT"));
        }
    for (TavnoParam* p : {propHardParam, ctxHardParam})
        if (p) {
            p->setText(QCoreApplication::translate("Tools", "Brush hardness"));
            p->setStatusTip(QCoreApplication::translate("Tools", "BRUSH_HARD_PARAM_HINT"));
        }
    for (QPushButton* b : {propDefaultsButton, ctxDefaultsButton})
        if (b) {
            b->setText(QCoreApplication::translate("Tools", "Set Defaults"));
            b->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
        }
}

void ThreadTool::setDefaults()
{
    // Works through the controls: their valueChanged connections pass the numbers on to setPenSize
    // and setPenHard.
    for (PowerParam* p : {ctxSizeParam, propSizeParam})
        if (p)
            p->setValue(10);
    for (TavnoParam* p : {ctxHardParam, propHardParam})
        if (p)
            p->setIntValue(50);
    emit DefaultsClicked();
}

} // namespace Tavno
