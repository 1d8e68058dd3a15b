#include "core/tasks/TaskScheduler.h"

#include "core/base/Locking.h"
#include "core/tasks/CpuQuota.h"
#include "core/tasks/TaskArena.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

namespace Tavno::Tasks {

namespace {

constexpr int kMaxThreads = 1024;

int environmentThreads()
{
    const char* text = std::getenv("MATTECORE_THREADS");
    if (text && *text) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(text, &end, 10);
        if (errno == 0 && end && *end == '\0' && n >= 1 && n <= kMaxThreads)
            return int(n);
        qCritical("MATTECORE_THREADS='%s' is not a thread count from 1 to %d; all cores are used\n", text,
                  kMaxThreads);
    }
    // Every core the process may run on, within the processor time its control groups grant.
    const int cores = Detail::defaultConcurrency();
    const int granted = cpuQuotaCores();
    return granted > 0 ? std::min(cores, granted) : cores;
}

std::atomic<int> g_threads{0};
std::mutex g_configure;

// Qt's image conversions and smooth scaling split large images over Qt's shared pool, sized to
// the cores: it gets the same count, so that they keep to the threads asked for too.
void limitSharedPool(int n)
{
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->setMaxThreadCount(n);
}

int configured()
{
    int n = g_threads.load(std::memory_order_acquire);
    if (n > 0)
        return n;
    std::lock_guard<std::mutex> lock(g_configure);
    n = g_threads.load(std::memory_order_relaxed);
    if (n > 0)
        return n;
    n = environmentThreads();
    if (n > 1)
        Detail::useArena(n);
    limitSharedPool(n);
    g_threads.store(n, std::memory_order_release);
    return n;
}

// One loop's blocks. ThreadSanitizer cannot see the library hand blocks to its threads, so
// the two hand-overs are announced: the caller's state to every block (on this object, whose
// address the caller passes out before announcing, so that it is written by then), and every
// block's writes back to the caller (on end).
struct Blocks {
    void operator()(std::int64_t k) const
    {
        tsanAcquire(this);
        struct Finish {
            const char* end;
            ~Finish() { tsanRelease(end); }
        } finish{&end};
        const std::int64_t b = first + k * grain;
        body(b, last - b > grain ? b + grain : last);
    }

    std::int64_t first;
    std::int64_t last;
    std::int64_t grain;
    FunctionRef<void(std::int64_t, std::int64_t)> body;
    char end = 0;
};

struct AcquireOnExit {
    const char* end;
    ~AcquireOnExit() { tsanAcquire(end); }
};

// A part of a graph or a pipeline that the library runs in the caller's place: on the caller,
// or, when the caller finds no free slot in the arena, on a thread already there while the
// caller waits. As for blocks, both hand-overs are announced: the caller's state to the part
// (on this object, made before the caller announces it) and the part's writes back (on end).
template <typename F>
struct CallerPart {
    template <typename... Args>
    auto operator()(Args... args) const
    {
        tsanAcquire(this);
        struct Finish {
            const char* end;
            ~Finish() { tsanRelease(end); }
        } finish{&end};
        return call(args...);
    }

    F call;
    char end = 0;
};

template <typename F>
CallerPart<F> callerPart(F call)
{
    return CallerPart<F>{std::move(call)};
}

} // namespace

bool Detail::onApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // Asked at every loop's start, on the library's workers too. QThread::currentThread() gives a
    // thread that Qt does not know a record of its own, which goes with the thread; the library
    // ends its workers at the program's exit, while Qt's statics are being destroyed, and that
    // clean-up crashed now and then after the work was done. The application lives on the
    // process's first thread (Qt's widgets need it there), so only that thread asks Qt.
    // Asked once a thread: loops start often, and the question is a system call.
    static thread_local const bool firstThread = ::syscall(SYS_gettid) == ::getpid();
    if (!firstThread)
        return false;
    return application->thread() == QThread::currentThread();
}

