// The log folder's rotation and the choice of this run's log file.
#include "app/base/TavnoLogger.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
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
        while (logs.size() >= kMaxLogs) {
            const std::string oldest = logs.begin()->second;
            logs.erase(logs.begin());
            ::unlink((localFolder + '/' + QByteArray(oldest.c_str())).constData());
        }
        next = logs.empty() ? 1 : (long long)(logs.rbegin()->first) + 1;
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
