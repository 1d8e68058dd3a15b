// A test program whose one test runs a loop on the scheduler's threads, each block asking Qt for
// its thread (which gives the thread a Qt record), and then has the process say at its exit how
// many threads it still has: the scheduler's must be gone by then, or each would clean up its
// Qt record while Qt's statics are destroyed.
#include "core/tasks/TaskScheduler.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dirent.h>

namespace {

int threadsNow()
{
    int threads = 0;
    if (DIR* folder = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                ++threads;
        ::closedir(folder);
    }
    return threads;
}

int g_before = 0;

void sayThreadsLeft()
{
    std::printf("threads before the loop %d, at exit %d\n", g_before, threadsNow());
    std::fflush(stdout);
}

TEST(ExitThreads, a_loop_whose_blocks_ask_qt_for_their_thread)
{
    // The first thread a process starts brings ThreadSanitizer's own helper thread, which stays.
    std::thread([] {}).join();
    g_before = threadsNow();
    Tavno::Tasks::setThreadCount(4);
    std::atomic<int> asked{0};
    Tavno::Tasks::parallelFor(0, 4096, 1, [&](std::int64_t, std::int64_t) {
        if (QThread::currentThread())
            asked.fetch_add(1);
    });
    EXPECT_EQ(asked.load(), 4096);
    ASSERT_EQ(std::atexit(sayThreadsLeft), 0);
}

} // namespace
