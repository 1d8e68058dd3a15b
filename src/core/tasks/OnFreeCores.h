#pragma once

#include <functional>
#include <memory>

namespace Tavno::Tasks {

// While it lives, keeps the scheduler's threads to the cores that other processes leave free
// (FreeCores::poolBeside), counted on a thread of its own as it begins, a few milliseconds in
// which the job's loops already run on every thread. For a long job of many short loops on a
// machine that other work shares. The results are the same, as the loops' blocks do not depend
// on the threads. Of several side by side, the smallest count holds.
class OnFreeCores {
public:
    OnFreeCores();
    // For tests: busy() stands for the count of other processes' threads.
    explicit OnFreeCores(std::function<int()> busy);
    ~OnFreeCores();
    OnFreeCores(const OnFreeCores&) = delete;
    OnFreeCores& operator=(const OnFreeCores&) = delete;

    // Waits for the count; the threads the pool is kept to, 0 when it is not.
    int waitForCount();

    // The most threads the scheduler's pool may have now.
    static int poolThreads();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Tavno::Tasks
