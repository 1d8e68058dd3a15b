#include "scenegraph_support.h"

#include "core/base/Locking.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace SGTest;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;

namespace {

// A document with a background and a foreground layer, shown in a (fake) viewport. The first
// validation is synchronous and fills the composite; later ones run on the job thread.
struct Shown {
    explicit Shown(SizeT<int> size, double zoom = 1.0) : size(size)
    {
        JobsTest::application();
        const RectT<int> all(0, 0, size.width, size.height);
        background = rasterLayer(1, solidPlane(size, all, {0, 0, 255, 255}));
        foreground = rasterLayer(2, solidPlane(size, RectT<int>(0, 0, size.width / 2, size.height), {255, 0, 0, 255}));
        doc = document(size, {foreground, background});
        viewport.zoom = zoom;
        sg.SetImageViewport(&viewport);
        QObject::connect(&sg, &cSceneGraph::Validated, [this] {
            ++validated;
            sg.note("validated");
        });
        sg.BuildTree(doc, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        settle(sg);
        sg.forget();
        validated = 0;
    }

    // Paints the foreground (the job never reads layers, so the test may) and reports it.
    void edit(RectT<int> area, Rgba colour)
    {
        paint(*foreground->rwPlane(), area, colour);
        sg.InvalidateLayer(2, rgba(), area);
    }

    SizeT<int> size;
    shared_ptr<RasterLayer> background, foreground;
    shared_ptr<DocumentData> doc;
    FakeViewport viewport;
    ProbeSceneGraph sg;
    int validated = 0;
};

} // namespace

TEST(SceneGraphValidation, two_invalidations_in_one_turn_give_one_job_and_one_signal)
{
    JobsTest::Watchdog watchdog("two invalidations");
    Shown s({256, 256});
    s.edit(RectT<int>(10, 10, 20, 20), {0, 255, 0, 255});
    s.edit(RectT<int>(200, 200, 210, 210), {0, 255, 0, 255});
    // Nothing happens before the event loop turns.
    EXPECT_EQ(s.sg.evaluations.load(), 0);
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    settle(s.sg);
    EXPECT_EQ(s.validated, 1);
    EXPECT_EQ(s.sg.evaluations.load(), 1);
    EXPECT_EQ(s.sg.evaluationsOffGui.load(), 1);
    EXPECT_EQ(s.sg.composedArea(), 2 * 64 * 64);
    EXPECT_EQ(pixelOf(s.sg, 15, 15), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(s.sg, 205, 205), (Rgba{0, 255, 0, 255}));
}

TEST(SceneGraphValidation, an_invalidation_during_a_job_waits_for_it_and_restarts_without_a_signal_between)
{
    JobsTest::Watchdog watchdog("invalidation during a job");
    Gate gate; // outlives the compositor, which opens it when a failed test leaves the job there
    Shown s({256, 256});
    s.sg.gate = &gate;
    s.edit(RectT<int>(10, 10, 20, 20), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.sg.entered.load(); }));
    // The job is running: this edit only queues a follow-up.
    s.edit(RectT<int>(130, 130, 140, 140), {255, 255, 0, 255});
    // The held worker cannot evaluate: only a request already posted could, on this thread.
    TestSupport::drainPostedEvents();
    EXPECT_EQ(s.sg.evaluations.load(), 1);
    EXPECT_EQ(s.validated, 0);
    s.sg.gate = nullptr;
    gate.open();
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    settle(s.sg);
    EXPECT_EQ(s.validated, 1);
    EXPECT_EQ(s.sg.eventLog(), (std::vector<std::string>{"eval", "signal", "eval", "signal", "validated"}));
    EXPECT_EQ(pixelOf(s.sg, 135, 135), (Rgba{255, 255, 0, 255}));
}

