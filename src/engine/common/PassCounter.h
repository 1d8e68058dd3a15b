#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Tavno {

namespace DataStorage {
class ProgressData;
}

// The passes of one parallel loop of an engine step. Blocks on any thread add their passes
// here; the passes reach the progress object only from the thread that made the counter (the
// loop's caller), each time in one addition, so the object never sees two threads at once and
// never goes back. Passes added elsewhere are passed on at the caller's next add and at the
// latest by finish() or the destructor. A null progress object counts nothing and is never
// cancelled.
class PassCounter {
public:
    explicit PassCounter(DataStorage::ProgressData* progress);
    ~PassCounter();
    PassCounter(const PassCounter&) = delete;
    PassCounter& operator=(const PassCounter&) = delete;

    // Any thread: n passes done.
    void add(std::int64_t n);
    // Any thread: whether the run is cancelled.
    bool cancelled() const;
    // The caller's thread: passes on every pass counted so far.
    void finish();

private:
    void forward();

    DataStorage::ProgressData* progress_;
    std::thread::id caller_;
    std::atomic<std::int64_t> pending_{0};
};

} // namespace Tavno
