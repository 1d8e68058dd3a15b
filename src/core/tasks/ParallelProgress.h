#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace Tavno::DataStorage {
class BaseProgressData;
}

namespace Tavno::Tasks {

// Held while a loop's counter passes its steps on to the progress object. Operations of one run
// that go side by side on the scheduler share the run's object, each loop's caller on its own
// thread: so the object still sees one thread at a time, in whole steps.
std::mutex& progressForwarding();

// The progress of one parallel loop. Blocks on any thread count their steps here; the steps
// reach the progress object only from the thread that made this object (the loop's caller), in
// whole steps, so the object never sees two threads at once and its value never goes back.
// Steps counted elsewhere are passed on at the caller's next step and at the latest by
// finish() or the destructor. A null progress object counts nothing and is never cancelled.
class ParallelProgress {
public:
    explicit ParallelProgress(DataStorage::BaseProgressData* progress);
    ~ParallelProgress();
    ParallelProgress(const ParallelProgress&) = delete;
    ParallelProgress& operator=(const ParallelProgress&) = delete;

    // Any thread: n steps done.
    void step(int n = 1);
    // Any thread: whether the operation is cancelled; blocks check it before each tile.
    bool cancelled() const;
    // The caller's thread: passes on every step counted so far.
    void finish();

    DataStorage::BaseProgressData* progress() const { return progress_; }

private:
    void forward();

    DataStorage::BaseProgressData* progress_;
    std::thread::id caller_;
    std::atomic<int> pending_{0};
};

} // namespace Tavno::Tasks