// A synchronous validation (a save reading the composite) serves events while it switches the
// job off; one of them may ask for the job again. The composition made here must still hand its
// result over here: the job's blocking hand-over, sent from this thread, waited for itself and
// froze the program.
TEST(SceneGraphValidation, a_composition_on_the_gui_thread_hands_its_result_over_there_whatever_was_asked_meanwhile)
{
    JobsTest::Watchdog watchdog("composition on the GUI thread");
    Shown s({256, 256});
    // A first edit through the job, so that the job and its hand-over exist.
    s.edit(RectT<int>(10, 10, 20, 20), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    settle(s.sg);
    s.sg.forget();
    s.sg.beforeGuiEval = [&] { s.sg.FillAsyncData(nullptr); };
    s.edit(RectT<int>(100, 100, 120, 120), {255, 255, 0, 255});
    s.sg.Validate(false);
    EXPECT_EQ(s.sg.evaluations.load() - s.sg.evaluationsOffGui.load(), 1) << "composed on this thread";
    EXPECT_EQ(pixelOf(s.sg, 110, 110), (Rgba{255, 255, 0, 255}));
    settle(s.sg);
    EXPECT_EQ(pixelOf(s.sg, 15, 15), (Rgba{0, 255, 0, 255}));
}

// While a synchronous validation waits for the job to stop, the events it serves may let the
// job end and ask for it again (a view's request). The composition on this thread must then not
// run with the job switched back on: the worker would take the same prepared work beside it.
TEST(SceneGraphValidation, a_composition_on_the_gui_thread_runs_with_the_job_off_whatever_was_asked_meanwhile)
{
    JobsTest::Watchdog watchdog("job asked for during a synchronous validation");
    Gate gate;
    Shown s({256, 256});
    s.sg.gate = &gate;
    s.edit(RectT<int>(10, 10, 20, 20), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.sg.entered.load(); }));
    bool asked = false;
    QTimer::singleShot(0, [&] {
        s.sg.gate = nullptr;
        gate.open();
        waitFor([&] { return !s.sg.JobInProcessing(); });
        s.edit(RectT<int>(60, 60, 70, 70), {0, 255, 255, 255});
        s.sg.Validate(true);
        asked = true;
    });
    int jobOnDuringGuiEval = -1;
    s.sg.beforeGuiEval = [&] { jobOnDuringGuiEval = s.sg.IsEnabledJobContext() ? 1 : 0; };
    s.edit(RectT<int>(100, 100, 120, 120), {255, 255, 0, 255});
    s.sg.Validate(false);
    EXPECT_TRUE(asked);
    EXPECT_EQ(jobOnDuringGuiEval, 0) << "the job was on while this thread composed";
    EXPECT_EQ(pixelOf(s.sg, 110, 110), (Rgba{255, 255, 0, 255}));
    ASSERT_TRUE(settle(s.sg));
    EXPECT_EQ(pixelOf(s.sg, 15, 15), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(s.sg, 65, 65), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(s.sg.State(), 4) << "the request made meanwhile was left undone";
}

TEST(SceneGraphValidation, zooming_out_starts_no_job_and_zooming_in_composes_the_finer_level)
{
    JobsTest::Watchdog watchdog("zoom");
    // 1024 x 1024 gives the result cache two levels (1024 and 512).
    Shown s({1024, 1024}, 0.5);
    ASSERT_EQ(s.sg.ResultCache().levels.size(), 2u);
    s.edit(RectT<int>(100, 100, 300, 300), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 1);
    EXPECT_EQ(s.sg.evaluations.load(), 1);

    s.viewport.zoom = 0.25;
    s.sg.ViewportZoomed(0.25);
    settle(s.sg);
    EXPECT_EQ(s.sg.evaluations.load(), 1);
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 1);

    s.viewport.zoom = 1.0;
    s.sg.ViewportZoomed(1.0);
    ASSERT_TRUE(waitFor([&] { return s.sg.CompositePyramid().baseLevel() == 0; }));
    settle(s.sg);
    EXPECT_EQ(s.sg.evaluations.load(), 2);
    EXPECT_EQ(s.sg.evaluationsOffGui.load(), 2);
    EXPECT_EQ(pixelOf(s.sg, 150, 150), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(s.sg, 700, 150), (Rgba{0, 0, 255, 255}));
}

