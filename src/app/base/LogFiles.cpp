// The log folder's rotation and the choice of this run's log file.
#include "app/base/TavnoLogger.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kMaxLogs = 50;
// Numbers tried past the highest when other runs take them first.
constexpr int kMaxNumberTries = 1000;

// This run's log, held open with a shared lock while the process lives: another run's rotation
// leaves a log it cannot lock alone.
int g_HeldLog = -1;

// Deletes a log unless a live run holds it. True when it went.
bool RemoveUnlessInUse(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ::unlink(path.constData()) == 0; // a link or an entry that cannot be read: as before
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

// The number of a log's name: "Tavno_<n>" or "TavnoRPC_<n>" and any 4 last characters (only
// the program's own ".log" is written, but the suffix is not compared). False for other names.
bool LogNumber(const char* name, int* number)
{
    const std::size_t length = std::strlen(name);
    if (length < 11)
        return false;
    const char* digits = nullptr;
    if (std::strncmp(name, "Tavno_", 6) == 0)
        digits = name + 6;
    else if (std::strncmp(name, "TavnoRPC_", 9) == 0)
        digits = name + 9;
    else
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (end != name + length - 4)
        return false;
    // A number outside the counter's range would wrap: such a file is not one of ours.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *number = int(value);
    return true;
}

} // namespace

QString TavnoLogger::prepareLogFile(const QString& folder)
{
    // A new log of this run replaces the one it held.
    if (g_HeldLog >= 0) {
        ::close(g_HeldLog);
        g_HeldLog = -1;
    }
    QDir().mkpath(folder);
    const QByteArray localFolder = QFile::encodeName(folder);
    long long next = -1;
    if (DIR* listing = ::opendir(localFolder.constData())) {
        std::set<std::pair<int, std::string>> logs;
        while (const dirent* entry = ::readdir(listing)) {
            int number = 0;
            if (LogNumber(entry->d_name, &number))
                logs.emplace(number, entry->d_name);
        }
        ::closedir(listing);
        next = logs.empty() ? 1 : (long long)(logs.rbegin()->first) + 1;
        // Oldest first; a log another running copy of the program still writes stays.
        std::size_t count = logs.size();
        for (auto it = logs.begin(); count >= kMaxLogs && it != logs.end(); ++it)
            if (RemoveUnlessInUse(localFolder + '/' + QByteArray(it->second.c_str())))
                --count;
        // The file is made here, so that a run starting at the same moment, which listed the
        // folder before it existed, takes the next number instead of writing into this log.
        for (int tries = 0; tries < kMaxNumberTries && next <= INT_MAX; ++tries, ++next) {
            const QByteArray path = localFolder + "/Tavno_" + QByteArray::number(next) + ".log";
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::flock(fd, LOCK_SH);
                g_HeldLog = fd;
                break;
            }
            if (errno != EEXIST)
                break;
        }
    }
    return folder + QStringLiteral("/Tavno_") + QString::number(next) + QStringLiteral(".log");
}

QString TavnoLogger::setupLogFile(const QString& folder)
{
    const QString path = prepareLogFile(folder);
    const QByteArray local = QFile::encodeName(path);
    std::fprintf(stderr, "\n* * *\n%s\n* * *\n", local.constData());
    std::fflush(stderr);
    SetLogFileName(local.constData());
    // Every run keeps a log, also one that sends no message: the header opens it at once.
    writeHeader();
    // The path above names no file then: say so, rather than leave a reader looking for it.
    if (!isLogWritten()) {
        std::fprintf(stderr, "No log is kept in this run: %s cannot be written.\n", local.constData());
        std::fflush(stderr);
    }
    return path;
}