int threadCount()
{
    const int limit = Detail::limitHere();
    const int n = configured();
    return limit > 0 && limit < n ? limit : n;
}

void withThreadLimit(int n, FunctionRef<void()> body)
{
    if (n < 1)
        n = 1;
    if (n >= threadCount()) {
        body();
        return;
    }
    Detail::runLimited(n, body);
}

void withLowPriority(FunctionRef<void()> body)
{
    const int n = threadCount();
    if (n <= 1) {
        body();
        return;
    }
    Detail::runLowPriority(n, body);
}

void setThreadCount(int n)
{
    std::lock_guard<std::mutex> lock(g_configure);
    if (n <= 0)
        n = environmentThreads();
    n = qBound(1, n, kMaxThreads);
    if (n > 1)
        Detail::useArena(n);
    limitSharedPool(n);
    g_threads.store(n, std::memory_order_release);
}

bool endThreads()
{
    std::lock_guard<std::mutex> lock(g_configure);
    return Detail::endThreads();
}

ScopedThreadCount::ScopedThreadCount(int n) : previous_(threadCount())
{
    setThreadCount(n);
}

ScopedThreadCount::~ScopedThreadCount()
{
    setThreadCount(previous_);
}

namespace {

void runLoop(std::int64_t first, std::int64_t last, std::int64_t grain,
             FunctionRef<void(std::int64_t, std::int64_t)> body, void* affinity)
{
    Q_ASSERT(grain >= 1);
    if (last <= first)
        return;
    if (grain < 1)
        grain = 1;
    const std::int64_t blocks = (last - first - 1) / grain + 1;
    if (blocks == 1 || threadCount() == 1) {
        for (std::int64_t b = first; b < last; b += grain)
            body(b, last - b > grain ? b + grain : last);
        return;
    }
    const Blocks loop{first, last, grain, body};
    tsanRelease(&loop);
    const AcquireOnExit acquire{&loop.end};
    Detail::runBlocks(blocks, loop, affinity);
}

} // namespace

void parallelFor(std::int64_t first, std::int64_t last, std::int64_t grain,
                 FunctionRef<void(std::int64_t, std::int64_t)> body)
{
    runLoop(first, last, grain, body, nullptr);
}

LoopAffinity::LoopAffinity() : state_(Detail::newAffinity()) {}

LoopAffinity::~LoopAffinity()
{
    Detail::deleteAffinity(state_);
}

void parallelFor(std::int64_t first, std::int64_t last, std::int64_t grain, LoopAffinity& affinity,
                 FunctionRef<void(std::int64_t, std::int64_t)> body)
{
    runLoop(first, last, grain, body, affinity.state_);
}

bool parallelForEachWhile(std::int64_t count, FunctionRef<bool(std::int64_t)> body)
{
    // A block that sees the flag stops before its next body; the first false raises it.
    std::atomic<bool> stopped{false};
    parallelFor(0, count, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t k = first; k < last; ++k) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (!body(k)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
        }
    });
    return !stopped.load(std::memory_order_relaxed);
}

// A graph's tasks as the library runs them. As for loops, the hand-overs ThreadSanitizer cannot
// see are announced: the caller's state to every task (on this object), each start to its task
// (one byte per task, so that a task is ordered only after the tasks that started it, as the
// work means it to be) and every task's end to the caller.
struct TaskStarter::Graph {
    void operator()(std::int64_t k)
    {
        tsanAcquire(this);
        tsanAcquire(&handOver[size_t(k)]);
        struct Finish {
            const char* end;
            ~Finish() { tsanRelease(end); }
        } finish{&end};
        TaskStarter starter(*this);
        body(k, starter);
    }

    FunctionRef<void(std::int64_t, TaskStarter&)> body;
    std::int64_t count;
    void* group = nullptr;             // null: on one thread, from queue
    std::deque<std::int64_t> queue;    // one thread: the tasks started, in order
    std::unique_ptr<char[]> handOver;  // several threads
    char end = 0;
};

