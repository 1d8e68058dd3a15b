#pragma once

// The step relay of the resampling operations' parallel loops (internal).

#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"

#include <atomic>

namespace Tavno::DataStorage {

// The progress of a parallel loop whose pieces count as many steps as they are large (an
// area, say), as a sequential loop reports them with one addStep per piece. The sizes finished
// on any thread reach the progress object only from the thread that made this object, summed
// into one addStep at that thread's next piece, at finish() or at the destruction, so the
// count never goes back. Made on the loop's caller thread; a null progress object counts
// nothing and is never cancelled.
class SizedSteps {
public:
    explicit SizedSteps(ProgressData* progress) : relay_(progress), steps_(progress ? &relay_ : nullptr) {}
    ~SizedSteps() { finish(); }
    SizedSteps(const SizedSteps&) = delete;
    SizedSteps& operator=(const SizedSteps&) = delete;

    // Any thread: a piece of n steps is done.
    void add(long long n)
    {
        if (!relay_.target || n <= 0)
            return;
        relay_.pending.fetch_add(n, std::memory_order_release);
        steps_.step();
    }
    // Any thread.
    bool cancelled() const { return relay_.target && relay_.target->isCancelled(); }
    // The caller's thread, once the loop has ended: passes on what is left.
    void finish()
    {
        steps_.finish();
        relay_.incStep();
    }

private:
    // Receives the loop's whole steps on the caller's thread and hands on the sizes behind them.
    struct Relay : BaseProgressData {
        explicit Relay(ProgressData* t) : target(t) {}
        void incStep() override
        {
            const long long n = pending.exchange(0, std::memory_order_acquire);
            if (target && n > 0)
                target->addStep(int(n));
        }
        ProgressData* target;
        std::atomic<long long> pending{0};
    };

    Relay relay_;
    Tasks::ParallelProgress steps_;
};

} // namespace Tavno::DataStorage
