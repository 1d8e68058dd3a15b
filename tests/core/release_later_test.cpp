// The release thread: what it is handed is destroyed off the caller's thread, in the order
// handed over, with its loops on that thread alone, and all of it before waitForReleases
// returns; the heap's free memory goes back after what was handed over before.
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"

#include "Watchdog.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using TestSupport::Watchdog;

namespace {

// What the destructors saw.
struct Log {
    struct Entry {
        int id;
        std::thread::id thread;
        int threads; // the scheduler's thread count where the destructor ran
    };
    std::mutex mutex;
    std::vector<Entry> entries;

    std::vector<Entry> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

class Probe {
public:
    Probe(Log& log, int id, std::shared_future<void> gate = {}) : log_(&log), id_(id), gate_(std::move(gate)) {}
    Probe(Probe&& other) noexcept : log_(other.log_), id_(other.id_), gate_(std::move(other.gate_))
    {
        other.log_ = nullptr;
    }
    Probe& operator=(Probe&&) = delete;
    ~Probe()
    {
        if (!log_)
            return; // moved from
        if (gate_.valid())
            gate_.wait();
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->entries.push_back({id_, std::this_thread::get_id(), Tavno::Tasks::threadCount()});
    }

private:
    Log* log_;
    int id_;
    std::shared_future<void> gate_;
};

} // namespace

TEST(ReleaseLater, destroys_off_the_callers_thread_in_the_order_handed_over_and_waits_for_all)
{
    Watchdog watchdog("release order");
    const Tavno::Tasks::ScopedThreadCount threads(16);
    Log log;
    // The first object holds the release thread until the gate opens, so nothing after it
    // can have been destroyed before: the hand-over returns without waiting for any of it.
    std::promise<void> open;
    Tavno::Tasks::releaseLater(Probe(log, 0, open.get_future().share()));
    for (int id = 1; id < 40; ++id)
        Tavno::Tasks::releaseLater(std::make_unique<Probe>(log, id));
    EXPECT_TRUE(log.snapshot().empty());
    open.set_value();
    Tavno::Tasks::waitForReleases();

    const std::vector<Log::Entry> seen = log.snapshot();
    ASSERT_EQ(seen.size(), 40u);
    for (int id = 0; id < 40; ++id) {
        EXPECT_EQ(seen[std::size_t(id)].id, id);
        EXPECT_NE(seen[std::size_t(id)].thread, std::this_thread::get_id()) << id;
        EXPECT_EQ(seen[std::size_t(id)].thread, seen[0].thread) << id;
        // The loops of a release run on its own thread, not on the scheduler's.
        EXPECT_EQ(seen[std::size_t(id)].threads, 1) << id;
    }
}

TEST(ReleaseLater, a_moved_object_is_left_empty_and_what_it_held_goes_later)
{
    Watchdog watchdog("release move");
    Log log;
    std::promise<void> open;
    Tavno::Tasks::releaseLater(Probe(log, 0, open.get_future().share()));
    std::unique_ptr<Probe> owned = std::make_unique<Probe>(log, 1);
    Tavno::Tasks::releaseLater(std::move(owned));
    EXPECT_EQ(owned, nullptr);
    // The caller's scope ending destroys nothing more.
    EXPECT_TRUE(log.snapshot().empty());
    open.set_value();
    Tavno::Tasks::waitForReleases();
    const std::vector<Log::Entry> seen = log.snapshot();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, 1);
}

TEST(ReleaseLater, waiting_with_nothing_handed_over_returns_and_handing_over_goes_on_after_it)
{
    Watchdog watchdog("release idle");
    Tavno::Tasks::waitForReleases();
    Tavno::Tasks::waitForReleases();
    Log log;
    // From several threads at once: every object is destroyed exactly once.
    std::vector<std::thread> handers;
    for (int t = 0; t < 4; ++t)
        handers.emplace_back([&log, t] {
            for (int k = 0; k < 25; ++k)
                Tavno::Tasks::releaseLater(std::make_unique<Probe>(log, t * 100 + k));
        });
    for (std::thread& h : handers)
        h.join();
    Tavno::Tasks::waitForReleases();
    std::vector<Log::Entry> seen = log.snapshot();
    ASSERT_EQ(seen.size(), 100u);
    std::vector<int> last(4, -1);
    for (const Log::Entry& e : seen) {
        // Each thread's objects in the order that thread handed them over.
        EXPECT_GT(e.id % 100, last[std::size_t(e.id / 100)]) << e.id;
        last[std::size_t(e.id / 100)] = e.id % 100;
    }
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(last[std::size_t(t)], 24) << t;
}

#if defined(__GLIBC__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
namespace {

// The resident size in KiB.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Heap pieces below the threshold from which the C library maps a block on its own, written
// through and freed in the destructor; every eighth one stays until the end of the test, so that
// the freed ones lie inside the heap rather than at its top, which the library gives back by
// itself.
struct HeapPieces {
    static constexpr std::size_t kPiece = 96 << 10;
    std::vector<char*> freed;
    std::vector<char*> kept;
    explicit HeapPieces(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            char* p = static_cast<char*>(std::malloc(kPiece));
            if (!p)
                break;
            std::memset(p, int(i), kPiece);
            (i % 8 == 7 ? kept : freed).push_back(p);
        }
    }
    HeapPieces(HeapPieces&& other) noexcept : freed(std::move(other.freed)), kept(std::move(other.kept)) {}
    ~HeapPieces()
    {
        for (char* p : freed)
            std::free(p);
    }
};

} // namespace

// The heap's free memory goes back to the system once what was handed over before has been
// destroyed: pieces freed on the release thread are no longer resident after the wait.
TEST(ReleaseLater, the_heap_memory_freed_before_goes_back_to_the_system)
{
    Watchdog watchdog("heap back");
    Tavno::Tasks::waitForReleases();
    HeapPieces pieces(2048); // 192 MiB, 168 of them freed
    ASSERT_EQ(pieces.freed.size() + pieces.kept.size(), 2048u);
    std::vector<char*> kept = pieces.kept;
    pieces.kept.clear();
    const long before = residentKiB();
    ASSERT_GT(before, 0);
    Tavno::Tasks::releaseLater(std::move(pieces));
    Tavno::Tasks::returnFreedHeapLater();
    Tavno::Tasks::waitForReleases();
    const long after = residentKiB();
    for (char* p : kept)
        std::free(p);
    // At least three quarters of what was freed is gone from the resident size.
    EXPECT_LT(after, before - long(3 * 168 * 1024 / 4)) << "before " << before << " KiB, after " << after << " KiB";
}
#endif

// A process that hands memory over as the first thing it asks of the scheduler and ends at
// once ends cleanly: the release thread may still be setting the scheduler up while the process
// destroys its statics. The window is narrow, so the process is run many times; under
// ThreadSanitizer a report makes the process fail.
TEST(ReleaseLater, a_process_ending_right_after_a_hand_over_ends_cleanly)
{
    // Two hundred processes under a sanitizer on a busy machine take a while.
    Watchdog watchdog("ending after a hand-over", std::chrono::seconds(600));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MATTECORE_THREADS"), QStringLiteral("4"));
    for (int run = 0; run < 200; ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(RELEASE_EXIT_CHILD), {QStringLiteral("1")});
        ASSERT_TRUE(child.waitForStarted(-1)) << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForFinished(-1)) << child.errorString().toStdString();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "run " << run;
        ASSERT_EQ(child.exitCode(), 0) << "run " << run;
    }
}
