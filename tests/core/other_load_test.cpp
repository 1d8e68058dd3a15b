// The threads of other programs that want a core, read from the system's files, and the cores
// they leave a long job of ours.
#include "core/tasks/OtherLoad.h"
#include "core/tasks/TaskScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void write(const QString& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
}

TEST(OtherLoad, others_threads_are_the_systems_runnable_ones_less_our_own)
{
    struct Case {
        const char* what;
        const char* loadAverage; // null: no file
        std::vector<std::string> ownStats; // a thread's stat line each; its folder is its number
        bool tasksFolder;
        int expected;
    };
    const Case cases[] = {
        {"eight others beside one of ours", "0.52 0.48 0.40 9/1187 41234\n",
         {"101 (mattecore) R 1 101", "102 (worker) S 1 101", "103 (worker) D 1 101"}, true, 8},
        {"every one of ours running", "7.00 6.00 5.00 3/400 999\n",
         {"1 (a) R 0", "2 (b) R 0", "3 (c) R 0"}, true, 0},
        {"ours began running after the count was read", "1.00 1.00 1.00 2/400 999\n",
         {"1 (a) R 0", "2 (b) R 0", "3 (c) R 0"}, true, 0},
        {"a name with spaces and parentheses of its own", "1.00 1.00 1.00 5/400 999\n",
         {"7 (x) R (y) S 1 7", "8 (pool ) R ) R 1 7"}, true, 4},
        {"a stat line without a name", "1.00 1.00 1.00 5/400 999\n", {"7 R 1 7"}, true, 5},
        {"no file", nullptr, {"1 (a) R 0"}, true, -1},
        {"an empty file", "", {"1 (a) R 0"}, true, -1},
        {"a count that is no number", "0.5 0.4 0.3 x/12 1\n", {"1 (a) R 0"}, true, -1},
        {"a count without its total", "0.5 0.4 0.3 9 1\n", {"1 (a) R 0"}, true, -1},
        {"a count past any machine", "0.5 0.4 0.3 99999999999999999999/12 1\n", {"1 (a) R 0"}, true, -1},
        {"a negative count", "0.5 0.4 0.3 -4/12 1\n", {"1 (a) R 0"}, true, -1},
        {"too few fields", "0.5 0.4\n", {"1 (a) R 0"}, true, -1},
        {"no folder of threads", "0.5 0.4 0.3 4/12 1\n", {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString loadAverage = dir.filePath(QStringLiteral("loadavg"));
        if (c.loadAverage)
            write(loadAverage, c.loadAverage);
        const QString tasks = dir.filePath(QStringLiteral("task"));
        if (c.tasksFolder) {
            ASSERT_TRUE(QDir().mkpath(tasks));
            // Entries that are no thread's number are passed over.
            ASSERT_TRUE(QDir().mkpath(tasks + QStringLiteral("/.hidden")));
            for (const std::string& line : c.ownStats) {
                const QString tid = QString::fromStdString(line.substr(0, line.find(' ')));
                write(tasks + QLatin1Char('/') + tid + QStringLiteral("/stat"), line + " 0 0 0\n");
            }
        }
        EXPECT_EQ(Tavno::Tasks::otherRunnableThreads(loadAverage.toStdString(), tasks.toStdString()), c.expected);
    }
}

// Four processes that spin are runnable the whole time, also while they wait for a core: the
// cores left to us are at most the others, whatever else this machine runs.
TEST(OtherLoad, processes_that_spin_take_their_cores_from_what_is_left_free)
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    ASSERT_GE(online, 1);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_GE(Tavno::Tasks::otherRunnableThreads(), 0) << "this system's own files";

    constexpr int kSpinners = 4;
    std::vector<pid_t> spinners;
    for (int i = 0; i < kSpinners; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (volatile unsigned n = 0;; n = n + 1) {
            }
        }
        spinners.push_back(pid);
    }
    const int free = Tavno::Tasks::coresLeftFree();
    int threadsInside = 0;
    Tavno::Tasks::withCoresLeftFree([&] { threadsInside = Tavno::Tasks::threadCount(); });
    for (const pid_t pid : spinners) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (CPU_COUNT(&allowed) != online) {
        // Others' threads may run on cores this process may not: their count tells nothing.
        EXPECT_EQ(free, 0);
        return;
    }
    EXPECT_GE(free, 1);
    EXPECT_LE(free, std::max(1L, online - kSpinners));
    EXPECT_GE(threadsInside, 1);
    EXPECT_LE(threadsInside, std::max(1L, online - kSpinners));
}

} // namespace
