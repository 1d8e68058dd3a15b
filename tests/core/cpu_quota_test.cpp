// The processor time a control group grants, read from the group's files and every group's
// above it, and the scheduler's thread count kept within it.
#include "ControlGroupFiles.h"
#include "core/tasks/CpuQuota.h"
#include "core/tasks/TaskScheduler.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

// Each row is laid out as a small tree of group files together with the text that names the
// process's group, and one call must turn the two into a whole number of cores. A result of 0
// stands for no limit, and rows with unreadable or absurd numbers expect it as well.
TEST(CpuQuota, the_smallest_grant_of_the_group_and_every_group_above_it_binds_rounded_up)
{
    struct Case {
        const char* what;
        // Pairs of a path and the content of the file there; a folder without a pair has no limit
        // file of its own.
        std::vector<std::pair<const char*, const char*>> files; // under the fixture root
        // A line in the form of /proc/self/cgroup, hierarchy:controllers:path, where "0::" marks
        // the unified hierarchy.
        const char* self;
        int expected;
    };
    // The cores are quota over period, rounded up: 150000 / 100000 is 1.5 and gives 2. With a
    // parent at 100000 / 50000 = 2 and the group itself at 800000 / 100000 = 8, the parent's 2
    // binds.
    const Case cases[] = {
        {"unified, the group's own", {{"/app/job/cpu.max", "400000 100000\n"}}, "0::/app/job\n", 4},
        {"unified, no limit", {{"/app/cpu.max", "max 100000\n"}}, "0::/app\n", 0},
        {"unified, a parent's smaller one",
         {{"/app/cpu.max", "200000 100000\n"}, {"/app/job/cpu.max", "max 100000\n"}},
         "0::/app/job\n",
         2},
        {"unified, part of a core is one", {{"/app/cpu.max", "25000 100000\n"}}, "0::/app\n", 1},
        {"unified, a part over whole cores rounds up", {{"/app/cpu.max", "150000 100000\n"}}, "0::/app\n", 2},
        {"unified beside version 1 hierarchies", {{"/unified/app/cpu.max", "300000 100000\n"}}, "1:memory:/\n0::/app\n",
         3},
        {"version 1, unlimited",
         {{"/cpu/app/cpu.cfs_quota_us", "-1\n"}, {"/cpu/app/cpu.cfs_period_us", "100000\n"}},
         "3:cpu,cpuacct:/app\n",
         0},
        {"version 1, a quota",
         {{"/cpu/app/cpu.cfs_quota_us", "600000\n"}, {"/cpu/app/cpu.cfs_period_us", "100000\n"}},
         "3:cpu,cpuacct:/app\n",
         6},
        {"version 1, a parent's smaller one",
         {{"/cpu/a/cpu.cfs_quota_us", "100000\n"},
          {"/cpu/a/cpu.cfs_period_us", "50000\n"},
          {"/cpu/a/b/cpu.cfs_quota_us", "800000\n"},
          {"/cpu/a/b/cpu.cfs_period_us", "100000\n"}},
         "3:cpu,cpuacct:/a/b\n",
         2},
        {"version 1, only cpuacct on the line", {{"/cpu/a/cpu.cfs_quota_us", "100000\n"}}, "2:cpuacct:/a\n", 0},
        {"a path that climbs out is not followed", {{"/cpu.max", "100000 100000\n"}}, "0::/../..\n", 0},
        {"nothing written", {}, "0::/app\n", 0},
        {"garbage", {{"/app/cpu.max", "lots of time\n"}}, "0::/app\n", 0},
        {"a period of 0", {{"/app/cpu.max", "100000 0\n"}}, "0::/app\n", 0},
        {"numbers past 64 bits", {{"/app/cpu.max", "99999999999999999999999 100000\n"}}, "0::/app\n", 0},
        {"a quota beyond any machine", {{"/app/cpu.max", "9000000000000000000 1\n"}}, "0::/app\n", 0},
        {"a number with a tail", {{"/app/cpu.max", "400000x 100000\n"}}, "0::/app\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::ControlGroupFiles groups(c.files, c.self);
        EXPECT_EQ(Tavno::Tasks::cpuQuotaCores(groups.root(), groups.self()), c.expected);
    }
}

// The version 1 CPU hierarchy's folder of this process's group, or empty.
std::string ownCpuGroupFolder()
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        // Without a colon, first is npos and first + 1 wraps to 0, so the second search is still
        // valid and the test below drops the line.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // Commas on both ends let ",cpu," match a whole name: "cpu,cpuacct" matches, while
        // "cpuacct" or "cpuset" alone does not.
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        if (controllers.find(",cpu,") != std::string::npos)
            return "/sys/fs/cgroup/cpu" + line.substr(second + 1);
    }
    return std::string();
}

// A program started in a group of its own that grants it three cores' worth of processor time
// runs its loops on three threads: before, on every core, whose threads then took turns.
TEST(CpuQuota, a_program_in_a_group_that_grants_three_cores_runs_three_threads)
{
    const std::string own = ownCpuGroupFolder();
    // Making a group needs write access to the parent's folder, so the test is skipped where that
    // is missing.
    if (own.empty() || ::access(own.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no version 1 CPU hierarchy this process may make groups in";
    // The process id keeps test runs going on at the same time out of each other's group.
    const QString group = QString::fromStdString(own) + QStringLiteral("/mattecore-quota-%1").arg(::getpid());
    ASSERT_TRUE(QDir().mkpath(group));
    // Declared before the child process, so it is destroyed after it, also when an assertion
    // returns early: a group can't be removed while a process is still in it.
    struct Remove {
        QString folder;
        ~Remove() { QDir().rmdir(folder); }
    } remove{group};
    {
        // The inner scope closes the quota file, which writes out its buffer before the child
        // starts. 300000 over 100000 grants three cores.
        QFile quota(group + QStringLiteral("/cpu.cfs_quota_us"));
        QFile period(group + QStringLiteral("/cpu.cfs_period_us"));
        ASSERT_TRUE(period.open(QIODevice::WriteOnly) && period.write("100000\n") > 0);
        period.close();
        ASSERT_TRUE(quota.open(QIODevice::WriteOnly) && quota.write("300000\n") > 0);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited thread setting must not reach the child, whose count has to come from the
    // group.
    env.remove(QStringLiteral("MATTECORE_THREADS"));
    child.setProcessEnvironment(env);
    // The shell puts its own process id into the group, then exec replaces it under the same id,
    // so the program is inside the group from its start. After -c, the first argument is $0 and
    // the next $1.
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0/cgroup.procs\" && exec \"$1\""),
                                            group, QStringLiteral(THREAD_COUNT_CHILD)});
    ASSERT_TRUE(child.waitForFinished(-1));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // The child inherits this process's affinity, so a machine or mask with two cores expects 2
    // threads, and one with sixteen expects 3.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int cores = std::max(1, CPU_COUNT(&allowed));
    EXPECT_EQ(child.readAllStandardOutput().trimmed().toInt(), std::min(cores, 3));
}

} // namespace
