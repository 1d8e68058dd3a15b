// The thread tool's stroke pipeline on its real job thread: the order of drawing calls and
// reports that the record kinds call for, checked against the sequences the pipeline rules
// state. Runs under ThreadSanitizer too: the handler reads the job thread's log inside reports.
#include "ToolTestSupport.h"

#include "core/base/Locking.h"
#include "tools/ThreadTool.h"

#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using Tavno::ThreadTool;

// Writes drawing calls and reports into one log, so their relative order can be compared as plain
// strings. The log has no lock of its own: the report handler touches it only between the acquire
// and release marks on the record's address.
class RecordingTool : public ThreadTool {
    Q_OBJECT

public:
    explicit RecordingTool(bool hold) : ThreadTool(nullptr), hold_(hold) {}
    // Stops the worker while the overrides and log_ still exist; once the base destructor runs,
    // virtual calls no longer reach this class.
    ~RecordingTool() override { StopJobContext(); }

    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
    void DrawOne(const NodeInfo& node) override
    {
        log_.push_back("DrawOne " + std::to_string(node.kind));
        // One-shot: the flag is cleared before the disable, so a later DrawOne only logs. The call
        // lands between two records of a running batch.
        if (disableInDraw_) {
            disableInDraw_ = false;
            SetEnableJobContext(false);
        }
    }
    void DrawPair(const NodeInfo& from, const NodeInfo& to) override
    {
        // The two kinds are written together, so a press joined straight to a release reads
        // "DrawPair 13".
        log_.push_back("DrawPair " + std::to_string(from.kind) + std::to_string(to.kind));
    }
    void Apply(int id) override { log_.push_back("Apply " + std::to_string(id)); }

    void post(int kind, double x, double y)
    {
        NodeInfo n;
        n.toolId = toolId;
        n.kind = kind;
        n.pos = {x, y};
        FillJobData(&n);
    }
    // The slot is named by its signature string, so renaming the handler or changing its parameter
    // types would show only at run time.
    void start() { InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority); }
    // Posts a record of no kind the ordinary way: it enables the worker, which takes the held
    // records and this one in one batch.
    void release()
    {
        // Cleared before the post, because DoFillJobData reads it; otherwise this record would be
        // held as well and nothing would enable the worker.
        hold_ = false;
        post(0, 0.0, 0.0);
    }
    // The log as the GUI saw it at the last report.
    std::vector<std::string> seen;
    std::vector<NodeInfo> reported;
    bool disableInDraw_ = false;
    int reports = 0;

protected:
    void DoFillJobData(const void* data) override
    {
        // Held records go straight into the queue under its mutex and skip the base call, so a
        // press and its release cannot be split over two batches.
        if (!hold_) {
            ThreadTool::DoFillJobData(data);
            return;
        }
        Tavno::MutexLocker lock(&nodeMutex);
        pendingNodes.push_back(*static_cast<const NodeInfo*>(data));
    }

protected slots:
    void SignalFromWorkThread(int tag, const void* userData) override
    {
        // Has to come before the first use of log_, and the matching release after the last one.
        Tavno::tsanAcquire(userData);
        log_.push_back(std::to_string(tag));
        reported.push_back(*static_cast<const NodeInfo*>(userData));
        // The base slot is not called, so strokeOpen is kept here for the waits on StrokeOpen().
        // Tag -4 leaves it alone: the stroke counts as open until -2 or -3.
        if (tag == -1)
            strokeOpen.store(true);
        else if (tag == -2 || tag == -3)
            strokeOpen.store(false);
        seen = log_;
        ++reports;
        Tavno::tsanRelease(userData);
    }

private:
    bool hold_;
    std::vector<std::string> log_;
};

