#include "core/tasks/OtherLoad.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace Tavno::Tasks {

namespace {

// The threads looked at, at most: a machine with more would spend longer on the look than its
// threads take from ours; those left unread count as not running.
constexpr int kMostThreads = 16384;
// Far above the runnable threads of any machine.
constexpr long kMostRunnable = 1L << 24;
// Others' threads found running on an idle machine.
constexpr long kPassingThreads = 2;

// The first bytes of a small file, NUL-terminated; the count read, or -1.
long readStart(const char* path, char* buffer, std::size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    long total = 0;
    while (std::size_t(total) + 1 < size) {
        const ssize_t got = ::read(fd, buffer + total, size - 1 - std::size_t(total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += long(got);
    }
    ::close(fd);
    buffer[total] = '\0';
    return total;
}

// The runnable count of a load average line ("0.52 0.48 0.40 3/1187 41234"), or -1.
long runnableOf(const char* line)
{
    const char* p = line;
    for (int field = 0; field < 3; ++field) {
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ' && *p != '\n')
            ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p < '0' || *p > '9')
        return -1;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (errno != 0 || !end || *end != '/' || n < 0 || n > kMostRunnable)
        return -1;
    return n;
}

// A thread's stat line ("123 (name) R 1 ... 20 0 ..."): whether it is running or ready to, and
// its priority (the 18th field: the nice value + 20, below 0 for real-time threads). The name
// may hold spaces and parentheses of its own: the fields go on after the last ')'.
struct ThreadState {
    bool running = false;
    long priority = 0;
    bool known = false;
};

ThreadState stateOf(const char* line)
{
    ThreadState state;
    const char* close = std::strrchr(line, ')');
    if (!close)
        return state;
    const char* p = close + 1;
    while (*p == ' ')
        ++p;
    state.running = *p == 'R';
    // The priority is the 16th field after the name.
    for (int field = 0; field < 15; ++field) {
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    if (!*p)
        return state;
    errno = 0;
    char* end = nullptr;
    const long priority = std::strtol(p, &end, 10);
    if (errno != 0 || end == p || (*end != ' ' && *end != '\n' && *end != '\0') || priority < -1000 ||
        priority > 1000)
        return state;
    state.priority = priority;
    state.known = true;
    return state;
}

bool isNumber(const char* name)
{
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// Calls f(state) for the threads of the process folder `process` (at most kMostThreads in all,
// counted in `seen`); false when its folder of threads cannot be read.
template <typename F>
bool forThreads(const std::string& process, int& seen, F&& f)
{
    const std::string tasks = process + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return false;
    char line[1024];
    while (const dirent* entry = ::readdir(folder)) {
        if (!isNumber(entry->d_name))
            continue;
        if (++seen > kMostThreads)
            break;
        const std::string stat = tasks + '/' + entry->d_name + "/stat";
        // A thread that has ended meanwhile has no file left: it runs no more.
        if (readStart(stat.c_str(), line, sizeof line) > 0)
            f(stateOf(line));
    }
    ::closedir(folder);
    return true;
}

// The system's count of runnable threads, ours among them, or -1.
long systemRunnable(const std::string& procRoot)
{
    char line[256];
    if (readStart((procRoot + "/loadavg").c_str(), line, sizeof line) <= 0)
        return -1;
    return runnableOf(line);
}

// otherRunnableThreads once the system's count is read.
int othersGiven(long runnable, const std::string& procRoot, pid_t self)
{
    if (runnable < 0)
        return -1;
    char line[1024];
    const std::string own = procRoot + '/' + std::to_string(long(self));
    if (readStart((own + "/stat").c_str(), line, sizeof line) <= 0)
        return -1;
    const ThreadState ours = stateOf(line);
    if (!ours.known)
        return -1;
    long ownRunning = 0;
    int seen = 0;
    if (!forThreads(own, seen, [&](const ThreadState& t) { ownRunning += t.running ? 1 : 0; }))
        return -1;
    // Read at two moments: threads of ours that began running in between are not others'.
    const long others = std::max(0L, runnable - ownRunning);
    if (others <= kPassingThreads)
        return int(others);
    // Some are: only those that our threads cannot take the cores from count.
    DIR* folder = ::opendir(procRoot.c_str());
    if (!folder)
        return -1;
    const std::string selfName = std::to_string(long(self));
    long competing = 0;
    seen = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isNumber(entry->d_name) || selfName == entry->d_name)
            continue;
        forThreads(procRoot + '/' + entry->d_name, seen, [&](const ThreadState& t) {
            if (t.running && t.known && t.priority <= ours.priority)
                ++competing;
        });
        if (seen > kMostThreads)
            break;
    }
    ::closedir(folder);
    return int(std::min(competing, kMostRunnable));
}

} // namespace

int otherRunnableThreads(const std::string& procRoot, pid_t self)
{
    return othersGiven(systemRunnable(procRoot), procRoot, self);
}

int coresLeftFree()
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1)
        return 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) != online)
        return 0;
    const long runnable = systemRunnable("/proc");
    if (runnable < 0)
        return 0;
    // The caller is one of them: others have no more than those not counted.
    if (runnable <= kPassingThreads + 1)
        return int(online);
    const int others = othersGiven(runnable, "/proc", ::getpid());
    if (others < 0)
        return 0;
    if (others <= kPassingThreads)
        return int(online);
    return int(std::max(1L, online - long(others)));
}

} // namespace Tavno::Tasks