TEST(SceneGraphValidation, a_reader_gets_level_zero_composed_on_its_own_thread)
{
    JobsTest::Watchdog watchdog("synchronous reader");
    Shown s({1024, 1024}, 0.5);
    s.edit(RectT<int>(600, 600, 700, 700), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    ASSERT_EQ(s.sg.CompositePyramid().baseLevel(), 1);
    s.sg.Validate(false);
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 0);
    EXPECT_EQ(s.sg.evaluationsOffGui.load(), 1);
    EXPECT_EQ(s.sg.evaluations.load(), 2);
    EXPECT_EQ(pixelOf(s.sg, 650, 650), (Rgba{0, 255, 0, 255}));
}

TEST(SceneGraphValidation, without_a_viewport_validation_is_synchronous_at_level_zero)
{
    JobsTest::Watchdog watchdog("no viewport");
    Shown s({1024, 1024}, 0.25);
    s.sg.SetImageViewport(nullptr);
    s.edit(RectT<int>(0, 0, 10, 10), {0, 255, 0, 255});
    s.sg.Validate(true);
    EXPECT_EQ(s.validated, 1);
    EXPECT_EQ(s.sg.evaluations.load(), 1);
    EXPECT_EQ(s.sg.evaluationsOffGui.load(), 0);
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 0);
    EXPECT_EQ(pixelOf(s.sg, 5, 5), (Rgba{0, 255, 0, 255}));
    // The queued request finds nothing left to do.
    settle(s.sg);
    EXPECT_EQ(s.validated, 1);
}

// Validated() is emitted while the job waits in its delivery. A synchronous validation from
// a slot must neither wait for that job nor lose its work.
TEST(SceneGraphValidation, a_synchronous_validation_from_the_validated_slot_does_not_wait_for_the_job)
{
    JobsTest::Watchdog watchdog("validate inside the delivery", std::chrono::seconds(30));
    Shown s({1024, 1024}, 0.5);
    int nested = 0;
    QMetaObject::Connection c = QObject::connect(&s.sg, &cSceneGraph::Validated, [&] {
        if (nested++ == 0)
            s.sg.Validate(false);
    });
    s.edit(RectT<int>(100, 100, 200, 200), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return nested > 0; }));
    settle(s.sg);
    QObject::disconnect(c);
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 0);
    EXPECT_EQ(pixelOf(s.sg, 150, 150), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(s.sg.State(), 4);

    // The job context recovers: the next edit is composed on the job thread again.
    const int offGui = s.sg.evaluationsOffGui.load();
    s.viewport.zoom = 1.0;
    s.edit(RectT<int>(800, 800, 900, 900), {255, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.sg.evaluationsOffGui.load() > offGui && s.sg.State() == 4; }));
    settle(s.sg);
    EXPECT_EQ(pixelOf(s.sg, 850, 850), (Rgba{255, 255, 0, 255}));
}

TEST(SceneGraphValidation, rebuilding_the_tree_from_the_validated_slot_does_not_wait_for_the_job)
{
    JobsTest::Watchdog watchdog("rebuild inside the delivery", std::chrono::seconds(30));
    Shown s({512, 512});
    bool rebuilt = false;
    auto other = document({512, 512}, {rasterLayer(7, solidPlane({512, 512}, RectT<int>(0, 0, 512, 512),
                                                                 {9, 9, 9, 255}))});
    QMetaObject::Connection c = QObject::connect(&s.sg, &cSceneGraph::Validated, [&] {
        if (!rebuilt) {
            rebuilt = true;
            s.sg.BuildTree(other, 0, active(7), SGBM_Rebuild);
        }
    });
    s.edit(RectT<int>(10, 10, 20, 20), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return rebuilt; }));
    ASSERT_TRUE(waitFor([&] { return s.sg.State() == 4; }));
    settle(s.sg);
    QObject::disconnect(c);
    EXPECT_EQ(pixelOf(s.sg, 15, 15), (Rgba{9, 9, 9, 255}));
}

