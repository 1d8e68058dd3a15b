// What the file dialog's job context adds to the document model's loop (whose own cases are
// tested with it): low priority, the size travelling with the data, the job lock and the wake.

#include "filedialog/WorkJobContext.h"

#include "FileDialogTestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <sys/resource.h>
#include <unistd.h>

using namespace FileDialogTest;
using Tavno::Document::FileFormat::WorkJobContext;

namespace {

class Receiver : public QObject {
    Q_OBJECT
public slots:
    void SignalFromWorkThread(int, const void*) { }
};

// Jobs are (value, size) pairs; a job is ready only once `ready` is set, which the test
// changes under the job lock.
class SizedJob : public WorkJobContext {
public:
    ~SizedJob() override { StopJobContext(); }

    struct Fill {
        int value;
        int size;
    };

    std::function<void(SizedJob&)> onFill;
    // Times the worker looked and found nothing it may take: with an empty queue, and with a
    // job it was not ready for. What declined counted at the last evaluation.
    std::atomic<int> declined{0};
    std::atomic<int> declinedWithJob{0};
    std::atomic<int> declinedAtEval{-1};
    std::atomic<int> workerNice{1000};
    std::atomic<int> workerPriority{-1};

    void post(int value, int size) { FillJobData(&value, size); }

    // Under the job lock, as an owner touching its queued data outside a fill.
    void setReady(bool on)
    {
        JobLock lock(*this);
        ready_ = on;
    }
    void setReadyAndWake(bool on)
    {
        JobLock lock(*this);
        ready_ = on;
        WakeJob();
    }
    void wake() { WakeJob(); }

    std::vector<Fill> fills() const
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return fills_;
    }
    std::vector<int> evaluated() const
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return evaluated_;
    }
    void lockInsideFill() { JobLock lock(*this); }
    void postInsideLock(int value, int size)
    {
        JobLock lock(*this);
        post(value, size);
    }

    using WorkJobContext::InitJobContext;

protected:
    void DoFillJobData(const void* data, int size) override
    {
        const int value = *static_cast<const int*>(data);
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            fills_.push_back({value, size});
        }
        queue_.push_back(value);
        if (onFill)
            onFill(*this);
    }

    bool PrepareJobData() override
    {
        if (!ready_ || queue_.empty()) {
            ++declined;
            if (!queue_.empty())
                ++declinedWithJob;
            return false;
        }
        current_ = queue_.front();
        queue_.pop_front();
        return true;
    }

    void EvalJob() override
    {
        errno = 0;
        workerNice.store(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
        workerPriority.store(int(QThread::currentThread()->priority()));
        declinedAtEval = declined.load();
        std::lock_guard<std::mutex> lock(logMutex_);
        evaluated_.push_back(current_);
    }

private:
    std::deque<int> queue_;
    bool ready_ = true;
    int current_ = 0;
    mutable std::mutex logMutex_;
    std::vector<Fill> fills_;
    std::vector<int> evaluated_;
};

const char* const kSlot = SLOT(SignalFromWorkThread(int, const void*));

class JobContextTest : public ::testing::Test, private ApplicationFirst {
protected:
    JobContextTest() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name()) { application(); }

    TestSupport::Watchdog watchdog_;
    Receiver receiver_;
};

TEST_F(JobContextTest, worker_runs_at_low_priority_below_its_starter)
{
    errno = 0;
    const int ownNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    SizedJob job;
    job.InitJobContext(&receiver_, kSlot, true);
    job.post(1, 4);
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 1; }));
    EXPECT_EQ(job.workerPriority.load(), int(QThread::LowPriority));
    // Linux ignores QThread priorities for ordinary threads: the nice value carries it.
    EXPECT_EQ(job.workerNice.load(), std::min(19, ownNice + 5));
}

TEST_F(JobContextTest, size_travels_with_each_piece_of_data)
{
    SizedJob job;
    job.InitJobContext(&receiver_, kSlot, true);
    job.post(10, 0);
    job.post(11, 1);
    job.post(12, -7);
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 3; }));
    const auto fills = job.fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].value, 10);
    EXPECT_EQ(fills[0].size, 0);
    EXPECT_EQ(fills[1].size, 1);
    EXPECT_EQ(fills[2].size, -7);
}

TEST_F(JobContextTest, nested_fill_is_dropped_and_a_lock_inside_a_fill_does_not_lock_again)
{
    SizedJob job;
    bool nested = false;
    job.onFill = [&nested](SizedJob& self) {
        if (nested)
            return;
        nested = true;
        self.post(99, 9);
        self.lockInsideFill();
        self.wake();
    };
    job.InitJobContext(&receiver_, kSlot, true);
    job.post(1, 2);
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 1; }));
    // The worker looked at the queue again after the job and found it empty.
    ASSERT_TRUE(waitFor([&] { return job.declined.load() > job.declinedAtEval.load(); }));
    ASSERT_EQ(job.fills().size(), 1u);
    EXPECT_EQ(job.fills()[0].value, 1);
    EXPECT_EQ(job.evaluated(), std::vector<int>{1});
}

TEST_F(JobContextTest, fill_inside_a_job_lock_stores_without_locking_again)
{
    SizedJob job;
    job.InitJobContext(&receiver_, kSlot, true);
    job.postInsideLock(5, 3);
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 1; }));
    ASSERT_EQ(job.fills().size(), 1u);
    EXPECT_EQ(job.fills()[0].size, 3);
}

TEST_F(JobContextTest, wake_makes_a_sleeping_worker_look_at_data_changed_under_the_lock)
{
    SizedJob job;
    job.setReady(false);
    job.InitJobContext(&receiver_, kSlot, true);
    job.post(7, 0);
    // The post woke the worker, which found the job and left it.
    ASSERT_TRUE(waitFor([&] { return job.declinedWithJob.load() > 0; }));
    EXPECT_TRUE(job.evaluated().empty());

    // A change under the lock needs the wake: the worker sleeps without a time-out.
    job.setReady(true);
    job.wake();
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 1; }));

    // Woken from inside the lock.
    job.setReady(false);
    const int declinedBefore = job.declinedWithJob.load();
    job.post(8, 0);
    ASSERT_TRUE(waitFor([&] { return job.declinedWithJob.load() > declinedBefore; }));
    EXPECT_EQ(job.evaluated(), std::vector<int>{7});
    job.setReadyAndWake(true);
    ASSERT_TRUE(waitFor([&] { return job.evaluated().size() == 2; }));
    EXPECT_EQ(job.evaluated(), (std::vector<int>{7, 8}));
}

TEST_F(JobContextTest, lock_and_wake_before_the_worker_exists_do_nothing)
{
    SizedJob job;
    job.setReady(true);
    job.wake();
    job.post(1, 1);
    EXPECT_TRUE(job.fills().empty());
}

} // namespace

#include "job_context_test.moc"