void TaskStarter::start(std::int64_t k)
{
    Q_ASSERT(k >= 0 && k < graph_.count);
    if (!graph_.group) {
        graph_.queue.push_back(k);
        return;
    }
    tsanRelease(&graph_.handOver[size_t(k)]);
    Detail::addToGroup(graph_.group, graph_, k);
}

void runTasks(std::int64_t count, std::int64_t initial, FunctionRef<void(std::int64_t, TaskStarter&)> body)
{
    Q_ASSERT(initial >= 0 && initial <= count);
    initial = std::min(initial, count);
    if (initial <= 0)
        return;
    TaskStarter::Graph graph{body, count, nullptr, {}, nullptr, 0};
    TaskStarter starter(graph);
    if (threadCount() == 1) {
        for (std::int64_t k = 0; k < initial; ++k)
            graph.queue.push_back(k);
        while (!graph.queue.empty()) {
            const std::int64_t k = graph.queue.front();
            graph.queue.pop_front();
            body(k, starter);
        }
        return;
    }
    graph.handOver = std::make_unique<char[]>(size_t(count));
    const auto start = callerPart([&](void* group) {
        graph.group = group;
        for (std::int64_t k = 0; k < initial; ++k)
            starter.start(k);
    });
    tsanRelease(&graph);
    tsanRelease(&start);
    const AcquireOnExit acquire{&graph.end};
    const AcquireOnExit started{&start.end};
    Detail::runGroup(start);
}

namespace {

// A pipeline's consumes as the library runs them. As for loops, the hand-overs ThreadSanitizer
// cannot see are announced: the caller's state to every consume (on this object), each produce
// to its consume and each consume's end to the produce that takes its buffer next and to the
// caller (one byte per buffer each).
struct Consumes {
    void operator()(std::int64_t k) const
    {
        tsanAcquire(this);
        const std::size_t s = std::size_t(k % depth);
        tsanAcquire(&handOver[s]);
        struct Finish {
            const char* end;
            ~Finish() { tsanRelease(end); }
        } finish{&ended[s]};
        if (failed->load(std::memory_order_relaxed))
            return;
        try {
            consume(k);
        } catch (...) {
            failed->store(true, std::memory_order_relaxed);
            throw;
        }
    }

    FunctionRef<void(std::int64_t)> consume;
    int depth;
    char* handOver;
    char* ended;
    std::atomic<bool>* failed;
};

} // namespace

void runPipeline(std::int64_t count, int depth, FunctionRef<void(std::int64_t)> produce,
                 FunctionRef<void(std::int64_t)> consume)
{
    if (count <= 0)
        return;
    if (depth <= 1 || threadCount() == 1) {
        for (std::int64_t k = 0; k < count; ++k) {
            produce(k);
            consume(k);
        }
        return;
    }
    const std::unique_ptr<char[]> handOver = std::make_unique<char[]>(std::size_t(depth));
    const std::unique_ptr<char[]> ended = std::make_unique<char[]>(std::size_t(depth));
    std::atomic<bool> failed{false};
    const auto producer = callerPart([&](std::int64_t k) {
        const std::size_t s = std::size_t(k % depth);
        if (k >= depth)
            tsanAcquire(&ended[s]);
        try {
            produce(k);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
        tsanRelease(&handOver[s]);
    });
    const auto stopped = callerPart([&] { return failed.load(std::memory_order_relaxed); });
    const Consumes consumer{consume, depth, handOver.get(), ended.get(), &failed};
    struct AcquireAll {
        const char* ended;
        int depth;
        ~AcquireAll()
        {
            for (int s = 0; s < depth; ++s)
                tsanAcquire(&ended[s]);
        }
    } acquire{ended.get(), depth};
    const AcquireOnExit produced{&producer.end};
    const AcquireOnExit asked{&stopped.end};
    tsanRelease(&consumer);
    tsanRelease(&producer);
    tsanRelease(&stopped);
    Detail::runPipeline(count, depth, producer, consumer, stopped);
}

} // namespace Tavno::Tasks
