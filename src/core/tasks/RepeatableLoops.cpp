#include "core/tasks/RepeatableLoops.h"

#include "core/base/Locking.h"
#include "core/tasks/TaskArena.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>

namespace Tavno::Tasks {

namespace {

// What a helper task gets, made and announced before the library hands it over. A helper that
// starts after its loop's results were let go finds nothing to do; holding the loop only while
// it runs keeps helpers still queued behind other work from keeping whole results alive.
struct Helper {
    std::weak_ptr<RepeatableLoops::Loop> loop;
    std::int64_t from;
};

} // namespace

RepeatableLoops::Loop::Loop(std::int64_t count)
    : count_(std::max<std::int64_t>(count, 0)), published_(new std::atomic<void*>[std::size_t(count_)])
{
    for (std::int64_t k = 0; k < count_; ++k)
        published_[std::size_t(k)].store(nullptr, std::memory_order_relaxed);
}

// The results are freed by the typed loop, which knows them.
RepeatableLoops::Loop::~Loop() = default;

bool RepeatableLoops::Loop::tryBlock(std::int64_t k, bool caller)
{
    void* r = nullptr;
    if (caller) {
        r = attempt(k);
    } else {
        try {
            r = attempt(k);
        } catch (...) {
            return false;
        }
    }
    void* none = nullptr;
    if (published_[std::size_t(k)].compare_exchange_strong(none, r, std::memory_order_acq_rel,
                                                          std::memory_order_acquire))
        finished_.fetch_add(1, std::memory_order_release);
    else
        discard(r);
    return true;
}

void RepeatableLoops::Loop::work(bool caller, std::int64_t from)
{
    for (;;) {
        const std::int64_t k = next_.fetch_add(1, std::memory_order_relaxed);
        if (k >= count_)
            break;
        if (abandoned_.load(std::memory_order_relaxed) || !tryBlock(k, caller))
            return;
    }
    while (finished_.load(std::memory_order_acquire) < count_) {
        bool any = false;
        for (std::int64_t i = 0; i < count_; ++i) {
            const std::int64_t k = (from + i) % count_;
            if (published_[std::size_t(k)].load(std::memory_order_acquire))
                continue;
            any = true;
            if (abandoned_.load(std::memory_order_relaxed) || !tryBlock(k, caller))
                return;
            if (finished_.load(std::memory_order_acquire) == count_)
                return;
        }
        if (!any && !caller)
            return;
    }
}

RepeatableLoops::RepeatableLoops() = default;

RepeatableLoops::~RepeatableLoops()
{
    try {
        wait();
    } catch (...) {
    }
    if (group_)
        Detail::deleteGroup(group_);
}

void RepeatableLoops::wait()
{
    if (waited_)
        return;
    waited_ = true;
    Detail::waitForGroup(group_);
}

void RepeatableLoops::start(const std::shared_ptr<Loop>& loop)
{
    const std::int64_t count = loop->count_;
    const int helpers = int(std::min<std::int64_t>(threadCount() - 1, count - 1));
    if (helpers < 1) {
        loop->work(true, 0);
        return;
    }
    if (!group_)
        group_ = Detail::newGroup();
    waited_ = false;
    for (int h = 1; h <= helpers; ++h) {
        auto* helper = new Helper{loop, count * h / (helpers + 1)};
        tsanRelease(helper);
        Detail::addToOpenGroup(group_, [](void* argument) {
            tsanAcquire(argument);
            const std::unique_ptr<Helper> own(static_cast<Helper*>(argument));
            if (const std::shared_ptr<Loop> running = own->loop.lock())
                running->work(false, own->from);
        }, helper);
    }
    try {
        loop->work(true, 0);
    } catch (...) {
        loop->abandoned_.store(true, std::memory_order_relaxed);
        throw;
    }
}

} // namespace Tavno::Tasks
