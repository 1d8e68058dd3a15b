#include "core/base/Locking.h"
#include "document/jobs/WorkJobContext.h"

#include "EventWaits.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using Tavno::Document::WorkJobContext;
using namespace std::chrono_literals;

namespace {

using JobsTest::Gate;

// A one-shot event the test thread waits for without processing Qt events.
class Latch {
public:
    void set()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        cv_.notify_all();
    }
    bool waitFor(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
};

// Receives the worker's reports on the GUI thread.
class Receiver : public QObject {
    Q_OBJECT

public:
    struct Report {
        int tag;
        int value;
        bool onGuiThread;
    };
    std::vector<Report> reports;

public slots:
    void SignalFromWorkThread(int tag, const void* userData)
    {
        Tavno::tsanAcquire(userData);
        reports.push_back({tag, *static_cast<const int*>(userData), QThread::currentThread() == qApp->thread()});
    }
};

// Jobs are ints; the queue is the owner's data under the job mutex.
class TestJob : public WorkJobContext {
public:
    ~TestJob() override
    {
        if (beforeStop)
            beforeStop();
        if (stopInDestructor)
            StopJobContext();
    }

    // Test hooks, set before the job is posted.
    std::function<void(TestJob&, int)> onFill;
    std::function<void(TestJob&, int)> onEval;
    // Lets a failed test release a worker it left waiting, so that the stop can finish.
    std::function<void()> beforeStop;
    bool stopInDestructor = true;

    std::atomic<int> fills{0};
    // Times the worker found the queue empty (it parks next), and whether the context was
    // enabled at each evaluation.
    std::atomic<int> emptied{0};

    std::vector<bool> enabledAtEvaluations() const
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return enabledAtEval_;
    }

    std::vector<int> evaluated() const
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return evaluated_;
    }

    // Waits for `count` evaluations, processing events meanwhile (a job may report to the
    // GUI thread and wait for it).
    bool waitEvaluated(size_t count)
    {
        return TestSupport::waitUntil([&] { return evaluated().size() >= count; });
    }

    void post(int value) { FillJobData(&value); }

    using WorkJobContext::progress;
    using WorkJobContext::SendSignalToGUI;

protected:
    void DoFillJobData(const void* data) override
    {
        const int value = *static_cast<const int*>(data);
        ++fills;
        if (onFill)
            onFill(*this, value);
        queue_.push_back(value);
    }

    bool PrepareJobData() override
    {
        if (queue_.empty()) {
            ++emptied;
            return false;
        }
        current_ = queue_.front();
        queue_.pop_front();
        return true;
    }

    void EvalJob() override
    {
        const int value = current_;
        const bool enabled = IsEnabledJobContext();
        if (onEval)
            onEval(*this, value);
        std::lock_guard<std::mutex> lock(logMutex_);
        evaluated_.push_back(value);
        enabledAtEval_.push_back(enabled);
    }

    void JobRanOutOfMemory() override { ++ranOutOfMemory; }

public:
    std::atomic<int> ranOutOfMemory{0};

private:
    std::deque<int> queue_; // under the job mutex
    int current_ = 0;       // the worker's own
    mutable std::mutex logMutex_;
    std::vector<int> evaluated_;
    std::vector<bool> enabledAtEval_;
};

const char* const kSlot = SLOT(SignalFromWorkThread(int, const void*));

class WorkJobContextTest : public ::testing::Test {
protected:
    WorkJobContextTest() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        JobsTest::application();
    }

    JobsTest::Watchdog watchdog_;
    Receiver receiver_;
};

TEST_F(WorkJobContextTest, context_without_thread_ignores_every_operation)
{
    TestJob job;
    job.post(1);
    job.SetEnableJobContext(true);
    job.SendSignalToGUI(1, nullptr);
    job.WaitEndProcessing();
    job.StopJobContext();
    EXPECT_EQ(job.fills.load(), 0);
    EXPECT_FALSE(job.IsEnabledJobContext());
    EXPECT_FALSE(job.JobInProcessing());
    EXPECT_TRUE(receiver_.reports.empty());
}

TEST_F(WorkJobContextTest, disabled_context_stores_a_job_and_evaluates_it_once_enabled)
{
    TestJob job;
    job.InitJobContext(&receiver_, kSlot, false, QThread::NormalPriority);
    EXPECT_FALSE(job.IsEnabledJobContext());
    job.post(7);
    EXPECT_EQ(job.fills.load(), 1);

    job.SetEnableJobContext(true);
    EXPECT_TRUE(job.IsEnabledJobContext());
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_EQ(job.evaluated(), std::vector<int>{7});
    // Evaluated once, and not before the enable, however the threads ran.
    EXPECT_EQ(job.enabledAtEvaluations(), std::vector<bool>{true});
}

