#include "core/tasks/FreeCores.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Tavno::Tasks::FreeCores {

namespace {

// A process or task folder's name as its number; -1 for anything else.
long numberOf(const char* name)
{
    if (!name || *name < '0' || *name > '9')
        return -1;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(name, &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < 0)
        return -1;
    return v;
}

// A record's first bytes: the state follows the command, which the system cuts to 16
// characters, so the opening of the text holds it.
bool recordRunning(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char text[512];
    ssize_t got;
    do {
        got = ::read(fd, text, sizeof text);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 && recordSaysRunning(text, std::size_t(got));
}

struct Folder {
    explicit Folder(const std::string& path) : dir(::opendir(path.c_str())) {}
    ~Folder()
    {
        if (dir)
            ::closedir(dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    DIR* dir;
};

} // namespace

bool recordSaysRunning(const char* text, std::size_t length)
{
    if (!text)
        return false;
    const char* close = nullptr;
    for (std::size_t i = length; i > 0; --i)
        if (text[i - 1] == ')') {
            close = text + i - 1;
            break;
        }
    if (!close || text + length - close < 3 || close[1] != ' ')
        return false;
    // Between the number and the command, and nothing but the state letter after it.
    if (!std::memchr(text, '(', std::size_t(close - text)))
        return false;
    const char state = close[2];
    return state == 'R' && (text + length - close == 3 || close[3] == ' ' || close[3] == '\n');
}

int runningElsewhere(const std::string& procRoot, long selfPid, int mostTasks)
{
    const Folder processes(procRoot);
    if (!processes.dir)
        return -1;
    int tasks = 0;
    int running = 0;
    while (const dirent* p = ::readdir(processes.dir)) {
        const long pid = numberOf(p->d_name);
        if (pid < 0 || pid == selfPid)
            continue;
        const std::string taskRoot = procRoot + '/' + p->d_name + "/task";
        const Folder threads(taskRoot);
        if (!threads.dir)
            continue; // ended meanwhile, or not a process
        while (const dirent* t = ::readdir(threads.dir)) {
            if (numberOf(t->d_name) < 0)
                continue;
            if (++tasks > mostTasks)
                return -1;
            if (recordRunning(taskRoot + '/' + t->d_name + "/stat"))
                ++running;
        }
    }
    return running;
}

int poolBeside(int threads, int cores, int busy)
{
    if (threads < 1)
        threads = 1;
    if (busy <= 0 || cores < 2 || 4 * std::int64_t(busy) > 3 * std::int64_t(cores))
        return threads;
    return std::min(threads, std::max(cores - busy, (cores + 1) / 2));
}

} // namespace Tavno::Tasks::FreeCores
