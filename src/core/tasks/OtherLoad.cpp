#include "core/tasks/OtherLoad.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace Tavno::Tasks {

namespace {

// More threads than any process of ours has; a folder listing more is not read on.
constexpr int kMostOwnThreads = 65536;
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

// Whether a thread's stat line ("123 (name) R ...") says it is running or ready to. The name
// may hold spaces and parentheses of its own: the state follows the last ')'.
bool runningOf(const char* line)
{
    const char* close = std::strrchr(line, ')');
    if (!close)
        return false;
    const char* p = close + 1;
    while (*p == ' ')
        ++p;
    return *p == 'R';
}

// This process's threads that are running or ready to, or -1.
long ownRunning(const std::string& ownTasks)
{
    DIR* folder = ::opendir(ownTasks.c_str());
    if (!folder)
        return -1;
    long running = 0;
    int seen = 0;
    char line[512];
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        if (++seen > kMostOwnThreads)
            break;
        const std::string stat = ownTasks + '/' + entry->d_name + "/stat";
        // A thread that has ended meanwhile has no file left: it runs no more.
        if (readStart(stat.c_str(), line, sizeof line) > 0 && runningOf(line))
            ++running;
    }
    ::closedir(folder);
    return running;
}

} // namespace

int otherRunnableThreads(const std::string& loadAverage, const std::string& ownTasks)
{
    char line[256];
    if (readStart(loadAverage.c_str(), line, sizeof line) <= 0)
        return -1;
    const long runnable = runnableOf(line);
    if (runnable < 0)
        return -1;
    const long own = ownRunning(ownTasks);
    if (own < 0)
        return -1;
    // Read at two moments: threads of ours that began running in between are not others'.
    return int(std::max(0L, runnable - own));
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
    const int others = otherRunnableThreads();
    if (others < 0)
        return 0;
    if (others <= kPassingThreads)
        return int(online);
    return int(std::max(1L, online - long(others)));
}

} // namespace Tavno::Tasks