// Running out of memory, the heap's or the tile store's, ends the job and not the worker (nor
// the program): the context is told, and the next job is evaluated.
TEST_F(WorkJobContextTest, a_job_that_runs_out_of_memory_ends_and_the_next_one_runs)
{
    TestJob job;
    job.onEval = [](TestJob&, int value) {
        if (value == 1)
            throw std::bad_alloc();
        if (value == 2)
            throw std::logic_error("findPrey() failed");
        if (value == 3)
            throw std::logic_error("TileDescriptor limit reached");
    };
    job.InitJobContext(&receiver_, kSlot, false, QThread::NormalPriority);
    for (int value : {1, 2, 3, 4})
        job.post(value);
    job.SetEnableJobContext(true);
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_EQ(job.evaluated(), std::vector<int>{4});
    EXPECT_EQ(job.ranOutOfMemory.load(), 3);
}

TEST_F(WorkJobContextTest, enabling_from_inside_a_fill_does_not_lock_again)
{
    TestJob job;
    job.onFill = [](TestJob& self, int) { self.SetEnableJobContext(true); };
    job.InitJobContext(&receiver_, kSlot, false, QThread::LowPriority);
    job.post(3);
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_EQ(job.evaluated(), std::vector<int>{3});
}

TEST_F(WorkJobContextTest, enabling_after_a_disable_never_loses_the_wake_up)
{
#ifdef TAVNO_SLOW_SANITIZER
    const int rounds = 100;
#else
    const int rounds = 1000;
#endif
    TestJob job;
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    std::vector<int> expected;
    for (int i = 0; i < rounds; ++i) {
        job.SetEnableJobContext(false);
        job.post(i);
        job.SetEnableJobContext(true);
        expected.push_back(i);
        ASSERT_TRUE(job.waitEvaluated(expected.size())) << "round " << i;
    }
    EXPECT_EQ(job.evaluated(), expected);
}

TEST_F(WorkJobContextTest, disabling_during_evaluation_returns_once_the_worker_is_parked)
{
    Gate gate;
    Latch started;
    TestJob job;
    job.beforeStop = [&gate] { gate.open(); };
    std::atomic<bool> enabledAfterGate{true};
    job.onEval = [&](TestJob& self, int) {
        started.set();
        gate.wait();
        enabledAfterGate = self.IsEnabledJobContext();
    };
    QObject timers; // destroyed before the gate, taking pending timers with it
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(started.waitFor(20s));
    EXPECT_TRUE(job.JobInProcessing());

    // Only the GUI thread's event loop opens the gate: the wait must process events.
    QTimer::singleShot(0, &timers, [&gate] { gate.open(); });
    job.SetEnableJobContext(false);

    EXPECT_EQ(job.evaluated(), std::vector<int>{1});
    EXPECT_FALSE(enabledAfterGate.load());
    EXPECT_FALSE(job.JobInProcessing());
}