TEST(ThreadToolPipeline, PressAndReleaseInOneBatchDrawAndReportInOrder)
{
    ToolTest::application();
    RecordingTool tool(true);
    tool.toolId = 3;
    tool.start();
    tool.post(1, 5.0, 5.0);
    tool.post(3, 5.0, 5.0);
    tool.release();
    // The count is needed too: StrokeOpen() may also be false before the press has been reported.
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return !tool.StrokeOpen() && tool.reports >= 3; }));
    // The press gives "-1" and "DrawOne 1"; the release gives the pair, Apply with tool id 3, then
    // "-4" and "-2". The kind 0 record from release() leaves no entry.
    const std::vector<std::string> expected = {"-1", "DrawOne 1", "DrawPair 13", "Apply 3", "-4", "-2"};
    EXPECT_EQ(tool.seen, expected);
    ASSERT_EQ(tool.reported.size(), 3u);
    EXPECT_EQ(tool.reported[0].kind, 1);
    EXPECT_EQ(tool.reported[2].kind, 3);
    EXPECT_EQ(tool.reported[2].toolId, 3);
}

TEST(ThreadToolPipeline, PressWhileAStrokeIsOpenClosesItWithThePreviousRecordFirst)
{
    ToolTest::application();
    RecordingTool tool(true);
    tool.start();
    tool.post(1, 1.0, 1.0);
    tool.post(2, 9.0, 1.0);
    tool.post(1, 20.0, 20.0);
    tool.post(3, 20.0, 20.0);
    tool.release();
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return !tool.StrokeOpen() && tool.reports >= 5; }));
    // The forced "-2" comes without an Apply; only the second stroke, which has a real release,
    // gets one. The five reports are -1, -2, -1, -4, -2, so reported[1] is the forced end.
    const std::vector<std::string> expected = {"-1",      "DrawOne 1",   "DrawPair 12", "-2", "-1", "DrawOne 1",
                                               "DrawPair 13", "Apply 0", "-4", "-2"};
    EXPECT_EQ(tool.seen, expected);
    // The forced end carries the continue record that preceded the second press.
    ASSERT_GE(tool.reported.size(), 2u);
    EXPECT_EQ(tool.reported[1].kind, 2);
    EXPECT_DOUBLE_EQ(tool.reported[1].pos.x, 9.0);
}

TEST(ThreadToolPipeline, DisablingMidBatchDropsTheRestAndAbandonsTheStroke)
{
    ToolTest::application();
    RecordingTool tool(true);
    tool.start();
    tool.disableInDraw_ = true;
    tool.post(1, 1.0, 1.0);
    tool.post(2, 9.0, 1.0);
    tool.post(3, 9.0, 9.0);
    tool.release();
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return tool.reports >= 2; }));
    // Two reports alone do not show that the batch is over, so the second wait covers the rest of
    // it.
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return !tool.JobInProcessing(); }));
    // The continue and release records are never drawn, yet Apply still runs before the stroke is
    // given up with -3 instead of -2.
    const std::vector<std::string> expected = {"-1", "DrawOne 1", "Apply 0", "-3"};
    EXPECT_EQ(tool.seen, expected);
    EXPECT_FALSE(tool.StrokeOpen());
}

TEST(ThreadToolPipeline, RecordsPostedBeforeTheJobContextExistsAreDropped)
{
    ToolTest::application();
    RecordingTool tool(false);
    tool.post(1, 1.0, 1.0);
    tool.post(3, 1.0, 1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.reports, 0);
    EXPECT_FALSE(tool.IsEnabledJobContext());
    // Started afterwards, the worker finds nothing of them.
    tool.start();
    // These points differ from the dropped ones at 1.0, so the x of the first report tells which
    // press it came from.
    tool.post(1, 2.0, 2.0);
    tool.post(3, 2.0, 2.0);
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return tool.reports >= 3 && !tool.StrokeOpen(); }));
    EXPECT_DOUBLE_EQ(tool.reported.front().pos.x, 2.0);
    EXPECT_EQ(tool.reported.front().kind, 1);
    EXPECT_EQ(tool.seen.front(), "-1");
    EXPECT_EQ(tool.seen.back(), "-2");
}

} // namespace

#include "thread_tool_pipeline_test.moc"
