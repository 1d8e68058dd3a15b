#include "core/tasks/CoreShare.h"

#include "core/tasks/TaskArena.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace Tavno::Tasks {

namespace {

constexpr std::int64_t kSampleEveryNs = 25'000'000;
constexpr std::int64_t kWindowNs = 100'000'000;
// A load that is there or not: the margin keeps a core shared now and then by a short task of
// another process from costing a thread.
constexpr double kMargin = 0.25;

struct Sample {
    std::int64_t wallNs = 0;
    std::int64_t busyNs = 0;
    std::int64_t ownNs = 0;
};

struct Meter {
    std::mutex mutex;
    std::array<Sample, 16> ring{};
    int taken = 0;
    std::atomic<std::int64_t> lastNs{0};
    // Other processes' busy cores in thousandths; negative until the first window.
    std::atomic<int> othersMilli{-1};
    std::atomic<int> assumedMilli{-1};
    std::atomic<bool> unavailable{false};
};

Meter& meter()
{
    static Meter m;
    return m;
}

std::int64_t clockNs(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The cores the process may run on, as the scheduler counts them.
std::vector<bool> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return {};
    std::vector<bool> cpus(CPU_SETSIZE, false);
    for (int k = 0; k < CPU_SETSIZE; ++k)
        cpus[std::size_t(k)] = CPU_ISSET(k, &set);
    return cpus;
}

long long readBusyTicks()
{
    static const std::vector<bool> cpus = allowedCpus();
    const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The cores' lines come first; the interrupt counts after them can be long and are not read.
    static char text[1 << 16];
    std::size_t size = 0;
    while (size < sizeof text - 1) {
        const ssize_t n = ::read(fd, text + size, sizeof text - 1 - size);
        if (n <= 0)
            break;
        size += std::size_t(n);
        text[size] = '\0';
        if (std::strstr(text, "\nintr"))
            break;
    }
    ::close(fd);
    text[size] = '\0';
    return CoreShare::busyTicks(text, cpus.empty() ? nullptr : &cpus);
}

void sample(Meter& m, std::int64_t now)
{
    const long long ticks = readBusyTicks();
    if (ticks < 0) {
        m.unavailable.store(true, std::memory_order_relaxed);
        return;
    }
    static const long hz = std::max(1L, ::sysconf(_SC_CLK_TCK));
    const Sample s{now, std::int64_t(ticks) * (1'000'000'000 / hz), clockNs(CLOCK_PROCESS_CPUTIME_ID)};
    const int size = int(m.ring.size());
    // The newest sample at least a window old: the figure covers the last window or a little more.
    for (int back = 0; back < std::min(m.taken, size); ++back) {
        const Sample& old = m.ring[std::size_t((m.taken - 1 - back) % size)];
        if (now - old.wallNs >= kWindowNs) {
            const double others =
                double((s.busyNs - old.busyNs) - (s.ownNs - old.ownNs)) / double(now - old.wallNs);
            m.othersMilli.store(int(std::lround(std::max(0.0, others) * 1000.0)), std::memory_order_relaxed);
            break;
        }
    }
    m.ring[std::size_t(m.taken % size)] = s;
    ++m.taken;
}

} // namespace

int CoreShare::threadsFor(int configured, int cores, double othersBusy)
{
    const int least = std::min(configured, std::max(2, cores / 2));
    const int others = int(std::floor(std::max(0.0, othersBusy) + kMargin));
    const int free = cores - others;
    // Without load nothing to give way to. Under one that leaves fewer than a quarter of the
    // cores free, the others are seldom threads that never sleep: ours get turns beside them,
    // and more threads get more turns.
    if (others == 0 || free < std::max(1, cores / 4))
        return configured;
    return std::clamp(free, least, configured);
}

long long CoreShare::busyTicks(const char* statText, const std::vector<bool>* cpus)
{
    if (!statText)
        return -1;
    long long busy = 0;
    bool any = false;
    for (const char* line = statText; *line; ) {
        const char* next = std::strchr(line, '\n');
        // Lines "cpuN": the first line, "cpu", sums them all.
        if (std::strncmp(line, "cpu", 3) == 0 && line[3] >= '0' && line[3] <= '9') {
            char* end = nullptr;
            const long k = std::strtol(line + 3, &end, 10);
            if (!cpus || k >= long(cpus->size()) || (*cpus)[std::size_t(k)]) {
                // user nice system idle iowait irq softirq steal
                long long field[8] = {};
                const char* p = end;
                for (long long& f : field) {
                    char* after = nullptr;
                    f = std::strtoll(p, &after, 10);
                    if (after == p || f < 0 || (next && after > next))
                        return -1;
                    p = after;
                }
                busy += field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
                any = true;
            }
        }
        if (!next)
            break;
        line = next + 1;
    }
    return any ? busy : -1;
}

int CoreShare::threadsNow(int configured)
{
    Meter& m = meter();
    const int assumed = m.assumedMilli.load(std::memory_order_relaxed);
    const int cores = Detail::defaultConcurrency();
    if (assumed >= 0)
        return threadsFor(configured, cores, assumed / 1000.0);
    if (m.unavailable.load(std::memory_order_relaxed))
        return configured;
    const std::int64_t now = clockNs(CLOCK_MONOTONIC);
    if (now - m.lastNs.load(std::memory_order_relaxed) >= kSampleEveryNs) {
        // One caller samples; one that finds it taken goes on with the last figure.
        std::unique_lock<std::mutex> lock(m.mutex, std::try_to_lock);
        if (lock.owns_lock() && now - m.lastNs.load(std::memory_order_relaxed) >= kSampleEveryNs) {
            sample(m, now);
            m.lastNs.store(now, std::memory_order_relaxed);
        }
    }
    const int others = m.othersMilli.load(std::memory_order_relaxed);
    return others < 0 ? configured : threadsFor(configured, cores, others / 1000.0);
}

void CoreShare::assumeOthersBusy(double cores)
{
    meter().assumedMilli.store(cores < 0 ? -1 : int(std::lround(cores * 1000.0)), std::memory_order_relaxed);
}

} // namespace Tavno::Tasks