TEST_F(WorkJobContextTest, inside_a_fill_processing_ends_with_the_evaluation)
{
    Gate gate;
    Latch started;
    TestJob job;
    job.beforeStop = [&gate] { gate.open(); };
    job.onEval = [&](TestJob&, int value) {
        if (value == 1) {
            started.set();
            gate.wait();
        }
    };
    QObject timers; // destroyed before the gate, taking pending timers with it
    bool busyBeforeGate = false;
    bool busyAfterDisable = true;
    size_t evaluatedAfterDisable = 0;
    job.onFill = [&](TestJob& self, int value) {
        if (value != 2)
            return;
        // This thread holds the job mutex: the worker is evaluating job 1 and, once done,
        // cannot get past the mutex to park.
        busyBeforeGate = self.JobInProcessing();
        QTimer::singleShot(0, &timers, [&gate] { gate.open(); });
        self.SetEnableJobContext(false);
        evaluatedAfterDisable = self.evaluated().size();
        busyAfterDisable = self.JobInProcessing();
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(started.waitFor(20s));
    job.post(2);

    EXPECT_TRUE(busyBeforeGate);
    EXPECT_EQ(evaluatedAfterDisable, 1u);
    EXPECT_FALSE(busyAfterDisable);

    // Job 2 stays queued while the context is disabled.
    job.SetEnableJobContext(true);
    ASSERT_TRUE(job.waitEvaluated(2));
    EXPECT_EQ(job.evaluated(), (std::vector<int>{1, 2}));
    EXPECT_EQ(job.enabledAtEvaluations()[1], true) << "job 2 ran while the context was disabled";
}

TEST_F(WorkJobContextTest, stop_completes_while_the_worker_is_blocked_in_its_report)
{
    TestJob job;
    Latch aboutToReport;
    std::atomic<bool> reportReturned{false};
    job.onEval = [&](TestJob& self, int value) {
        const int payload = value * 10; // on the worker's stack: valid only during the report
        aboutToReport.set();
        self.SendSignalToGUI(5, &payload);
        reportReturned = true;
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(4);
    ASSERT_TRUE(aboutToReport.waitFor(20s));
    // No events processed here: the report can only be delivered inside the stop's wait. The
    // pause lets the worker get into its report first; the outcome is the same if it does not.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(receiver_.reports.empty());

    job.StopJobContext();

    ASSERT_EQ(receiver_.reports.size(), 1u);
    EXPECT_EQ(receiver_.reports[0].tag, 5);
    EXPECT_EQ(receiver_.reports[0].value, 40);
    EXPECT_TRUE(receiver_.reports[0].onGuiThread);
    EXPECT_TRUE(reportReturned.load());
    EXPECT_FALSE(job.IsEnabledJobContext());
    // An ended worker is not busy, and waiting for it returns.
    EXPECT_FALSE(job.JobInProcessing());
    job.WaitEndProcessing();
    // Disabling a stopped context returns at once.
    job.SetEnableJobContext(false);
}

TEST_F(WorkJobContextTest, restart_after_stop_runs_the_same_thread_connected_once)
{
    TestJob job;
    std::mutex threadsMutex;
    std::vector<QThread*> threads;
    job.onEval = [&](TestJob& self, int value) {
        {
            std::lock_guard<std::mutex> lock(threadsMutex);
            threads.push_back(QThread::currentThread());
        }
        self.SendSignalToGUI(value, &value);
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(job.waitEvaluated(1));
    job.StopJobContext();

    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    EXPECT_TRUE(job.IsEnabledJobContext());
    job.post(2);
    ASSERT_TRUE(job.waitEvaluated(2));
    job.StopJobContext();

    std::lock_guard<std::mutex> lock(threadsMutex);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], qApp->thread());
    // One delivery per report: a second connection would double them.
    ASSERT_EQ(receiver_.reports.size(), 2u);
    EXPECT_EQ(receiver_.reports[0].value, 1);
    EXPECT_EQ(receiver_.reports[1].value, 2);
}

TEST_F(WorkJobContextTest, later_init_updates_the_enabled_flag_and_wakes_the_worker)
{
    TestJob job;
    job.InitJobContext(&receiver_, kSlot, false, QThread::NormalPriority);
    job.post(9);
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_EQ(job.evaluated(), std::vector<int>{9});
    EXPECT_EQ(job.enabledAtEvaluations(), std::vector<bool>{true}) << "evaluated before the enable";
}

TEST_F(WorkJobContextTest, waiting_for_the_end_on_the_worker_itself_returns_at_once)
{
    TestJob job;
    job.onEval = [](TestJob& self, int) { self.WaitEndProcessing(); };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(job.waitEvaluated(1));
}

TEST_F(WorkJobContextTest, gui_waits_deliver_queued_events_but_hold_back_user_input)
{
    QWidget window;
    window.resize(50, 50);
    window.show();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    QCoreApplication::processEvents();

    struct KeyCounter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                ++keys;
            return false;
        }
    } counter;
    handle->installEventFilter(&counter);

    Gate gate;
    Latch started;
    TestJob job;
    job.beforeStop = [&gate] { gate.open(); };
    job.onEval = [&](TestJob&, int) {
        started.set();
        gate.wait();
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(started.waitFor(20s));

    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QObject timers; // destroyed before the gate, taking pending timers with it
    bool timerRan = false;
    QTimer::singleShot(0, &timers, [&] {
        timerRan = true;
        gate.open();
    });
    job.WaitEndProcessing();

    EXPECT_TRUE(timerRan);
    EXPECT_EQ(job.evaluated(), std::vector<int>{1});
    EXPECT_EQ(counter.keys, 0);
    // The key was queued all along and is handed over once input is allowed. (Delivered
    // directly: the glib event dispatcher leaves input that an excluding pass skipped
    // queued until more input arrives.)
    EXPECT_GE(QWindowSystemInterface::windowSystemEventsQueued(), 1);
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
    EXPECT_EQ(counter.keys, 1);
    handle->removeEventFilter(&counter);
}

