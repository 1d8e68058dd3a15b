#include "core/tasks/ReleaseLater.h"

#include "core/tasks/TaskScheduler.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Tavno::Tasks {

namespace {

// Made on first use, so after everything whose memory it is handed (tile memory, pools): it is
// destroyed before them at exit, and its destructor destroys what is still waiting.
class ReleaseThread {
public:
    // The scheduler is set up here, before this object is complete, so that its state is
    // destroyed after this object's thread has been joined at exit; set up first by that
    // thread, the state would go while the thread may still be making it.
    ReleaseThread() { threadCount(); }
    ReleaseThread(const ReleaseThread&) = delete;
    ReleaseThread& operator=(const ReleaseThread&) = delete;

    ~ReleaseThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The thread ends once nothing is left; without a thread nothing was ever queued.
        if (thread_.joinable())
            thread_.join();
    }

    // False when held stays with the caller.
    bool post(std::unique_ptr<Released>& held) noexcept
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return false;
        try {
            if (!thread_.joinable())
                thread_ = std::thread([this] { loop(); });
            queue_.push_back(std::move(held)); // on failure held is left as it was
        } catch (...) {
            return false;
        }
        ++posted_;
        wake_.notify_all();
        return true;
    }

    void wait() noexcept
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t until = posted_;
        done_.wait(lock, [&] { return destroyed_ >= until; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, and nothing left
            std::unique_ptr<Released> next = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            try {
                withThreadLimit(1, [&] { next.reset(); });
            } catch (...) {
                next.reset(); // the limit could not be set: destroyed with the loops as they are
            }
            lock.lock();
            ++destroyed_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<Released>> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t destroyed_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

ReleaseThread& releaseThread()
{
    static ReleaseThread thread;
    return thread;
}

} // namespace

void releaseLater(std::unique_ptr<Released> held) noexcept
{
    if (!held)
        return;
    if (!releaseThread().post(held))
        held.reset();
}

void returnFreedHeapLater() noexcept
{
#if defined(__GLIBC__)
    struct Trim final : Released {
        ~Trim() override { ::malloc_trim(0); }
    };
    try {
        releaseLater(std::unique_ptr<Released>(new Trim));
    } catch (...) {
        // Nothing to hand over: the memory stays where it is, as it would without the call.
    }
#endif
}

void waitForReleases() noexcept
{
    releaseThread().wait();
}

} // namespace Tavno::Tasks
