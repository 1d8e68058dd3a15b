/*
 * Checks that a transaction driven from a worker thread takes effect on the thread that owns the
 * WorkSpace. The tests build Fixture on their own thread and pass everything from BeginTransaction
 * to Commit or Rollback to runElsewhere, which processes events until the worker is done.
 * Document, history and recorded signals are examined after that, and pixels are read on the owner
 * after an explicit Validate. The watchdog is declared before the fixture, so it also covers setup
 * and teardown.
 */
#include "workspace_support.h"

#include "document/MetaDataSection.h"
#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// The work space owned by the test's thread, with one masked layer over another.
struct Fixture {
    Fixture()
    {
        JobsTest::application();
        auto top = solid(2, "Foreground", {200, 40, 10, 255});
        giveMask(*top, kSize, 255);
        Doc d = documentOf({top, solid(1, "Background", {255, 255, 255, 255})});
        d->rwActiveLayers().SetSingleActiveLayer(2);
        open(ws, d);
        // Nothing of the opening is left waiting in the event queue or the compositor.
        EXPECT_TRUE(settle(ws.SceneGraph()));
        EXPECT_TRUE(waitFor([&] { return ws.DeferredViewWork() == 0; }));
        TestSupport::drainPostedEvents();
        // Cleared last: the recorder already exists while the document opens, and signals
        // delivered during the waits above would otherwise count as part of the edit.
        rec.clear();
    }
    WorkSpace ws;
    // Declared after ws because it is built from it; members are destroyed in reverse order, so it
    // also goes first.
    Recorder rec{ws};
};

// Runs body on another thread while this one keeps processing events, as the owner must.
void runElsewhere(const std::function<void()>& body)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done.store(true);
    });
    // Waits before joining, because join() alone would stop event processing here and a worker
    // that needs the owner would never finish.
    const bool finished = waitFor([&] { return done.load(); });
    // Joined before the assertion, which may return: destroying a std::thread that is still
    // joinable ends the program.
    worker.join();
    ASSERT_TRUE(finished);
}

TEST(WorkSpaceThreads, an_edit_run_on_another_thread_is_committed_on_the_owner)
{
    JobsTest::Watchdog watchdog("edit on another thread");
    Fixture f;
    const Doc before = f.ws.GetDocument();
    Qt::HANDLE workerThread = nullptr;
    runElsewhere([&] {
        workerThread = QThread::currentThreadId();
        f.ws.BeginTransaction("Process Mattecore", QString(), bmComputation);
        DS::DataChannel* mask = f.ws.rwLayerMask(2);
        // A failure returns only from this lambda, so the worker still reports that it is done.
        ASSERT_NE(mask, nullptr);
        const std::uint8_t cut = 0;
        // Cuts the columns 0 to 63. At (10, 10) the mask becomes 0 and the white Background shows,
        // while (100, 10) keeps 255 and the Foreground colour.
        mask->fillRect(RectT<int>(0, 0, 64, 96), &cut);
        DS::ChannelSet changed(1, DS::Mask);
        changed |= f.ws.WorkingChannels();
        f.ws.InvalidateLayer(2, changed, true);
        f.ws.Commit();
    });
    EXPECT_NE(workerThread, QThread::currentThreadId());
    EXPECT_NE(f.ws.GetDocument(), before);
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "Process Mattecore"}));
    // Every signal came on the owner's thread.
    EXPECT_EQ(f.rec.offThread, 0);
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmComputation, bmNone}));
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & unsigned(wscHistory | wscEmit), unsigned(wscHistory | wscEmit));
    const Layer& foreground = *f.ws.GetDocument()->GetLayer(2);
    EXPECT_EQ(valueOf(*foreground.Mask(), 10, 10), 0);
    EXPECT_EQ(valueOf(*foreground.Mask(), 100, 10), 255);
    EXPECT_EQ(valueOf(*before->GetLayer(2)->Mask(), 10, 10), 255);
    // The owner composes the result.
    f.ws.SceneGraph().Validate(false);
    EXPECT_EQ(pixelOf(f.ws.SceneGraph(), 10, 10), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelOf(f.ws.SceneGraph(), 100, 10), (Rgba{200, 40, 10, 255}));
}

TEST(WorkSpaceThreads, a_cancelled_edit_on_another_thread_is_rolled_back_on_the_owner)
{
    JobsTest::Watchdog watchdog("rollback on another thread");
    Fixture f;
    const Doc before = f.ws.GetDocument();
    runElsewhere([&] {
        f.ws.BeginTransaction("Process Mattecore", QString(), bmComputation);
        DS::DataChannel* mask = f.ws.rwLayerMask(2);
        const std::uint8_t cut = 0;
        mask->fillRect(RectT<int>(0, 0, 64, 96), &cut);
        f.ws.InvalidateLayer(2, DS::ChannelSet(1, DS::Mask), true);
        // The same cut as in the committed edit, but undone: the document is the earlier pointer
        // again, and (10, 10) shows the Foreground colour.
        f.ws.Rollback();
    });
    EXPECT_EQ(f.ws.GetDocument(), before);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
    EXPECT_EQ(f.rec.offThread, 0);
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & unsigned(wscWholeDocument | wscLayerTree), unsigned(wscWholeDocument | wscLayerTree));
    f.ws.SceneGraph().Validate(false);
    EXPECT_EQ(pixelOf(f.ws.SceneGraph(), 10, 10), (Rgba{200, 40, 10, 255}));
}

TEST(WorkSpaceThreads, metadata_and_selections_are_written_from_another_thread)
{
    JobsTest::Watchdog watchdog("metadata on another thread");
    Fixture f;
    runElsewhere([&] {
        f.ws.BeginTransaction("Stroke", QString(), bmToolEdit);
        // A reference into the state being edited, not a copy of the pointer: what is set through
        // it is what the committed document returns below.
        shared_ptr<MetaDataSection>& section = f.ws.MetaData_rwGetSection("/Mattecore");
        ASSERT_TRUE(section);
        section.ExclusiveData();
        section->SetValue("Tool", QVariant(3));
        // Sent inside the transaction, so it is gathered and arrives as part of the single change
        // at the commit.
        f.ws.SendWorkSpaceChanges(wscSelectionContent);
        f.ws.Commit();
    });
    EXPECT_EQ(f.ws.GetDocument()->MetaData_GetSection("/Mattecore")->GetValue("Tool").toInt(), 3);
    EXPECT_EQ(f.rec.offThread, 0);
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & unsigned(wscSelectionContent), unsigned(wscSelectionContent));
}

} // namespace