int niceOfThisThread()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

TEST_F(WorkJobContextTest, low_priority_worker_runs_nicer_than_the_gui_thread)
{
    const int guiNice = niceOfThisThread();
    if (guiNice >= 19)
        GTEST_SKIP() << "the test runs at the lowest priority already";

    std::atomic<int> lowNice{-100};
    std::atomic<int> normalNice{-100};
    TestJob low;
    low.onEval = [&](TestJob&, int) { lowNice = niceOfThisThread(); };
    TestJob normal;
    normal.onEval = [&](TestJob&, int) { normalNice = niceOfThisThread(); };
    low.InitJobContext(&receiver_, kSlot, true, QThread::LowPriority);
    normal.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    low.post(1);
    normal.post(1);
    ASSERT_TRUE(low.waitEvaluated(1));
    ASSERT_TRUE(normal.waitEvaluated(1));

    EXPECT_GT(lowNice.load(), guiNice);
    EXPECT_EQ(normalNice.load(), guiNice);
}

TEST_F(WorkJobContextTest, progress_is_reset_before_every_evaluation)
{
    TestJob job;
    std::mutex seenMutex;
    std::vector<double> doneAtStart;
    std::vector<int> depthAtStart;
    std::vector<bool> cancelledAtStart;
    job.onEval = [&](TestJob& self, int) {
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            doneAtStart.push_back(self.progress.done());
            depthAtStart.push_back(self.progress.isolationDepth());
            cancelledAtStart.push_back(self.progress.isCancelled());
        }
        // Leave the progress half done, inside an open stage and cancelled.
        self.progress.setEstimate(2);
        self.progress.incStep();
        self.progress.startIsolation();
        self.progress.cancel();
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_DOUBLE_EQ(job.progress.done(), 0.5);
    job.post(2);
    ASSERT_TRUE(job.waitEvaluated(2));

    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ(doneAtStart, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(depthAtStart, (std::vector<int>{0, 0}));
    EXPECT_EQ(cancelledAtStart, (std::vector<bool>{false, false}));
}

TEST_F(WorkJobContextTest, nested_fill_is_ignored)
{
    TestJob job;
    job.onFill = [](TestJob& self, int value) {
        if (value == 1)
            self.post(100);
    };
    std::atomic<int> emptiedAtEval{-1};
    job.onEval = [&](TestJob& self, int) { emptiedAtEval = self.emptied.load(); };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    job.post(1);
    ASSERT_TRUE(job.waitEvaluated(1));
    // The worker looked at the queue again after the job and found it empty.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return job.emptied.load() > emptiedAtEval.load(); }));
    EXPECT_EQ(job.fills.load(), 1);
    EXPECT_EQ(job.evaluated(), std::vector<int>{1});
}

TEST_F(WorkJobContextTest, failing_fill_releases_the_job_mutex)
{
    TestJob job;
    job.onFill = [](TestJob&, int value) {
        if (value == 99)
            throw std::runtime_error("refused");
    };
    job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
    EXPECT_THROW(job.post(99), std::runtime_error);
    // The mutex is free and the fill mark is gone: the next post is stored and evaluated.
    job.post(5);
    EXPECT_EQ(job.fills.load(), 2);
    ASSERT_TRUE(job.waitEvaluated(1));
    EXPECT_EQ(job.evaluated(), std::vector<int>{5});
}

TEST_F(WorkJobContextTest, destroying_a_running_context_ends_and_deletes_its_thread)
{
    QPointer<QThread> worker;
    {
        TestJob job;
        job.stopInDestructor = false; // the base alone must end the worker
        std::atomic<QThread*> workerThread{nullptr};
        job.onEval = [&](TestJob&, int) { workerThread = QThread::currentThread(); };
        job.InitJobContext(&receiver_, kSlot, true, QThread::NormalPriority);
        job.post(1);
        ASSERT_TRUE(job.waitEvaluated(1));
        worker = workerThread.load();
        ASSERT_FALSE(worker.isNull());
        // As owners do: the worker is parked and disabled before the owner's data goes.
        job.SetEnableJobContext(false);
        EXPECT_TRUE(worker->isRunning());
    }
    EXPECT_TRUE(worker.isNull());
}

} // namespace

#include "work_job_context_test.moc"
