#include "core/tasks/CoreShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Tavno::Tasks::CoreShare;

TEST(CoreShare, threads_follow_the_cores_other_processes_leave_free_within_half_the_cores_and_the_count)
{
    struct Case {
        int configured;
        int cores;
        double others;
        int expected;
    };
    const Case cases[] = {
        {16, 16, 0.0, 16},  // idle
        {16, 16, 0.6, 16},  // short tasks of others now and then
        {16, 16, 3.0, 13},
        {16, 16, 7.8, 8},   // half of the cores in busy loops
        {16, 16, 8.1, 8},
        {16, 16, 10.0, 8},  // never fewer than half of the cores
        {16, 16, 12.0, 8},
        {16, 16, 12.8, 16}, // under a quarter left free: turns beside the others
        {16, 16, 40.0, 16},
        {8, 16, 3.0, 8},
        {8, 16, 8.0, 8},
        {8, 16, 11.0, 8},
        {12, 16, 6.0, 10},
        {4, 16, 11.0, 4},
        {32, 16, 0.0, 32},  // a count above the cores, asked for on purpose, on an idle machine
        {32, 16, 4.0, 12},
        {4, 4, 1.0, 3},
        {4, 4, 3.0, 2},     // at least 2
        {4, 4, 3.9, 4},
        {2, 2, 1.0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreShare::threadsFor(c.configured, c.cores, c.others), c.expected)
            << c.configured << " threads, " << c.cores << " cores, others " << c.others;
}

TEST(CoreShare, a_larger_count_never_runs_on_fewer_threads_and_more_load_leaving_cores_free_never_on_more)
{
    for (int cores : {2, 4, 16, 64})
        for (int configured = 2; configured < 2 * cores; ++configured)
            for (int tenths = 0; tenths <= 30 * cores; ++tenths) {
                const double others = tenths / 10.0;
                const int n = CoreShare::threadsFor(configured, cores, others);
                ASSERT_GE(n, 2);
                ASSERT_LE(n, configured);
                ASSERT_GE(CoreShare::threadsFor(configured + 1, cores, others), n)
                    << configured << " threads, " << cores << " cores, others " << others;
                // Within the loads that leave a quarter of the cores free.
                if (others + 0.1 < cores - std::max(1, cores / 4) + 0.75)
                    ASSERT_LE(CoreShare::threadsFor(configured, cores, others + 0.1), n)
                    << "more load, more threads: " << configured << " threads, " << cores << " cores, others "
                    << others;
            }
}

TEST(CoreShare, busy_time_is_that_of_the_cores_the_process_may_run_on)
{
    // user nice system idle iowait irq softirq steal guest guest_nice: idle and iowait are not
    // busy, guest time is inside user already.
    const char* const machine = "cpu  60 0 0 3000 0 0 0 0 0 0\n"
                                "cpu0 10 20 30 1000 500 6 7 8 90 9\n"
                                "cpu1 1 0 0 1000 0 0 0 0 0 0\n"
                                "cpu2 100 0 200 1000 0 0 0 0 0 0\n"
                                "intr 12345 1 2 3\nctxt 99\n";
    const std::vector<bool> first{true, false, false};
    const std::vector<bool> lastTwo{false, true, true};
    const std::vector<bool> shorter{false};
    struct Case {
        const char* text;
        const std::vector<bool>* cpus;
        long long expected;
    };
    const Case cases[] = {
        {machine, nullptr, 81 + 1 + 300},
        {machine, &first, 81},
        {machine, &lastTwo, 301},
        {machine, &shorter, 301},  // cores beyond the mask's end are counted
        {"cpu  25066507 9051823 6892720 24036971 73912 0 29866 34971 0 0\n"
         "cpu0 25066507 9051823 6892720 24036971 73912 0 29866 34971 0 0\n", nullptr, 41075887},
        {"cpu  1 2 3 4\ncpu0 1 2 3 4\n", nullptr, -1},       // fields missing
        {"cpu0 1 2 3 4\ncpu1 1 2 3 4 5 6 7 8\n", nullptr, -1}, // one line short: no figure
        {"cpu0 1 -2 3 4 5 6 7 8\n", nullptr, -1},
        {"cpu  1 2 3 4 5 6 7 8\nintr 1 2 3\n", nullptr, -1},  // only the sum of all
        {"cpu0 1 2 3 4 5 6 7 8\n", &lastTwo, -1},             // none of the allowed cores
        {"", nullptr, -1},
        {nullptr, nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreShare::busyTicks(c.text, c.cpus), c.expected) << (c.text ? c.text : "(null)");
}