TEST(SceneGraphValidation, destroying_the_compositor_stops_its_job)
{
    JobsTest::Watchdog watchdog("destroy while composing", std::chrono::seconds(30));
    JobsTest::application();
    const SizeT<int> size{2048, 2048};
    const RectT<int> all(0, 0, size.width, size.height);
    FakeViewport viewport;
    bool started = false;
    QPointer<QThread> worker;
    // Set on the worker itself as its thread ends, so seen before the destructor's wait returns.
    std::atomic<bool> workerEnded{false};
    {
        cSceneGraph sg;
        sg.SetImageViewport(&viewport);
        auto a = rasterLayer(1, solidPlane(size, all, {0, 0, 255, 255}));
        auto b = rasterLayer(2, solidPlane(size, all, {255, 0, 0, 128}));
        sg.BuildTree(document(size, {b, a}), 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        worker = sg.JobThread();
        ASSERT_TRUE(worker);
        // Qt emits finished after the worker's own last announcement to ThreadSanitizer, which
        // cannot see the wait inside Qt: the slot announces itself too, on the same object.
        QThread* const raw = worker.data();
        QObject::connect(
            worker, &QThread::finished, worker,
            [&workerEnded, raw] {
                workerEnded = true;
                Tavno::tsanRelease(raw);
            },
            Qt::DirectConnection);
        // The whole document once more, on the job thread; the compositor goes while (or
        // soon after) it runs.
        sg.InvalidateLayer(2, rgba());
        started = waitFor([&] { return sg.JobInProcessing() || sg.State() == 4; });
        EXPECT_TRUE(worker->isRunning());
    }
    EXPECT_TRUE(started); // running or already done (a fast machine): both must end cleanly
    EXPECT_TRUE(workerEnded.load());
    EXPECT_TRUE(worker.isNull()); // and its thread went with it
}

TEST(SceneGraphValidation, a_prepared_job_waits_for_the_enable_and_then_composes_the_level_it_was_prepared_for)
{
    JobsTest::Watchdog watchdog("prepared job");
    // Two levels (1024 and 512); at zoom 0.5 the first job composes the coarser one.
    Shown s({1024, 1024}, 0.5);
    s.edit(RectT<int>(100, 100, 300, 300), {0, 255, 0, 255});
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    ASSERT_EQ(s.sg.CompositePyramid().baseLevel(), 1);
    s.sg.SetEnableJobContext(false);
    s.sg.forget();
    s.validated = 0;

    // Prepared for zoom 1 (level 0), not enabled: nothing runs.
    s.viewport.zoom = 1.0;
    s.sg.FillAsyncData(nullptr);
    // A disabled worker evaluates nothing: only a request already posted could, on this thread.
    TestSupport::drainPostedEvents();
    EXPECT_FALSE(s.sg.IsEnabledJobContext());
    EXPECT_EQ(s.sg.evaluations.load(), 0);
    EXPECT_EQ(s.validated, 0);
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 1);

    // The zoom goes back before the enable: the job keeps the level it was prepared for.
    s.viewport.zoom = 0.5;
    s.sg.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return s.validated > 0; }));
    settle(s.sg);
    EXPECT_EQ(s.validated, 1);
    EXPECT_EQ(s.sg.evaluations.load(), 1);
    EXPECT_EQ(s.sg.evaluationsOffGui.load(), 1);
    EXPECT_EQ(s.sg.eventLog(), (std::vector<std::string>{"eval", "signal", "validated"}));
    EXPECT_EQ(s.sg.CompositePyramid().baseLevel(), 0);
    EXPECT_EQ(pixelOf(s.sg, 150, 150), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(s.sg, 700, 150), (Rgba{0, 0, 255, 255}));
}
