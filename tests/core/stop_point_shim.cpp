// Preloaded into a process that a test kills at one step of its work: the process stops before
// one system call on a file under a folder, says where it stopped on its output and waits there
// for the kill. The test learns the moment from the output, never from a clock.
//
//   MATTECORE_STOP_IN   the folder (an absolute path); calls on other files run as usual
//   MATTECORE_STOP_AT   "<call>:<n>": before the n-th call of that name on a file there, one of
//                       create (an open that makes a file, also an unnamed one), fsetxattr,
//                       fsync (also fdatasync), linkat, rename (also renameat);
//                       "bytes:<n>": once n bytes of write or pwrite there are written (a write
//                       that would pass the n-th byte writes up to it)
//
// On stopping it prints "stopped <call> <path>" and reads its input until it ends.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Plan {
    std::string folder;
    std::string call;
    long long count = 0;
    bool valid = false;
};

const Plan& plan()
{
    static const Plan p = [] {
        Plan out;
        const char* in = std::getenv("MATTECORE_STOP_IN");
        const char* at = std::getenv("MATTECORE_STOP_AT");
        const char* colon = at ? std::strchr(at, ':') : nullptr;
        if (!in || in[0] != '/' || !colon)
            return out;
        out.folder = in;
        if (out.folder.back() != '/')
            out.folder += '/';
        out.call.assign(at, std::size_t(colon - at));
        out.count = std::atoll(colon + 1);
        out.valid = out.count > 0;
        return out;
    }();
    return p;
}

// The folder itself too (its sync, an unnamed file made in it).
bool isWatched(const std::string& path)
{
    return (path + '/').compare(0, plan().folder.size(), plan().folder) == 0;
}

std::string pathOfFd(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX + 1];
    const ssize_t n = ::readlink(link, target, PATH_MAX);
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

std::string pathAt(int dirFd, const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirFd == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = pathOfFd(dirFd);
    }
    return base + '/' + path;
}

[[noreturn]] void stop(const char* call, const std::string& path)
{
    std::string line = std::string("stopped ") + call + ' ' + path + '\n';
    (void)!::write(1, line.data(), line.size());
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ::_exit(3);
}

// Counts a call of that name on the path; stops before the one the plan names.
void pass(const char* call, const std::string& path)
{
    static long long seen = 0;
    if (!plan().valid || plan().call != call || !isWatched(path))
        return;
    if (++seen == plan().count)
        stop(call, path);
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool creates(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeOf(int flags, va_list args)
{
    return creates(flags) ? mode_t(va_arg(args, int)) : 0;
}

// Opens that only read or clean up are not counted.
void passOpen(int dirFd, const char* path, int flags)
{
    if (creates(flags))
        pass("create", pathAt(dirFd, path));
}

// Writes n bytes at most of a write to a file there; stops when the count is reached.
template <typename Write>
ssize_t countBytes(int fd, const void* data, size_t size, Write write)
{
    static long long written = 0;
    const Plan& p = plan();
    if (!p.valid || p.call != "bytes")
        return write(data, size, 0);
    const std::string path = pathOfFd(fd);
    if (!isWatched(path))
        return write(data, size, 0);
    const long long left = p.count - written;
    if (left > (long long)size) {
        const ssize_t n = write(data, size, 0);
        if (n > 0)
            written += n;
        return n;
    }
    // The write the kill cuts: its bytes up to the count reach the file, the rest never.
    for (long long done = 0; done < left;) {
        const ssize_t n = write(static_cast<const char*>(data) + done, size_t(left - done), done);
        if (n <= 0)
            break;
        done += n;
    }
    stop("bytes", path);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    passOpen(AT_FDCWD, path, flags);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    passOpen(AT_FDCWD, path, flags);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    passOpen(dirFd, path, flags);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dirFd, path, flags, mode);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    pass("fsetxattr", pathOfFd(fd));
    static const auto real = next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return real(fd, name, value, size, flags);
}

int fsync(int fd)
{
    pass("fsync", pathOfFd(fd));
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    pass("fsync", pathOfFd(fd));
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    pass("linkat", pathAt(toDir, to));
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to)
{
    pass("rename", pathAt(AT_FDCWD, to));
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    pass("rename", pathAt(toDir, to));
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return countBytes(fd, data, size,
                      [&](const void* d, size_t n, long long skip) { return real(fd, d, n, offset + off_t(skip)); });
}

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    // Its own words, and whatever goes to a pipe or a terminal, are not counted.
    if (fd <= 2)
        return real(fd, data, size);
    return countBytes(fd, data, size, [&](const void* d, size_t n, long long) { return real(fd, d, n); });
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) __attribute__((alias("pwrite")));

} // extern "C"
