// The threads of other programs that want a core, read from the system's files, and the cores
// they leave a long job of ours.
#include "core/tasks/OtherLoad.h"
#include "core/tasks/TaskScheduler.h"

#include "SpinningProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

void write(const QString& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
}

// A process folder as the kernel lays it out: its own stat and one per thread.
struct Process {
    int pid;
    std::vector<std::pair<int, std::string>> threads; // number, the stat line after "N (name) "
};

std::string statLine(int tid, const std::string& rest)
{
    return std::to_string(tid) + " (worker " + std::to_string(tid) + ") " + rest + "\n";
}

// "R 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 <priority> <nice> ..." for a thread of that state and nice.
std::string fields(char state, int nice)
{
    return std::string(1, state) + " 1 1 1 0 -1 4194560 0 0 0 0 5 3 0 0 " + std::to_string(20 + nice) + " " +
           std::to_string(nice) + " 1 0 100";
}

constexpr int kSelf = 500;

TEST(OtherLoad, others_threads_are_those_running_at_our_priority_or_above)
{
    struct Case {
        const char* what;
        const char* loadAverage; // null: no file
        std::vector<Process> processes; // the first one is ours (kSelf)
        int expected;
    };
    const Case cases[] = {
        {"two others beside one of ours are not looked at",
         "0.52 0.48 0.40 3/1187 41234\n",
         {{kSelf, {{kSelf, fields('R', 0)}, {501, fields('S', 0)}}}},
         2},
        {"eight others of the same priority",
         "8.00 8.00 8.00 9/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}, {501, fields('S', 0)}, {502, fields('D', 0)}}},
          {600, {{600, fields('R', 0)}, {601, fields('R', 0)}, {602, fields('R', 0)}, {603, fields('R', 0)}}},
          {700, {{700, fields('R', 0)}, {701, fields('R', 0)}, {702, fields('R', 0)}, {703, fields('R', 0)}}}},
         8},
        {"niced others are passed over, higher ones and real-time ones count",
         "8.00 8.00 8.00 7/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}}},
          {600, {{600, fields('R', 19)}, {601, fields('R', 5)}, {602, fields('R', 0)}, {603, fields('R', -5)}}},
          {700, {{700, "R 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 -51 0 1 0 100"}, {701, fields('S', -20)}}}},
         3},
        {"every one of ours running", "7.00 6.00 5.00 3/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}, {501, fields('R', 0)}, {502, fields('R', 0)}}}}, 0},
        {"ours began running after the count was read", "1.00 1.00 1.00 2/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}, {501, fields('R', 0)}, {502, fields('R', 0)}}}}, 0},
        {"names with spaces and parentheses of their own",
         "8.00 8.00 8.00 9/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}}},
          {600, {{600, "x) S (y) " + fields('R', 0)}, {601, "a) R (b) " + fields('S', 0)}}}},
         1},
        {"a thread's line cut short or without a name",
         "8.00 8.00 8.00 9/400 999\n",
         {{kSelf, {{kSelf, fields('R', 0)}}},
          {600, {{600, "R 1 1"}, {601, fields('R', 0)}}}},
         1},
        {"no file", nullptr, {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"an empty file", "", {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"a count that is no number", "0.5 0.4 0.3 x/12 1\n", {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"a count without its total", "0.5 0.4 0.3 9 1\n", {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"a count past any machine", "0.5 0.4 0.3 99999999999999999999/12 1\n",
         {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"a negative count", "0.5 0.4 0.3 -4/12 1\n", {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"too few fields", "0.5 0.4\n", {{kSelf, {{kSelf, fields('R', 0)}}}}, -1},
        {"no folder of our own", "0.5 0.4 0.3 4/12 1\n", {}, -1},
        {"our own priority unreadable", "0.5 0.4 0.3 4/12 1\n", {{kSelf, {{kSelf, "R 1 1"}}}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (c.loadAverage)
            write(dir.filePath(QStringLiteral("loadavg")), c.loadAverage);
        // Entries that are no process's number are passed over.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sys/task/1"))));
        for (const Process& process : c.processes) {
            const QString folder = dir.filePath(QString::number(process.pid));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/task/.hidden")));
            for (const auto& [tid, rest] : process.threads) {
                const std::string line = statLine(tid, rest);
                write(folder + QStringLiteral("/task/%1/stat").arg(tid), line);
                if (tid == process.pid)
                    write(folder + QStringLiteral("/stat"), line);
            }
        }
        EXPECT_EQ(Tavno::Tasks::otherRunnableThreads(dir.path().toStdString(), kSelf), c.expected);
    }
}

// Four processes that spin are runnable the whole time, also while they wait for a core: the
// cores left to us are at most the others, whatever else this machine runs.
TEST(OtherLoad, processes_that_spin_take_their_cores_from_what_is_left_free)
{
    EXPECT_GE(Tavno::Tasks::otherRunnableThreads(), 0) << "this system's own files";
    const TestSupport::SpinningProcesses spinners(4);
    ASSERT_EQ(spinners.started(), 4);
    const int free = Tavno::Tasks::coresLeftFree();
    int threadsInside = 0;
    Tavno::Tasks::withCoresLeftFree([&] { threadsInside = Tavno::Tasks::threadCount(); });
    if (!TestSupport::SpinningProcesses::othersAreCounted()) {
        // Others' threads may run on cores this process may not: their count tells nothing.
        EXPECT_EQ(free, 0);
        EXPECT_EQ(threadsInside, Tavno::Tasks::threadCount());
        return;
    }
    EXPECT_GE(free, 1);
    EXPECT_LE(free, spinners.mostThreadsLeft());
    EXPECT_GE(threadsInside, 1);
    EXPECT_LE(threadsInside, spinners.mostThreadsLeft());
}

} // namespace
