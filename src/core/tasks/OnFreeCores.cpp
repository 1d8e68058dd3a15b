#include "core/tasks/OnFreeCores.h"

#include "core/tasks/CpuQuota.h"
#include "core/tasks/FreeCores.h"
#include "core/tasks/TaskArena.h"
#include "core/tasks/TaskScheduler.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

namespace Tavno::Tasks {

namespace {

// Far more than a desktop runs: past it the count would take longer than it saves.
constexpr int kMostTasks = 4096;

// Other processes' running threads; unknown where the process is kept to some of the cores,
// whose neighbours' work says nothing of the cores it has.
int busyElsewhere()
{
    const int cores = Detail::defaultConcurrency();
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0 || cores < online)
        return -1;
    const int granted = cpuQuotaCores();
    if (granted > 0 && granted < cores)
        return -1;
    return FreeCores::runningElsewhere("/proc", long(::getpid()), kMostTasks);
}

} // namespace

struct OnFreeCores::State {
    std::mutex mutex;
    std::condition_variable counted;
    bool done = false;
    bool ending = false;
    int kept = 0;
    void* pool = nullptr;
    std::thread counter;
};

OnFreeCores::OnFreeCores() : OnFreeCores(busyElsewhere) {}

OnFreeCores::OnFreeCores(std::function<int()> busy) : state_(std::make_unique<State>())
{
    const int threads = threadCount();
    if (threads <= 1 || !busy) {
        state_->done = true;
        return;
    }
    // The destructor waits for this thread: the state outlives it.
    const auto count = [state = state_.get(), busy = std::move(busy), threads] {
        int kept = 0;
        try {
            const int n = FreeCores::poolBeside(threads, Detail::defaultConcurrency(), busy());
            if (n < threads)
                kept = n;
        } catch (...) {
            kept = 0;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        if (kept > 0 && !state->ending) {
            state->pool = Detail::keepPool(kept);
            state->kept = state->pool ? kept : 0;
        }
        state->done = true;
        state->counted.notify_all();
    };
    try {
        state_->counter = std::thread(count);
    } catch (...) {
        // No thread for it: the job keeps every thread.
        state_->done = true;
    }
}

OnFreeCores::~OnFreeCores()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->ending = true;
    }
    if (state_->counter.joinable())
        state_->counter.join();
    if (state_->pool)
        Detail::releasePool(state_->pool);
}

int OnFreeCores::waitForCount()
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->counted.wait(lock, [&] { return state_->done; });
    return state_->kept;
}

int OnFreeCores::poolThreads()
{
    return Detail::poolLimit();
}

} // namespace Tavno::Tasks
